// Integrals: reading and writing the sign, the sign choice, the items, navigation and the text forms.
#include "editor/structures/IntegralNode.h"

#include "editor/document/GroupNode.h"
#include "editor/document/MathDesign.h"
#include "editor/document/PropertyListWriter.h"
#include "editor/structures/LargeOperatorText.h"

#include <cstring>
#include <iterator>

namespace oq {

namespace {

// Navigation runs lower limit, upper limit, body.
constexpr SlotGroupRow kIntegralSlots[3] = {{kLowerLimitRole, false}, {kUpperLimitRole, false}, {0, true}};

// The drawn signs: count, loop, arrow (0 none, 1 anticlockwise, 2 clockwise), dots between the signs.
const struct
{
    uint32_t codePoint;
    int32_t count;
    bool loop;
    int32_t arrow;
    bool dots;
} kDrawnSigns[] = {
    {0x222B, 1, false, 0, false}, {0x222C, 2, false, 0, false}, {0x222D, 3, false, 0, false},
    {0x2A0C, 4, false, 0, false}, {0x222E, 1, true, 0, false},  {0x222F, 2, true, 0, false},
    {0x2230, 3, true, 0, false},  {0x2232, 1, true, 2, false},  {0x2233, 1, true, 1, false},
    {kDotsIntegralCodePoint, 2, false, 0, true},
};

// The signs LaTeX and amsmath name.
constexpr OperatorCommand kIntegralCommands[] = {
    {0x222B, "int"}, {0x222C, "iint"}, {0x222D, "iiint"}, {0x222E, "oint"}, {0x2A0C, "iiiint"},
    {kDotsIntegralCodePoint, "idotsint"},
};

}  // namespace

const char *GetIntegralCommand(uint32_t codePoint, OperatorCommandText *text)
{
    return FindOperatorCommand(std::begin(kIntegralCommands), std::end(kIntegralCommands), codePoint, text);
}

// The node starts with three slots laid out from kIntegralSlots, so navigation visits the lower
// limit, then the upper limit, then the body, and "kg" and "gr" start false.
IntegralNode::IntegralNode(uint32_t signCodePoint, bool isSmall, bool isInline)
    : StructureNode(kIntegralKind, kIntegralSlots, 3), codePoint(signCodePoint), small(isSmall), inlineLimits(isInline)
{
}

// Only the stored properties and the glyph are copied. The sign choice, the sign box and the
// outline counts keep their defaults until the next layout fills them again.
IntegralNode::IntegralNode(const IntegralNode &node)
    : StructureNode(node), codePoint(node.codePoint), small(node.small), inlineLimits(node.inlineLimits),
      keepGlyph(node.keepGlyph), grow(node.grow), glyph(node.glyph)
{
}

bool IntegralNode::CheckProperty(KettricDocument *document, const TextString &identifier, KettricDataType *type,
                                 void **storage)
{
    // Each two-letter property maps to its bool member, and the storage pointer lets the reader
    // write straight into that field.
    const struct
    {
        const char *name;
        bool *flag;
    } flags[] = {{"sm", &small}, {"il", &inlineLimits}, {"kg", &keepGlyph}, {"gr", &grow}};
    for (const auto &f : flags)
    {
        if (std::strcmp(identifier, f.name) != 0) continue;
        *type = 'BOOL';
        *storage = f.flag;
        return true;
    }
    // Any identifier not in the table falls through to the colour properties of ColoredMathNode.
    return ColoredMathNode::CheckProperty(document, identifier, type, storage);
}

bool IntegralNode::CheckSubstructure(KettricDocument *, KettricStructure *structure)
{
    return AcceptGroupSubstructure(structure) || IsOperatorCodePointList(structure);
}

KettricResult IntegralNode::ResolveData(KettricDocument *document)
{
    // The slots are resolved first, and the sign list is taken even if that step failed.
    KettricResult result = StructureNode::ResolveData(document);
    KettricResult listResult = TakeOperatorCodePoint(this, &codePoint);
    // The slot error comes before the list error. If the body is missing and a second sign list is
    // also present, the caller gets the slot error.
    return result != 0 ? result : listResult;
}

DocumentNode *IntegralNode::Clone() const
{
    return new IntegralNode(*this);
}

bool IntegralNode::WriteKettricProperties(TextBuffer *buffer) const
{
    PropertyListWriter writer(buffer);
    WriteColorProperties(&writer);
    // Only flags that are set get written, so the default (all false) adds nothing past the colour
    // properties.
    if (small) writer.WriteFlag("sm");
    if (inlineLimits) writer.WriteFlag("il");
    if (keepGlyph) writer.WriteFlag("kg");
    if (grow) writer.WriteFlag("gr");
    return writer.Opened();
}

void IntegralNode::WriteKettric(KettricDocument *document, TextBuffer *buffer) const
{
    // Passing U+222B as the default means a plain integral writes no sign data line.
    WriteOperatorKettric(*this, document, buffer, "In", codePoint, kIntegralCodePoint);
}

void IntegralNode::BuildExportItems(const Design *design, DisplayList *list) const
{
    // In glyph mode the font glyph is drawn in the node's colour; otherwise the drawn outlines are
    // sent as unfilled export items.
    if (glyphMode) glyph.BuildExportItems(design, absolutePosition, GetNodeColorWord(design, paletteIndex, colorValue), list);
    else AppendOutlineItems(design, list, false);
    StructureNode::BuildExportItems(design, list);
}

void IntegralNode::BuildMeshItems(const Design *design, DisplayList *list) const
{
    // Only a glyph yields mesh items. Drawn signs reach the display through BuildPathItems as
    // filled paths instead.
    if (glyphMode) glyph.BuildMeshItems(design, absolutePosition, GetNodeColorWord(design, paletteIndex, colorValue), list);
    StructureNode::BuildMeshItems(design, list);
}

void IntegralNode::BuildPathItems(const Design *design, DisplayList *list) const
{
    if (!glyphMode) AppendOutlineItems(design, list, true);
    StructureNode::BuildPathItems(design, list);
}

void IntegralNode::AppendOutlineItems(const Design *design, DisplayList *list, bool fill) const
{
    // Each outline is added only when the sign choice asks for it. Its curve count is set during
    // layout, so a node that was never laid out adds no curves.
    AppendOutlineItem(design, list, signCurveCount, signOutline, fill);
    if (loop) AppendOutlineItem(design, list, loopCurveCount, loopOutline, fill);
    if (arrow) AppendOutlineItem(design, list, arrowCurveCount, arrowOutline, fill);
    if (dots) AppendOutlineItem(design, list, dotCurveCount, dotOutline, fill);
}

void IntegralNode::LayoutBeforeChildren(const Design *design)
{
    // Limits use 'scl0' at script depth 0 and 'scl1' deeper. Inline limits align left beside the
    // sign; stacked limits are centred.
    float factor = GetGroupParam(design, kIntegralKind, scriptDepth == 0 ? 'scl0' : 'scl1');
    for (GroupNode *limit : {GetLower(), GetUpper()})
    {
        if (limit == nullptr) continue;
        SetSlotScale(limit, factor, 1, scriptDepth);
        limit->defaultAlignment = inlineLimits ? kAlignLeft : kAlignCentre;
    }
    SetOperatorBodyRowEnd(this, GetBody());
}

void IntegralNode::ChooseSign()
{
    // Every field is reset to a single font glyph first. A "kg" node, or a code point missing from
    // kDrawnSigns, keeps exactly that.
    signCount = 1;
    glyphMode = true;
    loop = false;
    arrow = false;
    clockwise = false;
    dots = false;
    if (keepGlyph) return;
    // The loop has no break, but each code point appears once in the table, so at most one row
    // applies. For example, 0x2232 gives one sign with a loop and a clockwise arrow.
    for (const auto &row : kDrawnSigns)
    {
        if (row.codePoint != codePoint) continue;
        glyphMode = false;
        signCount = row.count;
        loop = row.loop;
        arrow = row.arrow != 0;
        clockwise = row.arrow == 2;
        dots = row.dots;
    }
}

void IntegralNode::LayoutAfterChildren(const Design *design)
{
    ChooseSign();
    // The glyph is laid out only when no row chose a drawn sign.
    if (glyphMode) glyph.Layout(design, *this, codePoint, kIntegralStyle);
}

bool IntegralNode::HasVariant() const
{
    return true;
}

void IntegralNode::CycleVariant()
{
    StepOperatorVariant(&small, &inlineLimits);
}

GroupNode *IntegralNode::GetGroupAbove(const GroupNode *group) const
{
    // Only the lower limit has a group above it, the upper limit. The body and all other groups
    // return null, so moving up leaves the node.
    return (group != nullptr && group == GetLower()) ? GetUpper() : nullptr;
}

GroupNode *IntegralNode::GetGroupBelow(const GroupNode *group) const
{
    return (group != nullptr && group == GetUpper()) ? GetLower() : nullptr;
}

void IntegralNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    // The reader makes \int with limits above and below, every other command with limits beside. The
    // signs without a name are the character as an operator (\mathop{\unicode{x2232}}), as esint's are made.
    OperatorCommandText text;
    const char *command = GetIntegralCommand(codePoint, &text);
    // The fourth argument is true for every command except \int, which asks for the limits to be
    // placed beside the sign.
    WriteIntegralLatex(command, small, inlineLimits, std::strcmp(command, "int") != 0, GetLower(), GetUpper(), GetBody(),
                       state, output);
}

bool IntegralNode::IsLatexSpacedFromInner() const
{
    // The body is written braced (an ordinary atom) or, a lone function name, bare (an operator):
    // TeX spaces either from an inner formula after it.
    return true;
}

void IntegralNode::WriteMathML(MathWriterState *state, TextString *output) const
{
    // The private dotted sign is written as the characters it draws.
    const char *signText = codePoint == kDotsIntegralCodePoint ? "\u222B\u22EF\u222B" : nullptr;
    WriteOperatorMathML(codePoint, small, inlineLimits, GetLower(), GetUpper(), GetBody(), state, output, signText);
}

}  // namespace oq
