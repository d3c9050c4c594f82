// The set-up check of the track's items: a table of broken item templates, each reported once
// with the object's path and what is wrong, and the shipped item templates that pass.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "src/track/TrackItemCheck.h"
#include "tests/support/TestBoot.h"

using namespace Brawnlane;
using nlohmann::json;

namespace {

// Gives an empty array and not null when there is no collider, so the caller can add its component
// either way.
json Collider(bool present, bool trigger) {
    if (!present) return json::array();
    return json::array({{{"type", "BoxCollider"}, {"IsTrigger", trigger}}});
}

/// A level piece holding one item object named "Item" under "Track".
json Holding(const std::string& type, bool collider, bool trigger, json fields = json::object(),
             const std::string& tag = "") {
    // The collider, if present, comes first and the item's component after it; the trigger wall
    // below relies on finding the collider at index 0.
    json components = Collider(collider, trigger);
    // The fields come in by value, so the caller's object stays as it was. Where a row passes {},
    // the value is null and becomes an object here.
    fields["type"] = type;
    components.push_back(fields);
    json item = {{"name", "Item"}, {"components", components}};
    // The tag is left out altogether when none is given, so that row tests an untagged object.
    if (!tag.empty()) item["tag"] = tag;
    return {{"name", "Piece"},
            {"children", json::array({{{"name", "Track"}, {"children", json::array({item})}}})}};
}

}  // namespace

TEST(TrackItemCheck, EachBrokenSetUpIsReportedOnceWithItsObject) {
    TestSupport::TestBoot boot;
    const json label = {{"name", "Num"}, {"components", json::array({{{"type", "TextMesh"}}})}};
    // The reference is a path from below the piece's root, so it starts with Track and not with
    // Piece. It leads to a label that does not exist until the next line adds it.
    json wall = Holding("BrickWallItem", true, false, {{"NumText", {{"ref", "Track/Item/Num"}}}});
    wall["children"][0]["children"][0]["children"] = json::array({label});
    // A json copy is a deep one, so turning the copy's collider into a trigger leaves the sound
    // wall as it is.
    json triggerWall = wall;
    triggerWall["children"][0]["children"][0]["components"][0]["IsTrigger"] = true;
    struct Case {
        const char* what;
        json piece;
        std::string reason;  // empty: passes
    };
    // The rows show two opposite rules: diamonds and magnets need a trigger, while brick walls
    // need a solid collider. Each broken row is right in everything else, as exactly one report is
    // expected. The barrier without a collider therefore has its tag, and the one without the tag
    // has a solid collider.
    const Case cases[] = {
        // what                       the piece                                   reported
        {"a sound diamond", Holding("DiamondItem", true, true), ""},
        {"a solid diamond", Holding("DiamondItem", true, false), "DiamondItem's collider is solid"},
        {"a diamond with nothing to touch", Holding("DiamondItem", false, false),
         "DiamondItem has no collider of its own"},
        {"a magnet without time", Holding("MagnetItem", true, true, {{"DurTime", 0}}),
         "MagnetItem.DurTime is 0"},
        {"a solid magnet floor", Holding("MagnetFloorItem", true, false),
         "MagnetFloorItem's collider is solid"},
        {"a sound brick wall", wall, ""},
        {"a brick wall without its number", Holding("BrickWallItem", true, false),
         "BrickWallItem has no NumText"},
        {"a brick wall of a trigger", triggerWall, "BrickWallItem's own collider is a trigger"},
        {"a barrier without the tag", Holding("BarrierWallItem", true, false),
         "not tagged BarrierWall"},
        {"a barrier with nothing to hit",
         Holding("BarrierWallItem", false, false, {}, "BarrierWall"),
         "BarrierWallItem has no collider of its own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::LoadErrors errors;
        const auto tmpl = Engine::Template::FromJson(c.piece, "Items/Piece", errors);
        // Has to stop the test here, as a template that failed to load would be dereferenced on
        // the next line.
        ASSERT_TRUE(tmpl) << (errors.empty() ? "" : errors.front().ToString());
        const Engine::LoadErrors found = CheckTrackItems(*tmpl, "Items/Piece");
        if (c.reason.empty()) {
            // The message is built only when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(found.empty()) << found.front().ToString();
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].File, "Items/Piece");
        // The root's name is not part of the path, so the item is Track/Item and not
        // Piece/Track/Item.
        EXPECT_EQ(found[0].Path, "Track/Item");
        EXPECT_NE(found[0].Reason.find(c.reason), std::string::npos) << found[0].Reason;
    }
}

// Also guards the table above against rules so strict that the real items would break them.
TEST(TrackItemCheck, TheShippedItemsAndLevelsPass) {
    TestSupport::TestBoot boot;
    for (const char* path :
         {"Resources/Brawnlane/Prefabs/Item/Diamond", "Prefabs/Items/Magnet",
          "Prefabs/Items/MagnetFloor", "Prefabs/Items/BrickWall", "Prefabs/Items/BrickWallHalf",
          "Prefabs/Items/BarrierWall", "Prefabs/Levels/Level02"}) {
        SCOPED_TRACE(path);
        const Engine::TemplateRef tmpl = Engine::AssetDatabase::Load<Engine::Template>(path);
        ASSERT_TRUE(tmpl);
        // The asset path doubles as the file name in the report, so a failure names the template
        // at fault.
        const Engine::LoadErrors found = CheckTrackItems(*tmpl, path);
        EXPECT_TRUE(found.empty()) << found.front().ToString();
    }
}
