/*
 * Parses a .NET binary object stream held in memory and extracts the single string member of its
 * root class. ReadHeader supplies the root id, ReadRecords fills the maps of libraries, class
 * descriptions and objects, and Resolve then checks the references and picks the root, which is
 * possible only once the whole stream has been read. Names and texts stay views into the input
 * until Resolve copies the wanted ones. A step that fails leaves its message in the cursor and
 * returns false, and Read turns that into a result without an object.
 */
#include "Engine/Serialization/Nrbf/NrbfReader.h"

#include "Engine/Serialization/Nrbf/NrbfCursor.h"
#include "Engine/Serialization/Nrbf/NrbfFormat.h"
#include "Engine/Serialization/Nrbf/NrbfUtf8.h"

#include <map>
#include <string_view>
#include <vector>

namespace Engine::Nrbf {
namespace {

// Each record takes at least one byte, so these only bound the bookkeeping for very large inputs;
// a save file holds five records.
constexpr std::size_t kMaxRecords = std::size_t{1} << 20;
// Inclusive limit, tested before the vector of names is sized from the count in the stream.
constexpr std::int32_t kMaxMembers = 4096;
// Inline class objects nest through recursion; the cap keeps a hostile stream off the stack limit.
constexpr int kMaxDepth = 32;

// The defaults describe a member whose value is a record of its own, which is what TypeOf returns
// for a class without type info. The primitive field has a meaning only when binary is Primitive
// or PrimitiveArray.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;
};

// The description of a class, kept apart from its objects because later ClassWithId records share
// it. The names are views into the input.
struct ClassMeta {
    std::string_view name;
    std::vector<std::string_view> memberNames;
    // One per member when the record carries member types; without them every value is a record.
    std::vector<MemberType> memberTypes;
    // Set from the record kind. When true, ReadMemberTypes has given memberTypes the same length
    // as memberNames, which TypeOf relies on when it indexes.
    bool hasTypes = false;
    bool system = false;
    // Read only for classes that are not system classes; for those it stays 0 and must not be
    // looked up.
    std::int32_t libraryId = 0;

    MemberType TypeOf(std::size_t index) const { return hasTypes ? memberTypes[index] : MemberType{}; }
};

// Tells how a member was stored, not what it finally means: a Reference may turn out to point to a
// string or to a class object, which Resolve finds out.
enum class ValueKind { Null, String, Reference, Primitive, Object };

// The id is filled for strings, references and inline objects, the text for strings alone. A
// primitive keeps nothing but its kind, since ReadPrimitive steps over its bytes.
struct Value {
    ValueKind kind = ValueKind::Null;
    std::int32_t id = 0;
    std::string_view text;
};

// Either a string, with text set, or a class object, with meta and members set. For a string meta
// stays null, so isString has to be tested before meta is used.
struct StoredObject {
    std::size_t offset = 0;
    bool isString = false;
    std::string_view text;
    const ClassMeta* meta = nullptr;
    std::vector<Value> members;
};

// A reference may come before the object it names, so it is noted here with its position and
// checked by Resolve at the end.
struct PendingReference {
    std::int32_t id;
    std::size_t offset;
};

std::string At(std::size_t offset) {
    return " at byte " + std::to_string(offset);
}

std::string Quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

std::string KindName(std::uint8_t kind) {
    const std::string_view name = RecordTypeName(kind);
    return name.empty() ? "unknown record kind " + std::to_string(kind) : std::string(name);
}

// A range test that works because the class record kinds have the consecutive values 1 to 5.
bool IsClassRecord(std::uint8_t kind) {
    return kind >= static_cast<std::uint8_t>(RecordType::ClassWithId) &&
           kind <= static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes);
}

std::string_view BinaryTypeName(BinaryType type) {
    switch (type) {
    case BinaryType::Primitive:
        return "Primitive";
    case BinaryType::String:
        return "String";
    case BinaryType::Object:
        return "Object";
    case BinaryType::SystemClass:
        return "SystemClass";
    case BinaryType::Class:
        return "Class";
    case BinaryType::ObjectArray:
        return "ObjectArray";
    case BinaryType::StringArray:
        return "StringArray";
    case BinaryType::PrimitiveArray:
        return "PrimitiveArray";
    }
    // ReadMemberTypes refuses values above PrimitiveArray, so the types it stores each have a case
    // above.
    return "?";
}

