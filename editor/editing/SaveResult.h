#pragma once

namespace oq {

// What File Save and Save As did: a cancel is the user's choice and no failure; a failure has
// been told to the user.
enum class [[nodiscard]] SaveResult
{
    kSaved,
    kCancelled,
    kFailed,
};

}  // namespace oq
