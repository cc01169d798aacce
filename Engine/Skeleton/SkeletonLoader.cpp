/*
 * Turns the JSON text of a skeleton into a filled SkeletonData, or into one error message that
 * says where the problem is. LoadSkeletonFile reads the bytes and hands them to LoadSkeletonData,
 * which parses them and runs a Loader over the result. The Loader works section by section,
 * replacing names with indexes into what it has already stored, so the sections must be loaded in
 * a fixed order. Helpers carry the path of the value being read, and the first violation throws a
 * LoadError that LoadSkeletonData turns into the message, dropping the half-filled data.
 */
#include "Engine/Skeleton/SkeletonLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Engine::Skeleton {

namespace {

// File order matters for bones, slots and skins and makes the first reported error the first one
// in the file, so keep objects in the order they were written.
using Json = nlohmann::ordered_json;

// 16 x 1048576 = 16777216 bytes. The error text in LoadSkeletonFile spells the limit out as 16
// MiB, so change both together. Text passed straight to LoadSkeletonData is not measured against
// it.
constexpr std::uintmax_t MaxFileBytes = 16u << 20;

// Thrown by Fail and caught in LoadSkeletonData. It does not derive from std::exception, so a
// handler for that type would not catch it.
struct LoadError {
    std::string path;
    std::string message;
};

// Being noreturn, it lets callers use a value right after its check and lets ParseCurve end
// without a return.
[[noreturn]] void Fail(const std::string& path, std::string message) {
    throw LoadError{path, std::move(message)};
}

// Builds paths together with At: index 2 of "bones" joined with "parent" gives "bones[2].parent".
// An empty path adds no leading dot, which is how top-level fields are reported.
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string At(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::string Quote(std::string_view s) {
    return std::string("'").append(s).append("'");
}

// A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

const char* TypeName(const Json& j) {
    if (j.is_object())
        return "an object";
    if (j.is_array())
        return "a list";
    if (j.is_string())
        return "text";
    if (j.is_number())
        return "a number";
    if (j.is_boolean())
        return "true/false";
    return "null";
}

void ExpectObject(const Json& j, const std::string& path) {
    if (!j.is_object())
        Fail(path, std::string("expected an object, found ") + TypeName(j));
}

void ExpectArray(const Json& j, const std::string& path) {
    if (!j.is_array())
        Fail(path, std::string("expected a list, found ") + TypeName(j));
}

// Misspelt fields would otherwise be ignored silently and the designer left wondering.
void CheckFields(const Json& obj, const std::string& path, std::initializer_list<std::string_view> allowed) {
    // Keys are visited in file order, so the first unlisted one is reported.
    for (const auto& [key, value] : obj.items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            Fail(Join(path, key), "unknown field");
}

float AsNumber(const Json& j, const std::string& path) {
    if (!j.is_number())
        Fail(path, std::string("expected a number, found ") + TypeName(j));
    // Read as a double so that the range is tested before narrowing. The limit of 1e30 lies below
    // the largest float, about 3.4e38, so the cast cannot overflow.
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > 1e30)
        Fail(path, "number out of range");
    return static_cast<float>(v);
}

// The fallback stands in for an absent field only. A field that is present but null goes to
// AsNumber and fails there.
float NumberField(const Json& obj, const std::string& path, const char* key, float fallback) {
    auto it = obj.find(key);
    return it == obj.end() ? fallback : AsNumber(*it, Join(path, key));
}

float RequiredNumber(const Json& obj, const std::string& path, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end())
        Fail(Join(path, key), "missing");
    return AsNumber(*it, Join(path, key));
}

int IntField(const Json& obj, const std::string& path, const char* key, int fallback) {
    auto it = obj.find(key);
    if (it == obj.end())
        return fallback;
    // The parser stores a literal such as 3.0 as floating point, so it is refused here although
    // its value is whole.
    if (!it->is_number_integer())
        Fail(Join(path, key), std::string("expected a whole number, found ") + TypeName(*it));
    long long v = it->get<long long>();
    if (v < INT32_MIN || v > INT32_MAX)
        Fail(Join(path, key), "number out of range");
    return static_cast<int>(v);
}

// As with numbers, the fallback covers only an absent field; null is an error. An empty text is
// returned as it is, and callers that cannot accept one test for it.
std::string StringField(const Json& obj, const std::string& path, const char* key, std::string fallback) {
    auto it = obj.find(key);
    if (it == obj.end())
        return fallback;
    if (!it->is_string())
        Fail(Join(path, key), std::string("expected text, found ") + TypeName(*it));
    return it->get<std::string>();
}

std::string RequiredName(const Json& obj, const std::string& path) {
    auto it = obj.find("name");
    if (it == obj.end())
        Fail(Join(path, "name"), "missing");
    // The type test has to come first, since get_ref throws the library's own exception when the
    // value is not text.
    if (!it->is_string() || it->get_ref<const std::string&>().empty())
        Fail(Join(path, "name"), "expected a non-empty name");
    return it->get<std::string>();
}

Color ParseColor(const Json& j, const std::string& path) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        Fail(path, "expected a colour [r, g, b] or [r, g, b, a] with values 0..1");
    // Starting from ones makes a missing alpha opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1). The
    // size test above keeps the loop within these four elements.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        c[i] = AsNumber(j[i], At(path, i));
        if (c[i] < 0 || c[i] > 1)
            Fail(At(path, i), "colour values lie within 0..1");
    }
    return {c[0], c[1], c[2], c[3]};
}

