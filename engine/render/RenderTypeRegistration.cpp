/*
 * Fills the shared type registry with the render layer's types in one pass, pairing each C++ type
 * with a name given as a string. Records go in first, then the asset loaders, then the components,
 * with two glyph checks set up among the latter. Nothing is returned or kept here; all results
 * live in the registries being called.
 */
#include "engine/render/RenderTypeRegistration.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Gradient.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RawImage.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/text/GlyphCheck.h"

namespace Engine {

void RegisterRenderTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    // The name is a separate literal, so renaming the C++ type leaves the registered name as it
    // was.
    r.RegisterRecord<PrimitiveDesc>("PrimitiveDesc");
    r.RegisterRecord<GradientKey>("GradientKey");
    r.RegisterRecord<Gradient>("Gradient");
    r.RegisterRecord<ParticleBurst>("ParticleBurst");
    // Asset classes register their own loaders, so the registry reference is not passed to them.
    Mesh::RegisterLoader();
    Texture::RegisterLoader();
    Material::RegisterLoader();
    r.RegisterComponent<MeshRenderer>("MeshRenderer");
    r.RegisterComponent<Camera>("Camera");
    r.RegisterComponent<Light>("Light");
    r.RegisterComponent<RenderSettings>("RenderSettings");
    // The UI's texts and icon glyphs must exist in the UI font.
    RegisterGlyphCheck("Template", "text glyphs", {"Text", "Glyph"});
    // Type and field names are plain strings here, so the compiler cannot catch one that no longer
    // matches.
    RegisterGlyphCheck("Sprite", "sprite glyphs", {"Glyph"});
    r.RegisterComponent<BlobShadow>("BlobShadow");
    r.RegisterComponent<ParticleSystem>("ParticleSystem");
    r.RegisterComponent<TrailRenderer>("TrailRenderer");
    r.RegisterComponent<TextMesh>("TextMesh");
    r.RegisterComponent<RawImage>("RawImage");
}

}  // namespace Engine
