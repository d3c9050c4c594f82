/*
 * Turns a controller's JSON into a checked state machine whose links are indices rather than
 * names. The JSON is first read by reflection into plain description records, which then become
 * the controller's parameters, states and transitions, in that order, because transitions look up
 * both of the others. Problems found during the conversion are collected instead of ending it, so
 * one load can report several. A controller is handed out only if its own load added no error.
 */
#include "engine/animation/AnimatorController.h"

#include <cmath>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"

namespace Engine {

namespace {

struct ParameterDesc {
    std::string Name;
    AnimatorParameterType Type = AnimatorParameterType::Int;
    int Default = 0;
    static void Reflect(TypeBuilder<ParameterDesc>& t) {
        t.Field("Name", &ParameterDesc::Name)
            .Field("Type", &ParameterDesc::Type)
            .Field("Default", &ParameterDesc::Default);
    }
};

struct StateDesc {
    std::string Name;
    AnimationClipRef Clip;
    float Speed = 1;
    bool Loop = true;
    std::vector<std::string> Behaviours;
    static void Reflect(TypeBuilder<StateDesc>& t) {
        t.Field("Name", &StateDesc::Name)
            .Field("Clip", &StateDesc::Clip)
            .Field("Speed", &StateDesc::Speed)
            .Field("Loop", &StateDesc::Loop)
            .Field("Behaviours", &StateDesc::Behaviours);
    }
};

struct ConditionDesc {
    std::string Parameter;
    AnimatorConditionMode Mode = AnimatorConditionMode::If;
    int Value = 0;
    static void Reflect(TypeBuilder<ConditionDesc>& t) {
        t.Field("Parameter", &ConditionDesc::Parameter)
            .Field("Mode", &ConditionDesc::Mode)
            .Field("Value", &ConditionDesc::Value);
    }
};

struct TransitionDesc {
    std::string From;
    std::string To;
    std::vector<ConditionDesc> Conditions;
    bool HasExitTime = false;
    float ExitTime = 1;
    float Duration = 0.1f;
    bool CanTransitionToSelf = false;
    static void Reflect(TypeBuilder<TransitionDesc>& t) {
        t.Field("From", &TransitionDesc::From)
            .Field("To", &TransitionDesc::To)
            .Field("Conditions", &TransitionDesc::Conditions)
            .Field("HasExitTime", &TransitionDesc::HasExitTime)
            .Field("ExitTime", &TransitionDesc::ExitTime)
            .Field("Duration", &TransitionDesc::Duration)
            .Field("CanTransitionToSelf", &TransitionDesc::CanTransitionToSelf);
    }
};

struct ControllerDesc {
    std::vector<ParameterDesc> Parameters;
    std::string DefaultState;
    std::vector<StateDesc> States;
    std::vector<TransitionDesc> Transitions;
    static void Reflect(TypeBuilder<ControllerDesc>& t) {
        t.Field("Parameters", &ControllerDesc::Parameters)
            .Field("DefaultState", &ControllerDesc::DefaultState)
            .Field("States", &ControllerDesc::States)
            .Field("Transitions", &ControllerDesc::Transitions);
    }
};

// Covers the record types nested inside ControllerDesc. ControllerDesc itself is not registered;
// FromJson builds a local TypeInfo for it.
void RegisterDescs() {
    TypeRegistry& r = TypeRegistry::Get();
    r.RegisterRecord<ParameterDesc>("AnimatorParameter");
    r.RegisterRecord<StateDesc>("AnimatorState");
    r.RegisterRecord<ConditionDesc>("AnimatorCondition");
    r.RegisterRecord<TransitionDesc>("AnimatorTransition");
}

// The finite test turns away infinity and NaN; 0 passes.
bool IsNonNegativeNumber(float v) {
    return std::isfinite(v) && v >= 0;
}

}  // namespace

// Compares exact names and returns the first match. While FromJson runs it sees only the states
// added so far, so the state list must be complete before a default state or transition is looked
// up.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].Name == name) return static_cast<int>(i);
    return -1;
}

