#pragma once
// Reading a saved record's text without paying for its layout. A save lays its record out one value
// per line, so most of its bytes are indentation; the JSON reader takes every byte one at a time.
// A text exactly as a save writes it is read back without the JSON reader; for any other, the
// layout is dropped in one quick pass first and only the tokens are parsed.

#include "DefaultAssets/GeneralLibrary/JsonTool.h"
#include "Engine/Serialization/JsonRecord.h"

#include <string>
#include <string_view>

namespace QFX::BinaryData {

// `text` without the whitespace that stands beside punctuation ({ } [ ] , :) outside strings.
// Punctuation is a token of its own, so no two tokens merge: the result parses to the same value as
// `text`, or fails where `text` fails; only the line and column of an error differ.
std::string WithoutLayout(std::string_view text);

// The body of a JSON string (the bytes between its quotes) unescaped, when it holds only valid UTF-8
// and the escapes \" \\ \/ \b \f \n \r \t. False for anything else (a \u escape, a raw control
// character, a bare quote, a broken escape): the caller then leaves the text to the JSON reader.
bool UnquotePlain(std::string_view body, std::string& out);

// A record from its saved text. A text exactly as a save lays it out is read straight back; any
// other is parsed without the layout, and a text that fails is read again as it is, so the error
// names the line and column a person opening the text would find.
template <class T> JsonTool::Result<T> ReadRecordText(std::string_view text, std::string_view source = {}) {
    {
        JsonTool::Result<T> r;
        if (Engine::JsonRecord::ReadAsLaidOut(text, r.value)) {
            r.ok = true;
            return r;
        }
    }
    JsonTool::Result<T> r = JsonTool::DeserializeObject<T>(WithoutLayout(text), source);
    if (!r.ok)
        r = JsonTool::DeserializeObject<T>(text, source);
    return r;
}

} // namespace QFX::BinaryData
