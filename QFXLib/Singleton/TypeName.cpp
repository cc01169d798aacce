/*
 * Turns a compiler's type name into readable text in two steps: Demangle restores the qualified
 * name, and SimpleOf cuts the namespaces off it.
 */
#include "QFXLib/Singleton/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace QFX::TypeName {

std::string Demangle(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it must be released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(type.name());
}

std::string SimpleOf(std::string_view fullName) {
    // The last "::" at template depth 0 separates the namespaces from the name.
    int depth = 0;
    std::size_t start = 0;
    // For "A::B<C::D>" start becomes 3 and stays there, since the inner "::" is at depth 1:
    // "B<C::D>".
    for (std::size_t i = 0; i < fullName.size(); ++i) {
        char c = fullName[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < fullName.size() && fullName[i + 1] == ':')
            start = i + 2;
    }
    return std::string(fullName.substr(start));
}

} // namespace QFX::TypeName
