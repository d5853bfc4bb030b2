// The tool panel callbacks: tool-group buttons, the object setters on each drawing kind, the
// equation swatch, and the colour dialogs' reports (palette edits, swatches, flags).
#include "ToolPanelFixture.h"

#include "editor/document/DocumentNode.h"
#include "editor/document/GroupNode.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/DialogFactory.h"
#include "editor/editing/PopupPalette.h"
#include "editor/platform/ColorButton.h"
#include "editor/platform/IconWidget.h"
#include "editor/platform/TextBuffer.h"
#include "editor/platform/WindowWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq::test {
namespace {

// Every top-level node's properties as written, in document order.
std::vector<std::string> TopLevelProperties(Editor *editor)
{
    // For each top-level structure in document order, the node writes its properties into a
    // scratch buffer, which is copied into a string and freed. The write's result is ignored, and
    // an empty buffer gives an empty string.
    std::vector<std::string> out;
    KettricStructure *root = editor->document.GetRootStructure();
    for (KettricStructure *top = root->GetFirstSubnodeStructure(); top != nullptr; top = top->GetNextStructure())
    {
        TextBuffer buffer;
        static_cast<void>(DocumentNode::FromStructure(top)->WriteKettricProperties(&buffer));
        // The string is built from the buffer's byte count, not from a terminator.
        out.emplace_back(buffer.data != nullptr ? buffer.data : "", size_t(buffer.size));
        buffer.Free();
    }
    return out;
}

// The swatch's colour as a 32-bit colour (red in the low byte), through the widgets' conversion.
ColorRGBA SwatchColor(Link<Widget> &swatch)
{
    // The cast assumes the linked widget is a ColorButton, and the colour is read from its stored
    // object.
    return static_cast<ColorButton *>(swatch.GetTarget())->object.color;
}

ColorRGBA LinearOf(uint32_t color)
{
    // The 32-bit value is split low byte first, so 0xFF0000FF becomes the bytes {0xFF, 0, 0,
    // 0xFF}. They then go through LinearColorOfBytes, so the result can be compared with a
    // swatch's colour.
    const uint8_t bytes[4] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), uint8_t(color >> 24)};
    return LinearColorOfBytes(bytes);
}

bool SameColor(const ColorRGBA &a, const ColorRGBA &b)
{
    // Floats are compared exactly on all four channels. Both sides are expected to come out of the
    // same conversion.
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

bool IsHidden(Link<Widget> &link)
{
    return (link.GetTarget()->GetWidgetFlags() & kWidgetHidden) != 0;
}

// One drawing of each kind and an annotation group beside the main group, all selected; the panel
// choices differ from what a new drawing has.
class ObjectSetterTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        // RegisterDrawingKinds must run before the load, so the drawings are read back as their
        // own kinds.
        EditorFixture::SetUp();
        RegisterDrawingKinds();  // snapshots read the drawings back as themselves
        ASSERT_TRUE(LoadTestDocument(editor,
                                     "Gr { Bg $B {} } Ln {} Cn {} Jo {} Rt (f=1,s=1) {} Rr (f=1,s=1) {} "
                                     "El (f=1,s=1) {} Gr (t='anno') { Bg {} }",
                                     0, 0));
        // Every top-level node except the main group is selected: the six drawings and the
        // annotation group.
        KettricStructure *root = editor->document.GetRootStructure();
        for (KettricStructure *top = root->GetFirstSubnodeStructure(); top != nullptr; top = top->GetNextStructure())
        {
            DocumentNode *node = DocumentNode::FromStructure(top);
            if (node != editor->document.GetMainGroup()) editor->document.objectSelection.AddElement(node);
        }
        ToolPanelState &tools = editor->settings.state.toolPanel;
        // Fill is an explicit colour (index -1) and stroke is palette entry 5. The styles are
        // choices a new drawing lacks, so every applicable object changes.
        tools.fillColor = {-1, 0xFF112233u};
        tools.strokeColor = {5, 0};
        tools.widthChoice = 40;
        tools.dashChoice = 46;
        tools.startDecorationChoice = 49;
        tools.finishDecorationChoice = 58;
        tools.startLengthChoice = 60;
        tools.finishLengthChoice = 64;
        tools.cornerRadiusChoice = 67;
    }
};

