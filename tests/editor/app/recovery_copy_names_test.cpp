// Every writer of a recovery copy (the session end, the display's loss, the out-of-memory end, the fatal
// signal's copy) with every other, of one second and one folder: the second writes at the moment the first
// names its copy. Each copy keeps a name of its own, holds its writer's equation, and the line of each
// names the file it wrote: in the state folder, in the data folder when the state folder cannot be had,
// and in a state folder on FAT (no links, no rename that keeps a name).
#include "editor/app/LastChanceCopy.h"
#include "editor/app/MainWindowProc.h"
#include "editor/app/RecoveryCopy.h"
#include "editor/app/RecoveryName.h"
#include "editor/app/RecoveryOffer.h"
#include "editor/app/SessionState.h"
#include "editor/editing/EditorFixture.h"
#include "editor/fonts/AtomicFile.h"
#include "editor/fonts/FolderEnvironment.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/platform/FakeWindowSystem.h"
#include "base/NewFileName.h"
#include "support/ChildProcess.h"
#include "support/FuseMounts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace oq {
namespace {

enum Writer { kSessionEnd, kDisplayLoss, kOutOfMemory, kFault };
constexpr Writer kWriters[] = {kSessionEnd, kDisplayLoss, kOutOfMemory, kFault};
const char *const kWriterNames[] = {"the session end", "the display's loss", "the out-of-memory end", "a fault"};

// The real file calls, with work run once just before the first sync: the moment a writer has written
// its copy and is about to name it.
class RacingFileCalls : public AtomicFileCalls
{
public:
    RacingFileCalls() { SetAtomicFileCalls(this); }
    ~RacingFileCalls() override { SetAtomicFileCalls(nullptr); }
    RacingFileCalls(const RacingFileCalls &) = delete;
    RacingFileCalls &operator=(const RacingFileCalls &) = delete;

    int Sync(int descriptor) override
    {
        std::function<void()> work = std::move(during);
        during = nullptr;
        if (work) work();
        return AtomicFileCalls::Sync(descriptor);
    }
    std::function<void()> during;
};

// What one writer wrote: the equation's text then, and the path its line named.
struct Written
{
    std::string text;
    std::string said;
    std::string output;  // its lines
};

class RecoveryCopyNames : public test::EditorFixture
{
protected:
    void TearDown() override
    {
        SetQuitRequested(false);
        SetSessionEnding(false);
        EditorFixture::TearDown();
    }

    // The text of the equation as a copy holds it.
    std::string CopyText() const
    {
        TextBuffer text;
        editor->document.WriteText(&text, true, true, false);
        std::string copy(text.data, text.size);
        text.Free();
        return copy;
    }

    // The path the line names, up to its end; empty when there is no such line.
    static std::string SaidPath(const std::string &output)
    {
        const std::string kept = "the unsaved changes were written to ";
        const size_t at = output.rfind(kept);
        if (at == std::string::npos) return "";
        const size_t end = output.find('\n', at);
        return output.substr(at + kept.size(), end == std::string::npos ? std::string::npos : end - at - kept.size());
    }

    // The fault path's copy, its standard error kept in a file. In a child, as the process a fault ends: its
    // memory is never given back.
    std::string WriteAtFault()
    {
        const std::string file = environment.Path("fault-output");
        const int output = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t child = fork();
        if (child == 0)
        {
            dup2(output, 2);
            KeepWorkAtAbnormalEnd();
            _exit(0);
        }
        close(output);
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return test::ReadFile(file);
    }

    // Types the letter, then has the writer keep the work as it is then.
    void Write(Writer writer, char letter)
    {
        static_cast<void>(editor->TypeCharacter(uint8_t(letter), 0));
        SetSessionEnding(false);
        SetQuitRequested(false);
        // The places as a start finds them, no copy kept yet.
        ASSERT_TRUE(PrepareLastChanceCopy());
        Written written{CopyText(), "", ""};
        const size_t logged = test::GetHarnessLog().size();
        std::string output;
        switch (writer)
        {
        case kSessionEnd:
        {
            MainWindowMessage message;
            message.kind = kMessageEndSession;
            message.flag = true;
            static_cast<void>(MainWindowProc(*editor, message));
            break;
        }
        case kDisplayLoss: KeepWorkOnDisplayLoss(); break;
        case kOutOfMemory: KeepWorkOnOutOfMemory(); break;
        case kFault: output = WriteAtFault(); break;
        }
        for (size_t i = logged; i < test::GetHarnessLog().size(); ++i) output += test::GetHarnessLog()[i] + "\n";
        written.said = SaidPath(output);
        written.output = output;
        EXPECT_FALSE(written.said.empty()) << kWriterNames[writer] << ": " << output;
        writes.push_back(written);
    }

