/*
 * Runs a paged dialog that edits a working copy of the editor document's design parameters, one
 * page shown at a time. Page buttons and row widgets report to the dialog's observer, which routes
 * them through HandlePageButton and HandleRowEvent. A page's rows are built once, on
 * BuildParameterPage; each row binds a label, an edit field and an optional unit to a float slot
 * in its group. Fields are read back, clamped, by ReadParameterPage, and NumberFieldsTaken refuses
 * unreadable or out-of-range text before OK. Focus changes move the highlight bar, keep the range
 * note up to date and swap the row's pictures in the left panel.
 */
#include "editor/dialogs/DesignDialog.h"

#include "base/File.h"
#include "base/TextUtils.h"
#include "editor/app/ShellCommands.h"
#include "editor/dialogs/NumberField.h"
#include "editor/dialogs/ParameterLabel.h"
#include "editor/dialogs/SegmentedSelector.h"
#include "editor/editing/Editor.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/dialogs/QuietDesignEditor.h"
#include "editor/fonts/Folders.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/DataFileLoaders.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/IconWidget.h"
#include "editor/platform/PictureButton.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace oq {

namespace {

// Four-byte colours for the header band, its rule, the picture panel, its frame, the column rule
// and the focus highlight bar.
constexpr uint8_t kHeaderGrey[4] = {244, 244, 244, 255};
constexpr uint8_t kHeaderRuleGrey[4] = {128, 128, 128, 255};
constexpr uint8_t kPanelWhite[4] = {255, 255, 255, 255};
constexpr uint8_t kPanelFrameGrey[4] = {192, 192, 192, 255};
constexpr uint8_t kColumnRuleGrey[4] = {224, 224, 224, 255};
constexpr uint8_t kHighlightGrey[4] = {236, 236, 236, 255};

// Page buttons are 32 square and 48 apart; rows are 24 apart and columns 328 apart; a row's field
// sits 204 and its unit 264 from the row's x. kPercent turns percent text into a stored fraction.
constexpr float kPageButtonSide = 32.0F;
constexpr float kPageButtonStep = 48.0F;
constexpr float kColumnStep = 328.0F;
constexpr float kRowStep = 24.0F;
constexpr float kGapStep = 12.0F;
constexpr float kFieldOffset = 204.0F;
constexpr float kFieldWidth = 48.0F;
constexpr float kUnitOffset = 264.0F;
constexpr float kPercent = 100.0F;
// The range note's lines in the picture panel, above the pictures.
constexpr float kRangeNoteX = 24.0F;
constexpr float kRangeNoteY = 100.0F;
// Each note line sits 16 below the one before it, starting at y 100.
constexpr float kRangeNoteStep = 16.0F;

// The suffix shown after a row's field and in range messages. Any other unit gives nullptr, so its
// row gets no unit widget and its messages carry no unit.
const char *UnitText(uint32_t unit)
{
    switch (unit)
    {
        case kDesignUnitPercent: return "%";
        case kDesignUnitPoint: return "pt";
        case kDesignUnitEm: return "em";
        case kDesignUnitMu: return "mu";
        // The degree suffix; CheckFieldRange puts no space before it.
        case kDesignUnitDegree: return "\xC2\xB0";
        default: return nullptr;
    }
}

// kDesignToolIcons selects the tool icon set. Other sources index the shared structure icon files,
// and a source at or past kStructureIconFileCount gives nullptr.
GlyphTexturePair *PageIcons(uint8_t source)
{
    if (source == kDesignToolIcons) return GetToolIcons();
    if (source >= kStructureIconFileCount) return nullptr;
    return GetSharedUiResources().structureIcons[source];
}

}  // namespace

