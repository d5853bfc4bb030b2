// Menu commands through the route: undo and redo with their menu states, group nudges, roles and
// styles, delete, modes, drawing and view flags, and what each answers.
#include "editor/editing/EditCommandTestSupport.h"
#include "editor/editing/EditorFixture.h"
#include "RecordingCommandShell.h"
#include "base/File.h"
#include "editor/app/ShellCommands.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/editing/RecordingDialogFactory.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/document/GroupNode.h"
#include "editor/structures/FractionNode.h"
#include "editor/editing/MenuState.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace oq::test {
namespace {

// A main group with the run "x" followed by a fraction; the $B mark puts the selection in the
// numerator's run "a", so loading it at 1, 1 leaves a caret inside the numerator, which the nudge,
// select-all and layout-variant tests rely on.
constexpr const char *kFraction = "Gr { Bg {} Sb {s{\"x\"}} Fr { Gr (t='numr') { Bg {} Sb $B {s{\"a\"}} } "
                                  "Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } }";

class MenuCommandsTest : public EditorFixture
{
protected:
    // The run at an index in the main group; the loop that lists runs stops when this returns
    // null, so it must answer null past the last run.
    SymbolRunNode *MainRun(int32_t index) { return GetMainRun(editor, index); }
};

TEST_F(MenuCommandsTest, UndoWalkRestoresStatesAndGreysTheEnds)
{
    // A document whose only run is empty: nothing has been done yet, so the undo history is empty.
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg $B {} }", 0, 0));
    EXPECT_FALSE(editor->RouteCommand(kMenuUndo));  // empty history
    EXPECT_FALSE(editor->RouteCommand(kMenuUndoAll));
    EXPECT_FALSE(editor->RouteCommand(kMenuRedoAll));
    // states[0] is the document before any step and states[n] the document after step n, so each
    // undo or redo can be checked against the text it should restore.
    std::string states[4];
    states[0] = DocumentText(editor);
    for (int32_t step = 1; step <= 3; ++step)
    {
        ASSERT_TRUE(editor->RouteCommand(0x8000 + step));  // a typed relation, one step each
        states[step] = DocumentText(editor);
    }
    // DescribeSteps reads current step over step count: three steps made, the current one the
    // last.
    EXPECT_EQ(DescribeSteps(editor), "3/3");
    EXPECT_TRUE(editor->RouteCommand(kMenuUndo));
    EXPECT_TRUE(editor->RouteCommand(kMenuUndo));
    EXPECT_EQ(DocumentText(editor), states[1]);
    // One entry per undo item, + enabled and - greyed; in the middle of the history (step 1 of 3)
    // all four are enabled.
    EXPECT_EQ(GetHarnessMenus().DescribeUndoItems(), "513+ 514+ 515+ 516+");
    EXPECT_TRUE(editor->RouteCommand(kMenuRedoAll));
    EXPECT_EQ(DocumentText(editor), states[3]);
    // At the last step the second and fourth items are greyed and the first and third stay
    // enabled, so the following Redo is expected to fail.
    EXPECT_EQ(GetHarnessMenus().DescribeUndoItems(), "513+ 514- 515+ 516-");
    EXPECT_FALSE(editor->RouteCommand(kMenuRedo));

    EXPECT_TRUE(editor->RouteCommand(kMenuUndoAll));
    EXPECT_EQ(DocumentText(editor), states[0]);
    EXPECT_EQ(DescribeSteps(editor), "0/3");
    // At step zero the pattern flips: the first and third items are greyed and the second and
    // fourth enabled.
    EXPECT_EQ(GetHarnessMenus().DescribeUndoItems(), "513- 514+ 515- 516+");
    EXPECT_FALSE(editor->RouteCommand(kMenuUndo));
    // With no current step, Redo takes the first one.
    EXPECT_TRUE(editor->RouteCommand(kMenuRedo));
    EXPECT_EQ(DocumentText(editor), states[1]);
    EXPECT_EQ(DescribeSteps(editor), "1/3");
}

