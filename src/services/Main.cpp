/*
 * Initialises the ad glue at start and, in test-video runs, waits for InitLevelSceneEnd to request
 * a single video.
 */
#include "src/services/Main.h"

#include "engine/core/Log.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/game/LaunchOptions.h"
#include "src/services/AdNetworkManager.h"

namespace Brawnlane {

void Main::Start() {
    if (AdNetworkManager* glue = AdNetworkManager::Instance()) glue->Init();
    if (LaunchOptions::IsTestVideo()) {
        EventUtil::AddListener(EventEnum::InitLevelSceneEnd, this, &Main::OnLevelReady);
        _listening = true;
    }
}

void Main::OnDestroy() {
    // Removed only if Start added it; the listener refers to this component and must not outlive
    // it.
    if (_listening)
        EventUtil::RemoveListener(EventEnum::InitLevelSceneEnd, this, &Main::OnLevelReady);
}

void Main::OnLevelReady() {
    // The event can come again with later levels; only the first makes a request.
    if (_testVideoMade) return;
    _testVideoMade = true;
    Engine::Log::Info("Developer test video request");
    showVideo();
}

void Main::showVideo() {
    if (AdNetworkManager* glue = AdNetworkManager::Instance()) glue->showVideo([] {});
}

}  // namespace Brawnlane
