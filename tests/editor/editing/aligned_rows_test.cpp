// Rows aligned at marks, laid out with the build's math font: a relation, an operator or a fraction
// after the k-th marks stands at one x in every row, whatever the row holds before its mark (nothing,
// a letter, scripts, a fraction, a bracket), for every aligner kind, at the top level and in a slot
// group.
#include "EditorFixture.h"

#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace oq {
namespace {

// Rows line up to this, in points.
constexpr float kTolerance = 0.01F;

std::vector<uint8_t> ReadMathFont()
{
    std::ifstream stream(OQ_DATA_DIR "/0.vorl", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The absolute pen x of the first glyph of the first run (in document order) at or under the node;
// NaN when there is none.
float FirstGlyphPenX(const MathNode *node)
{
    for (const MathNode *n = node; n != nullptr;)
    {
        if (const auto *run = dynamic_cast<const SymbolRunNode *>(n); run != nullptr && run->GetGlyphCount() > 0)
            return run->absolutePosition.x + run->GetGlyphPositions()[0];
        if (n->GetFirstMathSubnode() != nullptr)
        {
            n = n->GetFirstMathSubnode();
            continue;
        }
        while (n != node && n->GetNextMathNode() == nullptr) n = n->GetSuperMathNode();
        if (n == node) break;
        n = n->GetNextMathNode();
    }
    return std::numeric_limits<float>::quiet_NaN();
}

// Per row of the group, the first-glyph x of the node right after the row's first mark.
std::vector<float> FollowerPositions(const GroupNode *group)
{
    std::vector<float> positions;
    bool seekingMark = false;
    for (const MathNode *n = group->GetFirstMathSubnode(); n != nullptr; n = n->GetNextMathNode())
    {
        if (n->GetKind() == kRowBeginKind) seekingMark = true;
        else if (seekingMark && n->GetKind() == kAlignmentMarkKind)
        {
            seekingMark = false;
            positions.push_back(FirstGlyphPenX(n->GetNextMathNode()));
        }
    }
    return positions;
}

// The first group of the given role in document order, or null.
const GroupNode *FindGroup(Editor *editor, uint32_t role)
{
    KettricStructure *root = editor->document.GetRootStructure();
    for (TreeBase *tree = root->GetFirstSubnode(); tree != nullptr; tree = root->GetNextTreeNode(tree))
    {
        const auto *group = dynamic_cast<const GroupNode *>(MathNode::FromStructure(static_cast<KettricStructure *>(tree)));
        if (group != nullptr && group->role == role) return group;
    }
    return nullptr;
}

class AlignedRowsTest : public test::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        std::vector<uint8_t> face = ReadMathFont();
        ASSERT_FALSE(face.empty()) << "the build compiles " OQ_DATA_DIR "/0.vorl";
        test::SetLayoutTestFace(face);
    }

    // Every row's follower stands at the first row's x.
    static void ExpectLinedUp(const GroupNode *group, int32_t rows)
    {
        ASSERT_NE(group, nullptr);
        std::vector<float> x = FollowerPositions(group);
        ASSERT_EQ(int32_t(x.size()), rows);
        for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], x[0], kTolerance) << "row " << i;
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
    ExpectLinedUp(FindGroup(editor, 0), 3);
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
                    const GroupNode *group = FindGroup(editor, 0);
                    if (place.inBracket)
                    {
                        const MathNode *bracket = group->GetFirstMathSubnode()->GetNextMathNode();
                        group = dynamic_cast<const GroupNode *>(bracket->GetFirstMathSubnode());
                    }
                    ExpectLinedUp(group, 3);
                }
            }
        }
    }
}

}  // namespace
}  // namespace oq
