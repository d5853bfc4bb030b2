#pragma once

#include <cstdint>
#include <string>

namespace oq {

// Characters per line of a message box's text: with the box's font and margins the widest line
// stays well inside a 1280-pixel screen.
constexpr int32_t kMessageLineCharacters = 60;

// The text with its lines broken to at most `columns` characters (UTF-8 sequences count once): at
// the last space that fits (which becomes the line break), else after the last '/' that fits, else
// at the limit. Line breaks of the text stay; nothing else is dropped or changed.
std::string WrapMessageText(const char *text, int32_t columns = kMessageLineCharacters);

}  // namespace oq
