/*
 * Turns template JSON into a flat list of nodes and later builds game objects from that list.
 * FromJson drives a TemplateBuilder, which appends nodes parent first and copies nested templates
 * in; components keep their field values as layers of raw JSON. CheckFields reads these layers
 * into probe instances, and Instantiate reads them again into the real components of each copy.
 * Tags and layer names are checked against ProjectSettings and component types are found in
 * TypeRegistry, so both must be filled before a template is loaded.
 */
#include "engine/assets/Template.h"

#include <cassert>
#include <optional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"

namespace Engine {

// Index
//   [SECTION] Building: expanding nested templates and overrides
//   [SECTION] Checking field values
//   [SECTION] Instantiation

// [SECTION] Building: expanding nested templates and overrides

class TemplateBuilder {
public:
    // One builder serves one file: its errors carry that file's name and its merge counts start at
    // zero. It keeps references to the template and the error list, which must outlive it.
    TemplateBuilder(Template& t, std::string file, LoadErrors& errors)
        : _t(t), _file(std::move(file)), _errors(errors) {}

    void Error(const std::string& path, std::string reason) {
        _errors.push_back({_file, path, std::move(reason)});
    }

    /// Adds the node described by `j` (and its subtree) under `parent`; returns its index.
    int AddNode(const nlohmann::json& j, const std::string& path, int parent, int scope) {
        // `scope` is the node from which references written in this file start; -1 means that the
        // node added here becomes it.
        if (!j.is_object()) {
            Error(path, "expected an object, got " + Detail::JsonKind(j));
            return -1;
        }
        if (j.contains("template")) return AddNested(j, path, parent, scope);
        // Nodes are addressed by index, not by reference, because adding children grows the vector
        // and may move its elements.
        const int index = static_cast<int>(_t._nodes.size());
        _t._nodes.emplace_back();
        _t._nodes[index].Parent = parent;
        if (parent >= 0) _t._nodes[parent].Children.push_back(index);
        if (scope < 0) scope = index;
        static const std::vector<std::string> kAllowed = {
            "type", "name", "tag", "layer", "active", "transform", "components", "children"};
        // Unknown members are only reported; building goes on, so that one pass finds the problems
        // further down as well.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find(kAllowed.begin(), kAllowed.end(), it.key()) == kAllowed.end())
                Error(Join(path, it.key()), "unknown member \"" + it.key() + "\" of an object");
            else if (it.key() == "type" && (path.size() > 0 || *it != "Template"))
                Error(Join(path, "type"), "\"type\" belongs only at the top of a template file");
        }
        ApplyNodeValues(j, path, index);
        AddComponents(j, path, index, scope, /*merge*/ false);
        // Children come last, after their parent has its index. This keeps parents ahead of
        // children in the list, which Instantiate relies on.
        AddChildren(j, path, index, scope);
        return index;
    }

private:
    static std::string Join(const std::string& path, const std::string& member) {
        return path.empty() ? member : path + "." + member;
    }

    /// The entries of the "components" list of `j`. With `merge` (an override) an entry goes
    /// into the node's next component of its type and adds one only past those.
    void AddComponents(const nlohmann::json& j, const std::string& path, int node, int scope,
                       bool merge) {
        auto c = j.find("components");
        if (c == j.end()) return;
        if (!c->is_array()) {
            Error(Join(path, "components"), "expected a list of components");
            return;
        }
        for (std::size_t i = 0; i < c->size(); ++i)
            AddComponent((*c)[i], Join(path, "components") + "[" + std::to_string(i) + "]", node,
                         scope, merge);
    }

    void AddChildren(const nlohmann::json& j, const std::string& path, int index, int scope) {
        auto ch = j.find("children");
        if (ch == j.end()) return;
        if (!ch->is_array()) {
            Error(Join(path, "children"), "expected a list of objects");
            return;
        }
        // The result of AddNode is not needed: a child that fails has recorded its error, and that
        // makes the whole load fail in FromJson.
        for (std::size_t i = 0; i < ch->size(); ++i)
            AddNode((*ch)[i], Join(path, "children") + "[" + std::to_string(i) + "]", index, scope);
    }

