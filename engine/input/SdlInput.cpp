/*
 * Translates one SDL event per call into calls on Input. HandleEvent sorts by event type, converts
 * mouse and finger positions into pixels of the game's area, and hands keys, pad buttons and pad
 * axes to the helpers above it. SDL reports changes rather than what is being held, so the
 * steering state lives in two function-local statics, HeldKeys and PadState. A helper first writes
 * the changed value there, then sends Input the steering worked out from the whole state. Focus
 * loss and Reset clear both statics, while a removed pad clears only the pad's.
 */
#include "engine/input/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/input/Input.h"

namespace Engine {

namespace {

// One flag per key rather than per side, so two keys for the same side don't cancel each other:
// with A and the left arrow both held, letting go of A still leaves left steering on.
struct Keys {
    bool LeftArrow = false, A = false, RightArrow = false, D = false;
};
Keys& HeldKeys() {
    static Keys keys;
    return keys;
}

/// The gamepads' steering: the left stick's x, and the D-pad held left or right.
struct Pad {
    // Last reported position in -1..1, kept before the dead zone is applied.
    float StickX = 0;
    bool DpadLeft = false, DpadRight = false;
    /// The stick held up or down past the navigation threshold (one command per push).
    int StickNav = 0;
};
// The device id in the events is not read, so several pads share this one state and the latest
// value wins.
Pad& PadState() {
    static Pad pad;
    return pad;
}

/// Stick values inside this share of the full range are the stick at rest.
constexpr float kStickDeadZone = 0.25f;
/// How far the stick is pushed up or down to move the focus.
constexpr float kStickNavigate = 0.6f;

void UpdatePadSteer() {
    const Pad& p = PadState();
    float x = 0;
    const float a = std::abs(p.StickX);
    // Rescales what lies beyond the dead zone so steering grows from 0 at its edge instead of
    // jumping to 0.25. A stick at 0.625 gives (0.625 - 0.25) / 0.75 = 0.5, and a full push still
    // gives 1.
    if (a > kStickDeadZone)
        x = (p.StickX > 0 ? 1.0f : -1.0f) * (a - kStickDeadZone) / (1 - kStickDeadZone);
    // The D-pad adds a whole unit to the stick, and left and right together cancel out. The sum is
    // not clamped here: stick and D-pad both fully right send 2.
    x += (p.DpadRight ? 1.0f : 0.0f) - (p.DpadLeft ? 1.0f : 0.0f);
    Input::SetPadSteer(x);
}

float AxisValue(Sint16 v) {
    // Sint16 reaches -32768, which divided by 32767 falls just below -1, hence the clamp.
    return std::clamp(float(v) / 32767.0f, -1.0f, 1.0f);
}

/// A gamepad button: A confirms, B goes back, Start pauses, the D-pad moves the focus (and
/// steers left and right).
bool PadButton(Uint8 button, bool down) {
    Pad& p = PadState();
    std::optional<InputAction> action;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            action = InputAction::Confirm;
            break;
        case SDL_CONTROLLER_BUTTON_B:
            action = InputAction::Back;
            break;
        case SDL_CONTROLLER_BUTTON_START:
            action = InputAction::Pause;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            action = InputAction::Up;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            action = InputAction::Down;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            // Stored before UpdatePadSteer, which reads it. It is set on press and release alike,
            // since the release has to end the steering.
            p.DpadLeft = down;
            action = InputAction::Left;
            UpdatePadSteer();
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            p.DpadRight = down;
            action = InputAction::Right;
            UpdatePadSteer();
            break;
        default:
            return false;
    }
    // Commands fire on the press alone, but the release of a mapped button still returns true
    // because it counts as input.
    if (down && action) Input::PressAction(*action);
    return true;
}

bool PadAxis(Uint8 axis, Sint16 value) {
    Pad& p = PadState();
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        p.StickX = AxisValue(value);
        UpdatePadSteer();
        return true;
    }
    if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        const float y = AxisValue(value);  // down is positive
        // The two thresholds keep a wavering stick from repeating a command. At 0.7 nav is 1 and
        // Down fires; at 0.5 nav is 0 but StickNav stays 1, so a return to 0.7 fires nothing. Only
        // below 0.25 does StickNav go back to 0. A direct flip from 0.7 to -0.7 fires Up at once,
        // because nav then differs from StickNav.
        const int nav = y < -kStickNavigate ? -1 : y > kStickNavigate ? 1 : 0;
        if (nav != 0 && nav != p.StickNav)
            Input::PressAction(nav < 0 ? InputAction::Up : InputAction::Down);
        // Back near the middle before the next push counts.
        if (std::abs(y) < kStickDeadZone || nav != 0) p.StickNav = nav;
        return true;
    }
    return false;
}

