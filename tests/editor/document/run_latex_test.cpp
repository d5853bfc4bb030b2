// The LaTeX of symbol runs by role, style and decoration: the exact text, the brace balance, the
// control-word flag, and every row compiled by pdflatex.
#include "DecorationTesting.h"
#include "support/LatexOracles.h"

#include "base/TextUtils.h"
#include "editor/document/BackslashCommandTable.h"
#include "editor/document/RunCommandTables.h"
#include "editor/document/SymbolRunNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <cstring>
#include <string>
#include <vector>

namespace oq {
namespace {

using test::DecorationTestDocument;

// Opening minus closing braces, escaped ones left out.
int32_t BraceBalance(const std::string &text)
{
    int32_t balance = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '{')
            ++balance;
        else if (text[i] == '}')
            --balance;
    }
    return balance;
}

struct RunLatex
{
    std::string text;
    uint8_t flag = 0;
};

// The LaTeX of the run "r" of a one-row group, written after a text that left the flag given.
RunLatex WriteRunLatex(const std::string &run, uint8_t flagBefore = 0)
{
    DecorationTestDocument document;
    const SymbolRunNode *node = test::ReadRowRun(document, run);
    if (node == nullptr) return {};
    MathWriterState state;
    state.controlWord = flagBefore;
    TextString output;
    node->WriteLatex(&state, &output);
    return {output.GetText(), state.controlWord};
}

struct LatexCase
{
    const char *what;
    const char *run;
    const char *latex;
    uint8_t flag;  // after the run
};

