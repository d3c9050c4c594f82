// The level map, read back pixel by pixel: floors in their colours, a dead area in its own,
// items over the floor, the bot's path over everything and the background off the track.
#include <gtest/gtest.h>

#include "src/tools/LevelMap.h"

using namespace Brawnlane;
using Engine::Color;
using Engine::Vector2;

namespace {

TrackPart Part(TrackPartRole role, const char* kind, Engine::Bounds box, Color colour) {
    TrackPart p;
    p.Role = role;
    p.Kind = kind;
    p.Box = box;
    p.Colour = colour;
    return p;
}

bool Near(const Engine::Rgba8& got, const Color& want, int tolerance = 12) {
    const Engine::Rgba8 w = Engine::Rgba8::FromColor(want);
    return std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
           std::abs(got.b - w.b) <= tolerance;
}

}  // namespace

TEST(LevelMap, DrawsFloorsAreasItemsAndThePathWhereTheyLie) {
    TrackModel m;
    m.Floors = {Part(TrackPartRole::Floor, "Floor", {{-2.5f, -0.5f, 0}, {2.5f, 0, 20}},
                     {0.8f, 0.6f, 0.2f, 1}),
                Part(TrackPartRole::Floor, "Floor", {{-2.5f, -0.5f, 25}, {2.5f, 0, 40}},
                     {0.2f, 0.4f, 0.9f, 1})};
    m.Areas = {
        Part(TrackPartRole::Area, "DeadArea", {{-2.5f, -2, 20}, {2.5f, 0, 25}}, Color::White())};
    m.Items = {Part(TrackPartRole::Item, "DiscItem", {{0.5f, 0, 9.5f}, {1.5f, 0.4f, 10.5f}},
                    {0.1f, 0.9f, 0.2f, 1})};
    m.StartZ = 0;
    m.EndZ = 40;
    const std::vector<Vector2> path = {{-1, 0}, {-1, 40}};
    const LevelMapStyle style;
    const Engine::PixelImage image = RenderLevelMap(m, path, style);
    EXPECT_EQ(image.GetWidth(), int((40 + 4) * style.AlongScale));
    const auto at = [&](float x, float z) { return image.At(LevelMapPixel(m, {x, z}, style)); };

    // Floors a little darker than their colour (they lie at height 0), each where it lies.
    EXPECT_TRUE(Near(at(-2, 5), {0.68f, 0.51f, 0.17f, 1}));
    EXPECT_TRUE(Near(at(2, 35), {0.17f, 0.34f, 0.77f, 1}));
    const Engine::Rgba8 pit = at(0, 22.5f);
    EXPECT_GT(pit.r, 130);
    EXPECT_LT(pit.g, 80);
    EXPECT_TRUE(Near(at(1, 10), {0.1f, 0.9f, 0.2f, 1}));
    const Engine::Rgba8 line = at(-1, 30);
    EXPECT_GT(line.r, 200);
    EXPECT_GT(line.b, 150);
    EXPECT_LT(line.g, 120);
    // Beside the track and before its start: the background.
    EXPECT_TRUE(Near(at(3.5f, 10), {0.16f, 0.19f, 0.25f, 1}));
    EXPECT_TRUE(Near(at(0, -1.5f), {0.16f, 0.19f, 0.25f, 1}));
}
