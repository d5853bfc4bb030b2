// The nine tool option lists: their grids and icons, what a press on a cell chooses (setting,
// button glyph, tool group), the preferences flag, and the fourth dash kept across a restart.
#include "ToolPanelFixture.h"

#include "base/File.h"

#include "editor/drawing/DrawingKinds.h"
#include "editor/drawing/DrawingObject.h"
#include "editor/drawing/RectangleObject.h"
#include "editor/editing/PanelPalettes.h"
#include "editor/editing/PopupPalette.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/platform/IconWidget.h"
#include "editor/platform/WidgetProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// One option list as the tests expect it: a grid of columns by rows cells, each 48 points square,
// and the icon code of each cell. That code is also the value the setting and the button glyph
// take once the cell is chosen. In every entry the number of codes is columns times rows.
struct ListCase
{
    // Index into the option-list constants. Setting and ButtonGlyph both index by it, so it must
    // lie in [0, kOptionListCount).
    int32_t list;
    int32_t columns;
    int32_t rows;
    std::vector<int32_t> codes;  // row by row
};

// The entries follow the order of Setting's array. The line list's codes are not in reading order:
// cell 5 (column 1, row 2) holds 10. The end of the second test checks that cell on its own.
const ListCase kLists[] = {
    {kOptionListLineTool, 2, 5, {2, 7, 3, 8, 4, 10, 5, 9, 6, 11}},
    {kOptionListShapeTool, 3, 3, {12, 13, 14, 15, 16, 17, 18, 19, 20}},
    {kOptionListWidth, 1, 5, {38, 39, 40, 41, 42}},
    {kOptionListDash, 1, 4, {43, 44, 45, 46}},
    {kOptionListStartDecoration, 1, 6, {47, 48, 49, 50, 51, 52}},
    {kOptionListFinishDecoration, 1, 6, {53, 54, 55, 56, 57, 58}},
    {kOptionListStartLength, 1, 3, {59, 60, 61}},
    {kOptionListFinishLength, 1, 3, {62, 63, 64}},
    {kOptionListCornerRadius, 1, 3, {65, 66, 67}},
};

// Only the type and the position are set. The position is in the palette's local points, which is
// why Choose can aim at cell centres computed from 48-point cells.
UIEvent Press(float x, float y)
{
    UIEvent event;
    event.type = 'lmdn';
    event.position = Point2D(x, y);
    return event;
}

// The panel fixture with the bands built.
class OptionLists : public ToolPanelFixture
{
protected:
    void SetUp() override
    {
        // A failure in the base setup stops here, before BuildToolPanel touches the editor.
        ASSERT_NO_FATAL_FAILURE(ToolPanelFixture::SetUp());
        // The band must exist, because ButtonGlyph reads the tool-group and style button links
        // that the build fills.
        editor->BuildToolPanel();
    }

    // Presses a point of a newly opened list; whether the list is gone afterwards.
    bool PressList(int32_t list, float x, float y)
    {
        // Registering the palette as the open drop-down lets its press handler close it. The link
        // reading null afterwards is the only sign of closing that the helper reports.
        PopupPalette *palette = CreateToolOptionList(*editor, list);
        editor->openDropDown.SetTarget(palette);
        palette->HandleMouseEvent(Press(x, y));
        return editor->openDropDown.GetTarget() == nullptr;
    }
    bool Choose(int32_t list, int32_t columns, int32_t index)
    {
        // The press lands at the centre of the cell: column = index % columns and row = index /
        // columns, each times 48 plus 24. For example, index 5 of the two-column line list gives
        // column 1, row 2, so the press is at (72, 120).
        return PressList(list, float(index % columns) * 48.0F + 24.0F, float(index / columns) * 48.0F + 24.0F);
    }

    int32_t Setting(int32_t list) const
    {
        const ToolPanelState &t = editor->settings.state.toolPanel;
        // The slots must follow the option-list constants, because the list index picks its slot
        // directly.
        const int32_t values[kOptionListCount] = {t.lineTool,         t.shapeTool,          t.widthChoice,
                                                  t.dashChoice,       t.startDecorationChoice, t.finishDecorationChoice,
                                                  t.startLengthChoice, t.finishLengthChoice, t.cornerRadiusChoice};
        return values[list];
    }
    // The glyph the list's panel button shows.
    int32_t ButtonGlyph(int32_t list) const
    {
        // The two tool lists show their choice on tool-group buttons 2 and 3. The other seven
        // lists use style buttons 0 to 6. With the order Setting assumes, the dash list (index 3)
        // maps to styleChoiceButtons[1].
        const Link<Widget> &link =
            list < 2 ? editor->panel.toolGroupButtons[2 + list] : editor->panel.styleChoiceButtons[list - 2];
        // The cast assumes every one of these buttons is an IconWidget.
        return static_cast<const IconWidget *>(link.GetTarget())->iconIndex;
    }
};

