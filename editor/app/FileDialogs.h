#pragma once

#include "base/TextString.h"
#include "editor/platform/WindowSystem.h"

#include <cstdint>

namespace oq {

// One file type a file dialog offers: its display name and its patterns ("*.a" or "*.a;*.b").
struct FileDialogType
{
    const char *name;
    const char *pattern;
};

// What an open or save dialog shows.
struct FileDialogRequest
{
    WindowHandle owner = 0;
    const char *title = "";
    bool save = false;             // a save dialog that confirms overwriting
    const char *currentPath = "";  // the folder and name it opens on; empty for none
    const FileDialogType *types = nullptr;
    int32_t typeCount = 0;
    int32_t selectedType = 0;      // index of the type selected at first
    // Instead of a file, the choice of one of the types: the answer (the path out) is its name.
    bool typeChoice = false;
};

enum class FileDialogResult
{
    kChosen,
    kCancelled,
    kFailed,
};

// The platform's modal file dialogs: each call waits until the user chose a file (UTF-8 path out),
// cancelled (a session end while it runs counts as one), or the dialog could not be shown.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    [[nodiscard]] virtual FileDialogResult ShowFileDialog(const FileDialogRequest &request, TextString *path) = 0;
};

// The dialogs of zenity (from PATH) as a child process, waited for with the loop turning
// (WaitForModalChild): an open dialog lists the selected type first; a save dialog shows the files of
// every type under one filter (zenity cannot tell which filter was chosen, so the type is the name's
// extension or a type choice); a type choice is an entry holding the selected type's name over a
// drop-down of every type (zenity's radio list takes no Return and scrolls its fourth row). Stdout
// holds the path (or the type's name), exit status 1 is a cancel, anything else (zenity missing too)
// a failure.
class ZenityFileDialogs : public FileDialogs
{
public:
    [[nodiscard]] FileDialogResult ShowFileDialog(const FileDialogRequest &request, TextString *path) override;
};

// The process's file dialogs (zenity unless a test set others); null restores zenity.
FileDialogs *GetFileDialogs();
void SetFileDialogs(FileDialogs *dialogs);

}  // namespace oq
