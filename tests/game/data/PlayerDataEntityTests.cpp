// The saved record: its exact stored text, what a stored text reads as (missing, unknown and
// malformed members), and the repair rules applied after loading.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/data/PlayerDataEntity.h"

using namespace Brawnlane;

namespace {

// The exact text of a new record after repair: fixed member order, no spaces, both skin lists
// filled with skin 1 and an empty object for the ads counts. A changed name or order here means a
// changed storage format.
constexpr const char* kNewRecordText =
    R"({"Name":"Player","Gold":0,"Level":0,"MuscleLevel":1,"MuscleLimitLevel":1,"SkinList":[1],)"
    R"("SkinId":1,"SkinStep":0,"IsAudio":true,"IsVibration":true,"BodySkinList":[1],)"
    R"("BodySkinId":1,"AdsSkinList":{}})";

// Parses a text that must be a valid record. If it is refused, the text and the reason are
// reported and an empty record is returned, so the caller's checks can still run.
PlayerDataEntity Read(const std::string& text) {
    std::string error;
    auto data = PlayerDataEntity::FromJson(text, error);
    EXPECT_TRUE(data) << text << ": " << error;
    return data ? *data : PlayerDataEntity{};
}

}  // namespace

TEST(PlayerDataEntityTest, NewRepairedRecordIsStoredAsTheCompactText) {
    PlayerDataEntity data = PlayerDataEntity::CreateNew();
    // The lists are optional and start out absent; repair is what fills them, so a new record must
    // be repaired before it matches the text above.
    EXPECT_FALSE(data.SkinList);
    EXPECT_FALSE(data.AdsSkinList);
    data.RepairData(30);
    EXPECT_EQ(data.ToJson(), kNewRecordText);
    // Reading the text back must give an equal record, so nothing is lost between saving and
    // loading.
    EXPECT_EQ(Read(kNewRecordText), data);
}

TEST(PlayerDataEntityTest, StoredTextKeepsFieldOrderAndWritesCountsByDecimalId) {
    // The members are given out of order on purpose; writing must restore the fixed order. The ads
    // ids 12 and 5 come out as 5, 12 because they are sorted as numbers; sorted as text, "12"
    // would come first.
    PlayerDataEntity data =
        Read(R"({"AdsSkinList":{"12":1,"5":2},"Gold":750,"Name":"Ana","BodySkinList":[1,5],)"
             R"("BodySkinId":5,"SkinList":[1,3],"SkinId":3,"SkinStep":4,"IsAudio":false,)"
             R"("IsVibration":true,"Level":7,"MuscleLevel":3,"MuscleLimitLevel":2})");
    EXPECT_EQ(data.ToJson(),
              R"({"Name":"Ana","Gold":750,"Level":7,"MuscleLevel":3,"MuscleLimitLevel":2,)"
              R"("SkinList":[1,3],"SkinId":3,"SkinStep":4,"IsAudio":false,"IsVibration":true,)"
              R"("BodySkinList":[1,5],"BodySkinId":5,"AdsSkinList":{"5":2,"12":1}})");
}

TEST(PlayerDataEntityTest, MissingMembersKeepTheEmptyValuesAndUnknownOnesAreDropped) {
    PlayerDataEntity data = Read(R"({"Name":"Old","Gold":40,"Level":3,"Coins":99,"X":{"y":1}})");
    EXPECT_EQ(data.Gold, 40);
    EXPECT_FALSE(data.IsAudio);  // an empty record's value, not the new record's
    // An absent list stays absent after reading and is not turned into an empty one; filling it is
    // left to repair.
    EXPECT_FALSE(data.BodySkinList);
    // Unknown members are not carried along, so they are gone from the store after the next save.
    EXPECT_EQ(data.ToJson().find("Coins"), std::string::npos);
}

