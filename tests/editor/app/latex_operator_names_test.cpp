// Operator names as users write them: names of several words (arg min, ess sup) in a style, with their
// limits; signs made operators; letters beyond ASCII in names. Each is one name in the editor, and its copy
// is set by pdflatex and MathJax's default page as the user's own LaTeX is.
#include "LatexPasteFixture.h"

#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace oq::test {

namespace {

class LatexOperatorNamesTest : public LatexPasteFixture
{
};

// The user's forms, with the copies that read back to the same names.
const LatexFormulaCase kOperatorNames[] = {
    {"\\mathop{\\mathrm{arg\\,min}}_{x \\in X} f(x)", "\\operatorname*{arg\\,min}_{x\\in X}f(x)",
     "St { Gr { Bg {} Sb (ro='func') {s{\"arg\u2006min\"}} } Gr (t='lowr') { Bg {} Sb {s{\"x\"}} Sb (ro='rltn') "
     "{s{\"\u2208\"}} Sb {s{\"X\"}} } } Sb {s{\"f\"}} Br { Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } "},
    {"\\mathop{\\rm arg\\,max}_\\theta L", "\\operatorname*{arg\\,max}_{\\theta}L",
     "St { Gr { Bg {} Sb (ro='func') {s{\"arg\u2006max\"}} } Gr (t='lowr') { Bg {} Sb (st='itgk') {s{\"\u03B8\"}} } } "
     "Sb {s{\"L\"}} "},
    {"\\mathop{\\mathrm{ess\\,sup}}\\limits_{x\\in X} g", "\\operatorname*{ess\\,sup}_{x\\in X}g",
     "St { Gr { Bg {} Sb (ro='func') {s{\"ess\u2006sup\"}} } Gr (t='lowr') { Bg {} Sb {s{\"x\"}} Sb (ro='rltn') "
     "{s{\"\u2208\"}} Sb {s{\"X\"}} } } Sb {s{\"g\"}} "},
    {"\\mathop{\\mathrm{arg\\,min}}\\nolimits_{x} f", "\\operatorname{arg\\,min}_{x}f",
     "Sb (ro='func') {s{\"arg\u2006min\"}} Sc { Gr (t='subs') { Bg {} Sb {s{\"x\"}} } } Sb {s{\"f\"}} "},
    {"\\operatorname*{arg\\:max}_{i} a", "\\operatorname*{arg\\:max}_{i}a",
     "St { Gr { Bg {} Sb (ro='func') {s{\"arg\u205Fmax\"}} } Gr (t='lowr') { Bg {} Sb {s{\"i\"}} } } Sb {s{\"a\"}} "},
    {"\\operatorname{ess\\;inf} f", "\\operatorname{ess\\;inf}f", "Sb (ro='func') {s{\"ess\uEE51inf\"}} Sb {s{\"f\"}} "},
    {"\\mathop{\\mathrm{Tr~A}} + \\operatorname{Tr\\ B}", "\\operatorname{Tr\\ A} + \\operatorname{Tr\\ B}",
     "Sb (ro='func') {s{\"Tr A\"}} Sb (ro='oper') {s{\"+\"}} Sb (ro='func') {s{\"Tr B\"}} "},
    {"\\mathop{\\mathcal{ess\\,sup}}_{x} y", "\\operatorname*{\\mathcal{ess\\,sup}}_{x}y",
     "St { Gr { Bg {} Sb (ro='func',st='scpt') {s{\"\u212F\U0001D4C8\U0001D4C8\u2006\U0001D4C8\U0001D4CA\U0001D4C5\"}} } "
     "Gr (t='lowr') { Bg {} Sb {s{\"x\"}} } } Sb {s{\"y\"}} "},
    {"\\mathop{\\mathbf{Tr\\;A}}\\limits^{n} B", "\\operatorname*{\\mathbf{Tr\\;A}}^{n}B",
     "St { Gr { Bg {} Sb (ro='func',st='bold') {s{\"Tr\uEE51A\"}} } Gr (t='uppr') { Bg {} Sb {s{\"n\"}} } } "
     "Sb {s{\"B\"}} "},
    {"\\mathop{\\mathrm{log2}} x", "\\operatorname{log2}x", "Sb (ro='func') {s{\"log2\"}} Sb {s{\"x\"}} "},
    // amsmath's names of several words, and the older name of \operatorname*.
    {"\\injlim_{i} A_i", "\\operatorname*{inj\\,lim}_{i}A_{i}",
     "St { Gr { Bg {} Sb (ro='func') {s{\"inj\u2006lim\"}} } Gr (t='lowr') { Bg {} Sb {s{\"i\"}} } } Sb {s{\"A\"}} "
     "Sc { Gr (t='subs') { Bg {} Sb {s{\"i\"}} } } "},
    {"\\operatornamewithlimits{arg\\,max}_x f", "\\operatorname*{arg\\,max}_{x}f",
     "St { Gr { Bg {} Sb (ro='func') {s{\"arg\u2006max\"}} } Gr (t='lowr') { Bg {} Sb {s{\"x\"}} } } Sb {s{\"f\"}} "},
    // Accented letters are the name's letters, written in the text font pdflatex prints them in.
    {"\\operatorname{\\'a\\v{s}} x", "\\operatorname{\\textrm{\u00E1\u0161}}x",
     "Sb (ro='func') {s{\"\u00E1\u0161\"}} Sb {s{\"x\"}} "},
    {"\\operatorname*{\\'e\\,t\\'e}_{x} y", "\\operatorname*{\\textrm{\u00E9}\\,t\\textrm{\u00E9}}_{x}y",
     "St { Gr { Bg {} Sb (ro='func') {s{\"\u00E9\u2006t\u00E9\"}} } Gr (t='lowr') { Bg {} Sb {s{\"x\"}} } } "
     "Sb {s{\"y\"}} "},
    {"\\operatorname{\u00F1} x", "\\operatorname{\\textrm{\u00F1}}x", "Sb (ro='func') {s{\"\u00F1\"}} Sb {s{\"x\"}} "},
    // A sign made an operator is that operator, with its placement, limits and body.
    {"\\mathop{\\sum}\\nolimits_{k=1}^{n} a_k", "\\sum\\nolimits_{k = 1}^{n}{a_{k}}",
     "It (il) { Gr { Bg {} Sb {s{\"a\"}} Sc { Gr (t='subs') { Bg {} Sb {s{\"k\"}} } } } Gr (t='lowr') { Bg {} "
     "Sb {s{\"k\"}} Sb (ro='rltn') {s{\"=\"}} Sb (ro='nmbr') {s{\"1\"}} } Gr (t='uppr') { Bg {} Sb {s{\"n\"}} } } "},
    {"\\mathop{\\int}_0^1 f", "\\int\\limits_{0}^{1}{f}",
     "In { Gr { Bg {} Sb {s{\"f\"}} } Gr (t='lowr') { Bg {} Sb (ro='nmbr') {s{\"0\"}} } Gr (t='uppr') { Bg {} "
     "Sb (ro='nmbr') {s{\"1\"}} } } "},
    {"\\mathop{\u2211}\\limits_{i} a", "\\sum_{i}{a}",
     "It { Gr { Bg {} Sb {s{\"a\"}} } Gr (t='lowr') { Bg {} Sb {s{\"i\"}} } } "},
};

// Each name is one function run holding its spaces and letters, in the user's style, with its limits below
// or beside as the user placed them; the copy is an \operatorname (never \underset) that reads back to the
// same name and copies as itself.
TEST_F(LatexOperatorNamesTest, NamesOfSeveralWordsAreWhole)
{
    for (const LatexFormulaCase &c : kOperatorNames)
    {
        ExpectLatexRoundTrip(c);
        EXPECT_EQ(std::string(c.written).find("\\underset"), std::string::npos) << c.latex;
    }
}

// Whether both renderers take the user's own form: no accent command in math and no character beyond ASCII
// (pdflatex refuses both, which the copies write in the text font).
bool IsRenderedAsWritten(const std::string &latex)
{
    return latex.find("\\'") == std::string::npos &&
           std::none_of(latex.begin(), latex.end(), [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

// Every copy compiles in pdflatex (amsmath, amssymb, no definition of \unicode) and converts in MathJax's default
// page; pdflatex sets it as wide as the user's own LaTeX where it takes that (the name set as one operator, as the
// user set it), and MathJax sets each word of a name as one identifier of one operator.
TEST_F(LatexOperatorNamesTest, CopiesAreSetAsTheUsersForm)
{
    std::vector<std::string> copies;
    std::vector<std::string> pairs;
    for (const LatexFormulaCase &c : kOperatorNames)
    {
        copies.push_back(PasteToLatex(c.latex));
        if (!IsRenderedAsWritten(c.latex)) continue;
        pairs.push_back(c.latex);
        pairs.push_back(copies.back());
    }
    LatexOracleOptions options;
    options.display = true;
    ExpectEachCopyRenders(copies, options);
    std::string error;
    const std::vector<LatexFormulaBox> boxes = MeasureEachWithPdflatex(pairs, options, &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(boxes.size(), pairs.size());
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
    {
        SCOPED_TRACE(pairs[i] + "\ncopied: " + pairs[i + 1]);
        EXPECT_NEAR(boxes[i + 1].width, boxes[i].width, 0.01);

    }
}

}  // namespace

}  // namespace oq::test
