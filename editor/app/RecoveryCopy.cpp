#include "editor/app/RecoveryCopy.h"

#include "editor/app/DocumentFiles.h"
#include "editor/app/LastChanceCopy.h"
#include "editor/app/MainWindowProc.h"
#include "editor/app/RecoveryName.h"
#include "editor/app/RecoveryOffer.h"
#include "editor/app/SessionState.h"
#include "editor/app/ShellCommands.h"
#include "base/File.h"
#include "base/Memory.h"
#include "editor/editing/Editor.h"
#include "editor/fonts/AtomicFile.h"
#include "editor/document/EquationTextForms.h"
#include "editor/fonts/Folders.h"
#include "editor/platform/FileContents.h"
#include "editor/platform/Heap.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace oq {

namespace {

// Whether the document, written as Save writes it into its file's kind, equals the file's text.
bool EqualsItsFile(Editor &editor)
{
    DocumentFileKind kind = GetDocumentFileKind(editor.documentPath);
    if (kind == kDocumentFileNone) return false;
    Heap &heap = GetMemoryManagerHeap();
    // Memory that runs out (or the session end) makes it count as different: the copy is written.
    MemoryFailureScope scope(MemoryFailureScope::Interruption::kIgnored);
    FileContents contents = ReadFileContents(heap, editor.documentPath, kMaxDocumentFileSize, 1);
    if (contents.data == nullptr) return false;
    const char *saved = ExtractDocumentText(kind, reinterpret_cast<char *>(contents.data), contents.size);
    TextBuffer text(8192);
    editor.document.WriteText(&text, kind == kDocumentFileEquation ? kEquationFileText : kExportPayloadText);
    bool equal = false;
    if (saved != nullptr && !scope.Failed())
    {
        size_t length = std::strlen(saved);
        // An equation file is its text whole; an export's payload may end where its carrier goes on.
        equal = length == text.size && std::memcmp(saved, text.data, length) == 0;
    }
    text.Free();
    FreeMemory(heap, contents.data);
    return equal;
}

// Names a recovery copy by the time, never replacing another writer's copy.
class RecoveryCopyNamer : public NewFileNamer
{
public:
    explicit RecoveryCopyNamer(std::time_t now) : now(now) {}
    int Name(int folder, const char *temporary) override
    {
        return NameRecoveryCopy(folder, temporary, now, GetUtcOffset(now), name);
    }
    std::time_t now;
    char name[kRecoveryNameCapacity] = {};  // the name taken
};

// Writes the text whole as a new copy in the folder (ending in '/'), or leaves nothing; its name out.
int32_t WriteCopyFile(const TextString &folder, std::time_t now, const TextBuffer &text, std::string *name)
{
    RecoveryCopyNamer namer(now);
    FormatRecoveryName(namer.name, now, GetUtcOffset(now), 0);
    AtomicFile file;
    int32_t result = file.Open((std::string(folder.GetText()) + namer.name).c_str());
    if (result == kFileOkay) result = file.Write(text.data, text.size);
    if (result == kFileOkay) result = file.CommitAsNew(namer);
    *name = namer.name;
    return result;
}

}  // namespace

Outcome WriteRecoveryCopy(Editor &editor, std::time_t now, TextString *path)
{
    *path = TextString();
    TextBuffer text(8192);
    editor.document.WriteText(&text, true, true, false);
    // A text that found no memory inside the work around (a command) is not written cut short.
    if (text.failed)
    {
        text.Free();
        editor.Log("Orlendo Quist: the unsaved changes could not be kept: there is not enough memory");
        return Outcome::Failure();
    }
    // Each place in turn until one takes the copy; what failed or was passed over is told with where it went.
    std::string failures;
    for (const RecoveryPlace &place : GetRecoveryPlaces(true))
    {
        if (place.folder.IsEmpty())
        {
            failures += place.refusal + "; ";
            continue;
        }
        std::string name;
        int32_t result = WriteCopyFile(place.GetWritingFolder(), now, text, &name);
        const std::string target = std::string(place.folder.GetText()) + name;
        if (result == kFileOkay)
        {
            text.Free();
            std::string line = "Orlendo Quist: " + failures + "the unsaved changes were written to " + target;
            editor.Log(line.c_str());
            *path = TextString(target.c_str(), int32_t(target.size()));
            return Outcome::Ok();
        }
        failures += "writing " + target + " failed (" + DescribeWriteError(result) + "); ";
    }
    text.Free();
    std::string line = "Orlendo Quist: the unsaved changes could not be kept and are lost: " +
                       failures.substr(0, failures.size() - 2);
    editor.Log(line.c_str());
    return Outcome::Failure();
}

bool HoldsWorkToKeep(Editor &editor)
{
    if (editor.documentPath.IsEmpty()) return !IsEmptyEquation(editor);
    return !EqualsItsFile(editor);
}

void KeepWorkOnDisplayLoss()
{
    // The session end kept it already.
    if (TheEditor == nullptr || !TheEditor->modified || SessionEnding() || !HoldsWorkToKeep(*TheEditor)) return;
    TextString path;
    // The copy logs where it went, or why it could not be kept.
    if (!WriteRecoveryCopy(*TheEditor, std::time(nullptr), &path).Failed()) NoteWorkKept();
}

void KeepWorkOnOutOfMemory()
{
    // No file is read back here: there is no memory for it.
    if (TheEditor == nullptr || !TheEditor->modified || SessionEnding()) return;
    if (TheEditor->documentPath.IsEmpty() && IsEmptyEquation(*TheEditor)) return;
    // An open edit batch may have left half a change: the abnormal end after this writes the
    // equation before it.
    if (TheEditor->editBatch > 0) return;
    TextString path;
    // Else the abnormal end that follows tries again, with memory of its own.
    if (!WriteRecoveryCopy(*TheEditor, std::time(nullptr), &path).Failed()) NoteWorkKept();
}

}  // namespace oq
