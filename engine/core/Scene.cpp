/*
 * Builds, runs and tears down a scene's object tree. Objects hang under the roots through their
 * transforms, while a flat component list, in registration order, is what the frame loop walks; a
 * removed component leaves a null slot there until Compact closes the gaps. Lifecycle hooks may
 * create, disable or destroy objects, so walks that call them hold handles and resolve each again
 * before use. Tick fixes the order of a frame: starts, fixed steps, updates, resumed routines and
 * timers, late updates, queued destroys, rendering.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "engine/core/FrameStats.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Time.h"

namespace Engine {

// Index
//   [SECTION] Scene list and creation
//   [SECTION] Lifecycle: awake, enable, activation
//   [SECTION] Destruction
//   [SECTION] Frame

namespace {

std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}

Component* Resolve(ObjectHandle h) {
    return static_cast<Component*>(ObjectRegistry::Resolve(h));
}

}  // namespace

// [SECTION] Scene list and creation

Scene::Scene() {
    // The clock is global, so creating a scene also restarts time for a scene that is already
    // alive.
    Time::Reset();
    LiveScenes().push_back(this);
}

Scene::~Scene() {
    _shuttingDown = true;
    // Objects created by OnDestroy handlers during shutdown are destroyed too.
    for (int round = 0; round < 8 && !_roots.empty(); ++round) {
        // Destroying a root removes it from _roots, and its hooks may destroy other roots, so the
        // loop walks a copy made of handles.
        std::vector<ObjectHandle> roots;
        for (Transform* t : _roots)
            roots.push_back(t->GetGameObject().GetHandle());
        for (ObjectHandle h : roots)
            if (auto* go = static_cast<GameObject*>(ObjectRegistry::Resolve(h)))
                DestroyImmediate(go);
    }
    _destroyQueue.clear();
    _scheduler.Clear();
    // Systems go last added first, and only after the objects, whose teardown hooks may still use
    // them.
    while (!_systems.empty())
        _systems.pop_back();
    auto& scenes = LiveScenes();
    scenes.erase(std::remove(scenes.begin(), scenes.end(), this), scenes.end());
}

Scene* Scene::Active() {
    // The newest living scene is the active one; when it is destroyed, the one created before it
    // takes over.
    return LiveScenes().empty() ? nullptr : LiveScenes().back();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    auto* go = new GameObject(*this, std::move(name));
    ++_objectCount;
    if (parent) {
        go->_transform->_parent = parent;
        parent->_children.push_back(go->_transform);
    } else {
        AddRoot(*go);
    }
    // The parent link must be in place by now, because the active state is derived from the
    // parent.
    RefreshActive(*go);
    return *go;
}

GameObject* Scene::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // For "A/B/C" each root named A is tried with "B/C", so a second root of the same name can
    // still match when the first does not.
    for (Transform* t : _roots) {
        if (t->GetGameObject().GetName() != rootName) continue;
        if (slash == std::string_view::npos) return &t->GetGameObject();
        if (Transform* found = t->Find(path.substr(slash + 1))) return &found->GetGameObject();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::GetRootObjects() const {
    std::vector<GameObject*> out;
    for (Transform* t : _roots)
        out.push_back(&t->GetGameObject());
    return out;
}

void Scene::AddRoot(GameObject& object) {
    _roots.push_back(object._transform);
}

void Scene::RemoveRoot(GameObject& object) {
    _roots.erase(std::remove(_roots.begin(), _roots.end(), object._transform), _roots.end());
}

void Scene::Register(Component& component) {
    // The index must always point back at the component's own slot: destruction clears the slot
    // through it, and Compact rewrites it when the component moves.
    component._sceneIndex = _components.size();
    _components.push_back(&component);
}

// [SECTION] Lifecycle: awake, enable, activation

void Scene::AwakeComponent(Component& c) {
    if (c._awakeCalled || c._destroyed) return;
    // The flag is set before the hook, so a nested activation from inside Awake cannot run it
    // twice.
    c._awakeCalled = true;
    GuardedCall(c, "Awake", [&] { c.Awake(); });
}

void Scene::EnableComponent(Component& c) {
    if (c._enableCalled || !c._enabled || c._destroyed || !c._awakeCalled) return;
    if (!c._gameObject->_activeInHierarchy) return;
    c._enableCalled = true;
    // Only a component that has not started is queued; enabling it again later runs OnEnable
    // without another Start.
    if (!c._startCalled) QueueStart(c);
    GuardedCall(c, "OnEnable", [&] { c.OnEnable(); });
}

void Scene::DisableComponent(Component& c) {
    // OnDisable is paired with OnEnable: a component whose OnEnable was never called gets none.
    if (!c._enableCalled) return;
    c._enableCalled = false;
    GuardedCall(c, "OnDisable", [&] { c.OnDisable(); });
}

void Scene::QueueStart(Component& c) {
    // Toggling a component several times before the next RunStarts leaves one entry in the queue.
    if (c._startQueued) return;
    c._startQueued = true;
    _pendingStart.push_back(c.GetHandle());
}

void Scene::RefreshActive(GameObject& object) {
    const Transform* parent = object._transform->_parent;
    const bool desired =
        object._activeSelf && (!parent || parent->GetGameObject()._activeInHierarchy);
    if (desired && !object._activeInHierarchy)
        Activate(object);
    else if (!desired && object._activeInHierarchy)
        Deactivate(object);
}

// Activation, reparenting and destruction walk snapshots of handles kept on one reusable
// stack, so that activating and deactivating pooled objects allocates nothing once the stack
// has grown. Nested walks push above the current one and pop back to it.
class Scene::HandleSpan {
public:
    explicit HandleSpan(std::vector<ObjectHandle>& stack) : _stack(stack), _begin(stack.size()) {}
    // Spans share one stack, so they must end in the reverse order of their creation. The inner
    // blocks in Activate and Deactivate close the component span before the child span opens.
    ~HandleSpan() { _stack.resize(_begin); }
    HandleSpan(const HandleSpan&) = delete;
    HandleSpan& operator=(const HandleSpan&) = delete;
    void PushComponents(const GameObject& go) {
        for (std::size_t i = 0; i < go.GetComponentCount(); ++i)
            _stack.push_back(go.GetComponentAt(i).GetHandle());
        // The end is stored because nested spans push beyond it: if this one covers 10 to 13, a
        // nested one begins at 13. Pushing must therefore be finished before a hook runs.
        _end = _stack.size();
    }
    void PushChildren(const GameObject& go) {
        const Transform& t = go.GetTransform();
        for (std::size_t i = 0; i < t.GetChildCount(); ++i)
            _stack.push_back(t.GetChild(i)->GetGameObject().GetHandle());
        _end = _stack.size();
    }
    std::size_t Size() const { return _end - _begin; }
    // Goes through the vector each time, since a nested push may have reallocated it.
    ObjectHandle operator[](std::size_t i) const { return _stack[_begin + i]; }

private:
    std::vector<ObjectHandle>& _stack;
    std::size_t _begin;
    std::size_t _end = _begin;
};

void Scene::Activate(GameObject& object) {
    if (object._destroying || object._activeInHierarchy) return;
    const Transform* parent = object._transform->_parent;
    if (!object._activeSelf || (parent && !parent->GetGameObject()._activeInHierarchy)) return;
    object._activeInHierarchy = true;
    // A hook may delete the object, so this handle is resolved before the reference is touched
    // again.
    const ObjectHandle self = object.GetHandle();
    {
        HandleSpan comps(_scratch);
        comps.PushComponents(object);
        for (std::size_t k = 0; k < comps.Size(); ++k) {
            // A hook may deactivate or destroy the object: later components then wait.
            if (!ObjectRegistry::Resolve(self) || !object._activeInHierarchy) return;
            const ObjectHandle h = comps[k];
            if (Component* c = Resolve(h)) {
                AwakeComponent(*c);
                // Awake may have destroyed the component, hence the second lookup.
                if ((c = Resolve(h))) EnableComponent(*c);
            }
        }
    }
    // The last component's hooks may have deactivated or destroyed it too.
    if (!ObjectRegistry::Resolve(self) || !object._activeInHierarchy) return;
    HandleSpan children(_scratch);
    children.PushChildren(object);
    for (std::size_t k = 0; k < children.Size(); ++k) {
        if (!ObjectRegistry::Resolve(self) || !object._activeInHierarchy) return;
        // A hook may also have moved the child elsewhere; its new parent then decides whether it
        // is active.
        if (auto* child = static_cast<GameObject*>(ObjectRegistry::Resolve(children[k])))
            if (child->_transform->_parent == object._transform) Activate(*child);
    }
}

void Scene::Deactivate(GameObject& object) {
    if (!object._activeInHierarchy) return;
    // Cleared before the hooks run, so an Activate of the same object further up the call stack
    // sees it and stops.
    object._activeInHierarchy = false;
    const ObjectHandle self = object.GetHandle();
    {
        HandleSpan comps(_scratch);
        comps.PushComponents(object);
        for (std::size_t k = 0; k < comps.Size(); ++k) {
            if (Component* c = Resolve(comps[k])) {
                // Routines end with deactivation, but Invoke timers are left alone; those are
                // cancelled only on destruction.
                _scheduler.StopAllOf(*c);
                DisableComponent(*c);
            }
        }
    }
    if (!ObjectRegistry::Resolve(self)) return;
    HandleSpan children(_scratch);
    children.PushChildren(object);
    for (std::size_t k = 0; k < children.Size(); ++k)
        if (auto* child = static_cast<GameObject*>(ObjectRegistry::Resolve(children[k])))
            Deactivate(*child);
}

void Scene::OnParentChanged(GameObject& object) {
    const ObjectHandle self = object.GetHandle();
    RefreshActive(object);
    if (!ObjectRegistry::Resolve(self)) return;  // an OnEnable or OnDisable destroyed it
    HandleSpan comps(_scratch);
    // Depth-first over the moved subtree, collecting its components.
    const std::size_t base = _scratchObjects.size();
    _scratchObjects.push_back(&object);
    while (_scratchObjects.size() > base) {
        GameObject* g = _scratchObjects.back();
        _scratchObjects.pop_back();
        comps.PushComponents(*g);
        for (std::size_t i = 0; i < g->_transform->GetChildCount(); ++i)
            _scratchObjects.push_back(&g->_transform->GetChild(i)->GetGameObject());
    }
    for (std::size_t k = 0; k < comps.Size(); ++k)
        if (Component* c = Resolve(comps[k])) c->OnTransformParentChanged();
}

// [SECTION] Destruction

void Scene::Destroy(GameObject* object) {
    if (!object || object->_destroyQueued || object->_destroying) return;
    // The flag keeps an object from being queued twice; FlushDestroys clears it.
    object->_destroyQueued = true;
    _destroyQueue.push_back(object->GetHandle());
}

void Scene::Destroy(Component* component) {
    if (!component || component->_destroyed) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("a Transform cannot be destroyed on its own; destroy its GameObject ({})",
                   component->GetGameObject().GetPath());
        return;
    }
    // A component may be queued twice. The first entry destroys it, and the second handle then
    // resolves to null.
    _destroyQueue.push_back(component->GetHandle());
}

namespace {
void CollectPreorder(GameObject& root, std::vector<GameObject*>& out) {
    // Parents come before their children, so the hooks of a parent run first.
    out.push_back(&root);
    Transform& t = root.GetTransform();
    for (std::size_t i = 0; i < t.GetChildCount(); ++i)
        CollectPreorder(t.GetChild(i)->GetGameObject(), out);
}
}  // namespace

void Scene::DestroyImmediate(GameObject* object) {
    if (!object || object->_destroying) return;
    std::vector<GameObject*> nodes;
    CollectPreorder(*object, nodes);
    // Called from a hook of an object that is itself being destroyed below this one: the
    // outer destruction still walks those objects, so this one waits for the end of the frame.
    for (GameObject* n : nodes)
        if (n->_destroying) {
            Destroy(object);
            return;
        }
    // Marking the whole subtree before any hook runs protects the raw pointers in nodes: a nested
    // DestroyImmediate on a marked object returns at once, and one on an ancestor is put off to
    // the queue.
    for (GameObject* n : nodes)
        n->_destroying = true;

    // Disabling is a separate pass, so a component's OnDestroy runs when the rest of the subtree
    // has already had its OnDisable.
    for (GameObject* n : nodes) {
        n->_activeInHierarchy = false;
        HandleSpan comps(_scratch);
        comps.PushComponents(*n);
        for (std::size_t k = 0; k < comps.Size(); ++k)
            if (Component* c = Resolve(comps[k])) {
                _scheduler.StopAllOf(*c);
                DisableComponent(*c);
            }
    }
    for (GameObject* n : nodes) {
        HandleSpan comps(_scratch);
        comps.PushComponents(*n);
        for (std::size_t k = 0; k < comps.Size(); ++k)
            if (Component* c = Resolve(comps[k]); c && !c->_destroyed) {
                c->_destroyed = true;
                // A component that never woke, such as one on an object that was never active,
                // gets no OnDestroy.
                if (c->_awakeCalled) GuardedCall(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
    }
    DestroyTree(*object);
}

void Scene::DestroyTree(GameObject& root) {
    // Children that hooks attached during the destruction go with it.
    HandleSpan children(_scratch);
    children.PushChildren(root);
    for (std::size_t k = 0; k < children.Size(); ++k)
        if (auto* child = static_cast<GameObject*>(ObjectRegistry::Resolve(children[k]))) {
            // An unmarked child was attached by a hook and has not had its own hooks yet, so it
            // takes the full path; marked ones only need freeing.
            if (!child->_destroying)
                DestroyImmediate(child);
            else
                DestroyTree(*child);
        }
    Transform* t = root._transform;
    if (t->_parent) {
        auto& siblings = t->_parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
        t->_parent = nullptr;
    } else {
        RemoveRoot(root);
    }
    for (auto& c : root._components) {
        // Repeated here because OnDisable or OnDestroy may have started new routines.
        _scheduler.StopAllOf(*c);
        _scheduler.CancelAllInvokesOf(*c);
        // The slot is nulled, not erased, so that a ForEachLive loop further up the stack keeps
        // valid indices.
        _components[c->_sceneIndex] = nullptr;
        ++_emptySlots;
    }
    --_objectCount;
    delete &root;
}

void Scene::DestroyImmediate(Component* c) {
    if (!c || c->_destroyed) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("a Transform cannot be destroyed on its own; destroy its GameObject ({})",
                   c->GetGameObject().GetPath());
        return;
    }
    GameObject& go = *c->_gameObject;
    if (go._destroying) return;
    const ObjectHandle h = c->GetHandle();
    _scheduler.StopAllOf(*c);
    _scheduler.CancelAllInvokesOf(*c);
    DisableComponent(*c);
    // OnDisable may have destroyed the component or its whole object. Returning here also avoids
    // using go after it was deleted.
    if (!(c = Resolve(h)) || c->_destroyed) return;
    c->_destroyed = true;
    if (c->_awakeCalled) GuardedCall(*c, "OnDestroy", [&] { c->OnDestroy(); });
    // The same check after OnDestroy, before the slot and the owning list are touched.
    if (!(c = Resolve(h))) return;
    _components[c->_sceneIndex] = nullptr;
    ++_emptySlots;
    auto& list = go._components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Scene::FlushDestroys() {
    // Indexing and rereading the size let hooks add to the queue during the loop; what they add is
    // destroyed in this same flush.
    for (std::size_t i = 0; i < _destroyQueue.size(); ++i) {
        Object* o = ObjectRegistry::Resolve(_destroyQueue[i]);
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            // Cleared first because DestroyImmediate may hand the object back to Destroy, which
            // ignores flagged objects.
            go->_destroyQueued = false;
            DestroyImmediate(go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            DestroyImmediate(c);
        }
    }
    _destroyQueue.clear();
    Compact();
}

void Scene::Compact() {
    if (_emptySlots == 0) return;  // most frames destroy nothing
    _emptySlots = 0;
    std::size_t w = 0;
    for (std::size_t r = 0; r < _components.size(); ++r)
        if (Component* c = _components[r]) {
            // Order is kept: [A, null, B] becomes [A, B], and B's index changes from 2 to 1.
            c->_sceneIndex = w;
            _components[w++] = c;
        }
    _components.resize(w);
}

// [SECTION] Frame

template <typename Fn>
void Scene::ForEachLive(std::size_t count, Fn&& fn) {
    // The count is taken before the loop, so components registered by a hook are not visited in
    // this pass; the second test covers a list that has shrunk.
    for (std::size_t i = 0; i < count && i < _components.size(); ++i) {
        Component* c = _components[i];
        if (c && c->_startCalled && c->_enableCalled && !c->_destroyed) fn(*c);
    }
}

void Scene::RunStarts() {
    std::vector<ObjectHandle> pending;
    // Starts queued by a Start hook go into the emptied list and wait for the next frame.
    pending.swap(_pendingStart);
    for (ObjectHandle h : pending) {
        Component* c = Resolve(h);
        if (!c) continue;
        c->_startQueued = false;
        // A component disabled since it was queued is dropped here; EnableComponent queues it
        // again later.
        if (c->_startCalled || !c->_enableCalled || c->_destroyed) continue;
        c->_startCalled = true;
        GuardedCall(*c, "Start", [&] { c->Start(); });
    }
}

void Scene::Tick(double realDelta) {
    const auto clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    FrameStats& stats = FrameStats::Get();
    stats.BeginFrame(clock());
    Time::BeginFrame(realDelta);

    // 1. input, main-thread actions and pending Starts
    for (std::size_t i = 0; i < _systems.size(); ++i)
        _systems[i]->OnFrameStart();
    // Runs before the starts, so components that a posted action creates and enables get their
    // Start in this frame.
    MainThreadDispatcher::Drain();
    RunStarts();

    // 2. fixed steps
    _fixedAccumulator += Time::FrameDelta();
    constexpr double kStep = Time::kFixedDeltaTime;
    // Leftover time carries over: with a step of 0.02 s, a 0.05 s frame runs two steps and keeps
    // 0.01 s. The small tolerance stops rounding from delaying a step that is due.
    while (_fixedAccumulator + 1e-9 >= kStep) {
        _fixedAccumulator -= kStep;
        _fixedTime += kStep;
        Time::BeginFixedStep(_fixedTime);
        ForEachLive(_components.size(),
                    [](Component& c) { GuardedCall(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
        for (std::size_t i = 0; i < _systems.size(); ++i)
            _systems[i]->OnFixedStep();
        Time::EndFixedSteps();
    }

    // 3. frame updates
    ForEachLive(_components.size(),
                [](Component& c) { GuardedCall(c, "Update", [&] { c.Update(); }); });
    // Routines and timers run after Update and before LateUpdate, so LateUpdate sees their
    // changes.
    _scheduler.ResumeFrameWaits();
    _scheduler.FireTimers();
    for (std::size_t i = 0; i < _systems.size(); ++i)
        _systems[i]->OnTweenPhase();
    for (std::size_t i = 0; i < _systems.size(); ++i)
        _systems[i]->OnAnimationPhase();
    ForEachLive(_components.size(),
                [](Component& c) { GuardedCall(c, "LateUpdate", [&] { c.LateUpdate(); }); });

    // 4. destroys, rendering, end of frame
    FlushDestroys();
    for (std::size_t i = 0; i < _systems.size(); ++i)
        _systems[i]->OnRender();
    // Objects passed to Destroy from here on stay alive until the flush of the next frame.
    _scheduler.ResumeEndOfFrame();
    stats.EndFrame(clock());
}

void Scene::RunFrames(int frames, double delta) {
    for (int i = 0; i < frames; ++i)
        Tick(delta);
}

void Scene::RunSeconds(double seconds, double delta) {
    // The slack keeps rounding from adding a frame: 1 second at a delta of 0.25 takes four ticks
    // when the clock advances by the full delta.
    const double end = Time::FrameTime() + seconds - 1e-9;
    while (Time::FrameTime() < end)
        Tick(delta);
}

}  // namespace Engine
