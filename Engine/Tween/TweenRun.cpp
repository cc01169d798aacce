// Driving tweens to a point in time: start-up, loops, values, paths, text, shakes and sequences.

#include "Engine/Core/Log.h"
#include "Engine/Tween/Manager.h"
#include "Engine/Tween/RichText.h"
#include "Engine/Tween/TweenSlot.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine::Tween {

using namespace Detail;

namespace {

// Rotation counts as 3 for its Euler angles, yet ReadCurrent writes a whole quaternion for it, so
// buffers must always hold four floats. Kinds that return 0 have no numeric value to read at
// start-up.
int Components(ValueKind kind) {
    switch (kind) {
    case ValueKind::Float:
        return 1;
    case ValueKind::Vector2:
        return 2;
    case ValueKind::Vector3:
    case ValueKind::Rotation:
    case ValueKind::Jump:
    case ValueKind::Path:
    case ValueKind::Shake:
        return 3;
    case ValueKind::Color:
    case ValueKind::Quaternion:
        return 4;
    default:
        return 0;
    }
}

// Maps an angle into -180 up to but not including 180: 270 becomes 450, then 90, then -90. fmod
// keeps the sign of its input, hence the added turn for negatives. Exactly 180 comes out as -180.
float WrapAngle(float degrees) {
    float a = std::fmod(degrees + 180.0f, 360.0f);
    if (a < 0)
        a += 360.0f;
    return a - 180.0f;
}

Vector3 V3(const float* v) {
    return {v[0], v[1], v[2]};
}
Quaternion Q(const float* v) {
    return {v[0], v[1], v[2], v[3]};
}

// Reads the property's current value into out (as many floats as the kind has).
void ReadCurrent(Slot& s, float* out) {
    // The getter writes a whole object through a void pointer, so the local declared in each case
    // must be the type the accessor was made for.
    switch (s.kind) {
    case ValueKind::Float: {
        float v = 0;
        s.getter(&v);
        out[0] = v;
        break;
    }
    case ValueKind::Vector2: {
        Vector2 v;
        s.getter(&v);
        ToFloats(v, out);
        break;
    }
    case ValueKind::Color: {
        Color v;
        s.getter(&v);
        ToFloats(v, out);
        break;
    }
    case ValueKind::Quaternion:
    case ValueKind::Rotation: {
        Quaternion v;
        s.getter(&v);
        ToFloats(v, out);
        break;
    }
    default: {
        Vector3 v;
        s.getter(&v);
        ToFloats(v, out);
        break;
    }
    }
}

// Serves the plain value kinds only. Apply hands quaternions, jumps, paths, shakes and text to the
// setter itself, and a quaternion sent here would be passed as a Vector3.
void SetValue(Slot& s, const float* v) {
    switch (s.kind) {
    case ValueKind::Float: {
        float value = v[0];
        s.hot->setter(&value);
        break;
    }
    case ValueKind::Vector2: {
        Vector2 value{v[0], v[1]};
        s.hot->setter(&value);
        break;
    }
    case ValueKind::Color: {
        Color value{v[0], v[1], v[2], v[3]};
        s.hot->setter(&value);
        break;
    }
    default: {
        Vector3 value{v[0], v[1], v[2]};
        s.hot->setter(&value);
        break;
    }
    }
}

} // namespace

