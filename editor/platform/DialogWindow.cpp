#include "editor/platform/DialogWindow.h"

#include "base/Memory.h"
#include "base/TextUtils.h"
#include "editor/platform/UndrawnFrames.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace oq {

const float kDialogClearColor[4] = {0.955973F, 0.955973F, 0.955973F, 1.0F};

namespace {

DialogFrameObserver frameObserver = nullptr;

// A dialog refused for memory: the user is told, and knows memory is short.
void TellDialogMemory() { GetUndrawnFrames().Tell(kDialogMemoryMessage, true, &ReportToUser); }

// One entry of the deferred-close list.
struct DeferredClose
{
    Link<DialogWindow> link;
};

std::vector<std::unique_ptr<DeferredClose>> &DeferredCloses()
{
    static std::vector<std::unique_ptr<DeferredClose>> list;
    return list;
}

}  // namespace

void CutDialogTitle(const char *title, char *buffer)
{
    int32_t units = 0;
    int32_t size = 0;
    while (title && *title)
    {
        uint32_t codePoint = 0;
        int32_t length = DecodeUtf8(title, &codePoint);
        if (codePoint == 0) break;
        int32_t need = codePoint > 0xFFFF ? 2 : 1;
        if (units + need > 255) break;
        size += EncodeUtf8(buffer + size, codePoint);
        units += need;
        title += length;
    }
    buffer[size] = 0;
}

DialogWindow::DialogWindow(WindowHandle ownerWindow, const char *title, int32_t clientWidth, int32_t clientHeight)
    : WindowWidget({0.0F, 0.0F}, {0.0F, 0.0F}), width(float(clientWidth)), height(float(clientHeight)),
      owner(ownerWindow), graphicsRefusalsAtStart(GraphicsMemoryRefusals())
{
    WindowSystem *system = GetWindowSystem();
    // Without memory for the driver its window and GPU objects would end the program.
    const bool memoryFits = GraphicsMemoryFits();
    system->EnableWindow(owner, false);

    float dpi = system->GetDpi();
    pixelWidth = int32_t(uint32_t(width * dpi / 72.0F));
    pixelHeight = int32_t(uint32_t(height * dpi / 72.0F));

    WindowRect ownerRect;
    if (!system->GetWindowRect(owner, &ownerRect)) ownerRect = WindowRect{};
    WindowRect client;
    client.left = (ownerRect.left + ownerRect.right - pixelWidth) >> 1;
    client.top = (ownerRect.top + ownerRect.bottom - pixelHeight) >> 1;
    client.right = client.left + pixelWidth;
    client.bottom = client.top + pixelHeight;

    char cutTitle[kDialogTitleBytes];
    CutDialogTitle(title, cutTitle);
    // A dialog refused for memory makes no window: none is left on the screen.
    if (memoryFits) window = system->CreatePopupWindow(owner, cutTitle, client);
    if (window != 0) system->RegisterWindow(window, this, owner);

    pointsPerPixel = 72.0F / dpi;
    float hw = float(pixelWidth) * pointsPerPixel * 0.5F;
    float hh = float(pixelHeight) * pointsPerPixel * 0.5F;
    projection.Set(1.0F / hw, 0.0F, 0.0F, -1.0F,
                   0.0F, -1.0F / hh, 0.0F, 1.0F,
                   0.0F, 0.0F, 0.5F, 0.5F,
                   0.0F, 0.0F, 0.0F, 1.0F);

    Renderer *renderer = GetRenderer();
    open = memoryFits && window != 0 && renderer != nullptr &&
           target.Create(*renderer, system->GetTargetWindow(window), pixelWidth, pixelHeight, kDialogClearColor);
    if (!open)
    {
        // Creators add widgets and make the dialog their popup without checking: keep the owner
        // usable and close the dialog at the next turn.
        system->EnableWindow(owner, true);
        if (memoryFits)
            system->ShowMessage("Error", "A dialog window could not be opened.");
        else
            TellDialogMemory();
        DeferDialogClose(this);
    }
}

bool DialogWindow::CloseIfBuiltShort()
{
    if (drawn || GraphicsMemoryRefusals() == graphicsRefusalsAtStart) return false;
    RequestClose();
    return true;
}

bool DialogWindow::LeaveRegistry()
{
    WindowSystem *system = GetWindowSystem();
    // An owner dialog that has since linked another child stays disabled until that child goes.
    DialogWindow *ownerDialog = system->FindDialog(owner);
    DialogWindow *ownerChild = ownerDialog != nullptr ? ownerDialog->GetChildDialog() : nullptr;
    const bool freed = ownerChild == nullptr || ownerChild == this;
    if (freed) system->EnableWindow(owner, true);
    if (window != 0) system->UnregisterWindow(window);
    return freed;
}

