/*
 * Collects the X11 draw requests that SDL passes on as PropertyNotify events and answers them at
 * the end of the loop turn by writing each request's value into the drawn property of the same
 * window. HandleDrawRequestEvent interns the two atoms for the event's display, reads the
 * request's single 32-bit CARDINAL and queues display, window and value; AnswerDrawRequests writes
 * and flushes each answer, then empties the queue. Both share the pending list and the atoms, so
 * an answer uses the atom interned when its request was taken.
 */
#include "editor/platform/linux/DrawRequests.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>

#include <cstdint>
#include <vector>

namespace oq {

namespace {

// A request taken this turn: the window and the value to answer with.
struct DrawRequest
{
    Display *display;
    Window window;
    unsigned long value;
};

// Made on the first request and never freed; null until then, which AnswerDrawRequests treats as
// nothing to answer.
std::vector<DrawRequest> *pendingRequests = nullptr;

// The two atoms on the display of the last request (SDL's one connection).
Display *atomDisplay = nullptr;
Atom requestAtom = None;
Atom drawnAtom = None;

void InternAtoms(Display *display)
{
    // Atoms are interned again only when the display changes, so every event on the one connection
    // reuses them.
    if (display == atomDisplay) return;
    atomDisplay = display;
    requestAtom = XInternAtom(display, kDrawRequestProperty, False);
    drawnAtom = XInternAtom(display, kDrawnProperty, False);
}

}  // namespace

bool HandleDrawRequestEvent(const SDL_Event &event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent &x = event.syswm.msg->msg.x11.event;
    if (x.type != PropertyNotify || x.xproperty.state != PropertyNewValue) return false;
    Display *display = x.xproperty.display;
    InternAtoms(display);
    if (x.xproperty.atom != requestAtom) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    unsigned long value = 0;
    // Reads at most one item without deleting the property; Xlib hands 32-bit items back as longs,
    // hence the unsigned long read. A failed read, another format or no item leaves value 0, and
    // the request is still queued and answered with 0.
    if (XGetWindowProperty(display, x.xproperty.window, requestAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1)
        value = *reinterpret_cast<const unsigned long *>(data);
    if (data != nullptr) XFree(data);
    if (pendingRequests == nullptr) pendingRequests = new std::vector<DrawRequest>;
    pendingRequests->push_back({display, x.xproperty.window, value});
    return true;
}

void AnswerDrawRequests()
{
    if (pendingRequests == nullptr || pendingRequests->empty()) return;
    for (const DrawRequest &request : *pendingRequests)
    {
        // Replaces the drawn property with the request's value as one 32-bit CARDINAL; the flush
        // sends it at once instead of with the next request to the server.
        XChangeProperty(request.display, request.window, drawnAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&request.value), 1);
        XFlush(request.display);
    }
    pendingRequests->clear();
}

}  // namespace oq
