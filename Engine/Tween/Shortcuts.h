#pragma once
// One-line tweens of engine objects. Each binds the object as the tween's target (so Kill(object)
// finds it) with the object's life token: a tween whose object is destroyed is dropped quietly.
// All run on Manager::Default() and on game time; SetUpdate(true) on the handle puts them on real
// time. The start value is read when the tween begins to run, after its delay.

#include "Engine/Core/Math.h"
#include "Engine/Tween/Handle.h"
#include "Engine/Tween/TweenTypes.h"

#include <span>
#include <string_view>

namespace Engine {
class Transform;
class RectTransform;
class Camera;
class SpriteRenderer;
namespace UI {
class Graphic;
class Image;
class Text;
class CanvasGroup;
} // namespace UI
} // namespace Engine

namespace Engine::Tween {

// World position; the X and Y forms leave the other coordinates as they are while running.
Handle Move(Transform* t, Vector3 to, float duration);
Handle MoveX(Transform* t, float to, float duration);
Handle MoveY(Transform* t, float to, float duration);
// Position in the parent's space.
Handle LocalMove(Transform* t, Vector3 to, float duration);
Handle LocalMoveX(Transform* t, float to, float duration);
Handle LocalMoveY(Transform* t, float to, float duration);

// UI anchored position and size (size delta).
Handle AnchorPos(RectTransform* t, Vector2 to, float duration);
Handle AnchorPosX(RectTransform* t, float to, float duration);
Handle AnchorPosY(RectTransform* t, float to, float duration);
Handle Size(RectTransform* t, Vector2 to, float duration);
Handle SizeY(RectTransform* t, float to, float duration);

// Local scale: uniform, per axis, or one axis (the others keep their values).
Handle Scale(Transform* t, float to, float duration);
Handle Scale(Transform* t, Vector3 to, float duration);
Handle ScaleX(Transform* t, float to, float duration);
Handle ScaleY(Transform* t, float to, float duration);

// Euler rotation (degrees) in world or parent space.
Handle Rotate(Transform* t, Vector3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
Handle LocalRotate(Transform* t, Vector3 toEuler, float duration, RotateMode mode = RotateMode::Fast);

// Arcs of height jumpPower while moving to `to` (world position, or local with local = true).
Handle JumpMove(Transform* t, Vector3 to, float jumpPower, int numJumps, float duration, bool local = false);
// Straight legs through the waypoints at constant speed (world, or local with local = true).
Handle PathMove(Transform* t, std::span<const Vector3> waypoints, float duration, bool local = false);
// Shakes around the value at the start, back to it at the end.
Handle ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                     bool snapping = false, bool fadeOut = true);
Handle ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                     bool fadeOut = true);
Handle ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                  bool fadeOut = true);

// Colour (RGBA) and alpha of UI graphics (images, texts) and sprites; the alpha of a UI group.
Handle Tint(UI::Graphic* g, Color to, float duration);
Handle Fade(UI::Graphic* g, float toAlpha, float duration);
Handle Tint(SpriteRenderer* r, Color to, float duration);
Handle Fade(SpriteRenderer* r, float toAlpha, float duration);
Handle Fade(UI::CanvasGroup* group, float toAlpha, float duration);
// Image fill amount (0..1).
Handle Fill(UI::Image* image, float to, float duration);
// Types `text` into the text letter by letter (Linear), rich-text tags whole.
Handle TypeText(UI::Text* text, std::string_view value, float duration);

// Orthographic size of a camera.
Handle OrthoSize(Camera* camera, float to, float duration);

} // namespace Engine::Tween