    // Writes only the members present in `j`. New nodes and overrides can therefore share it: an
    // override that gives just "position" leaves the rotation and scale of the nested template
    // alone. The reference `n` stays valid because no node is added here.
    void ApplyNodeValues(const nlohmann::json& j, const std::string& path, int index) {
        Template::Node& n = _t._nodes[index];
        if (auto v = j.find("name"); v != j.end()) {
            if (v->is_string())
                n.Name = v->get<std::string>();
            else
                Error(Join(path, "name"), "expected a string");
        }
        // A tag missing from the project's list is an error here, at load, so Instantiate does not
        // have to deal with it.
        if (auto v = j.find("tag"); v != j.end()) {
            if (!v->is_string())
                Error(Join(path, "tag"), "expected a string");
            else if (!ProjectSettings::Get().HasTag(v->get<std::string>()))
                Error(Join(path, "tag"),
                      "tag \"" + v->get<std::string>() + "\" is not in the project's tag list");
            else
                n.Tag = v->get<std::string>();
        }
        // Accepts a number or a name; a name is turned into its number at once, so a node stores
        // just the number.
        if (auto v = j.find("layer"); v != j.end()) {
            if (v->is_number_integer() && v->get<int>() >= 0 &&
                v->get<int>() < ProjectSettings::kLayerCount)
                n.Layer = v->get<int>();
            else if (v->is_string() &&
                     ProjectSettings::Get().NameToLayer(v->get<std::string>()) >= 0)
                n.Layer = ProjectSettings::Get().NameToLayer(v->get<std::string>());
            else
                Error(Join(path, "layer"), "expected a layer number 0..31 or a layer name");
        }
        if (auto v = j.find("active"); v != j.end()) {
            if (v->is_boolean())
                n.Active = v->get<bool>();
            else
                Error(Join(path, "active"), "expected true or false");
        }
        if (auto t = j.find("transform"); t != j.end()) {
            if (!t->is_object()) {
                Error(Join(path, "transform"), "expected an object");
                return;
            }
            for (auto it = t->begin(); it != t->end(); ++it) {
                const std::string p = Join(Join(path, "transform"), it.key());
                Vector3* target = it.key() == "position"   ? &n.Position
                                  : it.key() == "rotation" ? &n.Rotation
                                  : it.key() == "scale"    ? &n.Scale
                                                           : nullptr;
                if (!target) {
                    Error(p, "unknown member (expected position, rotation or scale)");
                    continue;
                }
                // The vector codec reports into a local list, since it knows nothing of the place
                // in the template. Its reasons are then passed on under the full path `p`.
                ReadContext ctx;
                ctx.File = _file;
                LoadErrors errs;
                ctx.Errors = &errs;
                if (!FieldCodec<Vector3>::Read(*it, *target, ctx))
                    for (auto& e : errs)
                        Error(p, e.Reason);
            }
        }
    }

