// Input: the drag each frame gets from mouse, fingers and keys, the pointer the UI follows,
// and SDL events translated to screen pixels with the synthetic ones dropped, both fed
// directly and pushed through the window backend's event poll.
#include <gtest/gtest.h>

#include <SDL.h>

#include <limits>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/AppBackend.h"

using namespace Engine;

namespace {

// Feeds pointer, finger, key and SDL events into the static Input state and checks what one scene
// tick makes of them. SdlInput translates window events into Input calls, Input gathers them, and
// ticking a scene that has an InputSystem publishes the frame's drag, pointer position and press
// or release edges. Events must therefore come before the tick, and results are read after it.
// Positions are in pixels with y growing upwards, while SDL's y grows downwards.
class InputFrames : public ::testing::Test {
protected:
    void SetUp() override {
        // Input and SdlInput keep static state that outlives the fixture. A finger or key left
        // held by one test would drag in the next, so both are cleared before and after.
        Input::Reset();
        SdlInput::Reset();
    }
    void TearDown() override {
        Input::Reset();
        SdlInput::Reset();
    }
    /// A frame of 1/50 s as the scene runs it.
    Vector2 Frame() {
        scene.Tick(0.02);
        return Input::GetDragDelta();
    }
    Scene scene;
    // Must follow scene, which its initialiser uses. It is added up front so that the very first
    // Frame already handles input.
    InputSystem& system = scene.GetOrAddSystem<InputSystem>();
};

}  // namespace

TEST_F(InputFrames, MouseDragGivesItsMovementPerFrame) {
    Input::PointerMove({10, 10});  // hovering: no drag
    EXPECT_EQ(Frame(), Vector2(0, 0));
    EXPECT_EQ(Input::GetPointerPosition(), Vector2(10, 10));

    Input::PointerDown({100, 200});
    Input::PointerMove({110, 195});
    Input::PointerMove({125, 190});
    // Both moves of the frame add up: 10 + 15 across, -5 - 5 down. The jump from the hover point
    // to the press at (100, 200) is not part of the drag.
    EXPECT_EQ(Frame(), Vector2(25, -10));
    EXPECT_TRUE(Input::GetPointerDownThisFrame());
    EXPECT_TRUE(Input::IsPointerDown());

    EXPECT_EQ(Frame(), Vector2(0, 0)) << "held still";
    EXPECT_FALSE(Input::GetPointerDownThisFrame());

    Input::PointerUp({120, 190});
    // The release position still counts as movement, 120 - 125 = -5, in the same frame that
    // reports the pointer going up.
    EXPECT_EQ(Frame(), Vector2(-5, 0));
    EXPECT_TRUE(Input::GetPointerUpThisFrame());
    EXPECT_FALSE(Input::IsPointerDown());
    Input::PointerMove({300, 300});
    EXPECT_EQ(Frame(), Vector2(0, 0)) << "no drag once released";
}

TEST_F(InputFrames, FingersAverageTheirMovementAndTheFirstOneIsThePointer) {
    Input::FingerDown(7, {100, 100});
    Input::FingerDown(9, {300, 100});
    Frame();
    EXPECT_EQ(Input::GetTouchCount(), 2);
    Input::FingerMove(7, {120, 100});
    Input::FingerMove(9, {340, 100});
    EXPECT_EQ(Frame(), Vector2(30, 0)) << "the mean of 20 and 40";
    EXPECT_EQ(Input::GetPointerPosition(), Vector2(120, 100)) << "the first finger";

    Input::FingerMove(9, {360, 100});
    // Finger 9 moved 20 and finger 7 stood still: (20 + 0) / 2 = 10.
    EXPECT_EQ(Frame(), Vector2(10, 0)) << "a still finger counts in the mean";

    Input::FingerUp(7, {120, 100});
    EXPECT_EQ(Frame(), Vector2(0, 0));
    EXPECT_TRUE(Input::GetPointerUpThisFrame());
    EXPECT_FALSE(Input::IsPointerDown()) << "the second finger drags but is not the pointer";
    Input::FingerMove(9, {380, 110});
    // With one finger left the mean is its whole movement, measured from its last position (360,
    // 100).
    EXPECT_EQ(Frame(), Vector2(20, 10));
}

