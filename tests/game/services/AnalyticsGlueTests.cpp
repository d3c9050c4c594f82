// The analytics glue on the real game scene with a recording service: level bucket labels,
// the LevelInfo parameters and their order, mission events stopping at record level 50, video
// events, and the charge's success reports around the 3 s passes.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "src/services/AnalyticsManager.h"
#include "src/services/AnalyticsScenes.h"
#include "tests/support/GameHarness.h"

using namespace Engine;
using namespace Brawnlane;
using State = AnalyticsManager::EnumAnalyticsLevelState;
using TestSupport::GameHarness;

namespace {

/// The custom event's fields after its id, as key=value texts.
std::vector<std::string> Params(const AnalyticsCall& call) {
    std::vector<std::string> out;
    // Starts at 1 because field 0 is the event id. std::get throws if a parameter is not held as
    // text, so a value of another type fails the test.
    for (std::size_t i = 1; i < call.Fields.size(); ++i)
        out.push_back(call.Fields[i].first + "=" + std::get<std::string>(call.Fields[i].second));
    return out;
}

}  // namespace

TEST(AnalyticsGlue, LevelBucketLabels) {
    // The rows sit on both sides of the steps: 10 still has a label of its own while 11 is the
    // first with a range, 25 and 29 fall into one bucket, and 500 shares its label with 501.
    const std::pair<int, const char*> cases[] = {
        // level   label
        {1, "1关"},         {7, "7关"},         {10, "10关"},       {11, "11-11关"},
        {25, "21-22关"},    {29, "21-22关"},    {100, "101-110关"}, {500, "501-550关"},
        {501, "501-550关"}, {725, "701-770关"},
    };
    for (const auto& [level, label] : cases)
        EXPECT_EQ(AnalyticsManager::GetLevelStr(level), label) << level;
}

// The bucket is that of the level after the record, so record 4 reports 5关. The state parameter
// has the remark appended to it, as in FAILED6, and the remark is also sent on its own as the
// reason.
TEST(AnalyticsGlue, LevelEventsCarryTheBucketTheStateAndTheReasonInOrder) {
    GameHarness game;
    struct Case {
        int RecordLevel;
        State S;
        const char* Remark;
        const char* Mission;  // the mission call expected, "" for none
        std::vector<std::string> LevelInfo;
    };
    // Records 49 and 50 are the two sides of the mission limit: both report the same bucket, but
    // only 49 still sends a mission call.
    const Case cases[] = {
        {4, State::Start, "", "MissionBegin", {"已达到关卡=5关", "5关=Start", "失败原因="}},
        {4, State::COMPLET, "", "MissionCompleted", {"已达到关卡=5关", "5关=COMPLET", "失败原因="}},
        {4, State::FAILED, "6", "MissionFailed", {"已达到关卡=5关", "5关=FAILED6", "失败原因=6"}},
        {49,
         State::Start,
         "",
         "MissionBegin",
         {"已达到关卡=51-55关", "51-55关=Start", "失败原因="}},
        {50, State::FAILED, "2", "", {"已达到关卡=51-55关", "51-55关=FAILED2", "失败原因=2"}},
        {120, State::COMPLET, "", "", {"已达到关卡=121-132关", "121-132关=COMPLET", "失败原因="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.RecordLevel) + " " + AnalyticsManager::StateName(c.S));
        game.Record().Level = c.RecordLevel;
        // Drops the calls made at start-up and by the previous row, so the count below covers this
        // one event.
        game.Analytics().Clear();
        const std::string levelName = std::to_string(c.RecordLevel + 1) + "_3";
        AnalyticsManager::StatLevelEvent(c.S, levelName, c.Remark);
        const auto calls = game.Analytics().GetCalls();
        // An assert, because calls[0] and calls.back() need at least one call. With a mission
        // expected there are two, the mission call first and LevelInfo last.
        ASSERT_EQ(calls.size(), std::string(c.Mission).empty() ? 1u : 2u);
        if (calls.size() == 2) {
            EXPECT_EQ(calls[0].Name, c.Mission);
            EXPECT_EQ(calls[0].Text("missionId"), levelName);
            if (c.S == State::FAILED) {
                EXPECT_EQ(calls[0].Text("cause"), c.Remark);
            }
        }
        EXPECT_EQ(calls.back().Text("eventId"), "LevelInfo");
        EXPECT_EQ(Params(calls.back()), c.LevelInfo);
    }
}

TEST(AnalyticsGlue, VideoEventsNameTheSummaryAndTheBucket) {
    GameHarness game;
    game.Record().Level = 24;
    game.Analytics().Clear();
    // One event carries the same text twice, first under the fixed summary key and then under the
    // bucket's label. Comparing whole vectors checks the order too.
    AnalyticsManager::VideoEvent("复活start");
    const auto calls = game.Analytics().GetCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Text("eventId"), "VideoInfo");
    EXPECT_EQ(Params(calls[0]), (std::vector<std::string>{"汇总=复活start", "21-22关=复活start"}));
}