// No "curve" field means linear, the default of Curve. An unknown word, a list of the wrong length
// or a value of another type leaves the branches without returning and reaches the Fail at the
// end.
Curve ParseCurve(const Json& key, const std::string& path) {
    auto it = key.find("curve");
    if (it == key.end())
        return {};
    std::string curvePath = Join(path, "curve");
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        if (s == "linear")
            return {};
        if (s == "stepped")
            return {CurveType::Stepped};
    } else if (it->is_array() && it->size() == 4) {
        // Only the two time controls are limited to 0..1. The value controls may leave that range,
        // so [0.3, 0, 0.7, 1.2] is accepted.
        Curve c{CurveType::Bezier};
        c.cx1 = AsNumber((*it)[0], At(curvePath, 0));
        c.cy1 = AsNumber((*it)[1], At(curvePath, 1));
        c.cx2 = AsNumber((*it)[2], At(curvePath, 2));
        c.cy2 = AsNumber((*it)[3], At(curvePath, 3));
        // Outside 0..1 the curve could go back in time and have two values at one moment.
        if (c.cx1 < 0 || c.cx1 > 1)
            Fail(At(curvePath, 0), "a bezier's time control lies within 0..1");
        if (c.cx2 < 0 || c.cx2 > 1)
            Fail(At(curvePath, 2), "a bezier's time control lies within 0..1");
        return c;
    }
    Fail(curvePath, "expected \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
}

// Fills the SkeletonData it is given and keeps only a reference to it, so the data must outlive
// the loader. A failure throws midway and leaves the data incomplete; the caller has to discard
// it. An object is meant for a single Load, because setupNames must stay parallel to the slots.
class Loader {
public:
    explicit Loader(SkeletonData& d) : data(d) {}

    // The order is fixed by the lookups: slots refer to bones, skins are sized by the slot count,
    // setup attachments need the skins, and clips refer to all of these and to the events. Only
    // the bones are mandatory.
    void Load(const Json& root) {
        ExpectObject(root, "document");
        CheckFields(root, "", {"bones", "slots", "skins", "events", "clips"});
        auto bones = root.find("bones");
        if (bones == root.end())
            Fail("bones", "missing: a skeleton needs at least one bone");
        LoadBones(*bones);
        if (auto it = root.find("slots"); it != root.end())
            LoadSlots(*it);
        if (auto it = root.find("skins"); it != root.end())
            LoadSkins(*it);
        // Runs even without a "skins" section; a slot that names a setup attachment then fails, as
        // no skin can supply it.
        CheckSetupAttachments();
        if (auto it = root.find("events"); it != root.end())
            LoadEvents(*it);
        if (auto it = root.find("clips"); it != root.end())
            LoadClips(*it);
    }

private:
    SkeletonData& data;
    std::vector<std::string> setupNames; // per slot, resolved once the skins are known

