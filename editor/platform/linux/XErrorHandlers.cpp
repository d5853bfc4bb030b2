#include "editor/platform/linux/XErrorHandlers.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <tuple>

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace oq {

namespace {

std::atomic<DisplayLostAction> displayLost{nullptr};
std::atomic<int32_t> errorsSeen{0};
std::atomic<int32_t> errorsOfNote{0};

// The connections kept on their loss, each with the flag its loss sets.
struct KeptConnection
{
    std::atomic<Display *> connection{nullptr};
    std::atomic<std::atomic<bool> *> lost{nullptr};
};
KeptConnection keptConnections[4];

// Resources a client may name after another client or the server destroyed them.
bool IsVanishedResource(unsigned char code)
{
    return code == BadWindow || code == BadDrawable || code == BadPixmap;
}

int OnXError(Display *display, XErrorEvent *error)
{
    errorsSeen.fetch_add(1);
    if (IsVanishedResource(error->error_code)) return 0;
    errorsOfNote.fetch_add(1);
    static std::mutex lock;
    static std::set<std::tuple<int, int, int>> written;
    std::lock_guard<std::mutex> guard(lock);
    if (!written.insert({error->error_code, error->request_code, error->minor_code}).second) return 0;
    // Xlib's text of the code is read from its tables: no request.
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof(text));
    std::fprintf(stderr, "Orlendo Quist: X error ignored: %s (request %d.%d, resource 0x%lx)\n", text,
                 int(error->request_code), int(error->minor_code), error->resourceid);
    std::fflush(stderr);
    return 0;
}

int OnXIOError(Display *display)
{
    for (KeptConnection &kept : keptConnections)
    {
        if (kept.connection.load() != display) continue;
        if (std::atomic<bool> *lost = kept.lost.load()) lost->store(true);
        // Xlib then calls the connection's own exit handler, which returns.
        return 0;
    }
    EndForLostDisplay("Orlendo Quist: the connection to the X server was lost\n");
}

// Xlib's last step for a kept connection: the process goes on, the connection's calls fail.
void KeepGoing(Display *, void *) {}

}  // namespace

void EndForLostDisplay(const char *line)
{
    // Once: a second connection failing while the action runs ends at once.
    static std::atomic<bool> entered{false};
    if (!entered.exchange(true))
    {
        // The one thing left to say; a stderr that cannot take it changes nothing.
        static_cast<void>(write(STDERR_FILENO, line, std::strlen(line)));
        if (DisplayLostAction action = displayLost.load()) action();
    }
    // Xlib's exit would run the exit handlers, which call into SDL and the lost connection.
    _exit(1);
}

void InstallXErrorHandlers()
{
    XSetErrorHandler(&OnXError);
    XSetIOErrorHandler(&OnXIOError);
}

bool KeepOnConnectionLoss(Display *connection, std::atomic<bool> *lost)
{
    for (KeptConnection &kept : keptConnections)
    {
        Display *none = nullptr;
        if (!kept.connection.compare_exchange_strong(none, connection)) continue;
        kept.lost.store(lost);
        XSetIOErrorExitHandler(connection, &KeepGoing, nullptr);
        return true;
    }
    return false;
}

void ForgetConnection(Display *connection)
{
    for (KeptConnection &kept : keptConnections)
    {
        if (kept.connection.load() != connection) continue;
        kept.lost.store(nullptr);
        kept.connection.store(nullptr);
    }
}

void SetDisplayLostAction(DisplayLostAction action) { displayLost.store(action); }

int32_t XErrorsSeen() { return errorsSeen.load(); }

int32_t XErrorsOfNote() { return errorsOfNote.load(); }

}  // namespace oq
