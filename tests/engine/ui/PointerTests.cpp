// Pointer routing: clicks reach the top-most graphic that takes pointer events (sibling order,
// canvas sorting, blocking and see-through graphics, canvas groups), non-interactable widgets
// swallow clicks without acting, drags report their movement since the previous drag event,
// a drag of a parent takes a press away from a button, toggles, input fields and
// template-wired handlers react to taps, a press or a change of focus survives handlers that
// destroy what it was about, and a handler that destroys its own object and then fails is logged
// without harm.
#include "tests/engine/ui/UiTestScene.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiMethods.h"

using namespace UiTest;
using nlohmann::json;

namespace {

// Most tests here build canvases from template JSON, feed presses, moves and releases through
// Input with a scene tick after each, and compare the lines that probe components and click
// listeners wrote to a journal. Probes, wired handlers and listeners have no link to the fixture,
// so they all write through this pointer, which is set in SetUp and cleared in TearDown. Probe
// types and wired method names must be registered before a template that names them is loaded.
// Reading the journal empties it, so a check sees just what happened since the previous one.
std::vector<std::string>* gJournal = nullptr;

// Does nothing while no journal is set. The journal is a member of the derived fixture and dies
// before the base's scene, so a note written while the scene is torn down must find a null
// pointer, not a dead vector.
void Note(const std::string& s) {
    if (gJournal) gJournal->push_back(s);
}

// Records drags on its object (and on children without handlers of their own).
class DragProbe : public Component,
                  public BeginDragHandler,
                  public DragHandler,
                  public EndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { Note("begin " + GetName()); }
    void OnDrag(PointerEventData& e) override {
        // The casts cut toward zero, so a movement of 0.9 would read as 0; the tests move by whole
        // pixels to keep the text exact.
        Note("drag " + std::to_string(int(e.Delta.x)) + "," + std::to_string(int(e.Delta.y)));
    }
    void OnEndDrag(PointerEventData&) override { Note("end " + GetName()); }
};

// Handlers that templates wire to widgets by name.
class PanelProbe : public Component {
public:
    // The four handlers cover the forms a wired method can take: no argument, a fixed argument
    // from the template, and the new value handed over by a toggle or an input field.
    void Press() { Note("press"); }
    void ShowTab(int index) { Note("tab " + std::to_string(index)); }
    void SetSound(bool on) { Note(std::string("sound ") + (on ? "on" : "off")); }
    void Typed(const std::string& text) { Note("typed " + text); }
};

// A careless handler: it destroys its own object at once and then fails.
class Wrecker : public Component, public PointerDownHandler {
public:
    void OnPointerDown(PointerEventData&) override { Wreck(); }
    // Reached in two ways: straight from a press on its own object, or by name from another
    // widget's event. The two are logged with different messages.
    void Wreck() {
        GetScene().DestroyImmediate(&GetGameObject());
        // Thrown after the object is gone, so from here on nothing may touch a member; the message
        // is a plain literal for that reason.
        throw std::runtime_error("wrecked");
    }
};

// Takes its object away at once when the pointer is released on it, or when asked to.
class Vanisher : public Component, public PointerUpHandler {
public:
    void OnPointerUp(PointerEventData&) override { Vanish(); }
    // Returns normally after the destruction, unlike Wrecker, so the tests using it look at what
    // the caller does next with an object that has just disappeared.
    void Vanish() { GetScene().DestroyImmediate(&GetGameObject()); }
};

// Builds a node whose components are the rectangle, then an Image, then the extras in the order
// given. The Image is what the pointer can hit, so a widget without extras still blocks whatever
// lies under it.
json Widget(const std::string& name, json rect, json extra = json::array()) {
    json comps = json::array({rect, {{"type", "Image"}}});
    for (auto& e : extra)
        comps.push_back(e);
    return {{"name", name}, {"components", comps}};
}

