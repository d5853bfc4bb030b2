/*
 * Keeps a single-line text field: a UTF-8 text, a selection of byte offsets with a direction, and
 * a drag anchor, changed by typing, clipboard commands, keys and mouse presses and drags. Every
 * edit or selection move ends in ChangeStep, which marks the caret layout stale, restarts the
 * blink and asks for a redraw; the next UpdatePosition then rebuilds the highlight rectangle from
 * the laid-out caret positions. Typed and pasted characters go one by one through InsertCharacter,
 * which applies the filter, the maximum length in code points and the box width. Render draws the
 * frame, then the selection under the text or the blinking caret over it.
 */
#include "editor/platform/EditBox.h"

#include "base/TextUtils.h"
#include "editor/platform/Clipboard.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/ShellServices.h"
#include "editor/platform/VirtualKeys.h"
#include "vorl/geometry/FillStyle.h"
#include "vorl/text/FontDataAccess.h"
#include "vorl/text/GlyphMapping.h"
#include "vorl/text/TextMeasure.h"

#include <algorithm>
#include <string>

namespace oq {

namespace {

constexpr ColorRGBA kClear = {0.0F, 0.0F, 0.0F, 0.0F};
constexpr ColorRGBA kFrameStroke = {0.5F, 0.5F, 0.5F, 1.0F};
constexpr ColorRGBA kCaretColor = {0.0F, 0.0F, 0.0F, 0.75F};
// Passed to ReadClipboardText as the limit for one paste; each pasted character still goes through
// InsertCharacter.
constexpr int32_t kPasteLimit = 256;

}  // namespace

EditBox::EditBox(Font *face, const TextLayoutState *state, const char *initialText, const Point2D &localPosition,
                 float width, int32_t maximum, float snap)
    : TextWidget('edit', face, state, initialText, localPosition, Vector2D(width, 0.0F), snap), maximumLength(maximum)
{
    if (Renderer *renderer = GetRenderer())
    {
        // The frame spans 4 units left and right of the text width and from 14 above to 6 below
        // the baseline, the same box HitTest answers for.
        BuildRoundedBoxShape(*renderer, &frame, Point2D(-4.0F, -14.0F), Point2D(width + 8.0F, 20.0F), 0.5F, 0.0F,
                             kClear, kFrameStroke, kRoundAllCorners);
        highlight.SetupVorlShaders(*renderer, 0, kShaderOptionWeight);
    }
    frame.color = {1.0F, 1.0F, 1.0F, 1.0F};
    widgetFlags = 0;
    // The initial text starts fully selected, so the first keystroke replaces it.
    CutToMaximumLength();
    selectionStart = 0;
    selectionEnd = text.GetLength();
    selectionDirection = 0;
}

EditBox::~EditBox()
{
    if (Renderer *renderer = GetRenderer())
    {
        frame.ReleaseShape(*renderer);
        highlight.ReleaseShape(*renderer);
    }
}

// Counts only UTF-8 lead bytes (continuation bytes are 10xxxxxx) and cuts at the lead byte of the
// first code point past the maximum. For "héllo" with a maximum of 2, é fills bytes 1 and 2, so at
// byte 3 two code points have been seen and the text becomes "hé"; a negative maximum cuts
// everything.
void EditBox::CutToMaximumLength()
{
    const char *bytes = text.GetText();
    int32_t length = text.GetLength();
    int32_t characters = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80) continue;
        if (characters == std::max(maximumLength, 0))
        {
            text.SetLength(i);
            return;
        }
        ++characters;
    }
}

void EditBox::ChangeStep()
{
    caretLayoutPending = true;
    caretShown = false;
    // A blink time of 0 makes the next UpdateFocused toggle at once, so the caret shows right
    // after any change.
    nextBlinkTime = 0;
    InvalidatePosition();
    RequestRedraw();
}

void EditBox::SelectAll()
{
    selectionStart = 0;
    selectionEnd = text.GetLength();
    selectionDirection = 0;
}

