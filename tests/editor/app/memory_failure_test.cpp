// Work that grows with the document under an allocator that fails at the Nth block: a LaTeX paste,
// an equation-format paste, Copy, Save and an SVG, PDF and EMF export each stop, tell the user once and leave the
// document, the undo history, the clipboard and the folder as they were, and run again afterwards
// (a save whose commit alone met the failure, served by the reserve, writes the whole file).
// A failure outside such work ends the program after the out-of-memory handler ran.
#include "ClipboardFixture.h"

#include "base/Memory.h"
#include "editor/editing/CommandMemoryScope.h"
#include "editor/editing/EditBatch.h"
#include "editor/editing/EditorHarness.h"
#include "editor/editing/MenuCommands.h"
#include "editor/app/LastChanceCopy.h"
#include "editor/app/RecoveryCopy.h"
#include "editor/app/RecoveryOffer.h"
#include "editor/app/ShellPopupHost.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/platform/UndrawnFrames.h"
#include "editor/platform/Heap.h"
#include "support/CountdownAllocator.h"
#include "kettric/StructurePool.h"
#include "editor/editing/MenuState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>

namespace oq {
namespace {

using test::CountdownAllocator;
using test::CountdownBackEnd;

std::string ReadFile(const std::string &path)
{
    std::string bytes;
    if (FILE *file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
        std::fclose(file);
    }
    return bytes;
}

bool FileExists(const std::string &path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0;
}

class MemoryFailure : public test::ClipboardFixture
{
protected:
    void SetUp() override
    {
        ClipboardFixture::SetUp();
        CountdownAllocator::Install();
    }

    void TearDown() override
    {
        CountdownAllocator::Uninstall();
        ClipboardFixture::TearDown();
    }

