// LanguageText: a fixed label in both languages; at creation it writes the one of the system
// language into the text on its object.
#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

namespace Brawnlane {

class LanguageText : public Engine::Component {
public:
    std::string Chinese;
    std::string English;

    void Awake() override;

    static void Reflect(Engine::TypeBuilder<LanguageText>& t);
};

}  // namespace Brawnlane
