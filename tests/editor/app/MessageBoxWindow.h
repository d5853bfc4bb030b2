#pragma once

// The message box of the editor on the test's X display: the viewable top-level window (or window in
// a window manager's frame) with the program's title that is not one of its own windows (SDL's box has
// no class hint).
#include "XvfbDesktop.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace oq::test {

// The box among the window's viewable children, or below a child that is not the box (a window
// manager's frame), `depth` levels down at most.
inline ScreenWindow FindMessageBoxBelow(Display *display, Window window, int depth)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    ScreenWindow found;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return found;
    for (unsigned int i = 0; i < count && found.id == 0; ++i)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        // The box's WM_NAME is UTF8_STRING, which XFetchName does not give.
        XTextProperty name = {};
        bool titled = XGetWMName(display, children[i], &name) && name.value != nullptr &&
                      std::string(reinterpret_cast<const char *>(name.value), name.nitems) == "Orlendo Quist";
        if (name.value != nullptr) XFree(name.value);
        XClassHint hint = {};
        bool ours = XGetClassHint(display, children[i], &hint) && hint.res_class != nullptr &&
                    std::strcmp(hint.res_class, "OrlendoQuist") == 0;
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
        if (titled && !ours)
        {
            found.id = children[i];
            Window child = 0;
            XTranslateCoordinates(display, children[i], root, 0, 0, &found.x, &found.y, &child);
            found.width = attributes.width;
            found.height = attributes.height;
        }
        else if (!titled && depth > 0)
        {
            found = FindMessageBoxBelow(display, children[i], depth - 1);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

// The box as a top-level window, or inside a window manager's frame.
inline ScreenWindow FindMessageBox(XvfbDesktop &desktop)
{
    return FindMessageBoxBelow(desktop.display, DefaultRootWindow(desktop.display), 1);
}

// Polls every 50 ms until the message box is shown (true) or the time passes.
inline bool WaitForMessageBox(XvfbDesktop &desktop, ScreenWindow *box, int milliseconds = kProgramStartMilliseconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while ((*box = FindMessageBox(desktop)).id == 0)
    {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Clicks the box's OK button (in the middle of its bottom row) and waits until that box is gone, 30 s
// at most; a box the program shows right after it is another box.
inline bool AnswerMessageBox(XvfbDesktop &desktop, const ScreenWindow &box)
{
    return desktop.EndAndWaitGone(box.id, "mousemove --window " + std::to_string(box.id) + " " +
                                              std::to_string(box.width / 2) + " " + std::to_string(box.height - 25) +
                                              " click 1");
}

}  // namespace oq::test
