#include "editor/app/LastChanceCopy.h"

#include "base/Memory.h"
#include "editor/app/MainWindowProc.h"
#include "editor/app/RecoveryName.h"
#include "editor/app/RecoveryOffer.h"
#include "editor/app/SessionState.h"
#include "editor/editing/Editor.h"
#include "editor/editing/UndoStep.h"
#include "editor/fonts/DesignWriter.h"
#include "editor/fonts/Folders.h"
#include "editor/platform/TextBuffer.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oq {

namespace {

// The recovery folders in the order they are tried (the state folder, the data folder, the user's private
// folder under the temporary directory), each with its trailing '/' or empty, and the local time's offset
// from UTC, found at start.
constexpr int32_t kFolderCount = 3;
constexpr int32_t kPrivateFolder = 2;
char folders[kFolderCount][4096];
long utcOffset = 0;
std::atomic<bool> workKept{false};
// The file being written, unlinked when the copy gives up.
char temporary[sizeof folders[0] + 64];

// The bytes to the descriptor whole; false on a write error.
bool WriteAll(int descriptor, const char *bytes, size_t size)
{
    while (size != 0)
    {
        ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

// The text goes to the file a piece at a time, so little memory is needed however long it is.
class DescriptorSink : public TextSink
{
public:
    explicit DescriptorSink(int descriptor) : descriptor(descriptor) {}
    void Take(const char *bytes, size_t size) override
    {
        if (!failed && !WriteAll(descriptor, bytes, size)) failed = true;
    }
    int descriptor;
    bool failed = false;
};

// Appends the text at the end of the buffer of the capacity; false when it does not fit.
bool Append(char *buffer, size_t capacity, const char *text)
{
    size_t length = std::strlen(buffer);
    size_t adding = std::strlen(text);
    if (length + adding + 1 > capacity) return false;
    std::memcpy(buffer + length, text, adding + 1);
    return true;
}

void Say(const char *first, const char *second)
{
    static_cast<void>(WriteAll(2, first, std::strlen(first)));
    static_cast<void>(WriteAll(2, second, std::strlen(second)));
    static_cast<void>(WriteAll(2, "\n", 1));
}

// Makes the folder and those above it (one that exists is fine).
void MakeFolders(const char *path)
{
    char partial[sizeof folders[0]];
    size_t length = std::strlen(path);
    for (size_t i = 1; i <= length && i < sizeof partial; ++i)
    {
        if (path[i] != '/' && path[i] != 0) continue;
        std::memcpy(partial, path, i);
        partial[i] = 0;
        static_cast<void>(mkdir(partial, 0700));
    }
}

// The document as it was before the open edit batch (the text of the undo snapshot it started from),
// or null when no batch is open: the document is then whole.
const UndoSnapshot *GetSnapshotBeforeBatch(const Editor &editor)
{
    if (editor.editBatch <= 0 || editor.currentStep == nullptr) return nullptr;
    // A step pushed by the batch has no after-snapshot yet; typing that goes on at its spot changes
    // the step whose after-snapshot it started from.
    const UndoSnapshot &after = editor.currentStep->after;
    const UndoSnapshot &before = after.text != nullptr ? after : editor.currentStep->before;
    return before.text != nullptr && before.size != 0 ? &before : nullptr;
}

// The equation file's text: the document's, or the header and design block with the text of the
// snapshot of the last whole equation. Never half a change.
void WriteEquation(Editor *editor, TextBuffer *text, DescriptorSink *sink)
{
    const UndoSnapshot *whole = GetSnapshotBeforeBatch(*editor);
    if (whole == nullptr)
    {
        editor->document.WriteText(text, true, true, false);
        text->Flush();
        return;
    }
    text->AppendText("// Orlendo Quist Equation\n\n");
    WriteDesignBlock(editor->document.design, text);
    text->Flush();
    sink->Take(whole->text, whole->size - 1);
}

// Writes the copy into the folder (made when missing; a private one must be this user's alone) under the first
// free recovery name; false, nothing left behind, when the folder takes no file or the writing fails.
bool WriteCopyInto(Editor *editor, const char *folder, bool privateFolder, char *target, size_t capacity)
{
    MakeFolders(folder);
    struct stat status;
    if (privateFolder && (lstat(folder, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid() ||
                          (status.st_mode & 077) != 0))
        return false;
    char number[24];
    FormatDecimal(number, uint64_t(getpid()), 1);
    temporary[0] = 0;
    if (!Append(temporary, sizeof temporary, folder) || !Append(temporary, sizeof temporary, ".oqsave-") ||
        !Append(temporary, sizeof temporary, number) || !Append(temporary, sizeof temporary, "-fatal0"))
    {
        temporary[0] = 0;
        return false;
    }
    static_cast<void>(unlink(temporary));
    int descriptor = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        temporary[0] = 0;
        return false;
    }
    DescriptorSink sink(descriptor);
    TextBuffer text;
    text.sink = &sink;
    WriteEquation(editor, &text, &sink);
    bool written = !sink.failed && !text.failed && fsync(descriptor) == 0;
    written = close(descriptor) == 0 && written;

    // The copy takes the first free name; a link never replaces a file.
    const std::time_t now = std::time(nullptr);
    bool linked = false;
    for (int32_t attempt = 0; written && !linked && attempt < 100; ++attempt)
    {
        char name[kRecoveryNameCapacity];
        FormatRecoveryName(name, now, utcOffset, attempt);
        target[0] = 0;
        static_cast<void>(Append(target, capacity, folder));
        static_cast<void>(Append(target, capacity, name));
        linked = link(temporary, target) == 0;
        if (!linked && errno != EEXIST) break;
    }
    static_cast<void>(unlink(temporary));
    temporary[0] = 0;
    return linked;
}

}  // namespace

void KeepWorkAtAbnormalEnd()
{
    Editor *editor = TheEditor;
    if (editor == nullptr || !editor->modified || SessionEnding() || workKept.load()) return;
    if (editor->documentPath.IsEmpty() && IsEmptyEquation(*editor)) return;
    MemoryFailureScope scope(MemoryFailureScope::Interruption::kIgnored);
    // Each folder in turn until one takes the copy (a full disk refuses the first).
    for (int32_t i = 0; i < kFolderCount; ++i)
    {
        if (folders[i][0] == 0) continue;
        char target[sizeof folders[0] + kRecoveryNameCapacity] = {};
        if (WriteCopyInto(editor, folders[i], i == kPrivateFolder, target, sizeof target))
        {
            Say("Orlendo Quist: the unsaved changes were written to ", target);
            workKept.store(true);
            return;
        }
        Say("Orlendo Quist: the unsaved changes could not be written in ", folders[i]);
    }
    Say("Orlendo Quist: the unsaved changes could not be kept and are lost", "");
}

void AbandonLastChanceCopy()
{
    if (temporary[0] != 0) static_cast<void>(unlink(temporary));
}

void NoteWorkKept() { workKept.store(true); }

namespace {

// Copies the path with a trailing '/' into the folder slot; the slot stays empty when it does not fit.
void SetFolder(int32_t index, const char *path, size_t length)
{
    folders[index][0] = 0;
    if (length == 0 || length + 2 > sizeof folders[index]) return;
    std::memcpy(folders[index], path, length);
    folders[index][length] = 0;
    if (folders[index][length - 1] != '/') std::strcat(folders[index], "/");
}

}  // namespace

bool PrepareLastChanceCopy()
{
    const TextString state = GetStateFolder();
    const TextString data = GetLocalDataFolderName();
    SetFolder(0, state.GetText(), size_t(state.GetLength()));
    SetFolder(1, data.GetText(), size_t(data.GetLength()));
    const std::string privateFolder = GetPrivateTemporaryFolderName();
    SetFolder(kPrivateFolder, privateFolder.c_str(), privateFolder.size());
    utcOffset = GetUtcOffset(std::time(nullptr));
    return folders[0][0] != 0 || folders[1][0] != 0 || folders[kPrivateFolder][0] != 0;
}

}  // namespace oq
