// SkinnedMeshGenerator: builds a SkinnedMesh from a model description of our own. The
// description names a skeleton (a template whose objects are the bones, in their rest pose)
// and lists body parts, each a smooth shape around one bone: a limb (a tapered tube with
// round ends from a bone to another, its vertices near each end shared with the bone there,
// so joints bend smoothly) or an ellipsoid. Parts name colours; blend shapes are made by
// scaling, bulging or moving parts.
//
//   { "type": "SkinnedMesh",
//     "Base": "Models/Runner/Body",        // optional: start from another description
//     "Skeleton": "Models/Runner/Skeleton",
//     "BlendShapes": ["Muscular", "Thin"],   // in index order
//     "Colors": {"Skin": "#f2c29b", "Top": "#ff5a36"},
//     "Parts": [
//       {"Name": "Thigh L", "Shape": "Limb", "Bone": "Bip001 L Thigh", "End": "Bip001 L Calf",
//        "Radius": [0.085, 0.065], "Color": "Skin",
//        "Shapes": {"Muscular": {"Scale": [1.5, 1, 1.5], "Bulge": 0.2},
//                   "Thin": {"Scale": [0.65, 1, 0.65]}}},
//       {"Name": "Head", "Shape": "Ellipsoid", "Bone": "Bip001 Head", "Center": [0, 0.12, 0],
//        "Radius": [0.14, 0.15, 0.14], "Color": "Skin"} ],
//     "Proportions": {"Head": [1.1, 1.1, 1.1]},   // scales parts by name (after a Base's)
//     "Remove": ["Hair"] }                          // drops parts of the Base by name
//
// Bones are named by object name (unique in the skeleton). Offsets ("Center", "StartOffset",
// "EndOffset") are in the bone's own space. A part's frame: for a limb x and z across it and
// y along it (limbs scale across only; "Bulge" widens the middle, "Span" [from, to] keeps a
// stretch of the bone-to-end line); for an ellipsoid its own axes ("Rotation", Euler degrees).
// A limb's start also follows "StartBlend" (default: the bone's parent; "" for none) and its
// end the "End" bone unless "EndBlend" is false. A description with a Base keeps the Base's
// parts; a part of the same name replaces the Base's.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/SkinnedMesh.h"
#include "engine/assets/LoadError.h"

namespace Engine {

class SkinnedMeshGenerator {
public:
    /// Null with errors naming the file, the field and the reason.
    static std::shared_ptr<SkinnedMesh> FromJson(const nlohmann::json& json,
                                                 const std::string& name, LoadErrors& errors);
};

}  // namespace Engine
