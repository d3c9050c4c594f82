// The game scene drawn under the offscreen driver, checked by its pixels: the normal look with
// the scenery beside the track, the dash and finish looks half a second after they were asked
// for (the backdrop in their colour, no scenery), and the fogged track meeting the backdrop at the
// horizon without a band. Set BRAWNLANE_KEEP_SCREENSHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/ProjectSettings.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/FrameStatsOverlay.h"
#include "src/GameBoot.h"
#include "src/data/DataManager.h"
#include "src/feedback/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/game/LaunchOptions.h"
#include "src/ui/UIManager.h"
#include "tests/engine/render/RenderFixture.h"

using namespace Brawnlane;
using Engine::Color;
using Engine::PixelImage;
using Engine::Vector3;
using TestSupport::Near;

namespace {

class CameraLooks : public TestSupport::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LaunchOptions options;
        options.AssetsDir = BRAWNLANE_SOURCE_DIR "/assets";
        options.Seed = 5;
        options.Debug = true;
        std::string error;
        ASSERT_TRUE(PrepareGame(options, error)) << error;
        auto store = Engine::PreferenceStore::Open(":memory:", error);
        ASSERT_TRUE(store) << error;
        Engine::PlayerPrefs::SetStore(std::move(store));
        ASSERT_TRUE(BuildGameScene(*scene, error)) << error;
        for (int i = 0; i < 120 && !(camera() && camera()->TargetTrans); ++i)
            Frame();
        ASSERT_TRUE(camera() && camera()->TargetTrans) << "the level did not load";
        // The 3D view alone: the UI canvas (the loading cover, the top bar) and the debug
        // mode's frame figures would cover the rows and strips these checks read.
        ASSERT_TRUE(UIManager::Instance());
        UIManager::Instance()->GetTransform().GetParent()->GetGameObject().SetActive(false);
        if (auto* figures = scene->FindObjectOfType<Engine::FrameStatsOverlay>())
            figures->GetGameObject().SetActive(false);
        Frame();
    }
    void TearDown() override {
        RenderFixture::TearDown();
        Engine::AssetDatabase::ClearCache();
        Engine::ProjectSettings::Get().Reset();
    }

    static CameraManager* camera() { return CameraManager::Instance(); }
    static const BgColorStruct& DataManagerColours() {
        return DataManager::Instance()->GameDataCfg->bgColorStruct;
    }
    Engine::Camera& Cam() { return *camera()->MainCamera; }
    /// The screen row of the track's centre line `ahead` units in front of the camera.
    int RowAhead(float ahead) {
        const Vector3 c = Cam().GetTransform().GetPosition();
        return int(Cam().WorldToScreenPoint({0, 0, c.z + ahead}).y);
    }
    void Keep(const PixelImage& img, const char* name) {
        std::string error;
        if (const char* dir = std::getenv("BRAWNLANE_KEEP_SCREENSHOTS")) {
            EXPECT_TRUE(img.WritePng((std::filesystem::path(dir) / name).string(), error)) << error;
        }
    }
    /// Pixels of the strip along the left edge (a twelfth of the width, left of the track's
    /// nearest end) unlike `backdrop`.
    static int SideStripPixelsUnlike(const PixelImage& img, const Color& backdrop) {
        int n = 0;
        for (int y = 0; y < img.GetHeight(); ++y)
            for (int x = 0; x < img.GetWidth() / 12; ++x)
                if (!Near(img.At(x, y), backdrop, 6)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(CameraLooks, NormalLookShowsSceneryBesideTheTrack) {
    const PixelImage img = Frame();
    Keep(img, "look_normal.png");
    const int strip = img.GetHeight() * (img.GetWidth() / 12);
    EXPECT_GT(SideStripPixelsUnlike(img, Cam().BackgroundColor), strip / 2);
}

TEST_F(CameraLooks, HalfASecondIntoTheDashAndFinishLooksOnlyTheBackdropSurroundsTheTrack) {
    const BgColorStruct& colours = DataManagerColours();
    const std::pair<CameraBGState, Color> looks[] = {
        {CameraBGState::Attack, colours.AttackColor},
        {CameraBGState::Diamond, colours.DiamondColor},
    };
    for (const auto& [state, colour] : looks) {
        const std::string name(Engine::EnumName(state));
        SCOPED_TRACE(name);
        camera()->ChangeCameraBGState(state);
        PixelImage img;
        for (int i = 0; i < 31; ++i)
            img = Frame();
        Keep(img, ("look_" + name + ".png").c_str());
        const Color target = Cam().BackgroundColor;
        ASSERT_EQ(target, colour);
        for (auto [x, y] : {std::pair{0, img.GetHeight() - 1},
                            {img.GetWidth() - 1, img.GetHeight() - 1},
                            {img.GetWidth() / 2, img.GetHeight() - 2}})
            EXPECT_TRUE(Near(img.At(x, y), target, 2)) << "backdrop at " << x << "," << y;
        EXPECT_EQ(SideStripPixelsUnlike(img, target), 0) << "scenery drawn beside the track";

        // From the top down to where the track is past the fog's end everything is fog or
        // backdrop, one colour; below it the track comes out of the fog row by row, without the
        // jump that a piece cut off before the fog hides it would leave (a row there spans a
        // unit or two, so the fog itself changes a row by up to about 20).
        const int x = img.GetWidth() / 2;
        const int far = RowAhead(82), near = RowAhead(55);
        ASSERT_GT(far, near);
        for (int y = img.GetHeight() - 1; y >= far; --y)
            ASSERT_TRUE(Near(img.At(x, y), target, 2)) << "row " << y;
        for (int y = far; y > near; --y) {
            const auto a = img.At(x, y), b = img.At(x, y - 1);
            EXPECT_LE(std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) +
                          std::abs(int(a.b) - int(b.b)),
                      40)
                << "a band between rows " << y << " and " << y - 1;
        }
    }
}
