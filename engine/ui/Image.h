// Image: a UI rectangle drawn in a plain colour or with a sprite (shapes, see Sprite.h), tinted
// by its colour. A filled image shows only part of itself: a horizontal or vertical bar or a
// radial sector given by the fill amount (0..1).
#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

class Image final : public Graphic {
public:
    /// Null: a plain rectangle in the image's colour.
    const AssetRef<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(AssetRef<Sprite> sprite) { _sprite = std::move(sprite); }

    ImageType GetType() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
    /// 2 top, 3 left.
    int GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    bool GetFillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    float GetFillAmount() const { return _fillAmount; }
    /// Clamped to 0..1.
    void SetFillAmount(float amount);

    /// Sizes the rectangle to the sprite's native size (nothing without a sprite).
    void SetNativeSize();

    void AppendTo(UiDrawContext& ctx) const override;

    static void Reflect(TypeBuilder<Image>& t);

private:
    void AppendLayer(UiDrawContext& ctx, const SpriteLayer& layer, const Vector2 corners[4],
                     const Color& color, float unitPx) const;

    AssetRef<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1;
};

}  // namespace Engine
