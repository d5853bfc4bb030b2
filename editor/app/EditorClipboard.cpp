// The Editor's clipboard: Copy in every format with one SetFormats call, Paste from the equation
// format or plain text, and equation text inserted at the selection as one edit.
#include "base/AddressSpaceHold.h"
#include "base/Memory.h"
#include "base/TextUtils.h"
#include "editor/app/ClipboardFormats.h"
#include "editor/app/CopiedPicture.h"
#include "editor/app/DocumentFiles.h"
#include "editor/app/PasteWait.h"
#include "editor/app/LatexParser.h"
#include "editor/document/GroupNode.h"
#include "editor/editing/CaretRules.h"
#include "editor/editing/DialogFactory.h"
#include "editor/editing/EditBatch.h"
#include "editor/editing/Editor.h"
#include "editor/editing/MenuState.h"
#include "editor/editing/UndoStep.h"
#include "editor/platform/Clipboard.h"
#include "editor/platform/Heap.h"
#include "editor/platform/WindowSystem.h"
#include "kettric/StructurePool.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace oq {

namespace {

// A buffer's bytes as a clipboard format; the buffer is freed.
ClipboardFormat TakeFormat(const char *name, TextBuffer *buffer)
{
    ClipboardFormat format;
    format.name = name;
    if (buffer->data != nullptr) format.bytes.assign(buffer->data, buffer->data + buffer->size);
    buffer->Free();
    return format;
}

// The design block of the document alone, which the pictures of a copy are laid out with.
std::string WriteDesignBlock(const EquationDocument &source)
{
    EquationDocument designOnly;
    designOnly.design.CopyFrom(source.design);
    TextBuffer text(1024);
    designOnly.WriteText(&text, false, true, false);
    std::string block(text.data != nullptr ? text.data : "", text.size);
    text.Free();
    return block;
}

// Every format of a copy of the document, in the order they are offered: the equation text, the
// SVG (described by this document) and the EMF under both names, made when first asked for, unless
// they would be too large (picturesOffered false), and the alternative text when there is any.
std::vector<ClipboardFormat> PrepareCopyFormats(EquationDocument &source, const Preferences &preferences,
                                                bool *picturesOffered)
{
    std::vector<ClipboardFormat> formats;
    TextBuffer text(1024);
    source.WriteText(&text, kClipboardEquationText);
    formats.push_back(TakeFormat(kEquationClipboardFormat, &text));

    *picturesOffered = EstimatePictureBytes(source) <= kClipboardPictureLimit;
    if (*picturesOffered)
    {
        std::string design = WriteDesignBlock(source);
        formats.push_back(ClipboardFormat{kSvgClipboardFormat, {},
                                          std::make_shared<CopiedPictureSource>(kDocumentFileSvg, design, preferences)});
        auto emf = std::make_shared<CopiedPictureSource>(kDocumentFileEmf, std::move(design), preferences);
        formats.push_back(ClipboardFormat{kEmfClipboardFormat, {}, emf});
        formats.push_back(ClipboardFormat{kEmfClipboardFormatAlias, {}, emf});
    }

    TextString alternative;
    source.WriteAltText(preferences.clipboardFormat, &alternative);
    if (!alternative.IsEmpty())
    {
        const char *begin = alternative;
        formats.push_back(ClipboardFormat{kClipboardTextFormat, ClipboardBytes(begin, begin + alternative.GetLength())});
    }
    return formats;
}

// Whether the selection runs from the main group's start to the end of its last node.
bool SelectsWholeEquation(const EquationDocument &document)
{
    const GroupNode *main = document.GetMainGroup();
    if (main == nullptr) return false;
    const MathNode *first = main->GetFirstMathSubnode();
    const MathNode *last = main->GetLastMathSubnode();
    const Selection &selection = document.selection;
    return first != nullptr && selection.start.node == first && selection.start.index == 0 &&
           selection.end.node == last && selection.end.index == last->GetEndIndex();
}

// Whether the document is new: its main group alone at the top level, holding only its first row start.
bool IsEmptyDocument(EquationDocument &document)
{
    GroupNode *main = document.GetMainGroup();
    KettricStructure *first = document.GetRootStructure()->GetFirstSubnodeStructure();
    if (main == nullptr || first != main || main->GetNextStructure() != nullptr) return false;
    const MathNode *rowBegin = main->GetFirstMathSubnode();
    return rowBegin != nullptr && rowBegin->GetNextMathNode() == nullptr;
}

// How many levels below its own nodes the pasted main group reaches.
int32_t GetPastedLevels(const GroupNode *main)
{
    int32_t levels = 0;
    for (const TreeBase *node = main->GetFirstSubnode(); node != nullptr; node = main->GetNextTreeNode(node))
        levels = std::max(levels, node->GetNodeDepth() - main->GetNodeDepth() - 1);
    return levels;
}

// A copy too large for a picture on the clipboard.
constexpr const char *kPicturesLeftOutMessage =
    "The copy holds the equation and its text only: its picture is too large for the clipboard.";

// Texts of a copy from which the memory they were written in is handed back to the system.
constexpr size_t kLargeCopyBytes = size_t(4) << 20;

// Plain text over the paste limit, which is refused whole.
static_assert(kPasteTextLimit == size_t(1) << 20, "the message names the limit");
constexpr const char *kPasteTextTooLongMessage =
    "The text on the clipboard is longer than 1 MiB, more than an equation takes; nothing was pasted.";

// A read of the clipboard that broke off; nothing is pasted.
constexpr const char *kPasteOwnerStoppedMessage =
    "The clipboard's contents did not arrive whole: the clipboard's owner stopped sending; nothing was pasted.";
constexpr const char *kPasteOwnerSilentMessage =
    "The clipboard's owner did not answer; nothing was pasted.";
constexpr const char *kPasteConnectionLostMessage =
    "The clipboard could not be read: the connection to it was lost; nothing was pasted.";
constexpr const char *kPasteStoppedMessage = "The paste was stopped; nothing was pasted.";

// A text with NULs inside it, which no text holds.
constexpr const char *kPasteHeldNulMessage =
    "The text on the clipboard held NUL characters, which no text holds: each was pasted as \xE2\x80\x9C\xEF\xBF\xBD\xE2\x80\x9D.";

// Tells why the clipboard's last read broke off, if it did; whether the paste stops there (a read
// that ran out of memory stops it too, and the paste tells that).
bool StopsAfterFailedRead(const Clipboard &clipboard)
{
    switch (clipboard.GetReadFailure())
    {
    case ClipboardReadFailure::kOwnerStopped: ReportToUser(kPasteOwnerStoppedMessage); return true;
    case ClipboardReadFailure::kOwnerSilent: ReportToUser(kPasteOwnerSilentMessage); return true;
    case ClipboardReadFailure::kConnectionLost: ReportToUser(kPasteConnectionLostMessage); return true;
    case ClipboardReadFailure::kStoppedByWatcher:
        // Stopped for the session end: nothing is told, the end follows.
        if (!ScopedWorkInterrupted()) ReportToUser(kPasteStoppedMessage);
        return true;
    case ClipboardReadFailure::kNone: break;
    }
    return MemoryFailureScope::HasFailed();
}

// A copy the clipboard did not take (or no clipboard at all); the old contents stay.
constexpr const char *kClipboardRefusedMessage = "The equation could not be copied: the clipboard did not take it.";

// Tells the user that the work ran out of memory and changed nothing.
void ShowMemoryFailure(const char *work)
{
    TextString text("There is not enough memory to ", work);
    text.AppendText(" this equation; nothing was changed.");
    if (WindowSystem *system = GetWindowSystem())
        system->ShowMessage("Orlendo Quist", text);
    else
        std::fprintf(stderr, "%s\n", static_cast<const char *>(text));
}

// Tells the user without holding the loop, which goes on serving the copy to other programs: the
// factory's notice over the main window, else as any message.
void TellWithoutHoldingTheLoop(Editor &editor, const char *text)
{
    NoticeFunction notice = GetDialogFactory().notice;
    if (notice != nullptr && editor.mainWindow != 0 && editor.GetActivePopup() == nullptr)
    {
        if (DialogWindow *dialog = notice(editor.mainWindow, text))
        {
            editor.SetActivePopup(dialog);
            return;
        }
    }
    ReportToUser(text);
}

// Inside a paste's batch, after a failed allocation and with the address space held for it given back:
// the document goes back to the batch's snapshot; whether it did. The snapshot reads back beside the
// equation, or alone once the equation (the snapshot holds it) went and its memory back to the system.
// Should even that not fit, nothing can go on: the end keeps the equation before the batch.
bool TakeBackFailedPaste(Editor &editor)
{
    if (editor.currentStep == nullptr) return false;
    if (!editor.RestoreUndoSnapshot(editor.currentStep, true).Failed()) return true;
    // A snapshot that does not read is logged.
    if (!editor.restoreRanOut) return false;
    {
        EquationDocument emptied;
        editor.ReplaceDocumentTree(&emptied);
    }
    static_cast<void>(ReturnAllFreeStructureChunks());
    static_cast<void>(ReturnAllFreePages());
    if (editor.RestoreUndoSnapshot(editor.currentStep, true).Failed()) EndOutOfMemory();
    return true;
}

// Reading a snapshot back takes more memory than the equation it replaces held, laid out: about 40
// times the snapshot's size where the equation held 35 (a row of a million symbol runs).
constexpr size_t kTakeBackBytesPerSnapshotByte = 8;

// The address space a paste's take-back may need beyond what the equation it drops gives back: a
// multiple of the size of the batch's snapshot, which the take-back reads.
size_t GetTakeBackSize(const Editor &editor)
{
    return editor.currentStep != nullptr ? kTakeBackBytesPerSnapshotByte * editor.currentStep->before.size : 0;
}

// A paste whose batch began: its take-back's room held, else the batch goes as if never begun and the
// paste is refused before it changes anything (told by the paste). Whether the paste goes on.
bool HoldTakeBackRoom(EditBatch &batch, const AddressSpaceHold &takeBackRoom)
{
    if (takeBackRoom.IsHeld()) return true;
    batch.Cancel();
    static_cast<void>(MemoryFailureScope::MarkFailed());
    return false;
}

// The end of a paste's batch: one that ran out of memory is taken back whole, its step gone and the
// history as it was.
void EndPasteBatch(Editor &editor, EditBatch &batch, AddressSpaceHold &takeBackRoom)
{
    takeBackRoom.Release();
    if (MemoryFailureScope::HasFailed() && TakeBackFailedPaste(editor))
        batch.Cancel();
    else
        batch.End();
}

}  // namespace

