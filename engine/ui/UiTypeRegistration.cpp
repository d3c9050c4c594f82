/*
 * Enters the UI's records and components in the TypeRegistry, each under a string equal to its C++
 * class name. Plain data such as Sprite and LayoutPadding goes in through RegisterRecord, and what
 * sits on a GameObject through RegisterComponent.
 */
#include "engine/ui/UiTypeRegistration.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiParticleBurst.h"

namespace Engine {

void RegisterUiTypes() {
    auto& r = TypeRegistry::Get();
    r.RegisterRecord<SpriteLayer>("SpriteLayer");
    r.RegisterRecord<Sprite>("Sprite");
    // These strings are what the "type" entry of a JSON object names, as in the example in
    // UiParticleBurst.h, so changing one orphans the data written with it.
    r.RegisterComponent<RectTransform>("RectTransform");
    r.RegisterComponent<Canvas>("Canvas");
    r.RegisterComponent<CanvasGroup>("CanvasGroup");
    r.RegisterComponent<Image>("Image");
    r.RegisterComponent<Text>("Text");
    r.RegisterComponent<Button>("Button");
    r.RegisterComponent<Toggle>("Toggle");
    r.RegisterComponent<InputField>("InputField");
    r.RegisterComponent<UiParticleBurst>("UiParticleBurst");
    r.RegisterRecord<LayoutPadding>("LayoutPadding");
    r.RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
}

}  // namespace Engine
