#pragma once
// A finished game's celebration: Borrik cheers on the voice channel and confetti showers the whole
// screen, before the menu's flash takes the child back. It belongs to the game it celebrates: when
// that game's object goes (under the flash, or when the child leaves mid-cheer), the confetti goes
// with it, so nothing of it is left over the menu.

#include "Engine/Audio/AudioClip.h"
#include "Engine/Content/Assets.h"
#include "Engine/Content/RefCodec.h"
#include "Engine/Core/Object.h"
#include "Engine/Reflection/Codecs.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "Game/Script/Object/ConfettiRain.h"

#include <memory>

class Celebration : public Engine::Component {
public:
    std::shared_ptr<Engine::AudioClip> voice; // Borrik's cheer
    Engine::Ref<ConfettiRain> confetti;       // the shower over the screen

    static void Describe(Engine::Fields<Celebration>& f) {
        f.Field("voice", &Celebration::voice);
        f.Field("confetti", &Celebration::confetti);
    }

    // Cheers and bursts the confetti for `session`; it ends when the session is destroyed (or, with
    // no session, when told to).
    void Play(Engine::GameObject* session);
    // Frees the confetti and drops a cheer not yet started.
    void End();
    bool IsPlaying() const { return playing; }

    std::string_view TypeName() const override { return "Celebration"; }

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::GameObject> celebrated;
    bool watching = false; // a session was given: its end is the celebration's end
    bool playing = false;
    // The cheer starts on the next frame: the sound player silences the voice channel when a game
    // completes, and the cheer must come after that, whichever of them hears the completion first.
    bool cheerDue = false;
};
