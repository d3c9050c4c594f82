/*
 * Builds a skinned mesh from a JSON model description. FromJson first merges the description with
 * its bases, then loads the skeleton's rest pose, and lets a builder append the vertices, weights
 * and triangles of each part to one shared PartMesh. The blend shapes are built as full sets of
 * positions beside the rest positions and turned into deltas at the end. Problems go into a shared
 * error list and reading carries on where it can, so one load can report several; a list that has
 * grown means no mesh.
 */
#include "engine/animation/SkinnedMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"

namespace Engine {

// Index
//   [SECTION] Reading descriptions (with their bases)
//   [SECTION] The skeleton's rest pose
//   [SECTION] Shapes
//   [SECTION] Assembly

namespace {

// The outermost description has depth 0, so a chain may hold eight bases; a "Base" in the one at
// depth 8 is an error. This also ends a description that includes itself.
constexpr int kMaxBaseDepth = 8;

// [SECTION] Reading descriptions (with their bases)

struct ShapeChange {
    // Factors on the part's size. A limb uses x and z, across its axis; an ellipsoid uses all
    // three.
    Vector3 Scale{1, 1, 1};
    // Extra thickness at the middle of a limb as a fraction, fading to nothing at both ends: 0.2
    // makes the middle 1.2 times as thick. Ellipsoids don't read it.
    float Bulge = 0;
    // Shift along the part's own axes, added after scaling and so not scaled itself.
    Vector3 Offset{0, 0, 0};
};

// A limb is a tapered capsule between points on two bones; an ellipsoid sits on one bone and
// follows it alone.
enum class PartShape { Limb, Ellipsoid };

// One part as written, with defaults for the fields left out. Bone names are still plain text
// here; FromJson looks them up once the skeleton is loaded.
struct Part {
    std::string Name;
    PartShape Shape = PartShape::Limb;
    std::string Bone;
    std::string End;
    std::optional<std::string> StartBlend;  // unset: the bone's parent
    bool EndBlend = true;
    // StartOffset is in the space of Bone, EndOffset in the space of End; BoneSet::Point brings
    // both into model-root space.
    Vector3 StartOffset{0, 0, 0};
    Vector3 EndOffset{0, 0, 0};
    // The stretch of the start-to-end line that the limb covers, as fractions: {0.5, 1} builds the
    // second half.
    Vector2 Span{0, 1};
    std::vector<float> Radius;
    // Factors on the limb's radius along the frame's U (x) and W (y), which make the cross-section
    // oval.
    Vector2 Section{1, 1};
    Vector3 Center{0, 0, 0};
    Vector3 Rotation{0, 0, 0};
    // Either a literal starting with '#' or a key of the description's Colors; empty means white.
    std::string Color;
    int Segments = 12;
    int Rings = 6;
    std::map<std::string, ShapeChange> Shapes;
    std::string File;  // where the part was written, for messages
    std::string JsonPath;
};

// The merged result of a description and its bases. The same object is passed down the chain, so
// the innermost base writes first and each description above it changes what it finds.
struct Description {
    std::string Skeleton;
    std::vector<std::string> BlendShapes;
    std::map<std::string, Color> Colors;
    std::vector<Part> Parts;
    // Scale factors by part name, multiplied over the chain of bases. They belong to the name, so
    // a part that replaces an inherited one takes over the factor too.
    std::map<std::string, Vector3> Proportions;
};

// A missing key counts as success and leaves `out` alone. That keeps the default of an optional
// field, and for a Description the value inherited from the base.
template <typename T>
bool ReadField(const nlohmann::json& j, const char* key, T& out, ReadContext& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    ReadContext::Scope s(ctx, key);
    return FieldCodec<T>::Read(*it, out, ctx);
}

// Misspelt keys are errors, because ReadField would otherwise treat the intended field as absent
// and quietly use its default.
bool ReadShapeChange(const nlohmann::json& j, ShapeChange& out, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object with Scale, Bulge and Offset, got " + Detail::JsonKind(j));
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "Scale" && it.key() != "Bulge" && it.key() != "Offset") {
            ReadContext::Scope s(ctx, it.key());
            ctx.Error("unknown field \"" + it.key() + "\" (expected Scale, Bulge or Offset)");
            ok = false;
        }
    // The read stands left of `&& ok` so that it runs even after a failure; the other way round,
    // the first bad field would hide the rest.
    ok = ReadField(j, "Scale", out.Scale, ctx) && ok;
    ok = ReadField(j, "Bulge", out.Bulge, ctx) && ok;
    ok = ReadField(j, "Offset", out.Offset, ctx) && ok;
    return ok;
}

// Reads the fields and then checks the rules the builders rely on: one to two or three positive
// radii, an End for a limb, and Segments and Rings in range. A part that returns false is not
// added to the description.
bool ReadPart(const nlohmann::json& j, Part& p, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected a part object, got " + Detail::JsonKind(j));
        return false;
    }
    static const char* const kKnown[] = {
        "Name",        "Shape",     "Bone",     "End",    "StartBlend", "EndBlend",
        "StartOffset", "EndOffset", "Span",     "Radius", "Section",    "Center",
        "Rotation",    "Color",     "Segments", "Rings",  "Shapes"};
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(kKnown), std::end(kKnown), it.key()) == std::end(kKnown)) {
            ReadContext::Scope s(ctx, it.key());
            ctx.Error("unknown field \"" + it.key() + "\" of a part");
            ok = false;
        }
    ok = ReadField(j, "Name", p.Name, ctx) && ok;
    if (auto it = j.find("Shape"); it != j.end()) {
        ReadContext::Scope s(ctx, "Shape");
        if (*it == "Limb")
            p.Shape = PartShape::Limb;
        else if (*it == "Ellipsoid")
            p.Shape = PartShape::Ellipsoid;
        else {
            ctx.Error("expected \"Limb\" or \"Ellipsoid\"");
            ok = false;
        }
    }
    ok = ReadField(j, "Bone", p.Bone, ctx) && ok;
    ok = ReadField(j, "End", p.End, ctx) && ok;
    // Keeps three cases apart: no key leaves the optional unset (blend with the parent bone), an
    // empty string means no blending at the start, and a name picks that bone.
    if (j.contains("StartBlend")) {
        std::string b;
        ok = ReadField(j, "StartBlend", b, ctx) && ok;
        p.StartBlend = b;
    }
    ok = ReadField(j, "EndBlend", p.EndBlend, ctx) && ok;
    ok = ReadField(j, "StartOffset", p.StartOffset, ctx) && ok;
    ok = ReadField(j, "EndOffset", p.EndOffset, ctx) && ok;
    ok = ReadField(j, "Span", p.Span, ctx) && ok;
    ok = ReadField(j, "Radius", p.Radius, ctx) && ok;
    ok = ReadField(j, "Section", p.Section, ctx) && ok;
    ok = ReadField(j, "Center", p.Center, ctx) && ok;
    ok = ReadField(j, "Rotation", p.Rotation, ctx) && ok;
    ok = ReadField(j, "Color", p.Color, ctx) && ok;
    ok = ReadField(j, "Segments", p.Segments, ctx) && ok;
    ok = ReadField(j, "Rings", p.Rings, ctx) && ok;
    if (auto it = j.find("Shapes"); it != j.end()) {
        ReadContext::Scope s(ctx, "Shapes");
        if (!it->is_object()) {
            ctx.Error("expected an object keyed by blend shape names");
            ok = false;
        } else {
            for (auto sh = it->begin(); sh != it->end(); ++sh) {
                ReadContext::Scope k(ctx, sh.key());
                // Indexing the map creates the entry with its defaults, and the fields are read
                // straight into it. If that fails the entry stays half read, but the whole part is
                // then rejected.
                ok = ReadShapeChange(sh.value(), p.Shapes[sh.key()], ctx) && ok;
            }
        }
    }
    if (p.Name.empty()) {
        ctx.Error("a part needs a \"Name\"");
        ok = false;
    }
    if (p.Bone.empty()) {
        ctx.Error("part \"" + p.Name + "\" needs a \"Bone\"");
        ok = false;
    }
    // A limb takes a start and an end radius, an ellipsoid one per axis. Missing ones are filled
    // in by the builders from the first.
    const std::size_t radii = p.Shape == PartShape::Limb ? 2 : 3;
    if (p.Radius.empty() || p.Radius.size() > radii) {
        ctx.Error("part \"" + p.Name + "\" needs a \"Radius\" of 1 to " + std::to_string(radii) +
                  " numbers");
        ok = false;
    }
    for (float r : p.Radius)
        if (!(r > 0) || !std::isfinite(r)) {
            ctx.Error("part \"" + p.Name + "\": radii must be positive");
            ok = false;
            break;
        }
    if (p.Shape == PartShape::Limb && p.End.empty()) {
        ctx.Error("limb \"" + p.Name + "\" needs an \"End\" bone");
        ok = false;
    }
    // Fewer than three segments enclose no area. A Rings of 1 is accepted because both builders
    // raise their own ring counts to at least 2 where they need it.
    if (p.Segments < 3 || p.Segments > 64 || p.Rings < 1 || p.Rings > 64) {
        ctx.Error("part \"" + p.Name + "\": Segments must be 3..64 and Rings 1..64");
        ok = false;
    }
    return ok;
}

