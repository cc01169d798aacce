#pragma once
// A JSON picture of every loaded scene, for tests and people: each object's path, active state, world
// position and components by type name.

#include <string>

namespace Engine {

class SceneDump {
public:
    static std::string ToJson();
    // Writes the dump atomically; false with a message naming the file when it cannot.
    static bool Write(const std::string& path, std::string& error);
};

} // namespace Engine
