// The lifecycle contract: hook order recorded by a probe component, activation cascades,
// destruction (deferred and immediate), Ref after destruction and slot reuse, and update
// loops that survive changes in the middle of the loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

using namespace Engine;

namespace {

// Where the probes write. It points at the running fixture's journal and is null between tests;
// probes that run hooks while it is null record nothing.
std::vector<std::string>* gJournal = nullptr;

class Probe : public Component {
public:
    std::string Tag;
    // Runs after "Update" is logged, so whatever hooks the action sets off stand behind that entry
    // in the journal. The action may destroy its own probe, which is why Update does nothing more
    // after calling it.
    std::function<void(Probe&)> OnUpdateAction;
    explicit Probe(std::string tag = "p") : Tag(std::move(tag)) {}
    void Log(const char* hook) {
        if (gJournal) gJournal->push_back(Tag + "." + hook);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override {
        Log("Update");
        if (OnUpdateAction) OnUpdateAction(*this);
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gJournal = &journal; }
    // Comes before the fixture's members are destroyed, so the hooks run by the scene's own
    // teardown go unrecorded.
    void TearDown() override { gJournal = nullptr; }
    // Hands over the journal and leaves it empty, so each expectation covers only the hooks since
    // the previous Take. Tests also call it just to drop the entries of their preparation.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    // Declared before the scene, so it is destroyed after it.
    std::vector<std::string> journal;
    Scene scene;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, HooksRunInContractOrder) {
    GameObject& a = scene.CreateGameObject("a");
    a.AddComponent<Probe>("a");
    GameObject& b = scene.CreateGameObject("b", &a.GetTransform());
    b.AddComponent<Probe>("b");
    // Awake and OnEnable run inside AddComponent; Start waits for the next Tick.
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));

    // 1/50 s frames: exactly one fixed step per frame.
    scene.Tick(0.02);
    // Each phase passes over the whole scene before the next one begins, so both probes have
    // started before either gets a FixedUpdate.
    EXPECT_EQ(Take(), (Lines{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                             "b.Update", "a.LateUpdate", "b.LateUpdate"}));

    a.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "b.OnDisable"}));
    scene.Tick(0.02);
    EXPECT_TRUE(Take().empty());

    a.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.OnEnable", "b.OnEnable"}));  // no second Awake or Start
    scene.DestroyImmediate(&a);
    // Destruction takes two passes over the subtree, parent first in each: everything is disabled
    // before anything gets OnDestroy.
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    GameObject& parent = scene.CreateGameObject("parent");
    parent.SetActive(false);
    GameObject& child = scene.CreateGameObject("child", &parent.GetTransform());
    // The object itself is switched on, but its parent is not, so even Awake is held back until
    // the parent is activated.
    child.AddComponent<Probe>("c");
    scene.Tick(0.02);
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c.Awake", "c.OnEnable"}));
    scene.Tick(0.02);
    // Only the first entry matters here: Start must come before the other hooks of the frame.
    EXPECT_EQ(Take().front(), "c.Start");
}

TEST_F(LifecycleTest, ChildStaysInactiveWhenParentReactivates) {
    GameObject& parent = scene.CreateGameObject("parent");
    GameObject& child = scene.CreateGameObject("child", &parent.GetTransform());
    child.AddComponent<Probe>("c");
    // Clears the child's own flag, which is separate from the parent's. An object is active in the
    // hierarchy only if its own flag and those of its ancestors are set, so toggling the parent
    // below changes nothing for the child and calls no hook.
    child.SetActive(false);
    Take();
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    EXPECT_TRUE(parent.IsActiveInHierarchy());
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButAwakes) {
    GameObject& go = scene.CreateGameObject("go");
    // Switched off first so that the probe can be disabled before it has been woken; on an active
    // object AddComponent would already have run Awake and OnEnable.
    go.SetActive(false);
    Probe& p = go.AddComponent<Probe>("p");
    p.SetEnabled(false);
    go.SetActive(true);
    // Awake depends on the object being active, while OnEnable, and later Start, need the
    // component to be enabled too.
    EXPECT_EQ(Take(), (Lines{"p.Awake"}));
    scene.Tick(0.02);
    EXPECT_TRUE(Take().empty());
    p.SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"p.OnEnable"}));
    scene.Tick(0.02);
    EXPECT_EQ(Take().front(), "p.Start");
}

