/*
 * Turns an engine object, an end value and a duration into a tween on the default manager by
 * supplying the getter and setter for one property. Null objects are screened out first, then the
 * manager creates the tween from the two lambdas, and Bind ties it to the object before the handle
 * goes back to the caller. The lambdas capture the raw pointer, so they rely on the life token
 * passed in Bind to end the tween with its object. Nothing is stored here, and two tweens on the
 * same property both write to it.
 */
#include "Engine/Tween/Shortcuts.h"

#include "Engine/Core/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tween/Manager.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

#include <string>

namespace Engine::Tween {

namespace {

Manager& M() {
    return Manager::Default();
}

// Safe mode: the tween belongs to the object and ends quietly with it.
Handle Bind(Handle h, Object* object) {
    // Life() is called on the object, so it must not be null here; the shortcuts run Missing
    // before they get this far.
    return h.SetTarget(object, object->Life());
}

// Nothing to animate: an inactive handle, so the caller's chained calls do nothing.
bool Missing(const void* object, const char* what) {
    if (object)
        return false;
    // The shortcut's own name goes into the message, so the log tells which call received the
    // null.
    Log::Warning(std::string("[Tween] ") + what + ": no object to tween");
    return true;
}

} // namespace

Handle Move(Transform* t, Vector3 to, float duration) {
    // Checked before the manager is touched, so a null object creates no tween and takes no slot
    // in the pool.
    if (Missing(t, "Move"))
        return {};
    // Writes all three coordinates on every update. Run together with MoveX or MoveY on the same
    // object, whichever writes last in the frame decides the shared coordinate.
    return Bind(M().To([t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, duration),
                t);
}

Handle MoveX(Transform* t, float to, float duration) {
    if (Missing(t, "MoveX"))
        return {};
    return Bind(M().To([t] { return t->Position().x; },
                       [t](float x) {
                           // Reads the position afresh at each write, so y and z keep what others
                           // set meanwhile: at (1, 2, 3) an x of 5 gives (5, 2, 3). That lets
                           // MoveX and MoveY run side by side on one object.
                           Vector3 p = t->Position();
                           p.x = x;
                           t->SetPosition(p);
                       },
                       to, duration),
                t);
}

Handle MoveY(Transform* t, float to, float duration) {
    if (Missing(t, "MoveY"))
        return {};
    // The manager sees just a float, so easing works on y alone; the setter puts the result back
    // into the full vector.
    return Bind(M().To([t] { return t->Position().y; },
                       [t](float y) {
                           Vector3 p = t->Position();
                           p.y = y;
                           t->SetPosition(p);
                       },
                       to, duration),
                t);
}

Handle LocalMove(Transform* t, Vector3 to, float duration) {
    if (Missing(t, "LocalMove"))
        return {};
    // Getter and setter must use the same space. Reading the world position and writing the local
    // one would make the object jump at the start under a parent that is not at the origin.
    return Bind(
        M().To([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, duration),
        t);
}

Handle LocalMoveX(Transform* t, float to, float duration) {
    if (Missing(t, "LocalMoveX"))
        return {};
    return Bind(M().To([t] { return t->LocalPosition().x; },
                       [t](float x) {
                           // Starts from the current local position, so a parent that moves
                           // meanwhile does not disturb the other two coordinates.
                           Vector3 p = t->LocalPosition();
                           p.x = x;
                           t->SetLocalPosition(p);
                       },
                       to, duration),
                t);
}

Handle LocalMoveY(Transform* t, float to, float duration) {
    if (Missing(t, "LocalMoveY"))
        return {};
    return Bind(M().To([t] { return t->LocalPosition().y; },
                       [t](float y) {
                           Vector3 p = t->LocalPosition();
                           p.y = y;
                           t->SetLocalPosition(p);
                       },
                       to, duration),
                t);
}

Handle AnchorPos(RectTransform* t, Vector2 to, float duration) {
    if (Missing(t, "AnchorPos"))
        return {};
    // The Vector2 end selects the two-component overload, so both coordinates share one tween and
    // one easing.
    return Bind(M().To([t] { return t->AnchoredPosition(); }, [t](Vector2 v) { t->SetAnchoredPosition(v); },
                       to, duration),
                t);
}

Handle AnchorPosX(RectTransform* t, float to, float duration) {
    if (Missing(t, "AnchorPosX"))
        return {};
    return Bind(M().To([t] { return t->AnchoredPosition().x; },
                       [t](float x) {
                           // y is read when writing, not when the tween is created, so AnchorPosY
                           // can run at the same time with its own duration and easing.
                           t->SetAnchoredPosition({x, t->AnchoredPosition().y});
                       },
                       to, duration),
                t);
}

Handle AnchorPosY(RectTransform* t, float to, float duration) {
    if (Missing(t, "AnchorPosY"))
        return {};
    return Bind(M().To([t] { return t->AnchoredPosition().y; },
                       [t](float y) {
                           t->SetAnchoredPosition({t->AnchoredPosition().x, y});
                       },
                       to, duration),
                t);
}

Handle Size(RectTransform* t, Vector2 to, float duration) {
    if (Missing(t, "Size"))
        return {};
    return Bind(M().To([t] { return t->SizeDelta(); }, [t](Vector2 v) { t->SetSizeDelta(v); }, to, duration),
                t);
}

Handle SizeY(RectTransform* t, float to, float duration) {
    if (Missing(t, "SizeY"))
        return {};
    return Bind(M().To([t] { return t->SizeDelta().y; },
                       [t](float y) {
                           // Keeps the current x of the size delta: at (200, 50) a y of 80 gives
                           // (200, 80).
                           t->SetSizeDelta({t->SizeDelta().x, y});
                       },
                       to, duration),
                t);
}

Handle Scale(Transform* t, float to, float duration) {
    // The null check happens in the Vector3 overload, so a missing object is reported once, as
    // Scale. An end of 2 becomes (2, 2, 2), and axes that start out unequal end up equal.
    return Scale(t, Vector3{to, to, to}, duration);
}

Handle Scale(Transform* t, Vector3 to, float duration) {
    if (Missing(t, "Scale"))
        return {};
    return Bind(
        M().To([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to, duration), t);
}

Handle ScaleX(Transform* t, float to, float duration) {
    if (Missing(t, "ScaleX"))
        return {};
    return Bind(M().To([t] { return t->LocalScale().x; },
                       [t](float x) {
                           // Changes x in a fresh copy of the scale, so squash and stretch can be
                           // built from ScaleX and ScaleY running together.
                           Vector3 s = t->LocalScale();
                           s.x = x;
                           t->SetLocalScale(s);
                       },
                       to, duration),
                t);
}

Handle ScaleY(Transform* t, float to, float duration) {
    if (Missing(t, "ScaleY"))
        return {};
    return Bind(M().To([t] { return t->LocalScale().y; },
                       [t](float y) {
                           Vector3 s = t->LocalScale();
                           s.y = y;
                           t->SetLocalScale(s);
                       },
                       to, duration),
                t);
}

Handle Rotate(Transform* t, Vector3 toEuler, float duration, RotateMode mode) {
    if (Missing(t, "Rotate"))
        return {};
    // The end is given in Euler degrees while the object is read and written as a quaternion; the
    // manager gets both forms and the mode, so no conversion happens here.
    return Bind(M().Rotate([t] { return t->Rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, toEuler,
                           duration, mode),
                t);
}

Handle LocalRotate(Transform* t, Vector3 toEuler, float duration, RotateMode mode) {
    if (Missing(t, "LocalRotate"))
        return {};
    return Bind(M().Rotate([t] { return t->LocalRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); },
                           toEuler, duration, mode),
                t);
}

Handle JumpMove(Transform* t, Vector3 to, float jumpPower, int numJumps, float duration, bool local) {
    if (Missing(t, "JumpMove"))
        return {};
    // local only picks the getter and setter; the end point is passed on unchanged and must be in
    // the same space. Under an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) is local
    // (2, 0, 0).
    if (local)
        return Bind(M().Jump([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                             to, jumpPower, numJumps, duration),
                    t);
    return Bind(M().Jump([t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, jumpPower,
                         numJumps, duration),
                t);
}

Handle PathMove(Transform* t, std::span<const Vector3> waypoints, float duration, bool local) {
    if (Missing(t, "PathMove"))
        return {};
    // Waypoints are read in the space chosen by local. The path begins at the object's current
    // position, so that point need not be listed.
    if (local)
        return Bind(M().Path([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                             waypoints, duration),
                    t);
    return Bind(
        M().Path([t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, waypoints, duration),
        t);
}

Handle ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                     bool snapping, bool fadeOut) {
    if (Missing(t, "ShakePosition"))
        return {};
    // Shakes in the parent's space, so the object still follows a moving parent. A LocalMove on
    // the same object would write the same property and compete with the shake.
    return Bind(M().Shake([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                          duration, strength, vibrato, randomness, snapping, fadeOut),
                t);
}

Handle ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                     bool fadeOut) {
    if (Missing(t, "ShakeRotation"))
        return {};
    // Uses Euler angles rather than a quaternion because a shake works on a Vector3; strength is
    // therefore in degrees per axis. The false is snapping, which this shortcut does not offer.
    return Bind(M().Shake([t] { return t->LocalEulerAngles(); },
                          [t](Vector3 v) { t->SetLocalEulerAngles(v); }, duration, strength, vibrato,
                          randomness, false, fadeOut),
                t);
}

Handle ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                  bool fadeOut) {
    if (Missing(t, "ShakeScale"))
        return {};
    // Strength is in units of scale, so its visible effect depends on the object: 0.5 is half the
    // size at scale 1 but a tenth at scale 5.
    return Bind(M().Shake([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, duration,
                          strength, vibrato, randomness, false, fadeOut),
                t);
}

Handle Tint(UI::Graphic* g, Color to, float duration) {
    if (Missing(g, "Tint"))
        return {};
    // Alpha is part of the colour: tinting a graphic at alpha 0 to (1, 0, 0, 1) also makes it
    // opaque. To keep the alpha, pass the current one in the end colour.
    return Bind(M().To([g] { return g->color; }, [g](Color c) { g->color = c; }, to, duration), g);
}

Handle Fade(UI::Graphic* g, float toAlpha, float duration) {
    if (Missing(g, "Fade"))
        return {};
    // Writes alpha alone, so red, green and blue can be changed by other code during the fade. A
    // Tint running at the same time writes alpha too.
    return Bind(M().To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, toAlpha, duration), g);
}

Handle Tint(SpriteRenderer* r, Color to, float duration) {
    if (Missing(r, "Tint"))
        return {};
    return Bind(M().To([r] { return r->color; }, [r](Color c) { r->color = c; }, to, duration), r);
}

Handle Fade(SpriteRenderer* r, float toAlpha, float duration) {
    if (Missing(r, "Fade"))
        return {};
    // The float end selects the single-number overload, leaving the sprite's other colour channels
    // untouched.
    return Bind(M().To([r] { return r->color.a; }, [r](float a) { r->color.a = a; }, toAlpha, duration), r);
}

Handle Fade(UI::CanvasGroup* group, float toAlpha, float duration) {
    if (Missing(group, "Fade"))
        return {};
    // Changes one number on the group and leaves the colours of its graphics alone, so a graphic
    // can run its own Fade meanwhile.
    return Bind(
        M().To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, toAlpha, duration),
        group);
}

Handle Fill(UI::Image* image, float to, float duration) {
    if (Missing(image, "Fill"))
        return {};
    // The end value is passed on without clamping, so the caller has to keep it within 0..1.
    return Bind(M().To([image] { return image->fillAmount; }, [image](float f) { image->fillAmount = f; }, to,
                       duration),
                image);
}

Handle TypeText(UI::Text* text, std::string_view value, float duration) {
    if (Missing(text, "TypeText"))
        return {};
    // The getter returns a copy, so the old text it hands over stays intact while the setter
    // overwrites the string. The setter gets a view and copies its characters with assign, so the
    // component never holds on to the view.
    return Bind(M().Text([text] { return text->text; }, [text](std::string_view s) { text->text.assign(s); },
                         value, duration),
                text);
}

Handle OrthoSize(Camera* camera, float to, float duration) {
    if (Missing(camera, "OrthoSize"))
        return {};
    // The end is an absolute size, not a zoom factor: from 5, an end of 10 doubles it, while from
    // 10 nothing changes.
    return Bind(M().To([camera] { return camera->orthographicSize; },
                       [camera](float s) { camera->orthographicSize = s; }, to, duration),
                camera);
}

} // namespace Engine::Tween
