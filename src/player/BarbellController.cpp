/*
 * Holds discs in two lists, innermost first, and turns a disc's index in its list into a position
 * along the bar's local x, negative on the left. Adding and removing call FitBar, which sizes the
 * shaft, caps and box to the fuller end. Taking a disc off a list and letting it go are separate
 * steps: the lists change here, while the disc's own methods reparent it and make it fall or fly.
 * Awake has to run before discs are added, since it finds the parts and measures the resting
 * length.
 */
#include "src/player/BarbellController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "src/core/GameLayer.h"
#include "src/core/ResManager.h"
#include "src/data/DataManager.h"
#include "src/player/DiscItem.h"

namespace Brawnlane {

using namespace Engine;

namespace {

constexpr float kEffectLifetime = 2;
constexpr float kBarMass = 5;
/// How far the shaft runs on past the outermost disc's slot.
constexpr float kBarOverhang = 0.15f;

}  // namespace

void BarbellController::Reflect(TypeBuilder<BarbellController>& t) {
    t.Field("InitNum", &BarbellController::InitNum);
}

void BarbellController::Awake() {
    ItemBaseObj::Awake();
    if (Collider* c = _collider.Get()) c->SetEnabled(false);
    Transform& t = GetTransform();
    _shaft = t.Find("Bar");
    _capL = t.Find("Cap L");
    _capR = t.Find("Cap R");
    // Measured before FitBar has moved the cap. With no right cap it stays 0, and FitBar then
    // leaves the bar alone.
    if (Transform* cap = _capR.Get()) _halfLength = std::abs(cap->GetLocalPosition().x);
}

void BarbellController::FitBar() {
    if (!(_halfLength > 0)) return;
    const std::size_t most = std::max(_leftBar.size(), _rightBar.size());
    // With the default geometry, 20 discs on an end reach 0.75 + 0.08 * 19 + 0.15 = 2.42. Testing
    // most first keeps most - 1 from wrapping round on an empty bar.
    const float outer =
        most ? _centerWidthHalf + _discWidth * float(most - 1) + kBarOverhang : 0.0f;
    const float half = std::max(_halfLength, outer);
    if (Transform* shaft = _shaft.Get()) {
        Vector3 scale = shaft->GetLocalScale();
        // Replaces y instead of multiplying it, so repeated calls do not add up: a resting half
        // length of 2.2 and a reach of 2.42 give 1.1.
        scale.y = half / _halfLength;  // the shaft's length runs along its own y
        shaft->SetLocalScale(scale);
    }
    if (Transform* cap = _capL.Get()) cap->SetLocalPosition({-half, 0, 0});
    if (Transform* cap = _capR.Get()) cap->SetLocalPosition({half, 0, 0});
    if (auto* box = dynamic_cast<BoxCollider*>(_collider.Get())) {
        Vector3 size = box->GetSize();
        size.x = 2 * half;
        box->SetSize(size);
    }
}

float BarbellController::GetBarHalfLength() const {
    const Transform* cap = _capR.Get();
    return cap ? cap->GetLocalPosition().x : 0.0f;
}

void BarbellController::Init(int initMuscleValue) {
    if (const PlayerCtrlData* data = DataManager::GetPlayerCtrlData()) {
        _centerWidthHalf = data->Barbell_CenterWidthHalf;
        _discWidth = data->Barbell_DiscWidth;
    }
    _leftBar.clear();
    _rightBar.clear();
    for (int i = 0; i < initMuscleValue; ++i) {
        GameObject* go = ResManager::GetItemGO(EnumItemType::Disc);
        DiscItem* disc = go ? go->GetComponent<DiscItem>() : nullptr;
        if (!disc) {
            // Skipped: the bar starts short rather than not at all.
            Log::Error("the disc pool gives no disc with a DiscItem; disc {} of {} is skipped",
                       i + 1, initMuscleValue);
            continue;
        }
        AddDisc(disc, true);
    }
}

void BarbellController::AddDisc(DiscItem* discItem, bool isEff) {
    if (!discItem) return;
    // Ties go right, so five discs added to an empty bar land right, left, right, left, right.
    const bool left = _rightBar.size() > _leftBar.size();
    std::vector<Ref<DiscItem>>& bar = left ? _leftBar : _rightBar;
    const float sign = left ? -1.0f : 1.0f;
    // Sorting first clears out emptied references, so the list's size is the index of the next
    // free slot.
    SortBarList(bar, int(sign));
    // With the default geometry the third disc on the left sits at -(0.75 + 0.08 * 2) = -0.91.
    const float posX = (_centerWidthHalf + _discWidth * float(bar.size())) * sign;
    discItem->PutBarBell(this, posX);
    if (isEff && InitNum == 0) PlayPickupEffect(posX, !left);
    bar.emplace_back(discItem);
    FitBar();
}

void BarbellController::PlayPickupEffect(float posX, bool right) {
    GameObject* effect = ResManager::GetEffectGO(EnumEffectPfb::DiscEf, kEffectLifetime);
    if (!effect) return;
    Transform& t = effect->GetTransform();
    t.SetLocalScale({0.5f, 1, 1});
    t.SetParent(&GetTransform(), false);
    t.SetLocalPositionAndRotation({posX, 0, 0}, Quaternion(1, 0, 0, 0));
    if (right) t.SetRotation(Math::Euler({0, 180, 0}));
    for (ParticleSystem* p : effect->GetComponentsInChildren<ParticleSystem>())
        p->Play();
}

bool BarbellController::Holds(const DiscItem& discItem) const {
    auto on = [&](const std::vector<Ref<DiscItem>>& bar) {
        return std::any_of(bar.begin(), bar.end(),
                           [&](const Ref<DiscItem>& d) { return d.Get() == &discItem; });
    };
    return on(_leftBar) || on(_rightBar);
}

void BarbellController::SortBarList(std::vector<Ref<DiscItem>>& list, int leftOrRight) {
    // A reference whose disc is gone tests false; the discs beyond it move one slot inwards below.
    std::erase_if(list, [](const Ref<DiscItem>& d) { return !d; });
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->PutBarBell(this, (_centerWidthHalf + _discWidth * float(i)) * float(leftOrRight));
}

// Discs further out stay where they are, so a gap can remain until AddDisc next sorts that end.
void BarbellController::RemoveDiscItem(DiscItem* discItem) {
    auto drop = [&](std::vector<Ref<DiscItem>>& bar) {
        for (auto it = bar.begin(); it != bar.end(); ++it)
            if (it->Get() == discItem) {
                // Erasing invalidates the iterator, so the search has to stop here.
                bar.erase(it);
                return true;
            }
        return false;
    };
    if (!drop(_leftBar)) drop(_rightBar);
    FitBar();
}

DiscItem* BarbellController::GetLastDisc() {
    std::vector<Ref<DiscItem>>* bar = nullptr;
    // Ties go left, the mirror of AddDisc, so a bar filled by AddDisc alone empties in reverse
    // order: with three right and two left, the right end gives first, then the left.
    if (_leftBar.size() < _rightBar.size())
        bar = &_rightBar;
    else if (!_leftBar.empty())
        bar = &_leftBar;
    if (!bar) return nullptr;
    // Null when the disc behind the entry is gone; the entry is popped all the same.
    DiscItem* last = bar->back().Get();
    bar->pop_back();
    FitBar();
    return last;
}

void BarbellController::RemoveDiscItem(int discNum) {
    for (int i = 0; i < discNum; ++i) {
        DiscItem* disc = GetLastDisc();
        // A null with entries left was only an emptied reference: it uses up one turn and the loop
        // goes on.
        if (!disc && GetDiscNum() == 0) return;
        if (disc) disc->RemoveFromPlayer();
    }
}

void BarbellController::RemoveAllDiscItem(bool isImmedRelease) {
    const float delay = isImmedRelease ? 0.0f : DiscReleaseDelay();
    // The ends are emptied first: a disc handed back at once must not be met on them again.
    std::vector<Ref<DiscItem>> dropped;
    dropped.reserve(_leftBar.size() + _rightBar.size());
    for (auto* bar : {&_leftBar, &_rightBar}) {
        dropped.insert(dropped.end(), bar->begin(), bar->end());
        bar->clear();
    }
    // With both ends empty this brings the bar back to its resting length.
    FitBar();
    for (Ref<DiscItem>& d : dropped)
        if (DiscItem* disc = d.Get()) disc->RemoveFromPlayer(delay);
}

void BarbellController::MagnetFloorAdsorb(Transform* magnetFloorTrans) {
    if (DiscItem* disc = GetLastDisc()) disc->MagnetFloorAdsorb(magnetFloorTrans);
}

void BarbellController::FromPlayer() {
    GameObject& go = GetGameObject();
    Transform& t = GetTransform();
    // The follower keeps writing the bar's pose while it is under the runner; the bar moves up
    // to the top of its hierarchy (the level), so it still goes when the level does.
    Transform& top = t.GetRoot();
    // A transform cannot be its own parent, so a bar already at the top gets none.
    t.SetParent(&top == &t ? nullptr : &top, true);
    // Lands on the track, never touches the runner's capsule.
    go.SetLayer(GameLayer::Broken);
    Rigidbody* body = go.GetComponent<Rigidbody>();
    if (!body) body = &go.AddComponent<Rigidbody>();
    body->SetMass(kBarMass);
    body->SetUseGravity(true);
    body->SetIsKinematic(false);
    body->SetInterpolate(true);
    OpenOrCloseCollider(true);
    RemoveAllDiscItem(false);
}

void BarbellController::OpenOrCloseCollider(bool isOpen) {
    if (Collider* c = _collider.Get()) c->SetEnabled(isOpen);
}

}  // namespace Brawnlane
