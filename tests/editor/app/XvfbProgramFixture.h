#pragma once

// The fixture of the tests that run the built editor on the test process's own Xvfb server, and the
// text of a small document to start it on.
#include "editor/app/RunEditor.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorHarness.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/platform/TextBuffer.h"
#include "editor/platform/XvfbServer.h"
#include "editor/structures/StructureKinds.h"
#include "WindowScreenshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace oq::test {

class XvfbProgramFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(XvfbServer::Get().Start("1280x1024x24")) << XvfbServer::Get().error;
    }
    void SetUp() override
    {
        setenv("DISPLAY", XvfbServer::Get().display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
};

// The equation file text of a new document after typing the ASCII text.
inline std::string TypedDocumentText(const char *typed)
{
    RegisterStructureKinds();
    RegisterDrawingKinds();
    Editor *editor = ConstructTheEditor(false);
    for (const char *c = typed; *c != '\0'; ++c) static_cast<void>(editor->TypeCharacter(uint8_t(*c), 0));
    TextBuffer buffer;
    editor->document.WriteText(&buffer, kEquationFileText);
    std::string text(buffer.data != nullptr ? buffer.data : "", buffer.size);
    buffer.Free();
    DestroyTheEditorRecord();
    return text;
}

// The first line a command prints; empty when it fails.
inline std::string FirstLine(const std::string &command)
{
    char line[128] = {};
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return read ? std::string(line) : std::string();
}

// The saved document's tree as the harness sketches it.
inline std::string SketchSavedFile(const std::string &path)
{
    std::string text = ReadFile(path);
    ResetTheEditor();
    std::string sketch =
        LoadTestDocument(TheEditor, text.c_str(), 0, 0) ? SketchDocument(TheEditor) : "unreadable: " + text;
    DestroyTheEditor();
    return sketch;
}

// The one recovery copy of the program's state folder as the harness sketches it.
template <typename Program>
std::string SketchRecoveryCopy(const Program &program)
{
    std::string folder = program.folder.File("state") + "/OrlendoQuist";
    std::vector<std::string> copies = ListFolder(folder);
    if (copies.size() != 1) return std::to_string(copies.size()) + " recovery copies";
    return SketchSavedFile(folder + "/" + copies[0]);
}

// Releases the modifiers and the keys the xdotool command presses ("key a+b", "keydown a"): a command
// ended by its time limit may have left them down in the server. (A key that is up stays up.)
inline void ReleaseCommandKeys(const std::string &command)
{
    std::string keys = " ctrl shift alt super";
    std::string previous;
    for (size_t start = 0; start < command.size();)
    {
        size_t end = command.find(' ', start);
        if (end == std::string::npos) end = command.size();
        std::string word = command.substr(start, end - start);
        if ((previous == "key" || previous == "keydown") && !word.empty() && word[0] != '-')
        {
            for (char &c : word)
                if (c == '+') c = ' ';
            keys += " " + word;
        }
        previous = word;
        start = end + 1;
    }
    std::system(("timeout 20 xdotool keyup" + keys + " >/dev/null 2>&1").c_str());
}

// Runs the xdotool keyboard command ("key ctrl+s", "type --delay 60 a") on the editor's window as a
// person types: the window takes the focus, its program handles that, then the keys go through the
// server's keyboard. (Keys sent to a named window go through the keyboard only while it has the
// focus and as events sent to it otherwise, each key on its own: a focus that changes within a press
// could leave a key down in the server.) A command that fails or outlasts the seconds given leaves
// no key down. True when xdotool succeeded.
[[nodiscard]] inline bool TypeIntoWindow(const std::string &window, const std::string &command, int32_t seconds = 20)
{
    std::system(("timeout 20 xdotool windowfocus --sync " + window + " >/dev/null 2>&1").c_str());
    static_cast<void>(WaitForDrawnFrame(window, std::chrono::seconds(10)));
    if (std::system(("timeout " + std::to_string(seconds) + " xdotool " + command + " >/dev/null 2>&1").c_str()) == 0)
        return true;
    ReleaseCommandKeys(command);
    return false;
}

// Presses the keys (xdotool's names: "ctrl+s") in the editor's window.
[[nodiscard]] inline bool PressKeys(const std::string &window, const std::string &keys)
{
    return TypeIntoWindow(window, "key " + keys);
}

// Presses Ctrl+S in the editor's window and waits until the editor replaced the file at the path
// (saves write a new file over the old one: a new inode), for the time given at most.
inline bool SaveAndWait(const std::string &window, const std::string &path, std::chrono::milliseconds limit)
{
    auto inode = [&path] {
        struct stat status;
        return stat(path.c_str(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    ino_t before = inode();
    if (!PressKeys(window, "ctrl+s")) return false;
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;)
    {
        if (inode() != before) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Waits until the editor, started on the document at the path, takes keys: a Ctrl+S saves it (sent
// again every 2 s, as keys sent before the window has the focus are lost), 30 s at most. Then every
// key sent is handled (a draw request answered): a Ctrl+S sent again while a slow first one saved
// would otherwise stay queued for the caller's next keys.
inline bool WaitUntilTakingKeys(const std::string &window, const std::string &path)
{
    for (int attempt = 0; attempt < 15; ++attempt)
    {
        if (SaveAndWait(window, path, std::chrono::seconds(2))) return WaitForDrawnFrame(window);
    }
    return false;
}

// The command that prints the first shown editor window of the process, within 30 s. The search
// runs again until it finds one: it ends with an X error when a window it lists is destroyed before
// it is read, as the editor makes and drops windows while it starts.
inline std::string FindEditorWindowCommand(pid_t pid)
{
    return "timeout 30 sh -c 'until w=$(xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
           " --name \"Orlendo Quist\" 2>/dev/null | head -n 1); [ -n \"$w\" ]; do sleep 0.1; done; echo \"$w\"'";
}

// Presses Ctrl+Q in the editor's window; the program may end, and its window go, before the keys
// are released (the server's keyboard releases them all the same).
inline void PressCtrlQ(const std::string &window)
{
    static_cast<void>(PressKeys(window, "ctrl+q"));
}

// The shown editor window of the process as xdotool finds it (not one a case before left, nor its
// message box's), focused; empty when there is none within 30 s.
inline std::string FindEditorWindow(pid_t pid)
{
    std::string window = FirstLine(FindEditorWindowCommand(pid));
    while (!window.empty() && (window.back() == '\n' || window.back() == '\r')) window.pop_back();
    if (!window.empty()) std::system(("xdotool windowfocus --sync " + window + " >/dev/null 2>&1").c_str());
    return window;
}

// Starts the program on a new empty document at the path and waits until its window takes keys;
// the window's id, empty when that fails.
template <typename Program>
std::string StartOnEmptyDocument(Program &program, const std::string &path)
{
    program.SkipLeakCheckForGL();
    setenv("DISPLAY", XvfbServer::Get().display.c_str(), 1);
    if (!WriteFile(path, TypedDocumentText("")) || !program.Start({path})) return "";
    std::string window = FindEditorWindow(program.pid);
    return !window.empty() && WaitUntilTakingKeys(window, path) ? window : "";
}

// An equation file of the count of fractions a/b in one row: 400,000 take the editor some 5 s to
// open and lay out.
inline std::string ManyFractionsDocument(int count)
{
    const std::string fraction = "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } ";
    std::string equation = "Gr { Bg {} ";
    for (int i = 0; i < count; ++i) equation += fraction;
    return equation + "}\n";
}

}  // namespace oq::test
