// The close rule with fakes: which documents close, which ask through the save prompt's entry, the
// embedded object's site, and the session's end with its recovery copy.
#include "editor/app/MainWindowProc.h"
#include "editor/app/RecoveryOffer.h"
#include "editor/app/SessionState.h"
#include "editor/editing/ContainerSite.h"
#include "editor/editing/EditorFixture.h"
#include "editor/editing/RecordingDialogFactory.h"
#include "editor/fonts/FaultyFileCalls.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/platform/FakeWindowSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace oq {
namespace {

// Records each OnShowWindow flag in call order; ClosesOrAsksByTheDocument expects exactly one
// false when a site is set, and nothing otherwise.
class RecordingSite : public ContainerSite
{
public:
    void OnShowWindow(bool shown) override { calls.push_back(shown); }
    std::vector<bool> calls;
};

// Each test starts with the editor on the fake system's main window and with the quit and
// session-ending flags cleared. Both flags are cleared again after teardown, so no test sees a
// flag an earlier one set.
class CloseRule : public test::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        editor->mainWindow = test::FakeWindowSystem::kMainWindow;
        SetQuitRequested(false);
        SetSessionEnding(false);
    }
    void TearDown() override
    {
        // A prompt left open by a failed assertion is deleted before the editor goes. The close
        // test shows that deleting the dialog also clears the active popup.
        if (DialogWindow *popup = editor->GetActivePopup()) delete popup;
        EditorFixture::TearDown();
        SetQuitRequested(false);
        SetSessionEnding(false);
    }

    // Builds one message and hands it straight to MainWindowProc for TheEditor, with no event
    // loop. For kMessageEndSession the flag says whether the session really ends: false changes
    // nothing.
    static MainWindowResult Send(MainWindowMessageKind kind, bool flag = false)
    {
        MainWindowMessage message;
        message.kind = kind;
        message.flag = flag;
        return MainWindowProc(*TheEditor, message);
    }

    // The ASSERT returns only from this helper, so a test calling it goes on even when typing left
    // the document unmodified.
    void TypeSomething()
    {
        static_cast<void>(editor->TypeCharacter('x', 0));
        ASSERT_TRUE(editor->modified);
    }

    // Ends in a slash, so listed file names can be appended to it directly.
    std::string StateFolder() const { return environment.Path("home") + "/.local/state/OrlendoQuist/"; }

    test::FolderEnvironment environment;
    test::FakeDialogServices services;
};

