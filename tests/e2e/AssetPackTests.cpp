// The packed assets the build makes: the same files as the source tree, byte for byte, every
// template loading to the same tree from either, and the game playing from the archive.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/assets/AssetCheck.h"
#include "engine/assets/LooseFileReader.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/AssetPack.h"
#include "tests/support/GameHarness.h"

using namespace Engine;

namespace {

// Compares two readers of the same asset tree, the archive kPack and the loose folder kLoose,
// first as raw bytes and then as loaded content. For the second comparison LoadTemplates installs
// a reader in the process-wide AssetDatabase, loads each template through it and turns it into
// text with Describe, so two loads are compared as maps from path to string. The last test instead
// boots a whole game on the archive and reads the captured log once that game is gone.
const std::string kPack = BRAWNLANE_ASSET_PACK;
const std::string kLoose = std::string(BRAWNLANE_SOURCE_DIR) + "/assets";

/// Everything a loaded template holds, as text.
std::string Describe(const Template& t) {
    std::ostringstream out;
    for (const Template::Node& n : t.GetNodes()) {
        out << n.Name << '|' << n.Tag << '|' << n.Layer << '|' << n.Active << '|' << n.Parent;
        for (const Vector3& v : {n.Position, n.Rotation, n.Scale})
            out << '|' << v.x << ',' << v.y << ',' << v.z;
        for (int c : n.Children)
            out << " c" << c;
        for (const Template::ComponentEntry& c : n.Components) {
            // A component whose type is null still prints, as "?", and only a disabled one gets a
            // suffix, so a difference in either shows up in the comparison.
            out << "\n  " << (c.Type ? c.Type->Name : "?") << (c.Enabled ? "" : " disabled");
            for (const Template::FieldLayer& l : c.Layers)
                out << "\n    " << l.File << ' ' << l.JsonPath << ' ' << l.ScopeNode << ' '
                    << l.Fields.dump();
        }
        out << '\n';
    }
    return out.str();
}

/// Every template of the tree read by `reader`, described, by asset path.
std::map<std::string, std::string> LoadTemplates(std::shared_ptr<const AssetReader> reader) {
    // Replaces the reader for the whole process, which is why the calling test holds an
    // AssetRootGuard.
    AssetDatabase::SetReader(std::move(reader));
    std::map<std::string, std::string> out;
    for (const std::string& path : AssetDatabase::ListAssets()) {
        std::string text, error;
        if (!AssetDatabase::ReadText(path, ".json", text, error)) {
            ADD_FAILURE() << error;
            continue;
        }
        // A plain text search picks the candidates, so files without the quoted word are skipped
        // before loading. Errors fail the test but do not stop the walk.
        if (text.find("\"Template\"") == std::string::npos) continue;
        LoadErrors errors;
        if (TemplateRef t = AssetDatabase::Load<Template>(path, &errors)) out[path] = Describe(*t);
        for (const LoadError& e : errors)
            ADD_FAILURE() << e.ToString();
    }
    return out;
}

}  // namespace

TEST(AssetPack, HoldsTheSourceTreeByteForByte) {
    std::string error;
    const auto packed = OpenAssetTree(kPack, error);
    ASSERT_TRUE(packed) << error;
    const LooseFileReader loose(kLoose);
    // With the lists equal, walking the loose one alone covers the pack too; an extra file on
    // either side has already failed here.
    ASSERT_EQ(packed->List(), loose.List()) << "rebuild: the pack is older than the assets";
    for (const std::string& file : loose.List()) {
        std::string a, b;
        ASSERT_TRUE(loose.Read(file, a, error)) << error;
        ASSERT_TRUE(packed->Read(file, b, error)) << error;
        EXPECT_EQ(a, b) << file;
    }
}

TEST(AssetPack, LooseAndPackedLoadTheSameTemplates) {
    TestSupport::GameHarness game;  // registers every type and loads the settings
    TestSupport::AssetRootGuard restore;
    std::string error;
    auto packed = OpenAssetTree(kPack, error);
    ASSERT_TRUE(packed) << error;
    const auto fromLoose = LoadTemplates(std::make_shared<LooseFileReader>(kLoose));
    const auto fromPack = LoadTemplates(std::move(packed));
    // Without a minimum, two empty maps would pass as equal.
    EXPECT_GT(fromLoose.size(), 10u);
    EXPECT_EQ(fromLoose.size(), fromPack.size());
    for (const auto& [path, description] : fromLoose) {
        const auto it = fromPack.find(path);
        ASSERT_NE(it, fromPack.end()) << path;
        EXPECT_EQ(it->second, description) << path;
    }
}

TEST(AssetPack, GamePlaysFromTheArchive) {
    Log::Capture log;
    TestSupport::AssetRootGuard restore;
    auto options = TestSupport::GameHarness::DefaultOptions();
    options.AssetsDir = kPack;
    {
        TestSupport::GameHarness game({}, options);
        ASSERT_NE(AssetDatabase::GetReader(), nullptr);
        EXPECT_EQ(AssetDatabase::GetReader()->Describe("A.json"),
                  std::filesystem::absolute(kPack).string() + ":A.json");
        game.RunUntilLevelReady();
        game.RunFrames(120);
        const AssetCheckReport report = CheckAllAssets();
        EXPECT_GT(report.Checked, 40u);
        for (const auto& e : report.Errors)
            ADD_FAILURE() << e.ToString();
    }
    // Runs after the inner scope has destroyed the game, so errors logged during its shutdown
    // count as well.
    for (const auto& line : log.Lines())
        EXPECT_NE(line.Level, LogLevel::Error) << line.Text;
}
