// Paste with the in-process clipboard: the sources in order, what each mode makes of text, the
// selection replaced, text taken whole or not at all, the nesting guard, one undo step per paste.
#include "ClipboardFixture.h"
#include "LatexCorpus.h"

#include "base/TextUtils.h"
#include "editor/app/LatexParser.h"
#include "editor/document/SpaceNode.h"
#include "editor/editing/MenuCommands.h"
#include "editor/editing/NestingChain.h"
#include "kettric/KettricStructure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace oq {
namespace {

// "xyz" with y selected, and the empty document.
constexpr const char *kRunDocument = "Gr { Bg {} Sb $B {s{\"xyz\"}} }\n";
constexpr const char *kEmptyDocument = "Gr { Bg $B {} }\n";
// Equation text with drawings before and after its main group.
constexpr const char *kDrawnEquation = "Rt (s) { X { ref{$a,$a} u32{0,0} i32{0,1} } }\n"
                                       "Gr { Bg {} Sb $a {s{\"q\"}} }\n"
                                       "El (s) { X { ref{$a,$a} u32{0,0} i32{0,1} } }\n";

struct PasteCase
{
    const char *name;
    uint32_t mode;
    const char *document;  // the selection runs from index 1 to 2 of node "B" (0 to 0 in the empty one)
    std::vector<std::pair<const char *, std::string>> offered;
    const char *result;    // the document on one line afterwards; null: the paste changes nothing
};

const PasteCase kPasteCases[] = {
    {"the equation format wins over text", kEditModeMath, kRunDocument,
     {{kClipboardTextFormat, "w"}, {kEquationClipboardFormat, "Gr { Bg {} Sb {s{\"q\"}} }"}},
     "Gr { Bg {} Sb {s{\"xqz\"}} } "},
    {"unreadable equation text", kEditModeMath, kRunDocument,
     {{kEquationClipboardFormat, "Gr { Bg {} Sb {s{\"q\"}} "}, {kClipboardTextFormat, "w"}}, nullptr},
    {"two main groups", kEditModeMath, kRunDocument,
     {{kEquationClipboardFormat, "Gr { Bg {} } Gr { Bg {} }"}}, nullptr},
    {"drawings go beside the main group", kEditModeMath, kRunDocument, {{kEquationClipboardFormat, kDrawnEquation}},
     "Rt { X { ref{$_0,$_0} u32{0,0} i32{0,1} } } Gr { Bg {} Sb {s{\"x\"}} Sb $_0 {s{\"qz\"}} } "
     "El { X { ref{$_0,$_0} u32{0,0} i32{0,1} } } "},
    {"an empty document is replaced", kEditModeMath, kEmptyDocument, {{kEquationClipboardFormat, kDrawnEquation}},
     "Rt { X { ref{$_0,$_0} u32{0,0} i32{0,1} } } Gr { Bg {} Sb $_0 {s{\"q\"}} } "
     "El { X { ref{$_0,$_0} u32{0,0} i32{0,1} } } "},
    {"text mode types each character", kEditModeText, kRunDocument, {{kClipboardTextFormat, "a b\nc\td"}},
     "Gr { Bg {} Sb {s{\"x\"}} Sb (ro='text') {s{\"a b\"}} Bg {} Sb (ro='text') {s{\"c\"}} Sp (t) {} "
     "Sb (ro='text') {s{\"d\"}} Sb {s{\"z\"}} } "},
    {"math mode reads LaTeX over the selection", kEditModeMath, kRunDocument, {{kClipboardTextFormat, "\\frac{a}{b}"}},
     "Gr { Bg {} Sb {s{\"x\"}} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } "
     "Sb {s{\"z\"}} } "},
    {"a delimiter first replaces the selection", kEditModeChem, kRunDocument, {{kClipboardTextFormat, "(a"}},
     "Gr { Bg {} Sb {s{\"x\"}} Br { u32{0x28,0x00} Gr (ba='mddl') { Bg {} Sb (ro='chem') {s{\"a\"}} } } "
     "Sb {s{\"z\"}} } "},
    {"Latin-1 text", kEditModeText, kEmptyDocument, {{"STRING", "caf\xE9"}},
     "Gr { Bg {} Sb (ro='text') {s{\"caf\xC3\xA9\"}} } "},
    {"a bare group pasted last leaves the caret on the node before it", kEditModeMath, kRunDocument,
     {{kEquationClipboardFormat, "Gr { Bg {} Sb {s{\"d\"}} Gr { Bg {} } }"}},
     "Gr { Bg {} Sb {s{\"xd\"}} Gr { Bg {} } Sb {s{\"z\"}} } "},
    {"an empty document takes a bare group pasted last", kEditModeMath, kEmptyDocument,
     {{kEquationClipboardFormat, "Gr { Bg {} Gr { Bg {} } }"}}, "Gr { Bg {} Gr { Bg {} } } "},
    {"an empty document refuses a main group without a caret place", kEditModeMath, kEmptyDocument,
     {{kEquationClipboardFormat, "Gr { Gr { Bg {} } }"}}, nullptr},
    {"empty text", kEditModeText, kRunDocument, {{kClipboardTextFormat, ""}}, nullptr},
    {"nothing usable", kEditModeText, kRunDocument, {{kSvgClipboardFormat, "<svg/>"}}, nullptr},
};

class ClipboardPasteTest : public test::ClipboardFixture
{
protected:
    void Load(const char *text)
    {
        bool empty = std::string(text) == kEmptyDocument;
        ASSERT_TRUE(test::LoadTestDocument(editor, text, empty ? 0 : 1, empty ? 0 : 2)) << text;
    }

