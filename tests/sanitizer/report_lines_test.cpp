// What a sanitizer report tells whoever reads a failed run's log: the file and line of the fault,
// which the build's debug information must keep.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

// Reads one byte past a heap block when asked to; returns the line of that read.
int ReadPastTheBlock(bool read)
{
    volatile char *block = static_cast<volatile char *>(std::malloc(8));
    const int line = __LINE__ + 1;
    if (read) (void)block[8];
    std::free(const_cast<char *>(block));
    return line;
}

// The standard error of a child process that makes the read ("" when it could not start).
std::string ReportOfTheRead()
{
    int ends[2];
    if (pipe(ends) != 0) return "";
    const pid_t child = fork();
    if (child < 0) return "";
    if (child == 0)
    {
        close(ends[0]);
        dup2(ends[1], STDERR_FILENO);
        ReadPastTheBlock(true);
        _exit(0);
    }
    close(ends[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t count; (count = read(ends[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(count));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return report;
}

}  // namespace

// The read is reported (UBSan's object size check or ASan's overflow, whichever sees it first) with a
// stack whose frames the symbolizer names from the debug information.
TEST(SanitizerReport, NamesTheFileAndLineOfTheFault)
{
    const std::string report = ReportOfTheRead();
    ASSERT_NE(report.find("#0 "), std::string::npos) << "no stack in:\n" << report;
    const std::string place = "report_lines_test.cpp:" + std::to_string(ReadPastTheBlock(false));
    bool named = false;
    for (size_t start = 0; start < report.size() && !named;)
    {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        const std::string line = report.substr(start, end - start);
        named = line.find(" in ReadPastTheBlock") != std::string::npos && line.find(place) != std::string::npos;
        start = end + 1;
    }
    EXPECT_TRUE(named) << "no frame \"in ReadPastTheBlock ..." << place << "\" in:\n" << report;
}
