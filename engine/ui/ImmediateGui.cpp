/*
 * Collects labels in one list shared by all callers; BeginFrame empties it and TruncateTo keeps
 * only the oldest ones.
 */
#include "engine/ui/ImmediateGui.h"

namespace Engine {

namespace {
std::vector<GuiLabel>& Labels() {
    static std::vector<GuiLabel> labels;
    return labels;
}
}  // namespace

void ImmediateGui::Label(const GuiRect& rect, std::string_view text, int fontSize,
                         const Color& color, TextAnchor alignment) {
    Labels().push_back({rect, std::string(text), fontSize, color, alignment});
}

const std::vector<GuiLabel>& ImmediateGui::FrameLabels() {
    return Labels();
}

void ImmediateGui::TruncateTo(std::size_t count) {
    // Without the size test, resize would add default labels when count is larger.
    if (Labels().size() > count) Labels().resize(count);
}

void ImmediateGui::BeginFrame() {
    Labels().clear();
}

}  // namespace Engine