    // Every writer with every other: the copies of the folder are the two written, each where its line says.
    void CheckEveryPair(const std::string &folder)
    {
        for (const Writer first : kWriters)
        {
            for (const Writer second : kWriters)
            {
                SCOPED_TRACE(std::string(kWriterNames[first]) + ", then " + kWriterNames[second]);
                test::ResetTheEditor();
                editor = TheEditor;
                editor->mainWindow = test::FakeWindowSystem::kMainWindow;
                for (const std::string &name : test::ListFolder(folder)) std::filesystem::remove(folder + name);
                writes.clear();
                RacingFileCalls calls;
                calls.during = [&] { Write(second, 'b'); };
                Write(first, 'a');
                // A writer without the calls (the fault's) is named at once: the second comes after it.
                if (calls.during) calls.Sync(-1);
                ASSERT_EQ(writes.size(), 2u);
                EXPECT_NE(writes[0].said, writes[1].said);
                EXPECT_NE(writes[0].text, writes[1].text);
                std::set<std::string> said;
                for (const Written &written : writes)
                {
                    EXPECT_EQ(written.said.rfind(folder, 0), 0u) << written.said;
                    EXPECT_EQ(test::ReadFile(written.said), written.text) << written.said;
                    said.insert(written.said.substr(folder.size()));
                }
                // Nothing else is left there: no temporary, no name taken empty.
                const std::vector<std::string> names = test::ListFolder(folder);
                EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), said);
            }
        }
    }

    std::string StateFolder() const { return environment.Path("home") + "/.local/state/OrlendoQuist/"; }

    test::FolderEnvironment environment;
    test::FakeDialogServices services;
    std::vector<Written> writes;
};

TEST_F(RecoveryCopyNames, EveryWriterWithEveryOtherKeepsACopyOfItsOwnInTheStateFolder)
{
    std::filesystem::create_directories(StateFolder());
    CheckEveryPair(StateFolder());
}

TEST_F(RecoveryCopyNames, EveryWriterWithEveryOtherKeepsACopyOfItsOwnInTheDataFolder)
{
    // A file stands where the state folder's path goes on: the copies go to the data folder.
    ASSERT_TRUE(test::WriteFile(environment.Path("blocked"), "a file, not a folder"));
    test::FolderEnvironment::Set("XDG_STATE_HOME", environment.Path("blocked/state"));
    const std::string data = environment.Path("home") + "/.local/share/OrlendoQuist/";
    std::filesystem::create_directories(data);
    CheckEveryPair(data);
}

TEST_F(RecoveryCopyNames, EveryWriterWithEveryOtherKeepsACopyOfItsOwnInAStateFolderOnFat)
{
    REQUIRE_FUSE();
    const std::string point = environment.Path("home") + "/.local/state";
    std::filesystem::create_directories(point);
    test::FatDisk disk(false, environment.Path("state.img"), point);
    ASSERT_TRUE(disk.IsMounted()) << "fusefat did not mount the image";
    std::filesystem::create_directories(StateFolder());
    CheckEveryPair(StateFolder());
}

