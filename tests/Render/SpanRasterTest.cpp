// The drawer's own software raster: coverage where polygons meet, exact one-to-one copies, blending,
// clipping of huge polygons; and the drawer on SDL's software renderer: SVG raster sizes for
// animated, settled and huge sprites.

#include "Engine/Backend/SDL/Raster/SpanRaster.h"

#include "Engine/Backend/SDL/SdlDrawer.h"
#include "Engine/Content/Assets.h"
#include "Engine/Core/Statics.h"
#include "Engine/Storage/Paths.h"

#include <SDL2/SDL.h>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace Engine;
using namespace Engine::Backend;

namespace {

constexpr Raster::Layout Rgba{}; // R in the low byte, as SDL_PIXELFORMAT_RGBA32 on little-endian

struct Picture {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Picture(int w, int h, std::uint32_t fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
    Raster::Target Target() { return {pixels.data(), width, width, height, Rgba}; }
    Raster::ClipRect All() const { return {0, 0, width, height}; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Raster::Vertex Corner(float x, float y, float u = 0, float v = 0, Raster::Rgba c = {}) {
    return {x, y, u, v, c};
}

int Channel(std::uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xffu);
}

// A square turned by `degrees` about (cx, cy), corners in order.
std::array<Raster::Vertex, 4> Turned(float cx, float cy, float half, float degrees, Raster::Rgba color) {
    const float r = degrees * 3.14159265f / 180;
    std::array<Raster::Vertex, 4> out;
    const float dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        const float x = dx[k] * half, y = dy[k] * half;
        out[static_cast<std::size_t>(k)] = Corner(cx + x * std::cos(r) - y * std::sin(r),
                                                  cy + x * std::sin(r) + y * std::cos(r), 0, 0, color);
    }
    return out;
}

} // namespace

// Two triangles sharing a diagonal cover exactly the pixels of the whole quad, each once: a
// translucent fill shows neither a gap nor a doubled pixel along the diagonal.
TEST(SpanRaster, TrianglesSharingAnEdgeCoverEachPixelOnce) {
    const Raster::Rgba half{255, 255, 255, 128};
    for (float degrees : {0.0f, 7.5f, 30.0f, 45.0f, 81.0f, 133.3f}) {
        SCOPED_TRACE(degrees);
        Picture split(64, 64, 0xff000000u), whole(64, 64, 0xff000000u);
        auto q = Turned(31.3f, 32.7f, 20.2f, degrees, half);
        Raster::Vertex t1[3] = {q[0], q[1], q[2]}, t2[3] = {q[0], q[2], q[3]};
        Raster::FillConvex(split.Target(), split.All(), t1, 3, nullptr);
        Raster::FillConvex(split.Target(), split.All(), t2, 3, nullptr);
        Raster::FillConvex(whole.Target(), whole.All(), q.data(), 4, nullptr);
        EXPECT_EQ(split.pixels, whole.pixels);
        int covered = 0;
        for (std::uint32_t p : whole.pixels) {
            EXPECT_TRUE(Channel(p, 0) == 0 || std::abs(Channel(p, 0) - 128) <= 1) << std::hex << p;
            covered += Channel(p, 0) != 0;
        }
        EXPECT_NEAR(covered, 40.4 * 40.4, 40.4 * 4) << "about the square's area";
    }
}

// An image drawn upright at its own size on whole pixels lands texel for texel; transparent texels
// leave the target as it was; translucent ones blend.
TEST(SpanRaster, OneToOneCopyPlacesEveryTexel) {
    std::mt19937 rng(7);
    std::vector<std::uint8_t> rgba(37 * 21 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(rng());
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = i % 12 == 3 ? 0 : i % 12 == 7 ? 255 : static_cast<std::uint8_t>(rgba[i] | 1);
    Raster::Image image = Raster::MakeImage(rgba.data(), 37, 21, 37 * 4, Rgba);
    Picture pic(64, 48, 0xff204080u);
    Raster::Vertex quad[4] = {Corner(5, 9, 0, 0), Corner(42, 9, 1, 0), Corner(42, 30, 1, 1),
                              Corner(5, 30, 0, 1)};
    Raster::FillConvex(pic.Target(), pic.All(), quad, 4, &image);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x) {
            const std::uint8_t* t = &rgba[static_cast<std::size_t>((y * 37 + x) * 4)];
            const std::uint32_t got = pic.At(5 + x, 9 + y);
            if (t[3] == 0) {
                ASSERT_EQ(got, 0xff204080u) << x << "," << y;
            } else if (t[3] == 255) {
                ASSERT_EQ(got, Rgba.Pack(t[0], t[1], t[2], 255)) << x << "," << y;
            } else {
                const int back[3] = {0x80, 0x40, 0x20};
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(Channel(got, 8 * c), (t[c] * t[3] + back[c] * (255 - t[3])) / 255.0, 1.5);
                ASSERT_EQ(Channel(got, 24), 255) << "an opaque target stays opaque";
            }
        }
    EXPECT_EQ(pic.At(4, 9), 0xff204080u);
    EXPECT_EQ(pic.At(42, 9), 0xff204080u);
    EXPECT_EQ(pic.At(5, 30), 0xff204080u);
}

// An upright image enlarged by any factor shows, at each pixel, the texel under the pixel's centre.
TEST(SpanRaster, EnlargedImagesShowTheTexelUnderEachPixelCentre) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 5 * 3; ++i)
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(10 + 16 * i), 7, 9,
                                 static_cast<std::uint8_t>(i % 4 ? 255 : 0)});
    Raster::Image image = Raster::MakeImage(rgba.data(), 5, 3, 20, Rgba);
    for (float scale : {1.03f, 1.25f, 1.7f, 5.5f, 40.0f}) {
        SCOPED_TRACE(scale);
        Picture pic(160, 120, 0xff000000u);
        const float x0 = 3, y0 = 2, x1 = x0 + 5 * scale, y1 = y0 + 3 * scale;
        Raster::Vertex quad[4] = {Corner(x0, y0, 0, 0), Corner(x1, y0, 1, 0), Corner(x1, y1, 1, 1),
                                  Corner(x0, y1, 0, 1)};
        Raster::FillConvex(pic.Target(), pic.All(), quad, 4, &image);
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                std::uint32_t want = 0xff000000u;
                if (cx >= x0 && cx < x1 && cy >= y0 && cy < y1) {
                    const int tx = static_cast<int>((cx - x0) / scale),
                              ty = static_cast<int>((cy - y0) / scale);
                    const std::uint8_t* t = &rgba[static_cast<std::size_t>((ty * 5 + tx) * 4)];
                    if (t[3])
                        want = Rgba.Pack(t[0], t[1], t[2], 255);
                }
                ASSERT_EQ(pic.At(x, y), want) << x << "," << y;
            }
    }
}

