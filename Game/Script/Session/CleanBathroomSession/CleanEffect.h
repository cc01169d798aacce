#pragma once
// The cleaning sparkle of the bathroom's steps. The effect manager shows the sparkle and its sound;
// what follows runs on a delayed call of the step's owner, so leaving the game while the sparkle
// shows drops the rest of the step with the owner instead of calling into a destroyed session, and
// ends the sparkle with it.

#include "Engine/Scene/Component.h"
#include "Engine/Tween/Handle.h"

#include <functional>

Engine::Tween::Handle BathroomCleanEffect(Engine::Component* owner, float seconds,
                                          std::function<void()> then);
