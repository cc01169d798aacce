#pragma once
// Rasterises SVG sprites at the pixel size they are drawn, through SDL2_image, and keeps the results
// in a bounded least-recently-used cache keyed by (asset, width, height), so a sprite drawn at a
// steady size is rasterised once. Results are shared: an evicted entry stays valid for whoever still
// holds it.

#include "Engine/Backend/SDL/Media/PixelImage.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine::Backend {

struct SvgSize {
    float width = 0;
    float height = 0;
};

class SvgRasterizer {
public:
    struct Limits {
        std::size_t maxEntries = 256;
        std::size_t maxBytes = 128u * 1024u * 1024u;
    };
    struct Stats {
        std::size_t hits = 0;
        std::size_t misses = 0;
        std::size_t entries = 0;
        std::size_t bytes = 0;
    };

    SvgRasterizer() : SvgRasterizer(Limits{}) {}
    explicit SvgRasterizer(Limits limits);

    // The size the document declares: width/height of the root element (px, pt, pc, mm, cm, in or
    // plain numbers), else its viewBox. Reads only the root element's start tag.
    static bool NaturalSize(std::string_view svgText, SvgSize& size, std::string& error);
    static bool NaturalSizeOfFile(const std::string& path, SvgSize& size, std::string& error);
    // True when the text is one well-formed XML document whose root element is <svg>. The
    // rasteriser draws whatever it can of a truncated or garbled file without complaint, so this
    // is what turns a damaged sprite into an error: "line 3, column 9: no element found".
    static bool CheckDocument(std::string_view svgText, std::string& error);

    // Draws the document scaled to fit width x height keeping its aspect ratio, so the result is that
    // size whenever the box has the document's aspect (otherwise one side is smaller). Sides must be
    // 1..MaxImageSide. `assetKey` names the document in the cache and in messages. Null plus
    // `error` on failure.
    std::shared_ptr<const PixelImage> Rasterize(const std::string& assetKey, std::string_view svgText,
                                                int width, int height, std::string& error);
    // Same, reading the file only when the size is not cached; the path is the key.
    std::shared_ptr<const PixelImage> RasterizeFile(const std::string& path, int width, int height,
                                                    std::string& error);

    Stats GetStats() const;
    void Clear();

private:
    struct Entry {
        std::string key;
        std::shared_ptr<const PixelImage> image;
    };

    static std::string CacheKey(const std::string& assetKey, int width, int height);
    std::shared_ptr<const PixelImage> Find(const std::string& key);
    void Store(std::string key, std::shared_ptr<const PixelImage> image);

    Limits limits;
    Stats stats;
    std::list<Entry> order; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
};

} // namespace Engine::Backend
