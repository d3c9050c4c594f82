// The window backend's hook into the Android bridge stand-in: vibration calls go to the
// gamepads while the window lives, and the hook goes with the window. Typed text and editing
// keys reach the focused input field, with SDL's text input on just while one has the focus;
// the collider view starts as the command line says and F3 toggles it. The window is titled
// with the program's name, and a long offscreen run keeps its resident memory flat.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/AppBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/debug/ColliderDebugView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace Engine;

TEST(WindowBackend, VibrationReachesTheWindowOnlyWhileItIsOpen) {
    AndroidBridge::Set(std::make_unique<DesktopAndroidBridge>());
    auto& bridge = dynamic_cast<DesktopAndroidBridge&>(AndroidBridge::Get());
    std::string error;
    auto backend = CreateWindowBackend(error);
    AppOptions options;
    options.WindowWidth = 100;
    options.WindowHeight = 100;
    ASSERT_TRUE(backend->Init({}, options, error)) << error;
    ASSERT_TRUE(bridge.OnCall);
    // No gamepad here: the call is recorded and rumbles nothing, without failing.
    EXPECT_NO_THROW(bridge.GetCurrentActivity()->Call("Vibrator", {20}));
    EXPECT_NO_THROW(bridge.GetCurrentActivity()->Call("Vibrator", {std::string("x")}));
    backend->Shutdown();
    EXPECT_FALSE(bridge.OnCall);
    backend.reset();
    EXPECT_NO_THROW(bridge.GetCurrentActivity()->Call("Vibrator", {300}));
    EXPECT_EQ(bridge.Calls.size(), 3u);
}

TEST(WindowBackend, TitleIsTheProgramsName) {
    std::string error;
    auto backend = CreateWindowBackend(error);
    AppInfo info;
    info.Name = "Demo program";
    AppOptions options;
    options.WindowWidth = 100;
    options.WindowHeight = 100;
    ASSERT_TRUE(backend->Init(info, options, error)) << error;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Demo program");
    backend->Shutdown();
}

namespace {

/// A window backend with a scene, run frame by frame as the App does.
class WindowRun : public ::testing::Test {
protected:
    void Open(AppOptions options = {}) {
        std::string error;
        backend = CreateWindowBackend(error);
        ASSERT_TRUE(backend) << error;
        options.WindowWidth = 200;
        options.WindowHeight = 300;
        ASSERT_TRUE(backend->Init({}, options, error)) << error;
        scene = std::make_unique<Scene>();
        scene->GetOrAddSystem<InputSystem>();
        backend->OnSceneCreated(*scene);
    }
    void TearDown() override { Close(); }
    void Close() {
        scene.reset();
        if (backend) backend->Shutdown();
        backend.reset();
        Input::Reset();
        SdlInput::Reset();
    }
    void Frame() {
        backend->BeginFrame();
        scene->Tick(backend->FrameDelta());
        backend->EndFrame(*scene, false);
    }
    static void PushKey(SDL_Scancode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = key;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    static void PushText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        SDL_PushEvent(&e);
    }

    std::unique_ptr<AppBackend> backend;
    std::unique_ptr<Scene> scene;
};

}  // namespace

TEST_F(WindowRun, TypedTextReachesTheFocusedFieldWhileTextInputIsOn) {
    Open();
    GameObject& canvas = scene->CreateGameObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& go = scene->CreateGameObject("Field", &canvas.GetTransform());
    go.AddComponent<RectTransform>().SetSizeDelta({400, 100});
    auto& field = go.AddComponent<InputField>();
    field.TextComponent = &scene->CreateGameObject("Text", &go.GetTransform()).AddComponent<Text>();
    Frame();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "off while nothing has the focus";

    UiSystem::Of(*scene).Select(&go);
    Frame();
    ASSERT_TRUE(SDL_IsTextInputActive());
    PushText("关卡");
    PushText("12");
    PushKey(SDL_SCANCODE_BACKSPACE);
    PushKey(SDL_SCANCODE_D);  // a steering key, while typing
    Frame();
    Frame();
    EXPECT_EQ(field.GetText(), "关卡1");
    EXPECT_EQ(Input::GetDragDelta(), Vector2(0, 0)) << "keys do not steer while typing";

    PushKey(SDL_SCANCODE_RETURN);
    Frame();
    Frame();
    EXPECT_FALSE(field.IsFocused());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowRun, ColliderViewStartsAsTheFlagSaysAndF3TogglesIt) {
    struct Case {
        bool Flag;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.Flag ? "--debug-physics" : "no flag");
        AppOptions options;
        options.DebugPhysics = c.Flag;
        Open(options);
        auto* view = scene->GetSystem<ColliderDebugView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Visible, c.Flag);
        PushKey(SDL_SCANCODE_F3);
        Frame();
        EXPECT_EQ(view->Visible, !c.Flag);
        PushKey(SDL_SCANCODE_F3);
        Frame();
        EXPECT_EQ(view->Visible, c.Flag);
        Close();
    }
}

namespace {
/// Resident memory of this process, in MB.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
}  // namespace

// Under the offscreen driver a swap does not wait for the GPU: unless the backend waits for
// each frame, the software rasteriser queues every frame's draws and the process grows
// without bound.
TEST_F(WindowRun, OffscreenFramesKeepResidentMemoryFlat) {
    Open();
    GameObject& cam = scene->CreateGameObject("Camera");
    cam.GetTransform().SetPosition({0, 4, -12});
    cam.GetTransform().SetEulerAngles({15, 0, 0});
    cam.AddComponent<Camera>();
    scene->CreateGameObject("Sun").AddComponent<Light>();
    const MeshRef box = Primitives::RoundedBox({1, 1, 1}, 0.2f);
    for (int i = 0; i < 60; ++i) {
        GameObject& go = scene->CreateGameObject("Box");
        go.GetTransform().SetPosition({float(i % 6) * 2 - 5, 0, float(i / 6) * 2});
        go.AddComponent<MeshRenderer>().SharedMesh = box;
    }
    GameObject& canvas = scene->CreateGameObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& label = scene->CreateGameObject("Label", &canvas.GetTransform());
    label.AddComponent<RectTransform>().SetSizeDelta({180, 40});
    auto& text = label.AddComponent<Text>();
    // Shown from the start: the UI font and the glyph atlas's page are made once, before the
    // memory is read.
    text.SetText("frame");
    for (int i = 0; i < 300; ++i)
        Frame();
    const double before = ResidentMegabytes();
    for (int i = 0; i < 3000; ++i) {
        if (i % 60 == 0) text.SetText("frame " + std::to_string(i / 60));
        Frame();
    }
    const double after = ResidentMegabytes();
    std::printf("resident memory: %.1f MB after 300 frames, %.1f MB after 3300\n", before, after);
    EXPECT_LT(after - before, 12.0) << before << " MB -> " << after << " MB";
}
