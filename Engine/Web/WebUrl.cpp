#include "Engine/Web/WebUrl.h"

namespace Engine::Web {

std::string RedactedUrl(std::string_view url) {
    std::string_view rest = url;
    std::string out;
    if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        out = std::string(rest.substr(0, scheme + 3));
        rest.remove_prefix(scheme + 3);
    }
    auto authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    // The last '@' counts: "u:p@q@host" leaves "host", with no piece of the password.
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    out += authority;
    if (authorityEnd != std::string_view::npos) {
        std::string_view path = rest.substr(authorityEnd);
        path = path.substr(0, path.find_first_of("?#"));
        out += path;
    }
    return out;
}

} // namespace Engine::Web
