#pragma once
// Reads one [MS-NRBF] stream whose root object is an instance of a class with a single string member,
// as the save container stores it and as the .NET binary formatter writes it: any object and library
// ids, any library name, BinaryLibrary records wherever the format allows them, class records with or
// without member types (including ClassWithId and system classes), and the string given inline, as a
// reference to a string record elsewhere in the stream, or as null.
//
// Reading stops at the MessageEnd record; bytes after it are not looked at. Untrusted input is safe:
// every length is checked against the bytes left before it is used, record counts and nesting are
// bounded, and any defect is reported as an error with its byte offset.

#include "Engine/Serialization/Nrbf/NrbfStringObject.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Engine::Nrbf {

struct ReadResult {
    bool ok = false;
    // The root object: its class's library (empty for a system class), class name, the name of its
    // one member and that member's value. The caller checks the names it expects.
    StringObject object;
    // What is wrong and at which byte, when !ok.
    std::string error;
    // Offset just past the MessageEnd record, when ok.
    std::size_t endOffset = 0;
};

ReadResult ReadStringObject(std::span<const std::uint8_t> data);

} // namespace Engine::Nrbf
