// The recovery copies a start offers: the newest copy no start offered, how many more the folder
// holds, one question per copy at most, and none for a start on a document or an embedded one.
#include "EmbeddingFakes.h"
#include "StartupFixture.h"
#include "XvfbProgramFixture.h"
#include "base/Memory.h"
#include "editor/app/RecoveryName.h"
#include "editor/app/RecoveryOffer.h"
#include "editor/app/RunEditor.h"
#include "editor/editing/Editor.h"
#include "editor/editing/EditorHarness.h"
#include "editor/fonts/FolderFiles.h"
#include "editor/fonts/Folders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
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
    RecoveryOffer Find() const { return FindRecoveryOffer(TextString((folder.Path() + "/").c_str())); }
    [[nodiscard]] bool Record() const
    {
        return !RecordRecoveryCopiesOffered(TextString((folder.Path() + "/").c_str()), Find().listed).Failed();
    }

    test::TempDirectory folder;
};

TEST_F(RecoveryFolder, OnlyRecoveryCopiesCountAndTheNewestIsOffered)
{
    EXPECT_TRUE(Find().path.IsEmpty());
    WriteAt(Copy("recovered-20260101-100000.quist"), "a", 1000);
    WriteAt(Copy("recovered-20260101-090000.quist"), "b", 3000);  // newest by time, not by name
    WriteAt(Copy("recovered-20260101-110000.quist"), "c", 2000);
    // Not copies: other names, a folder and a link with a copy's name.
    WriteAt(Copy("recovered-.quist"), "d", 9000);
    WriteAt(Copy("notes-recovered-20260101.quist"), "e", 9000);
    WriteAt(Copy("recovered-20260101-120000.quist.tmp"), "f", 9000);
    ASSERT_EQ(mkdir(Copy("recovered-20260101-130000.quist").c_str(), 0700), 0);
    ASSERT_EQ(symlink(Copy("recovered-20260101-100000.quist").c_str(), Copy("recovered-20260101-140000.quist").c_str()), 0);
    RecoveryOffer offer = Find();
    EXPECT_EQ(std::string(offer.path), Copy("recovered-20260101-090000.quist"));
    EXPECT_EQ(offer.otherCopies, 2);
}

TEST_F(RecoveryFolder, ACopyIsOfferedOnceAndALaterOneWithTheCountOfTheRest)
{
    WriteAt(Copy("recovered-20260101-100000.quist"), "a", 1000);
    WriteAt(Copy("recovered-20260101-100000-1.quist"), "b", 1000);  // same time: the greater name
    EXPECT_EQ(std::string(Find().path), Copy("recovered-20260101-100000.quist"));
    ASSERT_TRUE(Record());
    EXPECT_TRUE(Find().path.IsEmpty());
    WriteAt(Copy("recovered-20260102-100000.quist"), "c", 5000);
    WriteAt(Copy("recovered-20260103-100000.quist"), "d", 6000);
    RecoveryOffer offer = Find();
    EXPECT_EQ(std::string(offer.path), Copy("recovered-20260103-100000.quist"));
    EXPECT_EQ(offer.otherCopies, 3);
    ASSERT_TRUE(Record());
    EXPECT_TRUE(Find().path.IsEmpty());
    // A copy that is gone drops out of the record.
    ASSERT_TRUE(std::filesystem::remove(Copy("recovered-20260101-100000.quist")));
    ASSERT_TRUE(Record());
    EXPECT_EQ(test::ReadFile(Copy(kOfferedCopiesFile)),
              "recovered-20260101-100000-1.quist\nrecovered-20260102-100000.quist\nrecovered-20260103-100000.quist\n");
}

TEST_F(RecoveryFolder, ADamagedRecordOffersTheNewestCopyAgain)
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
        EXPECT_EQ(std::string(Find().path), Copy("recovered-20260101-100000.quist"));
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

TEST(RecoveryQuestion, NamesTheCopyAndCountsTheOthers)
{
    RecoveryOffer offer;
    offer.path = "/s/OrlendoQuist/recovered-1.quist";
    std::string one = std::string(MakeRecoveryQuestion(offer, TextString("/s/OrlendoQuist/")));
    EXPECT_NE(one.find("\u201C/s/OrlendoQuist/recovered-1.quist\u201D"), std::string::npos) << one;
    EXPECT_EQ(one.find("more"), std::string::npos) << one;
    offer.otherCopies = 1;
    std::string two = std::string(MakeRecoveryQuestion(offer, TextString("/s/OrlendoQuist/")));
    EXPECT_NE(two.find("1 more recovery copy is in \u201C/s/OrlendoQuist/\u201D."), std::string::npos) << two;
    offer.otherCopies = 4;
    std::string five = std::string(MakeRecoveryQuestion(offer, TextString("/s/OrlendoQuist/")));
    EXPECT_NE(five.find("4 more recovery copies are in"), std::string::npos) << five;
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
        return answer;
    }
    uint32_t answer = 0;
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

// The newest copy of the three folders (state, data, the private one under the temporary directory) is offered
// whichever holds it, and recorded as offered in that folder alone; a private folder that is a link is not looked
// into.
TEST_F(RecoveryStartPlain, TheNewestCopyOfTheThreeFoldersIsOfferedAndRecordedInItsOwnFolder)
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
        ASSERT_EQ(Questions().size(), asked + 1);
        EXPECT_NE(Questions().back().find(folders[c.offered] + names[c.offered]), std::string::npos)
            << Questions().back();
        for (int i = 0; i < 3; ++i)
        {
            const std::string record = test::ReadFile(folders[i] + kOfferedCopiesFile);
            EXPECT_EQ(record, i == c.offered ? names[i] + "\n" : "") << folders[i];
        }
    }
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
