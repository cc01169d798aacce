#pragma once
// Demo-scene helper: plays a video asset, looping, into the raw image on the same object, straight
// through the backend's video player core. It stands in until the engine's VideoPlayer component
// exists; a clip that cannot be opened leaves the raw image empty with one error line.

#include "Engine/Reflection/Fields.h"
#include "Engine/Scene/Component.h"

#include <memory>
#include <string>

namespace Engine::Backend {

class VideoPlayerCore;

class DemoVideo : public Component {
public:
    DemoVideo();
    ~DemoVideo() override;

    std::string video = "Video/Demo"; // asset name
    bool loop = true;

    static void Describe(Fields<DemoVideo>& f);
    std::string_view TypeName() const override { return "DemoVideo"; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    std::unique_ptr<VideoPlayerCore> player;
    bool failed = false;
    std::uint64_t shownSerial = 0;
};

} // namespace Engine::Backend
