#include "Engine/Backend/SDL/SdlDrawer.h"

#include "Engine/Backend/SDL/Media/ImageDecoder.h"
#include "Engine/Backend/SDL/Media/SvgRasterizer.h"
#include "Engine/Backend/SDL/Raster/SpanRaster.h"
#include "Engine/Core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

namespace Engine::Backend {
namespace {

// Marks an engine sprite or texture with an id, so the caches of every drawer find it again.
struct BackendTag {
    std::uint64_t id;
};

std::uint64_t TagOf(std::shared_ptr<void>& data) {
    static std::atomic<std::uint64_t> next{1};
    if (!data)
        data = std::make_shared<BackendTag>(BackendTag{next++});
    return std::static_pointer_cast<BackendTag>(data)->id;
}

struct CachedTexture {
    // One of the two is set, by the way this drawer draws; neither: the source failed and is not
    // tried again.
    SDL_Texture* texture = nullptr;
    std::shared_ptr<Raster::Image> image;
    int width = 0, height = 0;
    std::uint64_t serial = 0;
    std::uint64_t lastFrame = 0;
};

SDL_Color ToSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

constexpr std::uint64_t EvictAfterFrames = 600; // about ten seconds undrawn
// An SVG whose drawn size changed this recently counts as animated.
constexpr std::uint64_t SettleFrames = 15;
// A raster this close to the drawn size is used as it is (drawn very slightly scaled).
constexpr float NearEnough = 0.03f;

// What a drawn thing samples: a texture of an SDL renderer or an image of the drawer's own raster.
struct Source {
    SDL_Texture* texture = nullptr;
    const Raster::Image* image = nullptr;
    int width = 0, height = 0;
    bool plain = true; // no image: a plain colour
};

Source SourceOf(const CachedTexture* c) {
    if (!c || (!c->texture && !c->image))
        return {nullptr, nullptr, 0, 0, false};
    return {c->texture, c->image.get(), c->width, c->height, false};
}

} // namespace

struct SdlDrawer::Impl {
    SDL_Renderer* renderer;
    SDL_Surface* softwareTarget;
    bool software = false; // SDL's software renderer: the drawer writes the pixels itself
    bool ownRasterAllowed = true;
    Raster::Target target; // this frame's, when `raster`
    Raster::ClipRect screen, clip;
    bool raster = false;
    SDL_Surface* scratch = nullptr; // drawn here when the renderer draws into a texture
    // Per SVG file: its rasters' sizes, and when its drawn size last changed.
    struct SvgSizes {
        std::vector<std::pair<int, int>> sizes;
        int lastWidth = 0, lastHeight = 0;
        std::uint64_t changedFrame = 0;
        bool seen = false;
    };
    std::unordered_map<std::string, SvgSizes> svgSizes;
    std::unordered_map<std::string, CachedTexture> textures;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::set<std::string> reported;
    // Only a staging area between rasterising and uploading: the GPU textures are the real cache.
    SvgRasterizer svg{SvgRasterizer::Limits{16, 32u * 1024u * 1024u}};
    std::uint64_t frame = 0;
    Stats stats;
    Rect view;
    int width = 1, height = 1;
    std::vector<SDL_Vertex> vertices;

    SDL_Surface* RasterSurface(int w, int h);

    Impl(SDL_Renderer* r, SDL_Surface* target) : renderer(r), softwareTarget(target) {
        SDL_RendererInfo info{};
        software =
            SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
    }

    SDL_FPoint ToPixels(Vector2 w) const {
        return {(w.x - view.x) / view.width * static_cast<float>(width),
                (1 - (w.y - view.y) / view.height) * static_cast<float>(height)};
    }
    float WorldPerPixel() const { return view.height / static_cast<float>(height); }

    void ReportOnce(const std::string& key, const std::string& message) {
        if (reported.insert(key).second)
            Log::Error(message);
    }

    // A drawable copy of straight RGBA pixels, in the form this frame's way of drawing samples.
    CachedTexture Upload(const std::uint8_t* rgba, int w, int h, bool streaming) {
        return Upload(rgba, w, h, w * 4, streaming);
    }
    CachedTexture Upload(const std::uint8_t* rgba, int w, int h, int pitch, bool streaming) {
        CachedTexture c;
        c.width = w, c.height = h;
        if (raster) {
            c.image = std::make_shared<Raster::Image>(Raster::MakeImage(rgba, w, h, pitch, target.layout));
            return c;
        }
        c.texture = UploadTexture(rgba, w, h, pitch, streaming);
        return c;
    }

