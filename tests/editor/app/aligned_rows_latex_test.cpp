// Aligned rows through their LaTeX: the rows a copy writes compile, read back to rows whose
// relations still line up (a flush-left first stretch comes back behind a mark at the row start), and
// write the same LaTeX again.
#include "LatexPasteFixture.h"
#include "OutputOracleOptions.h"
#include "editor/editing/AlignedRowChecks.h"
#include "support/LatexOracles.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace oq {
namespace {

class AlignedRowsLatexTest : public test::LatexPasteFixture
{
protected:
    // Lays the document out with the build's math font.
    void LayOut()
    {
        std::vector<uint8_t> face = test::ReadFontFile(test::DataFolder() + "/0.vorl");
        ASSERT_FALSE(face.empty()) << "the build compiles " + test::DataFolder() + "/0.vorl";
        test::SetLayoutTestFace(face);
        ASSERT_TRUE(test::LayoutTestDocument(editor));
    }
};

TEST_F(AlignedRowsLatexTest, RowsReadBackLinedUp)
{
    const char *const leftSides[] = {
        "Sb {s{\"a\"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } }",
        "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } }",
        "Br { Gr { Bg {} Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"b\"}} } }",
    };
    const char *const marks[] = {"Al {}", "Al (al='rght') {}", "Al (al='cent') {}"};
    const std::string follower = "Sb (ro='rltn') {s{\"=\"}} Sb {s{\"y\"}}";
    std::vector<std::string> written;
    for (const char *left : leftSides)
    {
        for (const char *mark : marks)
        {
            std::string text = std::string("Gr { Bg {} ") + left + " " + mark + " " + follower + " Bg {} " + mark + " " +
                               follower + " Bg {} Sb {s{\"z\"}} " + mark + " " + follower + " }";
            SCOPED_TRACE(text);
            test::ResetTheEditor();
            editor = TheEditor;
            ASSERT_TRUE(test::LoadTestDocument(editor, text.c_str(), 0, 0));
            LayOut();
            test::ExpectFollowersLinedUp(test::FindMainGroup(editor), 3);
            TextString latex;
            editor->document.WriteAltText(kLatexAltText, &latex);
            written.push_back(latex.GetText());

            (void)Paste(latex.GetText());
            LayOut();
            SCOPED_TRACE(latex.GetText());
            test::ExpectFollowersLinedUp(test::FindMainGroup(editor), 3);
            TextString again;
            editor->document.WriteAltText(kLatexAltText, &again);
            EXPECT_STREQ(again.GetText(), latex.GetText());
        }
    }
    std::map<size_t, std::string> failures = test::CompileEachWithPdflatex(written, test::OutputOracleOptions());
    for (const auto &[index, error] : failures) ADD_FAILURE() << written[index] << "\n" << error;
}

}  // namespace
}  // namespace oq