// One close per case, judged by whether the program quits, whether the site is told to hide, and
// which prompt the dialog factory is asked for.
TEST_F(CloseRule, ClosesOrAsksByTheDocument)
{
    struct Case
    {
        const char *name;
        bool content;       // typed into (modified)
        bool modified;      // else only the flag
        const char *path;   // the document path, and where its file name starts
        // The prompt names the path from this offset on. For example, "/home/me/sum.quist" at 9
        // gives "sum.quist", and an offset past the end of "ab" still gives "ab".
        int32_t fileName;
        bool embedded;
        bool site;
        bool quits;
        const char *prompt;  // the prompt's name; null: no prompt
    } cases[] = {
        {"unmodified", true, false, "", 0, false, false, true, nullptr},
        {"untitled and empty", false, true, "", 0, false, false, true, nullptr},
        {"untitled with content", true, true, "", 0, false, false, false, ""},
        {"titled and empty", false, true, "/home/me/sum.quist", 9, false, false, false, "sum.quist"},
        {"a file-name position past the path", true, true, "ab", 7, false, false, false, "ab"},
        {"embedded and empty", false, true, "", 0, true, false, false, ""},
        {"embedded with a site, unmodified", false, false, "", 0, true, true, true, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fixture's pointer is re-read from TheEditor after the reset, and the main window is
        // set again as SetUp does.
        test::ResetTheEditor();
        editor = TheEditor;
        editor->mainWindow = test::FakeWindowSystem::kMainWindow;
        SetQuitRequested(false);
        test::RecordingDialogFactory factory;
        RecordingSite site;
        // Content is typed first, then the flag is overwritten. "unmodified" has text but no flag
        // and closes without asking, while "untitled and empty" has the flag but no text and also
        // closes.
        if (c.content) TypeSomething();
        editor->modified = c.modified;
        editor->documentPath = c.path;
        editor->fileNameStart = c.fileName;
        editor->embedded = c.embedded;
        // The site is a local of this iteration, so its pointer is cleared right after the close,
        // before the site goes out of scope.
        editor->containerSite = c.site ? &site : nullptr;

        MainWindowResult result = Send(kMessageClose);
        editor->containerSite = nullptr;
        EXPECT_EQ(result.value, 0);
        EXPECT_EQ(QuitRequested(), c.quits);
        EXPECT_EQ(site.calls, c.site ? std::vector<bool>{false} : std::vector<bool>{});
        // ASSERT rather than EXPECT, because the checks below index calls[0].
        ASSERT_EQ(factory.calls.size(), c.prompt != nullptr ? 1u : 0u);
        if (c.prompt == nullptr)
        {
            EXPECT_EQ(editor->GetActivePopup(), nullptr);
            continue;
        }
        EXPECT_EQ(factory.calls[0].entry, "saveChangesPrompt");
        EXPECT_EQ(factory.calls[0].name, c.prompt);
        EXPECT_EQ(factory.calls[0].embedded, c.embedded);
        // The prompt is owned by the main window and becomes the editor's active popup until it is
        // deleted.
        EXPECT_EQ(factory.calls[0].owner, test::FakeWindowSystem::kMainWindow);
        EXPECT_EQ(editor->GetActivePopup(), factory.calls[0].dialog);
        delete factory.calls[0].dialog;
        EXPECT_EQ(editor->GetActivePopup(), nullptr);
    }
}

TEST_F(CloseRule, WithoutAPromptEntryAModifiedDocumentStays)
{
    // The default factory has no prompt entry, so a modified document can neither ask nor close:
    // no quit and no popup.
    ASSERT_EQ(GetDialogFactory().saveChangesPrompt, nullptr);
    TypeSomething();
    static_cast<void>(Send(kMessageClose));
    EXPECT_FALSE(QuitRequested());
    EXPECT_EQ(editor->GetActivePopup(), nullptr);
}

TEST_F(CloseRule, TheSessionEndKeepsAModifiedDocumentAsARecoveryCopyThenQuits)
{
    // Two characters are typed, so the copy holds more than one edit.
    TypeSomething();
    static_cast<void>(editor->TypeCharacter('y', 0));
    // A real session end quits without asking and keeps exactly one copy in the state folder.
    static_cast<void>(Send(kMessageEndSession, true));
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(SessionEnding());

    std::vector<std::string> files = test::ListFolder(StateFolder());
    ASSERT_EQ(files.size(), 1u);
    // An rfind at position 0 is a prefix test for "recovered-".
    EXPECT_EQ(files[0].rfind("recovered-", 0), 0u);
    EXPECT_EQ(files[0].substr(files[0].size() - 6), ".quist");
    std::string contents = test::ReadFile(StateFolder() + files[0]);
    // As Save writes it: the header and the design, and it reads back as the same equation.
    TextBuffer saved;
    // The header-and-design form that Save writes; the copy must match it byte for byte.
    editor->document.WriteText(&saved, true, true, false);
    EXPECT_EQ(contents, std::string(saved.data, saved.size));
    saved.Free();
    EquationDocument parsed;
    // A return of 0 means the copy parsed and resolved, so it can be written back without the
    // header and compared with the editor's text.
    ASSERT_EQ(parsed.ParseAndResolve(contents.c_str()), 0);
    TextBuffer reread;
    parsed.WriteText(&reread, false, false, false);
    EXPECT_EQ(std::string(reread.data, reread.size), test::DocumentText(editor));
    reread.Free();
    parsed.GetGlobalNameMap()->RemoveAll();
    // The single log line names the copy's full path.
    ASSERT_EQ(test::GetHarnessLog().size(), 1u);
    EXPECT_NE(test::GetHarnessLog()[0].find(StateFolder() + files[0]), std::string::npos);

    // A second end of the session writes no second copy; an unmodified document none at all.
    static_cast<void>(Send(kMessageEndSession, true));
    EXPECT_EQ(test::ListFolder(StateFolder()).size(), 1u);
}

// The last line names each place and why it did not take the copy: a folder no variable names, one that
// cannot be made, a private folder passed over, a write that failed.
TEST_F(CloseRule, WithoutAStateFolderOrWhenTheWriteFailsTheSessionEndSaysSoAndStillQuits)
{
    enum Setup { kNoHome, kFailCreate, kBlockedAndLink, kBlockedAndOpen };
    // The private fallback folder under TMPDIR, named with the user id.
    const std::string privateFolder = environment.temporary.File(("OrlendoQuist-" + std::to_string(getuid())).c_str());
    const std::string recovered = "/recovered-";
    const struct Case
    {
        const char *name;
        Setup setup;
        // Each string must appear somewhere in the one log line, in any order.
        std::vector<std::string> named;  // in the last line
    } cases[] = {
        {"no HOME, no XDG_STATE_HOME",
         kNoHome,
         {kNoStateFolder, kNoDataFolder,
          "the private folder " + environment.Path("no-such-folder") + "/OrlendoQuist-" + std::to_string(getuid()) +
              " was passed over (it could not be made)"}},
        {"the file cannot be made",
         kFailCreate,
         {"writing " + environment.Path("home") + "/.local/state/OrlendoQuist" + recovered,
          "writing " + environment.Path("home") + "/.local/share/OrlendoQuist" + recovered,
          "writing " + privateFolder + recovered, "failed (access is denied)"}},
        {"the folders cannot be made, the private one is a link",
         kBlockedAndLink,
         {"the state folder " + environment.Path("blocked") + "/state/OrlendoQuist/ could not be made",
          "the data folder " + environment.Path("blocked") + "/data/OrlendoQuist/ could not be made",
          "the private folder " + privateFolder + " was passed over (it is a symbolic link)"}},
        {"the folders cannot be made, others may enter the private one",
         kBlockedAndOpen,
         {"the private folder " + privateFolder + " was passed over (other users may enter it)"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        test::ResetTheEditor();
        editor = TheEditor;
        SetQuitRequested(false);
        SetSessionEnding(false);
        // Removed for every case, so a link or folder made by the previous case is not carried
        // over.
        std::filesystem::remove_all(privateFolder);
        // Every case starts from the same environment: HOME and TMPDIR set, and both XDG variables
        // unset.
        test::FolderEnvironment::Set("HOME", environment.Path("home"));
        test::FolderEnvironment::Set("TMPDIR", environment.temporary.Path());
        test::FolderEnvironment::Unset("XDG_STATE_HOME");
        test::FolderEnvironment::Unset("XDG_DATA_HOME");
        if (c.setup == kNoHome)
        {
            test::FolderEnvironment::Unset("HOME");
            // Nor a private folder under the temporary directory: nothing can be written.
            test::FolderEnvironment::Set("TMPDIR", environment.Path("no-such-folder"));
        }
        if (c.setup == kBlockedAndLink || c.setup == kBlockedAndOpen)
        {
            // A plain file at "blocked" makes any folder under blocked/state or blocked/data
            // impossible to create.
            ASSERT_TRUE(test::WriteFile(environment.Path("blocked"), "a file, not a folder"));
            test::FolderEnvironment::Set("XDG_STATE_HOME", environment.Path("blocked/state"));
            test::FolderEnvironment::Set("XDG_DATA_HOME", environment.Path("blocked/data"));
        }
        const std::string elsewhere = environment.Path("elsewhere");
        std::filesystem::create_directories(elsewhere);
        if (c.setup == kBlockedAndLink)
        {
            // The private folder is a link to "elsewhere", which must stay empty.
            ASSERT_EQ(symlink(elsewhere.c_str(), privateFolder.c_str()), 0);
        }
        if (c.setup == kBlockedAndOpen)
        {
            ASSERT_EQ(mkdir(privateFolder.c_str(), 0700), 0);
            // mkdir's mode is reduced by the umask, so chmod sets 0750 exactly. The group bits
            // then let others enter the folder, which is why it is passed over.
            ASSERT_EQ(chmod(privateFolder.c_str(), 0750), 0);
        }
        test::FaultyFileCalls faults;
        // Every file creation fails with EACCES, which the line reports as "access is denied"
        // after naming all three places.
        if (c.setup == kFailCreate) faults.createError = EACCES;
        TypeSomething();
        static_cast<void>(Send(kMessageEndSession, true));
        EXPECT_TRUE(QuitRequested());
        // A failed keep still logs exactly one line and still quits.
        ASSERT_EQ(test::GetHarnessLog().size(), 1u);
        const std::string &line = test::GetHarnessLog()[0];
        EXPECT_NE(line.find("could not be kept and are lost: "), std::string::npos) << line;
        for (const std::string &named : c.named) EXPECT_NE(line.find(named), std::string::npos) << named << "\n" << line;
        if (c.setup != kNoHome)
        {
            // Only the no-home case may use the word "neither".
            EXPECT_EQ(line.find("neither"), std::string::npos) << line;
        }
        EXPECT_TRUE(test::ListFolder(StateFolder()).empty());
        // Nothing reaches the state folder or the link's target.
        EXPECT_TRUE(test::ListFolder(elsewhere).empty());
    }
}

TEST_F(CloseRule, TheCloseWithoutAskingFlagAloneLeavesNoCopy)
{
    TypeSomething();
    // With this flag already set, a close neither asks nor keeps a copy, and it logs nothing.
    SetSessionEnding(true);  // what "Don't Save" sets
    static_cast<void>(Send(kMessageClose));
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(test::ListFolder(StateFolder()).empty());
    EXPECT_TRUE(test::GetHarnessLog().empty());
    // An end of the session that is not real changes nothing.
    SetQuitRequested(false);
    SetSessionEnding(false);
    // A false flag leaves the quit flag unset and writes no copy, even though the document is
    // modified.
    static_cast<void>(Send(kMessageEndSession, false));
    EXPECT_FALSE(QuitRequested());
    EXPECT_TRUE(test::ListFolder(StateFolder()).empty());
}

}  // namespace
}  // namespace oq
