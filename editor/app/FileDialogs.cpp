#include "editor/app/FileDialogs.h"

#include "editor/platform/ModalChildWait.h"
#include "editor/platform/TextBuffer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace oq {

namespace {

// More than any path: such an answer is cut or not a path.
constexpr size_t kMaxAnswerSize = 0x1000000 - 1;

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

// A dialog that could not be shown or gave no answer is told to the user (on stderr without a
// window system), so the command does not just do nothing. startError: why it did not start (0: it did).
void ReportDialogFailure(bool started, int startError)
{
    const bool noMemory = startError == ENOMEM || startError == EAGAIN;
    const char *text =
        started    ? "The file dialog failed: zenity gave no usable answer."
        : noMemory ? "The file dialog could not be shown: there is not enough memory to start zenity."
                   : "The file dialog could not be shown: zenity could not be started (is it installed?).";
    if (WindowSystem *system = GetWindowSystem()) system->ShowMessage("Orlendo Quist", text);
    else std::fprintf(stderr, "%s\n", text);
}

// "--file-filter=Name, Name | *.a *.b" of every type at once.
TextString MakeCombinedFilterArgument(const FileDialogType *types, int32_t count)
{
    TextString argument("--file-filter=");
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0) argument.AppendText(", ");
        argument.AppendText(types[i].name);
    }
    argument.AppendText(" |");
    for (int32_t i = 0; i < count; ++i)
    {
        TextString patterns(" ", types[i].pattern);
        for (char *c = patterns.GetBuffer(); *c != 0; ++c)
        {
            if (*c == ';') *c = ' ';
        }
        argument.AppendText(patterns);
    }
    return argument;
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
    // A save dialog cannot report the filter the user picked: one filter shows every type's files.
    if (request.save && !request.typeChoice && typeCount > 1)
    {
        filters[0] = MakeCombinedFilterArgument(request.types, typeCount);
        filterCount = 1;
    }
    const char *arguments[32];
    int32_t count = 0;
    arguments[count++] = "zenity";
    // Owned by the editor's window: kept above it by the window manager.
    WindowSystem *system = GetWindowSystem();
    uint64_t owner = system != nullptr ? system->GetModalOwnerId() : 0;
    TextString attach("--attach=", std::to_string(owner).c_str());
    if (owner != 0) arguments[count++] = attach;
    // The type choice: an entry showing the selected type over a drop-down of every type (the
    // selected one first), so Return takes the type shown and the drop-down needs no scrolling.
    TextString entryText("--entry-text=", typeCount > 0 ? request.types[selected].name : "");
    if (request.typeChoice)
    {
        arguments[count++] = "--entry";
        arguments[count++] = title;
        arguments[count++] = "--text=Save as type:";
        arguments[count++] = "--width=360";
        arguments[count++] = entryText;
        for (int32_t i = 0; i < typeCount; ++i)
        {
            if (i != selected) arguments[count++] = request.types[i].name;
        }
        arguments[count] = nullptr;
    }
    else
    {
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
    }

    // The dialog is modal: the loop keeps drawing (and takes the session end) until its answer came.
    ChildStart start;
    start.argv = const_cast<char *const *>(arguments);
    start.searchPath = true;
    TextBuffer output;
    ModalChildEnd end;
    ModalWaitResult waited = RunModalChild(start, kMaxAnswerSize, &output, &end);
    const int exitCode = end.exitCode;
    bool started = waited != ModalWaitResult::kNotStarted;
    FileDialogResult result = FileDialogResult::kFailed;
    // A dialog whose window another program destroyed is its Cancel.
    if (waited == ModalWaitResult::kQuit || waited == ModalWaitResult::kWindowGone)
        result = FileDialogResult::kCancelled;
    else if (waited == ModalWaitResult::kExited && exitCode == 1) result = FileDialogResult::kCancelled;
    // An answer ends with its line break: an end with nothing written is a window destroyed under it.
    else if (waited == ModalWaitResult::kExited && exitCode == 0 && output.size == 0)
        result = FileDialogResult::kCancelled;
    else if (waited == ModalWaitResult::kExited && exitCode == 0)
    {
        uint32_t size = output.size;
        while (size > 0 && (output.data[size - 1] == '\n' || output.data[size - 1] == '\r')) --size;
        // A path holds no NUL; an empty line is no answer, but for the type choice an emptied entry.
        if (size == 0 ? request.typeChoice : std::memchr(output.data, 0, size) == nullptr)
        {
            path->SetTextMax(output.data, int32_t(size));
            result = FileDialogResult::kChosen;
        }
    }
    output.Free();
    if (result == FileDialogResult::kFailed) ReportDialogFailure(started, end.startError);
    return result;
}

FileDialogs *GetFileDialogs() { return currentDialogs; }

void SetFileDialogs(FileDialogs *dialogs) { currentDialogs = (dialogs != nullptr) ? dialogs : &zenityDialogs; }

}  // namespace oq
