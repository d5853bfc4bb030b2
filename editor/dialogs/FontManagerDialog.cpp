/*
 * Edits a working copy of the design's font names and style maps, then on OK writes them to the
 * document's design and, when asked, to the saved default design. Slot names change through the
 * slot buttons: Change opens a FontChooserDialog child, and a face not yet available goes through
 * a FontImportWindow whose first job names the slot; pendingSlot carries the slot between these
 * callbacks. Style boxes hold text that StyleBoxesTaken checks with StyleMapTextProblem before
 * Apply parses it with ParseStyleMapText. The helpers at the top convert between style map entries
 * and their text, and cut names to a width.
 */
#include "editor/dialogs/FontManagerDialog.h"

#include "base/File.h"
#include "base/TextUtils.h"
#include "editor/app/ShellCommands.h"
#include "editor/dialogs/FontChooserDialog.h"
#include "editor/dialogs/NumberField.h"
#include "editor/dialogs/QuietDesignEditor.h"
#include "editor/editing/Editor.h"
#include "editor/fonts/DesignFiles.h"
#include "editor/fonts/Folders.h"
#include "editor/fonts/FontFaceEntry.h"
#include "editor/fonts/FontImportJob.h"
#include "editor/fonts/FontImportWindow.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/FontManager.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/ListBox.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"
#include "kettric/KettricLiterals.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace oq {

