// Operator names as users write them: names of several words (arg min, ess sup) in a style, with their
// limits; signs made operators; letters beyond ASCII in names. Each is one name in the editor, laid out with
// its spaces as wide as pdflatex sets them, and its copy is set by pdflatex and MathJax's default page as the
// user's own LaTeX is.
#include "LatexPasteFixture.h"

#include "base/TextUtils.h"
#include "editor/document/GroupNode.h"
#include "editor/document/RunCommandTables.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/AlignedRowChecks.h"
#include "editor/fonts/EditorSettings.h"
#include "support/BuildFolders.h"
#include "support/LatexOracles.h"
#include "vorl/text/TextMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace oq::test {

namespace {

class LatexOperatorNamesTest : public LatexPasteFixture
{
protected:
    // pdflatex sets each user's form (even places) and its copy (the place after) equally wide.
    static void ExpectPairsEquallyWide(const std::vector<std::string> &pairs, const LatexOracleOptions &options)
    {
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

    // Types "argmin" in a fresh document, makes the name the base of a stack with θ typed below, and pastes
    // L(θ) after it; the main group's content on one line.
    std::string TypeArgminWithLimit()
    {
        ResetTheEditor();
        editor = TheEditor;
        editor->SetEditMode(kEditModeMath);
        // The standard function names of a program without a preferences file.
        RebuildShortcutLists(&editor->settings);
        TypeScriptText(editor, "argmin", 0);
        MathNode *name = editor->document.GetMainGroup()->GetFirstMathSubnode()->GetNextMathNode();
        MathNode *second = name != nullptr ? name->GetNextMathNode() : nullptr;
        EXPECT_NE(second, nullptr);
        if (second == nullptr) return "";
        editor->SetSelection({name, 0}, {second, second->GetEndIndex()});
        EXPECT_TRUE(editor->InsertStack(true, false));
        EXPECT_TRUE(editor->MoveToNextField(false));
        TypeScriptText(editor, "\\u{3B8}", 0);
        MathNode *stack = editor->document.GetMainGroup()->GetLastMathSubnode();
        editor->SetSelection({stack, stack->GetEndIndex()}, {stack, stack->GetEndIndex()});
        ParseInBatch("L(\\theta)");
        EXPECT_EQ(CheckEditorInvariants(editor), "");
        const std::string text = CompactDocumentText(editor);
        return text.substr(std::strlen(kMainGroupHead), text.size() - std::strlen(kMainGroupHead) - std::strlen(kMainGroupTail));
    }

    // Pastes the LaTeX and lays it out with the build's math font; its function runs in document order.
    std::vector<const SymbolRunNode *> PasteLaidOutNames(const std::string &latex)
    {
        (void)Paste(latex);
        std::vector<uint8_t> face = ReadFontFile(DataFolder() + "/0.vorl");
        EXPECT_FALSE(face.empty()) << "the build compiles " + DataFolder() + "/0.vorl";
        SetLayoutTestFace(face);
        std::vector<const SymbolRunNode *> runs;
        EXPECT_TRUE(LayoutTestDocument(editor)) << latex;
        CollectFunctionRuns(editor->document.GetMainGroup(), &runs);
        return runs;
    }

    static void CollectFunctionRuns(const MathNode *node, std::vector<const SymbolRunNode *> *runs)
    {
        for (const MathNode *child = node->GetFirstMathSubnode(); child != nullptr; child = child->GetNextMathNode())
        {
            const auto *run = dynamic_cast<const SymbolRunNode *>(child);
            if (run != nullptr && run->role == 'func') runs->push_back(run);
            CollectFunctionRuns(child, runs);
        }
    }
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
    ExpectPairsEquallyWide(pairs, options);
}

// Names in every spacing as authors type them: a blank after or before a space, spaces in a row, a name that
// opens with one, a negative thin space, a quad, a tie, and two names made one operator. Each is one name
// holding its spaces as their characters, copied in the form read.
const LatexFormulaCase kSpacedNames[] = {
    {"\\operatorname*{arg\\, max}_{\\theta} L(\\theta)", "\\operatorname*{arg\\,max}_{\\theta}L(\\theta)",
     "St { Gr { Bg {} Sb (ro='func') {s{\"arg\u2006max\"}} } Gr (t='lowr') { Bg {} Sb (st='itgk') {s{\"\u03B8\"}} } } "
     "Sb {s{\"L\"}} Br { Gr (ba='mddl') { Bg {} Sb (st='itgk') {s{\"\u03B8\"}} } } "},
    {"\\mathop{\\mathrm{arg\\,\\,min}}_x", "\\operatorname*{arg\\,\\,min}_{x}",
     "St { Gr { Bg {} Sb (ro='func') {s{\"arg\u2006\u2006min\"}} } Gr (t='lowr') { Bg {} Sb {s{\"x\"}} } } "},
    // amsmath passes over \limits after \operatorname: both renderers set the limit beside.
    {"\\operatorname{arg \\, max}\\limits_x", "\\operatorname{arg\\,max}_{x}",
     "Sb (ro='func') {s{\"arg\u2006max\"}} Sc { Gr (t='subs') { Bg {} Sb {s{\"x\"}} } } "},
    {"\\operatorname{\\,ab} y", "\\operatorname{\\,ab}y", "Sb (ro='func') {s{\"\u2006" "ab\"}} Sb {s{\"y\"}} "},
    {"\\operatorname{arg\\!min}", "\\operatorname{arg\\!min}", "Sb (ro='func') {s{\"arg\uF382min\"}} "},
    {"\\operatorname{a\\quad b}", "\\operatorname{a\\quad b}", "Sb (ro='func') {s{\"a\u2001" "b\"}} "},
    {"\\mathop{\\arg\\min}_{f}", "\\operatorname*{arg\\,min}_{f}",
     "St { Gr { Bg {} Sb (ro='func') {s{\"arg\u2006min\"}} } Gr (t='lowr') { Bg {} Sb {s{\"f\"}} } } "},
    {"\\operatorname{ess\\;sup} f", "\\operatorname{ess\\;sup}f", "Sb (ro='func') {s{\"ess\uEE51sup\"}} Sb {s{\"f\"}} "},
    // A tie is the name's blank; a name may open with any of its spaces.
    {"\\operatorname{Tr~A} + \\mathop{\\mathrm{\\qquad x}}", "\\operatorname{Tr\\ A} + \\operatorname{\\qquad x}",
     "Sb (ro='func') {s{\"Tr A\"}} Sb (ro='oper') {s{\"+\"}} Sb (ro='func') {s{\"\uEE50x\"}} "},
};

TEST_F(LatexOperatorNamesTest, NamesAreWholeInEverySpacing)
{
    for (const LatexFormulaCase &c : kSpacedNames) ExpectLatexRoundTrip(c);
}

// "argmin" typed as a person types it (two standard function names, which the editor sets a thin space
// apart), its limit below in a stack, and L(θ) after it: its copy is one operator with that space, which
// reads back as one name.
TEST_F(LatexOperatorNamesTest, TypedNamesWithALimitCopyAsOneOperator)
{
    EXPECT_EQ(TypeArgminWithLimit(),
              "St { Gr { Bg {} Sb (ro='func') {s{\"arg\"}} Sb (ro='func') {s{\"min\"}} } Gr (t='lowr') { Bg {} "
              "Sb (st='itgk') {s{\"\u03B8\"}} } } Sb {s{\"L\"}} Br { Gr (ba='mddl') { Bg {} Sb (st='itgk') {s{\"\u03B8\"}} } } ");
    const std::string copy = WriteDocumentLatex();
    EXPECT_EQ(copy, "\\operatorname*{arg\\,min}_{\\theta}L(\\theta)");
    const std::string pasted = Paste(copy);
    EXPECT_EQ(pasted, "St { Gr { Bg {} Sb (ro='func') {s{\"arg\u2006min\"}} } Gr (t='lowr') { Bg {} Sb (st='itgk') {s{\"\u03B8\"}} } } "
                      "Sb {s{\"L\"}} Br { Gr (ba='mddl') { Bg {} Sb (st='itgk') {s{\"\u03B8\"}} } } ");
    EXPECT_EQ(WriteDocumentLatex(), copy);
    EXPECT_EQ(Paste("\\mathop{\\arg\\min}_{\\theta}L(\\theta)"), pasted);
}

// Every spelling's copy, and the typed name's, compiles in pdflatex (display math, amsmath, amssymb) and draws
// in MathJax's default page; pdflatex sets each as wide as the user's own form, the typed name's as wide as the two
// names made one operator. MathJax sets that copy with the spaces TeX sets around the operator too (at least as
// wide: it sets a name's pieces a thin space apart).
TEST_F(LatexOperatorNamesTest, SpacedNameCopiesAreSetAsTheUsersForm)
{
    std::vector<std::string> pairs;
    for (const LatexFormulaCase &c : kSpacedNames)
    {
        pairs.push_back(c.latex);
        pairs.push_back(c.written);
    }
    (void)TypeArgminWithLimit();
    pairs.push_back("\\mathop{\\arg\\min}\\limits_{\\theta}L(\\theta)");
    pairs.push_back(WriteDocumentLatex());
    LatexOracleOptions options;
    options.display = true;
    ExpectEachCopyRenders(pairs, options);
    ExpectPairsEquallyWide(pairs, options);
    std::string error;
    const std::vector<double> widths = MeasureEachWithMathJax({pairs[pairs.size() - 2], pairs.back()}, &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(widths.size(), 2U);
    EXPECT_GE(widths[1], widths[0] - 0.01) << pairs.back();
}

// The MathML of a name's spaces is a real space character or an <mspace> of its width, never a private-use
// character.
TEST_F(LatexOperatorNamesTest, SpacesOfNamesInMathMLAreSpaces)
{
    const LatexOutCase cases[] = {
        {"\\operatorname{ess\\;sup}", "<mrow><mi>ess</mi><mspace width=\"0.2777778em\"/><mi>sup</mi></mrow>"},
        {"\\operatorname{arg\\!min}", "<mrow><mi>arg</mi><mspace width=\"-0.16666667em\"/><mi>min</mi></mrow>"},
        {"\\operatorname{\\qquad x}", "<mrow><mspace width=\"2em\"/><mi mathvariant=\"normal\">x</mi></mrow>"},
        {"\\operatorname{arg\\,max}", "<mi>arg\u2006max</mi>"},
        {"\\operatorname{a\\quad b}", "<mi>a\u2001" "b</mi>"},
    };
    for (const LatexOutCase &c : cases)
    {
        (void)Paste(c.latex);
        TextString text;
        editor->document.WriteAltText(kMathMLAltText, &text);
        const std::string mathml = text.GetText();
        EXPECT_NE(mathml.find(c.written), std::string::npos) << c.latex << "\n" << mathml;
        // UTF-8 of U+E000..U+F8FF starts with 0xEE, or 0xEF and a byte below 0xA4.
        for (size_t i = 0; i + 1 < mathml.size(); ++i)
        {
            const auto lead = static_cast<unsigned char>(mathml[i]);
            const auto next = static_cast<unsigned char>(mathml[i + 1]);
            EXPECT_FALSE(lead == 0xEE || (lead == 0xEF && next < 0xA4)) << c.latex << "\n" << mathml;
        }
    }
}

// A name spelled with one of its spaces, the same name without it, and the space's width in math units.
struct SpacedNameWidth
{
    const char *latex;
    const char *unspaced;
    float mu;
};

// Every space of a name widens the laid-out name by its own width, as pdflatex sets it (a negative thin space
// narrows it); the caret steps over each character by its advance, and a hit between two carets finds the
// character: its start in the first quarter, its end in the last.
TEST_F(LatexOperatorNamesTest, NameSpacesAreLaidOutAtTheirWidths)
{
    const SpacedNameWidth cases[] = {
        {"\\operatorname{arg\\,max}", "\\operatorname{argmax}", 3.0F},
        {"\\operatorname{a\\:b}", "\\operatorname{ab}", 4.0F},
        {"\\mathop{\\mathrm{ess\\;sup}}", "\\mathop{\\mathrm{esssup}}", 5.0F},
        {"\\operatorname{arg\\ max}", "\\operatorname{argmax}", 6.0F},
        {"\\operatorname{a~b}", "\\operatorname{ab}", 6.0F},
        {"\\operatorname{arg\\!min}", "\\operatorname{argmin}", -3.0F},
        {"\\operatorname{a\\quad b}", "\\operatorname{ab}", 18.0F},
        {"\\operatorname{a\\qquad b}", "\\operatorname{ab}", 36.0F},
    };
    for (const SpacedNameWidth &c : cases)
    {
        SCOPED_TRACE(c.latex);
        const std::vector<const SymbolRunNode *> unspacedRuns = PasteLaidOutNames(c.unspaced);
        ASSERT_EQ(unspacedRuns.size(), 1U);
        const SymbolRunNode *unspaced = unspacedRuns[0];
        const float unspacedWidth = unspaced->width;
        const int32_t glyphs = unspaced->GetGlyphCount();
        ASSERT_GT(glyphs, 1);
        const float lastGlyphX = unspaced->GetGlyphPositions()[2 * (glyphs - 1)];
        const std::vector<const SymbolRunNode *> names = PasteLaidOutNames(c.latex);
        ASSERT_EQ(names.size(), 1U);
        const SymbolRunNode *name = names[0];
        const float mu = name->GetMu(&editor->document.design);
        EXPECT_NEAR(name->width - unspacedWidth, c.mu * mu, 0.02F * mu);
        // The letters are drawn where the space puts them.
        ASSERT_GT(name->GetGlyphCount(), 1);
        EXPECT_NEAR(name->GetGlyphPositions()[2 * (name->GetGlyphCount() - 1)] - lastGlyphX, c.mu * mu, 0.02F * mu);

        // The carets at each character's start and the end: the space's step is its width, every other step
        // goes right.
        const TextString &text = name->text;
        std::vector<int32_t> offsets;
        for (int32_t i = 0; i < text.GetLength(); i += GetNextClusterLength(text.GetText() + i, text.GetLength() - i))
            offsets.push_back(i);
        offsets.push_back(text.GetLength());
        std::vector<float> xs(offsets.size());
        ASSERT_TRUE(name->GetCaretPositions(&editor->document.design, int32_t(offsets.size()), offsets.data(), xs.data()));
        // How far right the characters before the step reach (past the caret after a negative space): a hit
        // there finds them.
        float reached = xs[0];
        for (size_t k = 0; k + 1 < offsets.size(); ++k)
        {
            reached = std::max(reached, xs[k]);
            SCOPED_TRACE(offsets[k]);
            uint32_t codePoint = 0;
            DecodeUtf8(text.GetText() + offsets[k], &codePoint);
            if (FindOperatorNameSpace(codePoint) != nullptr)
                EXPECT_NEAR(xs[k + 1] - xs[k], c.mu * mu, 0.02F * mu);
            else
                EXPECT_GT(xs[k + 1] - xs[k], 0.1F * mu);
            const Design &design = editor->document.design;
            const float firstQuarter = xs[k] + (xs[k + 1] - xs[k]) / 4.0F;
            const float lastQuarter = xs[k + 1] - (xs[k + 1] - xs[k]) / 4.0F;
            if (xs[k + 1] > xs[k] && firstQuarter >= reached)
            {
                EXPECT_EQ(name->GetCharIndexAtX(&design, firstQuarter), offsets[k]);
            }
            if (xs[k + 1] > xs[k] && lastQuarter >= reached)
            {
                EXPECT_EQ(name->GetCharIndexAtX(&design, lastQuarter), offsets[k + 1]);
            }
        }
    }
}

// A name and the same name in its subscript, each space as wide as its own size sets it, whichever was laid out
// last.
TEST_F(LatexOperatorNamesTest, NameSpacesTakeTheirRunsSize)
{
    std::vector<float> widths[2];
    std::vector<float> mus;
    for (const char *latex : {"\\operatorname{ab}_{\\operatorname{ab}}", "\\operatorname{a\\qquad b}_{\\operatorname{a\\qquad b}}"})
    {
        const std::vector<const SymbolRunNode *> runs = PasteLaidOutNames(latex);
        ASSERT_EQ(runs.size(), 2U) << latex;
        mus.clear();
        for (const SymbolRunNode *run : runs)
        {
            widths[widths[0].size() < 2 ? 0 : 1].push_back(run->width);
            mus.push_back(run->GetMu(&editor->document.design));
        }
    }
    EXPECT_LT(mus[1], mus[0]);
    for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(widths[1][i] - widths[0][i], 36.0F * mus[i], 0.02F * mus[i]) << i;
}

// In a text's math, \operatorname{..} and \hspace{..} end at the math's closing, \) as $.
TEST_F(LatexOperatorNamesTest, NameAndSpaceArgumentsEndWithTheirMath)
{
    const PasteCase cases[] = {
        {"\\text{a \\(\\operatorname{ab\\) c}", "Sb (ro='text') {s{\"a \"}} Sb (ro='func') {s{\"ab\"}} Sb (ro='text') {s{\" c\"}} "},
        {"\\text{a $\\operatorname{ab$ c}", "Sb (ro='text') {s{\"a \"}} Sb (ro='func') {s{\"ab\"}} Sb (ro='text') {s{\" c\"}} "},
        {"\\text{a \\(x\\hspace{1em\\) c}", "Sb (ro='text') {s{\"a \"}} Sb {s{\"x\"}} Sp (s=18.0) {} Sb (ro='text') {s{\" c\"}} "},
        {"\\text{a $x\\hspace{1em$ c}", "Sb (ro='text') {s{\"a \"}} Sb {s{\"x\"}} Sp (s=18.0) {} Sb (ro='text') {s{\" c\"}} "},
    };
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

}  // namespace

}  // namespace oq::test
