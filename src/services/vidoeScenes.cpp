/*
 * Runs one rewarded-video request at a time through the states None, Loading and Showing.
 * loadVideo stores the callback and asks the service to load; the service answers through
 * VideoCallbackListener, whose Post moves each signal to the main thread, where a Handle method
 * acts on it only if the state fits. A loaded video is shown at once, a reward runs the callback,
 * and closing, failure or timeout leads to EndRequest. The state, callback and requester are
 * shared by all of these, so they are touched on the main thread.
 */
#include "src/services/vidoeScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Time.h"
#include "src/services/AdNetworkManager.h"
#include "src/services/AnalyticsScenes.h"

namespace Brawnlane {

using namespace Engine;

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
const std::string& Placement() {
    return AdNetworkManager::mPlacementId_rewardvideo_all;
}
}  // namespace

// [SECTION] Requests

void vidoeScenes::loadVideo(CallBackHandler _callback, GameObject* requester) {
    if (_state == RequestState::Showing) {
        Log::Info("Developer video request ignored: a video is on screen");
        return;
    }
    // A newer request takes over: the earlier callback is overwritten without being run and the
    // timeout starts afresh.
    if (_state == RequestState::Loading) Log::Info("Developer video request replaced");
    callback = std::move(_callback);
    _state = RequestState::Loading;
    _requester = requester;
    // Kept apart from the reference, which reads as null both when no requester was given and when
    // the given one has been destroyed. Only the second case drops the video.
    _hasRequester = requester != nullptr;
    _requestTime = Time::UnscaledTimeSinceStart();
    AdService& sdk = AdService::Get();
    // Made on the first request and reused until Reset, so the service is given one listener
    // rather than one per request.
    if (!callbackListener) {
        callbackListener = std::make_shared<VideoCallbackListener>(
            Ref<AdNetworkManager>(AdNetworkManager::Instance()));
        Log::Info("Developer init video....placementId:{}", Placement());
        sdk.SetRewardedListener(callbackListener);
    }
    sdk.SetRewardedCustomData(Placement(), {{"placement_custom_key", "placement_custom"}});
    sdk.LoadRewarded(Placement(),
                     {{"UserId", "test_user_id"}, {"UserExtraData", "test_user_extra_data"}});
}

bool vidoeScenes::isReady() {
    AdService& sdk = AdService::Get();
    const bool ready = sdk.IsRewardedReady(Placement());
    Log::Info("Developer isReady video....{}", TrueFalse(ready));
    Log::Info("Developer checkAdStatus video....{}", sdk.CheckAdStatus(Placement()));
    return ready;
}

void vidoeScenes::showVideo() {
    // Leaves the state as it was, which is how HandleLoaded learns that nothing was shown.
    if (!isReady()) return;
    Log::Info("Developer show video....");
    AnalyticsScenes::event_custom("视频", "展示", "1");
    // Set before the service is asked to show, because the play-failed, closed and reward handlers
    // act only in this state.
    _state = RequestState::Showing;
    AdService::Get().ShowRewarded(Placement());
}

bool vidoeScenes::IsPending() {
    return _state == RequestState::Loading;
}

bool vidoeScenes::IsShowing() {
    return _state == RequestState::Showing;
}

// Drops the callback without running it, so a reward signal handled afterwards pays nothing.
void vidoeScenes::EndRequest() {
    callback = nullptr;
    _state = RequestState::None;
    _requester.Reset();
    _hasRequester = false;
}

void vidoeScenes::CheckTimeout() {
    // Only loading can time out; a video on screen may run as long as it needs.
    if (_state != RequestState::Loading) return;
    if (Time::UnscaledTimeSinceStart() - _requestTime < kTimeout) return;
    Log::Info("Developer video request timed out");
    EndRequest();
}

void vidoeScenes::Reset() {
    EndRequest();
    // The next loadVideo then creates a listener bound to the AdNetworkManager of that moment.
    callbackListener.reset();
}

// [SECTION] Main-thread handlers

