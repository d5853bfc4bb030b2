/*
 * A single process-wide flag, false until SetSessionEnding sets it.
 */
#include "editor/app/SessionState.h"

namespace oq {

namespace {

bool sessionEnding = false;

}  // namespace

bool SessionEnding() { return sessionEnding; }

void SetSessionEnding(bool ending) { sessionEnding = ending; }

}  // namespace oq
