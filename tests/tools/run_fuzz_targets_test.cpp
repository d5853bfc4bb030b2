// The fuzz script on stand-in targets: a seed slower than the limit or a seed that crashes fails its
// target (which is then not fuzzed) and the run, while the other targets still run; an input that
// fails the fuzzing run is printed.
#include "editor/fonts/FolderFiles.h"
#include "support/BuildFolders.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace oq::test {
namespace {

// A libFuzzer stand-in: each file argument is a seed, run as its name says ("slow": 1000 s, "crash":
// a crash, else 1 ms); a folder argument is the fuzzing run, which leaves a mark beside the program (a
// "finds" target's run crashes on an input it writes as libFuzzer does).
const char *const kFakeTarget = R"(#!/bin/sh
prefix=
for argument in "$@"; do
    case $argument in
    -artifact_prefix=*) prefix=${argument#-artifact_prefix=} ;;
    -*) ;;
    *)
        if [ -d "$argument" ]; then
            : > "$0.fuzzed"
            case $(basename "$0") in
            finds*) printf 'x\377y' > "${prefix}crash-1"; echo "==1== ERROR: libFuzzer: deadly signal"; exit 1 ;;
            esac
            echo "stat::number_of_executed_units: 7"
            exit 0
        fi
        case $(basename "$argument") in
        slow*) echo "Executed $argument in 1000000 ms" >&2 ;;
        crash*) echo "==1== ERROR: libFuzzer: deadly signal" >&2; exit 1 ;;
        *) echo "Executed $argument in 1 ms" >&2 ;;
        esac ;;
    esac
done
)";

TEST(RunFuzzTargets, ASlowOrCrashingSeedFailsItsTargetAndTheRun)
{
    const struct
    {
        const char *name;
        std::vector<std::string> targets;  // each with seeds "a-seed" and "<target>-seed"
        bool passes;
        std::vector<std::string> printed;
    } cases[] = {
        {"fast seeds", {"good"}, true,
         {"== good_fuzz (1 s)\nstat::number_of_executed_units: 7\nslowest seed: ", "All 1 fuzz targets passed"}},
        {"a slow seed", {"good", "slow"}, false,
         {"== good_fuzz (1 s)\nstat::number_of_executed_units: 7", "== slow_fuzz (1 s)\nFAILED",
          "the slowest seed took ", "more than 1000 ms", "1 of 2 fuzz targets failed"}},
        {"a crashing seed", {"crash", "good"}, false,
         {"== crash_fuzz (1 s)\nFAILED", "a seed failed", "== good_fuzz (1 s)\nstat::number_of_executed_units: 7",
          "1 of 2 fuzz targets failed"}},
        {"a crash while fuzzing", {"finds"}, false,
         {"== finds_fuzz (1 s)\nFAILED", "deadly signal", "failing input artifact-crash-1 (3 bytes), base64:\neP95\n",
          "1 of 1 fuzz targets failed"}},
    };
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.name);
        TempDirectory folder;
        std::string targets = folder.File("targets");
        std::string fuzz = folder.File("fuzz");
        std::filesystem::create_directories(targets);
        for (const std::string &target : test.targets)
        {
            std::string program = targets + "/" + target + "_fuzz";
            WriteFile(program, kFakeTarget);
            ASSERT_EQ(chmod(program.c_str(), 0755), 0);
            std::string corpus = fuzz + "/corpus/" + target + "_fuzz";
            std::filesystem::create_directories(corpus);
            WriteFile(corpus + "/a-seed", "a");
            WriteFile(corpus + "/" + target + "-seed", "b");
        }
        std::string output = folder.File("output");
        std::string command = "'" + SourcePath("tools/run_fuzz_targets.sh") + "' '" + targets + "' 1 2 '" + fuzz + "' > '" +
                              output + "' 2>&1";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        std::string printed = ReadFile(output);
        EXPECT_EQ(WEXITSTATUS(status) == 0, test.passes) << printed;
        for (const std::string &text : test.printed) EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
        // Only a target whose seeds all passed is fuzzed.
        for (const std::string &target : test.targets)
        {
            EXPECT_EQ(std::filesystem::exists(targets + "/" + target + "_fuzz.fuzzed"), target == "good" || target == "finds") << target;
        }
    }
}

}  // namespace
}  // namespace oq::test