// Loads the Design icon file at most once, on the first call that finds a renderer. A failed load
// stays nullptr and is not retried, while calls made before any renderer exists leave the load for
// a later call.
GlyphTexturePair *GetDesignIcons()
{
    SharedUiResources &shared = GetSharedUiResources();
    Renderer *renderer = GetRenderer();
    if (!shared.designIconsTried && renderer != nullptr)
    {
        shared.designIconsTried = true;
        shared.designIcons = LoadIconFile(*renderer, "Design");
    }
    return shared.designIcons;
}

// Converts field text to the stored value without clamping, because the range check and the range
// note need the value as it was typed.
float ReadUnclampedParameterField(const char *text, const DesignParamRow &row, float current)
{
    // Empty keeps; a text that is no number keeps too (OK tells it, and a page change must not lose the value).
    float value = 0.0F;
    if (!ReadFieldFloat(text, &value)) return current;
    // Percent rows store a fraction: text 40 is stored as 0.4.
    if (row.unit == kDesignUnitPercent) value /= kPercent;
    return value;
}

// Clamps into [minimum, maximum]; for a row of 0 to 18, text 40 stores 18. std::clamp needs
// row.minimum not to exceed row.maximum.
float ReadParameterField(const char *text, const DesignParamRow &row, float current)
{
    return std::clamp(ReadUnclampedParameterField(text, row, current), row.minimum, row.maximum);
}

// Text that is no number counts as within range here; NumberFieldsTaken refuses such text
// separately through NumberFieldReadable.
bool WithinRowRange(const char *text, const DesignParamRow &row)
{
    float value = 0.0F;
    if (!ReadFieldFloat(text, &value)) return true;
    // A current value of 0 never takes effect, since the text has just been read as a number.
    const float stored = ReadUnclampedParameterField(text, row, 0.0F);
    return stored >= row.minimum && stored <= row.maximum;
}

// Writes the shortest fixed-point text that reads back to exactly the stored float. Percent rows
// are shown times 100, so 0.25 is written as 25 with one digit, "25.0", which reads back as 25 /
// 100 = 0.25.
void WriteParameterFieldText(float stored, const DesignParamRow &row, char *text)
{
    const float shown = row.unit == kDesignUnitPercent ? stored * kPercent : stored;
    // Fixed digits, fewest first: the first text that the field reads back to the stored float.
    for (int32_t digits = 1; digits <= 7 && std::fabs(shown) < 1e6F; ++digits)
    {
        char candidate[kDesignFieldTextSize];
        // One byte is held back so that the terminator written after the digits always fits.
        const std::to_chars_result result =
            std::to_chars(candidate, candidate + kDesignFieldTextSize - 1, shown, std::chars_format::fixed, digits);
        // The text no longer fits, and more digits would not fit either.
        if (result.ec != std::errc()) break;
        *result.ptr = 0;
        // Trailing zeros go, but for the one digit after the point.
        char *end = result.ptr;
        while (end[-1] == '0' && end[-2] != '.') *--end = 0;
        // The text is read back along the same path as a typed field, so percent scaling and
        // rounding are part of the comparison.
        const float back = ReadUnclampedParameterField(candidate, row, stored);
        // 0 and -0 compare equal, so the sign is checked as well; a tiny negative value that
        // rounds to "-0.0" is not accepted as zero.
        if (back == stored && std::signbit(back) == std::signbit(stored))
        {
            // Copies the text up to and including the terminator left at end after the zeros were
            // trimmed.
            std::memcpy(text, candidate, size_t(end - candidate) + 1);
            return;
        }
    }
    // Reached when no text of 1 to 7 digits reads back exactly, when the magnitude is 1e6 or more,
    // or when to_chars runs out of room.
    FloatToText(shown, text, kDesignFieldTextSize - 1);
}

