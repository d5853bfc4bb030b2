// The Editor's document files: opening a file of any document kind, saving atomically, Save, Save
// As with the Save dialog, and the title that follows the document path.
#include "base/File.h"
#include "base/Memory.h"
#include "editor/app/DocumentFiles.h"
#include "editor/app/ExportFiles.h"
#include "editor/app/FileDialogs.h"
#include "editor/app/ShellCommands.h"
#include "editor/document/GroupNode.h"
#include "editor/editing/Editor.h"
#include "editor/fonts/AtomicFile.h"
#include "editor/platform/DialogWindow.h"
#include "editor/platform/FileContents.h"
#include "editor/platform/Heap.h"
#include "kettric/KettricLiterals.h"
#include "kettric/StructurePool.h"

#include <cstring>
#include <strings.h>

namespace oq {

namespace {

// The Save dialog's types, in kind order.
constexpr FileDialogType kSaveTypes[] = {
    {"Orlendo Quist Equation", "*.quist"},
    {"Scalable Vector Graphics", "*.svg"},
    {"Portable Document Format", "*.pdf"},
    {"Enhanced Metafile", "*.emf"},
};

// The save type the answer of the type choice names, or -1: the choice is an editable entry, so its
// name or its extension counts in any case, without the blanks around it.
int32_t FindSaveType(const char *answer)
{
    while (*answer == ' ' || *answer == '\t') ++answer;
    size_t length = std::strlen(answer);
    while (length > 0 && (answer[length - 1] == ' ' || answer[length - 1] == '\t')) --length;
    if (length > 0 && answer[0] == '.') ++answer, --length;
    for (int32_t i = 0; i < int32_t(sizeof(kSaveTypes) / sizeof(kSaveTypes[0])); ++i)
    {
        const char *extension = kSaveTypes[i].pattern + 2;
        if ((std::strlen(kSaveTypes[i].name) == length && strncasecmp(answer, kSaveTypes[i].name, length) == 0) ||
            (std::strlen(extension) == length && strncasecmp(answer, extension, length) == 0))
            return i;
    }
    return -1;
}

// The chooser keeps the extension of the name it was opened on when the user types over the name's
// stem (GTK selects "work" of "work.quist": typing "work.svg" gives "work.svg.quist"). A typed name
// that ends in a known type's extension chooses that type: the kept extension goes.
void DropKeptExtension(const char *opened, TextString *chosen)
{
    if (GetDocumentFileKind(opened) == kDocumentFileNone) return;
    const char *extension = std::strrchr(opened, '.');
    const size_t keptLength = std::strlen(extension);
    const size_t length = size_t(chosen->GetLength());
    if (length <= keptLength || strcasecmp(static_cast<const char *>(*chosen) + length - keptLength, extension) != 0)
        return;
    TextString typed;
    typed.SetTextMax(*chosen, int32_t(length - keptLength));
    if (GetDocumentFileKind(typed) != kDocumentFileNone) *chosen = typed;
}

// Tells the user that the answer of the type choice names no type, and which ones do.
void ShowUnknownSaveType(const char *answer)
{
    TextString text("\u201C", answer);
    text.AppendText("\u201D is not a file type the equation can be saved as. Choose one of");
    const int32_t count = int32_t(sizeof(kSaveTypes) / sizeof(kSaveTypes[0]));
    for (int32_t i = 0; i < count; ++i)
    {
        text.AppendText(i == 0 ? " " : i + 1 == count ? " or " : ", ");
        text.AppendText(kSaveTypes[i].name);
        text.AppendText(" (");
        text.AppendText(kSaveTypes[i].pattern + 2);
        text.AppendText(")");
    }
    text.AppendText(".");
    ReportToUser(text);
}

// Export files go to the file in pieces of this size, so a save's memory does not grow with the file.
constexpr uint32_t kExportPieceSize = uint32_t(1) << 20;

// Writes a buffer's pieces into the file being saved; keeps the first error.
class AtomicFileSink : public TextSink
{
public:
    explicit AtomicFileSink(AtomicFile *file) : file(file) {}