// The position is an offset from the parent's centre, not a screen point: {200, 200} directly
// under the canvas lands at (740, 1160) on the 1080×1920 screen.
json ButtonNode(const std::string& name, Vector2 pos, Vector2 size) {
    return Widget(name, Centered(pos, size), json::array({{{"type", "Button"}}}));
}

class PointerTest : public UiScene {
protected:
    // The base goes first because it registers the UI types and resets the input. This runs again
    // for every test, so the same names are registered repeatedly within one process.
    void SetUp() override {
        UiScene::SetUp();
        gJournal = &journal;
        TypeRegistry::Get().RegisterComponent<DragProbe>("DragProbe");
        TypeRegistry::Get().RegisterComponent<PanelProbe>("PanelProbe");
        TypeRegistry::Get().RegisterComponent<Wrecker>("Wrecker");
        TypeRegistry::Get().RegisterComponent<Vanisher>("Vanisher");
        UiMethods::Register("Press", &PanelProbe::Press);
        UiMethods::Register("ShowTab", &PanelProbe::ShowTab);
        UiMethods::Register("SetSound", &PanelProbe::SetSound);
        UiMethods::Register("Typed", &PanelProbe::Typed);
        UiMethods::Register("Wreck", &Wrecker::Wreck);
        UiMethods::Register("Vanish", &Vanisher::Vanish);
    }
    void TearDown() override {
        // Cleared before the base tears down, so that nothing running later can write to the
        // journal.
        gJournal = nullptr;
        UiScene::TearDown();
    }
    /// Notes "click <name>" whenever the button at `path` is clicked.
    Button& Watch(GameObject* root, const char* path) {
        // The path must exist and carry a Button, as neither lookup is checked.
        Button* b = root->GetTransform().Find(path)->GetGameObject().GetComponent<Button>();
        // Copied into a string that the listener captures by value, because the listener lives on
        // in the button after this call returns.
        const std::string name = path;
        b->OnClick.AddListener([name] { Note("click " + name); });
        return *b;
    }
    // Hands over the notes and leaves the journal empty. A check that skipped this would find its
    // lines mixed with those of the next step.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

}  // namespace

