// Material: how a surface looks. Lit materials take the directional light, the hemispheric
// ambient and fog; unlit ones show their colour as it is (still fogged unless Fog is off).
// Transparent ones blend by the colour's alpha and are drawn after the opaque world, far to near.
//
// Data files name a material asset by path or write one inline:
//     "Material": "Materials/TrackBlue"
//     "Material": { "BaseColor": "#ff5a36", "Smoothness": 0.6 }
// and a material asset is { "type": "Material", ...the same fields... }.
#pragma once

#include <memory>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace Engine {

class Material {
public:
    /// Multiplies the texture and the vertex colours; alpha is the opacity of transparent
    /// materials.
    Color BaseColor = Color::White();
    /// Null: untextured.
    TextureRef MainTexture;
    /// Texture coordinates are scaled, then offset (tiling along a long track piece).
    Vector2 TextureScale{1, 1};
    Vector2 TextureOffset{0, 0};
    /// Added after lighting (glow); black for none. Alpha is unused.
    Color Emission = Color::Black();
    bool Unlit = false;
    bool Transparent = false;
    /// 0: matte; up to 1: a tight, bright highlight.
    float Smoothness = 0.2f;
    /// Draws the back faces too (thin planes, ribbons).
    bool DoubleSided = false;
    /// Takes the scene's fog. Off for far scenery that must stand against the sky beyond the
    /// fog's end.
    bool Fog = true;

    static void Reflect(TypeBuilder<Material>& t);
    /// Registers the record and the "Material" asset loader.
    static void RegisterLoader();
    /// Plain white, lit.
    static std::shared_ptr<const Material> Default();
};

using MaterialRef = std::shared_ptr<const Material>;

/// A material field reads an asset path or an inline object.
template <>
struct FieldCodec<MaterialRef> {
    static std::string Kind() { return "material (asset path or object)"; }
    static bool Read(const nlohmann::json& j, MaterialRef& out, ReadContext& ctx);
};

}  // namespace Engine
