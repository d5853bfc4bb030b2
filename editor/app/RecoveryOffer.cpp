#include "editor/app/RecoveryOffer.h"
#include "editor/app/RecoveryName.h"

#include "base/File.h"
#include "base/Memory.h"
#include "editor/app/MainWindow.h"
#include "editor/app/NewInstance.h"
#include "editor/app/PrivateFolder.h"
#include "editor/editing/Editor.h"
#include "editor/fonts/AtomicFile.h"
#include "editor/fonts/Folders.h"
#include "editor/platform/FileContents.h"
#include "editor/platform/Heap.h"
#include "editor/platform/WindowSystem.h"
#include "kettric/KettricLiterals.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace oq {

namespace {

// A recovery copy of the folder: its name and when it was written.
struct RecoveryCopyEntry
{
    std::string name;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
};

// The folder's recovery copies (regular files, links not followed), in no particular order.
std::vector<RecoveryCopyEntry> ListRecoveryCopies(const TextString &folder)
{
    std::vector<RecoveryCopyEntry> copies;
    if (folder.IsEmpty()) return copies;
    DIR *directory = opendir(folder);
    if (directory == nullptr) return copies;
    while (const dirent *entry = readdir(directory))
    {
        if (!IsRecoveryCopyName(entry->d_name)) continue;
        std::string path = std::string(folder.GetText()) + entry->d_name;
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        copies.push_back({entry->d_name, int64_t(status.st_mtim.tv_sec), int64_t(status.st_mtim.tv_nsec)});
    }
    closedir(directory);
    return copies;
}

// The names the record holds; none when it is missing, too large or unreadable.
std::set<std::string> ReadOfferedNames(const TextString &folder)
{
    std::string path = std::string(folder.GetText()) + kOfferedCopiesFile;
    Heap &heap = GetMemoryManagerHeap();
    FileContents contents = ReadFileContents(heap, path.c_str(), kMaxOfferedCopiesFileSize, 0);
    if (contents.data == nullptr) return {};
    std::set<std::string> names = ParseOfferedCopies(reinterpret_cast<const char *>(contents.data), contents.size);
    FreeMemory(heap, contents.data);
    return names;
}

bool IsNewer(const PendingRecoveryCopy &a, const PendingRecoveryCopy &b)
{
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    if (a.nanoseconds != b.nanoseconds) return a.nanoseconds > b.nanoseconds;
    return a.name > b.name;
}

// A place of the program's folder under the name; why it cannot be had when there is no name or no folder.
RecoveryPlace MakeNamedPlace(const TextString &name, const TextString &folder, const char *label, const char *absent)
{
    RecoveryPlace place;
    place.folder = folder;
    if (name.IsEmpty()) place.refusal = absent;
    else if (folder.IsEmpty()) place.refusal = std::string(label) + " " + name.GetText() + " could not be made";
    return place;
}

// The user's private folder under the temporary directory, open; why it was passed over when it cannot be
// had or is not private (another user's, a link, open to others).
RecoveryPlace GetPrivatePlace(bool make)
{
    std::string path = GetPrivateTemporaryFolderName();
    const PrivateFolder folder = OpenPrivateFolder(path.c_str(), make, getuid());
    RecoveryPlace place;
    if (folder.refusal != nullptr)
    {
        place.refusal = "the private folder " + path + " was passed over (" + folder.refusal + ")";
        return place;
    }
    place.open = HeldFolder(folder.descriptor);
    path += '/';
    place.folder = TextString(path.c_str(), int32_t(path.size()));
    return place;
}

}  // namespace

std::string GetPrivateTemporaryFolderName()
{
    const char *base = std::getenv("TMPDIR");
    if (base == nullptr || base[0] != '/') base = "/tmp";
    return std::string(base) + "/OrlendoQuist-" + std::to_string(getuid());
}

HeldFolder &HeldFolder::operator=(HeldFolder &&other) noexcept
{
    if (this != &other)
    {
        if (descriptor >= 0) close(descriptor);
        descriptor = other.Release();
    }
    return *this;
}

HeldFolder::~HeldFolder()
{
    if (descriptor >= 0) close(descriptor);
}

int HeldFolder::Release()
{
    const int held = descriptor;
    descriptor = -1;
    return held;
}

