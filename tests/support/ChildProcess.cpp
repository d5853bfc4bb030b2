/*
 * Runs programs and checks in forked children, sets their limits in the child before the program
 * starts, and collects what they print through a pipe. RunProgram and RunCollectingOutput both go
 * through RunCollecting, which holds the child on a second pipe until the parent's started
 * callback has run. TraceProgramCalls instead stops a ptrace'd child at each system call's entry
 * and exit, and its callback decides whether to go on, kill or detach. RunWithFileSizeLimit forks
 * and waits without collecting output.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace oq::test {
namespace {

// Writes past the limit then fail with EFBIG instead of killing the process (unless the signal stays).
void LimitFileSize(uint64_t fileSize, bool keepSignal = false)
{
    // UINT64_MAX, the ChildLimits default, means no limit: neither the signal nor the limit
    // changes.
    if (fileSize == UINT64_MAX) return;
    if (!keepSignal) signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit alike, so the child cannot raise the limit again.
    rlimit limit = {rlim_t(fileSize), rlim_t(fileSize)};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Root's programs lose the capabilities that pass over file permissions (the program run next
// starts without them); for others nothing changes.
void HoldFilePermissions()
{
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        static_cast<void>(prctl(PR_CAPBSET_DROP, capability, 0, 0, 0));
}

// Arguments for execv: the program, then the arguments.
std::vector<char *> MakeArgv(const char *program, const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program));
    for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
    // execv needs the list to end with a null pointer; the pointers point into arguments' strings,
    // which must live until execv.
    argv.push_back(nullptr);
    return argv;
}

int WaitForExit(pid_t child)
{
    int status = 0;
    pid_t done;
    do done = waitpid(child, &status, 0);
    while (done < 0 && errno == EINTR);
    // -1 when waitpid fails with anything but EINTR or the child ended by a signal.
    return (done == child && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

// Runs body in a forked child whose standard output (and standard error, withErrors) the parent
// collects; body ends the child itself (exec or _exit). started runs first, the child waiting.
ProgramOutcome RunCollecting(const ChildLimits &limits, const std::function<void()> &body,
                             const std::function<void(int)> &started = {})
{
    int channel[2];
    int go[2];
    if (pipe(channel) != 0) return {-1, "pipe"};
    if (pipe(go) != 0)
    {
        // The first pipe closes when the second fails, so no descriptor is left open.
        close(channel[0]);
        close(channel[1]);
        return {-1, "pipe"};
    }
    std::fflush(nullptr);  // nothing buffered before the fork is written twice
    pid_t child = fork();
    if (child == 0)
    {
        // stdout (and stderr) become the pipe's write end; closing the originals leaves only these
        // duplicates as writers.
        dup2(channel[1], 1);
        if (limits.withErrors) dup2(channel[1], 2);
        close(channel[0]);
        close(channel[1]);
        close(go[1]);
        char byte;
        // Blocks until the parent closes go[1], when read returns 0; this is how started runs
        // before body.
        while (read(go[0], &byte, 1) < 0 && errno == EINTR) {}
        close(go[0]);
        body();
        // Reached only when body returns, as after a failed execv.
        _exit(127);
    }
    // Without this close the parent would hold a writer itself and the reads below would never see
    // end of file.
    close(channel[1]);
    close(go[0]);
    if (child > 0 && started) started(int(child));
    // Closing the write end releases the waiting child; on a failed fork started is skipped.
    close(go[1]);
    if (child < 0)
    {
        close(channel[0]);
        return {-1, "fork"};
    }
    ProgramOutcome outcome{-1, {}};
    char buffer[4096];
    ssize_t n;
    // Reads until end of file, which comes once every writer has closed; other read errors stop
    // the collecting.
    while ((n = read(channel[0], buffer, sizeof(buffer))) != 0)
    {
        if (n < 0)
        {
            if (errno == EINTR) continue;
            break;
        }
        outcome.output.append(buffer, size_t(n));
    }
    close(channel[0]);
    // Waiting only after the reads: a child that fills the pipe would block before exiting.
    outcome.exitCode = WaitForExit(child);
    return outcome;
}

}  // namespace

ProgramOutcome RunProgram(const char *program, const std::string &folder, const std::vector<std::string> &arguments,
                          const ChildLimits &limits, const std::function<void(int)> &started)
{
    return RunCollecting(limits, [&] {
        // 126 when the folder cannot be entered, unlike 127 for a failed exec.
        if (chdir(folder.c_str()) != 0) _exit(126);
        LimitFileSize(limits.fileSize, limits.fileSizeSignal);
        if (limits.filePermissionsHold) HoldFilePermissions();
        if (limits.noLargeBlocks)
        {
#if defined(__SANITIZE_ADDRESS__)
            // Set in the environment so the program started by execv reads it: allocations above
            // 32 MB return null there.
            setenv("ASAN_OPTIONS", "allocator_may_return_null=1:max_allocation_size_mb=32", 1);
#else
            rlimit limit = {rlim_t(96) << 20, rlim_t(96) << 20};
            setrlimit(RLIMIT_AS, &limit);
#endif
        }
        // After noLargeBlocks, so a nonzero addressSpace replaces the 96 MiB limit.
        if (limits.addressSpace != 0)
        {
            rlimit limit = {rlim_t(limits.addressSpace), rlim_t(limits.addressSpace)};
            setrlimit(RLIMIT_AS, &limit);
        }
        std::vector<char *> argv = MakeArgv(program, arguments);
        execv(program, argv.data());
    }, started);
}

int TraceProgramCalls(const char *program, const std::string &folder, const std::vector<std::string> &arguments,
                      const std::function<AtCall(long call, const std::string &file, bool returned)> &at)
{
#if defined(__x86_64__)
    std::vector<char *> argv = MakeArgv(program, arguments);
    std::fflush(nullptr);  // nothing buffered before the fork is written twice
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0)
    {
        if (chdir(folder.c_str()) != 0) _exit(126);
        // The child asks to be traced and stops itself, so the parent can set options before
        // execv; the first waitpid sees that stop.
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        execv(program, argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return -1;
    // TRACESYSGOOD marks system call stops as SIGTRAP | 0x80, apart from other SIGTRAPs; EXITKILL
    // kills the child if the tracer ends.
    ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void *>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    const std::string descriptors = "/proc/" + std::to_string(child) + "/fd/";
    int pass = 0;           // a signal the program gets, handed on
    bool entering = false;  // system call stops alternate: entry, exit
    for (;;)
    {
        // Resumes to the next system call stop, delivering the signal held back at the previous
        // stop.
        if (ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void *>(intptr_t(pass))) != 0) break;
        pass = 0;
        pid_t done;
        do done = waitpid(child, &status, 0);
        while (done < 0 && errno == EINTR);
        if (done != child) return -1;
        if (!WIFSTOPPED(status)) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80))
        {
            // A signal stop: SIGTRAP and SIGSTOP are swallowed, any other signal goes to the
            // program at the next resume.
            pass = WSTOPSIG(status) == SIGTRAP || WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
            continue;
        }
        // Starting from false, the first system call stop counts as an entry and the next as its
        // return.
        entering = !entering;
        user_regs_struct registers = {};
        if (ptrace(PTRACE_GETREGS, child, nullptr, &registers) != 0) break;
        const long call = long(registers.orig_rax);
        char file[4096];
        // For pwrite64 rdi holds the descriptor, whose /proc link names the file; readlink writes
        // no terminator, and its failure gives an empty name.
        ssize_t length = call != SYS_pwrite64 ? 0 : readlink((descriptors + std::to_string(registers.rdi)).c_str(), file, sizeof file - 1);
        AtCall answer = at(call, std::string(file, size_t(length > 0 ? length : 0)), !entering);
        if (answer == AtCall::kKill) break;
        // When the detach fails, tracing goes on.
        if (answer == AtCall::kLetRun && ptrace(PTRACE_DETACH, child, nullptr, nullptr) == 0) return WaitForExit(child);
    }
    // Reached after kKill and after a failed ptrace call; both kill and reap the child and report
    // kKilledAtCall.
    kill(child, SIGKILL);
    WaitForExit(child);
    return kKilledAtCall;
#else
    static_cast<void>(program);
    static_cast<void>(folder);
    static_cast<void>(arguments);
    static_cast<void>(at);
    return -1;
#endif
}

bool KillProgramAtFirstWrite(const char *program, const std::string &folder, const std::vector<std::string> &arguments)
{
    auto kill = [](long call, const std::string &, bool returned) {
        // At the entry of the first pwrite64, so the program ends before that write is made.
        return call == SYS_pwrite64 && !returned ? AtCall::kKill : AtCall::kGoOn;
    };
    return TraceProgramCalls(program, folder, arguments, kill) == kKilledAtCall;
}

ProgramOutcome RunCollectingOutput(const std::function<int()> &check, bool withErrors)
{
    ChildLimits limits;
    limits.withErrors = withErrors;
    return RunCollecting(limits, [&] {
        int result = check();
        // _exit flushes nothing, so buffered output must reach the pipe here.
        std::fflush(nullptr);
        _exit(result);
    });
}

int RunWithFileSizeLimit(uint64_t fileSize, const std::function<int()> &check)
{
    std::fflush(nullptr);  // nothing buffered before the fork is written twice
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0)
    {
        // keepSignal stays false: writes past the limit fail with EFBIG instead of ending the
        // check.
        LimitFileSize(fileSize);
        int result = check();
        std::fflush(nullptr);
        // _exit: the child must not run the parent's exit handlers or write its test reports.
        _exit(result);
    }
    return WaitForExit(child);
}

}  // namespace oq::test