// Rows of one quad share what is worked out for them (the texel runs of an enlarged image): the
// whole quad must give the pixels that drawing it one row at a time gives, upright or slanted.
TEST(SpanRaster, AQuadDrawnWholeMatchesItDrawnRowByRow) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 7 * 4; ++i)
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(9 * i), static_cast<std::uint8_t>(255 - 9 * i), 40,
                                 static_cast<std::uint8_t>(i % 3 == 0   ? 0
                                                           : i % 3 == 1 ? 128
                                                                        : 255)});
    Raster::Image image = Raster::MakeImage(rgba.data(), 7, 4, 28, Rgba);
    struct Quad {
        float x0, y0, x1, y1, slant; // the bottom edge moved right by `slant`
    };
    for (const Quad& q : {Quad{3, 2, 3 + 7 * 2.5f, 2 + 4 * 2.5f, 0}, Quad{-20, 1, 150, 90, 0},
                          Quad{5, 3, 5 + 7 * 6.7f, 3 + 4 * 6.7f, 17.5f}, Quad{2, 2, 120, 40, -9}}) {
        SCOPED_TRACE(q.x0 + q.x1 + q.slant);
        const Raster::Vertex quad[4] = {Corner(q.x0, q.y0, 0, 0), Corner(q.x1, q.y0, 1, 0),
                                        Corner(q.x1 + q.slant, q.y1, 1, 1),
                                        Corner(q.x0 + q.slant, q.y1, 0, 1)};
        Picture whole(160, 100, 0xff102030u), byRows = whole;
        Raster::FillConvex(whole.Target(), whole.All(), quad, 4, &image);
        for (int y = 0; y < byRows.height; ++y)
            Raster::FillConvex(byRows.Target(), {0, y, byRows.width, y + 1}, quad, 4, &image);
        ASSERT_EQ(whole.pixels, byRows.pixels);
    }
}

