// The drop-down palette base: the grid rule, what a press, a move and a key do, the common look, and
// that a palette destroying itself leaves only empty links behind.
#include "EditorFixture.h"
#include "PointerFixture.h"
#include "ProbePalette.h"

#include "editor/editing/PopupPalette.h"
#include "editor/platform/RendererProbe.h"
#include "editor/platform/WidgetProbe.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace oq::test {
namespace {

struct GridCase
{
    float cell;
    int32_t columns;
    int32_t rows;
    float x;
    float y;
    int32_t index;
};

TEST(PopupPaletteGrid, IndexOfPoint)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const GridCase cases[] = {
        {48, 2, 5, 0, 0, 0},
        {48, 2, 5, 47.99F, 47.99F, 0},
        {48, 2, 5, 48, 0, 1},          // on the vertical line: the cell to the right
        {48, 2, 5, 0, 48, 2},          // on the horizontal line: the cell below
        {48, 2, 5, 60, 100, 5},        // column 1, row 2
        {48, 2, 5, 95.99F, 239.99F, 9},
        {48, 2, 5, 96, 0, -1},         // just right of the grid
        {48, 2, 5, 0, 240, -1},        // just below it
        {48, 2, 5, -0.01F, 10, -1},    // just left of it
        {48, 2, 5, 10, -0.01F, -1},    // just above it
        {48, 1, 5, 47.99F, 10, 0},     // one column: x in [0, 48) only
        {48, 1, 5, 48, 10, -1},
        {32, 8, 6, 10, 200, -1},       // in a footer below six 32-point rows
        {32, 8, 6, 255.99F, 191.99F, 47},
        {48, 2, 5, nan, 10, -1},
        {48, 2, 5, 10, nan, -1},
        {48, 2, 5, 3.0e9F, 10, -1},
        {48, 2, 5, -3.0e9F, 10, -1},
        {0, 2, 5, 10, 10, -1},         // no cell size: nothing
    };
    for (const GridCase &c : cases)
    {
        EXPECT_EQ(FindGridIndex(Point2D(c.x, c.y), c.cell, c.columns, c.rows), c.index)
            << c.cell << " " << c.columns << "x" << c.rows << " at " << c.x << "," << c.y;
    }
}

// A started renderer (the widgets build their GPU objects); palettes are made on the heap and
// delete themselves.
class PopupPaletteTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_TRUE(LayoutTestDocument(editor));
    }

    // A 2 x 5 palette of 48-point cells whose cell 3 is empty, reporting to this test.
    ProbePalette *MakePalette(std::vector<int32_t> holes = {3})
    {
        auto *palette = new ProbePalette(48, 2, 5, std::move(holes));
        palette->chosen = &chosen;
        palette->destroyed = &destroyed;
        link.SetTarget(palette);
        return palette;
    }

    std::vector<int32_t> chosen;
    bool destroyed = false;
    Link<PopupPalette> link;
};

TEST_F(PopupPaletteTest, EveryLeftPressChoosesAtMostOnceAndDestroys)
{
    struct PressCase
    {
        float x;
        float y;
        std::vector<int32_t> chosen;
    };
    const PressCase cases[] = {
        {10, 10, {0}},
        {48, 96, {5}},     // grid lines: right and below
        {60, 150, {7}},
        {60, 60, {}},      // the empty cell
        {100, 10, {}},     // right of the grid
        {10, 241, {}},     // below it
        {-5, -5, {}},
    };
    for (const PressCase &c : cases)
    {
        chosen.clear();
        destroyed = false;
        ProbePalette *palette = MakePalette();
        palette->HandleMouseEvent(PaletteEvent('lmdn', c.x, c.y));
        EXPECT_EQ(chosen, c.chosen) << c.x << "," << c.y;
        EXPECT_TRUE(destroyed) << c.x << "," << c.y;
        EXPECT_EQ(link.GetTarget(), nullptr);
    }
}

TEST_F(PopupPaletteTest, AChoiceThatClosesThePaletteIsNotFollowedByASecondDestruction)
{
    ProbePalette *palette = MakePalette();
    palette->deleteOnChoice = true;
    palette->HandleMouseEvent(PaletteEvent('lmdn', 10, 10));
    EXPECT_EQ(chosen, std::vector<int32_t>{0});
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(link.GetTarget(), nullptr);
}