bool ReadColors(const nlohmann::json& j, std::map<std::string, Color>& out, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object of named colours");
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        ReadContext::Scope s(ctx, it.key());
        // Writes by key, so a colour replaces the base's colour of the same name and the base's
        // others stay.
        ok = FieldCodec<Color>::Read(it.value(), out[it.key()], ctx) && ok;
    }
    return ok;
}

// The order matters: the base first, then this description's own fields, Remove, Parts and
// Proportions. Return values of the single reads are mostly ignored, since success is judged by
// whether the error list, shared with the bases, has grown.
bool ReadDescription(const nlohmann::json& j, const std::string& file, Description& d,
                     LoadErrors& errors, int depth) {
    const std::size_t before = errors.size();
    ReadContext ctx;
    ctx.File = file;
    ctx.Errors = &errors;
    if (!j.is_object()) {
        ctx.Error("a model description is a JSON object");
        return false;
    }
    static const char* const kKnown[] = {"type",   "Base",  "Skeleton",    "BlendShapes",
                                         "Colors", "Parts", "Proportions", "Remove"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(kKnown), std::end(kKnown), it.key()) == std::end(kKnown)) {
            ReadContext::Scope s(ctx, it.key());
            ctx.Error("unknown field \"" + it.key() + "\" of a model description");
        }

    if (auto base = j.find("Base"); base != j.end()) {
        ReadContext::Scope s(ctx, "Base");
        std::string text, why;
        nlohmann::json baseJson;
        if (!base->is_string()) {
            ctx.Error("expected the asset path of another model description");
        } else if (depth >= kMaxBaseDepth) {
            ctx.Error("bases nest too deep (a base that includes itself?)");
        } else if (!AssetDatabase::ReadText(base->get<std::string>(), ".json", text, why)) {
            ctx.Error("base \"" + base->get<std::string>() + "\": " + why);
        } else {
            try {
                baseJson = nlohmann::json::parse(text);
            } catch (const nlohmann::json::exception& e) {
                ctx.Error("base \"" + base->get<std::string>() + "\" is not JSON: " + e.what());
            }
            // Still null when the parse failed, which has been reported already; this avoids a
            // second message about the type.
            if (!baseJson.is_null()) {
                if (!baseJson.is_object() || baseJson.value("type", "") != "SkinnedMesh")
                    ctx.Error("base \"" + base->get<std::string>() +
                              "\" is not a SkinnedMesh description");
                else
                    ReadDescription(baseJson, base->get<std::string>(), d, errors, depth + 1);
            }
        }
    }
    ReadField(j, "Skeleton", d.Skeleton, ctx);
    ReadField(j, "BlendShapes", d.BlendShapes, ctx);
    if (auto c = j.find("Colors"); c != j.end()) {
        ReadContext::Scope s(ctx, "Colors");
        ReadColors(*c, d.Colors, ctx);
    }
    // Runs after the base is merged and before this description's Parts, so it can reach inherited
    // parts only. A part may thus be removed and a new one of the same name appended.
    if (auto r = j.find("Remove"); r != j.end()) {
        std::vector<std::string> names;
        ReadContext::Scope s(ctx, "Remove");
        if (FieldCodec<std::vector<std::string>>::Read(*r, names, ctx))
            for (const std::string& n : names) {
                const auto gone =
                    std::erase_if(d.Parts, [&](const Part& p) { return p.Name == n; });
                if (gone == 0) ctx.Error("no part \"" + n + "\" to remove");
            }
    }
    if (auto parts = j.find("Parts"); parts != j.end()) {
        ReadContext::Scope s(ctx, "Parts");
        if (!parts->is_array()) {
            ctx.Error("expected a list of parts");
        } else {
            for (std::size_t i = 0; i < parts->size(); ++i) {
                ReadContext::Scope e(ctx, i);
                Part p;
                p.File = file;
                p.JsonPath = ctx.Path();
                if (!ReadPart((*parts)[i], p, ctx)) continue;
                auto same = std::find_if(d.Parts.begin(), d.Parts.end(),
                                         [&](const Part& q) { return q.Name == p.Name; });
                // The file tells a mistake from an override. The same name twice in one file is an
                // error, while a part from a base is replaced in its place in the list and keeps
                // its position in the build order.
                if (same != d.Parts.end() && same->File == file)
                    ctx.Error("a second part named \"" + p.Name + "\"");
                else if (same != d.Parts.end())
                    *same = std::move(p);
                else
                    d.Parts.push_back(std::move(p));
            }
        }
    }
    if (auto pr = j.find("Proportions"); pr != j.end()) {
        ReadContext::Scope s(ctx, "Proportions");
        if (!pr->is_object()) {
            ctx.Error("expected an object keyed by part names");
        } else {
            for (auto it = pr->begin(); it != pr->end(); ++it) {
                ReadContext::Scope k(ctx, it.key());
                Vector3 scale{1, 1, 1};
                if (!FieldCodec<Vector3>::Read(it.value(), scale, ctx)) continue;
                const bool known = std::any_of(d.Parts.begin(), d.Parts.end(),
                                               [&](const Part& p) { return p.Name == it.key(); });
                if (!known) {
                    ctx.Error("no part \"" + it.key() + "\" to scale");
                    continue;
                }
                // Starts from 1 and multiplies, so factors add up along the chain: a base's 1.1
                // and this description's 1.2 give 1.32.
                Vector3& total =
                    d.Proportions.try_emplace(it.key(), Vector3{1, 1, 1}).first->second;
                total *= scale;
            }
        }
    }
    return errors.size() == before;
}

