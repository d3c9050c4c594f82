// StartGameArea: the invisible full-screen area behind the main panel's cards that starts the
// run: a sideways drag of more than 20 pixels (the movement since the previous drag event,
// added up with its sign) announces GameStart. Vertical movement never counts, and a drag
// that goes back and forth cancels out.
#pragma once

#include "engine/ui/PointerEvents.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class StartGameArea : public UIItemBase, public Engine::DragHandler {
public:
    void OnEnable() override;
    void OnDrag(Engine::PointerEventData& e) override;

    /// Horizontal drag added up since the area was enabled or last fired, pixels.
    float GetDistance() const { return _distance; }

private:
    float _distance = 0;
};

}  // namespace Brawnlane
