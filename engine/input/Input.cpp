#include "engine/input/Input.h"

#include "engine/core/Time.h"

namespace Engine {

namespace {

enum class EventKind { Down, Move, Up, Drag };

struct Event {
    EventKind Kind;
    Vector2 Value;
};

struct InputState {
    std::vector<Event> Queue;
    Vector2 Drag{0, 0};
    Vector2 Position{0, 0};
    Vector2 ScreenSize{540, 960};
    bool Down = false;
    bool DownThisFrame = false;
    bool UpThisFrame = false;
    bool KeyLeft = false;
    bool KeyRight = false;
};

InputState& S() {
    static InputState s;
    return s;
}

}  // namespace

Vector2 Input::GetDragDelta() {
    return S().Drag;
}
bool Input::IsPointerDown() {
    return S().Down;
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

void Input::PointerDown(const Vector2& p) {
    S().Queue.push_back({EventKind::Down, p});
}
void Input::PointerMove(const Vector2& p) {
    S().Queue.push_back({EventKind::Move, p});
}
void Input::PointerUp(const Vector2& p) {
    S().Queue.push_back({EventKind::Up, p});
}
void Input::Drag(const Vector2& d) {
    S().Queue.push_back({EventKind::Drag, d});
}
void Input::SetSteerKey(SteerKey key, bool down) {
    (key == SteerKey::Left ? S().KeyLeft : S().KeyRight) = down;
}
void Input::SetScreenSize(const Vector2& size) {
    S().ScreenSize = size;
}

void Input::NewFrame() {
    InputState& s = S();
    s.Drag = {0, 0};
    s.DownThisFrame = false;
    s.UpThisFrame = false;
    for (const Event& e : s.Queue) {
        switch (e.Kind) {
            case EventKind::Down:
                s.Down = true;
                s.DownThisFrame = true;
                s.Position = e.Value;
                break;
            case EventKind::Move:
                if (s.Down) s.Drag += e.Value - s.Position;
                s.Position = e.Value;
                break;
            case EventKind::Up:
                if (s.Down) s.Drag += e.Value - s.Position;
                s.Down = false;
                s.UpThisFrame = true;
                s.Position = e.Value;
                break;
            case EventKind::Drag:
                s.Drag += e.Value;
                break;
        }
    }
    s.Queue.clear();
    const float keys = (s.KeyRight ? 1.0f : 0.0f) - (s.KeyLeft ? 1.0f : 0.0f);
    s.Drag.x += keys * kKeyDragSpeed * Time::UnscaledDeltaTime();
}

void Input::Reset() {
    S() = InputState{};
}

}  // namespace Engine