// The page count is clamped to 1 through kDesignMaxPages, and an initial page outside the pages
// becomes 0. pageTable must hold at least the clamped count of entries.
DesignDialog::DesignDialog(WindowHandle ownerWindow, const char *title, int32_t initialPage, int32_t count,
                           const DesignPageEntry *pageTable, EventObserver::Handler handler)
    : EditorDialog(ownerWindow, title, kDesignDialogWidth, kDesignDialogHeight, handler),
      pageCount(std::clamp(count, 1, kDesignMaxPages)),
      currentPage(initialPage >= 0 && initialPage < pageCount ? initialPage : 0)
{
    // With no editor, the working design is not copied from any document.
    if (TheEditor != nullptr)
    {
        working.CopyEquationParams(TheEditor->document.design);
        working.CopyDrawingParams(TheEditor->document.design);
    }
    // Header band with its rule.
    AppendSubnode(new QuadWidget(Point2D(0.0F, 0.0F), Vector2D(width, 60.0F), kHeaderGrey));
    AppendSubnode(new QuadWidget(Point2D(0.0F, 60.0F), Vector2D(width, 1.0F), kHeaderRuleGrey));
    ResetTextStyle();
    SetTextStyle(9.0F, 'CENT');
    for (int32_t page = 0; page < pageCount; ++page)
    {
        const DesignPageEntry &entry = pageTable[page];
        // A latching picture button for each page, pressed only for the current page, placed 48
        // apart from x 12. Its caption goes at x 28 plus 48 per page, at y 52.
        auto *button = new PictureButton(PageIcons(entry.iconSource), entry.iconIndex,
                                         Point2D(12.0F + kPageButtonStep * float(page), 8.0F),
                                         Vector2D(kPageButtonSide, kPageButtonSide), 3.0F, kPictureLatch, 0,
                                         page == currentPage);
        button->Enable();
        // Page buttons report to the dialog's observer, where HandlePageButton matches them.
        button->SetObserver(&observer);
        AppendSubnode(button);
        pages[page].button = button;
        AddLabel(entry.caption, 28.0F + kPageButtonStep * float(page), 52.0F);
    }
    // The picture panel, the column rule and the notes.
    AppendSubnode(new QuadWidget(Point2D(16.0F, 72.0F), Vector2D(200.0F, 350.0F), kPanelWhite));
    auto *frame = new ShapeWidget;
    frame->InitRect(Point2D(16.0F, 72.0F), Vector2D(200.0F, 350.0F), 1.0F, kPanelFrameGrey);
    AppendSubnode(frame);
    AppendSubnode(new QuadWidget(Point2D(544.0F, 72.0F), Vector2D(1.0F, 492.0F), kColumnRuleGrey));
    SetTextStyle(kDialogHintTextSize, 'LEFT');
    AddLabel("Points (pt) = font size \xC3\x97 ems", 16.0F, 458.0F);
    AddLabel("1 em = 18 math units (mu)", 16.0F, 478.0F);
    for (int32_t line = 0; line < kRangeNoteLines; ++line)
    {
        // The note lines start empty and hidden; CheckFieldRange fills them in and shows them.
        rangeNote[line] = AddNote("", kRangeNoteX, kRangeNoteY + kRangeNoteStep * float(line));
        rangeNote[line]->SetWidgetFlags(rangeNote[line]->GetWidgetFlags() | kWidgetHidden);
    }
    // The bar goes before the pages so that their rows are drawn over it.
    highlightBar = new QuadWidget(Point2D(0.0F, 0.0F), Vector2D(300.0F, 24.0F), kHighlightGrey);
    // The bar stays hidden until a field first takes focus.
    highlightBar->SetWidgetFlags(highlightBar->GetWidgetFlags() | kWidgetHidden);
    AppendSubnode(highlightBar);
    for (int32_t page = 0; page < pageCount; ++page)
    {
        // Each page's rows live in their own container at the page origin. Containers start empty,
        // and only the current page's container is visible.
        auto *container = new Widget('page', Point2D(kDesignPageX, kDesignPageY), Vector2D(600.0F, 480.0F));
        container->Enable();
        if (page != currentPage) container->SetWidgetFlags(container->GetWidgetFlags() | kWidgetHidden);
        AppendSubnode(container);
        pages[page].container = container;
    }
    AddStandardButtons();
    SetTextStyle(kDialogButtonTextSize, 'CENT');
    // Placed at the bottom left, with the check box beside it; its presses go to the dialog's
    // observer.
    factoryButton = new TextButton(font, &textStyle, "Load Factory Defaults", Point2D(16.0F, height - 39.0F),
                                   Vector2D(160.0F, kDialogButtonHeight), kButtonFrame, pointsPerPixel);
    factoryButton->SetObserver(&observer);
    AppendSubnode(factoryButton);
    SetTextStyle(kDialogTextSize, 'LEFT');
    makeDefaultBox = AddCheckBox("Make default for new equations", 216.0F, height - 24.0F, false, false);
}

