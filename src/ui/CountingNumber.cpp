/*
 * Rolls a displayed number up to a new value over several frames. ChangeTo decides between showing
 * the value at once and starting a roll; Update then advances the roll through the curve object,
 * lands on the target and afterwards counts the quiet time until hiding. The curve exists only
 * while _isStartChange is set, so the two must change together.
 */
#include "src/ui/CountingNumber.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "src/core/EditorAttributes.h"

namespace Brawnlane {

using namespace Engine;

namespace {

/// Seconds a rise of `d` takes to roll.
float RollTime(int d) {
    // A rise of 3 takes 0.3 s; from 5 on the cap of 0.5 s holds.
    if (d <= 9) return std::min(0.5f, static_cast<float>(d) / 10.0f);
    if (d <= 50) return 0.5f;
    // A rise of 60 takes 0.4 s and one of 150 takes 1 s; from 225 on it stays at 1.5 s.
    return std::min(1.5f, static_cast<float>(d) / 150.0f);
}

}  // namespace

void CountingNumber::Reflect(TypeBuilder<CountingNumber>& t) {
    t.Field("changeType", &CountingNumber::changeType)
        .Label(EnumAttirbute("变化方式").name)
        .Field("KeepTime", &CountingNumber::KeepTime)
        .Label(FieldNameLabelAttribute("停留时间").name);
}

void CountingNumber::Awake() {
    UIItemBase::Awake();
    _mText = GetComponent<Text>();
    // Auto-kill is off because Update restarts this one tween for every punch.
    _tweener =
        Tweens::PunchScale(GetTransform(), {1.05f, 1.05f, 1.05f}, 0.2f, 1, 0).SetAutoKill(false);
}

void CountingNumber::Init(const std::string& prefix, const std::string& suffixStr) {
    _prefixStr = prefix;
    _suffixStr = suffixStr;
}

bool CountingNumber::Init(int targetNum) {
    if (_init) return true;
    _startNum = _targetNum = targetNum;
    _init = true;
    ShowText(targetNum);
    return false;
}

void CountingNumber::ChangeTo(int targetNum) {
    GetGameObject().SetActive(true);
    if (!_init) {
        _targetNum = _startNum = targetNum;
        _init = true;
        ShowText(targetNum);
        return;
    }
    // Compared with the latest target, not the number on screen, so asking again for the same
    // target in mid-roll jumps straight to it.
    if (targetNum <= _targetNum) {
        _changeText.reset();
        _isStartChange = false;
        _targetNum = _startNum = targetNum;
        ShowText(targetNum);
        return;
    }
    const float duration = RollTime(targetNum - _targetNum);
    // _startNum moves only on landing: after landing on 10, a request for 20 and then 25 in
    // mid-roll starts again from 10, timed for the rise of 5.
    _changeText = ChangeTypeBase::Make(changeType, _startNum, targetNum, duration);
    _duration = duration;
    _time = 0;
    _isStartChange = true;
    _keepTime = 0;
    _currTime = _startNum;
    _targetNum = targetNum;
}

void CountingNumber::Update() {
    const float dt = Time::DeltaTime();
    if (_isStartChange) {
        _tweenCool -= dt;
        _time += dt;
        // Landing writes the target itself, since the curves cut off fractions.
        if (_time >= _duration) {
            ShowText(_targetNum);
            _time = 0;
            _changeText.reset();
            _isStartChange = false;
            _startNum = _targetNum;
            _tweener.Restart();
            return;
        }
        const int value = _startNum + _changeText->ChangeText(_time);
        // Unchanged whole numbers skip both the text update and the punch.
        if (value == _currTime) return;
        _currTime = value;
        ShowText(value);
        if (_tweenCool <= 0) {
            _tweener.Restart();
            _tweenCool = 0.1f;
        }
        return;
    }
    if (KeepTime <= 0) return;
    _keepTime += dt;
    if (_keepTime > KeepTime) {
        _keepTime = 0;
        GetGameObject().SetActive(false);
    }
}

void CountingNumber::ShowText(int num) {
    if (_mText) _mText->SetText(_prefixStr + std::to_string(num) + _suffixStr);
}

const std::string& CountingNumber::GetShownText() const {
    static const std::string kNone;
    return _mText ? _mText->GetText() : kNone;
}

}  // namespace Brawnlane
