#include "editor/app/FileDialogs.h"

#include "editor/platform/TextBuffer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace oq {

namespace {

ZenityFileDialogs zenityDialogs;
FileDialogs *currentDialogs = &zenityDialogs;

// "--file-filter=Name | *.a *.b" of a type whose patterns are separated by ';'.
TextString MakeFilterArgument(const FileDialogType &type)
{
    TextString argument("--file-filter=", type.name);
    argument.AppendText(" | ");
    TextString patterns(type.pattern);
    for (char *c = patterns.GetBuffer(); *c != 0; ++c)
    {
        if (*c == ';') *c = ' ';
    }
    argument.AppendText(patterns);
    return argument;
}

// Reads the descriptor to its end into the buffer; false on a read error.
bool ReadAll(int descriptor, TextBuffer *buffer)
{
    char block[4096];
    for (;;)
    {
        ssize_t count = read(descriptor, block, sizeof(block));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) return true;
        std::memcpy(buffer->Reserve(size_t(count)), block, size_t(count));
    }
}

}  // namespace

FileDialogResult ZenityFileDialogs::ShowFileDialog(const FileDialogRequest &request, TextString *path)
{
    // The arguments: the selected type's filter first, then the others in order.
    TextString title("--title=", request.title);
    TextString filename("--filename=", request.currentPath);
    int32_t typeCount = (request.types != nullptr && request.typeCount > 0) ? request.typeCount : 0;
    TextString filters[8];
    if (typeCount > 8) typeCount = 8;
    int32_t selected = (request.selectedType >= 0 && request.selectedType < typeCount) ? request.selectedType : 0;
    int32_t filterCount = 0;
    if (typeCount > 0) filters[filterCount++] = MakeFilterArgument(request.types[selected]);
    for (int32_t i = 0; i < typeCount; ++i)
    {
        if (i != selected) filters[filterCount++] = MakeFilterArgument(request.types[i]);
    }
    const char *arguments[16];
    int32_t count = 0;
    arguments[count++] = "zenity";
    arguments[count++] = "--file-selection";
    arguments[count++] = title;
    if (request.currentPath != nullptr && request.currentPath[0] != 0) arguments[count++] = filename;
    if (request.save)
    {
        arguments[count++] = "--save";
        arguments[count++] = "--confirm-overwrite";
    }
    for (int32_t i = 0; i < filterCount; ++i) arguments[count++] = filters[i];
    arguments[count] = nullptr;

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return FileDialogResult::kFailed;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t child = 0;
    int spawned = posix_spawnp(&child, "zenity", &actions, nullptr, const_cast<char *const *>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0)
    {
        close(pipeEnds[0]);
        return FileDialogResult::kFailed;
    }
    // The dialog is modal: its answer is awaited.
    TextBuffer output;
    bool read = ReadAll(pipeEnds[0], &output);
    close(pipeEnds[0]);
    int status = 0;
    pid_t waited;
    do waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    FileDialogResult result = FileDialogResult::kFailed;
    if (waited == child && WIFEXITED(status))
    {
        if (WEXITSTATUS(status) == 1) result = FileDialogResult::kCancelled;
        else if (WEXITSTATUS(status) == 0 && read)
        {
            uint32_t size = output.size;
            while (size > 0 && (output.data[size - 1] == '\n' || output.data[size - 1] == '\r')) --size;
            // A path holds no NUL; empty or cut output is no answer.
            if (size > 0 && size < 0x1000000 && std::memchr(output.data, 0, size) == nullptr)
            {
                path->SetTextMax(output.data, int32_t(size));
                result = FileDialogResult::kChosen;
            }
        }
    }
    output.Free();
    return result;
}

FileDialogs *GetFileDialogs() { return currentDialogs; }

void SetFileDialogs(FileDialogs *dialogs) { currentDialogs = (dialogs != nullptr) ? dialogs : &zenityDialogs; }

}  // namespace oq
