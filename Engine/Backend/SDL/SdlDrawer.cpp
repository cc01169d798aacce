#include "Engine/Backend/SDL/SdlDrawer.h"

#include "Engine/Backend/SDL/ImagePreparer.h"
#include "Engine/Backend/SDL/Media/ImageDecoder.h"
#include "Engine/Backend/SDL/Media/SvgRasterizer.h"
#include "Engine/Backend/SDL/Raster/Opacity.h"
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
#include <thread>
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
    std::size_t bytes = 0;
    Raster::Opacity opacity;
};

SDL_Color ToSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

constexpr std::uint64_t EvictAfterFrames = 600; // about ten seconds undrawn
// Images held beyond this are freed, least recently drawn first (never one drawn this frame).
constexpr std::size_t CacheBudgetBytes = 48u * 1024u * 1024u;
// While drawing frame after frame, an image asked of the workers is due a few frames later at the
// soonest, later when it is large (one worker makes it) and later still behind a queue of large
// ones (all the workers share the queue): about what a worker rasterises in a frame on a busy
// machine, so that the drawer seldom has to wait in the due frame.
// The frames depend on these figures only, never on the machine (its number of cores), so a run
// replays exactly anywhere.
constexpr std::uint64_t MinLeadFrames = 3;
constexpr double PixelsPerWorkerFrame = 200000.0;
constexpr double NominalWorkers = 2;
// Images still being made for more than this share of the screen, or this many of them (a new scene
// rather than one thing appearing): the frame keeps the last picture, so the scene appears whole a
// few frames later rather than piece by piece over an empty background.
constexpr double HoldShare = 0.25;
constexpr std::size_t HoldCount = 8;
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
    // Files rasterised and decoded off this thread; what each outstanding request was for.
    const int workerCount = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2u, 1u, 3u));
    ImagePreparer preparer{workerCount};
    struct Asked {
        std::string path;
        bool svg = false;
        int width = 0, height = 0;
    };
    std::unordered_map<std::string, Asked> asked;
    // The list's frame number, and whether it follows the one drawn before (drawing continuously:
    // new images are asked of the workers and shown when due, rather than made inside the frame).
    std::uint64_t listFrame = 0, lastListFrame = 0;
    bool drawnBefore = false, continuous = false;
    double pipeline = 0; // frame by which the workers are through what was asked so far
    int lastSurfaceWidth = 0, lastSurfaceHeight = 0;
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
        c.bytes = static_cast<std::size_t>(std::max(0, w)) * static_cast<std::size_t>(std::max(0, h)) * 4;
        if (raster) {
            c.image = std::make_shared<Raster::Image>(Raster::MakeImage(rgba, w, h, pitch, target.layout));
            if (!streaming)
                c.opacity = Raster::FindOpacity(*c.image);
            return c;
        }
        c.texture = UploadTexture(rgba, w, h, pitch, streaming);
        if (!streaming)
            c.opacity = Raster::FindOpacity(rgba, w, h, pitch);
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

    // When an image asked of the workers is due: after the least lead, after the time one worker
    // takes for it, and after what is queued before it.
    std::uint64_t DueFrame(double pixels) {
        const double frames = pixels / PixelsPerWorkerFrame;
        const auto now = static_cast<double>(listFrame);
        pipeline = std::max(pipeline, now) + frames / NominalWorkers;
        return std::max({listFrame + MinLeadFrames, static_cast<std::uint64_t>(std::ceil(now + 1 + frames)),
                         static_cast<std::uint64_t>(std::ceil(pipeline)) + 1});
    }
    void Ask(const std::string& key, const std::string& path, bool svgFile, int w, int h) {
        if (asked.count(key))
            return;
        asked[key] = Asked{path, svgFile, w, h};
        ImagePreparer::Job job;
        job.key = key;
        job.path = path;
        job.svg = svgFile;
        job.width = w, job.height = h;
        job.convert = raster;
        job.layout = target.layout;
        job.due = DueFrame(static_cast<double>(std::max(1, w)) * static_cast<double>(std::max(1, h)));
        preparer.Request(std::move(job));
    }
    void NoteSvgRaster(const std::string& path, int w, int h) {
        ++stats.svgRasters;
        stats.lastRasterWidth = w, stats.lastRasterHeight = h;
        stats.largestRasterSide = std::max({stats.largestRasterSide, w, h});
        auto& sizes = svgSizes[path].sizes;
        if (std::find(sizes.begin(), sizes.end(), std::make_pair(w, h)) == sizes.end())
            sizes.emplace_back(w, h);
    }
    // A finished request becomes a drawable copy (a pointer handed over when the worker converted
    // it already; an upload otherwise).
    void Install(ImagePreparer::Result& r) {
        auto it = asked.find(r.key);
        if (it == asked.end())
            return;
        const Asked a = it->second;
        asked.erase(it);
        CachedTexture made;
        if (r.converted && raster) {
            made.image = r.converted;
            made.width = r.converted->width, made.height = r.converted->height;
            made.bytes = r.converted->pixels.size() * 4;
            made.opacity = r.opacity;
        } else if (r.converted) {
            // Converted for the software raster, now drawn through SDL: asked again when next drawn.
            return;
        } else if (r.rgba) {
            made = Upload(r.rgba->rgba.data(), r.rgba->width, r.rgba->height, false);
        } else {
            ReportOnce((a.svg ? "svg:" : "sprite:") + a.path,
                       "Cannot draw the sprite " + a.path + ": " + r.error);
        }
        if (r.waited)
            ++stats.frameWaits, ++stats.waitedForWorker;
        ++stats.prepared;
        if (a.svg)
            NoteSvgRaster(a.path, a.width, a.height);
        Store(r.key, std::move(made));
    }
    void InstallAll(std::vector<ImagePreparer::Result> results) {
        for (ImagePreparer::Result& r : results)
            Install(r);
    }

    // Another raster of the same SVG, drawn scaled while the one of this size is being made.
    CachedTexture* StandIn(const std::string& path, int w) {
        auto found = svgSizes.find(path);
        if (found == svgSizes.end())
            return nullptr;
        CachedTexture* best = nullptr;
        float bestOff = 0;
        for (const auto& size : found->second.sizes) {
            CachedTexture* c = FindUsable(SvgKey(path, size.first, size.second));
            if (!c || (!c->texture && !c->image))
                continue;
            const float off =
                std::fabs(std::log(static_cast<float>(size.first) / static_cast<float>(std::max(w, 1))));
            if (!best || off < bestOff)
                best = c, bestOff = off;
        }
        return best;
    }

    // What a command samples this frame. Drawing continuously, an image not made yet is asked of
    // the workers and drawn from its due frame on (another raster of the same SVG stands in until
    // then, when there is one; `pending` says it is not the image asked for); a picture drawn on its
    // own makes it now. `covered`: the command does not show this frame, so it is only asked for.
    const CachedTexture* SpriteTexture(Sprite& s, Vector2 worldSize, bool covered, bool& pending) {
        pending = false;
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
            if (continuous || covered) {
                Ask(key, s.path, true, bw, bh);
                pending = true;
                return covered ? nullptr : StandIn(s.path, bw);
            }
            std::string error;
            auto image = svg.RasterizeFile(s.path, bw, bh, error);
            ++stats.frameDecodes, ++stats.mainThreadDecodes;
            CachedTexture made;
            if (image)
                made = Upload(image->rgba.data(), image->width, image->height, false);
            else
                ReportOnce("svg:" + s.path, "Cannot draw the sprite " + s.path + ": " + error);
            svg.Clear();
            NoteSvgRaster(s.path, bw, bh);
            return &Store(key, std::move(made));
        }
        std::string key = "sprite:" + std::to_string(TagOf(s.backendData));
        if (CachedTexture* c = FindUsable(key))
            return c;
        CachedTexture made;
        std::size_t need = static_cast<std::size_t>(std::max(0, s.width)) *
                           static_cast<std::size_t>(std::max(0, s.height)) * 4;
        if (s.pixels && need > 0 && s.pixels->size() >= need) {
            // Pixels made at run time: only converted here, nothing to decode.
            made = Upload(s.pixels->data(), s.width, s.height, false);
        } else if (!s.path.empty()) {
            if (continuous || covered) {
                Ask(key, s.path, false, s.width, s.height);
                pending = true;
                return nullptr;
            }
            PixelImage image;
            std::string error;
            ++stats.frameDecodes, ++stats.mainThreadDecodes;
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

    // One command's part in this frame, worked out back to front before anything is drawn.
    struct Plan {
        bool skip = false; // covered, outside its clip, or its image is not made yet
        Source source;
        Raster::ClipRect clip; // where it may draw
        // An image opaque over all that shows below it, one colour outside `hole`: that part is
        // filled rather than sampled.
        bool fillFrame = false;
        Raster::ClipRect hole;
        Raster::Rgba frameColor;
    };
    std::vector<Plan> plans;
    double deferredPixels = 0;
    Raster::ClipRect uncovered; // what no opaque image covers: only there the background shows

    static bool Empty(const Raster::ClipRect& r) { return r.x1 <= r.x0 || r.y1 <= r.y0; }
    static Raster::ClipRect Meet(const Raster::ClipRect& a, const Raster::ClipRect& b) {
        return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    }
    static bool Covers(const Raster::ClipRect& outer, const Raster::ClipRect& inner) {
        return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
    }

    // The command's pixel rectangle inside the screen (its clip, when it has one); empty outside.
    Raster::ClipRect CommandClip(const DrawCommand& c) const {
        Raster::ClipRect r = screen;
        if (c.clipped) {
            SDL_FPoint a = ToPixels({c.clip.x, c.clip.y + c.clip.height});
            SDL_FPoint b = ToPixels({c.clip.x + c.clip.width, c.clip.y});
            r = Meet(r, {static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                         static_cast<int>(std::ceil(b.x)), static_cast<int>(std::ceil(b.y))});
        }
        return r;
    }

    Raster::ClipRect Bounds(const DrawCommand& c) const {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const DrawVertex& v : c.vertices) {
            SDL_FPoint p = ToPixels(v.position);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        if (x1 < x0)
            return {};
        auto side = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
        return {side(std::floor(x0)), side(std::floor(y0)), side(std::ceil(x1)), side(std::ceil(y1))};
    }

    // When the command is one upright opaque-bordered image drawn whole and untransparent over all
    // of `window`: the part of `window` still seen through it (its not-opaque texels' rectangle as
    // drawn, with a margin for sampling), and whether the rest is one colour to fill.
    bool Occludes(const DrawCommand& c, const CachedTexture& tex, const Raster::ClipRect& window,
                  Raster::ClipRect& through, Plan& plan) {
        if (c.vertices.size() != 6 || !tex.opacity.AnyOpaque(tex.width, tex.height) || tex.width <= 0 ||
            tex.height <= 0)
            return false;
        SDL_Vertex q[6];
        for (int k = 0; k < 6; ++k) {
            const DrawVertex& v = c.vertices[static_cast<std::size_t>(k)];
            q[k] = {ToPixels(v.position), ToSdl(v.color), {v.uv.x, 1 - v.uv.y}};
        }
        if (!IsQuad(q) || q[0].color.a != 255)
            return false;
        Raster::Vertex corners[4] = {ToRaster(q[0]), ToRaster(q[1]), ToRaster(q[2]), ToRaster(q[5])};
        for (Raster::Vertex& corner : corners)
            corner.x = std::round(corner.x), corner.y = std::round(corner.y);
        if (raster && tex.image)
            SnapToImageSize(corners, *tex.image);
        float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
        float uAtX0 = corners[0].u, uAtX1 = corners[0].u, vAtY0 = corners[0].v, vAtY1 = corners[0].v;
        for (const Raster::Vertex& corner : corners) {
            if (corner.x < x0)
                x0 = corner.x, uAtX0 = corner.u;
            if (corner.x > x1)
                x1 = corner.x, uAtX1 = corner.u;
            if (corner.y < y0)
                y0 = corner.y, vAtY0 = corner.v;
            if (corner.y > y1)
                y1 = corner.y, vAtY1 = corner.v;
        }
        constexpr float Whole = 1e-4f;
        if (std::min(uAtX0, uAtX1) > Whole || std::max(uAtX0, uAtX1) < 1 - Whole ||
            std::min(vAtY0, vAtY1) > Whole || std::max(vAtY0, vAtY1) < 1 - Whole)
            return false; // a part of the image
        const Raster::ClipRect quad{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                                    static_cast<int>(y1)};
        if (!Covers(quad, window))
            return false;
        const Raster::Opacity& o = tex.opacity;
        // Texels [tx0, tx1) x [ty0, ty1) as drawn, with a margin for sampling and the polygon's
        // edge rule, within the window.
        auto drawn = [&](int tx0, int ty0, int tx1, int ty1) {
            auto at = [](float lo, float hi, float tLo, float tHi, float t) {
                return lo + (t - tLo) / (tHi - tLo) * (hi - lo);
            };
            const float w = static_cast<float>(tex.width), h = static_cast<float>(tex.height);
            const float ax = at(x0, x1, uAtX0, uAtX1, static_cast<float>(tx0) / w);
            const float bx = at(x0, x1, uAtX0, uAtX1, static_cast<float>(tx1) / w);
            const float ay = at(y0, y1, vAtY0, vAtY1, static_cast<float>(ty0) / h);
            const float by = at(y0, y1, vAtY0, vAtY1, static_cast<float>(ty1) / h);
            constexpr float Margin = 2;
            auto side = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
            Raster::ClipRect r = Meet(window, {side(std::floor(std::min(ax, bx) - Margin)),
                                               side(std::floor(std::min(ay, by) - Margin)),
                                               side(std::ceil(std::max(ax, bx) + Margin)),
                                               side(std::ceil(std::max(ay, by) + Margin))});
            return Empty(r) ? Raster::ClipRect{} : r;
        };
        through = o.Opaque() ? Raster::ClipRect{} : drawn(o.x0, o.y0, o.x1, o.y1);
        const SDL_Color tint = q[0].color;
        if (raster && tex.image && o.solidFrame && tint.r == 255 && tint.g == 255 && tint.b == 255) {
            plan.fillFrame = true;
            plan.hole = o.fx1 > o.fx0 ? drawn(o.fx0, o.fy0, o.fx1, o.fy1) : Raster::ClipRect{};
            const Raster::Layout& l = target.layout;
            plan.frameColor = {static_cast<std::uint8_t>(o.framePixel >> l.rShift),
                               static_cast<std::uint8_t>(o.framePixel >> l.gShift),
                               static_cast<std::uint8_t>(o.framePixel >> l.bShift), 255};
        }
        return true;
    }

    // Back to front: what each command samples (asking the workers for what is not made yet), and
    // where it can still be seen under the opaque images drawn after it.
    void PlanFrame(const DrawList& list) {
        plans.assign(list.commands.size(), Plan{});
        deferredPixels = 0;
        Raster::ClipRect window = screen; // what the commands after this one leave to be seen
        for (std::size_t n = list.commands.size(); n-- > 0;) {
            const DrawCommand& c = list.commands[n];
            Plan& plan = plans[n];
            plan.clip = CommandClip(c);
            if (Empty(plan.clip)) {
                plan.skip = true;
                continue;
            }
            plan.clip = Meet(plan.clip, window);
            // Text has no bounds here: only its clip tells it is covered.
            const bool covered =
                Empty(plan.clip) || (c.kind != DrawCommand::Kind::Text && Empty(Meet(plan.clip, Bounds(c))));
            if (covered)
                ++stats.covered;
            if (c.kind == DrawCommand::Kind::Text) {
                plan.skip = covered;
                continue;
            }
            const CachedTexture* tex = nullptr;
            bool pending = false;
            if (c.texture) {
                if (covered) {
                    plan.skip = true;
                    continue;
                }
                tex = RuntimeTexture(*c.texture);
                plan.source = SourceOf(tex);
                plan.skip = plan.source.plain || (!plan.source.texture && !plan.source.image);
                continue;
            }
            if (c.sprite) {
                tex = SpriteTexture(*c.sprite, c.imageWorldSize, covered, pending);
                plan.source = SourceOf(tex);
                if (covered || !tex || (!plan.source.texture && !plan.source.image)) {
                    plan.skip = true;
                    if (pending && !covered) {
                        ++stats.deferred;
                        const Raster::ClipRect shown = Meet(plan.clip, Bounds(c));
                        if (!Empty(shown))
                            deferredPixels += static_cast<double>(shown.x1 - shown.x0) *
                                              static_cast<double>(shown.y1 - shown.y0);
                    }
                    continue;
                }
            }
            Raster::ClipRect through;
            if (tex && !pending && Occludes(c, *tex, window, through, plan))
                window = through;
        }
        uncovered = window;
    }

    void DrawPlanned(const DrawCommand& c, const Plan& plan) {
        Raster::ClipRect drawIn = plan.clip;
        if (plan.fillFrame) {
            // Around the hole, in up to four bands.
            const Raster::ClipRect& h = plan.hole;
            const Raster::ClipRect& a = plan.clip;
            if (Empty(h)) {
                Raster::Clear(target, a, plan.frameColor);
                return;
            }
            for (const Raster::ClipRect& band :
                 {Raster::ClipRect{a.x0, a.y0, a.x1, h.y0}, Raster::ClipRect{a.x0, h.y1, a.x1, a.y1},
                  Raster::ClipRect{a.x0, h.y0, h.x0, h.y1}, Raster::ClipRect{h.x1, h.y0, a.x1, h.y1}})
                if (const Raster::ClipRect part = Meet(a, band); !Empty(part))
                    Raster::Clear(target, part, plan.frameColor);
            drawIn = Meet(a, h);
            if (Empty(drawIn))
                return;
        }
        clip = drawIn;
        vertices.clear();
        vertices.reserve(c.vertices.size());
        for (const DrawVertex& v : c.vertices)
            vertices.push_back({ToPixels(v.position), ToSdl(v.color), {v.uv.x, 1 - v.uv.y}});
        DrawVertices(plan.source, vertices);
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

    // Images undrawn for a while go; beyond the budget, the least recently drawn go first.
    void Evict() {
        auto drop = [&](std::unordered_map<std::string, CachedTexture>::iterator it) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            return textures.erase(it);
        };
        std::size_t held = 0;
        for (auto it = textures.begin(); it != textures.end();) {
            if (frame % 60 == 0 && it->second.lastFrame + EvictAfterFrames < frame) {
                it = drop(it);
            } else {
                held += it->second.bytes;
                ++it;
            }
        }
        if (held > CacheBudgetBytes) {
            std::vector<std::pair<std::uint64_t, std::string>> old;
            for (const auto& [key, t] : textures)
                if (t.lastFrame + 1 < frame) // not drawn in the frame just drawn
                    old.emplace_back(t.lastFrame, key);
            std::sort(old.begin(), old.end());
            for (const auto& entry : old) {
                if (held <= CacheBudgetBytes)
                    break;
                auto it = textures.find(entry.second);
                held -= it->second.bytes;
                drop(it);
            }
        }
        stats.heldBytes = held;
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
        preparer.Clear();
        asked.clear();
        drawnBefore = false;
        stats.heldBytes = 0;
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
        d.target.layout = layout;
        d.screen = {0, 0, std::min(d.width, surface->w), std::min(d.height, surface->h)};
    } else {
        d.screen = {0, 0, d.width, d.height};
    }

    // Frame after frame, images asked of the workers arrive in their due frames; a picture drawn
    // on its own (a screenshot of a headless run) first takes everything outstanding.
    d.listFrame = list.frame;
    d.continuous = d.drawnBefore && list.frame == d.lastListFrame + 1;
    d.stats.frameDecodes = d.stats.frameWaits = d.stats.deferred = d.stats.covered = 0;
    d.InstallAll(d.continuous ? d.preparer.TakeDue(list.frame) : d.preparer.TakeAll());
    d.PlanFrame(list);
    d.drawnBefore = true;
    d.lastListFrame = list.frame;

    const bool sameSurface = surface && surface->w == d.lastSurfaceWidth && surface->h == d.lastSurfaceHeight;
    d.stats.heldPicture = d.raster && d.continuous && sameSurface && surface != d.scratch &&
                          (d.deferredPixels >= HoldShare * static_cast<double>(d.screen.x1) *
                                                   static_cast<double>(d.screen.y1) ||
                           d.stats.deferred >= HoldCount);
    if (surface)
        d.lastSurfaceWidth = surface->w, d.lastSurfaceHeight = surface->h;
    if (d.stats.heldPicture) {
        // The last picture stays up until the images of this one are made.
        ++d.frame;
        d.Evict();
        return;
    }

    if (d.raster) {
        // Whatever SDL still holds for this surface lands first.
        SDL_RenderFlush(d.renderer);
        SDL_LockSurface(surface);
        d.target = {static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4,
                    std::min(d.width, surface->w), std::min(d.height, surface->h), layout};
        // Under an opaque image the background would only be painted over.
        Raster::Clear(d.target, d.uncovered, {bg.r, bg.g, bg.b, 255});
    } else {
        SDL_SetRenderDrawColor(d.renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderSetClipRect(d.renderer, nullptr);
        SDL_RenderClear(d.renderer);
        // Plain quads blend like images, whoever made the renderer.
        SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    }
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        const Impl::Plan& plan = d.plans[i];
        if (plan.skip)
            continue;
        const bool clipped = plan.clip.x0 != d.screen.x0 || plan.clip.y0 != d.screen.y0 ||
                             plan.clip.x1 != d.screen.x1 || plan.clip.y1 != d.screen.y1;
        if (clipped && !d.raster) {
            SDL_Rect r{plan.clip.x0, plan.clip.y0, plan.clip.x1 - plan.clip.x0, plan.clip.y1 - plan.clip.y0};
            SDL_RenderSetClipRect(d.renderer, &r);
        }
        d.clip = plan.clip;
        if (c.kind == DrawCommand::Kind::Text)
            d.DrawText(c);
        else
            d.DrawPlanned(c, plan);
        if (clipped && !d.raster)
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
