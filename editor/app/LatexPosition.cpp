/*
 * Records where the reader stood as an anchor (node and index) and later turns it back into a
 * caret, or measures how far the caret has moved since. Positions are kept in content units: bytes
 * inside a symbol run, and 1 for any other node. Capture and resolve both treat a run's start as
 * the end of the node before it, so a position taken there still resolves when that run changes.
 */
#include "editor/app/LatexPosition.h"

#include "editor/document/MathNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/CaretRules.h"

#include <limits>

namespace oq {

namespace {

// A run weighs its byte length and any other node weighs 1, which is the unit that limits are
// counted in.
int32_t GetContentWeight(const MathNode *node)
{
    if (node->GetKind() == kSymbolRunKind) return static_cast<const SymbolRunNode *>(node)->text.GetLength();
    return 1;
}

// The caret's index in its node, within the node's content: a run's byte index, 0 on other nodes.
int32_t ClampIndex(const MathNode *node, int32_t index)
{
    if (node->GetKind() != kSymbolRunKind) return 0;
    const int32_t length = GetContentWeight(node);
    return index < 0 ? 0 : index > length ? length : index;
}

// How much of the node's content lies after the position in it.
int32_t GetContentAfter(const MathNode *node, int32_t index)
{
    return node->GetKind() == kSymbolRunKind ? GetContentWeight(node) - ClampIndex(node, index) : 0;
}

}  // namespace

LatexPosition CaptureLatexPosition(const CaretPosition &position)
{
    LatexPosition result;
    MathNode *node = position.node;
    // A node with no parent gives an empty position, which later resolves to false and measures
    // -1.
    if (node == nullptr || node->GetSuperMathNode() == nullptr) return result;
    int32_t index = ClampIndex(node, position.index);
    // A run's start is the end of the node before it.
    if (node->GetKind() == kSymbolRunKind && index == 0 && node->GetPreviousMathNode() != nullptr)
    {
        node = node->GetPreviousMathNode();
        index = ClampIndex(node, node->GetEndIndex());
    }
    result.anchor.Set(node, index);
    return result;
}

bool ResolveLatexPosition(const LatexPosition &position, MathNode *container, CaretPosition *result)
{
    DocumentNode *anchor = position.anchor.Get();
    MathNode *node = anchor != nullptr ? anchor->GetMathNode() : nullptr;
    // The anchor must still stand directly in the container; otherwise the position is lost.
    if (node == nullptr || container == nullptr || node->GetSuperMathNode() != container) return false;
    if (node->GetKind() != kSymbolRunKind)
    {
        *result = {node, node->GetEndIndex()};
        return true;
    }
    // The run may have shrunk since capture, so an index beyond its length fails.
    if (position.anchor.GetIndex() > GetContentWeight(node)) return false;
    MathNode *previous = node->GetPreviousMathNode();
    if (position.anchor.GetIndex() == 0 && previous != nullptr)
        *result = {previous, previous->GetEndIndex()};
    else
        *result = {node, SnapCaretIndex(node, position.anchor.GetIndex())};
    return true;
}

// Walks back from the caret's node to the anchor, adding weights. It returns -1 if the distance
// passes the limit, if stop or the start of the row is reached first, or if the caret lies before
// the anchor in the same node. For example, an anchor at index 1 of run "ab" with the caret in the
// next node (not a run) gives 1 plus 2-1, which is 2.
int32_t MeasureLatexPositionBack(const LatexPosition &position, const CaretPosition &caret, int32_t limit,
                                 const MathNode *stop)
{
    const DocumentNode *anchor = position.anchor.Get();
    const MathNode *node = caret.node;
    if (anchor == nullptr || node == nullptr) return -1;
    if (node == anchor)
    {
        const int32_t distance = ClampIndex(node, caret.index) - position.anchor.GetIndex();
        return distance >= 0 && distance <= limit ? distance : -1;
    }
    // The caret's own node counts its bytes before the caret if it is a run, and 1 otherwise.
    int32_t distance = node->GetKind() == kSymbolRunKind ? ClampIndex(node, caret.index) : 1;
    for (;;)
    {
        // The stop node is checked before stepping past it, so the anchor is never searched for
        // beyond it.
        if (node == stop) return -1;
        node = node->GetPreviousMathNode();
        if (node == nullptr || distance > limit) return -1;
        if (node == anchor)
        {
            distance += GetContentAfter(node, position.anchor.GetIndex());
            return distance <= limit ? distance : -1;
        }
        distance += GetContentWeight(node);
    }
}

// A limit of 0 is met only when the caret is in the anchor's node at the anchor's index.
bool IsLatexPositionAt(const LatexPosition &position, const CaretPosition &caret)
{
    return MeasureLatexPositionBack(position, caret, 0, nullptr) == 0;
}

}  // namespace oq
