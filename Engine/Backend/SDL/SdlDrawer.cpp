#include "Engine/Backend/SDL/SdlDrawer.h"

#include "Engine/Backend/SDL/Media/ImageDecoder.h"
#include "Engine/Backend/SDL/Media/SvgRasterizer.h"
#include "Engine/Core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <atomic>
#include <cmath>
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
    SDL_Texture* texture = nullptr; // null: the source failed; it is not tried again
    int width = 0, height = 0;
    std::uint64_t serial = 0;
    std::uint64_t lastFrame = 0;
};

SDL_Color ToSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

constexpr std::uint64_t EvictAfterFrames = 600; // about ten seconds undrawn

} // namespace

struct SdlDrawer::Impl {
    SDL_Renderer* renderer;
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

    explicit Impl(SDL_Renderer* r) : renderer(r) {}

    SDL_FPoint ToPixels(Vector2 w) const {
        return {(w.x - view.x) / view.width * static_cast<float>(width),
                (1 - (w.y - view.y) / view.height) * static_cast<float>(height)};
    }
    float WorldPerPixel() const { return view.height / static_cast<float>(height); }

    void ReportOnce(const std::string& key, const std::string& message) {
        if (reported.insert(key).second)
            Log::Error(message);
    }

    SDL_Texture* Upload(const std::uint8_t* rgba, int w, int h, bool streaming) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                              streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) {
            Log::Error(std::string("Cannot create a ") + std::to_string(w) + "x" + std::to_string(h) +
                       " texture: " + SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(t, nullptr, rgba, w * 4);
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
    CachedTexture& Store(const std::string& key, SDL_Texture* t, int w, int h, std::uint64_t serial = 0) {
        CachedTexture& c = textures[key];
        if (c.texture && c.texture != t)
            SDL_DestroyTexture(c.texture);
        c = {t, w, h, serial, frame};
        return c;
    }

    SDL_Texture* SpriteTexture(Sprite& s, Vector2 worldSize) {
        if (s.kind == Sprite::Kind::Svg && !s.path.empty()) {
            float wpp = WorldPerPixel();
            float pw = worldSize.x > 0 ? worldSize.x / wpp : static_cast<float>(s.width);
            float ph = worldSize.y > 0 ? worldSize.y / wpp : static_cast<float>(s.height);
            int bw = std::clamp(RasterBucket(pw), 1, MaxImageSide),
                bh = std::clamp(RasterBucket(ph), 1, MaxImageSide);
            std::string key = "svg:" + s.path + ":" + std::to_string(bw) + "x" + std::to_string(bh);
            if (CachedTexture* c = Find(key))
                return c->texture;
            std::string error;
            auto image = svg.RasterizeFile(s.path, bw, bh, error);
            ++stats.svgRasters;
            SDL_Texture* t = nullptr;
            if (image)
                t = Upload(image->rgba.data(), image->width, image->height, false);
            else
                ReportOnce("svg:" + s.path, "Cannot draw the sprite " + s.path + ": " + error);
            svg.Clear();
            return Store(key, t, image ? image->width : 0, image ? image->height : 0).texture;
        }
        std::string key = "sprite:" + std::to_string(TagOf(s.backendData));
        if (CachedTexture* c = Find(key))
            return c->texture;
        SDL_Texture* t = nullptr;
        std::size_t need = static_cast<std::size_t>(std::max(0, s.width)) *
                           static_cast<std::size_t>(std::max(0, s.height)) * 4;
        if (s.pixels && need > 0 && s.pixels->size() >= need) {
            t = Upload(s.pixels->data(), s.width, s.height, false);
        } else if (!s.path.empty()) {
            PixelImage image;
            std::string error;
            if (ImageDecoder::DecodeFile(s.path, image, error))
                t = Upload(image.rgba.data(), image.width, image.height, false);
            else
                ReportOnce("sprite:" + s.path, "Cannot draw the sprite " + s.path + ": " + error);
        } else {
            ReportOnce("sprite:" + s.name, "Cannot draw the sprite '" + s.name + "': it has no pixels");
        }
        return Store(key, t, s.width, s.height).texture;
    }

    SDL_Texture* RuntimeTexture(Texture& tex) {
        std::size_t need = static_cast<std::size_t>(std::max(0, tex.width)) *
                           static_cast<std::size_t>(std::max(0, tex.height)) * 4;
        if (need == 0 || tex.rgba.size() < need)
            return nullptr;
        std::string key = "texture:" + std::to_string(TagOf(tex.backendData));
        CachedTexture* c = Find(key);
        if (c && c->texture && c->width == tex.width && c->height == tex.height) {
            if (c->serial != tex.serial) {
                // One serial behind with a changed rectangle inside the texture: upload only that.
                const bool partial = c->serial + 1 == tex.serial && tex.dirtyWidth > 0 &&
                                     tex.dirtyHeight > 0 && tex.dirtyX >= 0 && tex.dirtyY >= 0 &&
                                     tex.dirtyX + tex.dirtyWidth <= tex.width &&
                                     tex.dirtyY + tex.dirtyHeight <= tex.height;
                if (partial) {
                    const SDL_Rect rect{tex.dirtyX, tex.dirtyY, tex.dirtyWidth, tex.dirtyHeight};
                    const std::size_t offset =
                        (static_cast<std::size_t>(tex.dirtyY) * static_cast<std::size_t>(tex.width) +
                         static_cast<std::size_t>(tex.dirtyX)) *
                        4;
                    SDL_UpdateTexture(c->texture, &rect, tex.rgba.data() + offset, tex.width * 4);
                } else {
                    SDL_UpdateTexture(c->texture, nullptr, tex.rgba.data(), tex.width * 4);
                }
                c->serial = tex.serial;
            }
            return c->texture;
        }
        return Store(key, Upload(tex.rgba.data(), tex.width, tex.height, true), tex.width, tex.height,
                     tex.serial)
            .texture;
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
        SDL_Texture* t = nullptr;
        if (c.texture) {
            t = RuntimeTexture(*c.texture);
            if (!t)
                return;
        } else if (c.sprite) {
            t = SpriteTexture(*c.sprite, c.imageWorldSize);
            if (!t)
                return;
        }
        vertices.clear();
        vertices.reserve(c.vertices.size());
        for (const DrawVertex& v : c.vertices)
            vertices.push_back({ToPixels(v.position), ToSdl(v.color), {v.uv.x, 1 - v.uv.y}});
        DrawVertices(t, vertices);
    }

    // Axis-aligned quads go through SDL_RenderCopy (an exact, fast blit, also in software); the rest
    // through SDL_RenderGeometry, in the order given.
    void DrawVertices(SDL_Texture* t, const std::vector<SDL_Vertex>& v) {
        std::size_t pendingFrom = 0;
        auto flush = [&](std::size_t upTo) {
            if (upTo > pendingFrom)
                SDL_RenderGeometry(renderer, t, v.data() + pendingFrom, static_cast<int>(upTo - pendingFrom),
                                   nullptr, 0);
        };
        int tw = 0, th = 0;
        if (t)
            SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        for (std::size_t i = 0; i + 6 <= v.size(); i += 6) {
            if (!IsQuad(&v[i]))
                continue;
            flush(i);
            pendingFrom = i + 6;
            CopyQuad(t, tw, th, &v[i]);
        }
        flush(v.size());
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
        const SDL_Vertex &bl = q[0], &tr = q[2];
        // Whole-pixel edges, so neighbouring patches of a sliced image meet without a gap.
        float x0 = std::round(std::min(bl.position.x, tr.position.x)),
              x1 = std::round(std::max(bl.position.x, tr.position.x));
        float y0 = std::round(std::min(bl.position.y, tr.position.y)),
              y1 = std::round(std::max(bl.position.y, tr.position.y));
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        if (dst.w <= 0 || dst.h <= 0)
            return;
        SDL_Color c = bl.color;
        if (!t) {
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer, &dst);
            return;
        }
        // Screen x grows with u unless mirrored; screen y (down) grows with the texture's v from the top.
        bool flipX = (tr.position.x - bl.position.x) * (tr.tex_coord.x - bl.tex_coord.x) < 0;
        bool flipY = (tr.position.y - bl.position.y) * (tr.tex_coord.y - bl.tex_coord.y) < 0;
        float u0 = std::min(bl.tex_coord.x, tr.tex_coord.x), u1 = std::max(bl.tex_coord.x, tr.tex_coord.x);
        float v0 = std::min(bl.tex_coord.y, tr.tex_coord.y), v1 = std::max(bl.tex_coord.y, tr.tex_coord.y);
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
                CachedTexture* tex = Find(key);
                if (!tex) {
                    SDL_Surface* surface =
                        TTF_RenderUTF8_Blended(font, p.text.c_str(), SDL_Color{255, 255, 255, 255});
                    ++stats.textRenders;
                    SDL_Texture* t = nullptr;
                    int tw = 0, th = 0;
                    if (surface) {
                        t = SDL_CreateTextureFromSurface(renderer, surface);
                        tw = surface->w, th = surface->h;
                        SDL_FreeSurface(surface);
                        if (t)
                            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                    } else {
                        ReportOnce("text:" + td.fontPath,
                                   "Cannot render text in " + td.fontPath + ": " + TTF_GetError());
                    }
                    tex = &Store(key, t, tw, th);
                }
                if (!tex->texture)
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
                DrawVertices(tex->texture, quad);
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

SdlDrawer::SdlDrawer(SDL_Renderer* renderer) : impl(std::make_unique<Impl>(renderer)) {}
SdlDrawer::~SdlDrawer() {
    impl->ClearAll();
}

int SdlDrawer::RasterBucket(float pixels) {
    if (!(pixels > 1))
        return 1;
    int step = pixels <= 64 ? 8 : pixels <= 512 ? 32 : 64;
    return static_cast<int>(std::ceil(pixels / static_cast<float>(step))) * step;
}

void SdlDrawer::Draw(const DrawList& list, int width, int height) {
    Impl& d = *impl;
    d.width = std::max(1, width);
    d.height = std::max(1, height);
    d.view = list.view;
    if (d.view.width <= 0 || d.view.height <= 0)
        d.view = DrawList{}.view;
    SDL_Color bg = ToSdl(list.background);
    SDL_SetRenderDrawColor(d.renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderSetClipRect(d.renderer, nullptr);
    SDL_RenderClear(d.renderer);
    for (const DrawCommand& c : list.commands) {
        if (c.clipped) {
            SDL_FPoint a = d.ToPixels({c.clip.x, c.clip.y + c.clip.height});
            SDL_FPoint b = d.ToPixels({c.clip.x + c.clip.width, c.clip.y});
            SDL_Rect clip{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)), 0, 0};
            clip.w = static_cast<int>(std::ceil(b.x)) - clip.x;
            clip.h = static_cast<int>(std::ceil(b.y)) - clip.y;
            if (clip.w <= 0 || clip.h <= 0)
                continue;
            SDL_RenderSetClipRect(d.renderer, &clip);
        }
        if (c.kind == DrawCommand::Kind::Text)
            d.DrawText(c);
        else
            d.DrawTriangles(c);
        if (c.clipped)
            SDL_RenderSetClipRect(d.renderer, nullptr);
    }
    ++d.frame;
    if (d.frame % 60 == 0)
        d.Evict();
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
