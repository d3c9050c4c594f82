// Pausing a level: what pauses it (the focus going, the background, the pause key, the HUD's
// button), that it stops the level exactly and counts no timer on, the count back in, the
// pause panel's buttons, and what never pauses (the panels between runs).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/ui/Button.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/data/ComfortSettings.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/game/PauseManager.h"
#include "src/player/PlayerController.h"
#include "src/ui/PausePanel.h"
#include "src/ui/SettingPanel.h"
#include "src/ui/UIManager.h"
#include "src/ui/UITipsManager.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using Engine::AppLifecycle;
using Engine::AppLifecycleEvent;
using Engine::Input;
using Engine::InputAction;
using Engine::Time;
using Engine::Vector3;
using TestSupport::GameHarness;

namespace {

// Plays a real level through the game harness and checks what the pause manager, the pause panel
// and the clock do together. Each test starts with a loaded level that has not begun; StartRun
// sends the start event. Pauses are asked for by app events, input actions, buttons or a direct
// call, and frames are then run to see what moved. Frames keep coming during a pause while game
// time stands still, so the tests count frames (60 to a second) for the pause and its three-second
// count back in, and game time for play.
class PauseTest : public ::testing::Test {
protected:
    // The debug options cut the first level's wait from five seconds to half a second.
    PauseTest() : game({}, GameHarness::DebugOptions()) {}
    void SetUp() override {
        Input::SetScreenSize({1080, 1920});
        game.RunUntilLevelReady();
    }
    void TearDown() override {
        // Input and the time scale are static, so a test that ends while paused would otherwise
        // hand a scale of 0 to the next one.
        Input::Reset();
        Time::SetTimeScale(1);
    }

    PauseManager& Pause() { return *PauseManager::Instance(); }
    PausePanel& Panel() { return *Pause().PausePanel; }
    // Looked up on each call because a level load replaces the runner; a reference kept across a
    // load would dangle. It needs a loaded level.
    PlayerController& Runner() { return *game.Game().PlayerCtrl; }
    Vector3 Position() { return Runner().GetTransform().GetPosition(); }
    void StartRun() {
        EventUtil::SendMessage(EventEnum::GameStart);
        game.RunSeconds(0.5);
    }
    /// Presses the button at `path` under the pause panel as a click would.
    void Press(const std::string& path) {
        Engine::Transform* t = Panel().GetGameObject().GetTransform().Find(path);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(t) << path;
        Engine::GameObject* o = &t->GetGameObject();
        // A player cannot click a hidden button, so invoking its handler directly must not get
        // past that.
        ASSERT_TRUE(o->IsActiveInHierarchy()) << path;
        o->GetComponent<Engine::Button>()->OnClick.Invoke();
        game.RunFrames(1);
    }
    float CameraManagerZ() { return CameraManager::Instance()->GetTransform().GetPosition().z; }
    /// An object of the canvas by its path below it.
    Engine::GameObject* UIManagerFind(const std::string& path) {
        // The search starts at the parent of the UI manager, so paths begin with a panel's name,
        // such as GamePanel. The result is null when nothing is found.
        Engine::Transform* canvas = UIManager::Instance()->GetTransform().GetParent();
        Engine::Transform* t = canvas ? canvas->Find(path) : nullptr;
        return t ? &t->GetGameObject() : nullptr;
    }
    // False for a path that does not exist as well as for a hidden object, so a renamed object
    // also reads as not shown.
    bool Shows(const std::string& path) {
        Engine::Transform* t = Panel().GetGameObject().GetTransform().Find(path);
        return t && t->GetGameObject().IsActiveInHierarchy();
    }

    GameHarness game;
};

}  // namespace