Outcome Editor::CopySelection()
{
    Clipboard *clipboard = GetClipboard();
    if (clipboard == nullptr)
    {
        ReportToUser(kClipboardRefusedMessage);
        return Outcome::Failure();
    }
    std::vector<ClipboardFormat> formats;
    bool picturesOffered = true;
    bool failed = false;
    bool interrupted = false;
    {
        MemoryFailureScope scope;
        if (SelectsWholeEquation(document))
        {
            formats = PrepareCopyFormats(document, settings.preferences, &picturesOffered);
        }
        else
        {
            // The copied part in a document of its own: its picture and description show only that part.
            EquationDocument copied;
            copied.design.CopyFrom(document.design);
            // The selection is always a range of siblings; were it not, an empty equation is copied.
            static_cast<void>(document.CopySelectionTo(&copied));
            formats = PrepareCopyFormats(copied, settings.preferences, &picturesOffered);
        }
        failed = scope.Failed();
        interrupted = scope.Interrupted();
    }
    // A copy that ran out of memory (or gave way to the session end) leaves the clipboard as it was.
    if (failed)
    {
        formats.clear();
        if (!interrupted) ShowMemoryFailure("copy");
        return Outcome::Failure();
    }
    // The buffers a large copy's texts grew through stay resident once freed: they go back at once.
    size_t copiedBytes = 0;
    for (const ClipboardFormat &format : formats) copiedBytes += format.bytes.size();
    if (copiedBytes >= kLargeCopyBytes) ReturnAllFreePages();
    if (clipboard->SetFormats(std::move(formats)).Failed())
    {
        ReportToUser(kClipboardRefusedMessage);
        return Outcome::Failure();
    }
    if (!picturesOffered) TellWithoutHoldingTheLoop(*this, kPicturesLeftOutMessage);
    return Outcome::Ok();
}

