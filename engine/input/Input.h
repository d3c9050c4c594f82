// Input: the per-frame pointer and drag state the game reads. Backends (the SDL window) and
// tests feed it events; at the start of each frame (InputSystem) the queued events become that
// frame's state. Screen coordinates are pixels with the origin at the bottom-left, y up.
//
// The drag delta is the movement of the touching fingers (or the mouse with its left button
// held) since the previous frame, averaged over the fingers touching in that frame; the
// steering keys (arrows, A/D) add a drag of their own, so the game sees one kind of input.
// The pointer the UI follows is the first finger down (or the mouse); further fingers only
// drag. A gamepad steers with its left stick or D-pad like the keys do, at the same speed.
// Keys and gamepad buttons also give commands (InputAction: confirm, start, back, pause,
// move the focus), each seen in the one frame after its press.
//
// A frame's state can be captured (InputFrame) and given back instead of the events: replays
// play a run again from the captured frames.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace Engine {

enum class SteerKey { Left, Right };

/// Commands from keys and gamepad buttons.
enum class InputAction : std::uint8_t {
    Confirm,  ///< Enter, gamepad A: press the focused button
    Start,    ///< Space: start a run from the main panel
    Back,     ///< gamepad B: leave the focus or the panel
    Pause,    ///< Esc, P, gamepad Start (Android: the back key)
    Up,       ///< arrows, D-pad, stick: move the focus
    Down,
    Left,
    Right,
    /// The app lost the focus or went to the background: pause, never resume (sent by the
    /// game's life-cycle handler, so that a replay pauses where the recorded run did).
    Suspend,
    Count
};

/// What a frame of input came to, as the game reads it; enough to play the frame again.
struct InputFrame {
    Vector2 Drag{0, 0};
    float Steer = 0;
    Vector2 Position{0, 0};
    Vector2 ScreenSize{540, 960};
    bool PointerDown = false;
    bool DownThisFrame = false;
    bool UpThisFrame = false;
    int TouchCount = 0;
    /// Bit (1 << InputAction) per command pressed in the frame.
    std::uint32_t Actions = 0;
    bool operator==(const InputFrame&) const = default;
};

class Input {
public:
    // [SECTION] Game side
    /// Screen drag of this frame in pixels (zero when nothing moves).
    static Vector2 GetDragDelta();
    /// This frame's sideways steering drag in reference pixels per reference frame: the
    /// horizontal drag scaled to a screen kReferenceWidth wide and to a 1/60 s frame, so the
    /// same hand motion steers alike on every screen and at every frame rate; the steering
    /// keys add kKeySteerSpeed / 60. Bounded to a quarter of the reference width.
    static float GetSteerDrag();
    /// A pointer (finger or left mouse button) is down.
    static bool IsPointerDown();
    static bool GetPointerDownThisFrame();
    static bool GetPointerUpThisFrame();
    /// The pointer's position in screen pixels.
    static Vector2 GetPointerPosition();
    static Vector2 GetScreenSize();
    /// Fingers (and the mouse button) touching at the end of this frame.
    static int GetTouchCount();
    /// `action` was pressed since the previous frame.
    static bool GetActionDown(InputAction action);
    /// True when the last input that came in was a key or a gamepad (not a pointer): the UI
    /// then shows which button has the focus.
    static bool IsUsingKeysOrPad();

    // [SECTION] Feeding side (backends and tests); applied at the next NewFrame
    /// The mouse: its left button and its motion.
    static void PointerDown(const Vector2& position);
    static void PointerMove(const Vector2& position);
    static void PointerUp(const Vector2& position);
    /// A finger by the id the platform gives it.
    static void FingerDown(std::int64_t finger, const Vector2& position);
    static void FingerMove(std::int64_t finger, const Vector2& position);
    static void FingerUp(std::int64_t finger, const Vector2& position);
    /// A drag delta with no pointer position (injected drags).
    static void Drag(const Vector2& delta);
    static void SetSteerKey(SteerKey key, bool down);
    /// The gamepad's steering, -1 (full left) to 1 (full right): the stick past its dead zone
    /// or the D-pad. Added to the keys, the sum bounded to a full key press.
    static void SetPadSteer(float amount);
    static void PressAction(InputAction action);
    /// Every finger, button and key goes up (the window lost focus).
    static void ReleaseAll();
    static void SetScreenSize(const Vector2& size);
    /// Pixels per second of drag the steering keys produce while held.
    static constexpr float kKeyDragSpeed = 600.0f;
    /// Screen width the steering drag is measured against, and its frame time.
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceFrame = 1.0f / 60.0f;
    /// Reference pixels per second of steering the keys (and a full stick) give while held:
    /// a steady lane change of the careful autoplay (its top sideways speeds over the first
    /// five levels: 2.7 units a second at the lower quartile, 5.8 at the median; its quick
    /// dodges reach twice that). Faster keys overshoot the lane when let go.
    /// tests/e2e/SteeringTests.cpp holds the keys between the two.
    static constexpr float kKeySteerSpeed = 335.0f;

    // [SECTION] Capture and playback
    /// This frame's state.
    static InputFrame CaptureFrame();
    /// The next NewFrame takes `frame` as its state and drops the queued events.
    static void PlayFrame(const InputFrame& frame);

    /// Turns the queued events into this frame's state (InputSystem calls it).
    static void NewFrame();
    /// Forgets all state and queued events (tests).
    static void Reset();
};

/// Scene system that gives Input its frame state at the start of every frame.
class InputSystem : public SceneSystem {
public:
    void OnFrameStart() override { Input::NewFrame(); }
};

}  // namespace Engine
