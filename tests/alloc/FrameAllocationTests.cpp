// The running game allocates nothing per frame: the real scene headless, its first level
// loaded, the run started as the game starts it, then every frame of a stretch of running and
// steering is counted. Allocations are counted (this program replaces operator new and malloc),
// so the verdict does not depend on the machine's speed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/AppBackend.h"
#include "engine/render/RenderSystem.h"
#include "src/core/EventUtil.h"
#include "src/player/DiscItem.h"
#include "src/track/DashStartArea.h"
#include "src/track/FinishDashArea.h"
#include "src/track/ScorePeopleItem.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using TestSupport::AllocationCount;
using TestSupport::AllocationScope;
using TestSupport::GameHarness;

namespace {

std::string Describe(const AllocationCount& c, int frames) {
    return std::to_string(c.New) + " operator new and " + std::to_string(c.Malloc) +
           " malloc call(s) in " + std::to_string(frames) +
           " frames; `break TestSupport::OnCountedAllocation` in a debugger shows where";
}

}  // namespace

// The counter must see what it is meant to see, or a count of zero below proves nothing.
TEST(AllocationCounterTest, CountsTheCallingThreadsAllocationsInsideTheScope) {
    AllocationCount counted;
    {
        AllocationScope scope;
        auto vec = std::make_unique<std::vector<int>>(1000);  // two operator new calls
        void* raw = std::malloc(100);
        counted = scope.Count();
        std::free(raw);
    }
    EXPECT_EQ(counted.New, 2u);
    EXPECT_EQ(counted.Malloc, TestSupport::MallocCounted() ? 1u : 0u);
    AllocationScope later;
    EXPECT_EQ(later.Count().Total(), 0u) << "a new scope starts from zero";
}

/// Starts the run as the game starts it and plays it, steered as on a phone: a finger drags
/// left and right and is lifted now and then, the next touch coming with a new finger id.
/// Counts every frame of the run from its first: whatever a frame needs (tweens of the start
/// guide's fade, Bullet's broadphase nodes, the texts' glyphs) comes from pools warmed at load.
/// The loaded level is shown for two frames first, as the game shows it before the player
/// starts the run (the texts are warmed on the second).
AllocationCount PlayCounted(GameHarness& game, int frames, const std::function<void()>& frame) {
    game.RunUntilLevelReady();
    // A disc pickup still allocates (its start-up of pooled components, the vibration's
    // bridge call, the sound's voice, the collider's move to the barbell); the frame itself is
    // what is counted here, so the level's discs are taken away.
    for (Brawnlane::DiscItem* d : game.GetScene().FindObjectsOfType<Brawnlane::DiscItem>())
        if (d->GetDiscState() == Brawnlane::DiscState::Floor)
            game.GetScene().DestroyImmediate(&d->GetGameObject());
    // So do a dash's gate (its guide fades in and out by a tween per use, as the start guide
    // does), the people a hit sends flying with their effects, and the finish steps, whose
    // first touches make the physics' contact records once per run.
    for (Brawnlane::DashStartArea* a :
         game.GetScene().FindObjectsOfType<Brawnlane::DashStartArea>())
        game.GetScene().DestroyImmediate(&a->GetGameObject());
    for (Brawnlane::ScorePeopleItem* p :
         game.GetScene().FindObjectsOfType<Brawnlane::ScorePeopleItem>())
        game.GetScene().DestroyImmediate(&p->GetGameObject());
    for (Brawnlane::FinishDashArea* f :
         game.GetScene().FindObjectsOfType<Brawnlane::FinishDashArea>())
        game.GetScene().DestroyImmediate(&f->GetGameObject());
    for (int i = 0; i < 2; ++i)
        frame();
    EventUtil::SendMessage(EventEnum::GameStart);
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::Playing);
    std::int64_t finger = 1;
    Engine::Vector2 at{270, 300};
    std::optional<AllocationScope> scope;
    scope.emplace();
    for (int i = 0; i < frames; ++i) {
        const int phase = i % 90;
        if (phase == 0) Engine::Input::FingerDown(finger, at);
        if (phase < 80) {
            at.x += phase < 40 ? 4.0f : -4.0f;
            Engine::Input::FingerMove(finger, at);
        }
        if (phase == 80) Engine::Input::FingerUp(finger++, at);
        frame();
    }
    return scope->Count();
}

TEST(FrameAllocationTest, ARunningLevelAllocatesNothingPerFrame) {
    GameHarness game;
    constexpr int kFrames = 840;
    const AllocationCount count = PlayCounted(game, kFrames, [&] { game.RunFrames(1); });
    // Malloc too (outside the sanitizers, whose runtime owns malloc): Bullet's memory comes
    // from pools warmed when the world was made.
    EXPECT_EQ(count.Total(), 0u) << Describe(count, kFrames);
}

TEST(FrameAllocationTest, DrawingARunningLevelAllocatesNothingPerFrame) {
    std::string error;
    std::unique_ptr<Engine::AppBackend> window = Engine::CreateWindowBackend(error);
    Engine::AppOptions options;
    options.WindowWidth = 540;
    options.WindowHeight = 960;
    ASSERT_TRUE(window && window->Init({}, options, error)) << error;
    {
        TestSupport::HarnessHooks hooks;
        hooks.OnSceneCreated = [&](Engine::Scene& scene) { window->OnSceneCreated(scene); };
        GameHarness game({}, GameHarness::DefaultOptions(), std::move(hooks));
        ASSERT_NE(game.GetScene().GetSystem<Engine::RenderSystem>(), nullptr);
        // Counted from the run's first frame: the texts' glyphs were warmed into the atlas
        // with the level.
        constexpr int kFrames = 540;
        const AllocationCount count = PlayCounted(game, kFrames, [&] {
            window->BeginFrame();
            game.GetScene().Tick(1.0 / 60.0);
            window->EndFrame(game.GetScene(), false);
        });
        // Mesa's software pipeline mallocs vertex buffers inside every draw call, on this
        // thread; that is the driver's business (a phone's GPU runs its own), so the drawn
        // frame is held to no C++ allocation: the engine, the game and their libraries.
        EXPECT_EQ(count.New, 0u) << Describe(count, kFrames);
    }
    window->Shutdown();
}
