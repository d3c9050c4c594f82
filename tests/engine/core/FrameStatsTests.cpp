// The frame figures of the debug overlay: median and worst over the last second only, the
// physics share, the program's allocation count with the overlay's own labels left out, and
// the overlay's lines read from them.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/FrameStats.h"
#include "engine/core/Scene.h"
#include "engine/ui/FrameStatsOverlay.h"

using namespace Engine;

namespace {

std::uint64_t gFakeAllocations = 0;
std::uint64_t FakeCounter() {
    return gFakeAllocations;
}

class FrameStatsTest : public ::testing::Test {
protected:
    void SetUp() override { FrameStats::Get().Reset(); }
    void TearDown() override {
        FrameStats::SetAllocationCounter(nullptr);
        FrameStats::Get().Reset();
    }
    /// A frame of `ms` milliseconds ending at `end` seconds, with `physicsMs` and `allocations`.
    void Frame(double end, double ms, double physicsMs = 0, int allocations = 0) {
        FrameStats& s = FrameStats::Get();
        s.BeginFrame(end - ms / 1000);
        s.AddPhysics(physicsMs / 2000);
        s.AddPhysics(physicsMs / 2000);  // two fixed steps
        gFakeAllocations += allocations;
        s.EndFrame(end);
    }
};

}  // namespace

TEST_F(FrameStatsTest, MedianAndWorstCoverTheLastSecondOnly) {
    FrameStats::SetAllocationCounter(&FakeCounter);
    Frame(9.9, 50, 0, 40);  // more than a second before the last: left out
    for (int i = 1; i <= 5; ++i)
        Frame(10.5 + 0.1 * i, double(i), 0.5, i == 3 ? 2 : 0);
    const FrameStats::Summary s = FrameStats::Get().GetSummary();
    EXPECT_EQ(s.Frames, 5);
    EXPECT_NEAR(s.MedianMs, 3.0, 1e-9);
    EXPECT_NEAR(s.WorstMs, 5.0, 1e-9);
    EXPECT_NEAR(s.MedianPhysicsMs, 0.5, 1e-9);
    EXPECT_EQ(s.MedianAllocations, 0u);
    EXPECT_EQ(s.WorstAllocations, 2u);
    EXPECT_TRUE(s.AllocationsCounted);
}

TEST_F(FrameStatsTest, AllocationsInsideAnExcludedScopeAreNotTheFrames) {
    FrameStats::SetAllocationCounter(&FakeCounter);
    FrameStats& s = FrameStats::Get();
    s.BeginFrame(1.0);
    gFakeAllocations += 3;
    {
        const FrameStats::Excluded labels;
        gFakeAllocations += 7;
    }
    s.EndFrame(1.01);
    EXPECT_EQ(s.GetLast().Allocations, 3u);
}

TEST_F(FrameStatsTest, ScenesTimeTheirFramesAndTheOverlayReadsThem) {
    Scene scene;
    FrameStatsOverlay& overlay =
        scene.CreateGameObject("overlay").AddComponent<FrameStatsOverlay>();
    scene.RunFrames(3, 1.0 / 60);
    EXPECT_EQ(FrameStats::Get().GetFrameCount(), 3u);
    EXPECT_GT(FrameStats::Get().GetLast().Seconds, 0.0);
    overlay.Refresh();
    const std::string& text = overlay.GetText();
    EXPECT_NE(text.find("cpu "), std::string::npos) << text;
    EXPECT_NE(text.find(" draws, "), std::string::npos) << text;
    EXPECT_NE(text.find("alloc/frame not counted"), std::string::npos)
        << "this program hands over no counter: " << text;
    FrameStats::SetAllocationCounter(&FakeCounter);
    overlay.Refresh();
    EXPECT_NE(overlay.GetText().find("alloc/frame 0 med, 0 worst"), std::string::npos)
        << overlay.GetText();
}
