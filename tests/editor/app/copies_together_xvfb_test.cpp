// Two running editors on Xvfb share one state folder, each with an unsaved equation of its own, and end
// together: SIGTERM to both at once, or their X server ending. Each keeps a copy of its own, under the
// name its line gives, holding its own equation; the next start offers both, the first Yes opening its
// copy in its window and the second in a new editor, and those keep the two equations again.
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/app/RecoveryOffer.h"
#include "editor/app/RunEditor.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros.
#include "MessageBoxWindow.h"
#include "XvfbDesktop.h"

namespace oq {
namespace {

// The two equations, typed one into each editor.
const char *const kTyped[2] = {"y+2", "z-3"};

// The harness sketch of an equation typed as the text, as a copy of it reads back.
std::string TypedSketch(const test::EditorProgram &program, const char *typed)
{
    const std::string file = program.folder.File("typed.quist");
    static_cast<void>(test::WriteFile(file, test::TypedDocumentText(typed)));
    return test::SketchSavedFile(file);
}

// The recovery copies of the folder.
std::set<std::string> ListCopies(const std::string &folder)
{
    std::set<std::string> copies;
    for (const std::string &name : test::ListFolder(folder))
    {
        if (name.rfind("recovered-", 0) == 0) copies.insert(name);
    }
    return copies;
}

// The path the program's line says its copy went to; empty when it says none.
std::string SaidCopy(const test::EditorProgram &program)
{
    const std::string output = program.Output();
    const std::string kept = "the unsaved changes were written to ";
    const size_t at = output.find(kept);
    if (at == std::string::npos) return "";
    return output.substr(at + kept.size(), output.find('\n', at) - at - kept.size());
}

// Starts the program without a document on the display and types the text into its window. (Ink is not
// counted: the windows overlap without a window manager.)
void StartAndType(test::EditorProgram &program, const char *typed)
{
    program.SkipLeakCheckForGL();
    ASSERT_TRUE(program.Start({}));
    const std::string found = test::FindEditorWindow(program.pid);
    ASSERT_FALSE(found.empty()) << program.Output();
    const Window window = Window(std::stoul(found));
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    ASSERT_TRUE(desktop.WaitForDrawn(window)) << program.Output();
    // Taken in once typed (the copies show what it made).
    ASSERT_TRUE(desktop.TypeInto(window, std::string("type --delay 40 '") + typed + "'")) << program.Output();
}

// Two editors with the state folder of the first, each with its own equation typed.
class TwoEditors
{
public:
    TwoEditors()
    {
        // The second's folders but the first's state folder: both keep their copies there.
        setenv("XDG_STATE_HOME", programs[0].folder.File("state").c_str(), 1);
    }
    std::string StateFolder() const { return programs[0].folder.File("state/OrlendoQuist") + "/"; }
    void StartAndTypeBoth()
    {
        for (int i = 0; i < 2; ++i)
        {
            SCOPED_TRACE(kTyped[i]);
            ASSERT_NO_FATAL_FAILURE(StartAndType(programs[i], kTyped[i]));
        }
    }
    // Each program's copy: two of the folder, named as their lines say, each holding its own equation.
    void CheckCopies(int exitCode)
    {
        std::set<std::string> said;
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(programs[i].Wait(30), exitCode) << programs[i].Output();
            const std::string copy = SaidCopy(programs[i]);
            ASSERT_EQ(copy.rfind(StateFolder(), 0), 0u) << programs[i].Output();
            EXPECT_EQ(test::SketchSavedFile(copy), TypedSketch(programs[i], kTyped[i])) << programs[i].Output();
            said.insert(copy.substr(StateFolder().size()));
        }
        EXPECT_EQ(ListCopies(StateFolder()), said) << programs[0].Output() << programs[1].Output();
    }