    SDL_Texture* UploadTexture(const std::uint8_t* rgba, int w, int h, int pitch, bool streaming) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                              streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) {
            Log::Error(std::string("Cannot create a ") + std::to_string(w) + "x" + std::to_string(h) +
                       " texture: " + SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(t, nullptr, rgba, pitch);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }

    CachedTexture* Find(const std::string& key) {
        auto it = textures.find(key);
        if (it == textures.end())
            return nullptr;
        it->second.lastFrame = frame;
        return &it->second;
    }
    CachedTexture& Store(const std::string& key, CachedTexture made, std::uint64_t serial = 0) {
        CachedTexture& c = textures[key];
        if (c.texture && c.texture != made.texture)
            SDL_DestroyTexture(c.texture);
        c = std::move(made);
        c.serial = serial;
        c.lastFrame = frame;
        return c;
    }
    // A cached copy made for the other way of drawing (a screenshot of a window) is made again.
    CachedTexture* FindUsable(const std::string& key) {
        CachedTexture* c = Find(key);
        if (c && ((raster && c->texture) || (!raster && c->image)))
            return nullptr;
        return c;
    }

    // The raster size for an SVG drawn `pw` x `ph` pixels: the exact size once the size has settled,
    // a raster already made when it is close (or while the size is animating), never much larger
    // than the screen (the part of a huge sprite that shows is drawn from a scaled raster).
    std::pair<int, int> SvgRasterSize(const std::string& path, float pw, float ph) {
        // Up to twice the screen's longer side; a sprite drawn larger still (a zoom far past the
        // screen) is rasterised at the screen's side, which is quick enough to make in a frame.
        const int screenSide = std::max(width, height);
        const int cap =
            std::clamp(std::max(pw, ph) > 2.0f * static_cast<float>(screenSide) ? screenSide : 2 * screenSide,
                       1, MaxImageSide);
        const float scale = std::min({1.0f, static_cast<float>(cap) / std::max(pw, 1.0f),
                                      static_cast<float>(cap) / std::max(ph, 1.0f)});
        const int ew = std::clamp(static_cast<int>(std::lround(pw * scale)), 1, cap);
        const int eh = std::clamp(static_cast<int>(std::lround(ph * scale)), 1, cap);
        SvgSizes& known = svgSizes[path];
        auto near = [](int have, int want, float tolerance) {
            return std::abs(have - want) <= std::max(1.0f, tolerance * static_cast<float>(want));
        };
        if (known.seen &&
            (!near(known.lastWidth, ew, NearEnough) || !near(known.lastHeight, eh, NearEnough))) {
            known.changedFrame = frame;
            known.lastWidth = ew, known.lastHeight = eh;
        } else if (!known.seen) {
            known.seen = true;
            known.lastWidth = ew, known.lastHeight = eh;
            known.changedFrame = 0;
        }
        // Drop the sizes whose rasters were freed.
        std::erase_if(known.sizes, [&](const std::pair<int, int>& size) {
            return !textures.count(SvgKey(path, size.first, size.second));
        });
        for (const auto& size : known.sizes)
            if (near(size.first, ew, NearEnough) && near(size.second, eh, NearEnough))
                return size;
        const bool animating = known.changedFrame != 0 && frame - known.changedFrame < SettleFrames;
        if (!animating)
            return {ew, eh};
        // Animating: a raster from half to twice the size (from 0.4 when the sprite is as large as
        // the screen) is used; otherwise one made with room to grow.
        const bool huge = std::max(ew, eh) >= screenSide;
        const std::pair<int, int>* best = nullptr;
        for (const auto& size : known.sizes) {
            const float ratio = static_cast<float>(size.first) / static_cast<float>(ew);
            if (ratio < (huge ? 0.4f : 0.5f) || ratio > 2.0f)
                continue;
            if (!best || std::fabs(ratio - 1) <
                             std::fabs(static_cast<float>(best->first) / static_cast<float>(ew) - 1))
                best = &size;
        }
        if (best)
            return *best;
        const float grow = std::min(static_cast<float>(RasterBucket(static_cast<float>(ew) * 1.25f)) /
                                        static_cast<float>(ew),
                                    static_cast<float>(cap) / static_cast<float>(std::max(ew, eh)));
        return {
            std::clamp(static_cast<int>(std::lround(static_cast<float>(ew) * std::max(grow, 1.0f))), 1, cap),
            std::clamp(static_cast<int>(std::lround(static_cast<float>(eh) * std::max(grow, 1.0f))), 1, cap)};
    }
    static std::string SvgKey(const std::string& path, int w, int h) {
        return "svg:" + path + ":" + std::to_string(w) + "x" + std::to_string(h);
    }

    const CachedTexture* SpriteTexture(Sprite& s, Vector2 worldSize) {
        if (s.kind == Sprite::Kind::Svg && !s.path.empty()) {
            float wpp = WorldPerPixel();
            float pw = worldSize.x > 0 ? worldSize.x / wpp : static_cast<float>(s.width);
            float ph = worldSize.y > 0 ? worldSize.y / wpp : static_cast<float>(s.height);
            if (!std::isfinite(pw) || !std::isfinite(ph))
                return nullptr;
            auto [bw, bh] = SvgRasterSize(s.path, pw, ph);
            std::string key = SvgKey(s.path, bw, bh);
            if (CachedTexture* c = FindUsable(key))
                return c;
            std::string error;
            auto image = svg.RasterizeFile(s.path, bw, bh, error);
            ++stats.svgRasters;
            stats.lastRasterWidth = bw, stats.lastRasterHeight = bh;
            stats.largestRasterSide = std::max({stats.largestRasterSide, bw, bh});
            CachedTexture made;
            if (image)
                made = Upload(image->rgba.data(), image->width, image->height, false);
            else
                ReportOnce("svg:" + s.path, "Cannot draw the sprite " + s.path + ": " + error);
            svg.Clear();
            auto& sizes = svgSizes[s.path].sizes;
            if (std::find(sizes.begin(), sizes.end(), std::make_pair(bw, bh)) == sizes.end())
                sizes.emplace_back(bw, bh);
            return &Store(key, std::move(made));
        }
        std::string key = "sprite:" + std::to_string(TagOf(s.backendData));
        if (CachedTexture* c = FindUsable(key))
            return c;
        CachedTexture made;
        std::size_t need = static_cast<std::size_t>(std::max(0, s.width)) *
                           static_cast<std::size_t>(std::max(0, s.height)) * 4;
        if (s.pixels && need > 0 && s.pixels->size() >= need) {
            made = Upload(s.pixels->data(), s.width, s.height, false);
        } else if (!s.path.empty()) {
            PixelImage image;
            std::string error;
            if (ImageDecoder::DecodeFile(s.path, image, error))
                made = Upload(image.rgba.data(), image.width, image.height, false);
            else
                ReportOnce("sprite:" + s.path, "Cannot draw the sprite " + s.path + ": " + error);
        } else {
            ReportOnce("sprite:" + s.name, "Cannot draw the sprite '" + s.name + "': it has no pixels");
        }
        return &Store(key, std::move(made));
    }

    const CachedTexture* RuntimeTexture(Texture& tex) {
        std::size_t need = static_cast<std::size_t>(std::max(0, tex.width)) *
                           static_cast<std::size_t>(std::max(0, tex.height)) * 4;
        if (need == 0 || tex.rgba.size() < need)
            return nullptr;
        std::string key = "texture:" + std::to_string(TagOf(tex.backendData));
        CachedTexture* c = FindUsable(key);
        if (c && (c->texture || c->image) && c->width == tex.width && c->height == tex.height) {
            if (c->serial != tex.serial) {
                // One serial behind with a changed rectangle inside the texture: upload only that.
                const bool partial = c->serial + 1 == tex.serial && tex.dirtyWidth > 0 &&
                                     tex.dirtyHeight > 0 && tex.dirtyX >= 0 && tex.dirtyY >= 0 &&
                                     tex.dirtyX + tex.dirtyWidth <= tex.width &&
                                     tex.dirtyY + tex.dirtyHeight <= tex.height;
                const SDL_Rect rect = partial
                                          ? SDL_Rect{tex.dirtyX, tex.dirtyY, tex.dirtyWidth, tex.dirtyHeight}
                                          : SDL_Rect{0, 0, tex.width, tex.height};
                const std::size_t offset =
                    (static_cast<std::size_t>(rect.y) * static_cast<std::size_t>(tex.width) +
                     static_cast<std::size_t>(rect.x)) *
                    4;
                if (c->image) {
                    for (int y = 0; y < rect.h; ++y) {
                        const std::uint8_t* src =
                            tex.rgba.data() + offset +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(tex.width) * 4;
                        std::uint32_t* out =
                            c->image->pixels.data() +
                            static_cast<std::size_t>(rect.y + y) * static_cast<std::size_t>(tex.width) +
                            static_cast<std::size_t>(rect.x);
                        for (int x = 0; x < rect.w; ++x, src += 4)
                            out[x] = target.layout.Pack(src[0], src[1], src[2], src[3]);
                    }
                } else {
                    SDL_UpdateTexture(c->texture, &rect, tex.rgba.data() + offset, tex.width * 4);
                }
                c->serial = tex.serial;
            }
            return c;
        }
        return &Store(key, Upload(tex.rgba.data(), tex.width, tex.height, true), tex.serial);
    }

    TTF_Font* Font(const std::string& path, int size) {
        auto key = std::make_pair(path, size);
        if (auto it = fonts.find(key); it != fonts.end())
            return it->second;
        if (fonts.size() >= 32) {
            for (auto& f : fonts)
                TTF_CloseFont(f.second);
            fonts.clear();
        }
        TTF_Font* f = TTF_OpenFont(path.c_str(), size);
        if (!f)
            ReportOnce("font:" + path, "Cannot open the font " + path + ": " + TTF_GetError());
        else
            fonts[key] = f;
        return f;
    }

    void DrawTriangles(const DrawCommand& c) {
        Source source;
        if (c.texture) {
            source = SourceOf(RuntimeTexture(*c.texture));
            if (source.plain || (!source.texture && !source.image))
                return;
        } else if (c.sprite) {
            source = SourceOf(SpriteTexture(*c.sprite, c.imageWorldSize));
            if (!source.texture && !source.image)
                return;
        }
        vertices.clear();
        vertices.reserve(c.vertices.size());
        for (const DrawVertex& v : c.vertices)
            vertices.push_back({ToPixels(v.position), ToSdl(v.color), {v.uv.x, 1 - v.uv.y}});
        DrawVertices(source, vertices);
    }

    // Axis-aligned quads are drawn as whole-pixel rectangles (copied one to one when the sizes
    // match); the rest as triangles, in the order given.
    void DrawVertices(const Source& source, const std::vector<SDL_Vertex>& v) {
        if (raster) {
            RasterVertices(source, v);
            return;
        }
        SDL_Texture* t = source.texture;
        std::size_t pendingFrom = 0;
        auto flush = [&](std::size_t upTo) {
            if (upTo > pendingFrom)
                SDL_RenderGeometry(renderer, t, v.data() + pendingFrom, static_cast<int>(upTo - pendingFrom),
                                   nullptr, 0);
        };
        for (std::size_t i = 0; i + 6 <= v.size(); i += 6) {
            if (!IsQuad(&v[i]))
                continue;
            flush(i);
            pendingFrom = i + 6;
            CopyQuad(t, source.width, source.height, &v[i]);
        }
        flush(v.size());
    }

    static Raster::Vertex ToRaster(const SDL_Vertex& v) {
        return {v.position.x,
                v.position.y,
                v.tex_coord.x,
                v.tex_coord.y,
                {v.color.r, v.color.g, v.color.b, v.color.a}};
    }

    void RasterVertices(const Source& source, const std::vector<SDL_Vertex>& v) {
        const Raster::Image* image = source.image;
        Raster::Vertex corners[4];
        std::size_t i = 0;
        for (; i + 6 <= v.size(); i += 6) {
            const SDL_Vertex* q = &v[i];
            if (IsQuad(q)) {
                // Whole-pixel edges, as for SDL's blit: neighbouring patches of a sliced image meet
                // without a gap, and an image drawn at its own size is copied one to one.
                corners[0] = ToRaster(q[0]), corners[1] = ToRaster(q[1]);
                corners[2] = ToRaster(q[2]), corners[3] = ToRaster(q[5]);
                for (Raster::Vertex& corner : corners)
                    corner.x = std::round(corner.x), corner.y = std::round(corner.y);
                if (image)
                    SnapToImageSize(corners, *image);
                Raster::FillConvex(target, clip, corners, 4, image);
            } else if (IsParallelogram(q)) {
                corners[0] = ToRaster(q[0]), corners[1] = ToRaster(q[1]);
                corners[2] = ToRaster(q[2]), corners[3] = ToRaster(q[5]);
                Raster::FillConvex(target, clip, corners, 4, image);
            } else {
                for (int k = 0; k < 6; k += 3) {
                    corners[0] = ToRaster(q[k]), corners[1] = ToRaster(q[k + 1]),
                    corners[2] = ToRaster(q[k + 2]);
                    Raster::FillConvex(target, clip, corners, 3, image);
                }
            }
        }
        for (; i + 3 <= v.size(); i += 3) {
            corners[0] = ToRaster(v[i]), corners[1] = ToRaster(v[i + 1]), corners[2] = ToRaster(v[i + 2]);
            Raster::FillConvex(target, clip, corners, 3, image);
        }
    }

    // A whole image drawn upright within a few percent (or a pixel) of its own size is drawn at
    // exactly its size, centred where it was: copied one to one instead of resampled.
    static void SnapToImageSize(Raster::Vertex* corners, const Raster::Image& image) {
        float u0 = corners[0].u, u1 = corners[0].u, v0 = corners[0].v, v1 = corners[0].v;
        float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
        for (int k = 1; k < 4; ++k) {
            u0 = std::min(u0, corners[k].u), u1 = std::max(u1, corners[k].u);
            v0 = std::min(v0, corners[k].v), v1 = std::max(v1, corners[k].v);
            x0 = std::min(x0, corners[k].x), x1 = std::max(x1, corners[k].x);
            y0 = std::min(y0, corners[k].y), y1 = std::max(y1, corners[k].y);
        }
        constexpr float Whole = 1e-4f;
        if (u0 > Whole || v0 > Whole || u1 < 1 - Whole || v1 < 1 - Whole)
            return; // a part of the image (a slice, a fill)
        auto snap = [](float lo, float hi, int size, float& newLo) {
            const float have = hi - lo, want = static_cast<float>(size);
            if (std::fabs(have - want) > std::max(1.0f, NearEnough * want))
                return false;
            newLo = std::round((lo + hi - want) / 2);
            return true;
        };
        float nx = 0, ny = 0;
        if (!snap(x0, x1, image.width, nx) || !snap(y0, y1, image.height, ny))
            return;
        for (int k = 0; k < 4; ++k) {
            corners[k].x = corners[k].x == x0 ? nx : nx + static_cast<float>(image.width);
            corners[k].y = corners[k].y == y0 ? ny : ny + static_cast<float>(image.height);
        }
    }

    // bl, br, tr, bl, tr, tl of a turned or sheared rectangle whose image maps onto it evenly, in one
    // colour: one polygon, so no seam runs along its diagonal.
    static bool IsParallelogram(const SDL_Vertex* q) {
        const SDL_Vertex &a = q[0], &b = q[1], &c = q[2], &d = q[5];
        auto same = [](SDL_FPoint p, SDL_FPoint r) { return Near(p.x, r.x) && Near(p.y, r.y); };
        if (!same(q[3].position, a.position) || !same(q[4].position, c.position))
            return false;
        if (!same(SDL_FPoint{a.position.x + c.position.x - b.position.x,
                             a.position.y + c.position.y - b.position.y},
                  d.position))
            return false;
        auto sameUv = [](SDL_FPoint p, SDL_FPoint r) {
            return std::fabs(p.x - r.x) < 1e-4f && std::fabs(p.y - r.y) < 1e-4f;
        };
        if (!sameUv(q[3].tex_coord, a.tex_coord) || !sameUv(q[4].tex_coord, c.tex_coord) ||
            !sameUv(SDL_FPoint{a.tex_coord.x + c.tex_coord.x - b.tex_coord.x,
                               a.tex_coord.y + c.tex_coord.y - b.tex_coord.y},
                    d.tex_coord))
            return false;
        for (int k = 1; k < 6; ++k)
            if (!SameColor(q[k].color, a.color))
                return false;
        return true;
    }

    static bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }
    static bool SameColor(SDL_Color a, SDL_Color b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }

