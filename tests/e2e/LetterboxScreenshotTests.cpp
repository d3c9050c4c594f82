// The game in windows of other shapes than a phone's, under the offscreen driver: a wide
// 1280x720 and a tall 405x1200 window show the picture in its largest allowed part, centred
// between dark bars, with the camera, the UI canvas and the pointer all inside that part. Mouse
// events go through SDL and the window backend as a player's would: a click on a button's
// place in the picture presses it, one on the bar beside it nothing, and a drag over the same
// share of the picture steers the runner as far as in a 540x960 window. Set
// BRAWNLANE_KEEP_SCREENSHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/GameBoot.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerController.h"
#include "src/ui/SettingPanel.h"
#include "src/ui/UIManager.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameWindow.h"

using namespace Brawnlane;
using namespace Engine;

namespace {

struct WindowCase {
    const char* Name;
    int Width, Height;
    /// Where the picture must lie (drawable pixels, origin bottom-left).
    ScreenRect Area;
};

// 1280x720: 720 high at 9:16 is 405 wide, centred. 405x1200 is taller than 9:21: 405 wide at
// 9:21 is 945 high, centred. 540x960 is 9:16 itself: no bars. Both pictures are 405 wide, so a
// drag of whole pixels covers the same share of them as one of a 540 px wide picture.
const WindowCase kWide{"Wide", 1280, 720, {437, 0, 405, 720}};
const WindowCase kTall{"Tall", 405, 1200, {0, 127, 405, 945}};
const WindowCase kPhone{"Phone", 540, 960, {0, 0, 540, 960}};

/// A window point (origin top-left) of a point of the picture (origin its bottom-left).
SDL_Point ToWindow(const ScreenRect& area, int windowHeight, Vector2 p) {
    return {area.X + int(std::lround(p.x)), windowHeight - (area.Y + int(std::lround(p.y)))};
}

void PushMouse(Uint32 type, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = at.x;
        e.motion.y = at.y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = at.x;
        e.button.y = at.y;
    }
    SDL_PushEvent(&e);
}

/// One frame as the App runs it: the window's events, then the scene.
void AppFrame(TestSupport::GameWindow& w) {
    w.GetBackend().BeginFrame();
    w.GetScene().Tick(1.0 / 60);
}

class Letterbox : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override {
        LaunchOptions o = TestSupport::GameHarness::DefaultOptions();
        o.WindowWidth = GetParam().Width;
        o.WindowHeight = GetParam().Height;
        ASSERT_NO_FATAL_FAILURE(_window.Open(o));
        for (int i = 0; i < 600 && UIManager::Instance()->LoadingPanelGO->IsActiveSelf(); ++i)
            AppFrame(_window);
        ASSERT_FALSE(UIManager::Instance()->LoadingPanelGO->IsActiveSelf());
        ASSERT_EQ(Screen::GetWindowWidth(), GetParam().Width) << "offscreen: points are pixels";
        ASSERT_EQ(Screen::GetWindowHeight(), GetParam().Height);
    }

    TestSupport::GameWindow _window;
};

}  // namespace

TEST_P(Letterbox, ThePictureFillsTheCentredAreaBetweenBars) {
    const WindowCase& c = GetParam();
    const ScreenRect area = Screen::GetViewport();
    EXPECT_EQ(area, c.Area);
    EXPECT_EQ(Input::GetScreenSize(), Vector2(area.Width, area.Height));
    const float aspect = float(area.Width) / float(area.Height);
    EXPECT_NEAR(Camera::GetMain()->GetAspect(), aspect, 1e-4f) << "not stretched";
    const Canvas& canvas = *UIManager::Instance()->GetComponentInParent<Canvas>();
    const Vector2 covered = canvas.GetSize() * canvas.GetScaleFactor();
    EXPECT_NEAR(covered.x, area.Width, 0.5f);
    EXPECT_NEAR(covered.y, area.Height, 0.5f);

    const PixelImage shot = _window.Frames(2);
    TestSupport::GameWindow::Keep(shot, "letterbox_" + std::string(c.Name) + ".png");
    ASSERT_EQ(shot.GetWidth(), c.Width) << "the whole window, bars and all";
    ASSERT_EQ(shot.GetHeight(), c.Height);
    const Color bar = GameInfo().BarColor;
    int barPixels = 0, barColoured = 0, inside = 0, insideBarColoured = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x) {
            const bool isBar = TestSupport::Near(shot.At(x, y), bar, 2);
            if (x < area.X || x >= area.X + area.Width || y < area.Y || y >= area.Y + area.Height) {
                ++barPixels;
                barColoured += isBar ? 1 : 0;
            } else {
                ++inside;
                insideBarColoured += isBar ? 1 : 0;
            }
        }
    EXPECT_EQ(barColoured, barPixels) << "every pixel beside the picture is the bars' colour";
    EXPECT_LT(insideBarColoured, inside / 100) << "the picture covers its area";
    // The picture reaches each edge of its area: none of its outermost rows and columns is bar.
    auto edge = [&](int x0, int y0, int x1, int y1) {
        return TestSupport::GameWindow::Count(shot, bar, x0, y0, x1, y1, 2);
    };
    const int right = area.X + area.Width, top = area.Y + area.Height;
    EXPECT_LT(edge(area.X, area.Y, area.X + 1, top), area.Height / 10) << "left edge";
    EXPECT_LT(edge(right - 1, area.Y, right, top), area.Height / 10) << "right edge";
    EXPECT_LT(edge(area.X, area.Y, right, area.Y + 1), area.Width / 10) << "bottom edge";
    EXPECT_LT(edge(area.X, top - 1, right, top), area.Width / 10) << "top edge";
}

