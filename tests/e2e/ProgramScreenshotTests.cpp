// The real program on a fresh save, as a player starts it, drawing 420 frames under SDL's
// offscreen driver and writing the last one (`brawnlane --frames 420 --screenshot`): the
// runner stands in the middle of the screen with the first level's two start discs, one at
// each end of its bar. Set BRAWNLANE_KEEP_SCREENSHOTS to a folder to keep the picture.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempAssets.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
    int Width = 0, Height = 0;
    std::vector<unsigned char> Rgb;
    const unsigned char* At(int x, int y) const { return &Rgb[3 * (y * Width + x)]; }
};

/// Column spans [first, last] of `columns` holding at least `least` marked pixels, with gaps
/// of up to two columns closed.
std::vector<std::pair<int, int>> Spans(const std::vector<int>& columns, int least) {
    std::vector<std::pair<int, int>> spans;
    for (int x = 0; x < int(columns.size()); ++x) {
        if (columns[x] < least) continue;
        if (!spans.empty() && x - spans.back().second <= 3)
            spans.back().second = x;
        else
            spans.push_back({x, x});
    }
    return spans;
}

}  // namespace

TEST(ProgramScreenshot, AFreshStartShowsTheRunnerWithItsTwoStartDiscs) {
    TestSupport::TempDir home;
    const fs::path shot = home.Path() / "start.png";
    const std::string command =
        "XDG_STATE_HOME='" + (home.Path() / "state").string() + "' XDG_DATA_HOME='" +
        (home.Path() / "data").string() + "' '" + BRAWNLANE_GAME_PROGRAM +
        "' --assets '" BRAWNLANE_SOURCE_DIR "/assets' --frames 420 --screenshot '" + shot.string() +
        "' >'" + (home.Path() / "log.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see " << home.Path();
    if (const char* keep = std::getenv("BRAWNLANE_KEEP_SCREENSHOTS"))
        fs::copy_file(shot, fs::path(keep) / "program_start.png",
                      fs::copy_options::overwrite_existing);

    Picture picture;
    int channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &picture.Width, &picture.Height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    picture.Rgb.assign(pixels, pixels + 3 * picture.Width * picture.Height);
    stbi_image_free(pixels);
    ASSERT_GT(picture.Width, 200);
    ASSERT_GT(picture.Height, picture.Width);  // portrait, as on a phone

    const int w = picture.Width, h = picture.Height, cx = w / 2;
    // The runner's shirt in the lower middle of the screen, below the HUD and above the
    // upgrade buttons.
    int shirt = 0;
    for (int y = h * 55 / 100; y < h * 78 / 100; ++y)
        for (int x = cx - w / 9; x < cx + w / 9; ++x) {
            const unsigned char* p = picture.At(x, y);
            shirt += p[0] > 180 && p[0] - p[1] > 100 && p[2] < 110 ? 1 : 0;
        }
    EXPECT_GT(shirt, 150) << "the runner's shirt in the middle of the screen";

    // The discs: dark, bluish plates standing on the bar, seen edge-on from behind, in the
    // band of the bar's height, away from the runner's own body.
    std::vector<int> dark(w, 0);
    for (int y = h * 60 / 100; y < h * 72 / 100; ++y)
        for (int x = 0; x < w; ++x) {
            if (std::abs(x - cx) < w / 15) continue;
            const unsigned char* p = picture.At(x, y);
            dark[x] += std::max({p[0], p[1], p[2]}) < 90 && p[2] >= p[0] ? 1 : 0;
        }
    const auto discs = Spans(dark, h / 60);
    ASSERT_EQ(discs.size(), 2u) << "one disc at each end of the bar";
    const int left = cx - (discs[0].first + discs[0].second) / 2;
    const int right = (discs[1].first + discs[1].second) / 2 - cx;
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_NEAR(left, right, 0.25 * std::max(left, right)) << "the discs sit evenly";
    for (const auto& [first, last] : discs) {
        EXPECT_LE(last - first, w / 12) << "a plate seen edge-on is narrow";
        int tallest = 0;
        for (int x = first; x <= last; ++x)
            tallest = std::max(tallest, dark[x]);
        EXPECT_GT(tallest, last - first + 1) << "and taller than wide";
    }
}