    void Take(const char *bytes, size_t size) override
    {
        if (result == kFileOkay) result = file->Write(bytes, size);
    }

    int32_t result = kFileOkay;

private:
    AtomicFile *file;
};

void ShowSaveFailure(const char *path, const char *reason)
{
    TextString text("The equation could not be saved to \u201C", path);
    text.AppendText("\u201D: ");
    text.AppendText(reason);
    text.AppendText(".");
    ReportToUser(text);
}

}  // namespace

Outcome Editor::OpenEquationFile(const char *path)
{
    DocumentFileKind kind = GetDocumentFileKind(path);
    // An open after the session end asked for, or during its read, gives way before any parsing:
    // the loop serves the session end.
    if (kind == kDocumentFileNone || ScopedWorkInterrupted()) return Outcome::Failure();
    // One spare zero byte ends the text of an equation document.
    Heap &heap = GetMemoryManagerHeap();
    FileContents contents = ReadFileContents(heap, path, kMaxDocumentFileSize, 1);
    if (contents.data == nullptr) return Outcome::Failure();
    const char *text = ScopedWorkInterrupted()
                           ? nullptr
                           : ExtractDocumentText(kind, reinterpret_cast<char *>(contents.data), contents.size);
    bool opened = false;
    if (text != nullptr)
    {
        // Out of memory or at the session end the parse gives up and the document stays as it was.
        MemoryFailureScope scope;
        EquationDocument parsed;
        parsed.SetStoppable(true);
        if (parsed.ParseAndResolve(text) == 0 && parsed.GetMainGroup() != nullptr && !scope.Failed())
        {
            ReplaceDocumentTree(&parsed);
            parsed.GetGlobalNameMap()->RemoveAll();
            document.design.CopyFrom(parsed.design);
            document.selection.start = {document.GetMainGroup()->GetFirstMathSubnode(), 0};
            document.selection.end = document.selection.start;
            movingEnd = 0;
            settings.layoutDue = true;
            viewChanged = true;
            opened = true;
        }
    }
    FreeMemory(heap, contents.data);
    // The parse's data structures and the old document are gone: their pool chunks go back, and the
    // free pages with them before the layout (it takes fresh blocks, not these scattered ones).
    static_cast<void>(ReturnFreeStructureChunks());
    static_cast<void>(ReturnFreeMemoryManagerPages());
    if (opened) SetDocumentPath(path);
    return Outcome::From(opened);
}

Outcome Editor::SaveToFile(const char *path, bool keepModified)
{
    DocumentFileKind kind = GetDocumentFileKind(path);
    if (kind == kDocumentFileNone)
    {
        ShowSaveFailure(path, "the name does not end in .quist, .svg, .pdf or .emf");
        return Outcome::Failure();
    }
    // The texts are made in a memory failure scope: out of memory, nothing is written.
    MemoryFailureScope scope;
    TextBuffer text(1024);
    document.WriteText(&text, kind == kDocumentFileEquation ? kEquationFileText : kExportPayloadText);
    AtomicFile file;
    int32_t result = scope.Failed() ? kFileOkay : file.Open(path, true);
    bool refused = false;
    if (result == kFileOkay && !scope.Failed())
    {
        if (kind == kDocumentFileEquation)
            result = file.Write(text.data, text.size);
        else
        {
            // Export files: the picture of the current layout, carrying the text, written to the file
            // a piece at a time.
            if (settings.layoutDue)
            {
                TextString missing[kDesignFontSlotCount];
                document.UpdateLayout(missing);
            }
            AtomicFileSink sink(&file);
            TextBuffer exported(kExportPieceSize);
            exported.sink = &sink;
            refused = WriteExportFile(kind, document, ExportPayload{text.data, text.size}, settings.preferences, &exported)
                          .Failed();
            exported.Flush();
            exported.Free();
            result = sink.result;
        }
    }
    // Out of memory on the way, or a refused export: the old file stays.
    bool outOfMemory = scope.Failed();
    if (result == kFileOkay && !outOfMemory && !refused) result = file.Commit();
    // The temporary file goes before the box that tells why (the program may end while it waits).
    file.Abandon();
    text.Free();
    if (outOfMemory)
    {
        // A save that gave way to the session end says nothing: the session end follows.
        if (!scope.Interrupted()) ShowSaveFailure(path, "there is not enough memory");
        return Outcome::Failure();
    }
    if (refused)
    {
        ShowSaveFailure(path, "the equation cannot be written in this file type");
        return Outcome::Failure();
    }
    if (result != kFileOkay)
    {
        ShowSaveFailure(path, DescribeWriteError(result));
        return Outcome::Failure();
    }
    if (!keepModified) modified = false;
    return Outcome::Ok();
}

SaveResult Editor::Save()
{
    // An embedded equation is saved by its container: the object tells it that the data changed
    // and asks its site to save, which reads the equation back through the object's storage. A
    // container that does not save it says nothing itself: the user is told.
    if (embedded)
    {
        if (embeddedObject != nullptr)
        {
            embeddedObject->SendDataChange();
            if (!embeddedObject->SaveObject().Failed()) return SaveResult::kSaved;
        }
        ReportToUser("The equation could not be saved: its document did not save it.");
        return SaveResult::kFailed;
    }
    if (!documentPath.IsEmpty())
        return SaveToFile(TextString(documentPath), false).Failed() ? SaveResult::kFailed : SaveResult::kSaved;
    return SaveAs(false);
}

SaveResult Editor::SaveAs(bool copy)
{
    FileDialogRequest request;
    request.owner = mainWindow;
    request.title = copy ? "Save Equation Copy" : "Save Equation";
    request.save = true;
    request.types = kSaveTypes;
    request.typeCount = 4;
    if (!documentPath.IsEmpty())
    {
        request.currentPath = documentPath;
        DocumentFileKind kind = GetDocumentFileKind(documentPath);
        if (kind != kDocumentFileNone) request.selectedType = int32_t(kind) - 1;
    }
    // A dialog that cannot be shown has told the user.
    TextString chosen;
    FileDialogResult shown = GetFileDialogs()->ShowFileDialog(request, &chosen);
    if (shown == FileDialogResult::kFailed) return SaveResult::kFailed;
    if (shown != FileDialogResult::kChosen || chosen.IsEmpty()) return SaveResult::kCancelled;
    DropKeptExtension(request.currentPath, &chosen);
    // A name without a known extension: the user chooses the type (the current one marked), and the
    // name gets that type's extension, so the format chosen is the format saved. An answer that
    // names no type is told and asked again.
    if (GetDocumentFileKind(chosen) == kDocumentFileNone)
    {
        FileDialogRequest typeRequest = request;
        typeRequest.typeChoice = true;
        int32_t type = -1;
        while (type < 0)
        {
            TextString typeName;
            shown = GetFileDialogs()->ShowFileDialog(typeRequest, &typeName);
            if (shown == FileDialogResult::kFailed) return SaveResult::kFailed;
            if (shown != FileDialogResult::kChosen) return SaveResult::kCancelled;
            type = FindSaveType(typeName);
            if (type < 0) ShowUnknownSaveType(typeName);
        }
        chosen.AppendText(".");
        chosen.AppendText(kSaveTypes[type].pattern + 2);
    }
    if (SaveToFile(chosen, copy).Failed()) return SaveResult::kFailed;
    if (!copy) SetDocumentPath(chosen);
    return SaveResult::kSaved;
}

void Editor::SetDocumentPath(const char *path)
{
    TextString newPath(path);
    documentPath = newPath;
    fileNameStart = GetFileNamePosition(documentPath);
    TextString title(static_cast<const char *>(documentPath) + fileNameStart, " - Orlendo Quist");
    char cutTitle[kDialogTitleBytes];
    CutDialogTitle(title, cutTitle);
    WindowSystem *system = GetWindowSystem();
    if (system != nullptr && mainWindow != 0) system->SetWindowTitle(mainWindow, cutTitle);
}

}  // namespace oq
