#pragma once

#include "editor/app/EditorServices.h"
#include "editor/platform/linux/GLDevice.h"
#include "editor/platform/linux/SdlWindowSystem.h"

namespace oq {

// The editor program's real services: SDL2 windows with one OpenGL 3.3 context, the SDL loop turn,
// the signal watcher of the session's end and message boxes echoed on stderr.
class SdlEditorServices : public EditorServices
{
public:
    // Message boxes are shown by the program itself in a process of their own.
    SdlEditorServices();
    WindowSystem &GetWindowSystem() override { return windows; }
    GpuDevice &GetGpuDevice() override { return device; }
    TextString GetProgramFolder() override;
    Outcome StartSessionEndWatch() override;
    void StopSessionEndWatch(int exitCode) override;
    void RunLoopTurn() override;
    void ShowFatalMessage(const char *text) override;
    void WriteError(const char *text) override;

private:
    GLDevice device;
    SdlWindowSystem windows;
};

}  // namespace oq
