// The recovery copies a start offers: each copy no start offered, newest first, one question per copy
// (the first Yes opens here, a later one in a new editor), and none for a start on a document or an
// embedded one; copies that are gone, empty or unreadable are told.
#include "EmbeddingFakes.h"
#include "StartupFixture.h"
#include "XvfbProgramFixture.h"
#include "base/Memory.h"
#include "editor/app/RecoveryName.h"
#include "editor/app/RecoveryOffer.h"
#include "editor/app/NewInstance.h"
#include "editor/app/RunEditor.h"
#include "editor/platform/ChildProcesses.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorHarness.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/fonts/Folders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <chrono>
#include <functional>
#include <thread>
#include <set>
#include <string>
#include <vector>

namespace oq {
namespace {

// The sketch of the empty equation with its caret.
constexpr const char *kEmptySketch = "row[\u2038 ]";

// Writes a file into the folder with the modification time given in seconds.
void WriteAt(const std::string &path, const std::string &text, time_t seconds)
{
    ASSERT_TRUE(test::WriteFile(path, text)) << path;
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class RecoveryFolder : public ::testing::Test
{
protected:
    std::string Copy(const char *name) const { return folder.File(name); }
    TextString Folder() const { return TextString((folder.Path() + "/").c_str()); }
    // The paths of the copies no start offered, in the order they are offered.
    std::vector<std::string> Find() const
    {
        std::vector<std::string> paths;
        for (const PendingRecoveryCopy &copy : FindPendingRecoveryCopies(Folder()))
            paths.push_back(std::string(copy.path));
        return paths;
    }
    [[nodiscard]] bool Record(const std::set<std::string> &names) const
    {
        return !RecordRecoveryCopiesOffered(Folder(), names).Failed();
    }

    test::TempDirectory folder;
};

TEST_F(RecoveryFolder, OnlyRecoveryCopiesCountNewestFirst)
{
    EXPECT_TRUE(Find().empty());
    WriteAt(Copy("recovered-20260101-100000.quist"), "a", 1000);
    WriteAt(Copy("recovered-20260101-090000.quist"), "b", 3000);  // newest by time, not by name
    WriteAt(Copy("recovered-20260101-110000.quist"), "c", 2000);
    // Not copies: other names, a folder and a link with a copy's name.
    WriteAt(Copy("recovered-.quist"), "d", 9000);
    WriteAt(Copy("notes-recovered-20260101.quist"), "e", 9000);
    WriteAt(Copy("recovered-20260101-120000.quist.tmp"), "f", 9000);
    ASSERT_EQ(mkdir(Copy("recovered-20260101-130000.quist").c_str(), 0700), 0);
    ASSERT_EQ(symlink(Copy("recovered-20260101-100000.quist").c_str(), Copy("recovered-20260101-140000.quist").c_str()), 0);
    EXPECT_EQ(Find(), (std::vector<std::string>{Copy("recovered-20260101-090000.quist"),
                                                Copy("recovered-20260101-110000.quist"),
                                                Copy("recovered-20260101-100000.quist")}));
}

TEST_F(RecoveryFolder, EachCopyIsOfferedUntilItsRecordNamesIt)
{
    WriteAt(Copy("recovered-20260101-100000.quist"), "a", 1000);
    WriteAt(Copy("recovered-20260101-100000-1.quist"), "b", 1000);  // same time: the greater name first
    EXPECT_EQ(Find(), (std::vector<std::string>{Copy("recovered-20260101-100000.quist"),
                                                Copy("recovered-20260101-100000-1.quist")}));
    ASSERT_TRUE(Record({"recovered-20260101-100000.quist"}));
    EXPECT_EQ(Find(), std::vector<std::string>{Copy("recovered-20260101-100000-1.quist")});
    WriteAt(Copy("recovered-20260102-100000.quist"), "c", 5000);
    ASSERT_TRUE(Record({"recovered-20260101-100000-1.quist"}));
    EXPECT_EQ(Find(), std::vector<std::string>{Copy("recovered-20260102-100000.quist")});
    ASSERT_TRUE(Record({"recovered-20260102-100000.quist"}));
    EXPECT_TRUE(Find().empty());
    // A copy that is gone drops out of the record.
    ASSERT_TRUE(std::filesystem::remove(Copy("recovered-20260101-100000.quist")));
    ASSERT_TRUE(Record({}));
    EXPECT_EQ(test::ReadFile(Copy(kOfferedCopiesFile)),
              "recovered-20260101-100000-1.quist\nrecovered-20260102-100000.quist\n");
}

TEST_F(RecoveryFolder, ADamagedRecordOffersTheCopyAgain)
{
    WriteAt(Copy("recovered-20260101-100000.quist"), "a", 1000);
    const std::string records[] = {
        std::string("recovered-20260101-100000.quis\n"),
        std::string("recovered-20260101-100000.quist\0\n", 33),
        std::string(size_t(kMaxOfferedCopiesFileSize) + 1, '\n'),
    };
    for (const std::string &record : records)
    {
        ASSERT_TRUE(test::WriteFile(Copy(kOfferedCopiesFile), record + "recovered-20260101-100000.quistx"));
        EXPECT_EQ(Find(), std::vector<std::string>{Copy("recovered-20260101-100000.quist")});
    }
}

// The one name builder: the local time by its offset, "-<n>" from the second copy of one second on;
// the offer takes each name it builds as a copy's.
TEST(RecoveryName, IsTheLocalTimeWithItsAttempt)
{
    const struct
    {
        std::time_t now;
        long offset;
        int32_t attempt;
        const char *name;
    } cases[] = {
        {1767261600, 0, 0, "recovered-20260101-100000.quist"},
        // The second copy of the second: the first with a number.
        {1767261600, 0, 1, "recovered-20260101-100000-1.quist"},
        {1767261600, 3600, 2, "recovered-20260101-110000-2.quist"},
        {1767261600, -36001, 0, "recovered-20251231-235959.quist"},
        {946684799, 0, 99, "recovered-19991231-235959-99.quist"},
    };
    for (const auto &c : cases)
    {
        char name[kRecoveryNameCapacity];
        FormatRecoveryName(name, c.now, c.offset, c.attempt);
        EXPECT_STREQ(name, c.name);
        EXPECT_TRUE(IsRecoveryCopyName(name)) << name;
    }
}

TEST(RecoveryQuestion, NamesTheCopyWhereItOpensAndCountsTheFollowing)
{
    const TextString path("/s/OrlendoQuist/recovered-1.quist");
    std::string one = std::string(MakeRecoveryQuestion(path, 0, false));
    EXPECT_NE(one.find("\u201C/s/OrlendoQuist/recovered-1.quist\u201D"), std::string::npos) << one;
    EXPECT_EQ(one.find("more"), std::string::npos) << one;
    EXPECT_EQ(one.find("new window"), std::string::npos) << one;
    std::string two = std::string(MakeRecoveryQuestion(path, 1, true));
    EXPECT_NE(two.find("1 more recovery copy is offered after this one."), std::string::npos) << two;
    EXPECT_NE(two.find("opens as an untitled equation in a new window"), std::string::npos) << two;
    std::string five = std::string(MakeRecoveryQuestion(path, 4, false));
    EXPECT_NE(five.find("4 more recovery copies are offered after this one."), std::string::npos) << five;
}

// A window system that answers the questions asked as the test says and keeps their texts.
struct AnsweringWindows : test::StartupServices::Windows
{
    uint32_t AskQuestion(const char *, const char *text) override
    {
        questions.push_back(text);
        if (whileAsked) whileAsked();
        // The session end comes while the answer is taken: the work after it gives way.
        if (sessionEndsOnAnswer) SetScopedWorkInterrupted(true);
        if (answers.empty()) return answer;
        const uint32_t next = answers.front();
        answers.erase(answers.begin());
        return next;
    }
    uint32_t answer = 0;
    std::vector<uint32_t> answers;  // the next questions' answers, before answer
    bool sessionEndsOnAnswer = false;
    std::function<void()> whileAsked;  // what other programs do while the question is open
    std::vector<std::string> questions;
};

template <class Base>
class AnsweringServices : public Base
{
public:
    WindowSystem &GetWindowSystem() override { return answering; }
    AnsweringWindows answering;
};

// What the second turn of the loop saw of the document.
struct SeenDocument
{
    std::string sketch;
    std::string path = "unset";
    bool modified = false;
};

template <class Services>
class RecoveryStart : public test::StartupFixture<Services>
{
protected:
    void SetUp() override
    {
        test::StartupFixture<Services>::SetUp();
        copy = std::string(GetStateFolder()) + "recovered-20260101-100000.quist";
        text = test::TypedDocumentText("y+2");
        ASSERT_TRUE(test::WriteFile(copy, text));
    }
    // Runs the program to its second loop turn and back.
    int RunAndSee(std::vector<const char *> arguments)
    {
        this->services.turns = 0;
        this->services.step = [this](int turn) {
            if (turn < 2) return;
            seen.sketch = test::SketchDocument(TheEditor);
            seen.path = std::string(TheEditor->documentPath);
            seen.modified = TheEditor->modified;
            SetQuitRequested(true);
        };
        int code = this->Run(std::move(arguments));
        SetQuitRequested(false);
        return code;
    }
    std::vector<std::string> &Questions() { return this->services.answering.questions; }

    std::string copy;
    std::string text;
    SeenDocument seen;
};

using RecoveryStartPlain = RecoveryStart<AnsweringServices<test::StartupServices>>;

TEST_F(RecoveryStartPlain, YesOpensTheCopyUntitledAndModifiedAndTheNextStartAsksNothing)
{
    services.answering.answer = kAnswerYes;
    EXPECT_EQ(RunAndSee({}), kExitSuccess);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_NE(Questions()[0].find(copy), std::string::npos) << Questions()[0];
    EXPECT_EQ(seen.sketch, "row[ math\"y\" oper\"+\" nmbr\"2\u2038\" ]");
    EXPECT_EQ(seen.path, "");
    EXPECT_TRUE(seen.modified);
    EXPECT_EQ(services.answering.titles[test::FakeWindowSystem::kMainWindow], "Orlendo Quist");
    EXPECT_EQ(test::ReadFile(copy), text);

    EXPECT_EQ(RunAndSee({}), kExitSuccess);
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_EQ(seen.sketch, kEmptySketch);
    EXPECT_FALSE(seen.modified);
}

TEST_F(RecoveryStartPlain, NoKeepsTheCopyAndNoAnswerAsksAgain)
{
    services.answering.answer = 0;  // the box could not be shown
    EXPECT_EQ(RunAndSee({}), kExitSuccess);
    EXPECT_EQ(Questions().size(), 1u);
    services.answering.answer = kAnswerNo;
    EXPECT_EQ(RunAndSee({}), kExitSuccess);
    EXPECT_EQ(Questions().size(), 2u);
    EXPECT_EQ(seen.sketch, kEmptySketch);
    EXPECT_FALSE(seen.modified);
    EXPECT_EQ(test::ReadFile(copy), text);
    EXPECT_EQ(RunAndSee({"-x"}), kExitSuccess);
    EXPECT_EQ(Questions().size(), 2u);
}

TEST_F(RecoveryStartPlain, AStartOnADocumentOffersNothingAndLeavesTheCopyNew)
{
    std::string document = environment.Path("doc.quist");
    ASSERT_TRUE(test::WriteFile(document, test::TypedDocumentText("x")));
    EXPECT_EQ(RunAndSee({document.c_str()}), kExitSuccess);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(seen.path, document);
    services.answering.answer = kAnswerNo;
    EXPECT_EQ(RunAndSee({}), kExitSuccess);
    EXPECT_EQ(Questions().size(), 1u);
}

TEST_F(RecoveryStartPlain, ACopyThatDoesNotReadIsToldAndTheEmptyEquationStays)
{
    ASSERT_TRUE(test::WriteFile(copy, "not an equation {"));
    services.answering.answer = kAnswerYes;
    EXPECT_EQ(RunAndSee({}), kExitSuccess);
    EXPECT_EQ(Questions().size(), 1u);
    ASSERT_EQ(services.answering.messages.size(), 1u);
    EXPECT_NE(services.answering.messages[0].find(copy), std::string::npos);
    EXPECT_EQ(seen.sketch, kEmptySketch);
    EXPECT_FALSE(seen.modified);
}

TEST_F(RecoveryStartPlain, AnOpenTheSessionEndInterruptsSaysNothingAndLeavesTheEmptyEquation)
{
    services.answering.answer = kAnswerYes;
    services.answering.sessionEndsOnAnswer = true;
    const int code = RunAndSee({});
    SetScopedWorkInterrupted(false);
    EXPECT_EQ(code, kExitSuccess);
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_TRUE(services.answering.messages.empty());
    EXPECT_EQ(seen.sketch, kEmptySketch);
    EXPECT_FALSE(seen.modified);
    EXPECT_EQ(test::ReadFile(copy), text);
}

// Another editor ends while the question is open and writes a copy: the answer records only the
// copy asked about, so the next start asks about the new one.
TEST_F(RecoveryStartPlain, ACopyWrittenWhileTheQuestionIsOpenIsOfferedNextTime)
{
    const std::string later = std::string(GetStateFolder()) + "recovered-20260101-100500.quist";
    services.answering.whileAsked = [&] { ASSERT_TRUE(test::WriteFile(later, test::TypedDocumentText("z"))); };
    services.answering.answer = kAnswerNo;
    EXPECT_EQ(RunAndSee({}), kExitSuccess);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_NE(Questions()[0].find(copy), std::string::npos) << Questions()[0];
    EXPECT_EQ(test::ReadFile(std::string(GetStateFolder()) + kOfferedCopiesFile), "recovered-20260101-100000.quist\n");

    services.answering.whileAsked = nullptr;
    EXPECT_EQ(RunAndSee({}), kExitSuccess);
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_NE(Questions()[1].find(later), std::string::npos) << Questions()[1];
    EXPECT_EQ(RunAndSee({}), kExitSuccess);
    EXPECT_EQ(Questions().size(), 2u);
}

TEST_F(RecoveryStartPlain, ACopyDeletedBeforeYesIsToldAsGone)
{
    services.answering.whileAsked = [&] { ASSERT_TRUE(std::filesystem::remove(copy)); };
    services.answering.answer = kAnswerYes;
    EXPECT_EQ(RunAndSee({}), kExitSuccess);
    ASSERT_EQ(services.answering.messages.size(), 1u);
    EXPECT_NE(services.answering.messages[0].find(copy), std::string::npos);
    EXPECT_NE(services.answering.messages[0].find("no longer there"), std::string::npos)
        << services.answering.messages[0];
    EXPECT_EQ(seen.sketch, kEmptySketch);
    EXPECT_FALSE(seen.modified);
}

// The copies of the three folders (state, data, the private one under the temporary directory) are each offered,
// the newest first whichever holds it, and each recorded as offered in its own folder; a private folder that is a
// link is not looked into.
TEST_F(RecoveryStartPlain, EveryCopyOfTheThreeFoldersIsOfferedNewestFirstAndRecordedInItsOwnFolder)
{
    const std::string privateFolder = GetPrivateTemporaryFolderName();
    const std::string folders[] = {std::string(GetStateFolder()), std::string(GetLocalDataFolder()), privateFolder + "/"};
    const std::string elsewhere = environment.Path("elsewhere");
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    const struct
    {
        timespec times[3];  // of the copy in each folder
        bool link;          // the private folder is a link to a closed folder of the user's own
        int offered;        // the folder whose copy is offered
    } cases[] = {
        {{{3000, 0}, {2000, 0}, {1000, 0}}, false, 0},
        {{{1000, 0}, {3000, 0}, {2000, 0}}, false, 1},
        {{{2000, 0}, {1000, 0}, {3000, 0}}, false, 2},
        {{{2000, 1}, {2000, 3}, {2000, 2}}, false, 1},
        {{{2000, 0}, {1000, 0}, {3000, 0}}, true, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(&c - cases));
        std::filesystem::remove_all(privateFolder);
        ASSERT_EQ(c.link ? symlink(elsewhere.c_str(), privateFolder.c_str()) : mkdir(privateFolder.c_str(), 0700), 0);
        std::string names[3];
        for (int i = 0; i < 3; ++i)
        {
            for (const std::string &name : test::ListFolder(folders[i])) std::filesystem::remove(folders[i] + name);
            names[i] = "recovered-2026010" + std::to_string(i + 1) + "-100000.quist";
            ASSERT_TRUE(test::WriteFile(folders[i] + names[i], test::TypedDocumentText("x")));
            const timespec times[2] = {c.times[i], c.times[i]};
            ASSERT_EQ(utimensat(AT_FDCWD, (folders[i] + names[i]).c_str(), times, 0), 0);
        }
        services.answering.answer = kAnswerNo;
        const size_t asked = Questions().size();
        EXPECT_EQ(RunAndSee({}), kExitSuccess);
        // One question for each copy, the newest first; the linked private folder's copy is none.
        ASSERT_EQ(Questions().size(), asked + (c.link ? 2 : 3));
        EXPECT_NE(Questions()[asked].find(folders[c.offered] + names[c.offered]), std::string::npos)
            << Questions()[asked];
        for (int i = 0; i < 3; ++i)
        {
            const std::string record = test::ReadFile(folders[i] + kOfferedCopiesFile);
            EXPECT_EQ(record, i == 2 && c.link ? "" : names[i] + "\n") << folders[i];
        }
    }
}

// Two copies of one second, the newest first: the first Yes opens its copy here, a later Yes starts a new
// editor on the other copy's path; after No the next Yes opens here. Each is asked about once.
TEST_F(RecoveryStartPlain, EachCopyIsAskedAboutAndALaterYesOpensItInANewEditor)
{
    const std::string other = std::string(GetStateFolder()) + "recovered-20260101-100000-1.quist";
    const std::string otherText = test::TypedDocumentText("z");
    const std::string started = environment.Path("started");
    ASSERT_TRUE(test::WriteFile(started, ""));
    const std::string script = environment.Path("instance.sh");
    ASSERT_TRUE(test::WriteFile(script, "#!/bin/sh\necho \"$1\" >> '" + started + "'\n"));
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);
    SetInstanceProgram(script.c_str());
    const struct
    {
        std::vector<uint32_t> answers;
        std::string sketch;  // of this window's document
        std::string started;  // the new editor's argument
    } cases[] = {
        {{kAnswerYes, kAnswerYes}, "row[ math\"y\" oper\"+\" nmbr\"2\u2038\" ]", other + "\n"},
        {{kAnswerNo, kAnswerYes}, "row[ math\"z\u2038\" ]", ""},
        {{kAnswerYes, kAnswerNo}, "row[ math\"y\" oper\"+\" nmbr\"2\u2038\" ]", ""},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(&c - cases));
        std::filesystem::remove(std::string(GetStateFolder()) + kOfferedCopiesFile);
        ASSERT_TRUE(test::WriteFile(started, ""));
        WriteAt(copy, text, 2000);
        WriteAt(other, otherText, 1000);
        Questions().clear();
        services.answering.answers = c.answers;
        services.answering.answer = 0;
        EXPECT_EQ(RunAndSee({}), kExitSuccess);
        ASSERT_EQ(Questions().size(), 2u);
        EXPECT_NE(Questions()[0].find("\u201C" + copy + "\u201D"), std::string::npos) << Questions()[0];
        EXPECT_NE(Questions()[0].find("1 more recovery copy"), std::string::npos) << Questions()[0];
        EXPECT_NE(Questions()[1].find("\u201C" + other + "\u201D"), std::string::npos) << Questions()[1];
        EXPECT_EQ(Questions()[1].find("new window") != std::string::npos, c.answers[0] == kAnswerYes) << Questions()[1];
        EXPECT_EQ(seen.sketch, c.sketch);
        EXPECT_EQ(seen.path, "");
        EXPECT_TRUE(seen.modified);
        for (int turn = 0; turn < 2000 && GetChildProcessCount() > 0; ++turn)
        {
            ReapChildProcesses();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(test::ReadFile(started), c.started);
        EXPECT_EQ(test::ReadFile(copy), text);
        EXPECT_EQ(test::ReadFile(other), otherText);
        // Both were offered: the next start asks nothing.
        EXPECT_EQ(RunAndSee({}), kExitSuccess);
        EXPECT_EQ(Questions().size(), 2u);
    }
    SetInstanceProgram(nullptr);
}

// A start on a recovery copy's path (the new editor of a later Yes) opens it untitled and modified; the same
// file elsewhere opens as the document it is.
TEST_F(RecoveryStartPlain, AStartOnARecoveryCopyOpensItUntitledAndModified)
{
    const std::string elsewhere = environment.Path("recovered-20260101-100000.quist");
    ASSERT_TRUE(test::WriteFile(elsewhere, text));
    EXPECT_EQ(RunAndSee({copy.c_str()}), kExitSuccess);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(seen.sketch, "row[ math\"y\" oper\"+\" nmbr\"2\u2038\" ]");
    EXPECT_EQ(seen.path, "");
    EXPECT_TRUE(seen.modified);
    EXPECT_EQ(services.answering.titles[test::FakeWindowSystem::kMainWindow], "Orlendo Quist");
    EXPECT_EQ(RunAndSee({elsewhere.c_str()}), kExitSuccess);
    EXPECT_EQ(seen.path, elsewhere);
    EXPECT_FALSE(seen.modified);
}

// An emptied copy, and one that cannot be read (a folder put in its place while the question waits), are
// told for what they are when Yes opens them; the copy stays and the empty equation with it.
TEST_F(RecoveryStartPlain, AnEmptyOrUnreadableCopyIsTold)
{
    const struct
    {
        bool emptied;  // else unreadable
        const char *told;
    } cases[] = {{true, "is empty: it holds no equation"}, {false, "cannot be opened because it cannot be read"}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.told);
        std::filesystem::remove_all(copy);
        std::filesystem::remove(std::string(GetStateFolder()) + kOfferedCopiesFile);
        ASSERT_TRUE(test::WriteFile(copy, c.emptied ? "" : text));
        services.answering.messages.clear();
        services.answering.whileAsked = [&] {
            if (c.emptied) return;
            ASSERT_TRUE(std::filesystem::remove(copy));
            ASSERT_EQ(mkdir(copy.c_str(), 0700), 0);
        };
        services.answering.answer = kAnswerYes;
        EXPECT_EQ(RunAndSee({}), kExitSuccess);
        ASSERT_EQ(services.answering.messages.size(), 1u);
        EXPECT_NE(services.answering.messages[0].find("\u201C" + copy + "\u201D"), std::string::npos)
            << services.answering.messages[0];
        EXPECT_NE(services.answering.messages[0].find(c.told), std::string::npos) << services.answering.messages[0];
        EXPECT_EQ(seen.sketch, kEmptySketch);
        EXPECT_FALSE(seen.modified);
        EXPECT_TRUE(std::filesystem::exists(copy));
    }
    services.answering.whileAsked = nullptr;
}

using RecoveryStartEmbedded = RecoveryStart<AnsweringServices<test::EmbeddingServices>>;

TEST_F(RecoveryStartEmbedded, AnEmbeddedStartOffersNothing)
{
    services.answering.answer = kAnswerYes;
    EXPECT_EQ(RunAndSee({"-Embedding"}), kExitSuccess);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(seen.sketch, kEmptySketch);
}

}  // namespace
}  // namespace oq
