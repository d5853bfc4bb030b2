#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace oq::test {

// Limits put on a child process before it runs a program or a check.
struct ChildLimits
{
    uint64_t fileSize = UINT64_MAX;  // bytes any file may grow to (writes past it fail with EFBIG)
    bool noLargeBlocks = false;      // allocations of 32 MB and more fail
    bool withErrors = false;         // standard error goes to the collected output as well
    uint64_t addressSpace = 0;       // bytes of address space the program may map (0: no limit of its own)
    bool fileSizeSignal = false;     // past fileSize SIGXFSZ keeps its default action (as a shell's ulimit -f)
    bool filePermissionsHold = false;  // even for root: no override of file permissions
};

struct ProgramOutcome
{
    int exitCode;  // -1 when the program did not exit normally
    std::string output;
};

// Runs the program in the folder with the arguments and collects its standard output. started, when
// given, runs with the child's process id before the program starts.
ProgramOutcome RunProgram(const char *program, const std::string &folder, const std::vector<std::string> &arguments,
                          const ChildLimits &limits = {}, const std::function<void(int)> &started = {});

// Runs the program in the folder and kills it (SIGKILL) as it starts its first positioned write
// (pwrite64, the way File writes); true when it was killed there, false when it ended before.
bool KillProgramAtFirstWrite(const char *program, const std::string &folder, const std::vector<std::string> &arguments);

// How a traced program goes on from a system call it starts or returns from.
enum class AtCall
{
    kGoOn,    // on to the next stop
    kKill,    // killed (SIGKILL) there
    kLetRun,  // on to its end untraced
};
constexpr int kKilledAtCall = -2;

// Runs the program in the folder, traced (x86-64 only), and asks at() as each system call starts and
// once it returned, with its number (SYS_...) and, for a positioned write (pwrite64, the way File
// writes), the file written (the path of its descriptor). kKilledAtCall when killed where asked, else
// the exit code (-1 for an end by a signal).
int TraceProgramCalls(const char *program, const std::string &folder, const std::vector<std::string> &arguments,
                      const std::function<AtCall(long call, const std::string &file, bool returned)> &at);

// Runs the check in a forked child and collects its standard output (and standard error,
// withErrors); the exit code is the check's result (-1 when the child did not exit normally).
ProgramOutcome RunCollectingOutput(const std::function<int()> &check, bool withErrors);

// Runs the check in a forked child whose files cannot grow past fileSize bytes; returns the
// check's result as the child's exit code (-1 when the child did not exit normally).
int RunWithFileSizeLimit(uint64_t fileSize, const std::function<int()> &check);

}  // namespace oq::test
