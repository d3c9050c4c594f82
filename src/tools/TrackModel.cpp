/*
 * Flattens a built level into lists of floors, areas and items with world boxes, and answers
 * lookups on them. Read treats the root's children as modules and lets the Reader walk each one,
 * sorting objects by their components and measuring them with ObjectBox. Alongside the objects it
 * follows the matching template nodes, so that a part's Node can later be given to TemplateField
 * to read the editor's values. The z ranges of the modules and the track are worked out last,
 * since they need the finished floor list.
 */
#include "src/tools/TrackModel.h"

#include <algorithm>
#include <limits>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "src/core/GameLayer.h"
#include "src/core/GameTag.h"
#include "src/player/PlayerController.h"
#include "src/track/ItemBaseObj.h"

namespace Brawnlane {

using namespace Engine;

namespace {

// Builds the shape's box around its own centre, then turns and moves it into place. A capsule's
// half length is never less than its radius: height 1 with radius 0.6 gives 0.6, not 0.5. A box
// shape keeps its half extents as they are.
Bounds ShapeBox(const ColliderShape& shape) {
    Vector3 half = shape.HalfExtents;
    if (shape.Type == ColliderShapeType::Sphere) {
        half = Vector3(shape.Radius);
    } else if (shape.Type == ColliderShapeType::Capsule) {
        half = Vector3(shape.Radius);
        half[shape.Axis] = std::max(shape.Height * 0.5f, shape.Radius);
    } else if (shape.Type == ColliderShapeType::Cylinder) {
        half = Vector3(shape.Radius);
        half[shape.Axis] = shape.Height * 0.5f;
    }
    const Bounds local{-half, half};
    return local.Transformed(Math::TRS(shape.Center, shape.Rotation, Vector3(1)));
}

/// The box of an object: its colliders, else its meshes, else its position.
Bounds ObjectBox(const GameObject& go, bool withChildren) {
    Bounds box;
    bool any = false;
    auto add = [&](const Bounds& b) {
        // The first box replaces the default one; growing the default instead would pull its own
        // corners into the result.
        if (!any) box = b;
        box.Encapsulate(b.Min);
        box.Encapsulate(b.Max);
        any = true;
    };
    const auto colliders =
        withChildren ? go.GetComponentsInChildren<Collider>(true) : go.GetComponents<Collider>();
    // Trigger colliders count here as well as solid ones.
    for (const Collider* c : colliders)
        add(ShapeBox(c->GetWorldShape()));
    if (!any) {
        const auto meshes = withChildren ? go.GetComponentsInChildren<MeshRenderer>(true)
                                         : go.GetComponents<MeshRenderer>();
        for (const MeshRenderer* m : meshes)
            add(m->GetWorldBounds());
    }
    // Nothing to measure leaves a box of no size at the object's position.
    if (!any) {
        const Vector3 p = go.GetTransform().GetPosition();
        box = {p, p};
    }
    return box;
}

Color ObjectColour(const GameObject& go) {
    if (const MeshRenderer* m = go.GetComponentInChildren<MeshRenderer>(true))
        return m->GetDrawMaterial().BaseColor;
    return Color::White();
}

// The length test comes first, because the subtraction would wrap around for a string shorter than
// the tail.
bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

struct Reader {
    TrackModel& Model;
    const Template* Tmpl;
    const GameObject& Root;

    std::string PathOf(const GameObject& go) const { return go.GetPathBelow(Root); }

    // `withChildren` decides only how the box is measured; the colour is looked up among the
    // children in either case.
    void Add(std::vector<TrackPart>& list, TrackPartRole role, std::string kind,
             const GameObject& go, int module, int node, bool withChildren) {
        TrackPart part;
        part.Role = role;
        part.Kind = std::move(kind);
        part.Path = PathOf(go);
        part.Module = module;
        part.Box = ObjectBox(go, withChildren);
        part.Colour = ObjectColour(go);
        part.Node = node;
        list.push_back(std::move(part));
    }

