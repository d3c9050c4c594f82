// StateMachineBehaviour: game code attached to a state of an animator controller. The animator
// calls it when the state is entered, every frame while the state plays (also while it fades
// out), and when the state is left. Controllers name behaviours by their registered type name
// (StateMachineBehaviourRegistry); each animator gets its own instance per state.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

class Animator;

/// What a behaviour is told about the state it belongs to.
struct AnimatorStateInfo {
    /// The state's name hash (Animator::StringToHash).
    int ShortNameHash = 0;
    /// Plays of the clip so far: 0 at entry, 1 after one play; keeps growing past 1 while the
    /// state loops (and also once a non-looping clip has ended).
    double NormalizedTime = 0;
    /// Seconds of one play at speed 1 (the clip's length; 1 for a state without a clip).
    float Length = 1;
    /// The state's speed factor.
    float Speed = 1;
    bool Loop = false;

    bool IsName(std::string_view name) const;
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

}  // namespace Engine