namespace {

const char *SkipSpaces(const char *p)
{
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

}  // namespace

void ParseStyleMapText(const char *text, const bool slotInUse[kDesignFontSlotCount], uint8_t entry[kStyleMapLength])
{
    // Entries past the last counted number keep kStyleMapEnd; when nothing counts, slot 0 stays
    // the only entry.
    entry[0] = 0;
    for (int32_t i = 1; i < kStyleMapLength; ++i) entry[i] = kStyleMapEnd;
    if (text == nullptr) return;
    int32_t counted = 0;
    const char *p = text;
    // At most kStyleMapLength numbers are read, and reading stops at the first malformed number or
    // missing comma, keeping what was counted so far. Example: "0, 1, 7 ,5" with slot 7 empty
    // gives {0, 1, 5, end}.
    for (int32_t read = 0; read < kStyleMapLength; ++read)
    {
        p = SkipSpaces(p);
        bool negative = false;
        // The sign is read apart from the number, so only "-0" survives a minus sign, and it
        // counts as slot 0.
        if (*p == '-' || *p == '+')
        {
            negative = *p == '-';
            p = SkipSpaces(p + 1);
        }
        int32_t length = 0;
        uint64_t value = 0;
        if (ParseKettricIntegerLiteral(p, &length, &value) != 0 || length <= 0) return;
        p += length;
        // The whole value decides: "256" or "-255" name no slot and are dropped.
        if ((!negative || value == 0) && value < uint64_t(kDesignFontSlotCount) && slotInUse[value])
            entry[counted++] = uint8_t(value);
        p = SkipSpaces(p);
        if (*p != ',') return;
        ++p;
    }
}

std::string StyleMapTextProblem(const char *text)
{
    if (text == nullptr || *text == 0) return {};
    const std::string whole = text;
    const std::string unreadable = "\u201C" + whole +
                                   "\u201D is not a list of font numbers; nothing was changed.\nType up to four "
                                   "numbers of the Master Font List separated by commas, such as 0,1,7,5.";
    int32_t count = 0;
    // The loop runs once more than there are commas, because start may equal the size: a trailing
    // comma yields an empty last item. count reaching kStyleMapLength makes a fifth item
    // unreadable.
    for (size_t start = 0; start <= whole.size(); ++count)
    {
        size_t end = whole.find(',', start);
        if (end == std::string::npos) end = whole.size();
        size_t first = whole.find_first_not_of(" \t", start);
        size_t last = whole.find_last_not_of(" \t", end - 1);
        // Blanks around the item are trimmed; an item of blanks alone becomes empty and is left to
        // ReadFieldInteger to judge.
        const std::string item = first < end && last != std::string::npos && last >= first
                                     ? whole.substr(first, last - first + 1)
                                     : std::string();
        int32_t slot = 0;
        if (count == kStyleMapLength || !ReadFieldInteger(item.c_str(), &slot)) return unreadable;
        // A number outside the slot range gets a range message; numbers of empty slots still pass
        // here and are dropped later by ParseStyleMapText.
        if (slot < 0 || slot >= kDesignFontSlotCount) return OutsideRangeMessage(item.c_str(), "0", "15", nullptr);
        start = end + 1;
    }
    return {};
}

TextString FormatStyleMapText(const uint8_t entry[kStyleMapLength])
{
    TextString text;
    char number[16];
    for (int32_t i = 0; i < kStyleMapLength; ++i)
    {
        if (i > 0)
        {
            // The first entry is always shown, even an end marker; each later one stops the text
            // at the first value that names no slot, so {6, end, end, end} shows "6".
            if (entry[i] >= kDesignFontSlotCount) break;
            text.AppendText(",");
        }
        std::snprintf(number, sizeof(number), "%u", unsigned(entry[i]));
        text.AppendText(number);
    }
    return text;
}

TextString FitNameToWidth(Font *face, const TextLayoutState *state, const char *name, float width)
{
    if (name == nullptr) return TextString();
    const int32_t length = int32_t(std::strlen(name));
    // A name that fits is returned unchanged, and no shorter start is measured.
    if (MeasureLabelWidth(face, state, name, length) <= width) return TextString(name);
    // The ends of whole characters, shortest first.
    std::vector<int32_t> ends;
    // Each ends entry is the byte offset just after one character, stepping by UTF-8 sizes so a
    // cut never splits a multi-byte character.
    for (int32_t at = 0; at < length;)
    {
        at += GetUtf8CharSizeMax(name + at, length - at);
        ends.push_back(at);
    }
    // Spaces before the cut are dropped so the ellipsis follows a visible character.
    auto shortened = [&](int32_t end) {
        while (end > 0 && name[end - 1] == ' ') --end;
        TextString text(name, end);
        text.AppendText("\u2026");
        return text;
    };
    // The longest start that fits with the ellipsis; none at all when not even one character does.
    int32_t low = 0;
    // The last end is the whole name, already known not to fit, and the search never measures it.
    // The search assumes a longer start is never narrower. Example: "Arial" where only "Ari…"
    // fits: middle 2 fits so low becomes 3; "Aria…" fails so high becomes 3; the result is "Ari…".
    int32_t high = int32_t(ends.size()) - 1;
    // The ellipsis alone is the result when not even one character fits.
    TextString best = shortened(0);
    while (low < high)
    {
        const int32_t middle = (low + high) / 2;
        TextString text = shortened(ends[size_t(middle)]);
        if (MeasureLabelWidth(face, state, text.GetText(), text.GetLength()) <= width)
        {
            best = text;
            low = middle + 1;
        }
        else
            high = middle;
    }
    return best;
}

namespace {

constexpr int32_t kWidth = 868;
constexpr int32_t kHeight = 480;
constexpr float kSlotTop = 56.0F;
constexpr float kStyleTop = 120.0F;
// The two columns of style rows, clear of the Master Font List's panel (which ends at 388); each box
// stands kStyleBoxOffset right of its label, and the right column's frames end 20 points before the edge.
constexpr float kStyleColumnX[2] = {396.0F, 632.0F};
constexpr float kStyleBoxOffset = 148.0F;
constexpr const char *kEmptySlotText = "\u2014";
constexpr int32_t kStyleBoxLength = 11;
constexpr float kNameFieldWidth = 185.0F;
// The Master Font List's panel: white, a grey frame, a grey rule after the number column.
constexpr float kPanelX = 16.0F;
constexpr float kPanelY = 38.0F;
constexpr Vector2D kPanelSize(372.0F, 392.0F);
constexpr float kNumberRuleX = 50.0F;
// The grey rule between the Style Mapping's hints and its rows, across both columns and their boxes' frames.
constexpr float kStyleRuleY = 100.0F;
constexpr float kStyleRuleRight = 848.0F;
constexpr uint8_t kListPanelWhite[4] = {255, 255, 255, 255};
constexpr uint8_t kListFrameGrey[4] = {192, 192, 192, 255};

// Labels in the order of the design's style maps; entries 0 to 12 fill the left column and 13 to
// 25 the right one.
const char *const kStyleLabels[kCharacterStyleCount] = {
    "Math Upright",  "Math Italic",   "Math Bold",         "Math Bold Italic",   "Monospace",
    "Greek Upright", "Greek Italic",  "Greek Bold",        "Greek Bold Italic",  "Symbol 1",
    "Symbol 2",      "Iteration Symbol", "Integral Symbol", "Text Upright *",    "Text Italic *",
    "Text Bold *",   "Text Bold Italic *", "Script",       "Bold Script",        "Fraktur",
    "Bold Fraktur",  "Double-Struck", "Sans-Serif Upright", "Sans-Serif Italic", "Sans-Serif Bold",
    "Sans-Serif Bold Italic",
};

}  // namespace

FontManagerDialog::FontManagerDialog(WindowHandle ownerWindow)
    : EditorDialog(ownerWindow, "Font Manager", kWidth, kHeight, DialogHandler<&FontManagerDialog::OnWidgetEvent>)
{
    const Design *design = TheEditor != nullptr ? &TheEditor->document.design : nullptr;
    const Design factory;
    // With no editor open, the fields start from a default-constructed Design.
    if (design == nullptr) design = &factory;

    AddStandardButtons();
    SetTextStyle(kDialogButtonTextSize, 'CENT');
    factoryButton = AddButton("Load Factory Defaults", kDialogContentX, height - 39.0F, false,
                              kFactoryDefaultsButtonWidth);
    SetTextStyle(kDialogTextSize, 'LEFT');
    makeDefaultBox = AddCheckBox("Make default for new equations", 216.0F, height - 24.0F, false, false);

    SetTextStyle(14.0F, 'LEFT');
    AddLabel("Master Font List", kDialogContentX, 28.0F);
    AddLabel("Style Mapping", kStyleColumnX[0], 28.0F);

    namePanel = new QuadWidget(Point2D(kPanelX, kPanelY), kPanelSize, kListPanelWhite);
    AppendSubnode(namePanel);
    namePanelFrame = new ShapeWidget;
    namePanelFrame->InitRect(Point2D(kPanelX, kPanelY), kPanelSize, 1.0F, kListFrameGrey);
    AppendSubnode(namePanelFrame);
    numberRule = new QuadWidget(Point2D(kNumberRuleX, kPanelY), Vector2D(1.0F, kPanelSize.y), kListFrameGrey);
    AppendSubnode(numberRule);

    char number[8];
    for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot)
    {
        // Slot rows are 24 points apart from 56, so slot 15 sits at 416, inside the panel that
        // ends at 430.
        const float y = kSlotTop + 24.0F * float(slot);
        SetTextStyle(kDialogTextSize, 'RGHT');
        std::snprintf(number, sizeof(number), "%d", int(slot));
        AddLabel(number, 44.0F, y);
        SetTextStyle(kDialogTextSize, 'LEFT');
        names[slot] = design->fontNames[slot];
        nameFields[slot] = AddLabel("", 56.0F, y);
        ShowSlotName(slot);
        // Slot 0 gets no Change or Remove buttons; only Load Factory Defaults changes its name.
        if (slot == 0) continue;
        SetTextStyle(kDialogHintTextSize, 'CENT');
        for (int32_t which = 0; which < 2; ++which)
        {
            // Change sits at x 248 and Remove at 316, each 64 wide, with a 4-point gap between
            // them.
            auto *button = new TextButton(font, &textStyle, which == 0 ? "Change..." : "Remove",
                                          Point2D(248.0F + 68.0F * float(which), y - 13.0F),
                                          Vector2D(64.0F, 18.0F), kButtonFrame, pointsPerPixel);
            button->SetObserver(&observer);
            AppendSubnode(button);
            (which == 0 ? changeButtons : removeButtons)[slot] = button;
        }
    }

