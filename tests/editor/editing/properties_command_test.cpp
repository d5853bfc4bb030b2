// Edit > Properties (which node's property dialog opens) and Take Color (the selected object's
// colours as the panel colours, their swatches and markers, the preferences flag).
#include "RecordingDialogFactory.h"
#include "ToolPanelFixture.h"

#include "editor/document/GroupNode.h"
#include "editor/drawing/LineObject.h"
#include "editor/drawing/RectangleObject.h"
#include "editor/editing/MenuCommands.h"
#include "editor/editing/PanelPalettes.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/WidgetProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq::test {
namespace {

// The harness editor with the window system of the dialogs and a recording factory whose property
// entries are the kinds with a dialog.
class PropertiesCommand : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        SetWindowSystem(&windows);
        editor->mainWindow = 7;
    }
    void TearDown() override
    {
        // The popup is cleared while the harness is still alive, so its teardown never meets a
        // dialog the test already deleted; the window system is uninstalled only after the harness
        // is gone.
        editor->SetActivePopup(nullptr);
        EditorFixture::TearDown();
        SetWindowSystem(nullptr);
    }

    // The entry calls Properties makes on the document text with the selection given.
    std::vector<std::string> Run(const char *text, int32_t start, int32_t end, std::vector<uint32_t> kinds)
    {
        // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions that
        // return void, and Run returns the calls.
        EXPECT_TRUE(LoadTestDocument(editor, text, start, end)) << text;
        // The factory lives only for this call, so it records just the calls of this one
        // Properties command; kinds lists the property keys it builds a dialog for.
        RecordingDialogFactory recording({}, kinds);
        // Properties opens a dialog but edits nothing: the menu handler returns false and the undo
        // steps read the same before and after.
        const std::string steps = DescribeSteps(editor);
        EXPECT_FALSE(editor->HandleMenuCommand(kMenuProperties));
        EXPECT_EQ(DescribeSteps(editor), steps);
        std::vector<std::string> out;
        for (const RecordingDialogFactory::Call &call : recording.calls)
        {
            EXPECT_EQ(call.owner, WindowHandle(7));
            // Each recorded dialog is expected to be the active popup, which holds because every
            // case here records at most one call.
            EXPECT_EQ(editor->GetActivePopup(), call.dialog);
            // Each call reads as the entry key then the node's kind, e.g. "frac frac" when the
            // 'frac' entry gets the fraction node, or the key then "null" when no node was passed.
            out.push_back(FourCC(call.key) + (call.node != nullptr ? " " + FourCC(call.node->GetKind()) : " null"));
        }
        // The popup is cleared before the dialogs are freed, so the editor never points at a
        // deleted dialog.
        editor->SetActivePopup(nullptr);
        for (const RecordingDialogFactory::Call &call : recording.calls) delete call.dialog;
        return out;
    }

    FakeWindowSystem windows;
};

// The $B marker sits in the numerator's run, so a caret at 1, 1 lies inside the numerator rather
// than in the main group.
constexpr const char *kFraction =
    "Gr { Bg {} Fr { Gr (t='numr') { Bg {} Sb $B {s{\"A\"}} } Gr (t='dnom') { Bg {} Sb {s{\"B\"}} } } }";

