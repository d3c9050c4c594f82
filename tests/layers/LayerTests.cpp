// The layers as the build lists them (ENGINE_LAYERS in engine/CMakeLists.txt), checked on
// every #include under engine/, src/ and sandbox/: an engine file includes its own folder or a
// lower layer, never the game; the game includes the engine and itself; the sandbox includes
// the engine and itself, never the game. SDL, the GL loader and Bullet are included only by
// the engine folders that wrap them, and nothing under engine/ names the game. A failure names
// the file, the line and the rule broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// Engine folder -> its layer's position from the bottom (0: core).
using Layers = std::map<std::string, int>;

// Splits the order at '|' into levels and each level at whitespace into folder names, so folders
// in one level share a rank. "core|assets input" gives core 0, assets 1 and input 1. Levels run
// from the bottom up, so swapping two of them reverses which may include the other. A folder
// listed twice keeps its last rank.
Layers ParseLayers(const std::string& order) {
    Layers layers;
    std::stringstream levels(order);
    std::string level;
    for (int rank = 0; std::getline(levels, level, '|'); ++rank) {
        std::stringstream folders(level);
        std::string folder;
        while (folders >> folder)
            layers[folder] = rank;
    }
    return layers;
}

// The order the build passes in through ENGINE_LAYER_ORDER, parsed on the first call and kept for
// the rest of the run.
const Layers& BuildLayers() {
    static const Layers layers = ParseLayers(ENGINE_LAYER_ORDER);
    return layers;
}

// With no '/' in the path, find returns npos and the whole path comes back, so a bare "X.h" equals
// none of the folder names CheckInclude compares with.
std::string TopFolder(const std::string& path) {
    return path.substr(0, path.find('/'));
}
/// "engine/render/text/X.h" -> "render".
std::string EngineFolder(const std::string& path) {
    // For "engine/render/text/X.h" a is 7 and b is 13, so six characters are taken. A file
    // directly in engine/ has no second '/', and gets an empty name, which CheckInclude then looks
    // up like any other folder.
    const std::size_t a = path.find('/') + 1, b = path.find('/', a);
    return b == std::string::npos ? std::string() : path.substr(a, b - a);
}

/// Third-party headers only some engine folders may include: a name pattern and the folders.
struct Wrapped {
    // Opens the sentence CheckInclude returns, so it has to read well before "is included only
    // by".
    const char* What;
    // Searched in the header as written between the brackets. Each pattern starts with ^, so only
    // the beginning of the name counts.
    std::regex Pattern;
    // Folder names as EngineFolder returns them, without the "engine/" prefix.
    std::vector<std::string> Folders;
};
const std::vector<Wrapped>& WrappedLibraries() {
    // Static, so the expressions are compiled once and not for each include scanned. bt[A-Z] needs
    // a capital after "bt": it matches btBulletDynamicsCommon.h but not a name that merely starts
    // with those two letters.
    static const std::vector<Wrapped> wrapped = {
        {"SDL", std::regex(R"(^(SDL2/|SDL[_.]))"), {"platform", "render", "audio", "input"}},
        {"the GL loader", std::regex(R"(^(glad/|GLES|GL/|EGL/))"), {"platform", "render"}},
        {"Bullet", std::regex(R"(^(bullet/|bt[A-Z]|Bullet))"), {"physics"}},
    };
    return wrapped;
}