TEST_F(PopupPaletteTest, OtherButtonsAndKeysLeaveItOpenEscapeCloses)
{
    ProbePalette *palette = MakePalette();
    for (uint32_t type : {uint32_t('lmup'), uint32_t('rmdn'), uint32_t('rmup'), uint32_t('mmdn'), uint32_t('mwhl'),
                          uint32_t('mlev')})
        palette->HandleMouseEvent(PaletteEvent(type, 10, 10));
    UIEvent key;
    key.type = 'kydn';
    for (int32_t code : {13, 32, 65, 8, 46, 9})
    {
        key.key = code;
        palette->HandleKeyEvent(key);
    }
    key.type = 'kyup';
    key.key = 27;
    palette->HandleKeyEvent(key);
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(palette->GetHoverIndex(), -1);

    key.type = 'kydn';
    palette->HandleKeyEvent(key);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(link.GetTarget(), nullptr);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(PopupPaletteTest, CommonLookInOrder)
{
    // 8 x 6 cells of 32 points over a 20-point footer: background, highlight, 5 + 7 grid lines,
    // footer strip and line, shadow, outline.
    std::unique_ptr<ProbePalette> palette(new ProbePalette(32, 8, 6, {}, 20));
    EXPECT_EQ(palette->GetWidgetSize().x, 256.0F);
    EXPECT_EQ(palette->GetWidgetSize().y, 212.0F);
    EXPECT_TRUE(palette->AcceptsCapture());
    EXPECT_FALSE(palette->AcceptsFocus());
    std::vector<std::string> kinds;
    std::vector<std::string> boxes;
    for (Widget *w = palette->GetFirstSubwidget(); w != nullptr; w = w->GetNextWidget())
    {
        kinds.push_back(FourCC(w->GetWidgetType()));
        char box[80];
        std::snprintf(box, sizeof(box), "%g,%g %gx%g%s", double(w->GetLocalPosition().x),
                      double(w->GetLocalPosition().y), double(w->GetWidgetSize().x), double(w->GetWidgetSize().y),
                      (w->GetWidgetFlags() & kWidgetHidden) != 0 ? " hidden" : "");
        boxes.push_back(box);
    }
    const std::vector<std::string> expectedBoxes = {
        "0,0 256x212", "0,0 32x32 hidden",
        "0,31.5 256x1", "0,63.5 256x1", "0,95.5 256x1", "0,127.5 256x1", "0,159.5 256x1",
        "31.5,0 1x192", "63.5,0 1x192", "95.5,0 1x192", "127.5,0 1x192", "159.5,0 1x192", "191.5,0 1x192",
        "223.5,0 1x192",
        "0,192 256x20", "0,191.5 256x1",
        "0,0 256x212",
    };
    ASSERT_EQ(boxes.size(), expectedBoxes.size() + 1);
    for (size_t i = 0; i < expectedBoxes.size(); ++i) EXPECT_EQ(boxes[i], expectedBoxes[i]) << i;
    EXPECT_EQ(kinds[0], "quad");
    EXPECT_EQ(kinds[1], "quad");
    EXPECT_EQ(kinds[2], "fill");
    EXPECT_EQ(kinds[16], "shad");
}

// The highlight after any path of moves: shown on the cell under the pointer when it holds an
// item, hidden elsewhere; the palette asks for a frame exactly when the hover cell changed.
RC_GTEST_PROP(PopupPaletteProperties, HighlightFollowsThePointer, (const std::vector<std::pair<int16_t, int16_t>> &path))
{
    DestroyTheEditor();
    ResetTheEditor();
    RC_ASSERT(LayoutTestDocument(TheEditor));
    std::unique_ptr<ProbePalette> palette(new ProbePalette(48, 2, 5, {3, 8}));
    int32_t previous = -1;
    for (const auto &step : path)
    {
        // Points from a little outside the palette to a little past it, often on grid lines.
        const float x = float(step.first % 140) - 20.0F + ((step.first & 1) != 0 ? 0.0F : 0.5F);
        const float y = float(step.second % 290) - 20.0F;
        palette->Render(Identity());  // clears the redraw flag, as a frame does
        palette->HandleMouseEvent(PaletteEvent('msmv', x, y));
        int32_t expected = FindGridIndex(Point2D(x, y), 48, 2, 5);
        if (expected == 3 || expected == 8) expected = -1;
        RC_ASSERT(palette->GetHoverIndex() == expected);
        RC_ASSERT(palette->IsRedrawNeeded() == (expected != previous));
        const Widget *highlight = palette->GetHighlight();
        const bool hidden = (highlight->GetWidgetFlags() & kWidgetHidden) != 0;
        RC_ASSERT(hidden == (expected < 0));
        if (expected >= 0)
        {
            RC_ASSERT(highlight->GetLocalPosition().x == float(expected % 2) * 48.0F);
            RC_ASSERT(highlight->GetLocalPosition().y == float(expected / 2) * 48.0F);
        }
        previous = expected;
    }
}

TEST_F(PopupPaletteTest, HighlightHidesOutsideAndReturns)
{
    std::unique_ptr<ProbePalette> palette(new ProbePalette(48, 2, 5));
    const Widget *highlight = palette->GetHighlight();
    palette->HandleMouseEvent(PaletteEvent('msmv', 60, 10));
    EXPECT_EQ(palette->GetHoverIndex(), 1);
    palette->HandleMouseEvent(PaletteEvent('msmv', 200, 10));
    EXPECT_EQ(palette->GetHoverIndex(), -1);
    EXPECT_NE(highlight->GetWidgetFlags() & kWidgetHidden, 0U);
    palette->HandleMouseEvent(PaletteEvent('msmv', 61, 11));
    EXPECT_EQ(palette->GetHoverIndex(), 1);
    EXPECT_EQ(highlight->GetWidgetFlags() & kWidgetHidden, 0U);
    EXPECT_EQ(highlight->GetLocalPosition().x, 48.0F);
}

// The main window's dispatcher with a 2 x 5 drop-down open at (100, 60) points: what reaches it,
// what closes it, and that nothing but the link is read once it destroyed itself.
class DropDownRouting : public PointerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PointerFixture::SetUp());
        Load("Gr { Bg {} Sb {s{\"ab\"}} }");
    }

    ProbePalette *Open()
    {
        auto *palette = new ProbePalette(48, 2, 5);
        palette->SetLocalPosition(Point2D(100, 60));
        palette->InvalidatePosition();
        palette->chosen = &chosen;
        palette->destroyed = &destroyed;
        editor->openDropDown.SetTarget(palette);
        return palette;
    }

    // The pixel of a point in UI points.
    Point2D Pixel(float ux, float uy) const { return Point2D(ux / editor->uiScale, uy / editor->uiScale); }

    std::vector<int32_t> chosen;
    bool destroyed = false;
};