    test::EditorProgram programs[2];
};

// The shown editor windows on the display other than the program's, with their process ids.
std::map<Window, pid_t> FindOtherEditors(pid_t program)
{
    std::map<Window, pid_t> others;
    FILE *pipe = popen("timeout 20 sh -c 'for w in $(xdotool search --all --onlyvisible --name \"^Orlendo Quist$\" "
                       "2>/dev/null); do echo $w $(xdotool getwindowpid $w 2>/dev/null); done'",
                       "r");
    if (pipe == nullptr) return others;
    unsigned long window = 0;
    long pid = 0;
    while (std::fscanf(pipe, "%lu %ld", &window, &pid) == 2)
    {
        if (pid > 0 && pid != program) others[Window(window)] = pid_t(pid);
    }
    pclose(pipe);
    return others;
}

// Whether the process has ended (gone, or a zombie nobody reaped yet).
bool HasEnded(pid_t pid)
{
    const std::string stat = test::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return stat.empty() || close == std::string::npos || stat.substr(close + 2, 1) == "Z";
}

// Answers the next question box Yes (Return) and waits until it is gone.
void AnswerYes(test::XvfbDesktop &desktop, const test::EditorProgram &program)
{
    test::ScreenWindow box;
    ASSERT_TRUE(test::WaitForMessageBox(desktop, &box)) << program.Output();
    const std::string id = std::to_string(box.id);
    ASSERT_TRUE(desktop.EndAndWaitGone(box.id, "windowfocus --sync " + id + " key Return"))
        << program.Output();
}

// The next start offers both copies: Yes to each opens the first here and the second in a new editor; a
// SIGTERM to both keeps the two equations again, in two new copies.
void CheckBothOffered(TwoEditors &editors)
{
    const std::set<std::string> before = ListCopies(editors.StateFolder());
    ASSERT_EQ(before.size(), 2u);
    test::EditorProgram &program = editors.programs[0];
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    ASSERT_TRUE(program.Start({}));
    test::XvfbDesktop desktop;
    ASSERT_TRUE(desktop.Connected());
    ASSERT_NO_FATAL_FAILURE(AnswerYes(desktop, program));
    ASSERT_NO_FATAL_FAILURE(AnswerYes(desktop, program));
    // Both recorded as offered; the new editor's window shows.
    const std::string record = editors.StateFolder() + kOfferedCopiesFile;
    const auto recorded = [&record] {
        const std::string text = test::ReadFile(record);
        const std::set<std::string> names = ParseOfferedCopies(text.data(), text.size());
        return std::set<std::string>(names.begin(), names.end());
    };
    std::map<Window, pid_t> others;
    // The new editors (of this test's display) end with the case, whatever it found.
    struct EndOthers
    {
        ~EndOthers()
        {
            for (const auto &[window, pid] : FindOtherEditors(program))
                if (!HasEnded(pid)) kill(pid, SIGKILL);
        }
        pid_t program;
    } endOthers{program.pid};
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < end && (recorded() != before || others.empty());)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        others = FindOtherEditors(program.pid);
    }
    EXPECT_EQ(recorded(), before) << program.Output();
    ASSERT_EQ(others.size(), 1u) << program.Output();
    const pid_t other = others.begin()->second;
    // Its loop runs: the copy is open there.
    EXPECT_TRUE(desktop.WaitUntilHandled(others.begin()->first)) << program.Output();
    // The opened copies are untitled and modified: the session end keeps each again.
    const std::string window = test::FindEditorWindow(program.pid);
    ASSERT_FALSE(window.empty()) << program.Output();
    ASSERT_TRUE(desktop.WaitUntilHandled(Window(std::stoul(window)))) << program.Output();
    program.Signal(SIGTERM);
    kill(other, SIGTERM);
    EXPECT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < end && !HasEnded(other);)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!HasEnded(other)) kill(other, SIGKILL);
    std::set<std::string> sketches;
    std::set<std::string> expectedSketches;
    for (int i = 0; i < 2; ++i) expectedSketches.insert(TypedSketch(program, kTyped[i]));
    for (const std::string &name : ListCopies(editors.StateFolder()))
    {
        if (before.count(name) == 0) sketches.insert(test::SketchSavedFile(editors.StateFolder() + name));
    }
    EXPECT_EQ(sketches, expectedSketches) << program.Output();
}

using CopiesTogetherXvfb = test::XvfbProgramFixture;

TEST_F(CopiesTogetherXvfb, TwoEditorsSigtermedAtOnceKeepACopyEachAndTheNextStartOffersBoth)
{
    TwoEditors editors;
    setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(editors.StartAndTypeBoth());
    for (test::EditorProgram &program : editors.programs) program.Signal(SIGTERM);
    ASSERT_NO_FATAL_FAILURE(editors.CheckCopies(kExitSuccess));
    ASSERT_NO_FATAL_FAILURE(CheckBothOffered(editors));
}

TEST_F(CopiesTogetherXvfb, TwoEditorsWhoseServerEndsKeepACopyEachAndTheNextStartOffersBoth)
{
    TwoEditors editors;
    test::XvfbServer server;
    ASSERT_TRUE(server.Start("1280x1024x24")) << server.error;
    setenv("DISPLAY", server.display.c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(editors.StartAndTypeBoth());
    server.Kill();
    ASSERT_NO_FATAL_FAILURE(editors.CheckCopies(kExitFailure));
    ASSERT_NO_FATAL_FAILURE(CheckBothOffered(editors));
}

}  // namespace
}  // namespace oq