// A folder mounted read-only where the state folder is: each writer's line tells why in words, and the data
// folder takes the copy.
TEST_F(RecoveryCopyNames, AReadOnlyStateFolderIsToldInWordsAndTheDataFolderTakesTheCopy)
{
    REQUIRE_MACHINE(geteuid() == 0, "mounting a read-only folder needs root");
    const std::string state = StateFolder();
    std::filesystem::create_directories(state);
    ASSERT_EQ(test::RunProgram("/usr/bin/mount", "/", {"-t", "tmpfs", "-o", "ro", "tmpfs", state}).exitCode, 0);
    struct Unmount
    {
        ~Unmount() { static_cast<void>(test::RunProgram("/usr/bin/umount", "/", {"-l", point})); }
        std::string point;
    } unmount{state};
    const std::string data = environment.Path("home") + "/.local/share/OrlendoQuist/";
    for (const Writer writer : kWriters)
    {
        SCOPED_TRACE(kWriterNames[writer]);
        test::ResetTheEditor();
        editor = TheEditor;
        editor->mainWindow = test::FakeWindowSystem::kMainWindow;
        writes.clear();
        Write(writer, 'a');
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].said.rfind(data, 0), 0u) << writes[0].output;
        EXPECT_EQ(test::ReadFile(writes[0].said), writes[0].text);
        const std::string why = writer == kFault ? "the state folder " + state.substr(0, state.size() - 1) +
                                                       " failed (the file system is read-only)"
                                                 : "writing " + state + "recovered-";
        EXPECT_NE(writes[0].output.find(why), std::string::npos) << writes[0].output;
        EXPECT_NE(writes[0].output.find("read-only)"), std::string::npos) << writes[0].output;
        EXPECT_EQ(writes[0].output.find("error"), std::string::npos) << writes[0].output;
    }
}

// The naming rule itself on each file system: a free name is taken and the temporary's name goes; a taken name
// is refused with EEXIST and both files stay as they were.
TEST(NewFileName, TakesAFreeNameAndNeverReplacesOne)
{
    test::TempDirectory folder;
    const std::string kinds[] = {"a folder of the disk", "FAT"};
    for (const std::string &kind : kinds)
    {
        SCOPED_TRACE(kind);
        std::string where = folder.File("plain");
        std::unique_ptr<test::FatDisk> disk;
        if (kind == "FAT")
        {
            if (!test::HasFuse()) continue;
            where = test::MakeFolder(folder.File("fat"));
            disk = std::make_unique<test::FatDisk>(false, folder.File("fat.img"), where);
            ASSERT_TRUE(disk->IsMounted());
        }
        std::filesystem::create_directories(where);
        const int handle = open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(handle, 0);
        ASSERT_TRUE(test::WriteFile(where + "/first", "one"));
        ASSERT_TRUE(test::WriteFile(where + "/second", "two"));
        EXPECT_EQ(NameNewFile(handle, "first", "copy"), 0);
        EXPECT_EQ(NameNewFile(handle, "second", "copy"), EEXIST);
        EXPECT_EQ(test::ReadFile(where + "/copy"), "one");
        EXPECT_EQ(test::ReadFile(where + "/second"), "two");
        EXPECT_FALSE(std::filesystem::exists(where + "/first"));
        close(handle);
    }
}

// Every recovery name of a second taken but the last: the copy takes the last; then it is refused with EEXIST
// and stays as it was.
TEST(NewFileName, ARecoveryCopyTakesTheLastFreeNameOfItsSecond)
{
    test::TempDirectory folder;
    const std::string where = folder.Path();
    const int handle = open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(handle, 0);
    char name[kRecoveryNameCapacity];
    for (int32_t attempt = 0; attempt < kRecoveryNameAttempts - 1; ++attempt)
    {
        FormatRecoveryName(name, 1767261600, 0, attempt);
        ASSERT_TRUE(test::WriteFile(where + "/" + name, "")) << name;
    }
    ASSERT_TRUE(test::WriteFile(where + "/second", "two"));
    EXPECT_EQ(NameRecoveryCopy(handle, "second", 1767261600, 0, name), 0);
    EXPECT_STREQ(name, "recovered-20260101-100000-999.quist");
    EXPECT_EQ(test::ReadFile(where + "/" + name), "two");
    ASSERT_TRUE(test::WriteFile(where + "/third", "three"));
    EXPECT_EQ(NameRecoveryCopy(handle, "third", 1767261600, 0, name), EEXIST);
    EXPECT_EQ(test::ReadFile(where + "/third"), "three");
    close(handle);
}

}  // namespace
}  // namespace oq
