/*
 * Starts another editor process when a file is opened, from the Open dialog or from a drop, so the
 * running document stays as it is. StartNewInstance picks the program, which is the one a test set
 * or else the executable read from /proc, starts it detached with the path, and reports any
 * failure to the user. OpenDroppedFile and RunOpenDialog only filter or pick the path before
 * calling it.
 */
#include "editor/app/NewInstance.h"

#include "base/TextString.h"
#include "editor/app/DocumentFiles.h"
#include "editor/app/FileDialogs.h"
#include "editor/platform/ChildProcesses.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace oq {

namespace {

// Empty by default, which makes StartNewInstance fall back to GetOwnProgram; SetInstanceProgram
// with null sets it back to empty.
TextString instanceProgram;

// The editor's own executable; empty when /proc cannot tell.
TextString GetOwnProgram()
{
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
    // readlink adds no NUL and fills at most the buffer, so a result that fills the buffer may be
    // cut; it is refused as unknown.
    if (length <= 0 || size_t(length) >= sizeof(buffer)) return TextString();
    return TextString(buffer, int32_t(length));
}

}  // namespace

void SetInstanceProgram(const char *program) { instanceProgram = (program != nullptr) ? program : ""; }

pid_t StartNewInstance(const char *path)
{
    TextString program = instanceProgram.IsEmpty() ? GetOwnProgram() : instanceProgram;
    if (program.IsEmpty())
    {
        ReportToUser("A new editor could not be started: the program's path is unknown.");
        return 0;
    }
    int error = 0;
    pid_t process = StartDetachedProcess(program, path, false, &error);
    if (process == 0)
    {
        TextString text("A new editor could not be started: ", std::strerror(error));
        text.AppendText(".");
        ReportToUser(text);
    }
    return process;
}

bool OpenDroppedFile(const char *path)
{
    // Files of no document kind return false without starting a process or telling the user.
    if (GetDocumentFileKind(path) == kDocumentFileNone) return false;
    return StartNewInstance(path) != 0;
}

void RunOpenDialog(WindowHandle owner)
{
    static constexpr FileDialogType kOpenTypes[] = {{"Orlendo Quist Equation", "*.quist;*.svg;*.pdf;*.emf"}};
    FileDialogRequest request;
    request.owner = owner;
    request.title = "Open Equation";
    request.types = kOpenTypes;
    request.typeCount = 1;
    TextString path;
    if (GetFileDialogs()->ShowFileDialog(request, &path) != FileDialogResult::kChosen || path.IsEmpty()) return;
    // StartNewInstance tells the user of a failed start.
    StartNewInstance(path);
}

}  // namespace oq
