// LaTeX input builds structures: brackets from delimiters and their prefixes, "/" fractions,
// fractions, radicals, braces with labels, large operators and integrals with limits, scripts;
// remembered positions across typing, one undo step, hostile nesting and refusals at the limit.
#include "LatexPasteFixture.h"
#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/CaretRules.h"
#include "editor/editing/NestingChain.h"
#include "kettric/KettricStructure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace oq::test {

class LatexStructuresTest : public LatexPasteFixture
{
protected:
    // Loads the content as the main group's one row, writes its LaTeX and pastes that back.
    void ExpectLatexReadsBack(const char *content)
    {
        std::string text = "Gr\n{\n\tBg {}\n\t" + std::string(content) + "\n}\n";
        ASSERT_TRUE(LoadTestDocument(editor, text.c_str(), 0, 0)) << content;
        ASSERT_EQ(CompactDocumentText(editor), kMainGroupHead + std::string(content) + kMainGroupTail);
        MathWriterState state;
        TextString latex;
        editor->document.GetMainGroup()->WriteLatex(&state, &latex);
        EXPECT_EQ(Paste(latex.GetText()), content) << latex.GetText();
    }
};

namespace {

TEST_F(LatexStructuresTest, PastedTextBuildsItsStructures)
{
    const PasteCase cases[] = {
        // Delimiters.
        {"(x)", "Br { Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } "},
        {")", "Sb (st='uprt') {s{\")\"}} "},
        {"\\right)", "Sb (st='uprt') {s{\")\"}} "},
        {"(", "Br { u32{0x28,0x00} Gr (ba='mddl') { Bg {} } } "},
        {"|x|", "Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } "},
        {"|x", "Sb (st='sym1') {s{\"|\"}} Sb {s{\"x\"}} "},
        {"\\left( a \\middle| b \\right)",
         "Br { u32{0x28,0x29,0x7C} Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } Gr (ba='mddl') { Bg {} Sb {s{\"b\"}} } } "},
        {"\\middle|", "Sb (st='sym1') {s{\"|\"}} "},
        {"[0,1)",
         "Br { u32{0x5B,0x29} Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{\"0\"}} Sb (ro='pnct') {s{\",\"}} "
         "Sb (ro='nmbr') {s{\"1\"}} } } "},
        // "." after a delimiter prefix is no delimiter on that side.
        {"\\left. x \\right|", "Br { u32{0x00,0x7C} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } "},
        {"\\left( x \\right.", "Br { u32{0x28,0x00} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } "},
        {"\\left.\\right.", "Br { u32{0x00,0x00} Gr (ba='mddl') { Bg {} } } "},
        {"x\\middle.", "Sb {s{\"x\"}} "},
        {"\\left x", "Sb {s{\"x\"}} "},
        {"\\bigl[ x \\Bigr]", "Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } "},
        {"x.", "Sb {s{\"x\"}} Sb (st='uprt') {s{\".\"}} "},
        // "/" divides the terms beside it; a braced group before it is the numerator.
        {"a/b", "Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        {"a+b/c",
         "Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"b\"}} } "
         "Gr (t='dnom') { Bg {} Sb {s{\"c\"}} } } "},
        {"{a+b}/c",
         "Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"b\"}} } "
         "Gr (t='dnom') { Bg {} Sb {s{\"c\"}} } } "},
        {"x+{a+b}/c",
         "Sb {s{\"x\"}} Sb (ro='oper') {s{\"+\"}} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"a\"}} "
         "Sb (ro='oper') {s{\"+\"}} Sb {s{\"b\"}} } Gr (t='dnom') { Bg {} Sb {s{\"c\"}} } } "},
        {"(a/b)",
         "Br { Gr (ba='mddl') { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } "
         "Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } } } "},
        // Radicals.
        {"\\sqrt[3]{x}", "Rd { Gr { Bg {} Sb {s{\"x\"}} } Gr (t='degr') { Bg {} Sb (ro='nmbr') {s{\"3\"}} } } "},
        {"\\sqrt x", "Rd { Gr { Bg {} Sb {s{\"x\"}} } } "},
        {"\\cbrt x", "Rd { Gr { Bg {} Sb {s{\"x\"}} } Gr (t='degr') { Bg {} Sb (ro='nmbr') {s{\"3\"}} } } "},
        // Fractions; \textstyle makes them small.
        {"\\frac{a}{b}", "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        {"\\frac ab", "Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        {"\\textstyle\\frac ab",
         "Fr (sm) { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "},
        // Large operators: the limits, one item of body with its scripts; after a braced body "_i"
        // goes to what follows.
        {"\\sum_{i=1}^{n}x_i",
         "It { Gr { Bg {} Sb {s{\"x\"}} Sc { Gr (t='subs') { Bg {} Sb {s{\"i\"}} } } } Gr (t='lowr') { Bg {} "
         "Sb {s{\"i\"}} Sb (ro='rltn') {s{\"=\"}} Sb (ro='nmbr') {s{\"1\"}} } Gr (t='uppr') { Bg {} Sb {s{\"n\"}} } } "},
        {"\\sum_{i=1}^{n}{x}_i",
         "It { Gr { Bg {} Sb {s{\"x\"}} } Gr (t='lowr') { Bg {} Sb {s{\"i\"}} Sb (ro='rltn') {s{\"=\"}} "
         "Sb (ro='nmbr') {s{\"1\"}} } Gr (t='uppr') { Bg {} Sb {s{\"n\"}} } } "
         "Sc { Gr (t='subs') { Bg {} Sb {s{\"i\"}} } } "},
        {"\\int^1_0 f",
         "In { Gr { Bg {} Sb {s{\"f\"}} } Gr (t='lowr') { Bg {} Sb (ro='nmbr') {s{\"0\"}} } "
         "Gr (t='uppr') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } } "},
        {"\\textstyle\\sum", "It (sm,il) { Gr { Bg {} } } "},
        // Braces over and under take a label after them, blanks passed over.
        {"\\overbrace{a+b}^{n}",
         "Wm (t='brac') { Gr { Bg {} Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"b\"}} } "
         "Gr (t='labl') { Bg {} Sb {s{\"n\"}} } } "},
        {"\\overbrace{a+b} ^{n}",
         "Wm (t='brac') { Gr { Bg {} Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"b\"}} } "
         "Gr (t='labl') { Bg {} Sb {s{\"n\"}} } } "},
        {"\\underbrace{x}_y", "Wm (t='brac',un) { Gr { Bg {} Sb {s{\"x\"}} } Gr (t='labl') { Bg {} Sb {s{\"y\"}} } } "},
        // Scripts join the script node before them, except right after a braced group.
        {"x^2_1",
         "Sb {s{\"x\"}} Sc { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } "
         "Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } "},
        {"{x^2}_1",
         "Sb {s{\"x\"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{\"2\"}} } } "
         "Sc { Gr (t='subs') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } } "},
        {"x'", "Sb {s{\"x\"}} Pr {} "},
        // Table names come first; a "}" that closes no group is left out.
        {"\\square", "Sb (st='uprt') {s{\"\u25FD\"}} "},
        {"a}b", "Sb {s{\"ab\"}} "},
        // "$...$" inside \text{} is math of its own; elsewhere "$" is a character.
        {"\\text{a $\\alpha{}x$ b$}",
         "Sb (ro='text') {s{\"a \"}} Sb (st='itgk') {s{\"\u03B1\"}} Sb {s{\"x\"}} Sb (ro='text') {s{\" b\"}} "},
        {"\\text{$$}", ""},
        {"x$", "Sb {s{\"x\"}} Sb (st='uprt') {s{\"$\"}} "},
    };
    for (const PasteCase &c : cases) EXPECT_EQ(Paste(c.latex), c.content) << c.latex;
}

// The brackets the LaTeX writer closes with "\\left." or "\\right." read back as they were.
// A large operator's body is one whole item: a bracket to its closing delimiter, a \left body to its
// \right, an accent with its character, scripts after an unbraced item; the end of the row, group or
// bracket around the operator ends it.
TEST_F(LatexStructuresTest, LargeOperatorBodiesAreWholeItems)
{
    const LatexOutCase cases[] = {
        {"\\prod_{d} (x-1) = y", "\\prod_{d}{(x - 1)} = y"},
        {"\\int_0^1 (x+1)\\,dx", "\\int\\limits_{0}^{1}{(x + 1)}\\,dx"},
        {"\\sum_i \\left( a_i \\right) + 1", "\\sum_{i}{\\left(a_{i}\\right)} + 1"},
        {"\\sum_i \\left[ a \\middle| b \\right] c", "\\sum_{i}{\\left[a\\middle|b\\right]}c"},
        {"\\prod_{i} \\hat y_i", "\\prod_{i}{\\hat{y}_{i}}"},
        {"\\sum_{i=1}^n x_i^2 + 1", "\\sum_{i = 1}^{n}{x_{i}^{2}} + 1"},
        {"\\sum_{i} {x}_i", "\\sum_{i}{x}_{i}"},
        {"\\sum\\limits_{i} x", "\\sum_{i}{x}"},
        {"\\int (a (b) c) d", "\\int{(a(b)c)}d"},
        // What holds the operator ends with it; an unclosed bracket ends with the text.
        {"\\left(\\sum_i\\right) x", "\\left(\\sum_{i}{}\\right)\\mathclose{}x"},
        {"(\\sum_i) x", "\\left(\\sum_{i}{}\\right)\\mathclose{}x"},
        {"{\\sum_i} x", "\\sum_{i}{}x"},
        {"\\sum_i (a", "\\sum_{i}{\\left(a\\right.}"},
        {"\\begin{aligned} a &= \\sum_i (x \\\\ b &= z \\end{aligned}",
         "\\begin{aligned}a& = \\sum_{i}{\\left(x\\right.} \\\\ b& = z\\end{aligned}"},
    };
    for (const LatexOutCase &c : cases) EXPECT_EQ(PasteToLatex(c.latex), c.written) << c.latex;
}

TEST_F(LatexStructuresTest, BracketsWithAMissingSideReadBackFromTheirLatex)
{
    for (const char *content : {
             "Br { u32{0x00,0x29} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } ",
             "Br { u32{0x7C,0x00} Gr (ba='mddl') { Bg {} Sb {s{\"x\"}} } } ",
             "Br { u32{0x00,0x2016,0x7C} Gr (ba='mddl') { Bg {} Sb {s{\"a\"}} } Gr (ba='mddl') { Bg {} Sb {s{\"b\"}} } } ",
         })
        ExpectLatexReadsBack(content);
}

// Text runs whose characters the writer sets in math inside \text{} read back as they were.
TEST_F(LatexStructuresTest, TextRunsWithMathOnlyCharactersReadBackFromTheirLatex)
{
    for (const char *content : {
             "Sb (ro='text') {s{\"\u03B1\"}} ",
             "Sb (ro='text') {s{\"a\\\\b\"}} ",
             "Sb (ro='text') {s{\"if \u03B1\u2264\u03B2 then \u00A7\u03B3\"}} ",
             "Sb (ro='text') {s{\"1 \u00B1 x \u2026\"}} ",
         })
        ExpectLatexReadsBack(content);
}

TEST_F(LatexStructuresTest, TypedCharactersTakeTheStateRoleStyleAndMarks)
{
    LatexParseState state;
    state.role = 'rltn';
    state.style = 'bold';
    state.pendingMarks.AddElement(0x0302);
    editor->BeginEditBatch();
    EXPECT_FALSE(TypeLatexCharacter(*editor, 'x', state));
    EXPECT_EQ(state.pendingMarks.GetElementCount(), 0);
    EXPECT_FALSE(TypeLatexCharacter(*editor, 'y', state));
    editor->EndEditBatch();
    EXPECT_EQ(CompactDocumentText(editor),
              "Gr { Bg {} Sb (ro='rltn',st='bold') { s{\"x\"} Mk {u32{0x0302}} } Sb (ro='rltn',st='bold') {s{\"y\"}} } ");
}

// The group start is remembered across the typing before "/": here the run holding it is merged
// into the run before it (and deleted) as the "c" is typed, and the numerator is still "c" alone.
TEST_F(LatexStructuresTest, SlashFindsTheGroupStartAfterItsRunWasMerged)
{
    ASSERT_TRUE(LoadTestDocument(editor, "Gr\n{\n\tBg {}\n\tSb {s{\"a\"}}\n\tSb $B {s{\"b\"}}\n}\n", 1, 1));
    ParseInBatch("c/d");
    EXPECT_EQ(CompactDocumentText(editor),
              "Gr { Bg {} Sb {s{\"ab\"}} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{\"c\"}} } "
              "Gr (t='dnom') { Bg {} Sb {s{\"d\"}} } } } ");

    // Split instead: the group start inside a run, then a character of another format there.
    ASSERT_TRUE(LoadTestDocument(editor, "Gr\n{\n\tBg {}\n\tSb $B {s{\"ab\"}}\n}\n", 1, 1));
    ParseInBatch("1x/d");
    EXPECT_EQ(CompactDocumentText(editor),
              "Gr { Bg {} Sb {s{\"a\"}} Fr (t='horz') { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{\"1\"}} "
              "Sb {s{\"x\"}} } Gr (t='dnom') { Bg {} Sb {s{\"d\"}} } } Sb {s{\"b\"}} } ");
}

// A remembered position lives on its node: a split and a merge of its run carry it with its text,
// the node's deletion unsets it, and it is measured back from the caret without walking further
// than asked.
TEST_F(LatexStructuresTest, RememberedPositionsFollowTheirRunAndAreMeasuredFromTheCaret)
{
    ASSERT_TRUE(LoadTestDocument(editor, "Gr\n{\n\tBg {}\n\tSb {s{\"ab\"}}\n\tSb (ro='rltn') {s{\"=\"}}\n"
                                         "\tSb $B {s{\"cd\"}}\n}\n", 2, 2));
    auto *run = static_cast<SymbolRunNode *>(editor->document.selection.end.node);
    MathNode *equals = run->GetPreviousMathNode();
    const CaretPosition caret{run, 2};
    const LatexPosition inRun = CaptureLatexPosition({run, 1});
    const LatexPosition atEnd = CaptureLatexPosition(caret);
    // The start of a run is the end of the node before it.
    const LatexPosition atStart = CaptureLatexPosition({run, 0});
    EXPECT_EQ(atStart.anchor.Get(), equals);
    const LatexPosition first = CaptureLatexPosition({equals->GetPreviousMathNode(), 1});
    struct MeasureCase
    {
        const LatexPosition *position;
        int32_t limit;
        int32_t distance;
    };
    const MeasureCase kMeasures[] = {
        {&atEnd, 0, 0}, {&inRun, 5, 1}, {&atStart, 5, 2}, {&atStart, 1, -1}, {&first, 5, 4}, {&first, 3, -1},
    };
    for (const MeasureCase &measure : kMeasures)
        EXPECT_EQ(MeasureLatexPositionBack(*measure.position, caret, measure.limit, nullptr), measure.distance);
    EXPECT_EQ(MeasureLatexPositionBack(first, caret, 100, equals), -1);
    EXPECT_TRUE(IsLatexPositionAt(atEnd, caret));
    // Past the caret.
    EXPECT_EQ(MeasureLatexPositionBack(atEnd, {run, 1}, 100, nullptr), -1);

    SymbolRunNode *second = run->SplitAt(1);
    EXPECT_EQ(inRun.anchor.Get(), run);
    EXPECT_EQ(atEnd.anchor.Get(), second);
    EXPECT_EQ(atEnd.anchor.GetIndex(), 1);
    EXPECT_TRUE(IsLatexPositionAt(atEnd, {second, 1}));
    EXPECT_EQ(MeasureLatexPositionBack(inRun, {second, 1}, 100, nullptr), 1);
    ASSERT_TRUE(editor->MergeRunPair(run, second));
    EXPECT_EQ(atEnd.anchor.Get(), run);
    EXPECT_TRUE(IsLatexPositionAt(atEnd, caret));
    CaretPosition resolved;
    ASSERT_TRUE(ResolveLatexPosition(inRun, run->GetSuperMathNode(), &resolved));
    EXPECT_TRUE(resolved.node == run && resolved.index == 1);

    editor->SetSelection({equals, 0}, {equals, 0});
    delete run;
    EXPECT_EQ(inRun.anchor.Get(), nullptr);
    EXPECT_EQ(atEnd.anchor.Get(), nullptr);
    EXPECT_FALSE(ResolveLatexPosition(atEnd, equals->GetSuperMathNode(), &resolved));
    EXPECT_EQ(MeasureLatexPositionBack(atEnd, {equals, 0}, 100, nullptr), -1);
    EXPECT_EQ(atStart.anchor.Get(), equals);
}

TEST_F(LatexStructuresTest, OneUndoStepReturnsTheEquationText)
{
    ASSERT_TRUE(LoadTestDocument(editor, "Gr\n{\n\tBg {}\n\tSb $B {s{\"ab\"}}\n}\n", 1, 1));
    const std::string before = DocumentText(editor);
    ParseInBatch("\\left( \\frac{x}{2} \\right) + \\sqrt[n]{y}/\\sum_{k}^{m} k^2 - |z| \\textstyle\\int_0 w");
    EXPECT_NE(DocumentText(editor), before);
    EXPECT_EQ(DescribeSteps(editor), "1/1");
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(DocumentText(editor), before);
}

// Text nested far deeper than any formula reads to its end without exhausting the stack, and the
// document stays sound and readable.
TEST_F(LatexStructuresTest, HostileNestingIsReadSafely)
{
    const std::vector<std::string> texts = {
        std::string(4000, '{') + "x" + std::string(4000, '}') + "y",
        std::string(4000, '('),
        [] {
            std::string text;
            for (int32_t i = 0; i < 800; ++i) text += "\\sqrt";
            return text + "x";
        }(),
        [] {
            std::string text;
            for (int32_t i = 0; i < 500; ++i) text += "\\frac{";
            return text;
        }(),
        [] {
            std::string text;
            for (int32_t i = 0; i < 1300; ++i) text += "x^";
            return text;
        }(),
        // Overlaps in overlaps, and math in the text box of each.
        [] {
            std::string text;
            for (int32_t i = 0; i < 2000; ++i) text += "\\rlap{";
            return text + "x";
        }(),
        [] {
            std::string text;
            for (int32_t i = 0; i < 1000; ++i) text += "\\llap{{$\\mathllap{";
            return text;
        }(),
    };
    for (const std::string &text : texts)
    {
        Paste(text);
        EquationDocument fresh;
        EXPECT_EQ(fresh.ParseAndResolve(DocumentText(editor).c_str()), 0) << text.substr(0, 12);
    }
}

// Brackets count toward the reader's nesting limit like braces and fractions: thousands of "\left("
// or "(" nest no deeper than kMaxLatexNesting, and the saved text grows with the pasted text.
TEST_F(LatexStructuresTest, BracketsObeyTheNestingLimit)
{
    const struct
    {
        const char *unit;
        int32_t count;
    } cases[] = {{"\\left(", 4000}, {"(", 4000}, {"\\left[x", 3000}, {"\\frac{\\left(", 1000}};
    for (const auto &c : cases)
    {
        std::string text;
        for (int32_t i = 0; i < c.count; ++i) text += c.unit;
        Paste(text);
        int32_t deepest = 0;
        KettricStructure *root = editor->document.GetRootStructure();
        for (TreeBase *node = root; node != nullptr; node = root->GetNextTreeNode(node))
            deepest = std::max(deepest, node->GetNodeDepth());
        EXPECT_LE(deepest, kMaxLatexNesting + 4) << c.unit;
        EXPECT_LT(DocumentText(editor).size(), 64 * text.size()) << c.unit;
    }
}

// Where no structure fits, every structure the text asks for is refused and its content is typed in
// place; nothing is left selected or half built.
TEST_F(LatexStructuresTest, RefusedStructuresLeaveTheirContentInPlace)
{
    MathNode *container = BuildNestingContainer(editor, kKettricMaxNestingDepth - 1);
    auto *run = new SymbolRunNode;
    run->text.SetTextMax("a", 1);
    container->AppendSubnode(run);
    editor->SetSelection({run, 1}, {run, 1});
    ParseInBatch("z/b\\frac{c}{d}(e)|f|\\sqrt[3]g\\overbrace{h}^i\\sum_j^k l^m");
    EXPECT_EQ(CheckEditorInvariants(editor), "");
    std::string text;
    for (MathNode *node = container->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        ASSERT_TRUE(node->GetKind() == kRowBeginKind || node->GetKind() == kSymbolRunKind) << node->GetKind();
        if (SymbolRunNode *typed = AsRun(node)) text += typed->text.GetText();
    }
    // Structure characters are commands: a refused one leaves no character either.
    EXPECT_EQ(text, "azbcd(e)|f|[3]ghijklm");
    EXPECT_EQ(editor->document.selection.end.node, container->GetLastMathSubnode());
}

}  // namespace
}  // namespace oq::test
