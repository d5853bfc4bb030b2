#pragma once

// The fixture of the dialog tests: the editing harness's TheEditor on the fake window system (its
// main window the editor's), the real node kinds and the registered dialogs; input reaches the
// innermost dialog as the dialog loop delivers it (pointer events in dialog points, keys,
// characters, the close box), each followed, as in the loop, by the deletion of the dialogs it
// closed. No SDL, no pixels.
#include "base/TextUtils.h"
#include "editor/dialogs/RegisterDialogs.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/editing/DialogFactory.h"
#include "editor/editing/EditorFixture.h"
#include "editor/platform/DialogWindow.h"
#include "editor/platform/FakeWindowSystem.h"
#include "editor/platform/TextWidget.h"
#include "editor/platform/VirtualKeys.h"
#include "editor/structures/StructureKinds.h"
#include "base/Memory.h"
#include "support/OwnAddressSpace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace oq::test {

class DialogFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        RegisterStructureKinds();
        RegisterDrawingKinds();
        savedFactory = GetDialogFactory();
        RegisterDialogs();
        editor->mainWindow = FakeWindowSystem::kMainWindow;
    }

    void TearDown() override
    {
        while (DialogWindow *dialog = Dialog()) delete dialog;
        CloseDeferredDialogs();
        GetDialogFactory() = savedFactory;
        EditorFixture::TearDown();
    }

    FakeWindowSystem &Windows() { return services.windows; }

    // The innermost dialog over the main window; null when none is open.
    static DialogWindow *Dialog() { return GetWindowSystem()->FindInnermostDialog(FakeWindowSystem::kMainWindow); }

    // Opens a dialog as the editor's callers do: made over the main window, then the active popup.
    DialogWindow *Open(DialogWindow *dialog)
    {
        editor->SetActivePopup(dialog);
        return dialog;
    }
    DialogWindow *Open(OwnerDialogFunction construct) { return Open(construct(editor->mainWindow)); }

    // One pointer event at a point of the innermost dialog (points); the key is the double-click
    // flag of a press.
    static void Pointer(uint32_t type, float x, float y, int32_t key = 0, uint32_t modifiers = 0)
    {
        DialogWindow *dialog = Dialog();
        if (dialog == nullptr) return;
        UIEvent event;
        event.type = type;
        event.key = key;
        event.modifiers = modifiers;
        event.position = Point2D(x, y);
        dialog->HandleMouseEvent(event);
        CloseDeferredDialogs();
    }

    // A move, press and release at the point; a handler may end the dialog at any step.
    static void Click(float x, float y)
    {
        Pointer('msmv', x, y);
        Pointer('lmdn', x, y, 0, 1);
        Pointer('lmup', x, y);
    }
    static void DoubleClick(float x, float y)
    {
        Click(x, y);
        Pointer('lmdn', x, y, 1, 1);
        Pointer('lmup', x, y);
    }

    // A click in the middle of a widget's box; check boxes and radio buttons (size 0, standing on
    // their baseline) in the middle of their box.
    static Point2D WidgetPoint(Widget *widget)
    {
        if (DialogWindow *dialog = Dialog()) dialog->UpdatePosition();
        Point2D at = widget->GetGlobalPosition();
        Vector2D size = widget->GetWidgetSize();
        uint32_t type = widget->GetWidgetType();
        if (type == 'chck' || type == 'rdio') return Point2D(at.x + 7.0F, at.y - 4.0F);
        return Point2D(at.x + size.x * 0.5F, at.y + size.y * 0.5F);
    }
    static void ClickWidget(Widget *widget)
    {
        Point2D at = WidgetPoint(widget);
        Click(at.x, at.y);
    }

    // Keys as the dialog window makes them: 'kydn' with a virtual key, or with Ctrl a 'cmnd' with
    // the character upper-cased.
    static void Key(int32_t key, uint32_t modifiers = 0)
    {
        DialogWindow *dialog = Dialog();
        if (dialog == nullptr) return;
        UIEvent event;
        event.type = 'kydn';
        event.key = key;
        event.modifiers = modifiers;
        dialog->HandleKeyEvent(event);
        CloseDeferredDialogs();
    }
    static void Command(char character)
    {
        DialogWindow *dialog = Dialog();
        if (dialog == nullptr) return;
        UIEvent event;
        event.type = 'cmnd';
        event.key = character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
        event.modifiers = kModifierControl;
        dialog->HandleKeyEvent(event);
        CloseDeferredDialogs();
    }
    static void Enter() { Key(kKeyReturn); }
    static void Escape() { Key(kKeyEscape); }
    static void Tab(bool backwards = false) { Key(kKeyTab, backwards ? kModifierShift : 0); }

    // Typed text (UTF-8) to the focused widget, one character at a time while the dialog lives.
    static void Type(const char *text)
    {
        while (*text)
        {
            uint32_t codePoint = 0;
            text += DecodeUtf8(text, &codePoint);
            DialogWindow *dialog = Dialog();
            if (dialog == nullptr) return;
            dialog->HandleCharacter(codePoint, 0);
            CloseDeferredDialogs();
        }
    }

    // The close box: the close is asked for, then the loop deletes the dialog.
    static void CloseBox()
    {
        if (DialogWindow *dialog = Dialog()) dialog->RequestClose();
        CloseDeferredDialogs();
    }

    // A loop turn: the dialogs whose close was deferred go.
    static void Turn() { CloseDeferredDialogs(); }

    // The first widget of the dialog's tree (depth first) of the type whose text is the label (any
    // text for null); null when none.
    static TextWidget *FindText(Widget *root, uint32_t type, const char *label = nullptr)
    {
        for (Widget *widget = root->GetFirstSubwidget(); widget; widget = widget->GetNextWidget())
        {
            if (widget->GetWidgetType() == type)
            {
                auto *text = static_cast<TextWidget *>(widget);
                if (label == nullptr || std::string(text->text.GetText()) == label) return text;
            }
            if (TextWidget *found = FindText(widget, type, label)) return found;
        }
        return nullptr;
    }

    // Clicks the button, which asks the dialog for a child dialog, in a child process whose address
    // space is limited to its size (a room wanted: the memory checks are real): the shortage is told
    // once and the dialog builds no child (whose widgets would find no memory) and makes no window.
    // With noGpuWork the click also asks the driver for nothing (a child whose constructor ran would
    // load its pictures: a driver short of memory ends the program).
    void ExpectNoChildWithoutMemory(DialogWindow *dialog, Widget *button, bool noGpuWork = false)
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizer's allocator ends the program where a mapping fails";
#endif
        EXPECT_EXIT(
            {
                SetMemoryRoom(size_t(16) << 20);
                Windows().messages.clear();
                const size_t windows = Windows().rects.size();
                const size_t gpuCalls = services.recording.device.calls.size();
                GiveBackMemoryRoom();
                if (!LimitOwnAddressSpace(0)) std::exit(3);
                ClickWidget(button);
                if (Windows().messages != std::vector<std::string>{kDialogMemoryMessage}) std::exit(4);
                if (noGpuWork && services.recording.device.calls.size() != gpuCalls) std::exit(6);
                std::exit(dialog->GetChildDialog() == nullptr && Windows().rects.size() == windows ? 0 : 5);
            },
            ::testing::ExitedWithCode(0), "");
    }

    // The pixel rectangle of the dialog's window on the fake.
    WindowRect DialogRect(DialogWindow *dialog) { return Windows().rects[dialog->GetWindow()]; }

    FakeDialogServices services;
    DialogFactory savedFactory;
};

}  // namespace oq::test