    // The equation text of a document whose deepest node, a run, stands at the depth given.
    std::string DeepEquationText(int32_t depth)
    {
        test::ResetTheEditor();
        editor = TheEditor;
        MathNode *container = test::BuildNestingContainer(editor, depth);
        editor->document.selection.start = {container->GetFirstMathSubnode(), 0};
        editor->document.selection.end = editor->document.selection.start;
        EXPECT_TRUE(test::TypeTestText(editor, "x"));
        std::string text = test::DocumentText(editor);
        test::ResetTheEditor();
        editor = TheEditor;
        return text;
    }

    // Pastes LaTeX into a new equation in math mode, with no message shown before.
    void PasteLatexIntoNewEquation(const std::string &latex)
    {
        test::ResetTheEditor();
        editor = TheEditor;
        editor->SetEditMode(kEditModeMath);
        windows.messages.clear();
        Offer({{kClipboardTextFormat, latex}});
        EXPECT_TRUE(editor->Paste());
    }

    // Pastes LaTeX as PasteLatexIntoNewEquation does: the paste shows the message once, or none (null).
    void ExpectPasteTells(const std::string &latex, const char *message)
    {
        SCOPED_TRACE(latex.substr(0, 60));
        PasteLatexIntoNewEquation(latex);
        if (message == nullptr)
        {
            EXPECT_TRUE(windows.messages.empty());
            return;
        }
        ASSERT_EQ(windows.messages.size(), 1u);
        EXPECT_EQ(windows.messages[0], message);
    }
};

TEST_F(ClipboardPasteTest, SourcesModesAndTheSelection)
{
    for (const PasteCase &c : kPasteCases)
    {
        SCOPED_TRACE(c.name);
        test::ResetTheEditor();
        editor = TheEditor;
        ASSERT_NO_FATAL_FAILURE(Load(c.document));
        editor->SetEditMode(c.mode);
        Offer(c.offered);
        const std::string before = test::DumpState(editor);
        const std::string text = test::DocumentText(editor);
        if (c.result == nullptr)
        {
            EXPECT_FALSE(editor->HandleMenuCommand(kMenuPaste));
            EXPECT_EQ(test::DumpState(editor), before);
            continue;
        }
        EXPECT_TRUE(editor->HandleMenuCommand(kMenuPaste));
        EXPECT_EQ(test::CompactDocumentText(editor), c.result);
        EXPECT_EQ(test::CheckEditorInvariants(editor), "");
        // The caret stands after what was pasted.
        std::string sketch = test::SketchDocument(editor);
        EXPECT_NE(sketch.find("\u2038"), std::string::npos) << sketch;
        EXPECT_EQ(test::DescribeSteps(editor), "1/1");
        ASSERT_TRUE(editor->Undo());
        EXPECT_EQ(test::DocumentText(editor), text);
    }
}

// Pasting into an empty document leaves the caret at the end of the pasted equation.
TEST_F(ClipboardPasteTest, ReplacedDocumentHasTheCaretAtItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(Load(kEmptyDocument));
    Offer({{kEquationClipboardFormat, "Gr { Bg {} Sb {s{\"p\"}} Bg {} Sb {s{\"qr\"}} }"}});
    ASSERT_TRUE(editor->Paste());
    EXPECT_EQ(test::SketchDocument(editor), "row[ math\"p\" ] row[ math\"qr\u2038\" ]");
}

// A design block in the pasted text leaves the document's design as it was.
TEST_F(ClipboardPasteTest, PastedDesignIsIgnored)
{
    EquationDocument source;
    ASSERT_EQ(source.ParseAndResolve("Gr { Bg {} Sb {s{\"q\"}} }"), 0u);
    const float size = editor->document.design.GetBaseFontSize();
    source.design.SetBaseFontSize(size + 7.0F);
    TextBuffer buffer;
    source.WriteText(&buffer, kEquationFileText);
    std::string text(buffer.data, buffer.size);
    buffer.Free();
    ASSERT_NE(text.find("D\n{"), std::string::npos) << text;
    Offer({{kEquationClipboardFormat, text}});
    ASSERT_TRUE(editor->Paste());
    EXPECT_EQ(test::CompactDocumentText(editor), "Gr { Bg {} Sb {s{\"q\"}} } ");
    EXPECT_EQ(editor->document.design.GetBaseFontSize(), size);
}

// Text is taken whole up to 1 MiB; more is not pasted at all.
TEST_F(ClipboardPasteTest, TextIsPastedWholeOrNotAtAll)
{
    editor->SetEditMode(kEditModeText);
    std::string large;
    for (int32_t i = 0; i < 100 * 1024 / 4; ++i) large += "ab\xC3\xA9";
    Offer({{kClipboardTextFormat, large}});
    ASSERT_TRUE(editor->Paste());
    EXPECT_EQ(test::CompactDocumentText(editor), "Gr { Bg {} Sb (ro='text') {s{\"" + large + "\"}} } ");
    EXPECT_EQ(test::DescribeSteps(editor), "1/1");

    const std::string before = test::DumpState(editor);
    Offer({{kClipboardTextFormat, std::string(2 * 1024 * 1024, 'c')}});
    EXPECT_FALSE(editor->Paste());
    EXPECT_EQ(test::DumpState(editor), before);
}

// Text over the limit is refused whole and the user is told, in every mode and from the Latin-1 format
// too (whose conversion takes it over); text of just the limit pastes without a word.
TEST_F(ClipboardPasteTest, TextOverTheLimitIsRefusedWithAWord)
{
    const struct
    {
        uint32_t mode;
        const char *format;
        std::string text;
        bool pasted;
    } cases[] = {
        {kEditModeMath, kClipboardTextFormat, std::string(kPasteTextLimit + 1, 'x'), false},
        {kEditModeText, kClipboardTextFormat, std::string(kPasteTextLimit + 1, 'c'), false},
        {kEditModeMath, "STRING", std::string(kPasteTextLimit / 2 + 1, '\xE9'), false},
        {kEditModeMath, kClipboardTextFormat, std::string(kPasteTextLimit, 'x'), true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.text.size()) + " bytes");
        Load(kRunDocument);
        editor->SetEditMode(c.mode);
        windows.messages.clear();
        const std::string before = test::DumpState(editor);
        Offer({{c.format, c.text}});
        EXPECT_EQ(editor->Paste(), c.pasted);
        if (c.pasted)
        {
            EXPECT_TRUE(windows.messages.empty());
            EXPECT_NE(test::DumpState(editor), before);
            continue;
        }
        EXPECT_EQ(test::DumpState(editor), before);
        ASSERT_EQ(windows.messages.size(), 1u);
        EXPECT_NE(windows.messages[0].find("longer than 1 MiB"), std::string::npos) << windows.messages[0];
    }
}

