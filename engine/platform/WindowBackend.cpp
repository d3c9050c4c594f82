// The SDL window backend: a portrait window with an OpenGL ES 3.0 context (glad), vsync,
// input from SDL events, the sound device, gamepad rumble for the vibration call, F11 or
// Alt+Enter for fullscreen, F3 for the collider view, and screenshots of the last frame.
// Scenes it draws get the renderer with the UI and the collider view hooked up. Typed text
// goes to the UI while an input field has the focus: SDL's text input (the on-screen keyboard
// on a phone) is on exactly then, and the keys do not steer meanwhile. Under the offscreen (or
// dummy) video driver frames advance a fixed 1/60 s, as headless runs do, so screenshots
// repeat, and each frame waits for the GPU, so that memory stays flat. A frame interval (the
// battery saver's 30 frames a second) makes frames wait their turn; offscreen it is the fixed
// step instead. The window cannot be made smaller than kMinWidth x kMinHeight points, where the
// portrait layout still reads. A window of a shape outside the program's aspects shows the
// game in its largest allowed part, centred between bars (Screen); pointer events are mapped
// into that part, and presses on the bars are dropped. Screenshots show the whole window.
#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#include <cstring>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/AppBackend.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/render/GL.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/debug/ColliderDebugView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

// Index
//   [SECTION] Helpers: video start, screenshot path, sanitizer, bridge values
//   [SECTION] Start, frames and shutdown
//   [SECTION] Window and GL context
//   [SECTION] Keys and text input
//   [SECTION] Screenshots
//   [SECTION] Gamepads and vibration
//   [SECTION] Factory

namespace {

// [SECTION] Helpers: video start, screenshot path, sanitizer, bridge values

constexpr int kMsaaSamples = 4;
/// The smallest window the UI stays readable in.
constexpr int kMinWidth = 300;
constexpr int kMinHeight = 533;

bool InitVideo(const AppOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    error = SDL_GetError();
    // A run with a frame limit (a screenshot, a check) can do without a display.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (options.Frames >= 0 && !(driver && std::string(driver) == "offscreen")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
            Log::Info("no display ({}): drawing offscreen", error);
            return true;
        }
    }
    error = "cannot open the video system: " + error +
            " (without a display, set SDL_VIDEODRIVER=offscreen or run with --headless)";
    return false;
}

/// The checked permission to write the screenshot, before the first frame is spent.
bool CheckScreenshotPath(const std::string& file, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    const bool existed = fs::exists(file, ec);
    FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) {
        error = "--screenshot " + file + ": cannot write there";
        return false;
    }
    std::fclose(f);
    if (!existed) fs::remove(file, ec);
    return true;
}

#if defined(__SANITIZE_ADDRESS__)
// Under the leak checker the GL driver must stay mapped: unloaded at shutdown, its globals go
// and the memory they still point to would be reported as leaked by us. Marking the GL
// libraries as never-unload keeps the driver's memory reachable. Only those: pinning every
// library (the sanitizer's own included) makes the leak checker crash at exit.
void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "dri") || std::strstr(name, "mesa") ||
                         std::strstr(name, "gallium") || std::strstr(name, "GL") ||
                         std::strstr(name, "glapi") || std::strstr(name, "LLVM")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#endif

int Milliseconds(const BridgeValue& v) {
    return std::visit(
        [](const auto& x) -> int {
            using V = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, bool>)
                return 0;
            else
                return static_cast<int>(x);
        },
        v);
}

class SdlWindowBackend final : public AppBackend {
public:
    // [SECTION] Start, frames and shutdown

    ~SdlWindowBackend() override { Shutdown(); }

