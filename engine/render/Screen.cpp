/*
 * Keeps the window's drawable size, the allowed aspect range and the area fitted into the window
 * in variables shared by the whole process. A resize or a new range stores its values and then
 * calls Refit, which recomputes the area with Fit; the getters read the stored result. SetSize
 * makes window and area equal without fitting.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Engine {

namespace {
int gWindowWidth = Screen::kDefaultWidth;
int gWindowHeight = Screen::kDefaultHeight;
ScreenRect gArea{0, 0, Screen::kDefaultWidth, Screen::kDefaultHeight};
float gNarrowest = 0;
float gWidest = 0;
Color gBarColor{0, 0, 0, 1};

void Refit() {
    gArea = Screen::Fit(gWindowWidth, gWindowHeight, gNarrowest, gWidest);
}
}  // namespace

int Screen::GetWidth() {
    return gArea.Width;
}
int Screen::GetHeight() {
    return gArea.Height;
}
Vector2 Screen::GetSize() {
    return {static_cast<float>(gArea.Width), static_cast<float>(gArea.Height)};
}
void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("screen size {}x{} refused: both sides must be at least 1 pixel", width, height);
        return;
    }
    gWindowWidth = width;
    gWindowHeight = height;
    gArea = {0, 0, width, height};
}

void Screen::SetWindowSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("window size {}x{} refused: both sides must be at least 1 pixel", width, height);
        return;
    }
    gWindowWidth = width;
    gWindowHeight = height;
    Refit();
}
int Screen::GetWindowWidth() {
    return gWindowWidth;
}
int Screen::GetWindowHeight() {
    return gWindowHeight;
}
ScreenRect Screen::GetViewport() {
    return gArea;
}
bool Screen::IsLetterboxed() {
    return gArea.Width != gWindowWidth || gArea.Height != gWindowHeight;
}

// A bound that is NaN, infinite or negative becomes 0, which means open. Reversed bounds are
// swapped when both are set, so (2, 1) acts as (1, 2), while (2, 0) keeps its order because its 0
// is no limit.
void Screen::SetAspectRange(float narrowest, float widest) {
    gNarrowest = std::isfinite(narrowest) ? std::max(0.0f, narrowest) : 0.0f;
    gWidest = std::isfinite(widest) ? std::max(0.0f, widest) : 0.0f;
    if (gNarrowest > 0 && gWidest > 0 && gNarrowest > gWidest) std::swap(gNarrowest, gWidest);
    Refit();
}
void Screen::SetBarColor(const Color& color) {
    gBarColor = color;
}
const Color& Screen::GetBarColor() {
    return gBarColor;
}

// At most one side shrinks: with widest 1.5, 1920x1080 becomes 1080 * 1.5 = 1620 wide and X is
// 150. The clamps keep the result at least 1 pixel and inside the window.
ScreenRect Screen::Fit(int width, int height, float narrowest, float widest) {
    width = std::max(1, width);
    height = std::max(1, height);
    const float aspect = float(width) / float(height);
    ScreenRect r{0, 0, width, height};
    // Rounded to whole pixels, a window a pixel off the bound keeps its whole drawable.
    if (widest > 0 && aspect > widest)
        r.Width = std::clamp(int(std::lround(float(height) * widest)), 1, width);
    else if (narrowest > 0 && aspect < narrowest)
        r.Height = std::clamp(int(std::lround(float(width) / narrowest)), 1, height);
    // Integer halving puts an odd leftover pixel into the right or upper bar.
    r.X = (width - r.Width) / 2;
    r.Y = (height - r.Height) / 2;
    return r;
}

}  // namespace Engine
