// CountingNumber: a text showing a whole number between a prefix and a suffix ("x12\nCOMBO!").
// When the number rises it rolls there from the value it last landed on, along a curve, with
// a short scale punch at most every 0.1 s and once on landing; a fall or the same value shows
// at once. It shows itself on every change and hides after KeepTime seconds of quiet.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "src/ui/ChangeType.h"
#include "src/ui/ChangeTypeBase.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class CountingNumber : public UIItemBase {
public:
    ChangeType changeType = ChangeType::Linear;
    /// Seconds of quiet before the counter hides; 0 or less: never.
    float KeepTime = 3;

    void Awake() override;
    void Update() override;

    /// Sets the texts around the number; shown from the next change on.
    void Init(const std::string& prefix, const std::string& suffixStr);
    /// Sets the first value (shown, the object left as it is) and returns false; true and
    /// nothing changed when there already is one.
    bool Init(int targetNum);
    /// Asks for a new value and shows the counter.
    void ChangeTo(int targetNum);

    /// The text as shown now.
    const std::string& GetShownText() const;
    bool IsRolling() const { return _isStartChange; }
    /// The latest value asked for.
    int GetTargetNum() const { return _targetNum; }

    static void Reflect(Engine::TypeBuilder<CountingNumber>& t);

private:
    void ShowText(int num);

    Engine::Ref<Engine::Text> _mText;
    int _startNum = 0;
    int _currTime = 0;
    int _targetNum = 0;
    float _duration = 0;
    bool _isStartChange = false;
    float _time = 0;
    std::unique_ptr<ChangeTypeBase> _changeText;
    Engine::Tween _tweener;
    float _tweenCool = 0;
    bool _init = false;
    std::string _prefixStr;
    std::string _suffixStr;
    float _keepTime = 0;
};

}  // namespace Brawnlane