    // A fresh editor holding a few fractions typed as one step, the clipboard holding "old".
    void Prepare()
    {
        test::ResetTheEditor();
        editor = TheEditor;
        editor->mainWindow = test::FakeWindowSystem::kMainWindow;
        editor->SetEditMode(kEditModeMath);
        Offer({{kClipboardTextFormat, "x+\\frac{1}{2}+\\sqrt{y}"}});
        ASSERT_TRUE(editor->Paste());
        Offer({{kClipboardTextFormat, "old"}});
        windows.messages.clear();
        // As if saved: work that changes nothing leaves it so.
        editor->modified = false;
    }
};

TEST_F(MemoryFailure, WorkThatRunsOutOfMemoryChangesNothingAndSaysSo)
{
    std::string latex;
    for (int i = 0; i < 200; ++i) latex += "\\frac{a}{b}+";
    std::string equation = "Gr { Bg {} ";
    for (int i = 0; i < 200; ++i)
        equation += "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } ";
    equation += "}";
    const std::string saved = folder.File("saved.quist");
    const std::string exported = folder.File("exported.svg");
    const std::string exportedPdf = folder.File("exported.pdf");
    const std::string exportedEmf = folder.File("exported.emf");

    struct Case
    {
        const char *label;
        const char *format;          // the clipboard format the work pastes, if any
        const std::string *offered;  // and its bytes
        std::function<bool(Editor *)> work;
        const std::string *file;  // the file the work writes, if any
    };
    const Case cases[] = {
        {"LaTeX paste", kClipboardTextFormat, &latex, [](Editor *e) { return e->Paste(); }, nullptr},
        {"equation paste", kEquationClipboardFormat, &equation, [](Editor *e) { return e->Paste(); }, nullptr},
        {"copy", nullptr, nullptr, [](Editor *e) { return !e->CopySelection().Failed(); }, nullptr},
        {"save", nullptr, nullptr, [&](Editor *e) { return !e->SaveToFile(saved.c_str(), false).Failed(); }, &saved},
        {"export", nullptr, nullptr, [&](Editor *e) { return !e->SaveToFile(exported.c_str(), true).Failed(); }, &exported},
        {"PDF export", nullptr, nullptr, [&](Editor *e) { return !e->SaveToFile(exportedPdf.c_str(), true).Failed(); },
         &exportedPdf},
        {"EMF export", nullptr, nullptr, [&](Editor *e) { return !e->SaveToFile(exportedEmf.c_str(), true).Failed(); },
         &exportedEmf},
    };
    for (const Case &c : cases)
    {
        auto offer = [&] {
            if (c.format != nullptr) Offer({{c.format, *c.offered}});
        };
        // How many blocks the work takes when nothing fails (the second time: the first fills caches).
        int64_t blocks = 0;
        std::string written;  // the file the work writes
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_NO_FATAL_FAILURE(Prepare());
            offer();
            CountdownAllocator::Arm(-1);
            ASSERT_TRUE(c.work(editor)) << c.label;
            blocks = CountdownAllocator::blocks;
            if (c.file != nullptr)
            {
                written = ReadFile(*c.file);
                ASSERT_EQ(std::remove(c.file->c_str()), 0) << c.label;
            }
        }
        ASSERT_GT(blocks, 0) << c.label;

        int32_t failures = 0;
        for (int64_t failing : {int64_t(0), blocks / 7, blocks / 3, blocks / 2, blocks - blocks / 5, blocks - 1})
        {
            const std::string label = std::string(c.label) + " failing at block " + std::to_string(failing);
            ASSERT_NO_FATAL_FAILURE(Prepare());
            offer();
            const std::string state = test::DumpState(editor);
            const std::vector<std::string> names = FormatNames();
            CountdownAllocator::Arm(failing);
            const bool worked = c.work(editor);
            // The work may take a block or two fewer than when it was counted.
            const bool failed = CountdownAllocator::countdown < 0;
            CountdownAllocator::Arm(-1);
            if (!failed)
            {
                if (c.file != nullptr) std::remove(c.file->c_str());
                continue;
            }
            ++failures;
            // A file whose last blocks came from the reserve while it was committed is whole.
            if (worked && c.file != nullptr && windows.messages.empty())
            {
                EXPECT_TRUE(ReadFile(*c.file) == written) << label;
                EXPECT_EQ(std::remove(c.file->c_str()), 0) << label;
                continue;
            }
            EXPECT_FALSE(worked) << label;
            const std::string after = test::DumpState(editor);
            EXPECT_TRUE(after == state) << label << "\n" << state.substr(state.size() > 300 ? state.size() - 300 : 0)
                                        << "\n---\n" << after.substr(after.size() > 300 ? after.size() - 300 : 0);
            EXPECT_EQ(FormatNames(), names) << label;
            EXPECT_FALSE(editor->modified) << label;
            ASSERT_EQ(windows.messages.size(), 1u) << label;
            EXPECT_NE(windows.messages[0].find("memory"), std::string::npos) << label;
            if (c.file != nullptr)
            {
                EXPECT_FALSE(FileExists(*c.file)) << label;
            }
            EXPECT_EQ(test::CheckEditorInvariants(editor), "") << label;
            // With memory again the same work runs.
            EXPECT_TRUE(c.work(editor)) << label;
            if (c.file != nullptr)
            {
                EXPECT_EQ(std::remove(c.file->c_str()), 0) << label;
            }
        }
        EXPECT_GE(failures, 4) << c.label;
    }
}

// Typing, Undo and Redo after a paste, with a block of theirs failing: each either runs whole or
// changes neither the document nor the undo history and tells the user once; none ends the
// program. The undo snapshots are written and read whole, never cut short.
TEST_F(MemoryFailure, TypingUndoAndRedoThatRunOutOfMemoryChangeNothingAndSaySo)
{
    struct Case
    {
        const char *label;
        bool undoFirst;  // the paste is undone before the work
        std::function<bool(Editor *)> work;
    };
    const Case cases[] = {
        {"typing", false, [](Editor *e) { return e->TypeCharacter('x', 0); }},
        {"undo", false, [](Editor *e) { return e->HandleMenuCommand(kMenuUndo); }},
        {"redo", true, [](Editor *e) { return e->HandleMenuCommand(kMenuRedo); }},
    };
    std::string latex;
    for (int i = 0; i < 200; ++i) latex += "\\frac{a}{b}+";
    for (const Case &c : cases)
    {
        auto prepare = [&] {
            ASSERT_NO_FATAL_FAILURE(Prepare());
            Offer({{kClipboardTextFormat, latex}});
            ASSERT_TRUE(editor->Paste());
            windows.messages.clear();
            if (c.undoFirst)
            {
                ASSERT_TRUE(editor->Undo());
            }
            // As after a large document's snapshot: the next one grows the scratch text anew.
            editor->snapshotScratch.Free();
        };
        int64_t blocks = 0;
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_NO_FATAL_FAILURE(prepare());
            CountdownAllocator::Arm(-1);
            ASSERT_TRUE(c.work(editor)) << c.label;
            blocks = CountdownAllocator::blocks;
        }
        ASSERT_GT(blocks, 0) << c.label;
        int32_t refusals = 0;
        for (int64_t failing : {int64_t(0), blocks / 7, blocks / 3, blocks / 2, blocks - blocks / 5, blocks - 1})
        {
            const std::string label = std::string(c.label) + " failing at block " + std::to_string(failing);
            ASSERT_NO_FATAL_FAILURE(prepare());
            const std::string state = test::DumpState(editor);
            const bool modified = editor->modified;
            CountdownAllocator::Arm(failing);
            const bool worked = c.work(editor);
            CountdownAllocator::Arm(-1);
            EXPECT_EQ(test::CheckEditorInvariants(editor), "") << label;
            if (worked)
            {
                // A block the reserve served: the work is whole and nothing is told.
                EXPECT_TRUE(windows.messages.empty()) << label;
                continue;
            }
            ++refusals;
            EXPECT_TRUE(test::DumpState(editor) == state) << label;
            EXPECT_EQ(editor->modified, modified) << label;
            ASSERT_EQ(windows.messages.size(), 1u) << label;
            EXPECT_NE(windows.messages[0].find("not enough memory"), std::string::npos) << label;
            EXPECT_NE(windows.messages[0].find("nothing was changed"), std::string::npos) << label;
            // With memory again the same work runs.
            EXPECT_TRUE(c.work(editor)) << label;
        }
        EXPECT_GE(refusals, 3) << c.label;
    }
}

