#pragma once

#include "vorlfont/compiler/VorlFontOutputFile.h"

#include <cstdint>

namespace oq {

// One run of vorlfont over the arguments after the program name. Returns the exit code (0 or 1)
// and the line to print (null for none). With leaveToExit (the program's main, which ends after
// the run) the document is not deleted: the exit frees it at once.
[[nodiscard]] int32_t RunVorlFont(int32_t argumentCount, const char *const *arguments, const char **message,
                                  bool leaveToExit = false);

// The program's out-of-memory handler (after EndOutOfMemory's message): deletes the outputs the
// running run created and ends the program with exit code 1, never by an abort.
[[noreturn]] void EndVorlFontOutOfMemory();

// The line printed for a failed import, compile or input read: the message table's, the
// out-of-memory and cannot-open lines for 'MEMY' and 'READ', and a generic "Error: " line for any
// other code, so that no failure ends without a line.
const char *GetVorlFontFailureMessage(uint32_t code);

// Sets the line of a failure with the code and returns the run's exit code for it, 1.
[[nodiscard]] int32_t ReportVorlFontFailure(uint32_t code, const char **message);

}  // namespace oq