TEST_F(PauseTest, AFocusLossStopsTheLevelExactlyAndTheCountRestartsIt) {
    StartRun();
    AppLifecycle::Dispatch(AppLifecycleEvent::FocusLost);
    game.RunFrames(1);  // the pause comes with the next frame's input
    ASSERT_TRUE(Pause().IsPaused());
    const Vector3 at = Position();
    const double time = Time::TimeSinceStart();
    const float camera = CameraManagerZ();
    // Two seconds of frames, in which a running level would have moved far. The checks after it
    // use exact equality because even one physics step would be a failure.
    game.RunFrames(120);
    EXPECT_TRUE(Pause().IsPaused());
    EXPECT_EQ(Position(), at) << "not a hair's breadth";
    EXPECT_EQ(Time::TimeSinceStart(), time);
    EXPECT_EQ(CameraManagerZ(), camera);
    EXPECT_TRUE(Shows("Menu"));
    AppLifecycle::Dispatch(AppLifecycleEvent::FocusGained);
    game.RunFrames(30);
    EXPECT_TRUE(Pause().IsPaused()) << "the player comes back to the panel, not to a run";

    Press("Menu/Resume");
    EXPECT_TRUE(Shows("CountDown"));
    EXPECT_FALSE(Shows("Menu"));
    std::string seen;
    // With the frame run by Press this makes 171 frames, or 2.85 s, just short of the end of the
    // three-second count. The 20 frames run further down carry it past 180.
    for (int i = 0; i < 170; ++i) {
        const std::string shown = Panel().CountdownText->GetText();
        // A digit is added only when it differs from the last one, so the many frames that show
        // "3" add a single 3 and the whole count reads "321".
        if (seen.empty() || seen.back() != shown.back()) seen += shown;
        game.RunFrames(1);
    }
    EXPECT_EQ(seen, "321");
    EXPECT_EQ(Position(), at) << "the count is still paused";
    game.RunFrames(20);
    EXPECT_FALSE(Pause().IsPaused());
    EXPECT_FALSE(Panel().GetGameObject().IsActiveSelf());
    EXPECT_EQ(Time::GetTimeScale(), 1);
    game.RunSeconds(0.5);
    EXPECT_GT(Position().z, at.z + 1) << "running again";
}

TEST_F(PauseTest, TheBackgroundThePauseKeyAndTheHudButtonPauseToo) {
    StartRun();
    struct Way {
        const char* Name;
        std::function<void()> Do;
    };
    const Way ways[] = {
        {"background", [] { AppLifecycle::Dispatch(AppLifecycleEvent::WillEnterBackground); }},
        {"key", [] { Input::PressAction(InputAction::Pause); }},
        {"HUD button", [this] {
             Engine::GameObject* button = UIManagerFind("GamePanel/PauseButton");
             // This ASSERT returns from the lambda only; the check for a pause in the loop then
             // stops the test.
             ASSERT_TRUE(button && button->IsActiveInHierarchy());
             button->GetComponent<Engine::Button>()->OnClick.Invoke();
         }}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.Name);
        way.Do();
        game.RunFrames(1);
        ASSERT_TRUE(Pause().IsPaused());
        EXPECT_EQ(Time::GetTimeScale(), 0);
        // Only the background way has a matching return event, sent before the resume as the
        // system would.
        if (std::string(way.Name) == "background")
            AppLifecycle::Dispatch(AppLifecycleEvent::DidEnterForeground);
        // The pause key again resumes through the count.
        Input::PressAction(InputAction::Pause);
        game.RunFrames(1);
        EXPECT_TRUE(Pause().IsCountingDown());
        // 200 frames are about 3.3 s, enough for the whole count, so the next way starts from a
        // running level again.
        game.RunFrames(200);  // real time passes while game time stands still
        EXPECT_FALSE(Pause().IsPaused());
    }
}