/// Why `file` (a path from the source root) may not include `header` (as written between the
/// quotes or angle brackets); empty when it may.
std::string CheckInclude(const std::string& file, const std::string& header, bool angled,
                         const Layers& layers) {
    const std::string from = TopFolder(file);
    const bool engine = from == "engine";
    if (angled) {
        for (const Wrapped& w : WrappedLibraries()) {
            if (!std::regex_search(header, w.Pattern)) continue;
            // A file outside engine/ gets an empty folder, which is in no list, so the game and
            // the sandbox are refused every wrapped library.
            const std::string folder = engine ? EngineFolder(file) : "";
            for (const std::string& allowed : w.Folders)
                if (folder == allowed) return {};
            std::string list;
            for (const std::string& allowed : w.Folders)
                list += (list.empty() ? "engine/" : ", engine/") + allowed;
            return w.What + std::string(" is included only by ") + list;
        }
        // An angled header that matches no pattern, such as glm/glm.hpp, is allowed from anywhere.
        // The folder rules below apply to quoted includes only.
        return {};
    }
    const std::string to = TopFolder(header);
    // Comes before the rules for each program because it holds for all of them.
    if (to == "tests" || to == "bench") return "nothing under " + from + "/ includes " + to + "/";
    if (from == "src") return to == "sandbox" ? "the game does not include the sandbox" : "";
    if (from == "sandbox")
        return to == "src" ? "the sandbox runs on the engine alone: it does not include the game"
                           : "";
    if (!engine) return {};
    if (to == "src" || to == "sandbox") return "the engine knows nothing of " + to + "/";
    if (to != "engine") return {};
    const std::string a = EngineFolder(file), b = EngineFolder(header);
    const auto fromLayer = layers.find(a), toLayer = layers.find(b);
    // Both folders must be listed before their ranks are compared, since the iterators are
    // dereferenced below. An unlisted folder is therefore refused even when it includes its own
    // headers.
    if (fromLayer == layers.end()) return "engine/" + a + " is not in ENGINE_LAYERS";
    if (toLayer == layers.end()) return "engine/" + b + " is not in ENGINE_LAYERS";
    // Strictly lower, so two folders of one layer cannot include each other. In the table below ui
    // and audio both have rank 2 and are refused, while render at rank 3 may include ui.
    if (a == b || toLayer->second < fromLayer->second) return {};
    return "engine/" + a + " may not include engine/" + b +
           (toLayer->second == fromLayer->second ? " (same layer)" : " (a higher layer)");
}

}  // namespace

TEST(Layers, RulesForOneInclude) {
    // A fixed order, so the rows keep their meaning when the build's real list changes.
    const Layers layers = ParseLayers("core|assets input|physics audio ui|render tween");
    struct Row {
        const char* file;
        const char* header;
        bool angled;
        bool allowed;
    };
    const Row rows[] = {
        // file                          header                         <>     allowed
        {"engine/render/Camera.cpp", "engine/core/Scene.h", false, true},
        {"engine/render/text/A.cpp", "engine/render/GL.h", false, true},
        {"engine/render/Mesh.cpp", "engine/ui/UiTypes.h", false, true},
        {"engine/core/Scene.cpp", "engine/render/Camera.h", false, false},   // up two layers
        {"engine/ui/Text.cpp", "engine/audio/AudioSource.h", false, false},  // side by side
        {"engine/ui/Text.cpp", "engine/input/Input.h", false, true},
        {"engine/core/Scene.cpp", "src/game/GameManager.h", false, false},
        {"engine/core/Scene.cpp", "sandbox/Sandbox.h", false, false},
        {"engine/extra/Thing.cpp", "engine/core/Scene.h", false, false},  // unlisted folder
        {"src/game/GameManager.cpp", "engine/render/Camera.h", false, true},
        {"src/main.cpp", "sandbox/Sandbox.h", false, false},
        {"src/main.cpp", "tests/support/GameHarness.h", false, false},
        {"sandbox/Sandbox.cpp", "engine/animation/Animator.h", false, true},
        {"sandbox/Sandbox.cpp", "src/GameBoot.h", false, false},
        {"engine/input/SdlInput.h", "SDL.h", true, true},
        {"engine/core/Log.cpp", "SDL.h", true, false},
        {"src/ui/UIManager.cpp", "SDL2/SDL_mouse.h", true, false},
        {"engine/render/GL.h", "glad/gles2.h", true, true},
        {"engine/ui/Image.cpp", "glad/gles2.h", true, false},
        {"engine/physics/PhysicsWorld.cpp", "btBulletDynamicsCommon.h", true, true},
        {"engine/render/debug/ColliderDebugView.cpp", "bullet/btBulletCollisionCommon.h", true,
         false},
        {"sandbox/Sandbox.cpp", "glm/glm.hpp", true, true},
    };
    // An empty answer means allowed. The second call only supplies the reason for the failure
    // message.
    for (const Row& r : rows)
        EXPECT_EQ(CheckInclude(r.file, r.header, r.angled, layers).empty(), r.allowed)
            << r.file << " includes " << r.header << ": "
            << CheckInclude(r.file, r.header, r.angled, layers);
}

