// Render assets and components authored as text: mesh renderers with inline or asset meshes
// and materials, mesh, texture and material assets, and the errors bad values give.
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

// Assets are written as JSON into a temporary store, loaded through the asset database or parsed
// directly, and the resulting components or error texts are inspected. Engine types are registered
// before each test because the JSON refers to components and assets by type name. One test follows
// a template from file to live renderers, including the material and texture it reaches by path;
// the other feeds in bad values and checks what the first error says.
class RenderAssets : public ::testing::Test {
protected:
    void SetUp() override { RegisterEngineTypes(); }
    // Gives an empty text when there is no error, so a search in it simply fails the test instead
    // of reading the front of an empty list.
    std::string FirstError(const LoadErrors& e) { return e.empty() ? "" : e.front().ToString(); }
    // The test framework creates a new fixture for each test, so files written by one test do not
    // reach another.
    TestSupport::TempAssets assets;
};

}  // namespace

TEST_F(RenderAssets, MeshRendererTakesInlineOrAssetMeshesAndMaterials) {
    // Names a texture that is written only afterwards; that works because nothing is loaded until
    // the template is.
    assets.WriteJson("Materials/Blue", {{"type", "Material"},
                                        {"BaseColor", "#3b82f6"},
                                        {"MainTexture", "Textures/Check"},
                                        {"TextureScale", {4, 1}}});
    assets.WriteJson("Textures/Check", {{"type", "Texture"},
                                        {"Generator", "Checker"},
                                        {"Width", 4},
                                        {"Height", 4},
                                        {"Cells", 2},
                                        {"ColorA", "#ffffff"},
                                        {"ColorB", "#000000"}});
    // Leaves out normals on purpose, so that loading has to compute them.
    assets.WriteJson("Meshes/Tri", {{"type", "Mesh"},
                                    {"Positions", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                    {"Indices", {0, 1, 2}}});
    // The two children cover both ways of giving a value: an object describes the mesh or material
    // in place, a string is the path of an asset.
    assets.WriteJson("Things", {{"type", "Template"},
                                {"name", "Things"},
                                {"children",
                                 {{{"name", "Disc"},
                                   {"components",
                                    {{{"type", "MeshRenderer"},
                                      {"Mesh", {{"Shape", "Disc"}, {"Size", {1, 0.2, 1}}}},
                                      {"Material", {{"BaseColor", "#ff0000"}, {"Unlit", true}}}}}}},
                                  {{"name", "Tri"},
                                   {"components",
                                    {{{"type", "MeshRenderer"},
                                      {"Mesh", "Meshes/Tri"},
                                      {"Material", "Materials/Blue"}}}}}}}});
    LoadErrors errors;
    auto tmpl = AssetDatabase::Load<Template>("Things", &errors);
    ASSERT_TRUE(tmpl) << FirstError(errors);
    Scene scene;
    GameObject* root = Instantiate(*tmpl, nullptr, false, &scene);
    auto* disc = root->GetTransform().Find("Disc")->GetGameObject().GetComponent<MeshRenderer>();
    auto* tri = root->GetTransform().Find("Tri")->GetGameObject().GetComponent<MeshRenderer>();
    // Stops here if a component is missing, since the lines below dereference both pointers.
    ASSERT_TRUE(disc && tri);
    // Compares the mesh objects, not their shapes. The JSON gives no hole, so the default of 0.35
    // has to match the one passed here for both to find the same shared mesh.
    EXPECT_EQ(disc->SharedMesh, Primitives::Disc(1, 0.2f, 0.35f)) << "inline primitives are shared";
    EXPECT_TRUE(disc->GetDrawMaterial().Unlit);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(disc->GetDrawMaterial().BaseColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(tri->SharedMesh->GetTriangleCount(), 1u);
    EXPECT_EQ(tri->SharedMesh->GetNormals()[0], Vector3(0, 0, -1)) << "normals computed";
    const Material& blue = tri->GetDrawMaterial();
    ASSERT_TRUE(blue.MainTexture);
    EXPECT_EQ(blue.TextureScale, Vector2(4, 1));
    // The checker's bottom-left cell is A, the next one B.
    EXPECT_EQ(blue.MainTexture->GetPixels()[0], 255);
    // Four pixels over 2 cells make each cell 2 pixels wide, so the next cell starts at pixel 2;
    // at 4 bytes per pixel that is byte 8, its red value.
    EXPECT_EQ(blue.MainTexture->GetPixels()[2 * 4], 0);

    // Changing one renderer's material leaves the shared asset alone.
    tri->GetMaterial().BaseColor = Color::White();
    // Loading the path again gives the asset's own colour: blue is still 0xf6 = 246, about 0.965,
    // where the white set on the renderer would give 1.
    EXPECT_EQ(AssetDatabase::Load<Material>("Materials/Blue")->BaseColor.b, 0xf6 / 255.0f);
}

TEST_F(RenderAssets, BadValuesAreRejectedWithFileFieldAndReason) {
    struct Case {
        const char* What;
        nlohmann::json Component;
        // A piece of the expected message. For the blend case it is an accepted value rather than
        // the rejected one, so the message has to list the choices.
        const char* Mentions;
    };
    const Case cases[] = {
        {"unknown shape",
         {{"type", "MeshRenderer"}, {"Mesh", {{"Shape", "Teapot"}}}},
         "unknown value \"Teapot\""},
        {"negative size",
         {{"type", "MeshRenderer"}, {"Mesh", {{"Shape", "Box"}, {"Size", {1, -2, 1}}}}},
         "Size must be positive"},
        {"missing mesh asset", {{"type", "MeshRenderer"}, {"Mesh", "Meshes/None"}}, "Meshes/None"},
        {"material of the wrong kind", {{"type", "MeshRenderer"}, {"Material", 5}}, "material"},
        {"unknown material field",
         {{"type", "MeshRenderer"}, {"Material", {{"Colour", "#fff"}}}},
         "unknown field \"Colour\""},
        {"particle blend", {{"type", "ParticleSystem"}, {"Blend", "Screen"}}, "Additive"},
    };
    for (const Case& c : cases) {
        // A new list for each case, so that the first error belongs to this case and not to an
        // earlier one.
        LoadErrors errors;
        EXPECT_FALSE(
            Template::FromJson({{"name", "X"}, {"components", {c.Component}}}, "x.json", errors))
            << c.What;
        const std::string text = FirstError(errors);
        EXPECT_NE(text.find(c.Mentions), std::string::npos) << c.What << ": " << text;
        // The name is just the label passed to FromJson along with the parsed JSON; no such file
        // is written, yet the error has to carry it.
        EXPECT_NE(text.find("x.json"), std::string::npos) << c.What << ": " << text;
    }

    // Three positions allow the indices 0 to 2, so 7 points past the end and the load has to fail
    // rather than return a mesh.
    assets.WriteJson("Meshes/Broken", {{"type", "Mesh"},
                                       {"Positions", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                       {"Indices", {0, 1, 7}}});
    assets.WriteJson("Textures/Huge", {{"type", "Texture"}, {"Width", 100000}});
    LoadErrors errors;
    EXPECT_FALSE(AssetDatabase::Load<Mesh>("Meshes/Broken", &errors));
    EXPECT_NE(FirstError(errors).find("past the last vertex"), std::string::npos)
        << FirstError(errors);
    // FirstError reads the front of the list, where the mesh's error would otherwise still stand.
    errors.clear();
    EXPECT_FALSE(AssetDatabase::Load<Texture>("Textures/Huge", &errors));
    EXPECT_NE(FirstError(errors).find("Width must lie in"), std::string::npos)
        << FirstError(errors);
}