DesignDialog::~DesignDialog() = default;

// Builds a page's rows only on the first call, so any later call is ignored and the first rows and
// groupBase are kept. The rows array and the group slots must outlive the dialog, since reads and
// range checks use them later.
void DesignDialog::BuildParameterPage(int32_t page, int32_t rowCount, const DesignParamRow *rows, float *groupBase)
{
    if (page < 0 || page >= pageCount) return;
    DesignPage &target = pages[page];
    if (target.built) return;
    target.built = true;
    target.rows = rows;
    target.groupBase = groupBase;
    target.container->RequestRedraw();
    ResetTextStyle();
    SetTextStyle(kDialogTextSize, 'LEFT');
    float x = 0.0F;
    float y = 0.0F;
    for (int32_t i = 0; i < rowCount; ++i)
    {
        const DesignParamRow &row = rows[i];
        // A new-column flag moves 328 to the right and back to the top. Otherwise a gap flag adds
        // 12, so a fourth row with a gap lands at y 72 + 12 = 84.
        if ((row.pageLayout & kDesignRowNewColumn) != 0)
        {
            x += kColumnStep;
            y = 0.0F;
        }
        else if ((row.pageLayout & kDesignRowGap) != 0)
        {
            y += kGapStep;
        }
        // Labels report to the observer so that activating one focuses its row's field.
        auto *label = new ParameterLabel(font, &textStyle, row.label, Point2D(x, y), kFieldOffset, pointsPerPixel);
        label->SetObserver(&observer);
        target.container->AppendSubnode(label);
        target.labels.push_back(label);
        auto *field = new EditBox(font, &textStyle, "", Point2D(x + kFieldOffset, y), kFieldWidth, kDesignFieldLength,
                                  pointsPerPixel);
        // Only rows whose minimum is below zero accept a sign character.
        field->filter = row.minimum < 0.0F ? AcceptSignedDecimalCharacter : AcceptDecimalCharacter;
        field->SetObserver(&observer);
        target.container->AppendSubnode(field);
        // labels and fields are kept parallel to rows by index; the reads and lookups rely on
        // this.
        target.fields.push_back(field);
        if (const char *unit = UnitText(row.unit))
        {
            target.container->AppendSubnode(new TextWidget('text', font, &textStyle, unit, Point2D(x + kUnitOffset, y),
                                                           Vector2D(0.0F, 0.0F), pointsPerPixel));
        }
        y += kRowStep;
    }
    // The first field takes focus when the page is first shown.
    target.focus = target.fields.empty() ? nullptr : target.fields.front();
    FillParameterFields(rowCount, rows, groupBase, target.fields.data());
}

// groupBase is indexed in floats, so a row's offset is divided by 4: offset 8 reads groupBase[2].
void DesignDialog::FillParameterFields(int32_t rowCount, const DesignParamRow *rows, const float *groupBase,
                                       EditBox *const *fields)
{
    for (int32_t i = 0; i < rowCount; ++i)
    {
        char text[kDesignFieldTextSize];
        WriteParameterFieldText(groupBase[rows[i].offset / 4], rows[i], text);
        fields[i]->SetFullText(text);
    }
}

