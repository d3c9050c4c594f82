// The tips and the floating texts on the real scene, as timelines in game time: guide cards,
// the bridge hint, the countdown and the combo; diamond icons flying into the gold counter and
// the disc texts over the head.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/game/LevelController.h"
#include "src/ui/SpawnerPanel.h"
#include "src/ui/UIManager.h"
#include "src/ui/UITipsManager.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using Engine::Vector2;
using Engine::Vector3;
using TestSupport::GameHarness;

namespace {

/// Records where every icon below the gold target is at the moment a gold arrives.
class LandingProbe : public Engine::Component {
public:
    // Parent whose children are sampled. The listener ignores gold events while this is null, so a
    // test sets it before launching a diamond.
    Engine::Ref<Engine::RectTransform> Target;
    // One entry per icon present at each gold event, relative to the icon's own anchors: (0, 0)
    // means it sits exactly on its anchor point.
    std::vector<Vector2> Landed;

    void Awake() override {
        EventUtil::AddListener(EventUIEnum::UpdateGoldText, this, &LandingProbe::OnGold);
    }

private:
    // Samples during the event itself, so an icon is caught only if it is still a child of the
    // target when its gold is announced. Children without a RectTransform are skipped.
    void OnGold() {
        if (!Target) return;
        Engine::Transform& t = Target->GetTransform();
        for (std::size_t i = 0; i < t.GetChildCount(); ++i)
            if (auto* r = t.GetChild(i)->GetGameObject().GetComponent<Engine::RectTransform>())
                Landed.push_back(r->GetAnchoredPosition());
    }
};

class UiTipsTest : public ::testing::Test {
protected:
    void SetUp() override { game.RunUntilLevelReady(); }
    UITipsManager& Tips() { return *UITipsManager::Instance(); }
    SpawnerPanel& Spawner() { return *SpawnerPanel::Instance(); }
    static bool Active(const Engine::Component* c) { return c->GetGameObject().IsActiveSelf(); }
    /// Runs until `seconds` of game time after `from`.
    void RunTo(double from, double seconds) {
        // The end is an absolute game time, so several calls with the same `from` don't add up
        // their overshoot. The 1e-9 keeps rounding in the summed frame times from costing one
        // extra frame.
        game.RunUntil([&] { return Engine::Time::FrameTime() >= from + seconds - 1e-9; }, 30);
    }
    // Looks up the current level controller on each call, so after a reload it reads the new
    // level's gold. There must be a level loaded.
    int LevelGold() { return game.Game().CurLevelCtrl->GetGold(); }
    // Each call leaves a new object in the scene, whose transform marks the spot. It also serves
    // as the head position for disc texts.
    Engine::Transform& WorldPoint(const Vector3& p) {
        Engine::Transform& t = game.GetScene().CreateGameObject("Diamond").GetTransform();
        t.SetPosition(p);
        return t;
    }

    GameHarness game;
};

}  // namespace