TEST_F(DropDownRouting, PressesMovesAndWheelByPlace)
{
    struct RouteCase
    {
        uint32_t type;
        float ux;
        float uy;
        std::vector<int32_t> chosen;
        bool open;  // still open afterwards
        bool redraw;
    };
    const RouteCase cases[] = {
        {'msmv', 160, 70, {}, true, false},
        {'mwhl', 160, 70, {}, true, false},
        {'mwhl', 10, 150, {}, true, false},   // the wheel goes to it wherever the pointer is
        {'rmdn', 160, 70, {}, true, false},   // ignored inside
        {'mmdn', 160, 70, {}, true, false},
        {'rmdn', 10, 150, {}, false, true},
        {'mmdn', 10, 150, {}, false, true},
        {'lmdn', 110, 70, {0}, false, true},
        {'lmdn', 150, 260, {9}, false, true},
        {'lmdn', 100, 70, {}, false, true},   // on its left edge: outside
        {'lmdn', 10, 150, {}, false, true},   // in the view
        {'lmdn', 160, 10, {}, false, true},   // in the tool band
    };
    for (const RouteCase &c : cases)
    {
        chosen.clear();
        destroyed = false;
        const float zoom = editor->zoom;
        Open();
        const bool redraw = Send(c.type, Pixel(c.ux, c.uy));
        EXPECT_EQ(chosen, c.chosen) << FourCC(c.type) << " " << c.ux << "," << c.uy;
        EXPECT_EQ(editor->openDropDown.GetTarget() != nullptr, c.open) << FourCC(c.type) << " " << c.ux << "," << c.uy;
        EXPECT_EQ(destroyed, !c.open);
        EXPECT_EQ(redraw, c.redraw) << FourCC(c.type) << " " << c.ux << "," << c.uy;
        EXPECT_EQ(editor->zoom, zoom);
        const uint32_t release = c.type == 'lmdn' ? 'lmup' : c.type == 'rmdn' ? 'rmup' : c.type == 'mmdn' ? 'mmup' : 0;
        if (release != 0) static_cast<void>(Send(release, Pixel(c.ux, c.uy)));
        EXPECT_EQ(editor->heldButtons, 0);
        static_cast<void>(editor->CloseDropDown());
    }
}

TEST_F(DropDownRouting, MovesReachItInItsPointsAndTheTickSeesItsFrame)
{
    ProbePalette *palette = Open();
    const Matrix4D identity = Identity();
    editor->settings.layoutDue = false;
    editor->viewChanged = false;
    editor->toolBandRoot->Render(identity);
    editor->statusBandRoot->Render(identity);
    palette->Render(identity);
    uint64_t deadline = 0;
    EXPECT_FALSE(editor->TickAt(1000, false, &deadline));
    EXPECT_FALSE(Send('msmv', Pixel(150, 160)));  // cell (1, 2)
    EXPECT_EQ(palette->GetHoverIndex(), 5);
    EXPECT_TRUE(editor->TickAt(1001, false, &deadline));
    // Outside it the highlight goes and the view's hover does not run.
    EXPECT_FALSE(Send('msmv', Pixel(20, 150)));
    EXPECT_EQ(palette->GetHoverIndex(), -1);
    // A press on it after a left press elsewhere began: the release reaches no freed palette.
    EXPECT_TRUE(Send('lmdn', Pixel(150, 160)));
    EXPECT_EQ(chosen, std::vector<int32_t>{5});
    EXPECT_FALSE(Send('lmup', Pixel(150, 160)));
    EXPECT_EQ(editor->openDropDown.GetTarget(), nullptr);
}

TEST_F(DropDownRouting, DetachingTheWindowDestroysIt)
{
    Open();
    editor->DetachMainWindow();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(editor->openDropDown.GetTarget(), nullptr);
    editor->AttachMainWindow(FakeWindowSystem::kMainWindow, 400, 300);
}

}  // namespace
}  // namespace oq::test
