/*
 * Counts quick taps on its button and, when the run is long enough, instantiates the about
 * template under the top canvas. Awake binds the button to TouchDown, which keeps the count and
 * the time of the last tap.
 */
#include "src/services/TouchCo.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace Brawnlane {

using namespace Engine;

void TouchCo::Reflect(TypeBuilder<TouchCo>& t) {
    t.Field("_aboutPrefab", &TouchCo::_aboutPrefab);
}

void TouchCo::Awake() {
    mNum = 0;
    // Real time: the gesture is the same whether the game runs or stands still.
    _laseTime = Time::UnscaledTimeSinceStart();
    if (Image* image = GetComponent<Image>()) image->SetColor({0, 0, 0, 0});
    if (Button* button = GetComponent<Button>())
        button->OnClick.AddListener([this] { TouchDown(); });
}

void TouchCo::TouchDown() {
    const double now = Time::UnscaledTimeSinceStart();
    // mNum counts the taps after the first: a tap following a long pause sets 0, and eight quick
    // ones bring it to 8.
    if (now - _laseTime <= kQuickTap)
        ++mNum;
    else
        mNum = 0;
    _laseTime = now;
    // Equality, not "at least": the tenth quick tap makes mNum 9 and opens no second panel.
    if (mNum != 8 || !_aboutPrefab) return;
    Canvas* top = FindTopCanvas(GetScene());
    if (!top) return;
    Instantiate(*_aboutPrefab, &top->GetTransform(), false, &GetScene());
}

Canvas* TouchCo::FindTopCanvas(Scene& scene) {
    Canvas* best = nullptr;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (!best || c->SortingLayer > best->SortingLayer ||
            (c->SortingLayer == best->SortingLayer && c->SortingOrder > best->SortingOrder))
            best = c;
    }
    return best;
}

}  // namespace Brawnlane
