// The drawer over frames drawn one after another on SDL's software renderer: sprite files are made
// on its workers and appear in a frame fixed when they were asked for, whatever the workers' speed;
// a picture drawn on its own has everything at once; what an opaque image covers is left undrawn
// without changing a pixel of the picture.

#include "Engine/Backend/SDL/SdlDrawer.h"
#include "Engine/Content/Assets.h"
#include "Engine/Core/Statics.h"
#include "Engine/Storage/Paths.h"

#include <SDL2/SDL.h>
#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace Engine;
using Engine::Backend::SdlDrawer;

namespace {

constexpr int Width = 320, Height = 180; // the view is 10 world units high: 18 px a unit

// A quad of `half` world units either side of `centre`, the whole image on it.
DrawCommand Quad(Vector2 centre, Vector2 half, std::shared_ptr<Sprite> sprite, Color color = Color::White()) {
    DrawCommand c;
    c.sprite = std::move(sprite);
    c.imageWorldSize = {2 * half.x, 2 * half.y};
    const Vector2 p[4] = {{centre.x - half.x, centre.y - half.y},
                          {centre.x + half.x, centre.y - half.y},
                          {centre.x + half.x, centre.y + half.y},
                          {centre.x - half.x, centre.y + half.y}};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k : {0, 1, 2, 0, 2, 3})
        c.vertices.push_back({p[k], uv[k], color});
    return c;
}

// A run-time sprite of one colour, with a transparent square hole of `hole` texels in its middle.
std::shared_ptr<Sprite> Solid(int side, std::array<std::uint8_t, 4> rgba, int hole = 0) {
    auto pixels = std::make_shared<std::vector<std::uint8_t>>();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool inHole =
                hole > 0 && std::abs(2 * x + 1 - side) < hole && std::abs(2 * y + 1 - side) < hole;
            for (int k = 0; k < 4; ++k)
                pixels->push_back(inHole ? 0 : rgba[static_cast<std::size_t>(k)]);
        }
    auto s = std::make_shared<Sprite>();
    s->name = "solid";
    s->width = s->height = side;
    s->pixels = std::move(pixels);
    return s;
}

class DrawerFrames : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetContentPath(std::string(BORRIK_SOURCE_DIR) + "/Content");
        surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGBA32);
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
    std::vector<std::uint32_t> Draw(DrawList list, std::uint64_t frame) {
        list.frame = frame;
        drawer->Draw(list, Width, Height);
        SDL_RenderFlush(renderer);
        const auto* p = static_cast<const std::uint32_t*>(surface->pixels);
        return std::vector<std::uint32_t>(p, p + surface->pitch / 4 * surface->h);
    }
    std::uint32_t At(const std::vector<std::uint32_t>& picture, int x, int y) const {
        return picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch / 4) +
                       static_cast<std::size_t>(x)];
    }
    DrawList StarList() const {
        DrawList list;
        list.background = Color::Black();
        list.commands.push_back(Quad({0, 0}, {2, 2}, star));
        return list;
    }
    // Frames 1, 2, ... with the star from frame 2 on: the first frame it shows in. `pause`: how
    // long to leave the workers before each frame.
    std::uint64_t FirstFrameWithTheStar(std::chrono::milliseconds pause) {
        Draw(DrawList{}, 1);
        for (std::uint64_t frame = 2; frame < 40; ++frame) {
            std::this_thread::sleep_for(pause);
            const auto picture = Draw(StarList(), frame);
            const auto stats = drawer->GetStats();
            EXPECT_EQ(stats.frameDecodes, 0u) << "frame " << frame << " made an image itself";
            if (At(picture, Width / 2, Height / 2) != 0xff000000u) {
                EXPECT_EQ(stats.deferred, 0u);
                EXPECT_EQ(stats.prepared, 1u) << "the star was made off the frame";
                return frame;
            }
            EXPECT_EQ(stats.deferred, 1u) << "frame " << frame;
        }
        ADD_FAILURE() << "the star never showed";
        return 0;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlDrawer> drawer;
    std::shared_ptr<Sprite> star;
};

} // namespace

TEST_F(DrawerFrames, ANewImageShowsInTheSameLaterFrameHoweverFastTheWorkersAre) {
    // Workers given ample time before each frame, then none at all (the drawer waits in the due
    // frame): the star appears in the same frame, a few frames after it was first drawn.
    const std::uint64_t leisurely = FirstFrameWithTheStar(std::chrono::milliseconds(40));
    EXPECT_GT(leisurely, 2u) << "not in the frame it was asked for";
    EXPECT_LE(leisurely, 12u);
    drawer = std::make_unique<SdlDrawer>(renderer, surface);
    EXPECT_EQ(FirstFrameWithTheStar(std::chrono::milliseconds(0)), leisurely);
    EXPECT_EQ(drawer->GetStats().mainThreadDecodes, 0u);
}

