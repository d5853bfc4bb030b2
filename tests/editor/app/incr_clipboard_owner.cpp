// Stands in for another program's clipboard owner in the paste tests: owns CLIPBOARD, lists
// UTF8_STRING and sends it by INCR, "a+b=" in chunks of 4 KiB, as many as the first argument says;
// then it stops sending: "stall" (the second argument) sends nothing more, "die" kills itself when
// the requestor asks for the next chunk. It gives up after 60 s.
#include "editor/platform/ClipboardPeers.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

using oq::test::AnswerRequest;

int main(int argc, char **argv)
{
    if (argc != 3) return 2;
    const int chunks = std::atoi(argv[1]);
    const bool dies = std::strcmp(argv[2], "die") == 0;
    Display *connection = XOpenDisplay(nullptr);
    if (connection == nullptr) return 1;
    // Errors about a requestor that went are not the test's concern.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    Window window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(connection, "CLIPBOARD", False);
    const Atom targets = XInternAtom(connection, "TARGETS", False);
    const Atom text = XInternAtom(connection, "UTF8_STRING", False);
    const Atom incr = XInternAtom(connection, "INCR", False);
    XSetSelectionOwner(connection, clipboard, window, CurrentTime);
    XFlush(connection);
    std::string chunk;
    while (chunk.size() < 4096) chunk += "a+b=";
    Window requestor = None;
    Atom property = None;
    int sent = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end)
    {
        pollfd descriptor = {ConnectionNumber(connection), POLLIN, 0};
        poll(&descriptor, 1, 100);
        while (XPending(connection) > 0)
        {
            XEvent event;
            XNextEvent(connection, &event);
            if (event.type == SelectionRequest)
            {
                const XSelectionRequestEvent &request = event.xselectionrequest;
                if (request.target == targets)
                {
                    const Atom list[] = {targets, text};
                    XChangeProperty(connection, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char *>(list), 2);
                    AnswerRequest(connection, request, request.property);
                    continue;
                }
                if (request.target != text)
                {
                    AnswerRequest(connection, request, None);
                    continue;
                }
                requestor = request.requestor;
                property = request.property;
                sent = 0;
                XSelectInput(connection, requestor, PropertyChangeMask);
                long size = long(chunk.size()) * (chunks + 1);
                XChangeProperty(connection, requestor, property, incr, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(&size), 1);
                AnswerRequest(connection, request, property);
            }
            else if (event.type == PropertyNotify && event.xproperty.window == requestor &&
                     event.xproperty.atom == property && event.xproperty.state == PropertyDelete)
            {
                if (sent == chunks)
                {
                    if (dies) raise(SIGKILL);
                    continue;
                }
                ++sent;
                XChangeProperty(connection, requestor, property, text, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(chunk.data()), int(chunk.size()));
                XFlush(connection);
            }
        }
    }
    XCloseDisplay(connection);
    return 0;
}
