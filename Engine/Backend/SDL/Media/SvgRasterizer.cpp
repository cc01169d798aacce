/*
 * A sprite passes through a cache lookup, an XML check, a natural-size check, SDL_image's
 * rasteriser and SurfaceToPixels before it is stored and shared with the caller. RasterizeFile
 * tries the cache before touching the disk, then hands the text to Rasterize. The size helpers
 * scan the root tag as plain text instead of parsing it, so they also work on just the head of a
 * file. `order`, `index` and `stats` describe the same cached images and must change together;
 * nothing here locks, so cache calls on one instance must not overlap.
 */
#include "Engine/Backend/SDL/Media/SvgRasterizer.h"

#include "Engine/Backend/SDL/Media/MediaFile.h"
#include "Engine/Backend/SDL/Media/SdlSurface.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstring>
#include <expat.h>
#include <fstream>
#include <optional>

#if !SDL_IMAGE_VERSION_ATLEAST(2, 6, 0)
#error "SVG sprites need SDL2_image 2.6 or newer (IMG_LoadSizedSVG_RW)"
#endif

namespace Engine::Backend {

namespace {

constexpr std::size_t MaxSvgFileBytes = 16u * 1024u * 1024u;
// The root start tag sits near the top; a natural-size read never looks further than this.
constexpr std::size_t SvgHeadBytes = 64u * 1024u;

bool IsNameChar(char c) {
    // The cast matters because isalnum is undefined for negative values, which UTF-8 bytes can be
    // where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

// Text of the root element's start tag, without "<svg" and ">".
std::optional<std::string_view> RootTag(std::string_view text) {
    std::size_t pos = 0;
    while ((pos = text.find("<svg", pos)) != std::string_view::npos) {
        const std::size_t after = pos + 4;
        // A name character here means a longer element name such as "<svgfoo", so the search goes
        // on behind it.
        if (after < text.size() && !IsNameChar(text[after])) {
            const std::size_t end = text.find('>', after);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            // The result is a view into `text` and lives only as long as that does.
            return text.substr(after, end - after);
        }
        pos = after;
    }
    return std::nullopt;
}

// Finds a quoted value by looking for `name` as a whole word: "width" is not found inside
// "stroke-width", because '-' counts as a name character. The result is a view into `tag`.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    std::size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        const bool startsName = pos == 0 || !IsNameChar(tag[pos - 1]);
        std::size_t p = pos + name.size();
        // Advanced before the checks, so each `continue` below resumes after this occurrence
        // instead of finding it again.
        pos = p;
        if (!startsName || (p < tag.size() && IsNameChar(tag[p]))) {
            continue;
        }
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) {
            ++p;
        }
        if (p >= tag.size() || tag[p] != '=') {
            continue;
        }
        ++p;
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) {
            ++p;
        }
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) {
            return std::nullopt;
        }
        // Only the same kind of quote closes the value, so a double-quoted one may contain
        // apostrophes.
        const char quote = tag[p++];
        const std::size_t end = tag.find(quote, p);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        return tag.substr(p, end - p);
    }
    return std::nullopt;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

// A length in CSS pixels (96 per inch, as the rasteriser uses); nothing for percentages or units it
// cannot turn into pixels without a viewport.
std::optional<float> Length(std::string_view text) {
    text = Trim(text);
    float value = 0;
    // Parsing stops at the first character that is not part of the number and leaves the unit
    // behind: "2in" gives 2 and "in", hence 192 pixels. It ignores the locale, so the decimal
    // point is always a dot.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{}) {
        return std::nullopt;
    }
    const std::string_view unit =
        Trim(std::string_view(end, static_cast<std::size_t>(text.data() + text.size() - end)));
    float scale = 0;
    if (unit.empty() || unit == "px") {
        scale = 1;
    } else if (unit == "pt") {
        scale = 96.0f / 72.0f;
    } else if (unit == "pc") {
        scale = 16;
    } else if (unit == "in") {
        scale = 96;
    } else if (unit == "cm") {
        scale = 96.0f / 2.54f;
    } else if (unit == "mm") {
        scale = 96.0f / 25.4f;
    } else {
        return std::nullopt;
    }
    // Written as a negation so that NaN, which from_chars accepts as text, is refused along with
    // zero and negative lengths.
    if (!(value > 0)) {
        return std::nullopt;
    }
    return value * scale;
}

