// The equation text in the forms of its uses, the names its writer gives the nodes, and the
// alternative text (LaTeX and MathML) of the main group.
#include "editor/document/DocumentNode.h"
#include "editor/document/EquationDocument.h"
#include "editor/document/MathNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/platform/TextBuffer.h"
#include "editor/structures/StructureKinds.h"
#include "editor/document/EquationDocumentTesting.h"
#include "support/LatexOracles.h"
#include "support/MathMLValidator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq {
namespace {

using test::FindNode;
using test::LinkBlock;

class EquationTextTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterStructureKinds();
        RegisterDrawingKinds();
    }
};

std::string Write(EquationDocument &document, const EquationTextForm &form)
{
    TextBuffer buffer;
    document.WriteText(&buffer, form);
    std::string text(buffer.data != nullptr ? buffer.data : "", buffer.size);
    buffer.Free();
    return text;
}

// The top-level structures in order.
std::vector<DocumentNode *> TopLevel(EquationDocument &document)
{
    std::vector<DocumentNode *> nodes;
    for (KettricStructure *s = document.GetRootStructure()->GetFirstSubnodeStructure(); s != nullptr;
         s = s->GetNextStructure())
        nodes.push_back(DocumentNode::FromStructure(s));
    return nodes;
}

// A changed font size, a line linked to the first run, a rectangle linked to the second.
const std::string kFormsDocument = "D { V (n='fsiz') {f{12.0}} }\n"
                                   "Ln { " + LinkBlock({{"a", 0, 0}}) + " }\n"
                                   "Gr { Bg {} Sb $a {s{\"x\"}} Sb $b {s{\"y\"}} }\n"
                                   "Rt { " + LinkBlock({{"b", 0, 0}, {"a", 0, 1}}) + " }\n";

const char *const kHeader = "// Orlendo Quist Equation\n\n";
const char *const kDesignBlock = "D\n{\n\tV (n='fsiz') {f{12.0}}\n}\n";
// Without marking: the links' targets in document order.
const char *const kPlainBody = "Ln (s)\n{\n\tX\n\t{\n\t\tref{$_0}\n\t\tu32{0}\n\t\ti32{0}\n\t}\n}\n"
                               "Gr\n{\n\tBg {}\n\tSb $_0 {s{\"x\"}}\n\tSb $_1 {s{\"y\"}}\n}\n"
                               "Rt\n{\n\tX\n\t{\n\t\tref{$_1,$_0}\n\t\tu32{0,0}\n\t\ti32{0,1}\n\t}\n}\n";
// With marking (selection "x" .. "y", both drawings selected): the links follow the new names.
const char *const kMarkedBody = "Ln $S0 (s)\n{\n\tX\n\t{\n\t\tref{$B}\n\t\tu32{0}\n\t\ti32{0}\n\t}\n}\n"
                                "Gr\n{\n\tBg {}\n\tSb $B {s{\"x\"}}\n\tSb $E {s{\"y\"}}\n}\n"
                                "Rt $S1\n{\n\tX\n\t{\n\t\tref{$E,$B}\n\t\tu32{0,0}\n\t\ti32{0,1}\n\t}\n}\n";

// Parses the forms document and selects "x" .. "y" and both drawing objects.
void LoadFormsDocument(EquationDocument &document)
{
    ASSERT_EQ(document.ParseAndResolve(kFormsDocument.c_str()), 0u);
    document.selection.start = {FindNode(document, "a"), 0};
    document.selection.end = {FindNode(document, "b"), 1};
    std::vector<DocumentNode *> top = TopLevel(document);
    ASSERT_EQ(top.size(), 3u);
    document.objectSelection.AddElement(top[2]);
    document.objectSelection.AddElement(top[0]);
}

// The five uses, each with its switches, and every other combination of the switches.
TEST_F(EquationTextTest, FormsOfTheUses)
{
    struct Case
    {
        const char *use;
        EquationTextForm form;
        std::string text;
    } cases[] = {
        {"equation file", kEquationFileText, std::string(kHeader) + kDesignBlock + kPlainBody},
        {"SVG, PDF and EMF payload", kExportPayloadText, std::string(kDesignBlock) + kPlainBody},
        {"embedded object's stream", kEmbeddedStreamText, std::string(kDesignBlock) + kPlainBody},
        {"clipboard", kClipboardEquationText, kPlainBody},
        {"undo snapshot", kUndoSnapshotText, kMarkedBody},
        {"header alone", {true, false, false}, std::string(kHeader) + kPlainBody},
        {"header and marking", {true, false, true}, std::string(kHeader) + kMarkedBody},
        {"design and marking", {false, true, true}, std::string(kDesignBlock) + kMarkedBody},
        {"everything", {true, true, true}, std::string(kHeader) + kDesignBlock + kMarkedBody},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.use);
        EquationDocument document;
        LoadFormsDocument(document);
        std::string text = Write(document, c.form);
        EXPECT_EQ(text, c.text);
        // Nothing changed: the same text again, also after a write in another form.
        static_cast<void>(Write(document, {true, true, !c.form.marking}));
        EXPECT_EQ(Write(document, c.form), text);

        // Each form reads back with its links; the design only where the form carries it.
        EquationDocument reread;
        ASSERT_EQ(reread.ParseAndResolve(text.c_str()), 0u) << text;
        EXPECT_EQ(Write(reread, kClipboardEquationText), kPlainBody);
        EXPECT_EQ(Write(reread, kExportPayloadText).rfind(kDesignBlock, 0) == 0, c.form.designBlock);
    }
}

