// The window backend with a virtual gamepad plugged in after it started (hot-plug): the left
// stick and the D-pad steer like the keys, A, B and Start and the D-pad give their commands,
// and pulling the pad out stops its steering. The keys' commands, the focus events as
// life-cycle events, the frame interval of the battery saver (frames over game time), and the
// window's placement taken and given back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/App.h"
#include "engine/platform/AppBackend.h"
#include "engine/platform/AppLifecycle.h"

using namespace Engine;

namespace {

// Drives a real window backend with SDL's virtual joystick. A test calls PlugIn first, then
// changes buttons or axes, and calls Frame to let the change reach Input.
class WindowWithPad : public ::testing::Test {
protected:
    void SetUp() override {
        // The input state is static and outlives a test, so it is cleared here and again in
        // TearDown; a key or pad left held would otherwise steer in the next test.
        Input::Reset();
        SdlInput::Reset();
        // The offscreen window never has the focus, and SDL keeps pad events from windows
        // without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        std::string error;
        _backend = CreateWindowBackend(error);
        AppOptions options;
        options.WindowWidth = 100;
        options.WindowHeight = 100;
        ASSERT_TRUE(_backend->Init({}, options, error)) << error;
        // Frame ticks this scene, so the input system has to be in it before the first frame.
        _scene.GetOrAddSystem<InputSystem>();
    }
    void TearDown() override {
        // Detached before the backend shuts down, while SDL's joystick part is still running. A
        // negative index means that nothing was plugged in or that PullOut already removed it.
        if (_pad >= 0) SDL_JoystickDetachVirtual(_pad);
        _backend->Shutdown();
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        Input::Reset();
        SdlInput::Reset();
    }
    /// Polls the events into the input, then runs one frame.
    void Frame() {
        // The values set on a virtual pad become SDL events in this update, so it has to come
        // before BeginFrame polls them; otherwise a press would arrive a frame late.
        SDL_GameControllerUpdate();
        _backend->BeginFrame();
        _scene.Tick(1.0 / 60);
    }
    // SDL finds a joystick by instance id only while it is open, so this needs the backend to have
    // opened the pad. For a virtual pad of the game controller type the button number can be used
    // directly as the joystick's button.
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_Joystick* stick = SDL_JoystickFromInstanceID(_padId);
        ASSERT_TRUE(stick);
        SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis a, Sint16 v) {
        SDL_Joystick* stick = SDL_JoystickFromInstanceID(_padId);
        ASSERT_TRUE(stick);
        SDL_JoystickSetVirtualAxis(stick, a, v);
    }
    // Attaching gives a device index, which can shift as devices come and go. The instance id
    // stays with this one pad, so later lookups use that; the index is kept for detaching.
    void PlugIn() {
        _pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(_pad, 0) << SDL_GetError();
        _padId = SDL_JoystickGetDeviceInstanceID(_pad);
        Frame();  // the backend opens it on the added event
        ASSERT_TRUE(SDL_GameControllerFromInstanceID(_padId)) << "opened by the backend";
    }
    void PullOut() {
        SDL_JoystickDetachVirtual(_pad);
        // Cleared so that TearDown does not detach the same index a second time.
        _pad = -1;
        Frame();
    }

    std::unique_ptr<AppBackend> _backend;
    Scene _scene;
    int _pad = -1;
    SDL_JoystickID _padId = -1;
};

}  // namespace

TEST_F(WindowWithPad, TheStickAndDPadSteerLikeTheKeysAndTheButtonsGiveCommands) {
    PlugIn();
    // The drag of one frame at full deflection: the steering speed per second times the 1/60 s
    // that Frame ticks.
    const float full = Input::kKeySteerSpeed / 60;
    struct Case {
        const char* Name;
        std::function<void(bool)> Hold;
        float Steer;
    };
    // The stick has a dead zone of a quarter, and the rest is stretched to the full range. Half
    // left is 0.5, so (0.5 - 0.25) / 0.75 gives a third of full steering. A rest position of 6000
    // is about 0.18, inside the dead zone, and gives none.
    const Case cases[] = {
        {"D-pad right", [this](bool on) { Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, on); }, full},
        {"D-pad left", [this](bool on) { Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, on); }, -full},
        {"stick full right", [this](bool on) { Axis(SDL_CONTROLLER_AXIS_LEFTX, on ? 32767 : 0); },
         full},
        {"stick half left", [this](bool on) { Axis(SDL_CONTROLLER_AXIS_LEFTX, on ? -16384 : 0); },
         -full * (0.5f - 0.25f) / 0.75f},
        {"stick resting a little off",
         [this](bool on) { Axis(SDL_CONTROLLER_AXIS_LEFTX, on ? 6000 : 0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Hold(true);
        Frame();
        EXPECT_NEAR(Input::GetSteerDrag(), c.Steer, 0.02f);
        // The resting stick is exempt, since it does not steer and need not count as use of the
        // pad.
        EXPECT_TRUE(c.Steer == 0 || Input::IsUsingKeysOrPad());
        c.Hold(false);
        Frame();
        // Releasing has to stop the steering within one frame, with no remainder, which also lets
        // the next case start from rest.
        EXPECT_EQ(Input::GetSteerDrag(), 0);
    }
    const std::pair<SDL_GameControllerButton, InputAction> commands[] = {
        {SDL_CONTROLLER_BUTTON_A, InputAction::Confirm},
        {SDL_CONTROLLER_BUTTON_B, InputAction::Back},
        {SDL_CONTROLLER_BUTTON_START, InputAction::Pause},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, InputAction::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, InputAction::Down}};
    // Each button is held for two frames and released in a third. Without the release the next
    // command would be tried with the previous button still down.
    for (const auto& [button, action] : commands) {
        SCOPED_TRACE(int(action));
        Button(button, true);
        Frame();
        EXPECT_TRUE(Input::GetActionDown(action));
        Frame();
        EXPECT_FALSE(Input::GetActionDown(action)) << "one frame per press";
        Button(button, false);
        Frame();
    }
    // The stick pushed down moves the focus once per push.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    Frame();
    EXPECT_TRUE(Input::GetActionDown(InputAction::Down));
    // Pushing further sends a new axis event without a return to the centre, so it must not count
    // as a second push.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 31000);
    Frame();
    EXPECT_FALSE(Input::GetActionDown(InputAction::Down));
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Frame();

    // Pulled out while steering: the steering stops with it.
    Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Frame();
    // Proves that the pad was steering; otherwise the zero after pulling it out would show
    // nothing.
    ASSERT_GT(Input::GetSteerDrag(), 0);
    PullOut();
    Frame();
    EXPECT_EQ(Input::GetSteerDrag(), 0);
}

