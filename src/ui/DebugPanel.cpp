/*
 * Gives testers buttons that act on the game's data, level, analytics and ad services. The
 * handlers look up the managers they need when pressed and do nothing if one is absent. The panel
 * hides itself in Start and listens for the end of level loading until it is destroyed, so hiding
 * it does not end the subscription. The ad mode part works only when the active ad service is the
 * local one.
 */
#include "src/ui/DebugPanel.h"

#include <charconv>
#include <string>

#include "engine/platform/AdService.h"
#include "engine/platform/LocalAdService.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/data/DataManager.h"
#include "src/game/GameManager.h"
#include "src/services/AdsManager.h"
#include "src/services/AnalyticsManager.h"
#include "src/services/Main.h"
#include "src/ui/MainPanel.h"
#include "src/ui/UIManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {

// The order in which the button steps through the modes.
constexpr LocalAdMode kAdModes[] = {LocalAdMode::Ok,        LocalAdMode::NoFill,
                                    LocalAdMode::LoadError, LocalAdMode::NotReady,
                                    LocalAdMode::PlayFail,  LocalAdMode::CloseEarly};

// Null when the active ad service is of another type; callers use that to tell whether modes
// exist.
LocalAdService* LocalAds() {
    return dynamic_cast<LocalAdService*>(&AdService::Get());
}

}  // namespace

void DebugPanel::Reflect(TypeBuilder<DebugPanel>& t) {
    t.Field("LevelInput", &DebugPanel::LevelInput).Field("AdModeText", &DebugPanel::AdModeText);
}

void DebugPanel::Start() {
    UIItemBase::Start();
    Hide();
    EventUtil::AddListener(EventEnum::InitLevelSceneEnd, this, &DebugPanel::OnLevelLoaded);
    ShowAdMode();
}

void DebugPanel::OnDestroy() {
    EventUtil::RemoveListener(EventEnum::InitLevelSceneEnd, this, &DebugPanel::OnLevelLoaded);
}

void DebugPanel::OnLevelLoaded() {
    Hide();
}

// The whole text must be one number: "12a" stops before the end and is refused, as are a leading
// space or plus sign. "-1" parses but fails the range test, and a number too big for long long
// sets the error code. 0 and 99999 are both accepted.
std::optional<int> DebugPanel::ParseLevel(std::string_view text) {
    long long n = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || ptr != end || n < 0 || n > kMaxLevelInput)
        return std::nullopt;
    return static_cast<int>(n);
}

void DebugPanel::LoadLevel() {
    if (!LevelInput) return;
    const std::optional<int> level = ParseLevel(LevelInput->GetText());
    DataManager* data = DataManager::Instance();
    GameManager* game = GameManager::Instance();
    // Everything is checked before the level is saved, so a refused input leaves the saved level
    // untouched.
    if (!level || !data || !game) return;
    // The level is stored before the scene load is requested.
    data->UpdateLevel(*level);
    game->LoadLevelScene();
}

void DebugPanel::AddGold() {
    if (DataManager* data = DataManager::Instance()) data->AddGold(10000);
}

void DebugPanel::ClearGold() {
    // Takes gold away through the same call that adds it, by passing a large negative amount.
    if (DataManager* data = DataManager::Instance()) data->AddGold(-99999999);
}

void DebugPanel::ClearLevel() {
    if (DataManager* data = DataManager::Instance()) data->Debug_ClearPlayerLevel();
    // The main panel is told to refresh because its level display would otherwise keep the old
    // values.
    if (UIManager* ui = UIManager::Instance())
        if (MainPanel* main = ui->MainPanel.Get()) main->UpdateLevelInfo();
}

void DebugPanel::UnLockDiscSkin() {
    if (DataManager* data = DataManager::Instance()) data->Deubg_UnLockDiscSkin();
}

void DebugPanel::ClearDiscSkin() {
    if (DataManager* data = DataManager::Instance()) data->Deubg_ClearDiscSkin();
}

void DebugPanel::BtnEvent_TestLevelStart() {
    AnalyticsManager::StatLevelEvent(AnalyticsManager::EnumAnalyticsLevelState::Start, "测试广告",
                                     "");
}

void DebugPanel::BtnEvent_TestVideo() {
    AdsManager* ads = AdsManager::Instance();
    // Main is looked up on the ads manager's own object; without either, no video is requested.
    if (Main* main = ads ? ads->GetComponent<Main>() : nullptr) main->showVideo();
}

void DebugPanel::BtnEvent_CycleAdMode() {
    LocalAdService* local = LocalAds();
    if (!local) return;
    const LocalAdMode current = local->GetSettings().Mode;
    std::size_t i = 0;
    while (i < std::size(kAdModes) && kAdModes[i] != current)
        ++i;
    // Wraps around at the end: from the last entry, index 5, (5 + 1) % 6 gives 0.
    local->SetMode(kAdModes[(i + 1) % std::size(kAdModes)]);
    ShowAdMode();
}

void DebugPanel::ShowAdMode() {
    // The button is taken to be the label's parent; a label without a parent just has its text
    // set.
    Text* label = AdModeText.Get();
    if (!label) return;
    const LocalAdService* local = LocalAds();
    // Only the local stand-in has modes; with a real network the button has nothing to do.
    if (GameObject* button = label->GetTransform().GetParent()
                                 ? &label->GetTransform().GetParent()->GetGameObject()
                                 : nullptr)
        button->SetActive(local != nullptr);
    if (local)
        label->SetText(std::string("Ad mode: ") +
                       LocalAdSettings::ModeName(local->GetSettings().Mode));
}

}  // namespace Brawnlane
