// The dash and the finish as the game camera draws them, under SDL's offscreen driver, on the
// shipped module templates: crowd people knocked off in flight above both roadsides, the finish
// people's labels in their multipliers' colours, and the confetti of the finish in many hues.
// Set BRAWNLANE_KEEP_SCREENSHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/StepInterpolation.h"
#include "engine/platform/AppBackend.h"
#include "engine/platform/AppOptions.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "src/GameBoot.h"
#include "src/core/EventUtil.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/game/LaunchOptions.h"
#include "src/player/PlayerController.h"
#include "src/track/ColouredEf.h"
#include "src/track/DashArea.h"
#include "src/track/ScorePeopleItem.h"
#include "tests/support/GameWindow.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestBoot.h"
#include "tests/support/TrackKit.h"

using namespace Brawnlane;
using namespace Engine;

namespace {

/// Hue in degrees of a saturated, bright pixel; -1 for greys, darks and pale tints.
float HueOf(const Rgba8& p) {
    const float r = p.r / 255.0f, g = p.g / 255.0f, b = p.b / 255.0f;
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // The chroma test also keeps the division below away from zero: a pure grey has mx equal to mn
    // and returns here.
    if (mx < 0.35f || mx - mn < 0.3f) return -1;
    const float d = mx - mn;
    // Worked values: (255, 128, 0) gives (0.502 - 0) / 1 = 0.502, so about 30 degrees. For (255,
    // 0, 128) the first branch gives -0.502, because fmod keeps the sign of its first argument.
    float h = mx == r ? std::fmod((g - b) / d, 6.0f) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
    h *= 60;
    // Negative angles come from reds leaning to blue: -30.1 becomes 329.9, so a coloured pixel is
    // never mistaken for the -1 of a colourless one.
    return h < 0 ? h + 360 : h;
}

// Opens the real game in a window for each test and hands it over once the player stands idle. The
// tests then build a track module, place the runner at it, let game time pass and measure pixels
// of the drawn picture.
class TrackScreens : public ::testing::Test {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    void SetUp() override {
        LaunchOptions options = TestSupport::TestBoot::DefaultOptions();
        options.Debug = true;
        options.Seed = 11;
        options.WindowWidth = kWidth;
        options.WindowHeight = kHeight;
        // A fatal assertion inside Open would only leave Open itself; the macro makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(window.Open(options));
        // At most 240 ticks of 1/60 s, so 4 s of game time; a boot that never reaches Idle fails
        // the assertion below instead of looping on.
        for (int i = 0; i < 240 && !Ready(); ++i)
            window.GetScene().Tick(1.0 / 60);
        ASSERT_TRUE(Ready());
        Seconds(0.6);
    }

    // The manager and the player are checked for null because this is polled during the boot.
    // Runner() skips those checks, so it may be called only once this has returned true.
    bool Ready() {
        GameManager* gm = GameManager::Existing();
        return gm && gm->PlayerCtrl && gm->PlayerCtrl->GetPlayerState() == PlayerState::Idle;
    }
    PlayerController& Runner() { return *GameManager::Existing()->PlayerCtrl; }
    void Seconds(double s) { window.Seconds(s); }
    PixelImage Draw(const char* keepName) {
        PixelImage image = window.Draw();
        TestSupport::GameWindow::Keep(image, keepName);
        return image;
    }
    Camera& Cam() { return *CameraManager::Instance()->GetGameObject().GetComponent<Camera>(); }

    TestSupport::GameWindow window;
};

}  // namespace