// Member primitive kinds: 4 is unused, and Null and String are never member primitives.
bool IsMemberPrimitive(std::uint8_t value) {
    return value >= static_cast<std::uint8_t>(PrimitiveType::Boolean) &&
           value <= static_cast<std::uint8_t>(PrimitiveType::UInt64) && value != 4;
}

// Reads one stream, once: the cursor, the maps and the record count are not reset. The maps hold
// views into the input, so the bytes must outlive the reader.
class StreamReader {
public:
    explicit StreamReader(std::span<const std::uint8_t> data) : cursor(data) {}

    ReadResult Read() {
        ReadResult result;
        // The order matters and && keeps it: each step uses what the one before stored, and none
        // runs after a failure.
        if (ReadHeader() && ReadRecords() && Resolve(result.object)) {
            result.ok = true;
            // The position just after MessageEnd. Bytes that follow it are not read, and the
            // caller can compare this with the input size to notice them.
            result.endOffset = cursor.Offset();
        } else {
            result.object = {};
            result.error = cursor.Error();
        }
        return result;
    }

private:
    bool Fail(std::string message) { return cursor.Fail(std::move(message)); }

    // Called for the header, for top-level records and for records nested in members, so the limit
    // covers the whole stream. Record number 1048576 passes and the next one fails.
    bool CountRecord(std::size_t offset) {
        if (++records > kMaxRecords) {
            return Fail("more than " + std::to_string(kMaxRecords) + " records" + At(offset));
        }
        return true;
    }

