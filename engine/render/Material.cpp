/*
 * Names the material fields that data files may set and turns a JSON value into a material
 * reference. The codec loads a string through the asset database and fills a fresh material from
 * an object, using the field table that Reflect supplies. RegisterLoader therefore has to run
 * before an inline material is read.
 */
#include "engine/render/Material.h"

namespace Engine {

void Material::Reflect(TypeBuilder<Material>& t) {
    t.Field("BaseColor", &Material::BaseColor)
        .Field("MainTexture", &Material::MainTexture)
        .Field("TextureScale", &Material::TextureScale)
        .Field("TextureOffset", &Material::TextureOffset)
        .Field("Emission", &Material::Emission)
        .Field("Unlit", &Material::Unlit)
        .Field("Transparent", &Material::Transparent)
        .Field("Smoothness", &Material::Smoothness)
        .Field("DoubleSided", &Material::DoubleSided)
        .Field("Fog", &Material::Fog);
}

void Material::RegisterLoader() {
    TypeRegistry::Get().RegisterRecord<Material>("Material");
}

// Built on the first call and shared from then on; the static keeps it alive, so references into
// it stay valid.
std::shared_ptr<const Material> Material::Default() {
    static const auto material = std::make_shared<const Material>();
    return material;
}

bool FieldCodec<MaterialRef>::Read(const nlohmann::json& j, MaterialRef& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (j.is_string()) {
        LoadErrors errors;
        // A failed load leaves out null, and only the first collected error goes into the message.
        out = AssetDatabase::Load<Material>(j.get<std::string>(), &errors);
        if (!out) {
            ctx.Error("material \"" + j.get<std::string>() + "\" failed to load: " +
                      (errors.empty() ? std::string("cannot load") : errors.front().ToString()));
            return false;
        }
        return true;
    }
    if (!j.is_object()) {
        ctx.Error("expected a material asset path or an object of material fields, got " +
                  Detail::JsonKind(j));
        return false;
    }
    auto material = std::make_shared<Material>();
    const TypeInfo* info = TypeRegistry::Get().FindByType<Material>();
    if (!info) {
        ctx.Error("the Material record is not registered");
        return false;
    }
    // Fields are read into a separate material, so a failure here or in the range check below
    // leaves out as it was.
    if (!info->ReadObject(material.get(), j, ctx)) return false;
    if (material->Smoothness < 0 || material->Smoothness > 1) {
        ReadContext::Scope s(ctx, "Smoothness");
        ctx.Error("must lie in 0..1");
        return false;
    }
    out = std::move(material);
    return true;
}

}  // namespace Engine
