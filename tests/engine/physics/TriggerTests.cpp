// Trigger volumes: enter, stay on every step and exit on the steps the overlap begins and
// ends; which pairs report; events reaching the rigid body's object; exits when a collider
// leaves; switching a collider between trigger and solid.
#include <cmath>

#include "tests/engine/physics/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

/// Records the object's position at each FixedUpdate, i.e. the pose the step starts from.
class PoseProbe : public Component {
public:
    std::vector<Vector3> Positions;  // [k-1]: before step k
    void FixedUpdate() override { Positions.push_back(GetTransform().GetPosition()); }
};

class TriggerTest : public PhysicsFixture {};

}  // namespace

TEST_F(TriggerTest, SpherePassingThroughGetsEnterStayEveryStepAndExit) {
    GameObject& volume = MakeBox(scene, "Volume", {0, 0, 0}, {1, 1, 1});
    volume.GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto& volumeLog = volume.AddComponent<Recorder>();

    GameObject& ball = MakeSphere(scene, "Ball", {-2, 0, 0}, 0.25f);
    auto& rb = ball.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetVelocity({5, 0, 0});  // 0.1 per step
    auto& ballLog = ball.AddComponent<Recorder>();
    auto& probe = ball.AddComponent<PoseProbe>();

    const int steps = 40;
    Steps(steps);
    ASSERT_EQ(probe.Positions.size(), std::size_t(steps));

    // Contacts are found on the pose a step starts from: the sphere overlaps the box while its
    // centre is within 0.75 of the box's centre along x.
    auto overlaps = [&](int step) {
        return step >= 1 && std::abs(probe.Positions[std::size_t(step - 1)].x) < 0.75f;
    };
    for (Recorder* log : {&volumeLog, &ballLog}) {
        std::vector<std::uint64_t> enter, stay, exit;
        for (const Event& e : log->Events) {
            if (e.What == "TriggerEnter") enter.push_back(e.Step);
            if (e.What == "TriggerStay") stay.push_back(e.Step);
            if (e.What == "TriggerExit") exit.push_back(e.Step);
        }
        std::vector<std::uint64_t> wantEnter, wantStay, wantExit;
        for (int k = 1; k <= steps; ++k) {
            if (overlaps(k) && !overlaps(k - 1)) wantEnter.push_back(std::uint64_t(k));
            if (overlaps(k) && overlaps(k - 1)) wantStay.push_back(std::uint64_t(k));
            if (!overlaps(k) && overlaps(k - 1)) wantExit.push_back(std::uint64_t(k));
        }
        // From x = -2 at 0.1 per step: the overlap starts at -0.7 (step 14) and ends after 0.7.
        EXPECT_EQ(wantEnter, (std::vector<std::uint64_t>{14}));
        EXPECT_EQ(enter, wantEnter);
        EXPECT_EQ(stay, wantStay);
        EXPECT_EQ(exit, wantExit);
        EXPECT_EQ(wantStay.size(), 14u);
        EXPECT_EQ(log->Count("CollisionEnter"), 0u);
    }
    EXPECT_EQ(volumeLog.Events.front().Other, "Ball");
    EXPECT_EQ(ballLog.Events.front().Other, "Volume");
    // The sphere was not slowed by the trigger.
    EXPECT_NEAR(rb.GetVelocity().x, 5.0f, 1e-4f);
}

namespace {

enum class Side { Static, Kinematic, Dynamic };

struct PairCase {
    const char* Name;
    Side A;
    bool ATrigger;
    Side B;
    bool BTrigger;
    bool Reports;
};

void Configure(GameObject& go, Side side) {
    if (side == Side::Static) return;
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetIsKinematic(side == Side::Kinematic);
}

}  // namespace