TEST_F(UiTipsTest, AGuideFadesInHoldsThreeSecondsAndGoesAndABadValueOnlyLogs) {
    // Indexed from zero: the checks below expect Start to show groups[0] and Dash groups[1].
    Engine::CanvasGroup* groups[] = {Tips().Guide1Group.Get(), Tips().Guide2Group.Get(),
                                     Tips().Guide3Group.Get()};
    for (Engine::CanvasGroup* g : groups)
        EXPECT_FALSE(Active(g)) << "all guides start hidden";

    Engine::Log::Capture log;
    // 5 matches none of the three cards: the call is still logged, but no card opens and nothing
    // joins the list of shown guides.
    Tips().ShowGuide(static_cast<UITipsManager::GuideType>(5));
    EXPECT_TRUE(log.Contains("显示引导：", Engine::LogLevel::Info));
    // One frame on, so a card that opened only at the next update would be noticed too.
    game.RunFrames(1);
    for (Engine::CanvasGroup* g : groups)
        EXPECT_FALSE(Active(g));
    EXPECT_TRUE(Tips().GetShownGuides().empty());

    Tips().ShowGuide(UITipsManager::GuideType::Dash);
    const double t0 = Engine::Time::FrameTime();
    EXPECT_TRUE(Active(groups[1]));
    EXPECT_EQ(groups[1]->GetAlpha(), 0);
    // 0.05 s falls inside the fade-in and 0.12 s after it. Further on, 3.2 s falls inside the
    // fade-out and 3.32 s after it.
    RunTo(t0, 0.05);
    EXPECT_GT(groups[1]->GetAlpha(), 0);
    EXPECT_LT(groups[1]->GetAlpha(), 1);
    RunTo(t0, 0.12);
    EXPECT_EQ(groups[1]->GetAlpha(), 1);
    RunTo(t0, 3.0);
    EXPECT_EQ(groups[1]->GetAlpha(), 1) << "still full at 3 s";
    RunTo(t0, 3.2);
    EXPECT_LT(groups[1]->GetAlpha(), 1);
    RunTo(t0, 3.32);
    EXPECT_FALSE(Active(groups[1]));
    EXPECT_FALSE(Active(groups[0]));
    EXPECT_FALSE(Active(groups[2]));
    EXPECT_EQ(Tips().GetShownGuides(),
              std::vector<UITipsManager::GuideType>{UITipsManager::GuideType::Dash});

    // Shown again while fading out: the last call wins, a full 3 s again.
    Tips().ShowGuide(UITipsManager::GuideType::Start);
    const double t1 = Engine::Time::FrameTime();
    // 3.15 s lies in the first showing's fade-out. If that showing's hide outlived the second
    // call, the card would be gone by about 3.3 s, and the check at 5 s would fail.
    RunTo(t1, 3.15);
    Tips().ShowGuide(UITipsManager::GuideType::Start);
    RunTo(t1, 5.0);
    EXPECT_EQ(groups[0]->GetAlpha(), 1);
    EXPECT_TRUE(Active(groups[0]));
}

TEST_F(UiTipsTest, TheBridgeHintFadesBothWaysAndABridgeRightAfterABridgeKeepsIt) {
    Engine::CanvasGroup& hint = *Tips().SingleBridgeGuideGroup;
    EXPECT_FALSE(Active(&hint));

    // Out on a hidden hint: shown at full alpha for the fade, then hidden.
    Tips().ShowSinglePlankBridgeGuide(false);
    const double t0 = Engine::Time::FrameTime();
    EXPECT_TRUE(Active(&hint));
    EXPECT_EQ(hint.GetAlpha(), 1);
    RunTo(t0, 0.25);
    EXPECT_GT(hint.GetAlpha(), 0);
    EXPECT_LT(hint.GetAlpha(), 1);
    RunTo(t0, 0.52);
    EXPECT_FALSE(Active(&hint));

    Tips().ShowSinglePlankBridgeGuide(true);
    const double t1 = Engine::Time::FrameTime();
    EXPECT_TRUE(Active(&hint));
    // The fade-in starts from 0.1, not from zero as the guide cards do.
    EXPECT_FLOAT_EQ(hint.GetAlpha(), 0.1f);
    RunTo(t1, 0.52);
    EXPECT_EQ(hint.GetAlpha(), 1);

    // Off the first bridge and straight onto the next.
    Tips().ShowSinglePlankBridgeGuide(false);
    // Three frames leave the fade-out under way, so the next call has to take over from a running
    // hide.
    game.RunFrames(3);
    Tips().ShowSinglePlankBridgeGuide(true);
    const double t2 = Engine::Time::FrameTime();
    // 1.5 s is well past the half-second fade, so a hide left over from the first bridge would
    // have switched the hint off by now.
    RunTo(t2, 1.5);
    EXPECT_TRUE(Active(&hint));
    EXPECT_EQ(hint.GetAlpha(), 1);
}

