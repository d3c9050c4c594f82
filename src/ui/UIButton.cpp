/*
 * Adds a click sound to the control on the same object in Awake, looking for a Toggle only when
 * there is no Button; without an AudioManager it stays silent.
 */
#include "src/ui/UIButton.h"

#include "src/feedback/AudioManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {

void PlayClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBtnAudio();
}

}  // namespace

void UIButton::Awake() {
    _button = GetComponent<Button>();
    if (_button) {
        _button->OnClick.AddListener([] { PlayClick(); });
        return;
    }
    _toggle = GetComponent<Toggle>();
    if (_toggle) _toggle->OnValueChanged.AddListener([](bool) { PlayClick(); });
}

}  // namespace Brawnlane
