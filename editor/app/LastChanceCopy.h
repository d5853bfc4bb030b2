#pragma once

namespace oq {

// The recovery copy of an abnormal end: an abort (std::terminate among them) or a fatal signal
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) writes the editor's modified document as
// "recovered-<date>-<time>.quist" into the state folder before the program ends by the signal. The
// copy is written from memory and a stack set aside here, with system calls only, so a broken heap
// or an exhausted stack does not stop it. Installed once at start; false when the room could not be
// set aside (the program runs on without it).
[[nodiscard]] bool InstallLastChanceCopy();

// A recovery copy was written already (the out-of-memory handler's): an abnormal end adds none.
void NoteWorkKept();

}  // namespace oq