    // Takes 17 bytes: the kind and four 32-bit integers. The root id is only stored here, because
    // the object it names comes later; the header id is read to get past it.
    bool ReadHeader() {
        std::uint8_t kind = 0;
        if (!cursor.ReadByte(kind, "serialization header")) {
            return false;
        }
        if (kind != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            return Fail("stream does not begin with a SerializedStreamHeader record (found " +
                        KindName(kind) + At(0) + ")");
        }
        std::int32_t headerId = 0;
        std::int32_t major = 0;
        std::int32_t minor = 0;
        if (!cursor.ReadInt32(rootId, "root id of the header") ||
            !cursor.ReadInt32(headerId, "header id of the header") ||
            !cursor.ReadInt32(major, "major version of the header") ||
            !cursor.ReadInt32(minor, "minor version of the header")) {
            return false;
        }
        if (major != kMajorVersion || minor != kMinorVersion) {
            return Fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor) +
                        " in the header" + At(0) + " (expected 1.0)");
        }
        return CountRecord(0);
    }

    // Handles the records that stand outside any object, until MessageEnd. A class record consumes
    // its member values itself, so the loop resumes at the first byte after the complete object.
    bool ReadRecords() {
        while (true) {
            // Taken before the kind byte is read, so that messages give the start of the record.
            const std::size_t offset = cursor.Offset();
            std::uint8_t kind = 0;
            if (!cursor.ReadByte(kind, "record kind") || !CountRecord(offset)) {
                return false;
            }
            // Filled by the calls below because they share their signature with nested reads; at
            // this level the objects are found through the map, and the id is dropped.
            std::int32_t id = 0;
            switch (static_cast<RecordType>(kind)) {
            case RecordType::MessageEnd:
                return true;
            case RecordType::BinaryLibrary:
                if (!ReadLibrary(offset)) {
                    return false;
                }
                break;
            case RecordType::BinaryObjectString:
                if (!ReadStringRecord(offset, id)) {
                    return false;
                }
                break;
            case RecordType::SerializedStreamHeader:
                return Fail("second SerializedStreamHeader record" + At(offset));
            // These two make sense only as the value of a member, where ReadMemberValue accepts
            // them.
            case RecordType::MemberReference:
            case RecordType::ObjectNull:
                return Fail(KindName(kind) + " record" + At(offset) + " stands outside any object");
            default:
                if (!IsClassRecord(kind)) {
                    return Unsupported(kind, offset, "");
                }
                if (!ReadClass(static_cast<RecordType>(kind), offset, 0, id)) {
                    return false;
                }
                break;
            }
        }
    }

    bool Unsupported(std::uint8_t kind, std::size_t offset, std::string_view context) {
        // KindName already says "unknown record kind 99" for a number without a name, so the
        // "unsupported" prefix is added only for kinds that have one.
        const bool known = !RecordTypeName(kind).empty();
        return Fail((known ? "unsupported record kind " : "") + KindName(kind) + At(offset) +
                    std::string(context));
    }

    // A library has to be stored before a class or member type names it, since those checks look
    // only at the libraries read so far.
    bool ReadLibrary(std::size_t offset) {
        std::int32_t id = 0;
        std::string_view name;
        if (!cursor.ReadInt32(id, "library id of BinaryLibrary") ||
            !cursor.ReadString(name, "library name")) {
            return false;
        }
        // emplace leaves an existing entry alone and reports it, so a repeated id is an error and
        // not a silent replacement.
        if (!libraries.emplace(id, name).second) {
            return Fail("BinaryLibrary" + At(offset) + " reuses library id " + std::to_string(id));
        }
        return true;
    }

    // Strings and class objects share one set of ids, and both are entered here. On success out
    // points to the map's own entry for the caller to fill; on a duplicate it is left unchanged
    // and the message gives both positions.
    bool RegisterObject(std::int32_t id, std::size_t offset, std::string_view kindName, StoredObject*& out) {
        auto [it, inserted] = objects.try_emplace(id);
        if (!inserted) {
            return Fail(std::string(kindName) + At(offset) + " reuses object id " + std::to_string(id) +
                        " (first defined" + At(it->second.offset) + ")");
        }
        it->second.offset = offset;
        out = &it->second;
        return true;
    }

    // Serves top-level strings and strings given as member values. The object is registered only
    // after its text has been read and checked, so a broken string leaves no entry.
    bool ReadStringRecord(std::size_t offset, std::int32_t& id) {
        std::string_view text;
        if (!cursor.ReadInt32(id, "object id of BinaryObjectString") ||
            !cursor.ReadString(text, "BinaryObjectString value")) {
            return false;
        }
        StoredObject* object = nullptr;
        if (!RegisterObject(id, offset, "BinaryObjectString", object)) {
            return false;
        }
        object->isString = true;
        object->text = text;
        return true;
    }

    // Reads the part that the four describing class records have in common: object id, class name,
    // member count and member names. Types and library id follow for some kinds and are left to
    // ReadClass.
    bool ReadClassInfo(ClassMeta& meta, std::int32_t& id, const std::string& kindName) {
        if (!cursor.ReadInt32(id, "object id of " + kindName) ||
            !cursor.ReadString(meta.name, "class name")) {
            return false;
        }
        const std::size_t countOffset = cursor.Offset();
        std::int32_t count = 0;
        if (!cursor.ReadInt32(count, "member count of class " + Quoted(meta.name))) {
            return false;
        }
        // Has to come before the casts to size_t below, where a count of -1 would become a huge
        // number.
        if (count < 0 || count > kMaxMembers) {
            return Fail("member count " + std::to_string(count) + " of class " + Quoted(meta.name) +
                        At(countOffset) + " is outside 0.." + std::to_string(kMaxMembers));
        }
        // Each name takes at least its one-byte length, so a count past the bytes left is a truncation.
        if (static_cast<std::size_t>(count) > cursor.Left()) {
            return Fail("truncated stream: " + std::to_string(count) + " member names of class " +
                        Quoted(meta.name) + At(cursor.Offset()) + " need at least " + std::to_string(count) +
                        " bytes, " + std::to_string(cursor.Left()) + " left");
        }
        meta.memberNames.resize(static_cast<std::size_t>(count));
        for (auto& name : meta.memberNames) {
            if (!cursor.ReadString(name, "member name of class " + Quoted(meta.name))) {
                return false;
            }
        }
        return true;
    }

    // Needs two passes because the stream lists the type bytes of all members first and only then
    // the extra data of those that have some. For a String and an Int32 member the bytes are 01 00
    // 08: the first pass takes 01 and 00, the second nothing for the string and 08 for the
    // primitive.
    bool ReadMemberTypes(ClassMeta& meta) {
        const std::size_t count = meta.memberNames.size();
        if (count > cursor.Left()) {
            return Fail("truncated stream: member types of class " + Quoted(meta.name) + At(cursor.Offset()) +
                        " need " + std::to_string(count) + " bytes, " + std::to_string(cursor.Left()) +
                        " left");
        }
        meta.memberTypes.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t offset = cursor.Offset();
            std::uint8_t value = 0;
            if (!cursor.ReadByte(value, "member type")) {
                return false;
            }
            // Checked before the cast, so the switch below meets only named values.
            if (value > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
                return Fail("bad BinaryType value " + std::to_string(value) + " for member " +
                            Quoted(meta.memberNames[i]) + " of class " + Quoted(meta.name) + At(offset));
            }
            meta.memberTypes[i].binary = static_cast<BinaryType>(value);
        }
        for (std::size_t i = 0; i < count; ++i) {
            MemberType& type = meta.memberTypes[i];
            const std::string member = Quoted(meta.memberNames[i]);
            const std::size_t offset = cursor.Offset();
            std::string_view typeName;
            std::int32_t libraryId = 0;
            switch (type.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                std::uint8_t value = 0;
                if (!cursor.ReadByte(value, "primitive type of member " + member)) {
                    return false;
                }
                if (!IsMemberPrimitive(value)) {
                    return Fail("bad PrimitiveType value " + std::to_string(value) + " for member " + member +
                                " of class " + Quoted(meta.name) + At(offset));
                }
                type.primitive = static_cast<PrimitiveType>(value);
                break;
            }
            case BinaryType::SystemClass:
                // The type name is read to reach the next member's data and then dropped; values
                // are judged by the records that hold them.
                if (!cursor.ReadString(typeName, "system class name of member " + member)) {
                    return false;
                }
                break;
            case BinaryType::Class:
                if (!cursor.ReadString(typeName, "class name of member " + member) ||
                    !cursor.ReadInt32(libraryId, "library id of member " + member)) {
                    return false;
                }
                if (!libraries.contains(libraryId)) {
                    return Fail("member " + member + " of class " + Quoted(meta.name) + At(offset) +
                                " names library id " + std::to_string(libraryId) +
                                " that no earlier BinaryLibrary defines");
                }
                break;
            // String, Object, ObjectArray and StringArray have no extra data, so no byte may be
            // read for them.
            default:
                break;
            }
        }
        return true;
    }

    // Reads one class object with its member values, which may call this again for inline objects.
    // ClassWithId borrows the description of an earlier object, while the other kinds bring their
    // own, stored under their object id. The id is handed back so that the enclosing member can
    // record it.
    bool ReadClass(RecordType kind, std::size_t offset, int depth, std::int32_t& id) {
        const std::string kindName = KindName(static_cast<std::uint8_t>(kind));
        // A top-level object has depth 0, so 32 levels below it are accepted and the 33rd is
        // refused before more of it is read.
        if (depth > kMaxDepth) {
            return Fail(kindName + At(offset) + " nests objects deeper than " + std::to_string(kMaxDepth) +
                        " levels");
        }
        const ClassMeta* meta = nullptr;
        if (kind == RecordType::ClassWithId) {
            std::int32_t metadataId = 0;
            if (!cursor.ReadInt32(id, "object id of ClassWithId") ||
                !cursor.ReadInt32(metadataId, "metadata id of ClassWithId")) {
                return false;
            }
            // The metadata id is the object id of an earlier record that carried a description. If
            // object 1 described its class, a ClassWithId with object id 5 and metadata id 1 takes
            // its names and types from there.
            const auto found = metas.find(metadataId);
            if (found == metas.end()) {
                return Fail("ClassWithId" + At(offset) + " refers to class metadata id " +
                            std::to_string(metadataId) + " that no earlier class record defines");
            }
            meta = &found->second;
        } else {
            ClassMeta read;
            read.system = kind == RecordType::SystemClassWithMembers ||
                          kind == RecordType::SystemClassWithMembersAndTypes;
            read.hasTypes = kind == RecordType::ClassWithMembersAndTypes ||
                            kind == RecordType::SystemClassWithMembersAndTypes;
            if (!ReadClassInfo(read, id, kindName) || (read.hasTypes && !ReadMemberTypes(read))) {
                return false;
            }
            // The library id comes last in the description, after the member types, and system
            // classes have none; reading it elsewhere or for them would shift every later byte.
            if (!read.system) {
                const std::size_t libraryOffset = cursor.Offset();
                if (!cursor.ReadInt32(read.libraryId, "library id of class " + Quoted(read.name))) {
                    return false;
                }
                if (!libraries.contains(read.libraryId)) {
                    return Fail("class " + Quoted(read.name) + At(libraryOffset) + " names library id " +
                                std::to_string(read.libraryId) + " that no earlier BinaryLibrary defines");
                }
            }
            // Tested before the description is stored, as emplace would keep an older one under
            // the same id. After this, RegisterObject can find a duplicate only for ClassWithId.
            if (metas.contains(id) || objects.contains(id)) {
                return Fail(kindName + At(offset) + " reuses object id " + std::to_string(id));
            }
            meta = &metas.emplace(id, std::move(read)).first->second;
        }

        StoredObject* object = nullptr;
        // Registered before the members are read, so a nested object that reuses this id is
        // caught.
        if (!RegisterObject(id, offset, kindName, object)) {
            return false;
        }
        object->meta = meta;

        // Every member value takes at least one byte.
        const std::size_t count = meta->memberNames.size();
        if (count > cursor.Left()) {
            return Fail("truncated stream: " + std::to_string(count) + " member values of class " +
                        Quoted(meta->name) + At(cursor.Offset()) + " need at least " + std::to_string(count) +
                        " bytes, " + std::to_string(cursor.Left()) + " left");
        }
        // Values gather in a local vector while nested objects are read, and the stored object
        // receives them only when all have succeeded.
        std::vector<Value> values(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (!ReadMemberValue(*meta, i, depth, values[i])) {
                return false;
            }
        }
        // Nested reads only add map nodes, so the entry found by id is still the one registered above.
        objects.find(id)->second.members = std::move(values);
        return true;
    }

    // Primitive values aren't needed for the result, so they are only stepped over. The width must
    // still be exact, since the next member starts right after.
    bool ReadPrimitive(PrimitiveType type, const std::string& context) {
        const std::size_t offset = cursor.Offset();
        switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return cursor.Skip(1, context);
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return cursor.Skip(2, context);
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return cursor.Skip(4, context);
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return cursor.Skip(8, context);
        // The format writes a Decimal as length-prefixed text, so its size is not fixed like that
        // of the other numbers.
        case PrimitiveType::Decimal: {
            std::string_view text;
            return cursor.ReadString(text, context);
        }
        case PrimitiveType::Char: {
            std::uint8_t lead = 0;
            if (!cursor.ReadByte(lead, context)) {
                return false;
            }
            // A Char is a single UTF-8 character whose first byte gives the length. That byte is
            // already consumed, hence length - 1: for a three-byte character two more are skipped.
            const std::size_t length = Utf8SequenceLength(lead);
            if (length == 0) {
                return Fail(context + At(offset) + " is not a UTF-8 character");
            }
            return cursor.Skip(length - 1, context);
        }
        // Null and String would end here, but ReadMemberTypes has already refused them as member
        // primitives.
        default:
            return Fail(context + At(offset) + " has no primitive encoding");
        }
    }

    // Values carry no name or index, so this must be called once per member in declaration order.
    // Without member types TypeOf gives Object, and the value is then read as a record.
    bool ReadMemberValue(const ClassMeta& meta, std::size_t index, int depth, Value& out) {
        const MemberType type = meta.TypeOf(index);
        const std::string context =
            " (member " + Quoted(meta.memberNames[index]) + " of class " + Quoted(meta.name) + ")";
        // A primitive with a declared type is written as bare bytes with no record kind in front,
        // so it must be handled before the loop takes a kind byte.
        if (type.binary == BinaryType::Primitive) {
            out.kind = ValueKind::Primitive;
            return ReadPrimitive(type.primitive, "value" + context);
        }
        // Repeats only after a library record, which is not a value itself; every other case
        // returns.
        while (true) {
            const std::size_t offset = cursor.Offset();
            std::uint8_t kind = 0;
            if (!cursor.ReadByte(kind, "record kind of value" + context) || !CountRecord(offset)) {
                return false;
            }
            switch (static_cast<RecordType>(kind)) {
            case RecordType::BinaryLibrary:
                // The formatter may place a library just before the first object that needs it.
                if (!ReadLibrary(offset)) {
                    return false;
                }
                continue;
            case RecordType::BinaryObjectString:
                out.kind = ValueKind::String;
                if (!ReadStringRecord(offset, out.id)) {
                    return false;
                }
                // The lookup can't miss, because ReadStringRecord has just registered this id.
                out.text = objects.find(out.id)->second.text;
                return true;
            case RecordType::MemberReference:
                out.kind = ValueKind::Reference;
                if (!cursor.ReadInt32(out.id, "id of MemberReference")) {
                    return false;
                }
                if (out.id <= 0) {
                    return Fail("MemberReference" + At(offset) + " refers to id " + std::to_string(out.id) +
                                ", but referenced ids are positive" + context);
                }
                // The target is not looked up here, as it may be defined further on in the stream.
                references.push_back({out.id, offset});
                return true;
            case RecordType::ObjectNull:
                out.kind = ValueKind::Null;
                return true;
            case RecordType::MessageEnd:
                return Fail("MessageEnd" + At(offset) + " before all members were read" + context);
            case RecordType::SerializedStreamHeader:
                return Fail("second SerializedStreamHeader record" + At(offset) + context);
            default:
                if (!IsClassRecord(kind)) {
                    return Unsupported(kind, offset, context);
                }
                // A member typed String may hold a string, a reference or null, all handled above.
                // An inline class object contradicts the declared type.
                if (type.binary == BinaryType::String) {
                    return Fail(KindName(kind) + " record" + At(offset) + " where a string is expected" +
                                context);
                }
                out.kind = ValueKind::Object;
                // One level deeper than the object that owns this member, which is what lets
                // ReadClass limit the recursion.
                return ReadClass(static_cast<RecordType>(kind), offset, depth + 1, out.id);
            }
        }
    }

    // Checks every reference in the stream, not just the root's, so a dangling one anywhere fails
    // the read. It also makes the lookup of a referenced object further down certain to succeed.
    bool Resolve(StringObject& result) {
        for (const PendingReference& reference : references) {
            if (!objects.contains(reference.id)) {
                return Fail("MemberReference" + At(reference.offset) + " refers to object id " +
                            std::to_string(reference.id) + ", which the stream never defines");
            }
        }
        const auto found = objects.find(rootId);
        if (found == objects.end()) {
            return Fail("the header" + At(0) + " names root object id " + std::to_string(rootId) +
                        ", which the stream never defines");
        }
        const StoredObject& root = found->second;
        // Must come before the use of root.meta, which is null for a string.
        if (root.isString) {
            return Fail("root object " + std::to_string(rootId) + At(root.offset) +
                        " is a string, not a class with one string member");
        }
        const ClassMeta& meta = *root.meta;
        const std::string where = " of root class " + Quoted(meta.name) + At(root.offset);
        // Exactly one member is required, which also makes index 0 valid for the names, the types
        // and the values below.
        if (meta.memberNames.size() != 1) {
            return Fail("root class " + Quoted(meta.name) + At(root.offset) + " has " +
                        std::to_string(meta.memberNames.size()) + " members, expected one string member");
        }
        const std::string member = "member " + Quoted(meta.memberNames[0]) + where;
        const MemberType type = meta.TypeOf(0);
        // A class record without types can't be judged by declaration; what its value turned out
        // to be decides in the switch.
        if (meta.hasTypes && type.binary != BinaryType::String) {
            return Fail(member + " is typed " + std::string(BinaryTypeName(type.binary)) +
                        ", expected String");
        }
        const Value& value = root.members[0];
        switch (value.kind) {
        case ValueKind::Null:
            // A null string is a valid outcome: the read succeeds and the flag tells it apart from
            // an empty string.
            result.valueIsNull = true;
            break;
        case ValueKind::String:
            result.value = std::string(value.text);
            break;
        case ValueKind::Reference: {
            // One step is enough, because a reference names an object and is never stored as one
            // itself, so there are no chains to follow.
            const StoredObject& target = objects.find(value.id)->second;
            if (!target.isString) {
                return Fail(member + " refers to object " + std::to_string(value.id) +
                            ", which is not a string");
            }
            result.value = std::string(target.text);
            break;
        }
        case ValueKind::Object:
        case ValueKind::Primitive:
            return Fail(member + " holds a class object, expected a string");
        }
        result.className = std::string(meta.name);
        result.memberName = std::string(meta.memberNames[0]);
        // A system class names no library, so libraryName is left as it was. For other classes
        // ReadClass has made sure that the id is in the map.
        if (!meta.system) {
            result.libraryName = std::string(libraries.find(meta.libraryId)->second);
        }
        return true;
    }

    // Also holds the error text for the whole reader, including failures that aren't about a read.
    Cursor cursor;
    std::int32_t rootId = 0;
    std::size_t records = 0;
    std::map<std::int32_t, std::string_view> libraries;
    // Class descriptions, by the object id of the record that gave them (what ClassWithId refers to).
    std::map<std::int32_t, ClassMeta> metas;
    // Node-based, so pointers into it stay valid while nested objects are added.
    std::map<std::int32_t, StoredObject> objects;
    // Kept in stream order, so the first dangling reference in the stream is the one reported.
    std::vector<PendingReference> references;
};

} // namespace

// Makes a new reader for each call, so nothing from one stream can reach the next.
ReadResult ReadStringObject(std::span<const std::uint8_t> data) {
    return StreamReader(data).Read();
}

} // namespace Engine::Nrbf
