// What a sanitizer report tells whoever reads a failed run's log: the file and line of the fault,
// which the build's debug information must keep.
#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"

namespace {

// Reads one byte past a heap block when asked to; returns the line of that read.
int ReadPastTheBlock(bool read)
{
    // Through volatile copies the compiler knows neither the block's size nor the index, so no
    // check but ASan's sees the read, and ASan always prints the stack.
    char *volatile start = static_cast<char *>(std::calloc(8, 1));
    volatile char *block = start;
    volatile size_t past = 8;
    const int line = __LINE__ + 1;
    if (read) (void)block[past];
    std::free(const_cast<char *>(block));
    return line;
}

}  // namespace

// ASan reports the read with a stack whose frames the symbolizer names from the debug information.
TEST(SanitizerReport, NamesTheFileAndLineOfTheFault)
{
    const std::string report = oq::test::RunCollectingOutput([] { return ReadPastTheBlock(true); }, true).output;
    ASSERT_NE(report.find("heap-buffer-overflow"), std::string::npos) << report;
    const std::string place = "report_lines_test.cpp:" + std::to_string(ReadPastTheBlock(false));
    std::istringstream lines(report);
    bool named = false;
    for (std::string line; !named && std::getline(lines, line);)
        named = line.find(" in ReadPastTheBlock") != std::string::npos && line.find(place) != std::string::npos;
    EXPECT_TRUE(named) << "no frame \"in ReadPastTheBlock ..." << place << "\" in:\n" << report;
}
