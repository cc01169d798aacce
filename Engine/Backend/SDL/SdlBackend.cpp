/*
 * Opens an SDL window, or an offscreen surface when headless, and connects it to the engine. Start
 * makes the renderer and the SdlDrawer bound to it; until it succeeds, polling gives nothing and
 * Render returns at once. PollEvents turns SDL events into PlatformEvents with pixel positions
 * measured from the bottom left, Render builds the runtime's scenes into lastFrame and draws it,
 * and PaceFrame waits out the rest of the frame. Code tells the modes apart by which pointer is
 * set: window in one, surface in the other. Shutdown takes everything down in reverse order.
 */
#define SDL_MAIN_HANDLED
#include "Engine/Backend/SDL/SdlBackend.h"

#include "Engine/Backend/SDL/SdlDrawer.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/RenderListBuilder.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Runtime/Time.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_syswm.h>
#include <SDL2/SDL_ttf.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Engine::Backend {
namespace {

// Seconds on the monotonic clock. Only differences mean anything, so the frameStart handed to
// PaceFrame has to be read from the same clock.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool InitCommon(std::string& error) {
    // SDL reads this hint when a texture is created, so it is set before any exist; "1" selects
    // linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video could not start: ") + SDL_GetError();
        return false;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("SDL_ttf could not start: ") + TTF_GetError();
        // Undone here because Shutdown does nothing unless Start succeeded.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    return true;
}

// An X display on which no window manager answers: the EWMH check window is absent from the root.
// Any other system (Wayland, a desktop with a manager) handles fullscreen requests itself.
bool X11WithoutWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before the call, and refuses the query otherwise.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    // True means "only if it exists": the server returns None when no client has ever named this
    // atom, which already proves that no manager has announced itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // Asks for a single 32-bit unit, enough for the one window id the property holds. If the
    // property is absent the call still succeeds, but type comes back None and count 0, hence the
    // three-part test below.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &left, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data)
        XFree(data);
    return !found;
}

} // namespace

// The headless member starts as the option but can turn true later, when Start falls back; code
// after that must ask the member, not the options.
SdlBackend::SdlBackend(SdlBackendOptions o) : options(o), headless(o.headless) {}

SdlBackend::~SdlBackend() {
    Shutdown();
}

// Tries the window first and turns to the offscreen surface only if the options allow it. Calling
// it again while running changes nothing and reports success. When the fallback is taken, the
// window's error goes to the log and error is left for the headless attempt.
bool SdlBackend::Start(std::string& error) {
    if (started)
        return true;
    if (!headless) {
        std::string windowError;
        if (StartWindow(windowError)) {
            started = true;
            return true;
        }
        if (!options.fallBackToHeadless) {
            error = windowError;
            return false;
        }
        Log::Warning("No window could be opened (" + windowError +
                     "); running headless on an offscreen picture");
        headless = true;
    }
    if (!StartHeadless(error))
        return false;
    started = true;
    return true;
}

