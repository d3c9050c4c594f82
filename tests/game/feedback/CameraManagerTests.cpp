// The follow camera in the real game scene, stepped in 0.02 s physics steps: the jump to the
// view, the damped follow, the shake and the three background looks.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "src/core/GameLayer.h"
#include "src/feedback/CameraManager.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using Engine::Color;
using Engine::Vector3;

namespace {

constexpr double kStep = 0.02;  // one frame of this length runs exactly one physics step

// Each test starts with the camera resting exactly on the view of a target that only the test
// moves. Steps() advances the scene by whole physics steps, and the helpers work out where an
// undisturbed camera should be, so any difference can be put down to a shake.
class CameraManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shake's remaining time and strength are static and outlive the scene, so they are
        // set before the game runs. TearDown() clears the time again, so a shake left unfinished
        // does not reach a later test.
        CameraManager::seconds = 0;
        CameraManager::quake = 0.2f;
        game.RunUntilLevelReady();
        camera = CameraManager::Instance();
        ASSERT_NE(camera, nullptr);
        // A target of the test's own, so nothing else moves it.
        target = &game.GetScene().CreateGameObject("Target").GetTransform();
        // The target is placed and assigned before the jump, because ImmediateLookAt() goes to the
        // view of whatever target is current.
        target->SetPosition({0, 0, 10});
        camera->TargetTrans = target;
        camera->ImmediateLookAt();
    }
    void TearDown() override { CameraManager::seconds = 0; }

    void Steps(int n) { game.GetScene().RunFrames(n, kStep); }
    Vector3 Position() const { return camera->GetTransform().GetPosition(); }
    Vector3 View() const { return target->GetPosition() + camera->PlayerViewInfo.position; }
    /// Where one undisturbed follow step takes the camera from `from`.
    Vector3 Followed(const Vector3& from) const {
        // With a damping of 3 and a step of 0.02 s, k is 0.06: a camera 1 unit off to the side
        // closes 0.06 of it in one step. The height is damped the same way, while z takes the
        // view's value outright.
        const float k = camera->Damping * float(kStep);
        const Vector3 v = View();
        return {from.x + (v.x - from.x) * k, from.y + (v.y - from.y) * k, v.z};
    }
    /// Runs `steps` steps and counts those on which the camera left its follow position,
    /// checking each displacement is at most `amplitude`.
    int DisplacedSteps(int steps, float amplitude) {
        int displaced = 0;
        for (int i = 0; i < steps; ++i) {
            // Worked out afresh from the actual position, since a shaken camera starts its next
            // step from where the shake left it. Each displacement is therefore measured alone and
            // does not add up over the steps.
            const Vector3 expected = Followed(Position());
            Steps(1);
            const float off = glm::length(Position() - expected);
            EXPECT_LE(off, amplitude + 1e-5f) << "step " << i;
            // The small tolerance keeps rounding from counting as a shake. Called with an
            // amplitude of 0, the method checks that the camera follows undisturbed.
            if (off > 1e-5f) ++displaced;
        }
        return displaced;
    }

    TestSupport::GameHarness game{{}, TestSupport::GameHarness::DebugOptions()};
    CameraManager* camera = nullptr;
    Engine::Transform* target = nullptr;
};

// Compares red, green and blue one by one. A channel that is equal in both end colours is skipped,
// because no value could lie strictly between them.
bool StrictlyBetween(const Color& c, const Color& a, const Color& b) {
    const float v[] = {c.r, c.g, c.b}, x[] = {a.r, a.g, a.b}, y[] = {b.r, b.g, b.b};
    for (int i = 0; i < 3; ++i) {
        if (x[i] == y[i]) continue;
        if (!(v[i] > std::min(x[i], y[i]) && v[i] < std::max(x[i], y[i]))) return false;
    }
    return true;
}

}  // namespace

TEST_F(CameraManagerTest, ImmediateLookAtLandsExactlyOnTheView) {
    target->SetPosition({37, 4, 812});
    camera->ImmediateLookAt();
    EXPECT_EQ(Position(), View());
    const Vector3 angles = camera->GetTransform().GetEulerAngles();
    const Vector3 rotate = camera->PlayerViewInfo.rotate;
    // Angles that differ by full turns count as equal: 340 against -20 gives 720, and the
    // remainder is 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(std::fmod(angles[i] - rotate[i] + 360.0f, 360.0f), 0, 1e-3f) << "axis " << i;
}

TEST_F(CameraManagerTest, SidewaysIsDampedWhileForwardIsFollowedInTheSameStep) {
    // The shares below are worked out for this damping, so a changed value stops the test here
    // instead of failing on the numbers. Each step closes 6% of what is left of a gap of exactly 1
    // unit, so the distance covered equals the share.
    ASSERT_FLOAT_EQ(camera->Damping, 3);
    const float startX = Position().x;
    target->SetPosition(target->GetPosition() + Vector3{1, 0, 1});
    const float closed[] = {0.06f, 0.1164f, 0.169416f};  // 1 - 0.94^n
    for (float share : closed) {
        Steps(1);
        EXPECT_NEAR(Position().x - startX, share, 1e-5f);
        EXPECT_FLOAT_EQ(Position().z, View().z);
    }
}