    // Visits an object and then its children. `module` is the index the parts are filed under, and
    // `node` is the object's template node, or -1 when none is known.
    void Walk(const GameObject& go, int module, int node) {
        // Returning here leaves out everything below the object too, as does the player test that
        // follows.
        if (go.GetLayer() == GameLayer::Background) return;
        if (go.CompareTag(GameTag::Player) || go.GetComponent<PlayerController>()) return;
        // The first ResurgencePoint found in a module is kept and later ones are ignored.
        if (go.GetTransform().GetName() == "ResurgencePoint" && module >= 0 &&
            !Model.Modules[module].Resurgence)
            Model.Modules[module].Resurgence = go.GetTransform().GetPosition();
        // Set by the first component whose type name ends in "Area", which ends the loop, so an
        // object gives at most one area.
        bool claimed = false;
        for (std::size_t i = 0; i < go.GetComponentCount() && !claimed; ++i) {
            const Component& c = go.GetComponentAt(i);
            const std::string type = c.GetTypeName();
            if (dynamic_cast<const ItemBaseObj*>(&c)) {
                // An item's children (bricks, labels, models) are the item.
                Add(Model.Items, TrackPartRole::Item, type, go, module, node, true);
                return;
            }
            if (EndsWith(type, "Area")) {
                Add(Model.Areas, TrackPartRole::Area, type, go, module, node, false);
                claimed = true;
            }
        }
        // A solid area (a plank) is also walked on.
        for (const Collider* c : go.GetComponents<Collider>())
            if (!c->IsTrigger()) {
                // One floor per object, however many solid colliders it has, because ObjectBox
                // already covers them all.
                Add(Model.Floors, TrackPartRole::Floor, "Floor", go, module, node, false);
                break;
            }
        const Transform& t = go.GetTransform();
        const Template::Node* n = Tmpl && node >= 0 ? &Tmpl->GetNodes()[node] : nullptr;
        for (std::size_t i = 0; i < t.GetChildCount(); ++i) {
            // Pairs the i-th child with the i-th child node, which relies on both being in the
            // same order. A child beyond the node's list gets -1, and so does everything below it.
            const int childNode = n && i < n->Children.size() ? n->Children[i] : -1;
            Walk(t.GetChild(i)->GetGameObject(), module, childNode);
        }
    }
};

}  // namespace

// The template is optional; without one, all parts get node -1.
TrackModel TrackModel::Read(const GameObject& root, std::string level, const Template* tmpl) {
    TrackModel model;
    model.Level = std::move(level);
    Reader reader{model, tmpl, root};
    const Transform& t = root.GetTransform();
    const Template::Node* rootNode = tmpl ? &tmpl->GetRoot() : nullptr;
    for (std::size_t i = 0; i < t.GetChildCount(); ++i) {
        const GameObject& module = t.GetChild(i)->GetGameObject();
        // The runner, and the level's own scenery beside the track, are not modules.
        if (module.CompareTag(GameTag::Player) || module.GetLayer() == GameLayer::Background ||
            module.GetComponentInChildren<PlayerController>(true))
            continue;
        // Taken before the push, so it is the index of the module about to be added. The entry
        // must exist before Walk, which may store a resurgence point in it.
        const int index = int(model.Modules.size());
        model.Modules.push_back({module.GetTransform().GetName(), std::nullopt, 0, 0});
        const int node = rootNode && i < rootNode->Children.size() ? rootNode->Children[i] : -1;
        reader.Walk(module, index, node);
    }
    // Modules spanning z 0 to 30 and 30 to 75 make a track from 0 to 75. A module without floors
    // keeps 0 and 0 and does not stretch the track.
    bool any = false;
    for (TrackModule& m : model.Modules) {
        bool seen = false;
        for (const TrackPart& f : model.Floors) {
            // A module's position in the vector is its index, so the address difference gives the
            // number stored in its parts.
            if (f.Module != int(&m - model.Modules.data())) continue;
            m.StartZ = seen ? std::min(m.StartZ, f.Box.Min.z) : f.Box.Min.z;
            m.EndZ = seen ? std::max(m.EndZ, f.Box.Max.z) : f.Box.Max.z;
            seen = true;
        }
        if (!seen) continue;
        model.StartZ = any ? std::min(model.StartZ, m.StartZ) : m.StartZ;
        model.EndZ = any ? std::max(model.EndZ, m.EndZ) : m.EndZ;
        any = true;
    }
    return model;
}

// The highest floor under the point wins: a plank with its top at 0.5 hides the floor at 0 beneath
// it. Edges count as inside, and the result is null over a hole.
const TrackPart* TrackModel::FloorAt(float x, float z) const {
    const TrackPart* best = nullptr;
    for (const TrackPart& f : Floors)
        if (x >= f.Box.Min.x && x <= f.Box.Max.x && z >= f.Box.Min.z && z <= f.Box.Max.z)
            if (!best || f.Box.Max.y > best->Box.Max.y) best = &f;
    return best;
}

// The margin widens each box at both ends: with 0.5, a part from 10 to 12 is found from 9.5 to
// 12.5. The pointers lead into the model's own lists and hold only while those stay unchanged.
std::vector<const TrackPart*> TrackModel::At(TrackPartRole role, float z, float margin) const {
    const std::vector<TrackPart>& list = role == TrackPartRole::Floor  ? Floors
                                         : role == TrackPartRole::Item ? Items
                                                                       : Areas;
    std::vector<const TrackPart*> out;
    for (const TrackPart& p : list)
        if (z >= p.Box.Min.z - margin && z <= p.Box.Max.z + margin) out.push_back(&p);
    return out;
}

// Searches items before areas and returns the first match in reading order; floors are not
// searched.
const TrackPart* TrackModel::FindKind(std::string_view kind) const {
    for (const auto* list : {&Items, &Areas})
        for (const TrackPart& p : *list)
            if (p.Kind == kind) return &p;
    return nullptr;
}

// Later layers override earlier ones, so the search goes on after a hit and the last layer holding
// the field wins. Null means a node out of range, such as -1, or a field no layer sets. The result
// points into the template and must not outlive it.
const nlohmann::json* TemplateField(const Template& tmpl, int node, std::string_view type,
                                    std::string_view field) {
    if (node < 0 || node >= int(tmpl.GetNodes().size())) return nullptr;
    const nlohmann::json* found = nullptr;
    for (const Template::ComponentEntry& c : tmpl.GetNodes()[node].Components) {
        if (!c.Type || c.Type->Name != type) continue;
        for (const Template::FieldLayer& layer : c.Layers)
            if (layer.Fields.is_object() && layer.Fields.contains(field))
                found = &layer.Fields[std::string(field)];
    }
    return found;
}

}  // namespace Brawnlane
