// The service settings: the shipped file loads; each field not of its form stops start-up with
// an error naming the field, never repeating the app key, and leaves the settings as they were.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "src/services/ConstApp.h"
#include "tests/support/Guards.h"

using namespace Brawnlane;

namespace {

// The smallest set that loads: LocalAdService is absent, so it is optional. Each call builds a new
// object, which lets a case spoil one field without touching the next case.
nlohmann::json Good() {
    return {{"StatAppId", "0123456789ABCDEF0123456789ABCDEF"},
            {"StatChannelId", "store"},
            {"AdAppId", "a0123456789abc"},
            {"AdAppKey", "0123456789abcdef0123456789abcdef"},
            {"AdPlacementRewardVideo", "b0123456789abc"}};
}

}  // namespace

TEST(ServiceSettings, TheShippedFileLoads) {
    // Has to stay alive to the end of the test, as the template's existence is checked under the
    // same root as the load.
    const TestSupport::AssetRootGuard root(BRAWNLANE_SOURCE_DIR "/assets");
    std::string error;
    ASSERT_TRUE(ConstApp::Load(error)) << error;
    EXPECT_EQ(ConstApp::AdAppId.size(), 14u);
    EXPECT_EQ(ConstApp::LocalAds.Mode, Engine::LocalAdMode::Ok);
    EXPECT_FALSE(ConstApp::LocalAds.AdvertTemplate.empty());
    EXPECT_TRUE(Engine::AssetDatabase::Exists(ConstApp::LocalAds.AdvertTemplate));
}

TEST(ServiceSettings, AValueNotOfItsFormIsRefusedNamingTheField) {
    struct Case {
        const char* Field;
        nlohmann::json Value;  // null: the field is removed
        const char* Named;     // what the error names
    };
    // Each row misses one rule. The first StatAppId has the right length but lower-case letters,
    // the second the right case but 16 characters; AdAppKey wants lower case instead. One AdAppId
    // starts with a digit, the other ends in g, which is no hex digit. When the two delays are
    // crossed, the maximum is named. An unknown key such as Speed is refused as well.
    const Case cases[] = {
        // field                  value                                  named
        {"StatAppId", "0123456789abcdef0123456789abcdef", "StatAppId"},
        {"StatAppId", "0123456789ABCDEF", "StatAppId"},
        {"StatChannelId", "store1", "StatChannelId"},
        {"StatChannelId", "", "StatChannelId"},
        {"AdAppId", "10123456789abc", "AdAppId"},
        {"AdAppId", "a0123456789abg", "AdAppId"},
        {"AdAppKey", "0123456789ABCDEF0123456789ABCDEF", "AdAppKey"},
        {"AdAppKey", 12, "AdAppKey"},
        {"AdPlacementRewardVideo", nullptr, "AdPlacementRewardVideo"},
        {"LocalAdService", {{"Mode", "sometimes"}}, "LocalAdService.Mode"},
        {"LocalAdService", {{"LoadDelayMin", -1}}, "LocalAdService.LoadDelayMin"},
        {"LocalAdService",
         {{"LoadDelayMin", 2}, {"LoadDelayMax", 1}},
         "LocalAdService.LoadDelayMax"},
        {"LocalAdService", {{"Speed", 1}}, "LocalAdService.Speed"},
    };
    std::string error;
    // Fills the static settings with known values, which the last check of each row relies on.
    ASSERT_TRUE(ConstApp::FromJson(Good(), "s.json", error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Named);
        nlohmann::json j = Good();
        if (c.Value.is_null())
            j.erase(c.Field);
        else
            j[c.Field] = c.Value;
        error.clear();
        EXPECT_FALSE(ConstApp::FromJson(j, "s.json", error));
        // rfind with position 0 matches only at the very start, so the error must begin with, for
        // example, "s.json: LocalAdService.Mode:".
        EXPECT_EQ(error.rfind(std::string("s.json: ") + c.Named + ":", 0), 0u) << error;
        // An empty text is found in every string, so it cannot be checked this way. Numbers and
        // objects are left out too.
        if (c.Value.is_string() && !c.Value.get<std::string>().empty()) {
            EXPECT_EQ(error.find(c.Value.get<std::string>()), std::string::npos) << error;
        }
        // Still the value from the good load: a refused file must not be applied in part, even
        // when a field other than AdAppId is the bad one.
        EXPECT_EQ(ConstApp::AdAppId, "a0123456789abc");
    }
}
