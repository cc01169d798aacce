#pragma once
// URLs in log lines and error texts: the query and any user name or password are left out, since
// they may carry tokens.

#include <string>
#include <string_view>

namespace Engine::Web {

std::string RedactedUrl(std::string_view url);

} // namespace Engine::Web
