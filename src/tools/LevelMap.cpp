/*
 * Plays one level on an in-memory save and paints it from above into a PNG. RunLevelMap swaps in
 * the preference store, builds the game scene, lets Autoplay make one attempt and hands its track
 * and path to RenderLevelMap. There LevelMapPixel turns track points into pixels and the Canvas
 * blends the shapes into the image. Nothing is depth tested: later paint covers earlier paint, so
 * the order floors, areas, items, module marks, path decides what stays visible.
 */
#include "src/tools/LevelMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "src/GameBoot.h"
#include "src/data/DataManager.h"
#include "src/tools/Autoplay.h"

namespace Brawnlane {

using namespace Engine;

namespace {

constexpr float kMargin = 2;  // units before the start and after the end
const Color kBackground{0.16f, 0.19f, 0.25f, 1};
const Color kPathColour{1.0f, 0.25f, 0.85f, 1};

struct Canvas {
    PixelImage& Image;

    // Clipping happens here, so the shapes drawn through it may run past the image edges. The
    // colour is mixed into the old pixel by its alpha and the result is stored opaque: white at
    // alpha 0.25 over black gives a quarter grey.
    void Blend(int x, int y, const Color& c) {
        if (x < 0 || y < 0 || x >= Image.GetWidth() || y >= Image.GetHeight()) return;
        std::uint8_t* p = &Image.Pixels()[(std::size_t(y) * Image.GetWidth() + x) * 4];
        const Rgba8 old{p[0], p[1], p[2], p[3]};
        const Color o = old.ToColor();
        const Rgba8 mixed = Rgba8::FromColor(
            {o.r + (c.r - o.r) * c.a, o.g + (c.g - o.g) * c.a, o.b + (c.b - o.b) * c.a, 1});
        p[0] = mixed.r;
        p[1] = mixed.g;
        p[2] = mixed.b;
        p[3] = 255;
    }
    // Rounds outwards and paints at least one pixel each way, so a box of no size still shows: 3
    // to 3 paints column 3, and 3.2 to 4.1 paints columns 3 and 4.
    void Fill(Vector2 a, Vector2 b, const Color& c) {
        const int x0 = int(std::floor(std::min(a.x, b.x))), x1 = int(std::ceil(std::max(a.x, b.x)));
        const int y0 = int(std::floor(std::min(a.y, b.y))), y1 = int(std::ceil(std::max(a.y, b.y)));
        for (int y = y0; y < std::max(y1, y0 + 1); ++y)
            for (int x = x0; x < std::max(x1, x0 + 1); ++x)
                Blend(x, y, c);
    }
    void Outline(Vector2 a, Vector2 b, const Color& c) {
        const Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
        Line(lo, {hi.x, lo.y}, c, 1);
        Line({hi.x, lo.y}, hi, c, 1);
        Line(hi, {lo.x, hi.y}, c, 1);
        Line({lo.x, hi.y}, lo, c, 1);
    }
    // Samples lie at most one pixel apart, so the line has no holes. A line of no length still
    // takes one step, which keeps the division valid. The integer halves set the brush: thickness
    // 1 gives offset 0 alone, 3 gives -1 to 1.
    void Line(Vector2 a, Vector2 b, const Color& c, int thickness) {
        const float length = glm::length(b - a);
        const int steps = std::max(1, int(std::ceil(length)));
        for (int i = 0; i <= steps; ++i) {
            const Vector2 p = a + (b - a) * (float(i) / float(steps));
            for (int dy = -thickness / 2; dy <= thickness / 2; ++dy)
                for (int dx = -thickness / 2; dx <= thickness / 2; ++dx)
                    Blend(int(std::lround(p.x)) + dx, int(std::lround(p.y)) + dy, c);
        }
    }
};

Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace

Color AreaColour(std::string_view kind) {
    struct Row {
        std::string_view Kind;
        Color Colour;
    };
    static const Row kRows[] = {
        {"DeadArea", {0.9f, 0.15f, 0.15f, 0.6f}},
        {"SliderArea", {0.3f, 0.6f, 1.0f, 0.45f}},
        {"SingleBridgeArea", {0.75f, 0.5f, 0.25f, 0.45f}},
        {"SpecialArea", {0.75f, 0.5f, 0.25f, 0.45f}},
        {"DashStartArea", {1.0f, 0.55f, 0.1f, 0.55f}},
        {"DashEndArea", {1.0f, 0.8f, 0.1f, 0.55f}},
        {"DashArea", {1.0f, 0.48f, 0.42f, 0.35f}},
        {"FinishDashArea", {1.0f, 0.48f, 0.42f, 0.35f}},
        {"FinishArea", {0.2f, 0.9f, 0.35f, 0.6f}},
        {"FinishDiamondArea", {0.7f, 0.55f, 1.0f, 0.5f}},
    };
    for (const Row& r : kRows)
        if (r.Kind == kind) return r.Colour;
    // A kind without a row still shows, as a faint white patch.
    return {1, 1, 1, 0.35f};
}

// The y of `xz` holds the track's z. With the default style and a track starting at z 0, the point
// x 1, z 10 lands at column (10 + 2) * 6 = 72 and row (4 - 1) * 30 = 90.
Vector2 LevelMapPixel(const TrackModel& model, const Vector2& xz, const LevelMapStyle& style) {
    // Start on the left, the runner's left side at the top.
    return {(xz.y - model.StartZ + kMargin) * style.AlongScale,
            (style.HalfWidth - xz.x) * style.AcrossScale};
}

PixelImage RenderLevelMap(const TrackModel& model, const std::vector<Vector2>& path,
                          const LevelMapStyle& style) {
    // A track 100 units long gives (100 + 4) * 6 = 624 columns in the default style, and the
    // height is 2 * 4 * 30 = 240 rows. The minimum of 16 keeps the image from having no size when
    // the model has no length.
    const int width =
        std::max(16, int(std::ceil((model.EndZ - model.StartZ + 2 * kMargin) * style.AlongScale)));
    const int height = std::max(16, int(std::ceil(2 * style.HalfWidth * style.AcrossScale)));
    PixelImage image(width, height);
    Canvas canvas{image};
    canvas.Fill({0, 0}, {float(width), float(height)}, kBackground);
    const auto px = [&](float x, float z) { return LevelMapPixel(model, {x, z}, style); };

    std::vector<const TrackPart*> floors;
    for (const TrackPart& f : model.Floors)
        floors.push_back(&f);
    // Lowest top first, so that a raised floor is painted over the one it stands on.
    std::sort(floors.begin(), floors.end(),
              [](const TrackPart* a, const TrackPart* b) { return a->Box.Max.y < b->Box.Max.y; });
    // A top at y 0 gets brightness 0.85 and one at y 1 gets 0.95; the clamp takes hold below y
    // -3.5 and above y 3.
    for (const TrackPart* f : floors) {
        // Height as brightness: a ramp's high end, a raised step, a sunken slide.
        const float k = std::clamp(0.85f + 0.1f * f->Box.Max.y, 0.5f, 1.15f);
        canvas.Fill(px(f->Box.Min.x, f->Box.Min.z), px(f->Box.Max.x, f->Box.Max.z),
                    Shade(f->Colour, k));
    }
    for (const TrackPart& a : model.Areas) {
        const Color c = AreaColour(a.Kind);
        canvas.Fill(px(a.Box.Min.x, a.Box.Min.z), px(a.Box.Max.x, a.Box.Max.z), c);
        canvas.Outline(px(a.Box.Min.x, a.Box.Min.z), px(a.Box.Max.x, a.Box.Max.z),
                       {c.r, c.g, c.b, 1});
    }
    // Alpha is forced to 1, so an item with a see-through material is still drawn solid.
    for (const TrackPart& i : model.Items) {
        canvas.Fill(px(i.Box.Min.x, i.Box.Min.z), px(i.Box.Max.x, i.Box.Max.z),
                    {i.Colour.r, i.Colour.g, i.Colour.b, 1});
        canvas.Outline(px(i.Box.Min.x, i.Box.Min.z), px(i.Box.Max.x, i.Box.Max.z),
                       {0.05f, 0.05f, 0.08f, 1});
    }
    for (const TrackModule& m : model.Modules) {
        // A module's seam as a faint line across, its resurgence point as a white cross.
        const Vector2 a = px(-style.HalfWidth, m.StartZ), b = px(style.HalfWidth, m.StartZ);
        canvas.Line(a, b, {1, 1, 1, 0.25f}, 1);
        if (!m.Resurgence) continue;
        const Vector2 r = px(m.Resurgence->x, m.Resurgence->z);
        canvas.Line(r - Vector2(4, 4), r + Vector2(4, 4), Color::White(), 1);
        canvas.Line(r + Vector2(-4, 4), r + Vector2(4, -4), Color::White(), 1);
    }
    // Starts at the second point, so an empty path or a single point draws nothing.
    for (std::size_t i = 1; i < path.size(); ++i)
        canvas.Line(px(path[i - 1].x, path[i - 1].y), px(path[i].x, path[i].y), kPathColour, 3);
    return image;
}

// Returns 2 when the command line asks for something impossible, 1 when the work itself fails and
// 0 once the file is written.
int RunLevelMap(const LaunchOptions& options) {
    if (options.Screenshot.empty()) {
        std::fprintf(stderr, "--level-map needs --screenshot FILE to write the map to\n");
        return 2;
    }
    std::string error;
    // The bot plays on a save of its own: drawing a map must not move the player's level.
    auto store = PreferenceStore::Open(":memory:", error);
    if (!store) {
        Log::Error("{}", error);
        return 1;
    }
    // Must come before the scene is built and played, so that what they read and save through
    // PlayerPrefs goes to the in-memory store.
    PlayerPrefs::SetStore(std::move(store));
    Scene scene;
    scene.GetOrAddSystem<InputSystem>();
    if (!BuildGameScene(scene, error)) {
        Log::Error("cannot draw the level map: {}", error);
        return 1;
    }
    DataManager* data = DataManager::Instance();
    // Without a loaded configuration the count is 0, and any positive level number is refused
    // below.
    const std::size_t count = data->GameDataCfg ? data->GameDataCfg->LevelObjs.size() : 0;
    if (std::size_t(options.LevelMap) > count) {
        std::fprintf(stderr, "--level-map %d: the game has %zu levels\n", options.LevelMap, count);
        return 2;
    }
    // The option counts levels from 1 and UpdateLevel from 0: --level-map 3 selects index 2.
    data->UpdateLevel(options.LevelMap - 1);
    Autoplay autoplay(scene, BotKind::Careful, options.Seed ? *options.Seed : 0);
    const AutoplayAttempt attempt = autoplay.PlayAttempt();
    // The map uses the track Autoplay itself read, so the path and the floors share the same
    // coordinates.
    const PixelImage image = RenderLevelMap(autoplay.GetTrack(), attempt.Path);
    if (!image.WritePng(options.Screenshot, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n%s: %dx%d\n", attempt.ToString().c_str(), options.Screenshot.c_str(),
                image.GetWidth(), image.GetHeight());
    return 0;
}

}  // namespace Brawnlane
