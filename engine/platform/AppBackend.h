// The App's connection to the outside world: a window with input, or nothing (headless).
// Both run the same frame loop.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/AppInfo.h"
#include "engine/platform/AppOptions.h"

namespace Engine {

class Scene;

class AppBackend {
public:
    virtual ~AppBackend() = default;
    /// Opens what the backend needs (the window takes its title from `info`).
    virtual bool Init(const AppInfo& info, const AppOptions& options, std::string& error) = 0;
    /// The scene exists (before the game builds it): the window adds its renderer here.
    virtual void OnSceneCreated(Scene& /*scene*/) {}
    /// Shows a frame of one colour at once, before the scene is built (a window only): the
    /// player sees the game start while it loads.
    virtual void ShowSplash(const Color& /*color*/) {}
    /// Polls events (feeding input, dispatching life-cycle events); false when the user or
    /// the system asked to quit.
    virtual bool BeginFrame() = 0;
    /// The app is in the background: no frame runs. Waits a little for the next event.
    virtual void WaitInBackground() {}
    /// Real seconds the frame took (headless: always 1/60).
    virtual double FrameDelta() = 0;
    /// After the scene's frame: present it; `last` is true for the final frame.
    virtual void EndFrame(Scene& scene, bool last) = 0;
    virtual void Shutdown() = 0;
};

/// No window: fixed 1/60 s frames, as fast as possible. SDL's event queue alone is up, so
/// life-cycle events and a quit request (Ctrl+C) reach a headless run as they reach a window.
class HeadlessBackend : public AppBackend {
public:
    ~HeadlessBackend() override { Shutdown(); }
    bool Init(const AppInfo&, const AppOptions&, std::string&) override;
    bool BeginFrame() override;
    double FrameDelta() override { return 1.0 / 60.0; }
    void EndFrame(Scene&, bool) override {}
    void WaitInBackground() override;
    void Shutdown() override;

private:
    bool _eventsUp = false;
    bool _quit = false;
};

/// The SDL window backend; null with a reason when this build or machine has none.
std::unique_ptr<AppBackend> CreateWindowBackend(std::string& error);

}  // namespace Engine
