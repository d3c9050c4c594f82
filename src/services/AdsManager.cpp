/*
 * Decides whether a video request reaches the ad glue or is answered on the spot. Waking up also
 * initialises the glue, so the service starts with this component, and the pending and showing
 * states are read from vidoeScenes, not kept here.
 */
#include "src/services/AdsManager.h"

#include "src/core/SceneInstance.h"
#include "src/game/GameManager.h"
#include "src/services/AdNetworkManager.h"

namespace Brawnlane {

namespace {
bool NoShowAds() {
    const GameManager* gm = GameManager::Instance();
    // Without a game manager the answer is false and requests take the normal route.
    return gm && gm->Debug_NoShowAds;
}
}  // namespace

AdsManager* AdsManager::Instance() {
    return SceneInstance<AdsManager>::Get();
}

void AdsManager::Awake() {
    SceneInstance<AdsManager>::Set(this);
    if (AdNetworkManager* glue = AdNetworkManager::Instance()) glue->Init();
}

void AdsManager::OnDestroy() {
    SceneInstance<AdsManager>::Clear(this);
}

void AdsManager::ShowVideo(vidoeScenes::CallBackHandler callBack, Engine::GameObject* requester) {
    if (NoShowAds()) {
        if (callBack) callBack();
        return;
    }
    if (AdNetworkManager* glue = AdNetworkManager::Instance())
        glue->showVideo(std::move(callBack), requester);
}

bool AdsManager::IsVideoPending() const {
    return vidoeScenes::IsPending();
}

bool AdsManager::CanShowVideo() const {
    if (NoShowAds()) return true;
    const AdNetworkManager* glue = AdNetworkManager::Instance();
    // A failed initialisation also counts as finished, so true does not promise that a video will
    // load.
    return glue && glue->IsInitFinished() && !vidoeScenes::IsPending() && !vidoeScenes::IsShowing();
}

}  // namespace Brawnlane
