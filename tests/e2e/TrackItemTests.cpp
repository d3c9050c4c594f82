// The track's pickups and walls from their shipped templates, on the real game scene, physics
// and save store, with the runner running into them (steered by injected drags where it has
// to change lanes): one gold per diamond however it is touched, magnets restarting their time,
// magnet-floor visits, brick walls against the runner's discs with the bricks coming loose,
// and barrier walls. Each outcome's sound, vibration and camera shake are checked with it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "src/core/GameLayer.h"
#include "src/core/GameTag.h"
#include "src/core/ResManager.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/CameraManager.h"
#include "src/player/BarbellController.h"
#include "src/player/DiscItem.h"
#include "src/track/BarrierWallItem.h"
#include "src/track/BrickItem.h"
#include "src/track/BrickWallItem.h"
#include "src/track/DiamondItem.h"
#include "src/track/MagnetFloorItem.h"
#include "src/track/MagnetItem.h"
#include "src/ui/SpawnerPanel.h"
#include "tests/support/GameHarness.h"

using namespace Brawnlane;
using Engine::Input;
using Engine::Vector3;
using TestSupport::GameHarness;

namespace {

// The rows of the tables below use these constants themselves and not copies of the text, since
// some tests pick a case by comparing the pointers.
constexpr const char* kDiamond = "Resources/Brawnlane/Prefabs/Item/Diamond";
constexpr const char* kMagnet = "Prefabs/Items/Magnet";
constexpr const char* kMagnetFloor = "Prefabs/Items/MagnetFloor";
constexpr const char* kBrickWall = "Prefabs/Items/BrickWall";
constexpr const char* kBrickWallHalf = "Prefabs/Items/BrickWallHalf";
constexpr const char* kBarrierWall = "Prefabs/Items/BarrierWall";

/// A level started on a track of its own: the level's items are cleared, so each case lays
/// out what the runner meets.
class TrackItemTest : public ::testing::Test {
protected:
    TrackItemTest() : game({}, GameHarness::DebugOptions()) {}
    void SetUp() override {
        // A raw pointer is kept before ownership moves to AndroidBridge, so the tests can read the
        // recorded calls. It is valid only as long as this bridge stays installed.
        auto bridge = std::make_unique<Engine::DesktopAndroidBridge>();
        vibrations = bridge.get();
        Engine::AndroidBridge::Set(std::move(bridge));
        // Injected drags are in pixels, so the screen size is fixed to make a drag of 12 mean the
        // same on any machine.
        Input::SetScreenSize({1080, 1920});
        Prepare();
    }
    // Input is static and outlives the fixture, so the drags and the screen size are cleared for
    // the next test.
    void TearDown() override { Input::Reset(); }

    /// Waits for the level, switches vibration on and clears the level's items.
    void Prepare() {
        game.RunUntilLevelReady();
        // The tests read vibrations from the bridge, so the player's setting must let them
        // through. It is set again after each restart, because Fresh also comes through here.
        game.Record().IsVibration = true;
        Engine::Scene& scene = game.GetScene();
        // What belongs to the runner stays, as do discs in any state but Floor. Anything else goes
        // at once and not at the end of a frame, so the runner cannot meet a leftover.
        for (ItemBaseObj* item : scene.FindObjectsOfType<ItemBaseObj>()) {
            if (item->GetComponentInParent<PlayerController>()) continue;
            if (auto* disc = dynamic_cast<DiscItem*>(item);
                disc && disc->GetDiscState() != DiscState::Floor)
                continue;
            scene.DestroyImmediate(&item->GetGameObject());
        }
    }
    /// The game started again, for a case that needs a new level.
    void Fresh() {
        // The runner, the level and whatever was placed belong to the old game, so references
        // taken before this call must not be used after it. The helpers fetch the runner and level
        // anew on each call.
        game.Restart();
        Prepare();
    }

