#pragma once

namespace oq {

// The recovery copy of an abnormal end: an abort (std::terminate among them) or a fatal signal
// writes the editor's modified document as a recovery copy (RecoveryName.h) into the first of the
// recovery places that takes it (the state folder, the data folder, the private folder checked by
// OpenPrivateFolder) before the program ends by the signal; one line says where it went, or names
// every place and why it did not take it. The platform runs it (editor/platform/linux/FatalSignals.h)
// on a stack and with memory set aside there; it writes with system calls only, so a broken heap or
// an exhausted stack does not stop it.

// Finds the places' paths and the local time's offset at start, no copy written yet; false when there
// is none (the program runs on without the copy).
[[nodiscard]] bool PrepareLastChanceCopy();
// The copy, run once by the fatal signal's handler.
void KeepWorkAtAbnormalEnd();
// The copy gives up (its memory ran out or its time is over): its unfinished file goes, with system
// calls only.
void AbandonLastChanceCopy();

// A recovery copy was written already (the out-of-memory handler's): an abnormal end adds none.
void NoteWorkKept();

}  // namespace oq
