#include "editor/app/LatexPosition.h"

#include "editor/document/MathNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/CaretRules.h"

namespace oq {

namespace {

int32_t GetContentWeight(const MathNode *node)
{
    if (node->GetKind() == kSymbolRunKind) return static_cast<const SymbolRunNode *>(node)->text.GetLength();
    return 1;
}

}  // namespace

LatexPosition CaptureLatexPosition(const CaretPosition &position)
{
    LatexPosition result;
    const MathNode *node = position.node;
    const MathNode *container = node != nullptr ? node->GetSuperMathNode() : nullptr;
    if (container == nullptr) return result;
    int32_t offset = 0;
    for (const MathNode *at = container->GetFirstMathSubnode(); at != nullptr; at = at->GetNextMathNode())
    {
        int32_t weight = GetContentWeight(at);
        if (at == node)
        {
            if (node->GetKind() == kSymbolRunKind)
                weight = position.index < 0 ? 0 : position.index > weight ? weight : position.index;
            result.container = container;
            result.offset = offset + weight;
            return result;
        }
        offset += weight;
    }
    return result;
}

bool ResolveLatexPosition(const LatexPosition &position, MathNode *container, CaretPosition *result)
{
    if (position.container == nullptr || container == nullptr || position.container != container) return false;
    int32_t offset = 0;
    for (MathNode *at = container->GetFirstMathSubnode(); at != nullptr; at = at->GetNextMathNode())
    {
        int32_t weight = GetContentWeight(at);
        if (position.offset <= offset + weight)
        {
            if (at->GetKind() == kSymbolRunKind)
            {
                int32_t index = position.offset - offset;
                MathNode *previous = at->GetPreviousMathNode();
                // A run's start is the end of the node before it.
                if (index == 0 && previous != nullptr)
                    *result = {previous, previous->GetEndIndex()};
                else
                    *result = {at, SnapCaretIndex(at, index)};
            }
            else
            {
                *result = {at, at->GetEndIndex()};
            }
            return true;
        }
        offset += weight;
    }
    return false;
}

}  // namespace oq
