/*
 * Shows a smoothed frame time and rate as red text at the top left of the screen. Update keeps the
 * average going even while the debug flag is off; the drawer registered in Awake checks the flag
 * on each call.
 */
#include "src/ui/FPSDisplay.h"

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiSystem.h"
#include "src/game/GameManager.h"

namespace Brawnlane {

using namespace Engine;

void FPSDisplay::Reflect(TypeBuilder<FPSDisplay>& t) {
    t.Field("deltaTime", &FPSDisplay::deltaTime);
}

std::string FPSDisplay::FormatText(float dt) {
    // No frame measured yet: no rate to divide out.
    if (dt <= 0) return "0.0 ms (— fps)";
    // 0.02 s becomes "20.0 ms (50 fps)".
    return fmt::format("{:.1f} ms ({:.0f} fps)", dt * 1000.0f, 1.0f / dt);
}

void FPSDisplay::Awake() {
    UiSystem::Of(GetScene()).AddGuiDrawer(*this, [this] { OnGUI(); });
}

void FPSDisplay::Update() {
    // Moves a tenth of the way to the newest frame: from 0.020, a 0.030 s frame gives 0.021.
    // Unscaled time keeps slow motion out of the figure.
    deltaTime += (Time::UnscaledDeltaTime() - deltaTime) * 0.1f;
}

void FPSDisplay::OnGUI() {
    const GameManager* game = GameManager::Instance();
    if (!game || !game->IsDebug) return;
    const int w = Screen::GetWidth();
    const int s = StripHeight(Screen::GetHeight());
    ImmediateGui::Label({0, 0, static_cast<float>(w), static_cast<float>(s)}, FormatText(deltaTime),
                        s, Color{1, 0, 0, 1}, TextAnchor::UpperLeft);
}

}  // namespace Brawnlane
