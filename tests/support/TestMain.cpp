// Test entry: the offscreen video and dummy audio drivers unless the caller chose others (so a
// plain `ctest` never opens a window or a sound card), quiet console log (failures still print
// through gtest), fixed random seed. A test that leaves process-wide state changed (environment,
// language, project settings, asset root, queued main-thread actions) makes the program fail,
// naming the test and what it left behind: restore such state with a fixture or a guard.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/platform/SystemLanguage.h"

namespace {

struct GlobalState {
    std::vector<std::string> Items;

    static GlobalState Take() {
        GlobalState s;
        for (const char* name :
             {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "LANGUAGE", "LC_ALL",
              "LC_MESSAGES", "LANG", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
            const char* v = std::getenv(name);
            s.Items.push_back(std::string("environment ") + name + "=" + (v ? v : "(unset)"));
        }
        s.Items.push_back("language " +
                          std::string(Engine::Language::Name(Engine::Language::Get())));
        const Engine::ProjectSettings& p = Engine::ProjectSettings::Get();
        std::string tags = "project tags:";
        for (const auto& tag : p.GetTags())
            tags += " " + tag;
        s.Items.push_back(tags);
        for (int layer = 0; layer < Engine::ProjectSettings::kLayerCount; ++layer)
            s.Items.push_back("project layer " + std::to_string(layer) + " '" +
                              p.GetLayerName(layer) + "' collides with mask " +
                              std::to_string(p.GetCollisionMask(layer)));
        s.Items.push_back("queued main-thread actions " +
                          std::to_string(Engine::MainThreadDispatcher::PendingCount()));
        return s;
    }
};

class GlobalStateCheck : public testing::EmptyTestEventListener {
public:
    bool Leaked = false;

    void OnTestStart(const testing::TestInfo&) override {
        _before = GlobalState::Take();
        _root = AssetTree();
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        const GlobalState after = GlobalState::Take();
        for (std::size_t i = 0; i < after.Items.size(); ++i)
            if (after.Items[i] != _before.Items[i]) Report(info, _before.Items[i], after.Items[i]);
        // Until something sets it, the tree is unset and no test can put that back.
        const std::string root = AssetTree();
        if (!_root.empty() && root != _root)
            Report(info, "asset tree " + _root, "asset tree " + root);
    }

private:
    /// Where the asset database reads from ("" when unset).
    static std::string AssetTree() {
        const auto reader = Engine::AssetDatabase::GetReader();
        return reader ? reader->Describe("") : std::string();
    }
    void Report(const testing::TestInfo& info, const std::string& before,
                const std::string& after) {
        Leaked = true;
        std::fprintf(stderr, "%s.%s changed process-wide state:\n  before: %s\n  after:  %s\n",
                     info.test_suite_name(), info.name(), before.c_str(), after.c_str());
    }

    GlobalState _before;
    std::string _root;
};

}  // namespace

// Under AddressSanitizer (GCC 12, glibc 2.36) the leak check at exit walks the thread-local
// storage of libraries loaded at run time and, depending on the program's layout, reads a
// garbage entry of the GL driver's and crashes. Not following those calls keeps the leak check
// and every other check.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    Engine::Log::SetConsole(std::getenv("BRAWNLANE_TEST_LOG") != nullptr);
    Engine::Random::InitState(12345);
    auto* check = new GlobalStateCheck;  // owned by gtest's listener list
    testing::UnitTest::GetInstance()->listeners().Append(check);
    const int result = RUN_ALL_TESTS();
    return result != 0 ? result : (check->Leaked ? 1 : 0);
}
