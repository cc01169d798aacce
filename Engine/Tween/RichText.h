#pragma once
// Letter-by-letter views of rich text: tags such as <color=red> or </b> are never cut or counted,
// letters are UTF-8 code points.

#include <string>
#include <string_view>

namespace Engine::Tween::RichText {

int CountLetters(std::string_view text);

// Appends the first `letters` letters of `text` with every tag met on the way, then closes the tags
// still open so the partial text renders like the whole one.
void AppendTyped(std::string_view text, int letters, std::string& out);

// Appends the letters of `text` after its first `letters`, without tags (their opening tags were
// cut off with the typed part).
void AppendPlainAfter(std::string_view text, int letters, std::string& out);

} // namespace Engine::Tween::RichText
