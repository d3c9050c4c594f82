// The headless App loop: frames run to the limit, a failing setup stops with exit code 1, and
// nothing outlives the scene (the leak report finds a deliberately kept object).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/App.h"

using namespace Engine;

namespace {
struct Counter : Component {
    static inline int Updates = 0;
    void Update() override { ++Updates; }
};
}  // namespace

TEST(AppLoop, HeadlessRunsTheRequestedFrames) {
    AppOptions o;
    o.Headless = true;
    o.Frames = 120;
    App app(o);
    Counter::Updates = 0;
    double lastTime = 0;
    const int rc = app.Run([&](Scene& scene, std::string&) {
        scene.CreateGameObject("counter").AddComponent<Counter>();
        return true;
    });
    lastTime = Time::FrameTime();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Counter::Updates, 120);  // built before the first frame: updated in all 120
    EXPECT_NEAR(lastTime, 2.0, 1e-9);  // 120 frames of 1/60 s
    EXPECT_EQ(ReportLeaks(), 0u);
}

TEST(AppLoop, FailingSetupStopsWithAnError) {
    AppOptions o;
    o.Headless = true;
    o.Frames = 10;
    App app(o);
    Log::Capture log;
    EXPECT_EQ(app.Run([](Scene&, std::string& error) {
        error = "scene template missing";
        return false;
    }),
              1);
    EXPECT_TRUE(log.Contains("scene template missing", LogLevel::Error));
}

TEST(AppLoop, LeakReportNamesSurvivors) {
    struct Loose : Object {
        std::string Describe() const override { return "loose thing"; }
    };
    Loose loose;
    Log::Capture log;
    EXPECT_GE(ReportLeaks(), 1u);
    EXPECT_TRUE(log.Contains("loose thing", LogLevel::Warning));
}
