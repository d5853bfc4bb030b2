/*
 * A text label that works as a control: HitTest answers 'intr' for points with x between 0 and
 * reach and y between -16 and 8, and 0 elsewhere. An 'lmdn' mouse event makes it send 'wgac'.
 */
#include "editor/dialogs/ParameterLabel.h"

namespace oq {

ParameterLabel::ParameterLabel(Font *face, const TextLayoutState *state, const char *label,
                               const Point2D &localPosition, float reach, float snap)
    : TextWidget('text', face, state, label, localPosition, Vector2D(0.0F, 0.0F), snap), reach(reach)
{
    Enable();
}

uint32_t ParameterLabel::HitTest(const Point2D &p)
{
    return p.x > 0.0F && p.x < reach && p.y > -16.0F && p.y < 8.0F ? 'intr' : 0;
}

void ParameterLabel::HandleMouseEvent(const UIEvent &event)
{
    if (event.type == 'lmdn') Send('wgac');
}

}  // namespace oq
