// The font chooser on the fake window system: rows in the name map's order (natural, one row for
// names alike but for case) for the names that resolve to a file, row 0 chosen by a plain OK, a
// double-clicked row chosen at once, the callback run while the list lives, and Cancel calling
// nothing.
#include "DialogFixture.h"
#include "editor/dialogs/FontChooserDialog.h"
#include "editor/fonts/FontFaceEntry.h"
#include "editor/fonts/FontLoader.h"
#include "editor/fonts/FontManager.h"
#include "editor/fonts/MasterFontTable.h"
#include "editor/platform/ListBox.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"

#include <algorithm>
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
        // Installed faces (their resources are font files), and names without a file: the master
        // table's "Arial" and a stray name.
        ASSERT_EQ(manager.ParseAndResolve("R (n=\"a.ttf\") { s{\"Font 10\"} s{\"Arial Bold\"} }\n"
                                          "R (n=\"b.ttc\") { s{\"Font 9\"} s{\"arial bold\"} s{\"Zeta\"} }\n"
                                          "R (n=\"c.otf\") { s{\"beta\"} }\n"),
                  0u);
        for (const char *name : {"Arial", "Nowhere Sans"})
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

    // The name map entry at an in-order position among the names that have a file.
    std::string EntryAt(int32_t position)
    {
        MapElement *element = manager.GetNameMap()->GetFirstMapElement();
        for (int32_t i = 0; element != nullptr; element = element->GetNextMapElement())
        {
            auto *entry = static_cast<FontFaceEntry *>(element);
            if (entry->GetFontResource() == nullptr) continue;
            if (i++ == position) return entry->GetFaceName();
        }
        return "";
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
    for (int32_t row = 0; row < int32_t(rows.size()); ++row)
    {
        EXPECT_EQ(rows[size_t(row)], EntryAt(row)) << row;
        ASSERT_LT(size_t(row), chooser->rowEntries.size());
        EXPECT_EQ(std::string(chooser->rowEntries[size_t(row)]->GetFaceName()), rows[size_t(row)]) << row;
    }
    EXPECT_EQ(chooser->list->selectedRow, 0);
    EXPECT_EQ(chooser->GetFocusWidget(), chooser->list);
    EXPECT_EQ(Windows().titles[chooser->GetWindow()], "Font");
    Escape();
}

// Names that resolve to no file (the master table's other platforms' faces) are not offered; a
// shipped master row is, without a file of its own in the registry.
TEST_F(FontChooser, OnlyNamesWithAFileAreOffered)
{
    int32_t shipped = -1;
    for (int32_t row = 0; row < kMasterFontRowCount && shipped < 0; ++row)
        if (MasterFontTable[row].fileNumber >= 0) shipped = row;
    ASSERT_GE(shipped, 0);
    auto *entry = new FontFaceEntry(MasterFontTable[shipped].name, nullptr);
    ASSERT_TRUE(manager.InsertFaceEntry(entry));
    FontChooserDialog *chooser = OpenChooser();
    std::vector<std::string> rows;
    for (int32_t row = 0; row < chooser->list->rowCount; ++row) rows.emplace_back(chooser->list->GetRow(row)->text.GetText());
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Arial"), 0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Nowhere Sans"), 0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), std::string(MasterFontTable[shipped].name)), 1);
    EXPECT_EQ(rows.size(), 6u);
    // The chosen row's entry is the one the row names.
    const auto at = std::find(rows.begin(), rows.end(), std::string(MasterFontTable[shipped].name));
    chooser->list->SetSelection(int32_t(at - rows.begin()));
    EXPECT_EQ(chooser->GetChosenEntry(), entry);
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
