#pragma once

// The fixture of the property dialog tests: a document loaded with its selection, the node of a
// kind found in it, its dialog opened through the factory's property entry (or a menu entry), its
// boxes and radios clicked by label, and the history's steps read back.
#include "DialogFixture.h"
#include "editor/document/MathNode.h"
#include "editor/editing/EditorHarness.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/TextButton.h"

#include <string>

namespace oq::test {

class PropertyDialogFixture : public DialogFixture
{
protected:
    // Loads the document (false and a failure when it does not read); the history starts empty.
    bool Load(const std::string &text, int32_t start = 0, int32_t end = 0)
    {
        bool loaded = LoadTestDocument(editor, text.c_str(), start, end);
        EXPECT_TRUE(loaded) << text;
        return loaded;
    }

    // The first node of the kind in document order; null when none.
    MathNode *FindNode(uint32_t kind)
    {
        KettricStructure *root = editor->document.GetRootStructure();
        for (TreeBase *tree = root->GetFirstSubnode(); tree != nullptr; tree = root->GetNextTreeNode(tree))
        {
            MathNode *node = MathNode::FromStructure(static_cast<KettricStructure *>(tree));
            if (node != nullptr && node->GetKind() == kind) return node;
        }
        return nullptr;
    }

    // The property dialog of the first node of the kind, as Properties opens it; null when the
    // kind has no entry or no such node exists.
    DialogWindow *OpenProperties(uint32_t kind)
    {
        MathNode *node = FindNode(kind);
        PropertyDialogFunction construct = GetDialogFactory().FindPropertyDialog(kind);
        EXPECT_NE(node, nullptr);
        EXPECT_NE(construct, nullptr);
        if (node == nullptr || construct == nullptr) return nullptr;
        return Open(construct(editor->mainWindow, node));
    }

    // A menu command's dialog through the editor.
    DialogWindow *OpenMenu(int32_t id)
    {
        static_cast<void>(editor->HandleMenuCommand(id));
        return editor->GetActivePopup();
    }

    // The check box or radio button of the open dialog with the label; null when none.
    static CheckBox *Box(const char *label)
    {
        DialogWindow *dialog = Dialog();
        if (dialog == nullptr) return nullptr;
        if (TextWidget *box = FindText(dialog, 'chck', label)) return static_cast<CheckBox *>(box);
        return static_cast<CheckBox *>(FindText(dialog, 'rdio', label));
    }
    static bool Marked(const char *label)
    {
        CheckBox *box = Box(label);
        EXPECT_NE(box, nullptr) << label;
        return box != nullptr && box->marked != 0;
    }
    static bool Enabled(Widget *widget) { return (widget->GetWidgetFlags() & kWidgetDisabled) == 0; }
    static void ClickBox(const char *label)
    {
        CheckBox *box = Box(label);
        ASSERT_NE(box, nullptr) << label;
        ClickWidget(box);
    }

    // The open dialog's field, OK and Cancel.
    static EditBox *Field()
    {
        DialogWindow *dialog = Dialog();
        return dialog != nullptr ? static_cast<EditBox *>(FindText(dialog, 'edit')) : nullptr;
    }
    static Widget *OkButton() { return Dialog() != nullptr ? Dialog()->GetDefaultButton() : nullptr; }
    static Widget *CancelButton() { return Dialog() != nullptr ? Dialog()->GetCancelButton() : nullptr; }
    static void ClickOk()
    {
        Widget *ok = OkButton();
        ASSERT_NE(ok, nullptr);
        ClickWidget(ok);
    }

    std::string Steps() { return DescribeSteps(editor); }
    std::string Sketch() { return SketchDocument(editor); }
    std::string Text() { return CompactDocumentText(editor); }
};

}  // namespace oq::test