// A copied picture whose making runs out of memory is withdrawn: the read finds nothing, nothing
// is told (no program waits on a message), the other picture and the text are still served.
TEST_F(MemoryFailure, APictureThatRunsOutOfMemoryIsWithdrawn)
{
    ASSERT_NO_FATAL_FAILURE(Prepare());
    editor->SelectAll();
    ClipboardBytes bytes;
    ASSERT_TRUE(editor->CopySelection());
    CountdownAllocator::Arm(-1);
    ASSERT_TRUE(clipboard.ReadFormat(kSvgClipboardFormat, kPasteTimeLimit, SIZE_MAX, &bytes));
    const int64_t blocks = CountdownAllocator::blocks;
    const ClipboardBytes svg = bytes;
    ASSERT_GT(blocks, 0);
    for (int64_t failing : {int64_t(0), blocks / 3, blocks / 2, blocks - 1})
    {
        SCOPED_TRACE(failing);
        ASSERT_TRUE(editor->CopySelection());
        const std::string state = test::DumpState(editor);
        CountdownAllocator::Arm(failing);
        bool read = clipboard.ReadFormat(kSvgClipboardFormat, kPasteTimeLimit, SIZE_MAX, &bytes);
        const bool failed = CountdownAllocator::countdown < 0;
        CountdownAllocator::Arm(-1);
        if (failed)
        {
            EXPECT_FALSE(read);
            EXPECT_FALSE(clipboard.ReadFormat(kSvgClipboardFormat, kPasteTimeLimit, SIZE_MAX, &bytes));
        }
        else
        {
            EXPECT_TRUE(read && bytes == svg);
        }
        EXPECT_TRUE(windows.messages.empty());
        EXPECT_EQ(test::DumpState(editor), state);
        EXPECT_TRUE(clipboard.ReadFormat(kEmfClipboardFormat, kPasteTimeLimit, SIZE_MAX, &bytes));
        EXPECT_TRUE(clipboard.ReadFormat(kClipboardTextFormat, kPasteTimeLimit, SIZE_MAX, &bytes));
    }
}

