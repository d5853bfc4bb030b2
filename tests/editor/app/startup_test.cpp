// The editor program's start-up over fake services: the command line's choices, the exit codes and
// messages of the failures, the document it runs on, and what it writes at shut-down.
#include "StartupFixture.h"
#include "StartupServices.h"
#include "editor/app/RunEditor.h"
#include "editor/editing/Editor.h"
#include "editor/fonts/EditorSettings.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/fonts/Folders.h"
#include "editor/fonts/Preferences.h"
#include "editor/platform/TextBuffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

namespace oq {
namespace {

// The working directory for one test, restored after.
class WorkingDirectory
{
public:
    // Records the current directory before switching to the folder; changed is true only when
    // chdir succeeded, so tests assert it before relying on relative paths.
    explicit WorkingDirectory(const std::string &folder)
    {
        char buffer[4096];
        if (getcwd(buffer, sizeof(buffer)) != nullptr) saved = buffer;
        changed = chdir(folder.c_str()) == 0;
    }
    // Restores the saved directory so later tests resolve relative paths from where they started;
    // a failed chdir is ignored because a destructor has nothing to report it to.
    ~WorkingDirectory() { static_cast<void>(chdir(saved.c_str())); }
    bool changed = false;

private:
    std::string saved;
};

// An empty equation as a file holds it.
std::string EmptyEquationText()
{
    // Builds an empty equation and writes it in the file format, giving tests a document the
    // editor opens without error.
    EquationDocument document;
    static_cast<void>(document.CreateEmptyEquation());
    TextBuffer buffer;
    document.WriteText(&buffer, kEquationFileText);
    // The buffer's data may be null when nothing was written, so an empty string stands in; the
    // bytes are copied before Free releases them.
    std::string text(buffer.data != nullptr ? buffer.data : "", buffer.size);
    buffer.Free();
    return text;
}

class Startup : public test::StartupFixture<test::StartupServices>
{
};

// Only the first argument counts. "-Embedding" is matched as a case-sensitive prefix, so
// "-Embeddingx" embeds and "-embedding" does not. Other dash arguments and an empty argument give
// no path. A relative path is joined to the working directory, and a 300-character name is kept
// whole.
TEST(StartupCommandLine, ArgumentsChooseTheStart)
{
    std::string longName(300, 'x');
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    // The trailing slash lets relative names be appended directly, e.g. "rel/doc.quist" becomes
    // the directory, a slash, then "rel/doc.quist".
    std::string here = std::string(cwd) + "/";
    struct Case
    {
        std::vector<const char *> argv;
        bool embedding;
        std::string path;
    } cases[] = {
        {{"OrlendoQuist"}, false, ""},
        {{"OrlendoQuist", ""}, false, ""},
        {{"OrlendoQuist", "-Embedding"}, true, ""},
        {{"OrlendoQuist", "-Embeddingx"}, true, ""},
        {{"OrlendoQuist", "-embedding"}, false, ""},
        {{"OrlendoQuist", "-x"}, false, ""},
        {{"OrlendoQuist", "/abs/a b.quist"}, false, "/abs/a b.quist"},
        {{"OrlendoQuist", "rel/doc.quist"}, false, here + "rel/doc.quist"},
        {{"OrlendoQuist", "a", "b.quist"}, false, here + "a"},
        {{"OrlendoQuist", longName.c_str()}, false, here + longName},  // never cut
    };
    for (const Case &c : cases)
    {
        // The first 20 characters keep the trace short for the 300-character name.
        SCOPED_TRACE(c.argv.size() > 1 ? std::string(c.argv[1]).substr(0, 20) : "none");
        StartRequest request = ReadCommandLine(int(c.argv.size()), c.argv.data());
        EXPECT_EQ(request.embedding, c.embedding);
        EXPECT_EQ(std::string(request.documentPath), c.path);
    }
}

// Embedding is refused through errors, not fatal messages, before any main window or loop turn;
// errors accumulate, so they are cleared for the next argument.
TEST_F(Startup, EmbeddingExitsTwoBeforeAnyWindow)
{
    for (const char *argument : {"-Embedding", "-Embeddingx"})
    {
        EXPECT_EQ(Run({argument}), kExitEmbedding);
        EXPECT_EQ(services.errors, std::vector<std::string>{kNoEmbeddingMessage});
        EXPECT_EQ(services.windows.mainWindows, 0);
        EXPECT_EQ(services.turns, 0);
        services.errors.clear();
    }
}

TEST_F(Startup, NoGraphicsExitsOneWithItsMessage)
{
    // The fake window system refuses the main window, so Run fails with the one fatal message,
    // runs no turn and leaves TheEditor null.
    services.windows.refuseMainWindow = true;
    EXPECT_EQ(Run({}), kExitFailure);
    EXPECT_EQ(services.fatalMessages, std::vector<std::string>{kNoGraphicsMessage});
    EXPECT_EQ(services.turns, 0);
    EXPECT_EQ(TheEditor, nullptr);
}

TEST_F(Startup, ADocumentThatCannotBeOpenedExitsOneWithAMessageSayingWhy)
{
    test::TempDirectory folder;
    // bad.quist holds text that is no equation, "a" likewise, and b.quist a valid one, so the last
    // case shows that only the first argument is opened.
    ASSERT_TRUE(test::WriteFile(folder.File("bad.quist"), "not an equation"));
    ASSERT_TRUE(test::WriteFile(folder.File("a"), "neither"));
    ASSERT_TRUE(test::WriteFile(folder.File("b.quist"), EmptyEquationText()));
    ASSERT_EQ(mkdir(folder.File("folder.quist").c_str(), 0700), 0);
    WorkingDirectory cwd(folder.Path());
    ASSERT_TRUE(cwd.changed);
    const struct
    {
        std::vector<const char *> arguments;
        const char *message;
    } cases[] = {
        {{"missing.quist"}, kMissingDocumentMessage},
        {{"bad.quist/x.quist"}, kMissingDocumentMessage},  // a file where a folder should be
        {{"folder.quist"}, kFolderDocumentMessage},
        {{"bad.quist"}, kBadDocumentMessage},
        {{"a", "b.quist"}, kBadDocumentMessage},  // the first argument only
    };
    for (const auto &row : cases)
    {
        SCOPED_TRACE(row.arguments[0]);
        // Messages accumulate across runs, so each row starts from an empty list.
        services.fatalMessages.clear();
        EXPECT_EQ(Run(row.arguments), kExitFailure);
        EXPECT_EQ(services.fatalMessages, std::vector<std::string>{row.message});
        EXPECT_EQ(services.turns, 0);
    }
}

// What keeps a file from being opened, by the open's error number (permissions cannot be taken
// from a test that may run as root).
TEST(StartupMessages, AnOpenErrorSaysWhatIsWrong)
{
    const struct
    {
        int error;
        const char *message;
    } cases[] = {
        {ENOENT, kMissingDocumentMessage}, {ENOTDIR, kMissingDocumentMessage}, {EACCES, kUnreadableDocumentMessage},
        {EPERM, kUnreadableDocumentMessage}, {EISDIR, kFolderDocumentMessage}, {EIO, kFailedReadDocumentMessage},
    };
    for (const auto &row : cases) EXPECT_STREQ(DescribeDocumentOpenError(row.error), row.message) << row.error;
}

TEST_F(Startup, ARelativePathOpensFromTheWorkingDirectoryAtStart)
{
    test::TempDirectory folder;
    ASSERT_TRUE(test::WriteFile(folder.File("doc.quist"), EmptyEquationText()));
    WorkingDirectory cwd(folder.Path());
    ASSERT_TRUE(cwd.changed);
    std::string path;
    // The step runs on each loop turn; here it records the path on the first turn and asks to
    // quit, so Run returns success. The recorded path is expected to be absolute although a
    // relative one was given.
    services.step = [&path](int) {
        path = std::string(TheEditor->documentPath);
        SetQuitRequested(true);
    };
    EXPECT_EQ(Run({"doc.quist"}), kExitSuccess);
    EXPECT_EQ(path, folder.File("doc.quist"));
    EXPECT_TRUE(services.fatalMessages.empty());
}

TEST_F(Startup, NoArgumentRunsTheEmptyEquationUntilQuit)
{
    bool modified = true;
    std::string path = "unset";
    // Quitting on turn 3 makes exactly three turns; the unnamed empty equation stays unmodified,
    // and TheEditor is null once Run returns.
    services.step = [&](int turn) {
        modified = TheEditor->modified;
        path = std::string(TheEditor->documentPath);
        if (turn == 3) SetQuitRequested(true);
    };
    EXPECT_EQ(Run({}), kExitSuccess);
    EXPECT_EQ(services.turns, 3);
    EXPECT_FALSE(modified);
    EXPECT_EQ(path, "");
    EXPECT_EQ(TheEditor, nullptr);
}

// config.quist is written at shut-down only when a preference changed during the run.
TEST_F(Startup, PreferencesAreSavedOnlyWhenTheyChanged)
{
    std::string config = environment.Path("home") + "/.config/OrlendoQuist/config.quist";
    // false runs first, so its run starts with no config file and the emptiness check is not
    // masked by a later write. Setting the option directly does not count as a change; only
    // SetEditMode does.
    for (bool change : {false, true})
    {
        SCOPED_TRACE(change);
        services.turns = 0;
        services.step = [change](int) {
            TheEditor->settings.preferences.options[kOptionRememberMode] = true;
            if (change) TheEditor->SetEditMode(kEditModeChem);
            SetQuitRequested(true);
        };
        // "-x" opens no document, as the command-line table shows.
        EXPECT_EQ(Run({"-x"}), kExitSuccess);
        EXPECT_EQ(!test::ReadFile(config).empty(), change);
    }
}

TEST_F(Startup, WithoutHomeOrXdgFoldersItRunsOnDefaultsAndWritesNothingHere)
{
    // With HOME unset the run still makes its one turn and quits with success, and the changed
    // mode leaves nothing in the working directory.
    test::FolderEnvironment::Unset("HOME");
    test::TempDirectory folder;
    WorkingDirectory cwd(folder.Path());
    ASSERT_TRUE(cwd.changed);
    services.step = [](int) {
        TheEditor->settings.preferences.options[kOptionRememberMode] = true;
        TheEditor->SetEditMode(kEditModeChem);
        SetQuitRequested(true);
    };
    EXPECT_EQ(Run({}), kExitSuccess);
    EXPECT_EQ(services.turns, 1);
    EXPECT_TRUE(test::ListFolder(folder.Path()).empty());
}

}  // namespace
}  // namespace oq