// Differs from SetFullText only in the cut to the maximum length.
void EditBox::SetText(const char *newText)
{
    text = newText != nullptr ? newText : "";
    refusedTyping = false;
    Invalidate();
    CutToMaximumLength();
    SelectAll();
    ChangeStep();
}

void EditBox::SetFullText(const char *newText)
{
    text = newText != nullptr ? newText : "";
    refusedTyping = false;
    Invalidate();
    SelectAll();
    ChangeStep();
}

void EditBox::TextChanged()
{
    Invalidate();
    int32_t length = text.GetLength();
    // The end is clamped first so that the start can then be held between 0 and the end.
    selectionEnd = std::clamp(selectionEnd, 0, length);
    selectionStart = std::clamp(selectionStart, 0, selectionEnd);
    ChangeStep();
}

float EditBox::MeasureText(const char *bytes, int32_t length)
{
    return MeasureLabelWidth(font, &layoutState, bytes, length);
}

bool EditBox::InsertCharacter(uint32_t codePoint)
{
    // The filter may change the code point (a dash to '-'); 0 refuses it.
    uint32_t c = filter(codePoint);
    if (c == 0) return Refuse(codePoint, false);
    // A selection typed over is gone even when the character is refused below.
    bool deleted = DeleteSelection();
    // After the selection is gone, a text already at the maximum takes no more code points.
    if (CountUtf8Chars(text.GetText()) >= maximumLength) return Refuse(codePoint, deleted);

    char encoded[4];
    int32_t size = EncodeUtf8(encoded, c);
    if (size == 0) return Refuse(codePoint, deleted);  // beyond U+10FFFF: nothing to insert
    const char *bytes = text.GetText();
    // After DeleteSelection the caret is the collapsed selection, a byte offset.
    int32_t caret = selectionStart;
    std::string candidate(bytes, size_t(caret));
    candidate.append(encoded, size_t(size));
    candidate.append(bytes + caret, size_t(text.GetLength() - caret));
    // The text is measured with the character in place, and one that would run past the box width
    // is refused.
    if (MeasureText(candidate.c_str(), int32_t(candidate.size())) > widgetSize.x) return Refuse(codePoint, deleted);

    text = candidate.c_str();
    Invalidate();
    // The caret goes after the inserted bytes.
    selectionStart = selectionEnd = caret + size;
    ChangeStep();
    return true;
}

bool EditBox::Refuse(uint32_t codePoint, bool changed)
{
    // Control characters are keys that reached the box as characters, never typed text.
    if (codePoint >= 0x20 && codePoint != 0x7F) refusedTyping = true;
    return changed;
}

void EditBox::DeletedByUser()
{
    refusedTyping = false;
    Send('wgch');
}

bool EditBox::DeleteSelection()
{
    if (selectionStart == selectionEnd) return false;
    DeleteRange(selectionStart, selectionEnd - selectionStart);
    selectionEnd = selectionStart;
    ChangeStep();
    return true;
}

// Index and count are clamped to the text, so a count running past the end removes only up to it:
// length 10, index 8, count 5 removes 2 bytes. The tail is copied out before SetLength shortens
// the text it is read from.
void EditBox::DeleteRange(int32_t index, int32_t count)
{
    const char *bytes = text.GetText();
    int32_t length = text.GetLength();
    index = std::clamp(index, 0, length);
    count = std::clamp(count, 0, length - index);
    std::string rest(bytes + index + count, size_t(length - index - count));
    text.SetLength(index);
    TextString joined(text.GetText(), rest.c_str());
    text = std::move(joined);
    Invalidate();
    ChangeStep();
}

Outcome EditBox::CopySelection(const UIEvent &)
{
    if (selectionStart == selectionEnd) return Outcome::Failure();
    // The selection is a byte range of the UTF-8 text.
    return SetClipboardText(GetClipboard(), text.GetText() + selectionStart, size_t(selectionEnd - selectionStart));
}

