// Common tools: draws without repetition, destroying and re-layering hierarchies (active objects
// only), text by system language with "{0}" placeholders, and calls into the Android activity.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/SystemLanguage.h"
#include "src/core/CommTools.h"
#include "src/core/GameLayer.h"
#include "tests/support/Guards.h"

using namespace Brawnlane;
using Engine::GameObject;
using Engine::Ref;

// The result size is the smaller of the two counts: asking for 8 out of 5 gives 5, and asking for
// 4 out of 0 gives an empty result. An oversized request is therefore capped, not refused.
TEST(CommToolsRandomTest, DrawsDistinctNumbersInRange) {
    struct Case {
        int Count1, Count2;
        std::size_t Size;  // expected result size
    };
    const Case cases[] = {
        // count1 count2 size
        {5, 5, 5}, {5, 8, 5}, {5, 0, 0}, {10, 3, 3}, {0, 4, 0},
    };
    for (const Case& c : cases) {
        const std::vector<int> drawn = CommTools::RandomCountNumber(c.Count1, c.Count2);
        ASSERT_EQ(drawn.size(), c.Size) << c.Count1 << ", " << c.Count2;
        // A set drops duplicates, so equal sizes mean that no number was drawn twice.
        EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), drawn.size());
        for (int v : drawn) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, c.Count1);
        }
    }
    // A negative request throws, unlike one that is too large.
    EXPECT_THROW(CommTools::RandomCountNumber(5, -1), std::out_of_range);
}

// The list overload changes the caller's list: 4 of 6 entries move to the result and 2 stay
// behind. Joining both parts and sorting them must give the original six, which would expose an
// entry that was lost or copied.
TEST(CommToolsRandomTest, DrawingFromAListRemovesWhatWasDrawn) {
    std::vector<int> list{10, 20, 30, 40, 50, 60};
    const std::vector<int> drawn = CommTools::RandomCountNumber(list, 4);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(list.size(), 2u);
    std::vector<int> all = drawn;
    all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{10, 20, 30, 40, 50, 60}));

    // Over many draws every order shows up: the pick is uniform, not a fixed shuffle.
    std::set<std::vector<int>> orders;
    // Three numbers have 3! = 6 orders. With a uniform pick, the chance that 200 draws miss one of
    // them is far below one in a billion, so the check does not fail by bad luck.
    for (int i = 0; i < 200; ++i)
        orders.insert(CommTools::RandomCountNumber(3, 3));
    EXPECT_EQ(orders.size(), 6u);
}

namespace {

// root ─┬─ a ── a1
//       ├─ b (inactive) ── b1
//       └─ c
struct Tree {
    // Only b is switched off. b1 is never deactivated itself, so a walk that reached it would find
    // no reason in its own flag to skip it.
    explicit Tree(Engine::Scene& scene) {
        root = &scene.CreateGameObject("root");
        a = &scene.CreateGameObject("a", &root->GetTransform());
        a1 = &scene.CreateGameObject("a1", &a->GetTransform());
        b = &scene.CreateGameObject("b", &root->GetTransform());
        b1 = &scene.CreateGameObject("b1", &b->GetTransform());
        c = &scene.CreateGameObject("c", &root->GetTransform());
        b->SetActive(false);
    }
    // Plain pointers do not notice destruction, so a test that destroys objects has to watch them
    // through Ref handles.
    GameObject *root, *a, *a1, *b, *b1, *c;
};

}  // namespace

// Both values of the self flag run on a fresh scene, because the layers written by one pass would
// spoil the next. The flag decides only whether the root itself changes; its active descendants
// change either way.
TEST(CommToolsHierarchyTest, ChangeLayerReachesActiveDescendantsOnly) {
    for (bool self : {false, true}) {
        Engine::Scene scene;
        Tree t(scene);
        // The starting layer has to differ from GameLayer::Broken, or skipped objects could not be
        // told from changed ones.
        for (GameObject* g : {t.root, t.a, t.a1, t.b, t.b1, t.c})
            g->SetLayer(3);
        CommTools::ChangeLayer(&t.root->GetTransform(), GameLayer::Broken, self);
        EXPECT_EQ(t.root->GetLayer(), self ? GameLayer::Broken : 3);
        EXPECT_EQ(t.a->GetLayer(), GameLayer::Broken);
        EXPECT_EQ(t.a1->GetLayer(), GameLayer::Broken);
        EXPECT_EQ(t.c->GetLayer(), GameLayer::Broken);
        EXPECT_EQ(t.b->GetLayer(), 3);
        // b1 keeps its layer because the inactive b above it cuts off the whole branch.
        EXPECT_EQ(t.b1->GetLayer(), 3);
    }
}

