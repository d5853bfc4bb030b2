#include "editor/app/NewInstance.h"

#include "base/TextString.h"
#include "editor/app/DocumentFiles.h"
#include "editor/app/FileDialogs.h"
#include "editor/platform/ChildProcesses.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

namespace oq {

namespace {

TextString instanceProgram;

// The editor's own executable; empty when /proc cannot tell.
TextString GetOwnProgram()
{
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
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
        std::fprintf(stderr, "A new editor could not be started: the program's path is unknown.\n");
        return 0;
    }
    const char *arguments[3] = {program, path, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // Descriptors the editor inherited (pipes, a make jobserver) stay out of the new process.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t process = 0;
    int error = posix_spawn(&process, program, &actions, &attributes, const_cast<char *const *>(arguments), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
    {
        std::fprintf(stderr, "A new editor could not be started: %s\n", std::strerror(error));
        return 0;
    }
    RememberChildProcess(process);
    return process;
}

bool OpenDroppedFile(const char *path)
{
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
    static_cast<void>(StartNewInstance(path));
}

}  // namespace oq