    void LoadBones(const Json& list) {
        ExpectArray(list, "bones");
        if (list.empty())
            Fail("bones", "a skeleton needs at least one bone");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string path = At("bones", i);
            const Json& j = list[i];
            ExpectObject(j, path);
            CheckFields(j, path, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY", "length"});
            BoneData b;
            b.name = RequiredName(j, path);
            // Searches the bones stored so far, so the second of two equal names is the one
            // reported.
            if (data.FindBone(b.name) >= 0)
                Fail(Join(path, "name"), "a bone named " + Quote(b.name) + " already exists");
            // An absent parent and an empty one both leave the index at -1, which makes the bone a
            // root. More than one root is allowed.
            std::string parent = StringField(j, path, "parent", "");
            if (!parent.empty()) {
                // The bone itself is stored only at the end of the loop, so naming itself or a
                // later bone finds nothing. This guarantees parent < own index, which also rules
                // out cycles and which UpdateWorldTransforms relies on.
                b.parent = data.FindBone(parent);
                if (b.parent < 0)
                    Fail(Join(path, "parent"),
                         "unknown bone " + Quote(parent) + " (a parent comes before its children)");
            }
            b.x = NumberField(j, path, "x", 0);
            b.y = NumberField(j, path, "y", 0);
            b.rotation = NumberField(j, path, "rotation", 0);
            b.scaleX = NumberField(j, path, "scaleX", 1);
            b.scaleY = NumberField(j, path, "scaleY", 1);
            b.length = NumberField(j, path, "length", 0);
            if (b.length < 0)
                Fail(Join(path, "length"), "must not be negative");
            data.bones.push_back(std::move(b));
        }
    }