TEST_F(PauseTest, NothingPausesBetweenRunsOrWhileAVideoHoldsTheGame) {
    // The main panel before the run.
    AppLifecycle::Dispatch(AppLifecycleEvent::FocusLost);
    // Both requests are pending together, and neither may pause before the run has started.
    Input::PressAction(InputAction::Pause);
    game.RunFrames(2);
    EXPECT_FALSE(Pause().IsPaused());
    EXPECT_FALSE(Panel().GetGameObject().IsActiveSelf());
    EXPECT_EQ(Time::GetTimeScale(), 1);
    EXPECT_FALSE(UIManagerFind("GamePanel/PauseButton")->IsActiveSelf())
        << "between runs the corner is the settings button's";
    // A video: the game stands still under it already, and gets its time back when it closes.
    StartRun();
    // A scale of 0 set by hand stands in for the video. Pause() has to refuse here and report it
    // by returning false.
    Time::SetTimeScale(0);
    EXPECT_FALSE(Pause().Pause());
    Time::SetTimeScale(1);
    // After a failure, on the fail panel.
    Runner().GetTransform().SetPosition({4, 0, Position().z});
    // Off the track the runner dies after about three seconds of falling and the game then ends,
    // so the limit of 8 leaves room for both.
    ASSERT_TRUE(
        game.RunUntil([&] { return game.Game().GetEnumGameState() == EnumGameState::End; }, 8));
    AppLifecycle::Dispatch(AppLifecycleEvent::FocusLost);
    game.RunFrames(2);
    EXPECT_FALSE(Pause().IsPaused());
}

TEST_F(PauseTest, ThePanelRestartsTheLevelAndOpensTheSettingsWithTheComfortSwitches) {
    StartRun();
    ASSERT_TRUE(Pause().Pause());
    game.RunFrames(1);
    Press("Menu/Settings");
    SettingPanel& settings = *UIManager::Instance()->SettingPanel;
    ASSERT_TRUE(settings.GetGameObject().IsActiveSelf());
    // Opening the settings over the pause panel must not end the pause.
    EXPECT_TRUE(Pause().IsPaused());
    ASSERT_TRUE(settings.ReducedMotionToggle && settings.BatteryToggle);
    EXPECT_FALSE(settings.ReducedMotionToggle->IsOn()) << "off by default";
    settings.ReducedMotionToggle->SetIsOn(true);
    settings.BatteryToggle->SetIsOn(true);
    EXPECT_TRUE(ComfortSettings::IsReducedMotion());
    EXPECT_TRUE(ComfortSettings::IsBatteryMode());
    // The store is read straight after the switches change, with no closing of the panel in
    // between. The exact text fixes the key names, their order and the compact form.
    EXPECT_EQ(game.Store().GetString(ComfortSettings::kStoreKey),
              R"({"BatteryMode":true,"ReducedMotion":true})");
    EXPECT_EQ(game.Store().GetString("Brawnlane_PlayerData").find("Reduced"), std::string::npos)
        << "the player record keeps its format";
    // Leaves one switch on and the other off, so the check after the restart can tell saved values
    // from a common default or swapped ones.
    settings.BatteryToggle->SetIsOn(false);
    EXPECT_FALSE(ComfortSettings::IsBatteryMode());
    // Back (gamepad B, Esc) leaves the settings first, then the pause.
    Input::PressAction(InputAction::Back);
    // One press closes one layer: the settings go, and the pause menu is still there.
    game.RunFrames(1);
    EXPECT_FALSE(settings.GetGameObject().IsActiveSelf());
    EXPECT_TRUE(Shows("Menu"));
    EXPECT_TRUE(Pause().IsPaused());
    // Opened again (and after a restart of the game), the switches show what was saved.
    game.Restart();
    game.RunUntilLevelReady();
    StartRun();
    ASSERT_TRUE(Pause().Pause());
    game.RunFrames(1);
    Press("Menu/Settings");
    // The panel is fetched anew, since the reference taken before the restart belongs to the
    // earlier scene.
    EXPECT_TRUE(UIManager::Instance()->SettingPanel->ReducedMotionToggle->IsOn());
    EXPECT_FALSE(UIManager::Instance()->SettingPanel->BatteryToggle->IsOn());
    UIManager::Instance()->SettingPanel->Hide();

    // The event count includes earlier loads, so the restart is measured as a difference of
    // exactly one.
    const std::size_t loads = game.Events().Count(EventEnum::InitLevelScene);
    Press("Menu/Restart");
    // Unlike Resume, a restart drops the pause at once, without a count back in.
    EXPECT_FALSE(Pause().IsPaused());
    EXPECT_EQ(Time::GetTimeScale(), 1);
    EXPECT_EQ(game.Events().Count(EventEnum::InitLevelScene), loads + 1);
    game.RunUntilLevelReady();
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::NoStart);
    EXPECT_NEAR(Position().z, 0, 0.01f) << "from the start of the level";
}