struct SetterCase
{
    const char *name;
    // Each case calls its setter directly with no widget and the activation event.
    void (*click)(Editor &editor);
    // A space-separated list of names in the form ChangedKinds builds, for example "Rt Rr El".
    const char *changed;  // the kinds whose properties change
    const char *property; // what the first changed object then writes
};

// Which of Ln Cn Jo Rt Rr El and the annotation group change.
std::string ChangedKinds(const std::vector<std::string> &before, const std::vector<std::string> &after)
{
    // The names follow the document order of the fixture's text. Slot 0 is the main group, so the
    // comparison looks at no more than eight nodes.
    static const char *kinds[] = {"G", "Ln", "Cn", "Jo", "Rt", "Rr", "El", "anno"};
    std::string out;
    for (size_t i = 0; i < before.size() && i < after.size() && i < 8; ++i)
    {
        if (before[i] == after[i]) continue;
        out += (out.empty() ? "" : " ") + std::string(kinds[i]);
    }
    return out;
}

TEST_F(ObjectSetterTest, EachSetterChangesTheKindsItAppliesToInOneStep)
{
    const SetterCase cases[] = {
        // Lines and brackets keep their fill off: the value is theirs but never written.
        {"fill", [](Editor &e) { e.OnFillColorSwatch(nullptr, 'wgac'); }, "Rt Rr El", "fco=0xFF112233"},
        {"stroke", [](Editor &e) { e.OnStrokeColorSwatch(nullptr, 'wgac'); }, "Ln Cn Jo Rt Rr El", "spi=5"},
        {"width", [](Editor &e) { e.OnLineWidthButton(nullptr, 'wgac'); }, "Ln Cn Jo Rt Rr El", "w=2"},
        {"dash", [](Editor &e) { e.OnDashButton(nullptr, 'wgac'); }, "Ln Cn Jo Rt Rr El", "d=3"},
        {"start decoration", [](Editor &e) { e.OnStartDecorationButton(nullptr, 'wgac'); }, "Ln Cn", "es='sdsq'"},
        {"finish decoration", [](Editor &e) { e.OnFinishDecorationButton(nullptr, 'wgac'); }, "Ln Cn", "ef='arr2'"},
        {"start length", [](Editor &e) { e.OnStartLengthButton(nullptr, 'wgac'); }, "Ln Cn Jo", "os='long'"},
        {"finish length", [](Editor &e) { e.OnFinishLengthButton(nullptr, 'wgac'); }, "Ln Cn Jo", "of='shrt'"},
        {"corner radius", [](Editor &e) { e.OnCornerRadiusButton(nullptr, 'wgac'); }, "Rr", "r=2"},
    };
    // The text is taken once, so every case reloads the same starting document.
    const std::string original = DocumentText(editor);
    for (const SetterCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadTestDocument(editor, original.c_str(), 0, 0));
        // LoadTestDocument keeps the object selection of the text: select again.
        editor->document.objectSelection.SetElementCount(0);
        KettricStructure *root = editor->document.GetRootStructure();
        // The walk starts at the second top-level node, which skips the main group at the head.
        for (KettricStructure *top = root->GetFirstSubnodeStructure()->GetNextStructure(); top != nullptr;
             top = top->GetNextStructure())
            editor->document.objectSelection.AddElement(DocumentNode::FromStructure(top));
        // Snapshots around the call show which nodes changed and what they now write.
        const std::vector<std::string> before = TopLevelProperties(editor);
        c.click(*editor);
        const std::vector<std::string> after = TopLevelProperties(editor);
        EXPECT_EQ(ChangedKinds(before, after), c.changed);
        // This finds the first node whose properties changed. The guard stops at the last index,
        // so after[first] stays valid even when nothing changed.
        size_t first = 0;
        while (first + 1 < after.size() && after[first] == before[first]) ++first;
        EXPECT_NE(after[first].find(c.property), std::string::npos) << after[first];
        // "1/1" means a single undo step covers every changed object.
        EXPECT_EQ(DescribeSteps(editor), "1/1");
        EXPECT_TRUE(editor->modified);
        EXPECT_FALSE(editor->viewChanged) << "an object step leaves the view where it is";

        // Nothing left to change: no second step, no flags.
        editor->modified = false;
        // The values are already applied, so a second call changes nothing and must add no step
        // and leave modified false.
        c.click(*editor);
        EXPECT_EQ(DescribeSteps(editor), "1/1");
        EXPECT_FALSE(editor->modified);

        // The step undoes every object at once.
        ASSERT_TRUE(editor->Undo());
        // One undo restores every object's properties, not just the last one changed.
        EXPECT_EQ(TopLevelProperties(editor), before);
    }
}

