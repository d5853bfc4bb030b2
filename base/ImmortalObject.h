#pragma once

namespace oq {

// A program-wide object that is ready before any constructor runs (declare it constinit) and is
// never destroyed, so that it still serves code that runs after the exit handlers.
template <typename T>
union ImmortalObject
{
    constexpr ImmortalObject() : object() {}
    ~ImmortalObject() {}

    T object;
};

}  // namespace oq
