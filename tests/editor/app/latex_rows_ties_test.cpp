// Real formulas pasted as LaTeX: ties, row breaks that end the last row, blocks of rows beside other
// content, multline's rows, "&" and "\\" outside an environment, layout commands and other names of
// known commands. Each gives its equation and writes LaTeX that pdflatex compiles and MathJax
// converts, and that LaTeX pasted back writes itself again.
#include "LatexPasteFixture.h"
#include "OutputOracleOptions.h"

#include "editor/editing/AlignedRowChecks.h"
#include "editor/structures/MatrixNode.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace oq::test {

namespace {

// A formula, the main group's content it gives and the LaTeX the document then writes; again is the
// content that LaTeX gives when it differs (null: the same).
struct RowsCase
{
    const char *latex;
    const char *content;
    const char *written;
    const char *again = nullptr;
};

#define OQ_RUN(text) "Sb {s{\"" text "\"}} "
#define OQ_NUMBER(text) "Sb (ro='nmbr') {s{\"" text "\"}} "
#define OQ_REL(text) "Sb (ro='rltn') {s{\"" text "\"}} "
#define OQ_OP(text) "Sb (ro='oper') {s{\"" text "\"}} "
#define OQ_CELL(content) "Gr (ba='mddl') { Bg {} " content "} "

class LatexRowsTiesTest : public LatexPasteFixture
{
protected:
    // Each case gives its equation and LaTeX; that LaTeX gives its equation and writes itself again;
    // every LaTeX written compiles and converts.
    void ExpectCases(const std::vector<RowsCase> &cases)
    {
        std::vector<std::string> written;
        for (const RowsCase &c : cases)
        {
            SCOPED_TRACE(c.latex);
            EXPECT_EQ(Paste(c.latex), c.content);
            EXPECT_EQ(WriteDocumentLatex(), c.written);
            EXPECT_EQ(Paste(c.written), c.again != nullptr ? c.again : c.content);
            EXPECT_EQ(WriteDocumentLatex(), c.written);
            written.push_back(c.written);
        }
        const LatexOracleOptions options = OutputOracleOptions();
        for (const auto &[index, error] : CompileEachWithPdflatex(written, options))
            ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "") << "\n" << error;
        for (const auto &[index, error] : ConvertEachWithMathJax(written, options))
            ADD_FAILURE() << "MathJax: " << (index < written.size() ? written[index] : "") << "\n" << error;
    }
};

// Generated runs of the cases.
#define OQ_ROWS2(a, b) "Gr (al='cent') { Bg {} " a "Bg {} " b "} "
#define OQ_ALIGNED_AB OQ_RUN("a") "Al (al='rght') {} " OQ_REL("=") OQ_RUN("b")
#define OQ_ALIGNED_CD OQ_RUN("c") "Al (al='rght') {} " OQ_REL("=") OQ_RUN("d")
#define OQ_CELLS_ABCD OQ_CELL(OQ_RUN("a")) OQ_CELL(OQ_RUN("b")) OQ_CELL(OQ_RUN("c")) OQ_CELL(OQ_RUN("d"))
#define OQ_CELLS_1234 OQ_CELL(OQ_NUMBER("1")) OQ_CELL(OQ_NUMBER("2")) OQ_CELL(OQ_NUMBER("3")) OQ_CELL(OQ_NUMBER("4"))

// A tie is the interword space of "\ ": 6 mu in math, a space in text; never the relation ~.
TEST_F(LatexRowsTiesTest, TiesAreSpaces)
{
    ExpectCases({
        {"(x\\in\\mathbb{R},~k\\in\\mathbb{N})",
         "Br { Gr (ba='mddl') { Bg {} " OQ_RUN("x") OQ_REL("\u2208") "Sb (st='doub') {s{\"\u211D\"}} "
         "Sb (ro='pnct') {s{\",\"}} Sp (s=6.0) {} " OQ_RUN("k") OQ_REL("\u2208") "Sb (st='doub') {s{\"\u2115\"}} } } ",
         "(x\\in\\mathbb{R},\\mkern6mu k\\in\\mathbb{N})"},
        {"f(x) = 0~\\text{for all}~x",
         OQ_RUN("f") "Br { Gr (ba='mddl') { Bg {} " OQ_RUN("x") "} } " OQ_REL("=") OQ_NUMBER("0")
         "Sp (s=6.0) {} Sb (ro='text') {s{\"for all\"}} Sp (s=6.0) {} " OQ_RUN("x"),
         "f(x) = 0\\mkern6mu\\text{for all}\\mkern6mu x"},
        {"E = 5~\\mathrm{eV}", OQ_RUN("E") OQ_REL("=") OQ_NUMBER("5") "Sp (s=6.0) {} Sb (st='uprt') {s{\"eV\"}} ",
         "E = 5\\mkern6mu\\mathrm{eV}"},
        {"\\text{see Fig.~3}", "Sb (ro='text') {s{\"see Fig. 3\"}} ", "\\text{see Fig. 3}"},
        {"\\text{Prop.~2 and Thm.~3}", "Sb (ro='text') {s{\"Prop. 2 and Thm. 3\"}} ", "\\text{Prop. 2 and Thm. 3}"},
    });
}

