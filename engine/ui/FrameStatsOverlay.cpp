#include "engine/ui/FrameStatsOverlay.h"

#include <cstdio>

#include "engine/core/FrameStats.h"
#include "engine/input/Input.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

namespace {
constexpr int kFontSize = 18;
constexpr float kLineHeight = 22;
constexpr int kLines = 4;
constexpr double kRefreshSeconds = 0.5;
/// Top of the lines, as a fraction of the screen's height.
constexpr float kTop = 0.135f;
}  // namespace

void FrameStatsOverlay::Awake() {
    _text.reserve(256);
    UiSystem::Of(GetScene()).AddGuiDrawer(*this, [this] { Draw(); });
}

void FrameStatsOverlay::Refresh() {
    const FrameStats::Summary s = FrameStats::Get().GetSummary();
    char allocs[64];
    if (s.AllocationsCounted)
        std::snprintf(allocs, sizeof allocs, "alloc/frame %llu med, %llu worst",
                      static_cast<unsigned long long>(s.MedianAllocations),
                      static_cast<unsigned long long>(s.WorstAllocations));
    else
        std::snprintf(allocs, sizeof allocs, "alloc/frame not counted in this build");
    char text[256];
    std::snprintf(text, sizeof text,
                  "cpu %.2f ms med, %.2f worst (%d frames)\n"
                  "physics %.2f ms med, %d bodies awake\n"
                  "%d draws, %.1fk triangles\n%s",
                  s.MedianMs, s.WorstMs, s.Frames, s.MedianPhysicsMs, s.ActiveBodies, s.DrawCalls,
                  s.Triangles / 1000.0, allocs);
    _text.assign(text);
}

void FrameStatsOverlay::Draw() {
    const FrameStats::Excluded excluded;
    const double now = FrameStats::Get().GetLast().End;
    if (_shownAt < 0 || now - _shownAt >= kRefreshSeconds || now < _shownAt) {
        _shownAt = now;
        Refresh();
    }
    // Left, below the frame meter's strip along the top and the level and gold line under it,
    // where only sky or track is behind it; a dark copy a pixel down and right keeps it
    // readable on both.
    const Vector2 screen = Input::GetScreenSize();
    const GuiRect rect{8, screen.y * kTop, screen.x - 16, kLines * kLineHeight};
    ImmediateGui::Label({rect.X + 1, rect.Y + 1, rect.Width, rect.Height}, _text, kFontSize,
                        Color{0.05f, 0.05f, 0.1f, 0.9f}, TextAnchor::UpperLeft);
    ImmediateGui::Label(rect, _text, kFontSize, Color{1, 1, 0.55f, 1}, TextAnchor::UpperLeft);
}

}  // namespace Engine