TEST_F(DrawerFrames, APictureDrawnOnItsOwnHasEveryImageAtOnce) {
    // Frame numbers that do not follow each other (a headless run's screenshot, or the same frame
    // drawn again): nothing waits for a later frame.
    for (std::uint64_t frame : {0u, 7u, 7u, 20u}) {
        drawer = std::make_unique<SdlDrawer>(renderer, surface);
        if (frame == 7u)
            Draw(DrawList{}, 7); // a frame drawn before, then the same frame again
        const auto picture = Draw(StarList(), frame);
        EXPECT_NE(At(picture, Width / 2, Height / 2), 0xff000000u) << "frame " << frame;
        EXPECT_EQ(drawer->GetStats().deferred, 0u);
        EXPECT_EQ(drawer->GetStats().frameDecodes, 1u);
    }
}

TEST_F(DrawerFrames, WhileANewSceneIsBeingMadeTheLastPictureStays) {
    DrawList before;
    before.background = Color{1, 0, 0, 1};
    const auto red = Draw(before, 1);
    // A star filling the screen, not made yet: the red picture stays until it is.
    DrawList scene;
    scene.commands.push_back(Quad({0, 0}, {9, 5}, star));
    bool held = false;
    for (std::uint64_t frame = 2; frame < 40; ++frame) {
        const auto picture = Draw(scene, frame);
        if (!drawer->GetStats().heldPicture) {
            EXPECT_NE(picture, red);
            EXPECT_EQ(drawer->GetStats().deferred, 0u);
            break;
        }
        held = true;
        EXPECT_EQ(picture, red) << "frame " << frame;
    }
    EXPECT_TRUE(held);
    EXPECT_EQ(drawer->GetStats().frameDecodes, 0u);
}

// A ring: an opaque border around a transparent hole, drawn far larger than the screen, as the
// menu's zoom does. What lies wholly under its border is not drawn; the picture is the one drawn
// with a ring that is not an occluder (one corner texel, off the screen, a little transparent).
TEST_F(DrawerFrames, WhatAnOpaqueImageCoversIsNotDrawnAndThePictureIsTheSame) {
    struct Case {
        const char* what;
        Vector2 ringHalf;
        Color ringColor;
        std::size_t covered;
    };
    const Case cases[] = {
        {"over the whole screen, the hole in the middle", {40, 40}, Color::White(), 1},
        {"tinted, still opaque", {40, 40}, Color{0.5f, 1, 1, 1}, 1},
        {"smaller than the screen", {3, 3}, Color::White(), 0},
        {"translucent", {40, 40}, Color{1, 1, 1, 0.5f}, 0},
    };
    const auto background = Solid(8, {40, 160, 40, 255});
    const auto middle = Solid(8, {30, 30, 200, 255});
    const auto corner = Solid(8, {200, 30, 30, 255});
    // The hole is 90 px wide as drawn: the middle sprite and some background show through it.
    const auto ring = Solid(64, {120, 70, 40, 255}, 4);
    auto leaky = Solid(64, {120, 70, 40, 255}, 4);
    {
        auto pixels = std::make_shared<std::vector<std::uint8_t>>(*leaky->pixels);
        (*pixels)[3] = 254;
        pixels->back() = 254;
        leaky->pixels = std::move(pixels);
    }
    for (const Case& c : cases) {
        auto list = [&](std::shared_ptr<Sprite> top) {
            DrawList l;
            l.commands.push_back(Quad({0, 0}, {9, 5}, background));
            l.commands.push_back(Quad({0, 0}, {0.5f, 0.5f}, middle));
            l.commands.push_back(Quad({-7, 3.5f}, {1, 1}, corner));
            l.commands.push_back(Quad({0, 0}, c.ringHalf, std::move(top), c.ringColor));
            return l;
        };
        drawer = std::make_unique<SdlDrawer>(renderer, surface);
        const auto reference = Draw(list(leaky), 0);
        EXPECT_EQ(drawer->GetStats().covered, 0u) << c.what;
        drawer = std::make_unique<SdlDrawer>(renderer, surface);
        const auto picture = Draw(list(ring), 0);
        EXPECT_EQ(drawer->GetStats().covered, c.covered) << c.what;
        if (c.ringHalf.x > 9) { // the reference's corner texels are off the screen
            EXPECT_EQ(picture, reference) << c.what;
        }
        if (c.covered) {
            EXPECT_EQ(At(picture, Width / 2, Height / 2), 0xffc81e1eu)
                << c.what << ": the middle sprite shows";
            EXPECT_EQ(At(picture, Width / 2, Height / 2 + 30), 0xff28a028u)
                << c.what << ": so does the background";
        }
    }
}
