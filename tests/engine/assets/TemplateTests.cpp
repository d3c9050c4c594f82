// Templates: nested templates with overrides, references by path, asset references, record
// assets, and every kind of loading error naming file, JSON path and reason.
#include <gtest/gtest.h>

#include <map>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"
#include "tests/support/TempAssets.h"

using namespace Engine;
using nlohmann::json;

namespace {

// Writes JSON assets to a temporary root, loads them as templates and checks the objects built
// from them or the errors reported. The component and record types here exist to give the loader
// fields of many kinds; each Reflect ties JSON keys to members, and the fixture registers most of
// them by name before a test loads anything. Loading turns a file into a Template and collects
// LoadErrors, then Instantiate makes the objects, resolves references and runs Awake. The type
// registry, project settings and asset cache are shared by the whole process, so the fixture sets
// them up for each test and clears the cache before reading for errors.
enum class Mood { Calm = 0, Angry = 3 };

// A record, not a component: it is used both inline, as an element of Holder::Tunings, and as an
// asset file of its own through Holder::Config. Fields missing from the JSON keep the defaults
// given here.
struct Tuning {
    float Speed = 6;
    int Count = 2;
    std::vector<int> Ids;
    // JSON object keys are strings, so the loader has to turn a key such as "5" into the int 5.
    std::map<int, int> Counts;
    static void Reflect(TypeBuilder<Tuning>& t) {
        t.Field("Speed", &Tuning::Speed).Field("Count", &Tuning::Count);
        t.Field("Ids", &Tuning::Ids).Field("Counts", &Tuning::Counts);
    }
};

// One field for each kind of value the loader must convert. In JSON, Target and Point are written
// as {"ref": path}, naming an object in the tree, while Config and Spawn are plain asset paths.
struct Holder : Component {
    float Speed = 1;
    bool Flag = false;
    std::string Title;
    Mood Feeling = Mood::Calm;
    Vector3 Offset{0, 0, 0};
    Color Tint;
    Ref<GameObject> Target;
    Ref<Transform> Point;
    std::vector<Tuning> Tunings;
    AssetRef<Tuning> Config;
    TemplateRef Spawn;
    static void Reflect(TypeBuilder<Holder>& t) {
        t.Field("Speed", &Holder::Speed)
            .Field("Flag", &Holder::Flag)
            .Field("Title", &Holder::Title)
            .Field("Feeling", &Holder::Feeling)
            .Field("Offset", &Holder::Offset)
            .Field("Tint", &Holder::Tint)
            .Field("Target", &Holder::Target)
            .Field("Point", &Holder::Point)
            .Field("Tunings", &Holder::Tunings)
            .Field("Config", &Holder::Config)
            .Field("Spawn", &Holder::Spawn);
    }
};

struct Marker : Component {
    int Value = 0;
    // Refers to a component, not an object: the path must lead to an object that carries a Holder,
    // or loading fails.
    Ref<Holder> Owner;
    static void Reflect(TypeBuilder<Marker>& t) {
        t.Field("Value", &Marker::Value).Field("Owner", &Marker::Owner);
    }
};

struct Checker : Component {
    // Static because the component is made inside Instantiate; the test reads the result without
    // having to find the instance.
    static inline bool SawTarget = false;
    Ref<GameObject> Target;
    static void Reflect(TypeBuilder<Checker>& t) { t.Field("Target", &Checker::Target); }
    void Awake() override { SawTarget = static_cast<bool>(Target); }
};

}  // namespace