// Reads four numbers separated by spaces or commas and keeps the last two; the origin is parsed
// only to get past it. "0 0 24 12" gives 24x12.
std::optional<SvgSize> ViewBoxSize(std::string_view text) {
    float numbers[4] = {};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (float& n : numbers) {
        while (p < end && (std::isspace(static_cast<unsigned char>(*p)) || *p == ',')) {
            ++p;
        }
        const auto [next, ec] = std::from_chars(p, end, n);
        if (ec != std::errc{}) {
            return std::nullopt;
        }
        p = next;
    }
    // The negated form refuses NaN too, so NaturalSize can divide by either side.
    if (!(numbers[2] > 0) || !(numbers[3] > 0)) {
        return std::nullopt;
    }
    return SvgSize{numbers[2], numbers[3]};
}

} // namespace

SvgRasterizer::SvgRasterizer(Limits limits) : limits(limits) {}

bool SvgRasterizer::CheckDocument(std::string_view svgText, std::string& error) {
    struct State {
        bool sawRoot = false;
        bool rootIsSvg = false;
    } state;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        error = "cannot start the XML reader";
        return false;
    }
    // The handler is a plain C callback and cannot capture, so `state` travels through the user
    // data pointer and must outlive the parser.
    XML_SetUserData(parser, &state);
    XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char**) {
        auto* s = static_cast<State*>(data);
        // The first start tag in a document is its root, so later elements are ignored.
        if (!s->sawRoot) {
            s->sawRoot = true;
            // A namespace prefix ("svg:svg") is still the SVG root.
            const char* local = std::strrchr(name, ':');
            s->rootIsSvg = std::strcmp(local ? local + 1 : name, "svg") == 0;
        }
    });
    bool ok = true;
    // The reader takes int-sized pieces; SVG files are bounded far below that, but feed in chunks anyway.
    constexpr std::size_t chunk = 1u << 20;
    std::size_t at = 0;
    // The body runs at least once, so empty text still reaches the parser and is reported as an
    // error.
    do {
        std::size_t n = std::min(chunk, svgText.size() - at);
        // The final flag tells the parser that no more text follows; without it a truncated
        // document would pass. A text of 2.5 MiB goes in as 1, 1 and 0.5 MiB, with the flag set on
        // the third piece.
        bool last = at + n == svgText.size();
        if (XML_Parse(parser, svgText.data() + at, static_cast<int>(n), last ? 1 : 0) == XML_STATUS_ERROR) {
            // The message is built while the parser still exists. Its columns count from 0, hence
            // the + 1.
            error = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                    std::to_string(XML_GetCurrentColumnNumber(parser) + 1) + ": " +
                    XML_ErrorString(XML_GetErrorCode(parser));
            ok = false;
            break;
        }
        at += n;
    } while (at < svgText.size());
    XML_ParserFree(parser);
    if (ok && !state.rootIsSvg) {
        error = "the root element is not <svg>";
        ok = false;
    }
    return ok;
}

bool SvgRasterizer::NaturalSize(std::string_view svgText, SvgSize& size, std::string& error) {
    size = {};
    const std::optional<std::string_view> tag = RootTag(svgText.substr(0, SvgHeadBytes));
    if (!tag) {
        error = "no <svg> root element";
        return false;
    }
    const auto attrWidth = Attribute(*tag, "width");
    const auto attrHeight = Attribute(*tag, "height");
    const auto attrViewBox = Attribute(*tag, "viewBox");
    // 0 stands for "not given": a usable length is always positive.
    float w = attrWidth ? Length(*attrWidth).value_or(0.0f) : 0.0f;
    float h = attrHeight ? Length(*attrHeight).value_or(0.0f) : 0.0f;
    // A width such as "100%" has become 0 by now, so it is treated like a missing one and the
    // viewBox decides.
    const std::optional<SvgSize> box = attrViewBox ? ViewBoxSize(*attrViewBox) : std::nullopt;
    if (box) {
        // A missing side follows the viewBox's aspect ratio.
        if (w > 0 && h <= 0) {
            // With width="48" and a 24x12 viewBox, the height becomes 48 * 12 / 24 = 24.
            h = w * box->height / box->width;
        } else if (h > 0 && w <= 0) {
            w = h * box->width / box->height;
        } else if (w <= 0 && h <= 0) {
            w = box->width;
            h = box->height;
        }
    }
    // Also reached when only one side is usable and there is no viewBox to derive the other from.
    if (w <= 0 || h <= 0) {
        error = "the <svg> element has neither a usable width and height nor a viewBox";
        return false;
    }
    size = {w, h};
    return true;
}

