// AboutCo: the about panel, opened by TouchCo's gesture. It shows the ad glue's version, the
// engine's version and the font's licence; a click on the panel closes it, accepted from 1 s
// after it opened (the taps that opened it must not close it).
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Text;
}

namespace Brawnlane {

class AboutCo : public Engine::Component {
public:
    /// Seconds after opening before a click closes the panel.
    static constexpr double kClickDelay = 1;
    Engine::Ref<Engine::Text> _verText;
    /// Shows the engine's version.
    Engine::Ref<Engine::Text> _engineText;
    /// The closing hint ("点击关闭" / "Tap to close").
    Engine::Ref<Engine::Text> _hintText;

    /// Binds onClickBtn to the panel's button.
    void OnInit();
    void onClickBtn();
    bool AcceptsClicks() const { return _bound; }

    void Start() override;
    void Update() override;

    static void Reflect(Engine::TypeBuilder<AboutCo>& t);

private:
    double _opened = 0;
    bool _bound = false;
};

}  // namespace Brawnlane
