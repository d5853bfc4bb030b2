/*
 * Keeps a registry of windows keyed by handle, each with its dialog, owner, enabled flag and focus
 * flag. It also holds the process-wide window system pointer that worker threads read.
 * ReportToUser shows a message through the window system when one is set, and otherwise prints it
 * to stderr. FindInnermostDialog follows owner links through the registry to the deepest dialog.
 */
#include "editor/platform/WindowSystem.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace oq {

namespace {
// Read by PushWakeEvent from worker threads.
std::atomic<WindowSystem *> theWindowSystem{nullptr};
}

// The acquire load pairs with the release store, so a thread that sees the pointer also sees the
// system as it was set up before the store.
WindowSystem *GetWindowSystem() { return theWindowSystem.load(std::memory_order_acquire); }
void SetWindowSystem(WindowSystem *system) { theWindowSystem.store(system, std::memory_order_release); }

void ReportToUser(const char *text)
{
    if (WindowSystem *system = GetWindowSystem())
        system->ShowMessage("Orlendo Quist", text);
    else
        std::fprintf(stderr, "%s\n", text);
}

void WindowSystem::RegisterWindow(WindowHandle window, DialogWindow *dialog, WindowHandle owner)
{
    // Handle 0 is never registered; registering a handle again replaces its entry, and new entries
    // start enabled and unfocused.
    if (window != 0) windows[window] = Entry{dialog, owner, true, false};
}

void WindowSystem::UnregisterWindow(WindowHandle window) { windows.erase(window); }

void WindowSystem::EnableWindow(WindowHandle window, bool enable)
{
    // Unknown handles are ignored.
    auto found = windows.find(window);
    if (found != windows.end()) found->second.enabled = enable;
}

bool WindowSystem::IsWindowEnabled(WindowHandle window) const
{
    auto found = windows.find(window);
    return found != windows.end() && found->second.enabled;
}

DialogWindow *WindowSystem::FindDialog(WindowHandle window) const
{
    auto found = windows.find(window);
    return found != windows.end() ? found->second.dialog : nullptr;
}

DialogWindow *WindowSystem::FindInnermostDialog(WindowHandle window) const
{
    // A chain is at most as long as the registry: a cycle of owners cannot hold the search.
    DialogWindow *dialog = nullptr;
    // Example: if M owns dialog A and A owns dialog B, starting from M finds A and then B, and
    // returns B.
    for (size_t step = 0; step < windows.size(); ++step)
    {
        auto over = std::find_if(windows.begin(), windows.end(), [window](const auto &entry) {
            return entry.second.dialog != nullptr && entry.second.owner == window;
        });
        // A window that owns no dialog ends the walk; from the start this returns nullptr.
        if (over == windows.end()) break;
        dialog = over->second.dialog;
        window = over->first;
    }
    return dialog;
}

void WindowSystem::SetWindowFocused(WindowHandle window, bool focused)
{
    auto found = windows.find(window);
    if (found != windows.end()) found->second.focused = focused;
}

bool WindowSystem::AnyWindowFocused() const
{
    for (const auto &entry : windows)
    {
        // Any single focused entry is enough.
        if (entry.second.focused) return true;
    }
    return false;
}

}  // namespace oq
