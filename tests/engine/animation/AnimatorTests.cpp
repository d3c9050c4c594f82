// The animator's state machine: integer and trigger transitions, exit times, cross-fades (also
// interrupted ones), normalised time past 1 while looping, speeds, a disabled animator
// freezing the pose, and bones the clips name but the model lacks.
#include "engine/core/Log.h"
#include "tests/engine/animation/AnimatorTestKit.h"

using namespace Engine;
using namespace AnimationTest;

namespace {

// The tests write controllers, step a scene in fixed frames of 0.05 s and read back the state
// name, the normalised time and the bone's x. The constant clips hold the bone at 0, 1 or 2, so x
// alone tells which state plays or how far a fade has gone, while Ramp and Saw make x equal to the
// time within their 1 s clip. Parameters are set between frames and acted on in the next one, so
// Frames has to run before a new state or pose can be checked. Faulty controllers and misused
// parameters are checked through load errors and captured log lines.
class AnimatorTest : public AnimatorFixture {};

// Leaves out "Speed", and the checks count on the default of 1: nine frames of Ramp must put the
// bone at 0.45.
json State(const char* name, const char* clip) {
    return {{"Name", name}, {"Clip", clip}};
}

}  // namespace

// All three transitions start from Any, so every state can reach the others directly. With
// Duration 0 the switch is complete in the frame that finds it, which is why one frame per step is
// enough to see the new x.
TEST_F(AnimatorTest, IntegerParameterPicksTheStateWithoutRestartingIt) {
    Animator& a = Make(Controller(
        {State("Idle", "Clips/Zero"), State("A", "Clips/One"), State("B", "Clips/Two")},
        {{{"From", "Any"}, {"To", "A"}, {"Duration", 0}, {"Conditions", json::array({When(1)})}},
         {{"From", "Any"}, {"To", "B"}, {"Duration", 0}, {"Conditions", json::array({When(2)})}},
         {{"From", "Any"},
          {"To", "Idle"},
          {"Duration", 0},
          {"Conditions", json::array({When(0)})}}}));
    struct Step {
        int S;
        const char* State;
        float X;
    };
    // The rows build on each other: each starts in the state the row before left. S = 7 meets no
    // condition, so the animator has to stay in A with x still 1.
    const Step steps[] = {
        // S  state   bone x
        {0, "Idle", 0}, {1, "A", 1}, {2, "B", 2}, {1, "A", 1}, {7, "A", 1}, {0, "Idle", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "S = " << s.S);
        a.SetInteger("S", s.S);
        Frames(1);
        EXPECT_EQ(a.GetCurrentStateName(), s.State);
        EXPECT_FLOAT_EQ(X(), s.X);
    }
    // Asking for the state it is in again does not restart it: its time goes on.
    a.SetInteger("S", 1);
    // The first of these frames enters A and the rest let its time grow, so that a restart would
    // show as a drop back towards 0.
    Frames(10);
    const double before = a.GetCurrentAnimatorStateInfo().NormalizedTime;
    // The condition of Any to A holds in this frame too, but A is already the current state, so
    // the time must move on by exactly one frame. Setting by hash must reach the same parameter as
    // setting by name.
    a.SetInteger(Animator::StringToHash("S"), 1);
    Frames(1);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().NormalizedTime, before + kFrame, 1e-6);
}

// A transition needs all of its conditions at once, and only taking it uses up the trigger. A
// trigger condition is written without "Mode" or "Value", unlike the integer one beside it.
TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionTakesIt) {
    Animator& a = Make(Controller({State("Idle", "Clips/Zero"), State("Jump", "Clips/One")},
                                  {{{"From", "Any"},
                                    {"To", "Jump"},
                                    {"Duration", 0},
                                    {"Conditions", {{{"Parameter", "Go"}}, When(3)}}},
                                   {{"From", "Jump"},
                                    {"To", "Idle"},
                                    {"Duration", 0},
                                    {"Conditions", json::array({When(0)})}}}));
    const int go = Animator::StringToHash("Go");
    a.SetTrigger("Go");
    // S is still 0, so the trigger is looked at in three frames without being used. Clearing it at
    // the end of a frame would break the next two checks.
    Frames(3);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle") << "the other condition does not hold";
    EXPECT_TRUE(a.IsTriggerSet(go));
    a.SetInteger("S", 3);
    Frames(1);
    EXPECT_EQ(a.GetCurrentStateName(), "Jump");
    EXPECT_FALSE(a.IsTriggerSet(go)) << "taken by the transition";
    // Goes back to Idle through S = 0, then restores S = 3, so that the missing trigger is the one
    // thing holding the jump back.
    a.SetInteger("S", 0);
    Frames(1);
    a.SetInteger("S", 3);
    Frames(2);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle") << "no trigger, no jump";
    // S is still 3 here, so without the reset the next frame would jump.
    a.SetTrigger(go);
    a.ResetTrigger("Go");
    Frames(1);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle") << "a reset trigger is gone";
}