TEST_F(WindowWithPad, KeysGiveTheirCommandsAndTheFocusEventsAreLifeCycleEvents) {
    const std::pair<SDL_Scancode, InputAction> keys[] = {
        {SDL_SCANCODE_ESCAPE, InputAction::Pause},   {SDL_SCANCODE_P, InputAction::Pause},
        {SDL_SCANCODE_RETURN, InputAction::Confirm}, {SDL_SCANCODE_SPACE, InputAction::Start},
        {SDL_SCANCODE_UP, InputAction::Up},          {SDL_SCANCODE_DOWN, InputAction::Down}};
    for (const auto& [code, action] : keys) {
        SCOPED_TRACE(SDL_GetScancodeName(code));
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        // SDL copies the event into its queue, so the same struct can be changed into the key
        // release below. The scancode is the one key field filled in, so the commands have to
        // follow the key's position, not its character.
        SDL_PushEvent(&e);
        Frame();
        EXPECT_TRUE(Input::GetActionDown(action));
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        Frame();
    }
    std::vector<AppLifecycleEvent> seen;
    const int id = AppLifecycle::Subscribe([&](AppLifecycleEvent e) { seen.push_back(e); });
    // Four window events give three life-cycle events: minimising counts as losing the focus, and
    // moving the window gives none.
    for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
                       SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MOVED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
        Frame();
    }
    // The handler refers to the local list, so it has to be removed before the list goes out of
    // scope.
    AppLifecycle::Unsubscribe(id);
    EXPECT_EQ(seen, (std::vector<AppLifecycleEvent>{AppLifecycleEvent::FocusLost,
                                                    AppLifecycleEvent::FocusGained,
                                                    AppLifecycleEvent::FocusLost}));
    EXPECT_FALSE(AppLifecycle::IsInBackground()) << "a window without the focus still runs";
}

TEST(WindowPacing, AFrameIntervalHalvesTheFramesPerSecondOfGameTime) {
    // Zero sets no limit: 60 frames cover 1 s of game time. At 30 the same 60 frames have to cover
    // 2 s, so each frame advances the game twice as far and its speed stays the same.
    for (const int fps : {0, 30}) {
        SCOPED_TRACE(fps);
        AppOptions options;
        options.Frames = 60;
        options.WindowWidth = 100;
        options.WindowHeight = 100;
        App app(options);
        app.SetMaxFrameRate(fps);
        std::uint64_t frames = 0;
        double gameTime = 0;
        app.SetFrameHooks({{}, [&] {
                               // The hook keeps the latest game time, so after the run it holds
                               // the time of the last frame.
                               ++frames;
                               gameTime = Time::FrameTime();
                           }});
        ASSERT_EQ(app.Run([](Scene&, std::string&) { return true; }), 0);
        ASSERT_EQ(frames, 60u);
        EXPECT_NEAR(double(frames) / gameTime, fps == 0 ? 60 : 30, 0.01);
    }
}

TEST(WindowPlacement, ThePlacementComesBackAsGivenAndNoSmallerThanReadable) {
    std::string error;
    auto backend = CreateWindowBackend(error);
    AppOptions options;
    ASSERT_TRUE(backend->Init({}, options, error)) << error;
    auto p = backend->GetWindowPlacement();
    ASSERT_TRUE(p);
    // The options name no size here, so this is the size a window opens with by default.
    EXPECT_EQ(p->Width, 540);
    EXPECT_EQ(p->Height, 960);
    // 600 by 900 has other proportions than the default window, so getting it back unchanged shows
    // that the backend does not force a shape on it.
    backend->SetWindowPlacement({0, 0, 600, 900, false});
    p = backend->GetWindowPlacement();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width, 600);
    EXPECT_EQ(p->Height, 900);
    backend->SetWindowPlacement({0, 0, 120, 90, false});
    p = backend->GetWindowPlacement();
    EXPECT_GE(p->Width, 300) << "a too small window stays readable";
    EXPECT_GE(p->Height, 533);
    backend->Shutdown();
}