TEST_P(Letterbox, AClickPressesTheButtonUnderItAndOneOnTheBarNothing) {
    const WindowCase& c = GetParam();
    const ScreenRect area = Screen::GetViewport();
    Transform* settingsBtn =
        UIManager::Instance()->GetTransform().GetParent()->Find("MainPanel/SettingsBtn");
    ASSERT_TRUE(settingsBtn);
    Vector3 corners[4];
    settingsBtn->GetGameObject().GetComponent<RectTransform>()->GetWorldCorners(corners);
    const Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    const GameObject& settings = UIManager::Instance()->SettingPanel->GetGameObject();
    auto click = [&](SDL_Point at) {
        PushMouse(SDL_MOUSEMOTION, at);
        PushMouse(SDL_MOUSEBUTTONDOWN, at);
        AppFrame(_window);
        PushMouse(SDL_MOUSEBUTTONUP, at);
        AppFrame(_window);
        _window.Seconds(0.5);
    };
    ASSERT_FALSE(settings.IsActiveInHierarchy());

    // The bar level with the button (the wide window) or straight above it (the tall one).
    const SDL_Point onButton = ToWindow(area, c.Height, centre);
    SDL_Point onBar = onButton;
    if (area.X > 0)
        onBar.x = area.X / 2;
    else
        onBar.y = (c.Height - area.Y - area.Height) / 2;
    click(onBar);
    EXPECT_FALSE(settings.IsActiveInHierarchy()) << "a click on the bar opens nothing";
    EXPECT_NE(GameManager::Existing()->GetEnumGameState(), EnumGameState::Playing)
        << "nor starts the run";

    click(onButton);
    EXPECT_TRUE(settings.IsActiveInHierarchy()) << "the button at its place in the picture";
}

INSTANTIATE_TEST_SUITE_P(Windows, Letterbox, ::testing::Values(kWide, kTall),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(LetterboxSteering, ADragOverTheSameShareOfThePictureReachesTheSameLane) {
    std::vector<float> lanes;
    for (const WindowCase& c : {kPhone, kWide, kTall}) {
        SCOPED_TRACE(c.Name);
        TestSupport::GameWindow window;
        LaunchOptions o = TestSupport::GameHarness::DebugOptions();
        o.Seed = 7;
        o.WindowWidth = c.Width;
        o.WindowHeight = c.Height;
        ASSERT_NO_FATAL_FAILURE(window.Open(o));
        auto runner = [] {
            GameManager* gm = GameManager::Existing();
            return gm ? gm->PlayerCtrl.Get() : nullptr;
        };
        for (int i = 0; i < 240 && !(runner() && runner()->GetPlayerState() == PlayerState::Idle);
             ++i)
            AppFrame(window);
        ASSERT_TRUE(runner() && runner()->GetPlayerState() == PlayerState::Idle);
        window.Seconds(0.6);  // the level's short debug wait before it is ready to start
        const ScreenRect area = Screen::GetViewport();
        ASSERT_EQ(area, c.Area);
        const float start = runner()->GetTransform().GetPosition().x;

        // 4 px a frame of a 540 px wide picture (3 of a 405 px one) for 20 frames, rightwards,
        // from a third of the way across.
        auto at = [&](int step) {
            const float share = 1.0f / 3 + 4.0f * float(step) / 540;
            return ToWindow(area, c.Height, {share * area.Width, area.Height * 0.5f});
        };
        AppFrame(window);  // what the window posted at start
        PushMouse(SDL_MOUSEBUTTONDOWN, at(0));
        AppFrame(window);
        for (int i = 1; i <= 20; ++i) {
            PushMouse(SDL_MOUSEMOTION, at(i));
            AppFrame(window);
        }
        PushMouse(SDL_MOUSEBUTTONUP, at(20));
        AppFrame(window);
        EXPECT_EQ(runner()->GetPlayerState(), PlayerState::Normal) << "the drag started the run";
        window.Seconds(0.5);
        lanes.push_back(runner()->GetTransform().GetPosition().x - start);
    }
    ASSERT_EQ(lanes.size(), 3u);
    EXPECT_GT(lanes[0], 0.5f) << "the drag steered";
    EXPECT_NEAR(lanes[1], lanes[0], 0.05f) << "wide window";
    EXPECT_NEAR(lanes[2], lanes[0], 0.05f) << "tall window";
}
