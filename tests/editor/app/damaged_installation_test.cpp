// A damaged installation: every file the build puts in Data is one the start checks, and a start
// whose Data folder lacks one (or holds an empty one, or a folder in its place) names it once.
#include "StartupFixture.h"
#include "StartupServices.h"
#include "editor/app/RunEditor.h"
#include "editor/editing/Editor.h"
#include "editor/editing/ShippedDataFiles.h"
#include "editor/fonts/Design.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace oq {
namespace {

// Names every entry of the build's Data folder, files or not; the set is both the expected shipped
// list and the source of the links each damaged folder gets.
std::set<std::string> BuiltDataFiles()
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(test::DataFolder()))
        names.insert(entry.path().filename().string());
    return names;
}

// Fills the folder with links to the build's Data files, without the one named.
void LinkDataFiles(const std::string &folder, const std::string &missing)
{
    // The temporary program folder starts without a Data folder, so it is made here before any
    // link goes in.
    std::filesystem::create_directories(folder);
    for (const std::string &name : BuiltDataFiles())
    {
        // No directory entry has an empty name, so passing an empty name links every file.
        if (name == missing) continue;
        std::filesystem::create_symlink(test::DataFolder() + "/" + name, folder + "/" + name);
    }
}

TEST(ShippedDataFiles, TheListIsWhatTheBuildShips)
{
    std::set<std::string> listed;
    // insert's second is false for a name already present, so a name listed twice fails here,
    // naming it.
    for (const TextString &name : ListShippedDataFiles()) EXPECT_TRUE(listed.insert(name.GetText()).second) << name;
    EXPECT_EQ(listed, BuiltDataFiles());
    // The build's own Data folder is whole, so nothing is reported missing.
    EXPECT_TRUE(FindMissingDataFile(test::DataFolder().c_str()).IsEmpty());
}

TEST(ShippedDataFiles, EveryKindOfFileMissingIsNamed)
{
    struct Case
    {
        const char *file;
        const char *damage;  // "missing", "empty" or "folder"
    };
    // Every case leaves the named link out; "empty" and "folder" then put a zero-length file or a
    // directory at that free path, and the result must be that full path.
    const Case cases[] = {
        {"Spaces.vorl", "missing"},  {"Matrices.vorl", "missing"}, {"Tools.vorl", "missing"},
        {"Charms.vorl", "missing"},  {"Design.vorl", "missing"},   {"OrlendoQuist.vorl", "missing"},
        {"Huesat.rgba", "missing"},  {"vorlfsB7.glsl", "missing"}, {"vorlvs00.glsl", "missing"},
        {"texturefs.glsl", "missing"}, {"21.vorl", "missing"},     {"57.vorl", "missing"},
        {"Spaces.vorl", "empty"},    {"colorvs.glsl", "folder"},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(std::string(entry.file) + " " + entry.damage);
        test::TempDirectory program;
        const std::string data = program.File("Data");
        LinkDataFiles(data, entry.file);
        const std::string path = data + "/" + entry.file;
        // Opening an ofstream on a path with no file creates the file with zero bytes.
        if (std::string(entry.damage) == "empty") std::ofstream(path.c_str()).close();
        if (std::string(entry.damage) == "folder") std::filesystem::create_directory(path);
        EXPECT_EQ(std::string(FindMissingDataFile(data.c_str())), path);
    }
}

class DamagedInstallation : public test::StartupFixture<test::StartupServices>
{
protected:
    void SetUp() override
    {
        test::StartupFixture<test::StartupServices>::SetUp();
        // Cleared on both ends, so missing-font reports from one test do not carry into the next.
        ClearReportedMissingFonts();
    }
    void TearDown() override
    {
        ClearReportedMissingFonts();
        test::StartupFixture<test::StartupServices>::TearDown();
    }
    // Runs a plain start through two ticks of the editor; the messages it showed.
    std::vector<std::string> StartAndTick()
    {
        // Each turn ticks the editor once and asks to quit on turn 2, so Run returns after two
        // ticks; the deadline the tick writes is not used.
        services.step = [](int turn) {
            uint64_t deadline = 0;
            TheEditor->TickFrame(0, &deadline);
            if (turn == 2) SetQuitRequested(true);
        };
        EXPECT_EQ(Run({}), kExitSuccess);
        return services.windows.messages;
    }
};

TEST_F(DamagedInstallation, AMissingPaletteIconFileIsToldAtStart)
{
    const std::string data = services.program.File("Data");
    LinkDataFiles(data, "Spaces.vorl");
    std::vector<std::string> messages = StartAndTick();
    // Exactly one message, so the missing file is named once even though the editor ticked twice.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("installation is damaged"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(data + "/Spaces.vorl"), std::string::npos) << messages[0];
}

TEST_F(DamagedInstallation, AWholeDataFolderTellsNothing)
{
    // Every file is linked, so this start runs on a complete Data folder.
    LinkDataFiles(services.program.File("Data"), "");
    EXPECT_TRUE(StartAndTick().empty());
}

}  // namespace
}  // namespace oq
