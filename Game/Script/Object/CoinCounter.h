#pragma once
// The coin counter: the coin the coins fly to and the number beside it. The number is the balance
// less the coins still on their way, so it counts up as each coin lands and swells the coin.

#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"
#include "Engine/UI/Text.h"
#include "QFXLib/Interface/EventKey.h"

class CoinCounter : public Engine::Component {
public:
    static constexpr float PunchScale = 1.25f, PunchTime = 0.1f;

    Engine::Ref<Engine::UI::Text> countText;
    Engine::Ref<Engine::Transform> icon; // the coin that swells as each coin lands
    int shown = 0;

    static void Describe(Engine::Fields<CoinCounter>& f) {
        f.Field("countText", &CoinCounter::countText);
        f.Field("icon", &CoinCounter::icon);
    }

    void OnStarChange(const EventKey::OnStarChange& data);

    std::string_view TypeName() const override { return "CoinCounter"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    void Show(int value);
    Engine::Tween::Handle punch;
    bool listening = false;
};
