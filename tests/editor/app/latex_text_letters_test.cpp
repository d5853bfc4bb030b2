// Text in LaTeX: letters beyond ASCII written as UTF-8, LaTeX's text accents read as the accented
// letters, and the spaces and special characters of a text written between its \text{} pieces, so
// that pdflatex (amsmath and amssymb, no other package) and MathJax's default page both set them.
#include "LatexPasteFixture.h"

#include "base/TextUtils.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace oq::test {
namespace {

class LatexTextLettersTest : public LatexPasteFixture
{
protected:
    // Each pasted text's copy is the one expected, reads back into the same equation and writes itself
    // again; every copy compiles in pdflatex (holding an unnamed character, fails there) and renders in
    // MathJax with no command shown as text.
    void ExpectCopies(const std::vector<LatexOutCase> &cases, bool named = true)
    {
        std::vector<std::string> written;
        for (const LatexOutCase &c : cases)
        {
            SCOPED_TRACE(c.latex);
            const std::string content = Paste(c.latex);
            written.push_back(WriteDocumentLatex());
            EXPECT_EQ(written.back(), c.written);
            EXPECT_EQ(Paste(written.back()), content);
            EXPECT_EQ(WriteDocumentLatex(), written.back());
        }
        if (!named)
        {
            EXPECT_EQ(CompileEachWithPdflatex(written, LatexOracleOptions()).size(), written.size());
        }
        ExpectRendered(written, named);
    }

