#pragma once
// The mix-colours template under a canvas on the test harness, played by pointer input, with an
// effect manager so the celebration's confetti timer runs as in the app. World layout of the
// template: the three movable flasks stand at x -7.59, -5.56, -3.52 (y -1.76), the mixing spot is at
// (-2.13, 1.39), the fixed flask stands at (5.74, -1.76).

#include "Engine/Runtime/Runtime.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/Tween/Manager.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Manager/EffectManager.h"
#include "Game/Script/Session/MixColorSession/ColorFlask.h"
#include "Game/Script/Session/MixColorSession/ColorFlaskStatic.h"
#include "Game/Script/Session/MixColorSession/MixColorSession.h"
#include "Game/Script/Session/MixColorSession/MixColorTut.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

struct MixColorTest : testing::Test {
    static constexpr float JudgedSeconds = 6; // from the drop to the next puzzle

    std::unique_ptr<Engine::Testing::Harness> h;
    Engine::GameObject* canvas = nullptr;
    Engine::GameObject* root = nullptr;
    int combines = 0, holds = 0, completeMixes = 0;
    EventKey::CombineColor lastCombine;
    const std::string prefix = "Canvas/MixColor/";

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        Engine::GameObject* effects = Engine::GameObject::Create("Effects", nullptr, true);
        effects->AddComponent<EffectManager>();
        canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        auto& events = QFX::EventDispatcher::Instance();
        events.RegisterListener<EventKey::CombineColor>([this](const EventKey::CombineColor& e) {
            ++combines;
            lastCombine = e;
        });
        events.RegisterListener<EventKey::OnHoldingItem>([this](const EventKey::OnHoldingItem&) { ++holds; });
        events.RegisterListener<EventKey::OnCompleteMix>([this] { ++completeMixes; });
        h->Step();
    }
    void TearDown() override { h.reset(); }

    // Instantiates the game; `before` may change the session's designer values before its first frame.
    void Spawn(const std::function<void(MixColorSession&)>& before = {}) {
        root = h->Instantiate("Sessions/MixColor", canvas->GetTransform());
        ASSERT_NE(root, nullptr);
        if (before)
            before(*Session());
        h->Step();
    }

    Engine::GameObject* Object(const std::string& path) { return h->Find(prefix + path); }
    MixColorSession* Session() { return root->GetComponent<MixColorSession>(); }
    ColorFlask* Flask(int i) {
        return Object("Flasks/Flask" + std::to_string(i))->GetComponent<ColorFlask>();
    }
    ColorFlask* Right() { return Session()->flaskPos.Get(); }
    ColorFlask* Wrong() {
        for (int i = 0; i < 3; ++i)
            if (Flask(i) != Right())
                return Flask(i);
        return nullptr;
    }
    int Partner() {
        return Session()->mixColorData->resultColor.id1[static_cast<std::size_t>(Session()->staticColorId)];
    }
    Engine::Color Target() {
        return Session()->mixColorData->resultColor.color[static_cast<std::size_t>(Session()->staticColorId)];
    }
    Engine::Vector2 Where(const std::string& path) { return Object(path)->GetTransform()->Position().XY(); }
    static Engine::Vector2 At(ColorFlask* f) { return f->GetTransform()->Position().XY(); }
    Engine::UI::Image* Glass() { return Object("Glass/Liquid")->GetComponent<Engine::UI::Image>(); }
    bool Active(const std::string& path) { return Object(path)->ActiveInHierarchy(); }

    // Presses on the flask, carries it to `to` in short steps and, unless told not to, lets go.
    void Carry(ColorFlask* f, Engine::Vector2 to, bool release = true) {
        const Engine::Vector2 from = At(f);
        h->Press(from);
        constexpr int steps = 12;
        for (int i = 1; i <= steps; ++i)
            h->Move(from + (to - from) * (static_cast<float>(i) / steps));
        if (release)
            h->Release();
        h->Step();
    }
    void Pour(ColorFlask* f) { Carry(f, Where("MixSpot")); }
    // One whole puzzle answered with the right or a wrong flask, up to the next puzzle's set-up.
    void Answer(bool right) {
        Pour(right ? Right() : Wrong());
        h->Seconds(JudgedSeconds + 0.1f);
    }

    std::size_t Listeners() {
        auto& o = QFX::EventDispatcher::Instance().ParamsEventObserver();
        return o.ListenerCount<EventKey::CombineColor>() + o.ListenerCount<EventKey::OnHoldingItem>() +
               o.ListenerCount<EventKey::OnEndDragItem>() + o.ListenerCount<EventKey::OnCompleteMix>();
    }
    static int Tweens() { return Engine::Tween::Manager::Default().ActiveCount(); }
    std::size_t Routines() { return h->GetRuntime().RoutineCount(); }
};
