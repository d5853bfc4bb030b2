// Smaller readings of pasted LaTeX: bold math ends with its group in a text, a user's braced math in a text
// is math, an accent takes a lone delimiter, \smallint is the small integral; what the paste cannot read
// whole (a general fraction's missing arguments, accents stacked past the limit) is told.
#include "LatexPasteFixture.h"

#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq::test {

namespace {

using LatexSmallReadingsTest = LatexToldPasteFixture;

// The readings: pasted, copied, and the copy pasted again gives the same equation, which pdflatex (display
// math, amsmath, amssymb) compiles and MathJax's default page draws.
const LatexFormulaCase kReadings[] = {
    // \boldmath in a braced group of a text ends with the group: y is not bold.
    {"\\text{{\\boldmath $x$} and $y$}", "\\boldsymbol{x}\\text{ and }y",
     "Sb (st='bitl') {s{\"x\"}} Sb (ro='text') {s{\" and \"}} Sb {s{\"y\"}} "},
    {"\\text{{\\boldmath $x$ \\unboldmath $y$} $z$}", "\\boldsymbol{x}\\text{ }y\\text{ }z",
     "Sb (st='bitl') {s{\"x\"}} Sb (ro='text') {s{\" \"}} Sb {s{\"y\"}} Sb (ro='text') {s{\" \"}} Sb {s{\"z\"}} "},
    // A user's braced math in a text is math: math italic, as pdflatex sets it.
    {"\\text{a \\({\\theta}\\) b}", "\\text{a }\\theta\\text{ b}",
     "Sb (ro='text') {s{\"a \"}} Sb (st='itgk') {s{\"\u03B8\"}} Sb (ro='text') {s{\" b\"}} "},
    // An accent before one delimiter stands over it (statsmodels' empirical distribution).
    {"\\hat(F)_n(X)", "\\hat{\\mathrm{(}}F\\mathrm{\\mathord)}_{n}(X)",
     "Sb (st='uprt') { s{\"(\"} Mk {u32{0x0302}} } Sb {s{\"F\"}} Sb (st='uprt') {s{\")\"}} Sc { Gr (t='subs') { Bg {} "
     "Sb {s{\"n\"}} } } Br { Gr (ba='mddl') { Bg {} Sb {s{\"X\"}} } } "},
    {"\\vec|x|", "\\vec{|}x|", "Sb (st='sym1') { s{\"|\"} Mk {u32{0x20D7}} } Sb {s{\"x\"}} Sb (st='sym1') {s{\"|\"}} "},
    {"\\dot\\hat\\langle x", "\\dot{\\hat{\\mathrm{\\langle}}}x",
     "Sb (st='uprt') { s{\"\u27E8\"} Mk {u32{0x0302}} Mk {u32{0x0307}} } Sb {s{\"x\"}} "},
    // \smallint: the small sign in display style, its limits above and below as LaTeX sets them.
    {"\\smallint_a^b f", "\\textstyle\\int\\limits_{a}^{b}{f}",
     "In (sm) { Gr { Bg {} Sb {s{\"f\"}} } Gr (t='lowr') { Bg {} Sb {s{\"a\"}} } Gr (t='uppr') { Bg {} Sb {s{\"b\"}} } } "},
    {"a + \\smallint f", "a + \\textstyle\\int\\limits{f}",
     "Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} In (sm) { Gr { Bg {} Sb {s{\"f\"}} } } "},
    {"\\textstyle\\smallint_a^b f", "\\textstyle\\int\\nolimits_{a}^{b}{f}",
     "In (sm,il) { Gr { Bg {} Sb {s{\"f\"}} } Gr (t='lowr') { Bg {} Sb {s{\"a\"}} } Gr (t='uppr') { Bg {} Sb {s{\"b\"}} } } "},
};

TEST_F(LatexSmallReadingsTest, ReadingsPasteCopyAndRender)
{
    std::vector<std::string> copies;
    for (const LatexFormulaCase &c : kReadings)
    {
        ExpectLatexRoundTrip(c);
        copies.push_back(c.written);
    }
    LatexOracleOptions options;
    options.display = true;
    ExpectEachCopyRenders(copies, options);
}

// pdflatex sets the copy in the glyphs it sets the user's formula in: y after the bold group in its normal
// math italic, a braced θ in math italic, the hat over the parenthesis.
TEST_F(LatexSmallReadingsTest, CopiesSetTheUsersGlyphs)
{
    const char *inputs[] = {"\\text{{\\boldmath $x$} and $y$}", "\\text{a \\({\\theta}\\) b}", "\\hat(F)_n(X)"};
    std::vector<std::string> formulas;
    for (const char *input : inputs)
    {
        formulas.push_back(input);
        formulas.push_back(PasteToLatex(input));
    }
    std::string error;
    const auto lists = ListEachGlyphsWithPdflatex(formulas, LatexOracleOptions{}, &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(lists.size(), formulas.size());
    for (size_t i = 0; i + 1 < lists.size(); i += 2)
    {
        std::string user;
        std::string copy;
        for (const LatexGlyph &glyph : lists[i]) user += glyph.font + ":" + glyph.character + " ";
        for (const LatexGlyph &glyph : lists[i + 1]) copy += glyph.font + ":" + glyph.character + " ";
        EXPECT_EQ(copy, user) << formulas[i] << " copied as " << formulas[i + 1];
    }
}

// A general fraction whose arguments the group, the math in text or the text ends before is read with
// those parts empty, what ends it left to its holder, and told; accents past 16 on one character are
// told. Whole ones go without a word.
TEST_F(LatexSmallReadingsTest, MissingArgumentsAndAccentsPastTheLimitAreTold)
{
    constexpr const char *kMissing = "Arguments missing from commands of the pasted text were left empty.";
    constexpr const char *kAccents = "Accents of the pasted text stacked more than 16 on one character were left out.";
    std::string hats16 = "x";
    for (int32_t i = 0; i < 16; ++i) hats16 = "\\hat{" + hats16 + "}";
    std::string marks16;
    for (int32_t i = 0; i < 16; ++i) marks16 += " Mk {u32{0x0302}}";
    const struct
    {
        std::string latex;
        const char *content;
        const char *message;
    } cases[] = {
        {"\\genfrac{}{}{0pt}{}{n}", "Fr (at) { Gr (t='numr') { Bg {} Sb {s{\"n\"}} } Gr (t='dnom') { Bg {} } } ", kMissing},
        // Five arguments: the style left out.
        {"\\genfrac{(}{)}{0pt}{n}{k}",
         "Br { Gr (ba='mddl') { Bg {} Fr (at) { Gr (t='numr') { Bg {} Sb {s{\"k\"}} } Gr (t='dnom') { Bg {} } } } } ", kMissing},
        {"{\\genfrac{}{}{}{}{a}} + b",
         "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} } } Sb (ro='oper') {s{\"+\"}} Sb {s{\"b\"}} ", kMissing},
        {"\\text{so \\(\\genfrac{}{}{}{}{a}\\) b}",
         "Sb (ro='text') {s{\"so \"}} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} } } "
         "Sb (ro='text') {s{\" b\"}} ", kMissing},
        // A \right or \middle ends the bracket's part: no argument.
        {"\\left(\\genfrac{}{}{}{}{a}\\right) + b",
         "Br { Gr (ba='mddl') { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} } } } } "
         "Sb (ro='oper') {s{\"+\"}} Sb {s{\"b\"}} ", kMissing},
        {"\\left(\\genfrac{}{}{}{}{a} \\middle| b\\right)",
         "Br { u32{0x28,0x29,0x7C} Gr (ba='mddl') { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} } } } "
         "Gr (ba='mddl') { Bg {} Sb {s{\"b\"}} } } ", kMissing},
        {"\\genfrac{}{}{}{}{a}{b}", "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } ", ""},
        {hats16, nullptr, ""},
        {"\\hat{" + hats16 + "}", nullptr, kAccents},
    };
    const std::string marked = "Sb { s{\"x\"}" + marks16 + " } ";
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        std::string message;
        const std::string content = PasteTold(c.latex, &message);
        EXPECT_EQ(content, c.content != nullptr ? c.content : marked);
        EXPECT_EQ(message, c.message);
    }
}

}  // namespace

}  // namespace oq::test
