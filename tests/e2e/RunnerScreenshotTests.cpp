// The runner as the game draws it, under SDL's offscreen driver: the real game scene, the
// runner template and its camera. Each picture is drawn twice at the same instant, with and
// without one part (the barbell, the dash trail); the pixels that differ are that part, and
// their place on screen is checked: the barbell across the runner, the trail behind both bar
// ends, and on a plank the heavier end lower on screen. Mouse, finger and key events go through
// SDL and the window backend as a player's would, and the runner is drawn moving with the hand
// every frame. Set BRAWNLANE_KEEP_SCREENSHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/StepInterpolation.h"
#include "engine/platform/AppBackend.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderSystem.h"
#include "src/GameBoot.h"
#include "src/core/EventUtil.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/game/LaunchOptions.h"
#include "src/player/BarbellController.h"
#include "src/player/DiscItem.h"
#include "src/player/PlayerController.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestBoot.h"

using namespace Brawnlane;
using namespace Engine;

namespace {

struct Mask {
    std::vector<Vector2> Pixels;
    /// Pixels left of x0, right of x1.
    int CountLeftOf(float x0) const {
        int n = 0;
        for (const Vector2& p : Pixels)
            n += p.x < x0 ? 1 : 0;
        return n;
    }
    int CountRightOf(float x1) const {
        int n = 0;
        for (const Vector2& p : Pixels)
            n += p.x > x1 ? 1 : 0;
        return n;
    }
    float MeanY(bool right, float edge) const {
        float sum = 0;
        int n = 0;
        for (const Vector2& p : Pixels)
            if (right ? p.x > edge : p.x < edge) {
                sum += p.y;
                ++n;
            }
        return n ? sum / float(n) : -1;
    }
};

class RunnerScreens : public ::testing::Test {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    void SetUp() override {
        LaunchOptions options = TestSupport::TestBoot::DefaultOptions();
        options.Debug = true;
        options.Seed = 7;
        options.WindowWidth = kWidth;
        options.WindowHeight = kHeight;
        ASSERT_NO_FATAL_FAILURE(window.Open(options));
        for (int i = 0; i < 240 && !Ready(); ++i)
            window.GetScene().Tick(1.0 / 60);
        ASSERT_TRUE(Ready());
        Seconds(0.6);  // the level's short debug wait before it is ready to start
    }

    bool Ready() {
        GameManager* gm = GameManager::Existing();
        return gm && gm->PlayerCtrl && gm->PlayerCtrl->GetPlayerState() == PlayerState::Idle;
    }
    PlayerController& Runner() { return *GameManager::Existing()->PlayerCtrl; }
    void Seconds(double s) { window.Seconds(s); }
    /// The present instant drawn again, as the frame draws it.
    PixelImage Draw() { return window.Draw(); }
    /// The pixels `part` covers at this instant.
    Mask PixelsOf(GameObject& part, const char* keepName) {
        const PixelImage with = Draw();
        part.SetActive(false);
        const PixelImage without = Draw();
        part.SetActive(true);
        TestSupport::GameWindow::Keep(with, keepName);
        Mask m;
        for (int y = 0; y < with.GetHeight(); ++y)
            for (int x = 0; x < with.GetWidth(); ++x) {
                const Rgba8 a = with.At(x, y), b = without.At(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30)
                    m.Pixels.push_back({float(x), float(y)});
            }
        return m;
    }
    /// The runner's screen column.
    float RunnerX() {
        const Camera* cam = CameraManager::Instance()->GetGameObject().GetComponent<Camera>();
        return cam->WorldToScreenPoint(Runner().GetTransform().GetPosition()).x;
    }

    TestSupport::GameWindow window;
};

}  // namespace

