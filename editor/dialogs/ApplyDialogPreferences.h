#pragma once

#include "editor/fonts/Preferences.h"

namespace oq {

// Makes a settings dialog's working record the editor's preferences (config.quist written, the
// document relaid out) and shows a failed write; the new values stay either way.
void ApplyDialogPreferences(const Preferences &working);

}  // namespace oq
