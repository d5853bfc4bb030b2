#include "SdlEditorServices.h"

#include "editor/platform/linux/DialogLoop.h"
#include "editor/platform/linux/SessionEndSignals.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace oq {

namespace {

// How long the teardown after the loop may take: the clipboard's hand-over (kClipboardHandOverTime)
// and the windows' and fonts' release, with room for a loaded machine.
constexpr int32_t kTeardownMilliseconds = 6000;

// The running executable; empty when unknown. The kernel's link resolves every symbolic link on the
// way to it.
std::string GetProgramPath()
{
    std::string buffer(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || size_t(length) >= buffer.size()) return std::string();
    buffer.resize(size_t(length));
    return buffer;
}

}  // namespace

SdlEditorServices::SdlEditorServices() { windows.SetMessageBoxProgram(GetProgramPath()); }

TextString SdlEditorServices::GetProgramFolder()
{
    std::string buffer = GetProgramPath();
    size_t slash = buffer.rfind('/');
    if (slash == std::string::npos) return TextString();
    return TextString(buffer.c_str(), int32_t(slash));
}

Outcome SdlEditorServices::StartSessionEndWatch()
{
    // Without it a session end may close the program before it keeps a modified document.
    Outcome started = StartSessionEndWatcher();
    if (started.Failed())
        std::fprintf(stderr, "The session's end cannot be watched: a session end may lose changes.\n");
    return started;
}

void SdlEditorServices::StopSessionEndWatch(int exitCode)
{
    // The watcher runs on until the process ends: it bounds the teardown.
    BoundTheEnd(exitCode, kTeardownMilliseconds);
}

void SdlEditorServices::RunLoopTurn() { RunMainLoopTurn(); }

void SdlEditorServices::ShowFatalMessage(const char *text)
{
    // One line on stderr: the message's lines joined, then why the window system failed.
    std::string line;
    for (const char *c = text; *c != '\0'; ++c)
    {
        if (*c != '\n')
            line += *c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    if (!windows.GetStartFailure().empty()) line += " (" + windows.GetStartFailure() + ")";
    WriteError(line.c_str());
    windows.ShowMessage("Orlendo Quist", text);
}

void SdlEditorServices::WriteError(const char *text)
{
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
}

}  // namespace oq