    PlayerController& Runner() { return *game.Game().PlayerCtrl; }
    Vector3 Position() { return Runner().GetTransform().GetPosition(); }
    int Gold() { return game.Game().CurLevelCtrl->GetLevelDataEntity().BaseGold; }
    AudioManager& Audio() { return *AudioManager::Instance(); }
    // The discs are handed out one frame after the start event, and the count is checked at once
    // so that a case never runs with another number than its table says.
    void Start(int discs) {
        EventUtil::SendMessage(EventEnum::GameStart);
        game.RunFrames(1);
        Runner().UpdateDiscNum(discs);
        ASSERT_EQ(Runner().GetDiscNum(), discs);
    }
    /// An item template built at `at` (floor height), under the level so it goes with it.
    Engine::GameObject& Place(const char* path, const Vector3& at) {
        Engine::TemplateRef tmpl = Engine::AssetDatabase::Load<Engine::Template>(path);
        // A failed load is reported but does not stop the helper, since a fatal assertion is not
        // allowed in a function that returns a value.
        EXPECT_TRUE(tmpl) << path;
        Engine::GameObject* go =
            Engine::Instantiate(tmpl, &game.Game().CurLevelCtrl->GetTransform(), false);
        EXPECT_NE(go, nullptr) << path;
        // The position is in world space and replaces whatever the template had, so callers work
        // it out from the runner's own world position.
        go->GetTransform().SetPosition(at);
        return *go;
    }
    /// `at` units ahead of the runner, on its lane unless `x` is given.
    Vector3 Ahead(float at, float x) { return {x, 0, Position().z + at}; }
    // The runner's position is read at the moment of the call. The result does not follow it, so
    // it should be used straight away.
    Vector3 Ahead(float at) { return Ahead(at, Position().x); }
    /// Frames with the same sideways drag in each.
    void Drag(float dx, int frames) {
        // A drag is injected anew before each frame, so the pull lasts exactly as many frames as
        // asked.
        for (int i = 0; i < frames; ++i) {
            Input::Drag({dx, 0});
            game.RunFrames(1);
        }
    }
    /// Steers with drags until the runner is within 0.15 of `x`.
    void SteerTo(float x) {
        // Pushes by a fixed 12 pixels towards the target, one frame at a time, and looks again.
        // Going from 0 to 1.2, it drags right until x reaches 1.05. The limit of 240 frames ends
        // the loop if the lane cannot be reached.
        for (int i = 0; i < 240 && std::abs(Position().x - x) > 0.15f; ++i)
            Drag(Position().x < x ? 12.0f : -12.0f, 1);
        // Looser than the loop's 0.15, which leaves room for the last drag to carry the runner a
        // little past the target.
        ASSERT_NEAR(Position().x, x, 0.3f);
    }
    /// Vibration lengths asked of the phone since `from`.
    std::vector<int> VibrationsSince(std::size_t from) {
        // The bridge's list holds other calls too and keeps growing, so callers save its size
        // first and only later calls named Vibrator are counted. The first argument is the length
        // and must be an int, or std::get throws.
        std::vector<int> out;
        for (std::size_t i = from; i < vibrations->Calls.size(); ++i)
            if (vibrations->Calls[i].Method == "Vibrator")
                out.push_back(std::get<int>(vibrations->Calls[i].Args.at(0)));
        return out;
    }
    /// Puts the runner somewhere at once, as a push would.
    void Teleport(const Vector3& p) {
        Runner().GetTransform().SetPosition(p);
        // Without this the speed from before would carry the runner on from its new place.
        Runner().GetComponent<Engine::Rigidbody>()->SetVelocity({0, 0, 0});
    }

