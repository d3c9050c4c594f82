// Life-cycle events put into SDL's queue, as the system raises them on a phone, reach a
// headless App between frames: the background stops the frames until the foreground, ending
// stops the loop, low memory drops the asset cache; handlers hear each event once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/App.h"
#include "engine/platform/AppLifecycle.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

/// Records frames and life-cycle events in order; pushes `type` into SDL's queue in frame
/// `at` (1-based).
struct Script : Component {
    static inline std::vector<std::string> Record;
    static inline int At = 0;
    static inline Uint32 Type = 0;
    int Frame = 0;
    void Update() override {
        ++Frame;
        Record.push_back("frame");
        if (Frame == At) Push(Type);
    }
};

const char* NameOf(AppLifecycleEvent e) {
    switch (e) {
        case AppLifecycleEvent::WillEnterBackground:
            return "background";
        case AppLifecycleEvent::DidEnterForeground:
            return "foreground";
        case AppLifecycleEvent::Terminating:
            return "terminating";
        case AppLifecycleEvent::LowMemory:
            return "low memory";
        case AppLifecycleEvent::FocusLost:
            return "focus lost";
        case AppLifecycleEvent::FocusGained:
            return "focus gained";
    }
    return "?";
}

/// Runs a headless app of `frames` frames; returns its exit code.
int RunApp(int frames, Uint32 pushAt2) {
    AppOptions o;
    o.Headless = true;
    o.Frames = frames;
    Script::Record.clear();
    Script::At = 2;
    Script::Type = pushAt2;
    App app(o);
    return app.Run([](Scene& scene, std::string&) {
        scene.CreateGameObject("script").AddComponent<Script>();
        return true;
    });
}

}  // namespace

TEST(AppLifecycle, SdlEventsReachTheHandlersBetweenFrames) {
    std::thread foreground;
    const int id = AppLifecycle::Subscribe([&](AppLifecycleEvent e) {
        Script::Record.push_back(NameOf(e));
        // The system brings the app back a while later, from its own thread: meanwhile a loop
        // that kept going would run many frames.
        if (e == AppLifecycleEvent::WillEnterBackground)
            foreground = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                Push(SDL_APP_DIDENTERFOREGROUND);
            });
    });
    using V = std::vector<std::string>;
    struct Case {
        Uint32 type;  // pushed in frame 2 of 4
        V expected;   // frames and events, in order
    };
    const Case cases[] = {
        {SDL_APP_WILLENTERBACKGROUND,
         V{"frame", "frame", "background", "foreground", "frame", "frame"}},
        {SDL_APP_TERMINATING, V{"frame", "frame", "terminating"}},
        {SDL_APP_LOWMEMORY, V{"frame", "frame", "low memory", "frame", "frame"}},
        {SDL_APP_DIDENTERFOREGROUND, V{"frame", "frame", "foreground", "frame", "frame"}},
        {SDL_USEREVENT, V{"frame", "frame", "frame", "frame"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunApp(4, c.type), 0);
        if (foreground.joinable()) foreground.join();
        EXPECT_EQ(Script::Record, c.expected) << c.type;
        EXPECT_FALSE(AppLifecycle::IsInBackground());
    }
    // The time spent in the background is not game time: 4 frames of 1/60 s.
    RunApp(4, SDL_APP_WILLENTERBACKGROUND);
    if (foreground.joinable()) foreground.join();
    EXPECT_NEAR(Time::FrameTime(), 4.0 / 60.0, 1e-9);

    AppLifecycle::Unsubscribe(id);
    RunApp(4, SDL_APP_LOWMEMORY);
    EXPECT_EQ(Script::Record, (V{"frame", "frame", "frame", "frame"})) << "unsubscribed";
}

TEST(AppLifecycle, LowMemoryDropsTheAssetCacheButNotAssetsInUse) {
    TestSupport::TempAssets assets;
    Template::RegisterLoader();
    assets.WriteJson("Thing", {{"type", "Template"}, {"name", "Thing"}});
    const TemplateRef held = AssetDatabase::Load<Template>("Thing");
    ASSERT_TRUE(held);
    EXPECT_EQ(AssetDatabase::Load<Template>("Thing"), held);  // cached

    AppLifecycle::Dispatch(AppLifecycleEvent::LowMemory);
    const TemplateRef again = AssetDatabase::Load<Template>("Thing");
    ASSERT_TRUE(again);
    EXPECT_NE(again, held);                    // read anew
    EXPECT_EQ(held->GetRoot().Name, "Thing");  // the one in use is untouched
}

TEST(AppLifecycle, AFailingHandlerDoesNotStopTheOthers) {
    std::vector<int> calls;
    const int a = AppLifecycle::Subscribe([&](AppLifecycleEvent) {
        calls.push_back(1);
        throw std::runtime_error("disk full");
    });
    int c = 0;
    const int b = AppLifecycle::Subscribe([&](AppLifecycleEvent) {
        calls.push_back(2);
        AppLifecycle::Unsubscribe(c);  // removed while the event is handed out: not called
    });
    c = AppLifecycle::Subscribe([&](AppLifecycleEvent) { calls.push_back(3); });
    Log::Capture log;
    AppLifecycle::Dispatch(AppLifecycleEvent::Terminating);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.Contains("disk full", LogLevel::Error));
    AppLifecycle::Unsubscribe(a);
    AppLifecycle::Unsubscribe(b);
}