    // The six vertices are bl, br, tr, bl, tr, tl of an upright rectangle with upright uvs.
    static bool IsQuad(const SDL_Vertex* q) {
        const SDL_Vertex &bl = q[0], &br = q[1], &tr = q[2], &tl = q[5];
        if (!Near(q[3].position.x, bl.position.x) || !Near(q[3].position.y, bl.position.y) ||
            !Near(q[4].position.x, tr.position.x) || !Near(q[4].position.y, tr.position.y))
            return false;
        if (!Near(bl.position.y, br.position.y) || !Near(br.position.x, tr.position.x) ||
            !Near(tr.position.y, tl.position.y) || !Near(tl.position.x, bl.position.x))
            return false;
        if (!Near(bl.tex_coord.y, br.tex_coord.y) || !Near(br.tex_coord.x, tr.tex_coord.x) ||
            !Near(tr.tex_coord.y, tl.tex_coord.y) || !Near(tl.tex_coord.x, bl.tex_coord.x))
            return false;
        for (int k = 1; k < 6; ++k)
            if (!SameColor(q[k].color, bl.color))
                return false;
        return true;
    }

    void CopyQuad(SDL_Texture* t, int tw, int th, const SDL_Vertex* q) {
        // Screen x grows with u unless mirrored; screen y (down) grows with the texture's v from the top.
        const bool flipX = (q[2].position.x - q[0].position.x) * (q[2].tex_coord.x - q[0].tex_coord.x) < 0;
        const bool flipY = (q[2].position.y - q[0].position.y) * (q[2].tex_coord.y - q[0].tex_coord.y) < 0;
        const SDL_Vertex &bl = q[0], &tr = q[2];
        // Whole-pixel edges, so neighbouring patches of a sliced image meet without a gap.
        float x0 = std::round(std::min(bl.position.x, tr.position.x)),
              x1 = std::round(std::max(bl.position.x, tr.position.x));
        float y0 = std::round(std::min(bl.position.y, tr.position.y)),
              y1 = std::round(std::max(bl.position.y, tr.position.y));
        if (x1 <= x0 || y1 <= y0)
            return;
        // Only the part on the target reaches SDL.
        const float cx0 = std::max(x0, 0.0f), cy0 = std::max(y0, 0.0f);
        const float cx1 = std::min(x1, static_cast<float>(width)),
                    cy1 = std::min(y1, static_cast<float>(height));
        if (cx1 <= cx0 || cy1 <= cy0)
            return;
        SDL_FRect dst{cx0, cy0, cx1 - cx0, cy1 - cy0};
        SDL_Color c = bl.color;
        if (!t) {
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer, &dst);
            return;
        }
        float u0 = std::min(bl.tex_coord.x, tr.tex_coord.x), u1 = std::max(bl.tex_coord.x, tr.tex_coord.x);
        float v0 = std::min(bl.tex_coord.y, tr.tex_coord.y), v1 = std::max(bl.tex_coord.y, tr.tex_coord.y);
        {
            // The same cut in the image (mirrored images are cut from the other side).
            const float du = (u1 - u0) / (x1 - x0), dv = (v1 - v0) / (y1 - y0);
            const float left = cx0 - x0, right = x1 - cx1, top = cy0 - y0, bottom = y1 - cy1;
            u0 += (flipX ? right : left) * du, u1 -= (flipX ? left : right) * du;
            v0 += (flipY ? bottom : top) * dv, v1 -= (flipY ? top : bottom) * dv;
        }
        SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(tw))),
                     static_cast<int>(std::lround(v0 * static_cast<float>(th))), 0, 0};
        src.w = static_cast<int>(std::lround(u1 * static_cast<float>(tw))) - src.x;
        src.h = static_cast<int>(std::lround(v1 * static_cast<float>(th))) - src.y;
        if (src.w <= 0 || src.h <= 0)
            return;
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t, c.a);
        int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer, t, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }

    struct Piece {
        std::string text;
        Color color;
        int x = 0, width = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0;
    };

    int Measure(TTF_Font* font, const std::string& s) {
        int w = 0, h = 0;
        if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0)
            return 0;
        return w;
    }

    void DrawText(const DrawCommand& c) {
        const TextDraw& td = c.text;
        float worldPerLocal = td.localToWorld.MultiplyVector({0, 1, 0}).Length();
        float ppl = worldPerLocal / WorldPerPixel(); // pixels per local unit
        if (ppl <= 0 || !std::isfinite(ppl))
            return;
        int size = std::clamp(static_cast<int>(std::lround(td.fontSize * ppl)), 1, 512);
        TTF_Font* font = Font(td.fontPath, size);
        if (!font)
            return;
        float maxWidth = td.rect.width * ppl;
        std::vector<Line> lines(1);
        auto append = [&](const std::string& token, Color color) {
            Line& line = lines.back();
            if (!line.pieces.empty() && line.pieces.back().color == color) {
                Piece& p = line.pieces.back();
                p.text += token;
                p.width = Measure(font, p.text);
            } else {
                line.pieces.push_back({token, color, line.width, Measure(font, token)});
            }
            line.width = line.pieces.back().x + line.pieces.back().width;
        };
        for (const TextSpan& span : td.spans) {
            std::size_t i = 0;
            const std::string& s = span.text;
            while (i < s.size()) {
                if (s[i] == '\n') {
                    lines.emplace_back();
                    ++i;
                    continue;
                }
                bool space = s[i] == ' ' || s[i] == '\t';
                std::size_t j = i;
                while (j < s.size() && s[j] != '\n' && ((s[j] == ' ' || s[j] == '\t') == space))
                    ++j;
                std::string token = s.substr(i, j - i);
                i = j;
                if (space) {
                    if (!lines.back().pieces.empty())
                        append(token, span.color);
                    continue;
                }
                if (td.wrap && !lines.back().pieces.empty() &&
                    static_cast<float>(lines.back().width + Measure(font, token)) > maxWidth + 0.5f) {
                    // Break before the word; the spaces that led to it go with the old line.
                    Line& old = lines.back();
                    while (!old.pieces.empty()) {
                        Piece& p = old.pieces.back();
                        std::size_t end = p.text.find_last_not_of(" \t");
                        if (end == std::string::npos) {
                            old.pieces.pop_back();
                            continue;
                        }
                        p.text.resize(end + 1);
                        p.width = Measure(font, p.text);
                        break;
                    }
                    old.width = old.pieces.empty() ? 0 : old.pieces.back().x + old.pieces.back().width;
                    lines.emplace_back();
                }
                append(token, span.color);
            }
        }
        float skip = static_cast<float>(TTF_FontLineSkip(font)) / ppl;
        float total = skip * static_cast<float>(lines.size());
        int h = static_cast<int>(td.alignment) % 3; // 0 left, 1 centre, 2 right
        int v = static_cast<int>(td.alignment) / 3; // 0 upper, 1 middle, 2 lower
        const Rect& r = td.rect;
        float top = v == 0 ? r.y + r.height : v == 1 ? r.y + r.height / 2 + total / 2 : r.y + total;
        for (std::size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            float lineWidth = static_cast<float>(line.width) / ppl;
            float left = h == 0 ? r.x : h == 1 ? r.x + (r.width - lineWidth) / 2 : r.x + r.width - lineWidth;
            float lineTop = top - skip * static_cast<float>(li);
            for (const Piece& p : line.pieces) {
                if (p.text.find_first_not_of(" \t") == std::string::npos)
                    continue;
                std::string key = "text:" + td.fontPath + ":" + std::to_string(size) + ":" + p.text;
                CachedTexture* tex = FindUsable(key);
                if (!tex) {
                    SDL_Surface* rendered =
                        TTF_RenderUTF8_Blended(font, p.text.c_str(), SDL_Color{255, 255, 255, 255});
                    ++stats.textRenders;
                    CachedTexture made;
                    SDL_Surface* surface =
                        rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
                    if (surface) {
                        SDL_LockSurface(surface);
                        made = Upload(static_cast<const std::uint8_t*>(surface->pixels), surface->w,
                                      surface->h, surface->pitch, false);
                        SDL_UnlockSurface(surface);
                        SDL_FreeSurface(surface);
                    } else {
                        ReportOnce("text:" + td.fontPath,
                                   "Cannot render text in " + td.fontPath + ": " + TTF_GetError());
                    }
                    if (rendered)
                        SDL_FreeSurface(rendered);
                    tex = &Store(key, std::move(made));
                }
                if (!tex->texture && !tex->image)
                    continue;
                float x0 = left + static_cast<float>(p.x) / ppl,
                      x1 = x0 + static_cast<float>(tex->width) / ppl;
                float y1 = lineTop, y0 = y1 - static_cast<float>(tex->height) / ppl;
                auto corner = [&](float x, float y, float u, float vv) {
                    Vector3 w = td.localToWorld.MultiplyPoint({x, y, 0});
                    return SDL_Vertex{ToPixels({w.x, w.y}), ToSdl(p.color), {u, vv}};
                };
                SDL_Vertex bl = corner(x0, y0, 0, 1), br = corner(x1, y0, 1, 1);
                SDL_Vertex tr = corner(x1, y1, 1, 0), tl = corner(x0, y1, 0, 0);
                std::vector<SDL_Vertex> quad{bl, br, tr, bl, tr, tl};
                DrawVertices(SourceOf(tex), quad);
            }
        }
    }

    void Evict() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.lastFrame + EvictAfterFrames < frame) {
                if (it->second.texture)
                    SDL_DestroyTexture(it->second.texture);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    void ClearAll() {
        for (auto& t : textures)
            if (t.second.texture)
                SDL_DestroyTexture(t.second.texture);
        textures.clear();
        for (auto& f : fonts)
            TTF_CloseFont(f.second);
        fonts.clear();
        svg.Clear();
    }
};

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, SDL_Surface* softwareTarget)
    : impl(std::make_unique<Impl>(renderer, softwareTarget)) {}