    GameHarness game;
    // Not owned: AndroidBridge holds the object.
    Engine::DesktopAndroidBridge* vibrations = nullptr;
};

// [SECTION] Pickups

TEST_F(TrackItemTest, EachDiamondPaysOneGoldHoweverItIsTouchedWithOrWithoutTheFloatingLayer) {
    // The ways in which a diamond can be touched. The last two are the ones where several contacts
    // may come for a single diamond, and it must still pay once.
    enum class Touch { Body, Range, BothInOneStep, SpawnedWithBody };
    struct Case {
        const char* what;
        Touch touch;
    };
    const Case cases[] = {
        {"the body runs into it", Touch::Body},
        {"the magnet range alone reaches it", Touch::Range},
        {"body and range meet it in the same step", Touch::BothInOneStep},
        {"a spawned diamond falling with its own body and a tween", Touch::SpawnedWithBody},
    };
    Start(0);
    // The order matters: the panel is destroyed for the second half and never brought back, so the
    // passes that need it have to come first.
    for (bool layer : {true, false}) {
        if (!layer) game.GetScene().DestroyImmediate(&SpawnerPanel::Instance()->GetGameObject());
        ASSERT_EQ(SpawnerPanel::Instance() != nullptr, layer);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (layer ? ", floating layer" : ", no layer"));
            // Brought back to the same stretch of track, so that eight passes in one run do not
            // use up the level.
            Teleport({0, Position().y, 5});
            const int gold = Gold();
            const std::size_t vib = vibrations->Calls.size();
            // Silenced first, so that a sound heard later belongs to this case and not to the one
            // before.
            Audio().PickupDiamondAudio->Stop();
            game.RunSeconds(0.15);  // the vibration lock-out of the last case has passed
            Engine::GameObject* go = nullptr;
            switch (c.touch) {
                case Touch::Body:
                    go = &Place(kDiamond, Ahead(2));
                    break;
                case Touch::Range:
                    // Beside the runner, out of the body's reach, well inside the range.
                    Runner().OpenMagnet(5);
                    // Placed on the side away from the runner, so the two are at least 2.2 apart
                    // sideways. A runner at x 0.3 gets a diamond at -2.2, which is 2.5 away.
                    go = &Place(kDiamond, Ahead(3, Position().x > 0 ? -2.2f : 2.2f));
                    break;
                case Touch::BothInOneStep:
                    Runner().OpenMagnet(5);
                    // The range gets two frames to become active before the diamond appears right
                    // on the runner, so that the body and the range can both meet it in the first
                    // step.
                    game.RunFrames(2);
                    go = &Place(kDiamond, Ahead(0));
                    break;
                case Touch::SpawnedWithBody: {
                    go = &Place(kDiamond, Ahead(2.5f) + Vector3(0, 0.3f, 0));
                    // With a rigidbody of its own and a tween moving its transform, the diamond is
                    // taken while still being driven, and its destruction has to cope with both.
                    go->AddComponent<Engine::Rigidbody>().SetUseGravity(false);
                    Engine::Tweens::Move(go->GetTransform(), Ahead(40), 20);
                    break;
                }
            }
            // The Ref turns empty when the object is destroyed, which is how the pickup is
            // noticed. The raw pointer is not to be used from then on, so the position is copied
            // out first.
            Engine::Ref<Engine::GameObject> diamond = go;
            const Vector3 placed = go->GetTransform().GetPosition();
            ASSERT_TRUE(game.RunUntil([&] { return !diamond; }, 2));
            EXPECT_TRUE(Audio().PickupDiamondAudio->IsPlaying()) << "the ting";
            // One vibration of 20 for one diamond. The lock-out could hide a second one, so it is
            // the gold below that proves a single payment.
            EXPECT_EQ(VibrationsSince(vib), std::vector<int>{20});
            if (c.touch == Touch::Range) {
                EXPECT_GT(std::abs(placed.x - Position().x), 2) << "taken without the body";
                // The range is closed before the next case, which may need to show that the body
                // alone picks the diamond up.
                Runner().OpenMagnet(0);
            }
            game.RunSeconds(1.2);  // the icon lands
            // Checked after the wait because the gold may be paid only when the flying icon
            // arrives. The sum must be the same when there is no layer for it to fly on.
            EXPECT_EQ(Gold(), gold + 1);
            if (c.touch == Touch::BothInOneStep) Runner().OpenMagnet(0);
        }
    }
}

