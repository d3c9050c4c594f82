/*
 * Moves the objects of the test scene once per frame. The runner advances along z, takes its
 * sideways position from the drag or from its own weaving, and finds gems by comparing distances,
 * not by collision. The camera reads the position of its target and eases after it, while the
 * spinner works independently of both.
 */
#include "src/sandbox/SandboxComponents.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace Brawnlane {

using namespace Engine;

void SandboxSpinner::Update() {
    GetTransform().Rotate(Vector3{0, Speed * Time::DeltaTime(), 0}, Space::World);
}

void SandboxRunner::Update() {
    const float dt = Time::DeltaTime();
    Transform& t = GetTransform();
    Vector3 p = t.GetPosition();

    const Vector2 drag = Input::GetDragDelta();
    if (std::abs(drag.x) > 0.01f) {
        _x += drag.x * 0.012f;
        _idle = 0;
    } else {
        _idle += dt;
    }
    // The counter starts at 10, so the weaving runs from the first frame; a drag resets it and
    // holds the weaving off for two seconds.
    if (_idle > 2) {
        // Weaving by itself: ease towards a slow sine across the track.
        const float target = HalfWidth * 0.8f * std::sin(float(Time::TimeSinceStart()) * 0.7f);
        _x += (target - _x) * std::min(1.0f, dt * 2);
    }
    _x = std::clamp(_x, -HalfWidth, HalfWidth);
    // Sideways speed in units per second; it needs the old p.x, so it must come before the
    // assignment below. The floor on dt prevents a division by zero.
    const float lean = (_x - p.x) / std::max(dt, 1e-3f);
    p.x = _x;
    p.z += Speed * dt;
    if (p.z > TrackLength) {
        p.z = 0;
        for (auto& gem : Gems)
            if (gem) gem->SetActive(true);
        for (auto& trail : Trails)
            if (trail) trail->Clear();
    }
    t.SetPosition(p);
    // Two degrees of tilt per unit of sideways speed: 3 units per second give 6 degrees, 6 or more
    // stay at 12.
    t.SetEulerAngles({0, 0, std::clamp(-lean * 2.0f, -12.0f, 12.0f)});

    for (auto& ref : Gems) {
        GameObject* gem = ref.Get();
        // A collected gem is inactive, so it counts once per lap until the wrap-around reactivates
        // it.
        if (!gem || !gem->IsActiveSelf()) continue;
        const Vector3 g = gem->GetTransform().GetPosition();
        if (std::abs(g.x - p.x) < 0.9f && std::abs(g.z - p.z) < 0.9f) {
            gem->SetActive(false);
            ++Collected;
            if (Burst) {
                Burst->GetTransform().SetPosition(g);
                Burst->Emit(28);
            }
            if (PickupSound) PickupSound->Play();
        }
    }
}

void SandboxFollowCamera::LateUpdate() {
    if (!Target) return;
    const Vector3 goal = Target->GetPosition() + Offset;
    Vector3 c = GetTransform().GetPosition();
    // Capped at 1 so that a long frame cannot overshoot: with Damping 4, a frame of 0.25 s or more
    // lands on the goal.
    const float k = std::clamp(Damping * Time::DeltaTime(), 0.0f, 1.0f);
    c.x += (goal.x - c.x) * k;
    c.y += (goal.y - c.y) * k;
    // A jump back to the start of the track is followed at once.
    if (std::abs(goal.z - c.z) > 20) c = goal;
    c.z = goal.z;
    GetTransform().SetPosition(c);
}

}  // namespace Brawnlane