void vidoeScenes::HandleLoaded() {
    // The signal does not say which request it answers; whichever one is loading now takes it.
    if (_state != RequestState::Loading) {
        // Replaced, finished or already showing: the ad stays ready for the next request.
        Log::Info("Developer onRewardedVideoAdLoaded------");
        return;
    }
    const GameObject* requester = _requester.Get();
    // A panel that is merely hidden counts as gone too, so no video opens for a panel the user has
    // left.
    if (_hasRequester && (!requester || !requester->IsActiveInHierarchy())) {
        Log::Info("Developer video request dropped: its requester is gone");
        EndRequest();
        Log::Info("Developer onRewardedVideoAdLoaded------");
        return;
    }
    showVideo();
    // Loaded but not ready: this request cannot show any more.
    if (_state == RequestState::Loading) EndRequest();
    Log::Info("Developer onRewardedVideoAdLoaded------");
}

void vidoeScenes::HandleLoadFailed(int code, const std::string& message) {
    Log::Info("Developer onRewardedVideoAdLoadFail------:code{}--message:{}", code, message);
    // A late failure must not end a video that is already showing.
    if (_state == RequestState::Loading) EndRequest();
}

void vidoeScenes::HandlePlayFailed(int code, const std::string& message) {
    Log::Info("Developer onRewardedVideoAdPlayFail------code:{}---message:{}", code, message);
    if (_state == RequestState::Showing) EndRequest();
}

void vidoeScenes::HandleClosed(bool isReward) {
    Log::Info("Developer onRewardedVideoAdPlayClosed------isReward:{}", TrueFalse(isReward));
    // isReward is only logged; the payment hangs on HandleReward, which has to be handled before
    // this, as EndRequest clears the callback.
    if (_state == RequestState::Showing) EndRequest();
}

void vidoeScenes::HandleReward() {
    // A reward counts only while a video is showing and its callback has not yet been used, so a
    // repeated signal adds no second charge.
    if (_state != RequestState::Showing || !callback) {
        Log::Info("Developer onReward------ with no request waiting for it: ignored");
        return;
    }
    if (AnalyticsScenes* a = AnalyticsScenes::Instance()) a->ShowCharge("视频");
    AnalyticsScenes::event_custom("视频", "激励成功", "1");
    // Consumed before it runs: a second signal, or an action that requests again, finds none.
    CallBackHandler action = std::move(callback);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly for
    // the check above to work.
    callback = nullptr;
    // The state is still Showing here, so an action that calls loadVideo is ignored until the
    // video has closed.
    action();
    Log::Info("Developer onReward------");
}

// [SECTION] Listener (the service's thread)

void vidoeScenes::VideoCallbackListener::Post(std::function<void()> action) const {
    // The glue is looked up when the action runs, not when it is posted: signals still queued when
    // the glue is destroyed do nothing.
    MainThreadDispatcher::Post([glue = _glue, action = std::move(action)] {
        if (glue.Get()) action();
    });
}

void vidoeScenes::VideoCallbackListener::OnLoaded(const std::string&) {
    Post([] { HandleLoaded(); });
}
void vidoeScenes::VideoCallbackListener::OnLoadFailed(const std::string&, int code,
                                                      const std::string& message) {
    // The message is captured by value, because the service's reference may be gone by the time
    // the main thread runs this.
    Post([code, message] { HandleLoadFailed(code, message); });
}
void vidoeScenes::VideoCallbackListener::OnPlayStart(const std::string&, const AdCallbackInfo&) {
    Post([] { Log::Info("Developer onRewardedVideoAdPlayStart------"); });
}
void vidoeScenes::VideoCallbackListener::OnPlayEnd(const std::string&, const AdCallbackInfo&) {
    Post([] { Log::Info("Developer onRewardedVideoAdPlayEnd------"); });
}
void vidoeScenes::VideoCallbackListener::OnPlayFailed(const std::string&, int code,
                                                      const std::string& message) {
    Post([code, message] { HandlePlayFailed(code, message); });
}
void vidoeScenes::VideoCallbackListener::OnClosed(const std::string&, bool isReward,
                                                  const AdCallbackInfo&) {
    Post([isReward] { HandleClosed(isReward); });
}
void vidoeScenes::VideoCallbackListener::OnClicked(const std::string&, const AdCallbackInfo&) {
    Post([] { Log::Info("Developer onRewardVideoAdPlayClicked------"); });
}
void vidoeScenes::VideoCallbackListener::OnReward(const std::string&, const AdCallbackInfo&) {
    Post([] { HandleReward(); });
}

}  // namespace Brawnlane
