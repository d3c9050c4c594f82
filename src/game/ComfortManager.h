// ComfortManager: puts the comfort settings and the window's habits into effect. At its
// creation (the settings were read as the game scene was built) it gives the app its frame rate (30 a
// second in battery mode), and moves the window back where the player left it last time;
// while the game runs it remembers the window's placement when it changes, and hides the
// mouse cursor while the player steers the runner with it.
#pragma once

#include <optional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/platform/AppBackend.h"

namespace Brawnlane {

class ComfortManager : public Engine::Component {
public:
    /// Seconds of real time between looks at the window's placement.
    static constexpr float kWindowCheckSeconds = 1;

    /// Gives the running app the frame rate the battery setting asks for.
    static void ApplyFrameRate();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<ComfortManager>&) {}

private:
    void SaveWindowIfMoved();

    std::optional<Engine::WindowPlacement> _savedWindow;
    float _windowCheck = 0;
};

}  // namespace Brawnlane
