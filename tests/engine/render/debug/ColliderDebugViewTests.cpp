// The collider view: wireframes that lie on their shapes' surfaces and reach their extremes,
// and, drawn under the offscreen driver, lines where a box collider projects, over what is in
// front of it, triggers in their own colour, nothing while the view is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/debug/ColliderDebugView.h"
#include "tests/engine/render/RenderFixture.h"

using namespace Engine;

namespace {

/// How far a point lies from the surface of the shape's wire (its edges for a box).
float OffSurface(const ColliderShape& s, const Vector3& world) {
    const Vector3 p = glm::inverse(s.Rotation) * (world - s.Center);
    switch (s.Type) {
        case ColliderShapeType::Box: {
            // On an edge: at least two coordinates sit on their faces, the third within.
            int onFace = 0;
            float worst = 0;
            for (int i = 0; i < 3; ++i) {
                const float d = std::abs(std::abs(p[i]) - s.HalfExtents[i]);
                if (d < 1e-4f) ++onFace;
                worst = std::max(worst, std::abs(p[i]) - s.HalfExtents[i]);
            }
            return onFace >= 2 ? std::max(0.0f, worst) : 1.0f;
        }
        case ColliderShapeType::Sphere:
            return std::abs(glm::length(p) - s.Radius);
        case ColliderShapeType::Capsule: {
            const float half = std::max(0.0f, s.Height / 2 - s.Radius);
            Vector3 d = p;
            d[s.Axis] -= std::clamp(p[s.Axis], -half, half);
            return std::abs(glm::length(d) - s.Radius);
        }
        case ColliderShapeType::Cylinder: {
            // The rings and the side lines all lie on the side, between the end faces.
            Vector3 radial = p;
            radial[s.Axis] = 0;
            if (std::abs(p[s.Axis]) > s.Height / 2 + 1e-4f) return 1;
            return std::abs(glm::length(radial) - s.Radius);
        }
    }
    return 1;
}

bool Close(const Rgba8& p, const Color& c) {
    constexpr int kTolerance = 40;
    return std::abs(p.r - int(c.r * 255 + 0.5f)) <= kTolerance &&
           std::abs(p.g - int(c.g * 255 + 0.5f)) <= kTolerance &&
           std::abs(p.b - int(c.b * 255 + 0.5f)) <= kTolerance;
}

/// Some pixel within two of `at` has about the colour `c`.
bool AnyNear(const PixelImage& img, const Vector2& at, const Color& c) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (Close(img.At(int(at.x) + dx, int(at.y) + dy), c)) return true;
    return false;
}

int CountNear(const PixelImage& img, const Color& c) {
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            n += Close(img.At(x, y), c);
    return n;
}

}  // namespace

