// The UI font rasteriser: Chinese and English text become pixels, "\n" starts a line, lines
// align within the block, outlines grow the bitmap, and each distinct text is rasterised once.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/text/TextRasterizer.h"

using namespace Engine;

namespace {

int CoveredPixels(const TextBitmap& b) {
    int n = 0;
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x)
            n += b.AlphaAt(x, y) > 128;
    return n;
}

// Leftmost covered column within rows [y0, y1).
int FirstInkColumn(const TextBitmap& b, int y0, int y1) {
    for (int x = 0; x < b.Width; ++x)
        for (int y = y0; y < y1; ++y)
            if (b.AlphaAt(x, y) > 128) return x;
    return -1;
}

class TextRasterizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(text.IsReady(&error)) << error;
    }
    TextRasterizer& text = TextRasterizer::Get();
};

}  // namespace

TEST_F(TextRasterizerTest, ChineseAndEnglishTextBecomePixels) {
    struct Case {
        const char* Text;
        int MinWidth;
    };
    const Case cases[] = {
        {"LEVEL 12", 100},
        {"关卡 12", 90},
        {"等级 最大", 120},
        {"x5", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        auto b = text.Render(c.Text, 48);
        ASSERT_NE(b, nullptr);
        EXPECT_GE(b->Width, c.MinWidth);
        EXPECT_GE(b->Height, 48);
        EXPECT_LT(b->Height, 96);
        EXPECT_EQ(b->Rgba.size(), std::size_t(b->Width) * b->Height * 4);
        EXPECT_GT(CoveredPixels(*b), 200) << "glyphs are drawn";
        EXPECT_EQ(b->Rgba[0], 255) << "white, so that drawing tints it";
    }
    // A CJK glyph is not a box of the missing-glyph kind: two different characters differ.
    auto a = text.Render("关", 48);
    auto b = text.Render("卡", 48);
    EXPECT_NE(a->Rgba, b->Rgba);

    auto empty = text.Render("", 48);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Width, 0);
}

TEST_F(TextRasterizerTest, LineBreaksAlignmentAndOutline) {
    auto one = text.Render("COMBO!", 40);
    auto two = text.Render("x12\nCOMBO!", 40);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(two->Lines, 2);
    EXPECT_GT(two->Height, one->Height * 3 / 2);
    EXPECT_EQ(two->Width, one->Width) << "the block is as wide as its widest line";

    // The short first line starts further right when centred.
    auto left = text.Render("x12\nCOMBO!", 40, 0, TextAlign::Left);
    auto centre = text.Render("x12\nCOMBO!", 40, 0, TextAlign::Center);
    const int firstLine = left->Height / 2;
    EXPECT_GT(FirstInkColumn(*centre, 0, firstLine), FirstInkColumn(*left, 0, firstLine) + 10);

    auto outline = text.Render("COMBO!", 40, 3);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->Width, one->Width + 6);
    EXPECT_EQ(outline->Height, one->Height + 6);
    EXPECT_GT(CoveredPixels(*outline), 0);
}

TEST_F(TextRasterizerTest, EachDistinctTextIsRasterisedOnce) {
    text.ClearCache();
    const auto before = text.GetRasterizeCount();
    auto a = text.Render("+3", 36);
    auto again = text.Render("+3", 36);
    EXPECT_EQ(a, again);
    EXPECT_EQ(text.GetRasterizeCount(), before + 1);
    auto bigger = text.Render("+3", 72);
    EXPECT_NE(bigger->Id, a->Id);
    EXPECT_EQ(text.GetRasterizeCount(), before + 2);

    // Beyond the budget the least recently used bitmaps go; the ones in use stay valid.
    text.SetCacheBudget(a->Rgba.size() * 3);
    for (int i = 0; i < 20; ++i)
        text.Render(std::to_string(i * 7919), 36);
    EXPECT_LE(text.GetCacheBytes(), a->Rgba.size() * 3 + 64 * 1024);
    EXPECT_LT(text.GetCacheCount(), 10u);
    EXPECT_GT(CoveredPixels(*a), 0);
    text.SetCacheBudget(32u << 20);
}
