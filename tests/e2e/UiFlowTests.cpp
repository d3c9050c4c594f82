// The UI on the real scene: panels switched by the game events, the loading cover, the start
// swipe and the buttons driven by injected pointer input, the UI anchors over 3D points, the
// main panel, the HUD and the level text in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/CameraManager.h"
#include "src/player/PlayerController.h"
#include "src/ui/FailPanel.h"
#include "src/ui/GamePanel.h"
#include "src/ui/MainPanel.h"
#include "src/ui/StartGameArea.h"
#include "src/ui/UIButton.h"
#include "src/ui/UIManager.h"
#include "src/ui/WinPanel.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using Engine::Input;
using Engine::Vector2;
using Engine::Vector3;
using TestSupport::GameHarness;

namespace {

// Takes the harness's normal or debug options and replaces nothing but the language.
Brawnlane::LaunchOptions WithLang(const std::string& lang, bool debug = false) {
    Brawnlane::LaunchOptions o =
        debug ? GameHarness::DebugOptions() : GameHarness::DefaultOptions();
    o.Lang = lang;
    return o;
}

// A null component counts as not shown. The whole parent chain must be active, unlike Loading()
// below, which asks only for the cover's own flag.
bool Shown(const Engine::Component* c) {
    return c && c->GetGameObject().IsActiveInHierarchy();
}

/// The component T at `path` ("Canvas/…") below the scene's root.
template <typename T>
T& Get(Engine::Scene&, const std::string& path) {
    // The canvas is reached as the parent of the UIManager's object, so the manager must already
    // exist when this is called.
    Engine::Transform* canvas = UIManager::Instance()->GetTransform().GetParent();
    // The 7 characters dropped are "Canvas/", leaving a path relative to the canvas: "Canvas/Tips"
    // looks up "Tips". Any path other than plain "Canvas" must therefore begin with that prefix.
    Engine::Transform* t = path == "Canvas" ? canvas : canvas->Find(path.substr(7));
    Engine::GameObject* go = t ? &t->GetGameObject() : nullptr;
    // Throwing ends the test with the missing path in its message, where a null reference would
    // crash the whole run.
    if (!go) throw std::runtime_error("no object " + path);
    T* c = go->GetComponent<T>();
    if (!c) throw std::runtime_error("no component on " + path);
    return *c;
}

// Runs a fresh game harness per test. Tests inject pointer events or send game events, advance the
// frames themselves, then look at the panels and at the events the harness has recorded.
class UiFlowTest : public ::testing::Test {
protected:
    explicit UiFlowTest(const std::string& lang = "en") : game({}, WithLang(lang)) {
        Input::SetScreenSize({540, 960});
    }
    // The language override is set through a static call, so it isn't tied to the lifetime of this
    // object. The destructor body runs before the member `game` is destroyed.
    ~UiFlowTest() override { Engine::Language::SetOverride(""); }

    UIManager& Ui() { return *UIManager::Instance(); }
    bool Loading() { return Ui().LoadingPanelGO->IsActiveSelf(); }
    // The count runs on through the whole test, so a test with several starts must compare it with
    // an earlier reading.
    std::size_t Starts() { return game.Events().Count(EventEnum::GameStart); }
    Engine::Text& TextAt(const std::string& path) {
        return Get<Engine::Text>(game.GetScene(), path);
    }

    /// Presses at `points[0]`, moves through the others one frame each, releases.
    void Drag(const std::vector<Vector2>& points,
              std::vector<std::size_t>* startsPerMove = nullptr) {
        // A frame runs after each pointer event, so the game handles press, moves and release one
        // by one. At least one point is required.
        Input::PointerDown(points[0]);
        game.RunFrames(1);
        for (std::size_t i = 1; i < points.size(); ++i) {
            Input::PointerMove(points[i]);
            game.RunFrames(1);
            // Read after the frame that handled the move and before the release. Points 200, 215,
            // 225 give two entries, none for the press.
            if (startsPerMove) startsPerMove->push_back(Starts());
        }
        Input::PointerUp(points.back());
        game.RunFrames(1);
    }
    // Press and release fall in two separate frames at the same point, which makes it a click and
    // not a drag.
    void Tap(const Vector2& p) {
        Input::PointerDown(p);
        game.RunFrames(1);
        Input::PointerUp(p);
        game.RunFrames(1);
    }
    /// The screen point at the centre of a UI element.
    Vector2 Centre(const Engine::RectTransform& r) {
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre wherever the pivot
        // sits: (100, 200) and (300, 260) give (200, 230).
        Vector3 c[4];
        r.GetWorldCorners(c);
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }

    /// The pivot of `r` at screen point `p` (to float precision through the canvas scale), z 0.
    static void ExpectAt(const Engine::RectTransform& r, const Vector2& p) {
        const Vector3 got = r.GetPosition();
        EXPECT_NEAR(got.x, p.x, 1e-3f);
        EXPECT_NEAR(got.y, p.y, 1e-3f);
        EXPECT_EQ(got.z, 0);
    }

    GameHarness game;
};

}  // namespace

// Not a fixture test, because each pass needs a harness with its own debug setting.
TEST(UiStartUp, MainPanelAndCoverShowAndTheDebugToolsOnlyInDebugMode) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "--debug" : "normal");
        GameHarness game({}, WithLang("en", debug));
        UIManager& ui = *UIManager::Instance();
        EXPECT_TRUE(Shown(ui.MainPanel.Get()));
        EXPECT_TRUE(ui.LoadingPanelGO->IsActiveSelf());
        // Hidden in both modes right after the boot; the debug panel comes up only with the first
        // frame, which is why it is checked again after it.
        EXPECT_FALSE(ui.DebugPanelGO->IsActiveSelf());
        game.RunFrames(1);
        EXPECT_EQ(ui.DebugPanelGO->IsActiveSelf(), debug);
        EXPECT_FALSE(Shown(ui.FailPanel.Get()));
        EXPECT_FALSE(Shown(ui.WinPanel.Get()));
    }
}

TEST_F(UiFlowTest, TheCoverLastsWhileTheLevelLoadsAndADragUnderItStartsNothing) {
    // From the first frame (InitLevelScene) to InitLevelSceneEnd, sampled every frame.
    bool ended = false;
    // The cover is checked before each frame, so it must still be up in the last frame before the
    // end event is recorded.
    while (!ended) {
        EXPECT_TRUE(Loading()) << "at " << Engine::Time::FrameTime();
        // The drag covers 160 pixels sideways, far more than the 20 that start a run on a ready
        // level. It runs four frames itself, so the cover isn't sampled during them.
        if (Engine::Time::FrameTime() > 1 && Engine::Time::FrameTime() < 1.2)
            Drag({{100, 500}, {160, 500}, {260, 500}});
        game.RunFrames(1);
        ended = game.Events().Count(EventEnum::InitLevelSceneEnd) == 1;
        // Bounds the loop: a load that never ends fails after 10 s rather than hanging the test.
        ASSERT_LT(Engine::Time::FrameTime(), 10);
    }
    EXPECT_FALSE(Loading());
    EXPECT_EQ(Starts(), 0u);

    // A later load covers the screen again until it is ready.
    game.Game().LoadLevelScene();
    game.RunFrames(1);
    EXPECT_TRUE(Loading());
    game.RunUntilLevelReady();
    EXPECT_FALSE(Loading());
}

TEST_F(UiFlowTest, ASidewaysSwipeOfMoreThanTwentyPixelsStartsTheRun) {
    game.RunUntilLevelReady();
    struct Case {
        const char* Name;
        std::vector<float> Xs;  // pointer x per event, from the press
        float Y;
        std::vector<std::size_t> StartsAfterEachMove;
    };
    // The sideways distance is net and must exceed 20: 15 + 10 = 25 starts on the second move,
    // exactly 20 doesn't, and 15 - 15 = 0 doesn't although the pointer travelled 30.
    const Case cases[] = {
        {"15 then 10 right", {200, 215, 225}, 600, {0, 1}},
        {"exactly 20", {200, 220}, 600, {0}},
        {"15 right, 15 left", {200, 215, 200}, 600, {0, 0}},
        {"vertical", {200, 200, 200}, 600, {0, 0}},
    };
    // The vertical case is told apart by its address, so this index must follow it if the table is
    // reordered. Its x stays at 200 while y runs 600, 630, 660.
    const Case* vertical = &cases[3];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Shown afresh: the distance starts at 0.
        Ui().MainPanel->OnOff();
        Ui().MainPanel->OnOff();
        // Earlier cases may already have started a run; the counts after each move are reduced by
        // this number before the comparison.
        const std::size_t before = Starts();
        std::vector<Vector2> points;
        for (std::size_t i = 0; i < c.Xs.size(); ++i)
            points.push_back({c.Xs[i], &c == vertical ? c.Y + 30.0f * float(i) : c.Y});
        std::vector<std::size_t> starts;
        Drag(points, &starts);
        for (std::size_t& s : starts)
            s -= before;
        EXPECT_EQ(starts, c.StartsAfterEachMove);
        // A case that started a run has hidden the main panel, so the level is loaded again to
        // give the next case a panel to swipe on.
        if (Starts() > before) {
            EXPECT_FALSE(Shown(Ui().MainPanel.Get())) << "GameStart hides the main panel";
            // The panel is hidden at this point, hence the argument true, which includes inactive
            // children in the search.
            EXPECT_EQ(Ui().MainPanel->GetComponentInChildren<StartGameArea>(true)->GetDistance(),
                      0);
            game.Game().LoadLevelScene();
            game.RunUntilLevelReady();
            EXPECT_TRUE(Shown(Ui().MainPanel.Get()));
        }
    }
}