// The payload of an SVG file sits in an XML comment: no text, name or kind of the document may write
// "--", and every one reads back as it was.
TEST_F(EquationTextTest, PayloadHoldsNoDoubleHyphen)
{
    const char *text = "D { F (i=1) {s{\"Face--Name-\"}} }\n"
                       "Gr { Bg {} Sb $a {s{\"a-->b--\"}} Sb (ro='oper') {s{\"-\"}} Sb (ro='x--y') {s{\"-\"}} Sp (s=-2) {} }\n"
                       "Gr (t='anno') { Bg {} X { ref{$a} u32{'--->'} i32{0} } }\n";
    EquationDocument document;
    ASSERT_EQ(document.ParseAndResolve(text), 0u);
    std::string payload = Write(document, kExportPayloadText);
    EXPECT_EQ(payload.find("--"), std::string::npos) << payload;

    EquationDocument reread;
    ASSERT_EQ(reread.ParseAndResolve(payload.c_str()), 0u) << payload;
    EXPECT_STREQ(reread.design.fontNames[1].GetText(), "Face--Name-");
    EXPECT_EQ(Write(reread, kExportPayloadText), payload);
    auto *run = dynamic_cast<SymbolRunNode *>(reread.GetMainGroup()->GetFirstMathSubnode()->GetNextMathNode());
    ASSERT_NE(run, nullptr);
    EXPECT_STREQ(run->GetRunText().GetText(), "a-->b--");
}

