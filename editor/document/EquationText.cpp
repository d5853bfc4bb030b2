// The equation text and the alternative text of a document.
#include "editor/document/EquationDocument.h"

#include "base/TextString.h"
#include "editor/document/GroupNode.h"
#include "editor/document/NamingPass.h"
#include "editor/fonts/DesignWriter.h"
#include "editor/platform/TextBuffer.h"

namespace oq {

void EquationDocument::WriteText(TextBuffer *buffer, bool header, bool designBlock, bool marking)
{
    // When marking is off, the marks stay default and the pass receives null instead.
    NamingMarks marks;
    if (marking)
    {
        // The pass gets only the nodes at the selection's ends; the caret indexes are not passed.
        marks.selectionStart = selection.start.node;
        marks.selectionEnd = selection.end.node;
        marks.selectedObjects = objectSelection.GetElements();
        marks.selectedObjectCount = objectSelection.GetElementCount();
    }
    // Naming covers the whole tree before any text is appended, so each WriteKettric below runs
    // after all names are set.
    RunNamingPass(GetRootStructure(), marking ? &marks : nullptr);
    if (header) buffer->AppendText("// Orlendo Quist Equation\n\n");
    if (designBlock) WriteDesignBlock(design, buffer);
    // Top-level structures that are not document nodes are written nowhere.
    for (KettricStructure *s = GetRootStructure()->GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
    {
        if (DocumentNode *node = DocumentNode::FromStructure(s)) node->WriteKettric(this, buffer);
    }
}

void EquationDocument::WriteText(TextBuffer *buffer, const EquationTextForm &form)
{
    WriteText(buffer, form.header, form.designBlock, form.marking);
}

void EquationDocument::WriteAltText(uint32_t format, TextString *text) const
{
    // The text is cleared first, so both branches replace it rather than append to it.
    text->SetText("");
    const GroupNode *group = GetMainGroup();
    MathWriterState state;
    // Any other format, kMathMLAltText or even 0, writes MathML.
    if (format == kLatexAltText)
    {
        // The group's own writer puts its rows in an aligned or gathered environment when they need it.
        if (group != nullptr) group->WriteLatex(&state, text);
        return;
    }
    text->AppendText("<math>\n");
    // Without a main group, the result is just "<math>\n</math>\n".
    if (group != nullptr) group->WriteMathML(&state, text);
    text->AppendText("</math>\n");
}

}  // namespace oq
