// F11 on an X display where no window manager runs (CTest starts this under xvfb-run): the window
// really covers the display, and the size the picture is laid out and drawn at is the window's real
// size as the X server has it, so nothing is zoomed and the corners' buttons stay in view. F11 again
// gives the window back its place and size. Elsewhere (the offscreen driver, a desktop with a window
// manager) there is nothing to check and the test says so.

#include "Engine/Backend/SDL/SdlBackend.h"

#include <SDL2/SDL.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

// Last: Xlib (also through SDL_syswm.h) defines macros, None and Bool among them, that clash with
// names in the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Size& s) {
    return os << s.w << "x" << s.h;
}

// The window's size as the X server has it, not as SDL believes it.
Size RealSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    XSync(info.info.x11.display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return {};
    return {attributes.width, attributes.height};
}

bool WindowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info))
        return false;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                       &count, &left, &data);
    if (data)
        XFree(data);
    return type == XA_WINDOW && count == 1;
}

class FullscreenWithoutWindowManager : public ::testing::Test {
protected:
    Engine::Backend::SdlBackend backend{Options()};
    SDL_Window* window = nullptr;

    static Engine::Backend::SdlBackendOptions Options() {
        Engine::Backend::SdlBackendOptions o;
        o.fallBackToHeadless = false;
        return o;
    }
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!driver || std::string(driver) != "x11" || !std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run with SDL_VIDEODRIVER=x11)";
        std::string error;
        if (!backend.Start(error))
            GTEST_SKIP() << "no window: " << error;
        window = SDL_GetWindowFromID(1);
        ASSERT_NE(window, nullptr);
        if (WindowManagerRuns(window))
            GTEST_SKIP() << "a window manager runs on this display";
        Frames([] { return false; }, 20);
    }
    Size Screen() const {
        const Engine::Vector2 s = backend.ScreenSize();
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
    // Polls the window's events frame by frame (10 ms each, at most `frames`) until `done`.
    bool Frames(const std::function<bool()>& done, int frames = 200) {
        std::vector<Engine::Backend::PlatformEvent> events;
        for (int i = 0; i < frames && !done(); ++i) {
            events.clear();
            backend.PollEvents(events);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    void PressF11() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.keysym.sym = SDLK_F11;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        SDL_PushEvent(&e);
    }
};

TEST_F(FullscreenWithoutWindowManager, F11CoversTheDisplayAndThePictureFollowsTheRealWindow) {
    const Size windowed = RealSize(window);
    ASSERT_EQ(windowed, (Size{1280, 720}));
    ASSERT_EQ(Screen(), windowed);
    SDL_Rect bounds;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    const Size display{bounds.w, bounds.h};
    ASSERT_NE(display, windowed) << "the display must be larger than the window for this to show anything";

    PressF11();
    Frames([&] { return backend.IsFullscreen() && RealSize(window) == display && Screen() == display; });
    EXPECT_TRUE(backend.IsFullscreen());
    EXPECT_EQ(RealSize(window), display) << "the window covers the display";
    EXPECT_EQ(Screen(), RealSize(window)) << "the picture is drawn at the window's real size";

    PressF11();
    Frames([&] { return !backend.IsFullscreen() && RealSize(window) == windowed && Screen() == windowed; });
    EXPECT_FALSE(backend.IsFullscreen());
    EXPECT_EQ(RealSize(window), windowed) << "F11 again gives the window back its size";
    EXPECT_EQ(Screen(), RealSize(window));
}

} // namespace
