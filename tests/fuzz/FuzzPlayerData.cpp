// Any stored record text: it is read or refused with a reason, and a read record, once repaired,
// is valid, stays as it is under a second repair, and comes back unchanged from its stored form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/data/PlayerDataEntity.h"

using Brawnlane::PlayerDataEntity;

namespace {

bool Owns(const std::optional<std::vector<int>>& list, int id) {
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

void CheckRepaired(const PlayerDataEntity& d, int maxLevel) {
    if (d.MuscleLevel < 1 || d.MuscleLevel > maxLevel) __builtin_trap();
    if (d.MuscleLimitLevel < 1 || d.MuscleLimitLevel > maxLevel) __builtin_trap();
    if (!Owns(d.SkinList, d.SkinId) || !Owns(d.BodySkinList, d.BodySkinId)) __builtin_trap();
    if (!d.AdsSkinList) __builtin_trap();
}

void CheckRoundTrip(const PlayerDataEntity& d) {
    std::string error;
    const auto again = PlayerDataEntity::FromJson(d.ToJson(), error);
    if (!again || !(*again == d)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto read = PlayerDataEntity::FromJson(text, error);
    if (!read) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    CheckRoundTrip(*read);
    for (int maxLevel : {1, 30}) {
        PlayerDataEntity d = *read;
        d.RepairData(maxLevel);
        CheckRepaired(d, maxLevel);
        PlayerDataEntity twice = d;
        twice.RepairData(maxLevel);
        if (!(twice == d)) __builtin_trap();
        CheckRoundTrip(d);
    }
    return 0;
}
