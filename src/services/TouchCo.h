// TouchCo: an invisible button whose quick run of nine taps (each within 0.5 s of the one
// before) opens the about panel on the top canvas. Taps after that open nothing more until a
// pause of more than 0.5 s starts a new run.
#pragma once

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

namespace Engine {
class Canvas;
class Scene;
}  // namespace Engine

namespace Brawnlane {

class TouchCo : public Engine::Component {
public:
    /// Seconds within which a tap continues the run.
    static constexpr double kQuickTap = 0.5;
    /// The about panel.
    Engine::TemplateRef _aboutPrefab;

    /// One tap (bound to the button on this object).
    void TouchDown();
    /// Among the enabled canvases of active objects: the greatest sorting layer, then the
    /// greatest sorting order, the first found of exact ties. Null if there is none.
    static Engine::Canvas* FindTopCanvas(Engine::Scene& scene);

    int GetRunLength() const { return mNum + 1; }

    void Awake() override;

    static void Reflect(Engine::TypeBuilder<TouchCo>& t);

protected:
    int mNum = 0;
    double _laseTime = 0;
};

}  // namespace Brawnlane
