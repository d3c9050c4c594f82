/*
 * Ties a button to the rewarded-video flow. Click asks AdsManager for a video and hands it a
 * reward closure; Refresh, run at Awake, after a click and on each Update, derives the button,
 * spinner and badge from the current state of the ads. Nothing has to tell the button that its
 * request ended: the next Refresh sees it.
 */
#include "src/services/VideoButton.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "src/services/AdsManager.h"
#include "src/services/AnalyticsManager.h"

namespace Brawnlane {

using namespace Engine;

void VideoButton::Reflect(TypeBuilder<VideoButton>& t) {
    t.Field("VideoEventName", &VideoButton::VideoEventName)
        .Field("Spinner", &VideoButton::Spinner)
        .Field("Badge", &VideoButton::Badge)
        .Field("Requester", &VideoButton::Requester);
}

void VideoButton::Awake() {
    _button = GetComponent<Button>();
    if (Button* b = _button.Get()) b->OnClick.AddListener([this] { Click(); });
    Refresh();
}

GameObject& VideoButton::RequestFor() {
    GameObject* requester = Requester.Get();
    return requester ? *requester : GetGameObject();
}

const GameObject& VideoButton::RequestFor() const {
    const GameObject* requester = Requester.Get();
    return requester ? *requester : GetGameObject();
}

bool VideoButton::IsWaiting() const {
    const AdsManager* ads = AdsManager::Instance();
    // The requester alone is not enough, since two buttons on one panel may share it; _asked tells
    // which of them made the request.
    return _asked && ads && ads->IsVideoPending() && vidoeScenes::GetRequester() == &RequestFor();
}

void VideoButton::Click() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads || !ads->CanShowVideo()) return;
    if (CanRequest && !CanRequest()) return;
    if (!VideoEventName.empty()) AnalyticsManager::VideoEvent(VideoEventName + "start");
    // The closure may run after the button is destroyed. The success event still goes out from the
    // copied name, but the reward is then skipped.
    const Ref<VideoButton> self(this);
    const std::string name = VideoEventName;
    // The reward as it stood when the video was asked for: what the button offered then (the
    // shop's skin) is what the video pays, whatever the panel shows by the time it ends.
    ads->ShowVideo(
        [self, name, reward = OnRewarded] {
            if (!name.empty()) AnalyticsManager::VideoEvent(name + "success");
            if (self.Get() && reward) reward();
        },
        &RequestFor());
    _asked = true;
    Refresh();
}

void VideoButton::Update() {
    Refresh();
    // Unscaled time keeps the spinner turning while the game is paused; at 300 degrees a second, a
    // 0.02 s frame turns it by 6.
    if (GameObject* s = Spinner.Get(); s && s->IsActiveSelf())
        s->GetTransform().Rotate({0, 0, -300 * Time::UnscaledCappedDeltaTime()});
}

void VideoButton::Refresh() {
    const AdsManager* ads = AdsManager::Instance();
    const bool waiting = IsWaiting();
    // Cleared as soon as the wait ends, or a later request by another button with the same
    // requester would light this spinner too.
    if (!waiting) _asked = false;
    if (Button* b = _button.Get())
        b->SetInteractable(ads && ads->CanShowVideo() && (!CanRequest || CanRequest()));
    // SetActive is called only on a change, not in each frame.
    if (GameObject* s = Spinner.Get(); s && s->IsActiveSelf() != waiting) s->SetActive(waiting);
    if (GameObject* badge = Badge.Get(); badge && badge->IsActiveSelf() == waiting)
        badge->SetActive(!waiting);
}

}  // namespace Brawnlane