TEST_F(MenuCommandsTest, NudgesStopAtNineAndEachIsOneStep)
{
    ASSERT_TRUE(LoadTestDocument(editor, kFraction, 1, 1));
    // The group holding the caret is the numerator; it is read once here and stays valid until the
    // undo below reads the tree back.
    GroupNode *numerator = editor->document.selection.start.node->GetEnclosingGroup();
    EXPECT_FALSE(editor->RouteCommand(1039));  // not moved: nothing to reset
    int32_t moved = 0;
    // Twenty presses, but only eighteen move: each press adds 0.5 to offsetX, so 18 × 0.5 = 9.0
    // reaches the limit and the last two answer false without a step.
    for (int32_t press = 0; press < 20; ++press) moved += editor->RouteCommand(1036) ? 1 : 0;
    EXPECT_EQ(moved, 18);
    EXPECT_EQ(numerator->offsetX, 9.0f);
    EXPECT_EQ(DescribeSteps(editor), "18/18");
    // One step up gives offsetY 0.5; the two steps down that follow give 0.5 − 1.0 = −0.5.
    EXPECT_TRUE(editor->RouteCommand(1037));  // up
    EXPECT_EQ(numerator->offsetY, 0.5f);
    EXPECT_TRUE(editor->RouteCommand(1038));  // down
    EXPECT_TRUE(editor->RouteCommand(1038));
    EXPECT_EQ(numerator->offsetY, -0.5f);
    EXPECT_TRUE(editor->RouteCommand(1035));  // left
    // Left takes one 0.5 back off the limit: 9.0 − 0.5 = 8.5.
    EXPECT_EQ(numerator->offsetX, 8.5f);
    EXPECT_TRUE(editor->RouteCommand(1039));
    EXPECT_EQ(numerator->offsetX, 0.0f);
    EXPECT_EQ(numerator->offsetY, 0.0f);
    // 18 moves right, 1 up, 2 down, 1 left and 1 reset make 23 steps, each with its own undo
    // entry.
    EXPECT_EQ(DescribeSteps(editor), "23/23");
    ASSERT_TRUE(editor->RouteCommand(kMenuUndo));  // the tree is read back: look the group up again
    EXPECT_EQ(editor->document.selection.start.node->GetEnclosingGroup()->offsetX, 8.5f);

    // The main group never moves.
    ResetTheEditor();
    editor = TheEditor;
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"x\"}} }", 1, 1));
    // With the caret in the main group, all five nudge and reset ids answer false and record
    // nothing.
    for (int32_t id = 1035; id <= 1039; ++id) EXPECT_FALSE(editor->RouteCommand(id)) << id;
    EXPECT_EQ(DescribeSteps(editor), "0/0");
}

TEST_F(MenuCommandsTest, RolesRestyleAndMergeTheSelectedRuns)
{
    // "ab" "12" "cd" selected from inside the first run to inside the last: the cut parts change,
    // text-like runs of one format merge, operator runs stay apart.
    const struct
    {
        // The command id for a role or style.
        int32_t id;
        // The main group's runs after the command, each as text:role:style, separated by spaces.
        const char *runs;
    } cases[] = {
        {1287, "a:text:uprt b:oper:sym1 12:oper:sym1 c:oper:sym1 d:text:uprt"},
        {1281, "a:text:uprt b12c:math:ital d:text:uprt"},
        {1283, "ab12cd:text:uprt"},
        {1290, "a:text:uprt b:bond:sym1 12:bond:sym1 c:bond:sym1 d:text:uprt"},
        {1293, "a:text:uprt b:elps:uprt 12:elps:uprt c:elps:uprt d:text:uprt"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.id);
        ResetTheEditor();
        editor = TheEditor;
        // Each case starts from a new editor and the same three runs, "ab" (text), "12" (number)
        // and "cd" (text), with the selection from inside "ab" to inside "cd".
        ASSERT_TRUE(LoadTestDocument(editor,
                                     "Gr { Bg {} Sb $B (ro='text') {s{\"ab\"}} Sb (ro='nmbr') {s{\"12\"}} "
                                     "Sb $E (ro='text') {s{\"cd\"}} }",
                                     1, 1));
        // However many runs it changes, the command records one step.
        ASSERT_TRUE(editor->RouteCommand(c.id));
        EXPECT_EQ(DescribeSteps(editor), "1/1");
        std::string runs;
        for (int32_t i = 0; SymbolRunNode *run = MainRun(i); ++i)
            runs += (i > 0 ? " " : "") + std::string(run->text.GetText()) + ":" + CommandFourCC(run->role) + ":" +
                    CommandFourCC(run->style);
        EXPECT_EQ(runs, c.runs);
    }
    // A collapsed selection does nothing.
    ResetTheEditor();
    editor = TheEditor;
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"ab\"}} }", 1, 1));
    // With a collapsed selection the role command answers false and adds no step.
    EXPECT_FALSE(editor->RouteCommand(1287));
    EXPECT_EQ(DescribeSteps(editor), "0/0");
}

