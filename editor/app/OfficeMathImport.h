#pragma once

#include "editor/app/OfficeInterfaces.h"

#include <cstdint>

namespace oq {

class Editor;
class GroupNode;

// Conversion flags: the zone is inline (small n-ary operators with inline limits), and the text
// being converted is a function's name (upright 'func' runs).
inline constexpr uint32_t kOfficeMathInline = 1;
inline constexpr uint32_t kOfficeMathFunctionName = 2;
// Arguments nested deeper than this many functions are skipped as a failed call is: each function
// adds at most two written levels, so a zone stays far inside the equation text's nesting limit.
inline constexpr int32_t kOfficeMathMaxNesting = 64;

// Converts the one Office Math zone of a Word range into the editor's main group, after what it
// holds, lays the document out and puts the caret at the end. False, with nothing changed, when the
// range holds no zone or more than one, or a call fails before the conversion.
[[nodiscard]] bool ImportWordOfficeMath(Editor &editor, WordRange *range);

// Appends the structures of every function of the zone or argument to the target group, in order.
// A function whose calls fail is skipped; the depth counts the functions around the argument.
void ConvertOfficeMath(Editor &editor, OfficeMath *math, GroupNode *target, uint32_t flags, int32_t depth = 0);

}  // namespace oq
