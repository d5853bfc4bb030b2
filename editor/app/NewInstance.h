#pragma once

#include "editor/platform/WindowSystem.h"

#include <sys/types.h>

namespace oq {

// Starts another editor process (its own session, only descriptors 0-2 inherited) with argv
// {program, path}, or {program} without a path; the process is kept for ReapChildProcesses. A
// failed start is told to the user (ReportToUser). The new process's id, 0 when it could not be
// started.
pid_t StartNewInstance(const char *path);

// The program StartNewInstance starts: the editor's own executable unless a test set another;
// null restores it.
void SetInstanceProgram(const char *program);

// A dropped file: a document kind starts a new instance on it, any other is skipped. Whether an
// instance was started.
bool OpenDroppedFile(const char *path);

// File Open: the Open dialog over the owner window; a chosen file opens in a new instance. Cancel
// and failures do nothing; the running document is never replaced.
void RunOpenDialog(WindowHandle owner);

}  // namespace oq
