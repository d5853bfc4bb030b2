/*
 * Raw Xlib helpers for the window-manager side of modal dialogs: telling whether a live EWMH
 * window manager runs, finding a client window by its transient owner or its process id, marking
 * or adopting a window as an owner's modal dialog, and bringing a window to the front. Where a
 * manager runs, requests go to it as client messages sent to the root; without one, the window or
 * its properties are changed directly. Both searches go through FindClient, which reads the
 * manager's _NET_CLIENT_LIST, else the root's children. A null display makes every public function
 * return false or 0, or do nothing.
 */
#include "editor/platform/linux/ModalWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>

namespace oq {

namespace {

// The window named by the window's _NET_SUPPORTING_WM_CHECK; 0 when none.
Window NamedCheckWindow(Display *display, Window window)
{
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    Window named = 0;
    // Only one 32-bit item of type WINDOW counts; any other type, format or count leaves the
    // result 0.
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && count == 1 && format == 32)
        named = Window(*reinterpret_cast<unsigned long *>(data));
    // Freed whether or not the property matched, since a read of the wrong format still hands back
    // data.
    if (data != nullptr) XFree(data);
    return named;
}

bool IsMapped(Display *display, Window window)
{
    XWindowAttributes attributes;
    // IsViewable needs the window and all its ancestors mapped; a gone window fails the request
    // and counts as unmapped.
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// A client message about the window to the window manager, as the window manager specification asks.
void AskWindowManager(Display *display, Window window, const char *type, std::array<long, 5> data)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    for (size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
    // Sent to the root with the substructure masks, where the manager selects redirection, so it
    // receives the message; the window is not a target itself.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// The viewable client windows: the window manager's list, else the root's children. Each window
// whose test holds: the last one; 0 when none.
template <typename Test>
Window FindClient(Display *display, Test test)
{
    Window *windows = nullptr;
    unsigned long count = 0;
    bool listed = false;
    unsigned char *data = nullptr;
    if (HasWindowManager(display))
    {
        Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
        Atom type = 0;
        int format = 0;
        unsigned long after = 0;
        // The length is in 32-bit units, so at most 4096 clients are read; a longer list is cut
        // off.
        listed = XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 4096, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
                 format == 32 && data != nullptr;
        windows = reinterpret_cast<Window *>(data);
    }
    Window *children = nullptr;
    // With no manager or an unreadable list, any data a failed read returned is freed before the
    // root's children stand in for the client list.
    if (!listed)
    {
        if (data != nullptr) XFree(data);
        data = nullptr;
        Window root = 0;
        Window parent = 0;
        unsigned int childCount = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &childCount) == 0) return 0;
        windows = children;
        count = childCount;
    }
    Window found = 0;
    // A later match overwrites an earlier one, so the last window in list order that passes both
    // checks is returned.
    for (unsigned long i = 0; i < count; ++i)
    {
        if (test(windows[i]) && IsMapped(display, windows[i])) found = windows[i];
    }
    if (data != nullptr) XFree(data);
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

bool HasWindowManager(Display *display)
{
    // A window manager that died leaves the root's name of a window that is gone.
    if (display == nullptr) return false;
    Window check = NamedCheckWindow(display, DefaultRootWindow(display));
    // A live manager's check window names itself; after the manager died, the root's window is
    // gone or no longer names itself, and the answer is false.
    return check != 0 && NamedCheckWindow(display, check) == check;
}

bool KeyboardFocusAmong(Display *display, const unsigned long *windows, size_t count)
{
    if (display == nullptr) return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // No focus, pointer-root focus or focus on the root counts as among the windows: no other
    // client holds the keyboard.
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display)) return true;
    for (size_t i = 0; i < count; ++i)
    {
        if (windows[i] != 0 && windows[i] == focus) return true;
    }
    return false;
}

void MarkModalWindow(Display *display, unsigned long window, unsigned long owner)
{
    if (display == nullptr || window == 0) return;
    if (owner != 0) XSetTransientForHint(display, window, owner);
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    // The modal state is appended to any states already set, while the window type is replaced by
    // DIALOG alone.
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeAppend, reinterpret_cast<unsigned char *>(&modal),
                    1);
    Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&dialog),
                    1);
    // Flushed so the server gets the hints now rather than with the next request that happens to
    // be sent.
    XFlush(display);
}

unsigned long FindTransientWindow(Display *display, unsigned long owner)
{
    if (display == nullptr || owner == 0) return 0;
    return FindClient(display, [display, owner](Window window) {
        Window over = 0;
        // A window without WM_TRANSIENT_FOR makes the call return 0 and never matches.
        return XGetTransientForHint(display, window, &over) != 0 && over == owner;
    });
}

unsigned long FindProcessWindow(Display *display, long process)
{
    if (display == nullptr || process <= 0) return 0;
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    return FindClient(display, [display, pidAtom, process](Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        bool match = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                        &after, &data) == Success &&
                     data != nullptr && format == 32 && count == 1 &&
                     long(*reinterpret_cast<unsigned long *>(data)) == process;
        if (data != nullptr) XFree(data);
        return match;
    });
}

bool WindowExists(Display *display, unsigned long window)
{
    // A gone window's BadWindow is ignored (XErrorHandlers.h): the request fails.
    XWindowAttributes attributes;
    // XGetWindowAttributes returns 0 for a window the server no longer has.
    return display != nullptr && window != 0 && XGetWindowAttributes(display, window, &attributes) != 0;
}

void AdoptModalWindow(Display *display, unsigned long window, unsigned long owner)
{
    if (display == nullptr || window == 0 || owner == 0) return;
    Window over = 0;
    // A window already transient for this owner is left alone: no hint is rewritten and no message
    // is sent again.
    if (XGetTransientForHint(display, window, &over) != 0 && over == owner) return;
    XSetTransientForHint(display, window, owner);
    // 1: add; 2: as a pager asks.
    if (HasWindowManager(display))
        AskWindowManager(display, window, "_NET_WM_STATE",
                         {1, long(XInternAtom(display, "_NET_WM_STATE_MODAL", False)), 0, 2, 0});
    XFlush(display);
}

void ActivateWindow(Display *display, unsigned long window)
{
    if (display == nullptr || window == 0) return;
    // As a pager asks: no focus-stealing prevention applies.
    if (HasWindowManager(display)) AskWindowManager(display, window, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0, 0, 0});
    else
    {
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    XFlush(display);
}

}  // namespace oq