TEST_F(UiTipsTest, TheCountdownDropsInFromLargeAndTheComboReadsOnTwoLines) {
    Engine::Text& text = *Tips().CountDownText;
    EXPECT_FALSE(Tips().IsCountDownShown());
    // Resting scale and colour are read before the first number, because showing one sets the
    // scale to 2.5 and the alpha to 0.
    const Vector3 size = text.GetTransform().GetLocalScale();
    const Engine::Color colour = text.GetColor();
    Tips().ShowCountDown("3");
    const double t0 = Engine::Time::FrameTime();
    EXPECT_TRUE(Tips().IsCountDownShown());
    EXPECT_EQ(Tips().GetCountDownText(), "3");
    EXPECT_EQ(text.GetAlpha(), 0);
    EXPECT_EQ(text.GetTransform().GetLocalScale(), Vector3(2.5f));
    RunTo(t0, 0.25);
    // Wide bounds: the number must be partway in, whatever the curve of the fade.
    EXPECT_GT(text.GetAlpha(), 0.05f);
    EXPECT_LT(text.GetAlpha(), 0.95f);
    const float mid = text.GetTransform().GetLocalScale().x;
    EXPECT_GT(mid, size.x);
    EXPECT_LT(mid, 2.5f);
    RunTo(t0, 0.52);
    EXPECT_EQ(text.GetAlpha(), 1);
    EXPECT_EQ(text.GetTransform().GetLocalScale(), size);
    EXPECT_EQ(text.GetColor().r, colour.r);
    EXPECT_EQ(text.GetColor().g, colour.g);
    EXPECT_EQ(text.GetColor().b, colour.b);

    // The next step one second later starts large again and lands on the same size.
    Tips().ShowCountDown("2");
    EXPECT_EQ(text.GetTransform().GetLocalScale(), Vector3(2.5f));
    // t0 is still the start of the first number. The second began near 0.52 s, which gives it
    // about 1.08 s to land.
    RunTo(t0, 1.6);
    // Would fail if the second call had taken the enlarged scale as its resting size.
    EXPECT_EQ(text.GetTransform().GetLocalScale(), size);
    Tips().HideCountDown();
    EXPECT_FALSE(Tips().IsCountDownShown());

    Tips().InitCombo();
    Tips().ChangeCombo(12);
    EXPECT_TRUE(Active(Tips().ComboNumber.Get()));
    EXPECT_EQ(Tips().ComboNumber->GetShownText(), "x12\nCOMBO!");
    EXPECT_EQ(Tips().GetComboNum(), 12);
    Tips().InitBonus();
    Tips().ChangeBonus(3);
    EXPECT_EQ(Tips().BonusNumber->GetShownText(), "x3\nBONUS!");
}

TEST_F(UiTipsTest, EachDiamondCreditsOneGoldWhenItsIconLands) {
    Engine::Transform& at = WorldPoint({0.5f, 0.5f, 6});
    Spawner().AddDiamond(at, 0);
    const double t0 = Engine::Time::FrameTime();
    // 0.88 s and 0.92 s bracket the landing: no gold during the flight, then one for the level and
    // one for the player's total.
    RunTo(t0, 0.88);
    EXPECT_EQ(LevelGold(), 0);
    RunTo(t0, 0.92);
    EXPECT_EQ(LevelGold(), 1);
    EXPECT_EQ(game.Data().GetPlayerGold(), 1);

    // Several in one frame: each its own icon and its own gold.
    const std::size_t before = Spawner().DiamondParentRect->GetTransform().GetChildCount();
    for (int i = 0; i < 3; ++i)
        Spawner().AddDiamond(at, 0);
    EXPECT_EQ(Spawner().DiamondParentRect->GetTransform().GetChildCount(), before + 3);
    RunTo(Engine::Time::FrameTime(), 1.0);
    // The first diamond's gold plus these three.
    EXPECT_EQ(LevelGold(), 4);
    EXPECT_EQ(Spawner().DiamondParentRect->GetTransform().GetChildCount(), before);
}

TEST_F(UiTipsTest, IconsLandExactlyOnTheAnchorOfTargetsAnywhereOnScreen) {
    auto& probe = game.GetScene().CreateGameObject("Probe").AddComponent<LandingProbe>();
    Engine::RectTransform& canvas = *UIManager::Instance()->TipsRect;
    for (const Vector2 anchor : {Vector2{0, 1}, Vector2{1, 0}}) {
        SCOPED_TRACE(anchor.x);
        auto& target =
            game.GetScene().CreateGameObject("Target").AddComponent<Engine::RectTransform>();
        target.SetParent(&canvas, false);
        target.SetAnchors(anchor, anchor);
        // The offset points away from the anchored corner: anchor (0, 1) gives (80, -80) and
        // anchor (1, 0) gives (-80, 80).
        target.SetAnchoredPosition({anchor.x ? -80.0f : 80.0f, anchor.y ? -80.0f : 80.0f});
        // Redirects the icons to this round's target, so it has to come before AddDiamond.
        Spawner().DiamondParentRect = &target;
        probe.Target = &target;
        probe.Landed.clear();
        Spawner().AddDiamond(WorldPoint({-1, 1, 8}), 0.2f);
        const double t0 = Engine::Time::FrameTime();
        // The 0.2 s delay plus a flight of about 0.9 s puts the landing near 1.1 s, between this
        // check and the one at 1.15 s.
        RunTo(t0, 1.05);
        EXPECT_EQ(LevelGold(), 0) << "0.2 s of delay first";
        RunTo(t0, 1.15);
        ASSERT_EQ(probe.Landed.size(), 1u);
        // Compared exactly: the icon must end on the anchor itself, not merely close to it.
        EXPECT_EQ(probe.Landed[0], Vector2(0, 0));
        // Takes the level's gold back to zero, since the next round again expects 0 before its
        // landing.
        game.Game().CurLevelCtrl->AddBaseGold(-LevelGold());
    }
}