TextString RecoveryPlace::GetWritingFolder() const
{
    if (open.Get() < 0) return folder;
    const std::string path = "/proc/self/fd/" + std::to_string(open.Get()) + "/";
    struct stat reached;
    struct stat held;
    if (stat(path.c_str(), &reached) != 0 || fstat(open.Get(), &held) != 0 || reached.st_dev != held.st_dev ||
        reached.st_ino != held.st_ino)
        return folder;
    return TextString(path.c_str(), int32_t(path.size()));
}

std::vector<RecoveryPlace> GetRecoveryPlaces(bool make)
{
    std::vector<RecoveryPlace> places;
    places.push_back(MakeNamedPlace(GetStateFolderName(), GetStateFolder(), "the state folder", kNoStateFolder));
    places.push_back(MakeNamedPlace(GetLocalDataFolderName(), make ? GetLocalDataFolder() : GetLocalDataFolderName(),
                                    "the data folder", kNoDataFolder));
    places.push_back(GetPrivatePlace(make));
    return places;
}

bool IsRecoveryCopyName(const char *name)
{
    size_t length = std::strlen(name);
    size_t prefix = sizeof(kRecoveryNamePrefix) - 1;
    size_t suffix = sizeof(kRecoveryNameSuffix) - 1;
    return length > prefix + suffix && std::strncmp(name, kRecoveryNamePrefix, prefix) == 0 &&
           std::strcmp(name + length - suffix, kRecoveryNameSuffix) == 0 && std::strchr(name, '\n') == nullptr;
}

std::set<std::string> ParseOfferedCopies(const char *text, size_t size)
{
    std::set<std::string> names;
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
    {
        if (i < size && text[i] != '\n') continue;
        if (i > start) names.insert(std::string(text + start, i - start));
        start = i + 1;
    }
    return names;
}

std::vector<PendingRecoveryCopy> FindPendingRecoveryCopies(const TextString &folder)
{
    std::vector<PendingRecoveryCopy> pending;
    std::vector<RecoveryCopyEntry> copies = ListRecoveryCopies(folder);
    if (copies.empty()) return pending;
    const std::set<std::string> offered = ReadOfferedNames(folder);
    for (const RecoveryCopyEntry &copy : copies)
    {
        if (offered.count(copy.name) != 0) continue;
        pending.push_back({folder, copy.name, TextString(folder, copy.name.c_str()), copy.seconds, copy.nanoseconds});
    }
    std::sort(pending.begin(), pending.end(), IsNewer);
    return pending;
}

Outcome RecordRecoveryCopiesOffered(const TextString &folder, const std::set<std::string> &listed)
{
    if (folder.IsEmpty()) return Outcome::Failure();
    // Another start may have recorded copies meanwhile: its names stay.
    std::set<std::string> recorded = ReadOfferedNames(folder);
    std::string text;
    for (const RecoveryCopyEntry &copy : ListRecoveryCopies(folder))
    {
        if (listed.count(copy.name) != 0 || recorded.count(copy.name) != 0) text += copy.name + '\n';
    }
    std::string path = std::string(folder.GetText()) + kOfferedCopiesFile;
    return Outcome::From(SaveFileAtomically(path.c_str(), text.data(), text.size()) == kFileOkay);
}

TextString MakeRecoveryQuestion(const TextString &path, int32_t following, bool newWindow)
{
    TextString text("Unsaved changes of an earlier session were kept in the recovery copy \u201C", path.GetText());
    text.AppendText(newWindow ? "\u201D.\n\nOpen it now? It opens as an untitled equation in a new window. "
                              : "\u201D.\n\nOpen it now? It opens as an untitled equation. ");
    text.AppendText("The copy stays in its folder either way, and this question is not asked again.");
    if (following > 0)
    {
        text.AppendText("\n\n");
        text.AppendInt32(following);
        text.AppendText(following == 1 ? " more recovery copy is offered after this one."
                                       : " more recovery copies are offered after this one.");
    }
    return text;
}

