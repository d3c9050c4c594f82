// The grid layout: cells in sibling order with padding, spacing and alignment, and the grid laid
// out again as children come, go, move or switch on and off.
#include "tests/engine/ui/UiTestScene.h"

#include "engine/core/Transform.h"
#include "engine/ui/GridLayoutGroup.h"

using namespace UiTest;

namespace {

class GridLayoutTest : public UiScene {
protected:
    /// A 1000×600 grid of three columns, 200×100 cells, holding `count` children C0, C1, ...
    GameObject* BuildGrid(int count, const char* alignment = "UpperLeft") {
        using nlohmann::json;
        json cells = json::array();
        for (int i = 0; i < count; ++i)
            cells.push_back(
                {{"name", "C" + std::to_string(i)}, {"components", {Centered({0, 0}, {10, 10})}}});
        json grid = {{"name", "Grid"},
                     {"components",
                      {Centered({0, 0}, {1000, 600}),
                       {{"type", "GridLayoutGroup"},
                        {"CellSize", {200, 100}},
                        {"Spacing", {20, 10}},
                        {"Padding", {{"Left", 30}, {"Right", 10}, {"Top", 40}, {"Bottom", 5}}},
                        {"Columns", 3},
                        {"ChildAlignment", alignment}}}},
                     {"children", cells}};
        GameObject* root = Build(CanvasNode("Canvas", json::array({grid})));
        Frame();
        return root;
    }
    /// Centre of a cell relative to the grid's top-left corner (x right, y down).
    Vector2 CentreOf(GameObject* root, const std::string& name) {
        RectTransform& grid = RectOf(root, "Grid");
        RectTransform& cell = RectOf(root, ("Grid/" + name).c_str());
        Vector3 g[4], c[4];
        grid.GetWorldCorners(g);
        cell.GetWorldCorners(c);
        EXPECT_NEAR(c[2].x - c[0].x, 200, 1e-3f) << name;
        EXPECT_NEAR(c[2].y - c[0].y, 100, 1e-3f) << name;
        return {(c[0].x + c[2].x) / 2 - g[3].x, g[3].y - (c[0].y + c[2].y) / 2};
    }
    void ExpectAt(GameObject* root, const std::string& name, Vector2 expected) {
        const Vector2 at = CentreOf(root, name);
        EXPECT_NEAR(at.x, expected.x, 1e-3f) << name;
        EXPECT_NEAR(at.y, expected.y, 1e-3f) << name;
    }
    GameObject& Child(GameObject* root, const std::string& name) {
        return root->GetTransform().Find(("Grid/" + name).c_str())->GetGameObject();
    }
};

// Column c, row r of the grid above, upper-left aligned.
Vector2 Cell(int c, int r) {
    return {30 + c * 220 + 100.f, 40 + r * 110 + 50.f};
}

}  // namespace

TEST_F(GridLayoutTest, CellsGoRowByRowWithPaddingAndSpacing) {
    GameObject* root = BuildGrid(5);
    ExpectAt(root, "C0", Cell(0, 0));
    ExpectAt(root, "C1", Cell(1, 0));
    ExpectAt(root, "C2", Cell(2, 0));
    ExpectAt(root, "C3", Cell(0, 1));
    ExpectAt(root, "C4", Cell(1, 1));
}

TEST_F(GridLayoutTest, AlignmentPlacesTheWholeGrid) {
    // Three columns take 640 of the 960 left between the paddings, two rows 210 of 555.
    struct Case {
        const char* Alignment;
        Vector2 First;
    };
    const Case cases[] = {
        {"UpperLeft", {130, 90}},
        {"UpperCenter", {130 + 160, 90}},
        {"LowerRight", {130 + 320, 90 + 345}},
        {"MiddleCenter", {130 + 160, 90 + 172.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Alignment);
        GameObject* root = BuildGrid(4, c.Alignment);
        ExpectAt(root, "C0", c.First);
        ExpectAt(root, "C3", {c.First.x, c.First.y + 110});
        scene.DestroyImmediate(root);
    }
}

TEST_F(GridLayoutTest, LaidOutAgainWhenChildrenChange) {
    GameObject* root = BuildGrid(4);
    // Switched off: it leaves its cell and the others close up.
    Child(root, "C1").SetActive(false);
    Frame();
    ExpectAt(root, "C2", Cell(1, 0));
    ExpectAt(root, "C3", Cell(2, 0));
    // Moved to the front among its siblings.
    Child(root, "C3").GetTransform().SetAsFirstSibling();
    Frame();
    ExpectAt(root, "C3", Cell(0, 0));
    ExpectAt(root, "C0", Cell(1, 0));
    ExpectAt(root, "C2", Cell(2, 0));
    // Switched on again, a new child added and one removed.
    Child(root, "C1").SetActive(true);
    GameObject& added = scene.CreateGameObject("Added");
    added.AddComponent<RectTransform>();
    added.GetTransform().SetParent(root->GetTransform().Find("Grid"), false);
    scene.Destroy(&Child(root, "C2"));
    Frame();
    ExpectAt(root, "C3", Cell(0, 0));
    ExpectAt(root, "C0", Cell(1, 0));
    ExpectAt(root, "C1", Cell(2, 0));
    ExpectAt(root, "Added", Cell(0, 1));
    // Settings changed from code.
    auto* grid = root->GetTransform().Find("Grid")->GetGameObject().GetComponent<GridLayoutGroup>();
    grid->SetColumns(2);
    Frame();
    ExpectAt(root, "C1", {Cell(0, 1).x, Cell(0, 1).y});
    ExpectAt(root, "Added", Cell(1, 1));
}