// These strings are what JSON may hold for a Mood; another one, such as "Sad", is a loading error.
// Angry is 3 and not 1, so a value mixed up with its position in the list would show.
ENGINE_ENUM_NAMES(Mood, {Mood::Calm, "Calm"}, {Mood::Angry, "Angry"});

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Template::RegisterLoader();
        TypeRegistry::Get().RegisterComponent<Holder>("Holder");
        TypeRegistry::Get().RegisterComponent<Marker>("Marker");
        TypeRegistry::Get().RegisterRecord<Tuning>("Tuning");
        // Reset comes first, since it would otherwise undo the tag and layer added next. Templates
        // are checked against the tag list at load, so "Player" must be there before a test loads
        // one that uses it.
        ProjectSettings::Get().Reset();
        ProjectSettings::Get().AddTag("Player");
        ProjectSettings::Get().SetLayerName(11, "Knock");
    }
    // Loads from disk each time: without clearing the cache, a file rewritten under the same path
    // could be answered from the earlier load.
    LoadErrors LoadErrorsOf(const std::string& path) {
        LoadErrors errors;
        AssetDatabase::ClearCache();
        AssetDatabase::Load<Template>(path, &errors);
        return errors;
    }
    // Members are destroyed in reverse order, so the scene and its objects go before the settings
    // and the asset files.
    TestSupport::TempAssets assets;
    TestSupport::ProjectSettingsGuard settings;
    Scene scene;
};

TEST_F(TemplateTest, NestedTemplateWithOverridesAndReferences) {
    // The extra pair of braces makes a JSON array holding one object. Gem has one Marker and a
    // child on layer 11; the level below changes parts of both, so what it leaves alone can be
    // checked too.
    assets.WriteJson("Items/Gem", {{"type", "Template"},
                                   {"name", "Gem"},
                                   {"components", {{{"type", "Marker"}, {"Value", 1}}}},
                                   {"children", {{{"name", "Model"}, {"layer", 11}}}}});
    assets.WriteJson("Config/Tuning",
                     {{"type", "Tuning"}, {"Speed", 9.5}, {"Ids", {3, 5}}, {"Counts", {{"5", 2}}}});
    // The nested Gem is changed in two ways: its own members (name, transform, components) are
    // written beside "template", while objects below it are reached through "overrides", keyed by
    // their path. The references use the new name "Gem (2)", not the name in Gem's own file.
    assets.WriteJson("Levels/Level", json::parse(R"json({
        "type": "Template", "name": "Level", "tag": "Player",
        "transform": {"position": [0, 0, 5]},
        "components": [{
            "type": "Holder", "Speed": 2.5, "Flag": true, "Feeling": "Angry", "Tint": "#FF000080",
            "Target": {"ref": "Track/Gem (2)"}, "Point": {"ref": "Track/Gem (2)/Model"},
            "Tunings": [{"Speed": 1}, {"Count": 7}], "Config": "Config/Tuning", "Spawn": "Items/Gem"
        }],
        "children": [{
            "name": "Track",
            "children": [{
                "template": "Items/Gem", "name": "Gem (2)",
                "transform": {"position": [1, 0, 0]},
                "components": [{"type": "Marker", "Value": 2, "Owner": {"ref": ""}}],
                "overrides": {"Model": {"active": false}}
            }]
        }]
    })json"));

    TemplateRef level = AssetDatabase::Load<Template>("Levels/Level");
    ASSERT_TRUE(level);
    GameObject* root = Instantiate(level);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTag(), "Player");
    EXPECT_FLOAT_EQ(root->GetTransform().GetPosition().z, 5);

    Holder* h = root->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->Speed, 2.5f);
    EXPECT_TRUE(h->Flag);
    EXPECT_EQ(h->Feeling, Mood::Angry);
    // The last two hex digits are alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(h->Tint.a, 128 / 255.0f, 1e-6);
    ASSERT_EQ(h->Tunings.size(), 2u);
    EXPECT_EQ(h->Tunings[1].Count, 7);
    EXPECT_FLOAT_EQ(h->Tunings[1].Speed, 6);  // default kept
    ASSERT_TRUE(h->Config);
    EXPECT_FLOAT_EQ(h->Config->Speed, 9.5f);
    // Written as the string key "5" and read back as the int 5.
    EXPECT_EQ(h->Config->Counts.at(5), 2);
    ASSERT_TRUE(h->Spawn);

    GameObject* gem = h->Target.Get();
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->GetName(), "Gem (2)");
    EXPECT_FLOAT_EQ(gem->GetTransform().GetLocalPosition().x, 1);
    // Exactly one Marker: had the level's entry been added instead of merged, there would be two.
    ASSERT_EQ(gem->GetComponents<Marker>().size(), 1u);
    Marker* m = gem->GetComponent<Marker>();
    EXPECT_EQ(m->Value, 2);        // the override merged into the nested template's component
    EXPECT_EQ(m->Owner.Get(), h);  // "" names the root of the file that wrote the reference
    Transform* model = h->Point.Get();
    ASSERT_NE(model, nullptr);
    // The layer comes from Gem's own file. The override names only "active", so it must leave the
    // layer alone.
    EXPECT_EQ(model->GetGameObject().GetLayer(), 11);
    EXPECT_FALSE(model->GetGameObject().IsActiveSelf());

    // A second instance has its own objects and references.
    GameObject* second = Instantiate(level, &gem->GetTransform(), false);
    // The second copy hangs below the first one's gem, yet its Target must lead to its own gem and
    // not to the one above it.
    EXPECT_NE(second->GetComponent<Holder>()->Target.Get(), gem);
}