TEST_F(PropertiesCommand, ChoosesTheNodeBySelection)
{
    // The placeholder kind of the last case is not in this list, so that case shows a kind with no
    // entry.
    const std::vector<uint32_t> kinds = {'frac', 'symb', 'spac', 'bgin'};
    struct Case
    {
        const char *name;
        const char *text;
        int32_t start, end;
        std::vector<std::string> calls;
    };
    // A caret in a structure's group gives the structure, a caret in the main group gives nothing,
    // a partial run gives its symbol node, and exactly one whole selected node gives that node;
    // two whole nodes, a run's start to its end and an unlisted kind open nothing.
    const Case cases[] = {
        {"caret in a numerator", kFraction, 1, 1, {"frac frac"}},
        {"caret in the main group", "Gr { Bg {} Sb $B {s{\"abc\"}} }", 1, 1, {}},
        {"three characters of a run", "Gr { Bg {} Sb $B {s{\"abcd\"}} }", 0, 3, {"symb symb"}},
        {"one whole node", "Gr { Bg {} Sb $B {s{\"ab\"}} Sp $E (t) {} }", 2, 1, {"spac spac"}},
        {"a plain space", "Gr { Bg {} Sb $B {s{\"ab\"}} Sp $E {} }", 2, 1, {"spac spac"}},
        {"two whole nodes", "Gr { Bg {} Sb $B {s{\"ab\"}} Sp {} Sp $E {} }", 2, 1, {}},
        {"a run's start to its end", "Gr { Bg {} Sb $B {s{\"ab\"}} Sp $E {} }", 0, 1, {}},
        {"a kind without a dialog", "Gr { Bg {} Sb $B {s{\"ab\"}} Ph $E { Gr { Bg {} } } }", 2, 1, {}},
    };
    for (const Case &c : cases) EXPECT_EQ(Run(c.text, c.start, c.end, kinds), c.calls) << c.name;
}

TEST_F(PropertiesCommand, TabFlagReachesTheSpaceEntryWithItsNode)
{
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"ab\"}} Sp $E (t) {} }", 2, 1));
    // Only 'spac' has an entry, so the one expected call is for the space.
    RecordingDialogFactory recording({}, {'spac'});
    editor->ShowProperties();
    ASSERT_EQ(recording.calls.size(), 1u);
    // The node passed is the selection end itself, the space marked (t), not a group around it.
    EXPECT_EQ(recording.calls[0].node, editor->document.selection.end.node);
    // Same order as in Run: clear the popup, then free the dialog.
    editor->SetActivePopup(nullptr);
    delete recording.calls[0].dialog;
}

TEST_F(PropertiesCommand, NothingWithDrawingsSelectedOrWithoutAnEntry)
{
    ASSERT_TRUE(LoadTestDocument(editor, kFraction, 1, 1));
    // With drawings selected Properties opens nothing, even though 'frac' has an entry for the
    // fraction around the caret.
    ASSERT_TRUE(InsertTestDrawing(editor));
    ASSERT_TRUE(SelectTestDrawings(editor));
    ASSERT_GT(editor->document.objectSelection.GetElementCount(), 0);
    {
        RecordingDialogFactory recording({}, {'frac'});
        editor->ShowProperties();
        EXPECT_TRUE(recording.calls.empty());
    }
    ASSERT_TRUE(LoadTestDocument(editor, kFraction, 1, 1));
    {
        // Only 'symb' is registered, so the fraction found from the caret has no entry: no call is
        // made and no popup is set.
        RecordingDialogFactory recording({}, {'symb'});
        editor->ShowProperties();
        EXPECT_TRUE(recording.calls.empty());
        EXPECT_EQ(editor->GetActivePopup(), nullptr);
    }
    {
        // A failed construction only clears the active popup.
        RecordingDialogFactory recording({}, {'frac'});
        auto *old = new DialogWindow(7, "old", 10, 10);
        editor->SetActivePopup(old);
        // With makeDialogs off the factory still records the call but builds no dialog.
        recording.makeDialogs = false;
        editor->ShowProperties();
        EXPECT_EQ(recording.calls.size(), 1u);
        // The old popup is dropped, not kept, when the new dialog is not built.
        EXPECT_EQ(editor->GetActivePopup(), nullptr);
        // The editor no longer refers to old, so the test frees it.
        delete old;
    }
}

