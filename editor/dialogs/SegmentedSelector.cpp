/*
 * Builds three adjacent picture buttons inside a parent widget and keeps one value chosen from
 * three. Each button reports to the selector's observer. A 'wgac' from one of them sets the value,
 * releases the other two and sends kCompositeChanged to whoever observes the composite.
 */
#include "editor/dialogs/SegmentedSelector.h"

#include "editor/editing/Editor.h"
#include "editor/platform/PictureButton.h"

namespace oq {

namespace {

constexpr float kSegmentSize = 20.0F;
constexpr float kOuterCornerRadius = 4.0F;

}  // namespace

// Without an editor this returns null, and the buttons are then built with a null icon file.
GlyphTexturePair *GetToolIcons() { return TheEditor != nullptr ? TheEditor->panel.toolIcons : nullptr; }

SegmentedSelector::SegmentedSelector(Widget *parent, const Point2D &position, uint32_t initialValue,
                                     const int32_t icons[3], const uint32_t values[3], int32_t mode)
    : value(initialValue)
{
    // Left: rounded on the two left corners; middle: square; right: the two right corners.
    static const int32_t cornerKinds[kButtonCount] = {1, 0, 2};
    static const float radii[kButtonCount] = {kOuterCornerRadius, 0.0F, kOuterCornerRadius};
    GlyphTexturePair *iconFile = GetToolIcons();
    for (int32_t i = 0; i < kButtonCount; ++i)
    {
        buttonValues[i] = values[i];
        // The buttons sit at position.x + 20 * i. With position.x = 50 they start at 50, 70 and
        // 90, making a gapless strip 60 points wide.
        buttons[i] = new PictureButton(iconFile, icons[i], Point2D(position.x + kSegmentSize * float(i), position.y),
                                       Vector2D(kSegmentSize, kSegmentSize), radii[i], mode, cornerKinds[i],
                                       values[i] == initialValue);
        buttons[i]->SetObserver(&observer);
        parent->AppendSubnode(buttons[i]);
    }
}

int32_t SegmentedSelector::FindButton(EventLink *sender) const
{
    for (int32_t i = 0; i < kButtonCount; ++i)
    {
        if (sender == buttons[i]) return i;
    }
    return -1;
}

void SegmentedSelector::HandleWidgetEvent(EventLink *sender, uint32_t event)
{
    int32_t index = FindButton(sender);
    // Events from unknown senders, and any event other than 'wgac', leave the value and the
    // buttons unchanged.
    if (index < 0 || event != 'wgac') return;
    value = buttonValues[index];
    for (int32_t i = 0; i < kButtonCount; ++i)
    {
        // The button just pressed is left as it is; only the other two are released.
        if (i != index) buttons[i]->Unpress();
    }
    Send(kCompositeChanged);
}

}  // namespace oq