// A "\\" with only blanks, comments and a length before the end of its rows ends the last row and adds
// none, in every matrix kind, the cases, every aligned-rows environment, \substack and any other name.
TEST_F(LatexRowsTiesTest, RowBreakBeforeTheEndAddsNoRow)
{
    ExpectCases({
        {"\\begin{matrix} 1 & 2 \\\\ 3 & 4 \\\\ \\end{matrix}", "Mx (r=2,c=2) { " OQ_CELLS_1234 "} ",
         "\\begin{matrix}1 & 2 \\\\ 3 & 4\\end{matrix}"},
        {"\\begin{pmatrix} a & b \\\\ c & d \\\\ \\end{pmatrix}",
         "Br { Gr (ba='mddl') { Bg {} Mx (r=2,c=2) { " OQ_CELLS_ABCD "} } } ",
         "\\left(\\begin{matrix}a & b \\\\ c & d\\end{matrix}\\right)"},
        {"\\begin{bmatrix} 1 & 2 \\\\ 3 & 4 \\\\ % last row\n\\end{bmatrix}",
         "Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Mx (r=2,c=2) { " OQ_CELLS_1234 "} } } ",
         "\\left[\\begin{matrix}1 & 2 \\\\ 3 & 4\\end{matrix}\\right]"},
        {"\\begin{Bmatrix} x \\\\ y \\\\[2pt] \\end{Bmatrix}",
         "Br { u32{0x7B,0x7D} Gr (ba='mddl') { Bg {} Mx (r=2,c=1) { " OQ_CELL(OQ_RUN("x")) OQ_CELL(OQ_RUN("y")) "} } } ",
         "\\left\\{\\begin{matrix}x \\\\ y\\end{matrix}\\right\\}"},
        {"\\begin{vmatrix} a & b \\\\ c & d \\\\\n\\end{vmatrix}",
         "Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Mx (r=2,c=2) { " OQ_CELLS_ABCD "} } } ",
         "\\left|\\begin{matrix}a & b \\\\ c & d\\end{matrix}\\right|"},
        {"\\begin{Vmatrix} u \\\\ \\end{Vmatrix}",
         "Br { u32{0x2016,0x2016} Gr (ba='mddl') { Bg {} Mx (r=1,c=1,mb) { " OQ_CELL(OQ_RUN("u")) "} } } ",
         "\\left\\|\\begin{matrix}u\\end{matrix}\\right\\|"},
        {"\\begin{array}{cc} 1 & 2 \\\\ 3 & 4 \\\\ \\end{array}", "Mx (r=2,c=2) { " OQ_CELLS_1234 "} ",
         "\\begin{matrix}1 & 2 \\\\ 3 & 4\\end{matrix}"},
        {"\\left( \\begin{smallmatrix} a & b \\\\ c & d \\\\ \\end{smallmatrix} \\right)",
         "Br { Gr (ba='mddl') { Bg {} Mx (as=0.7,r=2,c=2) { " OQ_CELLS_ABCD "} } } ",
         "\\left(\\begin{smallmatrix}a & b \\\\ c & d\\end{smallmatrix}\\right)"},
        {"\\begin{pmatrix*}[r] -1 & 2 \\\\ 3 & -4 \\\\ \\end{pmatrix*}",
         "Br { Gr (ba='mddl') { Bg {} Mx (r=2,c=2,al='rght') { " OQ_CELL(OQ_OP("\u2212") OQ_NUMBER("1"))
         OQ_CELL(OQ_NUMBER("2")) OQ_CELL(OQ_NUMBER("3")) OQ_CELL(OQ_OP("\u2212") OQ_NUMBER("4")) "} } } ",
         "\\left(\\begin{array}{rr} - 1 & 2 \\\\ 3 &  - 4\\end{array}\\right)"},
        {"|x| = \\begin{cases} x & x \\ge 0 \\\\ -x & x < 0 \\\\ \\end{cases}",
         "Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} " OQ_RUN("x") "} } " OQ_REL("=") "Br { u32{0x7B,0x00} "
         "Gr (ba='mddl') { Bg {} " OQ_RUN("x") "Sp (s=18.0) {} Al {} " OQ_RUN("x") OQ_REL("\u2265") OQ_NUMBER("0")
         "Bg {} " OQ_OP("\u2212") OQ_RUN("x") "Sp (s=18.0) {} Al {} " OQ_RUN("x") OQ_REL("\\x3C") OQ_NUMBER("0") "} } ",
         "|x| = \\begin{cases}x&x\\ge0 \\\\  - x&x < 0\\end{cases}"},
        {"\\begin{rcases} a \\\\ b \\\\ \\end{rcases}",
         "Br { u32{0x00,0x7D} Gr (ba='mddl') { Bg {} " OQ_RUN("a") "Bg {} " OQ_RUN("b") "} } ",
         "\\left.\\begin{aligned}&a \\\\ &b\\end{aligned}\\right\\}"},
        {"\\begin{aligned} a &= b \\\\ c &= d \\\\ \\end{aligned}", OQ_ALIGNED_AB "Bg {} " OQ_ALIGNED_CD,
         "\\begin{aligned}a& = b \\\\ c& = d\\end{aligned}"},
        {"\\begin{align*} f(x) &= x^2 \\\\ g(x) &= x^3 \\\\ \\end{align*}",
         OQ_RUN("f") "Br { Gr (ba='mddl') { Bg {} " OQ_RUN("x") "} } Al (al='rght') {} " OQ_REL("=") OQ_RUN("x")
         "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("2") "} } Bg {} " OQ_RUN("g") "Br { Gr (ba='mddl') { Bg {} " OQ_RUN("x")
         "} } Al (al='rght') {} " OQ_REL("=") OQ_RUN("x") "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("3") "} } ",
         "\\begin{aligned}f(x)& = x^{2} \\\\ g(x)& = x^{3}\\end{aligned}"},
        {"\\begin{gathered} a = b \\\\ c = d \\\\ \\end{gathered}",
         OQ_ROWS2(OQ_RUN("a") OQ_REL("=") OQ_RUN("b"), OQ_RUN("c") OQ_REL("=") OQ_RUN("d")),
         "\\begin{gathered}a = b \\\\ c = d\\end{gathered}"},
        {"\\begin{gather*} a = b \\\\ c \\\\ \\end{gather*}", OQ_ROWS2(OQ_RUN("a") OQ_REL("=") OQ_RUN("b"), OQ_RUN("c")),
         "\\begin{gathered}a = b \\\\ c\\end{gathered}"},
        {"\\begin{alignat*}{2} x &= 1 &\\quad y &= 2 \\\\ \\end{alignat*}",
         OQ_RUN("x") "Al (al='rght') {} " OQ_REL("=") OQ_NUMBER("1") "Al {} Sp (s=18.0) {} " OQ_RUN("y")
         "Al (al='rght') {} " OQ_REL("=") OQ_NUMBER("2"),
         "\\begin{alignedat}{2}x& = 1&\\quad y& = 2\\end{alignedat}"},
        {"\\begin{align*} a &= b \\\\* c &= d \\\\*[3pt] \\end{align*}", OQ_ALIGNED_AB "Bg {} " OQ_ALIGNED_CD,
         "\\begin{aligned}a& = b \\\\ c& = d\\end{aligned}"},
        {"\\begin{split} a &= b + c \\\\ &= d \\\\ \\end{split}",
         OQ_RUN("a") "Al (al='rght') {} " OQ_REL("=") OQ_RUN("b") OQ_OP("+") OQ_RUN("c") "Bg {} Al (al='rght') {} "
         OQ_REL("=") OQ_RUN("d"),
         "\\begin{aligned}a& = b + c \\\\ & = d\\end{aligned}"},
        {"\\begin{flalign*} a &= b \\\\ \\end{flalign*}", OQ_ALIGNED_AB, "\\begin{aligned}a& = b\\end{aligned}"},
        {"\\sum_{\\begin{subarray}{l} i \\in I \\\\ j < n \\\\ \\end{subarray}} a_{ij}",
         "It { Gr { Bg {} " OQ_RUN("a") "Sc { Gr (t='subs') { Bg {} " OQ_RUN("ij") "} } } Gr (t='lowr',al='left') { Bg {} "
         OQ_RUN("i") OQ_REL("\u2208") OQ_RUN("I") "Bg {} " OQ_RUN("j") OQ_REL("\\x3C") OQ_RUN("n") "} } ",
         "\\sum_{\\begin{subarray}{l}i\\in I \\\\ j < n\\end{subarray}}{a_{ij}}"},
        {"\\sum_{\\substack{0 \\le i \\le m \\\\ 0 < j < n \\\\}} P(i,j)",
         "It { Gr { Bg {} " OQ_RUN("P") "} Gr (t='lowr') { Bg {} " OQ_NUMBER("0") OQ_REL("\u2264") OQ_RUN("i")
         OQ_REL("\u2264") OQ_RUN("m") "Bg {} " OQ_NUMBER("0") OQ_REL("\\x3C") OQ_RUN("j") OQ_REL("\\x3C") OQ_RUN("n")
         "} } Br { Gr (ba='mddl') { Bg {} " OQ_RUN("i") "Sb (ro='pnct') {s{\",\"}} " OQ_RUN("j") "} } ",
         "\\sum_{\\substack{0\\le i\\le m \\\\ 0 < j < n}}{P}(i,j)"},
        {"\\begin{foo} a & b \\\\ c & d \\\\ \\end{foo}",
         "Sb (ro='func') {s{\"foo\"}} Mx (r=2,c=2) { " OQ_CELLS_ABCD "} ",
         "\\operatorname{foo}\\begin{matrix}a & b \\\\ c & d\\end{matrix}"},
    });
}

