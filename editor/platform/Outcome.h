#pragma once

namespace oq {

// The answer of an operation that can fail, kept apart from answers of what changed (plain bools).
// The type is [[nodiscard]]: every caller handles it, reporting the failure where it reaches the
// user, or saying in a comment why dropping it is right.
class [[nodiscard]] Outcome
{
public:
    // Not "Success": X11's headers define that name as a macro.
    static Outcome Ok() { return Outcome(true); }
    static Outcome Failure() { return Outcome(false); }
    static Outcome From(bool succeeded) { return Outcome(succeeded); }

    // Whether the operation did what it was asked.
    explicit operator bool() const { return succeeded; }
    bool Failed() const { return !succeeded; }

private:
    explicit Outcome(bool succeeded) : succeeded(succeeded) {}

    bool succeeded;
};

}  // namespace oq
