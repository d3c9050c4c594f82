// State behaviours: created by type name when the animator is created (so a behaviour may be
// registered after its controller loaded), called at entry, every frame with the normalised
// time (past 1 while looping, and for the state being faded out too) and at exit; names nobody
// registered are logged and reported by the asset check; a behaviour may destroy its own
// animator, and fail after doing so.
#include <stdexcept>

#include "engine/assets/AssetCheck.h"
#include "engine/core/Log.h"
#include "tests/engine/animation/AnimatorTestKit.h"

using namespace Engine;
using namespace AnimationTest;

namespace {

class StateBehaviourTest : public AnimatorFixture {
protected:
    json Looping() {
        return Controller({{{"Name", "Loop"}, {"Clip", "Clips/Saw"}, {"Behaviours", {"Recorder"}}},
                           {{"Name", "Next"}, {"Clip", "Clips/One"}, {"Behaviours", {"Recorder"}}}},
                          {{{"From", "Loop"},
                            {"To", "Next"},
                            {"Duration", 0.1},
                            {"Conditions", json::array({When(1)})}}});
    }

    static std::vector<Call> Of(const char* kind, const char* state) {
        std::vector<Call> out;
        for (const Call& c : Calls())
            if (c.Kind == kind && c.State == Animator::StringToHash(state)) out.push_back(c);
        return out;
    }
};

class SelfDestroyer : public StateMachineBehaviour {
public:
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo& s) override {
        if (s.NormalizedTime > 0.2) animator.GetScene().DestroyImmediate(&animator.GetGameObject());
    }
};

// Destroys its animator at once, then fails.
class FailingSelfDestroyer : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo&) override {
        animator.GetScene().DestroyImmediate(&animator.GetGameObject());
        throw std::runtime_error("gone");
    }
};

}  // namespace

TEST_F(StateBehaviourTest, CalledAtEntryEveryFrameAndAtExitWithTheNormalisedTime) {
    // The controller loads before anyone registers the behaviour; the animator resolves it.
    Animator& a = Make(Looping());
    StateMachineBehaviourRegistry::Register<Recorder>("Recorder");
    a.Rebind();
    Frames(50);  // 2.5 plays of the 1 s loop

    const auto enters = Of("enter", "Loop");
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].Time, 0.0);
    EXPECT_EQ(Calls().front().Kind, "enter") << "entry comes before the first update";
    const auto updates = Of("update", "Loop");
    ASSERT_EQ(updates.size(), 50u) << "one per frame";
    for (std::size_t i = 0; i < updates.size(); ++i)
        EXPECT_NEAR(updates[i].Time, 0.05 * double(i + 1), 1e-6);
    EXPECT_GT(updates.back().Time, 2.45) << "past 1 while it loops";

    a.SetInteger("S", 1);
    Calls().clear();
    Frames(3);  // a 0.1 s fade: the state left keeps its updates until the fade ends
    EXPECT_EQ(Of("enter", "Next").size(), 1u);
    EXPECT_EQ(Of("update", "Loop").size(), 2u);
    ASSERT_EQ(Of("exit", "Loop").size(), 1u);
    EXPECT_NEAR(Of("exit", "Loop")[0].Time, 2.5 + 0.15, 1e-6);
    EXPECT_EQ(Of("update", "Next").size(), 3u);
}

TEST_F(StateBehaviourTest, EachAnimatorAndEachVisitGetsItsOwnCallbacks) {
    StateMachineBehaviourRegistry::Register<Recorder>("Recorder");
    Animator& first = Make(Looping(), "First");
    Animator& second = Make(Looping(), "Second");
    Frames(2);
    EXPECT_EQ(Of("enter", "Loop").size(), 2u);
    EXPECT_EQ(Of("update", "Loop").size(), 4u);
    // Playing the state again is a new visit: exit, then entry at time 0.
    Calls().clear();
    first.Play("Loop");
    Frames(1);
    ASSERT_EQ(Calls().size(), 4u);
    EXPECT_EQ(Calls()[0].Kind, "exit");
    EXPECT_EQ(Calls()[1].Kind, "enter");
    EXPECT_EQ(Calls()[1].Time, 0.0);
    (void)second;
}

TEST_F(StateBehaviourTest, NamesNobodyRegisteredAreLoggedAndReportedByTheAssetCheck) {
    Log::Capture log;
    Animator& a = Make(Looping());
    Frames(3);
    EXPECT_TRUE(log.Contains("names the behaviour \"Recorder\", which is not registered",
                             LogLevel::Warning));
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().NormalizedTime, 0.15, 1e-6)
        << "the state plays without it";

    AssetCheckReport report = CheckAllAssets();
    ASSERT_EQ(report.Errors.size(), 2u) << "one per state naming it";
    EXPECT_EQ(report.Errors[0].File, "Controller");
    EXPECT_EQ(report.Errors[0].Path, "States[0].Behaviours[0]");
    EXPECT_NE(report.Errors[0].Reason.find("\"Recorder\""), std::string::npos);

    StateMachineBehaviourRegistry::Register<Recorder>("Recorder");
    report = CheckAllAssets();
    EXPECT_TRUE(report.Errors.empty());
}

TEST_F(StateBehaviourTest, ABehaviourMayDestroyItsOwnAnimator) {
    StateMachineBehaviourRegistry::Register<SelfDestroyer>("SelfDestroyer");
    Make(Controller({{{"Name", "Boom"}, {"Clip", "Clips/Saw"}, {"Behaviours", {"SelfDestroyer"}}}},
                    {}));
    Animator& other = Make(Controller({{{"Name", "Saw"}, {"Clip", "Clips/Saw"}}}, {}), "Other");
    Frames(10);
    EXPECT_EQ(scene.GetRootObjects().size(), 1u);
    EXPECT_NEAR(other.GetCurrentAnimatorStateInfo().NormalizedTime, 0.5, 1e-6);
    StateMachineBehaviourRegistry::Unregister("SelfDestroyer");
}

TEST_F(StateBehaviourTest, ABehaviourThatDestroysItsAnimatorAndFailsIsLogged) {
    StateMachineBehaviourRegistry::Register<FailingSelfDestroyer>("FailingSelfDestroyer");
    Make(Controller(
        {{{"Name", "Boom"}, {"Clip", "Clips/Saw"}, {"Behaviours", {"FailingSelfDestroyer"}}}}, {}));
    Log::Capture log;
    Frames(2);
    EXPECT_TRUE(scene.GetRootObjects().empty());
    EXPECT_TRUE(log.Contains("a destroyed animator: a behaviour of state \"Boom\" failed: gone",
                             LogLevel::Error));
    StateMachineBehaviourRegistry::Unregister("FailingSelfDestroyer");
}
