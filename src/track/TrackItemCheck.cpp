/*
 * Checks how diamonds, magnets, magnet floors and walls are set up and turns each finding into a
 * readable line. TrackItemProblems holds the rules for one live item and serves both ways in:
 * LogTrackItemProblems warns about a single object, while CheckTrackItems builds a template in a
 * scratch scene and runs the rules over the items in it. RegisterTrackItemCheck hooks the latter
 * into the asset check for templates. An item of a type without rules yields an empty list.
 */
#include "src/track/TrackItemCheck.h"

#include <fmt/format.h>
#include <cmath>

#include "engine/assets/AssetCheck.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "src/core/GameTag.h"
#include "src/track/BarrierWallItem.h"
#include "src/track/BrickWallItem.h"
#include "src/track/DiamondItem.h"
#include "src/track/MagnetFloorItem.h"
#include "src/track/MagnetItem.h"

namespace Brawnlane {

using namespace Engine;

namespace {

// Names are compared exactly with the registered type names. Keep the list in step with the type
// tests in TrackItemProblems: a template whose only item has rules there but no name here is
// skipped by CheckTrackItems.
constexpr std::string_view kCheckedTypes[] = {"DiamondItem", "MagnetItem", "MagnetFloorItem",
                                              "BrickWallItem", "BarrierWallItem"};

/// An item the runner takes or crosses: it needs a trigger volume of its own.
void NeedTrigger(const ItemBaseObj& item, std::string_view what, std::vector<std::string>& out) {
    const Collider* c = item.GetComponent<Collider>();
    if (!c)
        out.push_back(
            fmt::format("{} has no collider of its own: nothing can touch it", item.GetTypeName()));
    else if (!c->IsTrigger())
        out.push_back(fmt::format("{}'s collider is solid: the runner would run into it {}",
                                  item.GetTypeName(), what));
}

/// A wall the runner meets by contact: it needs a solid collider of its own.
void NeedSolid(const ItemBaseObj& item, std::vector<std::string>& out) {
    const Collider* c = item.GetComponent<Collider>();
    if (!c)
        out.push_back(fmt::format("{} has no collider of its own: no runner can meet it",
                                  item.GetTypeName()));
    else if (c->IsTrigger())
        out.push_back(fmt::format("{}'s own collider is a trigger: the runner passes through it",
                                  item.GetTypeName()));
}

// Reads only the component types listed in the template's nodes, so a template without such an
// item is ruled out before anything is built. An entry with a null type is passed over.
bool HoldsCheckedItem(const Template& tmpl) {
    for (const Template::Node& node : tmpl.GetNodes())
        for (const Template::ComponentEntry& c : node.Components)
            if (c.Type)
                for (std::string_view t : kCheckedTypes)
                    if (c.Type->Name == t) return true;
    return false;
}

}  // namespace

std::vector<std::string> TrackItemProblems(const ItemBaseObj& item) {
    std::vector<std::string> out;
    if (dynamic_cast<const DiamondItem*>(&item)) {
        NeedTrigger(item, "instead of taking it", out);
    } else if (const auto* magnet = dynamic_cast<const MagnetItem*>(&item)) {
        NeedTrigger(item, "instead of taking it", out);
        // The negated comparison also catches NaN: NaN > 0 is false, so the negation is true.
        // Infinity passes that test and is caught by isfinite.
        if (!(magnet->DurTime > 0) || !std::isfinite(magnet->DurTime))
            out.push_back(fmt::format("MagnetItem.DurTime is {}: the magnet would be over at once",
                                      magnet->DurTime));
    } else if (dynamic_cast<const MagnetFloorItem*>(&item)) {
        NeedTrigger(item, "instead of standing on it", out);
    } else if (const auto* wall = dynamic_cast<const BrickWallItem*>(&item)) {
        NeedSolid(item, out);
        if (!wall->NumText) out.push_back("BrickWallItem has no NumText: the wall shows no number");
    } else if (dynamic_cast<const BarrierWallItem*>(&item)) {
        NeedSolid(item, out);
        // Independent of the collider rule, so an untagged barrier with a trigger collider gives
        // two lines.
        if (!item.GetGameObject().CompareTag(GameTag::BarrierWall))
            out.push_back(
                "BarrierWallItem is not tagged BarrierWall: the discs on the barbell pass "
                "through it");
    }
    return out;
}

void LogTrackItemProblems(const ItemBaseObj& item) {
    for (const std::string& why : TrackItemProblems(item))
        Log::Warning("{}: {}", item.Describe(), why);
}

LoadErrors CheckTrackItems(const Template& tmpl, std::string_view asset) {
    LoadErrors errors;
    if (!HoldsCheckedItem(tmpl)) return errors;
    Scene scratch;
    GameObject* root = Instantiate(tmpl, nullptr, true, &scratch);
    if (!root) return errors;  // the template's own errors are reported by its loader
    // Paths are taken relative to the built root, while the scratch scene still exists.
    for (const ItemBaseObj* item : root->GetComponentsInChildren<ItemBaseObj>(true))
        for (std::string& why : TrackItemProblems(*item))
            errors.push_back(
                {std::string(asset), item->GetGameObject().GetPathBelow(*root), std::move(why)});
    return errors;
}

void RegisterTrackItemCheck() {
    RegisterAssetCheck(
        "Template", "track items", [](std::string_view asset, AssetCheckReport& report) {
            // Load errors are dropped because the loader reports them itself; a template that
            // fails to load adds nothing here.
            LoadErrors ignored;
            const TemplateRef tmpl = AssetDatabase::Load<Template>(std::string(asset), &ignored);
            if (!tmpl) return;
            for (LoadError& e : CheckTrackItems(*tmpl, asset))
                report.Errors.push_back(std::move(e));
        });
}

}  // namespace Brawnlane