TEST_F(UiTipsTest, ADiscTextRisesAHundredUnitsOverItsLifeAndIsGone) {
    Engine::Transform& head = WorldPoint({0, 2, 3});
    struct Case {
        float Num;
        const char* Text;
    };
    // Whole numbers must print without decimals, while 2.5 keeps its fraction.
    for (const Case c : {Case{5, "+5"}, Case{3, "+3"}, Case{2.5f, "+2.5"}}) {
        // The count before adding is also the index of the new text, which is appended as the last
        // child.
        const std::size_t before = Spawner().GetTransform().GetChildCount();
        Spawner().AddDiscItem(head, c.Num);
        ASSERT_EQ(Spawner().GetTransform().GetChildCount(), before + 1);
        Engine::GameObject& item = Spawner().GetTransform().GetChild(before)->GetGameObject();
        EXPECT_EQ(item.GetComponent<Engine::Text>()->GetText(), c.Text);
        auto& rect = *item.GetComponent<Engine::RectTransform>();
        const Vector2 start = rect.GetAnchoredPosition();
        const double t0 = Engine::Time::FrameTime();
        // Just before the end of its life, hence the tolerance of 2 units around the full rise of
        // 100.
        RunTo(t0, 1.08);
        EXPECT_NEAR(rect.GetAnchoredPosition().y - start.y, 100, 2);
        EXPECT_EQ(rect.GetAnchoredPosition().x, start.x);
        EXPECT_LT(item.GetComponent<Engine::Text>()->GetAlpha(), 0.2f) << "faded at the end";
        // The text is gone by now, so `item` and `rect` must not be used past this point; only the
        // parent's child count is read.
        RunTo(t0, 1.15);
        EXPECT_EQ(Spawner().GetTransform().GetChildCount(), before);
    }
}

TEST_F(UiTipsTest, WithoutAGoldTargetTheDiamondIsCreditedAtOnceWithOneWarning) {
    Engine::Log::Capture log;
    Spawner().DiamondParentRect = nullptr;
    Engine::Transform& at = WorldPoint({0, 0.5f, 4});
    Spawner().AddDiamond(at, 0);
    // No frame has run since the call, so the gold was credited inside AddDiamond itself.
    EXPECT_EQ(LevelGold(), 1);
    Spawner().AddDiamond(at, 0);
    EXPECT_EQ(LevelGold(), 2);
    std::size_t warnings = 0;
    // Each line adds 1 only if it is a warning and names the missing target; other log output
    // doesn't count.
    for (const Engine::LogLine& line : log.Lines())
        warnings += line.Level == Engine::LogLevel::Warning &&
                    line.Text.find("no DiamondParentRect") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(UiTipsTest, ADiamondStillFlyingWhenItsLevelReloadsCreditsTheLevelThenHeld) {
    const int saved = game.Record().Gold;
    Spawner().AddDiamond(WorldPoint({0, 0.5f, 5}), 0);
    // Kept only to compare addresses; it is not dereferenced after the reload.
    LevelController* old = game.Game().CurLevelCtrl.Get();
    // Reloads with the icon still in the air, in the same frame it was launched.
    game.Game().LoadLevelScene();
    const double t0 = Engine::Time::FrameTime();
    RunTo(t0, 1.0);
    ASSERT_TRUE(game.Game().CurLevelCtrl);
    EXPECT_NE(game.Game().CurLevelCtrl.Get(), old);
    // The new level receives the gold on landing, while the saved record keeps the amount it had
    // before the launch.
    EXPECT_EQ(LevelGold(), 1);
    EXPECT_EQ(game.Record().Gold, saved);
}