TEST(Layers, EveryIncludeOfTheEngineTheGameAndTheSandboxKeepsToTheLayers) {
    const Layers& layers = BuildLayers();
    const fs::path root = BRAWNLANE_SOURCE_DIR;
    // The list and the disk are compared in both directions: here each listed folder must exist,
    // and in the next loop each folder must be listed.
    for (const auto& [folder, rank] : layers)
        EXPECT_TRUE(fs::is_directory(root / "engine" / folder))
            << "ENGINE_LAYERS lists engine/" << folder << ", which does not exist";
    for (const auto& entry : fs::directory_iterator(root / "engine")) {
        if (entry.is_directory()) {
            EXPECT_TRUE(layers.count(entry.path().filename().string()))
                << entry.path() << " is not in ENGINE_LAYERS: its sources are not built";
        }
    }

    // Group 1 is the opening quote or bracket, group 2 the path. The pattern allows spaces around
    // '#', but an include behind "//" does not match.
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::map<std::string, int> seen;
    std::vector<std::string> failures;
    for (const char* top : {"engine", "src", "sandbox"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c")) continue;
            // Relative to the root and with forward slashes on every platform, because TopFolder
            // and EngineFolder split at '/'.
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            for (int number = 1; std::getline(in, line); ++number) {
                if (!std::regex_search(line, m, include)) continue;
                ++seen[top];
                // The match holds iterators into `line`, so its groups must be used before the
                // next getline overwrites it.
                const std::string why = CheckInclude(file, m[2], m[1] == "<", layers);
                if (!why.empty())
                    failures.push_back(file + ":" + std::to_string(number) + ": #include " +
                                       m[1].str() + m[2].str() + (m[1] == "<" ? ">" : "\"") + ": " +
                                       why);
            }
        }
    }
    // A scan that found nothing would pass for the wrong reason.
    EXPECT_GT(seen["engine"], 500);
    EXPECT_GT(seen["src"], 100);
    EXPECT_GT(seen["sandbox"], 10);
    // Failures are gathered over the whole scan and shown together, so one run lists every include
    // to correct.
    std::string report;
    for (const std::string& f : failures)
        report += f + "\n";
    EXPECT_TRUE(failures.empty()) << report;
}

// Reads every regular file whatever its extension, so build scripts and comments count too. A line
// is reported once, however often it holds the name.
TEST(Layers, NothingUnderTheEngineNamesTheGame) {
    const fs::path root = BRAWNLANE_SOURCE_DIR;
    std::vector<std::string> failures;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "engine")) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            // Lower-casing the line makes the search ignore case, so the text searched for must
            // itself be lower case. The unsigned char parameter matters: tolower is undefined for
            // negative values, which bytes of UTF-8 text can be as plain char.
            std::transform(line.begin(), line.end(), line.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            if (line.find("brawnlane") != std::string::npos)
                failures.push_back(fs::relative(entry.path(), root).generic_string() + ":" +
                                   std::to_string(number));
        }
    }
    // Keeps the test from passing on a nearly empty tree, where no file could name the game.
    EXPECT_GT(files, 100);
    std::string report;
    for (const std::string& f : failures)
        report += f + ": names the game; programs tell the engine who they are (AppInfo)\n";
    EXPECT_TRUE(failures.empty()) << report;
}
