// AnimatorController: the state machine an Animator runs, loaded from JSON. Parameters are
// integers and triggers; each state plays a clip at a speed, looping or once, and names the
// behaviours attached to it; transitions lead from one state (or from any state) to another
// when all their conditions hold and, if they have one, once the exit time is reached, and
// cross-fade over a duration in seconds.
//
//   { "type": "AnimatorController",
//     "Parameters": [ {"Name": "AnimState", "Type": "Int", "Default": 0},
//                     {"Name": "Trigger", "Type": "Trigger"} ],
//     "DefaultState": "Idle",
//     "States": [ {"Name": "Idle", "Clip": "Animations/Runner/Idle"},
//                 {"Name": "Roll", "Clip": "Animations/Runner/Roll", "Loop": false,
//                  "Speed": 1.2, "Behaviours": ["BackRunAnimMachine"]} ],
//     "Transitions": [
//       {"From": "Any", "To": "Roll", "Duration": 0.1,
//        "Conditions": [{"Parameter": "AnimState", "Mode": "Equals", "Value": 7}]},
//       {"From": "Roll", "To": "Idle", "HasExitTime": true, "ExitTime": 0.9} ] }
//
// A state's "Loop" defaults to its clip's. Trigger conditions need no mode. Transitions are
// tried in order, those from any state first; a transition from any state never restarts the
// state it leads to unless "CanTransitionToSelf" is true.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/assets/LoadError.h"
#include "engine/core/EnumNames.h"

namespace Engine {

enum class AnimatorParameterType { Int, Trigger };
enum class AnimatorConditionMode { If, Equals, NotEquals, Greater, Less };

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::AnimatorParameterType, {Engine::AnimatorParameterType::Int, "Int"},
                  {Engine::AnimatorParameterType::Trigger, "Trigger"});
ENGINE_ENUM_NAMES(Engine::AnimatorConditionMode, {Engine::AnimatorConditionMode::If, "If"},
                  {Engine::AnimatorConditionMode::Equals, "Equals"},
                  {Engine::AnimatorConditionMode::NotEquals, "NotEquals"},
                  {Engine::AnimatorConditionMode::Greater, "Greater"},
                  {Engine::AnimatorConditionMode::Less, "Less"});

namespace Engine {

class AnimatorController {
public:
    /// The name a transition's "From" uses for any state.
    static constexpr std::string_view kAnyState = "Any";

    struct Parameter {
        std::string Name;
        int Hash = 0;
        AnimatorParameterType Type = AnimatorParameterType::Int;
        int Default = 0;
    };
    struct State {
        std::string Name;
        int Hash = 0;
        /// Null: an empty state (no pose, one second per play).
        AnimationClipRef Clip;
        float Speed = 1;
        bool Loop = true;
        /// Behaviour type names, resolved when an animator is created.
        std::vector<std::string> Behaviours;
        /// Seconds of one play at speed 1.
        float Length() const { return Clip ? Clip->GetLength() : 1.0f; }
    };
    struct Condition {
        int Parameter = 0;  ///< index into the parameters
        AnimatorConditionMode Mode = AnimatorConditionMode::If;
        int Value = 0;
    };
    struct Transition {
        int From = -1;  ///< state index; -1 for any state
        int To = 0;
        std::vector<Condition> Conditions;
        bool HasExitTime = false;
        /// Normalised time of the source state at which it may leave.
        float ExitTime = 1;
        /// Seconds of the cross-fade; 0 switches at once.
        float Duration = 0.1f;
        bool CanTransitionToSelf = false;
    };

    const std::string& GetName() const { return _name; }
    const std::vector<Parameter>& GetParameters() const { return _parameters; }
    const std::vector<State>& GetStates() const { return _states; }
    const std::vector<Transition>& GetTransitions() const { return _transitions; }
    int GetDefaultState() const { return _defaultState; }
    /// Index of the state of that name, or -1.
    int FindState(std::string_view name) const;
    /// Index of the parameter whose name hashes to `hash`, or -1.
    int FindParameter(int hash) const;
    /// True the first time it is asked about a behaviour name: a name nobody registered is
    /// logged once per controller, not once per animator created.
    bool FirstReportOfMissingBehaviour(const std::string& name) const {
        return _reportedBehaviours.insert(name).second;
    }

    /// Builds a controller from JSON (its clips load by path); null with errors naming the
    /// field.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json,
                                                        const std::string& name,
                                                        LoadErrors& errors);
    /// Registers the "AnimatorController" asset loader and the records it reads.
    static void RegisterLoader();

private:
    std::string _name;
    std::vector<Parameter> _parameters;
    std::vector<State> _states;
    std::vector<Transition> _transitions;
    int _defaultState = 0;
    mutable std::set<std::string> _reportedBehaviours;
};

using AnimatorControllerRef = AssetRef<AnimatorController>;

}  // namespace Engine