    // Records the entry's fields as a layer without interpreting them. They can't be checked yet,
    // because their references may name nodes that are added later.
    void AddComponent(const nlohmann::json& c, const std::string& path, int node, int scope,
                      bool merge) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Error(path, "a component needs a \"type\" naming its class");
            return;
        }
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type) {
            Error(Join(path, "type"), "unknown component type \"" + typeName + "\"");
            return;
        }
        if (!type->IsComponent) {
            Error(Join(path, "type"), "\"" + typeName + "\" is a record, not a component");
            return;
        }
        // "type" and "enabled" belong to the entry and not to the component class. They are taken
        // out of the copy, or ReadObject would look them up as fields of the type.
        nlohmann::json fields = c;
        fields.erase("type");
        // Left empty when the entry says nothing, so that a merge can tell "not given" from
        // "true".
        std::optional<bool> enabled;
        if (auto e = fields.find("enabled"); e != fields.end()) {
            if (e->is_boolean())
                enabled = e->get<bool>();
            else
                Error(Join(path, "enabled"), "expected true or false");
            fields.erase("enabled");
        }
        // The layer remembers its own file, path and scope. After nesting, one component may hold
        // layers from several files, and each must resolve references and report errors by its own
        // origin.
        Template::FieldLayer layer{std::move(fields), scope, _file, path};
        auto& comps = _t._nodes[node].Components;
        if (merge) {
            // The n-th override entry of a type goes to the n-th component of that type.
            int seen = _mergeCount[{node, type}]++;
            // `seen` counts down over the components of the same type. The second DiamondItem
            // entry has seen = 1: the first DiamondItem lowers it to 0, the second one matches.
            // With a single DiamondItem nothing matches and the entry is added as a new component
            // below.
            for (auto& entry : comps)
                if (entry.Type == type && seen-- == 0) {
                    // Appended behind the existing layers. Layers are read in order, so for a
                    // field set twice the override wins, and fields it does not name keep the
                    // nested value.
                    entry.Layers.push_back(std::move(layer));
                    if (enabled) entry.Enabled = *enabled;
                    return;
                }
        }
        comps.push_back(Template::ComponentEntry{type, enabled.value_or(true), {std::move(layer)}});
    }

    // Copies the nodes of another template into this one and puts the entry's own values on top.
    // The loaded template itself is not changed, so it can be nested elsewhere. Returns the index
    // of the copied root, or -1 with an error.
    int AddNested(const nlohmann::json& j, const std::string& path, int parent, int scope) {
        const auto& ref = j["template"];
        if (!ref.is_string()) {
            Error(Join(path, "template"), "expected a template asset path");
            return -1;
        }
        // Collected apart, so that the failure appears once, at the place of the reference, with
        // the first nested error as its reason.
        LoadErrors nestedErrors;
        TemplateRef nested = AssetDatabase::Load<Template>(ref.get<std::string>(), &nestedErrors);
        if (!nested) {
            std::string why =
                nestedErrors.empty() ? "cannot load" : nestedErrors.front().ToString();
            Error(Join(path, "template"),
                  "missing template \"" + ref.get<std::string>() + "\" (" + why + ")");
            return -1;
        }
        // The copied nodes start here, so each index inside them moves by this amount. With offset
        // 5, a node whose parent was 0 now has parent 5, and child 2 becomes 7.
        const int offset = static_cast<int>(_t._nodes.size());
        for (const Template::Node& src : nested->_nodes) {
            Template::Node n = src;
            n.Parent = src.Parent < 0 ? parent : src.Parent + offset;
            for (int& c : n.Children)
                c += offset;
            // References written in the nested file keep starting from that file's own nodes, now
            // at their new place. Without the shift they would be resolved from an unrelated node.
            for (auto& entry : n.Components)
                for (auto& layer : entry.Layers)
                    layer.ScopeNode += offset;
            _t._nodes.push_back(std::move(n));
        }
        if (parent >= 0) _t._nodes[parent].Children.push_back(offset);
        if (scope < 0) scope = offset;  // a file that is only a nested template
        // The scope passed on is that of the outer file, so references in the overrides are
        // relative to the root of the template that writes them, not to the nested root.
        ApplyOverride(j, path, offset, scope, /*isNestedRoot*/ true);
        if (auto ov = j.find("overrides"); ov != j.end()) {
            if (!ov->is_object()) {
                Error(Join(path, "overrides"), "expected an object keyed by object paths");
            } else {
                for (auto it = ov->begin(); it != ov->end(); ++it) {
                    const std::string p = Join(Join(path, "overrides"), it.key());
                    // Looked up from the nested root after its own override was applied, so
                    // children added by this entry can be found too.
                    const int target = _t.FindNode(offset, it.key());
                    if (target < 0) {
                        Error(p, "no object \"" + it.key() + "\" in the nested template");
                        continue;
                    }
                    if (!it->is_object()) {
                        Error(p, "expected an object");
                        continue;
                    }
                    ApplyOverride(*it, p, target, scope, false);
                }
            }
        }
        return offset;
    }

    // Lays the values of `j` over an existing node. "template" and "overrides" are allowed only on
    // the entry that brings in the nested template, not on the deeper objects it overrides.
    void ApplyOverride(const nlohmann::json& j, const std::string& path, int node, int scope,
                       bool isNestedRoot) {
        static const std::vector<std::string> kAllowed = {"template",  "overrides",  "name",
                                                          "tag",       "layer",      "active",
                                                          "transform", "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            const bool allowed =
                std::find(kAllowed.begin(), kAllowed.end(), it.key()) != kAllowed.end() &&
                (isNestedRoot || (it.key() != "template" && it.key() != "overrides"));
            // Happens when the whole file is one nested template: its top object goes through
            // AddNested, and the path is empty only there.
            if (it.key() == "type" && path.empty()) continue;  // the file's own "type"

            if (!allowed)
                Error(Join(path, it.key()), "unknown member \"" + it.key() + "\" of an override");
        }
        ApplyNodeValues(j, path, node);
        AddComponents(j, path, node, scope, /*merge*/ true);
        // Children are appended to those of the nested template; a child of the same name does not
        // replace or merge with an existing one.
        AddChildren(j, path, node, scope);
    }

    Template& _t;
    std::string _file;
    LoadErrors& _errors;
    // Number of override entries seen so far for each node and component type. It lives as long as
    // the builder, so a node overridden in two places continues its count.
    std::map<std::pair<int, const TypeInfo*>, int> _mergeCount;
};

