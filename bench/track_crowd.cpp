// Cost of a dash crowd on the real game scene, headless: one fixed step (the components'
// physics-step hooks, the physics step and its events) together with its frame's updates,
// timed as the game runs one 20 ms frame, while the runner dashes through sixteen people
// standing in its lane, all of them hit within a second and flying off to the roadsides with
// their fog. The crowd is rebuilt once the last person has landed.
//   BM_TrackStepCrowdHit  the steps of that second and the flights after it
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "src/game/LevelController.h"
#include "src/track/DashArea.h"
#include "src/track/ScorePeopleItem.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TrackKit.h"

namespace {

using namespace Brawnlane;
using TestSupport::GameHarness;

struct CrowdGame {
    GameHarness Game{{}, GameHarness::DebugOptions()};
    Engine::Ref<Engine::GameObject> Module;
    std::vector<Engine::Ref<ScorePeopleItem>> People;

    CrowdGame() {
        Engine::Log::SetConsole(false);
        Engine::Input::SetScreenSize({1080, 1920});
        Game.RunUntilLevelReady();
        EventUtil::SendMessage(EventEnum::GameStart);
        Game.RunFrames(2);
    }
    PlayerController& Runner() { return *Game.Game().PlayerCtrl; }
    /// A dash section with its sixteen people in two files along the runner's lane, the
    /// runner at its gate.
    void Build() {
        if (Module) Game.GetScene().Destroy(Module.Get());
        Engine::GameObject& dash = TestSupport::BuildModule("Prefabs/Track/Dash", 300);
        Module = &dash;
        People.clear();
        DashArea* area = dash.GetComponentInChildren<DashArea>();
        Engine::GameObject* crowd = area ? area->GetCrowd() : nullptr;
        if (crowd) Game.GetScene().DestroyImmediate(crowd);
        const auto tmpl =
            Engine::AssetDatabase::Load<Engine::Template>("Prefabs/Track/People/Person1");
        for (int i = 0; i < 16; ++i) {
            Engine::GameObject* go = Engine::Instantiate(*tmpl, &dash.GetTransform(), false);
            go->GetTransform().SetLocalPosition({i % 2 ? 0.3f : -0.3f, 0, 4 + 0.7f * float(i)});
            auto* person = go->GetComponent<ScorePeopleItem>();
            person->SetDashArea(area);
            People.emplace_back(person);
        }
        TestSupport::PlaceRunner(Runner(), {0, 0, 300.2f});
        Runner().UpdatePlayerState(PlayerState::Normal);
    }
    int Flying() const {
        int n = 0;
        for (const auto& p : People)
            n += p && p->GetFlyState() == 1 && !p->HasLanded() ? 1 : 0;
        return n;
    }
    bool AllDown() const {
        for (const auto& p : People)
            if (p && !p->HasLanded()) return false;
        return true;
    }
};

void BM_TrackStepCrowdHit(benchmark::State& state) {
    CrowdGame g;
    g.Build();
    long long flying = 0;
    double hitSeconds = 0, firstHit = -1, lastHit = -1;
    int crowds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double now = Engine::Time::FrameTime();
        // All down, or a straggler still up 3 s after the last hit: the next crowd.
        if (lastHit >= 0 && (g.AllDown() || now - lastHit > 3)) {
            hitSeconds += lastHit - firstHit;
            ++crowds;
            g.Build();
            firstHit = lastHit = -1;
        }
        flying += g.Flying();
        state.ResumeTiming();
        g.Game.GetScene().RunFrames(1, 0.02);
        state.PauseTiming();
        if (firstHit < 0 && g.People.front() && g.People.front()->GetFlyState() == 1)
            firstHit = Engine::Time::FrameTime();
        if (lastHit < 0 && g.People.back() && g.People.back()->GetFlyState() == 1)
            lastHit = Engine::Time::FrameTime();
        state.ResumeTiming();
    }
    state.counters["people_flying"] = double(flying) / double(state.iterations());
    state.counters["s_first_to_last_hit"] = crowds ? hitSeconds / crowds : -1;
}

}  // namespace

BENCHMARK(BM_TrackStepCrowdHit)->Unit(benchmark::kMicrosecond)->Repetitions(5);

BENCHMARK_MAIN();
