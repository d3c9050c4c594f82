// Animator: plays an animator controller on the bones below its object. Each frame (in the
// animation phase) it advances the current state's time, takes the first transition whose
// conditions hold, cross-fades from the state it leaves, writes the pose to the bones and calls
// the states' behaviours. A disabled animator keeps the bones where they are.
//
//     { "type": "Animator", "Controller": "Animations/Runner/Runner", "Speed": 1 }
//
// Bones are found by the clips' paths below the animator's object when the animator is created
// (Awake, or the first frame after the controller is assigned); so are the behaviours the
// states name. Parameters are addressed by name or by StringToHash(name).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Engine {

template <typename T>
class TypeBuilder;

class Animator : public Component {
public:
    /// The state machine played; null plays nothing.
    AnimatorControllerRef Controller;
    /// Playback speed multiplying every state's own; default 1.
    float Speed = 1;

    ~Animator() override;

    /// The id of a parameter or state name (a 32-bit FNV-1a hash).
    static int StringToHash(std::string_view name);

    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    /// 0 for a parameter the controller does not have (a warning is logged).
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    /// Sets a trigger; it stays set until a transition that tests it is taken, or reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    bool IsTriggerSet(int id) const;

    float GetSpeed() const { return Speed; }
    void SetSpeed(float speed) { Speed = speed; }

    /// The state playing, or during a cross-fade the state being faded into.
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    bool IsInTransition() const { return _fade.Active; }
    /// Name of the state playing (or being faded into); empty without a controller.
    const std::string& GetCurrentStateName() const;

    /// Switches to a state at once, at a normalised time; false for an unknown state.
    bool Play(std::string_view state, double normalizedTime = 0);
    /// Cross-fades to a state over `seconds`; false for an unknown state.
    bool CrossFade(std::string_view state, float seconds);

    /// Finds the bones and creates the behaviours again (after the hierarchy or the
    /// controller changed); the state machine starts over in its default state.
    void Rebind();
    /// Advances by `deltaTime` seconds of game time (the animation system calls this each
    /// frame while the animator is enabled).
    void Advance(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Animator>& t);

private:
    struct Playing {
        int State = -1;
        double Seconds = 0;   ///< state time, already scaled by the speeds
        double Previous = 0;  ///< normalised time before this frame's advance
    };
    struct Fade {
        bool Active = false;
        bool FromSnapshot = false;  ///< fading from a frozen pose (a cross-fade interrupted)
        Playing From;
        double Elapsed = 0;
        double Duration = 0;
    };
    enum class EventKind { Enter, Update, Exit };
    struct Event {
        EventKind Kind;
        int State;
        AnimatorStateInfo Info;
    };

    void Bind();
    void Start(int state, double normalizedTime, float fadeSeconds);
    bool TryTransitions();
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    bool ExitTimeReached(const AnimatorController::Transition& t) const;
    void SamplePose();
    void WritePose();
    void DispatchEvents();
    double Normalized(const Playing& p) const;
    AnimatorStateInfo InfoOf(const Playing& p) const;
    int ParameterIndex(int id, AnimatorParameterType type, const char* what) const;
    void WarnOnce(int key, const std::string& text) const;

    AnimatorControllerRef _bound;  // held: the bones and behaviours below were made from it
    std::vector<int> _values;      // parameter values; triggers 0 or 1
    std::vector<Ref<Transform>> _bones;
    std::vector<BonePose> _rest;                // each bone's pose when bound
    std::vector<std::vector<int>> _stateBones;  // per state: curve index -> bone slot (-1)
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> _behaviours;  // per state
    std::vector<BonePose> _from, _to, _out;
    Playing _current;
    Fade _fade;
    bool _entered = false;
    std::vector<Event> _events;
    mutable std::unordered_set<int> _warned;
};

}  // namespace Engine