// Compares hashes alone, so it cannot tell two names with the same hash apart. FromJson keeps the
// hashes in a controller unique for this reason.
int AnimatorController::FindParameter(int hash) const {
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].Hash == hash) return static_cast<int>(i);
    return -1;
}

// Returns null at once if the JSON cannot be read into the records; after that it works through
// all the lists and decides at the end. The nested scopes add the list, index and field to the
// place an error is reported at, and each ends with its block.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json,
                                                                 const std::string& name,
                                                                 LoadErrors& errors) {
    // Allows a call before RegisterLoader has run. StateDesc stands for all four records, since
    // they are registered together.
    if (!TypeRegistry::Get().FindByType<StateDesc>()) RegisterDescs();
    const std::size_t before = errors.size();
    ReadContext ctx;
    ctx.File = name;
    ctx.Errors = &errors;
    TypeInfo info;
    info.Name = "AnimatorController";
    TypeBuilder<ControllerDesc> builder(info);
    ControllerDesc::Reflect(builder);
    ControllerDesc desc;
    if (!info.ReadObject(&desc, json, ctx, {"type"})) return nullptr;

    auto c = std::make_shared<AnimatorController>();
    c->_name = name;
    {
        ReadContext::Scope list(ctx, "Parameters");
        std::set<int> hashes;
        for (std::size_t i = 0; i < desc.Parameters.size(); ++i) {
            ReadContext::Scope s(ctx, i);
            const ParameterDesc& p = desc.Parameters[i];
            const int hash = Animator::StringToHash(p.Name);
            if (p.Name.empty())
                ctx.Error("a parameter needs a \"Name\"");
            else if (!hashes.insert(hash).second)
                ctx.Error("a second parameter named \"" + p.Name + "\"");
            // A faulty entry is added too, so a condition that names it still finds it and raises
            // no second error. The controller is dropped at the end anyway.
            c->_parameters.push_back({p.Name, hash, p.Type, p.Default});
        }
    }
    {
        ReadContext::Scope list(ctx, "States");
        if (desc.States.empty()) ctx.Error("a controller needs at least one state");
        std::set<std::string> names;
        for (std::size_t i = 0; i < desc.States.size(); ++i) {
            ReadContext::Scope s(ctx, i);
            const StateDesc& sd = desc.States[i];
            if (sd.Name.empty())
                ctx.Error("a state needs a \"Name\"");
            else if (sd.Name == kAnyState)
                ctx.Error("\"Any\" names any state in transitions; a state cannot be called so");
            else if (!names.insert(sd.Name).second)
                ctx.Error("a second state named \"" + sd.Name + "\"");
            if (!std::isfinite(sd.Speed)) ctx.Error("the speed must be a number");
            for (const std::string& b : sd.Behaviours)
                if (b.empty()) ctx.Error("an empty behaviour name");
            State st;
            st.Name = sd.Name;
            st.Hash = Animator::StringToHash(sd.Name);
            st.Clip = sd.Clip;
            st.Speed = sd.Speed;
            // The record's Loop is true by default, so it cannot show whether the JSON set it; the
            // raw object can. With no "Loop" key, a state with a non-looping clip gets false and a
            // state without a clip gets true.
            const auto& raw = json.at("States").at(i);
            st.Loop = raw.contains("Loop") ? sd.Loop : (sd.Clip ? sd.Clip->IsLooping() : true);
            st.Behaviours = sd.Behaviours;
            c->_states.push_back(std::move(st));
        }
    }
    // Without a name the first state is the default. A failed lookup stores -1, but the error
    // recorded with it keeps that controller from being returned.
    if (desc.DefaultState.empty()) {
        c->_defaultState = 0;
    } else if ((c->_defaultState = c->FindState(desc.DefaultState)) < 0) {
        ReadContext::Scope s(ctx, "DefaultState");
        ctx.Error("no state named \"" + desc.DefaultState + "\"");
    }
    {
        ReadContext::Scope list(ctx, "Transitions");
        for (std::size_t i = 0; i < desc.Transitions.size(); ++i) {
            ReadContext::Scope s(ctx, i);
            const TransitionDesc& td = desc.Transitions[i];
            Transition t;
            // In a finished controller -1 means any state. A failed lookup gives -1 too, but it
            // also records an error, so the two meanings never meet in a returned controller.
            if (td.From == kAnyState) {
                t.From = -1;
            } else if ((t.From = c->FindState(td.From)) < 0) {
                ReadContext::Scope f(ctx, "From");
                ctx.Error("no state named \"" + td.From + "\" (\"Any\" for any state)");
            }
            if ((t.To = c->FindState(td.To)) < 0) {
                ReadContext::Scope f(ctx, "To");
                ctx.Error("no state named \"" + td.To + "\"");
            }
            t.HasExitTime = td.HasExitTime;
            t.ExitTime = td.ExitTime;
            t.Duration = td.Duration;
            t.CanTransitionToSelf = td.CanTransitionToSelf;
            // A duration of 0 is accepted and means an immediate switch.
            if (!IsNonNegativeNumber(td.Duration)) {
                ReadContext::Scope f(ctx, "Duration");
                ctx.Error("the cross-fade duration must be 0 or more seconds");
            }
            // Checked even when HasExitTime is false. Values above 1 are accepted, so 2.5 means
            // halfway through the third play of a looping state.
            if (!IsNonNegativeNumber(td.ExitTime)) {
                ReadContext::Scope f(ctx, "ExitTime");
                ctx.Error("the exit time must be a normalised time of 0 or more");
            }
            // With neither a condition nor an exit time, nothing would hold the transition back.
            if (!td.HasExitTime && td.Conditions.empty())
                ctx.Error("a transition without an exit time needs at least one condition");
            // An exit time is measured on the source state, and a transition from any state has no
            // fixed one.
            if (td.HasExitTime && td.From == kAnyState)
                ctx.Error("a transition from any state cannot have an exit time");
            // Opened only after the checks above, so their errors are placed at the transition and
            // not at its conditions.
            ReadContext::Scope conds(ctx, "Conditions");
            for (std::size_t k = 0; k < td.Conditions.size(); ++k) {
                ReadContext::Scope cs(ctx, k);
                const ConditionDesc& cd = td.Conditions[k];
                Condition cond;
                cond.Parameter = c->FindParameter(Animator::StringToHash(cd.Parameter));
                cond.Mode = cd.Mode;
                cond.Value = cd.Value;
                // The type check sits in the else branch because -1 must not be used as an index.
                if (cond.Parameter < 0) {
                    ctx.Error("no parameter named \"" + cd.Parameter + "\"");
                } else {
                    const auto type = c->_parameters[cond.Parameter].Type;
                    if (type == AnimatorParameterType::Trigger &&
                        cd.Mode != AnimatorConditionMode::If)
                        ctx.Error("the trigger \"" + cd.Parameter + "\" takes no mode");
                    // If is the default mode and suits only triggers. A condition on an integer
                    // "AnimState" with "Value" 7 but no "Mode" therefore ends up here, while
                    // "Equals" passes.
                    if (type == AnimatorParameterType::Int && cd.Mode == AnimatorConditionMode::If)
                        ctx.Error("the integer \"" + cd.Parameter +
                                  "\" needs a \"Mode\": Equals, NotEquals, Greater or Less");
                }
                t.Conditions.push_back(cond);
            }
            c->_transitions.push_back(std::move(t));
        }
    }
    // The caller's list may already hold errors from elsewhere, so the count is compared with the
    // one at entry: 3 before and 3 now succeeds, 3 before and 4 now gives null.
    if (errors.size() != before) return nullptr;
    return c;
}

// The asset path serves both as the controller's name and as the file named in errors.
void AnimatorController::RegisterLoader() {
    RegisterDescs();
    AssetDatabase::RegisterLoader<AnimatorController>(
        "AnimatorController",
        [](const AssetSource& src, LoadErrors& errors) -> std::shared_ptr<AnimatorController> {
            return FromJson(src.Json, src.AssetPath, errors);
        });
}

}  // namespace Engine
