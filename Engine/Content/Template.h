#pragma once
// A designer-made object tree stored as JSON, instantiated as copies.

#include "Engine/Json/Json.h"

#include <string>

namespace Engine {

struct Template {
    std::string name; // asset name ("UI/IngamePanel")
    std::string file; // path of the file it came from, for messages
    Json root;        // one object description
};

} // namespace Engine
