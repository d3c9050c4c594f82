// ChangeTypeBase: the curve of a rolling number: how much of the way from the start value to
// the target the counter has rolled after `time` seconds of a roll lasting `duration`.
#pragma once

#include <memory>

#include "src/ui/ChangeType.h"

namespace Brawnlane {

class ChangeTypeBase {
public:
    ChangeTypeBase(int startNum, int targetNum, float duration)
        : startNum(startNum), targetNum(targetNum), duration(duration) {}
    virtual ~ChangeTypeBase() = default;

    /// What to add to startNum after `time` seconds (asked only for time < duration).
    virtual int ChangeText(float time) const = 0;

    /// The curve of `type`; throws std::out_of_range for a value that names none.
    static std::unique_ptr<ChangeTypeBase> Make(ChangeType type, int startNum, int targetNum,
                                                float duration);

    const int startNum;
    const int targetNum;
    const float duration;
};

/// Even speed.
class LinearType final : public ChangeTypeBase {
public:
    using ChangeTypeBase::ChangeTypeBase;
    int ChangeText(float time) const override;
};

/// Slow start: the square of the elapsed part.
class EaseinType final : public ChangeTypeBase {
public:
    using ChangeTypeBase::ChangeTypeBase;
    int ChangeText(float time) const override;
};

/// Fast start: a quarter sine wave.
class EaseoutType final : public ChangeTypeBase {
public:
    using ChangeTypeBase::ChangeTypeBase;
    int ChangeText(float time) const override;
};

}  // namespace Brawnlane