bool EditBox::Paste()
{
    std::string pasted = ReadClipboardText(GetClipboard(), pasteTimeLimit, kPasteLimit);
    if (pasted.empty()) return false;
    // The selection goes even when every pasted character is then refused.
    bool changed = DeleteSelection();
    const char *p = pasted.c_str();
    // Each decoded code point is inserted alone; a refused one is skipped and the rest still go
    // in.
    while (*p != 0)
    {
        uint32_t codePoint = 0;
        p += DecodeUtf8(p, &codePoint);
        if (InsertCharacter(codePoint)) changed = true;
    }
    return changed;
}

bool EditBox::AcceptsCapture() { return true; }

bool EditBox::AcceptsFocus() { return true; }

void EditBox::FocusGained()
{
    focused = true;
    SelectAll();
    ChangeStep();
}

void EditBox::FocusLost()
{
    focused = false;
    RequestRedraw();
}

uint32_t EditBox::HitTest(const Point2D &p)
{
    // The frame's box from the constructor: x from -4 to width + 4, y from -14 to 6.
    return p.x > -4.0F && p.x < widgetSize.x + 4.0F && p.y > -14.0F && p.y < 6.0F ? 'intr' : 0;
}

int32_t EditBox::HitTextPosition(float x)
{
    int32_t length = text.GetLength();
    TextFont fonts[1];
    // Without a layout, a point left of the text's origin gives the start and any other gives the
    // end.
    if (!LayOutWithFace(font, &layoutState, text.GetText(), length, fonts)) return x <= 0.0F ? 0 : length;
    HitTestResult result{};
    if (!HitTestRun(GetSharedTextRun(), nullptr, 1, fonts, x, &result)) return x <= 0.0F ? 0 : length;
    return std::clamp(result.textOffset, 0, length);
}

void EditBox::HandleMouseEvent(const UIEvent &event)
{
    // The selection is saved so that ChangeStep runs only when the press or drag moved it.
    int32_t start = selectionStart, end = selectionEnd, direction = selectionDirection;
    if (event.type == 'lmdn')
    {
        int32_t h = HitTextPosition(event.position.x - textXOffset);
        // Shift-press: a point before the selection moves its start, one after moves its end, one
        // inside moves the end the direction names; the other end becomes the anchor that later
        // drags keep.
        if (event.modifiers & kModifierShift)
        {
            if (h < selectionStart)
            {
                selectionStart = h;
                dragAnchor = selectionEnd;
                selectionDirection = -1;
            }
            else if (h > selectionEnd)
            {
                selectionEnd = h;
                dragAnchor = selectionStart;
                selectionDirection = 1;
            }
            else if (selectionDirection < 0)
            {
                selectionStart = h;
                dragAnchor = selectionEnd;
            }
            else
            {
                selectionEnd = h;
                dragAnchor = selectionStart;
            }
        }
        else if (event.key != 0)
            SelectAll();
        else
            selectionStart = selectionEnd = dragAnchor = h;
    }
    else if (event.type == 'msmv' && (widgetFlags & kWidgetCaptured))
    {
        int32_t h = HitTextPosition(event.position.x - textXOffset);
        // The anchor is clamped because the text may have shrunk since the press.
        int32_t a = std::clamp(dragAnchor, 0, text.GetLength());
        // The drag selects from the anchor to the point, whichever side the point is on.
        if (h < a)
        {
            selectionStart = h;
            selectionEnd = a;
            selectionDirection = -1;
        }
        else
        {
            selectionStart = a;
            selectionEnd = h;
            selectionDirection = 1;
        }
    }
    else
        return;
    if (start != selectionStart || end != selectionEnd || direction != selectionDirection) ChangeStep();
}

