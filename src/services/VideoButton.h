// VideoButton: makes a button on a panel a rewarded-video button. A click requests a video
// through AdsManager with the button as requester; while that request waits the button shows
// its spinner instead of its ▶ badge and cannot be pressed, and no video button can be pressed
// while the ad service has not answered its initialisation or another request runs. When the
// reward is earned it sends the "<VideoEventName>success" event and calls OnRewarded.
//
// In a template: { "type": "VideoButton", "VideoEventName": "复活",
//                  "Spinner": { "ref": "Spinner" }, "Badge": { "ref": "Badge" } }
// and in the panel's code: GetComponent<VideoButton>()->OnRewarded = [this] { ... };
// A panel passes itself as Requester, so a video still loading when the panel goes is dropped.
#pragma once

#include <functional>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
}

namespace Brawnlane {

class VideoButton : public Engine::Component {
public:
    /// Prefix of the video events ("复活" sends "复活start" and "复活success"); empty: none.
    std::string VideoEventName;
    /// Shown while this button's request waits (it turns).
    Engine::Ref<Engine::GameObject> Spinner;
    /// The ▶ badge, shown otherwise.
    Engine::Ref<Engine::GameObject> Badge;
    /// The reward: runs once, on the main thread, when the user has earned it; the one set when
    /// the video was asked for.
    std::function<void()> OnRewarded;
    /// The object the request is made for (its panel); null: the button's own object.
    Engine::Ref<Engine::GameObject> Requester;
    /// When set and false, a click asks for nothing and the button cannot be pressed (an
    /// award already taken).
    std::function<bool()> CanRequest;

    /// What a click does (bound to the button on the same object).
    void Click();
    /// This button's request waits for its video.
    bool IsWaiting() const;

    void Awake() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<VideoButton>& t);

private:
    void Refresh();
    Engine::GameObject& RequestFor();
    const Engine::GameObject& RequestFor() const;
    Engine::Ref<Engine::Button> _button;
    /// This button made the request that waits now (a panel may have more than one).
    bool _asked = false;
};

}  // namespace Brawnlane
