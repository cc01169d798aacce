#pragma once
// The framework's tween helpers: the common tweens of the app in one place. Every helper returns the
// running tween (or sequence) so the caller can add an easing, a delay, loops or a completion
// action, and takes the choice of unscaled (real) time as its last argument. Tweens are bound to
// their objects: a tween whose object is destroyed ends quietly.
//
// Short forms tween from the current value; long forms take a `start` first, set it at once and then
// do what the short form does. Velocity forms take the duration from the distance left, measured
// when called: |to - current| / velocity (straight-line distance for vectors).

#include "Engine/Core/Callback.h"
#include "Engine/Core/Math.h"
#include "Engine/Reflection/Fields.h"
#include "Engine/Tween/Tween.h"

#include <memory>
#include <string_view>

namespace Engine {
class Transform;
class RectTransform;
class Camera;
class SpriteRenderer;
namespace UI {
class Image;
class Text;
class CanvasGroup;
} // namespace UI
} // namespace Engine

namespace QFX::Common {

class TweenManager {
public:
    using Tween = Engine::Tween::Handle;
    using Sequence = Engine::Tween::Sequence;
    using Vector2 = Engine::Vector2;
    using Vector3 = Engine::Vector3;
    using Color = Engine::Color;
    using RotateMode = Engine::Tween::RotateMode;

    // The settings asset this helper is loaded from (Content/Tween manager.json).
    static constexpr std::string_view AssetName = "Tween manager";

    // Loads the asset on first use and sets the tween system up. While the asset is missing every
    // use logs the error again and the helpers do nothing (they return inactive tweens).
    static TweenManager& Instance();

    // Fill.
    Tween TweenFillImageTime(Engine::UI::Image* image, float to, float duration,
                             bool isUsingUnscaleTime = false);
    Tween TweenFillImageTime(Engine::UI::Image* image, float start, float to, float duration,
                             bool isUsingUnscaleTime = false);
    Tween TweenFillImageVelocity(Engine::UI::Image* image, float to, float velocity,
                                 bool isUsingUnscaleTime = false);
    Tween TweenFillImageVelocity(Engine::UI::Image* image, float start, float to, float velocity,
                                 bool isUsingUnscaleTime = false);

    // Colour and alpha.
    Tween TweenChangeAlphaImage(Engine::UI::Image* image, float to, float duration,
                                bool isUsingUnscaleTime = false);
    Tween TweenChangeAlphaImage(Engine::UI::Image* image, float start, float to, float duration,
                                bool isUsingUnscaleTime = false);
    Tween TweenColorImage(Engine::UI::Image* image, Color to, float duration,
                          bool isUsingUnscaleTime = false);
    Tween TweenColorImage(Engine::UI::Image* image, Color start, Color to, float duration,
                          bool isUsingUnscaleTime = false);
    Tween TweenerColorText(Engine::UI::Text* text, Color to, float duration, bool isUsingUnscaleTime = false);
    Tween TweenerColorText(Engine::UI::Text* text, Color start, Color to, float duration,
                           bool isUsingUnscaleTime = false);
    Tween TweenChangeAlphaText(Engine::UI::Text* text, float to, float duration,
                               bool isUsingUnscaleTime = false);
    Tween TweenChangeAlphaText(Engine::UI::Text* text, float start, float to, float duration,
                               bool isUsingUnscaleTime = false);
    Tween TweenChangeAlphaCanvasGroup(Engine::UI::CanvasGroup* cvg, float to, float duration,
                                      bool isUsingUnscaleTime = false);
    Tween TweenChangeAlphaCanvasGroup(Engine::UI::CanvasGroup* cvg, float start, float to, float duration,
                                      bool isUsingUnscaleTime = false);
    Tween TweenChangeAlphaSpriteRend(Engine::SpriteRenderer* spriteRend, float to, float duration,
                                     bool isUsingUnscaleTime = false);
    Tween TweenChangeAlphaSpriteRend(Engine::SpriteRenderer* spriteRend, float start, float to,
                                     float duration, bool isUsingUnscaleTime = false);
    Tween TweenColorSpriteRend(Engine::SpriteRenderer* spriteRend, Color start, Color to, float duration,
                               bool isUsingUnscaleTime = false);

