#pragma once

// The arrow dialog tests' fixture: the dialog's two forms opened through the factory, arrows in the
// editor's document, and clicks on slots, picker cells and check boxes.
#include "DialogFixture.h"
#include "StructureDialogSupport.h"
#include "editor/dialogs/ArrowPropertiesDialog.h"
#include "editor/editing/MenuCommands.h"
#include "editor/editing/PopupPalette.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/PictureButton.h"
#include "editor/structures/ArrowNode.h"

#include <string>

namespace oq::test {

class ArrowDialog : public test::DialogFixture
{
protected:
    ArrowPropertiesDialog *OpenInsert()
    {
        return static_cast<ArrowPropertiesDialog *>(Open(GetDialogFactory().FindMenuDialog(kMenuInsertArrow)));
    }

    ArrowPropertiesDialog *OpenProperties(ArrowNode *arrow)
    {
        PropertyDialogFunction construct = GetDialogFactory().FindPropertyDialog(kArrowKind);
        return static_cast<ArrowPropertiesDialog *>(Open(construct(editor->mainWindow, arrow)));
    }

    // An equation holding the arrow $a with the data lists and groups given.
    ArrowNode *LoadArrow(const std::string &inside)
    {
        const std::string text = "Gr { Bg {} Ar $a { " + inside + " } }";
        EXPECT_TRUE(test::LoadTestDocument(editor, text.c_str(), 0, 0)) << text;
        return static_cast<ArrowNode *>(test::FindNode(editor, kArrowKind));
    }

    ArrowNode *FindArrow() { return static_cast<ArrowNode *>(test::FindNode(editor, kArrowKind)); }

    // Opens a slot's picker with a click on its button.
    static void ClickSlot(ArrowPropertiesDialog *dialog, int32_t row, int32_t slot)
    {
        ClickWidget(dialog->rows[row].buttons[slot]);
    }

    // A click in the middle of a cell of the open picker (32-point cells in rows of its width).
    static void ClickCell(ArrowPropertiesDialog *dialog, int32_t index)
    {
        PopupPalette *picker = dialog->routing.GetPicker();
        ASSERT_NE(picker, nullptr);
        const int32_t columns = int32_t(picker->GetWidgetSize().x / 32.0F);
        const Point2D corner = picker->GetLocalPosition();
        Click(corner.x + 32.0F * float(index % columns) + 16.0F, corner.y + 32.0F * float(index / columns) + 16.0F);
    }

    static void Check(CheckBox *box, bool on)
    {
        if ((box->marked != 0) != on) ClickWidget(box);
    }
};

}  // namespace oq::test
