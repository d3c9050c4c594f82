// Screen: the game's area of the window, fitted to the aspects a program allows, centred with
// bars, and the headless size that has no bars.
#include <gtest/gtest.h>

#include "engine/render/Screen.h"

using namespace Engine;

namespace {

class ScreenArea : public ::testing::Test {
protected:
    void TearDown() override {
        Screen::SetAspectRange(0, 0);
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
};

}  // namespace

TEST_F(ScreenArea, FitKeepsTheAllowedAspectsAndCentresTheRest) {
    constexpr float kNarrow = 9.0f / 21.0f, kWide = 9.0f / 16.0f;
    struct Case {
        int W, H;
        float Narrowest, Widest;
        ScreenRect Want;
    };
    for (const Case& c : {
             Case{540, 960, kNarrow, kWide, {0, 0, 540, 960}},     // 9:16 itself
             Case{450, 1000, kNarrow, kWide, {0, 0, 450, 1000}},   // 9:20, within
             Case{300, 533, kNarrow, kWide, {0, 0, 300, 533}},     // the smallest window
             Case{1280, 720, kNarrow, kWide, {437, 0, 405, 720}},  // landscape
             Case{961, 960, kNarrow, kWide, {210, 0, 540, 960}},   // square-ish
             Case{400, 1200, kNarrow, kWide, {0, 133, 400, 933}},  // taller than 9:21
             Case{405, 1200, kNarrow, kWide, {0, 127, 405, 945}},
             Case{100, 5000, kNarrow, kWide, {0, 2383, 100, 233}},  // a sliver
             Case{1280, 720, 0, 0, {0, 0, 1280, 720}},              // any aspect
             Case{1280, 720, kNarrow, 0, {0, 0, 1280, 720}},        // open on the wide side
             Case{400, 1200, 0, kWide, {0, 0, 400, 1200}},          // open on the narrow side
             Case{1, 1, kNarrow, kWide, {0, 0, 1, 1}},
         }) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H);
        EXPECT_EQ(Screen::Fit(c.W, c.H, c.Narrowest, c.Widest), c.Want);
    }
}

TEST_F(ScreenArea, TheWindowSizeIsFittedAndTheHeadlessSizeHasNoBars) {
    Screen::SetAspectRange(9.0f / 21.0f, 9.0f / 16.0f);
    Screen::SetWindowSize(1280, 720);
    EXPECT_TRUE(Screen::IsLetterboxed());
    EXPECT_EQ(Screen::GetSize(), Vector2(405, 720)) << "what cameras and the UI see";
    EXPECT_EQ(Screen::GetWindowWidth(), 1280);
    EXPECT_EQ(Screen::GetWindowHeight(), 720);
    Screen::SetWindowSize(0, 720);  // refused
    EXPECT_EQ(Screen::GetWindowWidth(), 1280);

    // A change of the range applies to the window at once.
    Screen::SetAspectRange(0, 0);
    EXPECT_FALSE(Screen::IsLetterboxed());
    EXPECT_EQ(Screen::GetSize(), Vector2(1280, 720));
    Screen::SetAspectRange(9.0f / 16.0f, 9.0f / 21.0f);  // either order
    EXPECT_EQ(Screen::GetViewport(), (ScreenRect{437, 0, 405, 720}));

    Screen::SetSize(640, 480);
    EXPECT_FALSE(Screen::IsLetterboxed());
    EXPECT_EQ(Screen::GetViewport(), (ScreenRect{0, 0, 640, 480}));
}
