#include "editor/app/LastChanceCopy.h"

#include "base/Memory.h"
#include "editor/app/MainWindowProc.h"
#include "editor/app/SessionState.h"
#include "editor/editing/Editor.h"
#include "editor/fonts/Folders.h"
#include "editor/platform/TextBuffer.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oq {

namespace {

// The memory the copy is written with, and the stack its handler runs on.
constexpr size_t kRegionSize = size_t(16) << 20;
constexpr size_t kStackSize = size_t(8) << 20;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

char *region = nullptr;
size_t regionUsed = 0;
// The state folder with its trailing '/', and the local time's offset from UTC, found at start.
char folder[4096];
long utcOffset = 0;
std::atomic<bool> workKept{false};
std::atomic<bool> entered{false};

void *RegionAllocate(size_t size)
{
    size_t rounded = (size + 15) & ~size_t(15);
    if (region == nullptr || rounded > kRegionSize - regionUsed) return nullptr;
    void *block = region + regionUsed;
    regionUsed += rounded;
    return block;
}

// Blocks are not given back: the program ends once the copy is written.
void RegionRelease(void *) {}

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

// The decimal digits of the value, at least width of them.
void FormatNumber(char *out, uint64_t value, int width)
{
    char digits[24];
    int count = 0;
    do
    {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0 || count < width);
    for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    out[count] = 0;
}

// "YYYYMMDD-HHMMSS" of the local time, without the C library's time zone functions.
void FormatStamp(char *out, std::time_t now)
{
    int64_t seconds = int64_t(now) + utcOffset;
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    int64_t secondOfDay = seconds - days * 86400;
    // Civil date from days since 1970-01-01.
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t dayOfEra = z - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    int64_t month = mp < 10 ? mp + 3 : mp - 9;
    int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    const int64_t parts[] = {year, month, day, -1, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60};
    out[0] = 0;
    for (int64_t part : parts)
    {
        char number[24];
        if (part < 0)
        {
            std::strcat(out, "-");
            continue;
        }
        FormatNumber(number, uint64_t(part), part == year ? 4 : 2);
        std::strcat(out, number);
    }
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
    char partial[sizeof folder];
    size_t length = std::strlen(path);
    for (size_t i = 1; i <= length && i < sizeof partial; ++i)
    {
        if (path[i] != '/' && path[i] != 0) continue;
        std::memcpy(partial, path, i);
        partial[i] = 0;
        static_cast<void>(mkdir(partial, 0700));
    }
}

bool KeepWorkAtAbnormalEnd()
{
    Editor *editor = TheEditor;
    if (editor == nullptr || !editor->modified || SessionEnding() || workKept.load()) return false;
    if (editor->documentPath.IsEmpty() && IsEmptyEquation(*editor)) return false;
    if (folder[0] == 0 || region == nullptr) return false;
    // From here on every block comes from the region, and a block that fails ends nothing twice.
    SetOutOfMemoryHandler(nullptr);
    SetAllocator(RegionAllocate, RegionRelease);
    MemoryFailureScope scope(MemoryFailureScope::Interruption::kIgnored);

    MakeFolders(folder);
    char temporary[sizeof folder + 64] = {};
    char number[24];
    FormatNumber(number, uint64_t(getpid()), 1);
    if (!Append(temporary, sizeof temporary, folder) || !Append(temporary, sizeof temporary, ".oqsave-") ||
        !Append(temporary, sizeof temporary, number) || !Append(temporary, sizeof temporary, "-fatal0"))
        return false;
    static_cast<void>(unlink(temporary));
    int descriptor = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        Say("Orlendo Quist: the unsaved changes could not be kept: cannot write ", temporary);
        return false;
    }
    DescriptorSink sink(descriptor);
    TextBuffer text;
    text.sink = &sink;
    editor->document.WriteText(&text, true, true, false);
    text.Flush();
    bool written = !sink.failed && !text.failed && fsync(descriptor) == 0;
    written = close(descriptor) == 0 && written;

    // The copy takes the first free name; a link never replaces a file.
    char stamp[32];
    FormatStamp(stamp, std::time(nullptr));
    char target[sizeof folder + 64] = {};
    bool linked = false;
    for (int attempt = 0; written && !linked && attempt < 100; ++attempt)
    {
        target[0] = 0;
        static_cast<void>(Append(target, sizeof target, folder));
        static_cast<void>(Append(target, sizeof target, "recovered-"));
        static_cast<void>(Append(target, sizeof target, stamp));
        if (attempt > 0)
        {
            FormatNumber(number, uint64_t(attempt), 1);
            static_cast<void>(Append(target, sizeof target, "-"));
            static_cast<void>(Append(target, sizeof target, number));
        }
        static_cast<void>(Append(target, sizeof target, ".quist"));
        linked = link(temporary, target) == 0;
        if (!linked && errno != EEXIST) break;
    }
    static_cast<void>(unlink(temporary));
    if (!linked)
    {
        Say("Orlendo Quist: the unsaved changes could not be kept: writing failed in ", folder);
        return false;
    }
    Say("Orlendo Quist: the unsaved changes were written to ", target);
    workKept.store(true);
    return true;
}

void OnFatalSignal(int signal)
{
    // Once: a second fault (or another thread's) ends the program by its signal at once.
    for (int fatal : kFatalSignals) std::signal(fatal, SIG_DFL);
    if (!entered.exchange(true)) static_cast<void>(KeepWorkAtAbnormalEnd());
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    static_cast<void>(pthread_sigmask(SIG_UNBLOCK, &set, nullptr));
    raise(signal);
}

}  // namespace

void NoteWorkKept() { workKept.store(true); }

bool InstallLastChanceCopy()
{
    TextString state = GetStateFolder();
    if (state.IsEmpty() || size_t(state.GetLength()) + 2 > sizeof folder) return false;
    std::memcpy(folder, state.GetText(), size_t(state.GetLength()));
    folder[state.GetLength()] = 0;
    if (folder[std::strlen(folder) - 1] != '/') std::strcat(folder, "/");
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    if (localtime_r(&now, &local) != nullptr) utcOffset = local.tm_gmtoff;

    void *memory = mmap(nullptr, kRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    void *stack = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED || stack == MAP_FAILED)
    {
        if (memory != MAP_FAILED) munmap(memory, kRegionSize);
        if (stack != MAP_FAILED) munmap(stack, kStackSize);
        return false;
    }
    region = static_cast<char *>(memory);
    stack_t alternate = {};
    alternate.ss_sp = stack;
    alternate.ss_size = kStackSize;
    if (sigaltstack(&alternate, nullptr) != 0) return false;
    struct sigaction action = {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int fatal : kFatalSignals) sigaddset(&action.sa_mask, fatal);
    for (int fatal : kFatalSignals)
    {
        if (sigaction(fatal, &action, nullptr) != 0) return false;
    }
    return true;
}

}  // namespace oq
