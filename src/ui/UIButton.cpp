#include "src/ui/UIButton.h"

#include "src/feedback/AudioManager.h"

namespace Brawnlane {

using namespace Engine;

void UIButton::Awake() {
    _button = GetComponent<Button>();
    if (!_button) return;
    _button->OnClick.AddListener([] {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayBtnAudio();
    });
}

}  // namespace Brawnlane
