// LaTeX environments: matrices that grow while read (to 32 x 32), aligned rows, cases, the column
// specification of arrays, lengths after row breaks and mismatched ends.
#include "LatexPasteFixture.h"
#include "OutputOracleOptions.h"

#include "editor/document/SymbolRunNode.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace oq::test {

using LatexEnvironmentsTest = LatexPasteFixture;

namespace {

// Each case pastes its LaTeX into a fresh equation and compares the compact document text; the
// table covers matrices and fenced matrices, cases, aligned and gathered rows, an array's column
// specification, lengths after row breaks, mismatched ends and an unknown environment name.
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
        {"\\begin{foo} a & b \\end{foo}",
         "Sb (ro='func') {s{\"foo\"}} Mx (r=1,c=2,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } Gr (ba='mddl') { Bg {} Sb {s{\"b\"}} } } "},
        {"a \\cr[3mm] b", "Gr (al='cent') { Bg {} Sb {s{\"a\"}} Bg {} Sb {s{\"b\"}} } "},
        {"\\begin{matrix}[0,1) \\end{matrix}", "Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Br { u32{0x5B,0x29} Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"0\"}} Sb (ro='pnct') {s{\",\"}} Sb (ro='nmbr') {s{\"1\"}} } } } } "},
        // A row without "&" among rows with one stands flush right in the first column, as amsmath sets it:
        // it ends with a mark. An empty row and a spanned one take none.
        {"\\begin{aligned} a &= b \\\\ c \\\\ {} \\\\ dd &= e \\end{aligned}",
         "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} Bg {} Sb {s{\"c\"}} Al (al='rght') {} Bg {} "
         "Bg {} Sb {s{\"dd\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"e\"}} "},
        {"\\begin{aligned} a &= b \\\\ c+d \\end{aligned}",
         "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} Bg {} Sb {s{\"c\"}} Sb (ro='oper') {s{\"+\"}} "
         "Sb {s{\"d\"}} Al (al='rght') {} "},
        {"\\begin{aligned} x \\\\ a &= b \\\\ \\multispan{2}\\hbox{$y$}\\hfil \\\\ \\end{aligned}",
         "Sb {s{\"x\"}} Al (al='rght') {} Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} Bg {} "
         "Sb {s{\"y\"}} "},
        // Each cell of aligned rows starts in display style: a switch ends with its cell.
        {"\\begin{gathered}\\textstyle a \\\\ {c \\atop f}\\end{gathered}",
         "Gr (al='cent') { Bg {} Sb {s{\"a\"}} Bg {} Fr (at) { Gr (t='numr') { Bg {} Sb {s{\"c\"}} } Gr (t='dnom') { Bg {} Sb {s{\"f\"}} } } } "},
        {"\\textstyle a+\\begin{gathered}{c \\atop f}\\end{gathered}",
         "Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Fr (at) { Gr (t='numr') { Bg {} Sb {s{\"c\"}} } Gr (t='dnom') { Bg {} Sb {s{\"f\"}} } } "},
        {"\\begin{aligned}\\textstyle a &= {c \\atop f}\\end{aligned}",
         "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Fr (at) { Gr (t='numr') { Bg {} Sb {s{\"c\"}} } Gr (t='dnom') { Bg {} Sb {s{\"f\"}} } } "},
        {"\\begin{matrix} a \\\\ b \\\\ c \\end{matrix}", "Mx (r=3,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } Gr (ba='mddl') { Bg {} Sb {s{\"b\"}} } Gr (ba='mddl') { Bg {} Sb {s{\"c\"}} } } "},
    };
    // Streaming c.latex names the failing input, since every case shares this one loop.
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

// The symbol run of the text under the node; null when there is none.
const SymbolRunNode *FindRun(const MathNode *node, const char *text)
{
    // Matches only on exact text through strcmp, so "a" does not match a run "ab". The node must
    // be non-null because its children are read next.
    if (const auto *run = dynamic_cast<const SymbolRunNode *>(node); run != nullptr && std::strcmp(run->text, text) == 0)
        return run;
    // Depth-first and preorder over first subnodes and their next siblings, so the first run in
    // document order with that text wins. A test that asks for "a" relies on "a" appearing once.
    for (const MathNode *child = node->GetFirstMathSubnode(); child != nullptr; child = child->GetNextMathNode())
        if (const SymbolRunNode *run = FindRun(child, text)) return run;
    // Reached when neither the node nor any descendant is a run with that text.
    return nullptr;
}

