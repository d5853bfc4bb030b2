// The file type a save writes: a typed name's known extension chooses it in every save command (also
// when the chooser kept the extension of the name it opened on behind the typed one); a name without
// one asks for the type, an editable entry whose answer names a type by its name or its extension,
// in any case, with blanks around it, and an answer that names no type is told and asked again.
#include "DocumentFileFixture.h"
#include "ScriptedFileDialogs.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace oq {
namespace {

using SaveTypeChoiceTest = test::DocumentFileFixture;

// The type of a saved file by its content.
std::string SavedType(const std::string &path)
{
    const std::string bytes = test::ReadFile(path);
    if (bytes.rfind("%PDF", 0) == 0) return "pdf";
    if (bytes.size() > 44 && bytes.compare(40, 4, " EMF") == 0) return "emf";
    if (bytes.find("<svg") != std::string::npos) return "svg";
    return bytes.empty() ? "" : "quist";
}

TEST_F(SaveTypeChoiceTest, ATypedExtensionChoosesTheTypeInEverySaveCommand)
{
    enum class Command
    {
        kSave,
        kSaveAs,
        kSaveCopy,
    };
    struct Case
    {
        Command command;
        const char *opened;  // the document's file; null: untitled
        const char *chosen;  // what the chooser gives back
        const char *saved;   // the file written
        const char *type;
    };
    const Case cases[] = {
        // The chooser opened on "work.quist" selects "work": what is typed keeps ".quist" behind it.
        {Command::kSaveAs, "work.quist", "work.svg.quist", "work.svg", "svg"},
        {Command::kSaveCopy, "work.quist", "work.svg.quist", "work.svg", "svg"},
        {Command::kSaveAs, "work.quist", "work.PDF.quist", "work.PDF", "pdf"},
        {Command::kSaveCopy, "work.quist", "work.emf.quist", "work.emf", "emf"},
        {Command::kSaveAs, "work.quist", "work.quist.quist", "work.quist", "quist"},
        {Command::kSaveCopy, "work.svg", "work.pdf.svg", "work.pdf", "pdf"},
        {Command::kSaveAs, "work.svg", "other.quist.SVG", "other.quist", "quist"},
        // A name typed whole, and a dot in a name that is no extension.
        {Command::kSaveAs, "work.quist", "work.svg", "work.svg", "svg"},
        {Command::kSaveCopy, "work.svg", "work.emf", "work.emf", "emf"},
        {Command::kSaveAs, "work.quist", "notes.txt.quist", "notes.txt.quist", "quist"},
        {Command::kSaveCopy, "work.quist", "work.svg.pdf", "work.svg.pdf", "pdf"},
        // Untitled, Save asks for the name: nothing is prefilled.
        {Command::kSave, nullptr, "work.svg", "work.svg", "svg"},
        {Command::kSave, nullptr, "work.pdf", "work.pdf", "pdf"},
        {Command::kSave, nullptr, "work.svg.quist", "work.svg.quist", "quist"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.opened != nullptr ? c.opened : "untitled") + " -> " + c.chosen);
        test::ResetTheEditor();
        editor = TheEditor;
        editor->mainWindow = test::FakeWindowSystem::kMainWindow;
        if (c.opened != nullptr) editor->SetDocumentPath(folder.File(c.opened).c_str());
        test::ScriptedFileDialogs dialogs;
        dialogs.answers.push_back({FileDialogResult::kChosen, folder.File(c.chosen)});
        const SaveResult result = c.command == Command::kSave     ? editor->Save()
                                  : c.command == Command::kSaveAs ? editor->SaveAs(false)
                                                                  : editor->SaveAs(true);
        EXPECT_EQ(result, SaveResult::kSaved);
        EXPECT_EQ(dialogs.requests.size(), 1u);  // no type question
        EXPECT_EQ(test::ListFolder(folder.Path()), std::vector<std::string>{c.saved});
        EXPECT_EQ(SavedType(folder.File(c.saved)), c.type);
        const std::string path = c.command == Command::kSaveCopy ? folder.File(c.opened) : folder.File(c.saved);
        EXPECT_EQ(std::string(editor->documentPath), path);
        EXPECT_TRUE(windows.messages.empty());
        std::remove(folder.File(c.saved).c_str());
    }
}

TEST_F(SaveTypeChoiceTest, TheAnswerNamesATypeByNameOrExtensionElseItIsAskedAgain)
{
    struct Case
    {
        const char *answer;
        const char *saved;  // the file written; null: the answer names no type
    };
    const Case cases[] = {
        {"Enhanced Metafile", "a0.emf"},
        {"  portable document FORMAT\t", "a1.pdf"},
        {"svg", "a2.svg"},
        {".Quist", "a3.quist"},
        {"", nullptr},
        {"Plain Text", nullptr},
        {"*.svg", nullptr},
        {"emf.", nullptr},
        {"svgg", nullptr},
    };
    std::vector<std::string> expected;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case &c = cases[i];
        SCOPED_TRACE('"' + std::string(c.answer) + '"');
        test::ScriptedFileDialogs dialogs;
        windows.messages.clear();
        const std::string name = "a" + std::to_string(i);
        dialogs.answers.push_back({FileDialogResult::kChosen, folder.File(name.c_str())});
        dialogs.answers.push_back({FileDialogResult::kChosen, c.answer});
        // The second answer, for a question asked again.
        dialogs.answers.push_back({FileDialogResult::kChosen, "Scalable Vector Graphics"});
        EXPECT_EQ(editor->SaveAs(true), SaveResult::kSaved);
        const bool known = c.saved != nullptr;
        ASSERT_EQ(dialogs.requests.size(), known ? 2u : 3u);
        for (size_t r = 1; r < dialogs.requests.size(); ++r) EXPECT_TRUE(dialogs.requests[r].typeChoice);
        if (known)
        {
            EXPECT_TRUE(windows.messages.empty());
            expected.push_back(c.saved);
        }
        else
        {
            ASSERT_EQ(windows.messages.size(), 1u);
            EXPECT_NE(windows.messages[0].find("\u201C" + std::string(c.answer) + "\u201D"), std::string::npos)
                << windows.messages[0];
            EXPECT_NE(windows.messages[0].find("Scalable Vector Graphics (svg)"), std::string::npos)
                << windows.messages[0];
            expected.push_back(name + ".svg");
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::ListFolder(folder.Path()), expected);

    // Asked again, a cancel saves nothing.
    test::ScriptedFileDialogs dialogs;
    windows.messages.clear();
    dialogs.answers.push_back({FileDialogResult::kChosen, folder.File("b")});
    dialogs.answers.push_back({FileDialogResult::kChosen, "svgg"});
    dialogs.answers.push_back({FileDialogResult::kCancelled, ""});
    EXPECT_EQ(editor->SaveAs(false), SaveResult::kCancelled);
    EXPECT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(windows.messages.size(), 1u);
    EXPECT_EQ(test::ListFolder(folder.Path()), expected);
}

}  // namespace
}  // namespace oq