// The writer's names: "B" over "E" over "S" over "_", each read back by the next reader.
TEST_F(EquationTextTest, NamingRulesInOrder)
{
    // The annotation group is the candidate: the line links to it and to the run.
    const std::string text = "Gr { Bg {} Sb $r {s{\"r\"}} }\n"
                             "Gr $g (t='anno') { Bg {} Sb {s{\"n\"}} }\n"
                             "Ln { " + LinkBlock({{"g", 0, 0}, {"r", 0, 1}}) + " }\n";
    struct Case
    {
        const char *what;
        bool start, end, selected;
        const char *name;  // of the annotation group, marking on
        const char *runName;
    } cases[] = {
        {"start, end, selected and linked", true, true, true, "B", "_0"},
        {"start and selected", true, false, true, "B", "E"},
        {"end, selected and linked", false, true, true, "E", "B"},
        {"selected and linked", false, false, true, "S0", "B"},
        {"linked only", false, false, false, "_0", "B"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        EquationDocument document;
        ASSERT_EQ(document.ParseAndResolve(text.c_str()), 0u);
        auto *group = FindNode(document, "g");
        auto *run = FindNode(document, "r");
        // The run takes whichever end the group does not.
        document.selection.start = {c.start ? group : run, 0};
        document.selection.end = {c.end ? group : run, 0};
        if (c.selected) document.objectSelection.AddElement(group);

        std::string plain = Write(document, kClipboardEquationText);
        EXPECT_EQ(run->GetStructureName().GetText(), std::string("_0"));
        EXPECT_EQ(group->GetStructureName().GetText(), std::string("_1"));

        std::string marked = Write(document, kUndoSnapshotText);
        EXPECT_EQ(group->GetStructureName().GetText(), std::string(c.name));
        EXPECT_EQ(run->GetStructureName().GetText(), std::string(c.runName));
        EXPECT_NE(marked.find("ref{$" + std::string(c.name) + ",$" + c.runName + "}"), std::string::npos) << marked;

        // The marked text reads back with the same links.
        EquationDocument reread;
        ASSERT_EQ(reread.ParseAndResolve(marked.c_str()), 0u) << marked;
        EXPECT_EQ(Write(reread, kClipboardEquationText), plain);
    }
}

// "S" and "_" count apart, in document order over the whole top level.
TEST_F(EquationTextTest, IndependentCountersInDocumentOrder)
{
    const std::string text = "Rt {}\n"
                             "Gr $a (t='anno') { Bg {} }\n"
                             "Gr { Bg {} Sb $x {s{\"x\"}} Sb $y {s{\"y\"}} }\n"
                             "Rt $r {}\n"
                             "Ln { " + LinkBlock({{"a", 0, 0}, {"x", 0, 1}}) + " }\n"
                             "Ln { " + LinkBlock({{"y", 0, 0}, {"r", 0, 1}}) + " }\n";
    struct Case
    {
        const char *what;
        bool marking;
        const char *names;  // of the six top-level structures and "x", "y"
    } cases[] = {
        {"file", false, "[][_0][][_3][][]  [_1][_2]"},
        {"snapshot: a selected object loses its link name", true, "[S0][_0][][S1][][]  [_1][_2]"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        EquationDocument document;
        ASSERT_EQ(document.ParseAndResolve(text.c_str()), 0u) << text;
        std::vector<DocumentNode *> top = TopLevel(document);
        ASSERT_EQ(top.size(), 6u);
        DocumentNode *x = FindNode<DocumentNode>(document, "x");
        DocumentNode *y = FindNode<DocumentNode>(document, "y");
        document.objectSelection.AddElement(top[3]);
        document.objectSelection.AddElement(top[0]);
        std::string written = Write(document, {false, false, c.marking});
        std::string names;
        for (DocumentNode *node : top) names += "[" + std::string(node->GetStructureName().GetText()) + "]";
        names += "  [" + std::string(x->GetStructureName().GetText()) + "][" + y->GetStructureName().GetText() + "]";
        EXPECT_EQ(names, c.names);

        EquationDocument reread;
        ASSERT_EQ(reread.ParseAndResolve(written.c_str()), 0u) << written;
        EXPECT_EQ(Write(reread, {false, false, c.marking}), Write(document, {false, false, false}));
    }
}

std::string AltText(const char *text, uint32_t format)
{
    EquationDocument document;
    if (document.ParseAndResolve(text) != 0) return "(unreadable)";
    TextString alt("left over");
    document.WriteAltText(format, &alt);
    return alt.GetText();
}

// LaTeX of the main group: an aligned environment only for a second row or an alignment mark.
TEST_F(EquationTextTest, LatexAltText)
{
    struct Case
    {
        const char *what;
        const char *text;
        const char *latex;
    } cases[] = {
        {"one row", "Gr { Bg {} Sb {s{\"x+y\"}} }", "x + y"},
        {"an empty equation", "Gr { Bg {} }", ""},
        {"two rows", "Gr { Bg {} Sb {s{\"x\"}} Bg {} Sb {s{\"y\"}} }", "\\begin{aligned}&x \\\\ &y\\end{aligned}"},
        {"one row with an aligner", "Gr { Bg {} Sb {s{\"x\"}} Al {} Sb {s{\"=y\"}} }", "\\begin{alignedat}{2}&x&& = y\\end{alignedat}"},
        {"rows of a slot do not split the equation",
         "Gr { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{\"a\"}} } Gr (t='dnom') { Bg {} Sb {s{\"b\"}} } } }",
         "\\dfrac{a}{b}"},
        {"only the main group, whatever stands before it",
         "Gr (t='anno') { Bg {} Sb {s{\"n\"}} Bg {} } Rt {} Gr { Bg {} Sb {s{\"x\"}} }", "x"},
    };
    std::vector<std::string> formulas;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string latex = AltText(c.text, kLatexAltText);
        EXPECT_EQ(latex, c.latex);
        if (!latex.empty()) formulas.push_back(latex);
    }
    // What the alternative text holds sets in display math as it is.
    test::LatexOracleOptions display;
    display.display = true;
    EXPECT_EQ(test::CompileWithPdflatex(formulas, display), "");
}

// MathML: the main group's MathML in a math element without attributes, for every other format.
TEST_F(EquationTextTest, MathMLAltText)
{
    struct Case
    {
        const char *what;
        const char *text;
        uint32_t format;
        const char *mathml;
    } cases[] = {
        {"one row", "Gr { Bg {} Sb {s{\"x\"}} }", kMathMLAltText, "<math>\n<mrow><mi>x</mi></mrow>\n</math>\n"},
        {"an empty equation", "Gr { Bg {} }", kMathMLAltText, "<math>\n<mrow></mrow>\n</math>\n"},
        {"two rows", "Gr (al='cent') { Bg {} Sb {s{\"x\"}} Bg {} Sb {s{\"y\"}} }", kMathMLAltText,
         "<math>\n<mrow><mtable columnalign=\"center\"><mtr><mtd><mi>x</mi></mtd></mtr><mtr><mtd><mi>y</mi></mtd></mtr>"
         "</mtable></mrow>\n</math>\n"},
        {"an unknown format", "Rt {} Gr { Bg {} Sb {s{\"x\"}} }", 'xxxx', "<math>\n<mrow><mi>x</mi></mrow>\n</math>\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string mathml = AltText(c.text, c.format);
        EXPECT_EQ(mathml, c.mathml);
        EXPECT_EQ(test::ValidateMathML(mathml, ""), "");
    }
}

// A document without a main group (never read, never filled) writes no equation in either format.
TEST_F(EquationTextTest, AltTextWithoutMainGroup)
{
    EquationDocument document;
    TextString alt("left over");
    document.WriteAltText(kLatexAltText, &alt);
    EXPECT_STREQ(alt.GetText(), "");
    document.WriteAltText(kMathMLAltText, &alt);
    EXPECT_STREQ(alt.GetText(), "<math>\n</math>\n");
}

}  // namespace
}  // namespace oq
