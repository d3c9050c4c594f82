// Easing curves: exact endpoints for every curve, and values in between against the published
// curves' values.
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using namespace Engine;

// Loops over the enum's own table of entries, so a curve listed there is tested without adding a
// case here. The comparison is exact on purpose: a formula that only comes close to 0 or 1 fails.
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
    // InOutQuad shows the mirrored halves: at 0.25 it gives 2 * 0.25² = 0.125, and at 0.75 it
    // gives 1 - 0.125 = 0.875.
    const Case cases[] = {
        // ease                t      value
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},  {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots
        {Ease::InBack, 0.5f, -0.0876975f},                                      // undershoots
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.E)) + " at " + std::to_string(c.T));
        EXPECT_NEAR(EaseValue(c.E, c.T), c.Expected, 1e-5f);
    }
    // EaseValue clamps the time but not the result. The back curves leave 0..1 on the way, so code
    // that uses an eased value must accept numbers outside that range.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.5f), 1.0f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
}
