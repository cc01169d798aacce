#pragma once
// Borrik speaks a panel's words as it opens, for the children who cannot read them yet: the clip
// plays on the sound player's voice channel, and not while sound is muted.

#include "Engine/Audio/AudioClip.h"

#include <memory>

void PlayPanelVoice(const std::shared_ptr<Engine::AudioClip>& voice);
