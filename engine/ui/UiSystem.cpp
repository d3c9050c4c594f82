#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/InputField.h"

namespace Engine {

// Index
//   [SECTION] Canvases and layout
//   [SECTION] Hierarchy walk and raycast
//   [SECTION] Event dispatch
//   [SECTION] Pointer
//   [SECTION] Focus and text entry
//   [SECTION] Draw list

namespace {

struct TextEntry {
    bool IsKey = false;
    UiKey Key = UiKey::Enter;
    std::string Text;
};

std::vector<TextEntry>& TextQueue() {
    static std::vector<TextEntry> queue;
    return queue;
}

}  // namespace

UiSystem& UiSystem::Of(Scene& scene) {
    if (UiSystem* ui = scene.GetSystem<UiSystem>()) return *ui;
    scene.GetOrAddSystem<InputSystem>();
    return scene.GetOrAddSystem<UiSystem>();
}

// [SECTION] Canvases and layout

void UiSystem::AddCanvas(Canvas& canvas) {
    const Ref<Canvas> ref(canvas);
    if (std::find(_canvases.begin(), _canvases.end(), ref) == _canvases.end())
        _canvases.push_back(ref);
    // The lists a frame refills, sized while the scene loads rather than on the first touch.
    _sorted.reserve(_canvases.capacity());
    if (_hits.capacity() < kHitsReserved) _hits.reserve(kHitsReserved);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    const Ref<Canvas> ref(canvas);
    std::erase(_canvases, ref);
}

std::vector<Canvas*> UiSystem::GetCanvases() const {
    return SortedCanvases();
}

const std::vector<Canvas*>& UiSystem::SortedCanvases() const {
    // Refilled in place and sorted by insertion (a handful of canvases, mostly in order
    // already): the frame's layout, drawing and hit tests run without a heap allocation.
    _sorted.clear();
    for (const Ref<Canvas>& r : _canvases)
        if (Canvas* c = r.Get(); c && c->IsActiveAndEnabled() && c->IsRootCanvas())
            _sorted.push_back(c);
    const auto before = [](const Canvas* a, const Canvas* b) {
        if (a->SortingLayer != b->SortingLayer) return a->SortingLayer < b->SortingLayer;
        if (a->SortingOrder != b->SortingOrder) return a->SortingOrder < b->SortingOrder;
        return a->GetCreationIndex() < b->GetCreationIndex();
    };
    for (std::size_t i = 1; i < _sorted.size(); ++i)
        for (std::size_t j = i; j > 0 && before(_sorted[j], _sorted[j - 1]); --j)
            std::swap(_sorted[j], _sorted[j - 1]);
    return _sorted;
}

void UiSystem::UpdateLayout() {
    std::erase_if(_canvases, [](const Ref<Canvas>& r) { return !r; });
    const Vector2 screen = Input::GetScreenSize();
    for (Canvas* c : SortedCanvases()) {
        c->UpdateLayout(screen);
        c->GetRectTransform().SyncTree();
    }
}

// [SECTION] Hierarchy walk and raycast

template <typename Fn>
void UiSystem::Walk(GameObject& object, float alpha, bool blocks, Fn&& fn) {
    if (!object.IsActiveInHierarchy()) return;
    if (const CanvasGroup* g = object.GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) {
        if (g->IgnoreParentGroups) {
            alpha = g->GetAlpha();
            blocks = g->BlocksRaycasts;
        } else {
            alpha *= g->GetAlpha();
            blocks = blocks && g->BlocksRaycasts;
        }
    }
    for (std::size_t i = 0; i < object.GetComponentCount(); ++i)
        if (auto* gr = dynamic_cast<Graphic*>(&object.GetComponentAt(i));
            gr && gr->IsActiveAndEnabled())
            fn(*gr, alpha, blocks);
    Transform& t = object.GetTransform();
    for (std::size_t i = 0; i < t.GetChildCount(); ++i)
        Walk(t.GetChild(i)->GetGameObject(), alpha, blocks, fn);
}

void UiSystem::CollectTargets(std::vector<Hit>& out) {
    for (Canvas* c : SortedCanvases())
        Walk(c->GetGameObject(), 1.0f, true, [&out](Graphic& g, float, bool blocks) {
            out.push_back({&g, blocks});
        });
}

GameObject* UiSystem::Raycast(const Vector2& point) {
    std::vector<Hit>& targets = _hits;  // kept: a hit test each frame allocates nothing
    targets.clear();
    CollectTargets(targets);
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (it->Blocks && it->G->RaycastTarget &&
            it->G->GetRectTransform().ContainsScreenPoint(point))
            return &it->G->GetGameObject();
    return nullptr;
}

// [SECTION] Event dispatch

namespace {

template <typename H>
bool HasHandler(const GameObject& go) {
    for (std::size_t i = 0; i < go.GetComponentCount(); ++i) {
        Component& c = go.GetComponentAt(i);
        if (c.IsActiveAndEnabled() && dynamic_cast<H*>(&c)) return true;
    }
    return false;
}

// The nearest object from `from` up the hierarchy with an enabled handler of kind H.
template <typename H>
GameObject* FindHandler(GameObject* from) {
    for (Transform* t = from ? &from->GetTransform() : nullptr; t; t = t->GetParent())
        if (HasHandler<H>(t->GetGameObject())) return &t->GetGameObject();
    return nullptr;
}

// Calls `fn` on every enabled handler of kind H of `go`; handlers may destroy anything.
template <typename H, typename Fn>
void Send(GameObject* go, Fn&& fn) {
    if (!go) return;
    std::vector<ObjectHandle> handles;
    for (std::size_t i = 0; i < go->GetComponentCount(); ++i)
        handles.push_back(go->GetComponentAt(i).GetHandle());
    for (ObjectHandle h : handles) {
        auto* c = static_cast<Component*>(ObjectRegistry::Resolve(h));
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<H*>(c)) {
            try {
                fn(*handler);
            } catch (const std::exception& e) {
                // The handler may have destroyed its component before it failed.
                const auto* alive = static_cast<Component*>(ObjectRegistry::Resolve(h));
                Log::Error("pointer handler of {} failed: {}",
                           alive ? alive->Describe() : "a destroyed component", e.what());
            }
        }
    }
}

}  // namespace