TEST_F(TemplateTest, InstantiateRunsAwakeAfterTheWholeTreeExists) {
    TypeRegistry::Get().RegisterComponent<Checker>("Checker");
    LoadErrors errors;
    // The Checker sits on the root and refers to child B, which is further down the tree. Awake
    // sees the target only if B was made and the reference filled in beforehand. The top-level
    // "type" may be left out here, unlike the name of the source, which is passed separately.
    auto t =
        Template::FromJson({{"name", "A"},
                            {"components", {{{"type", "Checker"}, {"Target", {{"ref", "B"}}}}}},
                            {"children", {{{"name", "B"}}}}},
                           "inline", errors);
    ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0].ToString());
    Instantiate(*t);
    EXPECT_TRUE(Checker::SawTarget);
}

TEST_F(TemplateTest, WorldPositionStaysUnderParent) {
    LoadErrors errors;
    auto t = Template::FromJson({{"name", "A"}, {"transform", {{"position", {1, 2, 3}}}}}, "inline",
                                errors);
    ASSERT_TRUE(t);
    GameObject& parent = scene.CreateGameObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    // With true, the template's position is a world position, so x stays 1 although the parent is
    // at 10.
    EXPECT_FLOAT_EQ(Instantiate(*t, &parent.GetTransform(), true)->GetTransform().GetPosition().x,
                    1);
    // With false, the same position is local to the parent: 10 + 1 = 11.
    EXPECT_FLOAT_EQ(Instantiate(*t, &parent.GetTransform(), false)->GetTransform().GetPosition().x,
                    11);
}

