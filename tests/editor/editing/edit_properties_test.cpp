// Random editing sequences from fixed seeds: after every step the invariants hold and the document
// text reads back to the same bytes; at the end Undo and Redo retrace the history exactly.
#include "EditAlphabet.h"
#include "EditorFixture.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/drawing/RectangleObject.h"

#include <gtest/gtest.h>

namespace oq::test {
namespace {

// The empty subclass gives these three tests their own suite name over the shared editor fixture.
class EditPropertiesTest : public EditorFixture
{
};

TEST_F(EditPropertiesTest, RandomSequencesKeepInvariantsTextAndHistory)
{
    // 200 sequences of 200 steps make 40000 steps, and the floors checked at the end are measured
    // against that total.
    constexpr int32_t kSequences = 200;
    constexpr int32_t kSteps = 200;
    // The sequences must reach what they are for: changes, chemical subscripts, joined rows,
    // decorations, primes and aligners.
    int32_t changes = 0;
    // Each step adds one for every one of the six prefixes its text contains, so a single step can
    // add up to six.
    int32_t withDecorations = 0;
    int32_t withScripts = 0;
    int32_t joinedRows = 0;
    // Each seed picks a fixture by remainder and seeds its own generator, so a failing seed
    // replays the same steps that its printed script records.
    for (int32_t seed = 0; seed < kSequences; ++seed)
    {
        const std::string &fixture = kFixtures[seed % std::size(kFixtures)];
        ResetTheEditor();
        editor = TheEditor;
        ASSERT_TRUE(LoadTestDocument(editor, fixture.c_str(), 0, 0)) << fixture;
        // Odd seeds turn the option on and even seeds turn it off. The shortcut lists are rebuilt
        // afterwards so that they follow the new setting.
        editor->settings.preferences.options[kOptionAutoSubscripts] = seed % 2 == 1;
        RebuildShortcutLists(&editor->settings);
        // The text is kept from before the first step so the history check at the end can compare
        // against it.
        std::string start = DocumentText(editor);
        std::string script = "load 0 0\n" + fixture + "\nend\n";
        std::mt19937 random(uint32_t(20261211 + seed));
        for (int32_t step = 0; step < kSteps; ++step)
        {
            std::string line;
            // The history size and the current step are captured before the step so that any
            // change the step makes to the history can be detected.
            int32_t countBefore = editor->undoHistory.GetListElementCount();
            const UndoStep *currentBefore = editor->currentStep;
            int32_t rowsBefore = CountRows(editor);
            bool changed = RandomStep(editor, random, &line);
            script += line + "\n";
            changes += changed ? 1 : 0;
            std::string findings = CheckEditorInvariants(editor) + EmptyRuns(editor);
            std::string text = DocumentText(editor);
            // A line starting with "key" that IsEditingKey rejects counts as a caret key. It must
            // leave both the number of undo steps and the current step as they were.
            bool caretKey = line.rfind("key", 0) == 0 && !IsEditingKey(line);
            if (caretKey && (editor->undoHistory.GetListElementCount() != countBefore ||
                             editor->currentStep != currentBefore))
                findings += "a caret key changed the history\n";
            // Lines starting with "menu" or "select" are exempt from this check even when they
            // report no change.
            if (!changed && line.rfind("menu", 0) != 0 && line.rfind("select", 0) != 0)
            {
                if (editor->undoHistory.GetListElementCount() != countBefore || editor->currentStep != currentBefore)
                    findings += "an operation that changed nothing changed the history\n";
            }
            if (RoundTrip(text) != text) findings += "the text does not read back to itself\n";
            if (text.find("Sc") != std::string::npos) ++withScripts;
            for (const char *kind : {"Mk ", "Ng ", "Sl ", "En ", "Pr ", "Al "})
                withDecorations += text.find(kind) != std::string::npos ? 1 : 0;
            // Only a backspace or delete that lowers the row count is counted as a joined row.
            if (line == "backspace" || line == "delete") joinedRows += CountRows(editor) < rowsBefore ? 1 : 0;
            // The sequence stops at the first step with findings, printing the seed and the script
            // up to that step.
            ASSERT_EQ(findings, "") << "seed " << seed << ", script:\n" << script;
        }

        ExpectHistoryRetraced(editor, seed, script, start);
        // A fatal failure inside the helper does not end this test on its own, so this return
        // stops the remaining seeds.
        if (HasFatalFailure()) return;
    }
    // More than a quarter of the steps must report a change, which means over 10000 of the 40000.
    EXPECT_GT(changes, kSequences * kSteps / 4);
    EXPECT_GT(withScripts, 100);
    EXPECT_GT(joinedRows, 10);
    EXPECT_GT(withDecorations, 5000);
}

// The pointer alphabet: presses, moves, releases, wheel steps and right presses at random pixels or
// at anchors, tool switches, typing, deleting and the undo commands; the invariants hold after
// every event, and Undo All and Redo All retrace the document.
TEST_F(EditPropertiesTest, RandomPointerSequencesKeepInvariants)
{
    constexpr int32_t kSequences = 24;
    constexpr int32_t kSteps = 150;
    for (int32_t seed = 0; seed < kSequences; ++seed)
    {
        const std::string &fixture = kFixtures[seed % std::size(kFixtures)];
        ResetTheEditor();
        RegisterDrawingKinds();
        editor = TheEditor;
        ASSERT_TRUE(LoadTestDocument(editor, fixture.c_str(), 0, 0)) << fixture;
        editor->AttachMainWindow(1, 400, 300);
        std::mt19937 random(uint32_t(6200 + seed));
        std::string script;
        for (int32_t step = 0; step < kSteps; ++step)
        {
            std::string line;
            RandomPointerStep(editor, random, &line);
            script += line + "\n";
            ASSERT_EQ(CheckEditorInvariants(editor), "") << "seed " << seed << ":\n" << script;
        }
        // Any drag left open by the last random press is cancelled before the text is captured and
        // the history is walked.
        editor->CancelDrag();
        std::string text = DocumentText(editor);
        // Gives the number of Redo calls needed to return to the current step: its index plus one,
        // or zero when no step is current. A current index of 4 gives 5 redos.
        int32_t position = editor->currentStep != nullptr ? editor->currentStep->GetListElementIndex() + 1 : 0;
        static_cast<void>(editor->UndoAll());
        // Every Redo up to the recorded position must succeed; afterwards the text must equal the
        // one captured before Undo All.
        for (int32_t i = 0; i < position; ++i) ASSERT_TRUE(editor->Redo()) << "seed " << seed << ":\n" << script;
        ASSERT_EQ(DocumentText(editor), text) << "seed " << seed << ":\n" << script;
        ASSERT_EQ(CheckEditorInvariants(editor), "");
    }
}

TEST_F(EditPropertiesTest, StructureAndObjectCommandsKeepInvariantsTextAndHistory)
{
    constexpr int32_t kSequences = 200;
    constexpr int32_t kSteps = 200;
    int32_t changes = 0;
    // The sequences must reach the new operations: changes by kind of line.
    std::map<std::string, int32_t> reached;
    for (int32_t seed = 0; seed < kSequences; ++seed)
    {
        // Fixtures cycle by remainder, as in the first test, but are drawn from the structure
        // list.
        const std::string &fixture = kStructureFixtures[seed % std::size(kStructureFixtures)];
        ResetTheEditor();
        editor = TheEditor;
        // Box Equation's rectangles read back as rectangles.
        RegisterNodeKind("Rt", []() -> KettricStructure * { return new RectangleObject(false, false); });
        ASSERT_TRUE(LoadTestDocument(editor, fixture.c_str(), 0, 0)) << fixture;
        std::string start = DocumentText(editor);
        std::string script = "load 0 0\n" + fixture + "\nend\n";
        std::mt19937 random(uint32_t(20261212 + seed));
        for (int32_t step = 0; step < kSteps; ++step)
        {
            std::string line;
            int32_t countBefore = editor->undoHistory.GetListElementCount();
            const UndoStep *currentBefore = editor->currentStep;
            bool changed = RandomStructureStep(editor, random, &line);
            script += line + "\n";
            changes += changed ? 1 : 0;
            // For a changed line such as "# align x", this takes the word after "# " up to the
            // next space, giving "align". If there is no later space, find returns npos and substr
            // takes the rest of the line.
            if (changed && line.rfind("# ", 0) == 0) ++reached[line.substr(2, line.find(' ', 2) - 2)];
            std::string text;
            // StepFindings fills text and returns the problems it finds for the step; an empty
            // string means none.
            std::string findings = StepFindings(editor, changed, line, countBefore, currentBefore, &text);
            ASSERT_EQ(findings, "") << "seed " << seed << ", script:\n" << script;
        }
        ExpectHistoryRetraced(editor, seed, script, start);
        if (HasFatalFailure()) return;
    }
    // More than a fifth of the 40000 steps must report a change, which means over 8000.
    EXPECT_GT(changes, kSequences * kSteps / 5);
    // Each of the ten names must be reached more than five times. Indexing the map inserts zero
    // for a name never reached, so that expectation fails and prints the name.
    for (const char *name : {"setter", "align", "baseline", "smaller", "larger", "normal", "release", "style", "box",
                             "order"})
        EXPECT_GT(reached[name], 5) << name;
}

}  // namespace
}  // namespace oq::test