TEST_F(CameraManagerTest, WithoutATargetTheCameraStandsStill) {
    // Moved away first, so a camera that still followed would have a gap to close and would be
    // seen moving.
    target->SetPosition({5, 1, 40});
    camera->TargetTrans = nullptr;
    const Vector3 before = Position();
    Steps(20);
    EXPECT_EQ(Position(), before);
}

TEST_F(CameraManagerTest, AShakeDisplacesOnFiveStepsAndTheNextPutsZBackOnTheFollowLine) {
    // 0.1 s is five steps of 0.02 s. The remaining time must then be exactly 0, with no rounding
    // remainder that would displace a sixth step.
    camera->ShakeFor(0.1f, 0.07f);
    EXPECT_EQ(DisplacedSteps(5, 0.07f), 5);
    EXPECT_EQ(CameraManager::seconds, 0);
    Steps(1);
    EXPECT_FLOAT_EQ(Position().z, View().z);
    EXPECT_EQ(DisplacedSteps(10, 0), 0);
}

TEST_F(CameraManagerTest, ASecondShakeReplacesTheFirst) {
    camera->ShakeFor(0.1f, 0.07f);
    EXPECT_EQ(DisplacedSteps(2, 0.07f), 2);
    // Three steps of the first shake are still to come at this point. The new one lasts 0.04 s, so
    // two displaced steps out of four, all within 0.01, show that neither the old length nor the
    // old strength lives on.
    camera->ShakeFor(0.04f, 0.01f);
    EXPECT_EQ(DisplacedSteps(4, 0.01f), 2);
}

TEST_F(CameraManagerTest, AShakeWithoutATargetWaitsForTheNextTarget) {
    camera->TargetTrans = nullptr;
    camera->ShakeFor(0.1f, 0.07f);
    const Vector3 before = Position();
    Steps(10);
    EXPECT_EQ(Position(), before);
    // The countdown stands still without a target, so the full 0.1 s is left and five of the seven
    // steps below are displaced.
    EXPECT_FLOAT_EQ(CameraManager::seconds, 0.1f);
    camera->TargetTrans = target;
    camera->ImmediateLookAt();
    EXPECT_EQ(DisplacedSteps(7, 0.07f), 5);
}

TEST_F(CameraManagerTest, DashAndFinishLooksHideTheSceneryAtOnceAndTweenTheColour) {
    Engine::Camera& cam = *camera->MainCamera;
    const BgColorStruct& colours = game.Data().GameDataCfg->bgColorStruct;
    Engine::RenderSettings* fog = Engine::RenderSettings::GetActive(game.GetScene());
    ASSERT_NE(fog, nullptr);
    struct Case {
        CameraBGState State;
        Color Target;
        bool Scenery;
        float Distance;
    };
    const Case cases[] = {
        // state, colour, layer 13 drawn, its distance
        {CameraBGState::Attack, colours.AttackColor, false, 0},
        {CameraBGState::Diamond, colours.DiamondColor, false, 0},
        {CameraBGState::Normal, colours.NormalColor, true, 1000},
    };
    // Each look starts from the colour the previous one reached. Normal comes last, so the scenery
    // is checked coming back after it was hidden.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Engine::EnumName(c.State)));
        const Color from = cam.BackgroundColor;
        camera->ChangeCameraBGState(c.State);
        // No frame has run since the call, so the mask and the distances must change inside it;
        // only the colour takes time.
        EXPECT_EQ(cam.CullingMask.Contains(GameLayer::Background), c.Scenery);
        for (int layer = 0; layer < 32; ++layer)
            EXPECT_EQ(cam.LayerCullDistances[layer],
                      layer == GameLayer::Background ? c.Distance : 80.0f)
                << "layer " << layer;
        game.RunSeconds(0.25);
        EXPECT_TRUE(StrictlyBetween(cam.BackgroundColor, from, c.Target));
        EXPECT_EQ(fog->FogColor, cam.BackgroundColor) << "the fog goes with the backdrop";
        // Together with the first wait this passes half a second by one frame, so the tween must
        // have landed exactly on its target.
        game.RunSeconds(0.25 + 1.0 / 60);
        EXPECT_EQ(cam.BackgroundColor, c.Target);
        EXPECT_EQ(fog->FogColor, c.Target);
    }
}

TEST_F(CameraManagerTest, TheLatestLookWinsAndABadValueIsRefused) {
    Engine::Camera& cam = *camera->MainCamera;
    const BgColorStruct& colours = game.Data().GameDataCfg->bgColorStruct;
    camera->ChangeCameraBGState(CameraBGState::Attack);
    game.RunSeconds(0.2);
    camera->ChangeCameraBGState(CameraBGState::Diamond);
    // The first look is cut off 0.2 s into its tween. The wait outlasts both tweens, so a first
    // one still running could not go unnoticed by ending later.
    game.RunSeconds(0.6);
    EXPECT_EQ(cam.BackgroundColor, colours.DiamondColor);

    try {
        // A value outside the three looks, which only a cast can produce. The previous look has
        // hidden the scenery, so the check after the catch would notice if the refused call had
        // brought it back.
        camera->ChangeCameraBGState(static_cast<CameraBGState>(7));
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("cameraBgState"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(cam.CullingMask.Contains(GameLayer::Background))
        << "a refused call changes nothing";
}