// [SECTION] The skeleton's rest pose

struct RestBone {
    std::string Name;
    std::string Path;
    int Parent = -1;  // index into the bones; -1 below the root
    Matrix4 Model{1.0f};
};

// Turns the template's nodes into a flat list of bones with matrices in model-root space. Returns
// false, with an error, when the skeleton doesn't load, has no bones or has too many.
bool ReadSkeleton(const std::string& path, std::vector<RestBone>& bones, ReadContext& ctx) {
    LoadErrors errs;
    TemplateRef skeleton = AssetDatabase::Load<Template>(path, &errs);
    if (!skeleton) {
        ctx.Error("skeleton \"" + path + "\" did not load: " +
                  (errs.empty() ? std::string("cannot load") : errs.front().ToString()));
        return false;
    }
    const auto& nodes = skeleton->GetNodes();
    std::vector<int> boneOf(nodes.size(), -1);
    std::vector<Matrix4> model(nodes.size(), Matrix4(1.0f));
    // Node 0 is the root: it is no bone, and its own transform is left out, so the matrices are
    // relative to it. Parents must come before their children in the list, because the parent's
    // matrix and path are read here as finished.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const Template::Node& n = nodes[i];
        const Matrix4 local = Math::TRS(n.Position, Math::Euler(n.Rotation), n.Scale);
        // Parent index 0 is the root, so such a node's local matrix is already its model matrix.
        // Without rotation or scale, a hip at (0, 1, 0) with a knee at (0, -0.4, 0) below it puts
        // the knee at (0, 0.6, 0).
        model[i] = n.Parent > 0 ? model[n.Parent] * local : local;
        RestBone b;
        b.Name = n.Name;
        b.Parent = n.Parent > 0 ? boneOf[n.Parent] : -1;
        b.Path = b.Parent >= 0 ? bones[b.Parent].Path + "/" + n.Name : n.Name;
        b.Model = model[i];
        boneOf[i] = static_cast<int>(bones.size());
        bones.push_back(std::move(b));
    }
    if (bones.empty()) {
        ctx.Error("skeleton \"" + path + "\" has no bones below its root");
        return false;
    }
    // Vertices store bone indices as std::uint8_t, and the builders cast without a check. This
    // limit is what keeps those casts exact, so it must not exceed 256.
    if (bones.size() > std::size_t(SkinnedRendererBase::kMaxBones)) {
        ctx.Error("skeleton \"" + path + "\" has " + std::to_string(bones.size()) +
                  " bones (at most " + std::to_string(SkinnedRendererBase::kMaxBones) + ")");
        return false;
    }
    return true;
}