// Works from an absolute position, so a long frame or a jump by a sequence lands on the same value
// as many small steps. Returns true only when the run has reached its end. Any callback may kill
// the tween, which is why the state is tested again after each one.
bool Manager::Goto(std::uint32_t id, float position) {
    Slot& s = At(id);
    s.hot->position = position;
    // During the delay only the position is stored: the property is not read or written, and
    // start-up waits.
    if (position < s.delay)
        return false;
    if (!s.started) {
        // Start-up happens once, at the first position past the delay, so the start value is the
        // one the property has then and not the one at creation.
        s.started = true;
        if (!Startup(s))
            return false;
        Fire(s, Hook::Start);
        if (s.state != SlotState::Active)
            return false;
        // Waypoint 0 is the starting point itself and is reported before the first movement.
        if (s.kind == ValueKind::Path) {
            s.lastWaypoint = 0;
            s.pathCycle = 0;
            FireWaypoint(s, 0);
            if (s.state != SlotState::Active)
                return false;
        }
    }

    float local = position - s.delay;
    // Read after Startup, which replaces the duration of a speed-based tween.
    float d = s.duration;
    int loops = s.loops;
    bool complete = false;
    int cycle = 0;
    float t = 1;
    // A zero duration would divide by zero below, so the tween jumps to the end of its last loop:
    // t stays 1, and 3 loops give cycle 2. This also ends an endless tween (loops of 0 or less) at
    // once.
    if (d <= 0) {
        complete = true;
        cycle = std::max(loops, 1) - 1;
    } else if (loops > 0 && local >= d * static_cast<float>(loops)) {
        complete = true;
        cycle = loops - 1;
    } else {
        // With a duration of 2 and 5 seconds run, two loops are done: cycle is 2 and t is 0.5.
        float whole = std::floor(local / d);
        cycle = static_cast<int>(whole);
        t = (local - whole * d) / d;
    }
    // Odd yoyo loops mirror t before easing, so the curve is retraced exactly. A yoyo of 2 loops
    // therefore finishes with t = 1 mirrored to 0, on its start value.
    bool backward = s.loopType == LoopType::Yoyo && cycle % 2 == 1;
    float directed = backward ? 1 - t : t;
    float eased = Evaluate(s.ease, directed, s.overshoot, s.period);

    if (s.kind == ValueKind::Sequence)
        SequenceGoto(id, cycle, eased);
    else if (!Apply(s, eased, cycle, backward))
        return false;
    if (s.state != SlotState::Active)
        return false;

    // This step's value has already been applied by the full path. The copy covers only the rest
    // of the current loop, so anything needing more than the setter, or driven by a sequence,
    // stays on the full path.
    bool plainValue = s.kind == ValueKind::Float || s.kind == ValueKind::Vector2 ||
                      s.kind == ValueKind::Vector3 || s.kind == ValueKind::Color;
    if (plainValue && !complete && d > 0 && !s.onUpdate && !s.nested && !s.paused)
        EnterFast(s, cycle, backward);
    else
        s.hot->fast = false;

    if (s.onUpdate) {
        Fire(s, Hook::Update);
        if (s.state != SlotState::Active)
            return false;
    }
    // The count is stored before the callbacks run, so a callback that restarts the tween is not
    // overwritten. One step may cross several loops: going from 1 to 3 fires StepComplete twice.
    // When a sequence rewinds a child the count drops, and the events fire again on the next pass.
    int before = s.completedLoops;
    int after = complete ? std::max(loops, 1) : cycle;
    s.completedLoops = after;
    for (int k = before; k < after; ++k) {
        Fire(s, Hook::StepComplete);
        if (s.state != SlotState::Active)
            return false;
    }
    // Driving a finished tween to its end again leaves the count unchanged and does not repeat the
    // event.
    if (complete && before < after)
        Fire(s, Hook::Complete);
    return complete;
}

// Copies what the fast path needs into the dense array for the rest of this loop.
void Manager::EnterFast(Slot& s, int cycle, bool backward) {
    Hot& h = *s.hot;
    float increment = s.loopType == LoopType::Incremental ? static_cast<float>(cycle) : 0.0f;
    h.token = s.hasToken ? s.token.get() : nullptr;
    // With a delay of 1, a duration of 2 and cycle 3, the loop began at position 7.
    h.cycleStart = s.delay + s.duration * static_cast<float>(cycle);
    // Goto comes here only with a duration above zero.
    h.inverseDuration = 1 / s.duration;
    h.ease = s.ease;
    h.kind = s.kind;
    h.realTime = s.realTime;
    h.backward = backward;
    h.snapping = s.snapping;
    h.plainFloat = s.kind == ValueKind::Float && !s.snapping;
    h.overshoot = s.overshoot;
    h.period = s.period;
    // Incremental loops are folded into the start: start 10, change 5 and cycle 2 give 20, so the
    // fast path needs no loop count.
    for (int k = 0; k < 4; ++k) {
        h.start[k] = s.start[k] + s.change[k] * increment;
        h.change[k] = s.change[k];
    }
    h.fast = true;
}

