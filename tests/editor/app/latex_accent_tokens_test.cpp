// An accent before one token that is no group takes that token, as amsmath's accents take a macro argument:
// a large operator, an integral or a slash is the glyph under the accent, its limits its scripts; a token TeX
// takes as no argument ("^", "_", \frac, \left, \begin) and a space are told, the token kept. Words between
// rows where amsmath takes none and general fraction delimiters that are no delimiters are told; a command
// name runs to its last letter inside an operator name.
#include "LatexPasteFixture.h"
#include "OutputOracleOptions.h"

#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace oq::test {
namespace {

constexpr const char *kAccentsLeftOut =
    "Accents of the pasted text over no character of their own (a space, a script, a name, a command with arguments, "
    "a group's end) were left out.";

// An accent command and its mark.
struct AccentCase
{
    const char *command;
    const char *mark;  // as the document's text writes it
};

const AccentCase kAccents[] = {
    {"\\hat", "0x0302"}, {"\\tilde", "0x0303"}, {"\\bar", "0x0304"}, {"\\vec", "0x20D7"}, {"\\dot", "0x0307"},
};

// A token after an accent: the pasted LaTeX ("@" the accent command), the main group's content ("%" the mark),
// the copy ("@" the accent command), the message the paste shows (null for none) and whether pdflatex refuses
// the LaTeX.
struct TokenCase
{
    const char *latex;
    const char *content;
    const char *written;
    const char *message;
    bool pdflatexRefuses = false;
};

const TokenCase kTokens[] = {
    // The accent over the operator's sign; the limits are its scripts, beside it, as pdflatex sets \hat{\sum}_{i}.
    {"@\\sum_{i} a_i",
     "Sb (st='nary') { s{\"\u2211\"} Mk {u32{%}} } Sc { Gr (t='subs') { Bg {} Sb {s{\"i\"}} } } Sb {s{\"a\"}} "
     "Sc { Gr (t='subs') { Bg {} Sb {s{\"i\"}} } } ",
     "@{\\sum}_{i}a_{i}", nullptr},
    {"@\\int f", "Sb (st='gral') { s{\"\u222B\"} Mk {u32{%}} } Sb {s{\"f\"}} ", "@{\\int}f", nullptr},
    {"@\\prod_{k=1}^n k",
     "Sb (st='nary') { s{\"\u220F\"} Mk {u32{%}} } Sc { Gr (t='subs') { Bg {} Sb {s{\"k\"}} Sb (ro='rltn') {s{\"=\"}} "
     "Sb (ro='nmbr') {s{\"1\"}} } Gr (t='sups') { Bg {} Sb {s{\"n\"}} } } Sb {s{\"k\"}} ",
     "@{\\prod}_{k = 1}^{n}k", nullptr},
    {"@{\\iint}", "Sb (st='gral') { s{\"\u222C\"} Mk {u32{%}} } ", "@{\\iint}", nullptr},
    // The slash is a glyph, not the fraction of what stands around it.
    {"@/", "Sb (st='uprt') { s{\"/\"} Mk {u32{%}} } ", "@{\\mathrm{{/}}}", nullptr},
    {"x@/y", "Sb {s{\"x\"}} Sb (st='uprt') { s{\"/\"} Mk {u32{%}} } Sb {s{\"y\"}} ", "x@{\\mathrm{{/}}}y", nullptr},
    // TeX takes no argument there: the accent is left out and told, the rest read as it stands.
    {"@\\frac12",
     "Fr { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } ",
     "\\dfrac{1}{2}", kAccentsLeftOut, true},
    {"@^2", "Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } ", "^{2}", kAccentsLeftOut, true},
    {"@_2", "Sc { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } ", "_{2}", kAccentsLeftOut, true},
    {"@\\left(x\\right)", "Br { Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } ", "(x)", kAccentsLeftOut, true},
    {"@\\begin{matrix}a\\end{matrix}", "Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } } ",
     "\\begin{matrix}a\\end{matrix}", kAccentsLeftOut, true},
    {"@\\mathbf{x}", "Sb (st='bold') {s{\"x\"}} ", "\\mathbf{x}", kAccentsLeftOut, true},
    {"{@}x", "Sb {s{\"x\"}} ", "x", kAccentsLeftOut, true},
    // A space holds no accent: the space stays, the accent is told.
    {"@\\,x", "Sp (s=3.0) {} Sb {s{\"x\"}} ", "\\,x", kAccentsLeftOut},
    {"@~x", "Sp (s=6.0) {} Sb {s{\"x\"}} ", "\\mkern6mu x", kAccentsLeftOut},
    {"@\\ x", "Sp (s=6.0) {} Sb {s{\"x\"}} ", "\\mkern6mu x", kAccentsLeftOut},
    {"@\\quad x", "Sp (s=18.0) {} Sb {s{\"x\"}} ", "\\quad x", kAccentsLeftOut},
    {"@\\:x", "Sp (s=4.0) {} Sb {s{\"x\"}} ", "\\>x", kAccentsLeftOut},
    // A function name, a switch or an unknown command has no character of its own to take the accent.
    {"@\\sin x", "Sb (ro='func') {s{\"sin\"}} Sb {s{\"x\"}} ", "\\sin x", kAccentsLeftOut},
    {"@\\foo x", "Sb (ro='func') {s{\"foo\"}} Sb {s{\"x\"}} ", "\\operatorname{foo}x", kAccentsLeftOut, true},
    {"@\\rm x", "Sb (st='uprt') {s{\"x\"}} ", "\\mathrm{x}", kAccentsLeftOut},
    // A letter, a symbol and a nested accent take the marks as before.
    {"@\\alpha", "Sb (st='itgk') { s{\"\u03B1\"} Mk {u32{%}} } ", "@{\\alpha}", nullptr},
    {"@\\hat x", "Sb { s{\"x\"} Mk {u32{0x0302}} Mk {u32{%}} } ", "@{\\hat{x}}", nullptr},
};

std::string Replace(std::string text, char placeholder, const std::string &with)
{
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + with.size()))
        text.replace(at, 1, with);
    return text;
}