// [SECTION] Shapes

/// One part as triangles: its rest positions, the positions of each blend shape, and the bones
/// (up to three) and weights of each vertex.
struct PartMesh {
    // FromJson passes one PartMesh through all the parts, so indices count from the start of the
    // whole mesh. Positions, Weights, Outward and each list in ShapePositions grow together, one
    // entry per vertex.
    std::vector<Vector3> Positions;
    // First index: the blend shape, in the order of the description's BlendShapes. The outer
    // vector must have its size before a builder runs.
    std::vector<std::vector<Vector3>> ShapePositions;
    std::vector<BoneWeights> Weights;
    std::vector<std::uint32_t> Indices;
    std::vector<Vector3> Outward;  // a point inside the part near each vertex, for orientation
};

// Gives the main bone what the start and end weights leave, drops bones that are -1 or have no
// weight, and scales the rest to a sum of 1. With start -1 and wStart 0.5, main holds 0.5 of a sum
// of 0.5 and ends up with 1.
BoneWeights Weigh(int main, int start, float wStart, int end, float wEnd) {
    float w[3] = {1 - wStart - wEnd, start >= 0 ? wStart : 0, end >= 0 ? wEnd : 0};
    int b[3] = {main, start, end};
    const float sum = w[0] + w[1] + w[2];
    BoneWeights out;
    out.Weight = {0, 0, 0, 0};
    int k = 0;
    for (int i = 0; i < 3; ++i) {
        if (w[i] <= 0 || b[i] < 0) continue;
        // The same bone twice (a limb blending into its own bone) adds up.
        int slot = k;
        // Looks for the bone among the slots in use; k only advances when a new slot was filled.
        // Main 5 with 0.75 and start 5 with 0.25 become one slot of weight 1.
        for (int s = 0; s < k; ++s)
            if (out.Index[s] == b[i]) slot = s;
        out.Index[slot] = static_cast<std::uint8_t>(b[i]);
        out.Weight[slot] += w[i] / sum;
        if (slot == k) ++k;
    }
    return out;
}