void DialogWindow::RequestClose()
{
    if (closing) return;
    closing = true;
    open = false;
    ownerFreed = LeaveRegistry();
    WindowSystem *system = GetWindowSystem();
    if (window != 0)
    {
        system->HideWindow(window);
        // The keyboard goes back to the owner: the server may leave it with no window once the
        // focused one is hidden.
        if (ownerFreed && system->IsRegistered(owner)) system->RaiseWindow(owner);
    }
    DeferDialogClose(this);
}

DialogWindow::~DialogWindow()
{
    target.Release();
    WindowSystem *system = GetWindowSystem();
    if (!closing) ownerFreed = LeaveRegistry();
    if (window != 0)
    {
        system->DestroyWindow(window);
        if (!closing && ownerFreed && system->IsRegistered(owner)) system->RaiseWindow(owner);
        // The widget tree releases its GPU objects below: the context must be current for that.
        system->RestoreContext();
    }
    // A linked child would stay open with nothing to drive it: it closes at the next turn.
    if (DialogWindow *child = childDialog.GetTarget()) DeferDialogClose(child);
    childDialog.SetTarget(nullptr);
}

void DialogWindow::SetChildDialog(DialogWindow *child)
{
    childDialog.SetTarget(child);
    if (Widget *hovered = hoverLink.GetTarget())
    {
        hoverLink.SetTarget(nullptr);
        hovered->HoverEnd();
    }
    if (Widget *captured = captureLink.GetTarget())
    {
        // The widget gets no release: it must not go on dragging on the next hover.
        captured->SetWidgetFlags(captured->GetWidgetFlags() & ~kWidgetCaptured);
        captureLink.SetTarget(nullptr);
    }
}

void DialogWindow::Update(uint64_t now, uint64_t *nextDeadline, uint32_t blinkInterval)
{
    if (DialogWindow *child = childDialog.GetTarget())
    {
        child->Update(now, nextDeadline, blinkInterval);
        return;
    }
    WindowWidget::Update(now, nextDeadline, blinkInterval);
}

bool DialogMemoryFits()
{
    if (GraphicsMemoryFits()) return true;
    TellDialogMemory();
    return false;
}

void RenderDialogChain(DialogWindow *first)
{
    UndrawnFrames &undrawn = GetUndrawnFrames();
    undrawn.BeginDialogPass();
    bool builtShort = false;
    for (DialogWindow *dialog = first; dialog; dialog = dialog->GetChildDialog())
    {
        if (!dialog->IsRedrawNeeded() || !dialog->IsOpen()) continue;
        if (dialog->CloseIfBuiltShort())
        {
            builtShort = true;
            continue;
        }
        // A refused frame keeps the redraw flag: the next turn tries again. A dialog never drawn
        // closes instead, told as one that could not be built: an empty window would stand in front
        // of its owner, taking keys the user cannot see the answer to.
        const bool roomHeld = HoldsMemoryRoom();
        if (!GraphicsMemoryFits())
        {
            if (dialog->drawn)
            {
                undrawn.DialogFrameSkipped();
            }
            else
            {
                dialog->RequestClose();
                builtShort = true;
            }
            continue;
        }
        const bool memoryBack = roomHeld && HoldsMemoryRoom();
        if (!dialog->target.BeginFrame()) continue;
        dialog->drawn = true;
        GetRenderer()->SetScissor(0, 0, dialog->pixelWidth, dialog->pixelHeight);
        dialog->UpdatePosition();
        if ((dialog->GetWidgetFlags() & kWidgetHidden) == 0)
        {
            dialog->Render(dialog->projection);
            for (Widget *widget = dialog->GetFirstSubwidget(); widget; widget = widget->GetNextWidget())
            {
                widget->RenderTree(dialog->projection);
            }
        }
        if (frameObserver) frameObserver(*dialog);
        dialog->target.Present();
        undrawn.DialogFrameDrawn(memoryBack);
        RenewMemoryRoom();
    }
    // Told once the chain is left: the box's wait runs loop turns.
    if (builtShort) TellDialogMemory();
}

void SetDialogFrameObserver(DialogFrameObserver observer) { frameObserver = observer; }

void DeferDialogClose(DialogWindow *dialog)
{
    auto entry = std::make_unique<DeferredClose>();
    entry->link.SetTarget(dialog);
    DeferredCloses().push_back(std::move(entry));
}

void CloseDeferredDialogs()
{
    auto &list = DeferredCloses();
    while (!list.empty())
    {
        std::unique_ptr<DeferredClose> entry = std::move(list.front());
        list.erase(list.begin());
        DialogWindow *dialog = entry->link.GetTarget();
        entry.reset();
        delete dialog;
    }
}

bool HasDeferredDialogs()
{
    for (const auto &entry : DeferredCloses())
    {
        if (entry->link.GetTarget()) return true;
    }
    return false;
}

}  // namespace oq