// Rows of aligned, gathered, alignedat and split beside other content are one block (a matrix of one
// cell, centred on the axis) and are written back as they came.
TEST_F(LatexRowsTiesTest, RowsBesideContentStayOneBlock)
{
    ExpectCases({
        {"x = \\begin{aligned} a &= b \\\\ c &= d \\end{aligned}",
         OQ_RUN("x") OQ_REL("=") "Mx (r=1,c=1) { " OQ_CELL(OQ_ALIGNED_AB "Bg {} " OQ_ALIGNED_CD) "} ",
         "x = \\begin{aligned}a& = b \\\\ c& = d\\end{aligned}"},
        {"\\begin{gathered} a + b \\\\ c \\end{gathered} = y",
         "Mx (r=1,c=1) { " OQ_CELL(OQ_RUN("a") OQ_OP("+") OQ_RUN("b") "Bg {} " OQ_RUN("c")) "} " OQ_REL("=") OQ_RUN("y"),
         "\\begin{gathered}a + b \\\\ c\\end{gathered} = y"},
        {"\\begin{aligned} x &= 1 \\\\ y &= 2 \\end{aligned} \\quad \\begin{aligned} u &= 3 \\\\ v &= 4 \\end{aligned}",
         "Mx (r=1,c=1) { " OQ_CELL(OQ_RUN("x") "Al (al='rght') {} " OQ_REL("=") OQ_NUMBER("1") "Bg {} " OQ_RUN("y")
         "Al (al='rght') {} " OQ_REL("=") OQ_NUMBER("2")) "} Sp (s=18.0) {} Mx (r=1,c=1) { " OQ_CELL(OQ_RUN("u")
         "Al (al='rght') {} " OQ_REL("=") OQ_NUMBER("3") "Bg {} " OQ_RUN("v") "Al (al='rght') {} " OQ_REL("=")
         OQ_NUMBER("4")) "} ",
         "\\begin{aligned}x& = 1 \\\\ y& = 2\\end{aligned}\\quad\\begin{aligned}u& = 3 \\\\ v& = 4\\end{aligned}"},
        {"\\Rightarrow \\begin{alignedat}{2} x &= 1 &\\quad y &= 2 \\\\ z &= 3 &\\quad w &= 4 \\end{alignedat}",
         "Sb (ro='arrw') {s{\"\u21D2\"}} Mx (r=1,c=1) { " OQ_CELL(OQ_RUN("x") "Al (al='rght') {} " OQ_REL("=")
         OQ_NUMBER("1") "Al {} Sp (s=18.0) {} " OQ_RUN("y") "Al (al='rght') {} " OQ_REL("=") OQ_NUMBER("2") "Bg {} "
         OQ_RUN("z") "Al (al='rght') {} " OQ_REL("=") OQ_NUMBER("3") "Al {} Sp (s=18.0) {} " OQ_RUN("w")
         "Al (al='rght') {} " OQ_REL("=") OQ_NUMBER("4")) "} ",
         "\\Rightarrow\\begin{alignedat}{2}x& = 1&\\quad y& = 2 \\\\ z& = 3&\\quad w& = 4\\end{alignedat}"},
        // On its first row's baseline: the block keeps its placement.
        {"P = \\begin{aligned}[t] & a + b \\\\* & c \\end{aligned}",
         OQ_RUN("P") OQ_REL("=") "Mx (r=1,c=1,mb) { Gr (al='left',ba='frst') { Bg {} " OQ_RUN("a") OQ_OP("+") OQ_RUN("b")
         "Bg {} " OQ_RUN("c") "} } ",
         "P = \\begin{aligned}[t]&a + b \\\\ &c\\end{aligned}"},
        {"x = \\begin{aligned} a &= b \\end{aligned}", OQ_RUN("x") OQ_REL("=") "Mx (r=1,c=1) { " OQ_CELL(OQ_ALIGNED_AB) "} ",
         "x = \\begin{aligned}a& = b\\end{aligned}"},
        {"\\begin{split} a &= b \\\\ &= c \\end{split} \\; (*)",
         "Mx (r=1,c=1) { " OQ_CELL(OQ_ALIGNED_AB "Bg {} Al (al='rght') {} " OQ_REL("=") OQ_RUN("c"))
         "} Sp (s=5.0) {} Br { Gr (ba='mddl') { Bg {} Sb (st='uprt') {s{\"*\"}} } } ",
         "\\begin{aligned}a& = b \\\\ & = c\\end{aligned}\\;(\\mathrm{*})"},
    });
}

