#pragma once
// What the frame loop needs from a platform: its events, the screen, drawing and pacing. The SDL
// backend opens a window (or an offscreen surface); the null backend serves tests.

#include "Engine/Core/Math.h"

#include <string>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Engine::Backend {

struct PlatformEvent {
    enum class Kind { Quit, Pause, Resume, Back, PointerDown, PointerMove, PointerUp, Resize };
    Kind kind;
    int pointerId = 0; // 0 is the mouse or the first finger
    Vector2 screen;    // pixels, origin bottom-left
};

class Backend {
public:
    virtual ~Backend() = default;
    // Opens what the backend needs; false with a message when it cannot.
    virtual bool Start(std::string& error) = 0;
    virtual void Shutdown() {}
    virtual bool IsHeadless() const = 0;
    // Platform events since the last call, in order.
    virtual void PollEvents(std::vector<PlatformEvent>& out) = 0;
    // Size of the drawable area in pixels.
    virtual Vector2 ScreenSize() const = 0;
    virtual int RefreshRate() const { return 60; }
    // Draws the loaded scenes.
    virtual void Render(Runtime& runtime) = 0;
    virtual bool Screenshot(const std::string& path, std::string& error) = 0;
    // Sleeps as needed to hold the target frame rate (windowed runs); returns the real seconds the
    // frame took.
    virtual double PaceFrame(double frameStart, int targetFps) = 0;
    // Opens a link outside the app; the app's own policy decides before this is called.
    virtual bool OpenUrl(const std::string& url) {
        (void)url;
        return false;
    }
};

} // namespace Engine::Backend