// A polygon many thousand pixels across costs only what the clip holds: nothing outside it changes,
// everything inside is covered, and a tint reaches the pixels.
TEST(SpanRaster, HugePolygonsAreCutToTheClip) {
    std::vector<std::uint8_t> rgba(8 * 8 * 4, 255);
    Raster::Image image = Raster::MakeImage(rgba.data(), 8, 8, 32, Rgba);
    Picture pic(200, 120, 0xff000000u);
    const Raster::ClipRect clip{40, 30, 160, 90};
    auto q = Turned(100, 60, 8500, 12, {255, 0, 0, 255});
    q[0].u = 0, q[0].v = 0, q[1].u = 1, q[1].v = 0, q[2].u = 1, q[2].v = 1, q[3].u = 0, q[3].v = 1;
    Raster::FillConvex(pic.Target(), clip, q.data(), 4, &image);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
            ASSERT_EQ(pic.At(x, y), inside ? 0xff0000ffu : 0xff000000u) << x << "," << y;
        }
}

namespace {

// The drawer on SDL's software renderer, drawing one SVG sprite per frame into a small picture.
class SoftwareDrawer : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetContentPath(std::string(BORRIK_SOURCE_DIR) + "/Content");
        surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer);
        drawer = std::make_unique<SdlDrawer>(renderer, surface);
        star = Assets::LoadSprite("Sprites/UI/Star");
        ASSERT_TRUE(star);
    }
    void TearDown() override {
        drawer.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        Assets::ClearCache();
        Statics::ResetAll();
    }
    // The star centred on the origin, `side` world units wide (the view is 10 units = 180 px high).
    void DrawStar(float side) {
        DrawList list;
        DrawCommand c;
        c.sprite = star;
        c.imageWorldSize = {side, side};
        const float h = side / 2;
        const Vector2 p[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3})
            c.vertices.push_back({p[k], uv[k], Color::White()});
        list.commands.push_back(c);
        drawer->Draw(list, 320, 180);
    }
    std::uint32_t Centre() const {
        return static_cast<const std::uint32_t*>(surface->pixels)[90 * surface->pitch / 4 + 160];
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlDrawer> drawer;
    std::shared_ptr<Sprite> star;
};

} // namespace

TEST_F(SoftwareDrawer, ASettledSpriteIsRasterisedAtItsDrawnSize) {
    DrawStar(2.5f); // 45 px
    const auto s = drawer->GetStats();
    EXPECT_TRUE(s.ownRaster);
    EXPECT_EQ(s.svgRasters, 1u);
    EXPECT_EQ(s.lastRasterWidth, 45);
    EXPECT_EQ(s.lastRasterHeight, 45);
    DrawStar(2.52f); // within a few percent: the same raster
    EXPECT_EQ(drawer->GetStats().svgRasters, 1u);
}

// A size that changes every frame reuses nearby rasters; once it holds still, the exact size is made.
TEST_F(SoftwareDrawer, AnAnimatedSizeRasterisesRarelyAndSettlesOnTheExactSize) {
    for (int frame = 0; frame <= 60; ++frame)
        DrawStar(1.0f + 0.05f * static_cast<float>(frame)); // 18 px to 72 px
    const std::size_t animated = drawer->GetStats().svgRasters;
    EXPECT_LE(animated, 12u) << "not one raster per frame";
    for (int frame = 0; frame < 20; ++frame)
        DrawStar(4.0f);
    EXPECT_EQ(drawer->GetStats().lastRasterWidth, 72);
    EXPECT_LE(drawer->GetStats().svgRasters, animated + 1);
}