// multline's first row stands flush left, its last flush right and the others centred; amsmath has no
// such rows inside math, so they are written gathered (and read back centred).
TEST_F(LatexRowsTiesTest, MultlineRowsStandLeftCentredAndRight)
{
    ExpectCases({
        {"\\begin{multline} a+b+c \\\\ +d+e \\\\ +f \\end{multline}",
         OQ_RUN("a") OQ_OP("+") OQ_RUN("b") OQ_OP("+") OQ_RUN("c") "Al {} Bg {} " OQ_OP("+") OQ_RUN("d") OQ_OP("+")
         OQ_RUN("e") "Al (al='cent') {} Bg {} " OQ_OP("+") OQ_RUN("f") "Al (al='rght') {} ",
         "\\begin{gathered}a + b + c \\\\  + d + e \\\\  + f\\end{gathered}",
         "Gr (al='cent') { Bg {} " OQ_RUN("a") OQ_OP("+") OQ_RUN("b") OQ_OP("+") OQ_RUN("c") "Bg {} " OQ_OP("+")
         OQ_RUN("d") OQ_OP("+") OQ_RUN("e") "Bg {} " OQ_OP("+") OQ_RUN("f") "} "},
        {"\\begin{multline*} p(x) = 3x^6 + 14x^5y \\\\ - 12x^2y^4 + 2y^6 \\\\ \\end{multline*}",
         OQ_RUN("p") "Br { Gr (ba='mddl') { Bg {} " OQ_RUN("x") "} } " OQ_REL("=") OQ_NUMBER("3") OQ_RUN("x")
         "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("6") "} } " OQ_OP("+") OQ_NUMBER("14") OQ_RUN("x")
         "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("5") "} } " OQ_RUN("y") "Al {} Bg {} " OQ_OP("\u2212") OQ_NUMBER("12")
         OQ_RUN("x") "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("2") "} } " OQ_RUN("y") "Sc { Gr (t='sups') { Bg {} "
         OQ_NUMBER("4") "} } " OQ_OP("+") OQ_NUMBER("2") OQ_RUN("y") "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("6")
         "} } Al (al='rght') {} ",
         "\\begin{gathered}p(x) = 3x^{6} + 14x^{5}y \\\\  - 12x^{2}y^{4} + 2y^{6}\\end{gathered}",
         "Gr (al='cent') { Bg {} " OQ_RUN("p") "Br { Gr (ba='mddl') { Bg {} " OQ_RUN("x") "} } " OQ_REL("=")
         OQ_NUMBER("3") OQ_RUN("x") "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("6") "} } " OQ_OP("+") OQ_NUMBER("14")
         OQ_RUN("x") "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("5") "} } " OQ_RUN("y") "Bg {} " OQ_OP("\u2212")
         OQ_NUMBER("12") OQ_RUN("x") "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("2") "} } " OQ_RUN("y")
         "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("4") "} } " OQ_OP("+") OQ_NUMBER("2") OQ_RUN("y")
         "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("6") "} } } "},
        {"\\begin{multline} a+b \\\\ +c \\end{multline}",
         OQ_RUN("a") OQ_OP("+") OQ_RUN("b") "Al {} Bg {} " OQ_OP("+") OQ_RUN("c") "Al (al='rght') {} ",
         "\\begin{gathered}a + b \\\\  + c\\end{gathered}",
         OQ_ROWS2(OQ_RUN("a") OQ_OP("+") OQ_RUN("b"), OQ_OP("+") OQ_RUN("c"))},
    });
}

