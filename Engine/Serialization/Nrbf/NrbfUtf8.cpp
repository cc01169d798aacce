/*
 * Scans text from front to back, ASCII in eight-byte steps and anything else one sequence at a
 * time, taking the length from the lead byte and then checking that those bytes exist and are in
 * range.
 */
#include "Engine/Serialization/Nrbf/NrbfUtf8.h"

#include <cstdint>
#include <cstring>

namespace Engine::Nrbf {

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 could only spell values below 0x80 in two bytes, so they fall through to 0
    // with the continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

std::size_t FindInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII, the bulk of a save's text, are checked eight bytes at a time.
        while (text.size() - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            if ((word & 0x8080808080808080ull) != 0) {
                break;
            }
            i += 8;
        }
        if (i == text.size()) {
            break;
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(lead);
        // Keeps text[i + k] inside the view: for 61 E2 82, i is 1, three bytes are announced and
        // two remain, so 1 is returned.
        if (length == 0 || length > text.size() - i) {
            return i;
        }
        // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        } else if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            // ED A0 80, a surrogate, fails here: its lead lowers high to 0x9F, and A0 exceeds
            // that.
            if (next < min || next > max) {
                return i;
            }
        }
        i += length;
    }
    return std::string_view::npos;
}

} // namespace Engine::Nrbf
