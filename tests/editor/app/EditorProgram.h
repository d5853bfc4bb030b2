#pragma once

// The built editor program as a child process: HOME and the XDG folders in a temporary folder, its
// standard output and error kept in a file there, the leak suppressions of SDL, Xlib and Mesa given
// to it (for sanitizer builds), a signal sent while it runs and a wait with a time limit.
#include "editor/fonts/FolderFiles.h"
#include "support/MesaLeakSuppressions.h"
#include "support/ProcessFiles.h"
#include "support/TempDirectory.h"
#include "support/BuildFolders.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace oq::test {

class EditorProgram
{
public:
    EditorProgram()
    {
        setenv("HOME", folder.File("home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
        setenv("XDG_DATA_HOME", folder.File("data").c_str(), 1);
        setenv("XDG_STATE_HOME", folder.File("state").c_str(), 1);
        // The temporary directory too (a recovery copy may go there): put back at the end.
        if (const char *temporary = std::getenv("TMPDIR")) savedTemporary = temporary;
        setenv("TMPDIR", temporary.Path().c_str(), 1);
        setenv("ORLENDOQUIST_DPI", "96", 1);
        // A fatal message box on a real display would wait for a click; Xvfb tests set their own.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::string suppressions = folder.File("lsan.supp");
        static_cast<void>(WriteFile(suppressions, "leak:libSDL2\nleak:libX11\nleak:libxcb\nleak:libdbus\n"
                                                  OQ_MESA_LEAK_SUPPRESSIONS));
        setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
    }
    ~EditorProgram()
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (savedTemporary) setenv("TMPDIR", savedTemporary->c_str(), 1);
        else unsetenv("TMPDIR");
    }
    EditorProgram(const EditorProgram &) = delete;
    EditorProgram &operator=(const EditorProgram &) = delete;

    // For runs that start GL: SDL unloads Mesa's driver at exit, before the leak check, so its
    // leaks have no module to be suppressed by; leak detection is off for the child (in-process
    // start-up tests check the editor's own leaks).
    void SkipLeakCheckForGL() { setenv("LSAN_OPTIONS", "detect_leaks=0", 1); }

    // Starts the program with the arguments in the working folder (the temporary folder when empty).
    bool Start(const std::vector<std::string> &arguments, const std::string &workingFolder = "")
    {
        std::vector<char *> argv;
        std::vector<std::string> before = launcher;
        for (std::string &argument : before) argv.push_back(argument.data());
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string &argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::string log = folder.File("output.txt");
        std::string cwd = workingFolder.empty() ? folder.Path() : workingFolder;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        int result = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0) pid = 0;
        return result == 0;
    }

    void Signal(int signal) const
    {
        if (pid > 0) kill(pid, signal);
    }

    // The exit code; -1 when it did not exit normally or not within the limit (then it is killed).
    int Wait(int seconds)
    {
        if (pid <= 0) return -1;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        rusage usage{};
        while (wait4(pid, &status, WNOHANG, &usage) == 0)
        {
            if (std::chrono::steady_clock::now() > end)
            {
                kill(pid, SIGKILL);
                wait4(pid, &status, 0, &usage);
                pid = 0;
                endProcessorSeconds = GetSeconds(usage);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid = 0;
        endProcessorSeconds = GetSeconds(usage);
        endSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Processor seconds the running program has used so far, all its threads together (0 when it
    // does not run). Unlike wall time, a busy machine does not stretch it.
    double GetProcessorSeconds() const
    {
        if (pid <= 0) return 0;
        return ReadProcessorSeconds("/proc/" + std::to_string(pid) + "/stat");
    }

    // The same for one thread of the running program (the process id: its main thread).
    double GetThreadProcessorSeconds(pid_t thread) const
    {
        if (pid <= 0) return 0;
        return ReadProcessorSeconds("/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread) + "/stat");
    }

    // Bytes of memory the running program holds resident (0 when it does not run).
    size_t GetResidentBytes() const
    {
        if (pid <= 0) return 0;
        const std::string statm = ReadProcessFile(pid, "statm");
        const size_t blank = statm.find(' ');
        if (blank == std::string::npos) return 0;
        return size_t(std::strtoull(statm.c_str() + blank + 1, nullptr, 10)) * size_t(sysconf(_SC_PAGESIZE));
    }

    // The processor seconds of a stat file of /proc (0 when it cannot be read).
    static double ReadProcessorSeconds(const std::string &path)
    {
        // The fields after the command's closing parenthesis start at the third; utime and stime
        // are the fourteenth and fifteenth, in clock ticks.
        const std::vector<std::string> fields = ReadStatFields(path);
        if (fields.size() < 13) return 0;
        const double ticks = std::strtod(fields[11].c_str(), nullptr) + std::strtod(fields[12].c_str(), nullptr);
        return ticks / double(sysconf(_SC_CLK_TCK));
    }

    static double GetSeconds(const rusage &usage)
    {
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }

    // Processor seconds the program had used when Wait saw it end.
    double GetEndProcessorSeconds() const { return endProcessorSeconds; }

    // Whether the program still runs.
    bool Running() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

    // Where each of the program's threads stands (a debugger's backtraces, when one is installed),
    // for the message of a test that found the program not answering.
    // Each of `values` (expressions in the program's terms) is printed before the stacks.
    std::string Stacks(const std::vector<std::string> &values = {}) const
    {
        if (pid <= 0) return "";
        std::string file = folder.File("stacks.txt");
        std::string prints;
        for (const std::string &value : values) prints += " -ex 'print " + value + "'";
        std::string command = "timeout 60 gdb -p " + std::to_string(pid) + " -batch" + prints +
                              " -ex 'thread apply all bt 12' >'" + file + "' 2>&1";
        static_cast<void>(std::system(command.c_str()));
        std::string stacks = ReadFile(file);
        std::string kept;
        std::istringstream lines(stacks);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("#", 0) == 0 || line.rfind("Thread", 0) == 0 || line.rfind("$", 0) == 0)
                kept += line.substr(0, 200) + "\n";
        }
        return kept;
    }

    // What the program wrote to its standard output and error.
    std::string Output() const { return ReadFile(folder.File("output.txt")); }

    TempDirectory folder;
    TempDirectory temporary;  // the program's TMPDIR
    std::optional<std::string> savedTemporary;
    pid_t pid = 0;
    double endProcessorSeconds = 0;
    // The signal that ended the program when Wait saw it end; 0 when it exited.
    int endSignal = 0;
    // The program Start runs (a copy of the built one beside a Data folder of the test's own).
    std::string program = BuildPath("editor/OrlendoQuist");
    // A command the program is started through (its path follows), e.g. nsenter; none when empty.
    std::vector<std::string> launcher;
};

}  // namespace oq::test