TEST_F(MenuCommandsTest, StylesApplyToARangeOrSetThePendingKey)
{
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"ab\"}} }", 1, 1));
    // With only a caret a style command changes no text: it answers false and sets the style key
    // for the next typing.
    EXPECT_FALSE(editor->RouteCommand(1542));  // Greek with a caret
    EXPECT_EQ(editor->styleKey, uint32_t('grek'));
    // Symbol 1 and the next id do nothing with a caret, and the pending key set just before stays
    // 'grek'.
    EXPECT_FALSE(editor->RouteCommand(1544));  // Symbol 1 with a caret: nothing
    EXPECT_FALSE(editor->RouteCommand(1545));
    EXPECT_EQ(editor->styleKey, uint32_t('grek'));
    EXPECT_FALSE(editor->RouteCommand(1537));
    // Another style id replaces the pending key; none of these caret-only commands recorded a
    // step.
    EXPECT_EQ(editor->styleKey, uint32_t('uprt'));
    EXPECT_EQ(DescribeSteps(editor), "0/0");

    ResetTheEditor();
    editor = TheEditor;
    // A range over both characters of the only run, so a style now restyles text.
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg $B {} Sb $E {s{\"ab\"}} }", 0, 2));
    // The run's style changes and the command records one step.
    EXPECT_TRUE(editor->RouteCommand(1544));
    EXPECT_EQ(MainRun(0)->style, uint32_t('sym1'));
    EXPECT_EQ(DescribeSteps(editor), "1/1");
    EXPECT_FALSE(editor->RouteCommand(1555));  // past the table
    EXPECT_FALSE(editor->RouteCommand(1294));
}

TEST_F(MenuCommandsTest, DeleteNeedsARangeOrObjects)
{
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"abc\"}} }", 1, 1));
    // A caret alone deletes nothing, and the text is unchanged.
    EXPECT_FALSE(editor->RouteCommand(520));
    EXPECT_EQ(DescribeMainRows(editor), "\"abc\"");
    // Selecting from index 1 to 2 in "abc" covers "b", so Delete leaves "ac".
    editor->SetSelection({MainRun(0), 1}, {MainRun(0), 2});
    EXPECT_TRUE(editor->RouteCommand(520));
    EXPECT_EQ(DescribeMainRows(editor), "\"ac\"");

    ASSERT_TRUE(InsertTestDrawing(editor));
    ASSERT_TRUE(SelectTestDrawings(editor));
    std::string before = DocumentText(editor);
    // With drawings selected, Delete removes them and leaves the object selection empty.
    EXPECT_TRUE(editor->RouteCommand(520));
    EXPECT_NE(DocumentText(editor), before);
    EXPECT_EQ(editor->document.objectSelection.GetElementCount(), 0);
}