// A clipboard whose read of one format breaks off for the reason given (the others are absent); it
// notes each format read.
class BrokenReadClipboard : public Clipboard
{
public:
    BrokenReadClipboard(const char *broken, ClipboardReadFailure why) : broken(broken), why(why) {}

    Outcome SetFormats(std::vector<ClipboardFormat>) override { return Outcome::Failure(); }
    bool ReadFormat(const char *name, uint32_t, size_t, ClipboardBytes *bytes) override
    {
        reads.push_back(name);
        bytes->clear();
        failure = reads.back() == broken ? why : ClipboardReadFailure::kNone;
        return false;
    }
    ClipboardReadFailure GetReadFailure() const override { return failure; }

    std::vector<std::string> reads;

private:
    std::string broken;
    ClipboardReadFailure why;
    ClipboardReadFailure failure = ClipboardReadFailure::kNone;
};

// A read that broke off (the owner stopped sending or never answered, the clipboard's connection was
// lost) is told once and ends the paste: no other format is read after it and the equation stays.
TEST_F(ClipboardPasteTest, AReadThatBrokeOffIsToldAndEndsThePaste)
{
    const struct
    {
        const char *broken;
        ClipboardReadFailure why;
        const char *told;
        std::vector<std::string> reads;
    } cases[] = {
        {kEquationClipboardFormat, ClipboardReadFailure::kOwnerStopped, "the clipboard's owner stopped sending",
         {kEquationClipboardFormat}},
        {kClipboardTextFormat, ClipboardReadFailure::kOwnerStopped, "the clipboard's owner stopped sending",
         {kEquationClipboardFormat, kClipboardTextFormat}},
        {kClipboardTextFormat, ClipboardReadFailure::kConnectionLost, "the connection to it was lost",
         {kEquationClipboardFormat, kClipboardTextFormat}},
        {kEquationClipboardFormat, ClipboardReadFailure::kOwnerSilent, "owner did not answer",
         {kEquationClipboardFormat}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.broken) + " " + c.told);
        Load(kRunDocument);
        windows.messages.clear();
        const std::string before = test::DumpState(editor);
        BrokenReadClipboard broken(c.broken, c.why);
        SetClipboard(&broken);
        EXPECT_FALSE(editor->Paste());
        SetClipboard(&clipboard);
        EXPECT_EQ(test::DumpState(editor), before);
        EXPECT_EQ(broken.reads, c.reads);
        ASSERT_EQ(windows.messages.size(), 1u);
        EXPECT_NE(windows.messages[0].find(c.told), std::string::npos) << windows.messages[0];
    }
}