// Turns the requested end into a start and a change, which every later step builds on. Returns
// false only when the owner is no longer alive.
bool Manager::Startup(Slot& s) {
    if (s.hasToken && !IsAlive(s.token)) {
        MarkDead(s);
        return false;
    }
    int n = Components(s.kind);
    // The fourth component defaults to 1, which makes the untouched value an identity rotation.
    float current[4] = {0, 0, 0, 1};
    if (n > 0) {
        if (s.fixedStart || !s.getter)
            std::copy(s.start, s.start + 4, current);
        else
            ReadCurrent(s, current);
    }
    float distance = 0;
    switch (s.kind) {
    case ValueKind::Float:
    case ValueKind::Vector2:
    case ValueKind::Vector3:
    case ValueKind::Color:
    case ValueKind::Jump: {
        float from[4], to[4];
        // With a current value of 10 and a relative end of 5, given is 15. Normally that runs 10
        // to 15; with from set the ends swap, and it runs 15 to 10 with a change of -5.
        for (int k = 0; k < n; ++k) {
            float given = s.relative ? current[k] + s.end[k] : s.end[k];
            from[k] = s.from ? given : current[k];
            to[k] = s.from ? current[k] : given;
        }
        float squared = 0;
        for (int k = 0; k < n; ++k) {
            s.start[k] = from[k];
            s.change[k] = to[k] - from[k];
            squared += s.change[k] * s.change[k];
        }
        distance = std::sqrt(squared);
        break;
    }
    case ValueKind::Quaternion: {
        Quaternion now = Q(current);
        Quaternion given = Q(s.end);
        if (s.relative)
            given = now * given;
        ToFloats(s.from ? given : now, s.start);
        ToFloats(s.from ? now : given, s.change); // the other end of the slerp
        // A quaternion and its negative are the same rotation, hence fabs; min keeps rounding from
        // pushing acos out of its domain. A dot of 0.707 is 45 degrees, doubled to a 90 degree
        // turn.
        distance = std::acos(std::min(1.0f, std::fabs(Quaternion::Dot(now, given)))) * 2 * Rad2Deg;
        break;
    }
    case ValueKind::Rotation: {
        Quaternion now = Q(current);
        // Both forms of the start are kept: the Fast modes add to the Euler angles, the axis-add
        // modes multiply onto the quaternion.
        ToFloats(now, s.startRotation);
        Vector3 euler = now.EulerAngles();
        ToFloats(euler, s.start);
        for (int k = 0; k < 3; ++k) {
            float diff = s.relative ? s.end[k] : s.end[k] - s.start[k];
            switch (s.rotateMode) {
            case RotateMode::Fast:
                // From 350 to 10 the difference is -340, which wraps to a turn of 20. A relative
                // angle is taken as given and may exceed half a turn.
                s.change[k] = s.relative ? diff : WrapAngle(diff);
                break;
            case RotateMode::FastBeyond360:
                s.change[k] = diff;
                break;
            case RotateMode::WorldAxisAdd:
            case RotateMode::LocalAxisAdd:
                s.change[k] = s.end[k];
                break;
            }
        }
        distance = V3(s.change).Length();
        break;
    }
    case ValueKind::Path: {
        // The current value becomes point 0, and the distances are running totals: legs of 3 and 4
        // give 0, 3, 7. Running this twice would insert a second start point.
        s.points.insert(s.points.begin(), V3(current));
        s.distances.clear();
        s.distances.push_back(0);
        for (std::size_t k = 1; k < s.points.size(); ++k)
            s.distances.push_back(s.distances.back() + Vector3::Distance(s.points[k - 1], s.points[k]));
        distance = s.distances.back();
        break;
    }
    case ValueKind::Shake:
        std::copy(current, current + 3, s.start);
        MakeShake(s);
        break;
    case ValueKind::Text:
        if (s.getter)
            s.getter(&s.startText);
        s.letterCount = RichText::CountLetters(s.text);
        s.buffer.reserve(s.text.size() + s.startText.size() + 32);
        distance = static_cast<float>(s.letterCount);
        break;
    default:
        break;
    }
    if (s.speedBased) {
        // Until now duration held a speed in units per second: a distance of 10 at speed 4 becomes
        // 2.5 seconds. A speed of zero or less gives duration 0, which finishes at once.
        float speed = s.duration;
        s.duration = speed > 0 ? distance / speed : 0;
    }
    return true;
}

