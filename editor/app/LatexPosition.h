#pragma once

#include "editor/document/DocumentNode.h"
#include "editor/document/EquationDocument.h"

#include <cstdint>

namespace oq {

class MathNode;

// A caret position the LaTeX reader comes back to after editing: the node before it (a run and a
// byte index in it, or any other node, the position after it). Typing appends to a run or adds
// nodes after it, so the position survives; a node that editing destroys leaves the position unset.
// Positions are kept relative to that node and compared by walking back from the caret, so that
// keeping one costs nothing however long the row. A run's merge and split carry the position along.
struct LatexPosition
{
    NodeWatch anchor;  // null: unset; in a run its byte index, else 0
};

// The position of the caret position; unset without a node.
LatexPosition CaptureLatexPosition(const CaretPosition &position);
// The caret position of the remembered one when it lies in the container (a live group or
// phantom): its node and an index on a character boundary. False when the position is unset,
// belongs to another container or lies past its run's text.
bool ResolveLatexPosition(const LatexPosition &position, MathNode *container, CaretPosition *result);
// How much content (a run's bytes, every other node 1) lies between the position and the caret,
// walking back from the caret in its container no further than the limit and than the stop node
// (when it is not null, which is looked at last); -1 when the position is not met there (unset,
// after the caret, elsewhere or further back).
int32_t MeasureLatexPositionBack(const LatexPosition &position, const CaretPosition &caret, int32_t limit,
                                 const MathNode *stop);
// Whether the position is the caret's.
bool IsLatexPositionAt(const LatexPosition &position, const CaretPosition &caret);

}  // namespace oq
