#pragma once
// UTF-8 checks shared by the stream reader and writer: every string in a stream is UTF-8, and a
// string we could not read back must never be written.

#include <cstddef>
#include <string_view>

namespace Engine::Nrbf {

// Byte index of the first byte that does not start a well-formed UTF-8 sequence (overlong forms,
// surrogates and code points past U+10FFFF are rejected), or npos when the whole text is valid.
std::size_t FindInvalidUtf8(std::string_view text);

// Length of the sequence a lead byte announces (1 to 4), or 0 for a byte that cannot start one.
std::size_t Utf8SequenceLength(unsigned char lead);

} // namespace Engine::Nrbf
