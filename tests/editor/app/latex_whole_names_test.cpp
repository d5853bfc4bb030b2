// Operator names whole: names of blanks alone, an empty starred name with limits, styled pieces and boxes of text
// inside a name, a stack of names with a limit, and names whose role changed. Each pastes, copies and pastes back
// to the same equation, and pdflatex and MathJax's default page set the copy as the input.
#include "LatexPasteFixture.h"

#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/AlignedRowChecks.h"
#include "support/BuildFolders.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq::test {

namespace {

class LatexWholeNamesTest : public LatexPasteFixture
{
protected:
    // The first function run of the main group, searched depth first; null for none.
    static const SymbolRunNode *FindFunctionRun(const MathNode *node)
    {
        for (const MathNode *child = node->GetFirstMathSubnode(); child != nullptr; child = child->GetNextMathNode())
        {
            const auto *run = dynamic_cast<const SymbolRunNode *>(child);
            if (run != nullptr && run->role == 'func') return run;
            if (const SymbolRunNode *found = FindFunctionRun(child)) return found;
        }
        return nullptr;
    }

    // Lays the document out with the build's math font.
    void LayOut()
    {
        std::vector<uint8_t> face = ReadFontFile(DataFolder() + "/0.vorl");
        ASSERT_FALSE(face.empty()) << "the build compiles " + DataFolder() + "/0.vorl";
        SetLayoutTestFace(face);
        ASSERT_TRUE(LayoutTestDocument(editor));
    }
};

// The inputs, the copies and the equations they read as: a name of a blank alone is that blank; an empty starred
// name keeps its limit on an empty base; a styled piece keeps its style beside the name's other pieces; boxes of
// text inside a name are its text, \hspace of a name's space width that space; a stack of whole names with a limit
// is one name.
const LatexFormulaCase kWholeNames[] = {
    {"\\operatorname{~} y + \\operatorname{\\ } z", "\\operatorname{\\ }y + \\operatorname{\\ }z",
     "Sb (ro='func') {s{\" \"}} Sb {s{\"y\"}} Sb (ro='oper') {s{\"+\"}} Sb (ro='func') {s{\" \"}} Sb {s{\"z\"}} "},
    {"\\operatorname{\\,} x", "\\operatorname{\\,}x", "Sb (ro='func') {s{\"\u2006\"}} Sb {s{\"x\"}} "},
    {"\\operatorname*{}_x y", "\\underset{x}{}y",
     "St { Gr { Bg {} } Gr (t='lowr') { Bg {} Sb {s{\"x\"}} } } Sb {s{\"y\"}} "},
    {"\\operatorname*{\\mathit{arg}\\,max}_x f", "\\operatorname*{\\mathit{arg\\,}max}_{x}f",
     "St { Gr { Bg {} Sb (ro='func',st='ital') {s{\"arg\u2006\"}} Sb (ro='func') {s{\"max\"}} } Gr (t='lowr') { Bg {} "
     "Sb {s{\"x\"}} } } Sb {s{\"f\"}} "},
    {"\\operatorname{arg\\,\\mathit{max}}", "\\operatorname{arg\\,\\mathit{max}}",
     "Sb (ro='func') {s{\"arg\u2006\"}} Sb (ro='func',st='ital') {s{\"max\"}} "},
    {"\\operatorname{\\mathbf{Tr}\\;A} B", "\\operatorname{\\mathbf{Tr\\;}A}B",
     "Sb (ro='func',st='bold') {s{\"Tr\uEE51\"}} Sb (ro='func') {s{\"A\"}} Sb {s{\"B\"}} "},
    {"\\operatorname{\\text{ab}} + \\operatorname{\\mbox{a b}} + \\operatorname{\\hbox{c}}",
     "\\operatorname{ab} + \\operatorname{a\\ b} + \\operatorname{c}",
     "Sb (ro='func') {s{\"ab\"}} Sb (ro='oper') {s{\"+\"}} Sb (ro='func') {s{\"a b\"}} Sb (ro='oper') {s{\"+\"}} "
     "Sb (ro='func') {s{\"c\"}} "},
    {"\\operatorname{a\\hspace{1em}b}", "\\operatorname{a\\quad b}", "Sb (ro='func') {s{\"a\u2001" "b\"}} "},
    {"\\underset{\\theta}{\\arg\\min} L(\\theta)", "\\operatorname*{arg\\,min}_{\\theta}L(\\theta)",
     "St { Gr { Bg {} Sb (ro='func') {s{\"arg\u2006min\"}} } Gr (t='lowr') { Bg {} Sb (st='itgk') {s{\"\u03B8\"}} } } "
     "Sb {s{\"L\"}} Br { Gr (ba='mddl') { Bg {} Sb (st='itgk') {s{\"\u03B8\"}} } } "},
};

TEST_F(LatexWholeNamesTest, NamesPasteCopyAndPasteBackWhole)
{
    for (const LatexFormulaCase &c : kWholeNames) ExpectLatexRoundTrip(c);
}

// Every copy compiles in pdflatex (display math, amsmath, amssymb) and converts in MathJax's default page, and
// pdflatex sets it as wide as the input. Two stand a thin space apart: the empty starred name's copy is \underset's
// empty base, and a stack of names the operator it is in the editor, where TeX sets \underset's stack as an
// ordinary symbol.
TEST_F(LatexWholeNamesTest, CopiesAreSetAsTheInput)
{
    std::vector<std::string> pairs;
    for (const LatexFormulaCase &c : kWholeNames)
    {
        pairs.push_back(c.latex);
        pairs.push_back(PasteToLatex(c.latex));
    }
    LatexOracleOptions options;
    options.display = true;
    ExpectEachCopyRenders(pairs, options);
    std::string error;
    const std::vector<LatexFormulaBox> boxes = MeasureEachWithPdflatex(pairs, options, &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(boxes.size(), pairs.size());
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
    {
        SCOPED_TRACE(pairs[i] + "\ncopied: " + pairs[i + 1]);
        constexpr double kThinSpace = 10.0 / 6.0;
        const double gap = pairs[i].find("\\operatorname*{}") != std::string::npos ? -kThinSpace
                           : pairs[i].find("\\underset") != std::string::npos  ? kThinSpace
                                                                                : 0.0;
        EXPECT_NEAR(boxes[i + 1].width, boxes[i].width + gap, 0.01);
        EXPECT_NEAR(boxes[i + 1].height, boxes[i].height, 0.01);
    }
}

// A styled piece of a name is drawn in its style, pasted and pasted again from its copy: "max" of
// arg\,\mathit{max} in other glyphs than the upright name's.
TEST_F(LatexWholeNamesTest, StyledPiecesAreDrawnInTheirStyle)
{
    (void)Paste("\\operatorname{max}");
    LayOut();
    const SymbolRunNode *upright = FindFunctionRun(editor->document.GetMainGroup());
    ASSERT_NE(upright, nullptr);
    const std::vector<uint32_t> uprightGlyphs(upright->GetGlyphIndexes(), upright->GetGlyphIndexes() + upright->GetGlyphCount());
    (void)Paste(PasteToLatex("\\operatorname{arg\\,\\mathit{max}}"));
    LayOut();
    const SymbolRunNode *first = FindFunctionRun(editor->document.GetMainGroup());
    ASSERT_NE(first, nullptr);
    const auto *piece = dynamic_cast<const SymbolRunNode *>(first->GetNextMathNode());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->style, 'ital');
    ASSERT_EQ(piece->GetGlyphCount(), 3);
    const std::vector<uint32_t> italicGlyphs(piece->GetGlyphIndexes(), piece->GetGlyphIndexes() + piece->GetGlyphCount());
    EXPECT_NE(italicGlyphs, uprightGlyphs);
}

// A name whose role the Role menu changed (math name, unit, chemical element) writes its spaces as spaces, never
// \unicode of a private-use character (in MathML <mspace>), and lays each out at its width (a negative thin space
// narrows the run).
TEST_F(LatexWholeNamesTest, NamesOfAnotherRoleKeepTheirSpaces)
{
    const struct
    {
        uint32_t role;
        const char *written;
    } roles[] = {
        {'math', "ess\\;sup\\!x\\qquad y"},
        {'unit', "\\,\\mathrm{ess\\;sup\\!x\\qquad y}"},
        {'chem', "\\mathrm{ess\\;sup\\!x\\qquad y}"},
    };
    for (const auto &entry : roles)
    {
        SCOPED_TRACE(entry.written);
        std::vector<float> widths;
        for (const char *latex : {"\\operatorname{ess\\;sup\\!x\\qquad y}", "\\operatorname{esssupxy}"})
        {
            (void)Paste(latex);
            MathNode *run = editor->document.GetMainGroup()->GetFirstMathSubnode()->GetNextMathNode();
            ASSERT_NE(run, nullptr);
            MathNode *before = run->GetPreviousMathNode();
            editor->SetSelection({before, before->GetEndIndex()}, {run, run->GetEndIndex()});
            ASSERT_TRUE(editor->SetSelectionRole(entry.role));
            LayOut();
            const SymbolRunNode *changed = nullptr;
            for (const MathNode *node = editor->document.GetMainGroup()->GetFirstMathSubnode(); node != nullptr;
                 node = node->GetNextMathNode())
            {
                if (const auto *symbols = dynamic_cast<const SymbolRunNode *>(node)) changed = symbols;
            }
            ASSERT_NE(changed, nullptr);
            EXPECT_EQ(changed->role, entry.role);
            widths.push_back(changed->width);
            if (widths.size() > 1) break;
            const std::string copy = WriteDocumentLatex();
            EXPECT_EQ(copy, entry.written);
            EXPECT_EQ(copy.find("\\unicode"), std::string::npos);
            // The MathML has the spaces no character shows as <mspace>: no UTF-8 of U+E000..U+F8FF (0xEE, or 0xEF
            // and a byte below 0xA4).
            TextString mathml;
            editor->document.WriteAltText(kMathMLAltText, &mathml);
            EXPECT_NE(std::string(mathml.GetText()).find("<mspace width=\"2em\"/>"), std::string::npos) << mathml.GetText();
            for (int32_t i = 0; i + 1 < mathml.GetLength(); ++i)
            {
                const auto lead = static_cast<unsigned char>(mathml[i]);
                const auto next = static_cast<unsigned char>(mathml[i + 1]);
                EXPECT_FALSE(lead == 0xEE || (lead == 0xEF && next < 0xA4)) << mathml.GetText();
            }
            const float mu = changed->GetMu(&editor->document.design);
            widths.push_back(mu);
        }
        ASSERT_EQ(widths.size(), 3U);
        // \; \! \qquad: 5 - 3 + 36 mu.
        EXPECT_NEAR(widths[0] - widths[2], 38.0F * widths[1], 0.05F * widths[1]);
    }
}

}  // namespace

}  // namespace oq::test