void Manager::MakeShake(Slot& s) {
    // One offset per 1/vibrato seconds, each swinging roughly opposite to the last, from and back
    // to the resting value.
    int segments = std::max(2, static_cast<int>(std::lround(static_cast<float>(s.vibrato) * s.duration)));
    Vector3 strength = V3(s.end);
    // The first and last points are zero offsets, so the shake begins and ends exactly on the
    // resting value. At least two segments guarantee one real offset between them.
    s.points.clear();
    s.points.push_back(Vector3{});
    float angle = NextRandom() * 360.0f;
    for (int k = 1; k < segments; ++k) {
        // The first direction is fully random; with a randomness of 90 each later one lies 90 to
        // 270 degrees on from the last.
        if (k > 1)
            angle += 180.0f + (NextRandom() * 2 - 1) * s.randomness;
        // Five segments fade the offsets to 0.8, 0.6, 0.4 and 0.2 of the strength.
        float fade = s.fadeOut ? 1 - static_cast<float>(k) / static_cast<float>(segments) : 1.0f;
        float radians = angle * Deg2Rad;
        float depth = NextRandom() * 2 - 1;
        s.points.push_back(
            Vector3{std::cos(radians) * strength.x, std::sin(radians) * strength.y, depth * strength.z} *
            fade);
    }
    s.points.push_back(Vector3{});
}

bool Manager::Apply(Slot& s, float eased, int cycle, bool backward) {
    // Checked before every write, because the setter may reach into an object that is gone.
    if (s.hasToken && !s.token->alive) {
        MarkDead(s);
        return false;
    }
    float increment = s.loopType == LoopType::Incremental ? static_cast<float>(cycle) : 0.0f;
    switch (s.kind) {
    case ValueKind::None:
    case ValueKind::Sequence:
        return true;
    case ValueKind::Float:
    case ValueKind::Vector2:
    case ValueKind::Vector3:
    case ValueKind::Color: {
        int n = Components(s.kind);
        float v[4];
        for (int k = 0; k < n; ++k) {
            // Start 10, change 5, third loop (increment 2) and eased 0.5 give 22.5, or 23 with
            // snapping.
            v[k] = s.start[k] + s.change[k] * (eased + increment);
            if (s.snapping)
                v[k] = std::round(v[k]);
        }
        SetValue(s, v);
        return true;
    }
    case ValueKind::Quaternion: {
        Quaternion q = Quaternion::Slerp(Q(s.start), Q(s.change), eased);
        s.hot->setter(&q);
        return true;
    }
    case ValueKind::Rotation: {
        Vector3 turned = V3(s.change) * (eased + increment);
        Quaternion q;
        switch (s.rotateMode) {
        case RotateMode::Fast:
        case RotateMode::FastBeyond360:
            q = Quaternion::Euler(V3(s.start) + turned);
            break;
        case RotateMode::WorldAxisAdd:
            // The side of the product picks the axes: a turn on the left is about the world's, on
            // the right about the object's own.
            q = Quaternion::Euler(turned) * Q(s.startRotation);
            break;
        case RotateMode::LocalAxisAdd:
            q = Q(s.startRotation) * Quaternion::Euler(turned);
            break;
        }
        s.hot->setter(&q);
        return true;
    }
    case ValueKind::Jump: {
        Vector3 p = V3(s.start) + V3(s.change) * (eased + increment);
        // Each hop is a parabola peaking at jumpPower when f is 0.5: with 2 jumps, eased 0.25 is
        // the top of the first. At eased 1 the phase is whole and f is 0, so the jump lands on its
        // end point.
        float phase = eased * static_cast<float>(s.numJumps);
        float f = phase - std::floor(phase);
        p.y += s.jumpPower * 4 * f * (1 - f);
        s.hot->setter(&p);
        return true;
    }
    case ValueKind::Path:
        return ApplyPath(s, eased, cycle, backward);
    case ValueKind::Shake: {
        std::size_t segments = s.points.size() - 1;
        // Easing may overshoot, and an index below zero or past the last point would read outside
        // the list. At eased 1 with 4 segments, k is held at 3 and u becomes 1, which is the final
        // point.
        float x = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(segments);
        std::size_t k = std::min(static_cast<std::size_t>(x), segments - 1);
        float u = x - static_cast<float>(k);
        Vector3 p = V3(s.start) + Vector3::LerpUnclamped(s.points[k], s.points[k + 1], u);
        if (s.snapping)
            p = {std::round(p.x), std::round(p.y), std::round(p.z)};
        s.hot->setter(&p);
        return true;
    }
    case ValueKind::Text:
        ApplyText(s, eased);
        return true;
    }
    return true;
}