// Back covers x 240 to 840 and y 660 to 1260, and the other three lie inside it. Every point but
// the last therefore has Back beneath it, and the result depends on what is stacked above.
TEST_F(PointerTest, ClicksReachTheTopMostGraphicUnderThePointer) {
    // Screen 1080×1920 at scale 1: the canvas centre is (540, 960).
    GameObject* root = Build(CanvasNode(
        "Canvas",
        {ButtonNode("Back", {0, 0}, {600, 600}),
         ButtonNode("Front", {200, 200}, {200, 200}),
         Widget("Blocker", Centered({-200, -200}, {200, 200})),
         {{"name", "Ghost"},
          {"components",
           {Centered({-200, 200}, {200, 200}), {{"type", "Image"}, {"RaycastTarget", false}}}}}}));
    Watch(root, "Back");
    Watch(root, "Front");

    struct Case {
        Vector2 At;
        Lines Expected;
    };
    const Case cases[] = {
        // pointer        who is clicked
        {{740, 1160}, {"click Front"}},  // both buttons: the later sibling is on top
        {{540, 960}, {"click Back"}},
        {{340, 760}, {}},               // an image over the button takes the press
        {{340, 1160}, {"click Back"}},  // a graphic that is no raycast target does not
        {{1000, 100}, {}},              // nothing there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.At.x)) + "," + std::to_string(int(c.At.y)));
        Tap(c.At);
        EXPECT_EQ(Take(), c.Expected);
    }

    // Pressed on the button, released elsewhere: no click.
    Down({740, 1160});
    // The pointer leaves the button before the release, so the release point has no graphic under
    // it.
    MoveTo({100, 100});
    Up({100, 100});
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(PointerTest, CanvasesStackBySortingLayerThenOrder) {
    // The canvas with the higher order is built first, so being created later cannot be what puts
    // a canvas on top.
    GameObject* upper =
        Build(CanvasNode("Upper", {ButtonNode("B", {0, 0}, {400, 400})}, {{"SortingOrder", 5}}));
    GameObject* lower = Build(CanvasNode("Lower", {ButtonNode("B", {0, 0}, {400, 400})}));
    // Both buttons have the path "B", so Watch would write the same line for either; separate
    // listeners tell them apart.
    upper->GetTransform().Find("B")->GetGameObject().GetComponent<Button>()->OnClick.AddListener(
        [] { Note("upper"); });
    lower->GetTransform().Find("B")->GetGameObject().GetComponent<Button>()->OnClick.AddListener(
        [] { Note("lower"); });

    Tap({540, 960});
    EXPECT_EQ(Take(), Lines{"upper"});
    lower->GetComponent<Canvas>()->SortingLayer = 1;  // a higher layer beats any order
    Tap({540, 960});
    EXPECT_EQ(Take(), Lines{"lower"});
    // The list runs from bottom to top: with Lower now on layer 1, Upper comes first despite its
    // order of 5.
    EXPECT_EQ(UiSystem::Of(scene).GetCanvases().front(), upper->GetComponent<Canvas>());
}

// Front lies in a group above Back, and all taps hit the centre, where both overlap. Only the
// flags change between steps, so a different result comes from them alone.
TEST_F(PointerTest, CanvasGroupsLetPressesThroughOrDisableWidgets) {
    GameObject* root = Build(CanvasNode(
        "Canvas", {ButtonNode("Back", {0, 0}, {600, 600}),
                   {{"name", "Group"},
                    {"components", {Centered({0, 0}, {300, 300}), {{"type", "CanvasGroup"}}}},
                    {"children", {ButtonNode("Front", {0, 0}, {200, 200})}}}}));
    Watch(root, "Back");
    Button& front = Watch(root, "Group/Front");
    auto* group = root->GetTransform().Find("Group")->GetGameObject().GetComponent<CanvasGroup>();

    Tap({540, 960});
    EXPECT_EQ(Take(), Lines{"click Group/Front"});

    // The group's children stop being hit at all, so the press falls through to Back. Compare the
    // next step, where Front is still hit and nothing is clicked.
    group->BlocksRaycasts = false;
    Tap({540, 960});
    EXPECT_EQ(Take(), Lines{"click Back"});

    group->BlocksRaycasts = true;
    group->Interactable = false;
    Tap({540, 960});
    EXPECT_EQ(Take(), Lines{}) << "a disabled button swallows the click";
    EXPECT_FALSE(front.IsInteractable());
    EXPECT_EQ(front.TargetGraphic->GetStateTint(), front.DisabledColor);

    group->Interactable = true;
    // The group allows interaction again, so this shows that the button's own switch is enough to
    // refuse the click.
    front.SetInteractable(false);
    Tap({540, 960});
    EXPECT_EQ(Take(), Lines{});
    front.SetInteractable(true);
    Down({540, 960});
    // Read between press and release, since the pressed tint holds only while the pointer is down.
    EXPECT_EQ(front.TargetGraphic->GetStateTint(), front.PressedColor);
    Up({540, 960});
    Frame();
    EXPECT_EQ(front.TargetGraphic->GetStateTint(), front.NormalColor);
    EXPECT_EQ(Take(), Lines{"click Group/Front"});
}

// Each MoveTo ticks the scene once, so each one yields its own drag event. The area spans x 140 to
// 940 and the button x 440 to 640, so the first press at x 340 meets the area alone.
TEST_F(PointerTest, DragsReportMovementSinceThePreviousDragEvent) {
    GameObject* root = Build(CanvasNode(
        "Canvas", {{{"name", "Area"},
                    {"components",
                     {Centered({0, 0}, {800, 800}), {{"type", "Image"}}, {{"type", "DragProbe"}}}},
                    {"children", {ButtonNode("Button", {0, 0}, {200, 200})}}}}));
    Watch(root, "Area/Button");

    // On the area: 15 px then 10 px to the right, then 4 px down.
    Down({340, 960});
    MoveTo({355, 960});
    MoveTo({365, 960});
    MoveTo({365, 956});
    Up({365, 956});
    // The first 15 px move both begins the drag and reports its full distance; nothing is lost to
    // the threshold. The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(Take(), (Lines{"begin Area", "drag 15,0", "drag 10,0", "drag 0,-4", "end Area"}));

    // Below the drag threshold a press on the button stays a click.
    Down({540, 960});
    MoveTo({545, 960});
    Up({545, 960});
    EXPECT_EQ(Take(), Lines{"click Area/Button"});

    // A drag that starts on the button belongs to the area and cancels the click.
    Down({540, 960});
    MoveTo({520, 960});
    MoveTo({500, 960});
    // At x 500 the pointer is still over the button, so it is the drag that cancels the click, not
    // a release outside.
    Up({500, 960});
    EXPECT_EQ(Take(), (Lines{"begin Area", "drag -20,0", "drag -20,0", "end Area"}));

    // Down and up within one frame is still a tap.
    Input::PointerDown({540, 960});
    Input::PointerUp({540, 960});
    Frame();
    EXPECT_EQ(Take(), Lines{"click Area/Button"});
}

TEST_F(PointerTest, TemplateWiredHandlersTogglesAndInputFields) {
    // The panel has no rectangle or graphic and cannot be hit; it is reached only through the
    // "ref" targets of the other widgets.
    json panel = {{"name", "Panel"}, {"components", {{{"type", "PanelProbe"}}}}};
    json tabButton = Widget(
        "Tab", Centered({0, 600}, {200, 100}),
        json::array(
            {{{"type", "Button"},
              {"OnClick",
               {{{"target", {{"ref", "Panel"}}}, {"method", "Press"}},
                {{"target", {{"ref", "Panel"}}}, {"method", "ShowTab"}, {"argument", 1}}}}}}));
    json toggle = {
        {"name", "Sound"},
        {"components",
         {Centered({0, 300}, {200, 100}),
          {{"type", "Image"}},
          {{"type", "Toggle"},
           {"Checkmark", {{"ref", "Sound/Check"}}},
           {"OnValueChanged", {{{"target", {{"ref", "Panel"}}}, {"method", "SetSound"}}}}}}},
        {"children", {Widget("Check", Centered({0, 0}, {50, 50}))}}};
    // The label covers the whole field but is no raycast target, so a tap at the centre reaches
    // the field beneath it.
    json field = {
        {"name", "Level"},
        {"components",
         {Centered({0, 0}, {400, 100}),
          {{"type", "Image"}},
          {{"type", "InputField"},
           {"ContentType", "IntegerNumber"},
           {"CharacterLimit", 4},
           {"TextComponent", {{"ref", "Level/Label"}}},
           {"OnEndEdit", {{{"target", {{"ref", "Panel"}}}, {"method", "Typed"}}}}}}},
        {"children",
         {{{"name", "Label"},
           {"components",
            {Centered({0, 0}, {400, 100}), {{"type", "Text"}, {"RaycastTarget", false}}}}}}}};
    GameObject* root = Build(CanvasNode("Canvas", {panel, tabButton, toggle, field}));

    Tap({540, 1560});
    // Two handlers are wired to one click and run in template order; the second gets its argument,
    // 1, from the template.
    EXPECT_EQ(Take(), (Lines{"press", "tab 1"}));

    auto* sound = root->GetTransform().Find("Sound")->GetGameObject().GetComponent<Toggle>();
    auto* check = root->GetTransform().Find("Sound/Check")->GetGameObject().GetComponent<Image>();
    // The template sets no start value, and the off-then-on sequence below holds only if the
    // toggle starts on.
    ASSERT_TRUE(sound->IsOn());
    Tap({540, 1260});
    EXPECT_FALSE(sound->IsOn());
    EXPECT_FALSE(check->IsEnabled());
    EXPECT_EQ(Take(), Lines{"sound off"});
    Tap({540, 1260});
    EXPECT_EQ(Take(), Lines{"sound on"});

    auto* level = root->GetTransform().Find("Level")->GetGameObject().GetComponent<InputField>();
    auto& ui = UiSystem::Of(scene);
    UiSystem::QueueText("7");  // nothing focused: dropped
    // This frame uses up the queued "7"; were it kept, it would show up in the text once the field
    // gets focus below.
    Frame();
    EXPECT_EQ(level->GetText(), "");
    Tap({540, 960});
    EXPECT_TRUE(ui.WantsTextInput());
    UiSystem::QueueText("-1a2");
    Frame();
    EXPECT_EQ(level->GetText(), "-12") << "digits and one leading minus";
    // The minus is refused because the text is already "-12"; the 3 fills the fourth place and 4,
    // 5 and 6 are dropped.
    UiSystem::QueueText("-3456");
    Frame();
    EXPECT_EQ(level->GetText(), "-123") << "four characters at most";
    // Four backspaces empty "-123", and they share one frame with the text after them. Keys and
    // text must be handled in queue order: an "8" taken first would meet a full field and be lost.
    for (int i = 0; i < 4; ++i)
        UiSystem::QueueKey(UiKey::Backspace);
    UiSystem::QueueText("8");
    UiSystem::QueueText("-");
    Frame();
    EXPECT_EQ(level->GetText(), "8") << "a minus after the start is refused";
    auto* label = root->GetTransform().Find("Level/Label")->GetGameObject().GetComponent<Text>();
    EXPECT_EQ(label->GetText(), "8");
    Tap({100, 100});  // a press elsewhere ends the edit
    EXPECT_FALSE(ui.WantsTextInput());
    // One line for the whole edit: OnEndEdit fires when the edit ends, not as characters arrive.
    EXPECT_EQ(Take(), Lines{"typed 8"});
}

// Pressed fails inside its own pointer handler. Clicked stays alive but its click runs Wreck on
// Target, which has no rectangle and so can be reached only by name. The last tap shows that input
// still works after both failures.
TEST_F(PointerTest, AHandlerThatDestroysItsObjectAndFailsIsLoggedAndTheUiGoesOn) {
    json wreckOnPress =
        Widget("Pressed", Centered({-200, 0}, {200, 200}), json::array({{{"type", "Wrecker"}}}));
    json wreckOnClick = Widget(
        "Clicked", Centered({200, 0}, {200, 200}),
        json::array({{{"type", "Button"},
                      {"OnClick", {{{"target", {{"ref", "Target"}}}, {"method", "Wreck"}}}}}}));
    json target = {{"name", "Target"}, {"components", {{{"type", "Wrecker"}}}}};
    GameObject* root = Build(CanvasNode(
        "Canvas", {wreckOnPress, wreckOnClick, target, ButtonNode("Ok", {0, 600}, {200, 200})}));
    Watch(root, "Ok");

    struct Case {
        Vector2 At;
        const char* Gone;
        const char* Logged;
    };
    const Case cases[] = {
        // pointer    object destroyed  error logged
        {{340, 960}, "Pressed", "pointer handler of a destroyed component failed: wrecked"},
        {{740, 960}, "Target", "UI event handler Wreck of a destroyed object failed: wrecked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Gone);
        // A fresh capture for each case, so the second cannot pass on the first one's message.
        Log::Capture log;
        // The release still arrives after the press handler has destroyed the pressed object, so
        // the first case covers that too.
        Tap(c.At);
        EXPECT_EQ(root->GetTransform().Find(c.Gone), nullptr);
        EXPECT_TRUE(log.Contains(c.Logged, LogLevel::Error));
    }
    Tap({540, 1560});
    EXPECT_EQ(Take(), Lines{"click Ok"});
}

// Tapping Doomed takes focus from the field, whose OnEndEdit destroys Doomed in the middle of its
// own press. Closer survives the press and goes during the release, before a click can be noted.
TEST_F(PointerTest, PressesOutliveHandlersThatDestroyWhatWasPressed) {
    // The field's end of edit takes the button that ends it away; the other button goes away
    // as the pointer is released on it.
    json field = Widget(
        "Field", Centered({0, 0}, {400, 100}),
        json::array({{{"type", "InputField"},
                      {"OnEndEdit", {{{"target", {{"ref", "Doomed"}}}, {"method", "Vanish"}}}}}}));
    json doomed = Widget("Doomed", Centered({0, 300}, {200, 100}),
                         json::array({{{"type", "Button"}}, {{"type", "Vanisher"}}}));
    json closer = Widget("Closer", Centered({0, -300}, {200, 100}),
                         json::array({{{"type", "Vanisher"}}, {{"type", "Button"}}}));
    GameObject* root = Build(CanvasNode("Canvas", {field, doomed, closer}));
    Watch(root, "Doomed");
    Watch(root, "Closer");

    Tap({540, 960});
    // Asserted because the next tap destroys Doomed through OnEndEdit only if an edit is really
    // under way.
    ASSERT_TRUE(UiSystem::Of(scene).WantsTextInput());
    Tap({540, 1260});
    EXPECT_FALSE(UiSystem::Of(scene).WantsTextInput());
    EXPECT_EQ(root->GetTransform().Find("Doomed"), nullptr);
    Tap({540, 660});
    EXPECT_EQ(root->GetTransform().Find("Closer"), nullptr);
    EXPECT_EQ(Take(), Lines{}) << "neither was there to be clicked";
}

TEST_F(PointerTest, FocusMovesOnWhenTheOldEditsEndDestroysTheNextField) {
    json first = Widget(
        "First", Centered({0, 0}, {400, 100}),
        json::array({{{"type", "InputField"},
                      {"OnEndEdit", {{{"target", {{"ref", "Second"}}}, {"method", "Vanish"}}}}}}));
    json second = Widget("Second", Centered({0, 300}, {400, 100}),
                         json::array({{{"type", "InputField"}}, {{"type", "Vanisher"}}}));
    GameObject* root = Build(CanvasNode("Canvas", {first, second}));
    // Looks the field up anew on each call and does not check the result, so it may be asked only
    // for objects that still exist.
    auto field = [&](const char* name) {
        return root->GetTransform().Find(name)->GetGameObject().GetComponent<InputField>();
    };
    field("First")->ActivateInputField();
    // Focusing Second ends First's edit, whose handler destroys Second while its own activation is
    // still running. Focus must then rest on neither field.
    field("Second")->ActivateInputField();
    EXPECT_EQ(root->GetTransform().Find("Second"), nullptr);
    EXPECT_FALSE(field("First")->IsFocused());
    EXPECT_FALSE(UiSystem::Of(scene).WantsTextInput());
}

// The target "B" exists, so the method name is the one thing wrong. Build is not used, as it would
// turn the expected load error into a test failure.
TEST_F(PointerTest, TemplateRejectsAHandlerNobodyRegistered) {
    json bad = CanvasNode(
        "Canvas",
        {Widget("B", Centered({0, 0}, {10, 10}),
                json::array({{{"type", "Button"},
                              {"OnClick",
                               {{{"target", {{"ref", "B"}}}, {"method", "NoSuchHandler"}}}}}}))});
    LoadErrors errors;
    EXPECT_EQ(Template::FromJson(bad, "ui/Bad", errors), nullptr);
    ASSERT_FALSE(errors.empty());
    // The message must name both the handler and the template, so that whoever wrote the template
    // can find the entry.
    EXPECT_NE(errors.front().ToString().find("NoSuchHandler"), std::string::npos);
    EXPECT_NE(errors.front().ToString().find("ui/Bad"), std::string::npos);
}