// The menu's zoom draws a ring thousands of pixels wide: its raster is no larger than the screen
// and the frame is still drawn; a sprite up to twice the screen keeps its own size.
TEST_F(SoftwareDrawer, AHugeSpriteIsRasterisedAtTheScreensSize) {
    DrawStar(30.0f); // 540 px
    EXPECT_EQ(drawer->GetStats().lastRasterWidth, 540);
    for (int frame = 0; frame < 20; ++frame)
        DrawStar(1000.0f); // 18 000 px, held long enough to count as settled
    EXPECT_EQ(drawer->GetStats().lastRasterWidth, 320);
    EXPECT_LE(drawer->GetStats().largestRasterSide, 540);
    EXPECT_EQ(drawer->GetStats().svgRasters, 2u);
    EXPECT_NE(Centre(), 0xff000000u)
        << "the star's middle, not the black background, fills the screen's middle";
}

// The same list drawn by the drawer's own raster and through SDL's calls (the path of every other
// renderer, with quads cut to the target first): sprites reaching off the screen's edges, mirrored,
// turned, and a translucent plain quad give the same picture, apart from single pixels along edges.
TEST_F(SoftwareDrawer, OwnRasterAndSdlCallsDrawTheSamePicture) {
    DrawList list;
    auto quad = [&](Vector2 centre, Vector2 half, float degrees, bool mirrored, Color color,
                    std::shared_ptr<Sprite> sprite) {
        DrawCommand c;
        c.sprite = std::move(sprite);
        c.imageWorldSize = {2 * half.x, 2 * half.y};
        const float r = degrees * 3.14159265f / 180;
        const Vector2 d[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            const float x = d[k].x * half.x, y = d[k].y * half.y;
            const Vector2 p{centre.x + x * std::cos(r) - y * std::sin(r),
                            centre.y + x * std::sin(r) + y * std::cos(r)};
            c.vertices.push_back({p, {mirrored ? 1 - u[k] : u[k], v[k]}, color});
        }
        list.commands.push_back(c);
    };
    list.background = Color{0.2f, 0.3f, 0.4f, 1};
    quad({-8.5f, 1}, {1.5f, 1.5f}, 0, false, Color::White(), star);            // off the left edge
    quad({8.4f, -2}, {1.2f, 1.2f}, 0, true, Color::White(), star);             // mirrored, off the right
    quad({0.5f, 4.6f}, {1.1f, 1.1f}, 0, false, Color::White(), star);          // off the top
    quad({-2, -1}, {1.4f, 1.4f}, 33, false, Color::White(), star);             // turned
    quad({3, 1}, {1.3f, 0.9f}, 0, false, Color{1, 0.2f, 0.2f, 0.5f}, nullptr); // translucent colour
    quad({0, 0}, {300, 300}, 0, false, Color{1, 1, 1, 0.1f}, star);            // far larger than the screen

    auto picture = [&] {
        drawer->Draw(list, 320, 180);
        SDL_RenderFlush(renderer);
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels);
        return std::vector<std::uint8_t>(p, p + surface->pitch * surface->h);
    };
    const std::vector<std::uint8_t> own = picture();
    ASSERT_TRUE(drawer->GetStats().ownRaster);
    drawer->SetOwnRaster(false);
    const std::vector<std::uint8_t> sdl = picture();
    ASSERT_FALSE(drawer->GetStats().ownRaster);
    int differing = 0;
    for (std::size_t i = 0; i + 3 < own.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(
                worst, std::abs(own[i + static_cast<std::size_t>(c)] - sdl[i + static_cast<std::size_t>(c)]));
        differing += worst > 40;
    }
    EXPECT_LT(differing, 320 * 180 / 100) << "pixels that differ clearly, of " << 320 * 180;
    EXPECT_NE(own, std::vector<std::uint8_t>(own.size(), 0)) << "something was drawn";
}
