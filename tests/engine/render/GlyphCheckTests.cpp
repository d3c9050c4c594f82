// The asset check of the UI font's glyphs: characters of authored texts and of glyph sprites
// that the font lacks are errors naming the asset, the field and the character; line breaks
// are not characters to draw.
#include <gtest/gtest.h>

#include "engine/assets/AssetCheck.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "engine/render/text/GlyphCheck.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

TEST(GlyphCheck, MissingCharactersOfTextsAndGlyphSpritesAreErrors) {
    RegisterEngineTypes();
    std::u32string missing;
    ASSERT_TRUE(FindMissingGlyphs("LEVEL 关卡 ◆★◀▶…！\nx12", missing));
    EXPECT_TRUE(missing.empty());
    ASSERT_TRUE(FindMissingGlyphs("a\U0001F600b\U0001F600", missing));
    EXPECT_EQ(missing, U"\U0001F600") << "each missing character once";

    TestSupport::TempAssets assets;
    assets.WriteJson("UI/Good",
                     {{"type", "Template"},
                      {"name", "Good"},
                      {"components", {{{"type", "Text"}, {"Text", "滑动开始\nSWIPE"}}}}});
    assets.WriteJson(
        "UI/Bad",
        {{"type", "Template"},
         {"name", "Bad"},
         {"children",
          {{{"name", "Label"}, {"components", {{{"type", "Text"}, {"Text", "GO \U0001F680"}}}}}}}});
    assets.WriteJson("UI/Sprites/Icon",
                     {{"type", "Sprite"}, {"Shape", "Glyph"}, {"Glyph", "\U0001F48E"}});
    const AssetCheckReport report = CheckAllAssets();
    ASSERT_EQ(report.Errors.size(), 2u);
    EXPECT_EQ(report.Errors[0].File, "UI/Bad");
    EXPECT_EQ(report.Errors[0].Path, "children[0].components[0].Text");
    EXPECT_NE(report.Errors[0].Reason.find("U+1F680"), std::string::npos)
        << report.Errors[0].Reason;
    EXPECT_EQ(report.Errors[1].File, "UI/Sprites/Icon");
    EXPECT_EQ(report.Errors[1].Path, "Glyph");
}