// Laid out, multline's rows take their places across the widest row, and a block beside content is
// centred on the axis as a matrix of two rows is.
TEST_F(LatexRowsTiesTest, MultlineRowsAndBlocksAreLaidOutAsAmsmathSetsThem)
{
    (void)Paste("\\begin{multline} a+b+c+d+e \\\\ f+g \\\\ h \\end{multline}");
    ASSERT_TRUE(LayoutTestDocument(editor));
    // The left and right ends of each row's content.
    std::vector<std::pair<float, float>> rows;
    for (const MathNode *node = FindMainGroup(editor)->GetFirstMathSubnode(); node != nullptr;
         node = node->GetNextMathNode())
    {
        if (node->GetKind() == kRowBeginKind)
            rows.emplace_back(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest());
        else if (node->GetKind() != kAlignmentMarkKind && !rows.empty())
            rows.back() = {std::min(rows.back().first, node->absolutePosition.x),
                           std::max(rows.back().second, node->absolutePosition.x + node->width)};
    }
    ASSERT_EQ(rows.size(), 3u);
    const float left = rows[0].first;
    const float right = rows[0].second;
    EXPECT_GT(right - left, (rows[2].second - rows[2].first) * 2.0f);
    EXPECT_NEAR(rows[2].second, right, 0.01f);
    EXPECT_NEAR(rows[1].first + rows[1].second, left + right, 0.02f);

    (void)Paste("x = \\begin{aligned} a &= b \\\\ c &= d \\end{aligned} = \\begin{matrix} a \\\\ c \\end{matrix}");
    ASSERT_TRUE(LayoutTestDocument(editor));
    std::vector<const MathNode *> matrices;
    for (const MathNode *node = FindMainGroup(editor)->GetFirstMathSubnode(); node != nullptr;
         node = node->GetNextMathNode())
    {
        if (node->GetKind() == kMatrixKind) matrices.push_back(node);
    }
    ASSERT_EQ(matrices.size(), 2u);
    EXPECT_NEAR(matrices[0]->top + matrices[0]->bottom, matrices[1]->top + matrices[1]->bottom, 0.02f);
}

