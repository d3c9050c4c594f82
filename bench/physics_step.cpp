// One fixed physics step with its event dispatch, in a track-sized scene of 500 colliders:
// 420 static solids (ground tiles and obstacles), 30 static triggers and 50 dynamic bodies
// with listeners. "Settled" measures the bodies at rest (asleep after landing); "Moving" walks
// every body forward with MovePosition each step, as runners do, across tiles and triggers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {

/// Counts what it hears, touching the contact list as a game handler would.
class Listener : public Component {
public:
    static inline std::uint64_t Events = 0;
    void OnTriggerEnter(Collider&) override { ++Events; }
    void OnTriggerStay(Collider&) override { ++Events; }
    void OnTriggerExit(Collider&) override { ++Events; }
    void OnCollisionEnter(const Collision& c) override { Events += c.GetContactCount() ? 1 : 0; }
    void OnCollisionStay(const Collision& c) override { Events += c.GetContactCount() ? 1 : 0; }
    void OnCollisionExit(const Collision&) override { ++Events; }
};

struct TrackScene {
    Scene scene;
    std::vector<Rigidbody*> bodies;

    TrackScene() {
        // 20 x 20 ground tiles, 2 x 2 each, tops at y = 0: 400 static solids.
        for (int x = 0; x < 20; ++x)
            for (int z = 0; z < 20; ++z) {
                GameObject& tile = scene.CreateGameObject("Tile");
                tile.GetTransform().SetPosition({-19.0f + 2 * x, -0.5f, -19.0f + 2 * z});
                tile.AddComponent<BoxCollider>().SetSize({2, 1, 2});
            }
        // 20 obstacles along the sides.
        for (int i = 0; i < 20; ++i) {
            GameObject& wall = scene.CreateGameObject("Wall");
            wall.GetTransform().SetPosition({i % 2 ? -18.0f : 18.0f, 1, -19.0f + 2 * i});
            wall.AddComponent<BoxCollider>().SetSize({1, 2, 1.5f});
        }
        // 30 trigger volumes across the lanes.
        for (int i = 0; i < 30; ++i) {
            GameObject& zone = scene.CreateGameObject("Zone");
            zone.GetTransform().SetPosition(
                {-14.5f + float(i % 10) * 3, 1, -15.0f + float(i / 10) * 12});
            auto& box = zone.AddComponent<BoxCollider>();
            box.SetSize({2, 2, 2});
            box.SetIsTrigger(true);
            zone.AddComponent<Listener>();
        }
        // 50 dynamic bodies on the ground: boxes, spheres and capsules.
        for (int i = 0; i < 50; ++i) {
            GameObject& go = scene.CreateGameObject("Body");
            go.GetTransform().SetPosition(
                {-14.5f + float(i % 10) * 3, 0.6f, -17.0f + float(i / 10) * 7});
            switch (i % 3) {
                case 0:
                    go.AddComponent<BoxCollider>().SetSize({0.6f, 1, 0.6f});
                    break;
                case 1:
                    go.AddComponent<SphereCollider>().SetRadius(0.5f);
                    break;
                default: {
                    auto& capsule = go.AddComponent<CapsuleCollider>();
                    capsule.SetRadius(0.3f);
                    capsule.SetHeight(1.2f);
                    break;
                }
            }
            auto& rb = go.AddComponent<Rigidbody>();
            rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
            go.AddComponent<Listener>();
            bodies.push_back(&rb);
        }
    }

    PhysicsWorld& World() { return PhysicsWorld::Of(scene); }

    void Walk() {
        for (Rigidbody* rb : bodies) {
            Vector3 p = rb->GetPosition();
            p.z += 3 * 0.02f;
            if (p.z > 18) p.z = -18;
            rb->MovePosition(p);
        }
    }
};

void Run(benchmark::State& state, bool moving) {
    Log::SetConsole(false);
    TrackScene track;
    PhysicsWorld& world = track.World();
    // Land, then settle long enough for resting bodies to fall asleep.
    for (int i = 0; i < 300; ++i) {
        if (moving) track.Walk();
        world.OnFixedStep();
    }
    Listener::Events = 0;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        if (moving) track.Walk();
        world.OnFixedStep();
        ++steps;
    }
    int asleep = 0;
    for (Rigidbody* rb : track.bodies)
        asleep += rb->IsSleeping() ? 1 : 0;
    state.counters["colliders"] = double(world.GetColliders().size());
    state.counters["asleep"] = asleep;
    state.counters["events/step"] = double(Listener::Events) / double(steps ? steps : 1);
}

void BM_PhysicsStepSettled(benchmark::State& state) {
    Run(state, false);
}
void BM_PhysicsStepMoving(benchmark::State& state) {
    Run(state, true);
}

BENCHMARK(BM_PhysicsStepSettled)->Unit(benchmark::kMicrosecond)->Repetitions(9);
BENCHMARK(BM_PhysicsStepMoving)->Unit(benchmark::kMicrosecond)->Repetitions(9);

}  // namespace

BENCHMARK_MAIN();