TEST(AnalyticsGlue, TheGlueStartsTheServiceWithAnAnonymousProfile) {
    GameHarness game;
    // Nothing is cleared here, so the first two calls are the ones made while the harness was
    // being built. Later start-up calls are allowed, but Start has to come before SetProfile.
    const auto calls = game.Analytics().GetCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].Name, "Start");
    EXPECT_EQ(calls[0].Text("appId"), "10CA1000000000000000000000000000");
    EXPECT_EQ(calls[0].Text("channel"), "local");
    EXPECT_EQ(calls[1].Name, "SetProfile");
    EXPECT_EQ(calls[1].Text("profileId"), "recording-device");
    EXPECT_EQ(calls[1].Text("profileType"), "anonymous");
}

TEST(AnalyticsGlue, ChargesReportSuccessThreeTimesFromTheNextPass) {
    GameHarness game;
    AnalyticsScenes& glue = *AnalyticsScenes::Instance();
    // Counts the success reports since the harness was built, for all charges together.
    // reportTimes therefore works from the rise of this count, not from its value.
    auto successes = [&] { return game.Analytics().CallsNamed("ChargeSuccess").size(); };
    // Game time (s) from the charge to each of its success reports.
    auto reportTimes = [&] {
        std::vector<double> out;
        const double t0 = Time::TimeSinceStart();
        std::size_t seen = successes();
        // At 60 frames a second this is 11 s, longer than the latest third report the checks
        // allow: 3.1 s for the first plus 6.14 s for the other two.
        for (int i = 0; i < 60 * 11; ++i) {
            game.RunFrames(1);
            // Adds one time for each frame in which the count rose. Two reports within one frame
            // would give a single entry, so a size of 3 means three separate frames.
            if (successes() > seen) {
                seen = successes();
                out.push_back(Time::TimeSinceStart() - t0);
            }
        }
        return out;
    };
    // Just after a pass: the first report about 3 s later.
    ASSERT_TRUE(game.RunUntil([&] { return glue.GetTimeSinceLastPass() < 0.05f; }, 5));
    glue.ShowCharge("视频");
    auto after = reportTimes();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_NEAR(after[0], 3.0, 0.1);
    // Two whole gaps between passes lie between the first and third report, about 3.02 s each,
    // which is why 6.04 is expected and not 6.
    EXPECT_NEAR(after[2] - after[0], 6.04, 0.1);

    // Just before a pass: the first report at once.
    ASSERT_TRUE(game.RunUntil([&] { return glue.GetTimeSinceLastPass() > 2.99f; }, 5));
    // The first charge has had its three reports by now, so those seen next belong to this charge
    // alone.
    glue.ShowCharge("视频");
    auto before = reportTimes();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_LT(before[0], 0.05);
    // Two charges were made, so an empty dictionary shows that a charge is dropped once its third
    // report is out.
    EXPECT_TRUE(glue.ChargeDic.empty());
}

TEST(AnalyticsGlue, TwoChargesInOneSecondGetDistinctOrdersAndBothAreReported) {
    GameHarness game;
    AnalyticsScenes& glue = *AnalyticsScenes::Instance();
    glue.ShowCharge("视频");
    glue.ShowCharge("视频");
    const auto requests = game.Analytics().CallsNamed("ChargeRequest");
    ASSERT_EQ(requests.size(), 2u);
    const std::string a = requests[0].Text("orderId"), b = requests[1].Text("orderId");
    EXPECT_NE(a, b);
    // The order id is a time in seconds. The second charge would get the same one, so it takes the
    // next number.
    EXPECT_EQ(std::stoll(b), std::stoll(a) + 1);
    // The clock may have moved on since the charge was made, hence the tolerance of 2 s.
    EXPECT_NEAR(double(std::stoll(a)), double(AnalyticsScenes::GetTimeStamp()), 2);
    EXPECT_EQ(requests[0].Text("iapId"), "视频");
    EXPECT_EQ(requests[0].Text("currencyType"), "CNY");
    EXPECT_EQ(requests[0].Text("paymentType"), "AD");
    // Long enough for all three passes: the last is due at about 3 + 6.04 = 9.04 s at the latest.
    game.RunSeconds(10);
    int forA = 0, forB = 0;
    for (const auto& c : game.Analytics().CallsNamed("ChargeSuccess")) {
        forA += c.Text("orderId") == a;
        forB += c.Text("orderId") == b;
    }
    EXPECT_EQ(forA, 3);
    EXPECT_EQ(forB, 3);
}
