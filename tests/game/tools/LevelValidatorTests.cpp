// The level validator: a table of broken levels, each rejected with the level, the object and
// what is wrong, a sound level and a gap under a dead area that pass, and the shipped levels.
#include <functional>

#include <gtest/gtest.h>

#include "engine/assets/Template.h"
#include "src/tools/LevelValidator.h"
#include "tests/support/TestBoot.h"

using namespace Brawnlane;
using nlohmann::json;

namespace {

// Position is the centre of the box and scale its full size, so a box rests on a floor at height 0
// when its y is half its height. Without a component name the object has only its collider.
json Box(const std::string& name, std::vector<float> pos, std::vector<float> scale,
         const std::string& component = "", bool trigger = false) {
    json components = json::array({{{"type", "BoxCollider"}, {"IsTrigger", trigger}}});
    if (!component.empty()) components.push_back({{"type", component}});
    return {{"name", name},
            {"transform", {{"position", pos}, {"scale", scale}}},
            {"components", components}};
}

/// A module 20 long at z with its floor and resurgence point.
json Module(const std::string& name, float z) {
    // The floor's centre at y -0.25 with a thickness of 0.5 puts its top at height 0. Its centre
    // at z 10 with length 20 makes it run from the module's own z to z + 20, so modules placed 20
    // apart join without a gap.
    return {
        {"name", name},
        {"transform", {{"position", {0, 0, z}}}},
        {"children",
         json::array({Box("Floor", {0, -0.25f, 10}, {5, 0.5f, 20}),
                      {{"name", "ResurgencePoint"}, {"transform", {{"position", {0, 0, 2}}}}}})}};
}

/// Start, Straight and Finish, with a row of two discs resting on the straight.
json SoundLevel() {
    // The discs are 0.4 high at y 0.2, so their undersides lie at 0. At x -1 and 1 with width 1
    // they leave the strip from -0.5 to 0.5 free between them.
    json straight = Module("Straight", 20);
    straight["children"].push_back(Box("Disc", {-1, 0.2f, 5}, {1, 0.4f, 0.4f}, "DiscItem", true));
    straight["children"].push_back(
        Box("Disc (2)", {1, 0.2f, 5}, {1, 0.4f, 0.4f}, "DiscItem", true));
    return {{"name", "Fixture"},
            {"children", json::array({Module("Start", 0), straight, Module("Finish", 40)})}};
}

// Returns a reference into the level, so a case edits the level itself; without a child name it is
// the module. The first match wins. A wrong name throws, so a case cannot pass through having
// changed nothing.
json& Child(json& level, const std::string& module, const std::string& name = "") {
    for (json& m : level["children"])
        if (m["name"] == module) {
            if (name.empty()) return m;
            for (json& c : m["children"])
                if (c["name"] == name) return c;
        }
    throw std::runtime_error("no " + module + "/" + name);
}

// Goes through the template loader as JSON from a file would. A fixture that does not load throws,
// as an empty result would look like a sound level.
std::vector<LevelProblem> Check(const json& level) {
    Engine::LoadErrors errors;
    const auto tmpl = Engine::Template::FromJson(level, "Levels/Fixture", errors);
    if (!tmpl) throw std::runtime_error(errors.empty() ? "bad fixture" : errors.front().ToString());
    return LevelValidator::CheckTemplate(*tmpl, "Levels/Fixture");
}

class LevelValidatorTest : public ::testing::Test {
protected:
    TestSupport::TestBoot boot;
};

}  // namespace

// The base for the table below: as this level has no problems, the one reported for a broken copy
// comes from the change made to it.
TEST_F(LevelValidatorTest, ASoundLevelPasses) {
    EXPECT_TRUE(Check(SoundLevel()).empty());
}

