#pragma once
// A sound asset (OGG or WAV under Content/). The audio backend attaches the decoded samples.

#include <memory>
#include <string>

namespace Engine {

struct AudioClip {
    std::string name;
    std::string path;
    float length = 0; // seconds, 0 when not known yet
    std::shared_ptr<void> backendData;
};

} // namespace Engine
