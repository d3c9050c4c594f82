// BarbellImage: the UI image that shows what the barbell camera sees; the camera object is
// active only while the image is, so it renders nothing while the picture is hidden.
#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "src/ui/UIItemBase.h"

namespace Brawnlane {

class BarbellImage : public UIItemBase {
public:
    /// The barbell camera object that belongs to this image. Set in the scene.
    Engine::Ref<Engine::GameObject> BarbellCameraObj;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Engine::TypeBuilder<BarbellImage>& t);
};

}  // namespace Brawnlane
