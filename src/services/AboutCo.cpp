/*
 * Fills the panel's texts when it starts, then waits on the unscaled clock before it lets a click
 * destroy the panel. Until the delay has passed no listener is attached to the button, so early
 * taps have nothing to trigger.
 */
#include "src/services/AboutCo.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Version.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/core/CommTools.h"
#include "src/services/AdNetworkManager.h"

namespace Brawnlane {

using namespace Engine;

void AboutCo::Reflect(TypeBuilder<AboutCo>& t) {
    t.Field("_verText", &AboutCo::_verText)
        .Field("_engineText", &AboutCo::_engineText)
        .Field("_hintText", &AboutCo::_hintText);
}

void AboutCo::Start() {
    _opened = Time::UnscaledTimeSinceStart();
    if (Text* t = _verText.Get())
        if (const AdNetworkManager* glue = AdNetworkManager::Instance()) t->SetText(glue->sdkVer);
    if (Text* t = _engineText.Get())
        t->SetText(CommTools::GetLanguage("引擎 {0}", "Engine {0}", kEngineVersion));
    if (Text* t = _hintText.Get()) t->SetText(CommTools::GetLanguage("点击关闭", "Tap to close"));
}

void AboutCo::Update() {
    // Real time, so that the panel also closes while the game stands still.
    if (!_bound && Time::UnscaledTimeSinceStart() - _opened >= kClickDelay) OnInit();
}

void AboutCo::OnInit() {
    // Keeps a second call from adding the listener twice, since OnInit is public and Update calls
    // it too.
    if (_bound) return;
    _bound = true;
    if (Button* b = GetComponent<Button>()) b->OnClick.AddListener([this] { onClickBtn(); });
}

void AboutCo::onClickBtn() {
    // The panel is the object that carries this component, so both go together.
    GetScene().Destroy(&GetGameObject());
}

}  // namespace Brawnlane