TEST_F(UiFlowTest, PanelsFollowFailureAndTheFinishAndALoadCancelsTheWinPanel) {
    game.RunUntilLevelReady();
    EventUtil::SendMessage(EventEnum::GameStart);
    EXPECT_FALSE(Shown(Ui().MainPanel.Get()));
    EXPECT_TRUE(Shown(Ui().GamePanel.Get()));
    EventUtil::SendMessage(EventEnum::GameFail);
    EXPECT_TRUE(Shown(Ui().FailPanel.Get()));
    EXPECT_TRUE(Shown(Ui().GamePanel.Get())) << "the fail panel lies over the game panel";

    // The fail panel's restart button, offered after 2 s, restarts the level.
    game.RunSeconds(2.1);
    Tap(Centre(Get<Engine::RectTransform>(game.GetScene(), "Canvas/FailPanel/ResetBtn")));
    EXPECT_FALSE(Shown(Ui().FailPanel.Get()));
    game.RunUntilLevelReady();
    EXPECT_TRUE(Shown(Ui().MainPanel.Get()));

    EventUtil::SendMessage(EventEnum::GameStart);
    EventUtil::SendMessage(EventEnum::GameEndPoint);
    // Frame time at the finish event, from which the delay of the win panel is measured.
    const double endAt = Engine::Time::FrameTime();
    EXPECT_FALSE(Shown(Ui().GamePanel.Get()));
    ASSERT_TRUE(game.RunUntil([&] { return Shown(Ui().WinPanel.Get()); }, 3));
    // The panel can only appear on a frame, so the 2 s may be off by one frame of 1/60 s; the 1e-6
    // absorbs rounding.
    EXPECT_NEAR(Engine::Time::FrameTime() - endAt, 2.0, 1.0 / 60 + 1e-6);

    // The win panel's base-award button, shown after its fade, loads the next level.
    game.RunSeconds(1.4);
    Tap(Centre(Get<Engine::RectTransform>(game.GetScene(),
                                          "Canvas/WinPanel/BaseAwardGroup/BaseAwardBtn")));
    game.RunSeconds(0.6);
    EXPECT_FALSE(Shown(Ui().WinPanel.Get()));
    game.RunUntilLevelReady();
    // The restart after the failure stayed on level 1, so a single win leads to level 2.
    EXPECT_EQ(game.Game().CurLevelCtrl->LevelId, 2);

    // A level load within the 2 s: the win panel never opens over the new level.
    EventUtil::SendMessage(EventEnum::GameStart);
    EventUtil::SendMessage(EventEnum::GameEndPoint);
    // The load comes 0.5 s before the win panel would be due. The 3 s after it run well past that
    // moment, so a delayed show that was still pending would be noticed.
    game.RunSeconds(1.5);
    game.Game().LoadLevelScene();
    game.RunSeconds(3);
    EXPECT_FALSE(Shown(Ui().WinPanel.Get()));
    EXPECT_TRUE(Shown(Ui().MainPanel.Get()));
}

TEST_F(UiFlowTest, OnOffRunsTheSubclassShowAndTwiceRestoresTheVisibility) {
    game.RunUntilLevelReady();
    WinPanel& win = *Ui().WinPanel;
    // Blanked first, so the text found below can only have been written by the show that OnOff
    // triggers.
    win.LevelText->SetText("");
    win.OnOff();
    EXPECT_TRUE(Shown(&win));
    EXPECT_EQ(win.LevelText->GetText(), "LEVEL 1") << "the win panel's own show ran";
    win.OnOff();
    EXPECT_FALSE(Shown(&win));
}

