#include "engine/platform/App.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AdService.h"
#include "engine/platform/AppLifecycle.h"

namespace Engine {

namespace {
App*& CurrentApp() {
    static App* app = nullptr;
    return app;
}
}  // namespace

App::App(AppOptions options, AppInfo info) : _options(std::move(options)), _info(std::move(info)) {
    CurrentApp() = this;
}

App::~App() {
    _scene.reset();
    if (_backend) _backend->Shutdown();
    if (CurrentApp() == this) CurrentApp() = nullptr;
}

App* App::Current() {
    return CurrentApp();
}

int App::Run(const SceneSetup& setup) {
    std::string error;
    if (!_options.Headless) {
        _backend = CreateWindowBackend(error);
        if (!_backend) {
            Log::Error("no window: {}", error);
            return 1;
        }
    } else {
        _backend = std::make_unique<HeadlessBackend>();
        if (!_options.Screenshot.empty())
            Log::Warning(
                "--screenshot draws nothing with --headless; leave --headless out (the "
                "offscreen video driver needs no display)");
    }
    if (!_backend->Init(_info, _options, error)) {
        Log::Error("cannot start: {}", error);
        return 1;
    }
    _backend->ShowSplash(_info.SplashColor);
    // The start-up benchmark times this line too: the first pixels the player sees.
    if (!_options.Headless) Log::Info("splash drawn");
    _scene = std::make_unique<Scene>();
    _scene->GetOrAddSystem<InputSystem>();
    _scene->GetOrAddSystem<AdClockSystem>();
    _backend->OnSceneCreated(*_scene);
    if (!setup(*_scene, error)) {
        Log::Error("cannot start {}: {}", _info.Name.empty() ? "the program" : _info.Name, error);
        _scene.reset();
        return 1;
    }
    AppLifecycle::Reset();
    for (_frame = 0; _options.Frames < 0 || _frame < static_cast<std::uint64_t>(_options.Frames);) {
        if (!_backend->BeginFrame()) break;
        // In the background nothing runs or draws (a phone takes the surface away); the
        // backend waits for the events that bring the app back.
        if (AppLifecycle::IsInBackground()) {
            if (_quit) break;
            _backend->WaitInBackground();
            continue;
        }
        _scene->Tick(_backend->FrameDelta());
        AudioDevice::Get().SetPaused(Time::GetTimeScale() == 0);
        ++_frame;
        const bool last = _quit || (_options.Frames >= 0 &&
                                    _frame >= static_cast<std::uint64_t>(_options.Frames));
        _backend->EndFrame(*_scene, last);
        // The start-up benchmark waits for this line; it also tells a slow start from a slow
        // first level in the log.
        if (_frame == 1) Log::Info("first frame drawn");
        if (_quit) break;
    }
    _scene.reset();
    _backend->Shutdown();
    _backend.reset();
#ifndef NDEBUG
    ReportLeaks();
#endif
    return 0;
}

std::size_t ReportLeaks() {
    const std::size_t live = ObjectRegistry::LiveCount();
    if (live == 0) return 0;
    Log::Warning("{} engine object(s) outlived the scene:", live);
    std::size_t shown = 0;
    ObjectRegistry::ForEachLive([&](const Object& o) {
        if (shown++ < 20) Log::Warning("  leaked {}", o.Describe());
    });
    return live;
}

}  // namespace Engine