// Walks down one name at a time: "Holder/Barbell" first looks for Holder among the children of
// `from`, then for Barbell among Holder's children. There is no way up, so a reference can't reach
// above its starting node.
int Template::FindNode(int from, std::string_view path) const {
    int cur = from;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts and "." stay on the current node: "Holder//Barbell" and "./Holder/Barbell"
        // give the same result as "Holder/Barbell".
        if (name.empty() || name == ".") continue;
        int next = -1;
        for (int c : _nodes[cur].Children)
            if (_nodes[c].Name == name) {
                // Among children of the same name the first one wins.
                next = c;
                break;
            }
        if (next < 0) return -1;
        cur = next;
    }
    return cur;
}

// [SECTION] Checking field values

namespace {

// The setup shared by checking and instantiation, so both resolve references alike. The context
// refers to `t` and must not outlive it.
ReadContext MakeContext(const Template& t, const Template::FieldLayer& layer, LoadErrors* errors) {
    ReadContext ctx;
    ctx.File = layer.File;
    ctx.Errors = errors;
    const int scope = layer.ScopeNode;
    ctx.ResolveNode = [&t, scope](std::string_view path) { return t.FindNode(scope, path); };
    return ctx;
}

// Reads the layers of every component once, so wrong fields and values are found at load and not
// at the first Instantiate.
void CheckFields(const Template& t, LoadErrors& errors) {
    for (const Template::Node& node : t.GetNodes())
        for (const Template::ComponentEntry& entry : node.Components) {
            // Values are read into a throw-away instance: exactly what instantiation will do.
            std::unique_ptr<Component> probe = entry.Type->CreateComponent();
            void* self = entry.Type->ComponentSelf(probe.get());
            for (const Template::FieldLayer& layer : entry.Layers) {
                ReadContext ctx = MakeContext(t, layer, &errors);
                // No game objects exist at this point. Whether a referenced node has a fitting
                // component is answered from the template's entries instead.
                ctx.NodeHas = [&t](int n, const std::function<bool(const TypeInfo&)>& accepts) {
                    for (const auto& s : t.GetNodes()[n].Components)
                        if (accepts(*s.Type)) return true;
                    return false;
                };
                ReadContext::Scope s(ctx, layer.JsonPath);
                entry.Type->ReadObject(self, layer.Fields, ctx);
            }
        }
}

}  // namespace