// The placement of aligned, gathered and alignedat ("[t]", "[b]") is kept: rows alone or beside other
// content go into a block on that row's baseline, a bracket's body takes it, and the LaTeX writes it
// back; "[c]" and a bracket that is no placement ("[t,u]") leave the rows centred, the bracket the first
// cell's content. A user's \rlap opening a row is an overlap and keeps the row's "&".
TEST_F(LatexEnvironmentsTest, PlacementsAndOverlapsStayAsWritten)
{
    // Each case holds the pasted LaTeX, the LaTeX the editor writes back, and the expected compact
    // content. "[t]" on rows standing alone becomes a one-cell matrix whose group has ba='frst',
    // and "[c]" drops the option from the written form. "[t,u]" becomes the "\\left[t,u\\right]"
    // content of the first cell.
    const LatexFormulaCase cases[] = {
        {"\\begin{aligned}[t] a &= b \\\\ c &= d \\end{aligned}", "\\begin{aligned}[t]a& = b \\\\ c& = d\\end{aligned}",
         "Mx (r=1,c=1,mb) { Gr (ba='frst') { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} "
         "Bg {} Sb {s{\"c\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"d\"}} } } "},
        {"x = \\begin{gathered}[b] a \\\\ c \\end{gathered}", "x = \\begin{gathered}[b]a \\\\ c\\end{gathered}",
         "Sb {s{\"x\"}} Sb (ro='rltn') {s{\"=\"}} Mx (r=1,c=1,mb) { Gr { Bg {} Sb {s{\"a\"}} Bg {} Sb {s{\"c\"}} } } "},
        {"\\begin{alignedat}[b]{2} a &= b & e &= f \\\\ c &= d & g &= h \\end{alignedat} + x",
         "\\begin{alignedat}[b]{2}a& = b&e& = f \\\\ c& = d&g& = h\\end{alignedat} + x",
         "Mx (r=1,c=1,mb) { Gr { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} Al {} "
         "Sb {s{\"e\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"f\"}} Bg {} Sb {s{\"c\"}} Al (al='rght') {} "
         "Sb (ro='rltn') {s{\"=\"}} Sb {s{\"d\"}} Al {} Sb {s{\"g\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} "
         "Sb {s{\"h\"}} } } Sb (ro='oper') {s{\"+\"}} Sb {s{\"x\"}} "},
        {"\\left(\\begin{aligned}[t] a &= b \\\\ c &= d \\end{aligned}\\right)",
         "\\left(\\begin{aligned}[t]a& = b \\\\ c& = d\\end{aligned}\\right)",
         "Br { Gr (ba='frst') { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} Bg {} "
         "Sb {s{\"c\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"d\"}} } } "},
        {"\\begin{aligned}[c] a &= b \\\\ c &= d \\end{aligned}", "\\begin{aligned}a& = b \\\\ c& = d\\end{aligned}",
         "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} Bg {} Sb {s{\"c\"}} Al (al='rght') {} "
         "Sb (ro='rltn') {s{\"=\"}} Sb {s{\"d\"}} "},
        {"\\begin{aligned}[t,u] &= v \\\\ w &= z \\end{aligned}", "\\begin{aligned}\\left[t,u\\right]& = v \\\\ w& = z\\end{aligned}",
         "Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{\"t\"}} Sb (ro='pnct') {s{\",\"}} Sb {s{\"u\"}} } } "
         "Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"v\"}} Bg {} Sb {s{\"w\"}} Al (al='rght') {} "
         "Sb (ro='rltn') {s{\"=\"}} Sb {s{\"z\"}} "},
        {"\\begin{gathered}[b+c] \\\\ x \\end{gathered}", "\\begin{gathered}\\left[b + c\\right] \\\\ x\\end{gathered}",
         "Gr (al='cent') { Bg {} Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{\"b\"}} Sb (ro='oper') {s{\"+\"}} "
         "Sb {s{\"c\"}} } } Bg {} Sb {s{\"x\"}} } "},
        {"\\begin{aligned} \\rlap{x}&= y \\\\ a &= b \\end{aligned}",
         "\\begin{aligned}\\rlap{\\hbox{${\\displaystyle x}$}}& = y \\\\ a& = b\\end{aligned}",
         "Ph (t='rlap') { Bg {} Sb {s{\"x\"}} } Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"y\"}} Bg {} Sb {s{\"a\"}} Al (al='rght') {} "
         "Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} "},
        // A user's box of aligned rows is no spanned block (the writer's has its width stand-in after it and
        // opens each row with "&&"): it is an overlap of the rows' block.
        {"\\rlap{\\hbox{$\\displaystyle\\begin{alignedat}{2}a&=b&c&=d\\end{alignedat}$}}",
         "\\rlap{\\hbox{${\\displaystyle\\begin{alignedat}{2}a& = b&c& = d\\end{alignedat}}$}}",
         "Ph (t='rlap') { Bg {} Mx (r=1,c=1) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} "
         "Sb {s{\"b\"}} Al {} Sb {s{\"c\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"d\"}} } } } "},
        {"\\begin{aligned}\\rlap{\\hbox{$\\displaystyle\\begin{alignedat}{2}a&=b\\\\c&=d\\end{alignedat}$}} \\\\ e &= f"
         "\\end{aligned}",
         "\\begin{aligned}a& = b \\\\ c& = d \\\\ e& = f\\end{aligned}",
         "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} Bg {} Sb {s{\"c\"}} Al (al='rght') {} "
         "Sb (ro='rltn') {s{\"=\"}} Sb {s{\"d\"}} Bg {} Sb {s{\"e\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} "
         "Sb {s{\"f\"}} "},
        {"\\rlap{\\hbox{$\\displaystyle\\begin{alignedat}{2}&&a&=b\\end{alignedat}$}}\\hphantom{\\begin{aligned}&"
         "\\begin{alignedat}{1}a&=b\\end{alignedat}\\end{aligned}}",
         "\\begin{aligned}a& = b\\end{aligned}",
         "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} "},
        {"\\begin{aligned} \\rlap{\\hbox{$x$}}\\hphantom{y}&= z \\\\ a &= b \\end{aligned}",
         "\\begin{aligned}\\rlap{\\hbox{${\\displaystyle x}$}}\\hphantom{y}& = z \\\\ a& = b\\end{aligned}",
         "Ph (t='rlap') { Bg {} Sb {s{\"x\"}} } Ph (t='horz') { Bg {} Sb {s{\"y\"}} } Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"z\"}} "
         "Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} "},
    };
    // The written forms are gathered so that pdflatex and MathJax each run once over the whole
    // batch. A failure's index then maps back to its string.
    std::vector<std::string> written;
    // Every round trip is checked before any external tool runs, so editor failures show even when
    // the tools fail.
    for (const LatexFormulaCase &c : cases)
    {
        // Checks this case against its written and content fields.
        ExpectLatexRoundTrip(c);
        // Only the written form goes to the oracles, because the pasted input may carry an option
        // such as "[c]" that the editor drops.
        written.push_back(c.written);
    }
    // The oracle returns errors keyed by index into written. An index past the end stands for a
    // failure of the run as a whole, which is why it is reported as "the run" rather than as a
    // formula.
    for (const auto &[index, error] : CompileEachWithPdflatex(written, OutputOracleOptions()))
        ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
    // The same batch and reporting for MathJax's conversion, so one formula can fail in either
    // tool independently.
    for (const auto &[index, error] : ConvertEachWithMathJax(written, OutputOracleOptions()))
        ADD_FAILURE() << "MathJax: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
    // Drawn on that row's baseline: the first row's with [t], the last row's with [b].
    const struct
    {
        // The LaTeX pasted, with "x =" outside the environment so that its baseline serves as the
        // reference.
        const char *latex;
        // Text of the run that must share the baseline of "x": the first row's letter for [t] and
        // the last row's letter for [b]. With rows a, c and e, [t] gives "a" and [b] gives "e".
        const char *onBaseline;
    } drawn[] = {
        {"x = \\begin{aligned}[t] a &= b \\\\ c &= d \\\\ e &= f \\end{aligned}", "a"},
        {"x = \\begin{aligned}[b] a &= b \\\\ c &= d \\\\ e &= f \\end{aligned}", "e"},
        {"x = \\begin{gathered}[t] a \\\\ e \\end{gathered}", "a"},
    };
    // Baselines are compared after layout, so this runs only on placements already checked as
    // content above.
    for (const auto &c : drawn)
    {
        // Ties each failure below to its input, since the same letters appear in every case.
        SCOPED_TRACE(c.latex);
        (void)Paste(c.latex);
        // Positions are read only after a layout of the pasted document; the ASSERT stops this
        // case when layout fails.
        ASSERT_TRUE(LayoutTestDocument(editor));
        // "x" occurs once, before the environment, so the first match is the outside run.
        const SymbolRunNode *outside = FindRun(editor->document.GetMainGroup(), "x");
        // For example, "e" in the [b] case is found only in the third row, so a wrong row would
        // not match by accident.
        const SymbolRunNode *row = FindRun(editor->document.GetMainGroup(), c.onBaseline);
        // Both runs must exist before their positions are read; a missing one ends the case here
        // instead of dereferencing null.
        ASSERT_TRUE(outside != nullptr && row != nullptr);
        // Equal y of both runs' absolute positions means a shared baseline; 0.001 allows only
        // rounding, so a row set even slightly off would fail.
        EXPECT_NEAR(row->absolutePosition.y, outside->absolutePosition.y, 0.001);
    }
}

