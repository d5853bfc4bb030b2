// The font chooser on the fake window system: rows in the name map's order (natural, one row for
// names alike but for case), row 0 chosen by a plain OK, a double-clicked row chosen at once, the
// callback run while the list lives, and Cancel calling nothing.
#include "DialogFixture.h"
#include "editor/dialogs/FontChooserDialog.h"
#include "editor/fonts/FontFaceEntry.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/FontManager.h"
#include "editor/platform/ListBox.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"

#include <string>
#include <vector>

namespace oq {
namespace {

class FontChooser : public test::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        savedManager = GetFontManager();
        SetFontManager(&manager);
        for (const char *name : {"Font 10", "Arial Bold", "Font 9", "arial bold", "Zeta", "beta"})
        {
            auto *entry = new FontFaceEntry(name, nullptr);
            if (!manager.InsertFaceEntry(entry)) delete entry;
        }
    }
    void TearDown() override
    {
        DialogFixture::TearDown();
        SetFontManager(savedManager);
    }

    // Opens a chooser over the main window that records the name at the selected row.
    FontChooserDialog *OpenChooser()
    {
        auto *chooser = new FontChooserDialog(editor->mainWindow);
        chooser->SetCallback(Record, this);
        Open(chooser);
        return chooser;
    }
    static void Record(FontChooserDialog *chooser, void *value)
    {
        auto *self = static_cast<FontChooser *>(value);
        // The list still exists: its selected row is read here.
        int32_t row = chooser->list->selectedRow;
        TextWidget *text = chooser->list->GetRow(row);
        self->chosen.push_back(text != nullptr ? text->text.GetText() : "?");
        self->chosenRows.push_back(row);
    }

    // The name map entry at an in-order position.
    std::string EntryAt(int32_t position)
    {
        MapElement *element = manager.GetNameMap()->GetFirstMapElement();
        for (int32_t i = 0; i < position && element != nullptr; ++i) element = element->GetNextMapElement();
        return element != nullptr ? static_cast<FontFaceEntry *>(element)->GetFaceName() : "";
    }

    FontManager manager;
    FontManager *savedManager = nullptr;
    std::vector<std::string> chosen;
    std::vector<int32_t> chosenRows;
};

TEST_F(FontChooser, RowsFollowTheNameMapInNaturalOrderWithOneRowForNamesAlikeButForCase)
{
    FontChooserDialog *chooser = OpenChooser();
    std::vector<std::string> rows;
    for (int32_t row = 0; row < chooser->list->rowCount; ++row) rows.emplace_back(chooser->list->GetRow(row)->text.GetText());
    EXPECT_EQ(rows, std::vector<std::string>({"Arial Bold", "beta", "Font 9", "Font 10", "Zeta"}));
    for (int32_t row = 0; row < int32_t(rows.size()); ++row) EXPECT_EQ(rows[size_t(row)], EntryAt(row)) << row;
    EXPECT_EQ(chooser->list->selectedRow, 0);
    EXPECT_EQ(chooser->GetFocusWidget(), chooser->list);
    EXPECT_EQ(Windows().titles[chooser->GetWindow()], "Font");
    Escape();
}

TEST_F(FontChooser, OkWithoutTouchingTheListChoosesRowZero)
{
    OpenChooser();
    Enter();
    EXPECT_EQ(chosen, std::vector<std::string>({"Arial Bold"}));
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(FontChooser, ADoubleClickChoosesItsRowAtOnce)
{
    FontChooserDialog *chooser = OpenChooser();
    chooser->UpdatePosition();
    // The middle of the fourth row.
    Point2D at = chooser->list->GetGlobalPosition();
    DoubleClick(at.x + 40.0F, at.y + 3.5F * chooser->list->rowHeight);
    EXPECT_EQ(chosenRows, std::vector<int32_t>({3}));
    EXPECT_EQ(chosen, std::vector<std::string>({EntryAt(3)}));
    EXPECT_EQ(chosen[0], "Font 10");
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(FontChooser, CancelEscapeAndTheCloseBoxCallNothing)
{
    for (int32_t way = 0; way < 3; ++way)
    {
        FontChooserDialog *chooser = OpenChooser();
        if (way == 0) ClickWidget(chooser->cancelButton);
        if (way == 1) Escape();
        if (way == 2) CloseBox();
        EXPECT_EQ(Dialog(), nullptr) << way;
    }
    EXPECT_TRUE(chosen.empty());
}

}  // namespace
}  // namespace oq
