#include "Engine/Backend/SDL/Raster/SpanRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine::Backend::Raster {
namespace {

// Straight-alpha "over" of colour `s` with weight `a256` (0..256) onto `d`; the alpha byte becomes
// a + d.a * (1 - a), as SDL's blend mode does.
// The alpha byte is blended as a channel whose source is 255, which gives exactly that.
inline std::uint32_t Over(std::uint32_t d, std::uint32_t s, std::uint32_t a255) {
    const std::uint32_t a256 = a255 + (a255 >> 7), inv = 256 - a256;
    const std::uint32_t rb = (((s & 0xff00ffu) * a256 + (d & 0xff00ffu) * inv) >> 8) & 0xff00ffu;
    const std::uint32_t ga =
        ((((s >> 8) & 0xffu) | 0xff0000u) * a256 + ((d >> 8) & 0xff00ffu) * inv) & 0xff00ff00u;
    return rb | ga;
}

#if defined(__SSE2__)
// Over for four pixels, each with its own alpha; the same arithmetic as the one-pixel form.
inline __m128i Over4(__m128i d, __m128i s) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i opaque = _mm_or_si128(s, alphaByte);
    auto half = [&](__m128i sp, __m128i dp, __m128i weights) {
        // weights: each pixel's alpha in all four of its 16-bit lanes; a + a / 128 makes 255 whole.
        const __m128i a256 = _mm_add_epi16(weights, _mm_srli_epi16(weights, 7));
        const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(256), a256);
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sp, a256), _mm_mullo_epi16(dp, inv)), 8);
    };
    const __m128i sLo = _mm_unpacklo_epi8(opaque, zero), sHi = _mm_unpackhi_epi8(opaque, zero);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    const __m128i rawLo = _mm_unpacklo_epi8(s, zero), rawHi = _mm_unpackhi_epi8(s, zero);
    const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(rawLo, 0xff), 0xff);
    const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(rawHi, 0xff), 0xff);
    return _mm_packus_epi16(half(sLo, dLo, aLo), half(sHi, dHi, aHi));
}

// Blends a run of source pixels over the target, four at a time.
inline void BlendRun(std::uint32_t* out, const std::uint32_t* src, int n) {
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_and_si128(s, alphaByte);
        const int zeroMask = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()));
        if (zeroMask == 0xffff)
            continue;
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaByte)) == 0xffff) {
            _mm_storeu_si128(at, s);
            continue;
        }
        _mm_storeu_si128(at, Over4(_mm_loadu_si128(at), s));
    }
    for (; i < n; ++i) {
        const std::uint32_t s = src[i], sa = s >> 24;
        if (sa == 255)
            out[i] = s;
        else if (sa)
            out[i] = Over(out[i], s, sa);
    }
}
#else
inline void BlendRun(std::uint32_t* out, const std::uint32_t* src, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t s = src[i], sa = s >> 24;
        if (sa == 255)
            out[i] = s;
        else if (sa)
            out[i] = Over(out[i], s, sa);
    }
}
#endif

inline std::uint32_t Scale255(std::uint32_t v, std::uint32_t m) {
    return (v * m * 257 + 32768) >> 16;
}

// Multiplies each channel of `s` by the tint's (0..255, packed the same way).
inline std::uint32_t Tint(std::uint32_t s, std::uint32_t tint) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= Scale255((s >> shift) & 0xffu, (tint >> shift) & 0xffu) << shift;
    return out;
}

struct Plane { // f(x, y) = a x + b y + c
    double a = 0, b = 0, c = 0;
    double At(double x, double y) const { return a * x + b * y + c; }
};

bool Solve(const Vertex* p, const double f[3], Plane& out) {
    const double d1x = p[1].x - p[0].x, d1y = p[1].y - p[0].y;
    const double d2x = p[2].x - p[0].x, d2y = p[2].y - p[0].y;
    const double det = d1x * d2y - d2x * d1y;
    if (std::fabs(det) < 1e-9)
        return false;
    const double f1 = f[1] - f[0], f2 = f[2] - f[0];
    out.a = (f1 * d2y - f2 * d1y) / det;
    out.b = (f2 * d1x - f1 * d2x) / det;
    out.c = f[0] - out.a * p[0].x - out.b * p[0].y;
    return true;
}

