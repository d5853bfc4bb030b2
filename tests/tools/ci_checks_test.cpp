// The CI's checks on stand-ins: a case whose failed try ended in a sanitizer report or a fatal
// signal fails the sanitizer run even when a retry passed (a try that failed for its timing does
// not), and the compiler cache's line counts only the run's own compiles.
#include "editor/fonts/FolderFiles.h"
#include "support/BuildFolders.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace oq::test {
namespace {

int ExitStatusOf(const std::string &command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A case that fails its first try in its own way (the shell lines after the marker check) and
// passes every later one.
std::string FlakyCase(const char *name, const char *firstTry)
{
    return std::string("add_test(NAME ") + name + " COMMAND sh -c \"if [ -f ${CMAKE_CURRENT_BINARY_DIR}/" + name +
           ".tried ]; then exit 0; fi; touch ${CMAKE_CURRENT_BINARY_DIR}/" + name + ".tried; " + firstTry +
           "\")\n";
}

// Runs the stand-in project's cases through the checker; its exit status, its output out.
int RunTries(TempDirectory &folder, const std::string &cases, std::string *printed)
{
    const std::string source = folder.File("source");
    const std::string build = folder.File("build");
    std::filesystem::create_directories(source);
    const std::string project = "cmake_minimum_required(VERSION 3.25)\nproject(stand_in NONE)\nenable_testing()\n"
                                "add_test(NAME Steady COMMAND true)\n" + cases;
    if (!WriteFile(source + "/CMakeLists.txt", project) ||
        ExitStatusOf("cmake -S '" + source + "' -B '" + build + "' > '" + folder.File("cmake.log") + "' 2>&1") != 0)
    {
        *printed = ReadFile(folder.File("cmake.log"));
        return -1;
    }
    const std::string output = folder.File("output");
    const int status = ExitStatusOf("cd '" + build + "' && python3 '" + SourcePath("tools/ctest_tries.py") +
                                    "' ctest --output-on-failure -j 4 --repeat until-pass:3 > '" + output + "' 2>&1");
    *printed = ReadFile(output);
    return status;
}

TEST(CtestTries, AMemoryFaultInAFailedTryFailsTheRunATimingFailureDoesNot)
{
    const struct
    {
        const char *name;
        const char *firstTry;
        bool fault;
    } cases[] = {
        {"SegFault", "echo started; kill -SEGV $$", true},
        {"AsanAbort", "echo '==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x1'; kill -ABRT $$", true},
        {"UbsanExit", "echo 'a.cpp:3:5: runtime error: signed integer overflow'; exit 1", true},
        {"LeakExit", "echo '==7==ERROR: LeakSanitizer: detected memory leaks'; exit 23", true},
        {"Timing", "echo 'Expected: \\\"ab\\\" Actual: \\\"a\\\"'; exit 1", false},
    };
    // Every case in one run, then the timing failure alone.
    std::string all;
    for (const auto &c : cases) all += FlakyCase(c.name, c.firstTry);
    TempDirectory folder;
    std::string printed;
    EXPECT_EQ(RunTries(folder, all, &printed), 1) << printed;
    for (const auto &c : cases)
        EXPECT_EQ(printed.find(std::string("A failed try of ") + c.name + " ") != std::string::npos, c.fault)
            << c.name << "\n" << printed;
    TempDirectory timingFolder;
    EXPECT_EQ(RunTries(timingFolder, FlakyCase("Timing", "exit 1"), &printed), 0) << printed;
    EXPECT_EQ(printed.find("A failed try of"), std::string::npos) << printed;
}

TEST(CtestTries, ACaseThatFailsEveryTryFailsWithCtestsStatus)
{
    TempDirectory folder;
    std::string printed;
    const int status = RunTries(folder, "add_test(NAME Broken COMMAND false)\n", &printed);
    EXPECT_NE(status, 0) << printed;
    EXPECT_NE(status, -1) << printed;
}

// Two compiles of the run (a miss, then a hit) while another build of the user compiles through
// the same cache: the run's counts are its own.
TEST(CcacheLauncher, TheRunCountsOnlyItsOwnCompiles)
{
    TempDirectory folder;
    const std::string launcher = SourcePath("tools/ccache_launcher.sh");
    ASSERT_TRUE(WriteFile(folder.File("run.c"), "int run(void) { return 1; }\n"));
    ASSERT_TRUE(WriteFile(folder.File("other.c"), "int other(void) { return 2; }\n"));
    const std::string cache = "CCACHE_DIR='" + folder.File("cache") + "' ";
    const std::string log = "CCACHE_STATSLOG='" + folder.File("stats.log") + "' ";
    const std::string compileRun = "cd '" + folder.Path() + "' && " + cache + log + "'" + launcher + "' cc -c run.c";
    const std::string compileOther = "cd '" + folder.Path() + "' && " + cache + "'" + launcher + "' cc -c other.c";
    ASSERT_EQ(ExitStatusOf(compileRun), 0);
    ASSERT_EQ(ExitStatusOf(compileOther), 0);
    ASSERT_EQ(ExitStatusOf(compileOther), 0);
    ASSERT_EQ(ExitStatusOf(compileRun), 0);
    const std::string counts = folder.File("counts");
    ASSERT_EQ(ExitStatusOf(log + "'" + launcher + "' --run-counts > '" + counts + "'"), 0);
    EXPECT_EQ(ReadFile(counts), "1 1\n");
}

}  // namespace
}  // namespace oq::test
