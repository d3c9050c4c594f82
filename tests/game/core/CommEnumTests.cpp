// The shared vocabularies are a data format: levels store enum values by name and pool names
// are built from names, so numbers and names are checked against the table here, and the tag
// and layer constants against the project settings the game ships.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ProjectSettingsAsset.h"
#include "engine/core/ProjectSettings.h"
#include "src/core/CommEnum.h"
#include "src/core/GameLayer.h"
#include "src/core/GameTag.h"
#include "src/player/DiscState.h"
#include "src/ui/ChangeType.h"
#include "src/ui/UITipsManager.h"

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

    // Every table is complete: one name per value, in value order.
    EXPECT_EQ(std::size(Engine::EnumTraits<PlayerState>::Entries), 10u);
    EXPECT_EQ(std::size(Engine::EnumTraits<PlayerAnimState>::Entries), 9u);
    EXPECT_EQ(std::size(Engine::EnumTraits<EnumItemType>::Entries), 10u);
    EXPECT_EQ(std::size(Engine::EnumTraits<EventEnum>::Entries), 8u);
    // Area types come back from their names, as level files store them.
    EXPECT_EQ(Engine::EnumFromName<EnumAreaType>("SinglePlankBridge"),
              EnumAreaType::SinglePlankBridge);
    // EventEnum has no value 0: it must not alias UpdateGoldText by name either.
    EXPECT_EQ(EnumName(static_cast<EventEnum>(0)), "");
}

TEST(CommEnumTest, ShippedProjectSettingsMatchTagsAndLayers) {
    Engine::AssetDatabase::SetRoot(BRAWNLANE_SOURCE_DIR "/assets");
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
    Engine::ProjectSettings::Get().Reset();
}
