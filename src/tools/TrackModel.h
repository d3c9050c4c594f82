// TrackModel: a level read as the tools need it, from above: its modules (the level root's
// children) with their resurgence points, the solid floor pieces, the items (any component
// derived from ItemBaseObj) and the areas (components whose type name ends in "Area"), each
// as a world box with its object path, its kind (the component type's name) and its colour.
// The validator, the autoplay bot and the level map all read levels through it, so a new item
// or area kind shows up in all three once its component exists.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace Brawnlane {

enum class TrackPartRole { Floor, Item, Area };

struct TrackPart {
    TrackPartRole Role = TrackPartRole::Floor;
    /// The component type that makes the part what it is ("DiscItem", "DeadArea"); "Floor".
    std::string Kind;
    /// Path below the level root, "Bridge/Floor".
    std::string Path;
    /// Index of the module it belongs to.
    int Module = 0;
    Engine::Bounds Box;
    Engine::Color Colour = Engine::Color::White();
    /// The template node the part was built from (-1 when read without its template).
    int Node = -1;
};

struct TrackModule {
    std::string Name;
    std::optional<Engine::Vector3> Resurgence;
    /// Extent along z of its floors (both 0 for a module without floor).
    float StartZ = 0;
    float EndZ = 0;
};

class TrackModel {
public:
    std::string Level;
    std::vector<TrackModule> Modules;
    std::vector<TrackPart> Floors;
    std::vector<TrackPart> Items;
    std::vector<TrackPart> Areas;
    /// Extent of the floors along z.
    float StartZ = 0;
    float EndZ = 0;

    /// Reads the level under `root` (objects that the runner brings along and background
    /// scenery are left out). With `tmpl`, the template `root` was built from, each part
    /// knows its node so the editor's field values can be read.
    static TrackModel Read(const Engine::GameObject& root, std::string level,
                           const Engine::Template* tmpl = nullptr);

    /// The floor part whose top is highest at (x, z), or null.
    const TrackPart* FloorAt(float x, float z) const;
    /// The parts of `role` whose box covers z (beyond a margin), in model order.
    std::vector<const TrackPart*> At(TrackPartRole role, float z, float margin = 0) const;
    /// The first part of `kind` in model order among items and areas, or null.
    const TrackPart* FindKind(std::string_view kind) const;
};

/// The value the editor gave field `field` of the component `type` on template node `node`
/// (the last layer that sets it wins); null when none does.
const nlohmann::json* TemplateField(const Engine::Template& tmpl, int node, std::string_view type,
                                    std::string_view field);

}  // namespace Brawnlane