/// Quads between consecutive rings of `segments` vertices, and fans to the two poles.
void RingTriangles(PartMesh& m, std::uint32_t first, int rings, int segments,
                   std::uint32_t bottomPole, std::uint32_t topPole) {
    // Wraps the segment so that the last quad of a ring closes on the first vertex. With first 100
    // and 12 segments, ring 2 and segment 12 give 100 + 24 + 0 = 124.
    auto at = [&](int ring, int seg) {
        return first + std::uint32_t(ring * segments + ((seg % segments) + segments) % segments);
    };
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            m.Indices.insert(m.Indices.end(), {at(r, s), at(r, s + 1), at(r + 1, s + 1)});
            m.Indices.insert(m.Indices.end(), {at(r, s), at(r + 1, s + 1), at(r + 1, s)});
        }
    // The poles are single vertices, so each end closes with one triangle per segment. With a
    // single ring the loop above does nothing and the two fans form the whole shape.
    for (int s = 0; s < segments; ++s) {
        m.Indices.insert(m.Indices.end(), {bottomPole, at(0, s + 1), at(0, s)});
        m.Indices.insert(m.Indices.end(), {topPole, at(rings - 1, s), at(rings - 1, s + 1)});
    }
}

/// Turns every triangle so that its front faces away from the part's inside.
void Orient(PartMesh& m, std::size_t firstIndex) {
    // Starting at firstIndex leaves the parts built earlier alone. The winding is settled here
    // because the limb's axes (U, Axis, W) are mirrored against an ellipsoid's, so the same ring
    // order turns opposite ways in the two.
    for (std::size_t i = firstIndex; i + 2 < m.Indices.size(); i += 3) {
        const Vector3 a = m.Positions[m.Indices[i]], b = m.Positions[m.Indices[i + 1]],
                      c = m.Positions[m.Indices[i + 2]];
        // The front is the side cross(c - a, b - a) points to: for a = (0, 0, 0), b = (1, 0, 0), c
        // = (0, 1, 0) that is -Z. Swapping b and c reverses it.
        const Vector3 front = glm::cross(c - a, b - a);
        const Vector3 inside =
            (m.Outward[m.Indices[i]] + m.Outward[m.Indices[i + 1]] + m.Outward[m.Indices[i + 2]]) /
            3.0f;
        if (glm::dot(front, (a + b + c) / 3.0f - inside) < 0)
            std::swap(m.Indices[i + 1], m.Indices[i + 2]);
    }
}

// Looks into the caller's bone list by reference, so that list must outlive it. Find returns the
// first match; FromJson reports names that occur twice.
struct BoneSet {
    const std::vector<RestBone>& Bones;
    int Find(const std::string& name) const {
        for (std::size_t i = 0; i < Bones.size(); ++i)
            if (Bones[i].Name == name) return static_cast<int>(i);
        return -1;
    }
    Vector3 Point(int bone, const Vector3& local) const {
        return Vector3(Bones[bone].Model * Vector4(local, 1.0f));
    }
};

// A limb's local axes: Axis runs from start to end, U and W span the cross-section.
struct Frame {
    Vector3 Origin, U, Axis, W;
    Vector3 At(float x, float y, float z) const { return Origin + U * x + Axis * y + W * z; }
};

