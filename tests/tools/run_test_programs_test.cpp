// The whole-program runner on a stand-in build: a GoogleTest program runs once with all its cases, a
// test of a command of its own (a corpus replay) runs with its own arguments, and a program that
// needed its retry in two runs in a row fails.
#include "editor/fonts/FolderFiles.h"
#include "support/BuildFolders.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>

namespace oq::test {
namespace {

// The stand-in build's tests: a program of two cases, a program of one case and a replay whose
// argument is its corpus. Each program records how it was started; the replay fails without its corpus.
const char *const kProject = R"(cmake_minimum_required(VERSION 3.25)
project(stand_in NONE)
enable_testing()
add_test(NAME Suite.First COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/two_cases --gtest_filter=Suite.First)
add_test(NAME Suite.Second COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/two_cases --gtest_filter=Suite.Second)
add_test(NAME One.Case COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/one_case --gtest_filter=One.Case)
add_test(NAME replay_corpus COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/replay corpus)
)";

const char *const kRecordingProgram = R"(#!/bin/sh
echo "$(basename "$0") $*" >> "$(dirname "$0")/started"
case $(basename "$0") in
replay) [ "$1" = corpus ] ;;
esac
)";

// Runs the command and gives its exit status (-1 when it did not exit).
int ExitStatusOf(const std::string &command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes the stand-in project into <folder>/source with each program the script, and configures it
// into <folder>/build.
void ConfigureStandIn(const TempDirectory &folder, const char *project, std::initializer_list<const char *> programs,
                      const char *script)
{
    const std::string source = folder.File("source");
    ASSERT_TRUE(std::filesystem::create_directories(source));
    ASSERT_TRUE(WriteFile(source + "/CMakeLists.txt", project));
    for (const char *name : programs)
    {
        const std::string program = source + "/" + name;
        ASSERT_TRUE(WriteFile(program, script));
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    }
    ASSERT_EQ(ExitStatusOf("cmake -S '" + source + "' -B '" + folder.File("build") + "' > '" + folder.File("cmake.log") +
                           "' 2>&1"),
              0)
        << ReadFile(folder.File("cmake.log"));
}

TEST(RunTestPrograms, ProgramsRunWholeAndOtherTestsWithTheirOwnCommand)
{
    TempDirectory folder;
    const std::string source = folder.File("source");
    const std::string build = folder.File("build");
    ASSERT_NO_FATAL_FAILURE(ConfigureStandIn(folder, kProject, {"two_cases", "one_case", "replay"}, kRecordingProgram));

    const struct
    {
        const char *option;
        const char *started;
        const char *printed;
    } cases[] = {
        {"", "two_cases --gtest_brief=1\n", "1 of 1 test programs passed"},
        {"--every-program", "one_case --gtest_brief=1\nreplay corpus\ntwo_cases --gtest_brief=1\n",
         "3 of 3 test programs passed"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.option);
        std::remove((source + "/started").c_str());
        const std::string output = folder.File("output");
        const int status = ExitStatusOf("'" + SourcePath("tools/run_test_programs.py") + "' '" + build + "' 1 " +
                                        c.option + " > '" + output + "' 2>&1");
        const std::string printed = ReadFile(output);
        EXPECT_EQ(status, 0) << printed;
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        // One job: the programs start one after another, in name order.
        EXPECT_EQ(ReadFile(source + "/started"), c.started);
    }
}

// A program of two cases that fails every other run: each run whole fails and passes on its retry.
const char *const kAlternatingProject = R"(cmake_minimum_required(VERSION 3.25)
project(stand_in NONE)
enable_testing()
add_test(NAME Flaky.First COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/flaky --gtest_filter=Flaky.First)
add_test(NAME Flaky.Second COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/flaky --gtest_filter=Flaky.Second)
)";

const char *const kAlternatingProgram = R"(#!/bin/sh
mark="$(dirname "$0")/failed-last"
if [ -f "$mark" ]; then rm "$mark"; exit 0; fi
touch "$mark"
exit 1
)";

// A retry passes a program once; the same program retried in the next run fails that run, and a run
// without the retry clears the memory.
TEST(RunTestPrograms, AProgramRetriedInTwoRunsInARowFails)
{
    TempDirectory folder;
    const std::string source = folder.File("source");
    const std::string build = folder.File("build");
    ASSERT_NO_FATAL_FAILURE(ConfigureStandIn(folder, kAlternatingProject, {"flaky"}, kAlternatingProgram));

    const std::string memory = folder.File("cache/retried.txt");
    auto run = [&](bool remember, std::string *printed) {
        const std::string output = folder.File("output");
        const int status = ExitStatusOf("'" + SourcePath("tools/run_test_programs.py") + "' '" + build + "' 1 " +
                                        (remember ? "'--retried-before=" + memory + "'" : std::string()) + " > '" +
                                        output + "' 2>&1");
        *printed = ReadFile(output);
        return status;
    };
    const struct
    {
        bool remember;
        bool failsFirst;  // whether the run starts with the program's failing turn
        int status;
        const char *printed;
    } cases[] = {
        {true, true, 0, "passed only on a retry: flaky\n"},
        {true, true, 1, "flaky (retried in this machine's previous run too: a fault to fix)"},
        {true, false, 0, "passed only on a retry: none"},
        {true, true, 0, "passed only on a retry: flaky\n"},
        // Without the memory file every retry passes.
        {false, true, 0, "passed only on a retry: flaky\n"},
        {false, true, 0, "passed only on a retry: flaky\n"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        std::remove((source + "/failed-last").c_str());
        if (!cases[i].failsFirst)
        {
            ASSERT_TRUE(WriteFile(source + "/failed-last", ""));
        }
        std::string printed;
        EXPECT_EQ(run(cases[i].remember, &printed), cases[i].status) << printed;
        EXPECT_NE(printed.find(cases[i].printed), std::string::npos) << printed;
    }
}

}  // namespace
}  // namespace oq::test
