#pragma once
// The dressing game's template under a canvas on the test harness, played by pointer input. World
// layout: the hats list runs down x -5.83, the tops list x -3.52, the accessories list x 7.41, each
// the screen's height; Borrik stands with his feet at (2, -4), about five units tall.

#include "DefaultAssets/Data/LocalDataManager.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Skeleton/SkeletonAnimation.h"
#include "Engine/Testing/Harness.h"
#include "Engine/UI/Canvas.h"
#include "Game/Script/Item/DressChoose.h"
#include "Game/Script/Manager/DataManager.h"
#include "Game/Script/Manager/GameManager.h"
#include "Game/Script/Session/ChangeClothesSession/ChangeClothesSession.h"
#include "Game/Script/SkeletalAnimation/CharacterAnimation.h"
#include "Game/Scripts/Item/HeartButton.h"
#include "Game/Scripts/Item/LockButton.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"
#include "QFXLib/UIExtend/ScrollInfinity/ScrollInfinityBase.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct ChangeClothesTest : testing::Test {
    using Vector2 = Engine::Vector2;
    static constexpr Vector2 Feet{2, -4};

    std::unique_ptr<Engine::Testing::Harness> h;
    Engine::GameObject* canvas = nullptr;
    Engine::GameObject* root = nullptr;
    std::vector<int> worn; // OnChangeSkin ids

    void SetUp() override {
        h = std::make_unique<Engine::Testing::Harness>();
        Engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        Engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        canvas = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::UI::Canvas>();
        QFX::EventDispatcher::Instance().RegisterListener<EventKey::OnChangeSkin>(
            [this](const EventKey::OnChangeSkin& e) { worn.push_back(e.id); });
        h->Step();
    }
    void TearDown() override { h.reset(); }

    void Spawn() {
        root = h->Instantiate("Sessions/ChangeClothes", canvas->GetTransform());
        ASSERT_NE(root, nullptr);
        h->Step(2);
    }
    void Leave() {
        Engine::GameObject::Destroy(root);
        root = nullptr;
        h->Step(2);
    }

    UserData& Record() { return LocalDataManager::Instance()->userData; }
    ChangeClothesSession* Session() { return root->GetComponent<ChangeClothesSession>(); }
    QFX::UIExtend::ScrollInfinityBase* List(int l) {
        return Session()->scroll[static_cast<std::size_t>(l)].Get();
    }
    std::vector<DressChoose*> Pieces() { return root->GetComponentsInChildren<DressChoose>(true); }
    DressChoose* Piece(int id) {
        for (DressChoose* d : Pieces())
            if (d->id == id)
                return d;
        return nullptr;
    }
    // The skin Borrik wears: 0 his own, piece n is skin n + 1.
    int Skin() { return Session()->character->SkeletonAnim()->GetSkeleton()->SkinIndex(); }
    Vector2 Centre(const Engine::Component* c) {
        return Engine::Testing::Harness::CentreOf(*c->GetGameObject());
    }
    // A piece of list `l` in full view, free or locked as asked.
    DressChoose* ShowingPiece(int l, bool locked) {
        Engine::RectTransform* mask = List(l)->MaskTrans();
        for (int i = 0; i < mask->ChildCount(); ++i) {
            DressChoose* d = mask->GetChild(i)->GetGameObject()->GetComponent<DressChoose>();
            const float y = d->GetTransform()->Position().y;
            if (std::abs(y) < 4 && (Record().dataClothes[static_cast<std::size_t>(d->id)] == 1) == locked)
                return d;
        }
        ADD_FAILURE() << "no " << (locked ? "locked" : "free") << " piece in view on list " << l;
        return nullptr;
    }
    // Presses the piece at its centre (so it follows the finger exactly), pulls it sideways out of
    // its list and carries it to `to`, without letting go.
    void PullTo(DressChoose* piece, Vector2 to, int steps = 10) {
        const Vector2 from = Centre(piece);
        h->Press(from);
        h->Step();
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            h->Move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            h->Step();
        }
        h->Move(to); // the last step lands exactly
        h->Step();
    }
};