// The tool panel built, a distinct design palette, and a rectangle and a line on the top level.
class TakeColorTest : public ToolPanelFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToolPanelFixture::SetUp());
        // Sixteen opaque, distinct entries: the top byte is forced to FF and entry i adds i times
        // 0x0B0907, so entry 5 is 0xFF677D93, unlike every explicit colour used below.
        for (int i = 0; i < 16; ++i) editor->document.design.palette[i] = 0xFF000000U | uint32_t(0x10305070 + i * 0x0B0907);
        // The panel is built only after the palette is set.
        editor->BuildToolPanel();
        // All options off and the changed flag cleared, so each test sees only what TakeColor
        // itself sets.
        for (bool &option : editor->settings.preferences.options) option = false;
        editor->settings.preferencesChanged = false;
    }

    Widget *Swatch(int32_t which)
    {
        // which indexes this array in the order equation, fill, stroke.
        Link<Widget> *links[3] = {&editor->panel.equationSwatch, &editor->panel.fillSwatch, &editor->panel.strokeSwatch};
        return links[which]->GetTarget();
    }
    bool MarkerHidden(int32_t which)
    {
        Link<Widget> *links[3] = {&editor->panel.equationMarker, &editor->panel.fillMarker, &editor->panel.strokeMarker};
        Widget *marker = links[which]->GetTarget();
        // A marker that was never built counts as hidden.
        return marker == nullptr || (marker->GetWidgetFlags() & kWidgetHidden) != 0;
    }
    // Adds a rectangle (fill palette 5, stroke explicit) and a line (stroke palette 2), selected in
    // the order given.
    void AddObjects(bool rectangleFirst, bool rectangleFill = true)
    {
        auto *rectangle = new RectangleObject(rectangleFill, true);
        // The explicit fillColor beside palette 5 lets the tests show that a palette index is
        // taken with colour 0, not with the stored colour.
        rectangle->fillPaletteIndex = 5;
        rectangle->fillColor = 0xFF123456U;
        rectangle->strokePaletteIndex = -1;
        rectangle->strokeColor = 0xFF0000FFU;
        auto *line = new LineObject();
        line->strokePaletteIndex = 2;
        line->strokeColor = 0xFF00FF00U;
        KettricStructure *root = editor->document.GetRootStructure();
        root->AppendSubnode(rectangle);
        root->AppendSubnode(line);
        // The casts give the conditional operator one common pointer type.
        DocumentNode *first = rectangleFirst ? static_cast<DocumentNode *>(rectangle) : line;
        DocumentNode *second = rectangleFirst ? static_cast<DocumentNode *>(line) : rectangle;
        editor->document.objectSelection.AddElement(first);
        editor->document.objectSelection.AddElement(second);
    }
    std::string Pair(const EditorColor &color)
    {
        char text[32];
        // A palette colour reads e.g. "5 00000000", an explicit one "-1 FF0000FF".
        std::snprintf(text, sizeof(text), "%d %08X", color.paletteIndex, color.color);
        return text;
    }
};

TEST_F(TakeColorTest, DrawingObjectsGiveFillAndStrokeOfTheFirstSelected)
{
    ToolPanelState &tools = editor->settings.state.toolPanel;
    // 9 is an index no object uses, so a pair still at {9, 0} was never written.
    tools.fillColor = {9, 0};
    tools.strokeColor = {9, 0};
    const std::string steps = DescribeSteps(editor);
    AddObjects(true);
    // Take Color changes only panel state: the handler returns false and no undo step is added.
    EXPECT_FALSE(editor->HandleMenuCommand(kMenuTakeColor));
    EXPECT_EQ(Pair(tools.fillColor), "5 00000000");
    EXPECT_EQ(Pair(tools.strokeColor), "-1 FF0000FF");
    // A palette pair paints its swatch with that palette entry and shows its marker; the explicit
    // stroke paints its own colour and hides the marker.
    EXPECT_EQ(WidgetColor(*Swatch(kColorPaletteFill), *device), " " + Hex(editor->document.design.palette[5]));
    EXPECT_FALSE(MarkerHidden(kColorPaletteFill));
    EXPECT_EQ(WidgetColor(*Swatch(kColorPaletteStroke), *device), " " + Hex(0xFF0000FFU));
    EXPECT_TRUE(MarkerHidden(kColorPaletteStroke));
    EXPECT_EQ(DescribeSteps(editor), steps);

    // The line first: no fill, so the fill pair stays.
    editor->document.objectSelection.SetElementCount(0);
    tools.fillColor = {9, 0};
    AddObjects(false);
    editor->TakeColor();
    EXPECT_EQ(Pair(tools.fillColor), "9 00000000");
    // The stroke comes from the first selected object, the line, not from the rectangle after it.
    EXPECT_EQ(Pair(tools.strokeColor), "2 00000000");
}