// The exit time is a fraction of the clip. A state that plays once passes it a single time,
// whereas a loop passes it in every round, at 0.5, 1.5, 2.5 and so on, and its conditions must
// hold at such a pass.
TEST_F(AnimatorTest, ExitTimeLeavesAOnceStateAfterThatFractionAndALoopAtEachPass) {
    Animator& a = Make(Controller(
        {State("Once", "Clips/Ramp"), State("Idle", "Clips/Zero"), State("Loop", "Clips/Saw")},
        {{{"From", "Once"},
          {"To", "Idle"},
          {"Duration", 0},
          {"HasExitTime", true},
          {"ExitTime", 0.5}},
         {{"From", "Idle"},
          {"To", "Loop"},
          {"Duration", 0},
          {"Conditions", json::array({When(1)})}},
         {{"From", "Loop"},
          {"To", "Idle"},
          {"Duration", 0},
          {"HasExitTime", true},
          {"ExitTime", 0.5},
          {"Conditions", json::array({When(2)})}}}));
    // No "DefaultState" is given, so play begins in the first state listed, Once. The very first
    // frame already advances the clip: 9 x 0.05 = 0.45, just short of the exit at 0.5.
    Frames(9);  // 0.45 s
    EXPECT_EQ(a.GetCurrentStateName(), "Once");
    EXPECT_NEAR(X(), 0.45f, 1e-4f);
    // Two frames rather than one, because ten additions of 0.05 can end a rounding error below
    // 0.5.
    Frames(2);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");

    a.SetInteger("S", 1);
    // Loop is entered in this frame at time 0, so the frames counted below are measured from here.
    Frames(1);
    ASSERT_EQ(a.GetCurrentStateName(), "Loop");
    Frames(13);  // 0.65 of the loop: its exit point has passed while S was not 2
    a.SetInteger("S", 2);
    Frames(12);  // 1.25: not yet at the next pass
    EXPECT_EQ(a.GetCurrentStateName(), "Loop");
    Frames(6);  // 1.55: past 1.5
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
}

// The bone rests at 0, 1 and 2 in the three states, so x during a fade is the blend weight mapped
// onto the gap between the two poses.
TEST_F(AnimatorTest, CrossFadeBlendsFromTheStateItLeaves) {
    Animator& a = Make(Controller(
        {State("Zero", "Clips/Zero"), State("One", "Clips/One"), State("Two", "Clips/Two")},
        {{{"From", "Zero"},
          {"To", "One"},
          {"Duration", 0.4},
          {"Conditions", json::array({When(1)})}},
         {{"From", "Any"},
          {"To", "Two"},
          {"Duration", 0.4},
          {"Conditions", json::array({When(2)})}}}));
    Frames(1);
    a.SetInteger("S", 1);
    // The transition starts in the frame it is found, at weight 0, and takes 0.4 s (eight
    // frames of 0.05 s).
    for (int i = 0; i <= 8; ++i) {
        // Each frame adds 0.05 / 0.4 = 0.125 to the weight, so x is 0.5 at i = 4 and reaches 1 at
        // i = 8.
        Frames(1);
        EXPECT_NEAR(X(), 0.125f * float(i), 1e-4f) << "frame " << i;
    }
    // The weight is full at i = 8; one more frame leaves room for rounding before the fade has to
    // be over.
    Frames(1);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.GetCurrentStateName(), "One");

    // Interrupted half-way, a new fade starts from the pose reached, without a jump.
    a.Play("Zero");
    Frames(1);  // S is still 1: the fade to One starts
    Frames(4);
    ASSERT_NEAR(X(), 0.5f, 1e-4f);
    ASSERT_TRUE(a.IsInTransition());
    // The transition from Any is found while the fade to One is still running, so it must be able
    // to interrupt it. The pose to fade from is then a mixture, x = 0.5, and not the pose of Zero
    // or of One.
    a.SetInteger("S", 2);
    Frames(1);
    EXPECT_NEAR(X(), 0.5f, 1e-4f) << "the new fade begins where the old one was";
    Frames(1);
    // One step of the new fade covers an eighth of the way from 0.5 to 2: 0.5 + 1.5 x 0.125 =
    // 0.6875.
    EXPECT_NEAR(X(), 0.5f + (2 - 0.5f) * 0.125f, 1e-4f);
    Frames(8);
    EXPECT_NEAR(X(), 2, 1e-4f);
    EXPECT_EQ(a.GetCurrentStateName(), "Two");
    EXPECT_FALSE(a.IsInTransition());
}