TEST_F(UiFlowTest, AUIButtonClicksAudiblyAndAPlainButtonSilently) {
    game.RunUntilLevelReady();
    Engine::AudioSource& click = *AudioManager::Instance()->BtnAudio;
    auto& card = Get<Engine::RectTransform>(game.GetScene(), "Canvas/MainPanel/Cards/MuscleCard");
    ASSERT_NE(card.GetComponent<UIButton>(), nullptr);
    Tap(Centre(card));
    EXPECT_TRUE(click.IsPlaying());
    // Waits for the click sound to run out; otherwise the silence expected of the plain button
    // could not be told from this sound still playing.
    game.RunSeconds(0.5);
    EXPECT_FALSE(click.IsPlaying());

    // A button without a UIButton clicks silently.
    auto& plain = game.GetScene().CreateGameObject("Plain");
    auto& plainRect = plain.AddComponent<Engine::RectTransform>();
    plainRect.SetParent(&Get<Engine::RectTransform>(game.GetScene(), "Canvas"), false);
    plainRect.SetSize({200, 200});
    plain.AddComponent<Engine::Image>();
    // Counts the clicks to prove that the taps reach the plain button, so that silence doesn't
    // just mean a missed tap.
    int clicks = 0;
    plain.AddComponent<Engine::Button>().OnClick.AddListener([&] { ++clicks; });
    game.RunFrames(1);
    Tap(Centre(plainRect));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(click.IsPlaying());

    // A UIButton on an object without a button does nothing.
    auto& bare = game.GetScene().CreateGameObject("Bare");
    bare.AddComponent<UIButton>();
    // The tap goes to the plain button again: it must still count, now 2, and stay silent with the
    // bare UIButton in the scene.
    Tap(Centre(plainRect));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(click.IsPlaying());
}

TEST_F(UiFlowTest, UIElementsArePinnedOverTheProjectedPoint) {
    game.RunUntilLevelReady();
    Engine::Camera& camera = *CameraManager::Instance()->MainCamera;
    auto& point = game.GetScene().CreateGameObject("Point").GetTransform();
    auto& ui = game.GetScene().CreateGameObject("Pinned");
    auto& rect = ui.AddComponent<Engine::RectTransform>();
    rect.SetParent(&Get<Engine::RectTransform>(game.GetScene(), "Canvas/Tips"), false);
    // Near, off-centre and far points. The offset passed is zero, so the element must land exactly
    // on the projection.
    for (const Vector3 p : {Vector3{0, 1, 5}, Vector3{-2.5f, 0.3f, 14}, Vector3{3, 4, 30}}) {
        point.SetPosition(p);
        UIManager::UIFollowTransform(point, rect, {0, 0});
        const Vector3 s = camera.WorldToScreenPoint(p);
        ExpectAt(rect, {s.x, s.y});
    }

    // The title hangs 25 pixels above the projected head point, wherever the head goes (the
    // runner stands still before the run, so the head stays where it is put).
    Engine::Transform& head = *game.Game().PlayerCtrl->HeadPosTrans;
    Engine::RectTransform& title = *Ui().GamePanel->TitelRect;
    for (const Vector3 p : {Vector3{0, 2, 1}, Vector3{1.5f, 2.2f, 4}, Vector3{-1, 1.8f, 9}}) {
        head.SetPosition(p);
        game.RunFrames(3);  // at least one physics step
        // Projects the head's position as read back after the frames, not the value that was set.
        const Vector3 s = camera.WorldToScreenPoint(head.GetPosition());
        ExpectAt(title, {s.x, s.y + 25});
    }

    // Without a camera the element stays where it is.
    CameraManager::Instance()->MainCamera = nullptr;
    const Vector3 before = rect.GetPosition();
    point.SetPosition({1, 1, 1});
    UIManager::UIFollowTransform(point, rect, {10, 10});
    ExpectAt(rect, {before.x, before.y});
}

