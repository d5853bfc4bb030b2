// The editor record: construction, the menu and log seams, tree replacement and menu commands.
#include "editor/editing/Editor.h"

#include "editor/document/GroupNode.h"
#include "editor/editing/MenuState.h"
#include "editor/platform/Heap.h"
#include "editor/platform/UndrawnFrames.h"

#include <cstdio>
#include <new>

namespace oq {

Editor *TheEditor = nullptr;

namespace {

// The one record's storage: static, so the program never allocates it.
alignas(Editor) unsigned char editorStorage[sizeof(Editor)];

}  // namespace

Editor *ConstructTheEditor(bool embedded)
{
    DestroyTheEditorRecord();
    return new (editorStorage) Editor(embedded);
}

void DestroyTheEditorRecord()
{
    if (TheEditor == nullptr) return;
    // Only the record made here is destroyed here.
    if (reinterpret_cast<unsigned char *>(TheEditor) == editorStorage) TheEditor->~Editor();
    TheEditor = nullptr;
}

Editor::Editor(bool embeddedFlag)
    : undoStepHeap(&GetUndoRedoStateHeap()), snapshotHeap(&GetMemoryManagerHeap())
{
    GroupNode *main = document.CreateEmptyEquation();
    document.selection.start.node = main->GetFirstMathSubnode();
    document.selection.end = document.selection.start;
    TheEditor = this;
    // Nothing of an earlier editor's windows is left undrawn or untold.
    GetUndrawnFrames().Reset();
    embedded = embeddedFlag;
    if (embedded)
    {
        EnableMenuItem(kMenuSave, false);
        EnableMenuItem(kMenuSaveAs, false);
    }
}

Editor::~Editor()
{
    // The window goes last: the GPU objects released below need its context.
    bool destroyWindow = ownsMainWindow;
    ReleaseToolPanelResources();
    DetachMainWindow();
    if (GetPopupHost() == this) SetPopupHost(nullptr);
    ForgetDocumentReferences();
    currentStep = nullptr;
    undoHistory.Purge();
    setAsideSteps.Purge();
    snapshotScratch.Free();
    if (menus == menuBar) menus = nullptr;
    delete menuBar;
    if (destroyWindow)
    {
        if (WindowSystem *system = GetWindowSystem()) system->DestroyMainWindow();
    }
    if (TheEditor == this) TheEditor = nullptr;
}

void Editor::Log(const char *line) const
{
    if (logSink != nullptr)
        logSink(line);
    else
        std::fprintf(stderr, "%s\n", line);
}

void Editor::EnableMenuItem(int32_t id, bool enabled)
{
    if (menus != nullptr) menus->EnableMenuItem(id, enabled);
}

void Editor::CheckMenuItem(int32_t id, bool checked)
{
    if (menus != nullptr) menus->CheckMenuItem(id, checked);
}

void Editor::ForgetDocumentReferences()
{
    ForgetDrag();
    typingPosition = CaretPosition();
    selectionAnchor = CaretPosition();
    DiscardSelectionOverlay();
    endHandles[0] = EndHandle();
    endHandles[1] = EndHandle();
    DiscardAnchorOverlay();
    DiscardHoverHighlight();
    DiscardObjectHoverOutline();
}

void Editor::ReplaceDocumentTree(EquationDocument *source)
{
    ForgetDocumentReferences();
    document.selection = Selection();
    document.objectSelection.SetElementCount(0);
    // The old tree goes with a document of its own, by the rules every document is destroyed by;
    // the names it had in this one's map go first.
    document.GetGlobalNameMap()->RemoveAll();
    {
        EquationDocument discarded;
        document.GetRootStructure()->MoveSubnodes(discarded.GetRootStructure());
    }
    // The source's root keeps no names of what leaves it: its map would delete them with it.
    source->GetRootStructure()->GetLocalNameMap()->RemoveAll();
    source->GetRootStructure()->MoveSubnodes(document.GetRootStructure());
}

}  // namespace oq