// What keeps its reading: one row without "&" beside content is the row's content, rows that fill their
// group are its rows, a multline of one row is that row, and "&" outside an environment adds nothing.
TEST_F(LatexRowsTiesTest, SingleRowsAndRowsThatFillTheirGroupKeepTheirReading)
{
    ExpectCases({
        {"x = \\begin{gathered} a \\end{gathered}", OQ_RUN("x") OQ_REL("=") OQ_RUN("a"), "x = a"},
        {"\\left\\{ \\begin{aligned} x + y &= 1 \\\\ x - y &= 0 \\end{aligned} \\right.",
         "Br { u32{0x7B,0x00} Gr (ba='mddl') { Bg {} " OQ_RUN("x") OQ_OP("+") OQ_RUN("y") "Al (al='rght') {} "
         OQ_REL("=") OQ_NUMBER("1") "Bg {} " OQ_RUN("x") OQ_OP("\u2212") OQ_RUN("y") "Al (al='rght') {} " OQ_REL("=")
         OQ_NUMBER("0") "} } ",
         "\\left\\{\\begin{aligned}x + y& = 1 \\\\ x - y& = 0\\end{aligned}\\right."},
        {"\\begin{equation} \\begin{split} a &= b + c \\\\ &= d \\end{split} \\end{equation}",
         OQ_RUN("a") "Al (al='rght') {} " OQ_REL("=") OQ_RUN("b") OQ_OP("+") OQ_RUN("c") "Bg {} Al (al='rght') {} "
         OQ_REL("=") OQ_RUN("d"),
         "\\begin{aligned}a& = b + c \\\\ & = d\\end{aligned}"},
        {"\\begin{multline*} a = b \\end{multline*}", OQ_RUN("a") OQ_REL("=") OQ_RUN("b"), "a = b"},
        {"a & b", OQ_RUN("ab"), "ab"},
    });
}

// Outside an environment "\\" starts a row of the equation (centred, as gathered rows), in text it
// adds nothing, and "&" is passed over; neither is typed.
TEST_F(LatexRowsTiesTest, RowBreaksAndAmpersandsOutsideEnvironments)
{
    ExpectCases({
        {"a \\\\ b", OQ_ROWS2(OQ_RUN("a"), OQ_RUN("b")), "\\begin{gathered}a \\\\ b\\end{gathered}"},
        {"x &= 1 \\\\ y &= 2", OQ_ROWS2(OQ_RUN("x") OQ_REL("=") OQ_NUMBER("1"), OQ_RUN("y") OQ_REL("=") OQ_NUMBER("2")),
         "\\begin{gathered}x = 1 \\\\ y = 2\\end{gathered}"},
        {"a \\\\ b \\\\", OQ_ROWS2(OQ_RUN("a"), OQ_RUN("b")), "\\begin{gathered}a \\\\ b\\end{gathered}"},
        {"\\begin{aligned} a &= b \\\\ c &= d \\end{aligned} \\\\", OQ_ALIGNED_AB "Bg {} " OQ_ALIGNED_CD,
         "\\begin{aligned}a& = b \\\\ c& = d\\end{aligned}"},
        // In text TeX ends no line there.
        {"\\text{a \\\\ b}", "Sb (ro='text') {s{\"a  b\"}} ", "\\text{a  b}"},
        {"\\nabla \\cdot E = \\rho \\\\[4pt] \\nabla \\cdot B = 0",
         OQ_ROWS2("Sb (ro='unry') {s{\"\u2207\"}} " OQ_OP("\u22C5") OQ_RUN("E") OQ_REL("=")
                  "Sb (st='itgk') {s{\"\u03C1\"}} ",
                  "Sb (ro='unry') {s{\"\u2207\"}} " OQ_OP("\u22C5") OQ_RUN("B") OQ_REL("=") OQ_NUMBER("0")),
         "\\begin{gathered}\\nabla\\cdot E = \\rho \\\\ \\nabla\\cdot B = 0\\end{gathered}"},
    });
}

