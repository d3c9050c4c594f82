// AdsManager: the game-facing facade for rewarded videos, on the game scene. The win and fail
// panels and the shop call it (or put a VideoButton on their video buttons):
//
//   AdsManager::Instance()->ShowVideo([this] { GrantRevive(); }, &GetGameObject());
//
// The action runs once, on the main thread, when the user has earned the reward; it never runs
// when the video fails to load or play, is closed early, is replaced by a newer request, waits
// more than 10 s, or when `requester` is inactive or gone by the time the video would show.
// Nothing is shown to the user on failure. With the game manager's Debug_NoShowAds the action
// runs at once and the ad service is not called.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "src/services/vidoeScenes.h"

namespace Engine {
class GameObject;
}

namespace Brawnlane {

class AdsManager : public Engine::Component {
public:
    static AdsManager* Instance();

    /// Requests a rewarded video; `callBack` runs once the reward is earned. `requester` (the
    /// panel or button asking; may be null) must still be active when the video shows.
    void ShowVideo(vidoeScenes::CallBackHandler callBack, Engine::GameObject* requester = nullptr);
    /// A request waits for its video (a button shows its spinner meanwhile).
    bool IsVideoPending() const;
    /// A new request can be made now: the service has answered its initialisation and no
    /// request is loading or showing (always true with Debug_NoShowAds).
    bool CanShowVideo() const;

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(Engine::TypeBuilder<AdsManager>&) {}
};

}  // namespace Brawnlane