// [SECTION] Pointer

void UiSystem::Press(const Vector2& pos) {
    GameObject* hit = Raycast(pos);
    _event = PointerEventData{};
    _event.Position = _event.PressPosition = pos;
    _event.Hit = hit;
    GameObject* down = FindHandler<PointerDownHandler>(hit);
    GameObject* click = FindHandler<PointerClickHandler>(hit);
    GameObject* press = down ? down : click;
    _pressObject = press;
    _clickObject = click;
    _dragObject = FindHandler<DragHandler>(hit);
    _event.PointerPress = press;
    _event.PointerDrag = _dragObject;
    _pressActive = true;
    _dragging = false;
    _eligibleForClick = true;
    _lastDragPosition = pos;
    // Ending an edit runs its handlers, which may destroy what was just pressed: from here on
    // only the references are read.
    if (_selected && _selected.Get() != press) Select(nullptr);
    if (down)
        Send<PointerDownHandler>(_pressObject.Get(),
                                 [this](PointerDownHandler& h) { h.OnPointerDown(_event); });
}

void UiSystem::Move(const Vector2& pos) {
    _event.Position = pos;
    GameObject* drag = _dragObject.Get();
    if (drag && !_dragging && glm::length(pos - _event.PressPosition) >= DragThreshold) {
        _dragging = true;
        _event.Dragging = true;
        _event.Delta = {0, 0};
        Send<BeginDragHandler>(drag, [this](BeginDragHandler& h) { h.OnBeginDrag(_event); });
        // A drag of another object than the pressed one takes the press over: no click.
        if (_pressObject.Get() != drag) {
            Send<PointerUpHandler>(_pressObject.Get(),
                                   [this](PointerUpHandler& h) { h.OnPointerUp(_event); });
            _eligibleForClick = false;
            _pressObject = nullptr;
            _event.PointerPress = nullptr;
        }
    }
    if (_dragging && pos != _lastDragPosition) {
        _event.Delta = pos - _lastDragPosition;
        _lastDragPosition = pos;
        Send<DragHandler>(_dragObject.Get(), [this](DragHandler& h) { h.OnDrag(_event); });
    }
}

void UiSystem::Release(const Vector2& pos) {
    _event.Position = pos;
    // Held by reference: the up handlers may destroy what lies under the pointer.
    const Ref<GameObject> hit = Raycast(pos);
    _event.Hit = hit;
    _pressActive = false;
    Send<PointerUpHandler>(_pressObject.Get(),
                           [this](PointerUpHandler& h) { h.OnPointerUp(_event); });
    GameObject* click = _clickObject.Get();
    if (_eligibleForClick && click && FindHandler<PointerClickHandler>(hit.Get()) == click)
        Send<PointerClickHandler>(click,
                                  [this](PointerClickHandler& h) { h.OnPointerClick(_event); });
    if (_dragging)
        Send<EndDragHandler>(_dragObject.Get(), [this](EndDragHandler& h) { h.OnEndDrag(_event); });
    _dragging = false;
    _pressObject = _clickObject = _dragObject = nullptr;
}

