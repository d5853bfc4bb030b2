// The /proc readers of the program tests: a process that ends while its files are read is no text and no
// exception, every descriptor opened is closed, and a child is found by its command line while it runs.
#include "ChildProcessList.h"
#include "editor/fonts/FolderFiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace oq {
namespace {

// A child that runs the program with one argument until it is ended; 0 when it could not start.
pid_t StartChild(const char *program, const char *argument)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        execlp(program, program, argument, static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid > 0 ? pid : 0;
}

void EndAndReap(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

size_t OpenDescriptors() { return test::ListFolder("/proc/self/fd").size(); }

// Opened while the process ran, read after it was reaped: the kernel answers ESRCH, which is a
// process gone, not an exception, and the descriptor is closed with the reader.
TEST(ProcessFiles, AFileOfAProcessThatEndsBeforeTheReadIsNoTextAndIsClosed)
{
    for (const char *name : {"cmdline", "stat", "status", "statm"})
    {
        SCOPED_TRACE(name);
        const pid_t child = StartChild("sleep", "3600");
        ASSERT_NE(child, 0);
        const size_t before = OpenDescriptors();
        {
            test::WholeFile file("/proc/" + std::to_string(child) + "/" + name);
            EndAndReap(child);
            std::string bytes = "old";
            EXPECT_FALSE(file.ReadWhole(&bytes));
            EXPECT_TRUE(bytes.empty());
        }
        EXPECT_EQ(OpenDescriptors(), before);
        EXPECT_TRUE(test::ReadProcessFile(child, name).empty());
        EXPECT_TRUE(test::ReadStatFields("/proc/" + std::to_string(child) + "/stat").empty());
    }
}

// A running child is found by its command line and parent; once reaped it is not, and nothing is left open.
TEST(ProcessFiles, AChildIsFoundByItsCommandLineWhileItRuns)
{
    const pid_t child = StartChild("sleep", "3599");
    ASSERT_NE(child, 0);
    // Its command line is sleep's once the exec is done.
    std::vector<pid_t> found;
    for (int tries = 0; tries < 500 && found.empty(); ++tries)
    {
        found = test::ChildProcesses(getpid(), "3599");
        if (found.empty()) usleep(10000);
    }
    EXPECT_EQ(found, std::vector<pid_t>{child});
    EXPECT_TRUE(test::ChildProcesses(getpid(), "3598").empty());
    EXPECT_TRUE(test::ChildProcesses(getppid(), "3599").empty());
    EXPECT_NE(test::ProcessCommandLine(child).find("sleep"), std::string::npos);
    const size_t before = OpenDescriptors();
    EndAndReap(child);
    EXPECT_TRUE(test::ChildProcesses(getpid(), "3599").empty());
    EXPECT_TRUE(test::ProcessCommandLine(child).empty());
    EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace oq
