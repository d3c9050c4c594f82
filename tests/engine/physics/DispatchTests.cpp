// Handlers that change the world while events are being dispatched: destroying, disabling,
// adding and re-layering colliders, throwing, and removing other receivers.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestKit.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// Lets event handlers change the physics world in the middle of a dispatch and checks which events
// each side still gets. A Recorder logs every event it hears and then passes it to OnEvent, where
// a test destroys, disables, adds or re-layers objects; later steps show whether enters and exits
// still pair up. The fixture creates the trigger volume before the balls, and that order matters
// because the side created first is told first. The last test repeats the pairing rule over
// several ways to end a pair, with plain journals that outlive their components.
class DispatchTest : public PhysicsFixture {
protected:
    /// A trigger volume and three kinematic balls already inside it.
    DispatchTest() {
        GameObject& v = MakeBox(scene, "Volume", {0, 0, 0}, {4, 4, 4});
        v.GetComponent<BoxCollider>()->SetIsTrigger(true);
        volume = &v;
        volumeLog = &v.AddComponent<Recorder>();
        for (int i = 0; i < 3; ++i) {
            // The balls sit at x = -1, 0 and 1 with radius 0.3: all inside the volume, which
            // reaches 2 units each way, and 0.4 apart, so they do not touch each other.
            GameObject& ball =
                MakeSphere(scene, "Ball" + std::to_string(i), {float(i) - 1, 0, 0}, 0.3f);
            // Kinematic, so gravity does not pull them out of the volume between steps.
            ball.AddComponent<Rigidbody>().SetIsKinematic(true);
            balls.push_back(&ball);
            ballLogs.push_back(&ball.AddComponent<Recorder>());
        }
    }
    GameObject* volume = nullptr;
    Recorder* volumeLog = nullptr;
    std::vector<GameObject*> balls;
    std::vector<Recorder*> ballLogs;
};

}  // namespace

TEST_F(DispatchTest, HandlerDestroyingWhatEntersAtOnce) {
    volumeLog->OnEvent = [&](const std::string& what, Collider& other) {
        // Destroying the ball sends its exit to this same handler before the call returns; the
        // check on the name keeps that nested call from destroying it again.
        if (what == "TriggerEnter") scene.DestroyImmediate(&other.GetGameObject());
    };
    Steps(1);
    EXPECT_EQ(scene.Find("Ball0"), nullptr);
    EXPECT_EQ(scene.Find("Ball1"), nullptr);
    EXPECT_EQ(scene.Find("Ball2"), nullptr);
    // Each ball: its enter, then at once its exit.
    const auto lines = volumeLog->Lines();
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        // Lines have the form "event:object", so the name starts one past the colon.
        const std::string name = lines[i].substr(lines[i].find(':') + 1);
        EXPECT_EQ(lines[i], "TriggerEnter:" + name);
        EXPECT_EQ(lines[i + 1], "TriggerExit:" + name);
    }
    Steps(3);
    EXPECT_EQ(volumeLog->Events.size(), 6u);
    // Only the volume's own collider is left.
    EXPECT_TRUE(World().GetColliders().size() == 1u);
}

