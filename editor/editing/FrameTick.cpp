// The frame tick: the editor's timed work once per loop turn, and whether a frame is due.
#include "editor/editing/Editor.h"
#include "editor/editing/CommandMemoryScope.h"
#include "editor/editing/PopupPalette.h"
#include "editor/fonts/Design.h"

#include "editor/platform/DialogWindow.h"
#include "editor/platform/UndrawnFrames.h"
#include "editor/platform/WindowSystem.h"
#include "editor/platform/WindowWidget.h"

#include <cstdio>

namespace oq {

namespace {

bool IsRootDirty(const Widget *root)
{
    // A null root counts as clean. Any other root is read as a WindowWidget, and its redraw flag
    // answers.
    return root != nullptr && static_cast<const WindowWidget *>(root)->IsRedrawNeeded();
}

bool IsDragAutoscrolled(uint32_t mode)
{
    // These are the drag modes that TickAt keeps replaying, for autoscroll and Shift changes.
    return mode == 'eqtn' || mode == 'draw' || mode == 'conn';
}

// The one message for a Data file that is missing or cannot be loaded: the installation is damaged.
void ShowDataDamaged(const TextString &file)
{
    TextString text("The installation is damaged: the program's file \u201C", file.GetText());
    text.AppendText("\u201D is missing or cannot be read. Equations and the program's windows are not drawn in "
                    "full until it is installed again; saving keeps the equation's design as it is.");
    if (WindowSystem *system = GetWindowSystem())
        system->ShowMessage("Orlendo Quist", text);
    else
        std::fprintf(stderr, "%s\n", text.GetText());
}

// How soon a frame skipped for memory is tried again, in milliseconds.
constexpr uint64_t kSkippedFrameRetry = 200;

// The earlier of two deadlines, 0 being none.
uint64_t EarlierDeadline(uint64_t deadline, uint64_t other)
{
    // Zero counts as no deadline. EarlierDeadline(0, 500) is 500, (300, 500) is 300 and (700, 500)
    // is 500.
    return deadline == 0 || other < deadline ? other : deadline;
}

}  // namespace

bool Editor::TickAt(uint64_t now, bool shift, uint64_t *deadline)
{
    // Computed before lastTickTime moves on: it is true only when the previous tick came before
    // the hover deadline. So the hover redraw fires on just one tick. With a deadline of 1000, a
    // previous tick at 990 and now 1005, it fires. On the next tick the previous tick is 1005,
    // which is not below 1000.
    bool hoverDue = uint64_t(lastTickTime) < uint64_t(hoverDeadline);
    lastTickTime = int64_t(now);
    // Cleared on every turn. It ends up true only when the caret blink is the sole reason for this
    // frame.
    blinkOnlyTick = false;

    // A pending verb takes the whole turn. The deadline is set to now so another tick follows at
    // once, and no frame is reported for this turn.
    if (verbRequest != 0)
    {
        int32_t verb = verbRequest;
        verbRequest = 0;
        *deadline = now;
        ReloadDesignFonts(verb);
        return false;
    }
    if (fontLoadPending)
    {
        // Cleared before loading starts, so one request starts loading once.
        fontLoadPending = false;
        StartFontLoading();
    }
    TextString damagedFile;
    // The report is taken, so each damaged-file report is shown one time.
    if (TakeDataDamagedReport(&damagedFile)) ShowDataDamaged(damagedFile);

    UndrawnFrames &undrawn = GetUndrawnFrames();
    // Untold skipped frames are reported to the user once. The main frame's skipped state still
    // feeds the redraw test below.
    if (undrawn.TakeUntold()) ReportToUser(kFrameNotDrawnMessage);
    // A frame skipped for memory is tried again on the next turns.
    bool redraw = settings.layoutDue || viewChanged || undrawn.MainSkipped() || IsRootDirty(toolBandRoot) ||
                  IsRootDirty(statusBandRoot) || IsRootDirty(openDropDown.GetTarget());

    // While a popup dialog is active, it sets the deadline. The caret blink, hover and drag work
    // below do not run. Only the retry of a skipped frame can bring the deadline earlier.
    if (DialogWindow *popup = GetActivePopup())
    {
        *deadline = 0;
        popup->Update(now, deadline, blinkPeriod);
        if (undrawn.RetryDue()) *deadline = EarlierDeadline(*deadline, now + kSkippedFrameRetry);
        return redraw;
    }

    uint64_t next = 0;
    const Selection &selection = document.selection;
    // The caret blinks only when no objects are selected and the text selection is empty, meaning
    // its start and end are the same position.
    if (document.objectSelection.GetElementCount() == 0 && selection.start.node == selection.end.node &&
        selection.start.index == selection.end.index)
    {
        next = uint64_t(nextBlinkTime);
        if (now >= next)
        {
            caretVisible = !caretVisible;
            // For example, with a 500 ms period and a blink at 1000, the caret toggles and the
            // next blink is due at 1500.
            next = now + blinkPeriod;
            nextBlinkTime = int64_t(next);
            // When the application is inactive the caret still toggles, but no frame is asked for.
            if (ApplicationActive())
            {
                blinkOnlyTick = !redraw;
                redraw = true;
            }
        }
    }

    // A hover deadline still ahead becomes the wake-up time when it comes before the blink. A
    // deadline already past adds no wake-up.
    if (hoveredObject != nullptr)
    {
        uint64_t due = uint64_t(hoverDeadline);
        if (now >= due)
        {
            if (hoverDue)
            {
                redraw = true;
                blinkOnlyTick = false;
            }
        }
        else if (next == 0 || due < next)
            next = due;
    }

    if (IsDragAutoscrolled(dragMode))
    {
        // The last drag event is replayed as a move that carries the current Shift state. This
        // lets a drag react while the pointer holds still.
        UIEvent move = lastDragEvent;
        move.type = 'msmv';
        move.key = 0;
        bool wasShift = (lastDragEvent.modifiers & kModifierShift) != 0;
        move.modifiers = (lastDragEvent.modifiers & ~kModifierShift) | (shift ? kModifierShift : 0);
        blinkOnlyTick = false;
        if (AutoscrollWhileDragging(move.position))
        {
            HandlePointerDrag(move);
            redraw = true;
            // Scrolling continues, so the next tick is asked for 4 ms later.
            next = now + 4;
        }
        else if (shift != wasShift)
        {
            // Never short-circuited: the handler runs whatever redraw already says.
            bool dragged = HandlePointerDrag(move);
            redraw = redraw || dragged;
        }
    }

    // A main frame skipped for memory is retried within 200 ms. For example, with a blink due at
    // now + 500, the deadline becomes now + 200.
    if (undrawn.MainSkipped()) next = EarlierDeadline(next, now + kSkippedFrameRetry);
    *deadline = next;
    return redraw;
}

bool TickEditorFrame(uint64_t *deadline)
{
    // With no editor there is no frame and no deadline.
    if (TheEditor == nullptr)
    {
        *deadline = 0;
        return false;
    }
    return TheEditor->TickAt(ElapsedMilliseconds(), IsShiftDown(), deadline);
}

}  // namespace oq
