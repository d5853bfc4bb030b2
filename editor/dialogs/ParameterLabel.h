#pragma once

#include "editor/platform/TextWidget.h"

namespace oq {

// The label of a design dialog's parameter row: a press anywhere on the row before its field
// reports 'wgac', so that the dialog focuses the row's field.
class ParameterLabel : public TextWidget
{
public:
    // The row reaches from the label's start to the field, `reach` points to the right.
    ParameterLabel(Font *face, const TextLayoutState *state, const char *label, const Point2D &localPosition,
                   float reach, float snap);

    // The row's band: its reach across, 16 points above the baseline to 8 below.
    uint32_t HitTest(const Point2D &localPoint) override;
    void HandleMouseEvent(const UIEvent &event) override;

    float reach;
};

}  // namespace oq