class LatexAccentTokensTest : public LatexToldPasteFixture
{
protected:
    // Pastes the case: its content and copy where given, and its message; the copy pasted again is the same
    // equation, told nothing.
    void ExpectToldRoundTrip(const TokenCase &c)
    {
        SCOPED_TRACE(c.latex);
        std::string message;
        const std::string content = PasteTold(c.latex, &message);
        if (c.content != nullptr)
        {
            EXPECT_EQ(content, c.content);
        }
        EXPECT_EQ(message, c.message);
        const std::string written = WriteDocumentLatex();
        if (c.written != nullptr)
        {
            EXPECT_EQ(written, c.written);
        }
        EXPECT_EQ(PasteTold(written, &message), content);
        EXPECT_EQ(message, "");
    }

};

// Every token after every accent: the content, the copy, the message, and the copy pasted again is the same
// equation, told nothing.
TEST_F(LatexAccentTokensTest, AnAccentTakesTheNextToken)
{
    for (const AccentCase &accent : kAccents)
    {
        for (const TokenCase &token : kTokens)
        {
            const std::string latex = Replace(token.latex, '@', accent.command);
            SCOPED_TRACE(latex);
            std::string message;
            const std::string content = PasteTold(latex, &message);
            EXPECT_EQ(content, Replace(token.content, '%', accent.mark));
            EXPECT_EQ(message, token.message != nullptr ? token.message : "");
            const std::string written = WriteDocumentLatex();
            EXPECT_EQ(written, Replace(token.written, '@', accent.command));
            EXPECT_EQ(PasteTold(written, &message), content);
            EXPECT_EQ(message, "");
            EXPECT_EQ(WriteDocumentLatex(), written);
        }
    }
}

// The inputs the paste tells are errors in pdflatex (amsmath's accents take one argument); the copies of the
// others compile in pdflatex and MathJax's default page.
TEST_F(LatexAccentTokensTest, PdflatexRefusesWhatIsToldAndSetsTheCopies)
{
    std::vector<std::string> copies;
    std::vector<std::string> refused;
    for (const AccentCase &accent : kAccents)
    {
        for (const TokenCase &token : kTokens)
        {
            const std::string latex = Replace(token.latex, '@', accent.command);
            copies.push_back(PasteToLatex(latex));
            if (token.pdflatexRefuses) refused.push_back(latex);
        }
    }
    LatexOracleOptions options = OutputOracleOptions();
    options.display = true;
    ExpectEachCopyRenders(copies, options);
    const std::map<size_t, std::string> failures = CompileEachWithPdflatex(refused, options);
    for (size_t k = 0; k < refused.size(); ++k) EXPECT_TRUE(failures.count(k) != 0) << refused[k] << " compiles";
}