const LatexCase kLatexCases[] = {
    {"a math letter in its default style", "Sb $r {s{\"x\"}}", "x", 0},
    {"upright math", "Sb $r (st='uprt') {s{\"x\"}}", "\\mathrm{x}", 0},
    {"bold", "Sb $r (st='bold') {s{\"ab\"}}", "\\mathbf{ab}", 0},
    {"monospace", "Sb $r (st='mono') {s{\"ab\"}}", "\\mathtt{ab}", 0},
    {"bold italic", "Sb $r (st='bitl') {s{\"x\"}}", "\\boldsymbol{x}", 0},
    {"double-struck F goes back to F", "Sb $r (st='doub') {s{\"\\xF0\\x9D\\x94\\xBD\"}}", "\\mathbb{F}", 0},
    {"fraktur A", "Sb $r (st='frkt') {s{\"\\xF0\\x9D\\x94\\x84\"}}", "\\mathfrak{A}", 0},
    {"script", "Sb $r (st='scpt') {s{\"x\"}}", "\\mathcal{x}", 0},
    {"sans-serif italic", "Sb $r (st='itsn') {s{\"x\"}}", "\\mathsf{x}", 0},
    {"bold sans-serif opens two braces", "Sb $r (st='dbsn') {s{\"x\"}}", "\\boldsymbol{\\mathsf{x}}", 0},
    {"a Greek style writes no opening", "Sb $r (st='grek') {s{\"\\xCE\\xB1\"}}", "\\alpha", 1},
    {"a number", "Sb $r (ro='nmbr') {s{\"12\"}}", "12", 0},
    {"an operator", "Sb $r (ro='oper') {s{\"+\"}}", " + ", 0},
    {"an upright operator", "Sb $r (ro='oper',st='uprt') {s{\"+\"}}", "\\mathrm{ + }", 0},
    {"text", "Sb $r (ro='text') {s{\"ab c\"}}", "\\text{ab c}", 0},
    {"a chemical element", "Sb $r (ro='chem') {s{\"He\"}}", "\\mathrm{He}", 0},
    {"a unit", "Sb $r (ro='unit') {s{\"m\"}}", "\\,\\mathrm{m}", 0},
    {"a standard function", "Sb $r (ro='func') {s{\"sin\"}}", "\\sin", 1},
    {"a standard function writes no decoration", "Sb $r (ro='func') { s{\"lim\"} Mk {u32{0x302}} }", "\\lim", 1},
    {"another function name", "Sb $r (ro='func') {s{\"foo\"}}", "\\operatorname{foo}", 0},
    {"a circle", "Sb $r { s{\"x\"} En {} }", "\\enclose{circle}{x}", 0},
    {"a rounded square", "Sb $r { s{\"x\"} En (t='rdsq') {} }", "\\enclose{box}{x}", 0},
    {"a hat", "Sb $r { s{\"x\"} Mk {u32{0x302}} }", "\\hat{x}", 0},
    {"an under-vector", "Sb $r { s{\"x\"} Mk (un) {u32{0x20EF}} }", "\\underset{\\rightarrow}{x}", 0},
    // A mark without a command is its combining character after the first character, inside the style and the
    // other marks' accents (unnamed: pdflatex stops on it).
    {"unnamed: a mark without a command", "Sb $r { s{\"x\"} Mk {u32{0x361}} }", "x\xCD\xA1", 0},
    // A mark that is no combining character is written as math writes it: a control as nothing, a symbol's mark
    // MathJax cannot read as a character as \unicode.
    {"unnamed: a bold letter's marks", "Sb $r (st='bold') { s{\"xy\"} Mk {u32{0x327}} Mk {u32{0x302}} }",
     "\\hat{\\mathbf{x\xCC\xA7y}}", 0},
    {"unnamed: a text's mark", "Sb $r (ro='text') { s{\"ab\"} Mk {u32{0x328}} }", "\\text{a\xCC\xA8" "b}", 0},
    {"a control as a mark", "Sb $r { s{\"x\"} Mk {u32{0x1}} }", "x", 0},
    {"unnamed: a symbol's mark", "Sb $r { s{\"x\"} Mk {u32{0x20D6}} }", "x\\unicode{x20D6}", 0},
    {"a negation before a relation", "Sb $r (ro='rltn') { s{\"=\"} Ng {} }", "\\not = ", 0},
    {"only the first negation or slash", "Sb $r (ro='rltn') { s{\"=\"} Sl {} Ng (t='vert') {} Sl {} }", "\\not = ", 0},
    {"two marks, the first innermost", "Sb $r { s{\"x\"} Mk {u32{0x302}} Mk {u32{0x20D7}} }", "\\vec{\\hat{x}}", 0},
    {"a hat and a negation", "Sb $r { s{\"x\"} Mk {u32{0x302}} Ng {} }", "\\hat{{\\not}x}", 0},
    {"bold with an enclosure and an under-dot", "Sb $r (st='bold') { s{\"x\"} En (t='squa') {} Mk {u32{0x323}} }",
     "\\enclose{box}{\\underset{.}{\\mathbf{x}}}", 0},
    // A function name keeps its style inside \operatorname, as the reader reads it back.
    {"an italic function name with a mark", "Sb $r (ro='func',st='ital') { s{\"foo\"} Mk {u32{0x308}} }",
     "\\ddot{\\operatorname{\\mathit{foo}}}", 0},
    {"a calligraphic function name", "Sb $r (ro='func',st='scpt') {s{\"\u211B\"}}", "\\operatorname{\\mathcal{R}}", 0},
    // A text run's decorations are math commands: they stand outside its \text{}.
    {"text with a circle", "Sb $r (ro='text') { s{\"ab\"} En {} }", "\\enclose{circle}{\\text{ab}}", 0},
    {"text with a square", "Sb $r (ro='text') { s{\"a\"} En (t='squa') {} }", "\\enclose{box}{\\text{a}}", 0},
    {"text with a hat", "Sb $r (ro='text') { s{\"ab\"} Mk {u32{0x302}} }", "\\hat{\\text{ab}}", 0},
    {"text with an under-dot", "Sb $r (ro='text') { s{\"a\"} Mk (un) {u32{0x323}} }", "\\underset{.}{\\text{a}}", 0},
    {"text with a negation", "Sb $r (ro='text') { s{\"a\"} Ng (t='vert') {} }", "{\\not}\\text{a}", 0},
    {"text with a slash", "Sb $r (ro='text') { s{\"a\"} Sl {} }", "{\\not}\\text{a}", 0},
    {"text with two marks and a negation", "Sb $r (ro='text') { s{\"a\"} Mk {u32{0x302}} Mk {u32{0x20D7}} Ng {} }",
     "\\vec{\\hat{{\\not}\\text{a}}}", 0},
    {"bold text with a mark writes its text font command", "Sb $r (ro='text',st='bold') { s{\"a\"} Mk {u32{0x307}} }",
     "\\dot{\\textbf{a}}", 0},
    {"text with math and a mark", "Sb $r (ro='text') { s{\"\\xCE\\xB1\"} Mk {u32{0x307}} }",
     "\\dot{\\text{\\(\\mathord{\\alpha}\\)}}", 0},
    // Inside \text{} a math-only command gets math of its own in \mathord; text-mode commands and plain text stay.
    {"text with a backslash", "Sb $r (ro='text') {s{\"a\\\\b\"}}", "\\text{a\\(\\mathord{\\backslash}\\)b}", 0},
    {"text with a Greek letter", "Sb $r (ro='text') {s{\"\\xCE\\xB1\"}}", "\\text{\\(\\mathord{\\alpha}\\)}", 0},
    {"text with a math symbol", "Sb $r (ro='text') {s{\"1\\xE2\\x88\\x9E\"}}", "\\text{1\\(\\mathord{\\infty}\\)}", 0},
    {"text with an operator", "Sb $r (ro='text') {s{\"a\\xC2\\xB1b+c\"}}", "\\text{a\\(\\mathord{\\pm}\\)b+c}", 0},
    // Text keeps its characters as they are: no blanks around operators and relations.
    {"text with relations and a minus", "Sb $r (ro='text') {s{\"x=1<y-z\xE2\x88\x92w>0\"}}", "\\text{x=1}{<}\\text{y-z-w}{>}\\text{0}", 0},
    {"text of letters and digits", "Sb $r (ro='text') {s{\"Ab 12\"}}", "\\text{Ab 12}", 0},
    {"text with a text-mode command", "Sb $r (ro='text') {s{\"\\xC2\\xA7a \\xE2\\x80\\xA6\"}}", "\\text{\xC2\xA7" "a \\(\\mathord{\\ldots}\\)}", 0},
    {"text mixing both with spaces", "Sb $r (ro='text') {s{\"if \\xCE\\xB1\\xE2\\x89\\xA4\\xCE\\xB2 then \\xC2\\xA7\\xCE\\xB3\"}}",
     "\\text{if \\(\\mathord{\\alpha\\le\\beta}\\) then \xC2\xA7\\(\\mathord{\\gamma}\\)}", 0},
    {"text with a control character inside its math", "Sb $r (ro='text') {s{\"\\xCE\\xB1\\x01\\xCE\\xB2\"}}",
     "\\text{\\(\\mathord{\\alpha\\beta}\\)}", 0},
};

