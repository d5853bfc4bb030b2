// The math node base: its properties, the three layout passes and the default operations.
#include "editor/document/MathNode.h"

#include "base/Memory.h"

#include "editor/document/GroupNode.h"
#include "editor/document/PropertyListWriter.h"
#include "editor/fonts/Design.h"

#include <cmath>
#include <cstring>

#include <algorithm>

namespace oq {

// Each math node starts in the equation family with its flag set, which is what GetMathNode and
// FromStructure test.
MathNode::MathNode(uint32_t kind) : DocumentNode(kind)
{
    baseStructureType = kEquationNodeFamily;
    mathNodeFlag = true;
}

// Only "as", "ax" and "ay" are copied; sizeFactor, scriptStep, rowIndex and all layout results
// take their defaults.
MathNode::MathNode(const MathNode &node)
    : DocumentNode(node), scale(node.scale), offsetX(node.offsetX), offsetY(node.offsetY)
{
    mathNodeFlag = true;
}

// From here on the node is no math node, as a dynamic cast would answer.
MathNode::~MathNode() { mathNodeFlag = false; }

bool MathNode::CheckProperty(KettricDocument *, const TextString &identifier, KettricDataType *type, void **storage)
{
    float *destination = nullptr;
    if (std::strcmp(identifier, "as") == 0) destination = &scale;
    else if (std::strcmp(identifier, "ax") == 0) destination = &offsetX;
    else if (std::strcmp(identifier, "ay") == 0) destination = &offsetY;
    // An unknown identifier returns false and leaves type and storage untouched.
    if (destination == nullptr) return false;
    *type = 'FLOT';
    *storage = destination;
    return true;
}

bool MathNode::CheckSubstructure(KettricDocument *, KettricStructure *structure)
{
    return FromStructure(structure) != nullptr;
}

KettricResult MathNode::ResolveData(KettricDocument *document)
{
    KettricResult result = DocumentNode::ResolveData(document);
    // A zero, negative or huge size would make every length of the subtree zero or unbounded.
    if (!(scale >= kMinNodeScale && scale <= kMaxNodeScale)) scale = 1.0f;
    offsetX = FiniteOrDefault(offsetX, 0.0f);
    offsetY = FiniteOrDefault(offsetY, 0.0f);
    return result;
}

void MathNode::WriteMathProperties(PropertyListWriter *writer) const
{
    // A NaN differs from every default, so it is written.
    if (!(scale == 1.0f)) writer->WriteFloat("as", scale);
    // Offsets are written only when they are non-zero; -0.0 compares equal to 0, so it is not
    // written.
    if (!(offsetX == 0.0f)) writer->WriteFloat("ax", offsetX);
    if (!(offsetY == 0.0f)) writer->WriteFloat("ay", offsetY);
}

bool MathNode::WriteKettricProperties(TextBuffer *buffer) const
{
    PropertyListWriter writer(buffer);
    WriteMathProperties(&writer);
    return writer.Opened();
}

MathNode *MathNode::GetSuperMathNode() const
{
    return FromStructure(GetSuperStructure());
}

MathNode *MathNode::GetFirstMathSubnode() const
{
    // Non-math structures such as placeholders are skipped, so only math subnodes are returned.
    for (KettricStructure *s = GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
    {
        if (MathNode *node = FromStructure(s)) return node;
    }
    return nullptr;
}

MathNode *MathNode::GetLastMathSubnode() const
{
    for (KettricStructure *s = GetLastSubnodeStructure(); s != nullptr; s = s->GetPreviousStructure())
    {
        if (MathNode *node = FromStructure(s)) return node;
    }
    return nullptr;
}

MathNode *MathNode::GetNextMathNode() const
{
    for (KettricStructure *s = GetNextStructure(); s != nullptr; s = s->GetNextStructure())
    {
        if (MathNode *node = FromStructure(s)) return node;
    }
    return nullptr;
}

MathNode *MathNode::GetPreviousMathNode() const
{
    for (KettricStructure *s = GetPreviousStructure(); s != nullptr; s = s->GetPreviousStructure())
    {
        if (MathNode *node = FromStructure(s)) return node;
    }
    return nullptr;
}

GroupNode *MathNode::GetEnclosingGroup() const
{
    // The search starts at the super node, so the node itself is never returned even when it is a
    // group.
    for (MathNode *node = GetSuperMathNode(); node != nullptr; node = node->GetSuperMathNode())
    {
        if (node->GetKind() == kGroupKind) return static_cast<GroupNode *>(node);
    }
    return nullptr;
}

float MathNode::GetEm(const Design *design) const
{
    // With a base size of 18 and an effective scale of 0.5, one em is 9 and one mu is 0.5.
    return design->GetBaseFontSize() * effectiveScale;
}

void MathNode::Layout(const Design *design)
{
    // At the session end, or out of memory, the passes stop early; the caller then draws nothing
    // from the layout.
    ScalePass(design);
    if (ScopedWorkStopped()) return;
    MeasurePass(design);
    if (ScopedWorkStopped()) return;
    PlacePass(design);
}

void MathNode::ScalePass(const Design *design)
{
    // Runs top-down, so the super node's effective scale is already final; for example, scale 2
    // times sizeFactor 0.7 times a parent's 0.5 gives 0.7.
    effectiveScale = scale * sizeFactor;
    scriptDepth = scriptStep;
    if (MathNode *super = GetSuperMathNode())
    {
        effectiveScale *= super->effectiveScale;
        int32_t depth = int32_t(scriptStep) + int32_t(super->scriptDepth);
        // The depth saturates at 255 instead of wrapping the uint8_t.
        scriptDepth = uint8_t(depth < 255 ? depth : 255);
    }
    // The clamp applies after the multiplication, so deep nesting stays inside [1/4096, 64].
    effectiveScale = std::clamp(effectiveScale, kMinLayoutScale, kMaxLayoutScale);
    LayoutBeforeChildren(design);
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr && !ScopedWorkStopped();
         node = node->GetNextMathNode())
        node->ScalePass(design);
    // LayoutAfterChildren sees every subnode already scaled and hooked.
    LayoutAfterChildren(design);
}

void MathNode::MeasurePass(const Design *design)
{
    position = Point2D(0.0f, 0.0f);
    // Top-level nodes stay at the origin. Others default to following the previous sibling at its
    // x plus width, on its y.
    if (GetSuperMathNode() != nullptr)
    {
        // That sibling's width comes from its own Measure; AdjustAfterSiblings has not yet run on
        // it.
        if (const MathNode *previous = GetPreviousMathNode())
            position = Point2D(previous->position.x + previous->width, previous->position.y);
    }
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr && !ScopedWorkStopped();
         node = node->GetNextMathNode())
        node->MeasurePass(design);
    // AdjustAfterSiblings runs only after every subnode is measured, and without the stop check,
    // so each sees all its siblings' sizes. The node's own Measure then sees the adjusted
    // subnodes.
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        node->AdjustAfterSiblings(design);
    Measure(design);
}

