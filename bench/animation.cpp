// Cost of the runner's animation on the CPU, headless: advancing animators through their state
// machines and writing the bones (one runner, and a crowd of 30 in cross-fades), the skinning
// matrices and bounds the renderer asks for, re-applying the body's blend shapes when its
// shape moves, and generating the body mesh from its description when it loads.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/SkinnedMeshGenerator.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineTypeRegistration.h"

using namespace Engine;

namespace {

struct Crowd {
    std::unique_ptr<Scene> TheScene = std::make_unique<Scene>();
    std::vector<Animator*> Animators;
    std::vector<SkinnedMeshRenderer*> Bodies;

    explicit Crowd(int count) {
        TemplateRef skin = AssetDatabase::Load<Template>("Prefabs/BodySkins/BodySkin1");
        for (int i = 0; i < count; ++i) {
            GameObject* model = Instantiate(skin, nullptr, false, TheScene.get());
            model->GetTransform().SetPosition({float(i % 6), 0, float(i / 6)});
            Animators.push_back(model->GetComponent<Animator>());
            Bodies.push_back(model->GetComponentInChildren<SkinnedMeshRenderer>());
        }
    }
};

void BM_AnimateRunners(benchmark::State& state) {
    Crowd crowd(int(state.range(0)));
    const int animState = Animator::StringToHash("AnimState");
    int frame = 0;
    for (auto _ : state) {
        // Every half second each runner switches between running and dancing, so that a
        // good share of the frames blend two clips.
        const int value = (frame / 30) % 2 ? 1 : 8;
        for (std::size_t i = 0; i < crowd.Animators.size(); ++i) {
            crowd.Animators[i]->SetInteger(animState, value);
            crowd.Animators[i]->Advance(1.0f / 60.0f);
        }
        for (SkinnedMeshRenderer* b : crowd.Bodies) {
            benchmark::DoNotOptimize(b->GetSkinMatrices().data());
            benchmark::DoNotOptimize(b->GetWorldBounds());
        }
        ++frame;
    }
    state.counters["runners"] = double(crowd.Animators.size());
}

void BM_ReshapeBody(benchmark::State& state) {
    Crowd crowd(1);
    SkinnedMeshRenderer& body = *crowd.Bodies.front();
    float w = 0;
    for (auto _ : state) {
        // The body's shape moves a little every frame while it grows towards its target.
        w = w > 150 ? 0 : w + 0.5f;
        body.SetBlendShapeWeight(0, w);
        body.SetBlendShapeWeight(1, 100 - w * 0.5f);
        benchmark::DoNotOptimize(body.GetSkinMesh().get());
    }
    state.counters["vertices"] = double(body.SharedMesh->GetBindMesh()->GetVertexCount());
}

void BM_GenerateBodyMesh(benchmark::State& state) {
    std::string text, error;
    AssetDatabase::ReadText("Models/Runner/Body", ".json", text, error);
    const nlohmann::json description = nlohmann::json::parse(text);
    for (auto _ : state) {
        LoadErrors errors;
        auto mesh = SkinnedMeshGenerator::FromJson(description, "Models/Runner/Body", errors);
        benchmark::DoNotOptimize(mesh.get());
    }
}

}  // namespace

BENCHMARK(BM_AnimateRunners)->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReshapeBody)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateBodyMesh)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    Log::SetConsole(false);
    AssetDatabase::SetRoot(std::filesystem::path(BRAWNLANE_SOURCE_DIR) / "assets");
    RegisterEngineTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
