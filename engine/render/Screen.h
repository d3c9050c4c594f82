// The size in pixels of what the game draws into: the window's drawable area, or the size a
// headless run pretends to have (540x960, portrait) so that world-to-screen conversions and
// the UI behave the same with and without a window. The window backend keeps it current.
#pragma once

#include "engine/core/Math.h"

namespace Engine {

class Screen {
public:
    static int GetWidth();
    static int GetHeight();
    static Vector2 GetSize();
    /// Set by the window backend on start and on every resize; sizes below 1 are refused.
    static void SetSize(int width, int height);

    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
};

}  // namespace Engine
