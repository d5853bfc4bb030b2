/*
 * Provides the shell that the dialogs call: a replaceable pointer that falls back to one static
 * DesktopShell. That shell starts xdg-open as a detached process for each page.
 */
#include "editor/dialogs/Shell.h"

#include "editor/platform/ChildProcesses.h"

#include <cstdio>
#include <cstring>

namespace oq {

namespace {

Shell *currentShell = nullptr;

}  // namespace

Outcome DesktopShell::OpenWebPage(const char *address)
{
    if (address == nullptr) return Outcome::Failure();
    // Never waited for here: the loop's reaper collects it.
    int error = 0;
    // A zero result means the process could not be started; error then holds the code that
    // strerror describes.
    if (StartDetachedProcess("xdg-open", address, true, &error) == 0)
    {
        std::fprintf(stderr, "The web page could not be opened: xdg-open: %s\n", std::strerror(error));
        return Outcome::Failure();
    }
    return Outcome::Ok();
}

Shell *GetShell()
{
    static DesktopShell desktop;
    // While no shell is set, or after SetShell(nullptr), the static desktop shell is returned.
    return currentShell != nullptr ? currentShell : &desktop;
}

void SetShell(Shell *shell) { currentShell = shell; }

}  // namespace oq