    SetTextStyle(kDialogTextSize, 'LEFT');
    separateStylesBox = AddCheckBox("* Use separate styles for general text", kStyleColumnX[0], 56.0F,
                                    design->GetSeparateStyles(), false);
    SetTextStyle(kDialogHintTextSize, 'LEFT');
    textStyle.fillPaint.color = {0.125F, 0.125F, 0.125F, 1.0F};
    AddLabel("For each style, enter up to four font numbers separated by commas.", kStyleColumnX[0], 80.0F);
    AddLabel("List fonts in order from most preferred to last resort.", kStyleColumnX[0], 94.0F);
    ResetTextStyle();
    styleRule = new QuadWidget(Point2D(kStyleColumnX[0], kStyleRuleY),
                               Vector2D(kStyleRuleRight - kStyleColumnX[0], 1.0F), kListFrameGrey);
    AppendSubnode(styleRule);
    SetTextStyle(kDialogTextSize, 'LEFT');
    for (int32_t style = 0; style < kCharacterStyleCount; ++style)
    {
        const float x = kStyleColumnX[style < 13 ? 0 : 1];
        // There are 13 rows per column: style 14 lands in the right column at 120 + 24 = 144.
        const float y = kStyleTop + 24.0F * float(style % 13);
        AddLabel(kStyleLabels[style], x, y);
        TextString text = FormatStyleMapText(design->styleMaps[style]);
        // The box length of 11 holds four two-digit numbers and three commas.
        styleBoxes[style] = AddField(text.GetText(), x + kStyleBoxOffset, y, 64.0F, kStyleBoxLength,
                                     AcceptDigitOrComma, false);
    }
    FocusField(styleBoxes[0]);

