/*
 * Plays the object's particle effect on the GameEndPoint message, listening only while enabled;
 * _listening pairs each registration with one removal.
 */
#include "src/track/ColouredEf.h"

#include "engine/core/GameObject.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"

namespace Brawnlane {

void ColouredEf::Awake() {
    _colouredParticle = GetComponent<Engine::ParticleSystem>();
}

void ColouredEf::OnEnable() {
    if (_listening) return;
    EventUtil::AddListener(EventEnum::GameEndPoint, this, &ColouredEf::OnGameEndPoint);
    _listening = true;
}

void ColouredEf::OnDisable() {
    // The pause stands before the listening test, so it does not depend on a listener being
    // registered.
    if (Engine::ParticleSystem* p = _colouredParticle.Get()) p->Pause();
    if (!_listening) return;
    EventUtil::RemoveListener(EventEnum::GameEndPoint, this, &ColouredEf::OnGameEndPoint);
    _listening = false;
}

void ColouredEf::OnGameEndPoint() {
    if (Engine::ParticleSystem* p = _colouredParticle.Get()) p->Play();
}

}  // namespace Brawnlane