// Left and right crossing of the row's centre line with the polygon's edges; false if it misses.
// Each edge is evaluated from its upper end, so two polygons sharing it get the same crossing.
bool Crossings(const Vertex* p, int n, double yc, double& left, double& right) {
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const Vertex* a = &p[i];
        const Vertex* b = &p[(i + 1) % n];
        if (a->y > b->y || (a->y == b->y && a->x > b->x))
            std::swap(a, b);
        if (!(yc >= a->y && yc < b->y))
            continue;
        const double x =
            a->x + (yc - a->y) * (static_cast<double>(b->x) - a->x) / (static_cast<double>(b->y) - a->y);
        if (!any) {
            left = right = x;
            any = true;
        } else {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return any;
}

} // namespace

bool Layout::FromMasks(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a, Layout& out) {
    auto shiftOf = [](std::uint32_t mask, int& shift) {
        for (int s : {0, 8, 16})
            if (mask == 0xffu << s) {
                shift = s;
                return true;
            }
        return false;
    };
    Layout l;
    if (!shiftOf(r, l.rShift) || !shiftOf(g, l.gShift) || !shiftOf(b, l.bShift))
        return false;
    if (a != 0 && a != 0xff000000u)
        return false;
    out = l;
    return true;
}

Image MakeImage(const std::uint8_t* rgba, int width, int height, int pitch, const Layout& layout) {
    Image image;
    if (!rgba || width <= 0 || height <= 0)
        return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint32_t* out = image.pixels.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x, row += 4)
            *out++ = layout.Pack(row[0], row[1], row[2], row[3]);
    }
    return image;
}

void Clear(const Target& target, ClipRect clip, Rgba color) {
    clip.x0 = std::max(clip.x0, 0), clip.y0 = std::max(clip.y0, 0);
    clip.x1 = std::min(clip.x1, target.width), clip.y1 = std::min(clip.y1, target.height);
    const std::uint32_t value = target.layout.Pack(color.r, color.g, color.b, color.a);
    const int n = std::max(0, clip.x1 - clip.x0);
    for (int y = clip.y0; y < clip.y1; ++y) {
        std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + clip.x0;
        int i = 0;
#if defined(__SSE2__)
        // Four pixels a store: a screen-sized fill (the zoom's ring) is bound by memory, not by the loop.
        const __m128i four = _mm_set1_epi32(static_cast<int>(value));
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
#endif
        std::fill_n(out + i, n - i, value);
    }
}