TEST_F(ObjectSetterTest, NothingSelectedThatTheSetterAppliesToMakesNoStep)
{
    // Only the annotation group and the rectangle: the line-only and rounded-only setters find nothing.
    editor->document.objectSelection.SetElementCount(0);
    KettricStructure *root = editor->document.GetRootStructure();
    for (KettricStructure *top = root->GetFirstSubnodeStructure(); top != nullptr; top = top->GetNextStructure())
    {
        DocumentNode *node = DocumentNode::FromStructure(top);
        // Only the rectangle kind and the annotation group are selected. Neither takes
        // decorations, lengths or corner radius.
        if (node->GetKind() == 'rect' || (node->GetKind() == kGroupKind && node != editor->document.GetMainGroup()))
            editor->document.objectSelection.AddElement(node);
    }
    const std::string before = DocumentText(editor);
    editor->OnStartDecorationButton(nullptr, 'wgac');
    editor->OnFinishDecorationButton(nullptr, 'wgac');
    editor->OnStartLengthButton(nullptr, 'wgac');
    editor->OnFinishLengthButton(nullptr, 'wgac');
    editor->OnCornerRadiusButton(nullptr, 'wgac');
    // Other events than the activations do nothing either.
    editor->OnLineWidthButton(nullptr, 'wgch');
    EXPECT_EQ(DocumentText(editor), before);
    EXPECT_EQ(DescribeSteps(editor), "0/0");
    EXPECT_FALSE(editor->modified);
    // The whole sequence also leaves no relayout pending.
    EXPECT_FALSE(editor->settings.layoutDue);
}

class EquationSwatchTest : public EditorFixture
{
protected:
    // "ab" before a phantom holding "p", then "cd"; the selection from a|b to c|d.
    void LoadNested()
    {
        ASSERT_TRUE(LoadTestDocument(editor,
                                     "Gr { Bg {} Sb $B {s{\"ab\"}} Ph { Bg {} Sb {s{\"p\"}} } Sb $E {s{\"cd\"}} }",
                                     1, 1));
        // Palette entry 3, so every coloured run writes pi=3.
        editor->settings.state.toolPanel.equationColor = {3, 0};
    }
};

TEST_F(EquationSwatchTest, ColoursTheRangeAndWithShiftTheNestedNodesToo)
{
    LoadNested();
    // The activation without Shift splits the end runs at the selection: "a" keeps its colour
    // while "b" and "c" get pi=3.
    editor->OnEquationColorSwatch(nullptr, 'wgac');
    EXPECT_EQ(DescribeSteps(editor), "1/1");
    EXPECT_TRUE(editor->viewChanged);
    const std::string plain = DocumentText(editor);
    EXPECT_NE(plain.find("s{\"a\"}"), std::string::npos) << plain;
    // The split shows in the text as separate runs, so the search looks for a bare run before the
    // coloured one.
    EXPECT_NE(plain.find("(pi=3) {s{\"b\"}}"), std::string::npos) << plain;
    EXPECT_NE(plain.find("(pi=3) {s{\"c\"}}"), std::string::npos) << plain;
    EXPECT_NE(plain.find("Sb {s{\"p\"}}"), std::string::npos) << "without Shift the phantom's content keeps its colour\n"
                                                            << plain;

    LoadNested();
    // The Shift form also colours the phantom's nested run "p". "d", past the selection end, is
    // left alone.
    editor->OnEquationColorSwatch(nullptr, 'wgsa');
    const std::string recursive = DocumentText(editor);
    EXPECT_NE(recursive.find("(pi=3) {s{\"p\"}}"), std::string::npos) << recursive;
    EXPECT_NE(recursive.find("(pi=3) {s{\"b\"}}"), std::string::npos) << recursive;
    EXPECT_NE(recursive.find("Sb {s{\"d\"}}"), std::string::npos) << recursive;
}