// Has two parts: a foreign collider inside the diamond leaves it alone, then the runner takes it
// and exactly one particle system plays near the spot.
TEST_F(TrackItemTest, ADiamondSparklesAboveWhereItWasAndTakesNothingFromOthers) {
    Start(0);
    Engine::GameObject& go = Place(kDiamond, Ahead(2));
    // A collider of another kind passing through takes nothing.
    Engine::GameObject& stranger = game.GetScene().CreateGameObject("Stranger");
    stranger.GetTransform().SetPosition(go.GetTransform().GetPosition() + Vector3(0, 0.7f, 0));
    stranger.AddComponent<Engine::BoxCollider>();
    stranger.AddComponent<Engine::Rigidbody>().SetUseGravity(false);
    // Long enough for a contact to be reported, yet short enough that the runner, 2 behind, has
    // not arrived and taken the diamond itself.
    game.RunFrames(3);
    Engine::Ref<Engine::GameObject> diamond = &go;
    ASSERT_TRUE(diamond) << "the stranger took it";
    game.GetScene().DestroyImmediate(&stranger);
    // Copied while the diamond exists, since its transform is gone when the sparkle is looked for.
    const Vector3 at = go.GetTransform().GetPosition();
    ASSERT_TRUE(game.RunUntil([&] { return !diamond; }, 2));
    int sparkles = 0;
    for (Engine::ParticleSystem* p : game.GetScene().FindObjectsOfType<Engine::ParticleSystem>()) {
        // The sparkle is expected 1 above the diamond's place, and 0.8 allows for some drift while
        // keeping out effects that play elsewhere.
        const Vector3 d = p->GetTransform().GetPosition() - (at + Vector3(0, 1, 0));
        if (p->IsPlaying() && glm::length(d) < 0.8f) ++sparkles;
    }
    EXPECT_EQ(sparkles, 1);
}

TEST_F(TrackItemTest, AMagnetOpensTheRangeForItsTimeAndASecondOneStartsItOver) {
    Start(0);
    Engine::GameObject& first = Place(kMagnet, Ahead(2));
    // Each magnet gets its own time before it is touched, so the time left shows which magnet set
    // it.
    first.GetComponent<MagnetItem>()->DurTime = 4;
    Engine::Ref<Engine::GameObject> magnet = &first;
    ASSERT_TRUE(game.RunUntil([&] { return !magnet; }, 2));
    Engine::GameObject& range = *Runner().MagnetRangeGO;
    EXPECT_TRUE(range.IsActiveSelf());
    EXPECT_NEAR(Runner().GetMagnetTime(), 4, 0.05f);
    // Leaves about 2 of the 4 seconds. The second magnet brings 3, so starting over gives 3 where
    // adding would give 5.
    game.RunSeconds(2);
    // The range alone does not take a magnet: it stays until the body meets it.
    Engine::GameObject& second = Place(kMagnet, Ahead(3));
    second.GetComponent<MagnetItem>()->DurTime = 3;
    magnet = &second;
    // The range is open and the magnet is 3 ahead, so two frames would be enough for the range to
    // take it, if it could.
    game.RunFrames(2);
    ASSERT_TRUE(magnet) << "taken by the range";
    ASSERT_TRUE(game.RunUntil([&] { return !magnet; }, 2));
    EXPECT_NEAR(Runner().GetMagnetTime(), 3, 0.05f) << "started over, not added to what was left";
    // The range is still open 2.9 s into the 3 and closed at 3.1, which places the end within a
    // fifth of a second.
    game.RunSeconds(2.9);
    EXPECT_TRUE(range.IsActiveSelf());
    game.RunSeconds(0.2);
    EXPECT_FALSE(range.IsActiveSelf());
}