// Commands that change only flags answer false and record no step.
TEST_F(MenuCommandsTest, ModesAndFlagsAnswerFalseWithoutAStep)
{
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg $B {} }", 0, 0));
    // Each mode command answers false and only switches the edit mode.
    EXPECT_FALSE(editor->RouteCommand(kMenuChemMode));
    EXPECT_EQ(editor->GetEditMode(), uint32_t('chem'));
    EXPECT_FALSE(editor->RouteCommand(kMenuTextMode));
    EXPECT_EQ(editor->GetEditMode(), uint32_t('text'));
    EXPECT_FALSE(editor->RouteCommand(kMenuMathMode));
    EXPECT_EQ(editor->GetEditMode(), uint32_t('math'));

    const struct
    {
        int32_t id;
        uint32_t bit;
    } flags[] = {{2058, kViewEmptyGroups}, {2059, kViewMathSpaces}, {2060, kViewAligners},
                 {2061, kViewPhantoms}, {2062, kViewActiveBaseline}};
    for (const auto &flag : flags)
    {
        SCOPED_TRACE(flag.id);
        uint32_t before = editor->settings.state.viewFlags;
        // Both flags are cleared first so that each toggle is seen to set them again.
        editor->settings.layoutDue = false;
        editor->settings.preferencesChanged = false;
        EXPECT_FALSE(editor->RouteCommand(flag.id));
        // Exactly one bit flips per id, so running an id twice would restore the flags.
        EXPECT_EQ(editor->settings.state.viewFlags, before ^ flag.bit);
        EXPECT_TRUE(editor->settings.layoutDue);
        EXPECT_TRUE(editor->settings.preferencesChanged);
    }
    // The id after the last flag is not a flag command and answers false.
    EXPECT_FALSE(editor->RouteCommand(2063));

    editor->settings.preferencesChanged = false;
    bool foreground = editor->settings.state.toolPanel.drawInForeground;
    // This id toggles whether the tool panel draws in the foreground; like the view flags, it
    // changes preferences only, adds no step and leaves the document unmodified.
    EXPECT_FALSE(editor->RouteCommand(1793));
    EXPECT_NE(editor->settings.state.toolPanel.drawInForeground, foreground);
    EXPECT_TRUE(editor->settings.preferencesChanged);
    EXPECT_EQ(DescribeSteps(editor), "0/0");
    EXPECT_FALSE(editor->modified);

    EXPECT_TRUE(editor->RouteCommand(2049));  // Reset View
    // Id 0 and an id beyond every table answer false.
    EXPECT_FALSE(editor->RouteCommand(0));
    EXPECT_FALSE(editor->RouteCommand(0x7FFF));
}

TEST_F(MenuCommandsTest, SelectAllTakesTheTopLevelGroupOrEveryObject)
{
    ASSERT_TRUE(LoadTestDocument(editor, kFraction, 1, 1));
    // movingEnd is cleared first so the test can see that Select All sets it to 1.
    editor->movingEnd = 0;
    // Select All with a caret in the numerator selects the whole top-level group, from its first
    // math subnode at index 0 to its last, and adds no step.
    EXPECT_TRUE(editor->RouteCommand(521));
    GroupNode *main = editor->document.GetMainGroup();
    EXPECT_EQ(editor->document.selection.start.node, main->GetFirstMathSubnode());
    EXPECT_EQ(editor->document.selection.start.index, 0);
    EXPECT_EQ(editor->document.selection.end.node, main->GetLastMathSubnode());
    EXPECT_EQ(editor->movingEnd, 1);
    EXPECT_EQ(DescribeSteps(editor), "0/0");

    // Select None collapses to the end of the group; a second time nothing changes.
    EXPECT_TRUE(editor->RouteCommand(522));
    EXPECT_EQ(editor->document.selection.start.node, main->GetLastMathSubnode());
    EXPECT_EQ(editor->document.selection.end.node, main->GetLastMathSubnode());
    EXPECT_FALSE(editor->RouteCommand(522));

    // With objects selected both work on the objects: every drawing and annotation group.
    ResetTheEditor();
    editor = TheEditor;
    ASSERT_TRUE(LoadTestDocument(editor,
                                 "Gr { Bg {} Sb $B {s{\"x\"}} } Gr (t='anno') { Bg {} Sb {s{\"n\"}} }", 1, 1));
    ASSERT_TRUE(InsertTestDrawing(editor));
    ASSERT_TRUE(InsertTestDrawing(editor));
    // Empties the object selection before the test's drawings are selected.
    editor->document.objectSelection.SetElementCount(0);
    ASSERT_TRUE(SelectTestDrawings(editor));
    (void)editor->document.objectSelection.SetElementCount(1);
    // Select All then takes every object: the two drawings and the annotation group, three in all.
    EXPECT_TRUE(editor->RouteCommand(521));
    EXPECT_EQ(editor->document.objectSelection.GetElementCount(), 3);
    EXPECT_TRUE(editor->RouteCommand(522));
    EXPECT_EQ(editor->document.objectSelection.GetElementCount(), 0);
}