TEST_F(LevelValidatorTest, EachBrokenLevelIsRejectedNamingTheObject) {
    struct Case {
        const char* Name;
        std::function<void(json&)> Break;
        const char* Path;  // the object named
        const char* What;  // words of the message
    };
    // The figures follow from the fixture. Straight moved to 21.5 leaves 20 to 21.5 open after
    // Start. A disc at y 0.8 has its underside at 0.6, and at y 0 it reaches 0.2 into the floor. A
    // disc at x 2.4 ends at 2.9, past the floor's edge at 2.5. At x -0.5 the second disc covers -1
    // to 0 and meets the first, which covers -1.5 to -0.5. Start moved to 60 joins the end of
    // Finish, so there is no gap to report besides.
    const Case cases[] = {
        // name            what is broken                                              path what
        {"gap", [](json& l) { Child(l, "Straight")["transform"]["position"][2] = 21.5; },
         "Start/Floor", "gap in the track from z 20.00 to z 21.50"},
        {"floating item",
         [](json& l) { Child(l, "Straight", "Disc")["transform"]["position"][1] = 0.8; },
         "Straight/Disc", "floats 0.60 above the floor Straight/Floor"},
        {"sunk item", [](json& l) { Child(l, "Straight", "Disc")["transform"]["position"][1] = 0; },
         "Straight/Disc", "sunk 0.20 into the floor"},
        {"beyond the side",
         [](json& l) { Child(l, "Straight", "Disc (2)")["transform"]["position"][0] = 2.4; },
         "Straight/Disc (2)", "beyond the side of the floor"},
        {"overlapping items",
         [](json& l) { Child(l, "Straight", "Disc (2)")["transform"]["position"][0] = -0.5; },
         "Straight/Disc", "DiscItem overlaps DiscItem Straight/Disc (2)"},
        {"missing finish", [](json& l) { Child(l, "Finish")["name"] = "End"; }, "", "no finish"},
        {"finish not last", [](json& l) { Child(l, "Start")["transform"]["position"][2] = 60; },
         "Start", "beyond the finish Finish"},
        {"no resurgence point",
         [](json& l) { Child(l, "Straight", "ResurgencePoint")["name"] = "Spot"; }, "Straight",
         "no ResurgencePoint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        json level = SoundLevel();
        c.Break(level);
        const std::vector<LevelProblem> problems = Check(level);
        // Exactly one problem: a change must not set off other rules as well. The message tests
        // for an empty list because front() needs an element.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.front().ToString());
        EXPECT_EQ(problems[0].Level, "Levels/Fixture");
        EXPECT_EQ(problems[0].Path, c.Path);
        // The table holds only a part of the message, so the text is searched and not compared
        // whole.
        EXPECT_NE(problems[0].What.find(c.What), std::string::npos) << problems[0].What;
    }
}

// Areas are read by their component type names; these models stand for levels that hold them.
TEST_F(LevelValidatorTest, AreasOrderTheDashAndExcuseAGap) {
    // Makes a part as wide as the track whose top lies at height 0; only its extent along z
    // differs from one part to the next.
    const auto part = [](TrackPartRole role, const char* kind, const char* path, float z0,
                         float z1) {
        TrackPart p;
        p.Role = role;
        p.Kind = kind;
        p.Path = path;
        p.Box = {{-2.5f, -0.5f, z0}, {2.5f, 0, z1}};
        return p;
    };
    TrackModel model;
    model.Level = "Levels/Model";
    // Start covers z 0 to 20 and Finish 30 to 50, which leaves 10 open between them.
    model.Modules = {{"Start", Engine::Vector3{0, 0, 2}, 0, 20},
                     {"Finish", Engine::Vector3{0, 0, 32}, 30, 50}};
    model.Floors = {part(TrackPartRole::Floor, "Floor", "Start/Floor", 0, 20),
                    part(TrackPartRole::Floor, "Floor", "Finish/Floor", 30, 50)};
    model.StartZ = 0;
    model.EndZ = 50;
    // Holds the model by reference and runs the check anew on each call, so the areas added below
    // show in the next result.
    const auto messages = [&] {
        std::string all;
        for (const LevelProblem& p : LevelValidator::Check(model, nullptr))
            all += p.ToString() + "\n";
        return all;
    };
    EXPECT_NE(
        messages().find("Levels/Model: Start/Floor: gap in the track from z 20.00 to z 30.00"),
        std::string::npos);

    // The pit runs from 19.5 to 30.5 and so covers the gap with 0.5 to spare at both ends. The
    // empty result also shows that the model has no other problem.
    model.Areas.push_back(part(TrackPartRole::Area, "DeadArea", "Start/Pit", 19.5f, 30.5f));
    EXPECT_EQ(messages(), "");

    // The end is put before the start on purpose. Its z is given as the middle of its box, (35 +
    // 36) / 2 = 35.5. One mistake gives two messages, as the end has no start before it and the
    // start no end after it.
    model.Areas.push_back(part(TrackPartRole::Area, "DashEndArea", "Finish/DashEnd", 35, 36));
    model.Areas.push_back(part(TrackPartRole::Area, "DashStartArea", "Finish/DashStart", 40, 41));
    const std::string found = messages();
    EXPECT_NE(found.find("Finish/DashEnd: DashEndArea at z 35.50 comes before any DashStartArea"),
              std::string::npos)
        << found;
    EXPECT_NE(found.find("Finish/DashStart: DashStartArea without a DashEndArea after it"),
              std::string::npos)
        << found;
}

TEST_F(LevelValidatorTest, TheShippedLevelsPass) {
    std::size_t checked = 0;
    std::string all;
    // The messages are joined so that a failure prints them all at once.
    for (const LevelProblem& p : LevelValidator::CheckShippedLevels(&checked))
        all += p.ToString() + "\n";
    EXPECT_EQ(all, "");
    // Without this the test would also pass if no level had been found.
    EXPECT_GE(checked, 5u);
}

TEST_F(LevelValidatorTest, DashAndFinishDataTheGameOnlyPapersOverIsReported) {
    json level = SoundLevel();
    // Has neither collider nor CrowdPfbs; only the missing crowd is expected to be reported.
    Child(level, "Straight")["children"].push_back(
        {{"name", "DashArea"}, {"components", json::array({{{"type", "DashArea"}}})}});
    json& finish = Child(level, "Finish");
    finish["children"].push_back(Box("Line", {0, 1.5f, 15}, {5, 3, 1}, "FinishArea", true));
    // Rests on the floor, 0.4 high at y 0.2, so that its height adds no problem. ScoreType 2 asks
    // for a second step, while the parent below has one range.
    json person = Box("Person", {0, 0.2f, 8}, {0.4f, 0.4f, 0.4f});
    person["components"].push_back({{"type", "ScorePeopleItem"}, {"ScoreType", 2}});
    // The single range goes up to x3, which needs a third colour, but two are given.
    finish["children"].push_back(
        {{"name", "Steps"},
         {"components",
          json::array({{{"type", "FinishDashArea"},
                        {"ScoreColors", {"#ff0000", "#00ff00"}},
                        {"ScoreRangeStructs", {{{"MinScore", 1}, {"MaxScore", 3}}}}}})},
         {"children", json::array({person})}});
    std::vector<std::string> found;
    for (const LevelProblem& p : Check(level))
        found.push_back(p.Path + ": " + p.What);
    const std::vector<std::string> expected = {
        "Straight/DashArea: DashArea has no crowd templates (CrowdPfbs): the dash stays empty",
        "Finish/Line: FinishArea has no FinishPointTrans: the runner has nowhere to walk",
        "Finish/Steps: step 1 draws x1 to x3 but ScoreColors holds 2 colour(s)",
        "Finish/Steps/Person: step 2 has no range in ScoreRangeStructs (1 steps)",
    };
    // Compares the whole list, so the order counts as well: Straight before Finish, and a parent
    // before its child.
    EXPECT_EQ(found, expected);
}