TEST_F(LifecycleTest, DeferredDestroyWaitsForEndOfFrame) {
    GameObject& go = scene.CreateGameObject("go");
    Probe& p = go.AddComponent<Probe>("p");
    Ref<GameObject> ref(&go);
    // Gets Start out of the way, so the journal of the next frame shows only the regular hooks and
    // the destruction.
    scene.Tick(0.02);
    Take();
    p.OnUpdateAction = [&](Probe& self) { self.GetScene().Destroy(&self.GetGameObject()); };
    scene.Tick(0.02);
    // LateUpdate still runs in the frame of the call; the object is gone after it.
    EXPECT_EQ(Take(),
              (Lines{"p.FixedUpdate", "p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, RefReadsNullAfterDestroyAndSlotReuse) {
    GameObject& a = scene.CreateGameObject("a");
    Ref<GameObject> refA(&a);
    Ref<Transform> refT(&a.GetTransform());
    ASSERT_TRUE(refA);
    scene.DestroyImmediate(&a);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refT);
    // The freed slots are reused by new objects; the stale refs stay null.
    std::vector<GameObject*> fresh;
    // Each new object takes a slot for itself and one for its Transform, so four of them are more
    // than enough to refill the two slots just freed.
    for (int i = 0; i < 4; ++i)
        fresh.push_back(&scene.CreateGameObject("n"));
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refT);
    EXPECT_EQ(refA.Get(), nullptr);
    Ref<GameObject> refB(fresh[0]);
    EXPECT_EQ(refB.Get(), fresh[0]);
    // Even if both refer to the same slot, a ref to the earlier occupant must not equal one to the
    // present occupant.
    EXPECT_NE(refA, refB);
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildren) {
    GameObject& root = scene.CreateGameObject("root");
    GameObject& mid = scene.CreateGameObject("mid", &root.GetTransform());
    GameObject& leaf = scene.CreateGameObject("leaf", &mid.GetTransform());
    Ref<GameObject> leafRef(&leaf);
    const std::size_t before = scene.GetObjectCount();
    scene.Destroy(&mid);
    EXPECT_TRUE(leafRef);  // deferred
    scene.Tick(0.02);
    EXPECT_FALSE(leafRef);
    // Two objects fewer: `mid` and the `leaf` below it. The root stays, and the next check shows
    // that it has dropped `mid` from its children.
    EXPECT_EQ(scene.GetObjectCount(), before - 2);
    EXPECT_EQ(root.GetTransform().GetChildCount(), 0u);
}

TEST_F(LifecycleTest, DestroyComponentAlone) {
    GameObject& go = scene.CreateGameObject("go");
    Probe& p = go.AddComponent<Probe>("p");
    Ref<Probe> ref(&p);
    Take();
    scene.DestroyImmediate(&p);
    EXPECT_EQ(Take(), (Lines{"p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
    scene.DestroyImmediate(&go.GetTransform());  // refused, logged
    EXPECT_TRUE(go.GetComponent<Transform>());
}

TEST_F(LifecycleTest, ChangesInTheMiddleOfTheUpdateLoop) {
    // first destroys the second at once, disables the third and creates a fourth; the second
    // and third get no Update, the fourth starts next frame.
    GameObject& go = scene.CreateGameObject("go");
    Probe& first = go.AddComponent<Probe>("1");
    Probe& second = go.AddComponent<Probe>("2");
    Probe& third = go.AddComponent<Probe>("3");
    scene.Tick(0.02);
    Take();
    // Runs while the loop stands at the first probe, so the loop must cope with one later entry
    // vanishing, another being disabled and a new one being added.
    first.OnUpdateAction = [&](Probe& self) {
        self.GetScene().DestroyImmediate(&second);
        third.SetEnabled(false);
        self.GetGameObject().AddComponent<Probe>("4");
        // Makes the action run once only. It is the last statement because clearing the function
        // destroys the lambda and its captures.
        self.OnUpdateAction = nullptr;
    };
    scene.Tick(0.02);
    // The entries from 2.OnDisable to 4.OnEnable all come from inside 1.Update. Probe 4 is woken
    // at once but gets neither Update nor LateUpdate in this frame, and 3 misses both because it
    // is now disabled.
    EXPECT_EQ(Take(),
              (Lines{"1.FixedUpdate", "2.FixedUpdate", "3.FixedUpdate", "1.Update", "2.OnDisable",
                     "2.OnDestroy", "3.OnDisable", "4.Awake", "4.OnEnable", "1.LateUpdate"}));
    scene.Tick(0.02);
    // Probe 4 starts before the frame's first FixedUpdate and then takes part in every phase; 3
    // stays out because nothing enabled it again.
    EXPECT_EQ(Take(), (Lines{"4.Start", "1.FixedUpdate", "4.FixedUpdate", "1.Update", "4.Update",
                             "1.LateUpdate", "4.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingOwnObjectFromUpdateImmediately) {
    GameObject& go = scene.CreateGameObject("go");
    Probe& p = go.AddComponent<Probe>("p");
    GameObject& other = scene.CreateGameObject("other");
    other.AddComponent<Probe>("o");
    scene.Tick(0.02);
    Take();
    p.OnUpdateAction = [](Probe& self) { self.GetScene().DestroyImmediate(&self.GetGameObject()); };
    scene.Tick(0.02);
    // The second object shows that the loop carries on after the current entry has been destroyed:
    // `o` still gets its Update, and `p` has no LateUpdate.
    EXPECT_EQ(Take(), (Lines{"p.FixedUpdate", "o.FixedUpdate", "p.Update", "p.OnDisable",
                             "p.OnDestroy", "o.Update", "o.LateUpdate"}));
}

TEST_F(LifecycleTest, OnDestroyHandlerDestroyingItsParentIsDeferred) {
    struct Killer : Component {
        void OnDestroy() override {
            // Asks for the parent's destruction while the child is still being destroyed. Carried
            // out on the spot, the parent's teardown would reach the child halfway through its
            // own, so the scene puts it off.
            if (auto* p = GetTransform().GetParent())
                GetScene().DestroyImmediate(&p->GetGameObject());
        }
    };
    GameObject& parent = scene.CreateGameObject("parent");
    GameObject& child = scene.CreateGameObject("child", &parent.GetTransform());
    child.AddComponent<Killer>();
    Ref<GameObject> parentRef(&parent);
    scene.DestroyImmediate(&child);
    // The parent is still alive when the outer call returns; the Tick below carries out the
    // postponed request.
    EXPECT_TRUE(parentRef);
    scene.Tick(0.02);
    EXPECT_FALSE(parentRef);
}

TEST_F(LifecycleTest, FindsComponentsByType) {
    GameObject& a = scene.CreateGameObject("a");
    a.AddComponent<Probe>("a");
    GameObject& b = scene.CreateGameObject("b", &a.GetTransform());
    b.AddComponent<Probe>("b");
    b.SetActive(false);
    // Searches skip inactive objects unless `true` is passed, so only the probe on `a` is found at
    // first.
    EXPECT_EQ(scene.FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(scene.FindObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(a.GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(a.GetComponentsInChildren<Probe>(true).size(), 2u);
    // The search upwards begins at the object itself, and `b` finds its own probe although it is
    // inactive. The path lookup below reaches `b` as well.
    EXPECT_EQ(b.GetComponentInParent<Probe>()->Tag, "b");
    EXPECT_EQ(scene.Find("a/b"), &b);
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
    GameObject& off = scene.CreateGameObject("off");
    off.SetActive(false);
    GameObject& go = scene.CreateGameObject("go");
    go.AddComponent<Probe>("g");
    Take();
    go.GetTransform().SetParent(&off.GetTransform());
    // The object's own flag never changed; moving it under an inactive parent is enough to disable
    // it, and moving it back to the root enables it without a second Awake.
    EXPECT_EQ(Take(), (Lines{"g.OnDisable"}));
    go.GetTransform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Lines{"g.OnEnable"}));
}

TEST_F(LifecycleTest, ActivationSurvivesAnOnEnableThatDestroysTheObject) {
    struct SelfDestruct : Component {
        void OnEnable() override { GetScene().DestroyImmediate(&GetGameObject()); }
    };
    // Activated by a move out from under an inactive parent, and by SetActive.
    GameObject& off = scene.CreateGameObject("off");
    off.SetActive(false);
    GameObject& moved = scene.CreateGameObject("moved", &off.GetTransform());
    // Nothing happens yet, because the object sits under an inactive parent. OnEnable, and with it
    // the destruction, runs inside the SetParent call below.
    moved.AddComponent<SelfDestruct>();
    scene.CreateGameObject("child", &moved.GetTransform()).AddComponent<Probe>("c");
    Ref<GameObject> movedRef(&moved);
    // The move counts as done even though the object destroyed itself on the way. From here on
    // `moved` refers to a dead object, so only the Ref may be asked.
    EXPECT_TRUE(moved.GetTransform().SetParent(nullptr));
    EXPECT_FALSE(movedRef);

    GameObject& switched = scene.CreateGameObject("switched");
    switched.SetActive(false);
    switched.AddComponent<SelfDestruct>();
    scene.CreateGameObject("child", &switched.GetTransform()).AddComponent<Probe>("c");
    Ref<GameObject> switchedRef(&switched);
    switched.SetActive(true);
    EXPECT_FALSE(switchedRef);
    // Only `off` remains at the root; both self-destroying objects are gone.
    EXPECT_EQ(scene.GetRootObjects().size(), 1u);
    EXPECT_TRUE(Take().empty());  // the children went with their parent, never woken
}

TEST_F(LifecycleTest, DeferredComponentDestroyWaitsForEndOfFrameAndSparesTheObject) {
    GameObject& go = scene.CreateGameObject("go");
    Probe& killer = go.AddComponent<Probe>("k");
    Probe& victim = go.AddComponent<Probe>("v");
    Ref<Probe> victimRef(&victim);
    scene.Tick(0.02);
    Take();
    killer.OnUpdateAction = [&](Probe& self) {
        self.GetScene().Destroy(&victim);
        self.OnUpdateAction = nullptr;
    };
    scene.Tick(0.02);
    // The victim is queued during k.Update, yet still gets its own Update and LateUpdate. It is
    // disabled and destroyed only after the frame's last hook.
    EXPECT_EQ(Take(), (Lines{"k.FixedUpdate", "v.FixedUpdate", "k.Update", "v.Update",
                             "k.LateUpdate", "v.LateUpdate", "v.OnDisable", "v.OnDestroy"}));
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(go.GetComponent<Probe>(), &killer);
    scene.Tick(0.02);
    EXPECT_EQ(Take(), (Lines{"k.FixedUpdate", "k.Update", "k.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedAndDestroyedInOneFrameNeverStarts) {
    GameObject& go = scene.CreateGameObject("go");
    Probe& maker = go.AddComponent<Probe>("m");
    scene.Tick(0.02);
    Take();
    maker.OnUpdateAction = [](Probe& self) {
        // Created in the middle of Update, the object is woken at once, but its Start would be due
        // only in the next frame. The queued destruction comes first, so no b.Start appears in
        // either frame.
        GameObject& brief = self.GetScene().CreateGameObject("brief");
        brief.AddComponent<Probe>("b");
        self.GetScene().Destroy(&brief);
        self.OnUpdateAction = nullptr;
    };
    scene.Tick(0.02);
    scene.Tick(0.02);
    EXPECT_EQ(Take(),
              (Lines{"m.FixedUpdate", "m.Update", "b.Awake", "b.OnEnable", "m.LateUpdate",
                     "b.OnDisable", "b.OnDestroy", "m.FixedUpdate", "m.Update", "m.LateUpdate"}));
}

TEST_F(LifecycleTest, OnDestroyCreatingObjectsDuringSceneTeardown) {
    struct Spawner : Component {
        void OnDestroy() override {
            GetScene().CreateGameObject("late").AddComponent<Probe>("late");
        }
    };
    // The registry also counts the fixture's own scene, so the test compares before and after
    // instead of expecting zero.
    const std::size_t liveBefore = ObjectRegistry::LiveCount();
    {
        // The inner block ends this scene's life, and its destructor runs the hooks checked below.
        // The spawner is created first and so destroyed first, which is why the late object wakes
        // before `o` is disabled.
        Scene doomed;
        doomed.CreateGameObject("spawner").AddComponent<Spawner>();
        doomed.CreateGameObject("other").AddComponent<Probe>("o");
        Take();
    }
    // What the handler made during teardown was woken and then torn down with the rest.
    EXPECT_EQ(Take(), (Lines{"late.Awake", "late.OnEnable", "o.OnDisable", "o.OnDestroy",
                             "late.OnDisable", "late.OnDestroy"}));
    EXPECT_EQ(ObjectRegistry::LiveCount(), liveBefore);
}
