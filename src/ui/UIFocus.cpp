/*
 * Gives keys and gamepads a focus over the canvas's controls, collected afresh from the object
 * tree on each frame that needs the ring. Update reads the input, CollectButtons picks the panel
 * and fills _buttons, and the focus is kept or reset to FirstButton. Move, start and confirm are
 * then handled in that order, and PlaceRing draws the result. _scope remembers the panel the
 * controls came from, so a change of panel resets the focus.
 */
#include "src/ui/UIFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/game/GameManager.h"
#include "src/game/PauseManager.h"
#include "src/ui/MainPanel.h"
#include "src/ui/StartGameArea.h"
#include "src/ui/UIManager.h"

namespace Brawnlane {

using namespace Engine;

namespace {

constexpr std::size_t kButtonsReserved = 32;

// Corners 0 and 2 are diagonally opposite, so their mean is the centre. A control without a
// RectTransform counts as lying at the origin.
Vector2 CenterOf(const Selectable& b) {
    const auto* rect = b.GetGameObject().GetComponent<RectTransform>();
    if (!rect) return {0, 0};
    Vector3 c[4];
    rect->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

Vector2 DirectionOf(InputAction a) {
    switch (a) {
        case InputAction::Up:
            return {0, 1};
        case InputAction::Down:
            return {0, -1};
        case InputAction::Left:
            return {-1, 0};
        case InputAction::Right:
            return {1, 0};
        default:
            return {0, 0};
    }
}

/// A raycast-taking image on the panel's own object: a cover that takes the whole screen.
bool Covers(const GameObject& panel) {
    const Image* image = panel.GetComponent<Image>();
    return image && image->IsEnabled() && image->RaycastTarget;
}

}  // namespace

void UIFocus::Reflect(TypeBuilder<UIFocus>& t) {
    t.Field("Ring", &UIFocus::Ring).Field("RingMargin", &UIFocus::RingMargin);
}

void UIFocus::Awake() {
    _buttons.reserve(kButtonsReserved);
    PlaceRing(false);
}

bool UIFocus::IsRingShown() const {
    const RectTransform* ring = Ring.Get();
    return ring && ring->GetGameObject().IsActiveSelf();
}

void UIFocus::CollectIn(Transform& t) {
    // A hidden object ends the descent, which leaves out its whole branch. A control that isn't
    // interactable is left out itself, but its children are still searched.
    if (!t.GetGameObject().IsActiveInHierarchy()) return;
    if (Selectable* b = t.GetGameObject().GetComponent<Selectable>();
        b && b->IsInteractable() && (dynamic_cast<Button*>(b) || dynamic_cast<Toggle*>(b)))
        _buttons.push_back(b);
    for (std::size_t i = 0; i < t.GetChildCount(); ++i)
        if (Transform* child = t.GetChild(i)) CollectIn(*child);
}

bool UIFocus::CollectButtons() {
    // Cleared before the early returns, so a false result leaves no controls or panel from an
    // earlier frame.
    _buttons.clear();
    _scope = nullptr;
    // A level being played has no focus: the arrows steer.
    const GameManager* game = GameManager::Existing();
    const PauseManager* pause = PauseManager::Instance();
    // The state can still be Playing during a pause, so the pause test is what lets a paused
    // level's buttons take the focus.
    if (game && game->GetEnumGameState() == EnumGameState::Playing && !(pause && pause->IsPaused()))
        return false;
    Transform* canvas = GetTransform().GetParent();
    if (!canvas) return false;
    const UIManager* ui = UIManager::Instance();
    const GameObject* debug = ui ? ui->DebugPanelGO.Get() : nullptr;
    // Later children are drawn on top, so counting down meets the topmost panel first. The
    // decrement sits in the condition because the unsigned index would wrap below zero.
    for (std::size_t i = canvas->GetChildCount(); i-- > 0;) {
        Transform* panel = canvas->GetChild(i);
        if (!panel || panel == &GetTransform() || !panel->GetGameObject().IsActiveInHierarchy() ||
            &panel->GetGameObject() == debug)
            continue;
        CollectIn(*panel);
        if (!_buttons.empty()) {
            _scope = &panel->GetGameObject();
            return true;
        }
        // Reached only by a panel without usable controls. If it covers the screen the search
        // stops, so keys can't press what lies beneath; otherwise the next panel down is tried.
        if (Covers(panel->GetGameObject())) return false;
    }
    return false;
}

Selectable* UIFocus::FirstButton() const {
    Selectable* best = nullptr;
    Vector2 bestAt{0, 0};
    for (Selectable* b : _buttons) {
        // With controls at (300, 500) and (100, 497), the second is 3 lower, still the same row,
        // and wins by lying further left.
        const Vector2 at = CenterOf(*b);
        // Rows within a few pixels of each other count as one row.
        if (!best || at.y > bestAt.y + 4 || (std::abs(at.y - bestAt.y) <= 4 && at.x < bestAt.x)) {
            best = b;
            bestAt = at;
        }
    }
    return best;
}

bool UIFocus::Move(InputAction action) {
    Selectable* from = _focused.Get();
    const Vector2 dir = DirectionOf(action);
    if (!from || (dir.x == 0 && dir.y == 0)) return false;
    const Vector2 c = CenterOf(*from);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* b : _buttons) {
        if (b == from) continue;
        const Vector2 d = CenterOf(*b) - c;
        // Splits the offset into a part along the direction and a part across it. Going right, a
        // control at (200, 0) from here scores 200 and one at (100, 80) scores 100 + 2 * 80 = 260,
        // so the first wins although the second is nearer.
        const float along = d.x * dir.x + d.y * dir.y;
        // Drops controls beside or behind the focused one.
        if (along <= 1) continue;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Straight ahead beats a nearer button off to the side.
        const float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (!best) return false;
    _focused = best;
    return true;
}

bool UIFocus::StartRunFromMainPanel() {
    UIManager* ui = UIManager::Instance();
    const auto* main = ui ? ui->MainPanel.Get() : nullptr;
    // With another panel holding the focus, the main panel below it can't start the run.
    if (!main || &main->GetGameObject() != _scope.Get()) return false;
    const auto* area = main->GetGameObject().GetComponentInChildren<StartGameArea>();
    if (!area || !area->IsActiveAndEnabled()) return false;
    EventUtil::SendMessage(EventEnum::GameStart);
    return true;
}

void UIFocus::Update() {
    const bool start = Input::GetActionDown(InputAction::Start);
    const bool confirm = Input::GetActionDown(InputAction::Confirm);
    // Count stands for no move. If several directions go down in one frame, the last in the list
    // wins.
    InputAction move = InputAction::Count;
    for (InputAction a :
         {InputAction::Up, InputAction::Down, InputAction::Left, InputAction::Right})
        if (Input::GetActionDown(a)) move = a;
    const bool acting = start || confirm || move != InputAction::Count;
    // The pointer hides the ring; the next key shows it again where the focus is.
    if (!Input::IsUsingKeysOrPad()) _ringWanted = false;
    // Nothing to look at until keys or a pad are used: the frame costs nothing.
    if (!acting && !_ringWanted) {
        if (IsRingShown()) PlaceRing(false);
        return;
    }
    // Must be worked out before the flag is set. It holds back only the move: a start or confirm
    // that brings up the ring still acts in the same frame.
    const bool reveal = acting && !_ringWanted;
    _ringWanted = true;
    // Kept for the comparison below, as CollectButtons overwrites _scope.
    const GameObject* previousScope = _scope.Get();
    if (!CollectButtons()) {
        _focused = nullptr;
        _moved = false;
        PlaceRing(false);
        return;
    }
    Selectable* focused = _focused.Get();
    // A control that was hidden or disabled since the last frame is missing from the fresh list,
    // and the focus then falls back to the first one.
    const bool known =
        focused && std::find(_buttons.begin(), _buttons.end(), focused) != _buttons.end();
    if (!known || _scope.Get() != previousScope) {
        _focused = FirstButton();
        _moved = false;
    }
    // A move that finds no control leaves _moved as it was, so confirm can still start the run.
    if (move != InputAction::Count && !reveal) _moved |= Move(move);
    if (start && StartRunFromMainPanel()) {
        PlaceRing(false);
        // Returning here keeps a confirm in the same frame from announcing the start twice.
        return;
    }
    if (confirm) {
        // Before the player picked a card, Enter and A mean "go".
        if (!_moved && StartRunFromMainPanel()) {
            PlaceRing(false);
            return;
        }
        if (Selectable* b = _focused.Get()) Press(*b);
    }
    // The press may have closed the panel; the next frame finds the new one.
    PlaceRing(_focused.Get() && _focused->IsInteractable() &&
              _focused->GetGameObject().IsActiveInHierarchy());
}

void UIFocus::Press(Selectable& control) {
    // Invoking OnClick runs its listeners directly, including the click sound that UIButton adds.
    if (auto* button = dynamic_cast<Button*>(&control))
        button->OnClick.Invoke();
    else if (auto* toggle = dynamic_cast<Toggle*>(&control))
        toggle->SetIsOn(!toggle->IsOn(), true);
}

void UIFocus::PlaceRing(bool show) {
    RectTransform* ring = Ring.Get();
    if (!ring) return;
    if (ring->GetGameObject().IsActiveSelf() != show) ring->GetGameObject().SetActive(show);
    const Selectable* b = _focused.Get();
    if (!show || !b) return;
    const auto* rect = b->GetGameObject().GetComponent<RectTransform>();
    if (!rect) return;
    Vector3 c[4];
    rect->GetWorldCorners(c);
    const Canvas* canvas = GetGameObject().GetComponentInParent<Canvas>();
    // World corners are divided by the canvas scale to get canvas units. At a scale of 1.5 a
    // control 300 wide gives 200, and a margin of 14 on both sides makes the ring 228 wide. A
    // missing or zero scale counts as 1.
    const float scale = canvas && canvas->GetScaleFactor() > 0 ? canvas->GetScaleFactor() : 1;
    const Vector2 size{std::abs(c[2].x - c[0].x) / scale, std::abs(c[2].y - c[0].y) / scale};
    ring->SetSizeDelta(size + Vector2{2 * RingMargin, 2 * RingMargin});
    ring->SetPosition({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, 0});
}

}  // namespace Brawnlane