    bool Init(const AppInfo& info, const AppOptions& options, std::string& error) override {
        _options = options;
        _title = info.Name;
        if (!options.Screenshot.empty() && !CheckScreenshotPath(options.Screenshot, error))
            return false;
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
        // Each contact counts once: no mouse events made up from touches or the reverse.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // On a phone the loop keeps polling while in the background (it runs no frames then),
        // so life-cycle events are handled on this thread as soon as they come.
        SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
        if (!InitVideo(options, error)) return false;
        _videoUp = true;
        Screen::SetAspectRange(info.NarrowestAspect, info.WidestAspect);
        Screen::SetBarColor(info.BarColor);
        // Desktop SDL starts with text input on; it follows the UI's focus instead.
        SDL_StopTextInput();
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string driverName = driver ? driver : "";
        _offscreen = driverName == "offscreen" || driverName == "dummy";
        if (!OpenWindow(options, error)) return false;
        UpdateSize();
        Log::Info("window {}x{} on {}: {}, {}", Screen::GetWindowWidth(), Screen::GetWindowHeight(),
                  driverName, Gl::Describe(),
                  _samples > 0 ? std::to_string(_samples) + "x multisampling" : "no multisampling");

        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            _padsUp = true;
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                OpenPad(i);
        }
        if (auto* bridge = dynamic_cast<DesktopAndroidBridge*>(&AndroidBridge::Get())) {
            _bridge = bridge;
            bridge->OnCall = [this](const BridgeCall& call) {
                if (call.Method == "Vibrator" && !call.Args.empty())
                    Rumble(Milliseconds(call.Args.front()));
            };
        }
        AudioDevice::Open();
        _last = SDL_GetPerformanceCounter();
        return true;
    }

    void OnSceneCreated(Scene& scene) override {
        auto& renderer = scene.GetOrAddSystem<RenderSystem>(scene);
        if (!renderer.IsReady()) Log::Error("the renderer could not start; the window stays empty");
        UiRenderer::Attach(scene, renderer);
        ColliderDebugView::Attach(scene, renderer).Visible = _options.DebugPhysics;
    }

    bool BeginFrame() override {
        SdlInput::View view = View();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                case SDL_APP_TERMINATING:
                    _quit = true;
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    // The time spent away is not a frame.
                    _last = SDL_GetPerformanceCounter();
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        e.window.event == SDL_WINDOWEVENT_RESIZED) {
                        UpdateSize();
                        view = View();
                    }
                    break;
                case SDL_KEYDOWN:
                    if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                                          (e.key.keysym.scancode == SDL_SCANCODE_RETURN &&
                                           (e.key.keysym.mod & KMOD_ALT))))
                        ToggleFullscreen();
                    else if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3)
                        ToggleColliderView();
                    else if (SDL_IsTextInputActive())
                        TypingKey(e.key.keysym.scancode);
                    // Keys pressed while typing are the field's, not the steering's.
                    if (SDL_IsTextInputActive()) continue;
                    break;
                case SDL_TEXTINPUT:
                    UiSystem::QueueText(e.text.text);
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    OpenPad(e.cdevice.which);
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    ClosePad(e.cdevice.which);
                    break;
                default:
                    break;
            }
            if (const auto event = AppLifecycle::FromSdl(e)) AppLifecycle::Dispatch(*event);
            SdlInput::HandleEvent(e, view);
        }
        Uint64 now = SDL_GetPerformanceCounter();
        const double freq = double(SDL_GetPerformanceFrequency());
        if (_interval > 0 && !_offscreen) {
            // Wait out the rest of the frame's turn; the swap then meets the next refresh.
            const double waited = double(now - _last) / freq;
            if (waited < _interval) {
                SDL_Delay(static_cast<Uint32>((_interval - waited) * 1000.0));
                now = SDL_GetPerformanceCounter();
            }
        }
        _delta = double(now - _last) / freq;
        _last = now;
        return !_quit;
    }

    double FrameDelta() override {
        if (_offscreen || _firstFrame) {
            _firstFrame = false;
            return _interval > 0 ? _interval : 1.0 / 60.0;
        }
        return _delta;
    }

    void SetFrameInterval(double seconds) override { _interval = std::max(0.0, seconds); }

    void SetCursorHidden(bool hidden) override {
        if (_videoUp) SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
    }

    std::optional<WindowPlacement> GetWindowPlacement() const override {
        if (!_window) return std::nullopt;
        WindowPlacement p;
        p.Fullscreen = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        // Fullscreen, the size to come back to is the one before it.
        if (p.Fullscreen && _windowed) {
            p.X = _windowed->X;
            p.Y = _windowed->Y;
            p.Width = _windowed->Width;
            p.Height = _windowed->Height;
            return p;
        }
        SDL_GetWindowPosition(_window, &p.X, &p.Y);
        SDL_GetWindowSize(_window, &p.Width, &p.Height);
        return p;
    }

    void SetWindowPlacement(const WindowPlacement& p) override {
        if (!_window) return;
        const int width = std::max(p.Width, kMinWidth), height = std::max(p.Height, kMinHeight);
        // A position off every display (a monitor since unplugged) centres the window instead.
        SDL_Rect window{p.X, p.Y, width, height};
        bool visible = false;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect display, overlap;
            if (SDL_GetDisplayBounds(i, &display) == 0 &&
                SDL_IntersectRect(&window, &display, &overlap) && overlap.w >= 64 &&
                overlap.h >= 64)
                visible = true;
        }
        SDL_SetWindowFullscreen(_window, 0);
        SDL_SetWindowSize(_window, width, height);
        if (visible)
            SDL_SetWindowPosition(_window, p.X, p.Y);
        else
            SDL_SetWindowPosition(_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        if (p.Fullscreen) ToggleFullscreen();
        UpdateSize();
    }

    void EndFrame(Scene& scene, bool last) override {
        if (!_window) return;
        SyncTextInput(scene);
        if (last && !_options.Screenshot.empty()) WriteScreenshot(scene);
        SDL_GL_SwapWindow(_window);
        // Offscreen, the swap does not wait for the GPU: without this the software rasteriser
        // queues frame after frame of draws and the process grows without bound.
        if (_offscreen) glFinish();
    }

    void ShowSplash(const Color& color) override {
        if (!_window) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::GetWindowWidth(), Screen::GetWindowHeight());
        const Color& bars = Screen::IsLetterboxed() ? Screen::GetBarColor() : color;
        glClearColor(bars.r, bars.g, bars.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (Screen::IsLetterboxed()) {
            const ScreenRect area = Screen::GetViewport();
            glEnable(GL_SCISSOR_TEST);
            glScissor(area.X, area.Y, area.Width, area.Height);
            glClearColor(color.r, color.g, color.b, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }
        SDL_GL_SwapWindow(_window);
        if (_offscreen) glFinish();
    }

    void WaitInBackground() override { SDL_WaitEventTimeout(nullptr, 100); }

    void Shutdown() override {
        // The bridge may have been replaced (and freed) meanwhile.
        if (_bridge && &AndroidBridge::Get() == _bridge) _bridge->OnCall = nullptr;
        _bridge = nullptr;
        for (SDL_GameController* pad : _pads)
            SDL_GameControllerClose(pad);
        _pads.clear();
        if (_padsUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        _padsUp = false;
        AudioDevice::Close();
        CloseWindow();
        if (_videoUp) Screen::SetAspectRange(0, 0);
        if (_videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        _videoUp = false;
    }

private:
    // [SECTION] Window and GL context

    bool OpenWindow(const AppOptions& options, std::string& error) {
        // Multisampling smooths the edges of the rounded shapes. It is nearly free on phone
        // and desktop GPUs but costs about a third of the frame on a software rasteriser, so
        // the window starts without it and is made again with it on a GPU (falling back
        // where that fails).
        if (!TryContext(options, 0, error)) {
            CloseWindow();
            error = "cannot create an OpenGL ES 3.0 context: " + error;
            return false;
        }
        if (kMsaaSamples > 0 && !Gl::IsSoftwareRenderer()) {
            std::string msaaError;
            if (!TryContext(options, kMsaaSamples, msaaError)) {
                Log::Info("no multisampling: {}", msaaError);
                if (!TryContext(options, 0, error)) {
                    CloseWindow();
                    error = "cannot create an OpenGL ES 3.0 context: " + error;
                    return false;
                }
            }
        }
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        return true;
    }

    bool TryContext(const AppOptions& options, int samples, std::string& error) {
        CloseWindow();
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        _window = SDL_CreateWindow(_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.WindowWidth, options.WindowHeight, flags);
        if (_window) {
            // A window asked for smaller (tests, tools) may stay as small as it started.
            SDL_SetWindowMinimumSize(_window, std::min(kMinWidth, options.WindowWidth),
                                     std::min(kMinHeight, options.WindowHeight));
            _context = SDL_GL_CreateContext(_window);
        }
#if defined(__SANITIZE_ADDRESS__)
        PinLoadedLibraries();
#endif
        if (!_context) {
            error = SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(_window, _context);
        if (!Gl::Load(SDL_GL_GetProcAddress)) {
            error = "the context has no OpenGL ES 3.0 (" + Gl::Describe() + ")";
            return false;
        }
        _samples = samples;
        return true;
    }

    void CloseWindow() {
        if (_context) {
            SDL_GL_DeleteContext(_context);
            Gl::ContextLost();
            _context = nullptr;
        }
        if (_window) SDL_DestroyWindow(_window);
        _window = nullptr;
    }

    SdlInput::View View() const {
        SdlInput::View v;
        if (!_window) return v;
        SDL_GetWindowSize(_window, &v.WindowWidth, &v.WindowHeight);
        SDL_GL_GetDrawableSize(_window, &v.PixelWidth, &v.PixelHeight);
        const ScreenRect area = Screen::GetViewport();
        v.AreaX = area.X;
        v.AreaY = area.Y;
        v.AreaWidth = area.Width;
        v.AreaHeight = area.Height;
        return v;
    }

    void UpdateSize() {
        int width = 1, height = 1;
        SDL_GL_GetDrawableSize(_window, &width, &height);
        Screen::SetWindowSize(width, height);
        Input::SetScreenSize(Screen::GetSize());
    }

    void ToggleFullscreen() {
        const bool on = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (!on) {
            WindowPlacement w;
            SDL_GetWindowPosition(_window, &w.X, &w.Y);
            SDL_GetWindowSize(_window, &w.Width, &w.Height);
            _windowed = w;
        }
        SDL_SetWindowFullscreen(_window, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        UpdateSize();
    }

    // [SECTION] Keys and text input

    void ToggleColliderView() {
        Scene* scene = Scene::Active();
        auto* view = scene ? scene->GetSystem<ColliderDebugView>() : nullptr;
        if (!view) return;
        view->Visible = !view->Visible;
        Log::Info("collider view {}", view->Visible ? "on" : "off");
    }

    static void TypingKey(SDL_Scancode key) {
        if (key == SDL_SCANCODE_BACKSPACE)
            UiSystem::QueueKey(UiKey::Backspace);
        else if (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER)
            UiSystem::QueueKey(UiKey::Enter);
    }

    /// Text input is on while the UI has a focused input field, placed at that field so an
    /// input method shows its candidates next to it.
    void SyncTextInput(Scene& scene) {
        const UiSystem* ui = scene.GetSystem<UiSystem>();
        const bool want = ui && ui->WantsTextInput();
        if (want == static_cast<bool>(SDL_IsTextInputActive())) return;
        if (!want) {
            SDL_StopTextInput();
            return;
        }
        const GameObject* field = ui->GetSelected();
        if (const auto* rect = field ? field->GetComponent<RectTransform>() : nullptr) {
            Vector3 c[4];
            rect->GetWorldCorners(c);
            Vector2 lo{c[0].x, c[0].y}, hi = lo;
            for (const Vector3& p : c) {
                lo = glm::min(lo, Vector2{p.x, p.y});
                hi = glm::max(hi, Vector2{p.x, p.y});
            }
            // The game's area to drawable pixels (origin bottom-left), then to window points
            // (origin top-left).
            const SdlInput::View v = View();
            lo += Vector2{float(v.AreaX), float(v.AreaY)};
            hi += Vector2{float(v.AreaX), float(v.AreaY)};
            const float sx = float(v.WindowWidth) / float(std::max(1, v.PixelWidth));
            const float sy = float(v.WindowHeight) / float(std::max(1, v.PixelHeight));
            SDL_Rect r{static_cast<int>(lo.x * sx),
                       static_cast<int>((float(v.PixelHeight) - hi.y) * sy),
                       static_cast<int>((hi.x - lo.x) * sx), static_cast<int>((hi.y - lo.y) * sy)};
            SDL_SetTextInputRect(&r);
        }
        SDL_StartTextInput();
    }

    // [SECTION] Screenshots

    void WriteScreenshot(Scene& scene) {
        auto* renderer = scene.GetSystem<RenderSystem>();
        if (!renderer) {
            Log::Error("screenshot {}: the scene has no renderer", _options.Screenshot);
            return;
        }
        std::string error;
        if (renderer->ReadScreen().WritePng(_options.Screenshot, error))
            Log::Info("screenshot written to {}", _options.Screenshot);
        else
            Log::Error("screenshot: {}", error);
    }

    // [SECTION] Gamepads and vibration

    void OpenPad(int index) {
        if (!_padsUp || !SDL_IsGameController(index)) return;
        if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
            _pads.push_back(pad);
            Log::Info("gamepad connected: {}", SDL_GameControllerName(pad));
        }
    }

    void ClosePad(SDL_JoystickID id) {
        for (auto it = _pads.begin(); it != _pads.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
                SDL_GameControllerClose(*it);
                _pads.erase(it);
                return;
            }
    }

    void Rumble(int milliseconds) {
        if (milliseconds <= 0) return;
        const auto ms = static_cast<Uint32>(std::min(milliseconds, 5000));
        for (SDL_GameController* pad : _pads)
            SDL_GameControllerRumble(pad, 0x9000, 0xFFFF, ms);
    }

    AppOptions _options;
    std::string _title;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::vector<SDL_GameController*> _pads;
    DesktopAndroidBridge* _bridge = nullptr;
    Uint64 _last = 0;
    double _delta = 1.0 / 60.0;
    /// Seconds between presented frames at least (0: every refresh).
    double _interval = 0;
    /// The windowed placement from before fullscreen.
    std::optional<WindowPlacement> _windowed;
    int _samples = 0;
    bool _videoUp = false;
    bool _padsUp = false;
    /// The offscreen or dummy video driver: fixed 1/60 s frames, and a wait for each frame.
    bool _offscreen = false;
    bool _firstFrame = true;
    bool _quit = false;
};

}  // namespace

// [SECTION] Factory

std::unique_ptr<AppBackend> CreateWindowBackend(std::string&) {
    return std::make_unique<SdlWindowBackend>();
}

}  // namespace Engine