TEST_F(RunnerScreens, TheBarbellLiesAcrossTheRunnerAndTheDashTrailFollowsBothEnds) {
    EventUtil::SendMessage(EventEnum::GameStart);
    Seconds(0.8);
    const float cx = RunnerX();
    const float side = kWidth * 0.2f;
    const Mask bar = PixelsOf(Runner().BarbellCtrl->GetGameObject(), "runner_run.png");
    EXPECT_GT(bar.CountLeftOf(cx - side), 40) << "the bar reaches out on the left";
    EXPECT_GT(bar.CountRightOf(cx + side), 40) << "and on the right";

    Runner().UpdatePlayerState(PlayerState::Dash);
    Seconds(0.5);
    GameObject& trails = *Runner().BarbellTrailObj;
    ASSERT_TRUE(trails.IsActiveSelf());
    const Mask trail = PixelsOf(trails, "runner_dash.png");
    EXPECT_GT(trail.CountLeftOf(cx - side), 40) << "a trail behind the left end";
    EXPECT_GT(trail.CountRightOf(cx + side), 40) << "and behind the right end";
}

TEST_F(RunnerScreens, OnAPlankTheHeavierEndIsLowerOnScreen) {
    EventUtil::SendMessage(EventEnum::GameStart);
    Seconds(0.5);
    BarbellController& barbell = *Runner().BarbellCtrl;
    barbell.RemoveAllDiscItem(true);
    Runner().UpdateDiscNum(6);
    for (const auto& d :
         std::vector(barbell.GetRightBar().begin(), barbell.GetRightBar().end() - 1)) {
        barbell.RemoveDiscItem(d.Get());
        d->Rlease();
    }
    ASSERT_EQ(barbell.GetDiffValue(), 2);
    Runner().UpdatePlayerState(PlayerState::SinglePlankBridge);
    Seconds(1.5);
    const float cx = RunnerX();
    const float side = kWidth * 0.2f;
    const Mask bar = PixelsOf(barbell.GetGameObject(), "runner_plank.png");
    const float left = bar.MeanY(false, cx - side), right = bar.MeanY(true, cx + side);
    ASSERT_GT(left, 0);
    ASSERT_GT(right, 0);
    // The surplus (the barbell's left stack) sits at the runner's right, seen from behind.
    EXPECT_LT(right, left - 8) << "the heavy end is drawn lower";
}

TEST_F(RunnerScreens, MouseFingerAndKeysStartTheRunAndSteerItSmoothly) {
    // The events the window hands the input (its translation of SDL's is tested with the
    // engine), 60 frames a second.
    enum class Hand { Mouse, Finger, Keys };
    auto frame = [&] {
        window.GetBackend().BeginFrame();
        window.GetScene().Tick(1.0 / 60);
    };
    const float y = kHeight / 2.0f;
    auto press = [&](Hand hand, bool down, float x) {
        if (hand == Hand::Mouse)
            down ? Input::PointerDown({x, y}) : Input::PointerUp({x, y});
        else if (hand == Hand::Finger)
            down ? Input::FingerDown(7, {x, y}) : Input::FingerUp(7, {x, y});
        else
            Input::SetSteerKey(SteerKey::Right, down);
    };
    auto move = [&](Hand hand, float x) {
        if (hand == Hand::Mouse) Input::PointerMove({x, y});
        if (hand == Hand::Finger) Input::FingerMove(7, {x, y});
    };
    window.GetBackend().BeginFrame();  // what the window posted at start
    StepInterpolation& interp = StepInterpolation::Of(window.GetScene());
    for (const Hand hand : {Hand::Mouse, Hand::Finger, Hand::Keys}) {
        SCOPED_TRACE(int(hand));
        Transform& body = Runner().GetTransform();
        const bool running = Runner().GetPlayerState() == PlayerState::Normal;
        float x = 100;
        press(hand, true, x);
        frame();
        std::vector<float> drawn;
        for (int i = 0; i < 40; ++i) {  // 2 px a frame: 120 px a second, rightwards
            x += 2;
            move(hand, x);
            frame();
            interp.BeginDraw(Time::FixedStepFraction());
            drawn.push_back(body.GetPosition().x);
            interp.EndDraw();
        }
        press(hand, false, x);
        frame();
        EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Normal) << "the drag started the run";
        if (!running) {
            EXPECT_EQ(GameManager::Existing()->GetEnumGameState(), EnumGameState::Playing);
        }
        // After the start, every frame shows the runner further right: no frame stands still.
        for (std::size_t i = 12; i < drawn.size(); ++i)
            EXPECT_GT(drawn[i] - drawn[i - 1], 0.01f) << "frame " << i;
        Seconds(0.5);
        body.SetPosition({-1.5f, body.GetPosition().y, body.GetPosition().z});
        Seconds(0.1);
    }
}

