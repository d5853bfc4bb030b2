#pragma once

#include "editor/dialogs/CompositeControl.h"
#include "base/Point2D.h"

#include <cstdint>

namespace oq {

class PictureButton;
class Widget;
struct GlyphTexturePair;

// Three 20 x 20 picture buttons side by side forming one strip (rounded on the outer corners
// only), each standing for a value; the value is that of the last button pressed.
class SegmentedSelector : public CompositeControl
{
public:
    static constexpr int32_t kButtonCount = 3;

    uint32_t GetValue() const { return value; }
    PictureButton *GetButton(int32_t index) const { return buttons[index]; }

protected:
    // The button whose value equals the initial value starts pressed; none when no value does.
    SegmentedSelector(Widget *parent, const Point2D &position, uint32_t initialValue, const int32_t icons[3],
                      const uint32_t values[3], int32_t mode);

    // 'wgac' from a button: its value, the other two released, the notice. Other events: none.
    void HandleWidgetEvent(EventLink *sender, uint32_t event) override;
    // The button's index, or -1 when the sender is none of them.
    int32_t FindButton(EventLink *sender) const;

    PictureButton *buttons[kButtonCount] = {};
    uint32_t buttonValues[kButtonCount] = {};
    uint32_t value;
};

// The "Tools" icon file the editor keeps for its tool panel; null before it is loaded.
GlyphTexturePair *GetToolIcons();

}  // namespace oq
