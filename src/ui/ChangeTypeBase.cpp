/*
 * Computes how much of a number's change has been rolled so far, with one class per curve and a
 * factory that picks it. The curves divide by `duration`, so it must not be zero, and the casts
 * drop the fraction.
 */
#include "src/ui/ChangeTypeBase.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Brawnlane {

int LinearType::ChangeText(float time) const {
    const float p = time / duration;
    // For a roll from 100 to 200, halfway gives 50.
    return static_cast<int>(p * static_cast<float>(targetNum - startNum));
}

int EaseinType::ChangeText(float time) const {
    const float p = time / duration;
    // The same roll gives 0.5 * 0.5 * 100 = 25 at halfway.
    return static_cast<int>(p * (p * static_cast<float>(targetNum - startNum)));
}

int EaseoutType::ChangeText(float time) const {
    const double p = static_cast<double>(time / duration);
    // The factor is a quarter turn, pi / 2, so halfway gives sin(pi / 4) * 100, cut to 70.
    return static_cast<int>(std::sin(p * 1.5707963267948966) *
                            static_cast<double>(targetNum - startNum));
}

std::unique_ptr<ChangeTypeBase> ChangeTypeBase::Make(ChangeType type, int startNum, int targetNum,
                                                     float duration) {
    switch (type) {
        case ChangeType::Linear:
            return std::make_unique<LinearType>(startNum, targetNum, duration);
        case ChangeType::Easein:
            return std::make_unique<EaseinType>(startNum, targetNum, duration);
        case ChangeType::Easeout:
            return std::make_unique<EaseoutType>(startNum, targetNum, duration);
    }
    throw std::out_of_range("changeType: no curve for value " +
                            std::to_string(static_cast<int>(type)));
}

}  // namespace Brawnlane
