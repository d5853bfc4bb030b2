// Text in LaTeX: letters beyond ASCII written as UTF-8, LaTeX's text accents read as the accented
// letters, and the spaces and special characters of a text written between its \text{} pieces, so
// that pdflatex (amsmath and amssymb, no other package) and MathJax's default page both set them.
#include "LatexPasteFixture.h"

#include "base/TextUtils.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace oq::test {
namespace {

class LatexTextLettersTest : public LatexPasteFixture
{
protected:
    // Each pasted text's copy is the one expected, reads back into the same equation and writes itself
    // again; every copy compiles in pdflatex and renders in MathJax with no command shown as text.
    void ExpectCopies(const std::vector<LatexOutCase> &cases)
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
        LatexOracleOptions options;
        for (const auto &[index, error] : CompileEachWithPdflatex(written, options))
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
        {"\\text{if \\(\\alpha\\) and \xE2\x80\xA0}", "\\text{if \\(\\alpha\\) and \\(\\dagger\\)}"},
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
        EXPECT_EQ(written.back(), "\\text{a" + (codePoint == 0x00F0 ? std::string("\\(\\eth\\)") : letter) + "}");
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

}  // namespace
}  // namespace oq::test