// Works in two steps, building the node list and then checking the fields. A template with any new
// error is dropped as a whole; callers never get a partly built one.
std::shared_ptr<Template> Template::FromJson(const nlohmann::json& json, const std::string& name,
                                             LoadErrors& errors) {
    auto t = std::make_shared<Template>();
    t->_path = name;
    // `errors` may hold entries from earlier loads, so success is judged by growth and not by an
    // empty list.
    const std::size_t before = errors.size();
    TemplateBuilder builder(*t, name, errors);
    if (!json.is_object()) {
        builder.Error("", "a template is a JSON object");
        return nullptr;
    }
    // No parent, and no scope yet: the first node added becomes the scope of the file.
    builder.AddNode(json, "", -1, -1);
    // Skipped after a build error: with nodes missing, references to them would be reported as
    // further errors that are mere consequences.
    if (errors.size() == before) CheckFields(*t, errors);
    if (errors.size() != before || t->_nodes.empty()) return nullptr;
    return t;
}

std::shared_ptr<Template> Template::Load(const AssetSource& source, LoadErrors& errors) {
    return FromJson(source.Json, source.AssetPath, errors);
}

void Template::RegisterLoader() {
    AssetDatabase::RegisterLoader<Template>(
        "Template", [](const AssetSource& s, LoadErrors& e) { return Template::Load(s, e); });
}

// [SECTION] Instantiation

GameObject* Instantiate(const Template& tmpl, Transform* parent, bool worldPositionStays,
                        Scene* scene) {
    // An explicit scene comes first, then the parent's, then the active one.
    if (!scene) scene = parent ? &parent->GetScene() : Scene::Active();
    assert(scene && "Instantiate needs a scene");
    const auto& nodes = tmpl.GetNodes();
    if (nodes.empty()) return nullptr;

    // Maps a node index to its object, so that parents and references can be found by index.
    std::vector<GameObject*> objects(nodes.size(), nullptr);
    // The root is built inactive and detached, so no hook runs before the tree is complete.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Template::Node& n = nodes[i];
        // The parent's object exists already, because parents precede children in the node list.
        Transform* p = n.Parent >= 0 ? &objects[n.Parent]->GetTransform() : nullptr;
        GameObject& go = scene->CreateGameObject(n.Name, p);
        if (i == 0)
            go.SetActive(false);
        else
            go.SetActive(n.Active);
        go.SetTag(n.Tag);
        go.SetLayer(n.Layer);
        Transform& t = go.GetTransform();
        t.SetLocalPositionAndRotation(n.Position, Math::Euler(n.Rotation));
        t.SetLocalScale(n.Scale);
        objects[i] = &go;
    }

    // Work put off by the field readers until each object has all its components.
    std::vector<std::function<void()>> fixups;
    LoadErrors errors;  // checked at load; anything here is a bug worth logging
    // A second pass over the nodes: a reference in the first node may point to the last one, so
    // the objects must all exist before fields are read.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (const Template::ComponentEntry& entry : nodes[i].Components) {
            Component& c = objects[i]->AttachComponent(entry.Type->CreateComponent());
            // Done while the root is still inactive, thus before the component could be enabled
            // even once.
            if (!entry.Enabled) c.SetEnabled(false);
            void* self = entry.Type->ComponentSelf(&c);
            // The layers go into the same instance in order. If a nested template sets Value to 1
            // and the override sets it to 2, the component ends with 2.
            for (const Template::FieldLayer& layer : entry.Layers) {
                ReadContext ctx = MakeContext(tmpl, layer, &errors);
                ctx.NodeObject = [&objects](int node) { return objects[node]; };
                ctx.Fixups = &fixups;
                ReadContext::Scope scope(ctx, layer.JsonPath);
                entry.Type->ReadObject(self, layer.Fields, ctx);
            }
        }
    // Must run before the root is activated, so that Awake and OnEnable find their references set.
    for (auto& f : fixups)
        f();
    // Errors are logged but don't stop the build; the root is still returned.
    for (const auto& e : errors)
        Log::Error("instantiating {}: {}", tmpl.GetPath(), e.ToString());

    GameObject* root = objects[0];
    // The root was placed while detached, so its values count as world values up to here.
    // `worldPositionStays` decides whether they remain so or are taken as local to `parent`.
    if (parent) root->GetTransform().SetParent(parent, worldPositionStays);
    // The root's own flag, held back during the build. This comes last, since activation starts
    // the hooks.
    root->SetActive(nodes[0].Active);
    return root;
}

}  // namespace Engine
