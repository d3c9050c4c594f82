// vidoeScenes: the glue of the rewarded-video format over the ad service. One request at a
// time: a request loads a video, shows it as soon as the service reports it loaded and ready,
// and runs its reward action when the service reports the reward. The service's callbacks are
// copied and posted to the main thread; the glue, the reward action and the analytics calls run
// there only, and a callback posted for a scene that has gone is dropped.
//
// Rules a request follows:
//   - a new request replaces the pending one, whose action never runs;
//   - the action runs at most once, on the first reward signal; a reward with nothing pending
//     only logs;
//   - a loaded signal when no request waits (replaced, finished, or already showing) shows
//     nothing: the loaded ad stays ready for the next request;
//   - a request whose requester is inactive or gone when its video would show is dropped;
//   - a failed load or play, a loaded ad that is not ready, or no video within kTimeout
//     seconds ends the request: nothing is retried and nothing is shown to the user.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/AdService.h"

namespace Engine {
class GameObject;
}

namespace Brawnlane {

class AdNetworkManager;

class vidoeScenes {
public:
    /// The reward action of a request.
    using CallBackHandler = std::function<void()>;

    /// Seconds (real time) a request may wait for its video before it counts as failed.
    static constexpr double kTimeout = 10;

    class VideoCallbackListener final : public Engine::RewardedVideoListener {
    public:
        explicit VideoCallbackListener(Engine::Ref<AdNetworkManager> glue) : _glue(glue) {}
        void OnLoaded(const std::string& placementId) override;
        void OnLoadFailed(const std::string& placementId, int code,
                          const std::string& message) override;
        void OnPlayStart(const std::string& placementId, const Engine::AdCallbackInfo&) override;
        void OnPlayEnd(const std::string& placementId, const Engine::AdCallbackInfo&) override;
        void OnPlayFailed(const std::string& placementId, int code,
                          const std::string& message) override;
        void OnClosed(const std::string& placementId, bool isReward,
                      const Engine::AdCallbackInfo&) override;
        void OnClicked(const std::string& placementId, const Engine::AdCallbackInfo&) override;
        void OnReward(const std::string& placementId, const Engine::AdCallbackInfo&) override;

    private:
        /// Runs `action` on the main thread if the glue object still exists then.
        void Post(std::function<void()> action) const;
        const Engine::Ref<AdNetworkManager> _glue;
    };

    /// The pending reward action (empty once it ran, was replaced or its request ended).
    static inline CallBackHandler callback;
    /// The listener registered with the service; created on the first request.
    static inline std::shared_ptr<VideoCallbackListener> callbackListener;

    /// Starts a request: stores `_callback`, replacing any pending request, and asks the
    /// service for a video. `requester` (may be null) must still be active when it shows.
    static void loadVideo(CallBackHandler _callback, Engine::GameObject* requester = nullptr);
    /// Shows the loaded video if the service reports it ready.
    static void showVideo();
    static bool isReady();

    /// A request waits for its video (loading, or loaded and about to show).
    static bool IsPending();
    /// A video of the current request is on screen.
    static bool IsShowing();
    /// The object that made the current request (null if none or gone).
    static Engine::GameObject* GetRequester() { return _requester.Get(); }
    /// Ends a request that waited too long (the glue calls it each frame).
    static void CheckTimeout();
    /// Forgets every request and the listener (the glue object is going away).
    static void Reset();

    // Main-thread handlers of the listener's callbacks.
    static void HandleLoaded();
    static void HandleLoadFailed(int code, const std::string& message);
    static void HandlePlayFailed(int code, const std::string& message);
    static void HandleClosed(bool isReward);
    static void HandleReward();

private:
    enum class RequestState { None, Loading, Showing };
    static void EndRequest();

    static inline RequestState _state = RequestState::None;
    static inline Engine::Ref<Engine::GameObject> _requester;
    static inline bool _hasRequester = false;
    static inline double _requestTime = 0;
};

}  // namespace Brawnlane