// A paste merges runs only around the caret: it makes the same document as reading or typing the text
// with every merge over the caret's whole group, for every corpus formula and for mixed text.
TEST_F(ClipboardPasteTest, PastedTextMakesWhatTypingMakes)
{
    std::vector<std::pair<uint32_t, std::string>> inputs = {
        {kEditModeText, "a b\nc\td\n\nx\u00e9 \u03b1 1+2 = \u2211\n\tend"},
        {kEditModeChem, "H_2O + CO_2 \\rightarrow H_2CO_3"},
    };
    for (const std::string &formula : test::ReadLatexCorpus()) inputs.emplace_back(kEditModeMath, formula);
    for (const auto &[mode, text] : inputs)
    {
        SCOPED_TRACE(text);
        test::ResetTheEditor();
        editor = TheEditor;
        ASSERT_NO_FATAL_FAILURE(Load(kRunDocument));
        editor->SetEditMode(mode);
        Offer({{kClipboardTextFormat, text}});
        ASSERT_TRUE(editor->Paste());
        const std::string pasted = test::CompactDocumentText(editor);

        test::ResetTheEditor();
        editor = TheEditor;
        ASSERT_NO_FATAL_FAILURE(Load(kRunDocument));
        editor->SetEditMode(mode);
        editor->BeginEditBatch();
        static_cast<void>(editor->SplitRunsAtSelection());
        static_cast<void>(editor->DeleteSelectionRange());
        if (mode == kEditModeText)
        {
            for (const char *cursor = text.c_str(); *cursor != 0;)
            {
                uint32_t codePoint = 0;
                cursor += DecodeUtf8(cursor, &codePoint);
                static_cast<void>(editor->TypeCharacter(codePoint, kTypePasted));
            }
        }
        else
            ParseLatexText(*editor, text.c_str());
        editor->EndEditBatch();
        EXPECT_EQ(pasted, test::CompactDocumentText(editor));
    }
}

