/*
 * Moves an offset through a byte span and hands out bytes, integers and strings, refusing a read
 * that would pass the end. Methods return false on failure, so a caller can chain them with || and
 * leave at the first one; the message then waits in the error field.
 */
#include "Engine/Serialization/Nrbf/NrbfCursor.h"

#include "Engine/Serialization/Nrbf/NrbfFormat.h"
#include "Engine/Serialization/Nrbf/NrbfUtf8.h"

namespace Engine::Nrbf {

bool Cursor::Fail(std::string message) {
    // Callers may fail again while they unwind; the message nearest the cause stays.
    if (error.empty()) {
        error = std::move(message);
    }
    return false;
}

bool Cursor::Need(std::size_t count, std::string_view what) {
    // Compared with the bytes left rather than by adding to the offset, so a huge count can't wrap
    // around and pass.
    if (count <= Left()) {
        return true;
    }
    return Fail("truncated stream: " + std::string(what) + " at byte " + std::to_string(offset) + " needs " +
                std::to_string(count) + " bytes, " + std::to_string(Left()) + " left");
}

bool Cursor::ReadByte(std::uint8_t& out, std::string_view what) {
    if (!Need(1, what)) {
        return false;
    }
    out = data[offset++];
    return true;
}

bool Cursor::ReadInt32(std::int32_t& out, std::string_view what) {
    if (!Need(4, what)) {
        return false;
    }
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        // The lowest byte comes first: 01 02 00 00 gives 1 + 2 * 256 = 513. Building it in an
        // unsigned value keeps the shift into the top bit well defined.
        bits |= static_cast<std::uint32_t>(data[offset + i]) << (8 * i);
    }
    offset += 4;
    out = static_cast<std::int32_t>(bits);
    return true;
}

bool Cursor::Skip(std::size_t count, std::string_view what) {
    if (!Need(count, what)) {
        return false;
    }
    offset += count;
    return true;
}

// Seven bits per byte, lowest group first, with the high bit set when another byte follows: AC 02
// gives 44 + (2 << 7) = 300.
bool Cursor::ReadLength(std::uint32_t& out, std::string_view what) {
    const std::size_t start = offset;
    std::uint32_t value = 0;
    for (int i = 0; i < kMaxLengthPrefixBytes; ++i) {
        if (Left() == 0) {
            return Fail("truncated stream: length of " + std::string(what) + " at byte " +
                        std::to_string(start) + " ends after " + std::to_string(i) + " bytes");
        }
        const std::uint8_t byte = data[offset++];
        value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) != 0) {
            continue;
        }
        // Writers emit the shortest form; a trailing zero group or a fifth group past 2^31 - 1 is a
        // corrupt prefix, not a length.
        if (i > 0 && byte == 0) {
            return Fail("malformed length of " + std::string(what) + " at byte " + std::to_string(start) +
                        ": over-long 7-bit encoding");
        }
        // The fifth group is shifted by 28, so just three of its bits fit below 2^31; 0x07 is the
        // largest that does.
        if (i == kMaxLengthPrefixBytes - 1 && byte > 0x07) {
            return Fail("malformed length of " + std::string(what) + " at byte " + std::to_string(start) +
                        ": value exceeds 2147483647");
        }
        out = value;
        return true;
    }
    // Reached when the fifth byte still has its high bit set.
    return Fail("malformed length of " + std::string(what) + " at byte " + std::to_string(start) +
                ": more than 5 bytes of 7-bit encoding");
}

bool Cursor::ReadString(std::string_view& out, std::string_view what) {
    const std::size_t start = offset;
    std::uint32_t length = 0;
    if (!ReadLength(length, what)) {
        return false;
    }
    if (length > Left()) {
        return Fail("length " + std::to_string(length) + " of " + std::string(what) + " at byte " +
                    std::to_string(start) + " exceeds the " + std::to_string(Left()) + " bytes left");
    }
    out = std::string_view(reinterpret_cast<const char*>(data.data() + offset), length);
    const std::size_t bad = FindInvalidUtf8(out);
    if (bad != std::string_view::npos) {
        return Fail(std::string(what) + " at byte " + std::to_string(start) + " is not valid UTF-8 (byte " +
                    std::to_string(offset + bad) + ")");
    }
    // Moved only after the UTF-8 check, because the message above needs the offset of the string's
    // first byte to locate the bad one.
    offset += length;
    return true;
}

} // namespace Engine::Nrbf
