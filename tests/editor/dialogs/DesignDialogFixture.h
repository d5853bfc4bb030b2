#pragma once

// The design dialogs' tests: the dialog fixture with both remembered pages at 0 before and after
// each test, openers through the menu commands' factory entries, and an optional recording
// renderer (fonts and icon files need one).

#include "DialogFixture.h"
#include "editor/dialogs/DrawingDesignDialog.h"
#include "editor/dialogs/EquationDesignDialog.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/RendererProbe.h"

#include <string>

namespace oq::test {

class DesignDialogFixture : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        RememberedEquationDesignPage() = 0;
        RememberedDrawingDesignPage() = 0;
    }
    void TearDown() override
    {
        while (DialogWindow *dialog = Dialog()) delete dialog;
        if (rendererStarted) SetRenderer(nullptr);
        DialogFixture::TearDown();
        RememberedEquationDesignPage() = 0;
        RememberedDrawingDesignPage() = 0;
    }

    // Starts the recording renderer as the process's renderer.
    void StartRenderer()
    {
        ASSERT_TRUE(r.WriteShaders());
        ASSERT_TRUE(r.Start());
        SetRenderer(&r.renderer);
        rendererStarted = true;
    }

    EquationDesignDialog *OpenEquation()
    {
        Open(GetDialogFactory().FindMenuDialog(kMenuEquationDesign));
        return dynamic_cast<EquationDesignDialog *>(Dialog());
    }
    DrawingDesignDialog *OpenDrawing()
    {
        Open(GetDialogFactory().FindMenuDialog(kMenuDrawingDesign));
        return dynamic_cast<DrawingDesignDialog *>(Dialog());
    }
    // Opens the dialog of the kind on the page.
    DesignDialog *OpenOn(bool drawing, int32_t page)
    {
        (drawing ? RememberedDrawingDesignPage() : RememberedEquationDesignPage()) = page;
        if (drawing) return OpenDrawing();
        return OpenEquation();
    }
    // Types into a field of the open page and ticks "Make default" when asked.
    static void TypeValue(DesignDialog *dialog, EditBox *field, const char *text, bool makeDefault)
    {
        dialog->SetFocus(field);
        Type(text);
        if (makeDefault) ClickWidget(dialog->makeDefaultBox);
    }
    static std::string Text(const EditBox *field) { return field->text.GetText(); }
    Design &DocumentDesign() { return editor->document.design; }

    RecordingRenderer r;
    bool rendererStarted = false;
};

}  // namespace oq::test
