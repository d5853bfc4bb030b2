// Every field of both design dialogs with a number above its row's range, one below it and a text
// that is no number, typed as a person types: OK tells it as every number field tells (the message,
// the field's page shown, the focus in the field, its text kept) and the document keeps its value.
#include "DesignDialogFixture.h"
#include "editor/dialogs/DrawingDesignDialog.h"
#include "editor/dialogs/EquationDesignDialog.h"
#include "editor/platform/EditBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace oq {
namespace {

// A number as a field of the row shows it (percent rows in hundredths), written plainly.
std::string FieldNumber(float shown)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(shown));
    return text;
}

// What a person types for each kind of value the row's field cannot take.
struct Typed
{
    const char *kind;
    std::string text;
};

std::vector<Typed> RefusedTexts(const DesignParamRow &row)
{
    const float scale = row.unit == kDesignUnitPercent ? 100.0F : 1.0F;
    const float maximum = row.maximum * scale;
    const float minimum = row.minimum * scale;
    // Just past each end: a whole number beyond it.
    const std::string above = FieldNumber(std::floor(maximum) + 1.0F);
    // Below a minimum of 0 only a minus goes: an unsigned field refuses it, which is told too.
    const std::string below = minimum > 0.0F ? "0" : FieldNumber(std::ceil(minimum) - 1.0F);
    return {{"above", above}, {"below", below}, {"no number", "1.2.3"}};
}

class DesignRefusals : public test::DesignDialogFixture
{
protected:
    // Every row of every page of one dialog kind, each refused text typed into its field.
    void ExpectEveryFieldTold(bool drawing)
    {
        const int32_t pageCount = drawing ? kDrawingDesignPageCount : kEquationDesignPageCount;
        int32_t rows = 0;
        for (int32_t page = 0; page < pageCount; ++page)
        {
            const int32_t group = drawing ? DrawingDesignGroup(page) : EquationDesignGroup(page);
            ASSERT_GE(group, 0);
            const DesignGroupTable &table = kDesignGroupTables[group];
            for (int32_t i = 0; i < table.rowCount; ++i, ++rows)
            {
                const DesignParamRow &row = table.rows[i];
                for (const Typed &typed : RefusedTexts(row))
                {
                    SCOPED_TRACE(std::string(row.label) + " " + typed.kind + " " + typed.text);
                    ASSERT_LE(typed.text.size(), size_t(kDesignFieldLength));
                    ExpectTold(drawing, page, group, i, typed.text);
                }
            }
        }
        EXPECT_GT(rows, 20);
    }

    // Types the text into the row's field, goes to another page and presses OK.
    void ExpectTold(bool drawing, int32_t page, int32_t group, int32_t index, const std::string &text)
    {
        const DesignParamRow &row = kDesignGroupTables[group].rows[index];
        float &slot = DocumentDesign().GetGroupSlots(group)[row.offset / 4];
        const float before = slot;
        DesignDialog *dialog = OpenOn(drawing, page);
        ASSERT_NE(dialog, nullptr);
        EditBox *field = dialog->pages[page].fields[size_t(index)];
        dialog->SetFocus(field);
        Type(text.c_str());
        // What the field holds after typing (an unsigned field refuses a minus).
        const std::string held = Text(field);
        dialog->ShowPage(page == 0 ? 1 : 0);
        Windows().messages.clear();
        editor->modified = false;
        Enter();
        ASSERT_EQ(Dialog(), dialog);
        EXPECT_EQ(dialog->currentPage, page);
        EXPECT_EQ(dialog->GetFocusWidget(), field);
        EXPECT_EQ(Text(field), held);
        ASSERT_EQ(Windows().messages.size(), 1u);
        const std::string &message = Windows().messages[0];
        const bool told = message.rfind("\u201C" + held + "\u201D is outside the range ", 0) == 0 ||
                          message.rfind("\u201C" + held + "\u201D is not one number", 0) == 0 ||
                          message.rfind("The field did not take everything typed", 0) == 0;
        EXPECT_TRUE(told) << message;
        EXPECT_EQ(slot, before);
        EXPECT_FALSE(editor->modified);
        Escape();
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(slot, before);
    }
};

TEST_F(DesignRefusals, EveryEquationDesignFieldTellsWhatOkCannotTake) { ExpectEveryFieldTold(false); }

TEST_F(DesignRefusals, EveryDrawingDesignFieldTellsWhatOkCannotTake) { ExpectEveryFieldTold(true); }

// The message names the range as the fields show it, the unit after it; a second OK still refuses
// (no told-once mark), and a value within the range is then taken.
TEST_F(DesignRefusals, TheMessageNamesTheRowsRangeAndOkTakesAValueWithinIt)
{
    struct Case
    {
        bool drawing;
        int32_t page;
        const char *label;
        const char *typed;
        const char *range;
        const char *within;
        float stored;
    };
    const Case cases[] = {
        {false, 4, "Font scale (first level)", "9999999", "12.5 to 100.0%", "55", 0.55F},
        {true, 0, "Symbol padding X", "9999999", "0.0 to 18.0 mu", "3", 3.0F},
        {false, 0, "Base font size", "0", "1.0 to 1000.0 pt", "14", 14.0F},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        DesignDialog *dialog = OpenOn(c.drawing, c.page);
        ASSERT_NE(dialog, nullptr);
        const int32_t group = c.drawing ? DrawingDesignGroup(c.page) : EquationDesignGroup(c.page);
        const DesignGroupTable &table = kDesignGroupTables[group];
        int32_t index = 0;
        while (index < table.rowCount && std::strcmp(table.rows[index].label, c.label) != 0) ++index;
        ASSERT_LT(index, table.rowCount);
        const float before = DocumentDesign().GetGroupSlots(group)[table.rows[index].offset / 4];
        EditBox *field = dialog->pages[c.page].fields[size_t(index)];
        dialog->SetFocus(field);
        Type(c.typed);
        Windows().messages.clear();
        Enter();
        Enter();
        ASSERT_EQ(Dialog(), dialog);
        ASSERT_EQ(Windows().messages.size(), 2u);
        const std::string expected = std::string("\u201C") + c.typed + "\u201D is outside the range " + c.range +
                                     "; nothing was changed.\nType a number within the range.";
        EXPECT_EQ(Windows().messages[0], expected);
        EXPECT_EQ(Windows().messages[1], expected);
        EXPECT_EQ(DocumentDesign().GetGroupSlots(group)[table.rows[index].offset / 4], before);
        Command('a');
        Type(c.within);
        Enter();
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_FLOAT_EQ(DocumentDesign().GetGroupSlots(group)[table.rows[index].offset / 4], c.stored);
    }
}

}  // namespace
}  // namespace oq
