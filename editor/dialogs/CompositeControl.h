#pragma once

#include "editor/platform/EventObserver.h"

#include <cstdint>

namespace oq {

class Widget;

// The event of a composite's change notice: notices carry no event type.
constexpr uint32_t kCompositeChanged = 0;

// A control made of several widgets that a dialog embeds: not a widget but a small object the
// dialog owns. Its widgets are appended to the parent (the dialog's tree owns them) and report to
// the composite's own observer; the composite reports changes to the observer its link points at,
// as the sender, with kCompositeChanged. The dialog reads its value at OK.
class CompositeControl : public EventLink
{
public:
    CompositeControl();
    // Unlinks its widgets from its observer and itself from the dialog's observer.
    ~CompositeControl() override;

    // The change notice: the attached observer hears (this composite, kCompositeChanged); false
    // when none is attached.
    bool Send(uint32_t event) override;

protected:
    // What the child widgets report.
    virtual void HandleWidgetEvent(EventLink *sender, uint32_t event) = 0;

    EventObserver observer;
};

}  // namespace oq
