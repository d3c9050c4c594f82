// Object pools and the event bus in the steady state: time and heap allocations per pooled
// get-and-release cycle (items without a lifetime, effects with one) and per event send.
#include <benchmark/benchmark.h>

#include <any>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/core/GOPoolManager.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Brawnlane;

Engine::TemplateRef MakeTemplate() {
    Engine::LoadErrors errors;
    return Engine::Template::FromJson(
        {{"type", "Template"}, {"name", "Disc"}, {"children", {{{"name", "Model"}}}}}, "Disc",
        errors);
}

// Runs one get and one release per iteration, so at most one object is out at a time and the
// pool's size stays steady. The pool manager is reached through static calls and outlives this
// function, while the scene is local, so each run sets up its own pool and takes it down again
// before returning.
void PoolCycle(benchmark::State& state, float lifeTime) {
    Engine::Log::SetConsole(false);
    Engine::Scene scene;
    GOPoolManager::SetParentTrans(&scene.CreateGameObject("Pools").GetTransform());
    BaseGameObjectPool* pool = GOPoolManager::CreatGameObjectPool("Item_Disc", MakeTemplate(), 10);
    // Warm up: every object has been out once and carries its pool info.
    for (int i = 0; i < 20; ++i)
        GOPoolManager::ReleaseGO("Item_Disc", GOPoolManager::GetGO("Item_Disc", lifeTime));

    // Counting starts after the warm-up, which keeps the cost of building the scene and filling
    // the pool out of the figure.
    const TestSupport::AllocationScope counting;
    const auto before = counting.Count().New;
    for (auto _ : state) {
        Engine::GameObject* go = GOPoolManager::GetGO("Item_Disc", lifeTime);
        benchmark::DoNotOptimize(go);
        GOPoolManager::ReleaseGO("Item_Disc", go);
    }
    // An average over the whole run: 500 new allocations in 1000 iterations would show as 0.5.
    state.counters["allocs_per_cycle"] =
        double(counting.Count().New - before) / double(state.iterations());
    state.counters["idle"] = double(pool->IdleCount());
    // Both resets come while the scene is still alive, so the manager is not left with a parent
    // transform from a destroyed scene.
    GOPoolManager::Clear();
    GOPoolManager::SetParentTrans(nullptr);
}

void BM_PoolItemGetRelease(benchmark::State& state) {
    PoolCycle(state, -1);
}
BENCHMARK(BM_PoolItemGetRelease);

void BM_PoolEffectGetRelease(benchmark::State& state) {
    // No scene frame runs inside the loop, and the object goes back by the explicit release.
    PoolCycle(state, 2.0f);
}
BENCHMARK(BM_PoolEffectGetRelease);

struct Listener {
    int Calls = 0;
    void OnEvent(const std::any&) { ++Calls; }
};

void BM_EventSendFiveListeners(benchmark::State& state) {
    Listener listeners[5];
    for (Listener& l : listeners)
        EventUtil::AddListener(EventUIEnum::UpdateTitleState, &l, &Listener::OnEvent);
    // Built once outside the loop, so its construction is not counted as part of a send.
    const std::any payload = 1.5f;
    const TestSupport::AllocationScope counting;
    const auto before = counting.Count().New;
    for (auto _ : state)
        EventUtil::SendMessage(EventUIEnum::UpdateTitleState, payload);
    state.counters["allocs_per_send"] =
        double(counting.Count().New - before) / double(state.iterations());
    // The listeners live on this stack frame and were registered by address, so they must be
    // removed before it ends.
    for (Listener& l : listeners)
        EventUtil::RemoveListener(EventUIEnum::UpdateTitleState, &l, &Listener::OnEvent);
}
BENCHMARK(BM_EventSendFiveListeners);

}  // namespace

BENCHMARK_MAIN();
