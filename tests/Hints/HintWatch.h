#pragma once
// Watches a game's idle hint as a child would see it, and does what the hand shows with a finger.

#include "Engine/Scene/RectTransform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Image.h"
#include "QFXLib/Tutorial/Scripts/IdleHint.h"
#include "QFXLib/Tutorial/Scripts/TutorialManager.h"

#include <algorithm>
#include <gtest/gtest.h>

struct HintWatch {
    // A touch that reaches no game object: the corner of the screen above everything.
    static constexpr Engine::Vector2 Nowhere{-8.6f, 4.8f};

    Engine::Testing::Harness& h;
    QFX::Tutorial::IdleHint* hint;

    QFX::Tutorial::TutorialManager* Tut() const { return QFX::Tutorial::TutorialManager::Instance(); }
    bool Shown() const { return hint && hint->Showing() && Tut() && Tut()->PointerShown(); }
    Engine::Vector2 Hand() const { return Tut()->pointerTrans->Position().XY(); }
    const QFX::Tutorial::HintAction& Action() const { return hint->Current(); }

    void Touch(Engine::Vector2 at = Nowhere) {
        h.Press(at);
        h.Step();
        h.Release();
        h.Step();
    }
    // From a touch: no hand for almost six seconds, then the hand (within a moment more, for a game
    // that takes a moment to settle after a touch). Returns whether it came.
    bool AppearsAfterSixIdleSeconds() {
        Touch();
        h.Seconds(5.8f);
        EXPECT_FALSE(Shown()) << "the hand came before six idle seconds";
        for (int frame = 0; frame < 40 && !Shown(); ++frame)
            h.Step();
        return Shown();
    }
    // The hand starts at `from` and, once it has gone down, gets closer to `to`.
    void ExpectGoesFromTo(Engine::Vector2 from, Engine::Vector2 to, float within = 0.3f) {
        h.Step();
        EXPECT_LT(Engine::Vector2::Distance(Hand(), from), within)
            << "hand at " << Hand().x << "," << Hand().y;
        // Half way there after the press, going straight at handSpeed.
        const float start = Engine::Vector2::Distance(Hand(), to);
        h.Seconds(hint->pressTime + start / 2 / hint->handSpeed);
        EXPECT_LT(Engine::Vector2::Distance(Hand(), to), start * 0.75f)
            << "the hand does not move toward its spot";
    }
    // The hand starts on the tool at `grip` and then spends most of its strokes with the tool's
    // working point (`reach` from the finger) over `surface`.
    void ExpectWipesOver(Engine::Vector2 grip, const Engine::UI::Image* surface, Engine::Vector2 reach = {}) {
        h.Step();
        EXPECT_LT(Engine::Vector2::Distance(Hand(), grip), 0.3f) << "hand at " << Hand().x << "," << Hand().y;
        const Engine::Rect r = surface->GetRectTransform()->WorldRect();
        int frames = 0, on = 0;
        for (int f = 0; f < 4 * 60; ++f, h.Step()) {
            ++frames;
            on += r.Contains(Hand() + reach) ? 1 : 0;
        }
        EXPECT_GT(on, frames / 2) << "the strokes miss the surface";
    }
    // Does with a finger what the hand shows: down at its start, along its path, up at its end.
    void Follow() {
        const auto path = Action().path;
        Engine::Vector2 at = path.front().XY();
        h.Press(at);
        for (std::size_t i = 1; i < path.size(); ++i) {
            const Engine::Vector2 to = path[i].XY();
            const int steps = std::max(1, static_cast<int>(Engine::Vector2::Distance(at, to) / 0.25f) + 1);
            for (int s = 1; s <= steps; ++s)
                h.Move(at + (to - at) * (static_cast<float>(s) / static_cast<float>(steps)));
            at = to;
        }
        h.Release();
        h.Step();
    }
    // How many stroke points after the grip put `reach` (the tool's working point) on `surface`.
    int StrokesOn(const Engine::UI::Image* surface, Engine::Vector2 reach = {}) const {
        const Engine::Rect r = surface->GetRectTransform()->WorldRect();
        int on = 0;
        for (std::size_t i = 1; i < Action().path.size(); ++i)
            on += r.Contains(Action().path[i].XY() + reach) ? 1 : 0;
        return on;
    }
};
