// The whole-program runner on a stand-in build: a GoogleTest program runs once with all its cases, and
// a test of a command of its own (a corpus replay) runs with its own arguments.
#include "editor/fonts/FolderFiles.h"
#include "support/BuildFolders.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

TEST(RunTestPrograms, ProgramsRunWholeAndOtherTestsWithTheirOwnCommand)
{
    TempDirectory folder;
    const std::string source = folder.File("source");
    const std::string build = folder.File("build");
    ASSERT_TRUE(std::filesystem::create_directories(source));
    ASSERT_TRUE(WriteFile(source + "/CMakeLists.txt", kProject));
    for (const char *name : {"two_cases", "one_case", "replay"})
    {
        const std::string program = source + "/" + name;
        ASSERT_TRUE(WriteFile(program, kRecordingProgram));
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    }
    ASSERT_EQ(ExitStatusOf("cmake -S '" + source + "' -B '" + build + "' > '" + folder.File("cmake.log") + "' 2>&1"), 0)
        << ReadFile(folder.File("cmake.log"));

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

}  // namespace
}  // namespace oq::test
