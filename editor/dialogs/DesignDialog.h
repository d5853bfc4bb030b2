#pragma once

#include "editor/dialogs/EditorDialog.h"
#include "editor/fonts/Design.h"
#include "editor/platform/Link.h"

#include <cstdint>
#include <vector>

namespace oq {

class CheckBox;
class EditBox;
class IconWidget;
class ParameterLabel;
class PictureButton;
class QuadWidget;
struct GlyphTexturePair;

// Icon source of a page entry: the tool panel's "Tools" file; other values name a palette icon file.
constexpr uint8_t kDesignToolIcons = 0xFF;
// A picture index that shows nothing.
constexpr uint16_t kNoDesignPicture = 0xFFFF;
constexpr int32_t kDesignMaxPages = 18;
constexpr int32_t kDesignDialogWidth = 872;
constexpr int32_t kDesignDialogHeight = 628;
// Where the pages and the pictures lie in the dialog, in points.
constexpr float kDesignPageX = 240.0F;
constexpr float kDesignPageY = 88.0F;
constexpr float kDesignPictureX = 16.0F;
constexpr float kDesignPictureY = 222.0F;
constexpr float kDesignPictureSide = 200.0F;
// The typing limit of a parameter field; values shown by the dialog may be longer.
constexpr int32_t kDesignFieldLength = 7;
constexpr int32_t kDesignFieldTextSize = 16;  // FloatToText's 15 characters and the NUL
// The lines of the note on a value typed beyond its row's range.
constexpr int32_t kRangeNoteLines = 4;

// One page button of a design dialog: its icon and caption.
struct DesignPageEntry
{
    uint8_t iconSource;
    uint8_t iconIndex;
    const char *caption;
};

// One design dialog page: its button, its container of rows and what its rows edit.
struct DesignPage
{
    bool built = false;
    PictureButton *button = nullptr;
    Widget *container = nullptr;
    const DesignParamRow *rows = nullptr;
    float *groupBase = nullptr;
    std::vector<EditBox *> fields;  // one per row, in row order
    std::vector<ParameterLabel *> labels;  // likewise
    Widget *focus = nullptr;        // the widget focused when the page was left
};

// The base of the design dialogs: a row of page buttons, one page of parameter rows per group
// built on first show, the picture of the focused parameter, per-page factory values and "Make
// default". It edits a working copy of the document's parameters; only OK changes the document.
class DesignDialog : public EditorDialog
{
public:
    DesignDialog(WindowHandle owner, const char *title, int32_t initialPage, int32_t pageCount,
                 const DesignPageEntry *pageTable, EventObserver::Handler handler);
    ~DesignDialog() override;

    // Moves the highlight bar to a focused parameter field and shows its pictures; anything else
    // removes the pictures, and no widget leaves the bar where it is.
    void FocusChanged(Widget *focus) override;
    // Builds the page's rows the first time it is shown.
    virtual void BuildPage(int32_t page) = 0;

    // Creates the rows of a page (once) and fills their fields from the group.
    void BuildParameterPage(int32_t page, int32_t rowCount, const DesignParamRow *rows, float *groupBase);
    // Shows the group's values in the fields, percent rows in hundredths, and selects each text.
    static void FillParameterFields(int32_t rowCount, const DesignParamRow *rows, const float *groupBase,
                                    EditBox *const *fields);
    // Reads a built page's fields back into the working design, clamped into each row's range.
    void ReadParameterPage(int32_t page);
    // Reads back every built page.
    void ReadBuiltPages();
    // Before OK: true when every built page's field is readable and within its row's range; else the
    // first other one's page is shown and the user told as every number field tells (RefuseField).
    [[nodiscard]] bool NumberFieldsTaken();
    // Page button events: true when the sender was a page button (the page is then shown).
    bool HandlePageButton(EventLink *sender);
    // Row events: a press on a row's label focuses its field; a change of a field's text shows or
    // hides the range note. True when the sender was a row's.
    bool HandleRowEvent(EventLink *sender, uint32_t event);
    // The range note says when the field's text reads beyond its row's range, and that OK takes only
    // a value within it; it goes when the text lies within. The text is never changed.
    void CheckFieldRange(EditBox *field);
    void ShowPage(int32_t page);
    // Gives every float of the group (a row or not) its factory value in the working design and
    // refills the current page's fields.
    void ResetGroupToFactory(int32_t group);
    // "Make default for new equations": design.quist (factory values when absent) takes the working
    // design's equation or drawing parameters; a failed write is shown.
    void SaveAsUserDefault(bool equationParams);
    // Remembers the current page for the next dialog of the kind and ends the dialog.
    void Close(int32_t *rememberedPage);
    // The row a field edits on the current page, or null.
    const DesignParamRow *FindFieldRow(const Widget *widget, EditBox **field = nullptr) const;

    Design working;
    int32_t pageCount;
    int32_t currentPage;
    DesignPage pages[kDesignMaxPages];
    TextButton *factoryButton = nullptr;
    CheckBox *makeDefaultBox = nullptr;
    QuadWidget *highlightBar = nullptr;
    IconWidget *primaryPicture = nullptr;
    IconWidget *secondaryPicture = nullptr;
    // The range note's lines over the picture panel (hidden while they say nothing).
    TextWidget *rangeNote[kRangeNoteLines] = {};
    Link<Widget> focusedField;  // the parameter field that has the focus
};

// The "Design" icon file, loaded the first time a design dialog asks; none when it cannot be loaded.
GlyphTexturePair *GetDesignIcons();

// The number a parameter field's text stores for a row: an empty text or one that is no number
// keeps the current value; percent rows divide by 100; then clamped into the row's range.
float ReadParameterField(const char *text, const DesignParamRow &row, float current);
// The same before the clamp.
float ReadUnclampedParameterField(const char *text, const DesignParamRow &row, float current);
// Whether OK takes the field text for the row: empty, no number (told as such), or a number whose
// stored value lies within the row's range.
bool WithinRowRange(const char *text, const DesignParamRow &row);
// The field text of a stored value (percent rows in hundredths): the fewest fraction digits, at
// least one, that read back to the same float ("15.0" for 0.15 in percent, not "15.000001");
// FloatToText's when no such text of at most 7 fraction digits exists. The text holds
// kDesignFieldTextSize bytes.
void WriteParameterFieldText(float stored, const DesignParamRow &row, char *text);

}  // namespace oq
