// Keys and gamepads against the finger: the careful autoplay's drags are what a brisk player's
// finger does, and the keys and the stick must change lanes as fast and land in the same lane.
// Also the keys' commands on the main panel: Space, Enter or A start the run; once the focus
// was moved, Enter presses the focused card instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/data/DataManager.h"
#include "src/data/PlayerCtrlData.h"
#include "src/data/PlayerDataEntity.h"
#include "src/game/GameManager.h"
#include "src/game/LevelController.h"
#include "src/player/PlayerController.h"
#include "src/tools/AutoplayBot.h"
#include "src/tools/TrackModel.h"
#include "src/ui/UIFocus.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using Engine::Input;
using Engine::InputAction;
using Engine::Time;
using TestSupport::GameHarness;

namespace {

constexpr double kFrame = 1.0 / 60;

class SteeringTest : public ::testing::Test {
protected:
    SteeringTest() : game({}, GameHarness::DebugOptions()) {}
    void SetUp() override {
        Input::SetScreenSize({1080, 1920});
        game.RunUntilLevelReady();
    }
    void TearDown() override { Input::Reset(); }

    PlayerController& Runner() { return *game.Game().PlayerCtrl; }
    float X() { return Runner().GetTransform().GetPosition().x; }
    void StartRun() {
        EventUtil::SendMessage(EventEnum::GameStart);
        game.RunSeconds(0.3);
    }
    /// Back to the middle of the track, standing still sideways.
    void Centre() {
        auto p = Runner().GetTransform().GetPosition();
        Runner().GetTransform().SetPosition({0, p.y, p.z});
        game.RunSeconds(0.3);
    }
    /// Steers toward `lane` with `hold` until the runner gets there (or 3 s pass), lets go,
    /// and lets the runner settle; the seconds it took to get there.
    double SteerTo(float lane, const std::function<void(bool)>& hold) {
        const double t0 = Time::FrameTime();
        double reached = -1;
        while (Time::FrameTime() - t0 < 3) {
            if (X() >= lane) {
                reached = Time::FrameTime() - t0;
                break;
            }
            hold(true);
            game.RunFrames(1);
        }
        hold(false);
        game.RunSeconds(0.6);
        return reached;
    }

    GameHarness game;
};

}  // namespace

/// The careful bot plays the first 40 s of saved level `level`: the fastest sideways speed of
/// each of its lane changes (a run of frames that drag a reference pixel or more), units/s.
std::vector<float> BotLaneChangePeaks(int level) {
    PlayerDataEntity record;
    record.Level = level;
    GameHarness game({{"Brawnlane_PlayerData", record.ToJson()}}, GameHarness::DebugOptions());
    Input::SetScreenSize({1080, 1920});
    game.RunUntilLevelReady();
    EventUtil::SendMessage(EventEnum::GameStart);
    game.RunFrames(1);
    const GameDataConfig* cfg = DataManager::Instance()->GameDataCfg.get();
    const int index = GameManager::GetLevelTemplateIndex(level, int(cfg->LevelObjs.size()));
    const Engine::Template* tmpl = cfg->LevelObjs[index].get();
    const TrackModel track = TrackModel::Read(game.Game().CurLevelCtrl->GetGameObject(),
                                              tmpl ? tmpl->GetPath() : "?", tmpl);
    AutoplayBot bot(BotKind::Careful, 7);
    bot.SetTrack(&track, tmpl);
    std::vector<float> peaks;
    bool changing = false;
    for (int frame = 0; frame < 40 * 60 && game.Game().PlayerCtrl; ++frame) {
        PlayerController& runner = *game.Game().PlayerCtrl;
        BotView view;
        view.Position = runner.GetTransform().GetPosition();
        view.State = runner.GetPlayerState();
        view.Discs = runner.GetDiscNum();
        if (view.State == PlayerState::Die || view.State == PlayerState::MoveFinishPoint) break;
        const float steer = bot.Steer(view, float(kFrame));
        Input::Drag({steer, 0});
        game.RunFrames(1);
        // The bridge's balance is not a lane change.
        const bool lane = view.State == PlayerState::Normal && std::abs(steer) >= 1;
        if (lane) {
            const float v =
                std::abs(runner.GetTransform().GetPosition().x - view.Position.x) / float(kFrame);
            if (!changing) peaks.push_back(0);
            peaks.back() = std::max(peaks.back(), v);
        }
        changing = lane;
    }
    bot.SetTrack(nullptr, nullptr);
    Input::Reset();
    return peaks;
}

