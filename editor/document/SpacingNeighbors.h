#pragma once

#include "editor/document/MathNode.h"

namespace oq {

// The spacing-neighbour search, which structures use to decide their outer spaces. Nodes whose
// TakesPartInSpacing answers false are skipped; nodes that pass spacing through (stacks, phantoms)
// are looked into.

// The node that ends the stretch before the node: a node, a row begin, or null. Where only the row
// start lies before an alignment mark, the mark: the node is not at the row start.
MathNode *FindPrevSpacingNeighbor(const MathNode *node);
// The node that starts the stretch after the node: a node, the next row's begin, or null.
MathNode *FindNextSpacingNeighbor(const MathNode *node);
// The spacing neighbour before a node that carries pre-scripts (lookedThrough set); the node itself
// otherwise, and null when it is none.
const MathNode *LookThroughPreScripts(const MathNode *node, bool *lookedThrough);
// The node the row's content begins with, for the row start's anchors and caret: the row begin's
// next spacing neighbour, or null when the row is empty or an alignment mark comes first.
MathNode *FindRowLeadingNeighbor(const MathNode *rowBegin);

// The outer space a structure puts before itself: none after a space, at a row start only where the
// group asks for it, none after a symbol run ending in a blank, else what the neighbour's right
// spacing leaves of the wanted space.
float GetSpaceBefore(const MathNode *node, float wanted, bool allowAtRowStart);
// The outer space after it: only a negative one before a space, none before a run beginning with a
// blank, at a row end only where the group asks for it.
float GetSpaceAfter(const MathNode *node, float wanted, bool allowAtRowEnd);

}  // namespace oq
