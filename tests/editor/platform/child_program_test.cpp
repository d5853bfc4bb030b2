// The one way the editor starts a child: whatever the editor blocked or ignored, the child can be
// ended by SIGTERM sent to its group, and it holds none of the editor's descriptors from 3 on; with
// no address space left the start takes the room the editor held for it.
#include "editor/fonts/FolderFiles.h"
#include "support/ChildProcess.h"
#include "support/TempDirectory.h"

#include "editor/platform/ChildProcesses.h"
#include "editor/platform/ChildProgram.h"

#include "base/Memory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace oq {
namespace {

using Clock = std::chrono::steady_clock;

// A descriptor the editor holds without close-on-exec.
constexpr int kLeakedDescriptor = 200;

// The child script: exit 3 when it holds the leaked descriptor, else the ready mark ($1) and a
// long sleep in the same process.
const char kScript[] = "#!/bin/sh\n"
                       "[ -e /proc/$$/fd/200 ] && exit 3\n"
                       ": > \"$1\"\n"
                       "exec sleep 60\n";

bool Exists(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// One way of starting the script; the child's pid (0 when it did not start).
struct StartCase
{
    const char *name;
    pid_t (*start)(ChildProgram &program, const std::string &folder, const std::string &mark);
};

pid_t StartProgram(ChildProgram &program, char *name, char *mark, bool searchPath)
{
    char *argv[] = {name, mark, nullptr};
    ChildStart start;
    start.argv = argv;
    start.searchPath = searchPath;
    return program.Start(start) ? program.GetProcessGroup() : 0;
}

const StartCase kStartCases[] = {
    {"a program by its path",
     [](ChildProgram &program, const std::string &folder, const std::string &mark) {
         std::string path = folder + "/child", argument = mark;
         return StartProgram(program, path.data(), argument.data(), false);
     }},
    {"a program found through PATH",
     [](ChildProgram &program, const std::string &, const std::string &mark) {
         std::string name = "child", argument = mark;
         return StartProgram(program, name.data(), argument.data(), true);
     }},
    {"a detached program",
     [](ChildProgram &, const std::string &folder, const std::string &mark) {
         int error = 0;
         return StartDetachedProcess((folder + "/child").c_str(), mark.c_str(), false, &error);
     }},
};

// The editor's state around a child's start: SIGTERM and SIGHUP blocked in the thread (as main
// blocks them before any thread starts), SIGTERM ignored, a descriptor left inheritable, the
// script's folder first in PATH.
class ChildProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::WriteFile(folder.File("child"), kScript));
        ASSERT_EQ(chmod(folder.File("child").c_str(), 0700), 0);
        const char *path = std::getenv("PATH");
        oldPath = path != nullptr ? path : "";
        setenv("PATH", (folder.Path() + ":" + oldPath).c_str(), 1);
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGHUP);
        ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &signals, &oldMask), 0);
        oldTerm = signal(SIGTERM, SIG_IGN);
        int file = open(folder.File("held").c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(file, 0);
        ASSERT_EQ(dup2(file, kLeakedDescriptor), kLeakedDescriptor);
        close(file);
    }

    void TearDown() override
    {
        close(kLeakedDescriptor);
        signal(SIGTERM, oldTerm);
        pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
        setenv("PATH", oldPath.c_str(), 1);
    }

    test::TempDirectory folder;
    std::string oldPath;
    sigset_t oldMask;
    sighandler_t oldTerm = SIG_DFL;
};

TEST_F(ChildProgramTest, EveryStartCanBeEndedBySigtermAndHoldsNoDescriptorFrom3)
{
    for (const StartCase &row : kStartCases)
    {
        SCOPED_TRACE(row.name);
        std::string mark = folder.File((std::string("ready-") + std::to_string(&row - kStartCases)).c_str());
        ChildProgram program;
        pid_t child = row.start(program, folder.Path(), mark);
        ASSERT_GT(child, 0);
        // The script marks that it holds no leaked descriptor, or exits 3.
        int status = 0;
        pid_t waited = 0;
        Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        while (!Exists(mark) && (waited = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(waited, 0) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        ASSERT_TRUE(Exists(mark));
        // The child leads its own group, which the editor can end.
        ASSERT_EQ(kill(-child, SIGTERM), 0);
        while ((waited = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(waited, child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        // The reaper forgets the detached child it can no longer wait for.
        ReapChildProcesses();
    }
}

// The address-space limit at the process's size now: no new mapping fits.
bool LimitAddressSpaceToNow()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmSize:", 0) != 0) continue;
        rlimit limit = {};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = rlim_t(std::strtoull(line.c_str() + 7, nullptr, 10)) << 10;
        return setrlimit(RLIMIT_AS, &limit) == 0;
    }
    return false;
}

// Under an address-space limit at the editor's size the start needs the room (its stack is a new
// mapping): with it the program runs; without it the start fails and says so.
TEST(ChildProgramOutOfMemory, AStartWithNoAddressSpaceLeftTakesTheHeldRoom)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer maps its own memory as it goes";
#endif
    for (size_t room : {size_t(16) << 20, size_t(0)})
    {
        SCOPED_TRACE(room);
        const test::ProgramOutcome outcome = test::RunCollectingOutput(
            [room] {
                SetMemoryRoom(room);
                if (!LimitAddressSpaceToNow()) return 10;
                char program[] = "/bin/true";
                char *argv[] = {program, nullptr};
                ChildStart start;
                start.argv = argv;
                pid_t child = 0;
                int error = SpawnChildProcess(start, &child);
                if (error != 0) return error == ENOMEM || error == EAGAIN ? 2 : 3;
                int status = 0;
                if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 4;
                return WEXITSTATUS(status) == 0 && !HoldsMemoryRoom() ? 0 : 5;
            },
            false);
        EXPECT_EQ(outcome.exitCode, room != 0 ? 0 : 2);
    }
}

}  // namespace
}  // namespace oq
