#pragma once
// The desktop platform on SDL2: a resizable, high-DPI aware window titled "Borrik" (1280x720 by
// default; F11 toggles fullscreen, also on an X display without a window manager), or with `headless` an
// offscreen 1920x1080 picture drawn by the software renderer. Window events become the app's signals: closing
// quits, minimising or losing focus pauses and coming back resumes, Escape is the device's back action. The
// mouse is pointer 0 and touch fingers are pointers 1..n, in drawable pixels with the origin at the
// bottom-left.

#include "Engine/Backend/Backend.h"
#include "Engine/Render/DrawList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace Engine::Backend {

class SdlDrawer;

struct SdlBackendOptions {
    bool headless = false;
    int windowWidth = 1280, windowHeight = 720;
    int headlessWidth = 1920, headlessHeight = 1080;
    // A window that cannot be opened falls back to the offscreen picture (with one line logged).
    bool fallBackToHeadless = true;
};

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(SdlBackendOptions options = {});
    ~SdlBackend() override;

    bool Start(std::string& error) override;
    void Shutdown() override;
    bool IsHeadless() const override { return headless; }
    void PollEvents(std::vector<PlatformEvent>& out) override;
    Vector2 ScreenSize() const override;
    int RefreshRate() const override;
    void Render(Runtime& runtime) override;
    bool Screenshot(const std::string& path, std::string& error) override;
    double PaceFrame(double frameStart, int targetFps) override;
    bool OpenUrl(const std::string& url) override;

    // The last frame's draw list (what Screenshot draws again at 1920x1080 for a window).
    const DrawList& LastFrame() const { return lastFrame; }
    // RGBA8 pixels of the offscreen picture, rows top to bottom (headless only; empty otherwise).
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error);
    SdlDrawer* Drawer() { return drawer.get(); }
    // The window covers its whole display (F11).
    bool IsFullscreen() const;

private:
    bool StartWindow(std::string& error);
    bool StartHeadless(std::string& error);
    void ToggleFullscreen();
    // SDL's fullscreen asks the window manager; with none (a bare X server, a kiosk) SDL still takes
    // the display's size as the window's while the window stays as it was, so the picture is drawn
    // too big. Then the window is made borderless and moved over the display by hand instead.
    void ToggleFullscreenByHand();
    Vector2 WindowToPixels(int x, int y) const;
    int FingerPointer(long long fingerId, bool create);

    SdlBackendOptions options;
    bool headless;
    bool started = false;
    bool paused = false;
    int appliedVSync = -1;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr; // the offscreen picture
    std::unique_ptr<SdlDrawer> drawer;
    DrawList lastFrame;
    std::map<long long, int> fingers; // SDL finger id -> pointer id
    bool fullscreenByHand = false;
    int windowedX = 0, windowedY = 0, windowedW = 0, windowedH = 0; // restored when it ends
};

} // namespace Engine::Backend