// Each icon is 40 points wide and sits 4 points inside its cell. The separators are the 'fill'
// widgets: one fewer than the columns plus one fewer than the rows. A 3 x 3 shape list therefore
// has 4 of them.
TEST_F(OptionLists, GridsAndIconsOfEachList)
{
    for (const ListCase &c : kLists)
    {
        // This palette is never handed to openDropDown, so the test owns it and frees it.
        std::unique_ptr<PopupPalette> palette(CreateToolOptionList(*editor, c.list));
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->GetWidgetSize().x, 48.0F * float(c.columns)) << c.list;
        EXPECT_EQ(palette->GetWidgetSize().y, 48.0F * float(c.rows)) << c.list;
        std::vector<std::string> icons;
        int32_t lines = 0;
        // Subwidgets other than 'fill' and 'pict' are passed over without being counted.
        for (Widget *w = palette->GetFirstSubwidget(); w != nullptr; w = w->GetNextWidget())
        {
            if (w->GetWidgetType() == uint32_t('fill')) ++lines;
            if (w->GetWidgetType() != uint32_t('pict')) continue;
            const auto *icon = static_cast<const IconWidget *>(w);
            EXPECT_EQ(icon->iconFile, editor->panel.toolIcons);
            EXPECT_EQ(icon->GetWidgetSize().x, 40.0F);
            // Each icon is encoded as "code@x,y", so one vector comparison checks code, position
            // and order together.
            icons.push_back(std::to_string(icon->iconIndex) + "@" + std::to_string(int(icon->GetLocalPosition().x)) + "," +
                            std::to_string(int(icon->GetLocalPosition().y)));
        }
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.codes.size(); ++i)
        {
            const int32_t column = int32_t(i) % c.columns;
            const int32_t row = int32_t(i) / c.columns;
            // Cell i sits at column i % columns and row i / columns. The expected icon corner is
            // (4 + 48 * column, 4 + 48 * row); for example, the third width cell is at 4,100.
            expected.push_back(std::to_string(c.codes[i]) + "@" + std::to_string(4 + 48 * column) + "," +
                               std::to_string(4 + 48 * row));
        }
        EXPECT_EQ(icons, expected) << c.list;
        EXPECT_EQ(lines, c.columns - 1 + c.rows - 1) << c.list;
    }
    // Indices just outside the range on either side give no palette.
    EXPECT_EQ(CreateToolOptionList(*editor, -1), nullptr);
    EXPECT_EQ(CreateToolOptionList(*editor, kOptionListCount), nullptr);
}

TEST_F(OptionLists, EachCellSetsTheSettingTheButtonAndForToolsTheGroup)
{
    for (const ListCase &c : kLists)
    {
        for (size_t i = 0; i < c.codes.size(); ++i)
        {
            // The group is reset before each press, so a line or shape group seen afterwards can
            // only come from the choice itself.
            editor->SetDrawingToolGroup(kToolGroupEquation);
            // True means the press closed the list.
            EXPECT_TRUE(Choose(c.list, c.columns, int32_t(i)));
            EXPECT_EQ(Setting(c.list), c.codes[i]) << c.list << " " << i;
            EXPECT_EQ(ButtonGlyph(c.list), c.codes[i]) << c.list << " " << i;
            // Only the two tool lists switch the drawing tool group. The other seven leave it on
            // the equation group set above.
            const uint32_t group = c.list == kOptionListLineTool    ? kToolGroupLine
                                   : c.list == kOptionListShapeTool ? kToolGroupShape
                                                                    : kToolGroupEquation;
            EXPECT_EQ(editor->drawingToolGroup, group) << c.list << " " << i;
        }
    }
    // Column 1 of row 2 of the line list is 10: the codes are not in reading order.
    EXPECT_TRUE(PressList(kOptionListLineTool, 48, 96));
    EXPECT_EQ(editor->settings.state.toolPanel.lineTool, 10);
}

