// BlobShadow: a soft dark disc on the ground under its object, the cheap shadow of a casual
// game. It lies on the ground height (the ground probe's answer, or GroundHeight) under the
// object's position, and grows fainter and wider as the object rises, vanishing at
// FadeHeight above the ground.
#pragma once

#include <functional>
#include <optional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

namespace Engine {

class BlobShadow : public Component {
public:
    /// Radius on the ground when the object touches it, in scene units.
    float Radius = 0.5f;
    /// Darkness at the centre (0..1).
    float Opacity = 0.35f;
    /// World height of the ground when no probe is installed or the probe finds none.
    float GroundHeight = 0;
    /// Height above the ground at which the shadow has faded away.
    float FadeHeight = 4;

    /// Where the ground is below a world point: the height of the first surface under it, or
    /// nothing. The game may install a physics ray cast here; none means GroundHeight.
    using GroundProbe = std::function<std::optional<float>(const Vector3& from)>;
    static void SetGroundProbe(GroundProbe probe);

    struct Placement {
        Vector3 Center;
        float Radius;
        float Opacity;
    };
    /// Where and how the shadow is drawn this frame; nothing when it has faded out (too high
    /// or below the ground).
    std::optional<Placement> GetPlacement() const;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<BlobShadow>& t);
};

}  // namespace Engine