TEST_F(EquationSwatchTest, APlainCaretDoesNothing)
{
    // Only $B marks the text, so the selection is a bare caret. Even the Shift form then finds
    // nothing to colour.
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"ab\"}} }", 1, 1));
    editor->settings.state.toolPanel.equationColor = {-1, 0xFF0000FFu};
    const std::string before = DocumentText(editor);
    editor->OnEquationColorSwatch(nullptr, 'wgsa');
    EXPECT_EQ(DocumentText(editor), before);
    EXPECT_EQ(DescribeSteps(editor), "0/0");
    EXPECT_FALSE(editor->modified);
}

// The built panel: presses reach the callbacks through the band's widgets.
class PanelCallbacksTest : public ToolPanelFixture
{
protected:
    void SetUp() override
    {
        ToolPanelFixture::SetUp();
        editor->BuildToolPanel();
    }

    // A left press and release at a point of the tool band (UI points).
    void Press(float x, float y, uint32_t modifiers = 0)
    {
        // The press carries button bit 1 together with the modifiers. The release carries only the
        // modifiers.
        PointerOnToolBand(editor, 'lmdn', x, y, 1 | modifiers);
        PointerOnToolBand(editor, 'lmup', x, y, modifiers);
    }
};

TEST_F(PanelCallbacksTest, PressesOnTheBandReachTheCallbacks)
{
    ASSERT_TRUE(LoadTestDocument(editor,
                                 "Gr { Bg {} Sb $B {s{\"ab\"}} Ph { Bg {} Sb {s{\"p\"}} } Sb $E {s{\"cd\"}} }", 1, 1));
    editor->settings.state.toolPanel.equationColor = {4, 0};
    // Shift on the equation swatch colours the phantom's content too.
    Press(140, 14, kModifierShift);
    EXPECT_NE(DocumentText(editor).find("(pi=4) {s{\"p\"}}"), std::string::npos) << DocumentText(editor);

    const struct
    {
        float x;
        uint32_t group;
    } groups[] = {{70, kToolGroupLine}, {98, kToolGroupShape}, {42, kToolGroupAnnotation}, {14, kToolGroupEquation}};
    for (const auto &g : groups)
    {
        Press(g.x, 14);
        EXPECT_EQ(editor->drawingToolGroup, g.group) << g.x;
    }
}

TEST_F(PanelCallbacksTest, TheStyleButtonsActOnTheirRelease)
{
    RegisterDrawingKinds();
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg $B {} } Ln {}", 0, 0));
    // The line is the last top-level node and the only object selected.
    KettricStructure *line = editor->document.GetRootStructure()->GetLastSubnodeStructure();
    editor->document.objectSelection.AddElement(DocumentNode::FromStructure(line));
    editor->SetDrawingToolGroup(kToolGroupLine);
    editor->settings.state.toolPanel.widthChoice = 42;
    editor->settings.state.toolPanel.strokeColor = {7, 0};
    // Each press is a down followed by an up on the button. The two steps below show both buttons
    // acted once the press was complete.
    Press(214, 14);  // width
    Press(173, 14);  // stroke swatch
    const std::vector<std::string> properties = TopLevelProperties(editor);
    // properties[1] is the line, because index 0 is the main group.
    EXPECT_NE(properties[1].find("w=4"), std::string::npos) << properties[1];
    EXPECT_NE(properties[1].find("spi=7"), std::string::npos) << properties[1];
    // Two separate style changes make two undo steps.
    EXPECT_EQ(DescribeSteps(editor), "2/2");
}

