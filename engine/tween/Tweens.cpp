/*
 * Builds the tweens that game code starts and hands each one to the TweenManager of the target's
 * scene. Plain value tweens go through To with a getter and a setter that hold the component by
 * reference. Look-at, punch and path tweens instead take a pooled core of their own type, fill in
 * its fields and pass it to AddCore, which sets duration and target and gives the core away. These
 * cores read the subject's state in Capture, and the punch and path cores work out every later
 * value from that captured state in Apply.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Turns toward a point; the end rotation is found when the tween starts.
class LookAtTween final : public ValueTween<Quaternion> {
public:
    Transform* Subject = nullptr;
    Vector3 Point{0, 0, 0};
    Vector3 Up{0, 1, 0};

    // Puts every field back to its default, so that a core taken again carries nothing over from
    // its last tween.
    void Reset() override {
        ValueTween<Quaternion>::Reset();
        Subject = nullptr;
        Point = {0, 0, 0};
        Up = {0, 1, 0};
    }

protected:
    void Capture() override {
        // The base goes first, since the fallback below reads Start.
        ValueTween<Quaternion>::Capture();
        const Vector3 dir = Point - Subject->GetPosition();
        // A point within 1e-6 of the subject gives no direction to look in, so the end becomes the
        // start rotation and nothing turns.
        End = glm::length(dir) > 1e-6f ? Math::LookRotation(dir, Up) : Start;
    }
};

class PunchTween final : public TweenCore {
public:
    Transform* Subject = nullptr;
    Vector3 Punch{0, 0, 0};
    std::vector<float> Keys;  // multiples of Punch at evenly spaced moments, 0 at both ends

    // Makes swings + 2 keys, odd ones along Punch and even ones against it. Vibrato 4 with
    // elasticity 0.5 gives 0, 1, -0.375, 0.5, -0.125, 0.
    void BuildKeys(int vibrato, float elasticity) {
        // Zero or negative vibrato counts as one swing, which also keeps the division by swings
        // defined.
        const int swings = std::max(1, vibrato);
        elasticity = Math::Clamp01(elasticity);
        Keys.assign(1, 0.0f);
        for (int i = 1; i <= swings; ++i) {
            const float amplitude = 1.0f - float(i - 1) / float(swings);
            Keys.push_back(i % 2 == 1 ? amplitude : -amplitude * elasticity);
        }
        Keys.push_back(0.0f);
    }

    void Reset() override {
        TweenCore::Reset();
        Subject = nullptr;
        Punch = {0, 0, 0};
        Keys.clear();
        _start = {1, 1, 1};
    }

protected:
    void Capture() override { _start = Subject->GetLocalScale(); }
    void Apply(float e) override {
        // An ease may overshoot 0..1, and a position outside that range has no key to read.
        e = Math::Clamp01(e);
        // With 6 keys, e = 0.5 gives pos 2.5, halfway between Keys[2] and Keys[3].
        const float pos = e * float(Keys.size() - 1);
        const std::size_t i = std::min(static_cast<std::size_t>(pos), Keys.size() - 1);
        float k = Keys[i];
        // At e = 1 the index is the last key, which is 0 and has no next key to blend with, so the
        // scale lands exactly on _start.
        if (i + 1 < Keys.size()) {
            const float f = pos - float(i);
            // The cosine brings the speed to zero at each key, so the swings turn round smoothly.
            const float smooth = (1 - std::cos(3.14159265f * f)) / 2;
            k = Keys[i] + (Keys[i + 1] - Keys[i]) * smooth;
        }
        // The punch is added, not multiplied: 0.2 on a start scale of 2 peaks at 2.2.
        Subject->SetLocalScale(_start + Punch * k);
    }

private:
    Vector3 _start{1, 1, 1};
};

class PathTween final : public TweenCore {
public:
    Transform* Subject = nullptr;
    std::vector<Vector3> Points;
    PathOptions Options;

    void Reset() override {
        TweenCore::Reset();
        Subject = nullptr;
        Points.clear();
        Options = {};
        _path.clear();
        _lengths.clear();
    }

protected:
    // Puts the current position in front of the given points and sums up distances. _lengths[i] is
    // the way from the start to _path[i], so both vectors have the same size: stops at 0, 3 and 7
    // units along a line give 0, 3, 7.
    void Capture() override {
        _path.clear();
        _path.push_back(Options.Local ? Subject->GetLocalPosition() : Subject->GetPosition());
        _path.insert(_path.end(), Points.begin(), Points.end());
        _lengths.assign(1, 0.0f);
        for (std::size_t i = 1; i < _path.size(); ++i)
            _lengths.push_back(_lengths.back() + glm::length(_path[i] - _path[i - 1]));
    }
    void Apply(float e) override {
        // Without given points there is only the start position and no segment to move along.
        if (_path.size() < 2) return;
        e = Math::Clamp01(e);
        const float total = _lengths.back();
        std::size_t seg = 1;
        // Kept as it is at e = 1 or when the path has no length, so the end point is hit without
        // rounding error.
        Vector3 p = _path.back();
        if (e < 1 && total > 0) {
            const float d = e * total;
            // Finds the segment that holds distance d. With lengths 0, 3, 7 and e = 0.5, d is 3.5,
            // seg becomes 2 and f is (3.5 - 3) / 4 = 0.125.
            while (seg + 1 < _path.size() && _lengths[seg] < d)
                ++seg;
            const float len = _lengths[seg] - _lengths[seg - 1];
            // The length is zero at e = 0 when the first point equals the start position.
            const float f = len > 0 ? (d - _lengths[seg - 1]) / len : 1.0f;
            p = TweenMath::Lerp(_path[seg - 1], _path[seg], f);
        } else {
            // At the end: face along the last segment that has a length.
            seg = _path.size() - 1;
            // Stops at segment 1 even if that is empty too; the length test below then leaves the
            // rotation alone.
            while (seg > 1 && _lengths[seg] - _lengths[seg - 1] <= 0)
                --seg;
        }
        if (Options.Local)
            Subject->SetLocalPosition(p);
        else
            Subject->SetPosition(p);
        if (Options.LookAlongPath) {
            const Vector3 dir = _path[seg] - _path[seg - 1];
            if (glm::length(dir) > 1e-6f) {
                const Quaternion q = Math::LookRotation(dir, Options.Up);
                if (Options.Local)
                    Subject->SetLocalRotation(q);
                else
                    Subject->SetRotation(q);
            }
        }
    }

private:
    std::vector<Vector3> _path;
    std::vector<float> _lengths;
};

// Takes ownership of the core, so fields of the concrete type must be filled in before the call.
// The target is kept as a handle, not a pointer.
template <typename T>
Tween AddCore(Component& target, std::unique_ptr<T> core, float duration) {
    core->Duration = duration;
    core->Target = target.GetHandle();
    return TweenManager::Of(target.GetScene()).Add(std::move(core));
}

}  // namespace

// [SECTION] Transforms

Tween Tweens::Move(Transform& t, const Vector3& end, float duration) {
    return To<Vector3>(
        t, [&t] { return t.GetPosition(); }, [&t](const Vector3& v) { t.SetPosition(v); }, end,
        duration);
}

// Reads the whole position at each step and replaces only y, so x and z stay free for other code
// or tweens to change meanwhile.
Tween Tweens::MoveY(Transform& t, float endY, float duration) {
    return To<float>(
        t, [&t] { return t.GetPosition().y; },
        [&t](const float& y) {
            Vector3 p = t.GetPosition();
            p.y = y;
            t.SetPosition(p);
        },
        endY, duration);
}

Tween Tweens::LocalMove(Transform& t, const Vector3& end, float duration) {
    return To<Vector3>(
        t, [&t] { return t.GetLocalPosition(); }, [&t](const Vector3& v) { t.SetLocalPosition(v); },
        end, duration);
}

// The angles become a quaternion at once, so whole turns are lost: an end of 370 degrees is the
// same as 10.
Tween Tweens::Rotate(Transform& t, const Vector3& endEuler, float duration) {
    return To<Quaternion>(
        t, [&t] { return t.GetRotation(); }, [&t](const Quaternion& q) { t.SetRotation(q); },
        Math::Euler(endEuler), duration);
}

Tween Tweens::LocalRotate(Transform& t, const Vector3& endEuler, float duration) {
    return To<Quaternion>(
        t, [&t] { return t.GetLocalRotation(); },
        [&t](const Quaternion& q) { t.SetLocalRotation(q); }, Math::Euler(endEuler), duration);
}

// End is not set here, because LookAtTween finds it in Capture from where the subject is by then.
// The point is a copy, so a moving object is not followed.
Tween Tweens::LookAt(Transform& t, const Vector3& worldPoint, float duration, const Vector3& up) {
    auto core = TweenPool<LookAtTween>::Take();
    core->Subject = &t;
    core->Point = worldPoint;
    core->Up = up;
    core->Getter = [&t] { return t.GetRotation(); };
    core->Setter = [&t](const Quaternion& q) { t.SetRotation(q); };
    return AddCore(t, std::move(core), duration);
}

Tween Tweens::Scale(Transform& t, const Vector3& end, float duration) {
    return To<Vector3>(
        t, [&t] { return t.GetLocalScale(); }, [&t](const Vector3& v) { t.SetLocalScale(v); }, end,
        duration);
}

Tween Tweens::Scale(Transform& t, float end, float duration) {
    return Scale(t, Vector3{end, end, end}, duration);
}

Tween Tweens::PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato,
                         float elasticity) {
    auto core = TweenPool<PunchTween>::Take();
    core->Subject = &t;
    core->Punch = punch;
    // Must happen before the core is handed over, as Apply counts on the keys being there.
    core->BuildKeys(vibrato, elasticity);
    return AddCore(t, std::move(core), duration);
}

Tween Tweens::Path(Transform& t, std::vector<Vector3> points, float duration,
                   const PathOptions& options) {
    auto core = TweenPool<PathTween>::Take();
    core->Subject = &t;
    core->Points = std::move(points);
    core->Options = options;
    return AddCore(t, std::move(core), duration);
}

// [SECTION] UI

Tween Tweens::ColorTo(Graphic& g, const Color& end, float duration) {
    return To<Color>(
        g, [&g] { return g.GetColor(); }, [&g](const Color& c) { g.SetColor(c); }, end, duration);
}

// Changes alpha alone, while ColorTo writes alpha as well; with both running on one graphic, the
// last to write decides the alpha.
Tween Tweens::Fade(Graphic& g, float alpha, float duration) {
    return To<float>(
        g, [&g] { return g.GetAlpha(); }, [&g](const float& a) { g.SetAlpha(a); }, alpha, duration);
}

// The group clamps to 0..1, so an overshooting ease is cut off here, whereas a Graphic stores the
// alpha as given.
Tween Tweens::Fade(CanvasGroup& group, float alpha, float duration) {
    return To<float>(
        group, [&group] { return group.GetAlpha(); },
        [&group](const float& a) { group.SetAlpha(a); }, alpha, duration);
}

Tween Tweens::Fill(Image& image, float amount, float duration) {
    return To<float>(
        image, [&image] { return image.GetFillAmount(); },
        [&image](const float& a) { image.SetFillAmount(a); }, amount, duration);
}

Tween Tweens::AnchorPos(RectTransform& rect, const Vector2& end, float duration) {
    return To<Vector2>(
        rect, [&rect] { return rect.GetAnchoredPosition(); },
        [&rect](const Vector2& v) { rect.SetAnchoredPosition(v); }, end, duration);
}

// [SECTION] By target

int Tweens::Kill(Component& target, bool complete) {
    return TweenManager::Of(target.GetScene()).Kill(target, complete);
}

int Tweens::Pause(Component& target) {
    return TweenManager::Of(target.GetScene()).Pause(target);
}

int Tweens::Play(Component& target) {
    return TweenManager::Of(target.GetScene()).Play(target);
}

}  // namespace Engine