bool SdlBackend::StartWindow(std::string& error) {
    if (!InitCommon(error))
        return false;
    // A software renderer's picture goes to the window as it is (X11 shared memory) rather than
    // through an OpenGL texture: with a software OpenGL that costs a copy per frame, a long first
    // frame and some 100 MB. SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window = SDL_CreateWindow("Borrik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.windowWidth,
                              options.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // From here on, each failure releases what was made so far, so that a headless start can
    // follow from a clean state.
    if (!window) {
        error = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_SetWindowMinimumSize(window, 320, 180);
    // An accelerated renderer must also support render targets, since Screenshot draws into a
    // texture in window mode.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        Log::Warning(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        error = std::string("SDL_CreateRenderer failed: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    drawer = std::make_unique<SdlDrawer>(renderer);
    return true;
}

bool SdlBackend::StartHeadless(std::string& error) {
    // No display is needed: the offscreen driver serves events and the software renderer draws
    // straight into a surface.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL picks its video driver during this call, so the environment variable has to be set
    // before it.
    if (!InitCommon(error))
        return false;
    // RGBA32 means bytes in the order R, G, B, A on any endianness, which lets ReadPixels copy
    // rows without converting them.
    surface = SDL_CreateRGBSurfaceWithFormat(0, options.headlessWidth, options.headlessHeight, 32,
                                             SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot make the offscreen picture: ") + SDL_GetError();
        return false;
    }
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = std::string("cannot make the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        surface = nullptr;
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Unlike in window mode, the drawer also receives the surface the renderer draws into.
    drawer = std::make_unique<SdlDrawer>(renderer, surface);
    return true;
}

void SdlBackend::Shutdown() {
    if (!started)
        return;
    started = false;
    // The drawer holds the renderer, and the renderer draws into the window or surface, so they go
    // in that order: user first, then what it uses.
    drawer.reset();
    if (renderer)
        SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
    if (surface)
        SDL_FreeSurface(surface);
    surface = nullptr;
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Size of the drawing area in pixels, not window points. With neither a surface nor a usable
// renderer size it gives the requested window size, so callers don't get zero.
Vector2 SdlBackend::ScreenSize() const {
    if (surface)
        return {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    int w = 0, h = 0;
    if (renderer)
        SDL_GetRendererOutputSize(renderer, &w, &h);
    if (w <= 0 || h <= 0)
        return {static_cast<float>(options.windowWidth), static_cast<float>(options.windowHeight)};
    return {static_cast<float>(w), static_cast<float>(h)};
}

// SDL reports 0 when the rate is unknown; that case, a failed query and headless mode all give 60.
int SdlBackend::RefreshRate() const {
    SDL_DisplayMode mode;
    if (window && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 &&
        mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

// Scales window points to pixels and flips y, as SDL counts down from the top and the engine up
// from the bottom. With a 640x360 window on a 1280x720 drawable, (100, 50) becomes (200, 720 -
// 100) = (200, 620).
Vector2 SdlBackend::WindowToPixels(int x, int y) const {
    Vector2 size = ScreenSize();
    int ww = 0, wh = 0;
    if (window)
        SDL_GetWindowSize(window, &ww, &wh);
    // On a high-DPI screen the drawable has more pixels than the window has points.
    float sx = ww > 0 ? size.x / static_cast<float>(ww) : 1,
          sy = wh > 0 ? size.y / static_cast<float>(wh) : 1;
    return {static_cast<float>(x) * sx, size.y - static_cast<float>(y) * sy};
}

// Maps SDL's finger ids to small pointer ids starting at 1, since 0 belongs to the mouse. Only a
// touch going down may create an entry; for an unknown finger otherwise the result is -1 and the
// caller drops the event.
int SdlBackend::FingerPointer(long long fingerId, bool create) {
    if (auto it = fingers.find(fingerId); it != fingers.end())
        return it->second;
    if (!create)
        return -1;
    // Finds the lowest id not in use. With fingers on 1 and 2, lifting the first frees 1, and the
    // next touch gets 1 again rather than 3.
    int id = 1;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (auto& f : fingers)
            if (f.second == id)
                taken = true;
        if (!taken)
            break;
    }
    fingers[fingerId] = id;
    return id;
}

bool SdlBackend::IsFullscreen() const {
    return window && (fullscreenByHand || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
}

void SdlBackend::ToggleFullscreen() {
    if (!window)
        return;
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the plain fullscreen bit, so this is true for either
    // kind of fullscreen.
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Testing fullscreenByHand first makes sure a window enlarged by hand is also restored by
    // hand, even if a window manager has started meanwhile.
    if (fullscreenByHand || (!full && X11WithoutWindowManager(window))) {
        ToggleFullscreenByHand();
        return;
    }
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(std::string("Cannot switch fullscreen: ") + SDL_GetError());
}

// Imitates fullscreen by removing the border and covering the display, for when no window manager
// would act on the request. SDL's own flags don't show this state; fullscreenByHand is its only
// record.
void SdlBackend::ToggleFullscreenByHand() {
    if (fullscreenByHand) {
        fullscreenByHand = false;
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowedW, windowedH);
        SDL_SetWindowPosition(window, windowedX, windowedY);
        return;
    }
    SDL_Rect display;
    // The display index is negative on error, in which case the first display is used.
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) != 0) {
        Log::Warning(std::string("Cannot switch fullscreen: no display bounds: ") + SDL_GetError());
        return;
    }
    // Position and size are saved before anything changes, because leaving fullscreen restores
    // exactly these values.
    SDL_GetWindowPosition(window, &windowedX, &windowedY);
    SDL_GetWindowSize(window, &windowedW, &windowedH);
    fullscreenByHand = true;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    SDL_RaiseWindow(window);
}

// Drains SDL's queue and appends to out without clearing it. Escape and the Android-style back key
// both become Back, while F11 is handled here and not passed on.
void SdlBackend::PollEvents(std::vector<PlatformEvent>& out) {
    if (!started)
        return;
    using Kind = PlatformEvent::Kind;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            out.push_back({Kind::Quit});
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_HIDDEN:
                // Minimising can bring several of these events in a row; the paused flag lets just
                // the first one through as a Pause.
                if (!paused) {
                    paused = true;
                    out.push_back({Kind::Pause});
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_SHOWN:
                // A window that is still minimised stays paused whichever of these events arrives.
                if (paused && !(SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)) {
                    paused = false;
                    out.push_back({Kind::Resume});
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                out.push_back({Kind::Resize, 0, ScreenSize()});
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            // Key repeats are dropped, or holding F11 would keep flipping fullscreen.
            if (e.key.repeat)
                break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                out.push_back({Kind::Back});
            else if (e.key.keysym.sym == SDLK_F11)
                ToggleFullscreen();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches reach us as fingers; SDL's mouse copies of them would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                break;
            out.push_back({e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp, 0,
                           WindowToPixels(e.button.x, e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            out.push_back({Kind::PointerMove, 0, WindowToPixels(e.motion.x, e.motion.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int id = FingerPointer(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (id < 0)
                break;
            Vector2 size = ScreenSize();
            // Finger positions come as fractions of the window with y down, so they scale directly
            // to pixels. On 1280x720, (0.25, 0.1) becomes (320, 648).
            Vector2 at{e.tfinger.x * size.x, (1 - e.tfinger.y) * size.y};
            Kind kind = e.type == SDL_FINGERDOWN ? Kind::PointerDown
                        : e.type == SDL_FINGERUP ? Kind::PointerUp
                                                 : Kind::PointerMove;
            // The finger is erased only after its PointerUp is queued with the id, which then
            // becomes free for the next touch.
            out.push_back({kind, id, at});
            if (e.type == SDL_FINGERUP)
                fingers.erase(static_cast<long long>(e.tfinger.fingerId));
            break;
        }
        default:
            break;
        }
    }
}

void SdlBackend::Render(Runtime& runtime) {
    if (!started || !renderer)
        return;
    if (window) {
        int vsync = Time::VSyncCount() > 0 ? 1 : 0;
        // The renderer is told only when the setting changes, not every frame. PaceFrame later
        // reads appliedVSync to decide whether presenting already does the waiting.
        if (vsync != appliedVSync) {
            SDL_RenderSetVSync(renderer, vsync);
            appliedVSync = vsync;
        }
    }
    // The list is kept in a member after drawing so that Screenshot can draw the same frame again
    // without the runtime.
    RenderListBuilder::Build(runtime.Scenes(), lastFrame);
    Vector2 size = ScreenSize();
    drawer->Draw(lastFrame, static_cast<int>(size.x), static_cast<int>(size.y));
    SDL_RenderPresent(renderer);
}

// Copies the offscreen picture as tightly packed RGBA bytes, top row first. It works in headless
// mode only, as a window has no surface here.
bool SdlBackend::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error) {
    if (!surface) {
        error = "only the offscreen picture can be read back";
        return false;
    }
    // SDL may batch draw commands; flushing makes them reach the surface before it is read.
    SDL_RenderFlush(renderer);
    width = surface->w;
    height = surface->h;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    SDL_LockSurface(surface);
    // Copied row by row because the surface's pitch may exceed width * 4, while the output has no
    // padding.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4,
                    static_cast<const std::uint8_t*>(surface->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch),
                    static_cast<std::size_t>(width) * 4);
    SDL_UnlockSurface(surface);
    return true;
}

// Writes a PNG: straight from the surface when headless, otherwise by redrawing lastFrame, so in
// window mode the image has the headless size whatever the window measures.
bool SdlBackend::Screenshot(const std::string& path, std::string& error) {
    if (!started || !renderer) {
        error = "the window backend is not running, so it cannot write the screenshot " + path;
        return false;
    }
    if (surface) {
        SDL_RenderFlush(renderer);
        if (IMG_SavePNG(surface, path.c_str()) != 0) {
            error = "cannot write " + path + ": " + IMG_GetError();
            return false;
        }
        return true;
    }
    // A window: draw the last frame again at the reference size into a texture and read that back.
    const int w = options.headlessWidth, h = options.headlessHeight;
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        error = std::string("cannot make a picture to read the screenshot from: ") + SDL_GetError();
        return false;
    }
    SDL_SetRenderTarget(renderer, target);
    drawer->Draw(lastFrame, w, h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // The read must happen while the texture is still the render target, and the error text is
    // taken before further SDL calls can replace it.
    bool ok = shot &&
              SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    if (!ok)
        error = std::string("cannot read the picture back: ") + SDL_GetError();
    // Drawing goes back to the window before the texture is destroyed, so the next Render isn't
    // aimed at it.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(target);
    if (ok && IMG_SavePNG(shot, path.c_str()) != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        ok = false;
    }
    if (shot)
        SDL_FreeSurface(shot);
    return ok;
}

// Waits until the frame has lasted its share of a second and returns its full length in seconds,
// waiting included. Headless runs are never held back. A targetFps of 0 or less means the
// display's rate.
double SdlBackend::PaceFrame(double frameStart, int targetFps) {
    double now = Now();
    if (headless)
        return now - frameStart;
    int fps = targetFps > 0 ? targetFps : RefreshRate();
    // With vsync on and no frame rate asked for, presenting already waits for the display.
    if (targetFps <= 0 && appliedVSync > 0)
        return now - frameStart;
    double due = frameStart + 1.0 / std::max(1, fps);
    // Sleep can overrun, so it stops about 1 ms early and the loop below yields through the rest.
    // At 50 fps with 5 ms used, 15 ms remain: it sleeps 14 and spins for the last one. With 2 ms
    // or less left it doesn't sleep at all.
    if (due - now > 0.002)
        std::this_thread::sleep_for(std::chrono::duration<double>(due - now - 0.001));
    while (Now() < due)
        std::this_thread::yield();
    return Now() - frameStart;
}

bool SdlBackend::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning(std::string("Cannot open the link: ") + SDL_GetError());
        return false;
    }
    return true;
}

} // namespace Engine::Backend