// Each drawing-part button opens its family under itself: the arrow's x, 2 points below its bottom
// (36); choosing the second cell shows which list or palette it is.
TEST_F(PanelCallbacksTest, EachArrowOpensItsDropDownUnderItself)
{
    const struct
    {
        const char *name;
        float x;
        uint32_t group;
        float width, height;
        int32_t (*setting)(Editor &editor);
        int32_t chosen;  // the setting after choosing the second cell
    } cases[] = {
        {"line tool", 60, kToolGroupEquation, 96, 240, [](Editor &e) { return e.settings.state.toolPanel.lineTool; }, 7},
        {"shape tool", 88, kToolGroupEquation, 144, 144, [](Editor &e) { return e.settings.state.toolPanel.shapeTool; }, 13},
        {"equation colour", 129, kToolGroupEquation, 192, 216,
         [](Editor &e) { return e.settings.state.toolPanel.equationColor.paletteIndex; }, 1},
        {"fill colour", 129, kToolGroupLine, 192, 216,
         [](Editor &e) { return e.settings.state.toolPanel.fillColor.paletteIndex; }, 1},
        {"stroke colour", 161, kToolGroupLine, 192, 216,
         [](Editor &e) { return e.settings.state.toolPanel.strokeColor.paletteIndex; }, 1},
        {"width", 204, kToolGroupLine, 48, 240, [](Editor &e) { return e.settings.state.toolPanel.widthChoice; }, 39},
        {"dash", 232, kToolGroupLine, 48, 192, [](Editor &e) { return e.settings.state.toolPanel.dashChoice; }, 44},
        {"start decoration", 270, kToolGroupShape, 48, 288,
         [](Editor &e) { return e.settings.state.toolPanel.startDecorationChoice; }, 48},
        {"finish decoration", 298, kToolGroupShape, 48, 288,
         [](Editor &e) { return e.settings.state.toolPanel.finishDecorationChoice; }, 54},
        {"start length", 336, kToolGroupShape, 48, 144,
         [](Editor &e) { return e.settings.state.toolPanel.startLengthChoice; }, 60},
        {"finish length", 364, kToolGroupShape, 48, 144,
         [](Editor &e) { return e.settings.state.toolPanel.finishLengthChoice; }, 63},
        {"corner radius", 402, kToolGroupShape, 48, 144,
         [](Editor &e) { return e.settings.state.toolPanel.cornerRadiusChoice; }, 66},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        editor->SetDrawingToolGroup(c.group);
        // Corner radius starts at 65 in every pass, so its case sees the second cell's 66 arrive
        // as a change.
        editor->settings.state.toolPanel.cornerRadiusChoice = 65;
        // The press lands 5 points into the arrow at y = 31. The drop-down is then expected at the
        // arrow's x and at y = 38.
        Press(c.x + 5, 31);
        PopupPalette *palette = editor->openDropDown.GetTarget();
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->GetLocalPosition().x, c.x);
        EXPECT_EQ(palette->GetLocalPosition().y, 38.0F);
        EXPECT_EQ(palette->GetWidgetSize().x, c.width);
        EXPECT_EQ(palette->GetWidgetSize().y, c.height);
        // The second cell, in the first row (two or more columns) or in the second.
        const float cellX = c.width > 48 ? 72 : 24;
        const float cellY = c.width > 48 ? 24 : 72;
        Press(c.x + cellX, 38 + cellY);
        EXPECT_EQ(editor->openDropDown.GetTarget(), nullptr);
        EXPECT_EQ(c.setting(*editor), c.chosen);
    }
}