void UiSystem::ProcessPointer() {
    const bool down = Input::GetPointerDownThisFrame();
    const bool up = Input::GetPointerUpThisFrame();
    const bool held = Input::IsPointerDown();
    const Vector2 pos = Input::GetPointerPosition();
    // Up then down within one frame (a quick second tap): end the old press first.
    if (_pressActive && up && (!down || held)) {
        Move(pos);
        Release(pos);
    }
    if (down && !_pressActive) Press(pos);
    if (_pressActive) Move(pos);
    // Down then up within one frame, or an up that was never seen: release now.
    if (_pressActive && !held) Release(pos);
}

// [SECTION] Focus and text entry

void UiSystem::Select(GameObject* object) {
    GameObject* old = _selected.Get();
    if (old == object) return;
    const Ref<GameObject> next = object;
    _selected = object;
    if (old)
        if (auto* field = old->GetComponent<InputField>()) field->SetFocused(false);
    // The end of the old edit may have destroyed the object to focus.
    if (GameObject* now = next.Get())
        if (auto* field = now->GetComponent<InputField>()) field->SetFocused(true);
}

bool UiSystem::WantsTextInput() const {
    const GameObject* s = _selected.Get();
    const InputField* field = s ? s->GetComponent<InputField>() : nullptr;
    return field && field->IsFocused();
}

void UiSystem::QueueText(std::string utf8) {
    TextQueue().push_back({false, UiKey::Enter, std::move(utf8)});
}

void UiSystem::QueueKey(UiKey key) {
    TextQueue().push_back({true, key, {}});
}

void UiSystem::ProcessTextInput() {
    std::vector<TextEntry> entries;
    entries.swap(TextQueue());
    for (const TextEntry& e : entries) {
        GameObject* s = _selected.Get();
        InputField* field = s ? s->GetComponent<InputField>() : nullptr;
        if (!field || !field->IsInteractable()) return;
        if (!e.IsKey)
            field->AppendText(e.Text);
        else if (e.Key == UiKey::Backspace)
            field->Backspace();
        else
            Select(nullptr);
    }
}

void UiSystem::OnFrameStart() {
    ImmediateGui::BeginFrame();
    UpdateLayout();
    ProcessTextInput();
    ProcessPointer();
}

// [SECTION] Draw list

void UiSystem::AddGuiDrawer(Component& owner, std::function<void()> draw) {
    _guiDrawers.push_back({owner.GetHandle(), std::move(draw)});
}

void UiSystem::BuildDrawList(UiDrawList& out) {
    out.Clear();
    UpdateLayout();
    for (Canvas* c : SortedCanvases()) {
        UiDrawContext ctx;
        ctx.List = &out;
        ctx.CanvasScale = c->GetScaleFactor();
        Walk(c->GetGameObject(), 1.0f, true, [&ctx](Graphic& g, float alpha, bool) {
            ctx.Alpha = alpha;
            g.AppendTo(ctx);
        });
    }
    out.OverlayStart = out.Quads.size();

    // Labels of this pass go on top of those asked for during the frame, then are dropped:
    // the next pass asks for them again.
    const std::size_t frameLabels = ImmediateGui::FrameLabels().size();
    std::erase_if(_guiDrawers, [](const auto& d) { return !ObjectRegistry::Resolve(d.first); });
    // Drawers added during the walk draw from the next pass on.
    for (std::size_t i = 0, n = _guiDrawers.size(); i < n; ++i) {
        const auto& [owner, draw] = _guiDrawers[i];
        auto* c = static_cast<Component*>(ObjectRegistry::Resolve(owner));
        if (!c || !c->IsActiveAndEnabled()) continue;
        try {
            draw();
        } catch (const std::exception& e) {
            const auto* alive = static_cast<Component*>(ObjectRegistry::Resolve(owner));
            Log::Error("GUI drawer of {} failed: {}",
                       alive ? alive->Describe() : "a destroyed component", e.what());
        }
    }
    const float screenH = Input::GetScreenSize().y;
    for (const GuiLabel& l : ImmediateGui::FrameLabels()) {
        if (l.Text.empty() || l.FontSize <= 0 || l.TextColor.a <= 0) continue;
        UiQuad q;
        q.Kind = UiQuadKind::Text;
        q.Tint = l.TextColor;
        const float bottom = screenH - l.Rect.Y - l.Rect.Height;
        q.Corners[0] = {l.Rect.X, bottom};
        q.Corners[1] = {l.Rect.X + l.Rect.Width, bottom};
        q.Corners[2] = {l.Rect.X + l.Rect.Width, bottom + l.Rect.Height};
        q.Corners[3] = {l.Rect.X, bottom + l.Rect.Height};
        UiTextRun run;
        run.Text = l.Text;
        run.PixelSize = l.FontSize;
        run.Anchor = l.Alignment;
        q.TextIndex = static_cast<int>(out.Texts.size());
        out.Texts.push_back(std::move(run));
        out.Quads.push_back(q);
    }
    ImmediateGui::TruncateTo(frameLabels);
}

}  // namespace Engine