TEST_F(TemplateTest, LoadingErrorsNameFilePathAndReason) {
    struct Case {
        const char* what;
        json file;
        const char* path;
        const char* reason;
    };
    // Each case gives the file, the exact JSON path of the fault and a part of the reason. Array
    // elements appear as [0] and object members after a dot, so a mistake inside an override reads
    // children[0].overrides.Model.colour. Faults met while following a reference, such as a
    // missing template or asset, are placed at the field that names it.
    const Case cases[] = {
        // what                 file                                                       path
        // reason
        {"unknown type",
         {{"type", "Template"}, {"components", {{{"type", "Nope"}}}}},
         "components[0].type",
         "unknown component type"},
        {"unknown field",
         {{"type", "Template"}, {"components", {{{"type", "Holder"}, {"Sped", 1}}}}},
         "components[0].Sped",
         "unknown field \"Sped\""},
        {"wrong type",
         {{"type", "Template"}, {"components", {{{"type", "Holder"}, {"Speed", "fast"}}}}},
         "components[0].Speed",
         "expected a number"},
        {"integer too large",
         {{"type", "Template"},
          {"components", {{{"type", "Marker"}, {"Value", 18446744073709551615ull}}}}},
         "components[0].Value",
         "integer 18446744073709551615 is out of range"},
        {"bad enum",
         {{"type", "Template"}, {"components", {{{"type", "Holder"}, {"Feeling", "Sad"}}}}},
         "components[0].Feeling",
         "unknown value \"Sad\""},
        {"dangling ref",
         {{"type", "Template"},
          {"components", {{{"type", "Holder"}, {"Target", {{"ref", "Nowhere"}}}}}}},
         "components[0].Target",
         "dangling reference"},
        {"ref of wrong kind",
         {{"type", "Template"},
          {"components", {{{"type", "Marker"}, {"Owner", {{"ref", "Child"}}}}}},
          {"children", {{{"name", "Child"}}}}},
         "components[0].Owner",
         "no component of the field's type"},
        {"missing template",
         {{"type", "Template"}, {"children", {{{"template", "Nowhere/Else"}}}}},
         "children[0].template",
         "missing template"},
        {"missing asset",
         {{"type", "Template"}, {"components", {{{"type", "Holder"}, {"Config", "Config/None"}}}}},
         "components[0].Config",
         "failed to load"},
        {"unknown tag",
         {{"type", "Template"}, {"tag", "Enemy"}},
         "tag",
         "not in the project's tag list"},
        {"bad member", {{"type", "Template"}, {"colour", 1}}, "colour", "unknown member"},
        {"wrong asset type", {{"type", "Tuning"}}, "type", "expected \"Template\""},
        {"path escaping root",
         {{"type", "Template"}, {"children", {{{"template", "../outside"}}}}},
         "children[0].template",
         "'..'"},
        {"override of a missing object",
         {{"type", "Template"},
          {"children",
           {{{"template", "Good/Nested"}, {"overrides", {{"Nowhere", {{"active", false}}}}}}}}},
         "children[0].overrides.Nowhere",
         "no object \"Nowhere\""},
        {"unknown override member",
         {{"type", "Template"},
          {"children",
           {{{"template", "Good/Nested"}, {"overrides", {{"Model", {{"colour", 1}}}}}}}}},
         "children[0].overrides.Model.colour",
         "unknown member \"colour\" of an override"},
        {"record used as a component",
         {{"type", "Template"}, {"components", {{{"type", "Tuning"}}}}},
         "components[0].type",
         "is a record, not a component"},
        {"type below the top level",
         {{"type", "Template"}, {"children", {{{"type", "Template"}, {"name", "Inner"}}}}},
         "children[0].type",
         "belongs only at the top"},
        {"layer above 31", {{"type", "Template"}, {"layer", 32}}, "layer", "layer number 0..31"},
        {"negative layer", {{"type", "Template"}, {"layer", -1}}, "layer", "layer number 0..31"},
    };
    // The override cases need this file, and it must load without errors so that the first one
    // reported comes from the override itself.
    assets.WriteJson("Good/Nested", {{"type", "Template"}, {"children", {{{"name", "Model"}}}}});
    for (const Case& c : cases) {
        // Every case reuses one path, which works because LoadErrorsOf empties the cache before
        // loading.
        assets.WriteJson("Bad/File", c.file);
        const LoadErrors errors = LoadErrorsOf("Bad/File");
        ASSERT_FALSE(errors.empty()) << c.what;
        // Only the first error is compared; a case may report more after it.
        const LoadError& e = errors.front();
        EXPECT_EQ(e.File, "Bad/File") << c.what;
        EXPECT_EQ(e.Path, c.path) << c.what;
        EXPECT_NE(e.Reason.find(c.reason), std::string::npos) << c.what << ": " << e.Reason;
    }
}

TEST_F(TemplateTest, InvalidJsonAndCyclesAreErrors) {
    // Written as raw text, since a json value could not hold a document that stops after a comma.
    assets.Write("Bad/Broken.json", "{ \"type\": \"Template\", ");
    auto errors = LoadErrorsOf("Bad/Broken");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].Reason.find("invalid JSON"), std::string::npos);
    // A number beyond the range of a double is refused by the parser like any other bad text.
    assets.Write("Bad/Huge.json", R"({"type": "Template", "transform": {"scale": [1e400, 1, 1]}})");
    // 1e400 is beyond the largest double, about 1.8e308. The syntax is correct, so the range alone
    // makes the parser refuse it.
    errors = LoadErrorsOf("Bad/Huge");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].Reason.find("invalid JSON"), std::string::npos) << errors[0].Reason;

    // A includes B and B includes A, so loading has to stop when it meets A again; otherwise it
    // would recurse without end. The number of errors is left open, and the text is sought in the
    // whole message.
    assets.WriteJson("Loop/A", {{"type", "Template"}, {"children", {{{"template", "Loop/B"}}}}});
    assets.WriteJson("Loop/B", {{"type", "Template"}, {"children", {{{"template", "Loop/A"}}}}});
    errors = LoadErrorsOf("Loop/A");
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].ToString().find("includes itself"), std::string::npos)
        << errors[0].ToString();
}

