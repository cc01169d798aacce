// URLs in log lines keep scheme, host, port and path, and drop what may carry a secret.

#include "Engine/Web/WebUrl.h"

#include <gtest/gtest.h>

namespace {

TEST(WebUrl, RedactedUrlDropsQueryFragmentAndCredentials) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://127.0.0.1:8443/api/v1/ad/?access_token=secret", "https://127.0.0.1:8443/api/v1/ad/"},
        {"https://user:pass@example.invalid/a#frag", "https://example.invalid/a"},
        {"https://example.invalid?token=1", "https://example.invalid"},
        {"https://a@b@example.invalid:1/p?q", "https://example.invalid:1/p"},
        {"http://127.0.0.1:80", "http://127.0.0.1:80"},
        {"not a url?secret", "not a url"},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(Engine::Web::RedactedUrl(url), expected) << url;
}

} // namespace
