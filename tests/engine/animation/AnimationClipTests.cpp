// Clips: sampling between keys, wrapping of looping clips from their last key into the first,
// holding the ends of clips that play once, rotations along the shorter arc, and the errors
// that bad clip files give.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"

using namespace Engine;
using nlohmann::json;

namespace {

std::shared_ptr<AnimationClip> Clip(const json& j) {
    LoadErrors errors;
    auto clip = AnimationClip::FromJson(j, "Test/Clip", errors);
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
    return clip;
}

}  // namespace

TEST(AnimationClip, SamplesBetweenKeysWrapsWhenLoopingAndHoldsOtherwise) {
    // x goes 0 -> 2 -> 1 over keys at 0, 0.5, 1; the clip lasts 1.5 s, so a looping clip
    // travels from the last key (1 at 1 s) back to the first (0 at 1.5 s).
    auto clip =
        Clip({{"Length", 1.5},
              {"Curves",
               {{{"Path", "Bone"}, {"Position", {{0, 0, 0, 0}, {0.5, 2, 0, 0}, {1, 1, 5, 0}}}}}}});
    ASSERT_TRUE(clip);
    struct Case {
        float Time;
        bool Loop;
        float X;
    };
    const Case cases[] = {
        // time  loop   x
        {0.0f, true, 0.0f},   {0.25f, true, 1.0f}, {0.5f, true, 2.0f},
        {0.75f, true, 1.5f},  {1.0f, true, 1.0f},  {1.25f, true, 0.5f},
        {1.25f, false, 1.0f}, {1.5f, false, 1.0f}, {0.25f, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.Time << (c.Loop ? " looping" : " once"));
        const BonePose pose = clip->Sample(0, c.Time, c.Loop);
        EXPECT_EQ(pose.Mask, kPosePosition) << "only the channel with keys is set";
        EXPECT_NEAR(pose.Position.x, c.X, 1e-5f);
    }
}

TEST(AnimationClip, NormalisedTimeWrapsForLoopsAndClampsForSinglePlays) {
    auto clip = Clip({{"Length", 2}, {"Curves", {{{"Path", "B"}, {"Scale", {{0, 1, 1, 1}}}}}}});
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->TimeAt(0.25, true), 0.5f, 1e-6f);
    EXPECT_NEAR(clip->TimeAt(2.25, true), 0.5f, 1e-6f);
    EXPECT_NEAR(clip->TimeAt(2.25, false), 2.0f, 1e-6f);
    EXPECT_NEAR(clip->TimeAt(-1, false), 0.0f, 1e-6f);
}

TEST(AnimationClip, RotationsTurnAlongTheShorterArc) {
    // 350 degrees and 10 degrees about y are 20 degrees apart: half-way is 0, not 180.
    auto clip =
        Clip({{"Length", 1},
              {"Loop", false},
              {"Curves", {{{"Path", "B"}, {"Rotation", {{0, 0, 350, 0}, {1, 0, 10, 0}}}}}}});
    ASSERT_TRUE(clip);
    const BonePose half = clip->Sample(0, 0.5f, false);
    EXPECT_EQ(half.Mask, kPoseRotation);
    EXPECT_LT(Math::Angle(half.Rotation, Quaternion(1, 0, 0, 0)), 0.05f);
    const BonePose quarter = clip->Sample(0, 0.25f, false);
    EXPECT_NEAR(Math::Angle(quarter.Rotation, Quaternion(1, 0, 0, 0)), 5.0f, 0.05f);
}

TEST(AnimationClip, BadFilesNameTheFieldAndTheReason) {
    struct Case {
        const char* Json;
        const char* Reason;
    };
    const Case cases[] = {
        // clip                                                                  reason
        {R"({"Curves": []})", "missing \"Length\""},
        {R"({"Length": 0, "Curves": []})", "positive number of seconds"},
        {R"({"Length": 1, "Curves": [{"Path": "B", "Position": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}]})",
         "key times must rise"},
        {R"({"Length": 1, "Curves": [{"Path": "B", "Rotation": [[2, 0, 0, 0]]}]})",
         "outside the clip"},
        {R"({"Length": 1, "Curves": [{"Path": "B", "Scale": [[0, 1, 1]]}]})",
         "expected a key [time, x, y, z]"},
        {R"({"Length": 1, "Curves": [{"Path": "B"}]})", "has no keys"},
        {R"({"Length": 1, "Curves": [{"Path": "B", "Scale": [[0, 1, 1, 1]]},
                                     {"Path": "B", "Scale": [[0, 1, 1, 1]]}]})",
         "a second curve"},
        {R"({"Length": 1, "Speed": 2})", "unknown field \"Speed\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Json);
        LoadErrors errors;
        EXPECT_FALSE(AnimationClip::FromJson(json::parse(c.Json), "Test/Bad", errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().ToString().find(c.Reason), std::string::npos)
            << errors.front().ToString();
        EXPECT_EQ(errors.front().File, "Test/Bad");
    }
}
