// The design dialogs' pages as generated from the design's row tables: where labels, fields and
// units go with "new column" and "gap" rows, the fields' filters, and the page tables' captions,
// icons and row counts.
#include "DesignDialogFixture.h"
#include "editor/dialogs/DrawingDesignDialog.h"
#include "editor/dialogs/EquationDesignDialog.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/PictureButton.h"

#include <cstring>
#include <string>

namespace oq {
namespace {

using DesignPages = test::DesignDialogFixture;

// The label, field and unit widgets of one row, found by the row's label.
struct RowWidgets
{
    // The text widget whose text equals the searched label; the search stops at the first such
    // widget, so this is null only when no text on the page matches.
    Widget *label = nullptr;
    // Null when the widget right after the matching text is not an EditBox, for example when the
    // match is a unit or some other text rather than a row label.
    EditBox *field = nullptr;
    // Null when nothing follows the field, when the next widget is not text, or when that text is
    // itself followed by an EditBox and so is the next row's label.
    Widget *unit = nullptr;
};

// Walks the page container's subwidgets in sibling order and relies on each row being built as
// label, field, then an optional unit; with no match every member stays null.
RowWidgets FindRow(const DesignPage &page, const char *label)
{
    RowWidgets found;
    for (Widget *widget = page.container->GetFirstSubwidget(); widget; widget = widget->GetNextWidget())
    {
        // 'text' is a multicharacter type code, and only text widgets are compared against the
        // label.
        if (widget->GetWidgetType() != 'text') continue;
        if (std::strcmp(static_cast<TextWidget *>(widget)->text.GetText(), label) != 0) continue;
        found.label = widget;
        // dynamic_cast returns null when the sibling is another kind of widget, which leaves the
        // row without a field instead of misreading the widget.
        found.field = dynamic_cast<EditBox *>(widget->GetNextWidget());
        Widget *after = found.field != nullptr ? found.field->GetNextWidget() : nullptr;
        // The unit follows its field unless the next row starts there.
        if (after != nullptr && after->GetWidgetType() == 'text' && dynamic_cast<EditBox *>(after->GetNextWidget()) == nullptr)
            found.unit = after;
        // Returns on the first match even if it has no field, so a later widget with the same text
        // is never examined.
        return found;
    }
    return found;
}

// Each case gives a label's local position inside its page; the field must sit 204 to the right
// and the unit 264 to the right on the same y. For example, "Line spacing (full)" starts the
// second column at x 328, so its field is at 532 and its unit at 592.
TEST_F(DesignPages, RowsAreLaidOutInColumnsWithGaps)
{
    struct Case
    {
        bool drawing;
        int32_t page;
        const char *label;
        float x;
        float y;
        const char *unit;  // null: none
    };
    // Most y values fall on a 24-point grid (0, 24, 72, 96, 120); 108, 132 and 228 fall off it
    // where a gap row adds 12 before the row.
    const Case cases[] = {
        {false, 0, "Base font size", 0, 0, "pt"},
        {false, 0, "Default tab advance", 0, 120, "em"},
        {false, 0, "Line spacing (full)", 328, 0, "em"},           // new column
        {false, 0, "Min line gap (sub)", 328, 72, "mu"},
        {false, 0, "Annotation line spacing (full)", 328, 108, "em"},  // gap of 12
        {false, 0, "Italic slant angle", 0, 96, "\xC2\xB0"},
        {false, 0, "External font scale", 0, 24, "%"},
        {true, 1, "Top rail distance 5", 0, 96, "em"},
        {true, 1, "Bottom rail distance 1", 0, 132, "em"},
        {true, 1, "Left rail distance 1", 328, 0, "em"},
        {true, 1, "Right rail distance 1", 328, 132, "em"},
        {true, 1, "Right rail distance 5", 328, 228, "em"},
        {true, 2, "Circle scale", 328, 0, "%"},
    };
    for (const Case &test : cases)
    {
        // Opens a fresh dialog on the case's page; the Escape at the end of the loop closes it so
        // the next OpenOn starts from no dialog.
        DesignDialog *dialog = OpenOn(test.drawing, test.page);
        ASSERT_NE(dialog, nullptr);
        RowWidgets row = FindRow(dialog->pages[test.page], test.label);
        ASSERT_NE(row.label, nullptr) << test.label;
        ASSERT_NE(row.field, nullptr) << test.label;
        EXPECT_FLOAT_EQ(row.label->GetLocalPosition().x, test.x) << test.label;
        EXPECT_FLOAT_EQ(row.label->GetLocalPosition().y, test.y) << test.label;
        EXPECT_FLOAT_EQ(row.field->GetLocalPosition().x, test.x + 204.0F) << test.label;
        EXPECT_FLOAT_EQ(row.field->GetLocalPosition().y, test.y) << test.label;
        // Every field is capped at 7 characters, whatever the row's range.
        EXPECT_EQ(row.field->maximumLength, 7);
        ASSERT_NE(row.unit, nullptr) << test.label;
        EXPECT_EQ(std::string(static_cast<TextWidget *>(row.unit)->text.GetText()), test.unit);
        EXPECT_FLOAT_EQ(row.unit->GetLocalPosition().x, test.x + 264.0F) << test.label;
        // The page container sits at (240, 88) in the dialog on every page, so the positions
        // checked above are local to it.
        EXPECT_FLOAT_EQ(dialog->pages[test.page].container->GetLocalPosition().x, 240.0F);
        EXPECT_FLOAT_EQ(dialog->pages[test.page].container->GetLocalPosition().y, 88.0F);
        Escape();
    }
}

// On every page of both dialogs, a field must take the signed filter exactly when its table row's
// minimum is below zero; typing on equation page 11 then shows what each filter does.
TEST_F(DesignPages, FieldsAcceptASignOnlyForNegativeMinimums)
{
    for (bool drawing : {false, true})
    {
        int32_t count = drawing ? kDrawingDesignPageCount : kEquationDesignPageCount;
        int32_t signedRows = 0;
        for (int32_t page = 0; page < count; ++page)
        {
            DesignDialog *dialog = OpenOn(drawing, page);
            ASSERT_NE(dialog, nullptr);
            const DesignPage &built = dialog->pages[page];
            // The page index is mapped to its group table through the dialog's own mapping
            // function, so both dialogs are checked against the same row tables.
            const DesignGroupTable &table = kDesignGroupTables[drawing ? DrawingDesignGroup(page) : EquationDesignGroup(page)];
            // The built fields follow the table rows one to one, and this assertion keeps the loop
            // below from indexing past the fields.
            ASSERT_EQ(int32_t(built.fields.size()), table.rowCount);
            for (int32_t i = 0; i < table.rowCount; ++i)
            {
                bool isSigned = table.rows[i].minimum < 0.0F;
                signedRows += isSigned ? 1 : 0;
                EXPECT_EQ(built.fields[size_t(i)]->filter,
                          isSigned ? AcceptSignedDecimalCharacter : AcceptDecimalCharacter)
                    << table.rows[i].label;
            }
            Escape();
        }
        // Only equation rows go below 0 (offsets, kerns, slants).
        if (drawing)
            EXPECT_EQ(signedRows, 0);
        else
            EXPECT_GT(signedRows, 0);
    }
    // Equation page 11 has one row with a negative minimum and one row without.
    DesignDialog *dialog = OpenOn(false, 11);
    EditBox *offset = FindRow(dialog->pages[11], "Modifier vertical offset").field;
    ASSERT_NE(offset, nullptr);
    dialog->SetFocus(offset);
    // The signed filter lets the minus, the digits and the point through and drops the 'x',
    // leaving "-1.5".
    Type("-1.5x");
    EXPECT_EQ(std::string(offset->text.GetText()), "-1.5");
    EditBox *size = FindRow(dialog->pages[11], "Large symbol size").field;
    dialog->SetFocus(size);
    // The unsigned filter drops the minus, leaving "2".
    Type("-2");
    EXPECT_EQ(std::string(size->text.GetText()), "2");
}

TEST_F(DesignPages, PageTablesNameCaptionsIconsAndRowCounts)
{
    struct Count
    {
        bool drawing;
        int32_t page;
        const char *caption;
        int32_t rows;
    };
    const Count counts[] = {
        {false, 0, "Common", 14},    {false, 3, "Brackets", 36}, {false, 12, "Integrals", 29},
        {false, 13, "Widemarks", 36}, {true, 2, "Lines", 27},    {true, 1, "Rails", 20},
    };
    for (const Count &test : counts)
    {
        // The captions come from the static page entries, not from a built dialog.
        const DesignPageEntry *entries = test.drawing ? kDrawingDesignPages : kEquationDesignPages;
        EXPECT_STREQ(entries[test.page].caption, test.caption);
        EXPECT_EQ(kDesignGroupTables[test.drawing ? DrawingDesignGroup(test.page) : EquationDesignGroup(test.page)].rowCount,
                  test.rows)
            << test.caption;
    }
    int32_t equationRows = 0;
    for (int32_t page = 0; page < kEquationDesignPageCount; ++page)
        equationRows += kDesignGroupTables[EquationDesignGroup(page)].rowCount;
    int32_t drawingRows = 0;
    for (int32_t page = 0; page < kDrawingDesignPageCount; ++page)
        drawingRows += kDesignGroupTables[DrawingDesignGroup(page)].rowCount;
    // The totals cover every page's group table, so adding or removing a row in any of them
    // changes these counts.
    EXPECT_EQ(equationRows, 298);
    EXPECT_EQ(drawingRows, 77);
    // Icons: sources and indices of a few pages.
    EXPECT_EQ(kEquationDesignPages[0].iconSource, kDesignToolIcons);
    EXPECT_EQ(kEquationDesignPages[0].iconIndex, 68);
    EXPECT_EQ(kEquationDesignPages[14].iconIndex, 34);
    EXPECT_EQ(kEquationDesignPages[17].iconIndex, 11);
    // Every drawing page's icon comes from kDesignToolIcons; among the equation pages only page
    // 0's source is checked.
    for (const DesignPageEntry &entry : kDrawingDesignPages) EXPECT_EQ(entry.iconSource, kDesignToolIcons);
    EXPECT_EQ(kDrawingDesignPages[5].iconIndex, 1);

    // The dialog: one latching button per page with its caption under it; only the open page built.
    DesignDialog *dialog = OpenOn(false, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->pageCount, 18);
    for (int32_t page = 0; page < dialog->pageCount; ++page)
    {
        PictureButton *button = dialog->pages[page].button;
        EXPECT_EQ(button->mode, kPictureLatch);
        // Buttons step 48 to the right from x 12; for example, page 3's button is at 156.
        EXPECT_FLOAT_EQ(button->GetLocalPosition().x, 12.0F + 48.0F * float(page));
        EXPECT_FLOAT_EQ(button->GetLocalPosition().y, 8.0F);
        // Only the open page's latching button is pressed.
        EXPECT_EQ(button->GetWidgetFlags() & kWidgetPressed, page == 0 ? kWidgetPressed : 0U);
        TextWidget *caption = FindText(dialog, 'text', kEquationDesignPages[page].caption);
        ASSERT_NE(caption, nullptr);
        // Captions sit 16 to the right of their button's left edge (page 3's at 172) and at y 52,
        // below buttons placed at y 8.
        EXPECT_FLOAT_EQ(caption->GetLocalPosition().x, 28.0F + 48.0F * float(page));
        EXPECT_FLOAT_EQ(caption->GetLocalPosition().y, 52.0F);
        // Pages are built only when they are opened, so every page but page 0 is unbuilt here and
        // its container is hidden.
        EXPECT_EQ(dialog->pages[page].built, page == 0);
        EXPECT_EQ((dialog->pages[page].container->GetWidgetFlags() & kWidgetHidden) != 0, page != 0);
    }
    EXPECT_NE(FindText(dialog, 'text', "Points (pt) = font size \xC3\x97 ems"), nullptr);
    EXPECT_NE(FindText(dialog, 'text', "1 em = 18 math units (mu)"), nullptr);
    EXPECT_EQ(dialog->width, 872.0F);
    EXPECT_EQ(dialog->height, 628.0F);
}

}  // namespace
}  // namespace oq
