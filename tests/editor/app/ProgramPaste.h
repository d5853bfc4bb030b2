#pragma once

// Another program's copy pasted into the running editor: xclip owns the clipboard with the text,
// xdotool presses Ctrl+V, then Ctrl+S saves.
#include "XvfbProgramFixture.h"

#include "ChildProcessList.h"
#include "editor/fonts/FolderFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// Last: Xlib's macros (None, Bool) would break the headers above.
#include "editor/platform/XclipPeer.h"

namespace oq::test {

// Pastes the UTF-8 text into the editor's window and waits until the editor saved the document at
// the path (the text waits in a file beside it); false when a step failed.
[[nodiscard]] inline bool PasteTextAndSave(const std::string &window, const std::string &path, const std::string &text)
{
    Display *probe = XOpenDisplay(nullptr);
    if (probe == nullptr) return false;
    const std::string input = path + ".clip";
    pid_t xclip = WriteFile(input, text) ? XclipIn("UTF8_STRING", input, probe) : 0;
    bool saved = xclip != 0 && PressKeys(window, "ctrl+v") && SaveAndWait(window, path, std::chrono::seconds(30));
    if (xclip != 0) Stop(xclip);
    XCloseDisplay(probe);
    return saved;
}

// Whether a child of the program (its message box) shows the words, its lines joined.
inline bool BoxShows(pid_t program, const std::string &words)
{
    for (pid_t child : ChildProcesses(program, ""))
    {
        std::string arguments = ProcessCommandLine(child);
        std::replace(arguments.begin(), arguments.end(), '\n', ' ');
        if (arguments.find(words) != std::string::npos) return true;
    }
    return false;
}

}  // namespace oq::test