// Writes each field back into its slot, clamped. Unreadable text leaves the slot as it was, and
// unbuilt pages are skipped.
void DesignDialog::ReadParameterPage(int32_t page)
{
    if (page < 0 || page >= pageCount || !pages[page].built) return;
    DesignPage &source = pages[page];
    for (size_t i = 0; i < source.fields.size(); ++i)
    {
        const DesignParamRow &row = source.rows[i];
        float &slot = source.groupBase[row.offset / 4];
        slot = ReadParameterField(source.fields[i]->text.GetText(), row, slot);
    }
}

void DesignDialog::ReadBuiltPages()
{
    for (int32_t page = 0; page < pageCount; ++page) ReadParameterPage(page);
}

// Checks built pages in order and stops at the first field whose text is unreadable or out of
// range. It shows that field's page and refuses the field; it returns true only when every field
// passes.
bool DesignDialog::NumberFieldsTaken()
{
    for (int32_t page = 0; page < pageCount; ++page)
    {
        if (!pages[page].built) continue;
        for (size_t i = 0; i < pages[page].fields.size(); ++i)
        {
            EditBox *field = pages[page].fields[i];
            const DesignParamRow &row = pages[page].rows[i];
            const bool readable = NumberFieldReadable(*field);
            if (readable && WithinRowRange(field->text.GetText(), row)) continue;
            if (page != currentPage) ShowPage(page);
            // Unreadable text gets the general number refusal.
            if (!readable) return NumberFieldsReadable(this, {field});
            char minimum[kDesignFieldTextSize];
            char maximum[kDesignFieldTextSize];
            // The bounds are written just as field text is, so the message shows them the way the
            // user would type them.
            WriteParameterFieldText(row.minimum, row, minimum);
            WriteParameterFieldText(row.maximum, row, maximum);
            const char *text = field->text.GetText();
            return RefuseField(this, field, OutsideRangeMessage(text, minimum, maximum, UnitText(row.unit)));
        }
    }
    return true;
}

// Returns true only when sender is one of the page buttons, after showing that page.
bool DesignDialog::HandlePageButton(EventLink *sender)
{
    for (int32_t page = 0; page < pageCount; ++page)
    {
        if (sender == pages[page].button)
        {
            ShowPage(page);
            return true;
        }
    }
    return false;
}

// A 'wgac' event from a label focuses that row's field. Any event from a field is consumed, and
// 'wgch' rechecks the field's range so the note follows the typing.
bool DesignDialog::HandleRowEvent(EventLink *sender, uint32_t event)
{
    for (int32_t page = 0; page < pageCount; ++page)
    {
        DesignPage &rows = pages[page];
        for (size_t i = 0; i < rows.fields.size(); ++i)
        {
            if (event == 'wgac' && i < rows.labels.size() && sender == rows.labels[i])
            {
                FocusField(rows.fields[i]);
                return true;
            }
            if (sender == rows.fields[i])
            {
                if (event == 'wgch') CheckFieldRange(rows.fields[i]);
                return true;
            }
        }
    }
    return false;
}

