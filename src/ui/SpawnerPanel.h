// SpawnerPanel: the floating texts over the runner. For now it keeps each "+n" a pickup batch
// asks for (the point it follows and the count) and logs it; the drawn panel replaces it.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Brawnlane {

class SpawnerPanel {
public:
    struct DiscText {
        Engine::Ref<Engine::Transform> Target;
        int Num = 0;
    };
    /// A "+num" over `target`.
    static void AddDiscItem(Engine::Transform* target, int num);
    static const std::vector<DiscText>& GetDiscTexts() { return Texts(); }
    static void ClearDiscTexts() { Texts().clear(); }

private:
    static std::vector<DiscText>& Texts() {
        static std::vector<DiscText> texts;
        return texts;
    }
};

}  // namespace Brawnlane