SdlDrawer::~SdlDrawer() {
    impl->ClearAll();
    if (impl->scratch)
        SDL_FreeSurface(impl->scratch);
}

int SdlDrawer::RasterBucket(float pixels) {
    if (!(pixels > 1))
        return 1;
    if (pixels <= 8)
        return static_cast<int>(std::ceil(pixels));
    // 2^(k/4): four steps per doubling.
    const float steps = std::ceil(std::log2(pixels) * 4.0f - 1e-4f);
    return static_cast<int>(std::ceil(std::exp2(steps / 4.0f) - 1e-3f));
}

// The surface this frame is written into when the drawer draws it itself, or null for SDL calls.
SDL_Surface* SdlDrawer::Impl::RasterSurface(int w, int h) {
    if (!software || !ownRasterAllowed)
        return nullptr;
    if (SDL_GetRenderTarget(renderer)) {
        // Drawing into a texture (a screenshot of a window): a picture of that size, copied in after.
        if (!scratch || scratch->w != w || scratch->h != h) {
            if (scratch)
                SDL_FreeSurface(scratch);
            scratch = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        }
        return scratch;
    }
    if (softwareTarget)
        return softwareTarget;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

void SdlDrawer::Draw(const DrawList& list, int width, int height) {
    Impl& d = *impl;
    d.width = std::max(1, width);
    d.height = std::max(1, height);
    d.view = list.view;
    if (d.view.width <= 0 || d.view.height <= 0)
        d.view = DrawList{}.view;
    SDL_Color bg = ToSdl(list.background);

    SDL_Surface* surface = d.RasterSurface(d.width, d.height);
    Raster::Layout layout;
    const bool wasRaster = d.raster;
    d.raster = surface && surface->format->BytesPerPixel == 4 && surface->pitch % 4 == 0 &&
               Raster::Layout::FromMasks(surface->format->Rmask, surface->format->Gmask,
                                         surface->format->Bmask, surface->format->Amask, layout);
    if (d.raster && wasRaster &&
        (layout.rShift != d.target.layout.rShift || layout.gShift != d.target.layout.gShift ||
         layout.bShift != d.target.layout.bShift))
        d.ClearAll(); // images already converted for another pixel order
    d.stats.ownRaster = d.raster;
    if (d.raster) {
        // Whatever SDL still holds for this surface lands first.
        SDL_RenderFlush(d.renderer);
        SDL_LockSurface(surface);
        d.target = {static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4,
                    std::min(d.width, surface->w), std::min(d.height, surface->h), layout};
        d.screen = {0, 0, d.target.width, d.target.height};
        Raster::Clear(d.target, d.screen, {bg.r, bg.g, bg.b, 255});
    } else {
        SDL_SetRenderDrawColor(d.renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderSetClipRect(d.renderer, nullptr);
        SDL_RenderClear(d.renderer);
        // Plain quads blend like images, whoever made the renderer.
        SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    }
    for (const DrawCommand& c : list.commands) {
        SDL_Rect clip{0, 0, d.width, d.height};
        if (c.clipped) {
            SDL_FPoint a = d.ToPixels({c.clip.x, c.clip.y + c.clip.height});
            SDL_FPoint b = d.ToPixels({c.clip.x + c.clip.width, c.clip.y});
            clip = {static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)), 0, 0};
            clip.w = static_cast<int>(std::ceil(b.x)) - clip.x;
            clip.h = static_cast<int>(std::ceil(b.y)) - clip.y;
            if (clip.w <= 0 || clip.h <= 0)
                continue;
            if (!d.raster)
                SDL_RenderSetClipRect(d.renderer, &clip);
        }
        d.clip = {std::max(clip.x, d.screen.x0), std::max(clip.y, d.screen.y0),
                  std::min(clip.x + clip.w, d.screen.x1), std::min(clip.y + clip.h, d.screen.y1)};
        if (c.kind == DrawCommand::Kind::Text)
            d.DrawText(c);
        else
            d.DrawTriangles(c);
        if (c.clipped && !d.raster)
            SDL_RenderSetClipRect(d.renderer, nullptr);
    }
    if (d.raster) {
        SDL_UnlockSurface(surface);
        if (surface == d.scratch) {
            if (SDL_Texture* t = SDL_CreateTextureFromSurface(d.renderer, surface)) {
                SDL_RenderCopy(d.renderer, t, nullptr, nullptr);
                SDL_DestroyTexture(t);
            }
        }
    }
    ++d.frame;
    if (d.frame % 60 == 0)
        d.Evict();
}

void SdlDrawer::SetOwnRaster(bool enabled) {
    if (impl->ownRasterAllowed != enabled)
        impl->ClearAll(); // the cached copies are made for one way of drawing
    impl->ownRasterAllowed = enabled;
}

void SdlDrawer::Clear() {
    impl->ClearAll();
}

SdlDrawer::Stats SdlDrawer::GetStats() const {
    Stats s = impl->stats;
    s.textures = impl->textures.size();
    return s;
}

} // namespace Engine::Backend