TEST_F(TrackScreens, KnockedOffPeopleFlyAboveBothRoadsides) {
    GameObject& dash = TestSupport::BuildModule("Prefabs/Track/Dash", 300);
    TestSupport::PlaceRunner(Runner(), {0, 0, 300.2f});
    EventUtil::SendMessage(EventEnum::GameStart);
    DashArea* area = dash.GetComponentInChildren<DashArea>();
    ASSERT_TRUE(area && area->GetCrowd());
    // Until the first people are on their way down to the mats.
    auto people = area->GetCrowd()->GetComponentsInChildren<ScorePeopleItem>();
    // Both counters start again in every frame: one picture is drawn afterwards, so people must be
    // up on both sides in the same frame. The loop gives up after 120 frames, 2 s.
    int leftUp = 0, rightUp = 0;
    for (int frame = 0; frame < 120 && (leftUp == 0 || rightUp == 0); ++frame) {
        Seconds(1.0 / 60);
        leftUp = rightUp = 0;
        for (ScorePeopleItem* p : people) {
            const Vector3 at = p->GetTransform().GetPosition();
            if (p->GetFlyState() != 1 || at.y < 1) continue;
            leftUp += at.x < -2.6f ? 1 : 0;
            rightUp += at.x > 2.6f ? 1 : 0;
        }
    }
    ASSERT_GT(leftUp, 0) << "someone is in the air over the left roadside";
    ASSERT_GT(rightUp, 0) << "and over the right one";
    const PixelImage image = Draw("dash_flight.png");
    // Each person in the air over a roadside is drawn there: its shirt's pixels around its
    // place on screen, outside the track's edges at its depth.
    int leftSeen = 0, rightSeen = 0;
    // The filter matches the one in the waiting loop. Its limit of 2.6 lies 0.1 outside the track
    // edge of 2.5 that is projected below.
    for (ScorePeopleItem* p : people) {
        const Vector3 at = p->GetTransform().GetPosition();
        if (p->GetFlyState() != 1 || at.y < 1 || std::abs(at.x) < 2.6f) continue;
        const Vector3 s = Cam().WorldToScreenPoint(at + Vector3{0, 0.9f, 0});
        // The edge is projected at the person's own z, since perspective draws the track narrower
        // with distance and one fixed screen column would not do.
        const Vector3 edge = Cam().WorldToScreenPoint({at.x < 0 ? -2.5f : 2.5f, 0, at.z});
        if (s.z <= 0) continue;
        EXPECT_TRUE(at.x < 0 ? s.x < edge.x : s.x > edge.x) << p->GetGameObject().GetPath();
        // Counts pixels with a hue in a 25 by 25 square, 625 in all; more than 20 make the person
        // count as seen.
        int coloured = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx)
                coloured += HueOf(image.At(int(s.x) + dx, int(s.y) + dy)) >= 0 ? 1 : 0;
        if (coloured > 20) (at.x < 0 ? leftSeen : rightSeen)++;
    }
    EXPECT_GT(leftSeen, 0);
    EXPECT_GT(rightSeen, 0);
}

TEST_F(TrackScreens, FinishLabelsShowTheirMultipliersInTheirColours) {
    GameObject& finish = TestSupport::BuildModule("Prefabs/Track/Finish", 300);
    TestSupport::PlaceRunner(Runner(), {0, 0, 301});
    Seconds(0.2);  // the steps draw their multipliers before their first frame
    const PixelImage image = Draw("finish_labels.png");
    int checked = 0;
    for (ScorePeopleItem* p : finish.GetComponentsInChildren<ScorePeopleItem>()) {
        TextMesh* label = p->GetScoreText();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), "x" + std::to_string(p->GetScoreMultip()));
        // The text of every label has been compared by now; only the colour check is limited to
        // score types up to 4.
        if (p->ScoreType > 4) continue;  // farther up, the labels get small
        const Vector3 s = Cam().WorldToScreenPoint(label->GetTransform().GetPosition());
        ASSERT_GT(s.z, 0);
        const Color want = label->GetColor();
        int near = 0;
        for (int dy = -14; dy <= 14; ++dy)
            for (int dx = -24; dx <= 24; ++dx) {
                const Rgba8 px = image.At(int(s.x) + dx, int(s.y) + dy);
                // Sum of the three channel differences: 20 levels off in each gives 60 / 255 =
                // 0.235 and counts, 22 off in each gives 0.259 and doesn't. This lets softened
                // glyph edges through.
                const float d = std::abs(px.r / 255.0f - want.r) +
                                std::abs(px.g / 255.0f - want.g) + std::abs(px.b / 255.0f - want.b);
                near += d < 0.25f ? 1 : 0;
            }
        EXPECT_GT(near, 12) << p->GetGameObject().GetPath() << " shows x" << p->GetScoreMultip()
                            << " in its colour";
        ++checked;
    }
    // Without this the test would pass on a finish with no people, as the loop would check
    // nothing.
    EXPECT_GE(checked, 5);
}

TEST_F(TrackScreens, TheFinishConfettiFliesInManyHues) {
    GameObject& finish = TestSupport::BuildModule("Prefabs/Track/Finish", 300);
    TestSupport::PlaceRunner(Runner(), {0, 0, 301});
    Seconds(0.2);
    // Taken before the event as the reference, so that colours of the finish itself don't count as
    // confetti.
    const PixelImage before = Draw("finish_before.png");
    EventUtil::SendMessage(EventEnum::GameEndPoint);
    Seconds(0.7);
    const PixelImage after = Draw("finish_confetti.png");
    int buckets[12] = {};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgba8 a = after.At(x, y), b = before.At(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 60) continue;
            const float h = HueOf(a);
            // Twelve buckets of 30 degrees: hue 95 falls in bucket 3. The modulo catches a hue
            // that rounds up to exactly 360, which would otherwise index bucket 12.
            if (h >= 0) ++buckets[int(h / 30) % 12];
        }
    // A hue counts only from 15 changed pixels on, so a few stray ones can't make up a colour.
    int hues = 0;
    for (int n : buckets)
        hues += n >= 15 ? 1 : 0;
    EXPECT_GE(hues, 5);
    EXPECT_FALSE(finish.GetComponentsInChildren<ColouredEf>().empty());
}