// Equation text that would nest the document deeper than it can be read is refused; one level less
// is pasted and the document reads back.
TEST_F(ClipboardPasteTest, NestingGuardRefusesTooDeepEquationText)
{
    constexpr int32_t kCaretDepth = 5000;  // where the caret group's nodes stand
    for (int32_t depth : {kKettricMaxNestingDepth - kCaretDepth + 1, kKettricMaxNestingDepth - kCaretDepth + 2})
    {
        SCOPED_TRACE(depth);
        std::string pasted = DeepEquationText(depth);
        {
            EquationDocument check;
            ASSERT_EQ(check.ParseAndResolve(pasted.c_str()), 0u);
        }
        GroupNode *group = test::BuildNestingChain(editor, kCaretDepth);
        editor->document.selection.start = {group->GetFirstMathSubnode(), 0};
        editor->document.selection.end = editor->document.selection.start;
        Offer({{kEquationClipboardFormat, pasted}});
        const std::string before = test::DumpState(editor);
        bool fits = depth == kKettricMaxNestingDepth - kCaretDepth + 1;
        EXPECT_EQ(editor->Paste(), fits);
        if (!fits)
        {
            EXPECT_EQ(test::DumpState(editor), before);
            continue;
        }
        EXPECT_EQ(test::DescribeSteps(editor), "1/1");
        EquationDocument reread;
        EXPECT_EQ(reread.ParseAndResolve(test::DocumentText(editor).c_str()), 0u);
    }
}

// Pasted text nested deeper than the reader's limit loses those parts, and the paste says so once;
// text within the limit pastes whole and says nothing.
TEST_F(ClipboardPasteTest, PartsBeyondTheNestingLimitAreLeftOutAndToldOnce)
{
    auto nested = [](int32_t levels, const char *inner) {
        std::string text;
        for (int32_t i = 0; i < levels; ++i) text += "\\sqrt{a/";
        text += inner;
        for (int32_t i = 0; i < levels; ++i) text += "}";
        return text;
    };
    const struct
    {
        std::string latex;
        bool leftOut;
    } cases[] = {
        {nested(100, "b"), true},
        {nested(100, "b") + "+" + nested(100, "c"), true},
        {nested(20, "b"), false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex.substr(0, 40));
        PasteLatexIntoNewEquation(c.latex);
        EXPECT_EQ(test::CheckEditorInvariants(editor), "");
        const std::string text = test::CompactDocumentText(editor);
        if (!c.leftOut)
        {
            EXPECT_TRUE(windows.messages.empty());
            EXPECT_NE(text.find("s{\"b\"}"), std::string::npos);
            continue;
        }
        EXPECT_EQ(text.find("s{\"b\"}"), std::string::npos);
        ASSERT_EQ(windows.messages.size(), 1u);
        EXPECT_NE(windows.messages[0].find("left out"), std::string::npos) << windows.messages[0];
    }
}

