// A scene with a model ("Model" with a child "Bone") and an Animator on the model, clips in a
// temporary asset root, and a behaviour that records its callbacks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "tests/support/TempAssets.h"

namespace AnimationTest {

using nlohmann::json;

/// A clip of `length` seconds moving "Bone" along x through the given (time, x) keys.
inline json SlideClip(float length, bool loop, std::vector<std::pair<float, float>> keys) {
    json k = json::array();
    for (auto [t, x] : keys)
        k.push_back({t, x, 0, 0});
    return {{"type", "AnimationClip"},
            {"Length", length},
            {"Loop", loop},
            {"Curves", {{{"Path", "Bone"}, {"Position", k}}}}};
}

struct Call {
    std::string Kind;  // "enter", "update", "exit"
    int State;         // name hash
    double Time;       // normalised
};

/// Every call of every Recorder behaviour, in order.
inline std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}

class Recorder : public Engine::StateMachineBehaviour {
public:
    void OnStateEnter(Engine::Animator&, const Engine::AnimatorStateInfo& s) override {
        Calls().push_back({"enter", s.ShortNameHash, s.NormalizedTime});
    }
    void OnStateUpdate(Engine::Animator&, const Engine::AnimatorStateInfo& s) override {
        Calls().push_back({"update", s.ShortNameHash, s.NormalizedTime});
    }
    void OnStateExit(Engine::Animator&, const Engine::AnimatorStateInfo& s) override {
        Calls().push_back({"exit", s.ShortNameHash, s.NormalizedTime});
    }
};

class AnimatorFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.05;

    AnimatorFixture() {
        Engine::RegisterEngineTypes();
        Calls().clear();
        assets.WriteJson("Clips/Zero", SlideClip(1, true, {{0, 0}}));
        assets.WriteJson("Clips/One", SlideClip(1, true, {{0, 1}}));
        assets.WriteJson("Clips/Two", SlideClip(1, true, {{0, 2}}));
        assets.WriteJson("Clips/Ramp", SlideClip(1, false, {{0, 0}, {1, 1}}));
        assets.WriteJson("Clips/Saw", SlideClip(1, true, {{0, 0}, {1, 1}}));
    }
    ~AnimatorFixture() override { Engine::StateMachineBehaviourRegistry::Unregister("Recorder"); }

    /// The animator on a new model, playing the controller written from `controller`.
    Engine::Animator& Make(const json& controller, const std::string& path = "Controller") {
        json c = controller;
        c["type"] = "AnimatorController";
        assets.WriteJson(path, c);
        Engine::LoadErrors errors;
        auto ref = Engine::AssetDatabase::Load<Engine::AnimatorController>(path, &errors);
        EXPECT_TRUE(ref) << (errors.empty() ? "" : errors.front().ToString());
        Engine::GameObject& model = scene.CreateGameObject("Model");
        Engine::GameObject& b = scene.CreateGameObject("Bone", &model.GetTransform());
        bone = &b.GetTransform();
        auto& animator = model.AddComponent<Engine::Animator>();
        animator.Controller = ref;
        animator.Rebind();
        return animator;
    }

    void Frames(int n) { scene.RunFrames(n, kFrame); }
    float X() const { return bone->GetLocalPosition().x; }

    TestSupport::TempAssets assets;
    Engine::Scene scene;
    Engine::Transform* bone = nullptr;
};

/// Parameters "S" (integer) and "Go" (trigger), and the states named, each playing a clip.
inline json Controller(std::vector<json> states, std::vector<json> transitions) {
    return {
        {"Parameters", {{{"Name", "S"}, {"Type", "Int"}}, {{"Name", "Go"}, {"Type", "Trigger"}}}},
        {"States", states},
        {"Transitions", transitions}};
}

inline json When(int s) {
    return {{"Parameter", "S"}, {"Mode", "Equals"}, {"Value", s}};
}

}  // namespace AnimationTest