// Shows the four note lines only while the field's text is a number outside its row's range, and
// hides them otherwise. A widget that is not a field is ignored.
void DesignDialog::CheckFieldRange(EditBox *field)
{
    const DesignParamRow *row = FindFieldRow(field);
    if (row == nullptr) return;
    const bool beyond = !WithinRowRange(field->text.GetText(), *row);
    for (TextWidget *line : rangeNote)
    {
        const uint32_t flags = line->GetWidgetFlags();
        line->SetWidgetFlags(beyond ? flags & ~kWidgetHidden : flags | kWidgetHidden);
    }
    SetRedrawNeeded();
    if (!beyond) return;
    // The fallback of row->minimum is never used here, since beyond is true only for text that
    // reads as a number.
    const float value = ReadUnclampedParameterField(field->text.GetText(), *row, row->minimum);
    const char *unit = UnitText(row->unit);
    // "40.0 mu is beyond the range", "0.0 to 18.0 mu:", "OK takes only a value within it".
    auto withUnit = [&](float number, TextString *out, bool unitToo = true) {
        char digits[kDesignFieldTextSize];
        WriteParameterFieldText(number, *row, digits);
        out->AppendText(digits);
        // Degrees take no space before their suffix, while other units are set apart by one space.
        if (unit != nullptr && unitToo && row->unit != kDesignUnitDegree) out->AppendText(" ");
        if (unit != nullptr && unitToo) out->AppendText(unit);
    };
    TextString beyondText;
    withUnit(value, &beyondText);
    beyondText.AppendText(" is beyond the range");
    TextString range;
    withUnit(row->minimum, &range, false);
    range.AppendText(" to ");
    withUnit(row->maximum, &range);
    range.AppendText(":");
    const char *lines[kRangeNoteLines] = {row->label, beyondText.GetText(), range.GetText(),
                                          "OK takes only a value within it"};
    for (int32_t i = 0; i < kRangeNoteLines; ++i)
    {
        rangeNote[i]->text = lines[i];
        rangeNote[i]->Invalidate();
    }
}

// Builds the page if needed, then switches containers. It saves the old page's focused widget and
// restores the new page's, so each page keeps its own focus. Asking for the current page, or for
// one outside the pages, does nothing.
void DesignDialog::ShowPage(int32_t page)
{
    if (page < 0 || page >= pageCount || page == currentPage) return;
    BuildPage(page);
    DesignPage &old = pages[currentPage];
    old.button->Unpress();
    old.container->SetWidgetFlags(old.container->GetWidgetFlags() | kWidgetHidden);
    old.focus = GetFocusWidget();
    DesignPage &next = pages[page];
    next.container->SetWidgetFlags(next.container->GetWidgetFlags() & ~kWidgetHidden);
    currentPage = page;
    SetRedrawNeeded();
    SetFocus(next.focus);
}

// Copies factory values into the working group's float slots only; slots that fixedSlots lists
// with another kind keep their values. Afterwards the current page's fields are refilled from
// groupBase, if that page has been built.
void DesignDialog::ResetGroupToFactory(int32_t group)
{
    if (group < 0 || group >= kDesignGroupCount) return;
    const DesignGroupTable &table = kDesignGroupTables[group];
    const Design factory;
    float *slots = working.GetGroupSlots(group);
    const float *factorySlots = factory.GetGroupSlots(group);
    for (int32_t slot = 0; slot < table.slotCount; ++slot)
    {
        // The flag and integer slots are no parameters of the page.
        bool isFloat = true;
        for (int32_t i = 0; i < table.fixedCount; ++i)
        {
            if (table.fixedSlots[i].slot == slot && table.fixedSlots[i].kind != kDesignFixedFloat) isFloat = false;
        }
        if (isFloat) slots[slot] = factorySlots[slot];
    }
    DesignPage &page = pages[currentPage];
    if (page.built) FillParameterFields(int32_t(page.fields.size()), page.rows, page.groupBase, page.fields.data());
    SetRedrawNeeded();
}

// Loads the saved default design quietly and replaces either its equation or its drawing
// parameters from working, then saves it.
void DesignDialog::SaveAsUserDefault(bool equationParams)
{
    Design defaults;
    QuietDesignEditor quiet;
    LoadUserDefaultDesign(&quiet, &defaults, false, false);
    if (equationParams)
        defaults.CopyEquationParams(working);
    else
        defaults.CopyDrawingParams(working);
    int32_t result = SaveUserDefaultDesign(defaults);
    if (result == kFileOkay) return;
    // The folder may be what failed: name the file where it was meant to go.
    TextString path = GetSettingsFolderName();
    path.AppendText("design.quist");
    ShowWriteFailure(path.GetText(), result);
}