// A clipboard format's bytes come from the program's allocator: when their block fails, the copy
// fails into its scope (no exception leaves it), says so once and leaves the clipboard as it was.
TEST_F(MemoryFailure, ACopyWhoseFormatBytesFailChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Prepare());
    editor->SelectAll();
    ASSERT_TRUE(editor->CopySelection());
    for (const char *format : {kEquationClipboardFormat, kClipboardTextFormat})
    {
        SCOPED_TRACE(format);
        ClipboardBytes bytes;
        ASSERT_TRUE(clipboard.ReadFormat(format, kPasteTimeLimit, SIZE_MAX, &bytes));
        ASSERT_GT(bytes.size(), 16u);

        ASSERT_NO_FATAL_FAILURE(Prepare());
        editor->SelectAll();
        const std::string state = test::DumpState(editor);
        const std::vector<std::string> names = FormatNames();
        CountdownAllocator::refusedSize = bytes.size();
        const bool copied = !editor->CopySelection().Failed();
        CountdownAllocator::refusedSize = 0;
        EXPECT_FALSE(copied);
        EXPECT_EQ(test::DumpState(editor), state);
        EXPECT_EQ(FormatNames(), names);
        ASSERT_EQ(windows.messages.size(), 1u);
        EXPECT_NE(windows.messages[0].find("memory"), std::string::npos);
        EXPECT_TRUE(editor->CopySelection());
    }
}

// The document and its selection, without the undo history.
std::string WithoutSteps(const std::string &state) { return state.substr(0, state.rfind("steps ")); }

