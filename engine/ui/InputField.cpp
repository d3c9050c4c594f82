/*
 * Holds a UTF-8 text that SetText and AppendText change through Filter and that Backspace
 * shortens. Each of them calls Refresh before OnValueChanged, so listeners find the text component
 * and placeholder already up to date. Focus goes through the UI system: activating or deactivating
 * the field changes only the selection there, while SetFocused keeps the flag and reports the end
 * of an edit.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace Engine {

namespace {

// Length of the UTF-8 sequence that starts with byte `c` (1 for stray continuation bytes).
std::size_t SequenceLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// Steps from lead byte to lead byte, so a two-byte character counts once.
std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += SequenceLength(static_cast<unsigned char>(s[i])))
        ++n;
    return n;
}

}  // namespace

void InputField::Reflect(TypeBuilder<InputField>& t) {
    ReflectSelectable(t);
    t.Field("Text", &InputField::_text)
        .Field("ContentType", &InputField::ContentType)
        .Field("CharacterLimit", &InputField::CharacterLimit)
        .Field("TextComponent", &InputField::TextComponent)
        .Field("Placeholder", &InputField::Placeholder)
        .Field("OnValueChanged", &InputField::OnValueChanged)
        .Field("OnEndEdit", &InputField::OnEndEdit);
}

void InputField::Awake() {
    Selectable::Awake();
    // Text already present at start obeys the same rules as typed text, but raises no event.
    _text = Filter(_text, 0);
    Refresh();
}

std::string InputField::Filter(std::string_view in, std::size_t existing) const {
    std::string out;
    std::size_t count = existing;
    for (std::size_t i = 0; i < in.size();) {
        const std::size_t len =
            std::min(SequenceLength(static_cast<unsigned char>(in[i])), in.size() - i);
        const std::string_view ch = in.substr(i, len);
        i += len;
        // The count includes what the field already holds: with a limit of 5 and 3 characters
        // present, adding "abcd" yields "ab".
        if (CharacterLimit > 0 && count >= static_cast<std::size_t>(CharacterLimit)) break;
        const unsigned char c = static_cast<unsigned char>(ch[0]);
        if (c < 0x20 || c == 0x7F) continue;  // one line: no control characters
        if (ContentType == InputContentType::IntegerNumber) {
            const bool digit = c >= '0' && c <= '9';
            // A minus counts as leading only when nothing precedes it in the whole text, so "1-2"
            // becomes "12".
            const bool leadingMinus = c == '-' && count == 0;
            if (!digit && !leadingMinus) continue;
        }
        out += ch;
        ++count;
    }
    return out;
}

void InputField::SetText(std::string_view text) {
    std::string filtered = Filter(text, 0);
    // Compared after filtering: setting "12a" on an integer field that holds "12" raises no event.
    if (filtered == _text) return;
    _text = std::move(filtered);
    Refresh();
    OnValueChanged.Invoke(_text);
}

void InputField::AppendText(std::string_view utf8) {
    const std::string add = Filter(utf8, CodePoints(_text));
    if (add.empty()) return;
    _text += add;
    Refresh();
    OnValueChanged.Invoke(_text);
}

void InputField::Backspace() {
    if (_text.empty()) return;
    std::size_t i = _text.size() - 1;
    // Skips back over continuation bytes (10xxxxxx) to the lead byte, so a character of several
    // bytes goes as a whole.
    while (i > 0 && (static_cast<unsigned char>(_text[i]) & 0xC0) == 0x80)
        --i;
    _text.erase(i);
    Refresh();
    OnValueChanged.Invoke(_text);
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    UiSystem::Of(GetScene()).Select(&GetGameObject());
}

void InputField::DeactivateInputField() {
    auto& ui = UiSystem::Of(GetScene());
    // Clears the selection only if this field holds it, so another object's selection survives.
    if (ui.GetSelected() == &GetGameObject()) ui.Select(nullptr);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (_focused) DeactivateInputField();
}

void InputField::SetFocused(bool focused) {
    // Repeated calls with the same state are ignored, so OnEndEdit runs once for each edit.
    if (_focused == focused) return;
    _focused = focused;
    if (!focused) OnEndEdit.Invoke(_text);
}

void InputField::Refresh() {
    if (Text* t = TextComponent.Get()) t->SetText(_text);
    if (Graphic* p = Placeholder.Get()) p->SetEnabled(_text.empty());
}

}  // namespace Engine