TEST(UiMainPanel, TextsInBothLanguagesOnNormalAndTopRows) {
    struct Case {
        const char* Lang;
        int MuscleLevel, LimitLevel;
        const char *MusclePrice, *MuscleLevelText, *LimitPrice, *LimitLevelText;
    };
    // The spacing is part of the expectation: in English the muscle level reads "LV3" but the
    // limit level "LV 7", while Chinese has the space in both. Levels 30 and 99 stand for the top
    // rows.
    const Case cases[] = {
        {"en", 3, 7, "200", "LV3", "300", "LV 7"},
        {"zh_CN", 3, 7, "200", "等级 3", "300", "等级 7"},
        {"en", 30, 99, "MAX", "LV30", "MAX", "LV 30"},
        {"zh_CN", 30, 99, "最大", "等级 30", "最大", "等级 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Lang) + " " + std::to_string(c.MuscleLevel));
        // Each case boots a new game, since the language is given with the launch options.
        GameHarness game({}, WithLang(c.Lang));
        game.RunFrames(1);
        // The levels are written straight into the record, so the panel has to be refreshed by
        // hand before its texts are read.
        game.Record().MuscleLevel = c.MuscleLevel;
        game.Record().MuscleLimitLevel = c.LimitLevel;
        MainPanel& panel = *UIManager::Instance()->MainPanel;
        panel.UpdateLevelInfo();
        const auto* row = game.Data().GetPlayerLevelCfg(true);
        ASSERT_NE(row, nullptr);
        // A positive price is compared with the data row itself, so the test survives a new price
        // table. A row without one must show the word for the maximum in the current language.
        if (row->Price > 0) {
            EXPECT_EQ(panel.MusclePriceText->GetText(), std::to_string(row->Price));
        } else {
            EXPECT_EQ(panel.MusclePriceText->GetText(), c.MusclePrice);
        }
        EXPECT_EQ(panel.MuscleLevelText->GetText(), c.MuscleLevelText);
        EXPECT_EQ(panel.LimitLevelText->GetText(), c.LimitLevelText);
        // The limit card's price and the muted colour are compared only in the top-row cases.
        if (c.MuscleLevel == 30) {
            EXPECT_EQ(panel.LimitPriceText->GetText(), c.LimitPrice);
            EXPECT_EQ(panel.MusclePriceImg->GetColor(), panel.PriceMutedColor) << "MAX is grey";
        }
        // This test has no fixture whose destructor would make the call, so each pass makes it
        // itself.
        Engine::Language::SetOverride("");
    }
}

TEST_F(UiFlowTest, AnUpgradeSparksOnlyWhenItIsBought) {
    game.RunUntilLevelReady();
    MainPanel& panel = *Ui().MainPanel;
    struct Case {
        const char* Name;
        int Gold;
        int Level;
        bool Bought;
    };
    const Case cases[] = {
        {"enough gold", 1000, 1, true},
        {"short of gold", 10, 1, false},
        {"top row", 100000, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Sparks left from the case before would make the IsAlive check below true without a
        // purchase.
        panel.LevelUpParticle->Clear();
        game.Record().Gold = c.Gold;
        game.Record().MuscleLevel = c.Level;
        panel.UpdateLevelInfo();
        const std::string levelText = panel.MuscleLevelText->GetText();
        // The price is muted before the tap whenever the upgrade can't be bought, be it for 10
        // gold at level 1 or for the top row in spite of 100000 gold.
        EXPECT_EQ(panel.MusclePriceImg->GetColor(),
                  c.Bought ? panel.PriceColor : panel.PriceMutedColor);
        Tap(Centre(*panel.MuscleCardRect));
        EXPECT_EQ(game.Record().MuscleLevel, c.Level + (c.Bought ? 1 : 0));
        EXPECT_EQ(panel.LevelUpParticle->IsAlive(), c.Bought);
        // Both sides are booleans: the level text must change exactly when the upgrade was bought.
        EXPECT_EQ(panel.MuscleLevelText->GetText() != levelText, c.Bought);
    }
    // The sparks burst and fade within a second.
    game.RunSeconds(1);
    EXPECT_FALSE(panel.LevelUpParticle->IsAlive());
}

TEST_F(UiFlowTest, TheTitleTakesTheHighestStatusReached) {
    game.RunUntilLevelReady();
    GamePanel& hud = *Ui().GamePanel;
    const auto& rows = game.Data().GameDataCfg->MuscleStatusStructs;
    ASSERT_EQ(rows.size(), 5u);
    struct Case {
        float Value;
        const char* Title;  // null: unchanged
        int Row;
    };
    // 0.5 is just enough for STRONG, and 0.6 keeps it as BEAST isn't reached. The closing 0 after
    // 1.3 shows that the title follows the latest value down again and doesn't hold the best one
    // so far.
    const Case cases[] = {
        {-0.1f, nullptr, -1}, {0.5f, "STRONG", 2}, {0.6f, "STRONG", 2},
        {0.75f, "BEAST", 3},  {1.3f, "TITAN", 4},  {0, "SKINNY", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        // Title and colour are remembered for the negative value, which must leave both as they
        // were.
        const std::string before = hud.TitelText->GetText();
        const Engine::Color colourBefore = hud.TitelImg->GetColor();
        EventUtil::SendMessage(EventUIEnum::UpdateTitleState, c.Value);
        if (!c.Title) {
            EXPECT_EQ(hud.TitelText->GetText(), before);
            EXPECT_EQ(hud.TitelImg->GetColor(), colourBefore);
            // Also keeps the row number -1 of the unchanged case from being used as an index
            // below.
            continue;
        }
        EXPECT_EQ(hud.TitelText->GetText(), c.Title);
        EXPECT_EQ(hud.TitelImg->GetColor(), rows[c.Row].Color);
        // The bar stops at full: 1.3 gives a fill of 1, while 0.75 gives 0.75.
        EXPECT_FLOAT_EQ(hud.TitelImg->GetFillAmount(), std::min(c.Value, 1.0f));
    }
}

TEST_F(UiFlowTest, AHiddenGamePanelHearsNeitherEventAndShowingItRefreshesOnlyTheLevel) {
    game.RunUntilLevelReady();
    GamePanel& hud = *Ui().GamePanel;
    EXPECT_EQ(hud.LevelText->GetText(), "LEVEL 1");
    // Sent while the panel is visible, so it takes STRONG; this is the title that must survive the
    // hiding.
    EventUtil::SendMessage(EventUIEnum::UpdateTitleState, 0.5f);
    hud.Hide();
    // The shown number is the saved level plus one, so 6 must read LEVEL 7 once the panel takes it
    // up.
    game.Record().Level = 6;
    EventUtil::SendMessage(EventUIEnum::UpdateLevelText);
    EventUtil::SendMessage(EventUIEnum::UpdateTitleState, 1.0f);
    EXPECT_EQ(hud.LevelText->GetText(), "LEVEL 1");
    EXPECT_EQ(hud.TitelText->GetText(), "STRONG");
    // Showing reads the level from the record again, but the 1.0 sent while hidden is lost and the
    // title stays.
    hud.Show();
    EXPECT_EQ(hud.LevelText->GetText(), "LEVEL 7");
    EXPECT_EQ(hud.TitelText->GetText(), "STRONG");
}

TEST(UiGamePanel, SavedLevelZeroReadsLevelOne) {
    for (const char* lang : {"en", "zh_CN"}) {
        GameHarness game({}, WithLang(lang));
        game.RunUntilLevelReady();
        // Makes sure that the record really starts at 0, so the 1 in the text comes from the
        // display and not from the save.
        EXPECT_EQ(game.Record().Level, 0);
        EXPECT_EQ(UIManager::Instance()->GamePanel->LevelText->GetText(),
                  std::string(lang) == "en" ? "LEVEL 1" : "关卡 1");
        Engine::Language::SetOverride("");
    }
}

TEST_F(UiFlowTest, ALoadThatCancelsARevivalInItsFirstSecondLeavesThePlayableNewLevel) {
    game.RunUntilLevelReady();
    EventUtil::SendMessage(EventEnum::GameStart);
    // The fail panel follows the death with a delay, so the test waits for it before asking for
    // the revival.
    game.Game().PlayerCtrl->PlayerDead(false, EnumFailureReasons::DeadArea);
    ASSERT_TRUE(game.RunUntil([&] { return Shown(Ui().FailPanel.Get()); }, 2));
    game.Game().Resurgence();
    Ui().FailPanel->Hide();
    // The revival puts up the same cover as a level load, so a cancelled one could leave it
    // standing over the new level.
    EXPECT_TRUE(Loading());
    game.RunSeconds(0.5);
    game.Game().LoadLevelScene();
    game.RunUntilLevelReady();
    // Time for anything left over from the cancelled revival to take effect before the state is
    // checked.
    game.RunSeconds(2);
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(Shown(Ui().MainPanel.Get()));
    const std::size_t before = Starts();
    // 40 pixels sideways, enough for a start. Exactly one more GameStart, with game and player in
    // their running states, shows that the new level accepts input.
    Drag({{200, 600}, {240, 600}});
    EXPECT_EQ(Starts(), before + 1);
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::Playing);
    EXPECT_EQ(game.Game().PlayerCtrl->GetPlayerState(), PlayerState::Normal);
}