TEST_F(InputFrames, SteeringKeysDragAtAFixedSpeedAndInjectedDragsAdd) {
    Input::SetSteerKey(SteerKey::Right, true);
    // Key drag is a speed per second, so a frame contributes speed times its 0.02 s length.
    EXPECT_FLOAT_EQ(Frame().x, Input::kKeyDragSpeed * 0.02f);
    Input::SetSteerKey(SteerKey::Left, true);
    EXPECT_FLOAT_EQ(Frame().x, 0) << "both keys cancel";
    Input::SetSteerKey(SteerKey::Right, false);
    Input::Drag({5, 1});
    const Vector2 d = Frame();
    // Left is still held and pulls negative; the injected 5 pixels are added on top of the key's
    // share.
    EXPECT_FLOAT_EQ(d.x, 5 - Input::kKeyDragSpeed * 0.02f);
    EXPECT_FLOAT_EQ(d.y, 1);
}

TEST_F(InputFrames, ReleaseAllLiftsFingersAndKeys) {
    Input::FingerDown(1, {10, 10});
    Input::SetSteerKey(SteerKey::Left, true);
    Frame();
    Input::ReleaseAll();
    EXPECT_EQ(Frame(), Vector2(0, 0));
    EXPECT_FALSE(Input::IsPointerDown());
    EXPECT_EQ(Input::GetTouchCount(), 0);
    // A second frame shows that the Left key, never released on its own, no longer drags.
    EXPECT_EQ(Frame(), Vector2(0, 0));
}

TEST_F(InputFrames, SdlEventsBecomeScreenPixelsWithoutSyntheticCopies) {
    // A 540x960 window drawn at twice the pixels (a high-density screen).
    const SdlInput::View view{540, 960, 1080, 1920};
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 11;
    // SDL gives finger positions as fractions of the window, with y counted from the top.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    EXPECT_TRUE(SdlInput::HandleEvent(e, view));
    e.type = SDL_FINGERMOTION;
    e.tfinger.x = 0.55f;
    e.tfinger.y = 0.2f;
    EXPECT_TRUE(SdlInput::HandleEvent(e, view));

    // The mouse copies SDL makes of that touch, and a touch made of the mouse, are ignored.
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.button = SDL_BUTTON_LEFT;
    EXPECT_FALSE(SdlInput::HandleEvent(m, view));
    m.type = SDL_MOUSEMOTION;
    m.motion.which = SDL_TOUCH_MOUSEID;
    m.motion.x = 500;
    EXPECT_FALSE(SdlInput::HandleEvent(m, view));
    // A copy of the real finger's event with only the source and x changed. Were it accepted,
    // finger 11 would jump to 0.9 * 1080 = 972 px and spoil the drag checked below.
    SDL_Event t = e;
    t.tfinger.touchId = SDL_MOUSE_TOUCHID;
    t.tfinger.x = 0.9f;
    EXPECT_FALSE(SdlInput::HandleEvent(t, view));

    const Vector2 d = Frame();
    // Fractions scale by the drawable size, not by the window size: 0.05 * 1080 = 54 px, where 540
    // would give 27.
    EXPECT_NEAR(d.x, 0.05f * 1080, 1e-3f);
    EXPECT_NEAR(d.y, 0.05f * 1920, 1e-3f) << "y grows upwards";
    EXPECT_NEAR(Input::GetPointerPosition().x, 0.55f * 1080, 1e-3f);
    // 0.2 from the top is 0.8 from the bottom, 1536 px.
    EXPECT_NEAR(Input::GetPointerPosition().y, 0.8f * 1920, 1e-3f);

    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = SDL_SCANCODE_A;
    EXPECT_TRUE(SdlInput::HandleEvent(k, view));
    // A and the left arrow steer the same way but are tracked as separate keys; releasing one must
    // not cancel the other.
    k.key.keysym.scancode = SDL_SCANCODE_LEFT;
    EXPECT_TRUE(SdlInput::HandleEvent(k, view));
    k.type = SDL_KEYUP;  // the arrow goes up, A is still held
    EXPECT_TRUE(SdlInput::HandleEvent(k, view));
    EXPECT_FLOAT_EQ(Frame().x, -Input::kKeyDragSpeed * 0.02f);
}

