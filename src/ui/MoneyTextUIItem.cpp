/*
 * Keeps the counter's text equal to the gold that DataManager reports. Awake finds the text and
 * subscribes, Start writes the first value, and OnDestroy removes both listeners, so they stay
 * registered while the object is inactive.
 */
#include "src/ui/MoneyTextUIItem.h"

#include <string>

#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"
#include "src/data/DataManager.h"
#include "src/ui/SpawnerPanel.h"

namespace Brawnlane {

using namespace Engine;

void MoneyTextUIItem::Awake() {
    UIItemBase::Awake();
    MoneyText = GetComponent<Text>();
    EventUtil::AddListener(EventUIEnum::UpdateGoldText, this, &MoneyTextUIItem::UpdateGoldText);
    EventUtil::AddListener(EventEnum::InitLevelSceneEnd, this, &MoneyTextUIItem::UpdateGoldText);
}

void MoneyTextUIItem::Start() {
    UIItemBase::Start();
    UpdateGoldText();
    SpawnerPanel* spawner = SpawnerPanel::Instance();
    // Just an empty target is filled, so one assigned elsewhere, or by a counter that started
    // earlier, is kept.
    if (spawner && !spawner->DiamondParentRect) spawner->DiamondParentRect = _rect;
}

void MoneyTextUIItem::OnDestroy() {
    EventUtil::RemoveListener(EventUIEnum::UpdateGoldText, this, &MoneyTextUIItem::UpdateGoldText);
    EventUtil::RemoveListener(EventEnum::InitLevelSceneEnd, this, &MoneyTextUIItem::UpdateGoldText);
}

void MoneyTextUIItem::UpdateGoldText() {
    const DataManager* data = DataManager::Instance();
    if (MoneyText && data) MoneyText->SetText(std::to_string(data->GetPlayerGold()));
}

}  // namespace Brawnlane
