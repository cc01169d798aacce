#pragma once
// Readable type names for log lines and content paths: the full name with its namespaces
// ("QFX::EventDispatcher") and the simple name without them ("EventDispatcher").

#include <string>
#include <string_view>
#include <typeinfo>

namespace QFX::TypeName {

// The demangled name of a type ("QFX::Common::Timer").
std::string Demangle(const std::type_info& type);
// The last name of a qualified name, ignoring namespaces inside template arguments.
std::string SimpleOf(std::string_view fullName);

template <class T> const std::string& Full() {
    static const std::string name = Demangle(typeid(T));
    return name;
}

template <class T> const std::string& Simple() {
    static const std::string name = SimpleOf(Full<T>());
    return name;
}

} // namespace QFX::TypeName