bool Manager::ApplyPath(Slot& s, float eased, int cycle, bool backward) {
    std::size_t last = s.points.size() - 1;
    float total = s.distances.back();
    float along = std::clamp(eased, 0.0f, 1.0f) * total;
    // Used as it stands once the whole length is covered, so the end is exact, and also when all
    // the points coincide.
    Vector3 p = s.points.back();
    std::size_t reached = last;
    if (last > 0 && along < total) {
        std::size_t k = 0;
        // Finds the leg holding this distance: with totals 0, 3, 7 and 5 travelled, k is 1 and u
        // is 0.5. Repeated points form legs of zero length, which the search steps over and the
        // division guards against.
        while (k + 1 < last && s.distances[k + 1] <= along)
            ++k;
        float leg = s.distances[k + 1] - s.distances[k];
        float u = leg > 0 ? (along - s.distances[k]) / leg : 1.0f;
        p = Vector3::LerpUnclamped(s.points[k], s.points[k + 1], u);
        reached = k;
    }
    if (s.snapping)
        p = {std::round(p.x), std::round(p.y), std::round(p.z)};
    s.hot->setter(&p);
    if (backward || !s.onWaypoint)
        return true;
    // A new loop starts counting from its first point again; RestartSlot forces the same by
    // setting pathCycle to -1.
    if (s.pathCycle != cycle) {
        s.pathCycle = cycle;
        s.lastWaypoint = 0;
    }
    // A step that passes several waypoints reports each in order, after the setter has moved the
    // object. The counter advances before the call.
    while (s.lastWaypoint < static_cast<int>(reached)) {
        ++s.lastWaypoint;
        FireWaypoint(s, s.lastWaypoint);
        if (s.state != SlotState::Active)
            return false;
    }
    return true;
}

void Manager::ApplyText(Slot& s, float eased) {
    // Rounds to the nearest letter: 0.46 of 10 letters shows 5. The clamp absorbs easing that
    // overshoots.
    int letters = std::clamp(static_cast<int>(std::lround(eased * static_cast<float>(s.letterCount))), 0,
                             s.letterCount);
    // The setter runs only when another letter count is due. The initial -1 matches no count, so
    // the first step always writes.
    if (letters == s.typedLetters)
        return;
    s.typedLetters = letters;
    s.buffer.clear();
    // The new text overwrites the old from the front: the typed letters, then what remains of the
    // old text after that many.
    RichText::AppendTyped(s.text, letters, s.buffer);
    RichText::AppendPlainAfter(s.startText, letters, s.buffer);
    // The view points into the buffer, which the next change rewrites, so a setter that keeps the
    // text must copy it.
    std::string_view view = s.buffer;
    s.hot->setter(&view);
}