TEST_F(OptionLists, PressesOffTheCellsCloseWithoutAChoice)
{
    // Some cases land just inside the last cell, so they choose. The others land just outside the
    // grid, so the list closes with no choice.
    const struct
    {
        int32_t list;
        float x;
        float y;
        int32_t setting;  // afterwards
    } cases[] = {
        {kOptionListWidth, 47.99F, 10, 38},  // one column: x in [0, 48)
        {kOptionListWidth, 48, 10, 41},
        {kOptionListWidth, 10, 240, 41},
        {kOptionListDash, 20, 191.99F, 46},
        {kOptionListDash, -1, 10, 46},
        {kOptionListLineTool, 96, 10, 9},
        {kOptionListShapeTool, 10, 144, 16},
    };
    // The starting values differ from what an edge hit would choose, so a hit and a miss can be
    // told apart.
    ToolPanelState &tools = editor->settings.state.toolPanel;
    tools.widthChoice = 41;
    tools.dashChoice = 45;
    tools.lineTool = 9;
    tools.shapeTool = 16;
    for (const auto &c : cases)
    {
        EXPECT_TRUE(PressList(c.list, c.x, c.y)) << c.list;
        EXPECT_EQ(Setting(c.list), c.setting) << c.list << " " << c.x << "," << c.y;
        if (c.list == kOptionListWidth && c.setting == 38) tools.widthChoice = 41;
    }
    // Tool lists pressed off the cells leave the tool group alone.
    EXPECT_EQ(editor->drawingToolGroup, kToolGroupEquation);
}

// The tool choices are saved only with 'tool': only then does a choice mark the preferences
// changed, whatever the colour options say.
TEST_F(OptionLists, PreferencesFlagFollowsRememberToolState)
{
    const struct
    {
        bool tool;
        bool equation;
        bool drawing;
    } cases[] = {{true, false, false}, {false, true, true}, {false, false, false}, {true, true, true}};
    for (const auto &c : cases)
    {
        for (int32_t list : {kOptionListLineTool, kOptionListDash, kOptionListCornerRadius})
        {
            bool *options = editor->settings.preferences.options;
            options[kOptionRememberToolState] = c.tool;
            options[kOptionRememberEquationColor] = c.equation;
            options[kOptionRememberDrawingColors] = c.drawing;
            editor->settings.preferencesChanged = false;
            // Cell 1 is the second cell, with two columns for the line list and one for the
            // others. The fourth case chooses the same cells the first case already set, so the
            // flag is expected even when a choice repeats the current value.
            EXPECT_TRUE(Choose(list, list == kOptionListLineTool ? 2 : 1, 1));
            EXPECT_EQ(editor->settings.preferencesChanged, c.tool) << list << c.tool << c.equation << c.drawing;
        }
    }
}

// The fourth dash survives a restart and draws dashed, as the three others do.
TEST_F(OptionLists, TheFourthDashIsSavedReadAndDrawn)
{
    FolderEnvironment environment;
    RegisterDrawingKinds();
    editor->settings.preferences.options[kOptionRememberToolState] = true;
    // Cell 3 of the one-column dash list holds code 46, the last of 43 to 46.
    EXPECT_TRUE(Choose(kOptionListDash, 1, 3));
    EXPECT_EQ(editor->settings.state.toolPanel.dashChoice, 46);
    EXPECT_TRUE(editor->settings.preferencesChanged);
    // The value is saved, then loaded into a fresh EditorSettings, so it is checked through the
    // file and not just in memory.
    ASSERT_EQ(SavePreferencesFile(editor->settings), kFileOkay);
    EditorSettings loaded;
    LoadPreferencesFile(&loaded);
    EXPECT_EQ(loaded.state.toolPanel.dashChoice, 46);

    // Code 2 is the first line-list cell, and 14 is a shape-list cell. The dash choice set above
    // stays in force for both objects.
    editor->settings.state.toolPanel.lineTool = 2;
    std::unique_ptr<DocumentNode> line(editor->MakeLineToolObject());
    ASSERT_NE(line, nullptr);
    // Dash code 46 becomes dashIndex 3, counting from code 43 as index 0.
    EXPECT_EQ(static_cast<DrawingObject *>(line.get())->dashIndex, 3);
    editor->settings.state.toolPanel.shapeTool = 14;
    std::unique_ptr<DocumentNode> shape(editor->MakeShapeToolObject());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(static_cast<DrawingObject *>(shape.get())->dashIndex, 3);
    // The frame BoxEquation adds is read as the root's last subnode, and it must be a
    // RectangleObject carrying the same dash.
    ASSERT_TRUE(editor->BoxEquation());
    auto *frame = dynamic_cast<RectangleObject *>(editor->document.GetRootStructure()->GetLastSubnode());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->dashIndex, 3);
}

}  // namespace
}  // namespace oq::test