TEST_F(DispatchTest, HandlerDestroyingAtTheEndOfTheFrame) {
    volumeLog->OnEvent = [&](const std::string& what, Collider& other) {
        // Destroy waits until the frame ends, so the ball stays valid for the rest of the
        // dispatch; all three enters are delivered before the first exit.
        if (what == "TriggerEnter") scene.Destroy(&other.GetGameObject());
    };
    Steps(1);
    EXPECT_EQ(volumeLog->Count("TriggerEnter"), 3u);
    EXPECT_EQ(volumeLog->Count("TriggerExit"), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(volumeLog->Events[i].What, "TriggerEnter") << "exits come after the dispatch";
}

TEST_F(DispatchTest, HandlerDisablingTheTriggerItselfDropsItsPendingEvents) {
    Collider* own = volume->GetComponent<BoxCollider>();
    volumeLog->OnEvent = [&](const std::string& what, Collider&) {
        // The first enter switches the volume off. The ball already reported gets its exit, and
        // the two enters still pending are dropped, which leaves two lines.
        if (what == "TriggerEnter") own->SetEnabled(false);
    };
    Steps(3);
    ASSERT_EQ(volumeLog->Lines().size(), 2u);
    EXPECT_EQ(volumeLog->Events[0].What, "TriggerEnter");
    EXPECT_EQ(volumeLog->Events[1].What, "TriggerExit");
    EXPECT_EQ(volumeLog->Events[0].Other, volumeLog->Events[1].Other);
    // The volume, created first, is told first: the ball it met never heard the enter, so it
    // hears no exit either; the others heard nothing.
    for (Recorder* log : ballLogs)
        EXPECT_EQ(log->Lines(), std::vector<std::string>{});

    own->SetEnabled(true);
    // Cleared so that the first new enter does not switch the volume off again.
    volumeLog->OnEvent = nullptr;
    Steps(1);
    // One enter from before plus one for each of the three balls.
    EXPECT_EQ(volumeLog->Count("TriggerEnter"), 4u) << "three fresh enters";
}

TEST_F(DispatchTest, ColliderAddedByAHandlerReportsFromTheNextStep) {
    GameObject* added = nullptr;
    volumeLog->OnEvent = [&](const std::string& what, Collider&) {
        // Three enters arrive in the first step, but only the first may create the object.
        if (what != "TriggerEnter" || added) return;
        added = &MakeSphere(scene, "Late", {0, 1, 0}, 0.3f);
        added->AddComponent<Rigidbody>().SetIsKinematic(true);
    };
    Steps(1);
    ASSERT_NE(added, nullptr);
    // The new sphere already overlaps the volume, yet the step that created it reports only the
    // original three.
    EXPECT_EQ(volumeLog->Count("TriggerEnter"), 3u);
    Steps(1);
    const auto enters = volumeLog->Of("TriggerEnter");
    ASSERT_EQ(enters.size(), 4u);
    EXPECT_EQ(enters.back().Other, "Late");
    EXPECT_EQ(enters.back().Step, 2u);
}

TEST_F(DispatchTest, HandlerReLayeringEndsTheContactAtTheNextStep) {
    // Only layers 16 and 8 ignore each other. The brick starts on another layer, so it can land
    // before the handler moves it to 16.
    ProjectSettings::Get().SetLayerCollision(16, 8, false);
    GameObject& ground = MakeBox(scene, "Ground", {20, -0.5f, 0}, {10, 1, 10});
    ground.SetLayer(8);
    // Its underside starts 0.1 above the ground, so it falls a little and makes a real contact
    // first.
    GameObject& brick = MakeBox(scene, "Brick", {20, 0.6f, 0}, {1, 1, 1});
    brick.AddComponent<Rigidbody>();
    auto& brickLog = brick.AddComponent<Recorder>();
    brickLog.OnEvent = [&](const std::string& what, Collider&) {
        if (what == "CollisionEnter") brick.SetLayer(16);
    };
    Steps(60);
    EXPECT_EQ(brickLog.Count("CollisionEnter"), 1u);
    EXPECT_EQ(brickLog.Count("CollisionExit"), 1u);
    // The layer change does not cut the running dispatch short; the pair is ended by the following
    // step.
    EXPECT_EQ(brickLog.Of("CollisionExit").front().Step,
              brickLog.Of("CollisionEnter").front().Step + 1);
    // Far below the ground's top at y = 0: once the pair is ignored the brick falls through.
    EXPECT_LT(brick.GetTransform().GetPosition().y, -2.0f);
}

TEST_F(DispatchTest, ThrowingHandlerIsLoggedAndOthersStillHear) {
    Log::Capture log;
    // Throws on every event, stays included, so both steps dispatch through a failing handler.
    volumeLog->OnEvent = [](const std::string&, Collider&) { throw std::runtime_error("boom"); };
    // Sits on the same object as the throwing recorder and must still hear each event: three
    // enters in the first step and three stays in the second.
    auto& second = volume->AddComponent<Recorder>();
    Steps(2);
    EXPECT_TRUE(log.Contains("exception in OnTriggerEnter", LogLevel::Error));
    EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
    EXPECT_EQ(second.Count("TriggerEnter"), 3u);
    EXPECT_EQ(second.Count("TriggerStay"), 3u);
}

TEST_F(DispatchTest, HandlerDestroyingAnotherReceiver) {
    auto* second = &volume->AddComponent<Recorder>();
    volumeLog->OnEvent = [&](const std::string&, Collider&) {
        // Destroys just the other Recorder component, not the volume. The pointer is shared by
        // reference and cleared next, so later events do not destroy it twice.
        if (second) scene.DestroyImmediate(second);
        second = nullptr;
    };
    Steps(2);
    // Losing a fellow receiver does not cost the surviving one its remaining enters.
    EXPECT_EQ(volumeLog->Count("TriggerEnter"), 3u);
    EXPECT_EQ(volume->GetComponents<Recorder>().size(), 1u);
}

TEST_F(DispatchTest, HandlerSwitchingItsColliderToATriggerLetsTheBodyThrough) {
    // The wall spans x from 29.5 to 30.5, so the ball of radius 0.5 touches it with its centre
    // near 29 and is clear of it beyond 31.
    GameObject& wall = MakeBox(scene, "Wall", {30, 0, 0}, {1, 4, 4});
    auto& wallLog = wall.AddComponent<Recorder>();
    wallLog.OnEvent = [&](const std::string& what, Collider&) {
        if (what == "CollisionEnter") wall.GetComponent<BoxCollider>()->SetIsTrigger(true);
    };
    GameObject& ball = MakeSphere(scene, "Runner", {27, 0, 0}, 0.5f);
    auto& rb = ball.AddComponent<Rigidbody>();
    // There is no floor here; without gravity the ball stays level with the wall.
    rb.SetUseGravity(false);
    for (int i = 0; i < 60; ++i) {  // driven forward as the runner is
        // The target is taken from the current position each time, so a blocked step does not
        // build up a larger jump for the next one.
        rb.MovePosition(ball.GetTransform().GetPosition() + Vector3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_GT(ball.GetTransform().GetPosition().x, 31.0f) << "passed through";
    EXPECT_EQ(wallLog.Count("CollisionEnter"), 1u);
    EXPECT_EQ(wallLog.Count("CollisionExit"), 1u);
    EXPECT_EQ(wallLog.Count("TriggerEnter"), 1u);
    EXPECT_EQ(wallLog.Count("TriggerExit"), 1u);
    // The pair changes kind within one step: the solid contact ends and the trigger overlap begins
    // together, with no step in between where neither holds.
    EXPECT_EQ(wallLog.Of("TriggerEnter").front().Step, wallLog.Of("CollisionExit").front().Step);
}

TEST_F(DispatchTest, HandlerTurningACarriedTriggerIntoALooseBody) {
    // A kinematic carrier with a trigger piece on a child, moving into a barrier trigger;
    // the barrier knocks the piece off: unparented, given a body, made solid. It falls and
    // lands on the ground.
    MakeBox(scene, "Ground", {-30, -0.5f, 0}, {20, 1, 4});
    GameObject& barrier = MakeBox(scene, "Barrier", {-30, 1.5f, 0}, {0.2f, 1, 4});
    barrier.GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject& carrier = scene.CreateGameObject("Carrier");
    carrier.GetTransform().SetPosition({-33, 1.5f, 0});
    auto& carrierBody = carrier.AddComponent<Rigidbody>();
    carrierBody.SetIsKinematic(true);
    // The position is in world space, so the piece starts exactly at the carrier's origin.
    GameObject& piece = MakeSphere(scene, "Piece", {-33, 1.5f, 0}, 0.2f, &carrier.GetTransform());
    piece.GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto& pieceLog = piece.AddComponent<Recorder>();
    pieceLog.OnEvent = [&](const std::string& what, Collider& other) {
        if (what != "TriggerEnter" || other.GetGameObject().GetName() != "Barrier") return;
        // Having a body of its own marks the piece as already knocked off, so the change happens
        // once.
        if (piece.GetComponent<Rigidbody>()) return;
        // Unparent first, keeping the world pose. Under the carrier, a solid collider would count
        // as part of the carrier's shape; here the piece is loose and has its own body before it
        // turns solid.
        piece.GetTransform().SetParent(nullptr, true);
        piece.AddComponent<Rigidbody>();
        piece.GetComponent<SphereCollider>()->SetIsTrigger(false);
    };
    for (int i = 0; i < 100; ++i) {
        // 100 steps of 0.1 take the carrier from -33 to about -23. The barrier is a trigger and
        // does not stop it.
        carrierBody.MovePosition(carrier.GetTransform().GetPosition() + Vector3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_EQ(piece.GetTransform().GetParent(), nullptr);
    // Resting on a ground whose top is at 0, the centre lies one radius up.
    EXPECT_NEAR(piece.GetTransform().GetPosition().y, 0.2f, 0.03f) << "landed";
    EXPECT_GT(carrier.GetTransform().GetPosition().x, -24.0f);
    EXPECT_EQ(pieceLog.Count("CollisionEnter"), 1u);
    EXPECT_EQ(pieceLog.Of("CollisionEnter").front().Other, "Ground");
}

namespace {

/// Journals one side of a pair ("Enter", "Stay", "Exit") into a list that outlives it.
class SideLog : public Component {
public:
    // Set it before the first event, since the handlers use it unchecked. The list must outlive
    // the component, because destroying an object can still deliver an exit.
    std::vector<std::string>* Journal = nullptr;
    std::function<void()> OnFirstEnter;

    void OnTriggerEnter(Collider&) override { Enter(); }
    void OnTriggerStay(Collider&) override { Journal->push_back("Stay"); }
    void OnTriggerExit(Collider&) override { Journal->push_back("Exit"); }
    void OnCollisionEnter(const Collision&) override { Enter(); }
    void OnCollisionStay(const Collision&) override { Journal->push_back("Stay"); }
    void OnCollisionExit(const Collision&) override { Journal->push_back("Exit"); }

private:
    void Enter() {
        // Written before the action runs, so an exit caused by the action lands after its enter.
        Journal->push_back("Enter");
        // The action is moved out of the member into a local and the member cleared before the
        // call. It runs once, even if events nest, and it stays alive when it destroys this very
        // component; nothing here touches the object afterwards.
        if (auto act = std::exchange(OnFirstEnter, nullptr)) act();
    }
};

// Empty when every exit follows an enter of its own and no enter repeats one still open.
std::string JournalFault(const std::vector<std::string>& journal, bool mustEndClosed) {
    // Follows whether the pair is open. Enter, Stay, Exit passes; a lone Exit gives "Exit without
    // an enter"; Enter, Enter is a fault at the second.
    bool open = false;
    for (const std::string& e : journal) {
        if (e == "Enter" && open) return "an enter while already in";
        if (e != "Enter" && !open) return e + " without an enter";
        open = e != "Exit";
    }
    // A journal may end open when its side was destroyed or deactivated; one that survives must
    // have heard the exit.
    return open && mustEndClosed ? "no exit after the pair ended" : "";
}

}  // namespace

// One side's enter handler ends the pair in each way a game can: each side that hears an exit
// has heard the enter, in both creation orders (the collider created first is told first).
using DispatchRuleTest = PhysicsFixture;

TEST_F(DispatchRuleTest, ExitsGoOnlyToSidesThatHeardTheEnter) {
    enum class Act { DestroySelf, DestroyOther, DeactivateOther, DisableOwnCollider };
    struct Case {
        const char* Name;
        Act Action;
        // Whether each side is still there and active to hear the pair end; if so, its journal has
        // to finish closed.
        bool ActorSurvives, OtherSurvives;
    };
    const Case cases[] = {
        {"destroy self", Act::DestroySelf, false, true},
        {"destroy the other", Act::DestroyOther, true, false},
        {"deactivate the other", Act::DeactivateOther, true, false},
        {"disable own collider", Act::DisableOwnCollider, true, true},
    };
    // Two kinds of contact, four actions and two creation orders make 16 rows, each with its own
    // scene and journals.
    for (const bool trigger : {true, false})
        for (const Case& c : cases)
            for (const bool actorFirst : {true, false}) {
                SCOPED_TRACE(std::string(trigger ? "trigger, " : "collision, ") + c.Name +
                             (actorFirst ? ", actor created first" : ", other created first"));
                // Declared before rowScene so that they are destroyed after it; components may
                // still write exits while the scene is torn down.
                std::vector<std::string> actorJournal, otherJournal;
                Scene rowScene;
                // The actor: a body on the other, a trigger volume or a floor it rests in.
                auto makeActor = [&]() -> GameObject& {
                    // The centre at 0.45 with radius 0.5 puts the sphere 0.05 into the box, whose
                    // top is at 0, so the two already overlap when the first step runs.
                    GameObject& go = MakeSphere(rowScene, "Actor", {0, 0.45f, 0}, 0.5f);
                    auto& rb = go.AddComponent<Rigidbody>();
                    // In trigger rows the actor is held in place; in collision rows it is a
                    // dynamic body resting on the box.
                    rb.SetIsKinematic(trigger);
                    return go;
                };
                auto makeOther = [&]() -> GameObject& {
                    GameObject& go = MakeBox(rowScene, "Other", {0, -0.5f, 0}, {4, 1, 4});
                    go.GetComponent<BoxCollider>()->SetIsTrigger(trigger);
                    return go;
                };
                // Objects made and destroyed first leave old slots for the row's objects to
                // reuse: the order of the sides follows creation, not what ran before.
                for (int i = 0; i < 1000; ++i)
                    rowScene.DestroyImmediate(&MakeSphere(rowScene, "Spare", {9, 9, 9}, 0.1f));
                GameObject* actor = nullptr;
                GameObject* other = nullptr;
                // The order of these calls decides which side is told first, which is what the
                // last check of the row depends on.
                if (actorFirst) {
                    actor = &makeActor();
                    other = &makeOther();
                } else {
                    other = &makeOther();
                    actor = &makeActor();
                }
                auto& actorLog = actor->AddComponent<SideLog>();
                actorLog.Journal = &actorJournal;
                other->AddComponent<SideLog>().Journal = &otherJournal;
                actorLog.OnFirstEnter = [&, action = c.Action] {
                    switch (action) {
                        case Act::DestroySelf:
                            // Destroys the object whose handler is running, which works because
                            // SideLog's Enter does nothing after calling the action.
                            rowScene.DestroyImmediate(actor);
                            break;
                        case Act::DestroyOther:
                            rowScene.DestroyImmediate(other);
                            break;
                        case Act::DeactivateOther:
                            other->SetActive(false);
                            break;
                        case Act::DisableOwnCollider:
                            actor->GetComponent<SphereCollider>()->SetEnabled(false);
                            break;
                    }
                };
                rowScene.RunFrames(5, 0.02);

                // Stops here on an empty journal, since front() below needs an element.
                ASSERT_FALSE(actorJournal.empty());
                EXPECT_EQ(actorJournal.front(), "Enter");
                // The pair must not begin again in the remaining frames.
                EXPECT_EQ(std::count(actorJournal.begin(), actorJournal.end(), "Enter"), 1);
                EXPECT_EQ(JournalFault(actorJournal, c.ActorSurvives), "")
                    << ::testing::PrintToString(actorJournal);
                EXPECT_EQ(JournalFault(otherJournal, c.OtherSurvives), "")
                    << ::testing::PrintToString(otherJournal);
                // Told second, the other never hears of a pair ended before its turn.
                if (actorFirst) {
                    EXPECT_EQ(otherJournal, std::vector<std::string>{});
                } else {
                    // Created first, the other hears its enter before the actor's handler ends the
                    // pair. The empty check keeps front() off an empty list.
                    EXPECT_EQ(otherJournal.empty() ? "" : otherJournal.front(), "Enter");
                }
            }
}
