#pragma once

#include "editor/document/EquationDocument.h"

#include <cstdint>

namespace oq {

class MathNode;

// A caret position the LaTeX reader comes back to after editing: the node holding its rows and how
// much content comes before it there (a run counts its bytes, every other node 1). Typing splits,
// merges and deletes runs but keeps that count, so the position survives; the remembered node is
// never read again, and the container is only compared with live ones.
struct LatexPosition
{
    const MathNode *container = nullptr;  // null: unset
    int32_t offset = 0;
};

// The position's container and offset; unset when the position has no node or container.
LatexPosition CaptureLatexPosition(const CaretPosition &position);
// The caret position of the remembered one when it lies in the container (a live group or
// phantom): its node and an index on a character boundary. False when the position is unset,
// belongs to another container or lies past the container's content.
bool ResolveLatexPosition(const LatexPosition &position, MathNode *container, CaretPosition *result);

}  // namespace oq
