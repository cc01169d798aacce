#pragma once
// A backend without a display or sound: tests and the headless app before drawing exists. Events
// are injected; frames are not drawn, only counted.

#include "Engine/Backend/Backend.h"

#include <vector>

namespace Engine::Backend {

class NullBackend final : public Backend {
public:
    explicit NullBackend(Vector2 screenSize = {1920, 1080}) : screen(screenSize) {}

    bool Start(std::string& /*error*/) override { return true; }
    bool IsHeadless() const override { return true; }
    void PollEvents(std::vector<PlatformEvent>& out) override {
        out.insert(out.end(), queued.begin(), queued.end());
        queued.clear();
    }
    Vector2 ScreenSize() const override { return screen; }
    void Render(Runtime& /*runtime*/) override { ++framesRendered; }
    bool Screenshot(const std::string& path, std::string& error) override {
        error = "the null backend draws nothing, so it cannot write the screenshot " + path;
        return false;
    }
    double PaceFrame(double /*frameStart*/, int /*targetFps*/) override { return 1.0 / 60.0; }

    void Inject(PlatformEvent e) { queued.push_back(e); }
    void SetScreenSize(Vector2 s) { screen = s; }
    int FramesRendered() const { return framesRendered; }

private:
    Vector2 screen;
    std::vector<PlatformEvent> queued;
    int framesRendered = 0;
};

} // namespace Engine::Backend
