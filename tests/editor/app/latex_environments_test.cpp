// LaTeX environments: matrices that grow while read (to 32 x 32), aligned rows, cases, the column
// specification of arrays, lengths after row breaks and mismatched ends.
#include "LatexPasteFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace oq::test {

using LatexEnvironmentsTest = LatexPasteFixture;

namespace {

TEST_F(LatexEnvironmentsTest, EnvironmentsBuildTheirStructures)
{
    const PasteCase cases[] = {
        {"\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}", "Br { Gr (ba='mddl') { Bg {} Mx (r=2,c=2) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } Gr (ba='mddl') { Bg {} Sb {s{\"b\"}} } Gr (ba='mddl') { Bg {} Sb {s{\"c\"}} } Gr (ba='mddl') { Bg {} Sb {s{\"d\"}} } } } } "},
        {"\\begin{matrix}1&2&3\\end{matrix}", "Mx (r=1,c=3,mb) { Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"3\"}} } } "},
        {"\\begin{cases} x & y \\\\ z & w \\end{cases}", "Br { u32{0x7B,0x00} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} Sp (s=18.0) {} Al {} Sb {s{\"y\"}} Bg {} Sb {s{\"z\"}} Sp (s=18.0) {} Al {} Sb {s{\"w\"}} } } "},
        {"\\begin{aligned} a &= b \\\\ c &= d \\end{aligned}", "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} Bg {} Sb {s{\"c\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"d\"}} "},
        {"\\begin{aligned}[t] a &= b \\end{aligned}", "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} "},
        {"\\begin{array}{cc} 1 & 2 \\end{array}", "Mx (r=1,c=2,mb) { Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } "},
        {"\\begin{matrix} a \\\\[2pt] b \\end{matrix}", "Mx (r=2,c=1) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } Gr (ba='mddl') { Bg {} Sb {s{\"b\"}} } } "},
        {"\\begin{matrix} a \\\\ [0,1) \\end{matrix}", "Mx (r=2,c=1) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } Gr (ba='mddl') { Bg {} Br { u32{0x5B,0x29} Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"0\"}} Sb (ro='pnct') {s{\",\"}} Sb (ro='nmbr') {s{\"1\"}} } } } } "},
        {"\\begin{matrix} a \\end{pmatrix} b \\end{matrix}", "Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } Sb {s{\"b\"}} "},
        {"\\begin{bmatrix} a \\end{bmatrix} x", "Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } } } Sb {s{\"x\"}} "},
        {"\\begin{Vmatrix} a \\end{Vmatrix}", "Br { u32{0x2016,0x2016} Gr (ba='mddl') { Bg {} Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } } } "},
        {"\\begin{matrix} a \\over b & c \\end{matrix} x", "Mx (r=1,c=2,mb) { Gr (ba='mddl') { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } } Gr (ba='mddl') { Bg {} Sb {s{\"c\"}} } } Sb {s{\"x\"}} "},
        {"\\begin{foo} a & b \\end{foo}", "Sb {s{\"ab\"}} "},
        {"a \\cr[3mm] b", "Sb {s{\"a\"}} Bg {} Sb {s{\"b\"}} "},
        {"\\begin{matrix}[0,1) \\end{matrix}", "Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Br { u32{0x5B,0x29} Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"0\"}} Sb (ro='pnct') {s{\",\"}} Sb (ro='nmbr') {s{\"1\"}} } } } } "},
        {"\\begin{matrix} a \\\\ b \\\\ c \\end{matrix}", "Mx (r=3,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } Gr (ba='mddl') { Bg {} Sb {s{\"b\"}} } Gr (ba='mddl') { Bg {} Sb {s{\"c\"}} } } "},
    };
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

// A "/" or \over takes its numerator from its own row and cell only, and the row break or column
// separator after it ends its denominator.
TEST_F(LatexEnvironmentsTest, FractionsStayInTheirRowAndCell)
{
    const PasteCase cases[] = {
        {"\\begin{aligned} a &= x/y \\\\ b &= z \\end{aligned}",
         "Sb {s{\"a\"}} Al (al='rght') {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"x\"}} } "
         "Gr (t='dnom') { Bg {} Sb {s{\"y\"}} } } Bg {} Sb {s{\"b\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"z\"}} "},
        {"\\begin{gathered} a \\\\ b/c \\\\ d \\end{gathered}",
         "Sb {s{\"a\"}} Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"b\"}} } Gr (t='dnom') { Bg {} Sb {s{\"c\"}} } } "
         "Bg {} Sb {s{\"d\"}} "},
        {"\\begin{aligned} a & x/y & b \\end{aligned}",
         "Sb {s{\"a\"}} Al (al='rght') {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"x\"}} } Gr (t='dnom') { Bg {} Sb {s{\"y\"}} } } "
         "Al (al='rght') {} Sb {s{\"b\"}} "},
        {"\\begin{gathered} a \\over b \\\\ c \\end{gathered}",
         "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } Bg {} Sb {s{\"c\"}} "},
        {"a \\cr b/c \\cr d",
         "Sb {s{\"a\"}} Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"b\"}} } Gr (t='dnom') { Bg {} Sb {s{\"c\"}} } } "
         "Bg {} Sb {s{\"d\"}} "},
        {"x^{\\substack{a/b \\\\ c}}",
         "Sb {s{\"x\"}} Sc { Gr (t='sups') { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } "
         "Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } Bg {} Sb {s{\"c\"}} } } "},
    };
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

TEST_F(LatexEnvironmentsTest, MatricesStopGrowingAt32RowsAndColumns)
{
    std::string columns = "\\begin{matrix}";
    for (int i = 0; i < 40; ++i) columns += "x&";
    columns += "y\\end{matrix}";
    std::string text = Paste(columns);
    EXPECT_NE(text.find("Mx (r=1,c=32"), std::string::npos) << text.substr(0, 40);
    std::string rows = "\\begin{pmatrix}";
    for (int i = 0; i < 40; ++i) rows += "x\\\\";
    rows += "\\end{pmatrix} z";
    text = Paste(rows);
    EXPECT_NE(text.find("Mx (r=32,c=1"), std::string::npos) << text.substr(0, 40);
    // The end of the environment still leaves the matrix and its fence.
    EXPECT_TRUE(text.ends_with("} } Sb {s{\"z\"}} ")) << text.substr(text.size() - 30);
}

}  // namespace

}  // namespace oq::test