// Builds a capsule from the start point to the end point and appends it to m. `bone` and `end`
// must be valid indices, while startBlend may be -1 for no blending. The points must not coincide,
// as the code divides by the length; FromJson checks that first.
void BuildLimb(const Part& p, const BoneSet& set, int bone, int end, int startBlend,
               const std::vector<std::string>& shapes, const Vector3& proportion, PartMesh& m) {
    const Vector3 s = set.Point(bone, p.StartOffset);
    const Vector3 e = set.Point(end, p.EndOffset);
    const Vector3 p0 = Math::Lerp(s, e, p.Span.x), p1 = Math::Lerp(s, e, p.Span.y);
    const float length = glm::length(p1 - p0);
    Frame f;
    f.Origin = p0;
    f.Axis = (p1 - p0) / length;
    // W is the model's Z axis with its part along the limb removed. For a limb along Z nothing
    // would be left to normalise, so Y is used instead. A limb along +Y gets W = +Z and U = -X,
    // one along -Y gets U = +X, which decides where an Offset's x goes.
    Vector3 w = Vector3{0, 0, 1} - f.Axis * f.Axis.z;
    if (glm::length(w) < 1e-3f) w = Vector3{0, 1, 0} - f.Axis * f.Axis.y;
    f.W = glm::normalize(w);
    f.U = glm::cross(f.W, f.Axis);
    const float r0 = p.Radius[0], r1 = p.Radius.size() > 1 ? p.Radius[1] : p.Radius[0];
    // With Rings 6 there are 3 cap rings at each end and 5 between them, 11 in all; at 12 segments
    // that makes 11 * 12 + 2 = 134 vertices with the poles.
    const int seg = p.Segments, caps = std::max(2, p.Rings / 2), body = p.Rings;

    // The profile: rings from the bottom cap through the body to the top cap.
    struct Ring {
        float Y, Radius, Along;  // along: 0 at the start, 1 at the end (beyond in the caps)
    };
    std::vector<Ring> rings;
    // Starts at 1 because i = 0 would be the pole, a ring of radius 0; the pole is added later as
    // one vertex. The last step, phi = 0, is the full ring at the start, so the body loop below
    // leaves out both of its ends.
    for (int i = 1; i <= caps; ++i) {
        const float phi = -Math::Pi / 2 + Math::Pi / 2 * float(i) / float(caps);
        rings.push_back({r0 * std::sin(phi), r0 * std::cos(phi), 0});
    }
    for (int j = 1; j < body; ++j) {
        const float t = float(j) / float(body);
        rings.push_back({length * t, Math::Lerp(r0, r1, t), t});
    }
    for (int i = 0; i < caps; ++i) {
        const float phi = Math::Pi / 2 * float(i) / float(caps);
        rings.push_back({length + r1 * std::sin(phi), r1 * std::cos(phi), 1});
    }
    // Replaces the 0 and 1 set for the caps by the true fraction, which goes below 0 and above 1
    // there. The joint weights depend on it.
    for (Ring& r : rings)
        r.Along = r.Y / length;

    // Position of a vertex at rest (c null) or in a blend shape. Scales act on x and z only, so
    // the proportion and Scale leave the distance between the ends as the bones set it. Clamping
    // `along` keeps the bulge out of the caps.
    auto place = [&](float along, float y, float x, float z, const ShapeChange* c) {
        const float bulge =
            c ? 1 + c->Bulge * std::sin(Math::Pi * std::clamp(along, 0.0f, 1.0f)) : 1;
        Vector3 scale = proportion;
        if (c) scale *= c->Scale;
        Vector3 pt = f.At(x * scale.x * bulge, y, z * scale.z * bulge);
        if (c) pt += f.U * c->Offset.x + f.Axis * c->Offset.y + f.W * c->Offset.z;
        return pt;
    };
    auto weigh = [&](float along) {
        // "along" over the whole bone-to-end line, so that a span keeps the joint blending.
        const float t = p.Span.x + along * (p.Span.y - p.Span.x);
        auto smooth = [](float a, float b, float x) {
            const float u = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
            return u * u * (3 - 2 * u);
        };
        // Half the weight goes to the neighbour at t = -0.25 and none from t = 0.2 on; the end
        // mirrors this from 0.8 to 1.25. At the joint itself (t = 0) the smoothed value is about
        // 0.58, so the neighbour gets about 0.21. The two ranges don't meet, so the main bone
        // keeps at least half.
        const float wStart = startBlend >= 0 ? 0.5f * (1 - smooth(-0.25f, 0.2f, t)) : 0;
        const float wEnd = p.EndBlend ? 0.5f * smooth(0.8f, 1.25f, t) : 0;
        return Weigh(bone, startBlend, wStart, p.EndBlend ? end : -1, wEnd);
    };
    auto add = [&](float along, float y, float x, float z) {
        m.Positions.push_back(place(along, y, x, z, nullptr));
        // Adds an entry for each shape even if the part doesn't change in it. The rest position is
        // repeated then, which keeps the lists equally long and makes the delta zero.
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            auto it = p.Shapes.find(shapes[k]);
            m.ShapePositions[k].push_back(
                place(along, y, x, z, it == p.Shapes.end() ? nullptr : &it->second));
        }
        m.Weights.push_back(weigh(along));
        // The nearest point on the axis between the two ends, so a cap's triangles are judged from
        // the centre of that cap.
        m.Outward.push_back(f.Origin + f.Axis * std::clamp(y, 0.0f, length));
    };

    const std::size_t firstIndex = m.Indices.size();
    const auto first = static_cast<std::uint32_t>(m.Positions.size());
    for (const Ring& r : rings)
        for (int k = 0; k < seg; ++k) {
            const float a = 2 * Math::Pi * float(k) / float(seg);
            add(r.Along, r.Y, std::cos(a) * r.Radius * p.Section.x,
                std::sin(a) * r.Radius * p.Section.y);
        }
    const auto bottom = static_cast<std::uint32_t>(m.Positions.size());
    // The poles lie one radius beyond the ends. With a radius of 0.1 and a length of 0.4, `along`
    // is -0.25 here, where the start blend reaches its full half over an unshortened span.
    add(-r0 / length, -r0, 0, 0);
    const auto top = static_cast<std::uint32_t>(m.Positions.size());
    add(1 + r1 / length, length + r1, 0, 0);
    RingTriangles(m, first, static_cast<int>(rings.size()), seg, bottom, top);
    Orient(m, firstIndex);
}

