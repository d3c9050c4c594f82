// The analytics services: one JSON line per call with its fields in order, rotation to one
// ".1" file, a write failure logged once without throwing, the random device id kept in the
// state folder, and a line cut by a killed run left alone and skipped by the reader.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsService.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

// Parses strictly: a line that is not complete JSON throws and fails the calling test, unlike the
// service's own reader, which skips it. The ordered JSON type keeps keys as they stand in the
// file, which the field order check depends on. A file that cannot be opened gives an empty list.
std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& p) {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

}  // namespace

TEST(JsonlAnalytics, EachCallIsOneLineWithItsFieldsInOrder) {
    TestSupport::TempDir dir;
    const auto file = dir.Path() / "analytics.jsonl";
    {
        // The inner scope ends the service before the file is read, so the checks do not depend on
        // what is already on disk while it is still alive.
        JsonlAnalyticsService s(file);
        s.CustomEvent("LevelInfo", {{"已达到关卡", std::string("5关")},
                                    {"5关", std::string("FAILED6")},
                                    {"失败原因", std::string("6")}});
        s.ChargeRequest("1700000000", "视频", 1.0, "CNY", 1.0, "AD");
    }
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 2u);
    // Walking the object yields its keys in written order; looking fields up by name would pass in
    // whatever order they stood.
    std::vector<std::string> keys;
    for (auto it = lines[0].begin(); it != lines[0].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "call", "eventId", "已达到关卡", "5关",
                                              "失败原因"}));
    EXPECT_EQ(lines[0]["5关"], "FAILED6");
    EXPECT_EQ(lines[1]["call"], "ChargeRequest");
    EXPECT_EQ(lines[1]["currencyAmount"], 1.0);
    EXPECT_EQ(lines[1]["paymentType"], "AD");
    EXPECT_EQ(lines[0]["time"].get<std::string>().back(), 'Z');
}

TEST(JsonlAnalytics, AFullFileRotatesToOneOlderFile) {
    TestSupport::TempDir dir;
    const auto file = dir.Path() / "analytics.jsonl";
    auto older = file;
    older += ".1";
    // Forty lines take more than two files of 1000 bytes can hold, so the ".1" file is replaced at
    // least once and the earliest missions are gone. That is why the checks below look at the seam
    // and the end, not at a total of 40.
    JsonlAnalyticsService s(file, 1000);
    for (int i = 0; i < 40; ++i)
        s.MissionBegin("mission_" + std::to_string(i));
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(file), 1000u);
    EXPECT_LE(std::filesystem::file_size(older), 1000u);
    // Nothing lost between the two files' last lines, nothing duplicated.
    const auto a = ReadLines(older), b = ReadLines(file);
    EXPECT_EQ(b.back()["missionId"], "mission_39");
    // Dropping the 8 characters of "mission_" leaves the number. If the older file ends with
    // mission_25, the newer one has to begin with mission_26: a gap would mean a lost line, an
    // equal number a repeated one.
    EXPECT_EQ(std::stoi(a.back()["missionId"].get<std::string>().substr(8)) + 1,
              std::stoi(b.front()["missionId"].get<std::string>().substr(8)));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "analytics.jsonl.2"));
}

TEST(JsonlAnalytics, AnUnwritableFolderIsLoggedOnceAndNothingThrows) {
    TestSupport::TempDir dir;
    // A regular file stands where the service needs a folder, so the path below it cannot be
    // created, whatever rights the user running the tests has.
    std::ofstream(dir.Path() / "plain-file") << "x";
    // Capturing starts before the service is built, so a warning from its constructor would be
    // counted too.
    Log::Capture log;
    JsonlAnalyticsService s(dir.Path() / "plain-file" / "analytics.jsonl");
    for (int i = 0; i < 5; ++i)
        EXPECT_NO_THROW(s.MissionBegin("m"));
    EXPECT_TRUE(s.HasFailed());
    int warnings = 0;
    for (const auto& l : log.Lines())
        warnings += l.Level == LogLevel::Warning && l.Text.find("analytics") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // Still a random id for this run.
    EXPECT_EQ(s.GetDeviceId().size(), 32u);
}

TEST(JsonlAnalytics, TheDeviceIdIsRandomAndKeptInTheStateFolder) {
    TestSupport::TempDir a, b;
    // The temporary service is gone at the end of this statement, so the next one on the same
    // folder has to find the id again by itself.
    const std::string first = JsonlAnalyticsService(a.Path() / "analytics.jsonl").GetDeviceId();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(JsonlAnalyticsService(a.Path() / "analytics.jsonl").GetDeviceId(), first);
    EXPECT_NE(JsonlAnalyticsService(b.Path() / "analytics.jsonl").GetDeviceId(), first);
    std::ifstream in(a.Path() / "device_id");
    std::string stored;
    in >> stored;
    EXPECT_EQ(stored, first);
}

TEST(JsonlAnalytics, ALineCutByAKilledRunStaysAloneAndTheReaderSkipsIt) {
    TestSupport::TempDir dir;
    const auto file = dir.Path() / "analytics.jsonl";
    JsonlAnalyticsService(file).MissionBegin("first");
    // What a process killed in the middle of its write leaves behind.
    std::ofstream(file, std::ios::binary | std::ios::app) << R"({"time":"2026-01-01T00:00:0)";
    {
        // The fragment has no line end. If the new service appended straight after it, the "Typed"
        // call would join the broken line and be skipped with it, leaving two calls instead of
        // three.
        JsonlAnalyticsService s(file);
        s.CustomEvent(
            "Typed",
            {{"count", 7LL}, {"share", 0.25}, {"on", true}, {"text", std::string("进度")}});
        s.MissionBegin("last");
    }
    const auto read = JsonlAnalyticsService::ReadFile(file);
    ASSERT_TRUE(read.Opened);
    EXPECT_EQ(read.SkippedLines, 1);
    ASSERT_EQ(read.Calls.size(), 3u);
    EXPECT_EQ(read.Calls[0].Text("missionId"), "first");
    EXPECT_EQ(read.Calls[2].Text("missionId"), "last");
    const AnalyticsCall& typed = read.Calls[1];
    EXPECT_EQ(typed.Name, "CustomEvent");
    // The time, the event id and the four given values make six. The call's name is held in Name
    // and not among the fields, so eventId is at index 1.
    ASSERT_EQ(typed.Fields.size(), 6u);
    EXPECT_EQ(typed.Fields[0].first, "time");
    EXPECT_EQ(typed.Fields[1], (std::pair<std::string, AnalyticsValue>{"eventId", "Typed"}));
    EXPECT_EQ(typed.Fields[2].second, AnalyticsValue(7LL));
    EXPECT_EQ(typed.Fields[3].second, AnalyticsValue(0.25));
    EXPECT_EQ(typed.Fields[4].second, AnalyticsValue(true));
    EXPECT_EQ(typed.Text("text"), "进度");
    EXPECT_FALSE(JsonlAnalyticsService::ReadFile(dir.Path() / "none.jsonl").Opened);
}