bool Editor::Paste()
{
    bool pasted = false;
    bool failed = false;
    bool interrupted = false;
    UndoStep *stepBefore = currentStep;
    const int32_t movingBefore = movingEnd;
    {
        MemoryFailureScope scope;
        pasted = PasteFromClipboard();
        failed = scope.Failed();
        interrupted = scope.Interrupted();
    }
    if (!failed) return pasted;
    // The paste's batch takes back a paste that ran out. One that stands is whole: its step stayed (the
    // failure came after, in a notice) or its history could not be kept, which is told.
    const bool stands = undoLostUntold || (currentStep != stepBefore && currentStep != nullptr);
    if (!interrupted && undoLostUntold)
        TellMemoryShort(kUndoLostMessage);
    else if (!interrupted && !stands)
        ShowMemoryFailure("paste into");
    // The snapshot put back the selection, not which of its ends moves.
    if (!stands) movingEnd = movingBefore;
    // Told: the command around says nothing more.
    commandTakenBack = false;
    undoLostUntold = false;
    return stands;
}

bool Editor::PasteFromClipboard()
{
    if (PasteEmbedSource()) return true;
    Clipboard *clipboard = GetClipboard();
    if (clipboard == nullptr || document.selection.start.node == nullptr) return false;
    // A read that waits on the clipboard's owner shows itself and can be stopped.
    PasteWait wait(*this, clipboard);

    // The equation format, read whole up to the size a document may have.
    ClipboardBytes bytes;
    const bool equation =
        clipboard->ReadFormat(kEquationClipboardFormat, kPasteTimeLimit, size_t(kMaxDocumentFileSize) + 1, &bytes);
    wait.EndRead();
    if (equation)
    {
        if (bytes.size() > kMaxDocumentFileSize) return false;
        bytes.push_back(0);
        if (MemoryFailureScope::HasFailed()) return false;
        return PasteKettricText(reinterpret_cast<const char *>(bytes.data()));
    }
    if (StopsAfterFailedRead(*clipboard)) return false;

    // Plain text, whole or not at all; a text too long is refused with a word.
    ClipboardText text;
    bool tooLong = false;
    bool heldNul = false;
    const bool whole = ReadWholeClipboardText(clipboard, kPasteTimeLimit, kPasteTextLimit, &text, &tooLong, &heldNul);
    wait.EndRead();
    if (!whole || text.empty() || MemoryFailureScope::HasFailed())
    {
        if (tooLong)
            ReportToUser(kPasteTextTooLongMessage);
        else
            StopsAfterFailedRead(*clipboard);
        return false;
    }
    EditBatch batch(*this);
    // No memory for the undo step, or for taking the paste back: nothing is pasted (the paste tells).
    if (!batch.Begin()) return false;
    AddressSpaceHold takeBackRoom(GetTakeBackSize(*this));
    if (!HoldTakeBackRoom(batch, takeBackRoom)) return false;
    SplitRunsAtSelection();
    DeleteSelectionRange();
    // Each typed character merges runs around the caret only, so a long text pastes in linear time.
    pastingText = true;
    mergedGroups.clear();
    if (GetEditMode() == kEditModeText)
    {
        const char *cursor = text.c_str();
        while (*cursor != 0 && !MemoryFailureScope::HasFailed())
        {
            uint32_t codePoint = 0;
            cursor += DecodeUtf8(cursor, &codePoint);
            TypeCharacter(codePoint, kTypePasted);
        }
    }
    else
    {
        ParseLatexText(*this, text.c_str());
    }
    pastingText = false;
    mergedGroups.clear();
    const bool failed = MemoryFailureScope::HasFailed();
    EndPasteBatch(*this, batch, takeBackRoom);
    if (heldNul && !failed) ReportToUser(kPasteHeldNulMessage);
    return true;
}

