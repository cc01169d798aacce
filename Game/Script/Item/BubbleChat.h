#pragma once
// The speech bubble beside a character: it pops up a while after the screen shows, hides when a
// session starts and pops up again when one is completed.

#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tween/Handle.h"
#include "QFXLib/Interface/EventKey.h"

class BubbleChat : public Engine::Component {
public:
    static constexpr float DelayMin = 5, DelayMax = 15;
    static constexpr float PopSeconds = 1;

    Engine::Ref<Engine::RectTransform> bubbleChatTrans;
    Engine::Tween::Handle tween;

    // After a random 5 to 15 s, grows the bubble to full size over 1 s.
    void OpenBubble();
    // Cancels a pending pop-up and hides the bubble at once.
    void CloseBubble();

    static void Describe(Engine::Fields<BubbleChat>& f);
    std::string_view TypeName() const override { return "BubbleChat"; }

protected:
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnSpawnSession(const EventKey::OnSpawnSession& data);
    void OnCompleteSession(const EventKey::OnCompleteSession& data);
    Engine::Transform* Bubble();

    bool listening = false;
};