TEST(PlayerDataEntityTest, OlderRecordWithoutBodySkinsWearsSkinOneAfterRepair) {
    // The text has neither the body skin members nor the ads counts, while every other member is
    // present.
    PlayerDataEntity data =
        Read(R"({"Name":"Player","Gold":120,"Level":4,"MuscleLevel":2,"MuscleLimitLevel":3,)"
             R"("SkinList":[1,2],"SkinId":2,"SkinStep":4,"IsAudio":true,"IsVibration":false})");
    data.RepairData(30);
    // The absent list becomes [1] and the worn body skin follows it. Disc skin 2 is owned, so that
    // selection is kept further down.
    EXPECT_EQ(data.BodySkinList, std::vector<int>{1});
    EXPECT_EQ(data.BodySkinId, 1);
    ASSERT_TRUE(data.AdsSkinList);
    // Repair makes the counts present but empty; no views are invented.
    EXPECT_TRUE(data.AdsSkinList->empty());
    EXPECT_EQ(data.SkinId, 2);
    EXPECT_EQ(data.Gold, 120);
}

TEST(PlayerDataEntityTest, RepairRules) {
    struct Case {
        const char* What;
        // Changes one part of a new record, so the check sees what repair does to that part alone.
        std::function<void(PlayerDataEntity&)> Before;
        // The highest level in the table, passed to RepairData as the upper limit for both upgrade
        // levels.
        int MaxLevel;
        std::function<void(const PlayerDataEntity&)> Check;
    };
    // Both upgrade levels are held between 1 and MaxLevel: 0 and -4 become 1, and 99 becomes 30. A
    // MaxLevel of 0 means there is no table, and then the levels become 0, not 1.
    const Case cases[] = {
        // what, record before repair, highest table level, what repair leaves
        {"muscle level 0 becomes 1", [](auto& d) { d.MuscleLevel = 0; }, 30,
         [](auto& d) { EXPECT_EQ(d.MuscleLevel, 1); }},
        {"muscle level 99 becomes the table's top", [](auto& d) { d.MuscleLevel = 99; }, 30,
         [](auto& d) { EXPECT_EQ(d.MuscleLevel, 30); }},
        {"limit level follows the same rule", [](auto& d) { d.MuscleLimitLevel = -4; }, 30,
         [](auto& d) { EXPECT_EQ(d.MuscleLimitLevel, 1); }},
        {"an empty table leaves both levels at 0", [](auto&) {}, 0,
         [](auto& d) {
             EXPECT_EQ(d.MuscleLevel, 0);
             EXPECT_EQ(d.MuscleLimitLevel, 0);
         }},
        {"selection outside the owned skins takes the first owned",
         [](auto& d) {
             // Skin 1 is worn but only 3 and 5 are owned, so the first entry, 3, takes its place.
             d.SkinList = std::vector<int>{3, 5};
             d.SkinId = 1;
         },
         30, [](auto& d) { EXPECT_EQ(d.SkinId, 3); }},
        {"an empty skin list becomes [1]", [](auto& d) { d.SkinList = std::vector<int>{}; }, 30,
         [](auto& d) {
             // An owned list is never left empty, so there is always a first skin for the
             // selection to fall back on.
             EXPECT_EQ(d.SkinList, std::vector<int>{1});
             EXPECT_EQ(d.SkinId, 1);
         }},
        {"body skin selection outside the owned ones",
         [](auto& d) {
             // First means first in stored order, not the lowest id: from [4, 2] it is 4.
             d.BodySkinList = std::vector<int>{4, 2};
             d.BodySkinId = 9;
         },
         30, [](auto& d) { EXPECT_EQ(d.BodySkinId, 4); }},
        {"gold, level and progress are left alone",
         [](auto& d) {
             // Repair sets no limits on these. Negative gold and levels in a stored text are dealt
             // with earlier, while FromJson reads it.
             d.Gold = -5;
             d.Level = -2;
             d.SkinStep = 77;
             d.IsAudio = false;
         },
         30,
         [](auto& d) {
             EXPECT_EQ(d.Gold, -5);
             EXPECT_EQ(d.Level, -2);
             EXPECT_EQ(d.SkinStep, 77);
             EXPECT_FALSE(d.IsAudio);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A new record for each case, so changes do not add up from one to the next.
        PlayerDataEntity data = PlayerDataEntity::CreateNew();
        c.Before(data);
        data.RepairData(c.MaxLevel);
        c.Check(data);
    }
}

TEST(PlayerDataEntityTest, TextsThatAreNoRecordAreRefusedWithTheReason) {
    struct Case {
        const char* Text;
        const char* ReasonMentions;
    };
    // An array and null are valid JSON but not objects, hence the different reason. 1e3300 does
    // not fit a double, so the parser refuses the whole text; a large number that can be parsed,
    // such as 3000000000, costs only its own member, as the next test shows.
    const Case cases[] = {
        // stored text, a word the reason must contain
        {"", "not JSON"},
        {"{\"Name\":\"Player\",\"Gold\":1", "not JSON"},
        {"[1,2,3]", "object"},
        {"null", "object"},
        {R"({"Gold":1e3300})", "not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string error;
        EXPECT_FALSE(PlayerDataEntity::FromJson(c.Text, error));
        EXPECT_NE(error.find(c.ReasonMentions), std::string::npos) << error;
    }
}

TEST(PlayerDataEntityTest, MemberThatCannotBeUsedTakesItsDefaultAndTheOthersAreKept) {
    // Every case is read into a record whose other members are good; only the named member
    // may differ from them, and it is named in a note (or not, when nothing was repaired).
    constexpr const char* kGood =
        R"("Gold":500,"Level":4,"MuscleLevel":2,"SkinList":[1,3],"SkinId":3,"IsAudio":false)";
    struct Case {
        const char* Member;  // the member as stored, read after (so instead of) the good ones
        const char* Noted;   // what the note names; nullptr: no note
        std::function<void(const PlayerDataEntity&)> Check;
    };
    // Gold is held between 0 and 2147483647, the largest int, and Level between 0 and 99999.
    // Numbers above the range take its top, even 18446744073709551615, the largest unsigned 64-bit
    // value, which must not wrap to a negative one. The limits themselves cause no note. 12.0
    // counts as the whole number 12, while 1.5 is refused and gives 0. A value of the wrong type
    // gives the member's default.
    const Case cases[] = {
        // stored member, note names, what the record holds
        {R"("Name":null)", "Name", [](auto& d) { EXPECT_EQ(d.Name, "Player"); }},
        {R"("Gold":"lots")", "Gold", [](auto& d) { EXPECT_EQ(d.Gold, 0); }},
        {R"("Gold":-20)", "Gold", [](auto& d) { EXPECT_EQ(d.Gold, 0); }},
        {R"("Gold":3000000000)", "Gold", [](auto& d) { EXPECT_EQ(d.Gold, 2147483647); }},
        {R"("Level":2147483647)", "Level", [](auto& d) { EXPECT_EQ(d.Level, 99999); }},
        {R"("Level":18446744073709551615)", "Level", [](auto& d) { EXPECT_EQ(d.Level, 99999); }},
        {R"("Level":-3)", "Level", [](auto& d) { EXPECT_EQ(d.Level, 0); }},
        {R"("Level":99999)", nullptr, [](auto& d) { EXPECT_EQ(d.Level, 99999); }},
        {R"("Level":0)", nullptr, [](auto& d) { EXPECT_EQ(d.Level, 0); }},
        {R"("Level":1.5)", "Level", [](auto& d) { EXPECT_EQ(d.Level, 0); }},
        {R"("Level":12.0)", nullptr, [](auto& d) { EXPECT_EQ(d.Level, 12); }},
        {R"("MuscleLimitLevel":[2])", "MuscleLimitLevel",
         [](auto& d) { EXPECT_EQ(d.MuscleLimitLevel, 1); }},
        {R"("IsVibration":1)", "IsVibration", [](auto& d) { EXPECT_TRUE(d.IsVibration); }},
        {R"("BodySkinList":{"1":1})", "BodySkinList",
         [](auto& d) { EXPECT_FALSE(d.BodySkinList); }},
        {R"("BodySkinList":[1,"x",5])", "BodySkinList[1]",
         [](auto& d) {
             // A bad entry costs only itself: "x" at index 1 is dropped, 1 and 5 stay, and the
             // note names the index.
             EXPECT_EQ(d.BodySkinList, (std::vector<int>{1, 5}));
         }},
        {R"("AdsSkinList":{"five":1,"5":2})", "AdsSkinList.five",
         [](auto& d) {
             // Counts follow the same rule: a key that is not a number is dropped and the entry
             // for skin 5 stays.
             EXPECT_EQ(d.AdsSkinList, (std::map<int, int>{{5, 2}}));
         }},
        {R"("AdsSkinList":{"5":true})", "AdsSkinList.5",
         [](auto& d) { EXPECT_EQ(d.AdsSkinList, (std::map<int, int>{})); }},
        {R"("AdsSkinList":7)", "AdsSkinList", [](auto& d) { EXPECT_FALSE(d.AdsSkinList); }},
    };
    for (const Case& c : cases) {
        // For Gold and Level the key then stands twice in the text, as in "Gold":500 followed by
        // "Gold":-20, and the later value is the one that counts.
        const std::string text = std::string("{") + kGood + "," + c.Member + "}";
        SCOPED_TRACE(text);
        std::string error;
        std::vector<std::string> notes;
        const auto data = PlayerDataEntity::FromJson(text, error, &notes);
        ASSERT_TRUE(data) << error;
        c.Check(*data);
        if (c.Noted) {
            // Exactly one note: the bad member is not reported twice, and the good ones are not
            // reported at all.
            ASSERT_EQ(notes.size(), 1u);
            // Searching backwards from position 0 can match only at the very start. With the colon
            // added, a note on "AdsSkinList.5" does not pass for one on "AdsSkinList".
            EXPECT_EQ(notes[0].rfind(std::string(c.Noted) + ":", 0), 0u) << notes[0];
        } else {
            EXPECT_TRUE(notes.empty()) << notes.front();
        }
        const std::string member = c.Member;
        // Gold is compared with its good value unless it is the member under test. The quotes
        // belong to the prefix, so in the Level check below "MuscleLimitLevel" is not taken for
        // "Level".
        if (member.rfind("\"Gold\"", 0) != 0) {
            EXPECT_EQ(data->Gold, 500);
        }
        if (member.rfind("\"Level\"", 0) != 0) {
            EXPECT_EQ(data->Level, 4);
        }
        // No case replaces these members, so they must come through unchanged each time.
        EXPECT_EQ(data->MuscleLevel, 2);
        EXPECT_EQ(data->SkinList, (std::vector<int>{1, 3}));
        EXPECT_EQ(data->SkinId, 3);
        EXPECT_FALSE(data->IsAudio);
    }
}

TEST(PlayerDataEntityTest, NullListsReadAsAbsentAndANameThatIsNotUtf8StillSaves) {
    PlayerDataEntity data = Read(R"({"SkinList":null,"AdsSkinList":null})");
    EXPECT_FALSE(data.SkinList);
    EXPECT_FALSE(data.AdsSkinList);
    // The byte FF never occurs in valid UTF-8. Saving must not fail on it but write EF BF BD, the
    // encoding of the replacement character U+FFFD, and keep the rest of the name.
    data.Name = "bad\xff";
    const std::string text = data.ToJson();
    EXPECT_NE(text.find("\"Name\":\"bad\xEF\xBF\xBD\""), std::string::npos) << text;
}