    // The installed fonts are scanned afresh on every opening (the font list is saved with it). A
    // list that could not be saved only costs the next start a scan of its own.
    if (FontManager *manager = GetFontManager()) static_cast<void>(manager->Rescan());
}

void FontManagerDialog::SetSlotName(int32_t slot, const char *name)
{
    if (slot < 0 || slot >= kDesignFontSlotCount) return;
    // A null name empties the slot.
    names[slot] = name != nullptr ? name : "";
    ShowSlotName(slot);
    SetRedrawNeeded();
}

void FontManagerDialog::ShowSlotName(int32_t slot)
{
    TextWidget *field = nameFields[slot];
    field->text = names[slot].IsEmpty() ? TextString(kEmptySlotText)
                                        : FitNameToWidth(field->font, &field->layoutState, names[slot].GetText(),
                                                         kNameFieldWidth);
    field->Invalidate();
}

void FontManagerDialog::LoadFactoryDefaults()
{
    // "Make default for new equations" keeps its state.
    separateStylesBox->marked = 0;
    for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot) SetSlotName(slot, GetFactoryFontName(slot));
    for (int32_t style = 0; style < kCharacterStyleCount; ++style)
    {
        TextString text = FormatStyleMapText(GetFactoryStyleMap(style));
        styleBoxes[style]->SetText(text.GetText());
    }
    SetRedrawNeeded();
}

bool FontManagerDialog::StyleBoxesTaken()
{
    for (EditBox *box : styleBoxes)
    {
        // Checking stops at the first refused box, so one problem is reported at a time.
        if (!FieldTookTyping(this, box)) return false;
        const std::string problem = StyleMapTextProblem(box->text.GetText());
        if (!problem.empty()) return RefuseField(this, box, problem);
    }
    return true;
}