TEST(CommToolsHierarchyTest, RemoveChildDestroysActiveDescendants) {
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "immediate" : "deferred");
        Engine::Scene scene;
        Tree t(scene);
        // These handles turn false once their object is destroyed, so the checks below never touch
        // a dead object.
        Ref<GameObject> root = t.root, a = t.a, a1 = t.a1, b = t.b, c = t.c;
        CommTools::RemoveChild(&t.root->GetTransform(), immediate);
        EXPECT_EQ(static_cast<bool>(a), !immediate);  // deferred: still there this frame
        // Deferred destruction needs this frame to take effect; after it both modes must give the
        // same result.
        scene.Tick(1.0 / 60);
        EXPECT_TRUE(root);
        EXPECT_FALSE(a);
        EXPECT_FALSE(a1);
        EXPECT_FALSE(c);
        EXPECT_TRUE(b);  // inactive: kept
        // The one child left is the inactive b.
        EXPECT_EQ(t.root->GetTransform().GetChildCount(), 1u);
    }
}

TEST(CommToolsLanguageTest, ChoosesByLanguageAndFillsPlaceholders) {
    struct Case {
        const char* Locale;
        const char* Expected;
    };
    // Only the zh_CN locale selects the first text. zh_TW takes the second one, like every
    // non-Chinese locale in the table.
    const Case cases[] = {
        {"zh_CN.UTF-8", "关卡 7"},
        {"zh_TW.UTF-8", "LEVEL 7"},
        {"en_US.UTF-8", "LEVEL 7"},
        {"de_DE.UTF-8", "LEVEL 7"},
    };
    TestSupport::LanguageGuard language;
    for (const Case& c : cases) {
        Engine::Language::SetOverride(c.Locale);
        EXPECT_EQ(CommTools::GetLanguage("关卡 {0}", "LEVEL {0}", 7), c.Expected) << c.Locale;
    }
    Engine::Language::SetOverride("en_US");
    // Placeholders go by index, not by position: {1} takes 2.5f and {0} takes "3", so the result
    // is "2.5: 3". Strings and numbers can be mixed.
    EXPECT_EQ(CommTools::GetLanguage("{1}：{0}", "{1}: {0}", "3", 2.5f), "2.5: 3");
    // Without arguments the chosen text comes back with its placeholder intact.
    EXPECT_EQ(CommTools::GetLanguage("关卡 {0}", "LEVEL {0}"), "LEVEL {0}");
}

TEST(CommToolsLanguageTest, FormatHandlesBracesAndMissingArguments) {
    const std::vector<std::string> args{"a", "b"};
    EXPECT_EQ(CommTools::Format("{0}{1}{0}", args), "aba");
    // Doubled braces turn into single ones and are not filled, so only the last {0} becomes "a".
    EXPECT_EQ(CommTools::Format("{{0}} is {0}", args), "{0} is a");
    // Braces without a number inside, and an opening brace that is never closed, are copied
    // unchanged.
    EXPECT_EQ(CommTools::Format("{x} {", args), "{x} {");
    Engine::Log::Capture log;
    // Two arguments cover indexes 0 and 1. Index 2 stays visible in the text and is reported as an
    // error, while {0} is still filled.
    EXPECT_EQ(CommTools::Format("{0} {2}", args), "a {2}");
    EXPECT_TRUE(log.Contains("{2}", Engine::LogLevel::Error));
}

class CommToolsAndroidTest : public ::testing::Test {
protected:
    // The plain pointer is taken before ownership moves to AndroidBridge. It lets the tests read
    // the recorded calls and must not be used after another bridge is set.
    void SetUp() override {
        auto owned = std::make_unique<Engine::DesktopAndroidBridge>();
        bridge = owned.get();
        Engine::AndroidBridge::Set(std::move(owned));
    }
    void TearDown() override {
        // A new bridge drops the recorded calls and the OnCall hook, so neither leaks into the
        // next test.
        Engine::AndroidBridge::Set(std::make_unique<Engine::DesktopAndroidBridge>());
    }
    Engine::DesktopAndroidBridge* bridge = nullptr;
};

TEST_F(CommToolsAndroidTest, CallsTheActivityByNameAndReleasesTheHandle) {
    Engine::Log::Capture log;
    CommTools::ExecuteJavaFunc("Vibrator", {20});
    EXPECT_TRUE(log.Contains("call android Vibrator", Engine::LogLevel::Info));
    ASSERT_EQ(bridge->Calls.size(), 1u);
    EXPECT_EQ(bridge->Calls[0].Method, "Vibrator");
    ASSERT_EQ(bridge->Calls[0].Args.size(), 1u);
    // std::get throws if the argument was stored as another type, so this also checks that 20
    // travelled as an int.
    EXPECT_EQ(std::get<int>(bridge->Calls[0].Args[0]), 20);
    EXPECT_EQ(bridge->HandlesOpen, 0);
}

TEST_F(CommToolsAndroidTest, FailureReachesTheCallerAndTheHandleIsStillReleased) {
    // The hook throws in the middle of the call, so the handle count can return to 0 only if the
    // release also happens while the exception unwinds.
    bridge->OnCall = [](const Engine::BridgeCall& call) {
        throw std::runtime_error("no method " + call.Method);
    };
    EXPECT_THROW(CommTools::ExecuteJavaFunc("Missing", {}), std::runtime_error);
    EXPECT_EQ(bridge->HandlesOpen, 0);
}