bool SvgRasterizer::NaturalSizeOfFile(const std::string& path, SvgSize& size, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string head(SvgHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer puts the stream in a failed state, which is expected here;
    // gcount tells how much really arrived.
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (!NaturalSize(head, size, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::string SvgRasterizer::CacheKey(const std::string& assetKey, int width, int height) {
    // The size part never contains a newline, so different pairs of asset and size cannot share a
    // key: "a.svg" at 64x32 becomes "a.svg", a newline and "64x32".
    return assetKey + '\n' + std::to_string(width) + 'x' + std::to_string(height);
}

std::shared_ptr<const PixelImage> SvgRasterizer::Find(const std::string& key) {
    const auto found = index.find(key);
    if (found == index.end()) {
        return nullptr;
    }
    // Splicing moves the list node without invalidating its iterator, so the index entry stays
    // correct.
    order.splice(order.begin(), order, found->second);
    ++stats.hits;
    return found->second->image;
}

// The key must not be cached yet, which Rasterize ensures by calling Find first. A duplicate would
// leave two list entries behind one index entry, and evicting the older would unindex the newer.
void SvgRasterizer::Store(std::string key, std::shared_ptr<const PixelImage> image) {
    stats.bytes += image->ByteSize();
    // The key is copied here because the next line moves it into the index.
    order.push_front(Entry{key, std::move(image)});
    index[std::move(key)] = order.begin();
    // Keep at least the newest entry even when it alone is over the byte budget: it is in use.
    while (order.size() > 1 && (order.size() > limits.maxEntries || stats.bytes > limits.maxBytes)) {
        // The size and key are read from the last entry before pop_back destroys it.
        stats.bytes -= order.back().image->ByteSize();
        index.erase(order.back().key);
        order.pop_back();
    }
    stats.entries = order.size();
}

std::shared_ptr<const PixelImage> SvgRasterizer::Rasterize(const std::string& assetKey,
                                                           std::string_view svgText, int width, int height,
                                                           std::string& error) {
    if (width <= 0 || height <= 0 || width > MaxImageSide || height > MaxImageSide) {
        error = assetKey + ": cannot rasterise at " + std::to_string(width) + "x" + std::to_string(height) +
                " px (sides must be 1.." + std::to_string(MaxImageSide) + ")";
        return nullptr;
    }
    std::string key = CacheKey(assetKey, width, height);
    if (auto cached = Find(key)) {
        return cached;
    }
    // Counts each valid request that was not cached, even if it fails below. Failures are not
    // stored, so asking again repeats the work.
    ++stats.misses;
    if (!CheckDocument(svgText, error)) {
        error = assetKey + ": " + error;
        return nullptr;
    }
    SvgSize natural;
    // Only whether a size exists matters here: drawing uses the requested sides, and `natural` is
    // not read again.
    if (!NaturalSize(svgText, natural, error)) {
        error = assetKey + ": " + error;
        return nullptr;
    }
    if (svgText.size() > static_cast<std::size_t>(INT_MAX)) {
        error = assetKey + ": SVG text too large";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(svgText.data(), static_cast<int>(svgText.size()));
    if (rw == nullptr) {
        error = assetKey + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    // Unlike IMG_LoadTyped_RW with its close flag, this loader leaves the stream open, so it is
    // closed here on success and failure alike.
    SDL_RWclose(rw);
    if (surface == nullptr) {
        error = assetKey + ": cannot rasterise SVG: " + IMG_GetError();
        return nullptr;
    }
    auto image = std::make_shared<PixelImage>();
    std::string why;
    const bool ok = SurfaceToPixels(surface, *image, why);
    SDL_FreeSurface(surface);
    if (!ok) {
        error = assetKey + ": " + why;
        return nullptr;
    }
    // The cache and the caller share one image, so later eviction does not take it from the
    // caller.
    Store(std::move(key), image);
    return image;
}

std::shared_ptr<const PixelImage> SvgRasterizer::RasterizeFile(const std::string& path, int width, int height,
                                                               std::string& error) {
    // Sides out of range skip the lookup and reach Rasterize, which words the error. A hit never
    // looks at the disk, so an edited file keeps its old pixels until its entry is evicted or
    // cleared.
    if (width > 0 && height > 0 && width <= MaxImageSide && height <= MaxImageSide) {
        if (auto cached = Find(CacheKey(path, width, height))) {
            return cached;
        }
    }
    std::vector<std::uint8_t> bytes;
    if (!MediaFile::ReadAll(path, MaxSvgFileBytes, bytes, error)) {
        // Rasterize is not reached on this path, so the miss is counted here; otherwise it does
        // the counting.
        ++stats.misses;
        return nullptr;
    }
    return Rasterize(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), width,
                     height, error);
}

SvgRasterizer::Stats SvgRasterizer::GetStats() const {
    return stats;
}

// Hit and miss counts carry on across a clear, and images still held by callers stay alive.
void SvgRasterizer::Clear() {
    order.clear();
    index.clear();
    stats.entries = 0;
    stats.bytes = 0;
}

} // namespace Engine::Backend
