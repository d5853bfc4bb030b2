#pragma once

#include "base/Box2D.h"

namespace oq {

class Design;
class MathNode;

// While one lives, a frame's glyph meshes and equation paths are built only for the nodes that
// reach into its box (document points, y up): the frame covers the view and its surroundings, not
// a document far larger than the view. Windows nest; the innermost is in effect.
class FrameWindow
{
public:
    explicit FrameWindow(const Box2D &box);
    FrameWindow(const FrameWindow &) = delete;
    FrameWindow &operator=(const FrameWindow &) = delete;
    ~FrameWindow();

    // Whether the node's box, widened by a few ems for ink outside it, reaches into the window in
    // effect; always outside one.
    static bool Reaches(const MathNode *node, const Design *design);

private:
    Box2D box;
    FrameWindow *outer;
};

}  // namespace oq
