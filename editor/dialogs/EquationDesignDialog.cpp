/*
 * Shows the design's equation typesetting parameters, one parameter group per page, and writes
 * them back to the document on OK. BuildPage fills a page from the group tables into the working
 * copy's slots, and returns at once for a page already built. The Common page also gets up to
 * three Auto buttons, whose values FindAutoValue measures from the document's loaded fonts.
 * OnEquationDesignEvent routes row, page and button events, and OK runs NumberFieldsTaken before
 * Accept, so a refused field keeps the dialog open. The page last shown is kept in
 * RememberedEquationDesignPage; the constructor reads it and Close is handed it.
 */
#include "editor/dialogs/EquationDesignDialog.h"

#include "base/TextUtils.h"
#include "editor/document/MathDesign.h"
#include "editor/editing/Editor.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/TextButton.h"

#include <cmath>

namespace oq {

namespace {

constexpr float kRadiansToDegrees = 57.295776F;
// The row keys the Auto buttons attach to, indexed by the same which as FindAutoValue: 0 axis
// height, 1 capital height, 2 slant.
constexpr uint32_t kAutoKeys[3] = {'axis', 'cptl', 'slnt'};
// StyleMap indices of 'uprt' and 'ital'.
constexpr int32_t kUprightStyle = 0;
constexpr int32_t kItalicStyle = 1;

}  // namespace

// The order must match kPageGroups in EquationDesignGroup, which turns a page index into the group
// that page edits.
const DesignPageEntry kEquationDesignPages[kEquationDesignPageCount] = {
    {kDesignToolIcons, 68, "Common"}, {kDesignToolIcons, 71, "Symbols"}, {1, 6, "Marks"},
    {2, 0, "Brackets"},               {3, 0, "Scripts"},                 {3, 8, "Fractions"},
    {3, 16, "Radicals"},              {3, 18, "Quotients"},              {3, 22, "Stacks"},
    {3, 24, "Boxes"},                 {3, 29, "Strikes"},                {4, 0, "Iterations"},
    {5, 8, "Integrals"},              {6, 6, "Widemarks"},               {7, 34, "Arrows"},
    {kDesignToolIcons, 23, "Charms"}, {8, 14, "Bonds"},                  {9, 11, "Matrices"},
};

int32_t EquationDesignGroup(int32_t page)
{
    // The groups the pages edit, in page order (the general group has no key).
    static constexpr uint32_t kPageGroups[kEquationDesignPageCount] = {
        0,      'symb', 'mark', 'brck', 'scpt', 'frac', 'rdcl', 'divs', 'stck',
        'boxx', 'strk', 'iter', 'intg', 'wide', 'arrw', 'chrm', 'bond', 'mtrx',
    };
    // An out-of-range page gives -1, which BuildPage treats as nothing to build.
    if (page < 0 || page >= kEquationDesignPageCount) return -1;
    return FindDesignGroup(kPageGroups[page]);
}

int32_t &RememberedEquationDesignPage()
{
    static int32_t page = 0;
    return page;
}

bool FindAutoValue(const Design &design, int32_t which, float *value)
{
    if (which < 0 || which > 2) return false;
    const uint8_t *map = design.styleMaps[which == 2 ? kItalicStyle : kUprightStyle];
    // The axis height takes the first slot listed, even slot 0; the others the first non-zero one.
    int32_t slot = map[0];
    if (which != 0)
    {
        slot = 0;
        // The loop stops at the first non-zero entry; an end marker is non-zero too and is then
        // rejected by the range check below. Example: an upright map {0, 3, end, end} measures the
        // capital height in slot 3, while the axis height uses slot 0.
        for (int32_t i = 0; i < kStyleMapLength && slot == 0; ++i) slot = map[i];
        if (slot == 0) return false;
    }
    if (slot >= kDesignFontSlotCount) return false;
    // A slot whose font was released or never loaded has nothing to measure.
    const Font *font = design.fonts.slots[slot];
    if (font == nullptr) return false;
    *value = which == 0 ? font->axisHeight : which == 1 ? font->capitalHeight : font->slant * kRadiansToDegrees;
    return true;
}

EquationDesignDialog::EquationDesignDialog(WindowHandle owner)
    : DesignDialog(owner, "Equation Design", RememberedEquationDesignPage(), kEquationDesignPageCount,
                   kEquationDesignPages, DialogHandler<&OnEquationDesignEvent>)
{
    // The remembered page is built and focused first; the other pages are left unbuilt.
    BuildPage(currentPage);
    SetFocus(pages[currentPage].focus);
}

void EquationDesignDialog::BuildPage(int32_t page)
{
    int32_t group = EquationDesignGroup(page);
    if (group < 0 || pages[page].built) return;
    const DesignGroupTable &table = kDesignGroupTables[group];
    BuildParameterPage(page, table.rowCount, table.rows, working.GetGroupSlots(group));
    if (page != 0) return;
    // Auto buttons go only on page 0; their captions use the centred style, and left alignment is
    // restored after the loop.
    SetTextStyle(kDialogTextSize, 'CENT');
    for (int32_t which = 0; which < 3; ++which)
    {
        for (int32_t i = 0; i < table.rowCount; ++i)
        {
            if (table.rows[i].key != kAutoKeys[which]) continue;
            const Point2D &field = pages[0].fields[size_t(i)]->GetLocalPosition();
            // Each button sits left of its field, starting 56 points left and 13 up; at 52 points
            // wide it ends 4 points before the field.
            auto *button = new TextButton(font, &textStyle, "Auto", Point2D(field.x - 56.0F, field.y - 13.0F),
                                          Vector2D(52.0F, 18.0F), kButtonFrame, pointsPerPixel);
            button->SetObserver(&observer);
            pages[0].container->AppendSubnode(button);
            // A key that matches no row leaves its button null, which the event handler checks
            // for.
            autoButtons[which] = button;
        }
    }
    SetTextStyle(kDialogTextSize, 'LEFT');
}

void EquationDesignDialog::ApplyAuto(int32_t which)
{
    // The fields written belong to page 0, so nothing happens until that page is built; the fonts
    // come from the document's design, not the working copy.
    if (TheEditor == nullptr || !pages[0].built) return;
    float value = 0.0F;
    if (!FindAutoValue(TheEditor->document.design, which, &value)) return;
    const DesignGroupTable &table = kDesignGroupTables[0];
    for (int32_t i = 0; i < table.rowCount; ++i)
    {
        if (table.rows[i].key != kAutoKeys[which]) continue;
        char text[kDesignFieldTextSize];
        WriteParameterFieldText(value, table.rows[i], text);
        EditBox *field = pages[0].fields[size_t(i)];
        field->SetFullText(text);
        SetFocus(field);
    }
}

void EquationDesignDialog::Accept()
{
    ReadBuiltPages();
    float size = working.GetBaseFontSize();
    // Rounds the base size to tenths: 11.26 gives floor(113.1) / 10 = 11.3.
    working.SetBaseFontSize(std::floor(size * 10.0F + 0.5F) / 10.0F);
    if (Editor *editor = TheEditor)
    {
        // A design setting: the document is modified and laid out again, but no undo step is made.
        editor->document.design.CopyEquationParams(working);
        editor->UpdateFontSizeField();
        editor->modified = true;
        editor->settings.layoutDue = true;
    }
    // The default is saved even when no editor exists.
    if (makeDefaultBox->marked != 0) SaveAsUserDefault(true);
}

DialogWindow *ConstructEquationDesignDialog(WindowHandle owner) { return new EquationDesignDialog(owner); }

void OnEquationDesignEvent(EquationDesignDialog *dialog, EventLink *sender, uint32_t event)
{
    // Row events are handled before the event filter, so rows see events of every type.
    if (dialog->HandleRowEvent(sender, event)) return;
    if (event != 'wgac') return;
    if (dialog->HandlePageButton(sender)) return;
    for (int32_t which = 0; which < 3; ++which)
    {
        // The null check keeps a missing Auto button from matching a null sender.
        if (sender == dialog->autoButtons[which] && sender != nullptr)
        {
            dialog->ApplyAuto(which);
            return;
        }
    }
    if (sender == dialog->factoryButton)
    {
        // Only the group of the current page is reset.
        dialog->ResetGroupToFactory(EquationDesignGroup(dialog->currentPage));
    }
    else if (sender == dialog->okButton)
    {
        // A field that NumberFieldsTaken refuses keeps the dialog open with nothing applied.
        if (!dialog->NumberFieldsTaken()) return;
        dialog->Accept();
        // Close receives the same storage the constructor reads its starting page from.
        dialog->Close(&RememberedEquationDesignPage());
    }
    else if (sender == dialog->cancelButton)
    {
        dialog->Close(&RememberedEquationDesignPage());
    }
}

}  // namespace oq