TEST_F(InputFrames, PointsAreInTheGameAreaAndPressesOnItsBarsAreDropped) {
    // A 1280x720 window with the picture 405 px wide in the middle (bars left and right).
    const SdlInput::View view{1280, 720, 1280, 720, 437, 0, 405, 720};
    // SDL_Event is a union, so the position goes into the member that matches the event type.
    auto mouse = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
        }
        return SdlInput::HandleEvent(e, view);
    };
    // The fractions are of the whole window, bars included: x = 0.1 is 128 px, left of the area's
    // edge at 437.
    auto finger = [&](Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = 5;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return SdlInput::HandleEvent(e, view);
    };
    struct Press {
        const char* What;
        bool Mouse;
        float X, Y;  // window points, or 0..1 of the window for a finger
    };
    // The area covers x from 437 up to but not including 437 + 405 = 842, so 842 is the first
    // column outside. The rows share one Input state, so each has to end with everything released.
    for (const Press& p : {Press{"mouse on the left bar", true, 200, 300},
                           Press{"mouse on the right bar", true, 1100, 300},
                           Press{"mouse just right of the area", true, 842, 300},
                           Press{"finger on the left bar", false, 0.1f, 0.5f}}) {
        SCOPED_TRACE(p.What);
        if (p.Mouse) {
            EXPECT_TRUE(mouse(SDL_MOUSEBUTTONDOWN, int(p.X), int(p.Y))) << "taken, and dropped";
            // Moving after a dropped press must not start a drag, since Input never learned of the
            // press.
            mouse(SDL_MOUSEMOTION, int(p.X) + 30, int(p.Y));
            Frame();
            mouse(SDL_MOUSEBUTTONUP, int(p.X) + 30, int(p.Y));
        } else {
            EXPECT_TRUE(finger(SDL_FINGERDOWN, p.X, p.Y));
            finger(SDL_FINGERMOTION, p.X + 0.02f, p.Y);
            Frame();
            finger(SDL_FINGERUP, p.X + 0.02f, p.Y);
        }
        EXPECT_EQ(Frame(), Vector2(0, 0));
        EXPECT_FALSE(Input::GetPointerDownThisFrame());
        EXPECT_FALSE(Input::IsPointerDown());
    }

    // In the area, points count from its bottom-left corner; a drag begun there follows the
    // hand onto the bar.
    mouse(SDL_MOUSEBUTTONDOWN, 437, 719);
    Frame();
    EXPECT_TRUE(Input::IsPointerDown());
    // x = 437 - 437 = 0 and y = 720 - 719 = 1, so the lowest window row reads as 1.
    EXPECT_EQ(Input::GetPointerPosition(), Vector2(0, 1));
    mouse(SDL_MOUSEMOTION, 900, 619);
    // 900 - 437 = 463 lies beyond the area's width of 405 and is not clamped; y goes from 1 to 720
    // - 619 = 101.
    EXPECT_EQ(Frame(), Vector2(463, 100));
    EXPECT_EQ(Input::GetPointerPosition(), Vector2(463, 101));
    mouse(SDL_MOUSEBUTTONUP, 900, 619);
    Frame();
    EXPECT_FALSE(Input::IsPointerDown());
}