    // Scale (local).
    Tween TweenScaleTime(Engine::Transform* trans, Vector3 to, float duration,
                         bool isUsingUnscaleTime = false);
    Tween TweenScaleTime(Engine::Transform* trans, Vector3 start, Vector3 to, float duration,
                         bool isUsingUnscaleTime = false);
    Tween TweenScaleY(Engine::Transform* trans, float to, float duration, bool isUsingUnscaleTime = false);
    Tween TweenScaleY(Engine::Transform* trans, float start, float to, float duration,
                      bool isUsingUnscaleTime = false);
    Tween TweenScale(Engine::Transform* trans, float to, float duration, bool isUsingUnscaleTime = false);
    Tween TweenScale(Engine::Transform* trans, float start, float to, float duration,
                     bool isUsingUnscaleTime = false);
    Tween TweenScaleVelocity(Engine::Transform* trans, float to, float velocity,
                             bool isUsingUnscaleTime = false);
    Tween TweenScaleVelocity(Engine::Transform* trans, float start, float to, float velocity,
                             bool isUsingUnscaleTime = false);

    // UI size.
    Tween TweenSizeDelta(Engine::RectTransform* rectTrans, Vector2 to, float duration,
                         bool isUsingUnscaleTime = false);
    Tween TweenSizeDelta(Engine::RectTransform* rectTrans, Vector2 start, Vector2 to, float duration,
                         bool isUsingUnscaleTime = false);
    Tween TweenSizeDeltaY(Engine::RectTransform* rectTrans, float to, float duration,
                          bool isUsingUnscaleTime = false);

    // Position (world, or the parent's space with isLocal).
    Tween TweenMoveTime(Engine::Transform* trans, Vector3 to, float duration, bool isLocal = false,
                        bool isUsingUnscaleTime = false);
    Tween TweenMoveTime(Engine::Transform* trans, Vector3 start, Vector3 to, float duration,
                        bool isLocal = false, bool isUsingUnscaleTime = false);
    Tween TweenMoveVelocity(Engine::Transform* trans, Vector3 to, float velocity, bool isLocal = false,
                            bool isUsingUnscaleTime = false);
    Tween TweenMoveVelocity(Engine::Transform* trans, Vector3 start, Vector3 to, float velocity,
                            bool isLocal = false, bool isUsingUnscaleTime = false);
    Tween TweenMoveVelocityX(Engine::Transform* trans, float to, float velocity, bool isLocal = false,
                             bool isUsingUnscaleTime = false);
    Tween TweenMoveVelocityX(Engine::Transform* trans, float start, float to, float velocity,
                             bool isLocal = false, bool isUsingUnscaleTime = false);
    Tween TweenMoveVelocityY(Engine::Transform* trans, float to, float velocity, bool isLocal = false,
                             bool isUsingUnscaleTime = false);
    Tween TweenMoveVelocityY(Engine::Transform* trans, float start, float to, float velocity,
                             bool isLocal = false, bool isUsingUnscaleTime = false);

    // Jumps: numJump arcs of height jumpPower on the way to `to`. Long forms set the world position.
    Sequence TweenJumpTime(Engine::Transform* trans, Vector3 to, float jumpPower, int numJump, float duration,
                           bool isLocal = false, bool isUsingUnscaleTime = false);
    Sequence TweenJumpTime(Engine::Transform* trans, Vector3 start, Vector3 to, float jumpPower, int numJump,
                           float duration, bool isLocal = false, bool isUsingUnscaleTime = false);
    Sequence TweenJumpVelocity(Engine::Transform* trans, Vector3 to, float jumpPower, int numJump,
                               float velocity, bool isLocal = false, bool isUsingUnscaleTime = false);
    Sequence TweenJumpVelocity(Engine::Transform* trans, Vector3 start, Vector3 to, float jumpPower,
                               int numJump, float velocity, bool isLocal = false,
                               bool isUsingUnscaleTime = false);

    // Euler rotation in the tween system's rotation mode.
    Tween TweenRotate(Engine::Transform* trans, Vector3 to, float duration,
                      RotateMode mode = RotateMode::Fast, bool isLocal = false,
                      bool isUsingUnscaleTime = false);
    Tween TweenRotate(Engine::Transform* trans, Vector3 start, Vector3 to, float duration,
                      RotateMode mode = RotateMode::Fast, bool isLocal = false,
                      bool isUsingUnscaleTime = false);

    // Position shake in the screen plane.
    Tween TweenShake(Engine::Transform* trans, float duration, float strength = 1, int vibrato = 10,
                     float randomness = 90, bool snapping = false, bool fadeOut = true,
                     bool isUsingUnscaleTime = false);

