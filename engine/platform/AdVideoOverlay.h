// AdVideoOverlay: the full-screen "video" of the local ad service. A canvas above every other
// one (sorting layer kSortingLayer) with a dark scrim that takes every pointer event, a 9:16
// card showing an advert (a template given by the service's settings), a countdown, a progress
// bar and a close button from the start. Closing before the end asks first; after the end the
// reward is earned and the close button closes at once (headless, it closes itself 1 s after
// the end). A small consent dialog uses the same canvas. It runs on unscaled time: the game
// under it stands still. The object stays inactive while no video plays, so searches for the
// top canvas skip it.
#pragma once

#include <functional>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class Text;
class Image;
class Button;

class AdVideoOverlay final : public Component {
public:
    static constexpr int kSortingLayer = 1000;

    enum class Event {
        Finished,      ///< the countdown ran out: the reward is earned
        Closed,        ///< the user closed the video (after Finished or not)
        ConsentGiven,  ///< consent dialog: allowed
        ConsentDenied,
    };

    /// Builds the overlay's object tree (inactive) in `scene`; `advert` may be null.
    static AdVideoOverlay& Create(Scene& scene, TemplateRef advert,
                                  std::function<void(Event)> report);

    /// Starts a video of `seconds` (shows the object). With `autoClose` it closes itself 1 s
    /// after the end; with `closeEarlyAt` >= 0 a simulated user asks to close after that many
    /// seconds and confirms half a second later.
    void Play(float seconds, bool autoClose, float closeEarlyAt = -1);
    void ShowConsent();
    bool IsPlaying() const { return _playing; }
    bool IsAsking() const { return _asking; }
    bool IsRewardEarned() const { return _finished; }

    /// What the close button does: closes after the end, otherwise asks.
    void PressClose();
    /// The answer to "Close the video?": true closes without the reward, false plays on.
    void AnswerClose(bool close);

    void Update() override;

private:
    void Refresh();
    void Hide();

    std::function<void(Event)> _report;
    Ref<GameObject> _video, _confirm, _consent;
    Ref<Text> _countdown;
    Ref<Image> _progress;
    Ref<Transform> _card;
    bool _playing = false, _finished = false, _asking = false, _autoClose = false;
    double _start = 0, _pausedAt = 0;
    float _seconds = 5, _closeEarlyAt = -1;
    int _shownSeconds = -1;
};

}  // namespace Engine
