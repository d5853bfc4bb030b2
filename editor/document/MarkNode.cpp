/*
 * Implements the accent mark that a symbol run owns. It reads its "un" flag and its single u32
 * code point from a Kettric structure, and writes them back as "Mk" with the code point in hex. It
 * lays out and measures one glyph only when its direct math super node is a symbol run. The free
 * walks find a run's marks among its math subnodes by kind: inner to outer from the first subnode
 * forwards, and outer to inner from the last subnode backwards.
 */
#include "editor/document/MarkNode.h"

#include "editor/document/CodePointText.h"
#include "editor/document/GroupNode.h"
#include "editor/document/PropertyListWriter.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/platform/TextBuffer.h"

#include <cstring>

namespace oq {

namespace {

// Passed to LayoutGlyph together with 'bold' for marks over a bold run; the upright layout passes
// 0 for both.
constexpr uint32_t kBoldMarkAlternates = 0x800;
constexpr uint32_t kBoldStyleSelector = 2;

// The node itself or the first mark after (forward) or before it among the run's subnodes.
MathNode *FindMarkFrom(MathNode *node, bool forward)
{
    // Non-mark math nodes are skipped, and a null start (a run with no subnodes, or a step past
    // either end) yields null.
    while (node != nullptr && node->GetKind() != kMarkKind)
        node = forward ? node->GetNextMathNode() : node->GetPreviousMathNode();
    return node;
}

}  // namespace

// The innermost mark is the first one in subnode order, so the outward walk continues forwards
// from each mark.
MathNode *GetInnermostMark(const MathNode *run) { return FindMarkFrom(run->GetFirstMathSubnode(), true); }

MathNode *GetNextOuterMark(const MathNode *mark) { return FindMarkFrom(mark->GetNextMathNode(), true); }

// The outermost mark is the last one in subnode order, so the inward walk continues backwards.
MathNode *GetOutermostMark(const MathNode *run) { return FindMarkFrom(run->GetLastMathSubnode(), false); }

MathNode *GetNextInnerMark(const MathNode *mark) { return FindMarkFrom(mark->GetPreviousMathNode(), false); }

void AddMarkInsidePending(Array<uint32_t, 1> *marks, uint32_t mark, int32_t maxCount)
{
    const int32_t count = marks->GetElementCount();
    // A full list, or a maxCount of 0 or less, leaves the list unchanged and drops the mark.
    if (count >= maxCount) return;
    marks->SetElementCount(count + 1);
    // Shifts every entry one place up so the new mark lands at index 0; for example, [dot] plus
    // hat becomes [hat, dot].
    for (int32_t i = count; i > 0; --i) (*marks)[i] = (*marks)[i - 1];
    (*marks)[0] = mark;
}

MarkNode::MarkNode() : SingleGlyphNode(kMarkKind)
{
}

MarkNode::MarkNode(const MarkNode &node)
    : SingleGlyphNode(node), RunDecoration(), codePoint(node.codePoint), under(node.under)
{
}

bool MarkNode::CheckProperty(KettricDocument *document, const TextString &identifier, KettricDataType *type,
                             void **storage)
{
    // Every other identifier goes to the base class; only "un" is a bool stored straight into
    // under.
    if (std::strcmp(identifier, "un") != 0) return SingleGlyphNode::CheckProperty(document, identifier, type, storage);
    *type = 'BOOL';
    *storage = &under;
    return true;
}

bool MarkNode::CheckSubstructure(KettricDocument *, KettricStructure *structure)
{
    return structure->GetStructureType() == 'UI32';
}

KettricResult MarkNode::ResolveData(KettricDocument *document)
{
    KettricResult result = SingleGlyphNode::ResolveData(document);
    // The code point is taken even when the base failed; a base error still wins over this node's
    // own result.
    KettricResult own = TakeCodePointData(&codePoint, kResultMissingSubstructure);
    return result != 0 ? result : own;
}

DocumentNode *MarkNode::Clone() const
{
    return new MarkNode(*this);
}

bool MarkNode::WriteKettricProperties(TextBuffer *buffer) const
{
    PropertyListWriter writer(buffer);
    WriteColorProperties(&writer);
    // "un" is written only when set, because an absent flag reads back as the default false.
    if (under) writer.WriteFlag("un");
    return writer.Opened();
}

void MarkNode::WriteKettric(KettricDocument *, TextBuffer *buffer) const
{
    WriteKettricHead(buffer, "Mk");
    // The single u32 data list holds the code point as a scalar value, so a stored invalid value
    // goes out as its replacement.
    buffer->AppendText(" {u32{0x");
    AppendHexCodePoint(*buffer, ToScalarValue(codePoint));
    buffer->AppendText("}}\n");
}

const SymbolRunNode *MarkNode::GetOwningRun() const
{
    const MathNode *super = GetSuperMathNode();
    // The kind is checked before the dynamic_cast, so a parent that is not a run skips the cast; a
    // mark nested below a run's direct subnodes gets null.
    return super != nullptr && super->GetKind() == kSymbolRunKind ? dynamic_cast<const SymbolRunNode *>(super) : nullptr;
}

void MarkNode::LayoutAfterChildren(const Design *design)
{
    const SymbolRunNode *run = GetOwningRun();
    if (run == nullptr)
    {
        // Outside a run, the glyph and every font slot's vertex and triangle counts are reset, so
        // no stale geometry is drawn.
        glyph = LaidOutGlyph();
        for (int32_t i = 0; i < DocumentFontSet::kSlotCount; ++i) vertexCounts[i] = triangleCounts[i] = 0;
        return;
    }
    // The top byte of the run's style is compared with 'b'.
    if ((run->style >> 24) == 'b' && !run->noBoldMarks)
        LayoutGlyph(design, ToScalarValue(codePoint), 'bold', kBoldMarkAlternates, kBoldStyleSelector);
    else
        LayoutGlyph(design, ToScalarValue(codePoint), 'uprt', 0, 0);
}

void MarkNode::Measure(const Design *design)
{
    GlyphBounds box;
    float advance = 0.0F;
    // Every extent is zeroed first, so a mark outside a run, or one with no glyph box, measures
    // empty while still keeping its em scale.
    width = bottom = top = 0.0F;
    glyphOffsetX = glyphOffsetY = 0.0F;
    float em = GetEm(design);
    glyphScale = Matrix2D(em, 0.0F, 0.0F, em);
    if (GetOwningRun() == nullptr || !GetGlyphBox(design, &box, &advance)) return;
    // With em 20 and a box of x 0.1..0.4 and y 0.5..0.7, offsetX is -2, offsetY is 10, width is 6
    // and top is 4; bottom stays 0.
    glyphOffsetX = -em * box.xMin;
    glyphOffsetY = em * box.yMin;
    width = em * (box.xMax - box.xMin);
    top = em * (box.yMax - box.yMin);
}

}  // namespace oq