void EditBox::HandleKeyEvent(const UIEvent &event)
{
    const char *bytes = text.GetText();
    int32_t length = text.GetLength();
    int32_t start = selectionStart, end = selectionEnd, direction = selectionDirection;
    bool empty = start == end;
    bool shift = (event.modifiers & kModifierShift) != 0;
    if (event.type == 'cmnd')
    {
        switch (event.key)
        {
        case 'A':
            SelectAll();
            break;
        case 'C':
            // A refused copy loses nothing: the text stays and the clipboard keeps its contents.
            if (!empty) static_cast<void>(CopySelection(event));
            return;
        case 'X':
            // The text goes only once the clipboard holds it.
            if (!empty && !CopySelection(event).Failed() && DeleteSelection()) DeletedByUser();
            return;
        case 'V':
            // Paste sends 'wgch' itself here, since InsertCharacter only reports through its
            // result.
            if (Paste()) Send('wgch');
            return;
        default:
            return;
        }
    }
    else if (event.type == 'kydn')
    {
        switch (event.key)
        {
        case kKeyBack:
            if (!empty)
                DeleteSelection();
            else if (start == 0)
                return;
            else
            {
                // Walks back over continuation bytes to the lead byte: in "aé" (bytes a, C3, A9)
                // with the caret at 3, p stops at 1 and two bytes go.
                int32_t p = start - 1;
                while (p > 0 && (static_cast<unsigned char>(bytes[p]) & 0xC0) == 0x80) --p;
                DeleteRange(p, start - p);
                // DeleteRange leaves the caret to its caller.
                selectionStart = selectionEnd = p;
                ChangeStep();
            }
            DeletedByUser();
            return;
        case kKeyDelete:
            if (!empty)
                DeleteSelection();
            else if (start == length)
                return;
            else
            {
                DeleteRange(start, GetNextClusterLength(bytes + start, length - start));
                selectionEnd = selectionStart;
            }
            DeletedByUser();
            return;
        case kKeyLeft:
            if (empty)
            {
                if (start == 0) return;
                // A collapsed caret steps one cluster left; with Shift the old caret stays as the
                // end and the selection grows leftward.
                selectionStart -= GetPreviousClusterLength(bytes + start, start);
                if (shift)
                    selectionDirection = -1;
                else
                    selectionEnd = selectionStart;
            }
            else if (!shift)
                selectionEnd = start;
            else if (direction > 0)
                selectionEnd = std::max(start, end - GetPreviousClusterLength(bytes + end, end));
            else if (start != 0)
                selectionStart -= GetPreviousClusterLength(bytes + start, start);
            break;
        case kKeyRight:
            if (empty)
            {
                if (end == length) return;
                selectionEnd += GetNextClusterLength(bytes + end, length - end);
                if (shift)
                    selectionDirection = 1;
                else
                    selectionStart = selectionEnd;
            }
            else if (!shift)
                selectionStart = end;
            else if (direction < 0)
                selectionStart = std::min(end, start + GetNextClusterLength(bytes + start, length - start));
            else if (end != length)
                selectionEnd += GetNextClusterLength(bytes + end, length - end);
            break;
        case kKeyHome:
            if (empty)
            {
                if (start == 0) return;
                selectionStart = 0;
                // The direction is set even without Shift, where start and end meet anyway.
                selectionDirection = -1;
                if (!shift) selectionEnd = 0;
            }
            else if (!shift)
                selectionStart = selectionEnd = 0;
            else if (direction > 0)
            {
                selectionEnd = start;
                selectionStart = 0;
                selectionDirection = -1;
            }
            else
                selectionStart = 0;
            break;
        case kKeyEnd:
            if (empty)
            {
                if (end == length) return;
                selectionEnd = length;
                selectionDirection = 1;
                if (!shift) selectionStart = selectionEnd;
            }
            else if (!shift)
                selectionStart = selectionEnd = length;
            else if (direction < 0)
            {
                selectionStart = end;
                selectionEnd = length;
                selectionDirection = 1;
            }
            else
                selectionEnd = length;
            break;
        default:
            return;
        }
    }
    else
        return;
    // Only movement keys reach here; edits have already run ChangeStep.
    if (start != selectionStart || end != selectionEnd || direction != selectionDirection) ChangeStep();
}

