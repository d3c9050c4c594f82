// FPSDisplay: the frame meter of a debug run, a red line at the top left of the screen with the
// smoothed frame time and the frames per second it makes ("16.7 ms (60 fps)"), its height 2 %
// of the screen's. It draws through the immediate GUI, only while the game is in debug mode.
#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

namespace Brawnlane {

class FPSDisplay : public Engine::Component {
public:
    /// Smoothed frame time in seconds (weight 0.1 on the newest frame).
    float deltaTime = 0;

    /// The meter's text for a smoothed frame time: "20.0 ms (50 fps)", "— fps" before any.
    static std::string FormatText(float deltaTime);
    /// The strip's height (and font size) on a screen `screenHeight` pixels high.
    static int StripHeight(int screenHeight) { return screenHeight * 2 / 100; }

    void Awake() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<FPSDisplay>& t);

private:
    void OnGUI();
};

}  // namespace Brawnlane