TEST_F(TriggerTest, WhichOverlappingPairsReport) {
    const PairCase cases[] = {
        // name                          A                trig   B                trig   reports
        {"static trigger, static solid", Side::Static, true, Side::Static, false, false},
        {"static trigger, kinematic", Side::Static, true, Side::Kinematic, false, true},
        {"static trigger, dynamic", Side::Static, true, Side::Dynamic, false, true},
        {"kinematic trigger, static", Side::Kinematic, true, Side::Static, false, true},
        {"two static triggers", Side::Static, true, Side::Static, true, false},
        {"dynamic trigger, static trigger", Side::Dynamic, true, Side::Static, true, true},
        {"static solid, kinematic solid", Side::Static, false, Side::Kinematic, false, false},
        {"two kinematic solids", Side::Kinematic, false, Side::Kinematic, false, false},
        {"static solid, dynamic solid", Side::Static, false, Side::Dynamic, false, true},
        {"kinematic solid, dynamic solid", Side::Kinematic, false, Side::Dynamic, false, true},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Scene local;
        GameObject& a = MakeBox(local, "A", {0, 0, 0}, {1, 1, 1});
        a.GetComponent<BoxCollider>()->SetIsTrigger(c.ATrigger);
        Configure(a, c.A);
        auto& log = a.AddComponent<Recorder>();
        GameObject& b = MakeSphere(local, "B", {0.3f, 0, 0}, 0.5f);
        b.GetComponent<SphereCollider>()->SetIsTrigger(c.BTrigger);
        Configure(b, c.B);
        local.RunFrames(2, 0.02);
        const bool trigger = c.ATrigger || c.BTrigger;
        EXPECT_EQ(log.Count(trigger ? "TriggerEnter" : "CollisionEnter"), c.Reports ? 1u : 0u);
        EXPECT_EQ(log.Count(trigger ? "CollisionEnter" : "TriggerEnter"), 0u);
    }
}

TEST_F(TriggerTest, ChildCollidersReportToTheirBodysObjectButNotAgainstTheirOwnBody) {
    GameObject& zone = MakeBox(scene, "Zone", {0, 0, 0}, {4, 4, 4});
    zone.GetComponent<BoxCollider>()->SetIsTrigger(true);

    // A body with a solid part and a trigger part, both on child objects.
    GameObject& runner = scene.CreateGameObject("Runner");
    runner.GetTransform().SetPosition({0, 0, 0});
    auto& rb = runner.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    auto& runnerLog = runner.AddComponent<Recorder>();
    GameObject& body = MakeBox(scene, "Body", {0, 0, 0}, {0.5f, 1, 0.5f}, &runner.GetTransform());
    auto& bodyLog = body.AddComponent<Recorder>();
    GameObject& range = MakeSphere(scene, "Range", {0, 0, 0}, 1.5f, &runner.GetTransform());
    range.GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto& rangeLog = range.AddComponent<Recorder>();

    Steps(2);
    EXPECT_EQ(body.GetComponent<BoxCollider>()->GetAttachedRigidbody(), &rb);
    EXPECT_EQ(range.GetComponent<SphereCollider>()->GetAttachedRigidbody(), &rb);
    // The part's own object and the body's object hear about the zone; the trigger part does
    // not report the solid part of its own body.
    EXPECT_EQ(bodyLog.Lines(), (std::vector<std::string>{"TriggerEnter:Zone", "TriggerStay:Zone"}));
    EXPECT_EQ(rangeLog.Lines(),
              (std::vector<std::string>{"TriggerEnter:Zone", "TriggerStay:Zone"}));
    EXPECT_EQ(runnerLog.Count("TriggerEnter"), 2u);
    EXPECT_EQ(runnerLog.Count("TriggerStay"), 2u);
    for (const Event& e : runnerLog.Events)
        EXPECT_EQ(e.Other, "Zone");
}