TEST_F(TrackItemTest, AMagnetFloorTakesTwoDiscsAVisitAndAThirdWhenEnteredAgain) {
    struct Case {
        const char* what;
        int discs;
        // Physics steps in the floor before leaving it (0: run through it).
        int firstStay;
        bool comeBack;
        // Discs lost over the whole case, counting both visits where there are two. The floor's
        // own count, GetAdsorbNum, covers just the latest visit.
        int lost;
        bool inert;
    };
    // Steps are 0.02 s, so a stay of 2 steps ends before the first pull and a stay of 4 steps sees
    // exactly one. Coming back starts the count again: 1 disc from the first visit and 2 from the
    // second make 3 lost, while GetAdsorbNum ends at 2. With an empty bar both pulls are counted
    // though no disc moves.
    const Case cases[] = {
        {"run through: two pulls, then inert", 6, 0, false, 2, true},
        {"left before the first interval", 6, 2, false, 0, false},
        {"left after one pull, then back: two more", 6, 4, true, 3, true},
        {"an empty bar still counts two pulls", 0, 0, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Start(c.discs);
        // The floor lies in the right half: the runner steers onto it.
        Engine::GameObject& go = Place(kMagnetFloor, Ahead(6, 1.2f));
        MagnetFloorItem& floor = *go.GetComponent<MagnetFloorItem>();
        SteerTo(1.2f);
        // The runner counts as arriving 2 before the floor's middle, so a floor at z 6 is reached
        // at z 4.
        const float enter = go.GetTransform().GetPosition().z - 1.6f - 0.4f;
        ASSERT_TRUE(game.RunUntil([&] { return Position().z >= enter; }, 3));
        if (c.firstStay > 0) {
            // Inside, then pushed out after a few steps.
            const Vector3 inside = go.GetTransform().GetPosition() + Vector3(0, 0.01f, -1);
            Teleport(inside);
            // Single steps of 0.02 s make the stay an exact number of physics steps, which the
            // pull count depends on.
            for (int i = 0; i < c.firstStay; ++i)
                game.GetScene().RunFrames(1, 0.02);
            EXPECT_TRUE(Audio().MagnetFloorAudio->IsPlaying());
            // The sound is started again in every step, so no more than one step of it has ever
            // played. Left to run on, it would stand at about 0.04 after two steps.
            EXPECT_LT(Audio().MagnetFloorAudio->GetTime(), 0.021f) << "restarted each step";
            // From 1 before the middle to 4 before it, clear of the edge at 2. The steps that
            // follow let the leaving be noticed.
            Teleport(inside + Vector3(0, 0, -3));
            game.GetScene().RunFrames(3, 0.02);
            if (c.comeBack) {
                EXPECT_EQ(Runner().GetDiscNum(), c.discs - 1) << "the first pull";
                EXPECT_EQ(floor.GetAdsorbNum(), 1);
            }
        }
        // A runner that was put out and is not meant to return skips this, since running on would
        // take it over the floor a second time.
        if (c.firstStay == 0 || c.comeBack) {
            ASSERT_TRUE(game.RunUntil(
                [&] { return Position().z > go.GetTransform().GetPosition().z + 2.5f; }, 3));
        }
        game.RunSeconds(0.3);
        EXPECT_EQ(Runner().GetDiscNum(), c.discs - c.lost);
        // A floor that has made its two pulls switches its collider off, and that is what makes it
        // inert.
        EXPECT_EQ(!go.GetComponent<Engine::Collider>()->IsEnabled(), c.inert);
        if (c.inert) {
            EXPECT_EQ(floor.GetAdsorbNum(), 2);
        }
        EXPECT_NE(Runner().GetPlayerState(), PlayerState::Die);
        // The pulled discs lie on the floor.
        int onFloor = 0;
        // A pulled disc becomes a child of the floor, so counting the children confirms that the
        // lost discs went there and did not just vanish from the bar.
        for (DiscItem* d : game.GetScene().FindObjectsOfType<DiscItem>())
            if (d->GetTransform().GetParent() == &go.GetTransform()) ++onFloor;
        EXPECT_EQ(onFloor, c.lost);
    }
}

// Listens to the mixed output itself, with a real audio device open, because neither gaps nor
// clicks show in the state of the source. Two measurements are made: loudness in short windows for
// gaps, and the largest jump between neighbouring samples for clicks.
TEST_F(TrackItemTest, TheMagnetFloorCrackleStartedEveryStepKeepsSoundingWithoutClicks) {
    std::string why;
    ASSERT_TRUE(Engine::AudioDevice::Open(&why)) << why;
    auto* mixer = dynamic_cast<Engine::MixerAudioBackend*>(&Engine::AudioDevice::Get());
    ASSERT_NE(mixer, nullptr);
    Engine::AudioSource& source = *Audio().MagnetFloorAudio;
    const std::vector<float>& clip = source.Clip->GetSamples();
    float clipStep = 0;
    // The clip's own steepest step is the yardstick: a crackle is rough by itself, so a fixed
    // limit for clicks would not do.
    for (std::size_t i = 1; i < clip.size(); ++i)
        clipStep = std::max(clipStep, std::abs(clip[i] - clip[i - 1]));
    // A physics step's worth of the clip is what a player standing on the floor hears.
    mixer->StartCapture(1);
    // Twenty restarts, 20 ms apart in real time, give about 0.4 s of sound. The mixer runs on its
    // own clock, so the test has to sleep and cannot step the game.
    for (int step = 0; step < 20; ++step) {
        Audio().PlayMagnetFloorAudio();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::vector<float> mixed = mixer->StopCapture();
    // The number of samples in 10 ms: at 48000 Hz a window is 480 samples.
    const std::size_t window = std::size_t(mixer->GetDeviceFrequency()) / 100;  // 10 ms
    // The device is closed before the checks, so that a failed ASSERT below cannot leave it open
    // for later tests.
    source.Stop();
    Engine::AudioDevice::Close();
    ASSERT_GT(mixed.size(), 30 * window);
    // From its first sound on: no silent stretch.
    std::size_t from = 0;
    // The capture may begin with silence before the first sound comes through, which is not a gap
    // in the crackle.
    while (from < mixed.size() && std::abs(mixed[from]) < 1e-3f)
        ++from;
    int quiet = 0, windows = 0;
    // Judges at most 30 windows, or 0.3 s. That is less than the 0.4 s of restarts, so the tail
    // after the last one is not taken for a gap.
    for (std::size_t at = from; at + window <= from + 30 * window && at + window <= mixed.size();
         at += window, ++windows) {
        double energy = 0;
        for (std::size_t i = at; i < at + window; ++i)
            energy += double(mixed[i]) * mixed[i];
        // The root mean square of the window, so a few samples near zero do not make it count as
        // quiet.
        if (std::sqrt(energy / double(window)) < 0.02) ++quiet;
    }
    // Without this, a capture too short to give any windows would pass as free of gaps.
    EXPECT_GT(windows, 20);
    EXPECT_EQ(quiet, 0) << "a gap in the crackle";
    float step = 0;
    for (std::size_t i = 1; i < mixed.size(); ++i)
        step = std::max(step, std::abs(mixed[i] - mixed[i - 1]));
    // While a cut voice fades out over the new one, two voices sound: at most twice the clip's
    // own step, where a hard cut would jump by the whole wave.
    EXPECT_LE(step, 2 * clipStep * source.Volume + 2e-4f) << "a click at a restart";
}

// [SECTION] Walls

TEST_F(TrackItemTest, ABrickWallBreaksForEnoughDiscsAndStopsARunnerWithFewer) {
    struct Case {
        const char* what;
        const char* wall;
        int consume;
        int discs;
        bool breaks;
    };
    // The wall breaks when the runner has at least as many discs as it asks for, so 5 against 5
    // breaks and 4 against 5 does not. A wall of 0 breaks even for an empty bar.
    const Case cases[] = {
        {"exactly enough", kBrickWall, 5, 5, true},
        {"one short", kBrickWall, 5, 4, false},
        {"more than enough", kBrickWall, 3, 7, true},
        {"a wall of 0, an empty bar", kBrickWall, 0, 0, true},
        {"half a wall, one short", kBrickWallHalf, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Start(c.discs);
        Engine::GameObject& go = Place(c.wall, Ahead(4, 0));
        // Compares pointers, which works because the rows take their path from the constants at
        // the top.
        if (c.wall == kBrickWallHalf) SteerTo(0);
        BrickWallItem& wall = *go.GetComponent<BrickWallItem>();
        // Set before the runner arrives, since the outcome is decided on contact.
        wall.ConsumeNum = c.consume;
        Engine::Ref<Engine::GameObject> wallRef = &go;
        // The first entry of GetBricks is left out, and each of the others must carry a BrickItem.
        // They are held as Refs because they are destroyed along with the wall.
        std::vector<Engine::Ref<Engine::Collider>> bricks(wall.GetBricks().begin() + 1,
                                                          wall.GetBricks().end());
        std::vector<Vector3> laid;
        for (const auto& b : bricks) {
            ASSERT_FALSE(b->IsEnabled()) << "inert until the break";
            EXPECT_NE(b->GetComponent<BrickItem>(), nullptr);
            // The places before the break are kept to measure later how far each brick has moved.
            laid.push_back(b->GetTransform().GetPosition());
        }
        if (c.wall == kBrickWall) {
            EXPECT_GE(bricks.size(), 30u);
        }
        const std::size_t vib = vibrations->Calls.size();
        // Either outcome ends the wait, so a wrong one shows in the checks below and not as a
        // timeout.
        ASSERT_TRUE(game.RunUntil(
            [&] { return wall.IsBroken() || Runner().GetPlayerState() == PlayerState::Die; }, 2));
        // Breaking and crashing feel the same to the player: both give one vibration of 20 and the
        // same shake. Only the sound tells them apart.
        EXPECT_EQ(VibrationsSince(vib), std::vector<int>{20});
        EXPECT_GT(CameraManager::seconds, 0) << "shaken";
        EXPECT_FLOAT_EQ(CameraManager::quake, 0.07f);
        EXPECT_EQ(Audio().BrickWallAudio->IsPlaying(), c.breaks);
        EXPECT_EQ(Audio().CrashBarrierWallAudio->IsPlaying(), !c.breaks);
        if (!c.breaks) {
            EXPECT_EQ(Runner().GetPlayerState(), PlayerState::Die);
            EXPECT_EQ(Runner().GetFailureReason(), EnumFailureReasons::BrickWall);
            EXPECT_EQ(Runner().GetDeathDiscNum(), c.discs) << "no disc taken";
            // Longer than the 1.5 s after which a broken wall is removed, so a removal started by
            // mistake would have shown by now.
            game.RunSeconds(2);
            ASSERT_TRUE(wallRef) << "a wall that stopped the runner stays";
            EXPECT_FALSE(wall.IsBroken());
            EXPECT_TRUE(wall.NumText->GetGameObject().IsActiveSelf());
            EXPECT_FALSE(go.GetComponent<Engine::Collider>()->IsTrigger());
            continue;
        }
        EXPECT_EQ(Runner().GetDiscNum(), c.discs - c.consume);
        EXPECT_EQ(Runner().GetPlayerAnimState(), PlayerAnimState::Roll);
        // The wall's own collider turns into a trigger, so the runner can pass through while the
        // bricks take up the collisions.
        EXPECT_TRUE(go.GetComponent<Engine::Collider>()->IsTrigger());
        EXPECT_FALSE(wall.NumText->GetGameObject().IsActiveSelf());
        for (const auto& b : bricks) {
            // Right after the break the bricks are solid bodies on their old layer. The change to
            // Broken comes a moment later, which is why it is checked only after the steps below.
            ASSERT_TRUE(b->IsEnabled());
            Engine::Rigidbody* body = b->GetComponent<Engine::Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_FLOAT_EQ(body->GetMass(), 4);
            EXPECT_NE(b->GetGameObject().GetLayer(), GameLayer::Broken);
        }
        game.GetScene().RunFrames(6, 0.02);  // 0.12 s
        for (const auto& b : bricks)
            EXPECT_EQ(b->GetGameObject().GetLayer(), GameLayer::Broken);
        EXPECT_NE(go.GetLayer(), GameLayer::Broken) << "the wall itself keeps its layer";
        // With the 0.12 s before it this makes about 1.32 s since the break, so the wall must
        // still exist. The 0.25 s further on makes 1.57 s, just past its end.
        game.RunSeconds(1.2);
        ASSERT_TRUE(wallRef);
        // Loose: the runner pushed bricks out of the wall and the ones above fell.
        int moved = 0;
        // More than 0.2 counts as moved, so bricks that merely settled are left out.
        for (std::size_t i = 0; i < bricks.size(); ++i)
            if (glm::length(bricks[i]->GetTransform().GetPosition() - laid[i]) > 0.2f) ++moved;
        EXPECT_GE(moved, 3);
        EXPECT_NE(Runner().GetPlayerState(), PlayerState::Die) << "through";
        game.RunSeconds(0.25);
        EXPECT_FALSE(wallRef) << "gone 1.5 s after the break";
        EXPECT_NE(Runner().GetPlayerState(), PlayerState::Die);
    }
}

TEST_F(TrackItemTest, ABarrierKillsTheRunnerItsBodyTouchesAndKnocksOffTheDiscsThatReachIt) {
    Start(8);
    // Beside the runner's lane: only the discs on the barbell's left end reach it.
    const float barrierX = Position().x - 1.85f;
    // Far enough to the side for the body to pass while the end of the barbell does not. This
    // separates losing discs from dying, which the barrier ahead then brings about.
    Engine::GameObject& side = Place(kBarrierWall, Ahead(4, barrierX));
    ASSERT_TRUE(side.CompareTag(GameTag::BarrierWall));
    const std::size_t vib = vibrations->Calls.size();
    game.RunSeconds(1.2);
    EXPECT_NE(Runner().GetPlayerState(), PlayerState::Die);
    EXPECT_LT(Runner().GetDiscNum(), 8) << "discs knocked off";
    EXPECT_FALSE(VibrationsSince(vib).empty()) << "each knock-off vibrates";
    EXPECT_GT(Runner().GetDiscNum(), 0);
    EXPECT_FALSE(Audio().CrashBarrierWallAudio->IsPlaying());

    // Taken after the first barrier. The second may knock off more before the body touches it, so
    // the count at death is only required not to be higher.
    const int discs = Runner().GetDiscNum();
    Engine::GameObject& ahead = Place(kBarrierWall, Ahead(3));
    game.RunSeconds(0.1);  // past the lock-out of the knock-off's vibration
    const std::size_t before = vibrations->Calls.size();
    ASSERT_TRUE(game.RunUntil([&] { return Runner().GetPlayerState() == PlayerState::Die; }, 2));
    EXPECT_EQ(Runner().GetFailureReason(), EnumFailureReasons::CrashBarrierWall);
    EXPECT_TRUE(Audio().CrashBarrierWallAudio->IsPlaying());
    // A crash into a barrier is felt more strongly than one into bricks: 300 against 20, with a
    // shake of 0.1 against 0.07.
    EXPECT_EQ(VibrationsSince(before), std::vector<int>{300});
    EXPECT_FLOAT_EQ(CameraManager::quake, 0.1f);
    EXPECT_LE(Runner().GetDeathDiscNum(), discs);
    // A body that is no runner touches the barrier: nothing happens.
    Audio().CrashBarrierWallAudio->Stop();
    Engine::GameObject& box = game.GetScene().CreateGameObject("Crate");
    // It has the runner's tag but no PlayerController, so the tag alone must not be enough to set
    // the barrier off.
    box.SetTag(std::string(GameTag::Player));
    // Dropped from 3 above the barrier, with a second to fall onto it. The crash sound was stopped
    // beforehand, so hearing it again would mean that the crate had set it off.
    box.GetTransform().SetPosition(ahead.GetTransform().GetPosition() + Vector3(0, 3, 0));
    box.AddComponent<Engine::BoxCollider>();
    box.AddComponent<Engine::Rigidbody>();
    game.RunSeconds(1);
    EXPECT_FALSE(Audio().CrashBarrierWallAudio->IsPlaying());
}

}  // namespace