// Rules between rows and equation numbers have no place in an equation: a paste that drops them
// says so once, naming what went; labels, \nonumber and other layout it drops without a word.
TEST_F(ClipboardPasteTest, DroppedRulesAndEquationNumbersAreToldOnce)
{
    std::string deep;
    for (int32_t i = 0; i < 210; ++i) deep += "{";
    const struct
    {
        std::string latex;
        const char *message;  // null: none
    } cases[] = {
        {R"(\begin{array}{cc} \hline a & b \\ \hline c & d \\ \cline{1-2} \end{array})",
         "Rules between rows of the pasted text were left out."},
        {R"(\begin{vmatrix} a & b \\ \hdashline c & d \end{vmatrix})",
         "Rules between rows of the pasted text were left out."},
        {R"(x = 1 \tag{3.1})", "Equation numbers of the pasted text were left out."},
        {R"(\begin{align} a &= b \tag*{(A)} \\ c &= d \tag{B} \\ \hline \end{align})",
         "Rules between rows and equation numbers of the pasted text were left out."},
        {"\\tag{1} " + deep + "a", "Parts nested deeper than 200 levels and equation numbers of the pasted text were left out."},
        {R"(\begin{align} a &= b \label{e:1} \nonumber \\ c &\notag = d \end{align})", nullptr},
        {R"(\color{red} x \vspace{2pt} \strut)", nullptr},
    };
    for (const auto &c : cases) ExpectPasteTells(c.latex, c.message);
}

// Commands of LaTeX's base, amsmath and amssymb that the equation has no form for stay visible as their names,
// and the paste says so once; the names it reads (\\genfrac, \\boldmath) and unknown names go without a word.
TEST_F(ClipboardPasteTest, UndrawnCommandsAreTold)
{
    constexpr const char *kKept = "Commands of the pasted text the equation has no form for were kept as their names.";
    const struct
    {
        const char *latex;
        const char *message;  // null: none
    } cases[] = {
        {R"(\sideset{}{'}\sum_{n} a_n)", kKept},
        {R"(\varinjlim_{i} A_i + \buildrel \rm def \over = b)", kKept},
        {R"(\genfrac(){}{}{a}{p} + \mbox{\boldmath $\mu$} \injlim_i A)", nullptr},
        {R"(\foo x)", nullptr},
    };
    for (const auto &c : cases) ExpectPasteTells(c.latex, c.message);
}

// A space keeps -18 to 72 mu: a pasted space beyond that range (\hspace{1in} is 130 mu) is cut to it,
// and the paste says so once, after what it left out; spaces within the range go without a word.
TEST_F(ClipboardPasteTest, SpacesCutToTheirRangeAreToldOnce)
{
    constexpr const char *kCut = "Spaces of the pasted text outside -18 to 72 mu were cut to that range.";
    const struct
    {
        const char *latex;
        const char *spaces;   // the spaces' widths in the document, in order
        const char *message;  // null: none
    } cases[] = {
        {R"(a \hspace{1in} b)", "72", kCut},
        {R"(a \mkern100mu b \mskip-30mu c \kern-2em d \hspace{2in})", "72 -18 -18 72", kCut},
        {R"(a \hspace{4em} b \mkern-18mu c \mspace{72mu} d \qquad e)", "72 -18 72 36", nullptr},
        {R"(x = 1 \tag{2} \hspace*{100pt})", "72",
         "Equation numbers of the pasted text were left out. Spaces of the pasted text outside -18 to 72 mu were "
         "cut to that range."},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        PasteLatexIntoNewEquation(c.latex);
        std::string widths;
        for (const MathNode *node = editor->document.GetMainGroup()->GetFirstMathSubnode(); node != nullptr;
             node = node->GetNextMathNode())
        {
            if (node->GetKind() != kSpaceKind) continue;
            char width[32];
            std::snprintf(width, sizeof(width), "%g", double(static_cast<const SpaceNode *>(node)->size));
            widths += (widths.empty() ? "" : " ") + std::string(width);
        }
        EXPECT_EQ(widths, c.spaces);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(windows.messages.empty());
            continue;
        }
        ASSERT_EQ(windows.messages.size(), 1u);
        EXPECT_EQ(windows.messages[0], c.message);
    }
}

