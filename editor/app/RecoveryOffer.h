#pragma once

#include "base/TextString.h"
#include "editor/platform/Outcome.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace oq {

class Editor;
class WindowSystem;

// The record of the recovery copies already offered: the state folder's file of their names.
constexpr const char *kOfferedCopiesFile = "offered-recovery-copies";
// A record larger than this is damaged: every copy counts as not offered.
constexpr uint64_t kMaxOfferedCopiesFileSize = uint64_t(1) << 20;

// A recovery copy no start offered.
struct PendingRecoveryCopy
{
    TextString folder;  // ending in '/'
    std::string name;
    TextString path;
    int64_t seconds = 0;  // when it was written
    int64_t nanoseconds = 0;
};

// What the recovery copy's lines say of a place no path is known for.
constexpr char kNoStateFolder[] = "no state folder (neither XDG_STATE_HOME nor HOME names one)";
constexpr char kNoDataFolder[] = "no data folder (neither XDG_DATA_HOME nor HOME names one)";

// A folder held open; closed with its holder, moved, never copied.
class HeldFolder
{
public:
    HeldFolder() = default;
    explicit HeldFolder(int descriptor) : descriptor(descriptor) {}
    HeldFolder(HeldFolder &&other) noexcept : descriptor(other.Release()) {}
    HeldFolder &operator=(HeldFolder &&other) noexcept;
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    int Get() const { return descriptor; }
    int Release();

private:
    int descriptor = -1;
};

// A folder recovery copies go to (GetRecoveryPlaces): its path, or why it cannot be had.
struct RecoveryPlace
{
    TextString folder;     // ending in '/'; empty when the place cannot be had
    std::string refusal;   // then why, as the log tells it ("the private folder ... was passed over (...)")
    HeldFolder open;       // the private folder, as it was checked: writes go through it

    // The folder to write a copy into: a path to the open folder itself (/proc/self/fd/<n>/) where the
    // system gives one, else the folder.
    TextString GetWritingFolder() const;
};

// The places recovery copies go to, in order: the state folder, then, for a copy that cannot be
// written there (a full disk), the data folder and a private folder under the temporary directory
// ("$TMPDIR", else "/tmp", + "OrlendoQuist-<uid>/": made with mode 0700, used only while it is a
// folder of this user that nobody else may enter, OpenPrivateFolder). make false: the data and private
// folders are not made.
std::vector<RecoveryPlace> GetRecoveryPlaces(bool make);
// The user's private folder under the temporary directory ($TMPDIR, else /tmp), without its trailing '/',
// whether or not it exists.
std::string GetPrivateTemporaryFolderName();

// Whether the name is a recovery copy's ("recovered-...quist", as WriteRecoveryCopy names them).
bool IsRecoveryCopyName(const char *name);

// The names of a record's text: its lines that are not empty.
std::set<std::string> ParseOfferedCopies(const char *text, size_t size);

// The folder's (ending in '/') recovery copies that its record does not name, newest first (latest
// modification, then the greater name). Regular files only; none without a folder.
std::vector<PendingRecoveryCopy> FindPendingRecoveryCopies(const TextString &folder);

// Records the listed copies as offered, with the names the record holds already; the names of
// copies that are gone drop out, and a copy written since the listing stays to be offered. A
// failure when the record cannot be written.
[[nodiscard]] Outcome RecordRecoveryCopiesOffered(const TextString &folder, const std::set<std::string> &listed);

// The question that offers the copy of the path: what opening it does (in this window or a new one)
// and how many more copies are offered after it.
TextString MakeRecoveryQuestion(const TextString &path, int32_t following, bool newWindow);

// Whether the path names a recovery copy in one of the recovery folders.
bool IsRecoveryCopyPath(const char *path);
// An opened recovery copy becomes an untitled, modified equation: Save asks for a name, closing asks to
// save, and the copy stays as it is.
void TakeAsUntitledCopy(Editor &editor, WindowSystem &windows);

// At a start with no document argument, not embedded: asks about each recovery copy of the recovery
// folders that no start offered (each folder keeps its own record), newest first, one question each. The
// first Yes opens its copy here, a later one in a new editor (started on the copy's path, which opens it
// the same way); a copy gone meanwhile, empty, unreadable or not an equation is told. Each answer records
// its copy as offered; no answer (the box could not be shown, the session ended) ends the questions and
// records nothing more. Whether a copy was opened here.
bool OfferRecoveryCopy(Editor &editor, WindowSystem &windows);

}  // namespace oq
