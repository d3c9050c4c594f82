// The glyph atlas: a text laid out from atlas glyphs looks as the rasteriser draws it (same
// block, same ink, both languages, lines, alignments and outlines), edge cases, and an atlas
// that starts over still lays texts out. (Laying out without allocating: tests/alloc.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/TextRasterizer.h"

using namespace Engine;

namespace {

/// The layout's glyphs composed into a block of coverage, as the blending draws them.
std::vector<float> Compose(const TextLayout& layout) {
    GlyphAtlas& atlas = GlyphAtlas::Get();
    std::vector<float> out(std::size_t(layout.Width) * layout.Height, 0.0f);
    for (const GlyphQuad& g : layout.Glyphs) {
        const std::uint8_t* page = atlas.GetPagePixels(g.Page);
        const int u = static_cast<int>(std::lround(g.U0 * GlyphAtlas::kPageSize));
        const int v = static_cast<int>(std::lround(g.V0 * GlyphAtlas::kPageSize));
        for (int y = 0; y < int(g.H); ++y)
            for (int x = 0; x < int(g.W); ++x) {
                const int bx = int(g.X) + x, by = int(g.Y) + y;
                if (bx < 0 || by < 0 || bx >= layout.Width || by >= layout.Height) continue;
                const float a = page[std::size_t(v + y) * GlyphAtlas::kPageSize + u + x] / 255.0f;
                float& d = out[std::size_t(by) * layout.Width + bx];
                d = a + d * (1 - a);
            }
    }
    return out;
}

class GlyphAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(TextRasterizer::Get().IsReady(&error)) << error;
    }
    GlyphAtlas& atlas = GlyphAtlas::Get();
};

}  // namespace

TEST_F(GlyphAtlasTest, LaidOutTextMatchesTheRasterisedBitmap) {
    struct Case {
        const char* Text;
        int Px, Outline;
        TextAlign Align;
    };
    const Case cases[] = {
        {"LEVEL 12", 40, 0, TextAlign::Left},      {"关卡 12", 40, 0, TextAlign::Left},
        {"+3", 76, 7, TextAlign::Center},          {"x12\nCOMBO!", 64, 0, TextAlign::Center},
        {"x12\nCOMBO!", 64, 4, TextAlign::Center}, {"第一行\nTwo", 30, 0, TextAlign::Right},
        {"AVATAR Toy", 48, 0, TextAlign::Left},    {"免费领取 ×3", 36, 3, TextAlign::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text + std::string(" outline ") + std::to_string(c.Outline));
        auto bitmap = TextRasterizer::Get().Render(c.Text, c.Px, c.Outline, c.Align);
        const TextLayout* layout = atlas.Layout(c.Text, c.Px, c.Outline, c.Align);
        ASSERT_TRUE(bitmap && layout);
        EXPECT_EQ(layout->Lines, bitmap->Lines);
        EXPECT_NEAR(layout->Width, bitmap->Width, 2);
        EXPECT_NEAR(layout->Height, bitmap->Height, 2);
        // The ink lands where the rasteriser puts it: compared over the common block, the
        // coverage differs only at the few pixels where glyph edges overlap.
        const std::vector<float> ink = Compose(*layout);
        double diff = 0, total = 0;
        const int w = std::min(layout->Width, bitmap->Width);
        const int h = std::min(layout->Height, bitmap->Height);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float a = bitmap->AlphaAt(x, y) / 255.0f;
                diff += std::abs(a - ink[std::size_t(y) * layout->Width + x]);
                total += a;
            }
        ASSERT_GT(total, 20);
        EXPECT_LT(diff / total, 0.08) << "ink differs";
    }
}

TEST_F(GlyphAtlasTest, EdgeCasesLayOutAsTheRasteriserWould) {
    const TextLayout* empty = atlas.Layout("", 32);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Width, 0);
    EXPECT_EQ(empty->Lines, 0);
    EXPECT_EQ(atlas.Layout("x", 0), nullptr) << "no size, no text";
    // Spaces have no ink but take room; an empty line still counts.
    const TextLayout* spaces = atlas.Layout("   ", 32);
    ASSERT_TRUE(spaces);
    EXPECT_GT(spaces->Width, 10);
    EXPECT_TRUE(spaces->Glyphs.empty());
    const TextLayout* gap = atlas.Layout("a\n\nb", 32);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->Lines, 3);
    EXPECT_EQ(gap->Height, TextRasterizer::Get().Render("a\n\nb", 32)->Height);
}

TEST_F(GlyphAtlasTest, AnAtlasThatStartsOverLaysTextsOutAgain) {
    const TextLayout* before = atlas.Layout("重来 again", 40);
    ASSERT_TRUE(before);
    const int width = before->Width;
    const std::size_t glyphs = before->Glyphs.size();
    atlas.Clear();
    EXPECT_EQ(atlas.GetGlyphCount(), 0u);
    const TextLayout* after = atlas.Layout("重来 again", 40);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Width, width);
    EXPECT_EQ(after->Glyphs.size(), glyphs);
    EXPECT_GT(atlas.GetGlyphCount(), 0u);
}