/// The reference: the careful bot's lane changes over the first five levels (their top
/// speeds), measured on games of their own before the test's. Its steady ones lie between the
/// lower quartile and the median; above the median are its quick dodges.
class BotReferencedSteering : public SteeringTest {
protected:
    static void SetUpTestSuite() {
        std::vector<float> peaks;
        for (int level = 0; level < 5; ++level) {
            const std::vector<float> some = BotLaneChangePeaks(level);
            peaks.insert(peaks.end(), some.begin(), some.end());
        }
        if (peaks.size() < 15) return;
        std::sort(peaks.begin(), peaks.end());
        botSlow = peaks[peaks.size() / 4];
        botSpeed = peaks[peaks.size() / 2];
        std::printf(
            "careful bot: %zu lane changes, top speed p25 %.2f median %.2f p75 %.2f "
            "units/s\n",
            peaks.size(), botSlow, botSpeed, peaks[peaks.size() * 3 / 4]);
    }
    static inline float botSlow = 0;
    static inline float botSpeed = 0;
};

TEST_F(BotReferencedSteering, KeysAndStickChangeLanesAtTheSpeedOfTheBotsDragsAndLandAlike) {
    ASSERT_GT(botSpeed, 0) << "the bot changed lanes fifteen times or more";
    StartRun();
    // From the middle to a lane 1.5 to the right, by a drag as the bot makes it, by the keys,
    // by the stick.
    Centre();
    const float lane = 1.5f;
    float dragLanded = 0;
    {
        const double t0 = Time::FrameTime();
        while (Time::FrameTime() - t0 < 2.5) {
            Input::Drag({std::clamp((lane - X()) * 6.0f, -30.0f, 30.0f), 0});
            game.RunFrames(1);
        }
        dragLanded = X();
    }
    EXPECT_NEAR(dragLanded, lane, 0.1f);
    struct Way {
        const char* Name;
        std::function<void(bool)> Hold;
    };
    const Way ways[] = {
        {"keys", [](bool on) { Input::SetSteerKey(Engine::SteerKey::Right, on); }},
        {"stick", [](bool on) { Input::SetPadSteer(on ? 1.0f : 0.0f); }},
        {"stick half way", [](bool on) { Input::SetPadSteer(on ? 0.5f : 0.0f); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.Name);
        Centre();
        const double took = SteerTo(lane, way.Hold);
        ASSERT_GT(took, 0) << "reached the lane";
        // Let go on arrival, the runner coasts a little further than the drag that eased in.
        EXPECT_NEAR(X(), dragLanded, 0.3f) << "the same lane, within a body's width";
        if (std::string(way.Name) == "stick half way") {
            EXPECT_GT(took, 1.6 * lane / botSpeed) << "half the stick, about half the speed";
        } else {
            const double speed = lane / took;
            EXPECT_GE(speed, botSlow) << "sideways " << speed << " units/s; the bot's steady "
                                      << botSlow << " to " << botSpeed;
            EXPECT_LE(speed, botSpeed) << "sideways " << speed << " units/s; the bot's steady "
                                       << botSlow << " to " << botSpeed;
        }
    }
}

TEST_F(SteeringTest, OnTheMainPanelSpaceEnterOrAStartTheRunUnlessACardHasTheFocus) {
    const UIFocus* focus = game.GetScene().FindObjectOfType<UIFocus>();
    ASSERT_TRUE(focus);
    // Enter (or A) at once: go.
    Input::PressAction(InputAction::Confirm);
    game.RunFrames(1);
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::Playing);
    EXPECT_FALSE(focus->IsRingShown()) << "nothing has the focus in a run";
    // The arrows steer in a run, they do not move a focus.
    Input::PressAction(InputAction::Right);
    game.RunFrames(1);
    EXPECT_FALSE(focus->IsRingShown());

    game.Game().LoadLevelScene();
    game.RunUntilLevelReady();
    ASSERT_EQ(game.Game().GetEnumGameState(), EnumGameState::NoStart);
    // A key shows the ring on the first card, the next moves it to the other; Enter then
    // presses that card (the gold does not pay: nothing is bought) and the run does not start.
    Input::PressAction(InputAction::Right);
    game.RunFrames(1);
    ASSERT_TRUE(focus->IsRingShown());
    const std::string first = focus->GetFocused()->GetGameObject().GetName();
    Input::PressAction(InputAction::Right);
    game.RunFrames(1);
    const std::string second = focus->GetFocused()->GetGameObject().GetName();
    EXPECT_NE(first, second);
    Input::PressAction(InputAction::Confirm);
    game.RunFrames(1);
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::NoStart);
    // Space always starts.
    Input::PressAction(InputAction::Start);
    game.RunFrames(1);
    EXPECT_EQ(game.Game().GetEnumGameState(), EnumGameState::Playing);
}
