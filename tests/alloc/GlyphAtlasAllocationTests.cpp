// A rolling counter laid out from the glyph atlas: once its glyphs are in, a new text
// rasterises nothing and allocates nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/TextRasterizer.h"
#include "tests/support/AllocationCounter.h"

using namespace Engine;
using TestSupport::AllocationScope;

TEST(GlyphAtlasAllocationTest, AChangedTextOfKnownGlyphsRasterisesAndAllocatesNothing) {
    GlyphAtlas& atlas = GlyphAtlas::Get();
    std::string error;
    ASSERT_TRUE(TextRasterizer::Get().IsReady(&error)) << error;
    atlas.Warm("x0", 64, 5, "0123456789+");
    const std::uint64_t rasterized = atlas.GetRasterizeCount();
    const std::size_t glyphs = atlas.GetGlyphCount();
    AllocationScope scope;
    std::string shown = "x";
    for (int i = 0; i < 300; ++i) {
        // A rolling counter: a new text almost every frame, its glyphs all known.
        shown.resize(1);
        for (int v = 1000 + i * 7; v > 0; v /= 10)
            shown.insert(shown.begin() + 1, char('0' + v % 10));
        const TextLayout* plain = atlas.Layout(shown, 64, 0, TextAlign::Center);
        const TextLayout* outline = atlas.Layout(shown, 64, 5, TextAlign::Center);
        ASSERT_TRUE(plain && outline);
        ASSERT_EQ(plain->Glyphs.size(), shown.size());
        EXPECT_EQ(outline->Width, plain->Width + 10);
    }
    EXPECT_EQ(scope.Count().New, 0u);
    EXPECT_EQ(atlas.GetRasterizeCount(), rasterized);
    EXPECT_EQ(atlas.GetGlyphCount(), glyphs);

    // A glyph not seen before is rasterised once, then known.
    atlas.Layout("x0龙", 64);
    EXPECT_EQ(atlas.GetRasterizeCount(), rasterized + 1);
    atlas.Layout("龙x1", 64);
    EXPECT_EQ(atlas.GetRasterizeCount(), rasterized + 1);
}
