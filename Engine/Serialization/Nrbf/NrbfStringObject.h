#pragma once
// The one object shape the save container stores: an instance of a class with a single string member,
// the class living in a named library (assembly).

#include <string>

namespace Engine::Nrbf {

struct StringObject {
    // Assembly display name of the class's library, e.g. "Borrik, Version=0.0.0.0, Culture=neutral,
    // PublicKeyToken=null". Empty when a stream describes the class as a system class (no library).
    std::string libraryName;
    // Full class name, e.g. "QFX.BinaryData.BinaryDataManager+StringData".
    std::string className;
    // Name of the single string member, e.g. "St".
    std::string memberName;
    // UTF-8 text of the member. Empty when valueIsNull.
    std::string value;
    // The member holds no string at all (written and read as an ObjectNull record).
    bool valueIsNull = false;

    bool operator==(const StringObject&) const = default;
};

} // namespace Engine::Nrbf