// Normalised time is frames x 0.05 s x both speeds / clip length, and its whole part counts the
// finished loops; the fraction alone decides the pose.
TEST_F(AnimatorTest, NormalisedTimeGrowsPastOneWhileLoopingAndTheSpeedsScaleIt) {
    struct Case {
        float AnimatorSpeed, StateSpeed;
        int Frames;
        double Normalised;  // after that many 0.05 s frames of a 1 s clip
        float X;            // the saw's value then
    };
    // Row three: 35 frames are 1.75 s, doubled by the state's speed to 3.5, so the saw stands at
    // 0.5 in its fourth round. Row four: 2 s x 0.6 x 0.5 = 0.6, which shows that the two speeds
    // multiply.
    const Case cases[] = {
        // animator  state  frames  normalised  x
        {1, 1, 50, 2.5, 0.5f},
        {0.5f, 1, 50, 1.25, 0.25f},
        {1, 2, 35, 3.5, 0.5f},
        {0.6f, 0.5f, 40, 0.6, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speeds " << c.AnimatorSpeed << " x " << c.StateSpeed);
        // A scene for each case starts the animator from time 0 and keeps the animators of earlier
        // cases from running along.
        Scene local;
        GameObject& model = local.CreateGameObject("Model");
        Transform& b = local.CreateGameObject("Bone", &model.GetTransform()).GetTransform();
        // The same path is written anew for each case, so the load below must give the new
        // content; with the first controller again, row three would reach 1.75 instead of 3.5.
        assets.WriteJson(
            "Speedy",
            {{"type", "AnimatorController"},
             {"States", {{{"Name", "Saw"}, {"Clip", "Clips/Saw"}, {"Speed", c.StateSpeed}}}}});
        auto& a = model.AddComponent<Animator>();
        a.Controller = AssetDatabase::Load<AnimatorController>("Speedy");
        a.SetSpeed(c.AnimatorSpeed);
        local.RunFrames(c.Frames, kFrame);
        EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().NormalizedTime, c.Normalised, 1e-4);
        EXPECT_NEAR(b.GetLocalPosition().x, c.X, 1e-3f);
    }
}

// Ramp makes x equal to the time played, so a clock that ran on while the animator was disabled
// would show in the pose after it is enabled again.
TEST_F(AnimatorTest, DisabledAnimatorFreezesThePoseAndItsTime) {
    Animator& a = Make(Controller({State("Ramp", "Clips/Ramp")}, {}));
    Frames(6);
    ASSERT_NEAR(X(), 0.3f, 1e-4f);
    a.SetEnabled(false);
    bone->SetLocalRotation(Math::Euler(0, 30, 0));  // a ragdoll or code may move it meanwhile
    // Half a second passes here; had time gone on, the clip would stand at 0.8 and the later check
    // would find 0.9 instead of 0.4.
    Frames(10);
    EXPECT_NEAR(X(), 0.3f, 1e-4f);
    EXPECT_LT(Math::Angle(bone->GetLocalRotation(), Math::Euler(0, 30, 0)), 1e-3f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().NormalizedTime, 0.3, 1e-6);
    a.SetEnabled(true);
    Frames(2);
    EXPECT_NEAR(X(), 0.4f, 1e-4f) << "it goes on from where it stopped";
}