TEST_F(MenuCommandsTest, CycleLayoutVariantsOnTheCaretsStructureOrOneWholeNode)
{
    ASSERT_TRUE(LoadTestDocument(editor, kFraction, 1, 1));
    // A lambda reads the fraction again on each use, because each command can rebuild the tree and
    // leave an earlier pointer stale.
    auto fraction = [this] { return dynamic_cast<FractionNode *>(GetMainRun(editor, 0)->GetNextMathNode()); };
    ASSERT_NE(fraction(), nullptr);
    bool small = fraction()->small;
    // With the caret in the numerator, the command toggles the enclosing fraction's small flag as
    // one step.
    EXPECT_TRUE(editor->RouteCommand(772));  // the caret in the numerator
    EXPECT_NE(fraction()->small, small);
    EXPECT_EQ(DescribeSteps(editor), "1/1");
    // The fraction selected whole.
    editor->SetSelection({GetMainRun(editor, 0), 1}, {fraction(), fraction()->GetEndIndex()});
    EXPECT_TRUE(editor->RouteCommand(772));
    EXPECT_EQ(fraction()->small, small);
    // A caret in the main group, and a range of more than one node: nothing.
    editor->SetSelection({GetMainRun(editor, 0), 1}, {GetMainRun(editor, 0), 1});
    // A caret in the main group has no enclosing structure, and a range over the run and the
    // fraction covers two nodes, so both answer false and the count stays at two steps.
    EXPECT_FALSE(editor->RouteCommand(772));
    editor->SetSelection({GetMainRun(editor, 0), 0}, {fraction(), fraction()->GetEndIndex()});
    EXPECT_FALSE(editor->RouteCommand(772));
    EXPECT_EQ(DescribeSteps(editor), "2/2");
}

TEST_F(MenuCommandsTest, PopulateMatrixFillsOnlyEmptyCellsInOneStep)
{
    ASSERT_TRUE(LoadTestDocument(editor,
                                 "Gr { Bg {} Mx (r=2,c=2) { Gr (t='cell') { Bg {} Sb $B {s{\"a\"}} Sp {} } "
                                 "Gr (t='cell') { Bg {} } Gr (t='cell') { Bg {} Sb {s{\"q\"}} } "
                                 "Gr (t='cell') { Bg {} } } }",
                                 1, 1));
    // The sketch before the command, for comparing after the undo.
    std::string before = SketchDocument(editor);
    EXPECT_TRUE(editor->RouteCommand(773));
    EXPECT_EQ(DescribeSteps(editor), "1/1");
    // Each empty cell gets a copy of the caret cell's contents ("a" and its Sp), the cell holding
    // "q" stays as it was, and the whole fill is one step.
    EXPECT_EQ(SketchDocument(editor), "row[ mtrx{[ math\"a\u2038\" Sp ] / [ math\"a\" Sp ] / [ math\"q\" ] / [ math\"a\" Sp ]} ]");
    EXPECT_EQ(CheckEditorInvariants(editor), "");
    // Undoing that one step restores the sketch exactly.
    ASSERT_TRUE(editor->RouteCommand(kMenuUndo));
    EXPECT_EQ(SketchDocument(editor), before);

    // An empty cell, or no matrix: nothing.
    ResetTheEditor();
    editor = TheEditor;
    ASSERT_TRUE(LoadTestDocument(editor,
                                 "Gr { Bg {} Mx (r=1,c=2) { Gr (t='cell') { Bg $B {} } "
                                 "Gr (t='cell') { Bg {} Sb {s{\"q\"}} } } }",
                                 0, 0));
    // With the caret in an empty cell there is nothing to copy, and with no matrix at all the
    // command also answers false, adding no step either way.
    EXPECT_FALSE(editor->RouteCommand(773));
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"x\"}} }", 1, 1));
    EXPECT_FALSE(editor->RouteCommand(773));
    EXPECT_EQ(DescribeSteps(editor), "0/0");
}