/// Keys that give commands; the arrows also steer (SetKey).
std::optional<InputAction> KeyAction(SDL_Scancode code) {
    // Scancodes name physical key positions, so W, A, S and D keep their places on the keyboard
    // whatever the layout.
    switch (code) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return InputAction::Confirm;
        case SDL_SCANCODE_SPACE:
            return InputAction::Start;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_P:
        // SDL reports Android's Back button with this scancode.
        case SDL_SCANCODE_AC_BACK:
            return InputAction::Pause;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
            return InputAction::Up;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
            return InputAction::Down;
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
            return InputAction::Left;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
            return InputAction::Right;
        default:
            return std::nullopt;
    }
}

Vector2 AreaOrigin(const SdlInput::View& v) {
    return {float(v.AreaX), float(v.AreaY)};
}

Vector2 FromWindow(int x, int y, const SdlInput::View& v) {
    // Points to pixels; the max avoids a division by zero when the window's size is 0. With an
    // 800x600 window, a 1600x1200 drawable and an area origin of (200, 0), the point (100, 50)
    // becomes (200 - 200, 1200 - 100) = (0, 1100).
    const float sx = float(v.PixelWidth) / float(std::max(1, v.WindowWidth));
    const float sy = float(v.PixelHeight) / float(std::max(1, v.WindowHeight));
    return Vector2{float(x) * sx, float(v.PixelHeight) - float(y) * sy} - AreaOrigin(v);
}

// Finger positions are already fractions of the window, so its size in points plays no part. A y
// of 0 is the top edge and maps to PixelHeight before the area's origin is taken off.
Vector2 FromTouch(float x, float y, const SdlInput::View& v) {
    return Vector2{x * float(v.PixelWidth), (1.0f - y) * float(v.PixelHeight)} - AreaOrigin(v);
}

/// `p` (relative to the game's area) lies on the area, not on a bar beside it.
bool InArea(const Vector2& p, const SdlInput::View& v) {
    // An empty area stands for the whole drawable, so there are no bars to reject.
    if (v.AreaWidth <= 0 || v.AreaHeight <= 0) return true;
    return p.x >= 0 && p.y >= 0 && p.x < float(v.AreaWidth) && p.y < float(v.AreaHeight);
}

bool SetKey(SDL_Scancode code, bool down) {
    Keys& k = HeldKeys();
    switch (code) {
        case SDL_SCANCODE_LEFT:
            k.LeftArrow = down;
            break;
        case SDL_SCANCODE_A:
            k.A = down;
            break;
        case SDL_SCANCODE_RIGHT:
            k.RightArrow = down;
            break;
        case SDL_SCANCODE_D:
            k.D = down;
            break;
        default:
            return false;
    }
    // Both sides are sent after a change to either, each computed from its two keys.
    Input::SetSteerKey(SteerKey::Left, k.LeftArrow || k.A);
    Input::SetSteerKey(SteerKey::Right, k.RightArrow || k.D);
    return true;
}

}  // namespace

bool SdlInput::HandleEvent(const SDL_Event& e, const View& view) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                const Vector2 p = FromWindow(e.button.x, e.button.y, view);
                // A press on a bar is not passed on, yet the event still returns true as input.
                if (InArea(p, view)) Input::PointerDown(p);
            } else {
                // No area check here: a press begun in the area may end on a bar, and Input must
                // still hear of the release.
                Input::PointerUp(FromWindow(e.button.x, e.button.y, view));
            }
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            Input::PointerMove(FromWindow(e.motion.x, e.motion.y, view));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            const Vector2 p = FromTouch(e.tfinger.x, e.tfinger.y, view);
            const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (InArea(p, view)) Input::FingerDown(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                Input::FingerMove(id, p);
            } else {
                Input::FingerUp(id, p);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped so that a held key gives its command once.
            if (e.key.repeat) return false;
            const auto action = KeyAction(e.key.keysym.scancode);
            // Alt+Enter is the window's (fullscreen), not a confirmation.
            if (action && e.type == SDL_KEYDOWN && !(e.key.keysym.mod & KMOD_ALT))
                Input::PressAction(*action);
            // SetKey must stay on the left of the ||. The left arrow also has an action, so with
            // the operands swapped the short circuit would skip SetKey and the key would never
            // steer. Alt+Enter still returns true, as its action has a value.
            return SetKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN) || action.has_value();
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return PadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        case SDL_CONTROLLERAXISMOTION:
            return PadAxis(e.caxis.axis, e.caxis.value);
        case SDL_CONTROLLERDEVICEREMOVED:
            // A pad pulled out while steering must not steer on.
            PadState() = {};
            // The state is already empty, so this sends a steer of 0.
            UpdatePadSteer();
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A key let go while another window has the focus may not be reported here. Were
                // A's flag left set, the next press of D would send both left and right as held.
                HeldKeys() = {};
                PadState() = {};
                Input::ReleaseAll();
                return true;
            }
            return false;
        default:
            return false;
    }
}

// Clears the statics without telling Input, which keeps its own state until it is reset as well.
void SdlInput::Reset() {
    HeldKeys() = {};
    PadState() = {};
}

}  // namespace Engine
