// The about gesture on the game scene: runs of quick taps on the invisible button, the panel on
// the top canvas, and a click on the panel accepted only after its first second.
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Version.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/services/AboutCo.h"
#include "src/services/TouchCo.h"
#include "tests/support/GameHarness.h"

using namespace Engine;
using namespace Brawnlane;

namespace {

struct AboutGame : TestSupport::GameHarness {
    AboutGame() {
        RunFrames(2);
        // Two canvases: the panel goes on the one of the higher sorting layer.
        Canvas& low = MakeCanvas("Low", 5, 9);
        top = &MakeCanvas("Top", 7, 0);
        GameObject& tap = GetScene().CreateGameObject("Tap", &low.GetTransform());
        tap.AddComponent<RectTransform>();
        tap.AddComponent<Image>();
        tap.AddComponent<Button>();
        touch = &tap.AddComponent<TouchCo>();
        touch->_aboutPrefab = AssetDatabase::Load<Template>("UI/AboutPanel");
        // Creation counts as a tap: the first tap comes later.
        RunFrames(60);
    }
    Canvas& MakeCanvas(const char* name, int layer, int order) {
        GameObject& go = GetScene().CreateGameObject(name);
        go.AddComponent<RectTransform>();
        auto& c = go.AddComponent<Canvas>();
        c.SortingLayer = layer;
        c.SortingOrder = order;
        return c;
    }
    void Tap() { touch->GetComponent<Button>()->OnClick.Invoke(); }
    std::vector<AboutCo*> Panels() { return GetScene().FindObjectsOfType<AboutCo>(); }

    Canvas* top = nullptr;
    TouchCo* touch = nullptr;
};

}  // namespace

TEST(AboutPanel, QuickRunsOfNineTapsOpenOnePanel) {
    struct Case {
        const char* Name;
        std::vector<int> Gaps;  // frames (1/60 s) before each tap after the first
        std::size_t Panels;
    };
    auto quick = [](int n) { return std::vector<int>(std::size_t(n), 18); };
    auto join = [](std::vector<int> a, int pause, const std::vector<int>& b) {
        a.push_back(pause);
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        // name                                   gaps between taps                   panels
        {"nine quick taps", quick(8), 1},
        {"eight quick taps", quick(7), 0},
        {"a pause after the fourth", join(quick(3), 36, quick(4)), 0},
        {"a pause, then nine quick", join(quick(3), 36, quick(8)), 1},
        {"taps just under 0.5 s apart", std::vector<int>(8, 29), 1},
        {"taps just over 0.5 s apart", std::vector<int>(8, 31), 0},
        {"fourteen quick taps", quick(13), 1},
        {"nine, a pause, nine", join(quick(8), 36, quick(8)), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AboutGame game;
        game.Tap();
        for (int gap : c.Gaps) {
            game.RunFrames(gap);
            game.Tap();
        }
        game.RunFrames(1);
        const auto panels = game.Panels();
        EXPECT_EQ(panels.size(), c.Panels);
        for (AboutCo* p : panels)
            EXPECT_EQ(p->GetTransform().GetParent(), &game.top->GetTransform());
    }
}

TEST(AboutPanel, ShowsTheVersionsAndClosesOnAClickAfterItsFirstSecond) {
    AboutGame game;
    for (int i = 0; i < 9; ++i) {
        game.Tap();
        game.RunFrames(6);
    }
    ASSERT_EQ(game.Panels().size(), 1u);
    AboutCo& panel = *game.Panels()[0];
    EXPECT_EQ(panel._verText->GetText(), "v1.2.0");
    EXPECT_NE(panel._engineText->GetText().find(Engine::kEngineVersion), std::string::npos);
    Button& button = *panel.GetComponent<Button>();
    game.RunFrames(30);
    button.OnClick.Invoke();
    game.RunFrames(1);
    EXPECT_EQ(game.Panels().size(), 1u);
    game.RunFrames(30);
    button.OnClick.Invoke();
    game.RunFrames(1);
    EXPECT_TRUE(game.Panels().empty());
}
