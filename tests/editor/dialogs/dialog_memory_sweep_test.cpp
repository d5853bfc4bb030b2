// Every dialog that inserts into or changes the equation, its OK run as the loop runs a user's input
// (in a CommandMemoryScope) with the 1st, 2nd, 3rd ... block of the program's allocator failing until
// the OK runs without a failure: it never ends the program, and leaves either the document and the
// history as they were, telling the user once, or its whole result with its undo step.
#include "DialogFixture.h"
#include "editor/editing/CommandMemoryScope.h"
#include "editor/editing/EditBatch.h"
#include "editor/editing/EditorHarness.h"
#include "editor/editing/MenuCommands.h"
#include "kettric/StructurePool.h"
#include "support/CountdownAllocator.h"

#include <cstdio>
#include <memory>
#include <string>

namespace oq {
namespace {

using test::CountdownAllocator;
using test::CountdownBackEnd;

class DialogMemorySweep : public test::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        CountdownAllocator::Install();
    }

    void TearDown() override
    {
        CountdownAllocator::Arm(-1);
        // The editor's heaps go before the back end they were made on.
        editor->undoStepHeap = savedStepHeap;
        editor->snapshotHeap = savedSnapshotHeap;
        ClearHistory();
        stepHeap.reset();
        snapshotHeap.reset();
        CountdownAllocator::Uninstall();
        DialogFixture::TearDown();
    }

    void ClearHistory()
    {
        editor->currentStep = nullptr;
        editor->undoHistory.Purge();
    }

    // The document loaded, the undo heaps fresh on the countdown and no spare structure chunks (the
    // blocks the OK takes come from the failing allocator), and the dialog opened by its command
    // (none for 0).
    void Prepare(const char *text, int32_t start, int32_t end, int32_t command)
    {
        while (DialogWindow *dialog = Dialog()) delete dialog;
        CloseDeferredDialogs();
        if (savedStepHeap == nullptr)
        {
            savedStepHeap = editor->undoStepHeap;
            savedSnapshotHeap = editor->snapshotHeap;
        }
        editor->undoStepHeap = savedStepHeap;
        editor->snapshotHeap = savedSnapshotHeap;
        ASSERT_TRUE(test::LoadTestDocument(editor, text, start, end)) << text;
        ClearHistory();
        if (command != 0)
        {
            static_cast<void>(editor->HandleMenuCommand(command));
            ASSERT_NE(Dialog(), nullptr) << text;
        }
        Windows().messages.clear();
        static_cast<void>(ReturnFreeStructureChunks());
        editor->snapshotScratch.Free();
        stepHeap = std::make_unique<Heap>("UndoRedoState", &backEnd);
        snapshotHeap = std::make_unique<Heap>("Snapshots", &backEnd);
        editor->undoStepHeap = stepHeap.get();
        editor->snapshotHeap = snapshotHeap.get();
    }

    // A click on OK as the loop runs a user's input, each event one command.
    void RunOk()
    {
        Widget *ok = OkButton();
        ASSERT_NE(ok, nullptr);
        const Point2D at = WidgetPoint(ok);
        for (uint32_t type : {uint32_t('msmv'), uint32_t('lmdn'), uint32_t('lmup')})
        {
            CommandMemoryScope scope(*editor);
            Pointer(type, at.x, at.y, 0, type == 'lmdn' ? 1 : 0);
        }
    }
    static Widget *OkButton() { return Dialog() != nullptr ? Dialog()->GetDefaultButton() : nullptr; }

    CountdownBackEnd backEnd;
    std::unique_ptr<Heap> stepHeap;
    std::unique_ptr<Heap> snapshotHeap;
    Heap *savedStepHeap = nullptr;
    Heap *savedSnapshotHeap = nullptr;
};

