// Rows aligned at marks, laid out with the build's math font: a relation, an operator or a fraction
// after the k-th marks stands at one x in every row, whatever the row holds before its mark (nothing,
// a letter, scripts, a fraction, a bracket), for every aligner kind, at the top level and in a slot
// group.
#include "AlignedRowChecks.h"
#include "EditorFixture.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq {
namespace {

class AlignedRowsTest : public test::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        std::vector<uint8_t> face = test::ReadFontFile(test::DataFolder() + "/0.vorl");
        ASSERT_FALSE(face.empty()) << "the build compiles " + test::DataFolder() + "/0.vorl";
        test::SetLayoutTestFace(face);
    }
};

// As typed: (a+b)^2, Right, =(a+b)(a+b), Return, =a^2, Right, +2ab, Return, =... with a left aligner
// (Ctrl+;) before each '='.
TEST_F(AlignedRowsTest, TypedRowsLineUpTheirRelations)
{
    Run("type (a+b)^2\nkey 39\ncommand 0x8201\ntype =(a+b)(a+b)\nkey 13\n"
        "command 0x8201\ntype =a^2\nkey 39\ntype +2ab\nkey 13\n"
        "command 0x8201\ntype =...\n");
    ASSERT_TRUE(test::LayoutTestDocument(editor));
    test::ExpectFollowersLinedUp(test::FindMainGroup(editor), 3);
}

TEST_F(AlignedRowsTest, RowShapesBeforeTheMark)
{
    const struct
    {
        const char *what;
        const char *nodes;
    } shapes[] = {
        {"a letter", "Sb {s{\"x\"}}"},
        {"scripts", "Sb {s{\"a\"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } }"},
        {"a fraction", "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } }"},
        {"a bracket", "Br { Gr { Bg {} Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"b\"}} } }"},
        {"typed parentheses with scripts",
         "Sb (st='uprt') {s{\"(\"}} Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"b\"}} Sb (st='uprt') {s{\")\"}} "
         "Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } }"},
    };
    const struct
    {
        const char *what;
        const char *nodes;
    } followers[] = {
        {"a relation", "Sb (ro='rltn') {s{\"=\"}} Sb {s{\"y\"}}"},
        {"an operator", "Sb (ro='oper') {s{\"+\"}} Sb {s{\"y\"}}"},
        {"a fraction", "Fr { Gr (t='numr') { Bg {} Sb {s{\"1\"}} } Gr (t='dnom') { Bg {} Sb {s{\"y\"}} } }"},
    };
    const char *const marks[] = {"Al {}", "Al (al='rght') {}", "Al (al='cent') {}"};
    // The rows as the equation, or as the body of a bracket (a slot group: no space at its row edges).
    const struct
    {
        const char *what;
        const char *open;
        const char *close;
        bool inBracket;
    } places[] = {
        {"top level", "Gr { ", " }", false},
        {"in a bracket", "Gr { Bg {} Br { Gr { ", " } } }", true},
    };
    for (const auto &place : places)
    {
        for (const char *mark : marks)
        {
            for (const auto &follower : followers)
            {
                for (const auto &shape : shapes)
                {
                    // The row with a left side, one without, and one with a letter.
                    std::string rows = std::string("Bg {} ") + shape.nodes + " " + mark + " " + follower.nodes +
                                       " Bg {} " + mark + " " + follower.nodes + " Bg {} Sb {s{\"z\"}} " + mark +
                                       " " + follower.nodes;
                    std::string text = std::string(place.open) + rows + place.close;
                    SCOPED_TRACE(std::string(place.what) + ", " + mark + ", " + follower.what + " after " + shape.what);
                    ASSERT_TRUE(test::LoadTestDocument(editor, text.c_str(), 0, 0)) << text;
                    ASSERT_TRUE(test::LayoutTestDocument(editor));
                    const GroupNode *group = test::FindMainGroup(editor);
                    if (place.inBracket)
                    {
                        const MathNode *bracket = group->GetFirstMathSubnode()->GetNextMathNode();
                        group = dynamic_cast<const GroupNode *>(bracket->GetFirstMathSubnode());
                    }
                    test::ExpectFollowersLinedUp(group, 3);
                }
            }
        }
    }
}

}  // namespace
}  // namespace oq