// A text accent over no letters is left out and the paste says so once, the argument read as it stands;
// accents over letters go without a word, composed or not, over one letter or several.
TEST_F(ClipboardPasteTest, TextAccentsLeftOutAreToldOnce)
{
    constexpr const char *kLeftOut = "Accents of the pasted text over no letters were left out.";
    const struct
    {
        const char *latex;
        const char *text;     // the text run's characters
        const char *message;  // null: none
    } cases[] = {
        {R"(\text{a\"})", "a", kLeftOut},
        {R"(\text{\"{a\S}c \d{}})", "a\u00A7c ", kLeftOut},
        {R"(\text{\"q \'{q} \"{ab}c})", "q\u0308 q\u0301 \u00E4bc", nullptr},
        {R"(\text{\"u \v{s} \'{}})", "\u00FC \u0161 \u00B4", nullptr},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        PasteLatexIntoNewEquation(c.latex);
        EXPECT_NE(test::CompactDocumentText(editor).find("s{\"" + std::string(c.text) + "\"}"), std::string::npos)
            << test::CompactDocumentText(editor);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(windows.messages.empty());
            continue;
        }
        ASSERT_EQ(windows.messages.size(), 1u);
        EXPECT_EQ(windows.messages[0], c.message);
    }
}

// A "}" that closes no group, stray or left over where the closing of math in text ended the group it
// closed, is left out and the paste says so once; what follows it is read. Balanced braces go without a word.
TEST_F(ClipboardPasteTest, StrayClosingBracesAreToldAndTheRestIsRead)
{
    constexpr const char *kLeftOut = "Closing braces of the pasted text that closed no group were left out.";
    const struct
    {
        const char *latex;
        const char *document;  // the document on one line afterwards
        const char *message;   // null: none
    } cases[] = {
        {"x} + c", "Gr { Bg {} Sb {s{\"x\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"c\"}} } ", kLeftOut},
        {"x}", "Gr { Bg {} Sb {s{\"x\"}} } ", kLeftOut},
        {"\\text{a $\\frac{1$ b}{2}} + c",
         "Gr { Bg {} Sb (ro='text') {s{\"a \"}} Fr { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } Gr (t='dnom') { Bg {} } } "
         "Sb (ro='text') {s{\" b\"}} Sb (ro='nmbr') {s{\"2\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"c\"}} } ",
         kLeftOut},
        {"\\text{a \\(\\frac{1\\) b}{2}} + c",
         "Gr { Bg {} Sb (ro='text') {s{\"a \"}} Fr { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{\"1\"}} } Gr (t='dnom') { Bg {} } } "
         "Sb (ro='text') {s{\" b\"}} Sb (ro='nmbr') {s{\"2\"}} Sb (ro='oper') {s{\"+\"}} Sb {s{\"c\"}} } ",
         kLeftOut},
        {"\\mathbf{a}}} b", "Gr { Bg {} Sb (st='bold') {s{\"a\"}} Sb {s{\"b\"}} } ", kLeftOut},
        // The brace ends the fraction the top level left pending, as the end of the text would.
        {"a \\over b } c",
         "Gr { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } Sb {s{\"c\"}} } ", kLeftOut},
        {"{a} + \\text{b}", "Gr { Bg {} Sb {s{\"a\"}} Sb (ro='oper') {s{\"+\"}} Sb (ro='text') {s{\"b\"}} } ", nullptr},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        PasteLatexIntoNewEquation(c.latex);
        EXPECT_EQ(test::CompactDocumentText(editor), c.document);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(windows.messages.empty());
            continue;
        }
        ASSERT_EQ(windows.messages.size(), 1u);
        EXPECT_EQ(windows.messages[0], c.message);
    }
}

}  // namespace
}  // namespace oq