void MathNode::PlacePass(const Design *design)
{
    // The offsets use 1/18 of the base font size, not the node's effective scale; at base 18, an
    // "ax" of 3 moves the node 3 units.
    float unit = design->GetBaseFontSize() / 18.0f;
    absolutePosition = Point2D(position.x + offsetX * unit, position.y + offsetY * unit);
    // Runs top-down, so the super node's absolute position is already final when it is added here.
    if (const MathNode *super = GetSuperMathNode())
    {
        absolutePosition.x += super->absolutePosition.x;
        absolutePosition.y += super->absolutePosition.y;
    }
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr && !ScopedWorkStopped();
         node = node->GetNextMathNode())
        node->PlacePass(design);
    // FinishPlacement runs after every subnode has its absolute position.
    FinishPlacement(design);
}

void MathNode::LayoutBeforeChildren(const Design *)
{
}

void MathNode::LayoutAfterChildren(const Design *)
{
}

void MathNode::Measure(const Design *)
{
}

void MathNode::AdjustAfterSiblings(const Design *)
{
}

void MathNode::FinishPlacement(const Design *)
{
}

void MathNode::SetColor(const NodeColor &color, bool recursive)
{
    // Without the recursive flag the base does nothing; kinds that hold a colour override this.
    if (!recursive) return;
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        node->SetColor(color, true);
}

bool MathNode::HasVariant() const
{
    return false;
}

void MathNode::CycleVariant()
{
}

GroupNode *MathNode::GetFirstGroup() const
{
    return nullptr;
}

GroupNode *MathNode::GetLastGroup() const
{
    return nullptr;
}

GroupNode *MathNode::GetPreviousGroup(const GroupNode *) const
{
    return nullptr;
}

GroupNode *MathNode::GetNextGroup(const GroupNode *) const
{
    return nullptr;
}

GroupNode *MathNode::GetGroupAbove(const GroupNode *) const
{
    return nullptr;
}

GroupNode *MathNode::GetGroupBelow(const GroupNode *) const
{
    return nullptr;
}

int32_t MathNode::GetFirstStepIndex() const
{
    return 0;
}

int32_t MathNode::GetEndIndex() const
{
    return 0;
}

// By default a node takes part in spacing; kinds override this to opt out.
bool MathNode::TakesPartInSpacing() const
{
    return true;
}

bool MathNode::IsOneLatexLine() const
{
    return false;
}

bool MathNode::IsLatexSpacedFromInner() const
{
    return false;
}

void MathNode::OnReparented()
{
}

void MathNode::WriteSubnodesLatex(MathWriterState *state, TextString *output) const
{
    // Subnodes write in subnode order and share the state, so each sees the style and control-word
    // state left by the one before it.
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        node->WriteLatex(state, output);
}

void MathNode::WriteSubnodesMathML(MathWriterState *state, TextString *output) const
{
    for (MathNode *node = GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
        node->WriteMathML(state, output);
}

void MathNode::WriteLatex(MathWriterState *state, TextString *output) const
{
    WriteSubnodesLatex(state, output);
}

void MathNode::WriteMathML(MathWriterState *state, TextString *output) const
{
    WriteSubnodesMathML(state, output);
}

}  // namespace oq