bool Editor::PasteKettricText(const char *text)
{
    MathNode *caretNode = document.selection.start.node;
    if (text == nullptr || caretNode == nullptr) return false;
    EquationDocument parsed;
    parsed.SetStoppable(true);
    if (parsed.ParseAndResolve(text) != 0 || parsed.GetMainGroup() == nullptr || MemoryFailureScope::HasFailed())
        return false;
    parsed.GetGlobalNameMap()->RemoveAll();

    bool replace = IsEmptyDocument(document);
    // A replacing document needs a node for the caret.
    if (replace && GetMainGroupEnd(&parsed).node == nullptr) return false;
    if (!replace)
    {
        // The pasted nodes go beside the caret node: its holder must be a group, and they must not
        // nest deeper there than a document may be read with.
        MathNode *group = caretNode->GetSuperMathNode();
        if (group == nullptr || group->GetKind() != kGroupKind) return false;
        if (!FitsNestingLimit(group, GetPastedLevels(parsed.GetMainGroup()), nullptr, nullptr)) return false;
    }

    EditBatch batch(*this);
    if (!batch.Begin()) return false;
    AddressSpaceHold takeBackRoom(GetTakeBackSize(*this));
    if (!HoldTakeBackRoom(batch, takeBackRoom)) return false;
    SplitRunsAtSelection();
    DeleteSelectionRange();
    if (replace)
    {
        ReplaceDocumentTree(&parsed);
        document.selection.start = GetMainGroupEnd(&document);
        document.selection.end = document.selection.start;
        movingEnd = 0;
    }
    else
    {
        // The caret ends after the last pasted node that can hold it (a pasted bare group cannot).
        MathNode *before = document.selection.start.node;
        if (document.InsertAtCaret(&parsed))
        {
            MathNode *last = document.selection.start.node;
            while (last != before && !CanHoldCaret(last)) last = last->GetPreviousMathNode();
            document.selection.start = {last, last->GetEndIndex()};
            document.selection.end = document.selection.start;
        }
    }
    MergeAdjacentRuns(nullptr, false);
    EndPasteBatch(*this, batch, takeBackRoom);
    return true;
}

}  // namespace oq
