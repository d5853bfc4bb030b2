#pragma once

#include "base/TextString.h"
#include "editor/platform/Outcome.h"

namespace oq {

class ClassObjectRegistry;
class GpuDevice;
class WindowSystem;

// Exit codes of the editor program.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;    // no usable graphics, or the named document cannot be opened
constexpr int kExitEmbedding = 2;  // started by an OLE container: not available here

// What the editor program's start-up asks of the platform, in one object that tests fake: the
// window system and GPU device, the program's folder, the session-end watch, the main loop's turn
// (which reads the clock set with SetMainLoopClock) and the fatal messages.
class EditorServices
{
public:
    virtual ~EditorServices() = default;

    virtual WindowSystem &GetWindowSystem() = 0;
    virtual GpuDevice &GetGpuDevice() = 0;
    // The folder of the running executable (links resolved), without a trailing '/'; its "Data"
    // folder holds the shader, font and icon files. Empty when it cannot be found.
    virtual TextString GetProgramFolder() = 0;
    // Turns the session's end (SIGTERM, SIGHUP) into the main window's end-session input while the
    // loop runs; a failure when it cannot be watched (the program runs on without it; the program's
    // services say so on stderr).
    virtual Outcome StartSessionEndWatch() { return Outcome::Failure(); }
    // The loop has ended with the work kept: the teardown that follows is bounded (a library that
    // waits forever on a window, or a session-end signal, ends the program with the exit code).
    virtual void StopSessionEndWatch(int exitCode) { static_cast<void>(exitCode); }
    // One turn of the main loop: drain the input, tick, render at most once, then wait for input,
    // the wake event or the tick's deadline.
    virtual void RunLoopTurn() = 0;
    // A fatal start-up message: a message box (which may fail without a display) and the same text
    // on stderr.
    virtual void ShowFatalMessage(const char *text) = 0;
    // One line on stderr.
    virtual void WriteError(const char *text) = 0;
    // The OLE runtime's class-object registry; null where there is none (Linux), and "-Embedding"
    // then ends the program with kExitEmbedding.
    virtual ClassObjectRegistry *GetClassObjectRegistry() { return nullptr; }
};

}  // namespace oq
