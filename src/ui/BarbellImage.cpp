/*
 * Switches the camera object on and off together with the image, after the base class has handled
 * the same event; an unset reference is skipped.
 */
#include "src/ui/BarbellImage.h"

namespace Brawnlane {

using namespace Engine;

void BarbellImage::Reflect(TypeBuilder<BarbellImage>& t) {
    t.Field("BarbellCameraObj", &BarbellImage::BarbellCameraObj);
}

void BarbellImage::OnEnable() {
    UIItemBase::OnEnable();
    if (GameObject* camera = BarbellCameraObj.Get()) camera->SetActive(true);
}

void BarbellImage::OnDisable() {
    UIItemBase::OnDisable();
    if (GameObject* camera = BarbellCameraObj.Get()) camera->SetActive(false);
}

}  // namespace Brawnlane
