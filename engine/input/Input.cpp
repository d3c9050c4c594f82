/*
 * Collects input between frames and turns it into one steady state per frame. Pointer events wait
 * in a queue, while steering keys and the pad set held values and actions set pending bits.
 * NewFrame then runs the queue through the finger slots in order of arrival, averages the finger
 * movement into the drag and derives the steering from it; the drag, steering and pointer getters
 * return those results until the next NewFrame. A frame given to PlayFrame replaces this whole
 * computation once. Everything lives in one static state without locking, so feeding, NewFrame and
 * reading must not overlap on different threads.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Time.h"

namespace Engine {

namespace {

enum class EventKind { Down, Move, Up, Drag, ReleaseAll };

// The mouse is one more finger, under an id no platform hands out.
constexpr std::int64_t kMouse = INT64_MIN;

struct Event {
    EventKind Kind;
    std::int64_t Finger;
    Vector2 Value;
};

struct Finger {
    Vector2 Position{0, 0};
    Vector2 Moved{0, 0};  // this frame
    bool Down = false;
    // Stays true for a finger lifted during the frame, so its last movement still counts in the
    // average.
    bool TouchedThisFrame = false;
};

struct FingerSlot {
    std::int64_t Id = 0;
    Finger State;
};

// Fingers in fixed slots (ten and the mouse) and an event queue sized up front: a touch, and a
// frame of input, allocate nothing. Touches beyond the slots are ignored.
constexpr std::size_t kFingerSlots = 11;
constexpr std::size_t kQueueCapacity = 256;

struct InputState {
    InputState() { Queue.reserve(kQueueCapacity); }
    std::vector<Event> Queue;
    std::array<FingerSlot, kFingerSlots> Fingers;
    // The first FingerCount slots are the ones in use, without gaps; the rest hold leftovers.
    std::size_t FingerCount = 0;
    Vector2 Drag{0, 0};
    float Steer = 0;
    Vector2 Position{0, 0};
    Vector2 ScreenSize{540, 960};
    // Means something only while HasPrimary is set.
    std::int64_t Primary = 0;
    bool HasPrimary = false;
    bool DownThisFrame = false;
    bool UpThisFrame = false;
    bool KeyLeft = false;
    bool KeyRight = false;
    float PadSteer = 0;
    int TouchCount = 0;
    // Presses gather here between frames; NewFrame moves them to Actions, where they last one
    // frame.
    std::uint32_t PendingActions = 0;
    std::uint32_t Actions = 0;
    bool UsingKeys = false;
    bool HasPlayback = false;
    InputFrame Playback;
};

std::uint32_t Bit(InputAction a) {
    // Pause, for example, has the value 3 and so the bit 8.
    return 1u << static_cast<unsigned>(a);
}

InputState& S() {
    static InputState s;
    return s;
}

void Queue(EventKind kind, std::int64_t finger, const Vector2& v) {
    // A broken platform value would poison every sum it enters.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    S().Queue.push_back({kind, finger, v});
    // Dragged drags (bots, tests) and releases are no sign of a hand on the pointer.
    if (kind == EventKind::Down || kind == EventKind::Move) S().UsingKeys = false;
}

Finger* FindFinger(InputState& s, std::int64_t id) {
    for (std::size_t i = 0; i < s.FingerCount; ++i)
        if (s.Fingers[i].Id == id) return &s.Fingers[i].State;
    return nullptr;
}

/// The finger `id`, added when new; null when every slot is taken.
Finger* FingerFor(InputState& s, std::int64_t id) {
    if (Finger* f = FindFinger(s, id)) return f;
    if (s.FingerCount == s.Fingers.size()) return nullptr;
    // The whole slot is overwritten, so nothing of an earlier finger carries over.
    s.Fingers[s.FingerCount] = {id, Finger{}};
    return &s.Fingers[s.FingerCount++].State;
}

}  // namespace

Vector2 Input::GetDragDelta() {
    return S().Drag;
}
float Input::GetSteerDrag() {
    return S().Steer;
}
bool Input::IsPointerDown() {
    return S().HasPrimary;
}
bool Input::GetPointerDownThisFrame() {
    return S().DownThisFrame;
}
bool Input::GetPointerUpThisFrame() {
    return S().UpThisFrame;
}
Vector2 Input::GetPointerPosition() {
    return S().Position;
}
Vector2 Input::GetScreenSize() {
    return S().ScreenSize;
}
int Input::GetTouchCount() {
    return S().TouchCount;
}
bool Input::GetActionDown(InputAction action) {
    return (S().Actions & Bit(action)) != 0;
}
bool Input::IsUsingKeysOrPad() {
    return S().UsingKeys;
}

void Input::PointerDown(const Vector2& p) {
    Queue(EventKind::Down, kMouse, p);
}
void Input::PointerMove(const Vector2& p) {
    Queue(EventKind::Move, kMouse, p);
}
void Input::PointerUp(const Vector2& p) {
    Queue(EventKind::Up, kMouse, p);
}
void Input::FingerDown(std::int64_t finger, const Vector2& p) {
    Queue(EventKind::Down, finger, p);
}
void Input::FingerMove(std::int64_t finger, const Vector2& p) {
    Queue(EventKind::Move, finger, p);
}
void Input::FingerUp(std::int64_t finger, const Vector2& p) {
    Queue(EventKind::Up, finger, p);
}
void Input::Drag(const Vector2& d) {
    Queue(EventKind::Drag, 0, d);
}
void Input::ReleaseAll() {
    Queue(EventKind::ReleaseAll, 0, {});
}
// Keys skip the queue and act as levels: NewFrame sees only whether the key is held at that
// moment.
void Input::SetSteerKey(SteerKey key, bool down) {
    (key == SteerKey::Left ? S().KeyLeft : S().KeyRight) = down;
    if (down) S().UsingKeys = true;
}
void Input::SetPadSteer(float amount) {
    // A non-finite amount counts as a centred stick, which keeps it out of the steering sum.
    S().PadSteer = std::isfinite(amount) ? std::clamp(amount, -1.0f, 1.0f) : 0.0f;
    if (S().PadSteer != 0) S().UsingKeys = true;
}
void Input::PressAction(InputAction action) {
    // Count only marks the end of the enum and has no bit of its own.
    if (action == InputAction::Count) return;
    S().PendingActions |= Bit(action);
    if (action != InputAction::Suspend) S().UsingKeys = true;
}

// Copies results, not events. Steer already includes the frame time and screen width, so playback
// needs neither.
InputFrame Input::CaptureFrame() {
    const InputState& s = S();
    InputFrame f;
    f.Drag = s.Drag;
    f.Steer = s.Steer;
    f.Position = s.Position;
    f.ScreenSize = s.ScreenSize;
    f.PointerDown = s.HasPrimary;
    f.DownThisFrame = s.DownThisFrame;
    f.UpThisFrame = s.UpThisFrame;
    f.TouchCount = s.TouchCount;
    f.Actions = s.Actions;
    return f;
}

void Input::PlayFrame(const InputFrame& frame) {
    // Good for one NewFrame only; a second call before it replaces the first frame.
    S().HasPlayback = true;
    S().Playback = frame;
}
// Applies at once rather than through the queue; a played frame overwrites it with the captured
// size.
void Input::SetScreenSize(const Vector2& size) {
    S().ScreenSize = size;
}

void Input::NewFrame() {
    InputState& s = S();
    // Pending presses are taken before the playback check, so during playback they are used up and
    // then overwritten by the recorded actions.
    s.Actions = s.PendingActions;
    s.PendingActions = 0;
    if (s.HasPlayback) {
        // A played frame is the whole state: what the platform sent meanwhile is not the run's.
        const InputFrame& f = s.Playback;
        s.HasPlayback = false;
        s.Queue.clear();
        s.FingerCount = 0;
        s.Drag = f.Drag;
        s.Steer = f.Steer;
        s.Position = f.Position;
        s.ScreenSize = f.ScreenSize;
        s.HasPrimary = f.PointerDown;
        s.Primary = kMouse;
        s.DownThisFrame = f.DownThisFrame;
        s.UpThisFrame = f.UpThisFrame;
        s.TouchCount = f.TouchCount;
        s.Actions = f.Actions;
        return;
    }
    s.DownThisFrame = false;
    s.UpThisFrame = false;
    for (std::size_t i = 0; i < s.FingerCount; ++i) {
        Finger& f = s.Fingers[i].State;
        f.Moved = {0, 0};
        // A finger held still counts as touching: if one finger moves 10 pixels and another rests,
        // the drag is 5.
        f.TouchedThisFrame = f.Down;
    }
    Vector2 injected{0, 0};
    // Only the finger that owns the pointer can release it. Another finger still down is not
    // promoted; the pointer stays up until the next Down event.
    auto releasePrimary = [&](std::int64_t id, const Vector2& at) {
        if (s.HasPrimary && s.Primary == id) {
            s.HasPrimary = false;
            s.UpThisFrame = true;
            s.Position = at;
        }
    };
    for (const Event& e : s.Queue) {
        switch (e.Kind) {
            case EventKind::Down: {
                Finger* slot = FingerFor(s, e.Finger);
                if (!slot) break;
                Finger& f = *slot;
                f.Down = true;
                f.TouchedThisFrame = true;
                f.Position = e.Value;
                // A press and release within one frame leave HasPrimary false but set both
                // DownThisFrame and UpThisFrame, so a quick tap is still seen.
                if (!s.HasPrimary) {
                    s.HasPrimary = true;
                    s.Primary = e.Finger;
                    s.DownThisFrame = true;
                    s.Position = e.Value;
                }
                break;
            }
            case EventKind::Move: {
                Finger* slot = FingerFor(s, e.Finger);
                if (!slot) break;
                Finger& f = *slot;
                // Movement adds up event by event: down at x 100, move to 110 and up at 115 give
                // 15. A press only sets the position, so the jump from the last hover point is no
                // drag.
                if (f.Down) f.Moved += e.Value - f.Position;
                f.Position = e.Value;
                // The mouse moves the pointer also with its button up (hovering).
                if ((s.HasPrimary && s.Primary == e.Finger) ||
                    (!s.HasPrimary && e.Finger == kMouse))
                    s.Position = e.Value;
                break;
            }
            case EventKind::Up: {
                Finger* f = FindFinger(s, e.Finger);
                // A release without a known press is ignored, for instance from a finger that
                // found no free slot.
                if (!f || !f->Down) break;
                f->Moved += e.Value - f->Position;
                f->Position = e.Value;
                f->Down = false;
                releasePrimary(e.Finger, e.Value);
                break;
            }
            case EventKind::Drag:
                injected += e.Value;
                break;
            case EventKind::ReleaseAll:
                for (std::size_t i = 0; i < s.FingerCount; ++i) {
                    Finger& f = s.Fingers[i].State;
                    if (f.Down) {
                        f.Down = false;
                        // The pointer is released where the finger was last seen, as this event
                        // carries no position.
                        releasePrimary(s.Fingers[i].Id, f.Position);
                    }
                }
                s.KeyLeft = s.KeyRight = false;
                s.PadSteer = 0;
                break;
        }
    }
    // Clearing keeps the reserved memory for the next frame.
    s.Queue.clear();

    Vector2 moved{0, 0};
    int touching = 0;
    s.TouchCount = 0;
    for (std::size_t i = 0; i < s.FingerCount;) {
        const Finger& f = s.Fingers[i].State;
        if (f.TouchedThisFrame) {
            moved += f.Moved;
            ++touching;
        }
        if (f.Down) ++s.TouchCount;
        // Lifted fingers are forgotten (the last slot fills the gap); the mouse stays for its
        // hover position.
        if (!f.Down && s.Fingers[i].Id != kMouse)
            s.Fingers[i] = s.Fingers[--s.FingerCount];
        else
            ++i;
    }
    s.Drag = touching > 0 ? moved / float(touching) : Vector2{0, 0};
    // Injected drags are added after the averaging, so the number of fingers does not dilute them.
    s.Drag += injected;
    // Left and right together cancel out, and a key plus the stick in the same direction is no
    // faster than the key alone.
    const float keys = std::clamp(
        (s.KeyRight ? 1.0f : 0.0f) - (s.KeyLeft ? 1.0f : 0.0f) + s.PadSteer, -1.0f, 1.0f);
    // Unscaled time keeps the input working while game time is stopped.
    const float frame = Time::UnscaledDeltaTime();

    // Steering: the hand's drag in reference pixels per reference frame, the keys on top.
    float steer = keys * kKeySteerSpeed * kReferenceFrame;
    // Example: 10 pixels on a screen 540 wide in 1/30 s give 10 * 2 * 0.5 = 10. The checks prevent
    // a division by zero; without a valid time or width only the keys steer.
    if (frame > 0 && s.ScreenSize.x > 0)
        steer += s.Drag.x * (kReferenceWidth / s.ScreenSize.x) * (kReferenceFrame / frame);
    // A quarter of 1080 is 270, the limit to either side.
    const float bound = kReferenceWidth / 4;
    s.Steer = std::isfinite(steer) ? std::clamp(steer, -bound, bound) : 0.0f;

    // Must follow the steering computation, which has already added the keys at their own speed;
    // earlier, they would count twice. A full key press adds 600 / 60 = 10 pixels in a 1/60 s
    // frame.
    s.Drag.x += keys * kKeyDragSpeed * frame;
}

void Input::Reset() {
    // The fresh state reserves its queue again in its constructor, so the capacity is there after
    // a reset too.
    S() = InputState{};
}

}  // namespace Engine