    void LoadSlots(const Json& list) {
        ExpectArray(list, "slots");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string path = At("slots", i);
            const Json& j = list[i];
            ExpectObject(j, path);
            CheckFields(j, path, {"name", "bone", "attachment", "color"});
            SlotData s;
            s.name = RequiredName(j, path);
            if (data.FindSlot(s.name) >= 0)
                Fail(Join(path, "name"), "a slot named " + Quote(s.name) + " already exists");
            auto bone = j.find("bone");
            if (bone == j.end() || !bone->is_string())
                Fail(Join(path, "bone"), "expected the name of the slot's bone");
            // A slot has no default bone: UpdateWorldTransforms indexes the bones with this value
            // unchecked, so an unknown name must stop the load.
            s.bone = data.FindBone(bone->get<std::string>());
            if (s.bone < 0)
                Fail(Join(path, "bone"), "unknown bone " + Quote(bone->get<std::string>()));
            // An absent field, null and an empty text all leave this empty, meaning that the slot
            // starts with nothing in it. A real name cannot be checked yet, because the skins come
            // later.
            std::string setup;
            if (auto a = j.find("attachment"); a != j.end() && !a->is_null()) {
                if (!a->is_string())
                    Fail(Join(path, "attachment"), "expected an attachment name or null");
                setup = a->get<std::string>();
            }
            if (auto c = j.find("color"); c != j.end())
                s.color = ParseColor(*c, Join(path, "color"));
            // Both lists grow together, so setupNames[i] belongs to data.slots[i] when
            // CheckSetupAttachments walks them.
            setupNames.push_back(std::move(setup));
            data.slots.push_back(std::move(s));
        }
    }

    // Gives equal names one index across all slots and skins. A slot can therefore keep its name
    // index when the skin changes, and each skin answers with its own attachment for it. Indexes
    // follow first use, starting at 0.
    int InternName(const std::string& name) {
        int i = data.FindAttachmentName(name);
        if (i >= 0)
            return i;
        data.attachmentNames.push_back(name);
        return static_cast<int>(data.attachmentNames.size()) - 1;
    }

    // An attachment name is valid for a slot when some skin gives that slot an attachment so named.
    bool SlotHasAttachment(int slot, int name) const {
        for (const SkinData& skin : data.skins)
            if (skin.Find(slot, name))
                return true;
        return false;
    }

    // Turns a name into its index only if some skin offers it for this very slot; having it on
    // another slot is not enough. Unlike InternName it adds nothing, so a misspelt name fails
    // instead of becoming a new entry. It can be used only after the skins are loaded.
    int ResolveAttachment(int slot, const std::string& name, const std::string& path) const {
        int id = data.FindAttachmentName(name);
        if (id < 0 || !SlotHasAttachment(slot, id))
            Fail(path,
                 "no skin has an attachment " + Quote(name) + " for slot " + Quote(data.slots[slot].name));
        return id;
    }

    void LoadSkins(const Json& list) {
        ExpectArray(list, "skins");
        for (size_t i = 0; i < list.size(); ++i) {
            std::string path = At("skins", i);
            const Json& j = list[i];
            ExpectObject(j, path);
            CheckFields(j, path, {"name", "attachments"});
            SkinData skin;
            skin.name = RequiredName(j, path);
            if (data.FindSkin(skin.name) >= 0)
                Fail(Join(path, "name"), "a skin named " + Quote(skin.name) + " already exists");
            // Skin indexes count from the default skin, so it has to be the first one.
            if (skin.name == "default" && i != 0)
                Fail(Join(path, "name"), "the default skin must be the first skin");
            // Each skin gets a list for every slot, empty where it has nothing, so a slot index
            // fits all skins alike.
            skin.slots.resize(data.slots.size());
            if (auto a = j.find("attachments"); a != j.end()) {
                std::string attPath = Join(path, "attachments");
                ExpectObject(*a, attPath);
                for (const auto& [slotName, attachments] : a->items()) {
                    std::string slotPath = Join(attPath, slotName);
                    // The slot's position in the file gives the index, so a skin may list its
                    // slots in any order.
                    int slot = data.FindSlot(slotName);
                    if (slot < 0)
                        Fail(slotPath, "unknown slot " + Quote(slotName));
                    ExpectObject(attachments, slotPath);
                    for (const auto& [name, att] : attachments.items())
                        skin.slots[slot].push_back(LoadAttachment(att, Join(slotPath, name), name));
                }
            }
            // The check above has already ensured that a skin with this name is at index 0.
            // Without one, defaultSkin stays -1 and Resolve has no fallback.
            if (skin.name == "default")
                data.defaultSkin = 0;
            data.skins.push_back(std::move(skin));
        }
    }

    AttachmentData LoadAttachment(const Json& j, const std::string& path, const std::string& name) {
        ExpectObject(j, path);
        CheckFields(j, path,
                    {"sprite", "x", "y", "rotation", "scaleX", "scaleY", "width", "height", "pivot"});
        if (name.empty())
            Fail(path, "an attachment needs a name");
        AttachmentData a;
        a.name = InternName(name);
        // The attachment's own name serves as the sprite name unless one is given, so an
        // attachment "sword" without this field draws the sprite "sword". An explicit empty text
        // is refused just below.
        a.sprite = StringField(j, path, "sprite", name);
        if (a.sprite.empty())
            Fail(Join(path, "sprite"), "expected a sprite name");
        a.x = NumberField(j, path, "x", 0);
        a.y = NumberField(j, path, "y", 0);
        a.rotation = NumberField(j, path, "rotation", 0);
        a.scaleX = NumberField(j, path, "scaleX", 1);
        a.scaleY = NumberField(j, path, "scaleY", 1);
        // Size has no sensible default, so both fields must be present and positive.
        a.width = RequiredNumber(j, path, "width");
        a.height = RequiredNumber(j, path, "height");
        if (a.width <= 0)
            Fail(Join(path, "width"), "must be greater than 0");
        if (a.height <= 0)
            Fail(Join(path, "height"), "must be greater than 0");
        // Without this field the pivot stays at the centre, (0.5, 0.5). With [0.5, 0] and height
        // 40 the rectangle reaches from 0 to 40 above the origin.
        if (auto p = j.find("pivot"); p != j.end()) {
            std::string pivotPath = Join(path, "pivot");
            if (!p->is_array() || p->size() != 2)
                Fail(pivotPath, "expected [x, y]");
            a.pivot = {AsNumber((*p)[0], At(pivotPath, 0)), AsNumber((*p)[1], At(pivotPath, 1))};
        }
        // Needs the placement fields read above. Size and pivot are left out, because
        // DrawItem::Corners applies them.
        a.local = Affine2::TRS(a.x, a.y, a.rotation, a.scaleX, a.scaleY);
        return a;
    }

    // Finishes what LoadSlots postponed. Slots with an empty setup name keep setupAttachment at
    // -1; the others must name something a skin offers them. The path is rebuilt from the index,
    // so the error still points at the slot's own field.
    void CheckSetupAttachments() {
        for (size_t i = 0; i < data.slots.size(); ++i)
            if (!setupNames[i].empty())
                data.slots[i].setupAttachment =
                    ResolveAttachment(static_cast<int>(i), setupNames[i], Join(At("slots", i), "attachment"));
    }

    // Declares the events that clips may fire. The values given here are defaults that a key in a
    // clip can override, and a field left out is 0 or an empty text.
    void LoadEvents(const Json& obj) {
        ExpectObject(obj, "events");
        for (const auto& [name, j] : obj.items()) {
            std::string path = Join("events", name);
            if (name.empty())
                Fail(path, "an event needs a name");
            ExpectObject(j, path);
            CheckFields(j, path, {"int", "float", "string"});
            EventData e;
            e.name = name;
            e.intValue = IntField(j, path, "int", 0);
            e.floatValue = NumberField(j, path, "float", 0);
            e.stringValue = StringField(j, path, "string", "");
            data.events.push_back(std::move(e));
        }
    }

    // Checks a key's time against the previous key and returns it.
    static float KeyTime(const Json& key, const std::string& path, float previous) {
        // A key without a time counts as time 0, so it passes only while the previous key is at 0
        // too.
        float t = NumberField(key, path, "time", 0);
        if (t < 0)
            Fail(Join(path, "time"), "must not be negative");
        // Equal times pass: 0, 0.5, 0.5 is accepted and makes a jump, while 0.5 followed by 0.4 is
        // refused. Callers start with previous = 0, so the first key may have any time from 0 up.
        if (t < previous)
            Fail(path, "time goes backwards");
        return t;
    }

    // Reads the keys of bone and colour timelines alike. `property` selects the bone fields; a
    // null pointer means a colour timeline. Each key adds one time, one curve and `stride` values,
    // which keeps the three lists in step: the values of scale key 2 start at index 2 * 2 = 4.
    CurveTimeline LoadCurveKeys(const Json& list, const std::string& path, BoneProperty* property) {
        ExpectArray(list, path);
        CurveTimeline tl;
        bool rotate = property && *property == BoneProperty::Rotate;
        bool color = !property;
        tl.stride = rotate ? 1 : color ? 4 : 2;
        // An axis left out gets the value that changes nothing: 1 for scale, which multiplies, and
        // 0 for translate, which adds. A scale key with only x = 2 becomes (2, 1).
        float fallback = property && *property == BoneProperty::Scale ? 1.0f : 0.0f;
        float previous = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            std::string keyPath = At(path, i);
            const Json& key = list[i];
            ExpectObject(key, keyPath);
            if (rotate)
                CheckFields(key, keyPath, {"time", "value", "curve"});
            else if (color)
                CheckFields(key, keyPath, {"time", "color", "curve"});
            else
                CheckFields(key, keyPath, {"time", "x", "y", "curve"});
            previous = KeyTime(key, keyPath, previous);
            tl.times.push_back(previous);
            if (rotate) {
                tl.values.push_back(NumberField(key, keyPath, "value", 0));
            } else if (color) {
                // Colour has no neutral fallback here, so each key must state one.
                auto c = key.find("color");
                if (c == key.end())
                    Fail(Join(keyPath, "color"), "missing");
                Color v = ParseColor(*c, Join(keyPath, "color"));
                tl.values.insert(tl.values.end(), {v.r, v.g, v.b, v.a});
            } else {
                tl.values.push_back(NumberField(key, keyPath, "x", fallback));
                tl.values.push_back(NumberField(key, keyPath, "y", fallback));
            }
            tl.curves.push_back(ParseCurve(key, keyPath));
        }
        return tl;
    }

    void LoadClips(const Json& obj) {
        ExpectObject(obj, "clips");
        for (const auto& [name, j] : obj.items()) {
            std::string path = Join("clips", name);
            if (name.empty())
                Fail(path, "a clip needs a name");
            ExpectObject(j, path);
            CheckFields(j, path, {"duration", "bones", "slots", "events"});
            ClipData clip;
            clip.name = name;
            // Time of the latest key in the clip, collected over all its timelines and events. It
            // becomes the default duration.
            float lastKey = 0;
            // Key times never decrease within a timeline, so its last one is its largest.
            auto noteLast = [&](const std::vector<float>& times) {
                if (!times.empty())
                    lastKey = std::max(lastKey, times.back());
            };
            if (auto b = j.find("bones"); b != j.end()) {
                std::string bonesPath = Join(path, "bones");
                ExpectObject(*b, bonesPath);
                for (const auto& [boneName, timelines] : b->items()) {
                    std::string bonePath = Join(bonesPath, boneName);
                    int bone = data.FindBone(boneName);
                    if (bone < 0)
                        Fail(bonePath, "unknown bone " + Quote(boneName));
                    ExpectObject(timelines, bonePath);
                    for (const auto& [kind, keys] : timelines.items()) {
                        // The property has to be set before the keys are read, because
                        // LoadCurveKeys takes the allowed fields, the stride and the fallback from
                        // it.
                        BoneTimeline tl;
                        tl.bone = bone;
                        if (kind == "rotate")
                            tl.property = BoneProperty::Rotate;
                        else if (kind == "translate")
                            tl.property = BoneProperty::Translate;
                        else if (kind == "scale")
                            tl.property = BoneProperty::Scale;
                        else
                            Fail(Join(bonePath, kind),
                                 "unknown timeline (expected rotate, translate or scale)");
                        tl.keys = LoadCurveKeys(keys, Join(bonePath, kind), &tl.property);
                        noteLast(tl.keys.times);
                        // An empty key list is valid but stores no timeline, so each stored one
                        // has at least one key. The slot timelines below follow the same rule.
                        if (!tl.keys.times.empty())
                            clip.bones.push_back(std::move(tl));
                    }
                }
            }
            if (auto s = j.find("slots"); s != j.end()) {
                std::string slotsPath = Join(path, "slots");
                ExpectObject(*s, slotsPath);
                for (const auto& [slotName, timelines] : s->items()) {
                    std::string slotPath = Join(slotsPath, slotName);
                    int slot = data.FindSlot(slotName);
                    if (slot < 0)
                        Fail(slotPath, "unknown slot " + Quote(slotName));
                    ExpectObject(timelines, slotPath);
                    for (const auto& [kind, keys] : timelines.items()) {
                        std::string tlPath = Join(slotPath, kind);
                        if (kind == "color") {
                            // The null property makes LoadCurveKeys read colours, with four values
                            // per key.
                            ColorTimeline tl{slot, LoadCurveKeys(keys, tlPath, nullptr)};
                            noteLast(tl.keys.times);
                            if (!tl.keys.times.empty())
                                clip.colors.push_back(std::move(tl));
                        } else if (kind == "attachment") {
                            AttachmentTimeline tl = LoadAttachmentKeys(keys, tlPath, slot);
                            noteLast(tl.times);
                            if (!tl.times.empty())
                                clip.attachments.push_back(std::move(tl));
                        } else {
                            Fail(tlPath, "unknown timeline (expected attachment or color)");
                        }
                    }
                    // Recorded once for the slot, however many kinds of timeline it has.
                    if (std::find(clip.keyedSlots.begin(), clip.keyedSlots.end(), slot) ==
                        clip.keyedSlots.end())
                        clip.keyedSlots.push_back(slot);
                }
            }
            if (auto e = j.find("events"); e != j.end()) {
                LoadEventKeys(*e, Join(path, "events"), clip);
                // LoadEventKeys enforces ascending times, so the last event is the latest.
                if (!clip.events.empty())
                    lastKey = std::max(lastKey, clip.events.back().time);
            }
            // A clip without keys and without a duration field ends up with duration 0.
            clip.duration = lastKey;
            if (auto d = j.find("duration"); d != j.end()) {
                float duration = AsNumber(*d, Join(path, "duration"));
                // A duration may extend the clip past its last key but not cut keys off: with the
                // last key at 1.2, 1.5 is accepted and 1 is refused. As lastKey is at least 0,
                // negative durations fail here too.
                if (duration < lastKey)
                    Fail(Join(path, "duration"),
                         Number(duration) + " is before the clip's last key at " + Number(lastKey));
                clip.duration = duration;
            }
            data.clips.push_back(std::move(clip));
        }
    }

    // Stores name indexes instead of values and has no curves, since an attachment cannot be
    // blended. The name is required in each key, and only an explicit null empties the slot;
    // leaving the field out is an error.
    AttachmentTimeline LoadAttachmentKeys(const Json& list, const std::string& path, int slot) {
        ExpectArray(list, path);
        AttachmentTimeline tl;
        tl.slot = slot;
        float previous = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            std::string keyPath = At(path, i);
            const Json& key = list[i];
            ExpectObject(key, keyPath);
            CheckFields(key, keyPath, {"time", "name"});
            previous = KeyTime(key, keyPath, previous);
            auto n = key.find("name");
            if (n == key.end())
                Fail(Join(keyPath, "name"), "missing (null empties the slot)");
            int id = -1;
            if (!n->is_null()) {
                if (!n->is_string())
                    Fail(Join(keyPath, "name"), "expected an attachment name or null");
                // Checked against all skins, not one in particular, so a key may name an
                // attachment that the skin worn later lacks.
                id = ResolveAttachment(slot, n->get<std::string>(), Join(keyPath, "name"));
            }
            tl.times.push_back(previous);
            tl.names.push_back(id);
        }
        return tl;
    }

    void LoadEventKeys(const Json& list, const std::string& path, ClipData& clip) {
        ExpectArray(list, path);
        float previous = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            std::string keyPath = At(path, i);
            const Json& key = list[i];
            ExpectObject(key, keyPath);
            CheckFields(key, keyPath, {"time", "name", "int", "float", "string"});
            EventKey e;
            // Events may share a time; they then keep the order in which the file lists them.
            e.time = previous = KeyTime(key, keyPath, previous);
            std::string name = RequiredName(key, keyPath);
            // Events are declared before clips are loaded, so an unknown name here is an error and
            // no new event is created.
            e.event = data.FindEvent(name);
            if (e.event < 0)
                Fail(Join(keyPath, "name"), "unknown event " + Quote(name) + " (declare it under events)");
            const EventData& declared = data.events[e.event];
            // Each value falls back to the declared one separately: a key that sets only "int"
            // keeps the declared float and text. The result is stored in the key, so reading it
            // needs no second lookup.
            e.intValue = IntField(key, keyPath, "int", declared.intValue);
            e.floatValue = NumberField(key, keyPath, "float", declared.floatValue);
            e.stringValue = StringField(key, keyPath, "string", declared.stringValue);
            clip.events.push_back(std::move(e));
        }
    }
};

} // namespace

