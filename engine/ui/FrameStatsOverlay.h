// FrameStatsOverlay: the frame figures of the debug mode at the left edge, below the frame
// meter's strip and the level line, over everything: the main thread's time per frame (median
// and worst of the last second) and the physics step's part, draw calls and triangles, and
// heap allocations per frame (median and worst, where the program counts them). Reads
// FrameStats; the text changes twice a second, so that it can be read and costs little. Its
// own labels are left out of the counts.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace Engine {

class FrameStatsOverlay final : public Component {
public:
    void Awake() override;

    /// The lines as last shown (tests read them).
    const std::string& GetText() const { return _text; }
    /// Composes the lines from the figures now (the drawer does this twice a second).
    void Refresh();

private:
    void Draw();
    std::string _text;
    double _shownAt = -1;
};

}  // namespace Engine