// Every command of the menus and the keyboard, run as the loop runs a user's input (in a
// CommandMemoryScope), with the 1st, 2nd, 3rd ... block of the program's allocator failing until the
// command runs without a failure: it never ends the program, and leaves either the document and the
// history as they were, telling the user once when it would have changed them, or its whole result
// with its undo step.
TEST_F(MemoryFailure, EveryCommandRunsWholeOrChangesNothingWhicheverBlockFails)
{
    const std::string saved = folder.File("sweep.quist");
    const std::string exported = folder.File("sweep.svg");
    struct Case
    {
        const char *label;
        void (*setup)(Editor *);  // before the state is taken
        std::function<bool(Editor *)> work;
        const std::string *file;  // written by the work, removed after each run
    };
    auto selectAll = [](Editor *e) { e->SelectAll(); };
    auto undoFirst = [](Editor *e) { static_cast<void>(e->Undo()); };
    auto none = [](Editor *) {};
    auto menu = [](int32_t id) { return [id](Editor *e) { return e->RouteCommand(id); }; };
    const Case cases[] = {
        {"typing", none, [](Editor *e) { return e->TypeCharacter('z', 0); }, nullptr},
        {"undo", none, menu(kMenuUndo), nullptr},
        {"redo", undoFirst, menu(kMenuRedo), nullptr},
        {"cut", selectAll, menu(kMenuCut), nullptr},
        {"copy", selectAll, menu(kMenuCopy), nullptr},
        {"paste", none, menu(kMenuPaste), nullptr},
        {"delete", selectAll, menu(kMenuDelete), nullptr},
        {"select all", none, menu(kMenuSelectAll), nullptr},
        {"fraction", none, menu(0x890F), nullptr},
        {"radical", selectAll, menu(0x8916), nullptr},
        {"superscript", none, menu(0x890C), nullptr},
        {"brackets", selectAll, menu(0x8901), nullptr},
        {"tab", none, menu(kMenuInsertTab), nullptr},
        {"root", selectAll, menu(0x8917), nullptr},
        {"stack", none, menu(0x891A), nullptr},
        {"long division", none, menu(0x8918), nullptr},
        {"box", selectAll, menu(0x891D), nullptr},
        {"box equation", none, menu(kMenuBoxEquation), nullptr},
        {"bold", selectAll, menu(kMenuStyleBold), nullptr},
        {"number role", selectAll, menu(kMenuRoleNumber), nullptr},
        {"text mode", none, menu(kMenuTextMode), nullptr},
        {"save", none, [&](Editor *e) { return !e->SaveToFile(saved.c_str(), false).Failed(); }, &saved},
        {"export", none, [&](Editor *e) { return !e->SaveToFile(exported.c_str(), true).Failed(); }, &exported},
    };
    // Fresh undo heaps on the countdown and no spare structure chunks, so that the blocks an edit
    // takes as the program first takes them come from the failing allocator.
    CountdownBackEnd backEnd;
    std::unique_ptr<Heap> stepHeap;
    std::unique_ptr<Heap> snapshotHeap;
    auto run = [&](const Case &c, Editor *e) {
        bool done = false;
        {
            CommandMemoryScope scope(*e);
            done = c.work(e);
        }
        if (c.file != nullptr) std::remove(c.file->c_str());
        return done;
    };
    std::string counts;
    for (const Case &c : cases)
    {
        auto prepare = [&] {
            ASSERT_NO_FATAL_FAILURE(Prepare());
            Offer({{kClipboardTextFormat, "a+\\frac{b}{c}"}});
            c.setup(editor);
            windows.messages.clear();
            static_cast<void>(ReturnFreeStructureChunks());
            editor->snapshotScratch.Free();
            stepHeap = std::make_unique<Heap>("UndoRedoState", &backEnd);
            snapshotHeap = std::make_unique<Heap>("Snapshots", &backEnd);
            editor->undoStepHeap = stepHeap.get();
            editor->snapshotHeap = snapshotHeap.get();
        };
        // The whole result, counted the second time (the first fills caches).
        std::string result;
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_NO_FATAL_FAILURE(prepare());
            CountdownAllocator::Arm(-1);
            static_cast<void>(run(c, editor));
            result = test::DumpState(editor);
            ASSERT_TRUE(windows.messages.empty()) << c.label;
        }
        int64_t failing = 0;
        for (;; ++failing)
        {
            const std::string label = std::string(c.label) + " failing at block " + std::to_string(failing);
            ASSERT_NO_FATAL_FAILURE(prepare());
            const std::string state = test::DumpState(editor);
            const bool modified = editor->modified;
            CountdownAllocator::Arm(failing);
            static_cast<void>(run(c, editor));
            const bool failed = CountdownAllocator::countdown < 0;
            CountdownAllocator::Arm(-1);
            ASSERT_EQ(test::CheckEditorInvariants(editor), "") << label;
            if (!failed) break;
            const std::string after = test::DumpState(editor);
            ASSERT_LE(windows.messages.size(), 1u) << label;
            if (after == state)
            {
                EXPECT_EQ(editor->modified, modified) << label;
                // A change refused is told.
                if (WithoutSteps(result) != WithoutSteps(state))
                {
                    ASSERT_EQ(windows.messages.size(), 1u) << label;
                }
            }
            else
            {
                // A change is made whole with its undo step, or refused.
                ASSERT_EQ(after, result) << label << "\nbefore:\n" << state;
            }
            if (!windows.messages.empty())
            {
                EXPECT_NE(windows.messages[0].find("memory"), std::string::npos) << label;
            }
        }
        counts += std::string(" ") + c.label + ":" + std::to_string(failing);
    }
    // The blocks each command takes: every one of them failed once.
    RecordProperty("blocks", counts);
    std::printf("Blocks failed one by one:%s\n", counts.c_str());
}

