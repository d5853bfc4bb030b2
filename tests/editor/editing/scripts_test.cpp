// Replays every script of scripts/ (the harness's line language) and the property regressions kept
// there: each must run without a finding.
#include "EditorHarness.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace oq::test {
namespace {

// Each script runs from a fresh editor and must return an empty string; any text returned is the
// report of what did not hold.
TEST(EditingScriptsTest, EveryScriptRunsWithoutFindings)
{
    std::filesystem::path folder = std::filesystem::path(SourceFolder()) / "tests/editor/editing/scripts";
    std::vector<std::filesystem::path> scripts;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() == ".script") scripts.push_back(entry.path());
    }
    // directory_iterator gives no fixed order, so sorting makes the run order and each failure's
    // trace repeatable.
    std::sort(scripts.begin(), scripts.end());
    // Without this check, a wrong folder would pass with no script run.
    ASSERT_FALSE(scripts.empty());
    for (const auto &path : scripts)
    {
        SCOPED_TRACE(path.filename().string());
        // The whole file is read through rdbuf into one string, because RunEditorScript takes the
        // script text, not a path.
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        // Destroying the editor first keeps one script's document and history from reaching the
        // next.
        DestroyTheEditor();
        EXPECT_EQ(RunEditorScript(text.str()), "");
    }
    DestroyTheEditor();
}

// The driver itself reports what does not hold, with the line.
TEST(EditingScriptsTest, FindingsNameTheLine)
{
    const struct
    {
        const char *script;
        const char *finding;
    } cases[] = {
        {"new\nexpect steps 1/1\n", "line 2 (expect steps 1/1): expected\n1/1\nbut found\n0/0\n"},
        {"new\nfrobnicate\n", "line 2 (frobnicate): unknown command\n"},
        {"new\nexpect color\n", "line 2 (expect color): unknown expectation\n"},
        {"new\nselect 4 0 4 0\n", "line 2 (select 4 0 4 0): no such range\n"},
        {"load\nGr {\nend\n", "line 1 (load): the text does not read\n"},
        {"new\nexpect menu 513+\n", "line 2 (expect menu 513+): expected\n513+|\nbut found\n513-|\n"},
    };
    for (const auto &c : cases)
    {
        DestroyTheEditor();
        EXPECT_EQ(RunEditorScript(c.script), c.finding) << c.script;
    }
    // No editor is left behind for later tests.
    DestroyTheEditor();
}

}  // namespace
}  // namespace oq::test
