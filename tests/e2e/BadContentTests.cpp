// Broken content, one kind per row, written over a copy of the shipped assets: the asset check
// (--check-assets) exits with 1 and an error naming the file and the field, and when the game
// needs the broken asset, it refuses to start with the same error instead of crashing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TempAssets.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int Exit = -1;  ///< exit status; -1 when the program did not exit normally (a signal)
    std::string Output;
};

// The real program in a process of its own, its state and data folders inside `home`.
Outcome RunGame(const fs::path& home, const std::string& arguments) {
    const std::string command =
        "cd '" + home.string() + "' && XDG_STATE_HOME='" + (home / "state").string() +
        "' XDG_DATA_HOME='" + (home / "data").string() + "' '" + BRAWNLANE_GAME_PROGRAM +
        "' --assets '" + (home / "assets").string() + "' " + arguments + " 2>&1";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.Output.append(buffer, n);
    const int status = pclose(pipe);
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(BadContent, EachKindIsNamedByTheCheckAndStopsTheStartWhenNeeded) {
    struct Case {
        const char* File;     // below the asset root
        const char* Find;     // text replaced (its first occurrence); empty: the file is new
        const char* Replace;  // the new text
        const char* Names;    // file and field the error names
        bool Needed;          // the game scene reaches the asset
    };
    const Case cases[] = {
        // file, text found, replacement, named in the error, needed at start
        {"Prefabs/Disc.json", "{", "{,", "Prefabs/Disc: invalid JSON", true},
        {"Config/PlayerCtrlData.json", "\"SpeedV\": 6", "\"SpeedV\": \"fast\"",
         "Config/PlayerCtrlData: SpeedV: expected a number", true},
        {"Prefabs/Disc.json", "\"type\": \"MeshRenderer\"", "\"type\": \"Teleporter\"",
         "Prefabs/Disc: children[0].components[0].type: unknown component type \"Teleporter\"",
         true},
        {"Models/Runner/Skeleton.json", "\"ref\": \"Bip001/Bip001 Pelvis\"",
         "\"ref\": \"Bip001/Nowhere\"", "dangling reference \"Bip001/Nowhere\"", true},
        {"Prefabs/Disc.json", "\"children\": [", "\"children\": [{\"template\": \"Prefabs/Disc\"},",
         "Prefabs/Disc: children[0].template: missing template \"Prefabs/Disc\" (Prefabs/Disc: "
         "asset includes itself (",
         true},
        {"Resources/Brawnlane/Config/PlayerLevelCfg.json", "{\"Level\": 3,", "{\"Level\": 2,",
         "Resources/Brawnlane/Config/PlayerLevelCfg.json: [2].Level: level 2 is already the "
         "level of row [1]",
         true},
        {"Resources/Brawnlane/Config/PlayerLevelCfg.json", "{\"Level\": 3,", "{\"Level\": 33,",
         "Resources/Brawnlane/Config/PlayerLevelCfg.json: [3].Level: level 4 comes after level "
         "2, so level 3 is missing",
         true},
        {"Animations/Runner/Runner.json", "\"Animations/Runner/Idle\"",
         "\"Animations/Runner/Sleep\"",
         "Animations/Runner/Runner: States[0].Clip: asset \"Animations/Runner/Sleep\" failed to "
         "load",
         true},
        {"Audio/Broken.json", "",
         R"({"type": "AudioClip", "Voices": [{"Wave": "Sine", "Frequency": 30000}]})",
         "Audio/Broken: Voices[0]: Frequency must lie between 0 and 22050 Hz", false},
        {"Audio/Shrill.json", "",
         R"({"type": "AudioClip", "Voices": [{"Wave": "Sine", "Duty": "wide"}]})",
         "Audio/Shrill: Voices[0].Duty: expected a number, got a string", false},
        {"Config/Gizmo.json", "", R"({"type": "Gizmo"})",
         "Config/Gizmo: type: unknown asset type \"Gizmo\"", false},
        {"UI/ShopPanel.json", "\"TabImages\": [", "\"TabImages\": [{\"ref\": \"Box/DiscTab\"},",
         "UI/ShopPanel: components[2]: ShopPanel has 3 TabImages but only 2 TabGOs", false},
    };
    const fs::path shipped = fs::path(BRAWNLANE_SOURCE_DIR) / "assets";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Names);
        TestSupport::TempDir home;
        fs::copy(shipped, home.Path() / "assets", fs::copy_options::recursive);
        const fs::path file = home.Path() / "assets" / c.File;
        std::string text;
        if (*c.Find) {
            text = ReadFile(file);
            const auto at = text.find(c.Find);
            ASSERT_NE(at, std::string::npos) << c.File << " has no " << c.Find;
            text.replace(at, std::string_view(c.Find).size(), c.Replace);
        } else {
            text = c.Replace;
        }
        home.Write("assets/" + std::string(c.File), text);

        const Outcome check = RunGame(home.Path(), "--check-assets");
        EXPECT_EQ(check.Exit, 1) << check.Output;
        EXPECT_NE(check.Output.find(c.Names), std::string::npos) << check.Output;
        if (!c.Needed) continue;
        const Outcome start = RunGame(home.Path(), "--headless --frames 5");
        EXPECT_EQ(start.Exit, 1) << start.Output;
        EXPECT_NE(start.Output.find(c.Names), std::string::npos) << start.Output;
    }
}

TEST(BadContent, TheShippedAssetsPassTheCheckAndStart) {
    TestSupport::TempDir home;
    fs::copy(fs::path(BRAWNLANE_SOURCE_DIR) / "assets", home.Path() / "assets",
             fs::copy_options::recursive);
    const Outcome check = RunGame(home.Path(), "--check-assets");
    EXPECT_EQ(check.Exit, 0) << check.Output;
    EXPECT_NE(check.Output.find("0 error(s)"), std::string::npos) << check.Output;
    const Outcome start = RunGame(home.Path(), "--headless --frames 5");
    EXPECT_EQ(start.Exit, 0) << start.Output;
}
