// SdlInput: turns SDL events into Input events. Mouse coordinates (window points, origin top
// left) and finger coordinates (0..1 of the window) become drawable pixels with the origin at
// the bottom-left of the game's area (the window's drawable less its letterbox bars); a press
// on the bars is dropped, while a drag begun in the area follows the hand onto them. The mouse
// events SDL makes up from touches, and the touches it makes up
// from the mouse, are dropped: each real contact counts once. Gamepads (SDL's game controller
// events) steer with the left stick and the D-pad and give commands with A, B, Start and the
// D-pad; keys give commands too (Input's InputAction).
#pragma once

#include <SDL.h>

namespace Engine {

class SdlInput {
public:
    /// The window's size in points and its drawable size in pixels (they differ on high-DPI
    /// screens).
    struct View {
        int WindowWidth = 1, WindowHeight = 1;
        int PixelWidth = 1, PixelHeight = 1;
        /// The game's area in drawable pixels (origin bottom-left); empty: the whole drawable.
        int AreaX = 0, AreaY = 0, AreaWidth = 0, AreaHeight = 0;
    };

    /// Feeds `event` to Input when it is input; returns whether it was.
    static bool HandleEvent(const SDL_Event& event, const View& view);
    /// Forgets which steering keys are held (with Input::Reset in tests).
    static void Reset();
};

}  // namespace Engine
