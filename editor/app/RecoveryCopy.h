#pragma once

#include "base/TextString.h"
#include "editor/platform/Outcome.h"

#include <cstdint>
#include <ctime>

namespace oq {

class Editor;

// Writes the editor's document as Save writes it (header comment and design block) through an
// AtomicFile as a new "recovered-<date>-<time>[-<n>].quist" (NameRecoveryCopy: never over another copy) into
// the first recovery place (GetRecoveryPlaces) that takes it, and logs the path it took with the places that
// failed or were passed over before; when none takes it, logs that the work is lost, naming each
// place and why. The time is local. A
// failure when no copy was written; its path out.
Outcome WriteRecoveryCopy(Editor &editor, std::time_t now, TextString *path);

// Whether the editor's document holds work a recovery copy should keep: not the empty equation of
// an untitled document, nor a document equal to its file (read back and compared as Save writes
// it; a file that cannot be read or compared counts as different).
bool HoldsWorkToKeep(Editor &editor);

// The display is gone: the editor's document, when modified and not yet kept by a session end,
// as a recovery copy. Makes no window-system call.
void KeepWorkOnDisplayLoss();
// The same when memory runs out where nothing can recover, just before the program ends.
void KeepWorkOnOutOfMemory();

}  // namespace oq