TEST_F(TriggerTest, LeavingTheWorldSendsExitsAtOnce) {
    enum class Leave {
        DisableCollider,
        DeactivateObject,
        DeactivateParent,
        DestroyNow,
        DestroyLater
    };
    struct Case {
        const char* Name;
        Leave How;
        bool BallHearsExit;  // the leaving side's own object is still active
    };
    const Case cases[] = {
        {"collider disabled", Leave::DisableCollider, true},
        {"object deactivated", Leave::DeactivateObject, false},
        {"parent deactivated", Leave::DeactivateParent, false},
        {"destroyed at once", Leave::DestroyNow, false},
        {"destroyed at frame end", Leave::DestroyLater, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Scene local;
        GameObject& volume = MakeBox(local, "Volume", {0, 0, 0}, {2, 2, 2});
        volume.GetComponent<BoxCollider>()->SetIsTrigger(true);
        auto& volumeLog = volume.AddComponent<Recorder>();
        GameObject& holder = local.CreateGameObject("Holder");
        GameObject& ball = MakeSphere(local, "Ball", {0, 0, 0}, 0.5f, &holder.GetTransform());
        ball.AddComponent<Rigidbody>().SetIsKinematic(true);
        auto& ballLog = ball.AddComponent<Recorder>();
        local.RunFrames(3, 0.02);
        ASSERT_EQ(volumeLog.Count("TriggerEnter"), 1u);
        const std::size_t ballBefore = ballLog.Events.size();

        switch (c.How) {
            case Leave::DisableCollider:
                ball.GetComponent<SphereCollider>()->SetEnabled(false);
                break;
            case Leave::DeactivateObject:
                ball.SetActive(false);
                break;
            case Leave::DeactivateParent:
                holder.SetActive(false);
                break;
            case Leave::DestroyNow:
                local.DestroyImmediate(&ball);
                break;
            case Leave::DestroyLater:
                local.Destroy(&ball);
                EXPECT_EQ(volumeLog.Count("TriggerExit"), 0u);
                local.RunFrames(1, 0.02);  // its last stay, then the exit at the frame's end
                break;
        }
        EXPECT_EQ(volumeLog.Count("TriggerExit"), 1u);
        EXPECT_EQ(volumeLog.Events.back().What, "TriggerExit");
        EXPECT_EQ(volumeLog.Events.back().Other, "Ball");
        if (c.How != Leave::DestroyNow && c.How != Leave::DestroyLater) {
            EXPECT_EQ(ballLog.Events.size() - ballBefore, c.BallHearsExit ? 1u : 0u);
        }
        const std::size_t volumeEvents = volumeLog.Events.size();
        local.RunFrames(3, 0.02);
        EXPECT_EQ(volumeLog.Events.size(), volumeEvents) << "no events after the exit";

        if (c.How == Leave::DisableCollider || c.How == Leave::DeactivateObject) {
            // Back in the world: a fresh enter at the next step.
            if (c.How == Leave::DisableCollider)
                ball.GetComponent<SphereCollider>()->SetEnabled(true);
            if (c.How == Leave::DeactivateObject) ball.SetActive(true);
            local.RunFrames(1, 0.02);
            EXPECT_EQ(volumeLog.Count("TriggerEnter"), 2u);
        }
    }
}

TEST_F(TriggerTest, ColliderSwitchedBetweenTriggerAndSolid) {
    GameObject& floor = MakeBox(scene, "Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& floorLog = floor.AddComponent<Recorder>();
    GameObject& crate = MakeBox(scene, "Crate", {0, 3, 0}, {1, 1, 1});
    auto& crateCollider = *crate.GetComponent<BoxCollider>();
    crateCollider.SetIsTrigger(true);
    crate.AddComponent<Rigidbody>();

    // As a trigger the crate falls through the floor, reporting the overlap.
    Steps(80);
    EXPECT_LT(crate.GetTransform().GetPosition().y, -2.0f);
    EXPECT_EQ(floorLog.Count("TriggerEnter"), 1u);
    EXPECT_EQ(floorLog.Count("TriggerExit"), 1u);
    EXPECT_EQ(floorLog.Count("CollisionEnter"), 0u);

    // Solid, it lands and stays on it.
    crateCollider.SetIsTrigger(false);
    crate.GetTransform().SetPosition({0, 2, 0});
    crate.GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Steps(100);
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 0.5f, 0.03f);
    EXPECT_EQ(floorLog.Count("CollisionEnter"), 1u);
    EXPECT_EQ(floorLog.Count("TriggerEnter"), 1u);

    // The floor turned into a trigger while the crate rests on it: the contact ends, an
    // overlap begins, and the crate drops through.
    floorLog.Events.clear();
    floor.GetComponent<BoxCollider>()->SetIsTrigger(true);
    Steps(60);
    EXPECT_LT(crate.GetTransform().GetPosition().y, -2.0f);
    const auto lines = floorLog.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(floorLog.Count("CollisionExit"), 1u);
    EXPECT_EQ(floorLog.Count("TriggerEnter"), 1u);
    EXPECT_EQ(floorLog.Count("TriggerExit"), 1u);
    const auto exitAt = floorLog.Of("CollisionExit").front().Step;
    EXPECT_EQ(floorLog.Of("TriggerEnter").front().Step, exitAt);
}
