// InputField: a one-line text entry. A click focuses it; while focused, typed text (fed by
// the platform through UiSystem::QueueText and QueueKey) is added at the end and Backspace
// removes the last character; Enter or a press elsewhere ends the edit. Its text component
// shows the text, its placeholder shows while the text is empty. The integer content type
// accepts only digits, with one leading minus sign.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

enum class InputContentType { Standard, IntegerNumber };

class InputField final : public Selectable, public PointerClickHandler {
public:
    InputContentType ContentType = InputContentType::Standard;
    /// Most characters (code points) the text may hold; 0: no limit.
    int CharacterLimit = 0;
    Ref<Text> TextComponent;
    /// Shown while the text is empty.
    Ref<Graphic> Placeholder;
    UiEvent<std::string> OnValueChanged;
    UiEvent<std::string> OnEndEdit;

    const std::string& GetText() const { return _text; }
    /// Sets the text (characters the content type refuses are dropped, the limit applies);
    /// the value-changed event runs when the text changes.
    void SetText(std::string_view text);
    bool IsFocused() const { return _focused; }

    /// Typing: appends the accepted characters of `utf8`.
    void AppendText(std::string_view utf8);
    void Backspace();
    /// Focus (the UI system's selection) and the end of an edit.
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<InputField>& t);

private:
    friend class UiSystem;
    void SetFocused(bool focused);
    std::string Filter(std::string_view utf8, std::size_t existing) const;
    void Refresh();

    std::string _text;
    bool _focused = false;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::InputContentType, {Engine::InputContentType::Standard, "Standard"},
                  {Engine::InputContentType::IntegerNumber, "IntegerNumber"});