TEST_F(RunnerScreens, AFullBarShowsDiscsOnBothEndsAndABulkierRunner) {
    struct Look {
        Mask Discs, Body;
    };
    auto look = [&](int discs, const char* name) {
        Runner().UpdateDiscNum(discs);
        Seconds(3);  // the body grows into its new shape
        BarbellController& bar = *Runner().BarbellCtrl;
        // The discs alone: the bar's pixels without and with every disc hidden.
        std::vector<GameObject*> shown;
        for (const auto* end : {&bar.GetLeftBar(), &bar.GetRightBar()})
            for (const auto& d : *end)
                shown.push_back(&d->GetGameObject());
        Look l;
        for (GameObject* d : shown)
            d->SetActive(false);
        const Mask bare = PixelsOf(bar.GetGameObject(), name);
        for (GameObject* d : shown)
            d->SetActive(true);
        const Mask loaded = PixelsOf(bar.GetGameObject(), name);
        l.Discs.Pixels.resize(loaded.Pixels.size() > bare.Pixels.size()
                                  ? loaded.Pixels.size() - bare.Pixels.size()
                                  : 0);
        l.Body = PixelsOf(Runner().BipTrans->GetGameObject(), name);
        return l;
    };
    const float cx = RunnerX();
    const Look empty = look(0, "bar_empty.png");
    BarbellController& bar = *Runner().BarbellCtrl;
    EXPECT_TRUE(empty.Discs.Pixels.empty());
    const Look full = look(Runner().GetInitLimitValue(), "bar_full.png");
    EXPECT_GT(full.Discs.Pixels.size(), 400u) << "discs drawn on the bar";
    // Both ends: the outermost disc of each end is drawn, on opposite sides of the runner.
    std::vector<bool> rightOfRunner;
    for (const auto* end : {&bar.GetLeftBar(), &bar.GetRightBar()}) {
        const Mask m = PixelsOf(end->back()->GetGameObject(), "bar_full_end.png");
        EXPECT_GT(m.Pixels.size(), 20u);
        rightOfRunner.push_back(m.CountRightOf(cx) > m.CountLeftOf(cx));
    }
    EXPECT_NE(rightOfRunner[0], rightOfRunner[1]);
    // The bar runs on past the outermost disc on either side, its caps drawn there.
    const Camera* cam = CameraManager::Instance()->GetGameObject().GetComponent<Camera>();
    auto fromCentre = [&](const Transform& t) {
        return std::abs(cam->WorldToScreenPoint(t.GetPosition()).x - cx);
    };
    for (const char* capName : {"Cap L", "Cap R"}) {
        Transform& cap = *bar.GetTransform().Find(capName);
        const auto& end = cap.GetLocalPosition().x < 0 ? bar.GetLeftBar() : bar.GetRightBar();
        EXPECT_GT(fromCentre(cap), fromCentre(end.back()->GetTransform()) + 3) << capName;
        EXPECT_GT(PixelsOf(cap.GetGameObject(), "bar_cap.png").Pixels.size(), 0u) << capName;
    }
    EXPECT_GT(full.Body.Pixels.size(), empty.Body.Pixels.size() * 5 / 4) << "a bulkier body";
}

TEST_F(RunnerScreens, KnockedOffDiscsLieOnTheTrack) {
    EventUtil::SendMessage(EventEnum::GameStart);
    Seconds(0.3);
    Runner().UpdateDiscNum(12);
    BarbellController& bar = *Runner().BarbellCtrl;
    std::vector<Ref<DiscItem>> discs(bar.GetLeftBar());
    discs.insert(discs.end(), bar.GetRightBar().begin(), bar.GetRightBar().end());
    Runner().PlayerDead(true, EnumFailureReasons::CrashBarrierWall);
    Seconds(2);
    int seen = 0;
    for (const auto& d : discs) {
        ASSERT_TRUE(d && d->GetGameObject().IsActiveSelf());
        EXPECT_LT(d->GetTransform().GetPosition().y, 0.6f) << "lying on the track";
        seen += PixelsOf(d->GetGameObject(), "discs_dropped.png").Pixels.size() > 10 ? 1 : 0;
    }
    EXPECT_GE(seen, 8) << "most of them in sight";
}