bool IsRecoveryCopyPath(const char *path)
{
    const int32_t nameStart = GetFileNamePosition(path);
    if (!IsRecoveryCopyName(path + nameStart)) return false;
    const std::string folder(path, size_t(nameStart));
    struct stat named;
    if (folder.empty() || stat(folder.c_str(), &named) != 0) return false;
    for (const RecoveryPlace &place : GetRecoveryPlaces(false))
    {
        struct stat held;
        if (!place.folder.IsEmpty() && stat(place.folder, &held) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return true;
    }
    return false;
}

void TakeAsUntitledCopy(Editor &editor, WindowSystem &windows)
{
    // Untitled and modified: saving asks for a name, closing asks to save, and the copy stays.
    editor.documentPath = TextString();
    editor.fileNameStart = 0;
    if (editor.mainWindow != 0) windows.SetWindowTitle(editor.mainWindow, kMainWindowTitle);
    editor.modified = true;
}

namespace {

// Every copy of the recovery folders that no start offered, newest first.
std::vector<PendingRecoveryCopy> ListPendingCopies()
{
    std::vector<PendingRecoveryCopy> pending;
    for (const RecoveryPlace &place : GetRecoveryPlaces(false))
    {
        std::vector<PendingRecoveryCopy> found = FindPendingRecoveryCopies(place.folder);
        pending.insert(pending.end(), found.begin(), found.end());
    }
    std::stable_sort(pending.begin(), pending.end(), IsNewer);
    return pending;
}

// Why the copy cannot be opened before it is parsed: gone, unreadable or empty; null when it reads.
const char *FindUnreadableCopy(const char *path)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file < 0)
    {
        if (errno == ENOENT) return "\u201D cannot be opened because it is no longer there.";
        if (errno == EACCES || errno == EPERM) return "\u201D cannot be opened because it may not be read.";
        return "\u201D cannot be opened because it cannot be read.";
    }
    char first = 0;
    const ssize_t read = pread(file, &first, 1, 0);
    close(file);
    if (read < 0) return "\u201D cannot be opened because it cannot be read.";
    if (read == 0) return "\u201D is empty: it holds no equation, so nothing was opened. It stays in its folder.";
    return nullptr;
}

// Opens the copy into this window, untitled and modified; a copy that does not open is told. Whether it opened.
bool OpenCopyHere(Editor &editor, WindowSystem &windows, const TextString &path)
{
    const char *why = FindUnreadableCopy(path);
    if (why == nullptr && !editor.OpenEquationFile(path).Failed())
    {
        TakeAsUntitledCopy(editor, windows);
        return true;
    }
    // An open that gave way to the session end says nothing: the session end follows.
    if (ScopedWorkInterrupted()) return false;
    // Gone meanwhile, or not an equation.
    if (why == nullptr) why = FindUnreadableCopy(path);
    if (why == nullptr) why = "\u201D cannot be opened because it does not contain valid Orlendo Quist equation data.";
    TextString text("The recovery copy \u201C", path.GetText());
    text.AppendText(why);
    windows.ShowMessage("Orlendo Quist", text);
    return false;
}

}  // namespace

bool OfferRecoveryCopy(Editor &editor, WindowSystem &windows)
{
    // Each copy no start offered, newest first, in a question of its own: the first Yes opens it in this
    // window, a later one in a new editor. An answer records that copy alone in its folder; no answer (the
    // box could not be shown, the session ended) ends the questions and leaves the rest for the next start.
    const std::vector<PendingRecoveryCopy> pending = ListPendingCopies();
    bool opened = false;
    for (size_t i = 0; i < pending.size() && !QuitRequested() && !ScopedWorkInterrupted(); ++i)
    {
        const PendingRecoveryCopy &copy = pending[i];
        const TextString question = MakeRecoveryQuestion(copy.path, int32_t(pending.size() - i - 1), opened);
        const uint32_t answer = windows.AskQuestion("Orlendo Quist", question);
        if (answer != kAnswerYes && answer != kAnswerNo) break;
        if (RecordRecoveryCopiesOffered(copy.folder, {copy.name}).Failed())
            editor.Log("Orlendo Quist: which recovery copies were offered could not be recorded; they are offered again");
        if (answer == kAnswerNo) continue;
        if (opened)
        {
            // StartNewInstance tells a failed start; the new editor tells a copy that does not open.
            static_cast<void>(StartNewInstance(copy.path));
            continue;
        }
        opened = OpenCopyHere(editor, windows, copy.path);
    }
    return opened;
}

}  // namespace oq
