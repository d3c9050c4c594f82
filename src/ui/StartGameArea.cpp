/*
 * Sums sideways drag movement and sends GameStart past 20 pixels either way; zeroing on enable
 * keeps an earlier drag's remainder from counting.
 */
#include "src/ui/StartGameArea.h"

#include <cmath>

#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"

namespace Brawnlane {

using namespace Engine;

void StartGameArea::OnEnable() {
    UIItemBase::OnEnable();
    _distance = 0;
}

void StartGameArea::OnDrag(PointerEventData& e) {
    _distance += e.Delta.x;
    if (std::abs(_distance) <= 20) return;
    _distance = 0;
    EventUtil::SendMessage(EventEnum::GameStart);
}

}  // namespace Brawnlane
