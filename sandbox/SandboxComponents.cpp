/*
 * Per-frame behaviours that move transforms, set animator parameters and hand bodies to physics.
 * The runner settles its own position first and then tests the gems against it; the camera and the
 * ragdoll dropper read a target's position through a reference, the camera in LateUpdate so that
 * it works from the frame's final place. The showcase needs Start before Update, because Start
 * finds the animator and enters step 0, and Update indexes the step table with that step.
 * References to other objects are tested before use, so an unset one just skips its part.
 */
#include "sandbox/SandboxComponents.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiSystem.h"

namespace Sandbox {

using namespace Engine;

void SandboxSpinner::Update() {
    // World space keeps the axis upright even when the object is tilted.
    GetTransform().Rotate(Vector3{0, Speed * Time::DeltaTime(), 0}, Space::World);
}

void SandboxRunner::Update() {
    const float dt = Time::DeltaTime();
    Transform& t = GetTransform();
    Vector3 p = t.GetPosition();

    const Vector2 drag = Input::GetDragDelta();
    if (std::abs(drag.x) > 0.01f) {
        _x += drag.x * 0.012f;
        // The weave stays off for two seconds after the last drag; _idle starts at 10, so an
        // untouched run weaves from the first frame.
        _idle = 0;
    } else {
        _idle += dt;
    }
    if (_idle > 2) {
        // Weaving by itself: ease towards a slow sine across the track.
        const float target = HalfWidth * 0.8f * std::sin(float(Time::TimeSinceStart()) * 0.7f);
        _x += (target - _x) * std::min(1.0f, dt * 2);
    }
    _x = std::clamp(_x, -HalfWidth, HalfWidth);
    // Sideways speed, taken before p.x is overwritten; the floor on dt avoids a division by zero.
    // A speed of 3 rolls the body 6 degrees, and from 6 on the roll stays at 12.
    const float lean = (_x - p.x) / std::max(dt, 1e-3f);
    p.x = _x;
    p.z += Speed * dt;
    if (p.z > TrackLength) {
        p.z = 0;
        for (auto& gem : Gems)
            if (gem) gem->SetActive(true);
        // Without this the trails would draw a streak from the track's end back to its start.
        for (auto& trail : Trails)
            if (trail) trail->Clear();
    }
    t.SetPosition(p);
    t.SetEulerAngles({0, 0, std::clamp(-lean * 2.0f, -12.0f, 12.0f)});

    for (auto& ref : Gems) {
        GameObject* gem = ref.Get();
        if (!gem || !gem->IsActiveSelf()) continue;
        const Vector3 g = gem->GetTransform().GetPosition();
        // Height is left out of the test, so a gem may float above the runner's origin.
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
    // The clamp stops a long frame from overshooting: with Damping 4, a frame of 0.25 s or more
    // lands on the goal.
    const float k = std::clamp(Damping * Time::DeltaTime(), 0.0f, 1.0f);
    c.x += (goal.x - c.x) * k;
    c.y += (goal.y - c.y) * k;
    // A jump back to the start of the track is followed at once.
    if (std::abs(goal.z - c.z) > 20) c = goal;
    c.z = goal.z;
    GetTransform().SetPosition(c);
}

namespace {

struct ShowStep {
    const char* Name;
    int AnimState;
    bool Trigger;
};

// The game's animation states, in the order the sandbox shows them.
const ShowStep kSteps[] = {
    {"Run", 1, false},
    {"Slider", 2, false},
    {"NoGround", 3, false},
    {"SinglePlankBridge", 4, false},
    {"Dash (and an attack)", 5, true},
    {"DashEnd", 6, true},
    {"Roll", 7, false},
    {"Dance", 8, false},
    {"Idle", 0, false},
};
constexpr int kStepCount = int(std::size(kSteps));

}  // namespace

void SandboxShowcase::Start() {
    _animator = GetComponent<Animator>();
    _body = GetComponentInChildren<SkinnedMeshRenderer>();
    Enter(0);
    // What is showing, in the corner of the screen.
    UiSystem::Of(GetScene()).AddGuiDrawer(*this, [this] {
        const std::string text = std::string(GetStepName()) + "   body " +
                                 std::to_string(int(std::lround(GetShare() * 100))) + "%";
        ImmediateGui::Label({12, 10, 500, 30}, text, 20, Color::White());
    });
}

const char* SandboxShowcase::GetStepName() const {
    // _step is -1 until Start enters the first step.
    return _step >= 0 ? kSteps[_step].Name : "";
}

void SandboxShowcase::Enter(int step) {
    // Step 9 wraps to 0, so Update can pass _step + 1 unchecked.
    _step = step % kStepCount;
    _stepTime = 0;
    _attacked = false;
    if (Animator* a = _animator.Get()) {
        if (kSteps[_step].Trigger) a->SetTrigger("Trigger");
        a->SetInteger("AnimState", kSteps[_step].AnimState);
    }
}

void SandboxShowcase::Update() {
    const float dt = Time::DeltaTime();
    _stepTime += dt;
    if (_stepTime >= StepSeconds) Enter(_step + 1);
    if (Animator* a = _animator.Get();
        a && !_attacked && kSteps[_step].AnimState == 5 && _stepTime > StepSeconds * 0.6f) {
        // With 2.5 s a step the attack comes 1.5 s into the dash, and _attacked holds it to one
        // until Enter clears it.
        a->SetTrigger("Attack");
        _attacked = true;
    }
    const float t = float(Time::TimeSinceStart());
    // With a period of 9 s the share is 0 at the start, 0.5 at 2.25 s, 1 at 4.5 s and 0 again at 9
    // s.
    _share = 0.5f - 0.5f * std::cos(2 * 3.14159265f * t / ShapePeriod);
    if (SkinnedMeshRenderer* body = _body.Get()) ApplyShape(GetTransform(), *body, _share);
}

void SandboxShowcase::ApplyShape(Transform& model, SkinnedMeshRenderer& body, float share) {
    const float s = 0.8f + share * 0.5f;
    model.SetLocalScale({s, s, s});
    // w runs from -50 to 150 and its sign picks the blend shape, so at most one is non-zero: share
    // 0 gives weights 0 and 100, 0.25 gives 0 and 0, 1 gives 150 and 0.
    const float w = share * 200 - 50;
    body.SetBlendShapeWeight(0, w > 0 ? w : 0);
    body.SetBlendShapeWeight(1, w > 0 ? 0 : -2 * w);
}

void SandboxPropFollow::LateUpdate() {
    if (Transform* t = Target.Get())
        GetTransform().SetPositionAndRotation(t->GetPosition(), t->GetRotation());
}

// The animator goes off first, so that it stops posing the bones the rigidbodies now move. The
// closing push goes to one spine bone, towards the middle of the track and back along z; a
// skeleton without that path just falls.
void SandboxRagdollDropper::Release(GameObject& body, float side) {
    if (auto* a = body.GetComponent<Animator>()) a->SetEnabled(false);
    for (Rigidbody* rb : body.GetComponentsInChildren<Rigidbody>()) {
        if (auto* c = rb->GetComponent<Collider>()) c->SetEnabled(true);
        rb->SetIsKinematic(false);
        rb->SetVelocity({0, 0, 0});
        rb->SetUseGravity(true);
    }
    if (Transform* spine =
            body.GetTransform().Find("Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1"))
        if (auto* rb = spine->GetGameObject().GetComponent<Rigidbody>())
            rb->AddForce({-side * Random::Range(0.0f, 15.0f), 10, -40}, ForceMode::Impulse);
}

void SandboxRagdollDropper::Update() {
    const float dt = Time::DeltaTime();
    for (Drop& d : _drops) {
        d.Age += dt;
        GameObject* body = d.Body.Get();
        // One frame of its falling pose first, then it goes limp.
        if (body && !d.Released && d.Age > 0.05f) {
            Release(*body, d.Side);
            d.Released = true;
        }
        if (body && d.Age > Lifetime) GetScene().Destroy(body);
    }
    // Erased after the loop, so that no entry is removed while the list is being walked.
    std::erase_if(_drops, [](const Drop& d) { return !d.Body || d.Body->IsDestroyed(); });
    _wait -= dt;
    if (_wait > 0 || Skins.empty() || !Runner) return;
    // Reset before the spawn, so a failed Instantiate waits a full interval instead of retrying
    // every frame; Dropped rises only on success, so the same skin is tried again.
    _wait = Interval;
    const TemplateRef& skin = Skins[std::size_t(Dropped) % Skins.size()];
    GameObject* body = Instantiate(skin, nullptr, false, &GetScene());
    if (!body) return;
    ++Dropped;
    // Dropped is already raised here: the first body appears at x 1.6 turned to 210 degrees, the
    // second at -1.6 turned to 150.
    const float side = Dropped % 2 ? 1.0f : -1.0f;
    const Vector3 at{side * 1.6f, 3.5f, Runner->GetPosition().z + 14};
    body->GetTransform().SetPositionAndRotation(at, Math::Euler(0, 180 + side * 30, 0));
    if (auto* a = body->GetComponent<Animator>()) a->SetInteger("AnimState", 3);
    _drops.push_back({body, side, 0, false});
}

}  // namespace Sandbox