void FontManagerDialog::Apply()
{
    bool inUse[kDesignFontSlotCount];
    // A slot is in use when its working name is non-empty, so numbers of removed slots drop out of
    // the maps.
    for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot) inUse[slot] = !names[slot].IsEmpty();
    uint8_t maps[kCharacterStyleCount][kStyleMapLength];
    for (int32_t style = 0; style < kCharacterStyleCount; ++style)
        ParseStyleMapText(styleBoxes[style]->text.GetText(), inUse, maps[style]);
    const bool separate = separateStylesBox->marked != 0;

    // The same filling is applied to the document and to the default design, so both get identical
    // names, maps and flag.
    auto fill = [&](Design &design) {
        design.SetSeparateStyles(separate);
        for (int32_t slot = 0; slot < kDesignFontSlotCount; ++slot) design.fontNames[slot] = names[slot];
        for (int32_t style = 0; style < kCharacterStyleCount; ++style)
            for (int32_t i = 0; i < kStyleMapLength; ++i) design.styleMaps[style][i] = maps[style][i];
    };
    if (Editor *editor = TheEditor)
    {
        // The fonts are resolved again on the next layout; no undo step.
        editor->document.design.ReleaseFonts();
        fill(editor->document.design);
        editor->modified = true;
        editor->settings.layoutDue = true;
        editor->styleKey = 0;
        // The palettes' drawings show the old fonts: the next frame builds them again.
        editor->DeleteToolPanel();
    }
    if (makeDefaultBox->marked == 0) return;
    Design defaults;
    QuietDesignEditor quiet;
    // The saved defaults are loaded first, so only the font names, style maps and separate-styles
    // flag change in what is saved.
    LoadUserDefaultDesign(&quiet, &defaults, false, false);
    fill(defaults);
    int32_t result = SaveUserDefaultDesign(defaults);
    if (result == kFileOkay) return;
    TextString path = GetSettingsFolderName();
    path.AppendText("design.quist");
    // On a failed save, the message names design.quist in the settings folder.
    ShowWriteFailure(path.GetText(), result);
}

void FontManagerDialog::OnWidgetEvent(FontManagerDialog *dialog, EventLink *sender, uint32_t event)
{
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        // A refused box keeps the dialog open with nothing applied.
        if (!dialog->StyleBoxesTaken()) return;
        dialog->Apply();
        dialog->RequestClose();
        return;
    }
    if (sender == dialog->cancelButton)
    {
        dialog->RequestClose();
        return;
    }
    if (sender == dialog->factoryButton)
    {
        dialog->LoadFactoryDefaults();
        return;
    }
    // The search starts at 1 because slot 0 has no buttons.
    for (int32_t slot = 1; slot < kDesignFontSlotCount; ++slot)
    {
        if (sender == dialog->removeButtons[slot])
        {
            dialog->SetSlotName(slot, "");
            return;
        }
        if (sender == dialog->changeButtons[slot])
        {
            // When memory does not fit, no chooser opens and pendingSlot keeps its previous value.
            if (!DialogMemoryFits()) return;
            // pendingSlot tells OnFontChosen, and through the import job OnImportFinished, which
            // slot the choice is for.
            dialog->pendingSlot = slot;
            auto *chooser = new FontChooserDialog(dialog->GetWindow());
            chooser->SetCallback(OnFontChosen, dialog);
            dialog->SetChildDialog(chooser);
            return;
        }
    }
}

void FontManagerDialog::OnFontChosen(FontChooserDialog *chooser, void *value)
{
    auto *dialog = static_cast<FontManagerDialog *>(value);
    FontFaceEntry *entry = chooser->GetChosenEntry();
    // When nothing is chosen, the slot stays as it was.
    if (entry == nullptr) return;
    if (IsFontAvailable(*entry))
    {
        dialog->SetSlotName(dialog->pendingSlot, entry->GetFaceName());
        return;
    }
    // A face that is not available is imported first, with the editor's import settings, or the
    // default ones when no editor exists.
    FontImportSettings settings = TheEditor != nullptr ? TheEditor->fontImportSettings : MakeDefaultFontImportSettings();
    auto *window = new FontImportWindow(dialog->GetWindow(), 1, settings);
    window->SetCompletionCallback(OnImportFinished, dialog);
    // pendingSlot is given to the job as its caller value, which OnImportFinished reads back as
    // the slot.
    window->AddFont(dialog->pendingSlot, *entry);
    dialog->SetChildDialog(window);
}

void FontManagerDialog::OnImportFinished(FontImportWindow *window, void *value)
{
    auto *dialog = static_cast<FontManagerDialog *>(value);
    // Only the first job is read; SetSlotName ignores a caller value outside the slot range.
    if (const FontImportJob *job = window->GetFirstJob()) dialog->SetSlotName(job->GetCallerValue(), job->GetFaceName().GetText());
}

DialogWindow *ConstructFontManagerDialog(WindowHandle owner) { return new FontManagerDialog(owner); }

}  // namespace oq
