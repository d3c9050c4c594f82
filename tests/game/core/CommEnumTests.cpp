// The shared vocabularies are a data format: levels store enum values by name and pool names
// are built from names, so numbers and names are checked against the table here, and the tag
// and layer constants against the project settings the game ships.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ProjectSettingsAsset.h"
#include "engine/core/ProjectSettings.h"
#include "src/core/CommEnum.h"
#include "src/core/GameLayer.h"
#include "src/core/GameTag.h"
#include "src/player/DiscState.h"
#include "src/ui/ChangeType.h"
#include "src/ui/UITipsManager.h"
#include "tests/support/Guards.h"

using namespace Brawnlane;
using Engine::EnumName;

namespace {

struct NamedValue {
    int Value;
    std::string_view Name;
    std::string_view Expected;
};

template <typename E>
NamedValue Row(E value, int number, std::string_view name) {
    EXPECT_EQ(static_cast<int>(value), number) << name;
    return {number, EnumName(value), name};
}

std::vector<int> Values(int first, int last) {
    std::vector<int> out;
    for (int v = first; v <= last; ++v)
        out.push_back(v);
    return out;
}

/// The table names exactly `values`, in that order, each with a name of its own that reads
/// back as the value.
template <typename E>
void ExpectEveryValueNamed(const std::vector<int>& values) {
    SCOPED_TRACE(typeid(E).name());
    std::vector<int> named;
    for (const auto& entry : Engine::EnumTraits<E>::Entries)
        named.push_back(static_cast<int>(entry.first));
    EXPECT_EQ(named, values);
    std::set<std::string_view> seen;
    for (int v : values) {
        const std::string_view name = EnumName(static_cast<E>(v));
        EXPECT_FALSE(name.empty()) << "value " << v;
        EXPECT_TRUE(seen.insert(name).second) << "\"" << name << "\" names two values";
        EXPECT_EQ(Engine::EnumFromName<E>(name), std::optional<E>(static_cast<E>(v))) << name;
    }
}

}  // namespace

TEST(CommEnumTest, ValuesAndNamesAreTheDataFormat) {
    const NamedValue rows[] = {
        // value                                  number  name
        Row(EnumGameState::NoStart, 0, "NoStart"),
        Row(EnumGameState::End, 2, "End"),
        Row(PlayerState::SinglePlankBridge, 4, "SinglePlankBridge"),
        Row(PlayerState::MoveFinishPoint, 8, "MoveFinishPoint"),
        Row(PlayerState::Dance, 9, "Dance"),
        Row(PlayerAnimState::NoGround, 3, "NoGround"),
        Row(PlayerAnimState::Roll, 7, "Roll"),
        Row(PlayerAnimState::Dance, 8, "Dance"),
        Row(EnumAreaType::SliderArea, 2, "SliderArea"),
        Row(EnumAreaType::DashArea, 3, "DashArea"),
        Row(CameraBGState::Diamond, 2, "Diamond"),
        Row(EnumFailureReasons::CrashBarrierWall, 4, "CrashBarrierWall"),
        Row(EnumFailureReasons::BrickWall, 6, "BrickWall"),
        Row(EnumEffectPfb::DiscEf, 0, "DiscEf"),
        Row(EnumEffectPfb::DashOffFog, 3, "DashOffFog"),
        Row(EnumItemType::Barbell, 7, "Barbell"),
        Row(EnumItemType::BrickWall, 8, "BrickWall"),
        Row(EnumItemType::ScorePeople, 9, "ScorePeople"),
        Row(EventEnum::InitLevelScene, 1, "InitLevelScene"),
        Row(EventEnum::DashEnd, 7, "DashEnd"),
        Row(EventEnum::UpdateDiscSkin, 20, "UpdateDiscSkin"),
        Row(EventUIEnum::UpdateGoldText, 0, "UpdateGoldText"),
        Row(EventUIEnum::UpdateLevelText, 2, "UpdateLevelText"),
        Row(DiscState::Player, 1, "Player"),
        Row(ChangeType::Easeout, 2, "Easeout"),
        Row(UITipsManager::GuideType::FinishDash, 2, "FinishDash"),
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.Name, r.Expected) << "value " << r.Value;

    // Every table is complete: every value of the format has its own name, in value order.
    ExpectEveryValueNamed<EnumGameState>(Values(0, 2));
    ExpectEveryValueNamed<PlayerState>(Values(0, 9));
    ExpectEveryValueNamed<PlayerAnimState>(Values(0, 8));
    ExpectEveryValueNamed<EnumAreaType>(Values(0, 3));
    ExpectEveryValueNamed<CameraBGState>(Values(0, 2));
    ExpectEveryValueNamed<EnumFailureReasons>(Values(0, 6));
    ExpectEveryValueNamed<EnumEffectPfb>(Values(0, 3));
    ExpectEveryValueNamed<EnumItemType>(Values(0, 9));
    ExpectEveryValueNamed<EventEnum>({1, 2, 3, 4, 5, 6, 7, 20});
    ExpectEveryValueNamed<EventUIEnum>(Values(0, 2));
    // Area types come back from their names, as level files store them.
    EXPECT_EQ(Engine::EnumFromName<EnumAreaType>("SinglePlankBridge"),
              EnumAreaType::SinglePlankBridge);
    // EventEnum has no value 0: it must not alias UpdateGoldText by name either.
    EXPECT_EQ(EnumName(static_cast<EventEnum>(0)), "");
}

TEST(CommEnumTest, ShippedProjectSettingsMatchTagsAndLayers) {
    TestSupport::AssetRootGuard root(TestSupport::ShippedAssets());
    TestSupport::ProjectSettingsGuard restored;
    Engine::LoadErrors errors;
    ASSERT_TRUE(Engine::LoadProjectSettings(errors));
    const auto& settings = Engine::ProjectSettings::Get();

    for (std::string_view tag : GameTag::All)
        EXPECT_TRUE(settings.HasTag(tag)) << tag;
    // The project's own tags are exactly the game's four texts (beyond the engine's built-ins).
    std::vector<std::string> own;
    for (const auto& tag : settings.GetTags())
        if (tag != "Untagged" && tag != "MainCamera" && tag != "EditorOnly") own.push_back(tag);
    EXPECT_EQ(own, (std::vector<std::string>(std::begin(GameTag::All), std::end(GameTag::All))));

    EXPECT_EQ(settings.NameToLayer("Player"), GameLayer::Player);
    EXPECT_EQ(settings.NameToLayer("KnockWall"), GameLayer::KnockWall);
    EXPECT_EQ(settings.NameToLayer("Background"), GameLayer::Background);
    EXPECT_EQ(settings.NameToLayer("Broken"), GameLayer::Broken);
    EXPECT_NE(GameLayer::Broken, GameLayer::Player);
    EXPECT_FALSE(settings.LayersCollide(GameLayer::Broken, GameLayer::Player));
    EXPECT_TRUE(settings.LayersCollide(GameLayer::KnockWall, GameLayer::Player));
    EXPECT_TRUE(settings.LayersCollide(GameLayer::Broken, 0));
}
