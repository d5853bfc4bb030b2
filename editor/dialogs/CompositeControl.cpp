/*
 * Sets up the composite's own observer to call HandleWidgetEvent, unlinks widgets and the dialog's
 * observer on destruction, and forwards every notice as kCompositeChanged.
 */
#include "editor/dialogs/CompositeControl.h"

namespace oq {

CompositeControl::CompositeControl() : observer(this, ObserverHandler<&CompositeControl::HandleWidgetEvent>) {}

CompositeControl::~CompositeControl()
{
    observer.ClearLinks();
    SetObserver(nullptr);
}

bool CompositeControl::Send(uint32_t /*event*/)
{
    EventObserver *target = GetObserver();
    if (target == nullptr) return false;
    target->Notify(this, kCompositeChanged);
    return true;
}

}  // namespace oq
