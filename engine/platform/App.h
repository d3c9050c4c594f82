// App: runs a program's scene frame after frame on a backend (window or headless) until the
// frame limit or a quit request, then shuts the scene down and, in debug builds, reports
// objects that outlived it. The program (the game, the sandbox) tells it who it is (AppInfo)
// and builds the scene in its setup.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/AppBackend.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/AppOptions.h"

namespace Engine {

class Scene;

class App {
public:
    using SceneSetup = std::function<bool(Scene& scene, std::string& error)>;

    explicit App(AppOptions options, AppInfo info = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// The running app, if any.
    static App* Current();

    /// Builds the scene with `setup` and runs it. Returns the process exit code: 0, or 1 when
    /// the backend or the setup failed (the reason is logged).
    int Run(const SceneSetup& setup);
    /// Ends the loop after the current frame.
    void Quit() { _quit = true; }
    const AppOptions& GetOptions() const { return _options; }
    const AppInfo& GetInfo() const { return _info; }
    Scene* GetScene() const { return _scene.get(); }
    std::uint64_t GetFrameIndex() const { return _frame; }

    /// Calls around every frame: Before may change the frame's time step (a replay gives the
    /// recorded one) and ends the loop by returning false; After runs once the scene's frame
    /// is done, before it is presented.
    struct FrameHooks {
        std::function<bool(double& delta)> Before;
        std::function<void()> After;
    };
    void SetFrameHooks(FrameHooks hooks) { _hooks = std::move(hooks); }
    /// Frames presented per second at most, 0 for as many as the display shows. The physics
    /// keep their fixed step; only drawing (and the frame's time step) changes.
    void SetMaxFrameRate(int fps);
    int GetMaxFrameRate() const { return _maxFrameRate; }
    /// Hides the mouse cursor (while the player steers with it).
    void SetCursorHidden(bool hidden);
    std::optional<WindowPlacement> GetWindowPlacement() const;
    void SetWindowPlacement(const WindowPlacement& placement);

private:
    AppOptions _options;
    AppInfo _info;
    std::unique_ptr<AppBackend> _backend;
    std::unique_ptr<Scene> _scene;
    bool _quit = false;
    std::uint64_t _frame = 0;
    FrameHooks _hooks;
    int _maxFrameRate = 0;
    bool _cursorHidden = false;
};

/// Lists objects still alive (the scene is gone by then); returns how many.
std::size_t ReportLeaks();

}  // namespace Engine