TEST_F(MenuCommandsTest, DialogCommandsOpenTheirEntryAsThePopup)
{
    FakeDialogServices services;
    editor->mainWindow = FakeWindowSystem::kMainWindow;
    // The ids whose entries make dialogs; the recording factory is told which ones to expect.
    const int32_t ids[] = {774, 776, 778, 2305, 2310, 2315};
    RecordingDialogFactory recording(std::vector<int32_t>(std::begin(ids), std::end(ids)));
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"x\"}} }", 1, 1));
    for (int32_t id : ids)
    {
        SCOPED_TRACE(id);
        size_t calls = recording.calls.size();
        // A dialog command answers false and records no step, but asks the factory once, with the
        // id as key and the main window as owner.
        EXPECT_FALSE(editor->RouteCommand(id));
        ASSERT_EQ(recording.calls.size(), calls + 1);
        EXPECT_EQ(recording.calls.back().key, uint32_t(id));
        EXPECT_EQ(recording.calls.back().owner, FakeWindowSystem::kMainWindow);
        EXPECT_EQ(editor->GetActivePopup(), recording.calls.back().dialog);
        // The popup is cleared before the dialog is deleted so that the editor never keeps a
        // pointer to a freed dialog.
        editor->SetActivePopup(nullptr);
        delete recording.calls.back().dialog;
    }
    // An empty entry or a dialog that could not be made leaves no popup.
    EXPECT_FALSE(editor->RouteCommand(779));
    EXPECT_EQ(editor->GetActivePopup(), nullptr);
    recording.makeDialogs = false;
    // With makeDialogs off the factory returns no dialog and no popup is set.
    EXPECT_FALSE(editor->RouteCommand(2315));
    EXPECT_EQ(editor->GetActivePopup(), nullptr);
    // Make Phantom on a selected phantom opens nothing.
    recording.makeDialogs = true;
    // The selection now starts at a phantom, so Make Phantom (774) must not ask the factory at
    // all.
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg $B {} Ph $E { Gr { Bg {} Sb {s{\"p\"}} } } }", 0, 0));
    size_t calls = recording.calls.size();
    EXPECT_FALSE(editor->RouteCommand(774));
    EXPECT_EQ(recording.calls.size(), calls);
    // Resets the window handle so later tests do not see this test's main window.
    editor->mainWindow = 0;
}

TEST_F(MenuCommandsTest, FileCommandsGoThroughTheShellAndAnswerFalse)
{
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"x\"}} }", 1, 1));
    const struct
    {
        int32_t id;
        const char *call;
    } cases[] = {{257, "new"},     {258, "open"},    {259, "close"},    {260, "save"},
                 {261, "save as"}, {262, "save copy"}, {263, "close"}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.id);
        {
            // The recording shell is installed only inside this block; once it is destroyed, the
            // same command finds no shell.
            RecordingCommandShell shell;
            EXPECT_FALSE(editor->RouteCommand(c.id));
            EXPECT_EQ(shell.calls, std::vector<std::string>{c.call});
        }
        EXPECT_FALSE(editor->RouteCommand(c.id));  // no shell: nothing
    }
    // None of the file commands touched the document, so the run "x" is still there.
    EXPECT_EQ(DocumentText(editor).find("\"x\"") != std::string::npos, true);
    EXPECT_EQ(DescribeSteps(editor), "0/0");
}