TEST_F(PanelCallbacksTest, OneDropDownAtATimeAndThePaletteButtonsOpenTheirPalettes)
{
    editor->SetDrawingToolGroup(kToolGroupLine);
    // x = 209 is 5 points into the width arrow at 204, and 237 is 5 points into the dash arrow at
    // 232.
    Press(209, 31);
    // The separate link empties when its palette closes, which is how the width list's closing is
    // seen.
    Link<PopupPalette> first;
    first.SetTarget(editor->openDropDown.GetTarget());
    ASSERT_NE(first.GetTarget(), nullptr);
    Press(237, 31);
    EXPECT_EQ(first.GetTarget(), nullptr) << "opening the dash list closed the width list";
    ASSERT_NE(editor->openDropDown.GetTarget(), nullptr);
    EXPECT_EQ(editor->openDropDown.GetTarget()->GetLocalPosition().x, 232.0F);

    editor->SetDrawingToolGroup(kToolGroupEquation);
    // Columns and rows of the 17 palettes: 48-point cells over an 18-point footer.
    const int32_t grids[kPaletteButtonCount][2] = {{8, 6}, {8, 4}, {8, 5}, {8, 5}, {8, 4}, {8, 8}, {8, 8}, {8, 3}, {8, 7},
                                                   {8, 4}, {8, 4}, {8, 5}, {8, 3}, {8, 4}, {8, 7}, {8, 4}, {7, 2}};
    for (int32_t i = 0; i < kPaletteButtonCount; ++i)
    {
        // Each is known to the opener, in glyph order, for the palettes that come.
        const Widget *widget = editor->panel.dropDownButtons[kDropDownFirstPalette + i].GetTarget();
        const auto *button = static_cast<const IconWidget *>(widget);
        ASSERT_NE(button, nullptr);
        // The glyphs run in order from kToolsGlyphFirstPalette, so button i carries that glyph
        // plus i.
        EXPECT_EQ(button->iconIndex, kToolsGlyphFirstPalette + i);
        EXPECT_EQ(button->GetObserver(), &editor->paletteButtonObserver);
        // Palette buttons start at 171 points and sit 36 points apart. The press is 16 points into
        // the button, so button 2 is pressed at x = 259.
        Press(171.0F + 36.0F * float(i) + 16.0F, 20);
        const PopupPalette *palette = editor->openDropDown.GetTarget();
        ASSERT_NE(palette, nullptr) << "palette button " << i + 1;
        EXPECT_EQ(palette->GetWidgetSize().x, 48.0F * float(grids[i][0])) << "palette button " << i + 1;
        EXPECT_EQ(palette->GetWidgetSize().y, 48.0F * float(grids[i][1]) + 18.0F) << "palette button " << i + 1;
    }
    // With Ctrl palette 3 shows all eight rows.
    Press(171.0F + 36.0F * 2.0F + 16.0F, 20, kModifierControl);
    ASSERT_NE(editor->openDropDown.GetTarget(), nullptr);
    EXPECT_EQ(editor->openDropDown.GetTarget()->GetWidgetSize().y, 48.0F * 8.0F + 18.0F);
}

// A drop-down that would pass W - 6 moves left to max(W - 6 - its width, 6).
TEST_F(PanelCallbacksTest, ADropDownStaysInsideTheWindow)
{
    const struct
    {
        float windowWidth;  // points
        float arrowX;
        // The expected x follows the rule in the comment above. At 250: 250 - 6 - 48 = 196. At 300
        // with the 192-wide palette: 102. At 150: -48, which is raised to 6.
        float expectedX;
    } cases[] = {
        {400, 204, 204},  // the width list fits
        {258, 204, 204},  // its right edge exactly at W - 6
        {250, 204, 196},
        {300, 129, 102},  // the fill palette, 192 wide
        {150, 129, 6},    // wider than the room: at 6
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.windowWidth);
        // OnSize takes pixels, so the width is doubled from points. The height of 1200 leaves room
        // below for the tallest list.
        static_cast<void>(editor->OnSize(int32_t(2 * c.windowWidth), 1200));
        // The band is rebuilt whenever the resize has left it with no widgets, so the arrows exist
        // to be pressed.
        if (editor->toolBandRoot->GetFirstSubwidget() == nullptr) editor->BuildToolPanel();
        editor->SetDrawingToolGroup(kToolGroupLine);
        Press(c.arrowX + 5, 31);
        ASSERT_NE(editor->openDropDown.GetTarget(), nullptr);
        EXPECT_EQ(editor->openDropDown.GetTarget()->GetLocalPosition().x, c.expectedX);
        EXPECT_EQ(editor->openDropDown.GetTarget()->GetLocalPosition().y, 38.0F);
        // Each case closes its drop-down, so the next case opens a fresh one.
        static_cast<void>(editor->CloseDropDown());
    }
}