void FillConvex(const Target& target, ClipRect clip, const Vertex* p, int n, const Image* image) {
    if (n < 3 || n > 8 || !target.pixels)
        return;
    if (image && (image->width <= 0 || image->height <= 0 || image->pixels.empty()))
        return;
    clip.x0 = std::max(clip.x0, 0), clip.y0 = std::max(clip.y0, 0);
    clip.x1 = std::min(clip.x1, target.width), clip.y1 = std::min(clip.y1, target.height);
    float minY = p[0].y, maxY = p[0].y;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y))
            return;
        minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
    }
    // Rows whose centre y + 0.5 lies in [minY, maxY).
    const int y0 = std::max(clip.y0, static_cast<int>(std::ceil(static_cast<double>(minY) - 0.5)));
    const int y1 = std::min(clip.y1, static_cast<int>(std::ceil(static_cast<double>(maxY) - 0.5)));
    if (y0 >= y1 || clip.x0 >= clip.x1)
        return;

    const Layout& layout = target.layout;
    bool uniform = true;
    for (int i = 1; i < n; ++i)
        uniform = uniform && p[i].color == p[0].color;
    Plane u, v, ch[4];
    if (image) {
        const double fu[3] = {p[0].u * image->width, p[1].u * image->width, p[2].u * image->width};
        const double fv[3] = {p[0].v * image->height, p[1].v * image->height, p[2].v * image->height};
        if (!Solve(p, fu, u) || !Solve(p, fv, v))
            return;
    }
    if (!uniform) {
        for (int k = 0; k < 4; ++k) {
            double f[3];
            for (int i = 0; i < 3; ++i) {
                const Rgba& c = p[i].color;
                f[i] = k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a;
            }
            if (!Solve(p, f, ch[k]))
                return;
        }
    }
    const Rgba c0 = p[0].color;
    const std::uint32_t tint = layout.Pack(c0.r, c0.g, c0.b, c0.a);
    const bool plainTint = c0.r == 255 && c0.g == 255 && c0.b == 255;
    if (uniform && c0.a == 0)
        return;

    constexpr double One = 65536.0;
    // The texel runs of an enlarged upright image's rows, kept from one row to the next.
    struct TexelRun {
        int texel, length;
    };
    // A local, not a thread_local: the first use of a thread_local with a destructor takes the
    // dynamic loader's lock, which a module loading on a worker can hold for tens of milliseconds.
    std::vector<TexelRun> runs;
    bool runsKnown = false;
    std::int64_t runsU = 0;
    int runsX0 = 0, runsX1 = 0;
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        double left = 0, right = 0;
        if (!Crossings(p, n, yc, left, right))
            continue;
        const int x0 = std::max(clip.x0, static_cast<int>(std::ceil(left - 0.5)));
        const int x1 = std::min(clip.x1, static_cast<int>(std::ceil(right - 0.5)));
        if (x0 >= x1)
            continue;
        std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        const double xc = x0 + 0.5;
        if (!uniform) {
            double r = ch[0].At(xc, yc), g = ch[1].At(xc, yc), b = ch[2].At(xc, yc), a = ch[3].At(xc, yc);
            std::int64_t U = 0, V = 0, dU = 0, dV = 0;
            if (image) {
                U = static_cast<std::int64_t>(std::floor(u.At(xc, yc) * One)),
                dU = static_cast<std::int64_t>(u.a * One);
                V = static_cast<std::int64_t>(std::floor(v.At(xc, yc) * One)),
                dV = static_cast<std::int64_t>(v.a * One);
            }
            auto byte = [](double f) { return static_cast<std::uint8_t>(std::clamp(f + 0.5, 0.0, 255.0)); };
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t t = layout.Pack(byte(r), byte(g), byte(b), byte(a));
                std::uint32_t s = t;
                if (image) {
                    const int tx = std::clamp(static_cast<int>(U >> 16), 0, image->width - 1);
                    const int ty = std::clamp(static_cast<int>(V >> 16), 0, image->height - 1);
                    s = Tint(
                        image->pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(image->width) +
                                      static_cast<std::size_t>(tx)],
                        t);
                    U += dU, V += dV;
                }
                const std::uint32_t sa = s >> 24;
                if (sa)
                    out[x] = sa == 255 ? s : Over(out[x], s, sa);
                r += ch[0].a, g += ch[1].a, b += ch[2].a, a += ch[3].a;
            }
            continue;
        }
        if (!image) {
            if (c0.a == 255) {
                std::fill(out + x0, out + x1, tint);
            } else {
                for (int x = x0; x < x1; ++x)
                    out[x] = Over(out[x], tint, c0.a);
            }
            continue;
        }
        std::int64_t U = static_cast<std::int64_t>(std::floor(u.At(xc, yc) * One));
        std::int64_t V = static_cast<std::int64_t>(std::floor(v.At(xc, yc) * One));
        const std::int64_t dU = static_cast<std::int64_t>(std::llround(u.a * One));
        const std::int64_t dV = static_cast<std::int64_t>(std::llround(v.a * One));
        const int w = image->width, h = image->height;
        const std::uint32_t* texels = image->pixels.data();
        if (dV == 0) {
            // Rows of the image run along the target's rows: one source row per target row.
            const std::uint32_t* row =
                texels + static_cast<std::size_t>(std::clamp(static_cast<int>(V >> 16), 0, h - 1)) *
                             static_cast<std::size_t>(w);
            if (dU == static_cast<std::int64_t>(One) && U >= 0 && ((U + (x1 - x0 - 1) * dU) >> 16) < w) {
                // One to one.
                const std::uint32_t* src = row + (U >> 16);
                if (c0.a == 255 && plainTint) {
                    BlendRun(out + x0, src, x1 - x0);
                    continue;
                }
            }
            if (dU > 0 && dU < static_cast<std::int64_t>(One / 2)) {
                // Enlarged past twice: each texel covers a run of pixels, blended (or skipped, or
                // filled) once per run, so a sprite scaled far past the screen costs little more than
                // the screen. Less enlarged, runs are a pixel or two and the plain walk below is
                // cheaper. The rows of an upright quad start at the same U and cover the same pixels,
                // so the runs are worked out once for them all.
                if (!runsKnown || U != runsU || x0 != runsX0 || x1 != runsX1) {
                    runs.clear();
                    std::int64_t at = U;
                    for (int x = x0; x < x1;) {
                        const std::int64_t texel = std::clamp<std::int64_t>(at >> 16, 0, w - 1);
                        int n = x1 - x;
                        if (texel < w - 1) {
                            const std::int64_t need = ((texel + 1) << 16) - at;
                            n = static_cast<int>(std::clamp<std::int64_t>((need + dU - 1) / dU, 1, x1 - x));
                        }
                        runs.push_back({static_cast<int>(texel), n});
                        x += n;
                        at += n * dU;
                    }
                    runsKnown = true, runsU = U, runsX0 = x0, runsX1 = x1;
                }
                std::uint32_t* to = out + x0;
                for (const TexelRun& run : runs) {
                    std::uint32_t s = row[run.texel];
                    if (!plainTint || c0.a != 255)
                        s = plainTint ? (s & 0xffffffu) | (Scale255(s >> 24, c0.a) << 24) : Tint(s, tint);
                    const std::uint32_t sa = s >> 24;
                    if (sa == 255)
                        std::fill_n(to, run.length, s);
                    else if (sa)
                        for (int k = 0; k < run.length; ++k)
                            to[k] = Over(to[k], s, sa);
                    to += run.length;
                }
                continue;
            }
            for (int x = x0; x < x1; ++x, U += dU) {
                std::uint32_t s = row[std::clamp(static_cast<int>(U >> 16), 0, w - 1)];
                if (!plainTint || c0.a != 255)
                    s = plainTint ? (s & 0xffffffu) | (Scale255(s >> 24, c0.a) << 24) : Tint(s, tint);
                const std::uint32_t sa = s >> 24;
                if (sa == 255)
                    out[x] = s;
                else if (sa)
                    out[x] = Over(out[x], s, sa);
            }
            continue;
        }
        // Turned or sheared. Rounding can put the first or last pixels of a row just outside the
        // image: those are clamped, the rest sampled directly.
        const std::int64_t uLimit = static_cast<std::int64_t>(w) << 16, vLimit = static_cast<std::int64_t>(h)
                                                                                 << 16;
        auto outside = [&](int x) {
            const std::int64_t uu = U + (x - x0) * dU, vv = V + (x - x0) * dV;
            return uu < 0 || uu >= uLimit || vv < 0 || vv >= vLimit;
        };
        int a = x0, b = x1;
        while (a < b && outside(a))
            ++a;
        while (b > a && outside(b - 1))
            --b;
        const bool plain = plainTint && c0.a == 255;
        auto put = [&](int x, std::uint32_t s) {
            if (!plain)
                s = plainTint ? (s & 0xffffffu) | (Scale255(s >> 24, c0.a) << 24) : Tint(s, tint);
            const std::uint32_t sa = s >> 24;
            if (sa == 255)
                out[x] = s;
            else if (sa)
                out[x] = Over(out[x], s, sa);
        };
        auto clamped = [&](int x) {
            const std::int64_t uu = U + (x - x0) * dU, vv = V + (x - x0) * dV;
            const int tx = std::clamp(static_cast<int>(uu >> 16), 0, w - 1);
            const int ty = std::clamp(static_cast<int>(vv >> 16), 0, h - 1);
            put(x, texels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(w) +
                          static_cast<std::size_t>(tx)]);
        };
        for (int x = x0; x < a; ++x)
            clamped(x);
        for (int x = b; x < x1; ++x)
            clamped(x);
        std::int64_t uu = U + (a - x0) * dU, vv = V + (a - x0) * dV;
        // Sampled into a short run first, so the blend works on several pixels at once.
        std::uint32_t run[64];
        for (int x = a; x < b;) {
            const int n = std::min(b - x, 64);
            // Inside the image both coordinates fit 32 bits (sides are at most 8192 texels).
            std::uint32_t u32 = static_cast<std::uint32_t>(uu), v32 = static_cast<std::uint32_t>(vv);
            const std::uint32_t du32 = static_cast<std::uint32_t>(dU), dv32 = static_cast<std::uint32_t>(dV);
            const std::uint32_t stride = static_cast<std::uint32_t>(w);
            for (int k = 0; k < n; ++k, u32 += du32, v32 += dv32)
                run[k] = texels[(v32 >> 16) * stride + (u32 >> 16)];
            uu += static_cast<std::int64_t>(n) * dU, vv += static_cast<std::int64_t>(n) * dV;
            if (plain) {
                BlendRun(out + x, run, n);
            } else {
                for (int k = 0; k < n; ++k)
                    put(x + k, run[k]);
            }
            x += n;
        }
    }
}

} // namespace Engine::Backend::Raster