TEST(RunLatex, RolesStylesAndDecorations)
{
    for (const LatexCase &c : kLatexCases)
    {
        SCOPED_TRACE(c.what);
        RunLatex written = WriteRunLatex(c.run);
        EXPECT_EQ(written.text, c.latex);
        EXPECT_EQ(BraceBalance(written.text), 0);
        EXPECT_EQ(written.flag, c.flag);
    }
}

// Letters beyond ASCII and text symbols in math are in the text command of their style's font (pdflatex
// prints them in text fonts only, MathJax takes the command too); those no text font has stay escaped.
const LatexCase kLetterCases[] = {
    {"an italic letter", "Sb $r (st='ital') {s{\"\\xC3\\xA9\"}}", "\\textit{\u00E9}", 0},
    {"upright letters among ASCII ones", "Sb $r (st='uprt') {s{\"Gr\\xC3\\xB6\\xC3\\x9F" "e\"}}", "\\mathrm{Gr\\textrm{\u00F6\u00DF}e}", 0},
    {"bold", "Sb $r (st='bold') {s{\"\\xC5\\x81\"}}", "\\mathbf{\\textbf{\u0141}}", 0},
    {"bold italic", "Sb $r (st='bitl') {s{\"\\xC3\\xB8\"}}", "\\boldsymbol{\\textbf{\u00F8}}", 0},
    {"monospace", "Sb $r (st='mono') {s{\"\\xC3\\xA6\"}}", "\\mathtt{\\texttt{\u00E6}}", 0},
    {"sans-serif", "Sb $r (st='sans') {s{\"\\xC3\\xB1\"}}", "\\mathsf{\\textsf{\u00F1}}", 0},
    {"an alphabet takes the upright text font", "Sb $r (st='frkt') {s{\"\\xC3\\xA9\"}}", "\\mathfrak{\\textrm{\u00E9}}", 0},
    {"a chemical element", "Sb $r (ro='chem') {s{\"\\xC3\\x85\"}}", "\\mathrm{\\textrm{\u00C5}}", 0},
    {"a unit's degree", "Sb $r (ro='unit') {s{\"\\xC2\\xB0" "C\"}}", "\\,\\mathrm{\\textrm{\u00B0}C}", 0},
    {"the angstrom sign as the letter", "Sb $r (st='uprt') {s{\"\\xE2\\x84\\xAB\"}}", "\\mathrm{\\textrm{\u00C5}}", 0},
    {"a text symbol", "Sb $r {s{\"\\xC2\\xB5\"}}", "\\textit{\u00B5}", 0},
    {"a name keeps its command", "Sb $r {s{\"\\xC3\\xB0\\xC2\\xA7\"}}", "\\eth\\S", 1},
};

TEST(RunLatex, LettersBeyondAsciiInMathCompile)
{
    std::vector<std::string> formulas;
    for (const LatexCase &c : kLetterCases)
    {
        SCOPED_TRACE(c.what);
        RunLatex written = WriteRunLatex(c.run);
        EXPECT_EQ(written.text, c.latex);
        EXPECT_EQ(written.flag, c.flag);
        formulas.push_back(written.text);
    }
    test::LatexOracleOptions options;
    EXPECT_EQ(test::CompileWithPdflatex(formulas, options), "");
    // A letter no OT1 font has is in the text font too, which a document's T1 encoding prints.
    const RunLatex lacking = WriteRunLatex("Sb $r {s{\"\\xC4\\x91\"}}");
    EXPECT_EQ(lacking.text, "\\textit{\u0111}");
    formulas.push_back(lacking.text);
    test::LatexOracleOptions encoded;
    encoded.preamble = "\\usepackage[T1]{fontenc}\n";
    EXPECT_EQ(test::CompileWithPdflatex(lacking.text, encoded), "");
    for (const auto &[index, error] : test::ConvertEachWithMathJax(formulas, options))
        ADD_FAILURE() << (index < formulas.size() ? formulas[index] : "the run") << ": " << error;
}

