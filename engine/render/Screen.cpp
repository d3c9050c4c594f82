#include "engine/render/Screen.h"

#include "engine/core/Log.h"

namespace Engine {

namespace {
int gWidth = Screen::kDefaultWidth;
int gHeight = Screen::kDefaultHeight;
}  // namespace

int Screen::GetWidth() {
    return gWidth;
}
int Screen::GetHeight() {
    return gHeight;
}
Vector2 Screen::GetSize() {
    return {static_cast<float>(gWidth), static_cast<float>(gHeight)};
}
void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("screen size {}x{} refused: both sides must be at least 1 pixel", width, height);
        return;
    }
    gWidth = width;
    gHeight = height;
}

}  // namespace Engine
