#include "editor/app/LastChanceCopy.h"

#include "base/Memory.h"
#include "editor/app/MainWindowProc.h"
#include "editor/app/PrivateFolder.h"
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
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace oq {

namespace {

// A place the copy may go, in the order they are tried: what the last line calls it and says when no path
// is known for it, and its path (without a trailing '/'; empty when none is known), found at start.
struct Place
{
    const char *label;
    const char *absent;
    const char *refused;  // when its folder cannot be had
    char path[4096];
};
constexpr int32_t kPlaceCount = 3;
constexpr int32_t kPrivatePlace = 2;
Place places[kPlaceCount] = {{"the state folder", kNoStateFolder, " could not be opened (", {}},
                             {"the data folder", kNoDataFolder, " could not be opened (", {}},
                             {"the private folder", "no private folder", " was passed over (", {}}};
long utcOffset = 0;
std::atomic<bool> workKept{false};
// The file being written (its folder open, its name), unlinked when the copy gives up.
int temporaryFolder = -1;
char temporary[64];
// Why each place tried did not take the copy, "; " between them.
char report[kPlaceCount * (sizeof places[0].path + 256)];

// The bytes to the descriptor whole; 0, or the error of the write that failed.
int WriteAll(int descriptor, const char *bytes, size_t size)
{
    while (size != 0)
    {
        ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        bytes += written;
        size -= size_t(written);
    }
    return 0;
}

// The text goes to the file a piece at a time, so little memory is needed however long it is.
class DescriptorSink : public TextSink
{
public:
    explicit DescriptorSink(int descriptor) : descriptor(descriptor) {}
    void Take(const char *bytes, size_t size) override
    {
        if (error == 0) error = WriteAll(descriptor, bytes, size);
    }
    int descriptor;
    int error = 0;  // of the first write that failed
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

// The pieces as one line of the standard error.
void Say(std::initializer_list<const char *> pieces)
{
    for (const char *piece : pieces) static_cast<void>(WriteAll(2, piece, std::strlen(piece)));
    static_cast<void>(WriteAll(2, "\n", 1));
}

// What a failed system call's error means to the user; no allocation, no locale.
const char *DescribeError(int error)
{
    switch (error)
    {
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the file system is read-only";
    case ENOENT: return "a folder of its path is missing";
    case ENOTDIR: return "a part of its path is not a folder";
    case ELOOP: return "its path has a symbolic link loop";
    case ENAMETOOLONG: return "its path is too long";
    case EFBIG: return "the file size limit was reached";
    case ENOMEM: return "no memory was left";
    case EEXIST: return "every recovery name of this second is taken";
    case EMFILE:
    case ENFILE: return "too many files are open";
    default: break;
    }
    static char text[48];
    char number[24];
    FormatDecimal(number, uint64_t(error < 0 ? 0 : error), 1);
    text[0] = 0;
    static_cast<void>(Append(text, sizeof text, "system error ") && Append(text, sizeof text, number));
    return text;
}

// Makes the folder and those above it (one that exists is fine).
void MakeFolders(const char *path)
{
    char partial[sizeof places[0].path];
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

// Opens the place's folder (made when missing; the private one only while it is this user's alone); -1 and
// why when it cannot be had.
int OpenPlace(int32_t index, const char **why)
{
    const char *path = places[index].path;
    if (index == kPrivatePlace)
    {
        const PrivateFolder folder = OpenPrivateFolder(path, true, getuid());
        *why = folder.refusal;
        return folder.descriptor;
    }
    MakeFolders(path);
    const int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) *why = DescribeError(errno);
    return descriptor;
}

// The temporary's name, which names its writer.
void NameTemporary()
{
    char number[24];
    FormatDecimal(number, uint64_t(getpid()), 1);
    temporary[0] = 0;
    static_cast<void>(Append(temporary, sizeof temporary, ".oqsave-") && Append(temporary, sizeof temporary, number) &&
                      Append(temporary, sizeof temporary, "-fatal0"));
}

// Writes the copy into the open folder under the first free recovery name (out); 0, nothing left behind, or the
// error that stopped it.
int WriteCopyInto(Editor *editor, int folder, char *name)
{
    NameTemporary();
    temporaryFolder = folder;
    static_cast<void>(unlinkat(folder, temporary, 0));
    const int descriptor = openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        const int error = errno;
        temporary[0] = 0;
        return error;
    }
    DescriptorSink sink(descriptor);
    TextBuffer text;
    text.sink = &sink;
    WriteEquation(editor, &text, &sink);
    int error = sink.error != 0 ? sink.error : text.failed ? ENOMEM : 0;
    if (error == 0 && fsync(descriptor) != 0) error = errno;
    if (close(descriptor) != 0 && error == 0) error = errno;

    // The copy takes the first free name.
    if (error == 0) error = NameRecoveryCopy(folder, temporary, std::time(nullptr), utcOffset, name);
    static_cast<void>(unlinkat(folder, temporary, 0));
    temporary[0] = 0;
    return error;
}

// Adds why the place did not take the copy to the report.
void ReportPlace(const Place &place, bool opened, const char *why)
{
    if (report[0] != 0) static_cast<void>(Append(report, sizeof report, "; "));
    if (place.path[0] == 0)
    {
        static_cast<void>(Append(report, sizeof report, place.absent));
        return;
    }
    static_cast<void>(Append(report, sizeof report, opened ? "writing in " : ""));
    static_cast<void>(Append(report, sizeof report, place.label) && Append(report, sizeof report, " ") &&
                      Append(report, sizeof report, place.path) &&
                      Append(report, sizeof report, opened ? " failed (" : place.refused) &&
                      Append(report, sizeof report, why) && Append(report, sizeof report, ")"));
}

// Writes the copy into the place; false, with why in the report, when it does not take it.
bool KeepWorkIn(Editor *editor, const Place &place, int32_t index)
{
    const char *why = "";
    const int folder = place.path[0] != 0 ? OpenPlace(index, &why) : -1;
    if (folder < 0)
    {
        ReportPlace(place, false, why);
        return false;
    }
    char name[kRecoveryNameCapacity];
    const int error = WriteCopyInto(editor, folder, name);
    temporaryFolder = -1;
    close(folder);
    if (error != 0)
    {
        ReportPlace(place, true, DescribeError(error));
        return false;
    }
    Say({"Orlendo Quist: ", report, report[0] != 0 ? "; " : "", "the unsaved changes were written to ", place.path,
         "/", name});
    return true;
}

}  // namespace

void KeepWorkAtAbnormalEnd()
{
    Editor *editor = TheEditor;
    if (editor == nullptr || !editor->modified || SessionEnding() || workKept.load()) return;
    if (editor->documentPath.IsEmpty() && IsEmptyEquation(*editor)) return;
    MemoryFailureScope scope(MemoryFailureScope::Interruption::kIgnored);
    // Each place in turn until one takes the copy (a full disk refuses the first); the last line names them all.
    report[0] = 0;
    for (int32_t i = 0; i < kPlaceCount; ++i)
    {
        if (!KeepWorkIn(editor, places[i], i)) continue;
        workKept.store(true);
        return;
    }
    Say({"Orlendo Quist: the unsaved changes could not be kept and are lost: ", report});
}

void AbandonLastChanceCopy()
{
    if (temporary[0] != 0 && temporaryFolder >= 0) static_cast<void>(unlinkat(temporaryFolder, temporary, 0));
}

void NoteWorkKept() { workKept.store(true); }

namespace {

// Copies the path without its trailing '/' into the place; empty when it does not fit.
void SetPlace(int32_t index, const char *path, size_t length)
{
    char *slot = places[index].path;
    slot[0] = 0;
    while (length > 1 && path[length - 1] == '/') --length;
    if (length == 0 || length + 1 > sizeof places[index].path) return;
    std::memcpy(slot, path, length);
    slot[length] = 0;
}

}  // namespace

bool PrepareLastChanceCopy()
{
    const TextString state = GetStateFolderName();
    const TextString data = GetLocalDataFolderName();
    SetPlace(0, state.GetText(), size_t(state.GetLength()));
    SetPlace(1, data.GetText(), size_t(data.GetLength()));
    const std::string privateFolder = GetPrivateTemporaryFolderName();
    SetPlace(kPrivatePlace, privateFolder.c_str(), privateFolder.size());
    utcOffset = GetUtcOffset(std::time(nullptr));
    workKept.store(false);
    return places[0].path[0] != 0 || places[1].path[0] != 0 || places[kPrivatePlace].path[0] != 0;
}

}  // namespace oq
