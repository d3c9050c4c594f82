// Template: an object tree "authored in the editor", loaded from a JSON asset and instantiated
// into a scene any number of times.
//
//   { "type": "Template",
//     "name": "Runner", "tag": "Player", "layer": 8, "active": true,
//     "transform": { "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//     "components": [ { "type": "PlayerController", "BarbellCtrl": { "ref": "Holder/Barbell" } } ],
//     "children": [
//       { "name": "Holder", "children": [ ... ] },
//       { "template": "Resources/Game/Prefabs/Item/Diamond",   // a nested template
//         "name": "Diamond (2)", "transform": { "position": [0, 0, 4] },
//         "components": [ { "type": "DiamondItem", "Value": 2 } ],      // merged into its first
//         DiamondItem "overrides": { "Model": { "active": false } } }              // deeper
//         objects by path
//     ] }
//
// Rotation is Euler degrees. Layer is a number or a layer name. A component entry may carry
// "enabled": false to be built disabled. A nested template's node may
// override the nested root's name, tag, layer, active flag and transform members, merge fields
// into its components (the n-th entry of a type into the n-th component of that type; further
// entries add components), add children, and override deeper objects by path. References are
// paths relative to the root of the template that wrote them; they are checked at load.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Math.h"

namespace Engine {

class TypeInfo;
class GameObject;
class Transform;
class Scene;

class Template {
public:
    /// One set of field values written by one file, with the node its references start from.
    struct FieldLayer {
        nlohmann::json Fields;
        int ScopeNode = 0;
        std::string File;
        std::string JsonPath;
    };
    struct ComponentEntry {
        const TypeInfo* Type = nullptr;
        bool Enabled = true;  ///< "enabled": false builds it disabled
        std::vector<FieldLayer> Layers;
    };
    struct Node {
        std::string Name = "GameObject";
        std::string Tag = "Untagged";
        int Layer = 0;
        bool Active = true;
        Vector3 Position{0, 0, 0};
        Vector3 Rotation{0, 0, 0};  ///< Euler degrees
        Vector3 Scale{1, 1, 1};
        int Parent = -1;
        std::vector<int> Children;
        std::vector<ComponentEntry> Components;
    };

    /// Loads and checks a template asset (the asset loader registered for "Template").
    static std::shared_ptr<Template> Load(const AssetSource& source, LoadErrors& errors);
    /// Builds a template from JSON that is not a file (tests, generated content).
    static std::shared_ptr<Template> FromJson(const nlohmann::json& json, const std::string& name,
                                              LoadErrors& errors);
    /// Registers the "Template" asset loader (done by the engine's type registration).
    static void RegisterLoader();

    const std::string& GetPath() const { return _path; }
    const std::vector<Node>& GetNodes() const { return _nodes; }
    const Node& GetRoot() const { return _nodes.front(); }
    /// The node at a path of names below `from`; -1 if none. "" and "." name `from` itself.
    int FindNode(int from, std::string_view path) const;

private:
    friend class TemplateBuilder;
    std::string _path;
    std::vector<Node> _nodes;  // [0] is the root; parents precede children
};

using TemplateRef = AssetRef<Template>;

/// Builds a template's objects in `scene` (the active scene when null): the whole tree, its
/// references, then Awake and OnEnable in hierarchy order if it ends up active. With
/// worldPositionStays the template's root position and rotation are world values, otherwise
/// local to `parent`. Returns the root, or null for an empty template.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr,
                        bool worldPositionStays = false, Scene* scene = nullptr);
inline GameObject* Instantiate(const TemplateRef& tmpl, Transform* parent = nullptr,
                               bool worldPositionStays = false, Scene* scene = nullptr) {
    return tmpl ? Instantiate(*tmpl, parent, worldPositionStays, scene) : nullptr;
}

}  // namespace Engine
