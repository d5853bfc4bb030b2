// A full rescan of the installed fonts (the system roots; user roots and the registry in a
// temporary folder): cold, into an empty registry, and warm, with every file registered already.
// The peer is fontconfig's scan of the same font files, run in the same process's repetitions as a
// child (BM_FontconfigScan: fc-scan --format '%{fullname}\n' over the files the rescan lists); its
// time is the child's processor time, to be read against our cases' CPU column.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "editor/fonts/Folders.h"
#include "editor/fonts/FontFileScan.h"
#include "editor/fonts/FontManager.h"
#include "support/TempDirectory.h"

namespace oq {
namespace {

struct ScanFolders
{
    ScanFolders()
    {
        setenv("HOME", folder.File("home").c_str(), 1);
        setenv("XDG_DATA_HOME", folder.File("data").c_str(), 1);
        fileCount = ScanFontFolder(GetSystemFontsFolder(), &listing);
    }
    test::TempDirectory folder;
    FontFileListing listing;
    int32_t fileCount = 0;
};

void BM_RescanCold(benchmark::State &state)
{
    ScanFolders folders;
    for (auto _ : state)
    {
        FontManager manager;
        benchmark::DoNotOptimize(manager.Rescan());
    }
    state.counters["files/s"] = benchmark::Counter(double(folders.fileCount) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RescanCold)->Unit(benchmark::kMillisecond);

void BM_RescanRegistered(benchmark::State &state)
{
    ScanFolders folders;
    FontManager manager;
    benchmark::DoNotOptimize(manager.Rescan());
    for (auto _ : state) benchmark::DoNotOptimize(manager.Rescan());
    state.counters["files/s"] = benchmark::Counter(double(folders.fileCount) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RescanRegistered)->Unit(benchmark::kMillisecond);

// Runs fc-scan over the files with its output in the file; the child's user and system seconds, or
// a negative value when it could not run or failed.
double RunFontconfigScan(const std::vector<std::string> &files, const std::string &output)
{
    std::vector<char *> argv = {const_cast<char *>("/usr/bin/fc-scan"), const_cast<char *>("--format"),
                                const_cast<char *>("%{fullname}\n")};
    for (const std::string &file : files) argv.push_back(const_cast<char *>(file.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) return -1.0;
    if (child == 0)
    {
        int descriptor = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (descriptor < 0 || dup2(descriptor, 1) < 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_FontconfigScan(benchmark::State &state)
{
    ScanFolders folders;
    std::vector<std::string> files;
    for (const auto &[name, path] : folders.listing) files.push_back(path);
    const std::string output = folders.folder.File("fc-scan.txt");
    for (auto _ : state)
    {
        double seconds = RunFontconfigScan(files, output);
        if (seconds < 0.0)
        {
            state.SkipWithError("fc-scan failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_FontconfigScan)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oq
