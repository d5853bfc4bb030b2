/*
 * Finds the test program's folders when it runs: the build folder from the path of the program's
 * own file, the checkout from a file the build wrote, and paths below either. Each folder is
 * worked out once, on its first call, and kept in a function-local static. A folder that cannot be
 * found ends the program with an error instead of returning.
 */
#include "support/BuildFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace oq::test {

namespace {

// A program that cannot find its build or checkout cannot test anything: it says so and ends.
[[noreturn]] void FailToFind(const std::string &what)
{
    std::fprintf(stderr, "test program: cannot find %s\n", what.c_str());
    std::exit(EXIT_FAILURE);
}

}  // namespace

const std::string &BuildFolder()
{
    static const std::string folder = [] {
        std::error_code error;
        std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error || program.parent_path().empty())
            FailToFind("its own program file (/proc/self/exe)");
        // Two parent steps: a program at <build>/tests/<program> gives <build>.
        return program.parent_path().parent_path().string();
    }();
    return folder;
}

const std::string &SourceFolder()
{
    static const std::string folder = [] {
        const std::string record = BuildFolder() + "/generated/source-folder";
        std::ifstream file(record);
        std::string line;
        // Only the first line of the record is read; a missing file or an empty first line ends
        // the program.
        if (!std::getline(file, line) || line.empty())
            FailToFind("the checkout's folder in " + record);
        return line;
    }();
    return folder;
}

const std::string &DataFolder()
{
    static const std::string folder = BuildFolder() + "/Data";
    return folder;
}

std::string BuildPath(const std::string &relative) { return BuildFolder() + "/" + relative; }

std::string SourcePath(const std::string &relative) { return SourceFolder() + "/" + relative; }

}  // namespace oq::test