// Builds an ellipsoid around a point in the bone's space, turned by the bone's rest rotation and
// then the part's own Rotation. All its vertices follow that one bone.
void BuildEllipsoid(const Part& p, const BoneSet& set, int bone,
                    const std::vector<std::string>& shapes, const Vector3& proportion,
                    PartMesh& m) {
    const Matrix4& bm = set.Bones[bone].Model;
    const Quaternion rot = glm::quat_cast(glm::mat3(bm)) * Math::Euler(p.Rotation);
    const Vector3 centre = set.Point(bone, p.Center);
    // Missing radii repeat the first: [0.1, 0.2] gives (0.1, 0.2, 0.1).
    const Vector3 radii{p.Radius[0], p.Radius.size() > 1 ? p.Radius[1] : p.Radius[0],
                        p.Radius.size() > 2 ? p.Radius[2] : p.Radius[0]};
    const int seg = p.Segments, rings = std::max(2, p.Rings);
    // Scales the unit sphere's point, adds the offset, then rotates, so Scale and Offset act along
    // the ellipsoid's own axes. Unlike in a limb, y is scaled too.
    auto place = [&](const Vector3& unit, const ShapeChange* c) {
        Vector3 scale = radii * proportion;
        if (c) scale *= c->Scale;
        Vector3 local = unit * scale;
        if (c) local += c->Offset;
        return centre + rot * local;
    };
    BoneWeights weights;
    weights.Index = {static_cast<std::uint8_t>(bone), 0, 0, 0};
    auto add = [&](const Vector3& unit) {
        m.Positions.push_back(place(unit, nullptr));
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            auto it = p.Shapes.find(shapes[k]);
            m.ShapePositions[k].push_back(
                place(unit, it == p.Shapes.end() ? nullptr : &it->second));
        }
        m.Weights.push_back(weights);
        m.Outward.push_back(centre);
    };
    const std::size_t firstIndex = m.Indices.size();
    const auto first = static_cast<std::uint32_t>(m.Positions.size());
    // Counts from 1 to rings - 1, as both ends are poles. Rings 6 gives latitudes -60, -30, 0, 30
    // and 60 degrees, hence the rings - 1 passed to RingTriangles.
    for (int r = 1; r < rings; ++r) {
        const float phi = -Math::Pi / 2 + Math::Pi * float(r) / float(rings);
        for (int k = 0; k < seg; ++k) {
            const float a = 2 * Math::Pi * float(k) / float(seg);
            add({std::cos(phi) * std::cos(a), std::sin(phi), std::cos(phi) * std::sin(a)});
        }
    }
    const auto bottom = static_cast<std::uint32_t>(m.Positions.size());
    add({0, -1, 0});
    const auto top = static_cast<std::uint32_t>(m.Positions.size());
    add({0, 1, 0});
    RingTriangles(m, first, rings - 1, seg, bottom, top);
    Orient(m, firstIndex);
}

// Uses a temporary Mesh so that shape normals come from the same calculation as the rest normals;
// otherwise unchanged vertices would get normal deltas.
std::vector<Vector3> SmoothNormals(const std::vector<Vector3>& positions,
                                   const std::vector<std::uint32_t>& indices) {
    Mesh tmp;
    tmp.Set(positions, {}, {}, indices);
    tmp.RecalculateNormals();
    return tmp.GetNormals();
}

}  // namespace

// [SECTION] Assembly

