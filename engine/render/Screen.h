// The size in pixels of what the game draws into: the game's area of the window's drawable, or
// the size a headless run pretends to have (540x960, portrait) so that world-to-screen
// conversions and the UI behave the same with and without a window. The window backend keeps
// it current.
//
// A program may limit the aspects its picture takes (SetAspectRange). A window of another
// shape then shows the picture at the nearest allowed aspect, as large as fits, centred, with
// bars of the bar colour on the sides (a wide window) or above and below (a tall one); the
// picture is never stretched or cropped. Cameras, the UI canvas and the pointer all see the
// game's area only: its bottom-left corner is their origin, its size their screen size.
#pragma once

#include "engine/core/Math.h"

namespace Engine {

/// A rectangle of the window's drawable in pixels, origin at the bottom-left.
struct ScreenRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const ScreenRect&) const = default;
};

class Screen {
public:
    /// The game's area.
    static int GetWidth();
    static int GetHeight();
    static Vector2 GetSize();
    /// The game's area and the window alike, no bars (headless runs, tests); sizes below 1 are
    /// refused.
    static void SetSize(int width, int height);

    /// The window's drawable size (set by the window backend on start and on every resize);
    /// the game's area is fitted into it. Sizes below 1 are refused.
    static void SetWindowSize(int width, int height);
    static int GetWindowWidth();
    static int GetWindowHeight();
    /// Where the game's area lies in the window's drawable.
    static ScreenRect GetViewport();
    /// The game's area leaves bars of the window uncovered.
    static bool IsLetterboxed();

    /// Aspects (width / height) the game's area may take, from the narrowest to the widest;
    /// 0 for either leaves that side open. Applies to the present window at once.
    static void SetAspectRange(float narrowest, float widest);
    static void SetBarColor(const Color& color);
    static const Color& GetBarColor();
    /// The largest rectangle of an aspect within [narrowest, widest] centred in a drawable of
    /// `width` x `height` (0 for a bound: open on that side).
    static ScreenRect Fit(int width, int height, float narrowest, float widest);

    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
};

}  // namespace Engine
