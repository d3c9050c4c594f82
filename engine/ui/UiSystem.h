// UiSystem: the scene system behind the UI canvases. At the start of each frame (right after
// input) it lays the canvases out for the current screen size, hands typed text to the
// focused input field and routes the pointer: a press goes to the top-most graphic that takes
// pointer events (canvases by sorting layer and order, then hierarchy order within a canvas:
// later siblings lie on top), and from there to the nearest object up the hierarchy with a
// handler for the event. Down, up, click, begin drag, drag and end drag are sent as described
// in PointerEvents.h; a drag begins once the pointer has moved DragThreshold pixels from the
// press. It also builds the frame's draw list: the canvases, then the immediate overlay.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

enum class UiKey { Backspace, Enter };

class UiSystem : public SceneSystem {
public:
    /// The scene's UI system, created on first use (after the scene's input system, so that it
    /// sees each frame's pointer state).
    static UiSystem& Of(Scene& scene);

    /// Pixels the pointer must travel from the press before a drag begins.
    float DragThreshold = 10;

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    /// Enabled root canvases in drawing order.
    std::vector<Canvas*> GetCanvases() const;
    /// Lays every canvas out for the current screen size.
    void UpdateLayout();

    /// The top-most graphic at a screen point that takes pointer events, or null.
    GameObject* Raycast(const Vector2& screenPoint);

    /// The focused object (an input field), or null; focusing another ends the edit of the
    /// previous one.
    void Select(GameObject* object);
    GameObject* GetSelected() const { return _selected.Get(); }
    /// True while an input field is focused (the platform then shows its keyboard).
    bool WantsTextInput() const;

    /// Typed text and editing keys, from the platform; given to the focused field at the
    /// start of the next frame.
    static void QueueText(std::string utf8);
    static void QueueKey(UiKey key);

    /// Calls `draw` in every overlay pass while `owner` is active and enabled; labels drawn
    /// there go on top of everything (ImmediateGui).
    void AddGuiDrawer(Component& owner, std::function<void()> draw);

    /// The frame's UI in drawing order: canvases, then the overlay.
    void BuildDrawList(UiDrawList& out);

    void OnFrameStart() override;

private:
    struct Hit {
        Graphic* G;
        bool Blocks;
    };
    template <typename Fn>
    void Walk(GameObject& object, float alpha, bool blocks, Fn&& fn);
    void CollectTargets(std::vector<Hit>& out);
    /// The active root canvases in drawing order, in a list kept between calls.
    const std::vector<Canvas*>& SortedCanvases() const;
    void ProcessTextInput();
    void ProcessPointer();
    void Press(const Vector2& pos);
    void Move(const Vector2& pos);
    void Release(const Vector2& pos);

    std::vector<Ref<Canvas>> _canvases;
    mutable std::vector<Canvas*> _sorted;  // SortedCanvases' kept list
    std::vector<Hit> _hits;                // Raycast's kept list
    static constexpr std::size_t kHitsReserved = 256;
    // A deque: a drawer added while the drawers run leaves the running one where it is, so the
    // walk needs no copy of the list (and the frame no allocation).
    std::deque<std::pair<ObjectHandle, std::function<void()>>> _guiDrawers;

    // The press in progress.
    bool _pressActive = false;
    bool _dragging = false;
    bool _eligibleForClick = false;
    PointerEventData _event;
    Ref<GameObject> _pressObject;
    Ref<GameObject> _clickObject;
    Ref<GameObject> _dragObject;
    Vector2 _lastDragPosition{0, 0};
    Ref<GameObject> _selected;
};

}  // namespace Engine