// Cut deletes only what went on the clipboard.
TEST_F(MenuCommandsTest, CutDeletesOnlyWhatWasCopied)
{
    RecordingCommandShell shell;
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"abc\"}} }", 1, 2));
    // Without a copy reaching the clipboard, Cut answers false and keeps "b".
    EXPECT_FALSE(editor->RouteCommand(517));
    EXPECT_EQ(DescribeMainRows(editor), "\"abc\"");
    EXPECT_EQ(DescribeSteps(editor), "0/0");
    shell.copies = true;
    // Once copying works, Cut deletes the range 1 to 2, "b", and answers true.
    EXPECT_TRUE(editor->RouteCommand(517));
    EXPECT_EQ(DescribeMainRows(editor), "\"ac\"");
    EXPECT_FALSE(editor->RouteCommand(518));  // Copy answers false even when it copied
    EXPECT_FALSE(editor->RouteCommand(519));
    shell.pastes = true;
    EXPECT_TRUE(editor->RouteCommand(519));
    // Five calls in order: the failed cut's copy, the successful cut's copy, Copy's own copy, then
    // the two paste attempts.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"copy", "copy", "copy", "paste", "paste"}));
}

TEST_F(MenuCommandsTest, SavingTheUserDesignReportsItsFailure)
{
    FolderEnvironment environment;
    RecordingCommandShell shell;
    // The settings folder's place is taken by a regular file: no one can create it.
    FolderEnvironment::Set("XDG_CONFIG_HOME", environment.Path("config"));
    ASSERT_EQ(mkdir(environment.Path("config").c_str(), 0700), 0);
    std::ofstream(environment.Path("config/OrlendoQuist")) << "not a folder";
    // Saving the user design answers false and reports a single failure through the shell.
    EXPECT_FALSE(editor->RouteCommand(2314));
    ASSERT_EQ(shell.calls.size(), 1U);
    std::string path = environment.Path("config/OrlendoQuist/design.quist");
    // The report starts "write failure ", carries a non-zero result code and names the full path
    // of the design file.
    EXPECT_EQ(shell.calls[0].rfind("write failure ", 0), 0U) << shell.calls[0];
    EXPECT_NE(shell.calls[0].find(" " + path), std::string::npos) << shell.calls[0];
    EXPECT_EQ(shell.calls[0].find("write failure 0 "), std::string::npos);

    // A settings folder that takes the file: no message, and loading it back keeps the base size.
    shell.calls.clear();
    FolderEnvironment::Set("XDG_CONFIG_HOME", environment.Path("config2"));
    ASSERT_EQ(mkdir(environment.Path("config2").c_str(), 0700), 0);
    // This time the folder can be created, the save succeeds, and no failure is reported.
    EXPECT_FALSE(editor->RouteCommand(2314));
    EXPECT_TRUE(shell.calls.empty());
    editor->modified = false;
    // Loading the design back answers false but marks the document modified.
    EXPECT_FALSE(editor->RouteCommand(2313));
    EXPECT_TRUE(editor->modified);
}

TEST_F(MenuCommandsTest, DesignCommandsMakeNoUndoStep)
{
    RecordingCommandShell shell;
    ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"x\"}} }", 1, 1));
    editor->document.design.SetBaseFontSize(17.0f);
    editor->document.design.palette[3] = 0x12345678U;
    editor->styleKey = 'bold';
    editor->modified = false;
    // Reset Design keeps the base font size, replaces the palette entry, clears the pending style
    // key and marks the document modified and due for layout, all without an undo step.
    EXPECT_FALSE(editor->RouteCommand(2312));
    EXPECT_EQ(editor->document.design.GetBaseFontSize(), 17.0f);
    EXPECT_NE(editor->document.design.palette[3], 0x12345678U);
    EXPECT_EQ(editor->styleKey, 0U);
    EXPECT_TRUE(editor->modified);
    EXPECT_TRUE(editor->settings.layoutDue);
    EXPECT_EQ(DescribeSteps(editor), "0/0");

    // Load Design: a cancelled chooser and an unreadable file change nothing.
    editor->modified = false;
    // The shell's design path is still empty, so the first call stands for a cancelled chooser.
    EXPECT_FALSE(editor->RouteCommand(2311));
    shell.designPath = "/nonexistent/design.quist";
    EXPECT_FALSE(editor->RouteCommand(2311));
    EXPECT_FALSE(editor->modified);
    // Both attempts asked the chooser once each, and neither changed the document.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"choose design", "choose design"}));
}