TEST(ColliderWireframe, LinesLieOnTheShapeAndReachItsExtremes) {
    ColliderShape box;
    box.Center = {1, 2, 3};
    box.Rotation = Math::Euler(10, 30, 45);
    box.HalfExtents = {0.5f, 1, 2};
    ColliderShape ball;
    ball.Type = ColliderShapeType::Sphere;
    ball.Center = {-1, 0, 4};
    ball.Radius = 0.75f;
    struct Case {
        const char* Name;
        ColliderShape Shape;
        std::size_t Segments;
        Vector3 LocalExtreme;  // a point of the shape the wire passes through
    };
    std::vector<Case> cases = {
        {"box", box, 12, {0.5f, 1, 2}},
        {"sphere", ball, 3 * ColliderDebugView::kCircleSegments, {0, 0.75f, 0}},
    };
    for (int axis = 0; axis < 3; ++axis) {
        ColliderShape cap;
        cap.Type = ColliderShapeType::Capsule;
        cap.Center = {0, 1, 0};
        cap.Rotation = Math::Euler(0, 20, 0);
        cap.Radius = 0.4f;
        cap.Height = 2;
        cap.Axis = axis;
        Vector3 tip{0, 0, 0};
        tip[axis] = 1;
        // Per end: a ring and two half circles; four lines along the sides.
        cases.push_back(
            {"capsule", cap,
             2 * (2 * ColliderDebugView::kCircleSegments / 2 + ColliderDebugView::kCircleSegments) +
                 4,
             tip});
    }
    for (int axis = 0; axis < 3; ++axis) {
        ColliderShape plate;
        plate.Type = ColliderShapeType::Cylinder;
        plate.Center = {2, 0.5f, -1};
        plate.Rotation = Math::Euler(15, 0, 30);
        plate.Radius = 0.25f;
        plate.Height = 0.08f;
        plate.Axis = axis;
        Vector3 rim{0, 0, 0};
        rim[axis] = 0.04f;
        rim[(axis + 1) % 3] = 0.25f;
        // A ring at each end, four lines along the side.
        cases.push_back({"cylinder", plate, 2 * ColliderDebugView::kCircleSegments + 4, rim});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << " axis " << c.Shape.Axis);
        std::vector<Vector3> lines;
        ColliderDebugView::AppendWireframe(c.Shape, lines);
        EXPECT_EQ(lines.size(), 2 * c.Segments);
        float worst = 0;
        for (const Vector3& p : lines)
            worst = std::max(worst, OffSurface(c.Shape, p));
        EXPECT_LT(worst, 1e-4f);
        const Vector3 extreme = c.Shape.Center + c.Shape.Rotation * c.LocalExtreme;
        float nearest = 1e9f;
        for (const Vector3& p : lines)
            nearest = std::min(nearest, glm::length(p - extreme));
        EXPECT_LT(nearest, 1e-4f);
    }
}

class ColliderView : public TestSupport::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        camera = &AddCamera();
        camera->BackgroundColor = Color::Black();
        view = scene->GetSystem<ColliderDebugView>();
        ASSERT_NE(view, nullptr) << "every window scene has the view";
    }
    Vector2 Project(const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Camera* camera = nullptr;
    ColliderDebugView* view = nullptr;
};

TEST_F(ColliderView, LinesShowWhereTheCollidersProjectTriggersInTheirColour) {
    GameObject& crate = scene->CreateGameObject("Crate");
    crate.GetTransform().SetPosition({0, 0, 10});
    crate.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    GameObject& zone = scene->CreateGameObject("Zone");
    zone.GetTransform().SetPosition({-2.5f, 2, 10});
    auto& sphere = zone.AddComponent<SphereCollider>();
    sphere.SetRadius(0.6f);
    sphere.SetIsTrigger(true);
    // An opaque wall between the camera and the colliders.
    AddShape(Primitives::Quad(), Unlit({0.2f, 0.2f, 0.6f, 1}), {0, 0, 6})
        .GetTransform()
        .SetLocalScale({20, 20, 1});

    EXPECT_FALSE(view->Visible);
    EXPECT_EQ(CountNear(Frame(), view->SolidColor), 0);

    view->Visible = true;
    PixelImage img = Frame();
    EXPECT_EQ(view->GetDrawnCount(), 2);
    struct Point {
        const char* Name;
        Vector3 World;
        bool Trigger;
    };
    const Point onWires[] = {
        {"front bottom edge", {0, -1, 9}, false},
        {"back top edge", {0, 1, 11}, false},
        {"side edge", {1, 0, 9}, false},
        {"trigger's rim", {-1.9f, 2, 10}, true},
    };
    for (const Point& p : onWires) {
        SCOPED_TRACE(p.Name);
        EXPECT_TRUE(
            AnyNear(img, Project(p.World), p.Trigger ? view->TriggerColor : view->SolidColor));
        EXPECT_FALSE(
            AnyNear(img, Project(p.World), p.Trigger ? view->SolidColor : view->TriggerColor));
    }
    EXPECT_TRUE(TestSupport::Near(img.At(Project({0, 0, 10})), {0.2f, 0.2f, 0.6f, 1}))
        << "a wireframe: the middle stays clear";

    // The lines follow the collider when its object moves.
    crate.GetTransform().SetPosition({0, -3, 10});
    img = Frame();
    EXPECT_FALSE(AnyNear(img, Project({0, -1, 9}), view->SolidColor));
    EXPECT_TRUE(AnyNear(img, Project({0, -4, 9}), view->SolidColor));
}
