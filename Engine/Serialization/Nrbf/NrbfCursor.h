#pragma once
// Bounded little-endian reads over a stream held in memory. Every read checks the bytes left first;
// the first failure is kept as a message naming what was being read and its byte offset.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Engine::Nrbf {

class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> data) : data(data) {}

    std::size_t Offset() const { return offset; }
    std::size_t Left() const { return data.size() - offset; }

    bool ReadByte(std::uint8_t& out, std::string_view what);
    bool ReadInt32(std::int32_t& out, std::string_view what);
    bool Skip(std::size_t count, std::string_view what);
    // A length-prefixed UTF-8 string. The view points into the input: nothing is allocated, and the
    // length is checked against the bytes left before anything else is done with it.
    bool ReadString(std::string_view& out, std::string_view what);

    // Records the message (keeping only the first failure) and returns false.
    bool Fail(std::string message);
    const std::string& Error() const { return error; }

private:
    bool Need(std::size_t count, std::string_view what);
    bool ReadLength(std::uint32_t& out, std::string_view what);

    std::span<const std::uint8_t> data;
    std::size_t offset = 0;
    std::string error;
};

} // namespace Engine::Nrbf