// The program's shell: Close and Exit queue the main window's close request (no close rule inside
// the command), and a failed write the user asked for shows one message naming the path.
TEST_F(MenuCommandsTest, ProgramShellQueuesTheCloseAndShowsWriteFailures)
{
    FakeDialogServices services;
    SetCommandShell(&GetShellCommands());
    editor->mainWindow = FakeWindowSystem::kMainWindow;
    services.windows.log.clear();
    // Exit and Close each queue one close request for the main window, and the editor still exists
    // afterwards.
    EXPECT_FALSE(editor->RouteCommand(263));
    EXPECT_FALSE(editor->RouteCommand(259));
    const std::string request = "close request " + std::to_string(FakeWindowSystem::kMainWindow);
    EXPECT_EQ(services.windows.log, (std::vector<std::string>{request, request}));
    EXPECT_NE(TheEditor, nullptr);

    const struct
    {
        int32_t result;
        const char *message;
    } cases[] = {
        {kFileOpenFailed, "Could not write \u201C/x/design.quist\u201D: the file could not be created."},
        {kFileDiskFull, "Could not write \u201C/x/design.quist\u201D: the disk is full."},
        {kFileTransferFailed, "Could not write \u201C/x/design.quist\u201D: the file could not be written."},
    };
    for (const auto &c : cases)
    {
        services.windows.messages.clear();
        // Calls the shell directly, with no command, to check the text each result code produces.
        GetCommandShell()->ShowWriteFailure("/x/design.quist", c.result);
        EXPECT_EQ(services.windows.messages, std::vector<std::string>{c.message});
    }

    // Save User Default Design into a settings folder that cannot be made: the message names it.
    FolderEnvironment environment;
    FolderEnvironment::Set("XDG_CONFIG_HOME", environment.Path("config"));
    ASSERT_EQ(mkdir(environment.Path("config").c_str(), 0700), 0);
    std::ofstream(environment.Path("config/OrlendoQuist")) << "not a folder";
    services.windows.messages.clear();
    // Through the program's shell, the same failed save as above becomes one message naming the
    // design file's full path.
    EXPECT_FALSE(editor->RouteCommand(2314));
    EXPECT_EQ(services.windows.messages,
              std::vector<std::string>{"Could not write \u201C" + environment.Path("config/OrlendoQuist/design.quist") +
                                       "\u201D: the file could not be created."});
    // The global shell and the window handle are reset so that later tests start without them.
    SetCommandShell(nullptr);
    editor->mainWindow = 0;
}

TEST_F(MenuCommandsTest, ChosenCharacterIsRememberedAndTyped)
{
    for (bool remember : {false, true})
    {
        SCOPED_TRACE(remember);
        ResetTheEditor();
        editor = TheEditor;
        ASSERT_TRUE(LoadTestDocument(editor, "Gr { Bg {} Sb $B {s{\"x\"}} }", 1, 1));
        editor->settings.preferences.options[kOptionRememberToolState] = remember;
        editor->settings.preferencesChanged = false;
        // The chosen character is always stored as the insert character and typed as one step;
        // preferencesChanged is set only when tool state is remembered.
        Editor::OnCharacterChosen(0x2260, editor);
        EXPECT_EQ(editor->settings.preferences.insertCharacter, 0x2260U);
        EXPECT_EQ(editor->settings.preferencesChanged, remember);
        EXPECT_NE(DescribeMainRows(editor).find("<2260>"), std::string::npos) << DescribeMainRows(editor);
        EXPECT_EQ(DescribeSteps(editor), "1/1");
    }
}

}  // namespace
}  // namespace oq::test