// Children are driven in timeline order going forwards and in reverse order going backwards, so
// that after a rewind every child shows its start value. Callbacks fire only going forwards.
void Manager::SequenceGoto(std::uint32_t id, int cycle, float eased) {
    Slot& s = At(id);
    float length = s.duration;
    float target = std::clamp(eased * length, 0.0f, length);
    // A position of -1 lies before every child starting at 0. Starting from 0 instead, an instant
    // callback there would fail the from < end test and never fire.
    if (s.sequenceCycle < 0) {
        s.sequenceCycle = 0;
        s.sequencePosition = -1;
    }
    if (cycle == s.sequenceCycle) {
        SequenceMove(id, s.sequencePosition, target);
    } else if (cycle > s.sequenceCycle) {
        // Finishes the old loop to whichever end it was heading for before entering the new one.
        // Loops skipped whole in a single step are not played.
        bool wasBackward = s.loopType == LoopType::Yoyo && s.sequenceCycle % 2 == 1;
        float oldEnd = wasBackward ? 0 : length;
        SequenceMove(id, s.sequencePosition, oldEnd);
        if (s.state != SlotState::Active)
            return;
        if (s.loopType == LoopType::Yoyo) {
            bool nowBackward = cycle % 2 == 1;
            SequenceMove(id, nowBackward ? length : -1, target);
        } else {
            // Rewinding first puts the children back on their start values and re-arms the instant
            // ones; then the new loop plays from before 0.
            SequenceMove(id, length, 0);
            if (s.state != SlotState::Active)
                return;
            SequenceMove(id, -1, target);
        }
    } else {
        // The loop number can fall when a parent sequence rewinds this one: go back to the start,
        // then forward to the target.
        SequenceMove(id, s.sequencePosition, 0);
        if (s.state != SlotState::Active)
            return;
        SequenceMove(id, -1, target);
    }
    s.sequenceCycle = cycle;
    s.sequencePosition = target;
}

void Manager::SequenceMove(std::uint32_t id, float from, float to) {
    Slot& s = At(id);
    if (from == to)
        return;
    if (to > from) {
        for (std::size_t i = 0; i < s.items.size(); ++i) {
            if (s.state != SlotState::Active)
                return;
            // Goto can run callbacks, so the item is copied and no reference into the list is held
            // across the call.
            SequenceItem item = s.items[i];
            if (At(item.id).state != SlotState::Active)
                continue; // dropped by safe mode
            float end = item.start + item.length;
            // Children finished before from or starting after to are left alone. For a child at 1
            // lasting 2, a move from 0 to 5 drives it to exactly 2.
            if (to >= item.start && from < end)
                Goto(item.id, to >= end ? item.length : to - item.start); // exact end despite rounding
        }
    } else {
        // When two children write the same property, the earlier one is rewound last and its start
        // value is what remains.
        for (std::size_t i = s.items.size(); i-- > 0;) {
            if (s.state != SlotState::Active)
                return;
            SequenceItem item = s.items[i];
            Slot& child = At(item.id);
            if (child.state != SlotState::Active)
                continue;
            if (item.length <= 0) {
                if (from >= item.start && to <= item.start) {
                    child.completedLoops = 0; // an instant child (a callback) fires again next time
                    child.hot->position = 0;
                }
            } else if (from > item.start && to < item.start + item.length) {
                Goto(item.id, to <= item.start ? 0.0f : to - item.start);
            }
        }
    }
}

// Puts the tween back to its beginning without starting it afresh: started stays true, so the
// captured start and change are reused and the Start event does not fire again.
void Manager::RestartSlot(std::uint32_t id) {
    Slot& s = At(id);
    if (s.nested) {
        Log::Warning(
            "[Tween] A tween inside a sequence cannot be restarted on its own: restart the sequence");
        return;
    }
    if (s.started) {
        if (s.kind == ValueKind::Sequence) {
            if (s.sequencePosition > 0)
                SequenceMove(id, s.sequencePosition, 0);
            // The rewind above does not run at position 0, yet an instant child placed there may
            // have fired already, so all of them are re-armed.
            for (const SequenceItem& item : s.items)
                if (item.length <= 0)
                    At(item.id).completedLoops = 0;
            s.sequenceCycle = -1;
            s.sequencePosition = -1;
        } else {
            // Forces the text to be written even if the letter count is unchanged.
            s.typedLetters = -1;
            Apply(s, Evaluate(s.ease, 0, s.overshoot, s.period), 0, false);
            // Set after Apply, which would otherwise store cycle 0 here and leave the old waypoint
            // count in force.
            s.pathCycle = -1;
        }
        if (s.state != SlotState::Active)
            return;
    }
    // Back to 0 means the delay runs again.
    s.hot->position = 0;
    s.completedLoops = 0;
    s.paused = false;
    // The fast copy still holds the timing of the old loop, so the next update must take the full
    // path.
    s.hot->fast = false;
}

} // namespace Engine::Tween
