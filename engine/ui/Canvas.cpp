/*
 * Sizes and places a canvas so that it covers the screen. Awake makes sure there is a
 * RectTransform and does a first layout. UpdateLayout recomputes the scale factor and, for a root
 * canvas only, writes the rectangle and the transform. Enabling and disabling add the canvas to
 * the scene's UiSystem and take it out.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("SortingLayer", &Canvas::SortingLayer)
        .Field("SortingOrder", &Canvas::SortingOrder)
        .Field("ScaleWithScreenSize", &Canvas::ScaleWithScreenSize)
        .Field("ReferenceResolution", &Canvas::ReferenceResolution)
        .Field("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight);
}

// Looks the component up once and caches it; although const, it adds a RectTransform when the
// object has none.
RectTransform& Canvas::GetRectTransform() const {
    if (RectTransform* r = _rect.Get()) return *r;
    RectTransform* r = GetComponent<RectTransform>();
    if (!r) r = &GetGameObject().AddComponent<RectTransform>();
    _rect = r;
    return *r;
}

bool Canvas::IsRootCanvas() const {
    for (Transform* p = GetTransform().GetParent(); p; p = p->GetParent())
        if (p->GetGameObject().GetComponent<Canvas>()) return false;
    return true;
}

Vector2 Canvas::GetSize() const {
    return GetRectTransform().GetSize();
}

float Canvas::ComputeScaleFactor(const Vector2& screen) const {
    if (!ScaleWithScreenSize || ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0 ||
        screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    // Blending in log space makes a screen twice as wide and half as high come out at 1.
    const float m = Math::Clamp01(MatchWidthOrHeight);
    // A 2160×1920 screen against 1080×1920 gives lw = 1 and lh = 0; a match of 0.5 then yields
    // 2^0.5, about 1.41.
    const float lw = std::log2(screen.x / ReferenceResolution.x);
    const float lh = std::log2(screen.y / ReferenceResolution.y);
    return std::exp2(Math::Lerp(lw, lh, m));
}

void Canvas::UpdateLayout(const Vector2& screenSize) {
    _screen = screenSize;
    _scale = ComputeScaleFactor(screenSize);
    RectTransform& rect = GetRectTransform();
    // A nested canvas keeps its own rectangle and transform; only its stored screen size and scale
    // factor change.
    if (!IsRootCanvas()) {
        rect._drivenByCanvas = false;
        return;
    }
    rect._drivenByCanvas = true;
    rect._anchorMin = rect._anchorMax = {0, 0};
    rect._pivot = {0.5f, 0.5f};
    rect._sizeDelta = screenSize / _scale;
    // An overlay covers the screen wherever its object sits in the scene.
    Transform& t = GetTransform();
    const Vector3 centre{screenSize.x / 2, screenSize.y / 2, 0};
    // Written only on a difference, so a canvas already in place leaves its transform untouched.
    if (t.GetPosition() != centre) t.SetPosition(centre);
    if (t.GetRotation() != Quaternion{1, 0, 0, 0}) t.SetRotation(Quaternion{1, 0, 0, 0});
    Vector3 parentScale{1, 1, 1};
    if (Transform* p = t.GetParent()) parentScale = p->GetLossyScale();
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
    // Cancels the parent's scale: a factor of 2 under a parent scaled by 4 gives a local 0.5.
    const Vector3 local{safeDiv(_scale, parentScale.x), safeDiv(_scale, parentScale.y),
                        safeDiv(1, parentScale.z)};
    if (t.GetLocalScale() != local) t.SetLocalScale(local);
}

void Canvas::Awake() {
    // Shared by all canvases and starting at 1, so index 0 means Awake has not run.
    static std::uint64_t next = 1;
    _creationIndex = next++;
    GetRectTransform();
    UpdateLayout(Input::GetScreenSize());
}

void Canvas::OnEnable() {
    UiSystem::Of(GetScene()).AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (auto* ui = GetScene().GetSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

}  // namespace Engine