// A user's input reaches the editor through the shell's host as one command in its memory failure
// scope: a block that fails there changes nothing and is told, where outside any scope the program
// would end (the child of the test stands for the program).
TEST_F(MemoryFailure, AUsersInputRunsAsOneCommandWhoseFailureChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const std::string state = test::DumpState(editor);
    // The blocks come from the failing allocator, not spare pool chunks.
    static_cast<void>(ReturnFreeStructureChunks());
    editor->snapshotScratch.Free();
    // Box Equation takes its blocks inside and outside its snapshots' own scopes: each fails once.
    for (int64_t failing = 0; failing < 8; ++failing)
    {
        SCOPED_TRACE(failing);
        EXPECT_EXIT(
            {
                CountdownAllocator::Arm(failing);
                const bool done = GetShellPopupHost().RunUserInput(
                    [](void *context) { return static_cast<Editor *>(context)->RouteCommand(kMenuBoxEquation); },
                    editor);
                CountdownAllocator::Arm(-1);
                // Refused and told once, or made whole.
                const bool refused = test::DumpState(editor) == state && windows.messages.size() == 1;
                const bool whole = done && windows.messages.empty();
                std::exit(test::CheckEditorInvariants(editor).empty() && (refused || whole) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// The rows of a+b= pasted as text, four bytes each.
std::string Runs(int count)
{
    std::string runs;
    for (int i = 0; i < count; ++i) runs += "a+b=";
    return runs;
}

// 256 KiB of a+b= pasted, drawn and not saved; a paste of 1 MiB whose first new structure chunk
// finds no memory (the reserve serves it) is refused and taken back, and while its box waits a
// frame's layout runs out. The work and its history stay as they were, the frame is drawn on a later
// turn, and memory that then runs out where nothing recovers keeps the work in a recovery copy.
TEST_F(MemoryFailure, APasteRefusedWhileItsBoxWaitsOnAFrameThatRunsOutKeepsTheWork)
{
    test::FolderEnvironment environment;
    test::RecordingRenderer recording;
    ASSERT_TRUE(recording.WriteShaders());
    ASSERT_TRUE(recording.Start());
    SetRenderer(&recording.renderer);
    test::ResetTheEditor();
    editor = TheEditor;
    editor->mainWindow = test::FakeWindowSystem::kMainWindow;
    editor->SetEditMode(kEditModeMath);
    editor->AttachMainWindow(test::FakeWindowSystem::kMainWindow, 400, 300);
    Offer({{kClipboardTextFormat, Runs(65536)}});
    ASSERT_TRUE(editor->Paste());
    RenderEditorFrame();
    const std::string work = test::DumpState(editor);
    const std::string workSketch = test::SketchDocument(editor);
    Offer({{kClipboardTextFormat, Runs(262144)}});
    const std::string refusal = "There is not enough memory to paste into this equation; nothing was changed.";
    // The box's wait turn draws a frame whose layout finds no memory.
    bool laidOutInTheBox = false;
    int64_t framesInTheBox = -1;
    windows.whileShowing = [&] {
        // The first box whose paste was taken back (its equation due for layout) only.
        if (laidOutInTheBox || !editor->settings.layoutDue) return;
        laidOutInTheBox = true;
        CountdownAllocator::Arm(0);
        RenderEditorFrame();
        CountdownAllocator::Arm(-1);
        framesInTheBox = editor->counters.frames;
    };
    // A chunk refused while reading the clipboard refuses the paste before it changes anything: the
    // next chunk is refused then, until one refused by the paste's own edit takes the edit back.
    const int64_t framesBefore = editor->counters.frames;
    for (int64_t given = 0; given < 32 && !laidOutInTheBox; ++given)
    {
        SCOPED_TRACE(given);
        static_cast<void>(ReturnAllFreeStructureChunks());
        windows.messages.clear();
        CountdownAllocator::refusedSize = StructurePool::kChunkSize;
        CountdownAllocator::refusedAfter = given;
        CountdownAllocator::refusedTimes = 1;
        {
            CommandMemoryScope scope(*editor);
            EXPECT_FALSE(editor->Paste());
        }
        CountdownAllocator::refusedSize = 0;
        ASSERT_EQ(windows.messages, std::vector<std::string>{refusal});
        ASSERT_EQ(test::DumpState(editor), work) << "the equation, its selection and its history as before";
    }
    windows.whileShowing = nullptr;
    ASSERT_TRUE(laidOutInTheBox) << "no refused chunk took the paste back";
    EXPECT_EQ(framesInTheBox, framesBefore) << "the frame in the box drew nothing";
    EXPECT_TRUE(editor->modified);
    EXPECT_TRUE(GetUndrawnFrames().MainSkipped()) << "the undrawn frame is tried again";

    // The next turn tells the frame not drawn and asks for it; memory allows and it draws.
    uint64_t deadline = 0;
    EXPECT_TRUE(editor->TickAt(uint64_t(editor->lastTickTime) + 10, false, &deadline));
    // (The test's Data folder holds no fonts: that is told too.)
    EXPECT_EQ(std::count(windows.messages.begin(), windows.messages.end(), kFrameNotDrawnMessage), 1);
    RenderEditorFrame();
    EXPECT_EQ(editor->counters.frames, framesBefore + 1);
    EXPECT_FALSE(GetUndrawnFrames().MainSkipped());
    EXPECT_EQ(test::DumpState(editor), work);

    const std::vector<RecoveryPlace> places = GetRecoveryPlaces(false);
    ASSERT_FALSE(places.empty());
    const std::string stateFolder = places[0].folder.GetText();
    EXPECT_EXIT(
        {
            SetOutOfMemoryHandler(KeepWorkOnOutOfMemory);
            CountdownAllocator::Arm(0);
            static_cast<void>(MemoryAllocate(64));
        },
        ::testing::KilledBySignal(SIGABRT), "out of memory");
    const std::vector<std::string> copies = test::ListFolder(stateFolder);
    ASSERT_EQ(copies.size(), 1u) << stateFolder;
    test::ResetTheEditor();
    ASSERT_TRUE(test::LoadTestDocument(TheEditor, ReadFile(stateFolder + copies[0]).c_str(), 0, 0));
    EXPECT_TRUE(test::SketchDocument(TheEditor) == workSketch) << "the copy holds the work";
    SetRenderer(nullptr);
}

// 16 KiB of a+b= pasted and not saved; a paste of 1 MiB runs out of structure chunks and none comes
// again: its snapshot does not read back beside the equation. Where the snapshot alone does not read
// back either, nothing can go on and the program ends; its abnormal end's copy is the work, nothing
// pasted. Where the dropped equation's chunks hold the snapshot (the sanitizer build's blocks differ),
// the paste is taken back whole and the program goes on with the work.
TEST_F(MemoryFailure, APasteWhoseSnapshotReadsBackInNoMemoryEndsKeepingTheWork)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer build's paste asks for no block of the pool's chunk size: nothing runs out";
#endif
    test::FolderEnvironment environment;
    test::ResetTheEditor();
    editor = TheEditor;
    editor->mainWindow = test::FakeWindowSystem::kMainWindow;
    editor->SetEditMode(kEditModeMath);
    Offer({{kClipboardTextFormat, Runs(4096)}});
    ASSERT_TRUE(editor->Paste());
    const std::string workSketch = test::SketchDocument(editor);
    Offer({{kClipboardTextFormat, Runs(262144)}});
    const std::vector<RecoveryPlace> places = GetRecoveryPlaces(false);
    ASSERT_FALSE(places.empty());
    const std::string stateFolder = places[0].folder.GetText();
    ASSERT_TRUE(PrepareLastChanceCopy());
    EXPECT_EXIT(
        {
            // The handler, then the copy the program's fatal signal work writes.
            SetOutOfMemoryHandler([] {
                KeepWorkOnOutOfMemory();
                KeepWorkAtAbnormalEnd();
            });
            CountdownAllocator::refusedSize = StructurePool::kChunkSize;
            CountdownAllocator::refusedAfter = 4;
            {
                CommandMemoryScope scope(*editor);
                static_cast<void>(editor->Paste());
            }
            std::exit(test::SketchDocument(editor) == workSketch ? 0 : 3);
        },
        [](int status) {
            return (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
        },
        "");
    const std::vector<std::string> copies = test::ListFolder(stateFolder);
    if (copies.empty()) return;  // taken back whole: the child checked the equation is the work
    ASSERT_EQ(copies.size(), 1u) << stateFolder;
    test::ResetTheEditor();
    ASSERT_TRUE(test::LoadTestDocument(TheEditor, ReadFile(stateFolder + copies[0]).c_str(), 0, 0));
    // The copy keeps no caret.
    const auto withoutCaret = [](std::string sketch) {
        for (size_t at; (at = sketch.find("\u2038")) != std::string::npos;) sketch.erase(at, 3);
        return sketch;
    };
    EXPECT_TRUE(withoutCaret(test::SketchDocument(TheEditor)) == withoutCaret(workSketch)) << "the copy holds the work";
}

// Undo heaps whose back end gives one chunk: the next chunk or large block is refused, and the next
// block the program asks for after it fails too.
struct OneChunkBackEnd : HeapBackEnd
{
    bool given = false;
    bool refused = false;

    void *Acquire(size_t size) override
    {
        if (size == Heap::kChunkSize && !given)
        {
            given = true;
            return CountdownAllocator::Allocate(size);
        }
        refused = true;
        CountdownAllocator::Arm(0);
        return nullptr;
    }
    void Release(void *memory, size_t) override { CountdownAllocator::Release(memory); }
};

// A paste whose after-snapshot finds no memory, and whose take-back then finds none either, stands
// whole: the history was cleared, and that is what the user is told (not that nothing changed).
TEST_F(MemoryFailure, APasteWhoseUndoCannotBeKeptStandsAndSaysTheHistoryWasCleared)
{
    struct Case
    {
        const char *label;
        int32_t mode;
        std::string text;
    };
    const Case cases[] = {
        {"LaTeX", kEditModeMath, Runs(250000)},
        {"text", kEditModeText, std::string(1000000, 'w')},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(Prepare());
        editor->SetEditMode(c.mode);
        // The snapshot heap's chunk filled but for room for the snapshot before the paste.
        OneChunkBackEnd stepBackEnd;
        OneChunkBackEnd snapshotBackEnd;
        Heap stepHeap("UndoRedoState", &stepBackEnd);
        Heap snapshotHeap("Snapshots", &snapshotBackEnd);
        std::vector<void *> filler;
        for (int i = 0; i < 5; ++i) filler.push_back(AllocateMemory(snapshotHeap, 1536u << 10));
        ASSERT_FALSE(snapshotBackEnd.refused);
        editor->undoStepHeap = &stepHeap;
        editor->snapshotHeap = &snapshotHeap;
        Offer({{kClipboardTextFormat, c.text}});
        bool pasted = false;
        {
            CommandMemoryScope scope(*editor);
            pasted = editor->Paste();
        }
        CountdownAllocator::Arm(-1);
        ASSERT_TRUE(snapshotBackEnd.refused) << "the after-snapshot found room";
        EXPECT_TRUE(pasted);
        EXPECT_EQ(windows.messages, std::vector<std::string>{std::string(kUndoLostMessage)});
        EXPECT_EQ(editor->currentStep, nullptr);
        EXPECT_TRUE(editor->modified);
        EXPECT_GT(test::SketchDocument(editor).size(), c.text.size() / 2) << "the equation holds the paste";
        EXPECT_EQ(test::CheckEditorInvariants(editor), "");
        test::ResetTheEditor();
        editor = TheEditor;
        for (void *block : filler) FreeMemory(snapshotHeap, block);
    }
}

// The out-of-memory handler of the test writes a file; the program then ends.
const char *handlerFile = nullptr;
void WriteHandlerFile()
{
    if (FILE *file = std::fopen(handlerFile, "w")) std::fclose(file);
}

TEST_F(MemoryFailure, AFailureOutsideSuchWorkRunsTheHandlerThenEnds)
{
    const std::string marker = folder.File("handler-ran");
    handlerFile = marker.c_str();
    EXPECT_EXIT(
        {
            SetOutOfMemoryHandler(WriteHandlerFile);
            CountdownAllocator::Arm(0);
            static_cast<void>(MemoryAllocate(64));
        },
        ::testing::KilledBySignal(SIGABRT), "out of memory");
    EXPECT_TRUE(FileExists(marker));
}

}  // namespace
}  // namespace oq
