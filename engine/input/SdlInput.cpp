#include "engine/input/SdlInput.h"

#include "engine/input/Input.h"

namespace Engine {

namespace {

struct Keys {
    bool LeftArrow = false, A = false, RightArrow = false, D = false;
};
Keys& HeldKeys() {
    static Keys keys;
    return keys;
}

Vector2 FromWindow(int x, int y, const SdlInput::View& v) {
    const float sx = float(v.PixelWidth) / float(std::max(1, v.WindowWidth));
    const float sy = float(v.PixelHeight) / float(std::max(1, v.WindowHeight));
    return {float(x) * sx, float(v.PixelHeight) - float(y) * sy};
}

Vector2 FromTouch(float x, float y, const SdlInput::View& v) {
    return {x * float(v.PixelWidth), (1.0f - y) * float(v.PixelHeight)};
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
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Input::PointerDown(FromWindow(e.button.x, e.button.y, view));
            else
                Input::PointerUp(FromWindow(e.button.x, e.button.y, view));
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
            if (e.type == SDL_FINGERDOWN)
                Input::FingerDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                Input::FingerMove(id, p);
            else
                Input::FingerUp(id, p);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) return false;
            return SetKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                HeldKeys() = {};
                Input::ReleaseAll();
                return true;
            }
            return false;
        default:
            return false;
    }
}

void SdlInput::Reset() {
    HeldKeys() = {};
}

}  // namespace Engine
