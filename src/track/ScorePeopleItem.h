// ScorePeopleItem: a person standing in the runner's way during a dash. A crowd person (score
// type 0) hit by the runner adds to the combo, flies on an arc to one roadside trailing fog
// and, at the next dash end, drops one diamond that flies to the runner. A finish-step person
// (score type 1..10) shows its multiplier as "x3" in the multiplier's colour; hit, it adds
// the multiplier to the bonus, may shrink the runner's body by a notch, and is blasted away.
//
// Index
//   [SECTION] Set-up
//   [SECTION] Hit
//   [SECTION] Flight and diamonds
#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"
#include "src/track/ItemBaseObj.h"

namespace Brawnlane {

class DashArea;

class ScorePeopleItem : public ItemBaseObj {
public:
    // [SECTION] Set-up

    /// 0: a person of a dash crowd; 1..10: a person on that finish step.
    int ScoreType = 0;
    /// Played the first time the person is hit; optional.
    Engine::Ref<Engine::ParticleSystem> FinishParticle;

    /// Kind ScorePeople; the first text label below the person becomes its multiplier label.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The multiplier and its colour, shown as "x<m>" on the label (if there is one).
    void Init(int scoreMultip, const Engine::Color& scoreColor);
    /// Links the person to the dash section whose landing points it flies to.
    void SetDashArea(DashArea* dashArea);

    int GetScoreMultip() const { return _scoreMultip; }
    /// 0 standing, 1 hit (flying or down).
    int GetFlyState() const { return _flyState; }
    const Engine::Vector3& GetTargetPos() const { return _targetPos; }
    DashArea* GetDashArea() const;
    /// Whether its flight tweens were paused on landing.
    bool HasLanded() const { return _landed; }
    /// Whether it has dropped its diamond (once per person).
    bool HasDroppedDiamond() const { return _diamondDropped; }
    Engine::TextMesh* GetScoreText() const { return _scoreText.Get(); }

    /// The point at t of the quadratic Bezier curve from start over center to end.
    static Engine::Vector3 GetBezierPoint(float t, const Engine::Vector3& start,
                                          const Engine::Vector3& center,
                                          const Engine::Vector3& end);

    // [SECTION] Hit

    /// A hit by the runner, or (in flight) the landing on the ground.
    void OnCollisionEnter(const Engine::Collision& collision) override;

    static void Reflect(Engine::TypeBuilder<ScorePeopleItem>& t) {
        t.Field("ScoreType", &ScorePeopleItem::ScoreType)
            .Field("FinishParticle", &ScorePeopleItem::FinishParticle);
    }

private:
    void PlayEf(const Engine::Collision& collision);
    void Diaup();
    void KnockOff();
    void CloseRigidbody();
    /// Stops the fog it started, unless the pool has taken the fog back meanwhile.
    void StopFog();

    // [SECTION] Flight and diamonds

    void OnDashEnd();

    Engine::Ref<Engine::Transform> _playerTrans;
    Engine::Ref<Engine::TextMesh> _scoreText;
    Engine::Ref<DashArea> _dashArea;
    int _scoreMultip = 0;
    int _flyState = 0;
    Engine::Vector3 _targetPos{0, 0, 0};
    Engine::Ref<Engine::ParticleSystem> _dashOffFogParticle;
    std::vector<Engine::Tween> _tweeners;
    bool _landed = false;
    bool _diamondDropped = false;
    bool _listening = false;
};

}  // namespace Brawnlane
