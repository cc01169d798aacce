/*
 * Starts tweens on UI elements, transforms, sprites and cameras, adding start values, speeds in
 * place of durations and a choice of clock to the engine's tween calls. An overload with a start
 * value typically writes it to the object and passes on to the one without. Speed variants turn
 * the distance into seconds through DurationFor and then use the timed variant. Instance loads the
 * settings asset and runs Setup before handing the manager out; if the asset is missing, callers
 * get an idle manager whose helpers return empty handles. Fixed gestures and the kill calls come
 * last.
 */
#include "QFXLib/Common/TweenManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Statics.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tween/Shortcuts.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "QFXLib/Common/LoadSource.h"

#include <cmath>
#include <string>

namespace QFX::Common {

namespace T = Engine::Tween;
using Engine::Tween::Ease;

namespace {

// The helpers of a missing asset: they log nothing more and start nothing.
TweenManager& IdleManager() {
    // Made on first use and kept for the rest of the program, so the returned reference stays
    // valid. Setup is not run on it, so its loaded flag is not raised.
    static TweenManager idle;
    return idle;
}

// Sets the clock, real time when unscaled, and returns the handle so that a helper can create and
// configure a tween in one expression.
T::Handle On(T::Handle h, bool unscaled) {
    return h.SetUpdate(unscaled);
}

// Characters of UTF-8 text (bytes that start a character).
std::size_t CharacterCount(std::string_view text) {
    // Continuation bytes have the form 10xxxxxx and are skipped. "né" is three bytes, 6E C3 A9,
    // and only A9 is a continuation byte, so the count is 2.
    std::size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The real distance, not its square: from (0, 0) to (3, 4) it is 5.
float Distance2(Engine::Vector2 a, Engine::Vector2 b) {
    return (a - b).Length();
}

} // namespace

// Loads the manager on the first call and returns the same one until the statics are reset, after
// which the next call loads it again.
TweenManager& TweenManager::Instance() {
    if (instance)
        return *instance;
    // A local static is initialised once, so the reset hook is registered a single time however
    // often the manager is reloaded. The comma expression only gives the variable a value.
    static const bool registered = (Engine::Statics::OnReset([] { instance.reset(); }), true);
    (void)registered;
    auto loaded = LoadSource::LoadObject<TweenManager>(AssetName);
    if (!loaded) {
        Engine::Log::Error(
            "[TweenManager] No settings asset \"" + std::string(AssetName) +
            "\": create it in Content/ (an empty JSON object will do); tweens stay off until then");
        // The idle manager is not stored in instance, so the next call tries the asset again and
        // logs again if it is still missing.
        return IdleManager();
    }
    // Stored before Setup runs, so a call to Instance from inside Setup would find this manager
    // instead of loading another.
    instance = std::move(loaded);
    instance->Setup();
    return *instance;
}

void TweenManager::Setup() {
    // The tween system: finished tweens are never handed back through old handles (each slot's
    // generation moves on), safe mode is on for every helper (tweens are bound to their objects'
    // life tokens), and the pool was sized when the default manager was made: 500 tweens and 50
    // sequences reserved up front.
    T::Manager& m = T::Manager::Default();
    // Setup changes nothing in the tween system itself; it raises this flag and logs the pool
    // sizes and the default easing.
    loaded = true;
    Engine::Log::Info("[TweenManager] Tween system ready: " + std::to_string(m.PoolSize()) +
                      " slots reserved (" + std::to_string(T::Manager::DefaultTweenCapacity) + " tweens, " +
                      std::to_string(T::Manager::DefaultSequenceCapacity) + " sequences), default easing " +
                      std::string(T::EaseName(m.DefaultEase())));
}

// Converts a distance and a speed in units per second into seconds. The sign of the distance does
// not matter: -3 at speed 2 takes 1.5 seconds.
float TweenManager::DurationFor(float distance, float velocity) {
    distance = std::fabs(distance);
    // Tested before the velocity, so a tween that is already at its target gives no warning even
    // with a speed of 0.
    if (distance == 0)
        return 0;
    // Written as a negation so that NaN is refused along with zero and negative speeds; the
    // division below then never sees them.
    if (!(velocity > 0)) {
        Engine::Log::Warning("[TweenManager] Velocity " + std::to_string(velocity) +
                             " cannot cover a distance: the tween ends at once");
        return 0;
    }
    return distance / velocity;
}

// Fill.

TweenManager::Tween TweenManager::TweenFillImageTime(Engine::UI::Image* image, float to, float duration,
                                                     bool isUsingUnscaleTime) {
    // The same guard opens many helpers here: an idle manager answers with a default-made handle
    // and leaves the object alone.
    if (Idle())
        return {};
    return On(T::Fill(image, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenFillImageTime(Engine::UI::Image* image, float start, float to,
                                                     float duration, bool isUsingUnscaleTime) {
    // Checked before the start value is written; otherwise an idle manager would leave the image
    // stuck at start with no tween to move it on.
    if (Idle())
        return {};
    if (image)
        image->fillAmount = start;
    return TweenFillImageTime(image, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenFillImageVelocity(Engine::UI::Image* image, float to, float velocity,
                                                         bool isUsingUnscaleTime) {
    // With no image there is no fill amount to measure from, so the duration is 0. The idle case
    // goes the same way and gets its empty handle from the timed helper.
    if (Idle() || !image)
        return TweenFillImageTime(image, to, 0, isUsingUnscaleTime);
    return TweenFillImageTime(image, to, DurationFor(to - image->fillAmount, velocity), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenFillImageVelocity(Engine::UI::Image* image, float start, float to,
                                                         float velocity, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // The start value has to be in place before the call below, which measures from the current
    // fill amount. From 0.2 to 1 at speed 0.4 the distance is 0.8 and the tween takes 2 seconds.
    if (image)
        image->fillAmount = start;
    return TweenFillImageVelocity(image, to, velocity, isUsingUnscaleTime);
}

// Colour and alpha.

TweenManager::Tween TweenManager::TweenChangeAlphaImage(Engine::UI::Image* image, float to, float duration,
                                                        bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    return On(T::Fade(image, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenChangeAlphaImage(Engine::UI::Image* image, float start, float to,
                                                        float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Only the alpha jumps to its start value; red, green and blue stay as they are.
    if (image)
        image->color.a = start;
    return TweenChangeAlphaImage(image, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenColorImage(Engine::UI::Image* image, Color to, float duration,
                                                  bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    return On(T::Tint(image, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenColorImage(Engine::UI::Image* image, Color start, Color to,
                                                  float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Replaces the whole colour, so the image's alpha becomes that of start as well.
    if (image)
        image->color = start;
    return TweenColorImage(image, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenerColorText(Engine::UI::Text* text, Color to, float duration,
                                                   bool isUsingUnscaleTime) {
    // The text counterpart of TweenColorImage: the same tint call and clock choice, applied to the
    // text's colour.
    if (Idle())
        return {};
    return On(T::Tint(text, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenerColorText(Engine::UI::Text* text, Color start, Color to,
                                                   float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // The text shows start from this moment, before the tween has made its first step.
    if (text)
        text->color = start;
    return TweenerColorText(text, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenChangeAlphaText(Engine::UI::Text* text, float to, float duration,
                                                       bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Fades the text through its own alpha, which leaves any canvas group above it unaffected.
    return On(T::Fade(text, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenChangeAlphaText(Engine::UI::Text* text, float start, float to,
                                                       float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Written straight to the colour, so a tint running on the same text would compete with this
    // fade for the alpha.
    if (text)
        text->color.a = start;
    return TweenChangeAlphaText(text, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenChangeAlphaCanvasGroup(Engine::UI::CanvasGroup* cvg, float to,
                                                              float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // A canvas group has an alpha of its own, so the colours of the elements under it are not
    // rewritten.
    return On(T::Fade(cvg, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenChangeAlphaCanvasGroup(Engine::UI::CanvasGroup* cvg, float start,
                                                              float to, float duration,
                                                              bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // This is the group's alpha field, not the alpha of a colour as in the image and text
    // versions.
    if (cvg)
        cvg->alpha = start;
    return TweenChangeAlphaCanvasGroup(cvg, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenChangeAlphaSpriteRend(Engine::SpriteRenderer* spriteRend, float to,
                                                             float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Fades from whatever alpha the sprite has now; use the overload with a start value when the
    // beginning must be fixed.
    return On(T::Fade(spriteRend, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenChangeAlphaSpriteRend(Engine::SpriteRenderer* spriteRend, float start,
                                                             float to, float duration,
                                                             bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Sets the alpha alone, so a tinted sprite keeps its tint during the fade.
    if (spriteRend)
        spriteRend->color.a = start;
    return TweenChangeAlphaSpriteRend(spriteRend, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenColorSpriteRend(Engine::SpriteRenderer* spriteRend, Color start,
                                                       Color to, float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Start replaces the whole colour, alpha included, and the tint is then created here directly
    // rather than through a second overload.
    if (spriteRend)
        spriteRend->color = start;
    return On(T::Tint(spriteRend, to, duration), isUsingUnscaleTime);
}

// Scale.

TweenManager::Tween TweenManager::TweenScaleTime(Engine::Transform* trans, Vector3 to, float duration,
                                                 bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Each axis has its own target, so the scale may change unevenly; TweenScale is the uniform
    // form.
    return On(T::Scale(trans, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenScaleTime(Engine::Transform* trans, Vector3 start, Vector3 to,
                                                 float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Sets the local scale, so the effect on screen still depends on the scales of the parents.
    if (trans)
        trans->SetLocalScale(start);
    return TweenScaleTime(trans, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenScaleY(Engine::Transform* trans, float to, float duration,
                                              bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    return On(T::ScaleY(trans, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenScaleY(Engine::Transform* trans, float start, float to, float duration,
                                              bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    if (trans) {
        // The scale is set as a whole vector, so it is read first and only y is replaced; x and z
        // keep their values.
        Vector3 s = trans->LocalScale();
        s.y = start;
        trans->SetLocalScale(s);
    }
    return TweenScaleY(trans, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenScale(Engine::Transform* trans, float to, float duration,
                                             bool isUsingUnscaleTime) {
    // One number becomes the same target on x, y and z. The idle check is left to TweenScaleTime.
    return TweenScaleTime(trans, Vector3{to, to, to}, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenScale(Engine::Transform* trans, float start, float to, float duration,
                                             bool isUsingUnscaleTime) {
    // Both ends are uniform, so an uneven scale on the object is lost as soon as the start value
    // is written.
    return TweenScaleTime(trans, Vector3{start, start, start}, Vector3{to, to, to}, duration,
                          isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenScaleVelocity(Engine::Transform* trans, float to, float velocity,
                                                     bool isUsingUnscaleTime) {
    // Only x is measured, which fits a uniform scale: from 1 to 3 at speed 4 takes 0.5 seconds. If
    // y or z differ from x, they still arrive in the time worked out for x.
    float duration = trans ? DurationFor(to - trans->LocalScale().x, velocity) : 0;
    return TweenScale(trans, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenScaleVelocity(Engine::Transform* trans, float start, float to,
                                                     float velocity, bool isUsingUnscaleTime) {
    // The distance comes from the two arguments, so the object's present scale plays no part: 2 to
    // 0.5 at speed 3 takes 0.5 seconds.
    return TweenScale(trans, start, to, DurationFor(to - start, velocity), isUsingUnscaleTime);
}

// Size.

TweenManager::Tween TweenManager::TweenSizeDelta(Engine::RectTransform* rectTrans, Vector2 to, float duration,
                                                 bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Works on the size delta, which is relative to the anchors; it equals the rectangle's size
    // only when the anchors coincide.
    return On(T::Size(rectTrans, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenSizeDelta(Engine::RectTransform* rectTrans, Vector2 start, Vector2 to,
                                                 float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Writes both components of the size delta, width as well as height.
    if (rectTrans)
        rectTrans->SetSizeDelta(start);
    return TweenSizeDelta(rectTrans, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenSizeDeltaY(Engine::RectTransform* rectTrans, float to, float duration,
                                                  bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Animates the height part alone, so another tween may change the width at the same time.
    return On(T::SizeY(rectTrans, to, duration), isUsingUnscaleTime);
}

// Position.

TweenManager::Tween TweenManager::TweenMoveTime(Engine::Transform* trans, Vector3 to, float duration,
                                                bool isLocal, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // isLocal decides how to is read: relative to the parent, or as a world position.
    return On(isLocal ? T::LocalMove(trans, to, duration) : T::Move(trans, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveTime(Engine::Transform* trans, Vector3 start, Vector3 to,
                                                float duration, bool isLocal, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Start is written in the same space that the tween below uses, so both ends of the path are
    // measured alike.
    if (trans)
        isLocal ? trans->SetLocalPosition(start) : trans->SetPosition(start);
    return TweenMoveTime(trans, to, duration, isLocal, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveVelocity(Engine::Transform* trans, Vector3 to, float velocity,
                                                    bool isLocal, bool isUsingUnscaleTime) {
    float duration = 0;
    // The current position is read in the space that isLocal names, as a world position against a
    // local target would give a wrong length. From (0, 0, 0) to (3, 4, 0) at speed 10 the distance
    // is 5 and the duration 0.5 seconds.
    if (trans)
        duration = DurationFor(Vector3::Distance(isLocal ? trans->LocalPosition() : trans->Position(), to),
                               velocity);
    return TweenMoveTime(trans, to, duration, isLocal, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveVelocity(Engine::Transform* trans, Vector3 start, Vector3 to,
                                                    float velocity, bool isLocal, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // The object must stand at start before the next call, because that call measures the distance
    // from its current position.
    if (trans)
        isLocal ? trans->SetLocalPosition(start) : trans->SetPosition(start);
    return TweenMoveVelocity(trans, to, velocity, isLocal, isUsingUnscaleTime);
}

namespace {

// One coordinate of the position in the space isLocal names.
float Coordinate(const Engine::Transform* t, int axis, bool isLocal) {
    Engine::Vector3 p = isLocal ? t->LocalPosition() : t->Position();
    // Axis 0 is x and every other value means y; z cannot be chosen.
    return axis == 0 ? p.x : p.y;
}

void SetCoordinate(Engine::Transform* t, int axis, float value, bool isLocal) {
    // The whole position is read and written back in one space, so the two other coordinates keep
    // their values.
    Engine::Vector3 p = isLocal ? t->LocalPosition() : t->Position();
    (axis == 0 ? p.x : p.y) = value;
    isLocal ? t->SetLocalPosition(p) : t->SetPosition(p);
}

// Picks one of four engine calls by axis and space, using the same axis numbers as Coordinate.
T::Handle MoveAxis(Engine::Transform* t, int axis, float to, float duration, bool isLocal) {
    if (axis == 0)
        return isLocal ? T::LocalMoveX(t, to, duration) : T::MoveX(t, to, duration);
    return isLocal ? T::LocalMoveY(t, to, duration) : T::MoveY(t, to, duration);
}

} // namespace

TweenManager::Tween TweenManager::TweenMoveVelocityX(Engine::Transform* trans, float to, float velocity,
                                                     bool isLocal, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Only the x distance counts, so the speed holds along x whatever the object does on the other
    // axes. From 2 to -4 at speed 3 takes 2 seconds.
    float duration = trans ? DurationFor(to - Coordinate(trans, 0, isLocal), velocity) : 0;
    return On(MoveAxis(trans, 0, to, duration, isLocal), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveVelocityX(Engine::Transform* trans, float start, float to,
                                                     float velocity, bool isLocal, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Moves x to start first, so that the call below measures from start and not from where the
    // object was.
    if (trans)
        SetCoordinate(trans, 0, start, isLocal);
    return TweenMoveVelocityX(trans, to, velocity, isLocal, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveVelocityY(Engine::Transform* trans, float to, float velocity,
                                                     bool isLocal, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Measured along y only, in the space named by isLocal, to match the tween made by MoveAxis.
    float duration = trans ? DurationFor(to - Coordinate(trans, 1, isLocal), velocity) : 0;
    return On(MoveAxis(trans, 1, to, duration, isLocal), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveVelocityY(Engine::Transform* trans, float start, float to,
                                                     float velocity, bool isLocal, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Places only y; x and z stay where the object has them now.
    if (trans)
        SetCoordinate(trans, 1, start, isLocal);
    return TweenMoveVelocityY(trans, to, velocity, isLocal, isUsingUnscaleTime);
}

// Jumps.

TweenManager::Sequence TweenManager::TweenJumpTime(Engine::Transform* trans, Vector3 to, float jumpPower,
                                                   int numJump, float duration, bool isLocal,
                                                   bool isUsingUnscaleTime) {
    // A null transform is refused here because trans->Life() is read below.
    if (Idle() || !trans)
        return {};
    Sequence s = T::NewSequence();
    s.Append(T::JumpMove(trans, to, jumpPower, numJump, duration, isLocal));
    // NewSequence is given no object, so the transform and its life token are attached here to tie
    // the whole sequence to that object.
    s.SetTarget(trans, trans->Life());
    // The clock is set on the sequence and not on the jump inside it.
    s.SetUpdate(isUsingUnscaleTime);
    return s;
}

TweenManager::Sequence TweenManager::TweenJumpTime(Engine::Transform* trans, Vector3 start, Vector3 to,
                                                   float jumpPower, int numJump, float duration, bool isLocal,
                                                   bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    if (trans)
        trans->SetPosition(start);
    return TweenJumpTime(trans, to, jumpPower, numJump, duration, isLocal, isUsingUnscaleTime);
}

TweenManager::Sequence TweenManager::TweenJumpVelocity(Engine::Transform* trans, Vector3 to, float jumpPower,
                                                       int numJump, float velocity, bool isLocal,
                                                       bool isUsingUnscaleTime) {
    // The distance is the world one, whatever space the jump runs in.
    float duration = trans ? DurationFor(Vector3::Distance(trans->Position(), to), velocity) : 0;
    return TweenJumpTime(trans, to, jumpPower, numJump, duration, isLocal, isUsingUnscaleTime);
}

TweenManager::Sequence TweenManager::TweenJumpVelocity(Engine::Transform* trans, Vector3 start, Vector3 to,
                                                       float jumpPower, int numJump, float velocity,
                                                       bool isLocal, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    if (trans)
        trans->SetPosition(start);
    return TweenJumpVelocity(trans, to, jumpPower, numJump, velocity, isLocal, isUsingUnscaleTime);
}

// Rotation and shake.

TweenManager::Tween TweenManager::TweenRotate(Engine::Transform* trans, Vector3 to, float duration,
                                              RotateMode mode, bool isLocal, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // The angles are Euler angles. isLocal chooses between rotation relative to the parent and
    // world rotation, while mode is handed on to the tween unchanged.
    return On(isLocal ? T::LocalRotate(trans, to, duration, mode) : T::Rotate(trans, to, duration, mode),
              isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenRotate(Engine::Transform* trans, Vector3 start, Vector3 to,
                                              float duration, RotateMode mode, bool isLocal,
                                              bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Start is set in the same space the tween will turn in; mixing the two would make a child of
    // a rotated parent jump on the first step.
    if (trans)
        isLocal ? trans->SetLocalEulerAngles(start) : trans->SetEulerAngles(start);
    return TweenRotate(trans, to, duration, mode, isLocal, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenShake(Engine::Transform* trans, float duration, float strength,
                                             int vibrato, float randomness, bool snapping, bool fadeOut,
                                             bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // In the screen plane: a shake in depth would only change the drawing order.
    return On(T::ShakePosition(trans, duration, Vector3{strength, strength, 0}, vibrato, randomness, snapping,
                               fadeOut),
              isUsingUnscaleTime);
}

// Anchored position.

TweenManager::Tween TweenManager::TweenMoveAnchorTime(Engine::RectTransform* rectTrans, Vector2 to,
                                                      float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // The anchored position is measured from the rectangle's anchors, so the same target can be a
    // different place on screen for differently anchored rectangles.
    return On(T::AnchorPos(rectTrans, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveAnchorTime(Engine::RectTransform* rectTrans, Vector2 start,
                                                      Vector2 to, float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // The rectangle jumps to start at once, even if the tween is given a delay afterwards.
    if (rectTrans)
        rectTrans->SetAnchoredPosition(start);
    return TweenMoveAnchorTime(rectTrans, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveAnchorVelocity(Engine::RectTransform* rectTrans, Vector2 to,
                                                          float velocity, bool isUsingUnscaleTime) {
    // Uses the straight-line distance, so a diagonal move has the same speed as a horizontal one:
    // an offset of (30, 40) at speed 100 takes 0.5 seconds.
    float duration = rectTrans ? DurationFor(Distance2(rectTrans->AnchoredPosition(), to), velocity) : 0;
    return TweenMoveAnchorTime(rectTrans, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveAnchorVelocity(Engine::RectTransform* rectTrans, Vector2 start,
                                                          Vector2 to, float velocity,
                                                          bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Must come before the call below, which takes the anchored position as the beginning of the
    // path.
    if (rectTrans)
        rectTrans->SetAnchoredPosition(start);
    return TweenMoveAnchorVelocity(rectTrans, to, velocity, isUsingUnscaleTime);
}

namespace {

// The anchored counterpart of SetCoordinate: axis 0 changes x, any other value changes y, and the
// remaining component is written back unchanged.
void SetAnchorAxis(Engine::RectTransform* t, int axis, float value) {
    Engine::Vector2 p = t->AnchoredPosition();
    (axis == 0 ? p.x : p.y) = value;
    t->SetAnchoredPosition(p);
}

// Reads with the same axis numbers as SetAnchorAxis, so a value written there is the one measured
// here.
float AnchorAxis(const Engine::RectTransform* t, int axis) {
    return axis == 0 ? t->AnchoredPosition().x : t->AnchoredPosition().y;
}

} // namespace

TweenManager::Tween TweenManager::TweenMoveAnchorTimeX(Engine::RectTransform* rectTrans, float to,
                                                       float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Leaves y free, so a separate tween can drive the vertical movement at the same time.
    return On(T::AnchorPosX(rectTrans, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveAnchorTimeX(Engine::RectTransform* rectTrans, float start,
                                                       float to, float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Places x alone; the rectangle keeps its height on screen.
    if (rectTrans)
        SetAnchorAxis(rectTrans, 0, start);
    return TweenMoveAnchorTimeX(rectTrans, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveAnchorTimeY(Engine::RectTransform* rectTrans, float to,
                                                       float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Leaves x free, which allows a horizontal tween to run beside it.
    return On(T::AnchorPosY(rectTrans, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveAnchorTimeY(Engine::RectTransform* rectTrans, float start,
                                                       float to, float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Places y alone, so a horizontal tween already running is not disturbed.
    if (rectTrans)
        SetAnchorAxis(rectTrans, 1, start);
    return TweenMoveAnchorTimeY(rectTrans, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveAnchorVelocityX(Engine::RectTransform* rectTrans, float to,
                                                           float velocity, bool isUsingUnscaleTime) {
    // The distance is taken along x only: from -200 to 100 at speed 600 takes 0.5 seconds. A null
    // rectangle gets a duration of 0 because there is nothing to measure.
    float duration = rectTrans ? DurationFor(to - AnchorAxis(rectTrans, 0), velocity) : 0;
    return TweenMoveAnchorTimeX(rectTrans, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveAnchorVelocityX(Engine::RectTransform* rectTrans, float start,
                                                           float to, float velocity,
                                                           bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Without this write the speed version below would time the trip from the old x.
    if (rectTrans)
        SetAnchorAxis(rectTrans, 0, start);
    return TweenMoveAnchorVelocityX(rectTrans, to, velocity, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveAnchorVelocityY(Engine::RectTransform* rectTrans, float to,
                                                           float velocity, bool isUsingUnscaleTime) {
    // Same calculation along y; the idle check follows in the timed helper.
    float duration = rectTrans ? DurationFor(to - AnchorAxis(rectTrans, 1), velocity) : 0;
    return TweenMoveAnchorTimeY(rectTrans, to, duration, isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenMoveAnchorVelocityY(Engine::RectTransform* rectTrans, float start,
                                                           float to, float velocity,
                                                           bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Sets y before the distance to the target is measured in the call below.
    if (rectTrans)
        SetAnchorAxis(rectTrans, 1, start);
    return TweenMoveAnchorVelocityY(rectTrans, to, velocity, isUsingUnscaleTime);
}

// Camera.

TweenManager::Tween TweenManager::TweenOrthoCameraSize(Engine::Camera* cam, float to, float duration,
                                                       bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // The orthographic size is half the height of the view, so a smaller target zooms in.
    return On(T::OrthoSize(cam, to, duration), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenOrthoCameraSizeVelocity(Engine::Camera* cam, float to, float velocity,
                                                               bool isUsingUnscaleTime) {
    // Speed is in units of orthographic size per second: from 5 to 8 at speed 6 takes 0.5 seconds.
    float duration = cam ? DurationFor(to - cam->orthographicSize, velocity) : 0;
    return TweenOrthoCameraSize(cam, to, duration, isUsingUnscaleTime);
}

// Text and numbers.

TweenManager::Tween TweenManager::TweenRunTextTime(Engine::UI::Text* text, std::string_view st,
                                                   float duration, bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // Linear easing overrides the default one so that the letters appear at an even pace.
    return On(T::TypeText(text, st, duration).SetEase(Ease::Linear), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenRunTextVelocity(Engine::UI::Text* text, std::string_view st,
                                                       float secondPerLetter, bool isUsingUnscaleTime) {
    // Counting characters and not bytes keeps the pace even for accented or non-Latin text.
    float characters = static_cast<float>(CharacterCount(st));
    // The rate is seconds per letter, so a larger value is slower: 20 characters at 0.05 take 1
    // second. A negative rate is raised to 0, which keeps the duration from going below zero.
    return TweenRunTextTime(text, st, characters * std::max(secondPerLetter, 0.0f), isUsingUnscaleTime);
}

TweenManager::Tween TweenManager::TweenFloatTime(float from, float to, float duration,
                                                 Engine::Callback<float> onUpdate) {
    if (Idle())
        return {};
    // The callback sits behind a shared pointer, so copies of the lambda call the same Callback
    // object. There is no clock argument here, so the tween keeps its default clock.
    return T::Float(
        from, to, duration,
        [cb = std::make_shared<Engine::Callback<float>>(std::move(onUpdate))](float v) { (*cb)(v); });
}

TweenManager::Tween TweenManager::TweenFloatVelocity(float from, float to, float velocity,
                                                     Engine::Callback<float> onUpdate) {
    // The order of the subtraction does not matter, as DurationFor takes the absolute value.
    return TweenFloatTime(from, to, DurationFor(from - to, velocity), std::move(onUpdate));
}

float TweenManager::TweenEasedValue(float from, float to, float lifetimePercentage, Ease ease) {
    // Unset stands for "no choice made" and is replaced by the manager's default before the curve
    // is evaluated. No tween is created here, so this works on an idle manager too.
    if (ease == Ease::Unset)
        ease = T::Manager::Default().DefaultEase();
    return T::EasedValue(from, to, lifetimePercentage, ease);
}

float TweenManager::TweenEasedValue(float from, float to, float lifetimePercentage,
                                    std::string_view easeName) {
    auto ease = T::ParseEase(easeName);
    if (!ease)
        Engine::Log::Warning("[TweenManager] Unknown easing \"" + std::string(easeName) +
                             "\": using the default");
    // An unknown name is passed on as Unset, which the other overload turns into the default
    // easing, so the caller still gets a usable value.
    return TweenEasedValue(from, to, lifetimePercentage, ease.value_or(Ease::Unset));
}

TweenManager::Tween TweenManager::TweenDelay(float delayTime, Engine::Callback<> callback,
                                             bool isUsingUnscaleTime) {
    if (Idle())
        return {};
    // The clock goes in as an argument of DelayedCall instead of through On. As with the float
    // tween, the shared pointer lets copies of the lambda use one callback.
    return T::DelayedCall(
        delayTime, [cb = std::make_shared<Engine::Callback<>>(std::move(callback))] { (*cb)(); },
        isUsingUnscaleTime);
}

// Control.

void TweenManager::KillTween(Tween tween) {
    // A handle that is no longer active is passed over, so callers may hand in one whose tween has
    // already finished.
    if (!tween.IsActive())
        return;
    tween.Pause();
    tween.Kill();
}

void TweenManager::KillAllTween() {
    // Takes no target, unlike T::Kill(trans) in FallToGroundAnim, so it is not limited to one
    // object's tweens.
    T::KillAll();
}

// Gestures.

TweenManager::Tween TweenManager::ScaleToShow(Engine::Transform* obj) {
    // OutBack runs a little past the target before settling, so the object swells slightly over
    // full size. The scale is set to 0 first, whatever it was.
    return TweenScale(obj, 0, 1, 0.4f).SetEase(Ease::OutBack);
}

TweenManager::Tween TweenManager::ScaleToHide(Engine::Transform* obj) {
    // InBack first moves away from the target, so the object grows a little before it shrinks. It
    // ends at scale 0 but is not deactivated here.
    return TweenScale(obj, 1, 0, 0.4f).SetEase(Ease::InBack);
}

TweenManager::Sequence TweenManager::ShakeFail(Engine::Transform* trans) {
    if (Idle() || !trans)
        return {};
    // Swings to 15 degrees, across to -15 and back to 0. The middle step covers 30 degrees and
    // gets twice the time, so the average speed stays the same; the whole gesture takes 0.4
    // seconds. It ends at a local rotation of 0, not at the one the object had before.
    Sequence s = T::NewSequence();
    s.Append(T::LocalRotate(trans, {0, 0, 15}, 0.1f));
    s.Append(T::LocalRotate(trans, {0, 0, -15}, 0.2f));
    s.Append(T::LocalRotate(trans, {0, 0, 0}, 0.1f));
    s.SetTarget(trans, trans->Life());
    return s;
}

TweenManager::Sequence TweenManager::ScaleConfirm(Engine::Transform* trans, Engine::Callback<> onComplete) {
    // On this early return onComplete is dropped without being called, so a caller must not depend
    // on it when the manager is idle or the transform is null.
    if (Idle() || !trans)
        return {};
    Sequence s = T::NewSequence();
    // Grows to 1.2 in 0.2 seconds and settles at 1.0 in another 0.1. The end value is fixed, so an
    // object with a different normal scale is left at 1.
    s.Append(T::Scale(trans, 1.2f, 0.2f));
    s.Append(T::Scale(trans, 1.0f, 0.1f));
    s.SetTarget(trans, trans->Life());
    // Attached to the sequence, so it runs after both scale steps and not after the first.
    s.OnComplete([cb = std::make_shared<Engine::Callback<>>(std::move(onComplete))] { (*cb)(); });
    return s;
}

TweenManager::Sequence TweenManager::JumpTo(Engine::Transform* trans, Vector3 to) {
    // A single jump of power 3 lasting half a second; the space and the clock come from the
    // default arguments of TweenJumpTime.
    return TweenJumpTime(trans, to, 3, 1, 0.5f);
}

TweenManager::Sequence TweenManager::FallToGroundAnim(Engine::Transform* trans) {
    if (Idle() || !trans)
        return {};
    // Tweens already running on this transform are stopped first, as another scale tween would
    // fight with the steps below. It must come before the new sequence is tied to the same
    // transform, or it would stop that one too.
    T::Kill(trans);
    Sequence s = T::NewSequence();
    // Squashes wide and low, stretches narrow and tall, then returns to normal size, 0.25 seconds
    // in all. Each step changes x and y by 0.1 in opposite directions, which keeps the apparent
    // area nearly constant: 1.1 * 0.9 = 0.99.
    s.Append(T::Scale(trans, Vector3{1.1f, 0.9f, 1}, 0.1f));
    s.Append(T::Scale(trans, Vector3{0.9f, 1.1f, 1}, 0.1f));
    s.Append(T::Scale(trans, Vector3{1, 1, 1}, 0.05f));
    s.SetTarget(trans, trans->Life());
    return s;
}

} // namespace QFX::Common
