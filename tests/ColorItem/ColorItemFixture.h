#pragma once
// The colour-the-items template under a canvas (its grandparent, where the collection is made, is the
// scene root) on the test harness, played by pointer input, with an effect manager for the right
// answer's sparkle. Without a screen flash the tutorial and the gift close at once.

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Testing/Harness.h"
#include "Engine/Tween/Manager.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Animation/FairyAnimation.h"
#include "Game/Script/Manager/EffectManager.h"
#include "Game/Script/Panel/CollectionPanel.h"
#include "Game/Script/Session/ColorItemSession/ColorItemSession.h"
#include "Game/Script/Session/ColorItemSession/ColorItemTut.h"
#include "Game/Script/Session/ColorItemSession/PictureItem.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

struct ColorItemTest : testing::Test {
    // From the third learning tap until the shuffled cards take taps (the quiz comes 2 s later, the
    // cards hop for 0.6 s and their covers slide off in 2 s).
    static constexpr float QuizReady = 4.7f;
    // From a right answer until the next learning phase has dealt its cards and the covers are off.
    static constexpr float NextPhaseReady = 4.1f;

    std::unique_ptr<Engine::Testing::Harness> h;
    Engine::GameObject* canvas = nullptr;
    Engine::GameObject* root = nullptr;
    int itemClicks = 0, gifts = 0, tutsDone = 0;
    const std::string prefix = "Canvas/ColorItem/";

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        Engine::GameObject* effects = Engine::GameObject::Create("Effects", nullptr, true);
        effects->AddComponent<EffectManager>();
        canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        auto& events = QFX::EventDispatcher::Instance();
        events.RegisterListener<EventKey::OnItemClick>(
            [this](const EventKey::OnItemClick&) { ++itemClicks; });
        events.RegisterListener<EventKey::OnGiftClick>([this](const EventKey::OnGiftClick&) { ++gifts; });
        events.RegisterListener<EventKey::OnCompleteTut>([this] { ++tutsDone; });
        h->Step();
    }
    void TearDown() override { h.reset(); }

    // Instantiates the game; `before` may change the session's designer values before its first frame.
    void Spawn(const std::function<void(ColorItemSession&)>& before = {}) {
        root = h->Instantiate("Sessions/ColorItem", canvas->GetTransform());
        ASSERT_NE(root, nullptr);
        if (before)
            before(*Session());
        h->Step();
        h->Seconds(0.2f);
    }

    Engine::GameObject* Object(const std::string& path) { return h->Find(prefix + path); }
    ColorItemSession* Session() { return root->GetComponent<ColorItemSession>(); }
    std::string CardPath(int i) { return prefix + "Cards/Card_" + std::to_string(i); }
    PictureItem* Card(int i) { return h->Find(CardPath(i))->GetComponent<PictureItem>(); }
    Engine::Color Tint(int i) { return Card(i)->itemImage->color; }
    bool Revealed(int i) { return Tint(i).r > 0.99f; }
    bool Active(const std::string& path) { return Object(path)->ActiveInHierarchy(); }
    void TapCard(int i) { h->TapObject(CardPath(i)); }
    Engine::Vector3 Where(const std::string& path) { return Object(path)->GetTransform()->Position(); }

    // The colour whose pictures include the one card i shows (-1 when none does).
    int ColorShown(int i) {
        const auto& colors = Session()->colorItemData->colorItem;
        const auto& sprite = Card(i)->itemImage->sprite;
        for (std::size_t c = 0; c < colors.size(); ++c)
            if (std::find(colors[c].itemSprite.begin(), colors[c].itemSprite.end(), sprite) !=
                colors[c].itemSprite.end())
                return static_cast<int>(c);
        return -1;
    }
    int RightCard() { return Session()->targetId; }
    int WrongCard() { return (RightCard() + 1) % 3; }

    void ConfirmTutorial() {
        h->Seconds(1.2f);
        h->TapObject(prefix + "Tutorial/Window/ConfirmButton");
        h->Seconds(2.6f); // the covers slide off the cards again
    }
    // The three learning taps, a second apart, up to the moment the quiz takes taps.
    void Learn() {
        for (int i = 0; i < 3; ++i) {
            TapCard(i);
            h->Seconds(1.1f);
        }
        h->Seconds(QuizReady - 1.1f);
    }
    void AnswerRight() {
        TapCard(RightCard());
        h->Seconds(NextPhaseReady);
    }
    // Every third right answer the gift covers the game until it is opened.
    void OpenGiftIfShown() {
        if (!Active("GiftPanel"))
            return;
        h->TapObject(prefix + "GiftPanel/Gift");
        h->Seconds(4.5f);
    }

    std::size_t Listeners() {
        auto& o = QFX::EventDispatcher::Instance().ParamsEventObserver();
        return o.ListenerCount<EventKey::OnItemClick>() + o.ListenerCount<EventKey::OnGiftClick>() +
               o.ListenerCount<EventKey::OnCompleteTut>() + o.ListenerCount<EventKey::OnReturnIngame>() +
               o.ListenerCount<EventKey::OnCompleteMix>();
    }
    static int Tweens() { return Engine::Tween::Manager::Default().ActiveCount(); }
};
