// AnimationClip: key frames of the local position, rotation and scale of bones, each bone named
// by its path below the animated object, sampled with linear interpolation (rotations along the
// shorter arc). A looping clip runs from its last key back into its first.
//
//   { "type": "AnimationClip", "Length": 0.7, "Loop": true,
//     "Curves": [
//       { "Path": "Bip001/Bip001 Pelvis/Bip001 L Thigh",
//         "Rotation": [[0, -30, 0, 0], [0.35, 30, 0, 0], [0.7, -30, 0, 0]] },
//       { "Path": "Bip001", "Position": [[0, 0, 0.95, 0], [0.35, 0, 1.0, 0]] } ] }
//
// A key is [time, x, y, z]: seconds, then the value (rotations as Euler degrees). A curve sets
// only the channels it has keys for; the others stay as the bone has them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/LoadError.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"

namespace Engine {

/// The channels a pose sets (bit flags).
enum PoseChannel : std::uint8_t {
    kPosePosition = 1,
    kPoseRotation = 2,
    kPoseScale = 4,
};

/// A bone's local pose as a clip or a blend of clips gives it; only the channels in Mask are set.
struct BonePose {
    Vector3 Position{0, 0, 0};
    Quaternion Rotation{1, 0, 0, 0};
    Vector3 Scale{1, 1, 1};
    std::uint8_t Mask = 0;
};

/// One key as written in a data file: time, then three numbers.
struct ClipKey {
    float Time = 0;
    Vector3 Value{0, 0, 0};
};

template <>
struct FieldCodec<ClipKey> {
    static std::string Kind() { return "key [time, x, y, z]"; }
    static bool Read(const nlohmann::json& j, ClipKey& out, ReadContext& ctx);
};

class AnimationClip {
public:
    struct Vector3Key {
        float Time;
        Vector3 Value;
    };
    struct RotationKey {
        float Time;
        Quaternion Value;
    };
    struct Curve {
        std::string Path;
        std::vector<Vector3Key> Position;
        std::vector<RotationKey> Rotation;
        std::vector<Vector3Key> Scale;
    };

    /// Seconds; always positive.
    float GetLength() const { return _length; }
    bool IsLooping() const { return _loop; }
    const std::vector<Curve>& GetCurves() const { return _curves; }
    const std::string& GetName() const { return _name; }

    /// Clip seconds at a normalised time (1 = one play through): wrapped for a looping clip,
    /// held at the ends otherwise.
    float TimeAt(double normalizedTime, bool loop) const;
    /// The pose that curve `index` gives at clip time `time` (seconds, 0..length).
    BonePose Sample(std::size_t index, float time, bool loop) const;

    /// Builds a clip from its JSON description; null with errors naming the field.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json,
                                                   const std::string& name, LoadErrors& errors);
    /// Registers the "AnimationClip" asset loader.
    static void RegisterLoader();

private:
    std::string _name;
    float _length = 1;
    bool _loop = true;
    std::vector<Curve> _curves;
};

using AnimationClipRef = AssetRef<AnimationClip>;

}  // namespace Engine