    // Each copy converts in MathJax with no command shown as text and, when asked, compiles in pdflatex.
    static void ExpectRendered(const std::vector<std::string> &written, bool compiled)
    {
        LatexOracleOptions options;
        std::map<size_t, std::string> failures;
        if (compiled) failures = CompileEachWithPdflatex(written, options);
        for (const auto &[index, error] : failures)
            ADD_FAILURE() << "pdflatex: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
        for (const auto &[index, error] : ConvertEachWithMathJax(written, options))
            ADD_FAILURE() << "MathJax: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
    }
};

TEST_F(LatexTextLettersTest, LettersAndAccentCommandsAreWrittenAsUtf8)
{
    ExpectCopies({
        {"\\text{f\xC3\xBCr alle } x", "\\text{f\xC3\xBCr alle }x"},
        {"\\text{f\\\"ur alle } x + \\text{o\\`u } y + \\text{\\'etat}",
         "\\text{f\xC3\xBCr alle }x + \\text{o\xC3\xB9 }y + \\text{\xC3\xA9tat}"},
        // Every accent, braced or not, with a blank before an unbraced letter, and the dotless i.
        {"\\text{\\^{o}\\~ n\\=a\\.z\\u{g}\\v s\\H{o}\\c{c}\\r a\\\"\\i\\'{\\i} \\i}",
         "\\text{\xC3\xB4\xC3\xB1\xC4\x81\xC5\xBC\xC4\x9F\xC5\xA1\xC5\x91\xC3\xA7\xC3\xA5\xC3\xAF\xC3\xAD \xC4\xB1}"},
        {"\\text{Stra\\ss e, \\o, \\AE, \\l}", "\\text{Stra\xC3\x9F" "e, \xC3\xB8, \xC3\x86, \xC5\x82}"},
        // Signs with a name in text are math: the text symbols are their UTF-8.
        {"\\text{20\xC2\xB0, 5 \xC2\xB5m, \\S 3, \xC2\xB6 2, \xC2\xA9}", "\\text{20\xC2\xB0, 5 \xC2\xB5m, \xC2\xA7" "3, \xC2\xB6 2, \xC2\xA9}"},
        {"\\text{if \\(\\mathord{\\alpha}\\) and \xE2\x80\xA0}", "\\text{if \\(\\mathord{\\alpha}\\) and \\(\\mathord{\\dagger}\\)}"},
    });
}

TEST_F(LatexTextLettersTest, SpacesAndSpecialCharactersStandBetweenTextPieces)
{
    ExpectCopies({
        {"\\text{5\\,kg}", "\\text{5}\\,\\text{kg}"},
        {"\\text{5}\\,\\text{kg}", "\\text{5}\\,\\text{kg}"},
        {"\\text{noise\\_level}", "\\text{noise}\\_\\text{level}"},
        {"\\text{a\\:b\\;c\\quad d\\qquad e\\!f}", "\\text{a}\\:\\text{b}\\;\\text{c}\\quad\\text{d}\\qquad\\text{e}\\!\\text{f}"},
        {"\\text{R\\&D, \\#1, 5\\%}", "\\text{R}\\&\\text{D, }\\#\\text{1, 5}\\%\\text{}"},
        {"\\text{a<b, c>d, e|f}", "\\text{a}{<}\\text{b, c}{>}\\text{d, e}{|}\\text{f}"},
        {"\\text{{\\char94}2 {\\char126}x}", "\\text{}\\hat{}\\text{2 }\\tilde{}\\text{x}"},
        {"\\text{\\$5 and 2\\$}", "\\text{\\$5 and 2\\$}"},
    });
    // Two texts joined by math that is no joint stay two texts.
    EXPECT_EQ(PasteToLatex("\\text{a}\\, x\\text{b}"), "\\text{a}\\,x\\text{b}");
}

// The Latin letters of U+00C0..U+017F in text are their UTF-8: MathJax renders every one, and pdflatex's
// default OT1 fonts print every one but those OT1 lacks (T1's letters, ogonek letters), which only a
// document with T1 fonts or a Unicode engine prints; ð is amssymb's \eth.
TEST_F(LatexTextLettersTest, LatinLettersPrintInPdflatexButThoseOt1Lacks)
{
    const std::set<uint32_t> lacking = {0x00D0, 0x00DE, 0x00FE, 0x0104, 0x0105, 0x0110, 0x0111, 0x0118,
                                        0x0119, 0x0126, 0x0127, 0x012E, 0x012F, 0x0138, 0x013F, 0x0140, 0x0149,
                                        0x014A, 0x014B, 0x0166, 0x0167, 0x0172, 0x0173, 0x017F};
    std::vector<uint32_t> letters;
    std::vector<std::string> written;
    for (uint32_t codePoint = 0x00C0; codePoint <= 0x017F; ++codePoint)
    {
        if (codePoint == 0x00D7 || codePoint == 0x00F7) continue;  // × ÷ are signs
        char encoded[4];
        const std::string letter(encoded, size_t(EncodeUtf8(encoded, codePoint)));
        written.push_back(PasteToLatex("\\text{a" + letter + "}"));
        // ð has amssymb's name, as math.
        EXPECT_EQ(written.back(), "\\text{a" + (codePoint == 0x00F0 ? std::string("\\(\\mathord{\\eth}\\)") : letter) + "}");
        letters.push_back(codePoint);
    }
    std::set<uint32_t> failed;
    for (const auto &[index, error] : CompileEachWithPdflatex(written, LatexOracleOptions()))
    {
        ASSERT_LT(index, letters.size()) << error;
        failed.insert(letters[index]);
    }
    EXPECT_EQ(failed, lacking);
    for (const auto &[index, error] : ConvertEachWithMathJax(written, LatexOracleOptions()))
        ADD_FAILURE() << "MathJax: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
}

// Every text accent of LaTeX is read as the accented letter: precomposed where Unicode has it, else the
// letter and the combining mark; over several letters on the first (a tie spans the first two), over an
// accented letter composed with it. Text style commands inside text keep their text.
TEST_F(LatexTextLettersTest, EveryTextAccentIsReadAsItsLetters)
{
    const PasteCase cases[] = {
        // Polish, Czech and Vietnamese text.
        {"\\text{mi\\k{e}dzy}", "mi\u0119dzy"},
        {"\\text{Za\\.z\\'o\\l\\'c g\\k{e}\\'sl\\k a ja\\'z\\'n}", "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144"},
        {"\\text{\\v{Z}lu\\v{t}ou\\v{c}k\\'y k\\r{u}\\v{n}}", "\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148"},
        {"\\text{ti\\'{\\^e}ng Vi\\d{\\^e}t}", "ti\u1EBFng Vi\u1EC7t"},
        // The accents beyond the twelve, and accents nested in accents.
        {"\\text{\\d{a}\\b{b}\\t{oo}\\G{a}\\f{u}\\H{O}}", "\u1EA1\u1E07o\u0361o\u0201\u0217\u0150"},
        {"\\text{\\'{\\\"{\\i}} \\v{\\.{z}}}", "\u1E2F \u017C\u030C"},
        // No precomposed letter: the letter and the mark.
        {"\\text{\\\"q\\k{x}}", "q\u0308x\u0328"},
        // Over several letters the accent stands on the first; blanks inside are kept between letters.
        {"\\text{x\\\"{ab}y}", "x\u00E4by"},
        {"\\text{\\\"{ab}}", "\u00E4b"},
        {"\\text{\\'{ a b }}", "\u00E1 b"},
        // Over nothing, the accent alone.
        {"\\text{\\k{}\\t{}\\G{}}", "\u02DB\u2040\u02F5"},
    };
    for (const PasteCase &c : cases)
        EXPECT_EQ(Paste(c.latex), "Sb (ro='text') {s{\"" + std::string(c.content) + "\"}} ") << c.latex;
}

// A Vietnamese letter of two accents whose second is a math accent is that accent over the letter of the
// first, which pdflatex's text fonts have, between two text pieces.
TEST_F(LatexTextLettersTest, LettersOfTwoAccentsAreTheMathAccentOverTheLetterOfOne)
{
    ExpectCopies({
        {"\\text{ti\\'{\\^e}ng}", "\\text{ti}\\acute{\\text{\xC3\xAA}}\\text{ng}"},
        {"\\text{\\~{\\^A}\\`{\\u{a}} \\'{\\^O}}",
         "\\text{}\\tilde{\\text{\xC3\x82}}\\grave{\\text{\xC4\x83}}\\text{ }\\acute{\\text{\xC3\x94}}\\text{}"},
    });
}

// Text font commands keep their text in the style the editor has for it (bold, italic, bold italic,
// typewriter, sans serif in each series and shape), set from the style around them as LaTeX does; small
// capitals, which it lacks, keep the text upright.
TEST_F(LatexTextLettersTest, TextFontCommandsKeepTheirStyle)
{
    const PasteCase cases[] = {
        {"\\text{a \\textsc{b} \\textbf{c} \\emph{d} \\textit{e}}",
         "Sb (ro='text') {s{\"a b \"}} Sb (ro='text',st='bold') {s{\"c\"}} Sb (ro='text') {s{\" \"}} "
         "Sb (ro='text',st='ital') {s{\"d\"}} Sb (ro='text') {s{\" \"}} Sb (ro='text',st='ital') {s{\"e\"}} "},
        {"\\textbf{x\\textit{y}}", "Sb (ro='text',st='bold') {s{\"x\"}} Sb (ro='text',st='bitl') {s{\"y\"}} "},
        {"\\textit{a\\emph{b}\\textup{c}\\textsl{d}}",
         "Sb (ro='text',st='ital') {s{\"a\"}} Sb (ro='text') {s{\"bc\"}} Sb (ro='text',st='ital') {s{\"d\"}} "},
        {"\\textbf{\\textit{a}\\textmd{b}\\textnormal{c}}",
         "Sb (ro='text',st='bitl') {s{\"a\"}} Sb (ro='text') {s{\"bc\"}} "},
        {"\\texttt{\\textbf{x1}\\textrm{y}}", "Sb (ro='text',st='mono') {s{\"x1\"}} Sb (ro='text') {s{\"y\"}} "},
        {"\\textsf{a}\\textbf{\\textsc{b}}", "Sb (ro='text',st='sans') {s{\"\U0001D5BA\"}} Sb (ro='text') {s{\"b\"}} "},
        {"\\textbf{\\textsf{a\\textit{b}}\\textrm{c}}\\textsf{\\emph{d}\\texttt{e}}",
         "Sb (ro='text',st='dbsn') {s{\"\U0001D5EE\"}} Sb (ro='text',st='bisn') {s{\"\U0001D657\"}} "
         "Sb (ro='text',st='bold') {s{\"c\"}} Sb (ro='text',st='itsn') {s{\"\U0001D625\"}} Sb (ro='text',st='mono') {s{\"e\"}} "},
        // The writer's bold italic text, math in bold italic letters, is text again.
        {"\\boldsymbol{\\mathit{a\\ b1\\textbf{,}\\,c}}", "Sb (ro='text',st='bitl') {s{\"a b1,\u2006c\"}} "},
        // Outside a math style a bold or typewriter letter beyond ASCII is text, as LaTeX sets it.
        {"\\textbf{\xC3\xA9}", "Sb (ro='text',st='bold') {s{\"\xC3\xA9\"}} "},
    };
    for (const PasteCase &c : cases)
        EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

// A styled text run is its text font command in math, its spaces and special characters between pieces
// of that command; both renderers set it in that font and it reads back as it was.
TEST_F(LatexTextLettersTest, StyledTextIsWrittenAsItsFontCommand)
{
    ExpectCopies({
        {"\\text{if \\textbf{all} \\emph{x}}", "\\text{if }\\textbf{all}\\text{ }\\textit{x}"},
        {"\\texttt{fn2} = \\textit{\xC3\xA9t\xC3\xA9}", "\\texttt{fn2} = \\textit{\xC3\xA9t\xC3\xA9}"},
        {"\\textbf{\xC3\xA9}", "\\textbf{\xC3\xA9}"},
        {"\\textbf{R\\&D\\_x}", "\\textbf{R}\\&\\textbf{D}\\_\\textbf{x}"},
        {"\\textit{a $x^2$ b}", "\\textit{a }x^{2}\\textit{ b}"},
        {"\\dot{\\textbf{a}}", "\\dot{\\textbf{a}}"},
    });
}

// In math a text accent is its math accent, and a script keeps it; an accent math has none of accents
// its letter as text does.
TEST_F(LatexTextLettersTest, TextAccentsInMathAreMathAccents)
{
    const PasteCase cases[] = {
        {"\\\"o", "Sb { s{\"o\"} Mk {u32{0x0308}} } "},
        {"y_{\\\"o}", "Sb {s{\"y\"}} Sc { Gr (t='subs') { Bg {} Sb { s{\"o\"} Mk {u32{0x0308}} } } } "},
        {"\\u{g} + \\v s", "Sb { s{\"g\"} Mk {u32{0x0306}} } Sb (ro='oper') {s{\"+\"}} Sb { s{\"s\"} Mk {u32{0x030C}} } "},
        {"\\k{e}\\c c", "Sb (st='uprt') {s{\"\u0119\u00E7\"}} "},
    };
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}


// A letter under combining marks that have math accents, with no precomposed letter pdflatex's text fonts
// print (q̈, ẽ under a second mark, ï under a hat), is the accents stacked over the letter between two pieces
// of its text command, the first mark innermost; it reads back as the letter and its marks.
TEST_F(LatexTextLettersTest, LettersUnderMarksAreMathAccentsOverTheLetter)
{
    ExpectCopies({
        {"\\text{a\\\"qb}", "\\text{a}\\ddot{\\text{q}}\\text{b}"},
        {"\\text{\\\"{\\'q} \\\"{\\~e}\\^{\\\"\\i}}",
         "\\text{}\\ddot{\\acute{\\text{q}}}\\text{ }\\ddot{\\tilde{\\text{e}}}\\hat{\\text{\xC3\xAF}}\\text{}"},
        {"\\text{a}\\vec{\\text{x}}\\text{b}\\check{\\mathring{\\text{y}}}\\dddot{\\text{z}}\\text{}",
         "\\text{a}\\vec{\\text{x}}\\text{b}\\check{\\mathring{\\text{y}}}\\dddot{\\text{z}}\\text{}"},
        // In a styled text the pieces and the letter under the accents are of its command.
        {"\\textbf{V\\~et \\\"q}", "\\textbf{V}\\tilde{\\textbf{e}}\\textbf{t }\\ddot{\\textbf{q}}\\textbf{}"},
        {"\\textsf{\\v{q}}", "\\textsf{}\\check{\\textsf{q}}\\textsf{}"},
        {"\\textbf{\\textit{a\\\"q\\~e}}", "\\boldsymbol{\\mathit{a\\ddot{\\textbf{q}}\\tilde{\\textbf{e}}}}"},
    });
    EXPECT_EQ(Paste("\\text{a\\\"{\\'q}}"), "Sb (ro='text') {s{\"aq\xCC\x81\xCC\x88\"}} ");
    EXPECT_EQ(Paste("\\text{a}\\ddot{\\acute{\\text{q}}}\\text{}"), "Sb (ro='text') {s{\"aq\xCC\x81\xCC\x88\"}} ");
    // A text run with a math accent after another text run stands in braces: it is no joint of that text.
    ExpectCopies({{"\\text{a}{\\tilde{\\text{b}}}\\text{c}\\underset{.}{\\text{d}}\\text{e}",
                   "\\text{a}{\\tilde{\\text{b}}}\\text{c}\\underset{.}{\\text{d}}\\text{e}"}});
    EXPECT_EQ(Paste("\\text{a}{\\tilde{\\text{b}}}"), "Sb (ro='text') {s{\"a\"}} Sb (ro='text') { s{\"b\"} Mk {u32{0x0303}} } ");
}

// A mark with no math accent (ogonek, dot below, cedilla) keeps the letter and all its marks UTF-8, which
// pdflatex's default fonts do not print; MathJax shows it.
TEST_F(LatexTextLettersTest, LettersUnderMarksWithoutMathAccentsStayUtf8)
{
    const LatexOutCase cases[] = {
        {"\\text{\\\"{\\k{q}}}", "\\text{q\xCC\xA8\xCC\x88}"},
        {"\\text{x\\d{q}}", "\\text{xq\xCC\xA3}"},
        {"\\text{\\c{x}y}", "\\text{x\xCC\xA7y}"},
    };
    std::vector<std::string> written;
    for (const LatexOutCase &c : cases)
    {
        written.push_back(PasteToLatex(c.latex));
        EXPECT_EQ(written.back(), c.written);
    }
    EXPECT_EQ(CompileEachWithPdflatex(written, LatexOracleOptions()).size(), written.size());
    ExpectRendered(written, false);
}

// A math run holding a character and combining marks after it (a document's) writes their math accents over
// the character, outside its style command as a run's marks are; the copy reads back as the character with
// those marks.
TEST_F(LatexTextLettersTest, MarksInMathRunsAreMathAccentsOutsideTheStyle)
{
    const LatexFormulaCase cases[] = {
        {"Gr { Bg {} Sb {s{\"aq\u0308b\"}} } ", "a\\ddot{q}b",
         "Sb {s{\"a\"}} Sb { s{\"q\"} Mk {u32{0x0308}} } Sb {s{\"b\"}} "},
        {"Gr { Bg {} Sb (st='bold') {s{\"ab\u0308\u0301c\"}} } ", "\\mathbf{a}\\acute{\\ddot{\\mathbf{b}}}\\mathbf{c}",
         "Sb (st='bold') {s{\"a\"}} Sb (st='bold') { s{\"b\"} Mk {u32{0x0308}} Mk {u32{0x0301}} } Sb (st='bold') {s{\"c\"}} "},
        {"Gr { Bg {} Sb (st='uprt') {s{\"\u00E9\u0308\u00E9x\"}} } ", "\\ddot{\\mathrm{\\textrm{\u00E9}}}\\mathrm{\\textrm{\u00E9}x}",
         "Sb (st='uprt') { s{\"\u00E9\"} Mk {u32{0x0308}} } Sb (st='uprt') {s{\"\u00E9x\"}} "},
        {"Gr { Bg {} Sb (st='doub') {s{\"\U0001D552\u0303\"}} } ", "\\tilde{\\mathbb{a}}",
         "Sb (st='doub') { s{\"\U0001D552\"} Mk {u32{0x0303}} } "},
    };
    std::vector<std::string> written;
    for (const LatexFormulaCase &c : cases)
    {
        SCOPED_TRACE(c.latex);
        (void)LoadGroup(c.latex);
        written.push_back(WriteDocumentLatex());
        EXPECT_EQ(written.back(), c.written);
        EXPECT_EQ(Paste(written.back()), c.content);
        EXPECT_EQ(WriteDocumentLatex(), c.written);
    }
    ExpectRendered(written, true);
}

// Sans-serif text is \textsf; bold italic text is math in bold italic letters (MathJax's default page reads
// no command inside \textbf{}), its blanks "\ ", its joints and Greek as math, its signs and letters beyond
// ASCII in \textbf (the nearest text font): both renderers set it and it reads back as it was.
TEST_F(LatexTextLettersTest, SansSerifAndBoldItalicTextKeepTheirStyle)
{
    ExpectCopies({
        {"\\textsf{ab} + \\textsf{\\textrm{c}d}", "\\textsf{ab} + \\text{c}\\textsf{d}"},
        // Typing a style styles letters only: the sign between is upright text.
        {"\\textsf{R\\&D}", "\\textsf{R}\\text{}\\&\\text{}\\textsf{D}"},
        {"\\textbf{\\textit{ab c1}}", "\\boldsymbol{\\mathit{ab\\ c1}}"},
        {"\\textbf{\\textit{x, \xC3\xA9t\xC3\xA9\\,y\\_z{<}w\\quad v-}}",
         "\\boldsymbol{\\mathit{x\\textbf{,}\\ \\textbf{\xC3\xA9}t\\textbf{\xC3\xA9}\\,y\\_z{<}w\\quad v\\textbf{-}}}"},
        {"\\textbf{\\textit{a\\{b\\}\\S 2}}", "\\boldsymbol{\\mathit{a\\{b\\}\\textbf{\xC2\xA7}2}}"},
        {"\\textbf{\\textit{a\\alpha}} = \\hat{\\boldsymbol{\\mathit{b}}}",
         "\\boldsymbol{\\mathit{a}}\\boldsymbol{\\mathit{\\alpha}} = \\hat{\\boldsymbol{\\mathit{b}}}"},
    });
}

// Sans-serif text in a series or shape LaTeX's \textsf lacks is \textsf, the nearest form: the copy reads back
// as sans-serif text and writes itself again.
TEST_F(LatexTextLettersTest, SansSerifTextOfOtherShapesIsItsNearestForm)
{
    const PasteCase cases[] = {
        {"\\textbf{\\textsf{ab}}", "Sb (ro='text',st='dbsn') {s{\"\U0001D5EE\U0001D5EF\"}} "},
        {"\\textsf{\\textit{ab}}", "Sb (ro='text',st='itsn') {s{\"\U0001D622\U0001D623\"}} "},
        {"\\textbf{\\textsf{\\textit{ab}}}", "Sb (ro='text',st='bisn') {s{\"\U0001D656\U0001D657\"}} "},
    };
    std::vector<std::string> written;
    for (const PasteCase &c : cases)
    {
        SCOPED_TRACE(c.latex);
        EXPECT_EQ(Paste(c.latex), c.content);
        written.push_back(WriteDocumentLatex());
        EXPECT_EQ(written.back(), "\\textsf{ab}");
        EXPECT_EQ(Paste(written.back()), "Sb (ro='text',st='sans') {s{\"\U0001D5BA\U0001D5BB\"}} ");
    }
    ExpectRendered(written, true);
}

// A mark with no math accent (cedilla, ogonek, double acute, tie) on a letter in math is its combining character
// after the letter in the copy, inside the other marks' accents: never dropped. It reads back as the mark; the
// copy is one of the unnamed ones pdflatex's default input stops on, and MathJax draws it.
TEST_F(LatexTextLettersTest, MarksWithoutMathAccentsStayInTheCopy)
{
    ExpectCopies({
                     {"\\c{o} + y_{\\c{a}}", "o\xCC\xA7 + y_{a\xCC\xA7}"},
                     {"q\xCC\xA8", "q\xCC\xA8"},
                     {"\\H{a} + \\t{o}", "a\xCC\x8B + o\xCD\xA1"},
                     {"\\hat{\\c{o}} + \\mathbf{\\k{x}}", "\\hat{o\xCC\xA7} + \\mathbf{x\xCC\xA8}"},
                 },
                 false);
}

// Vietnamese letters of two accents in math keep their style: the second accent over (the dot below under) the
// letter of the first in the run's text font, as text writes them; pdflatex and MathJax set them and they read
// back as the letters.
TEST_F(LatexTextLettersTest, LettersOfTwoAccentsInMathKeepTheirStyle)
{
    ExpectCopies({
        {"\\mathit{\xE1\xBA\xAB}", "\\tilde{\\textit{\xC3\xA2}}"},
        {"\\mathbf{\xE1\xBB\x87}", "\\underset{.}{\\mathbf{\\textbf{\xC3\xAA}}}"},
        {"\\mathrm{Ti\xE1\xBA\xBFng}", "\\mathrm{Ti}\\acute{\\mathrm{\\textrm{\xC3\xAA}}}\\mathrm{ng}"},
        {"\\dot{\\mathbf{\xE1\xBA\xB5}}", "\\dot{\\tilde{\\mathbf{\\textbf{\xC4\x83}}}}"},
    });
    EXPECT_EQ(Paste("\\mathrm{Ti\xE1\xBA\xBFng}"), "Sb (st='uprt') {s{\"Ti\xE1\xBA\xBFng\"}} ");
}

// The signs pdflatex's text fonts print (™ № ℃) are text inside a text, and an accent over one is the text's
// joint: both renderers set the copy, which reads back as it was.
TEST_F(LatexTextLettersTest, TextFontSignsInTextAreText)
{
    ExpectCopies({
        {"\\text{Foo\xE2\x84\xA2, \xE2\x84\x96 5 at 20\xE2\x84\x83}", "\\text{Foo\xE2\x84\xA2, \xE2\x84\x96 5 at 20\xE2\x84\x83}"},
        {"\\text{a\\^{\xE2\x84\xA2}b}", "\\text{a}\\hat{\\text{\xE2\x84\xA2}}\\text{b}"},
        {"\\textbf{\\textit{x\xE2\x84\x96}}", "\\boldsymbol{\\mathit{x\\textbf{\xE2\x84\x96}}}"},
    });
}

// Letters no OT1 font prints (ơ ư and the letters on them, đ, þ, ą) are in math their UTF-8 in the run style's
// text font, and a Vietnamese letter of two accents in an operator name the math accent over the letter of one,
// as elsewhere in math. pdflatex compiles each copy in display math as its user runs it, in a document that
// loads the font encoding of its letters (none for OT1's, T5 for Vietnamese, T1 for the others); MathJax's
// default page draws it; a second paste of the copy gives the first paste's equation, styles kept.
TEST_F(LatexTextLettersTest, LettersNoOt1FontPrintsAreTextFontLettersInTheirStyle)
{
    struct LetterCase
    {
        const char *latex;
        const char *written;
        const char *encoding;
        std::vector<std::string> runs;
    };
    const LetterCase cases[] = {
        {"\\operatorname{\\mathrm{Ti\xE1\xBA\xBFng}}(x)", "\\operatorname{Ti\\acute{\\textrm{\xC3\xAA}}ng}(x)", "",
         {"Sb (ro='func') {s{\"Ti\xE1\xBA\xBFng\"}}"}},
        {"\\mathit{\xE1\xBB\x9F} + \\mathrm{\xC6\xB0} + \\mathbf{\xC6\xA1}",
         "\\textit{\xE1\xBB\x9F} + \\mathrm{\\textrm{\xC6\xB0}} + \\mathbf{\\textbf{\xC6\xA1}}", "T5",
         {"Sb {s{\"\xE1\xBB\x9F\"}}", "Sb (st='uprt') {s{\"\xC6\xB0\"}}", "Sb (st='bold') {s{\"\xC6\xA1\"}}"}},
        {"\\mathit{\xC4\x91} + \\mathrm{\xC3\xBE} + \\mathbf{\xC4\x85}",
         "\\textit{\xC4\x91} + \\mathrm{\\textrm{\xC3\xBE}} + \\mathbf{\\textbf{\xC4\x85}}", "T1",
         {"Sb {s{\"\xC4\x91\"}}", "Sb (st='uprt') {s{\"\xC3\xBE\"}}", "Sb (st='bold') {s{\"\xC4\x85\"}}"}},
    };
    std::vector<std::string> written;
    for (const LetterCase &c : cases)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        for (const std::string &run : c.runs) EXPECT_NE(content.find(run), std::string::npos) << content;
        written.push_back(WriteDocumentLatex());
        EXPECT_EQ(written.back(), c.written);
        EXPECT_EQ(Paste(written.back()), content);
        LatexOracleOptions options;
        options.display = true;
        if (c.encoding[0] != 0) options.preamble = std::string("\\usepackage[") + c.encoding + "]{fontenc}\n";
        EXPECT_EQ(CompileWithPdflatex(written.back(), options), "");
    }
    for (const auto &[index, error] : ConvertEachWithMathJax(written, LatexOracleOptions()))
        ADD_FAILURE() << "MathJax: " << (index < written.size() ? written[index] : "the run") << "\n" << error;
}

}  // namespace
}  // namespace oq::test
