#include "editor/dialogs/Shell.h"

#include "editor/platform/ChildProcesses.h"

#include <cstdio>
#include <cstring>
#include <spawn.h>

extern char **environ;

namespace oq {

namespace {

Shell *currentShell = nullptr;

}  // namespace

bool DesktopShell::OpenWebPage(const char *address)
{
    if (address == nullptr) return false;
    const char *arguments[3] = {"xdg-open", address, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // Only descriptors 0-2 reach the browser; it runs in a session of its own.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t process = 0;
    int error = posix_spawnp(&process, "xdg-open", &actions, &attributes, const_cast<char *const *>(arguments),
                             environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
    {
        std::fprintf(stderr, "The web page could not be opened: xdg-open: %s\n", std::strerror(error));
        return false;
    }
    // Never waited for here: the loop's reaper collects it.
    RememberChildProcess(process);
    return true;
}

Shell *GetShell()
{
    static DesktopShell desktop;
    return currentShell != nullptr ? currentShell : &desktop;
}

void SetShell(Shell *shell) { currentShell = shell; }

}  // namespace oq
