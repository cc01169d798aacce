#pragma once
// The bathroom game's template under a canvas on the test harness, played by pointer input. World
// layout of the template: the floor dirt covers y -4.9..-2.5; the broom enters at (2, -3.7) with its
// bristles under the finger; the bottle enters at (2.5, -0.8) with its nozzle 0.89 left and 1.17 up
// of the finger; the toilet stain covers x -2.35..1.35, y -3.1..-1.3 and the sponge enters at
// (2, -2.2); the tweezers enter at (3, 2.5) with their tips 2.59 below the finger; the tray waits at
// (6.3, -3.2); the plunger enters at (0, 0.4) and is tapped on its handle at (0, 2.25).

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/Tween/Manager.h"
#include "Engine/UI/Canvas.h"
#include "Game/Script/Item/ClothItem.h"
#include "Game/Script/Session/CleanBathroomSession/Bleach.h"
#include "Game/Script/Session/CleanBathroomSession/Broom.h"
#include "Game/Script/Session/CleanBathroomSession/CleanBathroomSession.h"
#include "Game/Script/Session/CleanBathroomSession/CleanToilet.h"
#include "Game/Script/Session/CleanBathroomSession/Plunger.h"
#include "Game/Script/Session/CleanBathroomSession/SprayPos.h"
#include "Game/Script/Session/CleanBathroomSession/Tray.h"
#include "Game/Script/Session/CleanBathroomSession/Tweezer.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct BathroomTest : testing::Test {
    static constexpr float IntroSeconds = 11; // Borrik's task and walk-off, then the broom comes in
    static constexpr Engine::Vector2 NozzleOffset{-0.89f, 1.17f};
    static constexpr Engine::Vector2 TipsOffset{0, -2.5926f};
    static constexpr Engine::Vector2 PlungerHandle{0, 2.25f};
    static constexpr Engine::Vector2 TrayAt{6.3f, -3.2f};

    std::unique_ptr<Engine::Testing::Harness> h;
    Engine::GameObject* canvas = nullptr;
    Engine::GameObject* root = nullptr;
    int scratchDone = 0, sprays = 0, catches = 0, dropsOnTray = 0, pushes = 0, completes = 0;
    EventKey::OnCompleteSession lastComplete;

    std::string prefix = "Canvas/CleanBathroom/"; // path of the session's objects

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        Listen();
        h->Step();
    }
    void Listen() {
        auto& events = QFX::EventDispatcher::Instance();
        events.RegisterListener<EventKey::OnCompleteScratch>([this] { ++scratchDone; });
        events.RegisterListener<EventKey::OnSprayBleach>(
            [this](const EventKey::OnSprayBleach&) { ++sprays; });
        events.RegisterListener<EventKey::OnCatchBacteria>([this] { ++catches; });
        events.RegisterListener<EventKey::OnDropBacteria>([this] { ++dropsOnTray; });
        events.RegisterListener<EventKey::OnTouchPlunger>([this] { ++pushes; });
        events.RegisterListener<EventKey::OnCompleteSession>([this](const EventKey::OnCompleteSession& e) {
            ++completes;
            lastComplete = e;
        });
    }
    void TearDown() override { h.reset(); }

    void Spawn() {
        root = h->Instantiate("Sessions/CleanBathroom", canvas->GetTransform());
        ASSERT_NE(root, nullptr);
        h->Step();
    }

    Engine::GameObject* Object(const std::string& path) { return h->Find(prefix + path); }
    Engine::Vector2 Where(const std::string& path) { return Object(path)->GetTransform()->Position().XY(); }
    CleanBathroomSession* Session() { return root->GetComponent<CleanBathroomSession>(); }
    Broom* TheBroom() { return Object("Broom")->GetComponent<Broom>(); }
    Bleach* Bottle() { return Object("Bleach")->GetComponent<Bleach>(); }
    SprayPos* Spot(int i) { return Object("SprayPoints/Spot" + std::to_string(i))->GetComponent<SprayPos>(); }
    ClothItem* Sponge() { return Object("Sponge")->GetComponent<ClothItem>(); }
    CleanToilet* Toilet() { return Object("ToiletGame")->GetComponent<CleanToilet>(); }
    Tweezer* Tweezers() { return Object("Tweezers")->GetComponent<Tweezer>(); }
    Tray* TheTray() { return Object("Tray")->GetComponent<Tray>(); }
    Plunger* ThePlunger() { return Object("Plunger")->GetComponent<Plunger>(); }
    Engine::Vector2 Germ(int n) { return Where("ToiletGame/Germs/Germ" + std::to_string(n)); }

    // Moves a held finger from `at` to `to` in steps short enough for a tool to stay under it.
    void Glide(Engine::Vector2& at, Engine::Vector2 to) {
        const int steps = std::max(1, static_cast<int>(Engine::Vector2::Distance(at, to) / 0.25f) + 1);
        for (int i = 1; i <= steps; ++i)
            h->Move(at + (to - at) * (static_cast<float>(i) / static_cast<float>(steps)));
        at = to;
    }
    // Presses at `from`, glides through `points` and lifts the finger unless told not to.
    void Stroke(Engine::Vector2 from, std::initializer_list<Engine::Vector2> points, bool lift = true) {
        h->Press(from);
        Engine::Vector2 at = from;
        for (Engine::Vector2 p : points)
            Glide(at, p);
        if (lift)
            h->Release();
    }

    // The chores, each by pointer input, each ending when the next tool has come in.
    void SweepFloor() {
        Stroke(Where("Broom"), {{-7.4f, -3.7f},
                                {-7.4f, -4.4f},
                                {7.4f, -4.4f},
                                {7.4f, -3.0f},
                                {-7.4f, -3.0f},
                                {-7.4f, -3.7f},
                                {7.4f, -3.7f}});
        h->Seconds(3.2f);
    }
    void SprayAllSpots() {
        Engine::Vector2 at = Where("Bleach");
        h->Press(at);
        for (int i = 0; i < 4; ++i)
            Glide(at, Where("SprayPoints/Spot" + std::to_string(i)) - NozzleOffset);
        h->Release();
        h->Seconds(2.5f);
    }
    void ScrubStain() {
        Stroke(Where("Sponge"),
               {{1.4f, -2.8f}, {-2.4f, -2.8f}, {-2.4f, -2.2f}, {1.4f, -2.2f}, {1.4f, -1.6f}, {-2.4f, -1.6f}});
        h->Seconds(4.2f);
    }
    void PickGerms() {
        Engine::Vector2 at = Where("Tweezers");
        h->Press(at);
        for (int n = 1; n <= 5; ++n) {
            Glide(at, Germ(n) - TipsOffset);
            Glide(at, TrayAt - TipsOffset);
        }
        h->Release();
        h->Seconds(2.7f);
    }
    void PushPlunger(int times) {
        for (int i = 0; i < times; ++i) {
            h->Tap(PlungerHandle);
            h->Seconds(0.8f);
        }
    }

    std::size_t Listeners() {
        auto& o = QFX::EventDispatcher::Instance().ParamsEventObserver();
        return o.ListenerCount<EventKey::OnCompleteScratch>() + o.ListenerCount<EventKey::OnSprayBleach>() +
               o.ListenerCount<EventKey::PickUpCloth>() + o.ListenerCount<EventKey::DropCloth>() +
               o.ListenerCount<EventKey::OnTouchPlunger>() + o.ListenerCount<EventKey::OnDropBacteria>() +
               o.ListenerCount<EventKey::OnReturnIngame>();
    }
    static int Tweens() { return Engine::Tween::Manager::Default().ActiveCount(); }
};