TEST_F(AnimatorTest, BonesTheModelLacksAreReportedAndTheOthersStillMove) {
    assets.WriteJson("Clips/Two bones", {{"type", "AnimationClip"},
                                         {"Length", 1},
                                         {"Curves",
                                          {{{"Path", "Bone"}, {"Position", {{0, 4, 0, 0}}}},
                                           {{"Path", "Arm/Hand"}, {"Position", {{0, 1, 0, 0}}}}}}});
    // Capturing starts before Make, which rebinds the animator, so a warning given while the
    // clip's paths are bound is caught as well.
    Log::Capture log;
    Make(Controller({State("S", "Clips/Two bones")}, {}));
    Frames(1);
    EXPECT_TRUE(log.Contains("\"Arm/Hand\", which is not below it", LogLevel::Warning));
    EXPECT_FLOAT_EQ(X(), 4);
}

// Misuse is reported in the log and otherwise has no effect: the unknown integer still reads 0
// after being set to 3, and Play answers false.
TEST_F(AnimatorTest, UnknownParametersAndStatesAreWarnedAbout) {
    Log::Capture log;
    Animator& a = Make(Controller({State("Idle", "Clips/Zero")}, {}));
    a.SetInteger("Missing", 3);
    a.SetTrigger("S");  // an integer, not a trigger
    EXPECT_EQ(a.GetInteger("Missing"), 0);
    EXPECT_FALSE(a.Play("Nowhere"));
    EXPECT_TRUE(log.Contains("has no parameter with id", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("\"S\" is not a trigger", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("no state \"Nowhere\"", LogLevel::Warning));
}

// Each description holds one mistake, must fail to load, and must give the expected reason in its
// first error.
TEST_F(AnimatorTest, ControllerFilesNameTheirMistakes) {
    struct Case {
        json Controller;
        const char* Reason;
    };
    const json idle = {{"Name", "Idle"}, {"Clip", "Clips/Zero"}};
    const json s = {{"Name", "S"}, {"Type", "Int"}};
    // A one-element list is spelt json::array, since braces around a single JSON value can be
    // taken as that value itself. The transition from "Jump" has an exit time so that it does not
    // also fail for want of a condition.
    const Case cases[] = {
        {{{"States", json::array()}}, "at least one state"},
        {{{"States", {idle, idle}}}, "a second state named \"Idle\""},
        {{{"States", json::array({{{"Name", "Any"}}})}}, "a state cannot be called so"},
        {{{"States", json::array({idle})}, {"DefaultState", "Run"}}, "no state named \"Run\""},
        {{{"States", json::array({{{"Name", "Idle"}, {"Clip", "Clips/None"}}})}}, "failed to load"},
        {{{"Parameters", {s, s}}, {"States", json::array({idle})}},
         "a second parameter named \"S\""},
        {{{"Parameters", json::array({{{"Name", "S"}, {"Type", "Float"}}})},
          {"States", json::array({idle})}},
         "unknown value \"Float\""},
        {{{"States", json::array({idle})},
          {"Transitions", json::array({{{"From", "Idle"}, {"To", "Idle"}}})}},
         "needs at least one condition"},
        {{{"States", json::array({idle})},
          {"Transitions",
           json::array({{{"From", "Jump"}, {"To", "Idle"}, {"HasExitTime", true}}})}},
         "no state named \"Jump\""},
        {{{"States", json::array({idle})},
          {"Transitions",
           {{{"From", "Any"},
             {"To", "Idle"},
             {"Conditions", json::array({{{"Parameter", "X"}}})}}}}},
         "no parameter named \"X\""},
        {{{"Parameters", json::array({s})},
          {"States", json::array({idle})},
          {"Transitions",
           {{{"From", "Any"},
             {"To", "Idle"},
             {"Conditions", json::array({{{"Parameter", "S"}}})}}}}},
         "needs a \"Mode\""},
        {{{"Parameters", json::array({s})},
          {"States", json::array({idle})},
          {"Transitions",
           {{{"From", "Any"},
             {"To", "Idle"},
             {"Duration", -1},
             {"Conditions", json::array({When(1)})}}}}},
         "0 or more seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Controller.dump());
        json j = c.Controller;
        // The cases leave out the type, which is added here so that the loader gets as far as the
        // mistake under test.
        j["type"] = "AnimatorController";
        assets.WriteJson("Bad", j);
        LoadErrors errors;
        EXPECT_FALSE(AssetDatabase::Load<AnimatorController>("Bad", &errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().ToString().find(c.Reason), std::string::npos)
            << errors.front().ToString();
    }
}