// Rules between rows, labels, tags, break hints, struts and colours are page layout a formula does not
// hold: they add nothing (a rule after the last row break adds no row). Spaces of TeX lengths are
// spaces in mu, an em being 18 mu at 10 pt; a length in other terms gives none.
TEST_F(LatexRowsTiesTest, LayoutCommandsAddNothingAndLengthsAreSpaces)
{
    ExpectCases({
        {"\\begin{array}{|c|c|} \\hline 1 & 2 \\\\ \\hline 3 & 4 \\\\ \\hline \\end{array}",
         "Mx (r=2,c=2) { " OQ_CELLS_1234 "} ", "\\begin{matrix}1 & 2 \\\\ 3 & 4\\end{matrix}"},
        {"\\begin{array}{c} 1 \\\\ \\cline{1-1} \\end{array}", "Mx (r=1,c=1,mb) { " OQ_CELL(OQ_NUMBER("1")) "} ",
         "\\begin{matrix}1\\end{matrix}"},
        {"\\begin{array}{cc} a & b \\\\ \\noalign{\\vskip 2pt} c & d \\\\ \\hdashline \\end{array}",
         "Mx (r=2,c=2) { " OQ_CELLS_ABCD "} ", "\\begin{matrix}a & b \\\\ c & d\\end{matrix}"},
        {"\\begin{cases} x & x > 0 \\\\ 0 & x \\le 0 \\\\ \\hline \\end{cases}",
         "Br { u32{0x7B,0x00} Gr (ba='mddl') { Bg {} " OQ_RUN("x") "Sp (s=18.0) {} Al {} " OQ_RUN("x") OQ_REL("\\x3E")
         OQ_NUMBER("0") "Bg {} " OQ_NUMBER("0") "Sp (s=18.0) {} Al {} " OQ_RUN("x") OQ_REL("\u2264") OQ_NUMBER("0") "} } ",
         "\\begin{cases}x&x > 0 \\\\ 0&x\\le0\\end{cases}"},
        {"\\begin{aligned} a &= b \\\\ \\hline \\end{aligned}", OQ_ALIGNED_AB, "\\begin{aligned}a& = b\\end{aligned}"},
        {"\\begin{align} a &= b \\label{eq:ab} \\\\ c &= d \\nonumber \\\\ \\end{align}", OQ_ALIGNED_AB "Bg {} " OQ_ALIGNED_CD,
         "\\begin{aligned}a& = b \\\\ c& = d\\end{aligned}"},
        {"E = mc^2 \\tag{1}\\label{eq:e} \\notag",
         OQ_RUN("E") OQ_REL("=") OQ_RUN("mc") "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("2") "} } ", "E = mc^{2}"},
        {"x^{\\label{a}2}", OQ_RUN("x") "Sc { Gr (t='sups') { Bg {} " OQ_NUMBER("2") "} } ", "x^{2}"},
        {"\\color{red} x + \\textcolor{blue}{y}", OQ_RUN("x") OQ_OP("+") OQ_RUN("y"), "x + y"},
        {"a \\allowbreak + \\relax b \\strut", OQ_RUN("a") OQ_OP("+") OQ_RUN("b"), "a + b"},
        {"\\bm{v} \\cdot w {\\scriptstyle \\frac12}",
         "Sb (st='bitl') {s{\"v\"}} " OQ_OP("\u22C5") OQ_RUN("w") "Fr (sm) { Gr (t='numr') { Bg {} " OQ_NUMBER("1")
         "} Gr (t='dnom') { Bg {} " OQ_NUMBER("2") "} } ",
         "\\boldsymbol{v}\\cdot w\\tfrac{1}{2}"},
        {"a \\hspace{1em} b \\hskip 3pt plus 1fil c \\kern-1.5pt d \\mspace{4mu} e \\hspace{0.5\\linewidth} f",
         OQ_RUN("a") "Sp (s=18.0) {} " OQ_RUN("b") "Sp (s=5.4) {} " OQ_RUN("c") "Sp (s=-2.7) {} " OQ_RUN("d")
         "Sp (s=4.0) {} " OQ_RUN("ef"),
         "a\\quad b\\mkern5.4mu c\\mkern-2.7mu d\\>ef"},
    });
}

// TeX's \cr ends a row as "\\" does: the next row of a matrix, of aligned rows or of cases, and
// centred rows of their own outside an environment; one before the end adds no row.
TEST_F(LatexRowsTiesTest, CrEndsARowAsTheRowBreakDoes)
{
    ExpectCases({
        {"\\begin{matrix} 1 & 2 \\cr 3 & 4 \\cr \\end{matrix}", "Mx (r=2,c=2) { " OQ_CELLS_1234 "} ",
         "\\begin{matrix}1 & 2 \\\\ 3 & 4\\end{matrix}"},
        {"\\begin{aligned} a &= b \\cr c &= d \\end{aligned}", OQ_ALIGNED_AB "Bg {} " OQ_ALIGNED_CD,
         "\\begin{aligned}a& = b \\\\ c& = d\\end{aligned}"},
        {"a \\cr b \\cr", OQ_ROWS2(OQ_RUN("a"), OQ_RUN("b")), "\\begin{gathered}a \\\\ b\\end{gathered}"},
        {"x_{a \\cr b}", OQ_RUN("x") "Sc { Gr (t='subs',al='cent') { Bg {} " OQ_RUN("a") "Bg {} " OQ_RUN("b") "} } ",
         "x_{\\substack{a \\\\ b}}"},
    });
}