// A letter after a control word gets its blank; a run that opens a brace clears the flag.
TEST(RunLatex, ControlWordFlag)
{
    EXPECT_EQ(WriteRunLatex("Sb $r {s{\"x\"}}", 1).text, " x");
    RunLatex greek = WriteRunLatex("Sb $r (st='grek') {s{\"\\xCE\\xB1\"}}", 0);
    EXPECT_EQ(greek.flag, 1);
    RunLatex opened = WriteRunLatex("Sb $r (st='uprt') {s{\"x\"}}", 1);
    EXPECT_EQ(opened.text, "\\mathrm{x}");
    EXPECT_EQ(opened.flag, 0);
    RunLatex function = WriteRunLatex("Sb $r (ro='func') {s{\"cos\"}}", 0);
    EXPECT_EQ(function.text + "x", "\\cosx");  // the flag tells the next writer to put a blank in
    EXPECT_EQ(function.flag, 1);
}

// Every row compiles in $...$ with stubs of the names standard LaTeX lacks.
TEST(RunLatex, RowsCompileWithPdflatex)
{
    std::vector<std::string> formulas;
    for (const LatexCase &c : kLatexCases)
    {
        // pdflatex's default input stops on the marks without a math accent.
        if (std::strncmp(c.what, "unnamed:", 8) != 0) formulas.push_back(WriteRunLatex(c.run).text);
    }
    for (const MarkCommand &mark : kMarkCommands)
    {
        std::string written = WriteRunLatex("Sb $r { s{\"x\"} Mk {u32{" + std::to_string(mark.codePoint) + "}} }").text;
        // amsmath has no accents below: those marks set their sign under the character.
        if (mark.name[0] == 'u' && mark.name[1] != 'n')
            EXPECT_EQ(written.compare(0, 10, "\\underset{"), 0) << written;
        else
            EXPECT_EQ(written, std::string("\\") + mark.name + "{x}");
        formulas.push_back(written);
    }
    test::LatexOracleOptions options;
    options.preamble = test::MakeLatexStubs({"enclose[2]"});
    EXPECT_EQ(test::CompileWithPdflatex(formulas, options), "");
}

// MathJax takes the text rows too, decorated ones among them: its text mode refuses math-only commands
// as well (\ldots among them).
TEST(RunLatex, TextRowsConvertWithMathJax)
{
    std::vector<std::string> formulas;
    for (const LatexCase &c : kLatexCases)
    {
        if (std::string(c.run).find("(ro='text')") != std::string::npos) formulas.push_back(WriteRunLatex(c.run).text);
    }
    test::LatexOracleOptions options;
    options.mathJaxMacros["udot"] = "\\underset{.}";
    std::map<size_t, std::string> failures = test::ConvertEachWithMathJax(formulas, options);
    for (const auto &[index, error] : failures)
        ADD_FAILURE() << (index < formulas.size() ? formulas[index] : "the run") << ": " << error;
}

// Text mode takes every command a text run writes: each table character, with a letter after it,
// and a backslash; the table names LaTeX lacks are stubbed.
TEST(RunLatex, EveryTableCharacterInTextCompiles)
{
    std::string characters;
    std::vector<std::string> names;
    for (int32_t i = 0; i < kSortedBackslashCommandCount; ++i)
    {
        char encoded[4];
        int32_t size = EncodeUtf8(encoded, BackslashCommandTable[i].codePoint);
        for (int32_t j = 0; j < size; ++j)
        {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(static_cast<unsigned char>(encoded[j])));
            characters += escape;
        }
        characters += 'x';
        names.push_back(BackslashCommandTable[i].name);
    }
    characters += "\\\\y";
    std::string written = WriteRunLatex("Sb $r (ro='text') {s{\"" + characters + "\"}}").text;
    ASSERT_EQ(written.compare(0, 6, "\\text{"), 0);
    test::LatexOracleOptions options;
    // The letters without a name that OT1 lacks (Ð, ϐ, Ϝ) are their UTF-8 in text.
    options.preamble = "\\DeclareUnicodeCharacter{00D0}{D}\\DeclareUnicodeCharacter{03D0}{b}"
                       "\\DeclareUnicodeCharacter{03DC}{F}\n" + test::MakeLatexStubs(names);
    EXPECT_EQ(test::CompileWithPdflatex(written, options), "");
}

}  // namespace
}  // namespace oq
