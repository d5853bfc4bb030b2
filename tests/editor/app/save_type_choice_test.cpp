// The type choice of Save As for a name without a known extension: it is an editable entry, so the
// answer names a type by its name or its extension, in any case, with blanks around it.
#include "DocumentFileFixture.h"
#include "ScriptedFileDialogs.h"

#include <gtest/gtest.h>

namespace oq {
namespace {

using SaveTypeChoiceTest = test::DocumentFileFixture;

TEST_F(SaveTypeChoiceTest, TheAnswerNamesATypeByNameOrExtension)
{
    struct Case
    {
        const char *answer;
        const char *saved;  // the file written; null: nothing (as a cancel)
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
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case &c = cases[i];
        test::ScriptedFileDialogs dialogs;
        const std::string name = "a" + std::to_string(i);
        dialogs.answers.push_back({FileDialogResult::kChosen, folder.File(name.c_str())});
        dialogs.answers.push_back({FileDialogResult::kChosen, c.answer});
        EXPECT_EQ(editor->SaveAs(true), c.saved != nullptr ? SaveResult::kSaved : SaveResult::kCancelled)
            << '"' << c.answer << '"';
        ASSERT_EQ(dialogs.requests.size(), 2u);
        EXPECT_TRUE(dialogs.requests[1].typeChoice);
    }
    std::vector<std::string> expected;
    for (const Case &c : cases)
    {
        if (c.saved != nullptr) expected.push_back(c.saved);
    }
    EXPECT_EQ(test::ListFolder(folder.Path()), expected);
    EXPECT_TRUE(windows.messages.empty());
}

}  // namespace
}  // namespace oq
