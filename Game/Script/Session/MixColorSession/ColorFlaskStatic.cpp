/*
 * Makes the fixed flask pour in answer to CombineColor, with no input of its own. The flask moves
 * to posToMove and, on arrival, passes FlaskPour the poses recorded in OnStart, so that flask and
 * stream end where they began. OnCompleteMix then refills the liquid. The tween handles are
 * members, so OnDestroy can stop the sequence at any stage.
 */
#include "Game/Script/Session/MixColorSession/ColorFlaskStatic.h"

#include "Engine/Content/ComponentRegistry.h"
#include "Engine/Content/ObjectLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Game/Script/Session/MixColorSession/FlaskPour.h"
#include "QFXLib/EventDispatcher/EventDispatcher.h"
#include "QFXLib/Interface/EventKey.h"

#include <algorithm>

ENGINE_COMPONENT(ColorFlaskStatic, "ColorFlaskStatic");

void ColorFlaskStatic::Describe(Engine::Fields<ColorFlaskStatic>& f) {
    f.Field("color", &ColorFlaskStatic::color);
    f.Field("flow", &ColorFlaskStatic::flow);
    f.Field("posToMove", &ColorFlaskStatic::posToMove);
    f.Field("id", &ColorFlaskStatic::id);
}

void ColorFlaskStatic::OnStart() {
    startPos = GetTransform()->Position();
    if (Engine::UI::Image* liquid = color.Get())
        startScale = liquid->GetTransform()->LocalScale();
    if (Engine::UI::Image* stream = flow.Get()) {
        flowStartPos = stream->GetTransform()->Position();
        flowRotate = stream->GetTransform()->EulerAngles().z;
    }
    // Registered after the poses are recorded, since the handlers rely on them to send the flask
    // home and refill it.
    auto& events = QFX::EventDispatcher::Instance();
    events.RegisterListener<EventKey::CombineColor>(
        Engine::MakeCallback(this, &ColorFlaskStatic::CombineColor));
    events.RegisterListener<EventKey::OnCompleteMix>(
        Engine::MakeCallback(this, &ColorFlaskStatic::OnCompleteMix));
    listening = true;
}

void ColorFlaskStatic::OnDestroy() {
    tween.Kill();
    delayTween.Kill();
    pouring.KillAll();
    // Nothing was registered if OnStart did not run, so there is nothing to remove.
    if (!listening)
        return;
    auto& events = QFX::EventDispatcher::Instance();
    events.RemoveListener<EventKey::CombineColor>(
        Engine::MakeCallback(this, &ColorFlaskStatic::CombineColor));
    events.RemoveListener<EventKey::OnCompleteMix>(
        Engine::MakeCallback(this, &ColorFlaskStatic::OnCompleteMix));
    listening = false;
}

void ColorFlaskStatic::Keep(Engine::Tween::Handle h) {
    pouring.Keep(h);
}

void ColorFlaskStatic::SetColor(int row, Engine::Color c) {
    id = row;
    if (Engine::UI::Image* liquid = color.Get())
        liquid->color = c;
    if (Engine::UI::Image* stream = flow.Get())
        stream->color = c;
}

void ColorFlaskStatic::CombineColor() {
    Engine::Transform* spot = posToMove.Get();
    // Returns before any tween starts, so the flask stays where it is with its liquid undrained.
    if (!spot) {
        Engine::Log::Error("ColorFlaskStatic on '" + gameObject->Path() +
                           "': posToMove is not set; the fixed flask does not pour");
        return;
    }
    // The steps are chained by completion: the flask arrives 1 second after the event, is fully
    // tilted at about 2 seconds, and its stream then falls for 2.2 seconds, until about 4.2.
    tween = Engine::Tween::Move(GetTransform(), spot->Position(), MoveSeconds).OnComplete([this] {
        // Filled in on arrival, so the liquid and stream are looked up when the pour begins, not
        // when the event came.
        FlaskPour pour{.flask = GetTransform(),
                       .liquid = color.Get(),
                       .stream = flow.Get(),
                       .tiltZ = TiltZ,
                       .tiltEase = Engine::Tween::Ease::InOutCirc,
                       .streamSeconds = StreamSeconds,
                       .home = startPos,
                       .streamHome = flowStartPos,
                       .streamRotate = flowRotate,
                       .owner = this};
        pour.Start(tween, delayTween, [this](Engine::Tween::Handle h) { Keep(h); });
    });
}

void ColorFlaskStatic::OnCompleteMix() {
    // Undoes the drain, which changes the liquid's scale and does not restore it.
    if (Engine::UI::Image* liquid = color.Get())
        liquid->GetTransform()->SetLocalScale(startScale);
}