std::shared_ptr<SkinnedMesh> SkinnedMeshGenerator::FromJson(const nlohmann::json& json,
                                                            const std::string& name,
                                                            LoadErrors& errors) {
    // The caller's list may already hold errors, so success is measured against this count and not
    // against an empty list.
    const std::size_t before = errors.size();
    Description d;
    if (!ReadDescription(json, name, d, errors, 0)) return nullptr;
    ReadContext ctx;
    ctx.File = name;
    ctx.Errors = &errors;
    if (d.Skeleton.empty()) {
        ctx.Error("a model description needs a \"Skeleton\" (directly or through its Base)");
        return nullptr;
    }
    std::vector<RestBone> bones;
    {
        ReadContext::Scope s(ctx, "Skeleton");
        if (!ReadSkeleton(d.Skeleton, bones, ctx)) return nullptr;
    }
    if (d.Parts.empty()) {
        ctx.Error("a model description needs at least one part");
        return nullptr;
    }
    const BoneSet set{bones};

    PartMesh m;
    // The builders index this by blend shape without a check, so it must be sized before the first
    // part.
    m.ShapePositions.resize(d.BlendShapes.size());
    std::vector<Color> colors;
    for (const Part& p : d.Parts) {
        // A context of its own per part, so that an error in an inherited part names the base file
        // and the place where it was written.
        ReadContext pc;
        pc.File = p.File;
        pc.Errors = &errors;
        ReadContext::Scope s(pc, p.JsonPath);
        // Gives -1, with an error at the given field, for a name that is missing or not unique;
        // picking the first of several would bind the part to an arbitrary bone.
        auto bone = [&](const std::string& n, const char* field) {
            const int b = set.Find(n);
            if (b < 0) {
                ReadContext::Scope f(pc, field);
                pc.Error("no bone \"" + n + "\" in the skeleton " + d.Skeleton);
            } else if (std::count_if(bones.begin(), bones.end(),
                                     [&](const RestBone& r) { return r.Name == n; }) > 1) {
                ReadContext::Scope f(pc, field);
                pc.Error("more than one bone is named \"" + n + "\"");
                return -1;
            }
            return b;
        };
        // The builders look shapes up by the names in BlendShapes, so a change under another name
        // would have no effect and no message without this check.
        for (const auto& [shape, change] : p.Shapes)
            if (std::find(d.BlendShapes.begin(), d.BlendShapes.end(), shape) ==
                d.BlendShapes.end()) {
                ReadContext::Scope f(pc, "Shapes");
                pc.Error("part \"" + p.Name + "\" changes \"" + shape +
                         "\", which is not one of the BlendShapes");
            }
        Color color = Color::White();
        if (!p.Color.empty() && p.Color.front() == '#') {
            ReadContext::Scope f(pc, "Color");
            FieldCodec<Color>::Read(p.Color, color, pc);
        } else if (!p.Color.empty()) {
            auto it = d.Colors.find(p.Color);
            if (it == d.Colors.end()) {
                ReadContext::Scope f(pc, "Color");
                pc.Error("no colour named \"" + p.Color + "\" in Colors");
            } else {
                color = it->second;
            }
        }
        const int main = bone(p.Bone, "Bone");
        // Skips this part but goes on to the next, to gather their errors too. What was built so
        // far is dropped at the error check after the loop.
        if (main < 0) continue;
        auto prop = d.Proportions.find(p.Name);
        const Vector3 proportion = prop == d.Proportions.end() ? Vector3{1, 1, 1} : prop->second;
        if (p.Shape == PartShape::Limb) {
            const int end = bone(p.End, "End");
            int start = bones[main].Parent;
            if (p.StartBlend)
                start = p.StartBlend->empty() ? -1 : bone(*p.StartBlend, "StartBlend");
            // A start of -1 is fine when it means no blending (a bone without a parent, or an
            // empty StartBlend), but not when a named bone wasn't found.
            if (end < 0 || (p.StartBlend && !p.StartBlend->empty() && start < 0)) continue;
            const Vector3 a = set.Point(main, p.StartOffset), b = set.Point(end, p.EndOffset);
            // Measures the part of the line that Span leaves, which BuildLimb divides by. A Span
            // of {0.5, 0.5} fails even between distant bones.
            if (glm::length(b - a) * std::abs(p.Span.y - p.Span.x) < 1e-3f) {
                pc.Error("limb \"" + p.Name + "\" has no length (its bone and end coincide)");
                continue;
            }
            BuildLimb(p, set, main, end, start, d.BlendShapes, proportion, m);
        } else {
            BuildEllipsoid(p, set, main, d.BlendShapes, proportion, m);
        }
        // resize fills only the new entries, so each part colours its own vertices. After a part
        // of 134 vertices, one of 62 sets entries 134 to 195.
        colors.resize(m.Positions.size(), color);
    }
    if (errors.size() != before) return nullptr;

    auto mesh = std::make_shared<Mesh>();
    mesh->Set(m.Positions, {}, {}, m.Indices, colors);
    mesh->RecalculateNormals();
    std::vector<SkinnedMesh::BlendShape> shapes;
    for (std::size_t k = 0; k < d.BlendShapes.size(); ++k) {
        SkinnedMesh::BlendShape s;
        s.Name = d.BlendShapes[k];
        const std::vector<Vector3> normals = SmoothNormals(m.ShapePositions[k], m.Indices);
        s.DeltaPositions.resize(m.Positions.size());
        s.DeltaNormals.resize(m.Positions.size());
        for (std::size_t v = 0; v < m.Positions.size(); ++v) {
            // Deltas are measured from the rest mesh, so adding them in full gives the shape as
            // built.
            s.DeltaPositions[v] = m.ShapePositions[k][v] - m.Positions[v];
            s.DeltaNormals[v] = normals[v] - mesh->GetNormals()[v];
        }
        shapes.push_back(std::move(s));
    }
    std::vector<SkinnedMesh::Bone> skinBones;
    // Takes over all bones in skeleton order, used by a vertex or not, because the vertex weights
    // refer to them by index. The 0 is Reach, which the mesh fills in itself.
    for (const RestBone& b : bones)
        skinBones.push_back({b.Path, glm::inverse(b.Model), 0});
    // Moves out mesh and the weights, so it must come after the deltas, which still read the rest
    // normals.
    auto result = std::make_shared<SkinnedMesh>(std::move(mesh), std::move(m.Weights),
                                                std::move(skinBones), std::move(shapes));
    if (std::string why = result->Validate(); !why.empty()) {
        ctx.Error("the generated mesh is not valid: " + why);
        return nullptr;
    }
    return result;
}

}  // namespace Engine
