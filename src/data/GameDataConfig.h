// GameDataConfig: the game's configuration asset: muscle titles, disc skins, the level
// templates and the tuning of discs, resurgence, body skin videos and background colours.
#pragma once

#include <vector>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "src/data/BgColorStruct.h"
#include "src/data/DiscSkinStruct.h"
#include "src/data/MuscleStatusStruct.h"

namespace Brawnlane {

struct GameDataConfig {
    /// In ascending `MinValue`: the HUD takes the last one the body has reached.
    std::vector<MuscleStatusStruct> MuscleStatusStructs;
    /// In shop order.
    std::vector<DiscSkinStruct> DiscSkinStructs;
    /// The level templates; the saved level number picks one.
    std::vector<Engine::TemplateRef> LevelObjs;
    /// Seconds before a disc that left the barbell returns to its pool.
    float DiscReleaseDelayTime = 3;
    /// Discs added on top of the disc count at death when the runner is revived.
    int ResurgenceAddDiscNum = 10;
    /// Rewarded videos that unlock a body skin sold for videos.
    int BodySkinAdsCount = 3;
    BgColorStruct bgColorStruct;
    /// The background colours of each level template, in `LevelObjs` order; a level without
    /// an entry uses `bgColorStruct`.
    std::vector<BgColorStruct> LevelBgColorStructs;

    /// The background colours of level template `index`.
    const BgColorStruct& BgColorsOfLevel(int index) const {
        if (index >= 0 && index < static_cast<int>(LevelBgColorStructs.size()))
            return LevelBgColorStructs[index];
        return bgColorStruct;
    }

    static void Reflect(Engine::TypeBuilder<GameDataConfig>& t) {
        t.Field("MuscleStatusStructs", &GameDataConfig::MuscleStatusStructs)
            .Field("DiscSkinStructs", &GameDataConfig::DiscSkinStructs)
            .Field("LevelObjs", &GameDataConfig::LevelObjs)
            .Field("DiscReleaseDelayTime", &GameDataConfig::DiscReleaseDelayTime)
            .Field("ResurgenceAddDiscNum", &GameDataConfig::ResurgenceAddDiscNum)
            .Field("BodySkinAdsCount", &GameDataConfig::BodySkinAdsCount)
            .Field("bgColorStruct", &GameDataConfig::bgColorStruct)
            .Field("LevelBgColorStructs", &GameDataConfig::LevelBgColorStructs);
    }
};

}  // namespace Brawnlane
