/*
 * Shows a dialog listing the faces being imported, with one FontImportJob per face added by
 * AddFont. Update polls every job on each tick. When none is still running, it calls the
 * completion callback, then closes if all succeeded. Otherwise it relists only the failed faces
 * and turns the Stop button into Close. The button stops every job while imports run and closes
 * the window afterwards.
 */
#include "editor/fonts/FontImportWindow.h"

#include "editor/fonts/FontFaceEntry.h"
#include "editor/fonts/FontImportJob.h"
#include "editor/fonts/FontLoader.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"

namespace oq {

namespace {

constexpr int32_t kWindowWidth = 300;
constexpr int32_t kRowHeight = 20;
// The user-interface font's row of the master table.
constexpr int32_t kInterfaceFontRow = 57;

TextLayoutState MakeState(float size, TextAlignment alignment)
{
    TextLayoutState state;
    ResetTextLayoutState(&state);
    state.size = size;
    state.alignment = alignment;
    return state;
}

}  // namespace

// The height grows by one row per font. With 3 fonts it is 120 + 20 × 3 = 180, and a negative
// count counts as 0.
FontImportWindow::FontImportWindow(WindowHandle ownerWindow, int32_t fontCount, const FontImportSettings &importSettings)
    : DialogWindow(ownerWindow, "Font Import", kWindowWidth, 120 + kRowHeight * (fontCount > 0 ? fontCount : 0)),
      settings(importSettings), buttonObserver(this, ObserverHandler<&FontImportWindow::HandleButtonEvent>)
{
    font = LoadFontByIndex(kInterfaceFontRow);
    rowState = MakeState(11.0F, 'LEFT');
    TextLayoutState buttonState = MakeState(12.0F, 'CENT');
    button = new TextButton(font, &buttonState, "Stop", Point2D(width - 96.0F, height - 39.0F), Vector2D(80.0F, 23.0F),
                            1.5F, pointsPerPixel);
    button->SetObserver(&buttonObserver);
    AppendSubnode(button);
    SetDefaultButton(button);
    SetCancelButton(button);
    heading = new TextWidget('text', font, &rowState, "Importing the following fonts:", Point2D(16.0F, 24.0F),
                             Vector2D(width - 32.0F, float(kRowHeight)), pointsPerPixel);
    AppendSubnode(heading);
    rowContainer = new Widget('grup', Point2D(32.0F, 52.0F), Vector2D(width - 48.0F, height - 100.0F));
    AppendSubnode(rowContainer);
}

FontImportWindow::~FontImportWindow()
{
    button->SetObserver(nullptr);
    // Every compiler is told to stop before the first join, so the joins overlap.
    for (FontImportJob *job = GetFirstJob(); job; job = GetNextJob(job)) job->Stop();
    // Purging destroys the jobs, and each job's destructor joins its worker.
    jobs.Purge();
    // The widgets go before the font they draw with.
    PurgeSubtree();
    if (font) font->Release();
}

void FontImportWindow::AddFont(int32_t callerValue, const FontFaceEntry &entry)
{
    jobs.Append(new FontImportJob(callerValue, entry, settings));
    AddRow(entry.GetFaceName());
}

void FontImportWindow::SetCompletionCallback(CompletionCallback callback, void *argument)
{
    completion = callback;
    completionArgument = argument;
}

void FontImportWindow::AddRow(const char *name)
{
    // Rows stack downward from the top of the container. The third row (rowCount 2) sits at y =
    // 40.
    auto *row = new TextWidget('text', font, &rowState, name, Point2D(0.0F, float(kRowHeight * rowCount)),
                               Vector2D(rowContainer->GetWidgetSize().x, float(kRowHeight)), pointsPerPixel);
    rowContainer->AppendSubnode(row);
    rowCount++;
    rowContainer->InvalidatePosition();
    RequestRedraw();
}

void FontImportWindow::HandleButtonEvent(EventLink *, uint32_t event)
{
    // Only 'wgac' events from the button act; all other events are ignored.
    if (event == 'wgac') OnButton();
}

void FontImportWindow::OnButton()
{
    // The done flag is set only once Update has switched to listing failures, so at that point the
    // button reads Close.
    if (done)
    {
        RequestClose();
        return;
    }
    // While imports run, the button stops every job. Their statuses then leave kFontImportRunning,
    // and the next Update finishes the window.
    for (FontImportJob *job = GetFirstJob(); job; job = GetNextJob(job)) job->Stop();
}

void FontImportWindow::Update(uint64_t now, uint64_t *nextDeadline, uint32_t blinkInterval)
{
    // Closed: its completion ran once already.
    if (IsClosing()) return;
    if (!done)
    {
        bool running = false;
        bool allImported = true;
        for (FontImportJob *job = GetFirstJob(); job; job = GetNextJob(job))
        {
            int32_t status = job->GetStatus();
            running = running || status == kFontImportRunning;
            allImported = allImported && status == kFontImportDone;
        }
        if (running)
        {
            DialogWindow::Update(now, nextDeadline, blinkInterval);
            return;
        }
        // The completion runs only once: afterwards either done is set or the window is closing,
        // and both paths skip this branch.
        if (completion) completion(this, completionArgument);
        if (allImported)
        {
            RequestClose();
            return;
        }
        // In this mode the window stays open so the failed faces can be read, and only the button
        // closes it.
        done = true;
        button->text = "Close";
        button->Invalidate();
        heading->text = "The following fonts could not be imported:";
        heading->Invalidate();
        rowContainer->PurgeSubtree();
        // The count is reset so the failure rows start again at the top of the emptied container.
        rowCount = 0;
        for (FontImportJob *job = GetFirstJob(); job; job = GetNextJob(job))
        {
            if (job->GetStatus() != kFontImportDone) AddRow(job->GetFaceName());
        }
    }
    DialogWindow::Update(now, nextDeadline, blinkInterval);
}

FontImportJob *FontImportWindow::GetFirstJob() const { return static_cast<FontImportJob *>(jobs.GetFirstListElement()); }

FontImportJob *FontImportWindow::GetNextJob(const FontImportJob *job)
{
    return static_cast<FontImportJob *>(job->GetNextListElement());
}

}  // namespace oq
