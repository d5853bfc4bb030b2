// The menu commands' shell of the running program.
#include "editor/app/ShellCommands.h"

#include "base/File.h"
#include "editor/app/FileDialogs.h"
#include "editor/app/NewInstance.h"
#include "editor/editing/Editor.h"

#include <cstdio>

namespace oq {

const char *DescribeWriteError(int32_t result)
{
    // Every File result code in words: no message shows a bare number.
    switch (result)
    {
    case kFileOpenFailed: return "the file could not be created";
    case kFileNotOpen: return "the file was not open";
    case kFileAccessDenied: return "access is denied";
    case kFileWriteProtected: return "the disk is read-only";
    case kFileDiskFull: return "the disk is full";
    case kFileWriteRefused: return "the disk may be full";
    case kFileDeleteFailed: return "the file could not be deleted";
    case kFileNamesTaken: return "every name the file may take is taken";
    default: return "the file could not be written";
    }
}

void ShowWriteFailure(const char *path, int32_t result)
{
    // With the path a.quist and kFileDiskFull this gives: Could not write “a.quist”: the disk is
    // full.
    TextString text("Could not write \u201C", path);
    text.AppendText("\u201D: ");
    text.AppendText(DescribeWriteError(result));
    text.AppendText(".");
    // When GetWindowSystem gives null, the message goes to standard error as one line instead.
    if (WindowSystem *system = GetWindowSystem())
        system->ShowMessage("Orlendo Quist", text);
    else
        std::fprintf(stderr, "%s\n", static_cast<const char *>(text));
}

void PostCloseRequest()
{
    WindowSystem *system = GetWindowSystem();
    // Nothing is posted without a window system, an editor, or a main window (id 0); the close is
    // requested, not carried out here.
    if (system != nullptr && TheEditor != nullptr && TheEditor->mainWindow != 0)
        system->PostCloseRequest(TheEditor->mainWindow);
}

ShellCommands &GetShellCommands()
{
    static ShellCommands shell;
    return shell;
}

void ShellCommands::StartEmptyInstance() { StartNewInstance(nullptr); }

// The dialog's owner is the main window when an editor exists, else no window (0).
void ShellCommands::OpenInNewInstance() { RunOpenDialog(TheEditor != nullptr ? TheEditor->mainWindow : 0); }

// The oq:: qualification is needed: unqualified, the name finds this member first and calls
// itself.
void ShellCommands::PostCloseRequest() { oq::PostCloseRequest(); }

void ShellCommands::Save()
{
    // A failed write has shown its message already.
    if (TheEditor != nullptr) static_cast<void>(TheEditor->Save());
}

void ShellCommands::SaveAs(bool copy)
{
    // A failed write has shown its message already; a cancelled dialog is no failure.
    if (TheEditor != nullptr) static_cast<void>(TheEditor->SaveAs(copy));
}

// Without an editor the copy fails rather than quietly doing nothing.
Outcome ShellCommands::CopySelection() { return TheEditor != nullptr ? TheEditor->CopySelection() : Outcome::Failure(); }

bool ShellCommands::Paste() { return TheEditor != nullptr && TheEditor->Paste(); }

bool ShellCommands::ChooseDesignFile(TextString *path)
{
    // One filter: a design is loaded from a .quist equation file.
    static constexpr FileDialogType kDesignTypes[] = {{"Orlendo Quist Equation", "*.quist"}};
    FileDialogRequest request;
    request.owner = TheEditor != nullptr ? TheEditor->mainWindow : 0;
    request.title = "Load Design";
    request.types = kDesignTypes;
    request.typeCount = 1;
    // True only when the dialog reports a choice and the path it gives is not empty; a cancel
    // gives false.
    return GetFileDialogs()->ShowFileDialog(request, path) == FileDialogResult::kChosen && !path->IsEmpty();
}

void ShellCommands::ShowWriteFailure(const char *path, int32_t result) { oq::ShowWriteFailure(path, result); }

}  // namespace oq