void EditBox::HandleCharacter(uint32_t codePoint, uint64_t)
{
    if (InsertCharacter(codePoint)) Send('wgch');
}

void EditBox::UpdateFocused(uint64_t now, uint64_t *nextDeadline, uint32_t blinkInterval)
{
    // With a selection shown, the caret does not blink and asks for no deadline.
    if (selectionStart != selectionEnd) return;
    if (now >= nextBlinkTime)
    {
        caretShown = !caretShown;
        nextBlinkTime = now + blinkInterval;
        // The caret state still toggles while the application is inactive, but no redraw is asked
        // for then.
        if (ApplicationActive()) RequestRedraw();
    }
    // A zero deadline means none has been set yet; otherwise the earlier of the two is kept.
    if (nextDeadline != nullptr && (*nextDeadline == 0 || nextBlinkTime < *nextDeadline)) *nextDeadline = nextBlinkTime;
}

void EditBox::UpdatePosition()
{
    TextWidget::UpdatePosition();
    // Only a change since the last rebuild builds the highlight again.
    if (!caretLayoutPending) return;
    caretLayoutPending = false;
    BuildHighlight();
}

void EditBox::BuildHighlight()
{
    int32_t length = text.GetLength();
    float x0 = 0.0F, x1 = 0.0F;
    TextFont fonts[1];
    if (LayOutWithFace(font, &layoutState, text.GetText(), length, fonts))
    {
        int32_t offsets[2] = {selectionStart, selectionEnd};
        CaretPlacement placements[2] = {};
        // Both offsets are placed in one call; without a layout both stay 0 and the highlight sits
        // at the text's origin.
        GetRunCaretPositions(GetSharedTextRun(), nullptr, 1, fonts, 2, offsets, placements);
        x0 = placements[0].x;
        x1 = placements[1].x;
    }
    x0 += textXOffset;
    x1 += textXOffset;
    if (selectionStart == selectionEnd)
    {
        // A caret is 1 unit wide, centred on its position.
        x1 = x0 + 0.5F;
        x0 -= 0.5F;
        highlight.color = kCaretColor;
    }
    else
    {
        // A selection touching either end of the text reaches 2 units past it.
        if (selectionStart == 0) x0 -= 2.0F;
        if (selectionEnd == length) x1 += 2.0F;
        highlight.color = SelectionHighlightColor();
    }
    // The colour is set even without a renderer, but geometry needs one.
    Renderer *renderer = GetRenderer();
    if (renderer == nullptr) return;
    const float top = -12.0F, bottom = 4.0F;
    const Point2D corners[4] = {Point2D(x0, bottom), Point2D(x1, bottom), Point2D(x1, top), Point2D(x0, top)};
    QuadraticBezier2D curves[4];
    // Four straight segments, each a quadratic with its control point on its end, trace the
    // rectangle from 12 above to 4 below the baseline.
    for (int i = 0; i < 4; ++i)
    {
        const Point2D &a = corners[i];
        const Point2D &b = corners[(i + 1) % 4];
        curves[i] = QuadraticBezier2D(a, b, b);
    }
    FillStyle style;
    ResetFillStyle(&style);
    style.color = kClear;
    highlight.BuildPathGeometry(*renderer, style, 4, curves, &highlight.item, &highlight.pair);
}

void EditBox::Render(const Matrix4D &projection)
{
    Renderer *renderer = GetRenderer();
    if (renderer == nullptr) return;
    Matrix4D moved = TranslateProjection(projection, globalPosition.x, globalPosition.y);
    frame.Draw(*renderer, moved);
    bool empty = selectionStart == selectionEnd;
    // The selection is drawn before the text so that the text stays readable on it; the caret is
    // drawn after it.
    if (focused && !empty) highlight.Draw(*renderer, moved);
    TextWidget::Render(projection);
    if (focused && empty && caretShown && ApplicationActive()) highlight.Draw(*renderer, moved);
}

}  // namespace oq
