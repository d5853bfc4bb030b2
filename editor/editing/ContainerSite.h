#pragma once

namespace oq {

// The container's side of the embedded equation object, as the editor tells it about its window.
class ContainerSite
{
public:
    virtual ~ContainerSite() = default;
    // The object's window was shown (true) or hidden (false).
    virtual void OnShowWindow(bool shown) = 0;
};

}  // namespace oq