// Takes three timers in turn: each is started, read, paused for longer than it had left, and read
// again. The last two are also run to their end to show that they go on from where they stopped.
TEST_F(PauseTest, APauseCountsAgainstNoTimer) {
    StartRun();
    // The magnet's time.
    Runner().OpenMagnet(2);
    // About 1.5 s of the magnet's 2 remain, so the five seconds of pause would use them up if they
    // counted.
    game.RunSeconds(0.5);
    const float magnet = Runner().GetMagnetTime();
    ASSERT_TRUE(Pause().Pause());
    game.RunFrames(300);  // five seconds of real time
    EXPECT_EQ(Runner().GetMagnetTime(), magnet);
    Pause().Resume();
    game.RunFrames(190);
    ASSERT_FALSE(Pause().IsPaused());

    // The fall count off the track: three seconds of play, however long the pause.
    Runner().GetTransform().SetPosition({4, 0, Position().z});
    game.RunSeconds(1);
    const float fallen = Runner().GetLevelGroundTime();
    // Makes sure the fall count is really under way; comparing zero with zero after the pause
    // would prove nothing.
    ASSERT_GT(fallen, 0.5f);
    ASSERT_TRUE(Pause().Pause());
    // Six seconds, twice the time that kills a falling runner.
    game.RunFrames(360);
    EXPECT_EQ(Runner().GetLevelGroundTime(), fallen);
    EXPECT_NE(Runner().GetPlayerState(), PlayerState::Die);
    Pause().Resume();
    game.RunFrames(185);
    ASSERT_FALSE(Pause().IsPaused());
    const double resumed = Time::TimeSinceStart();
    ASSERT_TRUE(game.RunUntil([&] { return Runner().GetPlayerState() == PlayerState::Die; }, 5));
    // The time before the pause and the time after it must add up to three seconds: with 0.9 s
    // fallen, death comes about 2.1 s after the resume. The 185 frames above hold about five of
    // play after the 180 of the count, some 0.08 s not measured here, which the tolerance of 0.1
    // covers.
    EXPECT_NEAR(Time::TimeSinceStart() - resumed + fallen, 3, 0.1);

    // The resurgence's 3-2-1.
    ASSERT_TRUE(
        game.RunUntil([&] { return game.Game().GetEnumGameState() == EnumGameState::End; }, 3));
    game.Game().Resurgence();
    ASSERT_TRUE(game.RunUntil(
        [&] {
            // Waits for the first frame that shows "3", so that nearly the whole count is still
            // ahead when the pause comes.
            return UITipsManager::Instance()->IsCountDownShown() &&
                   UITipsManager::Instance()->GetCountDownText() == "3";
        },
        5));
    ASSERT_TRUE(Pause().Pause()) << "the count of a resurgence pauses";
    game.RunFrames(300);  // five seconds of real time
    EXPECT_EQ(UITipsManager::Instance()->GetCountDownText(), "3");
    EXPECT_NE(game.Game().GetEnumGameState(), EnumGameState::Playing);
    Pause().Resume();
    game.RunFrames(185);
    ASSERT_FALSE(Pause().IsPaused());
    // Read after the resume's 185 frames, of which about five already ran the resurgence count.
    // That leaves some 175 frames, or 2.92 s, and the check allows two frames either way.
    const double counted = Time::TimeSinceStart();
    ASSERT_TRUE(
        game.RunUntil([&] { return game.Game().GetEnumGameState() == EnumGameState::Playing; }, 5));
    // Three seconds of count from the "3", of which the frames after the pause ran a few.
    EXPECT_NEAR(Time::TimeSinceStart() - counted, 3 - 5.0 / 60, 2.0 / 60)
        << "the pause ran none of the count";
}
