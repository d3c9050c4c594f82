// StepInterpolation: smooth drawing of objects that move once per fixed step. Frames and steps
// do not line up (60 frames over 50 steps a second leave one frame in six without a step), so
// an object drawn at its simulated pose stutters. For every tracked transform this system keeps
// the poses of the last two steps; for the duration of a draw the renderer puts each such
// transform at the blend of the two for the time the frame has run past the last step, and
// then restores the simulated pose, so game code only ever reads the simulated one.
//
// Code that moves a tracked transform between steps (a rotation set in a frame update) keeps
// its effect: the draw applies the blend as an offset to the present pose. A jump too long for
// one step (a new object put at its place, a revived runner) is drawn at once, not blended.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Engine {

class StepInterpolation : public SceneSystem {
public:
    /// The scene's system; created behind the physics world so its step records the poses the
    /// simulation has just written.
    static StepInterpolation& Of(Scene& scene);

    /// A move longer than this between two steps (50 units a second) is taken as a placement
    /// and drawn at once instead of blended.
    static constexpr float kSnapDistance = 1.0f;

    /// Starts blending `transform`; its present pose counts as both step poses.
    void Track(Transform& transform);
    void Untrack(const Transform& transform);
    bool IsTracked(const Transform& transform) const;

    /// Records the poses at the end of a fixed step.
    void OnFixedStep() override;

    /// Moves every tracked transform to its drawn pose for `fraction` (0: the previous step,
    /// 1: the last step) of a step past the previous one. EndDraw must follow.
    void BeginDraw(float fraction);
    /// Puts every tracked transform back at its simulated pose.
    void EndDraw();

private:
    struct Entry {
        Ref<Transform> Tr;
        Vector3 PrevPosition{0}, Position{0};
        Quaternion PrevRotation{1, 0, 0, 0}, Rotation{1, 0, 0, 0};
        // The simulated local pose saved during a draw.
        Vector3 SavedLocalPosition{0};
        Quaternion SavedLocalRotation{1, 0, 0, 0};
        bool Drawn = false;
    };
    std::vector<Entry> _entries;
    bool _drawing = false;
};

}  // namespace Engine