// Other names of known commands (amsmath's, plain TeX's, text mode's), the old font switches for the
// rest of their group, delimiter sizes without a side, marks before a style or class command, which
// decorate the character it types, and bold Greek.
TEST_F(LatexRowsTiesTest, OtherNamesFontSwitchesAndMarksBeforeStyles)
{
    ExpectCases({
        {"\\vec{\\mathbf{x}} + y", "Sb (st='bold') { s{\"x\"} Mk {u32{0x20D7}} } " OQ_OP("+") OQ_RUN("y"),
         "\\vec{\\mathbf{x}} + y"},
        {"\\hat{\\mathrm{d}}", "Sb (st='uprt') { s{\"d\"} Mk {u32{0x0302}} } ", "\\hat{\\mathrm{d}}"},
        // Bold Greek: small letters bold italic, capitals bold upright.
        {"\\boldsymbol{\\sigma}_{ij} + \\bm{\\alpha\\beta} + {\\bf \\Omega}\\gamma",
         "Sb (st='bigk') {s{\"\u03C3\"}} Sc { Gr (t='subs') { Bg {} " OQ_RUN("ij") "} } " OQ_OP("+")
         "Sb (st='bigk') {s{\"\u03B1\u03B2\"}} " OQ_OP("+") "Sb (st='bdgk') {s{\"\u03A9\"}} Sb (st='itgk') {s{\"\u03B3\"}} ",
         "\\boldsymbol{\\sigma}_{ij} + \\boldsymbol{\\alpha\\beta} + \\boldsymbol{\\Omega}\\gamma"},
        {"{\\rm d}x + {\\bf v}\\cdot{\\cal L}",
         "Sb (st='uprt') {s{\"d\"}} " OQ_RUN("x") OQ_OP("+") "Sb (st='bold') {s{\"v\"}} " OQ_OP("\u22C5")
         "Sb (st='scpt') {s{\"\u2112\"}} ",
         "\\mathrm{d}x + \\mathbf{v}\\cdot\\mathcal{L}"},
        {"\\Bbb{R} \\mathscr{L}", "Sb (st='doub') {s{\"\u211D\"}} Sb (st='scpt') {s{\"\u2112\"}} ", "\\mathbb{R}\\mathcal{L}"},
        {"\\lbrace x \\rbrace", "Br { u32{0x7B,0x7D} Gr (ba='mddl') { Bg {} " OQ_RUN("x") "} } ", "\\{x\\}"},
        {"\\bigg( \\frac{a}{b} \\bigg)",
         "Br { Gr (ba='mddl') { Bg {} Fr { Gr (t='numr') { Bg {} " OQ_RUN("a") "} Gr (t='dnom') { Bg {} " OQ_RUN("b")
         "} } } } ",
         "\\left(\\dfrac{a}{b}\\right)"},
        {"\\Big\\{ x \\Big\\}", "Br { u32{0x7B,0x7D} Gr (ba='mddl') { Bg {} " OQ_RUN("x") "} } ", "\\{x\\}"},
        // amsmath sets a thick space on each side.
        {"a \\implies b \\iff c",
         OQ_RUN("a") "Sp (s=5.0) {} Sb (ro='arrw') {s{\"\u27F9\"}} Sp (s=5.0) {} " OQ_RUN("b")
         "Sp (s=5.0) {} Sb (ro='arrw') {s{\"\u27FA\"}} Sp (s=5.0) {} " OQ_RUN("c"),
         "a\\;\\Longrightarrow\\; b\\;\\Longleftrightarrow\\; c"},
        {"a + \\dotsb + z", OQ_RUN("a") OQ_OP("+") "Sb (ro='elps') {s{\"\u22EF\"}} " OQ_OP("+") OQ_RUN("z"),
         "a + \\cdots + z"},
        {"\\mbox{if } x > 0 \\textbf{ and}",
         "Sb (ro='text') {s{\"if \"}} " OQ_RUN("x") OQ_REL("\\x3E") OQ_NUMBER("0") "Sb (ro='text',st='bold') {s{\" and\"}} ",
         "\\text{if }x > 0\\textbf{ and}"},
        {"a \\equiv b \\pmod{n} \\quad a \\bmod b",
         OQ_RUN("a") OQ_REL("\u2261") OQ_RUN("b") "Sp (s=18.0) {} Br { Gr (ba='mddl') { Bg {} Sb (ro='func') {s{\"mod\"}} "
         "Sp (s=6.0) {} " OQ_RUN("n") "} } Sp (s=18.0) {} " OQ_RUN("a") "Sb (ro='func') {s{\"mod\"}} " OQ_RUN("b"),
         "a\\equiv b\\quad(\\operatorname{mod}\\mkern6mu n)\\quad a\\operatorname{mod}b"},
        {"A \\xrightarrow[b]{a} B",
         OQ_RUN("A") "Ar { u32{'long'} u32{'rarw'} Gr (t='uppr') { Bg {} " OQ_RUN("a") "} Gr (t='lowr') { Bg {} "
         OQ_RUN("b") "} } " OQ_RUN("B"),
         "A\\xrightarrow[b]{a}B"},
        {"\\stackrel{\\text{def}}{=} \\smash{x}",
         "St { Gr { Bg {} " OQ_REL("=") "} Gr (t='uppr') { Bg {} Sb (ro='text') {s{\"def\"}} } } " OQ_RUN("x"),
         "\\overset{\\text{def}}{ = }x"},
    });
}

#undef OQ_ROWS2
#undef OQ_ALIGNED_AB
#undef OQ_ALIGNED_CD
#undef OQ_CELLS_ABCD
#undef OQ_CELLS_1234

}  // namespace

#undef OQ_RUN
#undef OQ_NUMBER
#undef OQ_REL
#undef OQ_OP
#undef OQ_CELL

}  // namespace oq::test