// pdflatex sets the copy in the glyphs it sets the input in: the display operator sign under the accent and
// the limits beside it.
TEST_F(LatexAccentTokensTest, CopiesSetTheInputsGlyphs)
{
    const char *inputs[] = {"\\hat\\sum_{i} a_i + \\tilde\\int f", "\\vec\\prod_{k=1}^n k", "\\dot\\hat\\sum"};
    std::vector<std::string> formulas;
    for (const char *input : inputs)
    {
        formulas.push_back(input);
        formulas.push_back(PasteToLatex(input));
    }
    std::string error;
    const auto lists = ListEachGlyphsWithPdflatex(formulas, OutputOracleOptions(), &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(lists.size(), formulas.size());
    auto listed = [](const std::vector<LatexGlyph> &glyphs) {
        std::string text;
        for (const LatexGlyph &glyph : glyphs) text += glyph.font + ":" + std::to_string(glyph.size) + ":" + glyph.character + " ";
        return text;
    };
    for (size_t i = 0; i + 1 < lists.size(); i += 2)
        EXPECT_EQ(listed(lists[i + 1]), listed(lists[i])) << formulas[i] << " copied as " << formulas[i + 1];
}

// \intertext where amsmath refuses it (cases, a matrix cell, outside an environment) is kept in the row as
// text and told; in an aligned environment it stands on its own row, untold.
TEST_F(LatexAccentTokensTest, InterTextWhereAmsmathRefusesItIsTold)
{
    constexpr const char *kTold = "Words between rows of the pasted text where amsmath takes none were kept in the row.";
    const TokenCase cases[] = {
        {"\\begin{cases} a \\intertext{so} b\\end{cases}",
         "Br { u32{0x7B,0x00} Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} Sb (ro='text') {s{\"so\"}} Sb {s{\"b\"}} } } ",
         "\\left\\{a\\text{so}b\\right.", kTold},
        {"a \\intertext{so} b", "Sb {s{\"a\"}} Sb (ro='text') {s{\"so\"}} Sb {s{\"b\"}} ", "a\\text{so}b", kTold},
        {"\\begin{matrix} a \\intertext{so} b\\end{matrix}",
         "Mx (r=1,c=1,mb) { Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} Sb (ro='text') {s{\"so\"}} Sb {s{\"b\"}} } } ",
         "\\begin{matrix}a\\text{so}b\\end{matrix}", kTold},
        {"\\begin{pmatrix} a & b \\\\ c \\shortintertext{so} & d\\end{pmatrix}", nullptr, nullptr, kTold},
    };
    std::vector<std::string> inputs;
    for (const TokenCase &c : cases)
    {
        ExpectToldRoundTrip(c);
        inputs.push_back(c.latex);
    }
    std::string message;
    (void)PasteTold("\\begin{aligned} a &= b \\intertext{so} c &= d\\end{aligned}", &message);
    EXPECT_EQ(message, "");
    // pdflatex refuses each input.
    LatexOracleOptions options;
    options.display = true;
    options.preamble = "\\usepackage{mathtools}\n";
    const std::map<size_t, std::string> failures = CompileEachWithPdflatex(inputs, options);
    for (size_t k = 0; k < inputs.size(); ++k) EXPECT_TRUE(failures.count(k) != 0) << inputs[k] << " compiles";
}

// A \genfrac delimiter argument that is no delimiter (TeX's "Missing delimiter") is left out and told; an empty
// one, "." and a delimiter are not.
TEST_F(LatexAccentTokensTest, GeneralFractionDelimitersThatAreNoneAreTold)
{
    constexpr const char *kTold = "Delimiters of the pasted text's general fractions that are no delimiters were left out.";
    const TokenCase cases[] = {
        {"\\genfrac{\\left(}{\\right)}{0pt}{0}{a}{b}",
         "Fr (at) { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } ", "{a \\atop b}", kTold},
        {"\\genfrac{\\frac}{}{}{}{a}{b}",
         "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } ", "\\dfrac{a}{b}", kTold},
        {"\\genfrac{x}{)}{}{}{a}{b}", nullptr, nullptr, kTold},
        {"\\genfrac{.}{\\rangle}{}{}{a}{b}", nullptr, nullptr, ""},
        {"\\genfrac{}{}{}{}{a}{b}", nullptr, nullptr, ""},
        {"\\genfrac(]{1pt}1ab", nullptr, nullptr, ""},
    };
    std::vector<std::string> refused;
    for (const TokenCase &c : cases)
    {
        ExpectToldRoundTrip(c);
        if (*c.message != 0) refused.push_back(c.latex);
    }
    LatexOracleOptions options;
    options.display = true;
    const std::map<size_t, std::string> failures = CompileEachWithPdflatex(refused, options);
    for (size_t k = 0; k < refused.size(); ++k) EXPECT_TRUE(failures.count(k) != 0) << refused[k] << " compiles";
}

// Inside an operator name a command's name runs to its last letter: \quadb is no \quad before b (pdflatex:
// an undefined command), kept as its letters; a space command before a letter ends at its last letter.
TEST_F(LatexAccentTokensTest, OperatorNameSpacesEndAtTheirLastLetter)
{
    const LatexOutCase cases[] = {
        {"\\operatorname{a\\quadb}", "\\operatorname{aquadb}"},
        {"\\operatorname{a\\qquadx}", "\\operatorname{aqquadx}"},
        {"\\operatorname{a\\quad b}", "\\operatorname{a\\quad b}"},
        {"\\operatorname{a\\,b}", "\\operatorname{a\\,b}"},
    };
    for (const LatexOutCase &c : cases) EXPECT_EQ(PasteToLatex(c.latex), c.written) << c.latex;
}

}  // namespace
}  // namespace oq::test