// A "/" or \over takes its numerator from its own row and cell only, and the row break or column
// separator after it ends its denominator.
TEST_F(LatexEnvironmentsTest, FractionsStayInTheirRowAndCell)
{
    const PasteCase cases[] = {
        {"\\begin{aligned} a &= x/y \\\\ b &= z \\end{aligned}",
         "Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"x\"}} } "
         "Gr (t='dnom') { Bg {} Sb {s{\"y\"}} } } Bg {} Sb {s{\"b\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"z\"}} "},
        {"\\begin{gathered} a \\\\ b/c \\\\ d \\end{gathered}",
         "Gr (al='cent') { Bg {} Sb {s{\"a\"}} Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"b\"}} } "
         "Gr (t='dnom') { Bg {} Sb {s{\"c\"}} } } Bg {} Sb {s{\"d\"}} } "},
        {"\\begin{aligned} a & x/y & b \\end{aligned}",
         "Sb {s{\"a\"}} Al (al='rght') {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"x\"}} } Gr (t='dnom') { Bg {} Sb {s{\"y\"}} } } "
         "Sp (s=18.0) {} Al {} Sb {s{\"b\"}} "},
        {"\\begin{gathered} a \\over b \\\\ c \\end{gathered}",
         "Gr (al='cent') { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "
         "Bg {} Sb {s{\"c\"}} } "},
        {"a \\cr b/c \\cr d",
         "Gr (al='cent') { Bg {} Sb {s{\"a\"}} Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"b\"}} } "
         "Gr (t='dnom') { Bg {} Sb {s{\"c\"}} } } Bg {} Sb {s{\"d\"}} } "},
        {"x^{\\substack{a/b \\\\ c}}",
         "Sb {s{\"x\"}} Sc { Gr (t='sups',al='cent') { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } "
         "Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } Bg {} Sb {s{\"c\"}} } } "},
    };
    // The same paste-and-compare loop as above, named by input on failure.
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

// Every row and column shape a group can hold is written as an amsmath environment that compiles
// and keeps the alignment shown: marks as aligned or alignedat columns (a column skipped to reach the
// stretch's side stays empty), rows without marks as gathered or as one flush-left or flush-right
// aligned column. Pasted back, the LaTeX gives the same equation (a flush-left first stretch gains an
// empty flush-right column before it, and skipped columns become empty ones: the same picture).
TEST_F(LatexEnvironmentsTest, RowsAndColumnsWriteAmsmathThatCompilesAndReadsBack)
{
    // A group given as compact text, the LaTeX the editor must write for it, and what pasting that
    // LaTeX gives back.
    struct Case
    {
        // Compact text loaded as the document; its alignment marks and row breaks pick the
        // environment written.
        const char *group;
        // Exact expected output of the LaTeX writer. Flush-left rows with marks become "&a" rows
        // of aligned, while rows mixing marks and unmarked rows become an \rlap of alignedat
        // followed by an \hphantom that reserves the block's width.
        const char *latex;
        // When set, it is compared with a trailing space appended, matching the compact text's
        // form.
        const char *readBack;  // null: the same group
    } cases[] = {
        {"Gr { Bg {} Sb {s{\"a\"}} Bg {} Sb {s{\"bb\"}} }", "\\begin{aligned}&a \\\\ &bb\\end{aligned}", nullptr},
        {"Gr (al='cent') { Bg {} Sb {s{\"a\"}} Bg {} Sb {s{\"bb\"}} }", "\\begin{gathered}a \\\\ bb\\end{gathered}", nullptr},
        {"Gr (al='rght') { Bg {} Sb {s{\"a\"}} Bg {} Bg {} Sb {s{\"bb\"}} }", "\\begin{aligned}a& \\\\ {}& \\\\ bb&\\end{aligned}",
         nullptr},
        {"Gr { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"b\"}} Bg {} Sb {s{\"cc\"}} "
         "Al (al='rght') {} Sb (ro='rltn') {s{\"=\"}} Sb {s{\"d\"}} }",
         "\\begin{aligned}a& = b \\\\ cc& = d\\end{aligned}", nullptr},
        {"Gr { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb {s{\"b\"}} Al {} Sb {s{\"c\"}} Al (al='rght') {} Sb {s{\"d\"}} "
         "Bg {} Sb {s{\"e\"}} Al (al='rght') {} Sb {s{\"f\"}} Al {} Sb {s{\"g\"}} Al (al='rght') {} Sb {s{\"h\"}} }",
         "\\begin{alignedat}{2}a&b&c&d \\\\ e&f&g&h\\end{alignedat}", nullptr},
        {"Gr { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Sb {s{\"b\"}} Bg {} Sb {s{\"c\"}} }",
         "\\rlap{\\hbox{$\\displaystyle\\begin{alignedat}{2}&&a&b \\\\ \\rlap{\\hbox{$\\displaystyle c$}}\\end{alignedat}$}}"
         "\\hphantom{\\begin{aligned}&\\begin{alignedat}{1}a&b\\end{alignedat} \\\\ &\\hbox{$\\displaystyle c$}\\end{aligned}}",
         nullptr},
        {"Gr { Bg {} Sb {s{\"x\"}} Al (al='rght') {} Sb {s{\"y\"}} }", "\\begin{aligned}x&y\\end{aligned}", nullptr},
        // A row without marks stands flush left on the block; an empty row stays empty (no "&" that would
        // read as a mark).
        {"Gr { Bg {} Sb {s{\"a\"}} Al {} Sb {s{\"b\"}} Bg {} Sb {s{\"cc\"}} Bg {} }",
         "\\rlap{\\hbox{$\\displaystyle\\begin{alignedat}{3}&&&a&&b \\\\ \\rlap{\\hbox{$\\displaystyle cc$}} \\\\ {}"
         "\\end{alignedat}$}}\\hphantom{\\begin{aligned}&\\begin{alignedat}{2}&a&&b\\end{alignedat} \\\\ &\\hbox{$\\displaystyle cc$}\\end{aligned}}",
         "Gr { Bg {} Al (al='rght') {} Sb {s{\"a\"}} Al {} Al (al='rght') {} Sb {s{\"b\"}} Bg {} Sb {s{\"cc\"}} Bg {} }"},
        {"Gr { Bg {} Sb {s{\"a\"}} Al {} Sb {s{\"b\"}} Bg {} Sb {s{\"cc\"}} Al {} Sb {s{\"d\"}} }",
         "\\begin{alignedat}{2}&a&&b \\\\ &cc&&d\\end{alignedat}",
         "Gr { Bg {} Al (al='rght') {} Sb {s{\"a\"}} Al {} Al (al='rght') {} Sb {s{\"b\"}} Bg {} Al (al='rght') {} "
         "Sb {s{\"cc\"}} Al {} Al (al='rght') {} Sb {s{\"d\"}} }"},
        {"Gr { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Al (al='rght') {} Sb {s{\"b\"}} }",
         "\\begin{alignedat}{2}a&&&b\\end{alignedat}",
         "Gr { Bg {} Sb {s{\"a\"}} Al (al='rght') {} Al {} Al (al='rght') {} Sb {s{\"b\"}} }"},
        {"Gr { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} Bg {} Sb {s{\"bb\"}} } Gr (t='dnom') { Bg {} Sb {s{\"c\"}} } } }",
         "\\dfrac{\\begin{gathered}[t]a \\\\ bb\\end{gathered}}{c}", nullptr},
        {"Gr { Bg {} Fr { Gr (t='numr',al='left') { Bg {} Sb {s{\"a\"}} Bg {} Sb {s{\"bb\"}} } Gr (t='dnom') { Bg {} "
         "Sb {s{\"c\"}} } } }",
         "\\dfrac{\\begin{aligned}[t]&a \\\\ &bb\\end{aligned}}{c}", nullptr},
        {"Gr { Bg {} Sb {s{\"x\"}} Sc { Gr (t='subs') { Bg {} Sb {s{\"i\"}} Al (al='rght') {} Sb {s{\"j\"}} Bg {} "
         "Sb {s{\"k\"}} Al (al='rght') {} Sb {s{\"l\"}} } } }",
         "x_{\\begin{aligned}[t]i&j \\\\ k&l\\end{aligned}}", nullptr},
    };
    // Collects every written LaTeX for one pdflatex run after all cases.
    std::vector<std::string> written;
    for (const auto &c : cases)
    {
        // Names the group, since the LaTeX may be long.
        SCOPED_TRACE(c.group);
        // The text the load produced is the expected read-back when readBack is null.
        const std::string loaded = LoadGroup(c.group);
        // The ASSERT ends this case before any LaTeX is written when layout fails.
        ASSERT_TRUE(LayoutTestDocument(editor));
        // Receives the document's LaTeX from WriteAltText.
        TextString latex;
        // kLatexAltText selects the LaTeX form among the document's alternative texts.
        editor->document.WriteAltText(kLatexAltText, &latex);
        // Checks the writer's exact string, spacing included (for example "a& = b").
        EXPECT_EQ(std::string(latex.GetText()), c.latex);
        // Kept even when the comparison above fails, so a wrong form still gets compiled and
        // reported.
        written.push_back(latex.GetText());
        (void)Paste(latex.GetText());
        // Compact text ends each element with a space, so a readBack without one gets it appended.
        // For example, a flush-left first stretch reads back with an empty flush-right column, "Al
        // (al='rght') {}", before "a".
        EXPECT_EQ(CompactDocumentText(editor), c.readBack != nullptr ? std::string(c.readBack) + " " : loaded);
        // Writing the pasted-back document must give the same LaTeX, so one more copy and paste
        // changes nothing.
        EXPECT_EQ(WriteDocumentLatex(), latex.GetText());
    }
    // Each failure maps an index in written to pdflatex's error text.
    std::map<size_t, std::string> failures = CompileEachWithPdflatex(written, OutputOracleOptions());
    // Prints the written LaTeX next to the error, which is enough to reproduce the compile by
    // hand.
    for (const auto &[index, error] : failures) ADD_FAILURE() << written[index] << "\n" << error;
}

// Matrices that grow while read stop at 32 rows and 32 columns; cells beyond the limit do not add
// rows or columns.
TEST_F(LatexEnvironmentsTest, MatricesStopGrowingAt32RowsAndColumns)
{
    // Forty "x&" and a final "y" make 41 cells in one row, nine more than the limit.
    std::string columns = "\\begin{matrix}";
    for (int i = 0; i < 40; ++i) columns += "x&";
    columns += "y\\end{matrix}";
    // Paste returns the compact document text searched below.
    std::string text = Paste(columns);
    // "r=1,c=32" proves the columns stopped at 32 of 41. Printing only the first 40 characters
    // shows the matrix header without dumping the whole document.
    EXPECT_NE(text.find("Mx (r=1,c=32"), std::string::npos) << text.substr(0, 40);
    // A fenced matrix here checks that the cap also keeps the surrounding fence intact.
    std::string rows = "\\begin{pmatrix}";
    // Forty "x\\\\" give forty row breaks, more than 32 rows even though the last break leaves an
    // empty row.
    for (int i = 0; i < 40; ++i) rows += "x\\\\";
    // The "z" after \end shows whether reading resumes outside the matrix once rows stop growing.
    rows += "\\end{pmatrix} z";
    // Reuses text for the row case so the ends_with check below reads this paste.
    text = Paste(rows);
    // "r=32,c=1" proves the rows stopped at 32, with each row holding its single "x".
    EXPECT_NE(text.find("Mx (r=32,c=1"), std::string::npos) << text.substr(0, 40);
    // The end of the environment still leaves the matrix and its fence.
    EXPECT_TRUE(text.ends_with("} } Sb {s{\"z\"}} ")) << text.substr(text.size() - 30);
}

}  // namespace

}  // namespace oq::test