TEST_F(InputFrames, EventsPushedToSdlReachTheFrameThroughTheWindowBackend) {
    std::string error;
    auto backend = CreateWindowBackend(error);
    AppOptions options;
    options.WindowWidth = 200;
    options.WindowHeight = 400;
    ASSERT_TRUE(backend->Init({}, options, error)) << error;
    backend->BeginFrame();  // drain what the window posted at start
    // Uses up whatever the drained window events left in Input, so the next frame holds only the
    // pushed ones.
    Frame();

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 50;
    e.button.y = 300;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 80;
    e.motion.y = 290;
    SDL_PushEvent(&e);
    // BeginFrame polls SDL and passes the events to Input, so it has to run before the scene tick
    // in Frame.
    ASSERT_TRUE(backend->BeginFrame());
    EXPECT_EQ(Frame(), Vector2(30, 10));
    // y is flipped against the window height: 400 - 290 = 110.
    EXPECT_EQ(Input::GetPointerPosition(), Vector2(80, 110));
    EXPECT_EQ(Input::GetScreenSize(), Vector2(200, 400));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A quit event makes BeginFrame return false, the caller's signal to leave its loop.
    EXPECT_FALSE(backend->BeginFrame());
    backend->Shutdown();
}

TEST(SteerDrag, IsTheSameHandMotionOnEveryScreenAndAtEveryFrameRate) {
    // A finger crossing a tenth of the screen per reference frame (1/60 s) gives 108 reference
    // pixels per frame, whatever the screen's width and the frame's length.
    struct Case {
        float width;
        double frame;
    };
    for (const Case c :
         {Case{1080, 1.0 / 60}, Case{540, 1.0 / 60}, Case{540, 1.0 / 144}, Case{1440, 1.0 / 30}}) {
        // The cases share the static Input, so each starts from a reset state as well as a new
        // scene.
        Input::Reset();
        Scene scene;
        scene.GetOrAddSystem<InputSystem>();
        Input::SetScreenSize({c.width, 1920});
        // Scaled so the hand speed stays equal: 540 px at 1/144 s gives 540 * 0.1 * 60/144 = 22.5
        // px. Doubled to the 1080 reference width that is 45, and brought from 1/144 to 1/60 s it
        // is 108.
        Input::Drag({float(c.width * 0.1 * c.frame * 60), 0});
        scene.Tick(c.frame);
        EXPECT_NEAR(Input::GetSteerDrag(), 108, 1e-3) << c.width << " px at " << c.frame << " s";
        scene.Tick(c.frame);
        EXPECT_EQ(Input::GetSteerDrag(), 0) << "no motion, no drag";
    }
    Input::Reset();
}

TEST(SteerDrag, KeysGiveTheirSpeedBrokenValuesAreDroppedAndAFrameIsBounded) {
    Input::Reset();
    Scene scene;
    scene.GetOrAddSystem<InputSystem>();
    Input::SetScreenSize({1080, 1920});

    Input::SetSteerKey(SteerKey::Left, true);
    scene.Tick(1.0 / 144);
    // Steer drag is expressed per reference frame, so the key gives speed / 60 although the frame
    // lasted 1/144 s.
    EXPECT_NEAR(Input::GetSteerDrag(), -Input::kKeySteerSpeed / 60, 1e-4);
    Input::SetSteerKey(SteerKey::Left, false);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One NaN or infinity in a running sum would swallow every later drag, so broken values are
    // left out before adding.
    Input::Drag({nan, 0});
    Input::Drag({inf, 0});
    Input::Drag({5, 0});
    scene.Tick(1.0 / 60);
    EXPECT_NEAR(Input::GetSteerDrag(), 5, 1e-4) << "the finite drag survives the broken ones";
    EXPECT_EQ(Input::GetDragDelta(), Vector2(5, 0));

    Input::Drag({-5000, 0});
    scene.Tick(1.0 / 60);
    // One frame's steering is bounded to a quarter of the reference width, and the bound keeps the
    // direction.
    EXPECT_EQ(Input::GetSteerDrag(), -Input::kReferenceWidth / 4);
    Input::Reset();
}