// The script lines press through the dispatcher: the choice lands and the link empties.
using DropDownLinesTest = EditorFixture;

TEST_F(DropDownLinesTest, OpenChooseAndEscape)
{
    // In the two-column line list, cell 3 is column 1 of row 1, which holds 8. Choosing it also
    // switches to the line group.
    Run("open line-tool\nchoose 3\nexpect dropdown none\n");
    EXPECT_EQ(editor->settings.state.toolPanel.lineTool, 8);
    EXPECT_EQ(editor->drawingToolGroup, kToolGroupLine);
    Run("open dash\nexpect dropdown 232,38 48x192\nescape\nexpect dropdown none\n");
    // Escape closes the dash list without a choice, so the dash setting keeps 43.
    EXPECT_EQ(editor->settings.state.toolPanel.dashChoice, 43);
    // Each script line that fails reports its number, its text and the reason, rather than acting.
    EXPECT_EQ(RunEditorScript("choose 0\n"), "line 1 (choose 0): no drop-down is open\n");
    EXPECT_EQ(RunEditorScript("open nothing\n"), "line 1 (open nothing): no such button\n");
}

// A dialog's report with the equation colour on entry 0, fill on 3 and stroke on 5.
class ColorChangeTest : public PanelCallbacksTest
{
protected:
    void SetUp() override
    {
        PanelCallbacksTest::SetUp();
        SetColors();
    }

    void SetColors()
    {
        ToolPanelState &tools = editor->settings.state.toolPanel;
        tools.equationColor = {0, 0};
        tools.fillColor = {3, 0};
        tools.strokeColor = {5, 0};
        // ShowPanelColor makes all three swatches match these choices. The flags are cleared only
        // afterwards, so the tests see nothing but the report's own effect.
        for (int32_t which = 0; which < 3; ++which) editor->ShowPanelColor(which);
        editor->modified = false;
        editor->settings.layoutDue = false;
        editor->settings.preferencesChanged = false;
    }

    ColorChoice Choice(int32_t index, uint32_t color)
    {
        ColorChoice choice;
        // The choice starts from a copy of the document's 16-entry palette, so a report that edits
        // no entries carries no palette change.
        for (int i = 0; i < 16; ++i) choice.palette[i] = editor->document.design.palette[i];
        choice.paletteIndex = index;
        choice.color = color;
        return choice;
    }
};

