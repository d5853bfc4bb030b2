// The reader's fidelity to what LaTeX sets: brackets after \begin{..}, empty bases before scripts, limit
// placements and function names as operator bodies.
#include "LatexPasteFixture.h"

#include <gtest/gtest.h>

namespace oq::test {

using LatexReaderFidelityTest = LatexPasteFixture;

namespace {

// Brackets right after \begin{..} are the first cell's content unless the environment takes an
// option there: aligned, gathered and alignedat only "[t]", "[b]" or "[c]" (blanks inside make it
// content), an array and a starred matrix any bracket.
TEST_F(LatexReaderFidelityTest, BracketsAfterBeginAreContentUnlessTheEnvironmentsOption)
{
    const PasteCase cases[] = {
        {"\\begin{aligned}[x,y] &= xy\\end{aligned}",
         "Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} Sb (ro='pnct') {s{\",\"}} Sb {s{\"y\"}} } } Al (al='rght') {} "
         "Sb (ro='rltn') {s{\"=\"}} Sb {s{\"xy\"}} "},
        {"\\begin{matrix}[a] & b\\end{matrix}",
         "Mx (r=1,c=2,mb) { Gr (ba='mddl') { Bg {} Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } } "
         "Gr (ba='mddl') { Bg {} Sb {s{\"b\"}} } } "},
        {"\\begin{pmatrix}[1] & 2\\end{pmatrix}",
         "Br { Gr (ba='mddl') { Bg {} Mx (r=1,c=2,mb) { Gr (ba='mddl') { Bg {} Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} "
         "Sb (ro='nmbr') {s{\"1\"}} } } } Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } } } "},
        {"\\begin{cases}[x] & b\\end{cases}",
         "Br { u32{0x7B,0x00} Gr (ba='mddl') { Bg {} Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } "
         "Sp (s=18.0) {} Al {} Sb {s{\"b\"}} } } "},
        {"\\begin{gathered}[ t ] a\\end{gathered}",
         "Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{\"t\"}} } } Sb {s{\"a\"}} "},
        {"\\begin{foo}[x]\\end{foo}",
         "Sb (ro='func') {s{\"foo\"}} Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} "
         "Sb {s{\"x\"}} } } } } "},
        // The options.
        {"\\begin{aligned} [b] a &= b\\end{aligned}", "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} "},
        {"\\begin{gathered}[c] a\\end{gathered}", "Sb {s{\"a\"}} "},
        {"\\begin{alignedat}[t]{2} a &= b\\end{alignedat}", "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} "},
        {"\\begin{array}[t]{c} a \\end{array}", "Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } "},
        {"\\begin{pmatrix*}[r] 1 \\end{pmatrix*}",
         "Br { Gr (ba='mddl') { Bg {} Mx (r=1,c=1,al='rght',mb) { Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } } } } "},
        // A "]" inside braces ends no option, however deep.
        {"\\begin{array}[{]}]{c} a \\end{array}", "Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } "},
        {"\\begin{array}[{{]}]}]{c} a \\end{array}", "Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } "},
        {"\\unicode[{]}]{x41}b", "Sb {s{\"Ab\"}} "},
    };
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

}  // namespace
}  // namespace oq::test