TEST_F(TakeColorTest, SymbolColourGoesToTheEquationPair)
{
    ToolPanelState &tools = editor->settings.state.toolPanel;
    // pi=3 gives the symbols palette index 3, which becomes the equation pair with colour 0.
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B (pi=3) {s{\"ab\"}} }", 1, 1));
    editor->TakeColor();
    EXPECT_EQ(Pair(tools.equationColor), "3 00000000");
    EXPECT_EQ(WidgetColor(*Swatch(kColorPaletteEquation), *device), " " + Hex(editor->document.design.palette[3]));
    EXPECT_FALSE(MarkerHidden(kColorPaletteEquation));

    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B (co=0xFF204060) {s{\"ab\"}} }", 1, 1));
    NodeColor given{};
    ASSERT_TRUE(editor->document.selection.end.node->GetColor(&given));
    // An explicit colour (co=) reads back with a negative palette index; the pair takes that index
    // and the colour as given, and the marker hides.
    ASSERT_LT(given.paletteIndex, 0);
    editor->TakeColor();
    EXPECT_EQ(tools.equationColor.paletteIndex, given.paletteIndex);
    EXPECT_EQ(tools.equationColor.color, 0xFF204060U);
    EXPECT_EQ(WidgetColor(*Swatch(kColorPaletteEquation), *device), " " + Hex(0xFF204060U));
    EXPECT_TRUE(MarkerHidden(kColorPaletteEquation));
}

// The flag follows the option that saves the changed colour: 'tool' alone saves none of them.
TEST_F(TakeColorTest, PreferencesFlagFollowsTheSavingOption)
{
    struct Case
    {
        const char *name;
        int32_t option;
        bool objects;
        bool changed;
    };
    // 'ecol' sets the flag only when the equation colour is taken, 'dcol' only when drawing
    // colours are, and 'tool' never.
    const Case cases[] = {
        {"tool, equation colour", kOptionRememberToolState, false, false},
        {"tool, drawing colours", kOptionRememberToolState, true, false},
        {"ecol, equation colour", kOptionRememberEquationColor, false, true},
        {"ecol, drawing colours", kOptionRememberEquationColor, true, false},
        {"dcol, drawing colours", kOptionRememberDrawingColors, true, true},
        {"dcol, equation colour", kOptionRememberDrawingColors, false, false},
    };
    for (const Case &c : cases)
    {
        // Each case reloads; with objects, drawings are selected so fill and stroke are the
        // colours taken.
        ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B (pi=3) {s{\"ab\"}} }", 1, 1));
        if (c.objects) AddObjects(true);
        // Only the option under test is on, and the flag starts cleared.
        for (bool &option : editor->settings.preferences.options) option = false;
        editor->settings.preferences.options[c.option] = true;
        editor->settings.preferencesChanged = false;
        editor->TakeColor();
        EXPECT_EQ(editor->settings.preferencesChanged, c.changed) << c.name;
        // Emptying the selection keeps one case's drawings from reaching the next.
        editor->document.objectSelection.SetElementCount(0);
    }
}

// Without the bands (released, as between a resize and the next frame) only the pairs change.
TEST_F(TakeColorTest, WithoutTheBandsOnlyThePairsChange)
{
    editor->ReleaseToolPanelResources();
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B (pi=3) {s{\"ab\"}} }", 1, 1));
    // No swatch or marker is checked here; the pairs are still written as usual.
    editor->TakeColor();
    EXPECT_EQ(Pair(editor->settings.state.toolPanel.equationColor), "3 00000000");
    AddObjects(true);
    editor->TakeColor();
    EXPECT_EQ(Pair(editor->settings.state.toolPanel.fillColor), "5 00000000");
}

}  // namespace
}  // namespace oq::test
