/*
 * Chooses between two fixed labels once, in Awake, so a language change after that does not reach
 * the text.
 */
#include "src/ui/LanguageText.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "src/core/CommTools.h"

namespace Brawnlane {

using namespace Engine;

void LanguageText::Reflect(TypeBuilder<LanguageText>& t) {
    t.Field("Chinese", &LanguageText::Chinese).Field("English", &LanguageText::English);
}

void LanguageText::Awake() {
    Text* text = GetComponent<Text>();
    if (!text) {
        // The object's path is logged because the same component can sit on many labels.
        Log::Warning("LanguageText on {} has no Text to write", GetGameObject().GetPath());
        return;
    }
    // The labels are literal: braces in them are not placeholders.
    text->SetText(std::string(CommTools::IsSimplifiedChinese() ? Chinese : English));
}

}  // namespace Brawnlane
