// Work that the session end interrupts (the watcher sets the flag from its thread) gives up at once:
// a copy, a paste, a save and each export change nothing, write nothing and tell nothing, so the
// session end that follows keeps the document as it was before the step; cleared, the same work runs.
#include "ClipboardFixture.h"

#include "base/Memory.h"
#include "editor/app/MainWindowProc.h"
#include "editor/app/SessionState.h"
#include "editor/editing/EditorHarness.h"
#include "editor/platform/ShellServices.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace oq {
namespace {

class SessionEndWork : public test::ClipboardFixture
{
protected:
    void TearDown() override
    {
        SetScopedWorkInterrupted(false);
        ClipboardFixture::TearDown();
    }
};

TEST_F(SessionEndWork, InterruptedWorkChangesNothingAndSaysNothing)
{
    std::string equation = "Gr { Bg {} ";
    for (int i = 0; i < 50; ++i)
        equation += "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } ";
    equation += "}";
    struct Case
    {
        const char *label;
        const char *format;  // what the clipboard offers for a paste
        std::string file;    // what the work writes
    };
    const std::vector<Case> cases = {
        {"copy", nullptr, ""},
        {"LaTeX paste", kClipboardTextFormat, ""},
        {"equation paste", kEquationClipboardFormat, ""},
        {"save", nullptr, folder.File("x.quist")},
        {"SVG export", nullptr, folder.File("x.svg")},
        {"PDF export", nullptr, folder.File("x.pdf")},
        {"EMF export", nullptr, folder.File("x.emf")},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(test::LoadTestDocument(editor, "Gr { Bg {} Sb {s{\"x\"}} }\n", 0, 0));
        ASSERT_TRUE(test::LayoutTestDocument(editor));
        editor->SelectAll();
        Offer({{c.format != nullptr ? c.format : kClipboardTextFormat,
                c.format == kEquationClipboardFormat ? equation : std::string("\\frac{1}{2}+y")}});
        auto work = [&] {
            if (!c.file.empty()) return !editor->SaveToFile(c.file.c_str(), false).Failed();
            if (c.format != nullptr) return editor->Paste();
            return !editor->CopySelection().Failed();
        };
        const std::string state = test::DumpState(editor);
        const std::vector<std::string> names = FormatNames();

        SetScopedWorkInterrupted(true);
        EXPECT_FALSE(work());
        SetScopedWorkInterrupted(false);
        EXPECT_EQ(test::DumpState(editor), state);
        EXPECT_EQ(FormatNames(), names);
        EXPECT_EQ(windows.messages.size(), 0u);
        if (!c.file.empty())
        {
            EXPECT_FALSE(std::filesystem::exists(c.file));
            EXPECT_TRUE(test::ListFolder(folder.Path()).empty());
        }

        EXPECT_TRUE(work());
        EXPECT_TRUE(windows.messages.empty());
        if (!c.file.empty())
        {
            EXPECT_TRUE(std::filesystem::exists(c.file));
            std::remove(c.file.c_str());
        }
    }
}

// A paste that gives way to the session end or adds nothing puts the document back and leaves it as
// modified as it was: the session end then keeps no recovery copy of the saved file, nor of the
// empty equation. A change that is not saved is kept.
TEST_F(SessionEndWork, APasteThatChangesNothingLeavesNoRecoveryCopy)
{
    setenv("XDG_STATE_HOME", folder.File("state").c_str(), 1);
    const std::string copies = folder.File("state") + "/OrlendoQuist";
    const std::string saved = folder.File("saved.quist");
    struct Case
    {
        const char *label;
        bool titled;  // the document is a saved file, else the untitled empty equation
        const char *latex;
        bool interrupted;
    };
    const Case cases[] = {
        {"interrupted paste into a saved file", true, "\\frac{1}{2}+y", true},
        {"empty paste into a saved file", true, "{}", false},
        {"empty paste into the empty equation", false, "{}", false},
        {"interrupted paste into the empty equation", false, "x+y", true},
    };
    auto endSession = [&] {
        EndSession(*editor);
        SetSessionEnding(false);
        SetQuitRequested(false);
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(test::LoadTestDocument(editor, c.titled ? "Gr { Bg {} Sb {s{\"x\"}} }\n" : "Gr { Bg {} }\n", 0, 0));
        editor->documentPath = TextString();
        if (c.titled)
        {
            ASSERT_FALSE(editor->SaveToFile(saved.c_str(), false).Failed());
            editor->SetDocumentPath(saved.c_str());
        }
        editor->modified = false;
        const std::string state = test::DumpState(editor);
        Offer({{kClipboardTextFormat, c.latex}});
        SetScopedWorkInterrupted(c.interrupted);
        static_cast<void>(editor->Paste());
        SetScopedWorkInterrupted(false);
        EXPECT_EQ(test::DumpState(editor), state);
        EXPECT_FALSE(editor->modified);
        endSession();
        EXPECT_TRUE(test::ListFolder(copies).empty());
        // Modified but equal to its file, or the empty equation: nothing to keep either.
        editor->modified = true;
        endSession();
        EXPECT_TRUE(test::ListFolder(copies).empty());
    }
    EXPECT_TRUE(editor->TypeCharacter('z', 0));
    endSession();
    EXPECT_EQ(test::ListFolder(copies).size(), 1u);
    unsetenv("XDG_STATE_HOME");
}

// An open that the session end interrupts opens nothing: the document, its path and the title stay,
// and nothing is told; cleared, the same file opens.
TEST_F(SessionEndWork, AnInterruptedOpenOpensNothing)
{
    std::string equation = "Gr { Bg {} ";
    for (int i = 0; i < 5000; ++i) equation += "Sb {s{\"ab\"}} Fr { Gr (t='numr') { Bg {} } Gr (t='dnom') { Bg {} } } ";
    equation += "}\n";
    const std::vector<std::string> files = {folder.File("open.quist"), folder.File("open.svg")};
    ASSERT_TRUE(test::WriteFile(files[0], equation));
    ASSERT_TRUE(test::WriteFile(files[1], "<svg>\n<!--\n" + equation + "-->\n</svg>\n"));
    for (const std::string &file : files)
    {
        SCOPED_TRACE(file);
        ASSERT_TRUE(test::LoadTestDocument(editor, "Gr { Bg {} Sb {s{\"x\"}} }\n", 0, 0));
        const std::string state = test::DumpState(editor);
        const std::string path(editor->documentPath.GetText());

        SetScopedWorkInterrupted(true);
        EXPECT_TRUE(editor->OpenEquationFile(file.c_str()).Failed());
        SetScopedWorkInterrupted(false);
        EXPECT_EQ(test::DumpState(editor), state);
        EXPECT_EQ(std::string(editor->documentPath.GetText()), path);
        EXPECT_TRUE(windows.messages.empty());

        EXPECT_FALSE(editor->OpenEquationFile(file.c_str()).Failed());
        EXPECT_NE(test::DumpState(editor), state);
        EXPECT_EQ(std::string(editor->documentPath.GetText()), file);
    }
}

// Watches a file for being opened; Opened reads the events so far without waiting.
class OpenWatch
{
public:
    explicit OpenWatch(const std::string &path)
    {
        descriptor = inotify_init1(IN_NONBLOCK);
        if (descriptor >= 0) inotify_add_watch(descriptor, path.c_str(), IN_OPEN);
    }
    ~OpenWatch()
    {
        if (descriptor >= 0) close(descriptor);
    }
    bool Watching() const { return descriptor >= 0; }
    bool Opened() const
    {
        alignas(inotify_event) char events[4096];
        return read(descriptor, events, sizeof(events)) > 0;
    }
    int descriptor = -1;
};

// The program's allocator that counts its blocks and sets the session end's flag at the one named.
struct InterruptingAllocator
{
    static inline int64_t blocks = 0;
    static inline int64_t interruptAt = -1;
    static inline bool interruptedAtFirst = false;  // whether the flag was set at the first block
    static void *Allocate(size_t size)
    {
        if (++blocks == interruptAt) SetScopedWorkInterrupted(true);
        if (blocks == 1) interruptedAtFirst = ScopedWorkInterrupted();
        return ::operator new(size, std::nothrow);
    }
    static void Release(void *block) { ::operator delete(block); }
};

// An open asked for after the session end began does not touch the file; one whose read the session
// end interrupts parses nothing (the watcher's thread sets the flag as the file is opened; a read
// of 64 MB gives it the time); one interrupted in its parse stops within a few thousand structures.
// The parse's blocks are counted on the program's allocator.
TEST_F(SessionEndWork, AnOpenGivesWayBeforeReadingAndBeforeParsing)
{
    std::string equation = "Gr { Bg {} ";
    for (int i = 0; i < 20000; ++i) equation += "Sb {s{\"ab\"}} Fr { Gr (t='numr') { Bg {} } Gr (t='dnom') { Bg {} } } ";
    equation += "}\n";
    equation.append(size_t(64) << 20, ' ');
    const std::string file = folder.File("open.quist");
    ASSERT_TRUE(test::WriteFile(file, equation));
    ASSERT_TRUE(test::LoadTestDocument(editor, "Gr { Bg {} Sb {s{\"x\"}} }\n", 0, 0));
    const std::string state = test::DumpState(editor);

    {
        SCOPED_TRACE("asked for after the session end");
        OpenWatch watch(file);
        ASSERT_TRUE(watch.Watching());
        SetScopedWorkInterrupted(true);
        EXPECT_TRUE(editor->OpenEquationFile(file.c_str()).Failed());
        SetScopedWorkInterrupted(false);
        EXPECT_FALSE(watch.Opened());
    }
    {
        SCOPED_TRACE("the session end during the read");
        // A watcher that wakes only after the parse began proves nothing: the read is tried again.
        bool late = true;
        for (int attempt = 0; attempt < 5 && late; ++attempt)
        {
            OpenWatch watch(file);
            ASSERT_TRUE(watch.Watching());
            std::thread watcher([&] {
                pollfd descriptor = {watch.descriptor, POLLIN, 0};
                if (poll(&descriptor, 1, 60000) > 0) SetScopedWorkInterrupted(true);
            });
            // What the open gives back at its end is given back before it.
            static_cast<void>(ReturnFreeStructureChunks());
            static_cast<void>(ReturnFreeMemoryManagerPages());
            InterruptingAllocator::blocks = 0;
            InterruptingAllocator::interruptAt = -1;
            InterruptingAllocator::interruptedAtFirst = false;
            SetAllocator(InterruptingAllocator::Allocate, InterruptingAllocator::Release);
            bool failed = editor->OpenEquationFile(file.c_str()).Failed();
            SetAllocator(nullptr, nullptr);
            watcher.join();
            SetScopedWorkInterrupted(false);
            late = InterruptingAllocator::blocks != 0 && !InterruptingAllocator::interruptedAtFirst;
            if (!late)
            {
                EXPECT_TRUE(failed);
                EXPECT_EQ(InterruptingAllocator::blocks, 0);
            }
            // So late that the file opened: the document is put back.
            else if (!failed)
            {
                ASSERT_TRUE(test::LoadTestDocument(editor, "Gr { Bg {} Sb {s{\"x\"}} }\n", 0, 0));
            }
        }
        EXPECT_FALSE(late);
    }
    {
        SCOPED_TRACE("the session end at the parse's first block");
        // The blocks of the whole open, then of one interrupted at its first block.
        auto count = [&](int64_t interruptAt, bool *failed) {
            static_cast<void>(ReturnFreeStructureChunks());
            static_cast<void>(ReturnFreeMemoryManagerPages());
            InterruptingAllocator::blocks = 0;
            InterruptingAllocator::interruptAt = interruptAt;
            SetAllocator(InterruptingAllocator::Allocate, InterruptingAllocator::Release);
            *failed = editor->OpenEquationFile(file.c_str()).Failed();
            SetAllocator(nullptr, nullptr);
            SetScopedWorkInterrupted(false);
            return InterruptingAllocator::blocks;
        };
        bool failed = true;
        int64_t whole = count(-1, &failed);
        EXPECT_FALSE(failed);
        ASSERT_TRUE(test::LoadTestDocument(editor, "Gr { Bg {} Sb {s{\"x\"}} }\n", 0, 0));
        int64_t interrupted = count(1, &failed);
        EXPECT_TRUE(failed);
        // A check every few thousand structures: a small part of the whole.
        EXPECT_LT(interrupted * 4, whole) << interrupted << " of " << whole;
    }
    EXPECT_EQ(test::DumpState(editor), state);
    EXPECT_TRUE(windows.messages.empty());
}

// A picture asked for after the session end began is not made.
TEST_F(SessionEndWork, APictureAskedForDuringTheSessionEndIsWithdrawn)
{
    ASSERT_TRUE(test::LoadTestDocument(editor, "Gr { Bg {} Sb {s{\"x\"}} }\n", 0, 0));
    editor->SelectAll();
    ASSERT_TRUE(editor->CopySelection());
    SetScopedWorkInterrupted(true);
    std::string bytes;
    EXPECT_FALSE(FindFormat(kSvgClipboardFormat, &bytes));
    SetScopedWorkInterrupted(false);
    EXPECT_TRUE(FindFormat(kClipboardTextFormat, &bytes));
    EXPECT_TRUE(windows.messages.empty());
}

}  // namespace
}  // namespace oq