TEST_F(TemplateTest, ResourcesAreConfinedToTheRoot) {
    assets.WriteJson("Resources/Brawnlane/Prefabs/Thing",
                     {{"type", "Template"}, {"name", "Thing"}});
    assets.Write("Resources/Brawnlane/Config/Table.json", "[1, 2]");
    // Resources paths are relative to the "Resources" folder of the asset root, and the .json
    // ending is added by the loader, for text as well.
    ASSERT_TRUE(Resources::Load<Template>("Brawnlane/Prefabs/Thing"));
    EXPECT_EQ(Resources::Load<Template>("Brawnlane/Prefabs/Missing"), nullptr);
    EXPECT_EQ(Resources::LoadText("Brawnlane/Config/Table").value_or(""), "[1, 2]");

    // A link inside the root that points outside it is refused.
    TestSupport::TempDir outside;
    // The file behind the link is a valid template, so a refusal can only come from where it lies,
    // not from what it holds.
    outside.Write("secret.json", "{\"type\": \"Template\"}");
    // Does nothing if the folder is already there; the link below needs its parent to exist.
    std::filesystem::create_directories(assets.Path() / "Resources");
    std::filesystem::create_directory_symlink(outside.Path(), assets.Path() / "Resources" / "Link");
    std::string error, text;
    EXPECT_FALSE(AssetDatabase::ReadText("Resources/Link/secret", ".json", text, error));
    EXPECT_NE(error.find("leads out of the asset root"), std::string::npos);
    EXPECT_EQ(Resources::Load<Template>("Link/secret"), nullptr);
    // An absolute path and one that climbs with ".." are refused as well, the second through
    // Resources, where the prefix must not hide the climb.
    EXPECT_FALSE(AssetDatabase::ReadText("/etc/passwd", "", text, error));
    EXPECT_FALSE(Resources::LoadText("../../etc/passwd").has_value());
}

TEST_F(TemplateTest, AnAssetGoneSinceLoadingIsReportedAtInstantiation) {
    // The asset has to exist at first, because a template whose Config cannot be loaded already
    // fails at load.
    assets.WriteJson("Config/Tuning", {{"type", "Tuning"}, {"Speed", 3}});
    assets.WriteJson("Items/User",
                     {{"type", "Template"},
                      {"name", "User"},
                      {"components", {{{"type", "Holder"}, {"Config", "Config/Tuning"}}}}});
    LoadErrors errors;
    auto tmpl = AssetDatabase::Load<Template>("Items/User", &errors);
    ASSERT_TRUE(tmpl) << (errors.empty() ? "" : errors[0].ToString());
    // Both steps are needed: with the file gone but the cache kept, the asset could still be
    // served from memory. `tmpl` holds on to the template, so clearing the cache does not take it
    // away.
    std::filesystem::remove(assets.Path() / "Config/Tuning.json");
    AssetDatabase::ClearCache();
    // Started before Instantiate, which reports through the log here and not through a LoadErrors
    // list.
    Log::Capture log;
    GameObject* go = Instantiate(*tmpl);
    // A lost asset does not stop the instantiation: the object is made with its Holder, and only
    // the Config field stays empty.
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->GetComponent<Holder>()->Config);
    EXPECT_TRUE(log.Contains("instantiating Items/User", LogLevel::Error));
    EXPECT_TRUE(log.Contains("components[0].Config", LogLevel::Error)) << "names the JSON path";
}
