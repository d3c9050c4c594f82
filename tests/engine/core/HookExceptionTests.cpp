// An exception thrown by game code the frame loop calls (a lifecycle hook, a routine, a timer,
// an action posted to the main thread) is logged with where it came from, and the frame goes
// on: the other objects still get every hook of that frame and the frames after it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Scene.h"

using namespace Engine;

namespace {

/// The hook that throws; set before the thrower is added, since Awake runs at once.
std::string gThrowIn;
int gThrown = 0;

void MaybeThrow(const char* hook) {
    if (gThrowIn != hook) return;
    ++gThrown;
    throw std::runtime_error(std::string("boom in ") + hook);
}

class Thrower : public Component {
public:
    void Awake() override { MaybeThrow("Awake"); }
    void OnEnable() override { MaybeThrow("OnEnable"); }
    void Start() override { MaybeThrow("Start"); }
    void FixedUpdate() override { MaybeThrow("FixedUpdate"); }
    void Update() override { MaybeThrow("Update"); }
    void LateUpdate() override { MaybeThrow("LateUpdate"); }
    void OnDisable() override { MaybeThrow("OnDisable"); }
    void OnDestroy() override { MaybeThrow("OnDestroy"); }
};

/// Counts its hooks; its first Update runs the row's action (before the thrower's Update).
class Witness : public Component {
public:
    int Updates = 0, LateUpdates = 0;
    std::function<void()> Action;
    void Update() override {
        ++Updates;
        if (auto act = std::exchange(Action, nullptr)) act();
    }
    void LateUpdate() override { ++LateUpdates; }
};

Routine ThrowAfterAFrame() {
    co_await NextFrame{};
    ++gThrown;
    throw std::runtime_error("boom in a routine");
}

class HookExceptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        gThrown = 0;
        MainThreadDispatcher::Clear();
    }
    void TearDown() override {
        gThrowIn.clear();
        MainThreadDispatcher::Clear();
    }
};

}  // namespace

TEST_F(HookExceptionTest, IsLoggedAndTheFrameGoesOn) {
    struct Case {
        const char* ThrowIn;  ///< a hook name, or empty for the rows that throw elsewhere
        const char* Logged;
        std::function<void(Scene&, Thrower&)> Action;  ///< run from the witness's first Update
    };
    const Case cases[] = {
        {"Awake", "exception in Awake", nullptr},
        {"OnEnable", "exception in OnEnable", nullptr},
        {"Start", "exception in Start", nullptr},
        {"FixedUpdate", "exception in FixedUpdate", nullptr},
        {"Update", "exception in Update", nullptr},
        {"LateUpdate", "exception in LateUpdate", nullptr},
        {"OnDisable", "exception in OnDisable",
         [](Scene&, Thrower& t) { t.GetGameObject().SetActive(false); }},
        {"OnDestroy", "exception in OnDestroy",
         [](Scene& s, Thrower& t) { s.Destroy(&t.GetGameObject()); }},
        {"", "routine stopped by an exception",
         [](Scene&, Thrower& t) { t.StartCoroutine(ThrowAfterAFrame()); }},
        {"", "timer failed",
         [](Scene&, Thrower& t) {
             t.Invoke(
                 [] {
                     ++gThrown;
                     throw std::runtime_error("boom in a timer");
                 },
                 0);
         }},
        {"", "main-thread action failed",
         [](Scene&, Thrower&) {
             MainThreadDispatcher::Post([] {
                 ++gThrown;
                 throw std::runtime_error("boom in a posted action");
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Logged);
        gThrowIn = c.ThrowIn;
        gThrown = 0;
        Log::Capture log;
        {
            Scene scene;
            Witness& witness = scene.CreateGameObject("Witness").AddComponent<Witness>();
            Thrower& thrower = scene.CreateGameObject("Thrower").AddComponent<Thrower>();
            if (c.Action) witness.Action = [&] { c.Action(scene, thrower); };
            scene.RunFrames(3, 0.02);  // one fixed step per frame
            EXPECT_GE(gThrown, 1) << "the row's code never ran";
            EXPECT_TRUE(log.Contains(c.Logged, LogLevel::Error));
            EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
            EXPECT_EQ(witness.Updates, 3);
            EXPECT_EQ(witness.LateUpdates, 3);
        }
        gThrowIn.clear();  // the scene's teardown may call the hook again
    }
}