TEST_F(DialogMemorySweep, EveryEquationDialogsOkRunsWholeOrChangesNothingWhicheverBlockFails)
{
    struct Case
    {
        const char *label;
        std::string text;
        int32_t start;
        int32_t end;
        int32_t command;
    };
    // Property dialogs: the node E selected after the run B. Insert dialogs: the equation selected.
    auto properties = [](const char *label, const char *node) {
        return Case{label, std::string("Gr { Bg {} Sb $B {s{\"x\"}} ") + node + " }", 1, 0, kMenuProperties};
    };
    const std::string equation = "Gr { Bg $B {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } "
                                 "Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } Sb $E {s{\"xy\"}} }";
    auto insert = [&](const char *label, int32_t command) { return Case{label, equation, 0, 2, command}; };
    const Case cases[] = {
        properties("fraction", "Fr $E { Gr (t='numr') { Bg {} } Gr (t='dnom') { Bg {} } }"),
        properties("tab", "Sp $E (t) {}"),
        properties("space", "Sp $E {}"),
        // The upper label's style without its group: OK makes the group.
        properties("bond", "Bd $E { u32[2]{{'uppr','sing'}} Gr { Bg {} } }"),
        properties("prime", "Pr $E {}"),
        properties("division", "Dv $E { Gr { Bg {} Sb {s{\"7\"}} } }"),
        properties("wide mark", "Wm $E { Gr { Bg {} Sb {s{\"x\"}} } }"),
        properties("stack", "St $E { Gr { Bg {} Sb {s{\"=\"}} } }"),
        properties("script", "Sc $E { Gr (t='subs') { Bg {} Sb {s{\"1\"}} } }"),
        properties("phantom", "Ph $E (t='full') { Bg {} Sb {s{\"q\"}} }"),
        properties("iteration", "It $E { Gr { Bg {} } }"),
        properties("integral", "In $E { Gr { Bg {} } }"),
        properties("bracket", "Br $E { Gr { Bg {} Sb {s{\"y\"}} } }"),
        properties("radical", "Rd $E { Gr { Bg {} Sb {s{\"y\"}} } }"),
        properties("new line", "Bg $E {}"),
        properties("arrow", "Ar $E { u32{'long'} }"),
        properties("matrix", "Mx $E (r=1,c=2) { Gr { Bg {} } Gr { Bg {} } }"),
        properties("symbol", "Sb $E (ro='oper') {s{\"+\"}}"),
        insert("insert matrix", kMenuInsertMatrix),
        insert("insert arrow", kMenuInsertArrow),
        insert("insert space", kMenuInsertSpace),
        insert("insert tab", kMenuInsertTab),
        insert("make phantom", kMenuMakePhantom),
    };
    std::string counts;
    for (const Case &c : cases)
    {
        // The whole result, taken the second time (the first fills caches).
        std::string before;
        std::string result;
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_NO_FATAL_FAILURE(Prepare(c.text.c_str(), c.start, c.end, c.command));
            before = test::DumpState(editor);
            CountdownAllocator::Arm(-1);
            ASSERT_NO_FATAL_FAILURE(RunOk());
            result = test::DumpState(editor);
            ASSERT_TRUE(Windows().messages.empty()) << c.label;
        }
        // Each OK makes a step.
        ASSERT_NE(result, before) << c.label;
        int64_t failing = 0;
        for (;; ++failing)
        {
            const std::string label = std::string(c.label) + " failing at block " + std::to_string(failing);
            ASSERT_NO_FATAL_FAILURE(Prepare(c.text.c_str(), c.start, c.end, c.command));
            const std::string state = test::DumpState(editor);
            CountdownAllocator::Arm(failing);
            ASSERT_NO_FATAL_FAILURE(RunOk());
            const bool fired = CountdownAllocator::Fired();
            CountdownAllocator::Arm(-1);
            ASSERT_EQ(test::CheckEditorInvariants(editor), "") << label;
            if (!fired) break;
            const std::string after = test::DumpState(editor);
            ASSERT_LE(Windows().messages.size(), 1u) << label;
            // Either way the OK closed its dialog: none is left in front of the equation.
            CloseDeferredDialogs();
            EXPECT_EQ(Dialog(), nullptr) << label;
            if (after == state)
            {
                ASSERT_EQ(Windows().messages.size(), 1u) << label;
                EXPECT_NE(Windows().messages[0].find("memory"), std::string::npos) << label;
            }
            else
            {
                ASSERT_EQ(after, result) << label << "\nbefore:\n" << state;
            }
        }
        counts += std::string(" ") + c.label + ":" + std::to_string(failing);
    }
    RecordProperty("blocks", counts);
    std::printf("Blocks failed one by one:%s\n", counts.c_str());
}

// The undo step of Insert Matrix over a selected equation finds no memory for its snapshot (the
// snapshot heap has no room): the OK changes nothing, keeps the history and says so once.
TEST_F(DialogMemorySweep, AnOkWhoseUndoStepFindsNoMemoryChangesNothing)
{
    const char *text = "Gr { Bg $B {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } "
                       "Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } Sb $E {s{\"xy\"}} }";
    ASSERT_NO_FATAL_FAILURE(Prepare(text, 0, 2, 0));
    // One step in the history, then Insert Matrix with no memory for its snapshot.
    ASSERT_TRUE(editor->TypeCharacter('q', 0));
    editor->SelectAll();
    ASSERT_EQ(test::DescribeSteps(editor), "1/1");
    editor->modified = false;
    // Undo heaps of their own that have no chunk yet (the typing's step stays in the others).
    Heap steps("UndoRedoState", &backEnd);
    Heap snapshots("Snapshots", &backEnd);
    editor->undoStepHeap = &steps;
    editor->snapshotHeap = &snapshots;
    static_cast<void>(editor->HandleMenuCommand(kMenuInsertMatrix));
    ASSERT_NE(Dialog(), nullptr);
    const std::string state = test::DumpState(editor);
    Windows().messages.clear();
    CountdownBackEnd::refuseAll = true;
    ASSERT_NO_FATAL_FAILURE(RunOk());
    CountdownBackEnd::refuseAll = false;
    editor->undoStepHeap = stepHeap.get();
    editor->snapshotHeap = snapshotHeap.get();
    EXPECT_EQ(test::DumpState(editor), state);
    EXPECT_FALSE(editor->modified);
    EXPECT_EQ(Windows().messages, std::vector<std::string>{kChangeRefusedMessage});
}

}  // namespace
}  // namespace oq
