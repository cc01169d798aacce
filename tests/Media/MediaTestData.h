#pragma once
// Paths of the small media fixtures committed beside these tests.

#include <string>

namespace MediaTest {

inline std::string DataPath(const std::string& name) {
    return std::string(BORRIK_SOURCE_DIR) + "/tests/Media/data/" + name;
}

} // namespace MediaTest
