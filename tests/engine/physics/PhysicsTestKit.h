// Helpers for the physics tests: objects with colliders in one line, and a recording
// component that logs every trigger and collision event it receives, with the fixed step it
// arrived in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace PhysicsTest {

using namespace Engine;

struct Event {
    std::string What;   ///< "TriggerEnter", "CollisionStay", ...
    std::string Other;  ///< the other collider's object
    std::uint64_t Step = 0;
    std::vector<ContactPoint> Contacts;
};

/// Logs the events its object receives; hooks let a test act from inside a handler.
class Recorder : public Component {
public:
    std::vector<Event> Events;
    std::function<void(const std::string& what, Collider& other)> OnEvent;

    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Add("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }

    /// The events of one kind, in order.
    std::vector<Event> Of(const std::string& what) const {
        std::vector<Event> out;
        for (const auto& e : Events)
            if (e.What == what) out.push_back(e);
        return out;
    }
    std::size_t Count(const std::string& what) const { return Of(what).size(); }
    /// "TriggerEnter:Ball" lines, for order checks.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& e : Events)
            out.push_back(e.What + ":" + e.Other);
        return out;
    }

private:
    std::uint64_t Step() const {
        auto* w = GetScene().GetSystem<PhysicsWorld>();
        return w ? w->GetStepCount() : 0;
    }
    void Add(const std::string& what, Collider& other) {
        Events.push_back({what, other.GetGameObject().GetName(), Step(), {}});
        if (OnEvent) OnEvent(what, other);
    }
    void Add(const std::string& what, const Collision& c) {
        Events.push_back({what, c.GetGameObject().GetName(), Step(), c.GetContacts()});
        if (OnEvent) OnEvent(what, *c.GetCollider());
    }
};

inline GameObject& MakeBox(Scene& scene, const std::string& name, const Vector3& position,
                           const Vector3& size, Transform* parent = nullptr) {
    GameObject& go = scene.CreateGameObject(name, parent);
    go.GetTransform().SetPosition(position);
    go.AddComponent<BoxCollider>().SetSize(size);
    return go;
}

inline GameObject& MakeSphere(Scene& scene, const std::string& name, const Vector3& position,
                              float radius, Transform* parent = nullptr) {
    GameObject& go = scene.CreateGameObject(name, parent);
    go.GetTransform().SetPosition(position);
    go.AddComponent<SphereCollider>().SetRadius(radius);
    return go;
}

/// A scene whose project settings are those of a new project, restored afterwards.
class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() { ProjectSettings::Get().Reset(); }
    ~PhysicsFixture() override { ProjectSettings::Get().Reset(); }

    /// One fixed step per frame.
    void Steps(int n) { scene.RunFrames(n, 0.02); }
    PhysicsWorld& World() { return PhysicsWorld::Of(scene); }

    Scene scene;
};

}  // namespace PhysicsTest