TEST_F(ColorChangeTest, PaletteEditsGoIntoTheDesignAndRecolourTheOtherSwatches)
{
    ColorChoice choice = Choice(-1, 0xFF0000FFu);
    // Entry 3 holds the fill, and entry 5 was the stroke before this report moves it to an
    // explicit colour. Entry 9 is used later as a palette choice.
    choice.palette[3] = 0xFF00FF00u;
    choice.palette[5] = 0xFFFF0000u;
    choice.palette[9] = 0xFF808080u;
    const uint32_t strokeBefore = editor->document.design.palette[5];
    Editor::OnStrokeColorChanged(choice, editor);

    for (int i : {3, 5, 9}) EXPECT_EQ(editor->document.design.palette[i], choice.palette[i]) << i;
    // The fill still points at entry 3, so its swatch takes the edited colour.
    EXPECT_TRUE(SameColor(SwatchColor(editor->panel.fillSwatch), LinearOf(0xFF00FF00u)));
    // The stroke colour itself became the explicit colour: its marker hides.
    const EditorColor &stroke = editor->settings.state.toolPanel.strokeColor;
    EXPECT_EQ(stroke.paletteIndex, -1);
    EXPECT_EQ(stroke.color, 0xFF0000FFu);
    EXPECT_TRUE(SameColor(SwatchColor(editor->panel.strokeSwatch), LinearOf(0xFF0000FFu)));
    EXPECT_TRUE(IsHidden(editor->panel.strokeMarker));
    // This confirms that entry 5 really held another colour before the report, so the copy above
    // is a change.
    EXPECT_NE(strokeBefore, 0xFFFF0000u);
    // The edit is the document's: modified and relaid out, never an undo step.
    EXPECT_TRUE(editor->modified);
    EXPECT_TRUE(editor->settings.layoutDue);
    EXPECT_EQ(DescribeSteps(editor), "0/0");
    // The band's window must also be marked for a redraw, because its swatches changed.
    EXPECT_TRUE(static_cast<WindowWidget *>(editor->toolBandRoot)->IsRedrawNeeded());

    // Back to a palette entry: colour 0, the entry's colour and the marker.
    Editor::OnStrokeColorChanged(Choice(9, 0x12345678u), editor);
    EXPECT_EQ(stroke.paletteIndex, 9);
    EXPECT_EQ(stroke.color, 0u);
    EXPECT_TRUE(SameColor(SwatchColor(editor->panel.strokeSwatch), LinearOf(0xFF808080u)));
    EXPECT_FALSE(IsHidden(editor->panel.strokeMarker));
}

TEST_F(ColorChangeTest, AnUnchangedPaletteLeavesTheDocumentClean)
{
    // The palette is copied unchanged, so choosing entry 2 only moves the equation colour. It sets
    // neither modified nor a relayout.
    Editor::OnEquationColorChanged(Choice(2, 0), editor);
    EXPECT_EQ(editor->settings.state.toolPanel.equationColor.paletteIndex, 2);
    EXPECT_FALSE(editor->modified);
    EXPECT_FALSE(editor->settings.layoutDue);

    // An index past the palette is no colour: nothing changes.
    Editor::OnFillColorChanged(Choice(16, 0xFFFFFFFFu), editor);
    EXPECT_EQ(editor->settings.state.toolPanel.fillColor.paletteIndex, 3);
    // Without the editor pointer the report is dropped, and fill stays on entry 3.
    Editor::OnFillColorChanged(Choice(0, 0), nullptr);
    EXPECT_EQ(editor->settings.state.toolPanel.fillColor.paletteIndex, 3);
}

TEST_F(ColorChangeTest, ThePreferencesChangeWhenTheOptionThatSavesTheColourIsOn)
{
    const struct
    {
        const char *name;
        // The callbacks are static and receive the editor through the untyped user pointer.
        void (*callback)(const ColorChoice &, void *);
        int option;
        bool changed;
    } cases[] = {
        {"equation, remember equation colour", &Editor::OnEquationColorChanged, kOptionRememberEquationColor, true},
        {"equation, remember tools only", &Editor::OnEquationColorChanged, kOptionRememberToolState, false},
        {"equation, remember drawing colours", &Editor::OnEquationColorChanged, kOptionRememberDrawingColors, false},
        {"fill, remember drawing colours", &Editor::OnFillColorChanged, kOptionRememberDrawingColors, true},
        {"fill, remember tools only", &Editor::OnFillColorChanged, kOptionRememberToolState, false},
        {"stroke, remember drawing colours", &Editor::OnStrokeColorChanged, kOptionRememberDrawingColors, true},
        {"stroke, remember equation colour", &Editor::OnStrokeColorChanged, kOptionRememberEquationColor, false},
    };
    bool *options = editor->settings.preferences.options;
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int option : {kOptionRememberEquationColor, kOptionRememberDrawingColors, kOptionRememberToolState})
            options[option] = option == c.option;
        editor->settings.preferencesChanged = false;
        // Each case reports palette entry 1 through the callback under test.
        c.callback(Choice(1, 0), editor);
        EXPECT_EQ(editor->settings.preferencesChanged, c.changed);
    }
}

}  // namespace
}  // namespace oq::test