// Hands back the current page so that the caller can reopen the dialog on it.
void DesignDialog::Close(int32_t *rememberedPage)
{
    *rememberedPage = currentPage;
    RequestClose();
}

// Searches every page for the field that is widget and returns its row, with the field through
// field when that is given. A null widget or one that is no field gives nullptr.
const DesignParamRow *DesignDialog::FindFieldRow(const Widget *widget, EditBox **field) const
{
    if (widget == nullptr) return nullptr;
    for (int32_t page = 0; page < pageCount; ++page)
    {
        const DesignPage &candidate = pages[page];
        for (size_t i = 0; i < candidate.fields.size(); ++i)
        {
            if (candidate.fields[i] == widget)
            {
                if (field != nullptr) *field = candidate.fields[i];
                return &candidate.rows[i];
            }
        }
    }
    return nullptr;
}

// focusedField tracks the focused field. The field that lost focus is rechecked, so its note stays
// up if it was left beyond its range.
void DesignDialog::FocusChanged(Widget *focus)
{
    EditBox *field = nullptr;
    const DesignParamRow *row = FindFieldRow(focus, &field);
    // The note stays on a field left beyond its range; its text stays as typed.
    Widget *left = focusedField.GetTarget();
    focusedField.SetTarget(field);
    if (left != nullptr && left != field)
    {
        EditBox *leftField = nullptr;
        if (FindFieldRow(left, &leftField) != nullptr) CheckFieldRange(leftField);
    }
    if (row == nullptr)
    {
        // Focus off any field removes both pictures, but the highlight bar stays where it was.
        delete primaryPicture;
        delete secondaryPicture;
        primaryPicture = nullptr;
        secondaryPicture = nullptr;
        SetRedrawNeeded();
        return;
    }
    const Point2D &at = field->GetLocalPosition();
    // The 300-wide bar is placed 212 left of and 16 above the field, in dialog space through the
    // page origin. A field at x 204 puts the bar at the page x minus 8, under both the label and
    // the field.
    highlightBar->SetLocalPosition(Point2D(kDesignPageX + at.x - 212.0F, kDesignPageY + at.y - 16.0F));
    highlightBar->SetWidgetFlags(highlightBar->GetWidgetFlags() & ~kWidgetHidden);
    highlightBar->InvalidatePosition();
    // A file that could not be loaded shows no pictures; an index past its icons draws nothing.
    GlyphTexturePair *icons = GetDesignIcons();
    // -1 means no picture. The group picture is shown only when there is a primary, and it is
    // drawn over the primary.
    int32_t primary = icons != nullptr && row->picture != kNoDesignPicture ? row->picture : -1;
    int32_t secondary = primary >= 0 && row->groupPicture != kNoDesignPicture ? row->groupPicture : -1;
    // A new primary goes under the secondary: both are made again.
    bool primaryKept = primaryPicture != nullptr && primaryPicture->iconIndex == primary;
    if (!primaryKept)
    {
        delete primaryPicture;
        delete secondaryPicture;
        primaryPicture = nullptr;
        secondaryPicture = nullptr;
        if (primary >= 0)
        {
            primaryPicture = new IconWidget('pict', icons, primary, Point2D(kDesignPictureX, kDesignPictureY),
                                            Vector2D(kDesignPictureSide, kDesignPictureSide));
            AppendSubnode(primaryPicture);
        }
    }
    // A secondary with another index is replaced, even when the primary is kept.
    if (secondaryPicture != nullptr && secondaryPicture->iconIndex != secondary)
    {
        delete secondaryPicture;
        secondaryPicture = nullptr;
    }
    if (secondaryPicture == nullptr && secondary >= 0)
    {
        secondaryPicture = new IconWidget('pict', icons, secondary, Point2D(kDesignPictureX, kDesignPictureY),
                                          Vector2D(kDesignPictureSide, kDesignPictureSide));
        AppendSubnode(secondaryPicture);
    }
    SetRedrawNeeded();
}

}  // namespace oq
