/*
 * Plays a controller's state machine on the bones below an object. Bind resolves the controller
 * into flat tables: parameter values, bone slots, rest poses and behaviours. Each Advance then
 * moves the clocks, tries the transitions, samples and blends the poses, writes them to the
 * transforms and finally runs the behaviours. State changes go through Start, which only queues
 * events; they are delivered at the end of Advance, when the pose is already written. Assigning
 * another controller takes effect at the next call that compares it with the bound one, and resets
 * all playback.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

namespace Engine {

// Index
//   [SECTION] Parameters
//   [SECTION] Binding
//   [SECTION] Frame: time, transitions, pose, behaviours
//   [SECTION] Lifecycle

namespace {

// A channel that only one side sets blends against the rest pose, so a bone does not jump when
// just one of the two clips moves it. With a at position 1, b without a position, rest 0 and w
// 0.25, the result is 0.75. A channel that neither side sets stays out of the mask.
BonePose Blend(const BonePose& a, const BonePose& b, const BonePose& rest, float w) {
    BonePose out;
    out.Mask = a.Mask | b.Mask;
    if (out.Mask & kPosePosition) {
        const Vector3 pa = (a.Mask & kPosePosition) ? a.Position : rest.Position;
        const Vector3 pb = (b.Mask & kPosePosition) ? b.Position : rest.Position;
        out.Position = Math::Lerp(pa, pb, w);
    }
    if (out.Mask & kPoseRotation) {
        const Quaternion ra = (a.Mask & kPoseRotation) ? a.Rotation : rest.Rotation;
        const Quaternion rb = (b.Mask & kPoseRotation) ? b.Rotation : rest.Rotation;
        out.Rotation = Math::Slerp(ra, rb, w);
    }
    if (out.Mask & kPoseScale) {
        const Vector3 sa = (a.Mask & kPoseScale) ? a.Scale : rest.Scale;
        const Vector3 sb = (b.Mask & kPoseScale) ? b.Scale : rest.Scale;
        out.Scale = Math::Lerp(sa, sb, w);
    }
    return out;
}

}  // namespace

Animator::~Animator() = default;

int Animator::StringToHash(std::string_view name) {
    // 32-bit FNV-1a. The cast to unsigned char keeps bytes above 127 from being sign-extended, so
    // that non-ASCII names hash the same on every platform.
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::WarnOnce(int key, const std::string& text) const {
    if (_warned.insert(key).second) Log::Warning("{}: {}", Describe(), text);
}

// [SECTION] Parameters

int Animator::ParameterIndex(int id, AnimatorParameterType type, const char* what) const {
    // A newly assigned controller is bound before the lookup, so a value set right after the
    // assignment lands in the new table; binding later would reset it to its default. The cast is
    // there because const getters come through here too.
    if (Controller != _bound) const_cast<Animator*>(this)->Bind();
    if (!_bound) return -1;
    const int index = _bound->FindParameter(id);
    if (index < 0) {
        WarnOnce(id, "the controller " + _bound->GetName() + " has no parameter with id " +
                         std::to_string(id));
        return -1;
    }
    if (_bound->GetParameters()[index].Type != type) {
        // The id is altered to give this warning a key of its own, apart from the one for an
        // unknown parameter.
        WarnOnce(id ^ 0x5bd1e995,
                 "parameter \"" + _bound->GetParameters()[index].Name + "\" is not " + what);
        return -1;
    }
    return index;
}

void Animator::SetInteger(std::string_view name, int value) {
    SetInteger(StringToHash(name), value);
}

void Animator::SetInteger(int id, int value) {
    const int i = ParameterIndex(id, AnimatorParameterType::Int, "an integer");
    if (i >= 0) _values[i] = value;
}

int Animator::GetInteger(std::string_view name) const {
    return GetInteger(StringToHash(name));
}

int Animator::GetInteger(int id) const {
    const int i = ParameterIndex(id, AnimatorParameterType::Int, "an integer");
    // An unknown or mistyped parameter reads as 0, the same as a real zero.
    return i >= 0 ? _values[i] : 0;
}

void Animator::SetTrigger(std::string_view name) {
    SetTrigger(StringToHash(name));
}

void Animator::SetTrigger(int id) {
    const int i = ParameterIndex(id, AnimatorParameterType::Trigger, "a trigger");
    // Stays set until a transition that tests it is taken, or until ResetTrigger or a new bind
    // clears it.
    if (i >= 0) _values[i] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    ResetTrigger(StringToHash(name));
}

void Animator::ResetTrigger(int id) {
    const int i = ParameterIndex(id, AnimatorParameterType::Trigger, "a trigger");
    if (i >= 0) _values[i] = 0;
}

bool Animator::IsTriggerSet(int id) const {
    const int i = ParameterIndex(id, AnimatorParameterType::Trigger, "a trigger");
    return i >= 0 && _values[i] != 0;
}

// [SECTION] Binding

void Animator::Rebind() {
    // Dropping the bound controller first does not matter to Bind, which rebuilds everything in
    // any case: playback, parameters and queued events are lost.
    _bound.reset();
    Bind();
}

void Animator::Bind() {
    // Everything below is derived from this controller and indexed by its states, parameters and
    // curves, so the tables are emptied and rebuilt together.
    _bound = Controller;
    _entered = false;
    _fade = {};
    _current = {};
    _events.clear();
    _bones.clear();
    _rest.clear();
    _stateBones.clear();
    _behaviours.clear();
    _values.clear();
    if (!_bound) return;
    // Triggers start unset whatever default the data gives; only integers take theirs.
    for (const auto& p : _bound->GetParameters())
        _values.push_back(p.Type == AnimatorParameterType::Int ? p.Default : 0);

    std::unordered_map<std::string, int> slots;
    const auto& states = _bound->GetStates();
    _stateBones.resize(states.size());
    _behaviours.resize(states.size());
    for (std::size_t s = 0; s < states.size(); ++s) {
        const AnimatorController::State& st = states[s];
        if (st.Clip)
            for (const AnimationClip::Curve& c : st.Clip->GetCurves()) {
                // Each path is searched once, however many clips use it. The slot starts at -1 and
                // keeps that value when the bone is missing, so the search is not repeated for the
                // next clip.
                auto [it, added] = slots.try_emplace(c.Path, -1);
                if (added) {
                    if (Transform* bone = GetTransform().Find(c.Path)) {
                        it->second = static_cast<int>(_bones.size());
                        _bones.emplace_back(bone);
                        // The rest pose is whatever the bone has at this moment, so binding again
                        // in the middle of an animation takes the animated pose as rest.
                        _rest.push_back({bone->GetLocalPosition(), bone->GetLocalRotation(),
                                         bone->GetLocalScale(),
                                         kPosePosition | kPoseRotation | kPoseScale});
                    } else {
                        WarnOnce(StringToHash(c.Path), "the clip " + st.Clip->GetName() +
                                                           " animates \"" + c.Path +
                                                           "\", which is not below it");
                    }
                }
                // Missing bones are stored as -1 rather than left out, because SamplePose uses the
                // position in this list as the curve index.
                _stateBones[s].push_back(it->second);
            }
        for (const std::string& name : st.Behaviours) {
            if (auto b = StateMachineBehaviourRegistry::Create(name)) {
                _behaviours[s].push_back(std::move(b));
            } else if (_bound->FirstReportOfMissingBehaviour(name)) {
                Log::Warning(
                    "{}: state \"{}\" names the behaviour \"{}\", which is not registered; the "
                    "state plays without it",
                    _bound->GetName(), st.Name, name);
            }
        }
    }
    // Sized once here; the frame code then works in these buffers, one entry per bone slot.
    _from.assign(_bones.size(), {});
    _to.assign(_bones.size(), {});
    _out.assign(_bones.size(), {});
}

// [SECTION] Frame: time, transitions, pose, behaviours

double Animator::Normalized(const Playing& p) const {
    // Seconds are never wrapped, so the whole part counts the plays: 1.75 s into a state 0.7 s
    // long gives 2.5.
    return p.Seconds / _bound->GetStates()[p.State].Length();
}

AnimatorStateInfo Animator::InfoOf(const Playing& p) const {
    const AnimatorController::State& s = _bound->GetStates()[p.State];
    AnimatorStateInfo info;
    info.ShortNameHash = s.Hash;
    info.NormalizedTime = Normalized(p);
    info.Length = s.Length();
    info.Speed = s.Speed;
    info.Loop = s.Loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    if (Controller != _bound) const_cast<Animator*>(this)->Bind();
    if (!_bound) return {};
    // Before the first Advance no state has been entered, so the default state is reported at its
    // start.
    if (!_entered) return InfoOf({_bound->GetDefaultState(), 0, 0});
    return InfoOf(_current);
}

const std::string& Animator::GetCurrentStateName() const {
    static const std::string kNone;
    if (Controller != _bound) const_cast<Animator*>(this)->Bind();
    if (!_bound) return kNone;
    const int s = _entered ? _current.State : _bound->GetDefaultState();
    return _bound->GetStates()[s].Name;
}

bool Animator::Play(std::string_view state, double normalizedTime) {
    if (Controller != _bound) Bind();
    const int s = _bound ? _bound->FindState(state) : -1;
    if (s < 0) {
        WarnOnce(StringToHash(state), "no state \"" + std::string(state) + "\" to play");
        return false;
    }
    // Takes effect at once, even for the state already playing, which restarts and gets both an
    // exit and an enter event.
    Start(s, normalizedTime, 0);
    return true;
}

bool Animator::CrossFade(std::string_view state, float seconds) {
    if (Controller != _bound) Bind();
    const int s = _bound ? _bound->FindState(state) : -1;
    if (s < 0) {
        WarnOnce(StringToHash(state), "no state \"" + std::string(state) + "\" to fade to");
        return false;
    }
    Start(s, 0, std::max(0.0f, seconds));
    return true;
}

void Animator::Start(int state, double normalizedTime, float fadeSeconds) {
    const double length = _bound->GetStates()[state].Length();
    // Previous starts at the same point as the clock, so exit times before the starting point do
    // not count as passed.
    const Playing next{state, normalizedTime * length, normalizedTime};
    // A fade needs something to fade from; before any state has been entered, the request becomes
    // a plain cut.
    if (fadeSeconds > 0 && _entered) {
        if (_fade.Active) {
            // A cross-fade interrupted: fade on from the pose it had reached.
            if (!_fade.FromSnapshot)
                _events.push_back({EventKind::Exit, _fade.From.State, InfoOf(_fade.From)});
            _events.push_back({EventKind::Exit, _current.State, InfoOf(_current)});
            // Copies the last blended pose and marks it as a snapshot, so SamplePose stops
            // overwriting it. Both states of the old fade have their exit queued here, since
            // neither runs on. Without the snapshot the bones would jump to the pose of a single
            // state.
            _from = _out;
            _fade.FromSnapshot = true;
        } else {
            // The outgoing state keeps running during the fade, so its exit event waits until the
            // fade ends or is interrupted.
            _fade.From = _current;
            _fade.FromSnapshot = false;
        }
        _fade.Active = true;
        _fade.Elapsed = 0;
        _fade.Duration = fadeSeconds;
    } else {
        // A cut in the middle of a fade ends two states. A snapshot has no state behind it, its
        // exits having been queued when it was taken.
        if (_fade.Active && !_fade.FromSnapshot)
            _events.push_back({EventKind::Exit, _fade.From.State, InfoOf(_fade.From)});
        if (_entered) _events.push_back({EventKind::Exit, _current.State, InfoOf(_current)});
        _fade.Active = false;
    }
    _current = next;
    _entered = true;
    // Queued after the exits, so behaviours see the old state leave before the new one enters.
    _events.push_back({EventKind::Enter, state, InfoOf(_current)});
}

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    // All conditions must hold; a transition without conditions always passes, which lets an exit
    // time alone drive it.
    for (const AnimatorController::Condition& c : t.Conditions) {
        const int v = _values[c.Parameter];
        bool ok = false;
        switch (c.Mode) {
            case AnimatorConditionMode::If:
                ok = v != 0;
                break;
            case AnimatorConditionMode::Equals:
                ok = v == c.Value;
                break;
            case AnimatorConditionMode::NotEquals:
                ok = v != c.Value;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.Value;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.Value;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorController::Transition& t) const {
    const double now = Normalized(_current);
    const double e = t.ExitTime;
    if (!_bound->GetStates()[_current.State].Loop) return now >= e;
    // A looping state passes its exit point once per play: e, e + 1, e + 2, ...
    auto passed = [e](double x) { return x < e ? -1.0 : std::floor(x - e); };
    // Compares how often the point was passed before and after this step. With e = 0.8, going from
    // 1.75 to 1.85 raises the count from 0 to 1 and fires; going on to 1.95 leaves it at 1. The
    // value -1 stands for not yet reached, so the first passing counts as well.
    return passed(now) > passed(_current.Previous);
}

bool Animator::TryTransitions() {
    const auto& transitions = _bound->GetTransitions();
    // Transitions from any state (From is -1) are tried before those of the current state, each
    // group in the controller's order. The first match wins, and at most one is taken per call.
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorController::Transition& t : transitions) {
            if (pass == 0) {
                if (t.From != -1) continue;
                if (t.To == _current.State && !t.CanTransitionToSelf) continue;
            } else if (t.From != _current.State) {
                continue;
            }
            if (t.HasExitTime && !ExitTimeReached(t)) continue;
            if (!ConditionsHold(t)) continue;
            // Triggers are used up only by the transition that is taken; a failed candidate leaves
            // them set for the others.
            for (const AnimatorController::Condition& c : t.Conditions)
                if (_bound->GetParameters()[c.Parameter].Type == AnimatorParameterType::Trigger)
                    _values[c.Parameter] = 0;
            Start(t.To, 0, t.Duration);
            return true;
        }
    return false;
}

void Animator::SamplePose() {
    auto sample = [this](const Playing& p, std::vector<BonePose>& out) {
        // Clearing the mask is enough, since values outside it are not read. Otherwise a bone from
        // an earlier state would seem to be set by this one.
        for (BonePose& b : out)
            b.Mask = 0;
        const AnimatorController::State& s = _bound->GetStates()[p.State];
        if (!s.Clip) return;
        const float time = s.Clip->TimeAt(Normalized(p), s.Loop);
        const std::vector<int>& map = _stateBones[p.State];
        for (std::size_t i = 0; i < map.size(); ++i)
            if (map[i] >= 0) out[map[i]] = s.Clip->Sample(i, time, s.Loop);
    };
    sample(_current, _to);
    if (!_fade.Active) {
        _out = _to;
        return;
    }
    // A snapshot already sits in _from and must not be sampled over.
    if (!_fade.FromSnapshot) sample(_fade.From, _from);
    const float w = _fade.Duration > 0
                        ? static_cast<float>(std::clamp(_fade.Elapsed / _fade.Duration, 0.0, 1.0))
                        : 1.0f;
    for (std::size_t i = 0; i < _out.size(); ++i)
        _out[i] = Blend(_from[i], _to[i], _rest[i], w);
}

void Animator::WritePose() {
    for (std::size_t i = 0; i < _out.size(); ++i) {
        const BonePose& p = _out[i];
        // Bones that no playing clip sets are left alone, so other code can move them.
        if (!p.Mask) continue;
        Transform* t = _bones[i].Get();
        // The bone may have been destroyed since it was bound.
        if (!t) continue;
        if ((p.Mask & kPosePosition) && (p.Mask & kPoseRotation))
            t->SetLocalPositionAndRotation(p.Position, p.Rotation);
        else if (p.Mask & kPosePosition)
            t->SetLocalPosition(p.Position);
        else if (p.Mask & kPoseRotation)
            t->SetLocalRotation(p.Rotation);
        if (p.Mask & kPoseScale) t->SetLocalScale(p.Scale);
    }
}

void Animator::DispatchEvents() {
    const Ref<Animator> self(this);
    // Held for the walk: a behaviour that swaps the controller may free the old one.
    const AnimatorControllerRef controller = _bound;
    // The size is read anew each time because behaviours may start other states, whose events join
    // the end of the list and are delivered in this same walk.
    for (std::size_t i = 0; i < _events.size(); ++i) {
        // A copy, since an event added by a behaviour can move the list's storage.
        const Event e = _events[i];
        if (e.Kind == EventKind::Update) {
            // An earlier behaviour in this walk may have cut to another state; the update of a
            // state that no longer plays is dropped, while enter and exit events are still
            // delivered.
            const bool playing =
                e.State == _current.State ||
                (_fade.Active && !_fade.FromSnapshot && _fade.From.State == e.State);
            if (!playing) continue;
        }
        for (std::size_t k = 0; k < _behaviours[e.State].size(); ++k) {
            StateMachineBehaviour* b = _behaviours[e.State][k].get();
            try {
                switch (e.Kind) {
                    case EventKind::Enter:
                        b->OnStateEnter(*this, e.Info);
                        break;
                    case EventKind::Update:
                        b->OnStateUpdate(*this, e.Info);
                        break;
                    case EventKind::Exit:
                        b->OnStateExit(*this, e.Info);
                        break;
                }
            } catch (const std::exception& ex) {
                // The behaviour may have destroyed this animator before it failed.
                Log::Error("{}: a behaviour of state \"{}\" failed: {}",
                           self ? Describe() : std::string("a destroyed animator"),
                           controller->GetStates()[e.State].Name, ex.what());
            }
            // The behaviour may have destroyed this animator or given it another controller.
            if (!self || _bound != controller) return;
        }
    }
    _events.clear();
}

void Animator::Advance(float deltaTime) {
    if (Controller != _bound) Bind();
    if (!_bound) return;
    // The first frame enters the default state, unless Play or CrossFade has already chosen one.
    if (!_entered) Start(_bound->GetDefaultState(), 0, 0);

    const double step = double(deltaTime) * Speed;
    const auto& states = _bound->GetStates();
    // Must be stored before the clock moves, because ExitTimeReached compares the two sides of the
    // step.
    _current.Previous = Normalized(_current);
    _current.Seconds += step * states[_current.State].Speed;
    if (_fade.Active) {
        if (!_fade.FromSnapshot) {
            _fade.From.Previous = Normalized(_fade.From);
            _fade.From.Seconds += step * states[_fade.From.State].Speed;
        }
        // The absolute value lets a fade finish when Speed is negative and the clips run
        // backwards. The states' own speeds do not affect its length.
        _fade.Elapsed += std::abs(step);
    }
    // Comes after the clocks and before sampling, so a state entered now starts at time 0 and
    // shows in this frame's pose. A new fade also resets Elapsed, which keeps the test below from
    // ending it at once.
    TryTransitions();
    if (_fade.Active && _fade.Elapsed >= _fade.Duration) {
        if (!_fade.FromSnapshot)
            _events.push_back({EventKind::Exit, _fade.From.State, InfoOf(_fade.From)});
        _fade.Active = false;
    }
    SamplePose();
    WritePose();
    // Updates are queued last, so a state entered in this frame gets its enter event before its
    // first update.
    if (_fade.Active && !_fade.FromSnapshot)
        _events.push_back({EventKind::Update, _fade.From.State, InfoOf(_fade.From)});
    _events.push_back({EventKind::Update, _current.State, InfoOf(_current)});
    DispatchEvents();
}

// [SECTION] Lifecycle

void Animator::Awake() {
    // The frame's events (state changes, clip events) go into this list without growing it.
    _events.reserve(32);
    Bind();
}

void Animator::OnEnable() {
    AnimationSystem::Of(GetScene()).Add(*this);
}

void Animator::OnDisable() {
    // Only stops the advancing: state, clocks and parameters are kept, and enabling again resumes
    // from there.
    AnimationSystem::Of(GetScene()).Remove(*this);
}

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("Controller", &Animator::Controller).Field("Speed", &Animator::Speed);
}

}  // namespace Engine
