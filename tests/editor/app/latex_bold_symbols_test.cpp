// Bold symbols of an equation (\boldmath, \boldsymbol, \bm) draw the bold math forms: a pasted
// symbol laid out as its run lays it out (its style and style alternates over the factory design's
// fonts and the build's Data files) has the ink of Latin Modern Roman 10 Bold's glyph, which
// pdflatex sets under \boldmath, centred on the built-in font's math axis; the plain symbol stays
// Latin Modern Math's.
#include "LatexPasteFixture.h"

#include "editor/document/GlyphLayout.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/FactoryFonts.h"
#include "editor/editing/FindNode.h"
#include "editor/fonts/SourceMetrics.h"
#include "support/BuildFolders.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace oq::test {
namespace {

constexpr const char *kBoldRoman = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-bold.otf";
constexpr const char *kMath = "/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf";

// fontTools' reading of each font, read once.
const SourceMetrics &ReadOnce(const std::string &font)
{
    static std::map<std::string, SourceMetrics> fonts;
    SourceMetrics &metrics = fonts[font];
    if (metrics.glyphs.empty())
    {
        EXPECT_TRUE(ReadSourceMetrics(font, 0, 0.0F, &metrics)) << font;
    }
    return metrics;
}

// The run of the pasted document whose text is the symbol; null when none.
const SymbolRunNode *FindSymbolRun(Editor *editor, const char *symbol)
{
    return static_cast<const SymbolRunNode *>(FindNodeWhere(editor, [symbol](const MathNode &node) {
        return node.GetKind() == kSymbolRunKind &&
               std::strcmp(static_cast<const SymbolRunNode &>(node).GetRunText().GetText(), symbol) == 0;
    }));
}

class LatexBoldSymbolsTest : public LatexPasteFixture
{
protected:
    FactoryFonts fonts;
};

TEST_F(LatexBoldSymbolsTest, BoldOperatorsAndRelationsAreTheBoldMathForms)
{
    ASSERT_TRUE(fonts.Loaded()) << "the build compiles " + DataFolder() + "/0.vorl";
    const VorlFontRecord *builtin = fonts.fonts[0].fontRecord;
    const auto *axisItem = static_cast<const float *>(builtin->GetFontData('AXIS'));
    ASSERT_NE(axisItem, nullptr);
    const float axis = *axisItem;

    const struct
    {
        const char *latex;
        const char *symbol;  // the run's text
        uint32_t codePoint;
        bool bold;           // Latin Modern Roman Bold's glyph on the axis, else Latin Modern Math's
    } cases[] = {
        {"\\boldmath $a+b$", "+", '+', true},
        {"\\mbox{\\boldmath $a+b$}", "+", '+', true},
        {"\\boldsymbol{+}", "+", '+', true},
        {"\\bm{+}", "+", '+', true},
        {"a+b", "+", '+', false},
        {"\\boldsymbol{=}", "=", '=', true},
        {"\\boldmath $a<b>c$", "<", '<', true},
        {"\\boldsymbol{>}", ">", '>', true},
        {"\\boldsymbol{\\times}", "\u00D7", 0xD7, true},
        {"\\boldsymbol{\\div}", "\u00F7", 0xF7, true},
        {"\\boldmath $a-b$", "\u2212", 0x2212, true},
        {"\\boldsymbol{\\to}", "\u2192", 0x2192, true},
        {"\\boldsymbol{\\gets}", "\u2190", 0x2190, true},
        {"a\\times b=c", "\u00D7", 0xD7, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        const SymbolRunNode *run = FindSymbolRun(editor, c.symbol);
        ASSERT_NE(run, nullptr) << content;
        EXPECT_EQ(run->style == 'bdgk', c.bold) << content;

        uint32_t selector = 0;
        const GlyphLayoutRequest request{run->style, 12.0F, 1.0F, kSymbolRunOptionFlags,
                                         run->GetAlternateFeatures(&selector), selector};
        TextLayoutState state;
        FillGlyphLayoutState(request, 0xFF000000, &state);
        const TextRunGlyph glyph = fonts.LayOut(c.codePoint, state);
        const VorlFontRecord *font = fonts.fonts[glyph.fontIndex].fontRecord;
        const uint32_t index = glyph.glyphWord & 0xFFFFFF;
        ASSERT_NE(font, nullptr);
        ASSERT_NE(index, 0u);
        const VorlGlyphRecord &drawn = font->GetGlyphRecords()[index];

        const SourceMetrics &oracle = ReadOnce(c.bold ? kBoldRoman : kMath);
        ASSERT_EQ(oracle.glyphs.count(c.codePoint), 1u);
        const SourceMetrics::Glyph &expected = oracle.glyphs.at(c.codePoint);
        ASSERT_TRUE(expected.hasOutline);
        const double em = oracle.unitsPerEm;
        EXPECT_NEAR(drawn.advance, expected.advance / em, 0.01);
        for (int32_t k = 0; k < 4; ++k) EXPECT_NEAR(drawn.box[k], expected.box[k] / em, 0.01) << "box " << k;
        EXPECT_NEAR((drawn.box[1] + drawn.box[3]) / 2, axis, 0.01);
    }
}


// Whether every token of MathJax's MathML (<mi>, <mo>, <mn>) carries a bold variant, and there is one.
bool EveryTokenIsBold(const std::string &mathml)
{
    int32_t tokens = 0;
    for (size_t at = mathml.find('<'); at != std::string::npos; at = mathml.find('<', at + 1))
    {
        const std::string name = mathml.substr(at + 1, 2);
        if (name != "mi" && name != "mo" && name != "mn") continue;
        const size_t end = mathml.find('>', at);
        const std::string head = mathml.substr(at, end - at);
        if (head.find("mathvariant=\"bold") == std::string::npos) return false;
        ++tokens;
    }
    return tokens > 0;
}

// The copy of a bold symbol reads back to itself, and both renderers set every glyph of it bold: pdflatex in a
// bold series (the \boldmath fonts: cmbx, cmmib, cmbsy), MathJax with a bold variant; the plain copy in neither.
TEST_F(LatexBoldSymbolsTest, BoldSymbolCopiesAreBoldInPdflatexAndMathJax)
{
    const struct
    {
        const char *latex;
        const char *written;
        bool bold;
    } cases[] = {
        {"\\mbox{\\boldmath $a+b$}", "\\boldsymbol{a + b}", true},
        {"\\boldsymbol{+}", "\\boldsymbol{ + }", true},
        {"\\bm{=}", "\\boldsymbol{ = }", true},
        {"\\boldsymbol{\\times}", "\\boldsymbol{\\times}", true},
        {"\\boldsymbol{\\to}", "\\boldsymbol{\\rightarrow}", true},
        {"\\mbox{\\boldmath $a-b$}", "\\boldsymbol{a - b}", true},
        {"a+b", "a + b", false},
    };
    std::vector<std::string> copies;
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        const std::string content = Paste(c.latex);
        copies.push_back(WriteDocumentLatex());
        EXPECT_EQ(copies.back(), c.written);
        EXPECT_EQ(Paste(copies.back()), content);
        std::string mathml;
        EXPECT_EQ(ConvertWithMathJax(copies.back(), LatexOracleOptions(), &mathml), "");
        EXPECT_EQ(EveryTokenIsBold(mathml), c.bold) << mathml;
    }
    std::string error;
    const auto lists = ListEachGlyphsWithPdflatex(copies, LatexOracleOptions(), &error);
    ASSERT_EQ(lists.size(), std::size(cases)) << error;
    for (size_t k = 0; k < lists.size(); ++k)
    {
        SCOPED_TRACE(copies[k]);
        ASSERT_FALSE(lists[k].empty());
        for (const LatexGlyph &glyph : lists[k])
        {
            const bool bold = glyph.font.find("/b/") != std::string::npos || glyph.font.find("/bx/") != std::string::npos;
            EXPECT_EQ(bold, cases[k].bold) << glyph.font << " " << glyph.character;
        }
    }
}

}  // namespace
}  // namespace oq::test
