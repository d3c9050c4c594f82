// A scene with the UI types registered, a portrait screen and helpers to build UI from template
// JSON and to press, drag and release the pointer through the real input path.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypeRegistration.h"

namespace UiTest {

using namespace Engine;

/// A RectTransform entry of a template node.
/// A template node: its name, its components and its children.
inline nlohmann::json Node(const std::string& name, nlohmann::json components,
                           nlohmann::json children = nlohmann::json::array()) {
    return {{"name", name}, {"components", components}, {"children", children}};
}

inline nlohmann::json Rect(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 pos,
                           Vector2 size) {
    return {{"type", "RectTransform"},
            {"AnchorMin", {anchorMin.x, anchorMin.y}},
            {"AnchorMax", {anchorMax.x, anchorMax.y}},
            {"Pivot", {pivot.x, pivot.y}},
            {"AnchoredPosition", {pos.x, pos.y}},
            {"SizeDelta", {size.x, size.y}}};
}

/// A rectangle anchored at the canvas centre, `pos` its centre's offset.
inline nlohmann::json Centered(Vector2 pos, Vector2 size) {
    return Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiTypes();
        Input::Reset();
        Input::SetScreenSize({1080, 1920});
    }
    void TearDown() override { Input::Reset(); }

    /// Builds a template from JSON and instantiates it; load errors fail the test.
    GameObject* Build(const nlohmann::json& json) {
        LoadErrors errors;
        auto t = Template::FromJson(json, "test-ui", errors);
        for (const auto& e : errors)
            ADD_FAILURE() << e.ToString();
        if (!t) return nullptr;
        _templates.push_back(t);
        return Instantiate(*t, nullptr, false, &scene);
    }
    /// A root canvas node with these children.
    static nlohmann::json CanvasNode(const std::string& name, nlohmann::json children,
                                     nlohmann::json canvasFields = nlohmann::json::object()) {
        nlohmann::json canvas = {{"type", "Canvas"}};
        canvas.update(canvasFields);
        return {{"name", name},
                {"components", {canvas, {{"type", "RectTransform"}}}},
                {"children", std::move(children)}};
    }

    void Frame() { scene.Tick(1.0 / 60); }
    void Down(Vector2 p) {
        Input::PointerDown(p);
        Frame();
    }
    void MoveTo(Vector2 p) {
        Input::PointerMove(p);
        Frame();
    }
    void Up(Vector2 p) {
        Input::PointerUp(p);
        Frame();
    }
    void Tap(Vector2 p) {
        Down(p);
        Up(p);
    }
    RectTransform& RectOf(GameObject* root, const char* path) {
        Transform* t = root->GetTransform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return *t->GetGameObject().GetComponent<RectTransform>();
    }

    Scene scene;

private:
    std::vector<std::shared_ptr<Template>> _templates;
};

}  // namespace UiTest
