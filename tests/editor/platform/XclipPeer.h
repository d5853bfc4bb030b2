#pragma once

// xclip as the independent clipboard peer of the Xvfb tests: started with its input and output
// redirected to files while the caller's loop serves our side of the clipboard.
#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char **environ;

namespace oq::test {

// Starts a program with stdin and stdout redirected to files (none: inherited); 0 on failure.
inline pid_t Spawn(const std::vector<std::string> &arguments, const std::string &input = {},
                   const std::string &output = {})
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    if (!output.empty())
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char *> argv;
    for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : 0;
}

inline void Stop(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Runs the turn until the child exits; its exit status, or -1 after 20 s (it is stopped then).
template <typename Turn>
int ServeUntilExit(pid_t pid, Turn turn)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline)
    {
        turn();
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Stop(pid);
    return -1;
}

// xclip -o of one CLIPBOARD target into the file, served by the turn; false when xclip failed.
template <typename Turn>
bool XclipOut(const char *target, const std::string &output, Turn turn)
{
    pid_t pid = Spawn({"xclip", "-selection", "clipboard", "-o", "-t", target}, {}, output);
    return pid != 0 && ServeUntilExit(pid, turn) == 0;
}

// Starts a program that takes CLIPBOARD (its stdin from the input file, if any) and waits (10 s at
// most) until the connection sees it own the selection; 0 when it cannot start.
inline pid_t SpawnClipboardOwner(const std::vector<std::string> &arguments, Display *connection,
                                 const std::string &input = {})
{
    Atom selection = XInternAtom(connection, "CLIPBOARD", False);
    Window before = XGetSelectionOwner(connection, selection);
    pid_t pid = Spawn(arguments, input);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid != 0 && std::chrono::steady_clock::now() < deadline)
    {
        Window owner = XGetSelectionOwner(connection, selection);
        if (owner != None && owner != before) break;
        usleep(10000);
    }
    return pid;
}

// Starts xclip owning CLIPBOARD with the input file's bytes under the target, as SpawnClipboardOwner.
inline pid_t XclipIn(const char *target, const std::string &input, Display *connection)
{
    return SpawnClipboardOwner({"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i"}, connection, input);
}

// The lines of xclip's output (TARGETS prints one name a line), sorted.
inline std::vector<std::string> SortedLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace oq::test