// Fails in two stages, first on the JSON syntax and then on the content. Either way the result
// holds a null pointer and a message that starts with the file name, or with a placeholder when
// none was given. On success the message is empty.
SkeletonLoadResult LoadSkeletonData(std::string_view jsonText, std::string_view fileName) {
    std::string file(fileName.empty() ? std::string_view("<skeleton>") : fileName);
    Json root;
    try {
        root = Json::parse(jsonText.begin(), jsonText.end());
    } catch (const Json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix: the position is what helps.
        std::string what = e.what();
        // The rfind from position 0 tests whether the text starts with the prefix; without it the
        // message is kept whole. The cut is at close + 2, past the bracket and the space.
        if (auto close = what.find("] "); what.rfind("[json.", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        return {nullptr, file + ": not valid JSON: " + what};
    }
    auto data = std::make_shared<SkeletonData>();
    data->fileName = file;
    try {
        Loader(*data).Load(root);
    } catch (const LoadError& e) {
        // Yields messages such as "hero.json: bones[2].length: must not be negative".
        return {nullptr, file + ": " + (e.path.empty() ? std::string() : e.path + ": ") + e.message};
    } catch (const Json::exception& e) {
        return {nullptr, file + ": " + e.what()};
    }
    return {std::move(data), {}};
}

// `path` is what gets opened, while `fileName` is only the name used in messages and stored in the
// data; when empty, the path takes its place.
SkeletonLoadResult LoadSkeletonFile(const std::string& path, std::string_view fileName) {
    std::string file = fileName.empty() ? path : std::string(fileName);
    // Binary mode keeps the size measured below equal to the number of bytes read; text mode may
    // translate line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {nullptr, file + ": cannot open the file"};
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg returns -1 on failure, which must be caught before the cast to an unsigned type makes
    // it huge.
    if (size < 0)
        return {nullptr, file + ": cannot read the file"};
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<std::uintmax_t>(size) > MaxFileBytes)
        return {nullptr, file + ": file is larger than 16 MiB"};
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    // Delivering fewer bytes than measured counts as a failure. An empty file passes with a read
    // of 0 bytes and is then reported as invalid JSON.
    if (!in.read(text.data(), size))
        return {nullptr, file + ": cannot read the file"};
    return LoadSkeletonData(text, file);
}

} // namespace Engine::Skeleton