    // UI anchored position.
    Tween TweenMoveAnchorTime(Engine::RectTransform* rectTrans, Vector2 to, float duration,
                              bool isUsingUnscaleTime = false);
    Tween TweenMoveAnchorTime(Engine::RectTransform* rectTrans, Vector2 start, Vector2 to, float duration,
                              bool isUsingUnscaleTime = false);
    Tween TweenMoveAnchorVelocity(Engine::RectTransform* rectTrans, Vector2 to, float velocity,
                                  bool isUsingUnscaleTime = false);
    Tween TweenMoveAnchorVelocity(Engine::RectTransform* rectTrans, Vector2 start, Vector2 to, float velocity,
                                  bool isUsingUnscaleTime = false);
    Tween TweenMoveAnchorTimeX(Engine::RectTransform* rectTrans, float to, float duration,
                               bool isUsingUnscaleTime = false);
    Tween TweenMoveAnchorTimeX(Engine::RectTransform* rectTrans, float start, float to, float duration,
                               bool isUsingUnscaleTime = false);
    Tween TweenMoveAnchorTimeY(Engine::RectTransform* rectTrans, float to, float duration,
                               bool isUsingUnscaleTime = false);
    Tween TweenMoveAnchorTimeY(Engine::RectTransform* rectTrans, float start, float to, float duration,
                               bool isUsingUnscaleTime = false);
    Tween TweenMoveAnchorVelocityX(Engine::RectTransform* rectTrans, float to, float velocity,
                                   bool isUsingUnscaleTime = false);
    Tween TweenMoveAnchorVelocityX(Engine::RectTransform* rectTrans, float start, float to, float velocity,
                                   bool isUsingUnscaleTime = false);
    Tween TweenMoveAnchorVelocityY(Engine::RectTransform* rectTrans, float to, float velocity,
                                   bool isUsingUnscaleTime = false);
    Tween TweenMoveAnchorVelocityY(Engine::RectTransform* rectTrans, float start, float to, float velocity,
                                   bool isUsingUnscaleTime = false);

    // Camera.
    Tween TweenOrthoCameraSize(Engine::Camera* cam, float to, float duration,
                               bool isUsingUnscaleTime = false);
    Tween TweenOrthoCameraSizeVelocity(Engine::Camera* cam, float to, float velocity,
                                       bool isUsingUnscaleTime = false);

    // Text typed letter by letter (Linear, rich-text tags whole); the velocity form takes
    // st's length (in characters) times secondPerLetter.
    Tween TweenRunTextTime(Engine::UI::Text* text, std::string_view st, float duration,
                           bool isUsingUnscaleTime = false);
    Tween TweenRunTextVelocity(Engine::UI::Text* text, std::string_view st, float secondPerLetter,
                               bool isUsingUnscaleTime = false);

    // Plain numbers (game time).
    Tween TweenFloatTime(float from, float to, float duration, Engine::Callback<float> onUpdate);
    Tween TweenFloatVelocity(float from, float to, float velocity, Engine::Callback<float> onUpdate);
    // The value at lifetimePercentage (0..1) of the way along the named easing.
    float TweenEasedValue(float from, float to, float lifetimePercentage, Engine::Tween::Ease ease);
    float TweenEasedValue(float from, float to, float lifetimePercentage, std::string_view easeName);

    // A call after delayTime seconds.
    Tween TweenDelay(float delayTime, Engine::Callback<> callback, bool isUsingUnscaleTime = false);

    // Stops the tween where it is, without its completion action; nothing when it has already ended.
    void KillTween(Tween tween);
    void KillAllTween();

    // Ready-made gestures, game time.
    Tween ScaleToShow(Engine::Transform* obj);
    Tween ScaleToHide(Engine::Transform* obj);
    Sequence ShakeFail(Engine::Transform* trans);
    Sequence ScaleConfirm(Engine::Transform* trans, Engine::Callback<> onComplete);
    Sequence JumpTo(Engine::Transform* trans, Vector3 to);
    Sequence FallToGroundAnim(Engine::Transform* trans);

    // Velocity forms: the duration for a distance, 0 for no distance. A speed of 0 or less cannot
    // cover any distance and also gives 0 (with a warning) rather than an endless tween.
    static float DurationFor(float distance, float velocity);

    static void Describe(Engine::Fields<TweenManager>&) {}

private:
    void Setup();
    bool Idle() const { return !loaded; }

    bool loaded = false;
    static inline std::shared_ptr<TweenManager> instance;
};

} // namespace QFX::Common
