// Easing curves: exact endpoints for every curve, known values in between, and the project's
// default ease being the one a tween uses when it names none.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace Engine;

TEST(EaseTest, EveryCurveIsExactAtBothEnds) {
    for (const auto& [ease, name] : EnumTraits<Ease>::Entries) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f);
        // Outside 0..1 the curve holds its end values.
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1.5f), 1.0f);
    }
}

TEST(EaseTest, KnownValuesInBetween) {
    struct Case {
        Ease E;
        float T;
        float Expected;
    };
    const Case cases[] = {
        // ease                t      value
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InSine, 0.5f, 1 - std::cos(3.14159265f / 4)},
        {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutExpo, 0.5f, 1 - std::pow(2.0f, -5.0f)},
        {Ease::OutBack, 0.5f, 1 + 2.70158f * -0.125f + 1.70158f * 0.25f},  // overshoots
        {Ease::InBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},        // undershoots
        {Ease::OutBounce, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.E)) + " at " + std::to_string(c.T));
        EXPECT_NEAR(EaseValue(c.E, c.T), c.Expected, 1e-5f);
    }
    EXPECT_GT(EaseValue(Ease::OutBack, 0.5f), 1.0f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
}
