// Office Math zones converted into the equation: every function type onto its structure, the
// text rules, the skipped and failing pieces, and the guards against hostile zones.
#include "OfficeMathFakes.h"
#include "OmmlOfficeMath.h"
#include "OutputOracleOptions.h"
#include "editor/app/OfficeMathImport.h"
#include "editor/document/BracketNode.h"
#include "editor/document/EquationDocument.h"
#include "editor/document/EquationTextForms.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MarkNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/EditorHarness.h"
#include "editor/structures/BoxNode.h"
#include "editor/structures/FractionNode.h"
#include "editor/structures/IntegralNode.h"
#include "editor/structures/IterationNode.h"
#include "editor/structures/StackNode.h"
#include "editor/structures/StrikeNode.h"
#include "editor/structures/StructureKinds.h"
#include "editor/structures/WideMarkNode.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace oq {
namespace {

using test::Function;
using test::MathData;
using test::Text;
using test::TextZone;
using test::Zone;

// Fixture for importing Office Math zones. Each test starts from a freshly reset editor, and
// `before` holds the document text that editor writes before anything is imported. TearDown fails
// the test if any fake math object is still alive.
class OfficeMathImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The structure kinds are registered before the editor is reset. The imported fractions,
        // brackets, iterations and the rest are looked up among these kinds.
        RegisterStructureKinds();
        test::ResetTheEditor();
        editor = TheEditor;
        // Tests that expect a refused import compare the document against this text to show that
        // nothing changed.
        before = test::DocumentText(editor);
    }
    void TearDown() override
    {
        // Every fake object handed to the import must have been released by now. A nonzero count
        // is reported here, before the editor is torn down.
        EXPECT_EQ(test::FakeMathObjectCount(), 0) << "objects not released";
        test::DestroyTheEditor();
    }

    // Imports the zones and checks that the result keeps the invariants and reads back.
    bool Import(std::vector<MathData> zones)
    {
        // The range is allocated here and released by the test right after the import. If the
        // import releases everything it acquired, TearDown's count ends at zero.
        auto *range = new test::FakeMathRange(std::move(zones));
        bool imported = ImportWordOfficeMath(*editor, range);
        range->Release();
        // An empty string from the invariant check means every invariant held.
        EXPECT_EQ(test::CheckEditorInvariants(editor), "");
        std::string text = test::DocumentText(editor);
        EquationDocument fresh;
        // Round trip: the text the editor now writes must parse and resolve in a separate document
        // with zero errors. The text is printed on failure.
        EXPECT_EQ(fresh.ParseAndResolve(text.c_str()), 0u) << text;
        return imported;
    }
    // Imports the zones of a fixture into a fresh editor.
    bool ImportFixture(const char *name)
    {
        // Each fixture gets its own editor, so equations from earlier fixtures in a loop do not
        // pile up in the main group.
        test::ResetTheEditor();
        editor = TheEditor;
        // The file is read in binary mode, so the reader gets exactly the file's bytes.
        std::ifstream file(test::SourcePath("tests/editor/app/omml/") + name, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        std::string xml = bytes.str();
        std::vector<MathData> zones;
        // The `&&` short-circuits. When the OMML cannot be read into zones, nothing is imported
        // and false is returned.
        return test::ReadOmmlZones(xml.data(), xml.size(), &zones) && Import(zones);
    }
    // The main group's nodes, without the empty run a new equation starts with.
    std::vector<MathNode *> Nodes() const
    {
        std::vector<MathNode *> nodes = NodesOf(editor->document.GetMainGroup());
        // Only a leading run of length zero is dropped. An empty run anywhere later, or a
        // non-empty first run, stays in the list.
        if (!nodes.empty() && nodes[0]->GetKind() == kSymbolRunKind &&
            static_cast<SymbolRunNode *>(nodes[0])->text.GetLength() == 0)
            nodes.erase(nodes.begin());
        return nodes;
    }
    static std::vector<MathNode *> NodesOf(const GroupNode *group, bool rows = false)
    {
        std::vector<MathNode *> nodes;
        for (MathNode *node = group->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        {
            // With rows false, every node except row-begin markers is kept. With rows true, the
            // markers are kept but the group's first subnode is skipped.
            if (rows ? node != group->GetFirstMathSubnode() : node->GetKind() != kRowBeginKind) nodes.push_back(node);
        }
        return nodes;
    }
    static SymbolRunNode *Run(MathNode *node)
    {
        // EXPECT rather than ASSERT: a wrong kind records a failure, but the cast still happens so
        // the caller's checks run on.
        EXPECT_EQ(node->GetKind(), kSymbolRunKind);
        return static_cast<SymbolRunNode *>(node);
    }

    Editor *editor = nullptr;
    std::string before;
};

TEST_F(OfficeMathImport, OnlyARangeWithExactlyOneZoneImports)
{
    // An empty range and a range of two zones are both refused. The check on the next lines shows
    // they leave the document untouched.
    EXPECT_FALSE(Import({}));
    EXPECT_FALSE(Import({TextZone(u"a"), TextZone(u"b")}));
    EXPECT_EQ(test::DocumentText(editor), before);
    // Exactly one zone imports, and the document text then differs from the starting text.
    EXPECT_TRUE(Import({TextZone(u"a")}));
    EXPECT_NE(test::DocumentText(editor), before);
}

TEST_F(OfficeMathImport, FunctionNamesAreUprightAndTextDropsInnerSpaces)
{
    // A function with name "sin" and base "x", followed by the text "a b", yields exactly three
    // runs. The name is an upright run with role 'func', the base a run with role 'math', and the
    // text loses its inner space.
    test::FunctionData sine = Function(kMathFunction);
    sine->arguments[kMathArgumentName] = TextZone(u"sin");
    sine->arguments[kMathArgumentBase] = TextZone(u"x");
    ASSERT_TRUE(Import({Zone({sine, Text(std::u16string(u"a b"))})}));
    std::vector<MathNode *> nodes = Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    // Multi-character literals such as 'func' are four-character codes compared as uint32_t.
    EXPECT_EQ(Run(nodes[0])->role, uint32_t('func'));
    EXPECT_EQ(Run(nodes[0])->style, uint32_t('uprt'));
    EXPECT_STREQ(Run(nodes[0])->text.GetText(), "sin");
    EXPECT_EQ(Run(nodes[1])->role, uint32_t('math'));
    EXPECT_STREQ(Run(nodes[1])->text.GetText(), "x");
    EXPECT_STREQ(Run(nodes[2])->text.GetText(), "ab");
}

TEST_F(OfficeMathImport, AnAccentMarksOneLetterAndWidensOverMore)
{
    // The same accent, U+0302, goes onto one letter and onto two. An accent character 'q' is also
    // given, which the test treats as unknown.
    test::FunctionData one = Function(kMathAccent);
    one->characters[kMathCharacter] = 0x0302;
    one->arguments[kMathArgumentBase] = TextZone(u"a");
    test::FunctionData two = Function(kMathAccent);
    two->characters[kMathCharacter] = 0x0302;
    two->arguments[kMathArgumentBase] = TextZone(u"ab");
    test::FunctionData unknown = Function(kMathAccent);
    unknown->characters[kMathCharacter] = u'q';
    unknown->arguments[kMathArgumentBase] = TextZone(u"cd");
    ASSERT_TRUE(Import({Zone({one, two, unknown})}));
    std::vector<MathNode *> nodes = Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    // On a single letter, the accent becomes a mark attached beneath the run rather than a node of
    // its own.
    auto *mark = static_cast<DocumentNode *>(Run(nodes[0])->GetFirstSubnode());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(static_cast<MarkNode *>(mark)->codePoint, 0x0302u);
    // Over two letters, the accent becomes a wide mark of type 'what' whose body holds the single
    // run "ab".
    ASSERT_EQ(nodes[1]->GetKind(), kWideMarkKind);
    EXPECT_EQ(static_cast<WideMarkNode *>(nodes[1])->markType, uint32_t('what'));
    std::vector<MathNode *> body = NodesOf(static_cast<WideMarkNode *>(nodes[1])->GetBody());
    ASSERT_EQ(body.size(), 1u);
    EXPECT_STREQ(Run(body[0])->text.GetText(), "ab");
    EXPECT_STREQ(Run(nodes[2])->text.GetText(), "cd");  // unknown accent: content kept
}

TEST_F(OfficeMathImport, FractionTypesMapOntoFractionKinds)
{
    struct Case
    {
        int32_t type;
        uint32_t kind;
        bool atop;
    };
    // Fraction type 0 maps to vertical, 1 to vertical with atop set, 2 to diagonal and 3 to
    // horizontal. None of them is small, and each keeps one node in its numerator and one in its
    // denominator.
    const Case cases[] = {{0, kFractionVertical, false},
                          {1, kFractionVertical, true},
                          {2, kFractionDiagonal, false},
                          {3, kFractionHorizontal, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.type);
        // Reset per case, so Nodes sees only this case's fraction.
        test::ResetTheEditor();
        editor = TheEditor;
        test::FunctionData fraction = Function(kMathFraction);
        fraction->numbers[kMathFractionType] = c.type;
        fraction->arguments[kMathArgumentNumerator] = TextZone(u"1");
        fraction->arguments[kMathArgumentDenominator] = TextZone(u"2");
        ASSERT_TRUE(Import({Zone({fraction})}));
        std::vector<MathNode *> nodes = Nodes();
        ASSERT_EQ(nodes.size(), 1u);
        ASSERT_EQ(nodes[0]->GetKind(), kFractionKind);
        auto *node = static_cast<FractionNode *>(nodes[0]);
        EXPECT_EQ(node->fractionType, c.kind);
        EXPECT_EQ(node->atop, c.atop);
        EXPECT_FALSE(node->small);
        EXPECT_EQ(NodesOf(node->GetNumerator()).size(), 1u);
        EXPECT_EQ(NodesOf(node->GetDenominator()).size(), 1u);
    }
}

TEST_F(OfficeMathImport, NaryOperatorsAreSmallInlineOnlyInInlineZones)
{
    // Passing a character of 0 leaves the operator character unset, so the importer has to pick a
    // default. Every sum gets base x, sub i and sup n.
    auto sum = [](char16_t character) {
        test::FunctionData nary = Function(kMathNary);
        if (character != 0) nary->characters[kMathCharacter] = character;
        nary->arguments[kMathArgumentBase] = TextZone(u"x");
        nary->arguments[kMathArgumentSub] = TextZone(u"i");
        nary->arguments[kMathArgumentSup] = TextZone(u"n");
        return nary;
    };
    // The zone's second argument is 1 here. The sum in it must be small and carry its limits
    // inline.
    ASSERT_TRUE(Import({Zone({sum(0x2211)}, 1)}));
    std::vector<MathNode *> nodes = Nodes();
    ASSERT_EQ(nodes.size(), 1u);
    ASSERT_EQ(nodes[0]->GetKind(), kIterationKind);
    EXPECT_TRUE(static_cast<IterationNode *>(nodes[0])->small);
    EXPECT_TRUE(static_cast<IterationNode *>(nodes[0])->inlineLimits);

    test::ResetTheEditor();
    editor = TheEditor;
    // The same sum in a zone given 0 is full size, with its limits above and below. U+222B becomes
    // an integral node instead.
    ASSERT_TRUE(Import({Zone({sum(0x2211), sum(0x222B), sum(0)}, 0)}));
    nodes = Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    auto *display = static_cast<IterationNode *>(nodes[0]);
    EXPECT_FALSE(display->small);
    EXPECT_FALSE(display->inlineLimits);
    ASSERT_NE(display->GetLower(), nullptr);
    ASSERT_NE(display->GetUpper(), nullptr);
    EXPECT_EQ(nodes[1]->GetKind(), kIntegralKind);
    // An unreadable character is a sum.
    ASSERT_EQ(nodes[2]->GetKind(), kIterationKind);
    EXPECT_EQ(static_cast<IterationNode *>(nodes[2])->codePoint, 0x2211u);
}

TEST_F(OfficeMathImport, DelimitersMapAngleBracketsAndTakeOneGroupPerArgument)
{
    test::FunctionData angles = Function(kMathDelimiter);
    // The old angle brackets U+2329 and U+232A must come out as U+27E8 and U+27E9, with no middle
    // character.
    angles->characters[kMathBeginCharacter] = 0x2329;
    angles->characters[kMathEndCharacter] = 0x232A;
    angles->list = {TextZone(u"a")};
    test::FunctionData three = Function(kMathDelimiter);
    three->characters[kMathBeginCharacter] = u'(';
    three->characters[kMathEndCharacter] = u')';
    three->characters[kMathSeparatorCharacter] = u'|';
    // Three list entries with a separator give a bracket whose middle is '|' and whose subnodes
    // include three groups, one per entry.
    three->list = {TextZone(u"a"), TextZone(u"b"), TextZone(u"c")};
    // Surrogate units are unreadable: no delimiter.
    test::FunctionData surrogates = Function(kMathDelimiter);
    surrogates->characters[kMathBeginCharacter] = 0xD835;
    surrogates->characters[kMathEndCharacter] = 0xDC00;
    surrogates->list = {TextZone(u"a")};
    test::FunctionData empty = Function(kMathDelimiter);
    // Four delimiter functions give only three top-level nodes, and the third of them has no left
    // or right character.
    ASSERT_TRUE(Import({Zone({angles, three, surrogates, empty})}));
    std::vector<MathNode *> nodes = Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    auto *first = static_cast<BracketNode *>(nodes[0]);
    EXPECT_EQ(first->left, 0x27E8u);
    EXPECT_EQ(first->right, 0x27E9u);
    EXPECT_EQ(first->middle, 0u);
    auto *second = static_cast<BracketNode *>(nodes[1]);
    EXPECT_EQ(second->middle, uint32_t('|'));
    int32_t groups = 0;
    for (MathNode *node = second->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        groups += node->GetKind() == kGroupKind;
    EXPECT_EQ(groups, 3);
    auto *third = static_cast<BracketNode *>(nodes[2]);
    EXPECT_EQ(third->left, 0u);
    EXPECT_EQ(third->right, 0u);
}

TEST_F(OfficeMathImport, EquationArraysMakeRowsAndTinyMatricesNothing)
{
    // The equation array has three lines. Each line must begin a row in the main group.
    test::FunctionData lines = Function(kMathEquationArray);
    lines->list = {TextZone(u"a"), TextZone(u"b"), TextZone(u"c")};
    test::FunctionData single = Function(kMathMatrix);
    // A 1-by-1 matrix with one cell, and one declaring 33 rows and a single column but given no
    // cells.
    single->numbers[kMathRowCount] = 1;
    single->numbers[kMathColumnCount] = 1;
    single->cells = {{TextZone(u"z")}};
    test::FunctionData huge = Function(kMathMatrix);
    huge->numbers[kMathRowCount] = 33;
    huge->numbers[kMathColumnCount] = 1;
    test::FunctionData pair = Function(kMathMatrix);
    pair->numbers[kMathRowCount] = 1;
    pair->numbers[kMathColumnCount] = 2;
    // Alignments 1 and 2 for the 1-by-2 matrix end up as left and right on its two cell groups.
    pair->alignments = {1, 2};
    pair->cells = {{TextZone(u"p"), TextZone(u"q")}};
    ASSERT_TRUE(Import({Zone({lines, single, huge, pair})}));
    int32_t rows = 0;
    // Row-begin markers are counted on the raw subnode chain, because Nodes filters them out.
    for (MathNode *node = editor->document.GetMainGroup()->GetFirstMathSubnode(); node != nullptr;
         node = node->GetNextMathNode())
        rows += node->GetKind() == kRowBeginKind;
    EXPECT_EQ(rows, 3);
    std::vector<MathNode *> nodes = Nodes();
    // After the markers are dropped, four nodes remain, and the 1-by-2 matrix is the fourth, of
    // kind 'mtrx'.
    ASSERT_EQ(nodes.size(), 4u);
    ASSERT_EQ(nodes[3]->GetKind(), uint32_t('mtrx'));
    std::vector<GroupNode *> cells;
    for (MathNode *node = nodes[3]->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        cells.push_back(static_cast<GroupNode *>(node));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->alignment, kAlignLeft);
    EXPECT_EQ(cells[1]->alignment, kAlignRight);
}

TEST_F(OfficeMathImport, BorderBoxesAndGroupCharacters)
{
    // Each border box first sets all eight flags to false explicitly, then sets only the listed
    // flags to true, so no flag is left unset. The base is always "e".
    auto border = [](std::vector<uint32_t> set) {
        test::FunctionData box = Function(kMathBorderBox);
        for (uint32_t flag : {kMathFlagStrikeH, kMathFlagStrikeV, kMathFlagStrikeBltr, kMathFlagStrikeTlbr,
                              kMathFlagHideTop, kMathFlagHideBottom, kMathFlagHideRight, kMathFlagHideLeft})
            box->flags[flag] = false;
        for (uint32_t flag : set) box->flags[flag] = true;
        box->arguments[kMathArgumentBase] = TextZone(u"e");
        return box;
    };
    // A group character sets its position flag explicitly in both cases, over the base "g".
    auto group = [](char16_t character, bool top) {
        test::FunctionData node = Function(kMathGroupCharacter);
        node->characters[kMathCharacter] = character;
        node->flags[kMathFlagCharTop] = top;
        node->arguments[kMathArgumentBase] = TextZone(u"g");
        return node;
    };
    ASSERT_TRUE(Import({Zone({border({kMathFlagStrikeH}), border({kMathFlagStrikeBltr, kMathFlagStrikeTlbr}),
                              border({kMathFlagStrikeTlbr}), border({kMathFlagStrikeV}),
                              border({kMathFlagHideTop, kMathFlagHideRight}), border({}), group(0x23DE, true),
                              group(0x23DF, false), group(0x2192, true), group(u'q', false)})}));
    std::vector<MathNode *> nodes = Nodes();
    ASSERT_EQ(nodes.size(), 10u);
    // A horizontal strike, both diagonals together, or the top-left to bottom-right diagonal alone
    // each become a strike node.
    EXPECT_EQ(static_cast<StrikeNode *>(nodes[0])->GetKind(), kStrikeKind);
    EXPECT_EQ(nodes[1]->GetKind(), kStrikeKind);
    EXPECT_EQ(nodes[2]->GetKind(), kStrikeKind);
    EXPECT_STREQ(Run(nodes[3])->text.GetText(), "e");  // StrikeV: no structure
    // Hiding sides gives a box, and so does a box with no flags set.
    EXPECT_EQ(nodes[4]->GetKind(), kBoxKind);
    EXPECT_EQ(nodes[5]->GetKind(), kBoxKind);
    // U+23DE drawn on top becomes a 'brac' wide mark that is not under. U+23DF drawn below becomes
    // one that is. U+2192 becomes an 'arrw' node.
    ASSERT_EQ(nodes[6]->GetKind(), kWideMarkKind);
    EXPECT_EQ(static_cast<WideMarkNode *>(nodes[6])->markType, uint32_t('brac'));
    EXPECT_FALSE(static_cast<WideMarkNode *>(nodes[6])->under);
    EXPECT_TRUE(static_cast<WideMarkNode *>(nodes[7])->under);
    EXPECT_EQ(nodes[8]->GetKind(), uint32_t('arrw'));
    // An unknown group character keeps its content.
    EXPECT_STREQ(Run(nodes[9])->text.GetText(), "g");
}

TEST_F(OfficeMathImport, TextIsKeptWholeAndLoneSurrogatesBecomeReplacementCharacters)
{
    // A 600-unit normal text must come back as one run of length 600 with role 'text'.
    std::u16string long_(600, u'w');
    ASSERT_TRUE(Import({Zone({Text(long_, kMathNormalText), Text(std::u16string(u"a\xD800"), kMathNormalText),
                              Text(std::u16string(u"b\xDC00"), kMathText), Function(kMathPhantom), Function(kMathLiteralText)})}));
    std::vector<MathNode *> nodes = Nodes();
    ASSERT_GE(nodes.size(), 3u);
    EXPECT_EQ(Run(nodes[0])->text.GetLength(), 600);
    EXPECT_EQ(Run(nodes[0])->role, uint32_t('text'));
    // A lone high surrogate after 'a' becomes U+FFFD, which is the three UTF-8 bytes EF BF BD.
    EXPECT_STREQ(Run(nodes[1])->text.GetText(), "a\xEF\xBF\xBD");
    std::string rest;
    // All nodes from the third on must be runs. Together they spell "b" plus U+FFFD, so the
    // phantom and the literal text, given no arguments, add no text.
    for (size_t i = 2; i < nodes.size(); ++i) rest += Run(nodes[i])->text.GetText();
    EXPECT_EQ(rest, "b\xEF\xBF\xBD");
}

TEST_F(OfficeMathImport, NestingBeyondTheLimitIsSkippedAndFailingFunctionsToo)
{
    // Radicals with hidden degrees are wrapped kOfficeMathMaxNesting + 40 levels deep around "x".
    // Each radical becomes the only function of the next zone.
    MathData inner = TextZone(u"x");
    for (int32_t i = 0; i < kOfficeMathMaxNesting + 40; ++i)
    {
        test::FunctionData radical = Function(kMathRadical);
        radical->flags[kMathFlagHideDegree] = true;
        radical->arguments[kMathArgumentBase] = inner;
        inner = Zone({radical});
    }
    test::FunctionData failing = Text(std::u16string(u"lost"));
    failing->failing = true;
    // The outermost zone also gets a failing text "lost" and then the text "y".
    inner->functions.push_back(failing);
    inner->functions.push_back(Text(std::u16string(u"y")));
    // The import still succeeds. Only two top-level nodes remain, the outermost radical and "y",
    // so the failing function is dropped.
    ASSERT_TRUE(Import({inner}));
    int32_t deepest = 0;
    KettricStructure *root = editor->document.GetRootStructure();
    // Walks every tree node under the root structure and keeps the greatest depth. That depth must
    // stay within 2 * kOfficeMathMaxNesting + 8.
    for (TreeBase *node = root->GetFirstSubnode(); node != nullptr; node = root->GetNextTreeNode(node))
        deepest = std::max(deepest, node->GetNodeDepth());
    EXPECT_LE(deepest, 2 * kOfficeMathMaxNesting + 8);
    std::vector<MathNode *> nodes = Nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_STREQ(Run(nodes[1])->text.GetText(), "y");
}


// The kinds of a group's nodes, one 4CC each, runs as their text in quotes.
std::string Sketch(const std::vector<MathNode *> &nodes)
{
    // Kinds are printed high byte first, so a kind built as 'frac' prints as "frac". Runs print as
    // their text in double quotes, and entries are joined by single spaces.
    std::string sketch;
    for (MathNode *node : nodes)
    {
        if (!sketch.empty()) sketch += ' ';
        uint32_t kind = node->GetKind();
        if (kind == kSymbolRunKind)
            sketch += std::string("\"") + static_cast<SymbolRunNode *>(node)->text.GetText() + "\"";
        else
            sketch += std::string{char(kind >> 24), char(kind >> 16), char(kind >> 8), char(kind)};
    }
    return sketch;
}

TEST_F(OfficeMathImport, FixturesImportIntoTheirStructures)
{
    struct Case
    {
        const char *file;
        const char *sketch;
    };
    // Each fixture's expected sketch. Row-begin markers show as "bgin" because the nodes are
    // gathered with rows set to true.
    const Case cases[] = {
        {"inline_sum.xml", "iter"},
        {"display_sum.xml", "iter"},
        {"default_integral.xml", "intg"},
        {"sine.xml", "\"sin\" \"x\""},
        {"accents.xml", "\"a\" wide"},
        {"fractions.xml", "frac frac frac frac"},
        {"delimiters.xml", "brck brck brck"},
        {"structures.xml", "\"a\" bgin \"b\" bgin \"c\" strk wide \"k\" scpt \"X\" rdcl \"plain words\""},
    };
    // Each imported equation's LaTeX alternative text is collected here. All of them are compiled
    // together after the loop.
    std::vector<std::string> latex;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(ImportFixture(c.file));
        TextString text;
        editor->document.WriteAltText(kLatexAltText, &text);
        latex.push_back(text.GetText());
        std::vector<MathNode *> nodes;
        for (MathNode *node : NodesOf(editor->document.GetMainGroup(), true))
        {
            // Empty runs are skipped, but every other node, row markers included, goes into the
            // sketch.
            if (node->GetKind() != kSymbolRunKind || static_cast<SymbolRunNode *>(node)->text.GetLength() > 0)
                nodes.push_back(node);
        }
        EXPECT_EQ(Sketch(nodes), c.sketch);
    }
    // What each imported equation writes as LaTeX compiles.
    std::map<size_t, std::string> failures = test::CompileEachWithPdflatex(latex, test::OutputOracleOptions());
    for (const auto &[index, error] : failures)
        ADD_FAILURE() << (index < latex.size() ? cases[index].file + std::string(": ") + latex[index] : "the run") << "\n" << error;
}

TEST_F(OfficeMathImport, FixtureDetailsFollowTheSchemaDefaults)
{
    // The lambda checks the import with EXPECT, since ASSERT cannot be used in a lambda that
    // returns a value. It returns the main group's nodes.
    auto load = [this](const char *name) {
        EXPECT_TRUE(ImportFixture(name));
        return Nodes();
    };
    std::vector<MathNode *> nodes = load("inline_sum.xml");
    ASSERT_EQ(nodes.size(), 1u);
    // The inline fixture's sum is small. The display fixture's sum is neither small nor inline.
    EXPECT_TRUE(static_cast<IterationNode *>(nodes[0])->small);
    nodes = load("display_sum.xml");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_FALSE(static_cast<IterationNode *>(nodes[0])->small);
    EXPECT_FALSE(static_cast<IterationNode *>(nodes[0])->inlineLimits);
    nodes = load("default_integral.xml");
    ASSERT_EQ(nodes.size(), 1u);
    // An integral with no explicit character takes kIntegralCodePoint and has no lower limit.
    EXPECT_EQ(static_cast<IntegralNode *>(nodes[0])->codePoint, kIntegralCodePoint);
    EXPECT_EQ(static_cast<IntegralNode *>(nodes[0])->GetLower(), nullptr);
    nodes = load("delimiters.xml");
    ASSERT_EQ(nodes.size(), 3u);
    // The delimiters fixture must map angle brackets and separators the same way the hand-built
    // zones do.
    EXPECT_EQ(static_cast<BracketNode *>(nodes[0])->left, 0x27E8u);
    EXPECT_EQ(static_cast<BracketNode *>(nodes[1])->middle, uint32_t('|'));
    // An astral delimiter arrives as a surrogate unit: none; an empty end character: none.
    EXPECT_EQ(static_cast<BracketNode *>(nodes[2])->left, 0u);
    EXPECT_EQ(static_cast<BracketNode *>(nodes[2])->right, 0u);
}

// Runs without the fixture, since only the OMML reader is exercised.
TEST(OmmlReader, RefusesBrokenAndTooDeepDocuments)
{
    std::vector<MathData> zones;
    // An unclosed "<m:oMath>" (9 bytes) is refused.
    EXPECT_FALSE(test::ReadOmmlZones("<m:oMath>", 9, &zones));
    std::string deep;
    // Nesting of "<m:e>" one level past kMaxOmmlDepth, even when properly closed, is refused.
    for (int32_t i = 0; i < test::kMaxOmmlDepth + 1; ++i) deep += "<m:e>";
    for (int32_t i = 0; i < test::kMaxOmmlDepth + 1; ++i) deep += "</m:e>";
    EXPECT_FALSE(test::ReadOmmlZones(deep.data(), deep.size(), &zones));
}

}  // namespace
}  // namespace oq
