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
    /// Polls events (feeding input); false when the user asked to quit.
    virtual bool BeginFrame() = 0;
    /// Real seconds the frame took (headless: always 1/60).
    virtual double FrameDelta() = 0;
    /// After the scene's frame: present it; `last` is true for the final frame.
    virtual void EndFrame(Scene& scene, bool last) = 0;
    virtual void Shutdown() = 0;
};

/// No window: fixed 1/60 s frames, as fast as possible.
class HeadlessBackend : public AppBackend {
public:
    bool Init(const AppInfo&, const AppOptions&, std::string&) override { return true; }
    bool BeginFrame() override { return true; }
    double FrameDelta() override { return 1.0 / 60.0; }
    void EndFrame(Scene&, bool) override {}
    void Shutdown() override {}
};

/// The SDL window backend; null with a reason when this build or machine has none.
std::unique_ptr<AppBackend> CreateWindowBackend(std::string& error);

}  // namespace Engine
