// --export-sounds: every source of the audio manager written as a WAV file that holds its
// clip, and a folder that cannot be made named in the error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/ProjectSettings.h"
#include "src/GameBoot.h"
#include "src/feedback/SoundExport.h"
#include "src/game/LaunchOptions.h"
#include "tests/support/Guards.h"
#include "tests/support/TempAssets.h"

using namespace Brawnlane;

namespace {

class SoundExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        LaunchOptions options;
        options.AssetsDir = BRAWNLANE_SOURCE_DIR "/assets";
        std::string error;
        ASSERT_TRUE(PrepareGame(options, error)) << error;
    }
    void TearDown() override {
        Engine::MainThreadDispatcher::Clear();  // the exported scene's ad service answers
        Engine::AssetDatabase::ClearCache();
        Engine::ProjectSettings::Get().Reset();
    }
    TestSupport::AssetRootGuard root;  // the game's preparation points the assets at the tree
    TestSupport::TempDir dir;
};

}  // namespace

TEST_F(SoundExportTest, WritesEachSourcesClipAsAWavFile) {
    std::vector<ExportedSound> sounds;
    std::string error;
    ASSERT_TRUE(ExportSounds((dir.Path() / "sounds").string(), sounds, error)) << error;
    ASSERT_EQ(sounds.size(), 12u);  // the run's eight effects and the result screens' four
    EXPECT_EQ(sounds.front().Source, "BtnAudio");
    for (const ExportedSound& s : sounds) {
        SCOPED_TRACE(s.Source);
        EXPECT_EQ(std::filesystem::path(s.File).filename(), s.Source + ".wav");
        std::ifstream file(s.File, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
        ASSERT_GT(bytes.size(), 44u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        // 16-bit mono at 44.1 kHz: two bytes a sample after the 44-byte header.
        EXPECT_NEAR(double(bytes.size() - 44) / 2 / 44100, s.Seconds, 1e-4);
        EXPECT_GT(s.Peak, 0.3f);
        EXPECT_LE(s.Peak, 0.95f);
    }
}

TEST_F(SoundExportTest, AFolderThatCannotBeMadeIsNamed) {
    const auto blocker = dir.Path() / "taken";
    std::ofstream(blocker) << "a file, not a folder";
    std::vector<ExportedSound> sounds;
    std::string error;
    EXPECT_FALSE(ExportSounds((blocker / "sounds").string(), sounds, error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    EXPECT_TRUE(sounds.empty());
}
