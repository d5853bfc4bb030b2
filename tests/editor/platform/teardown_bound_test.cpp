// The bound of the program's teardown, in a process of its own: once the work is kept and the teardown
// begins (BoundTheEnd), a teardown stuck for good is ended by the session-end watcher when the bound
// passes, and a session-end signal ends it at once; both with the status given.
#include "editor/platform/linux/SessionEndSignals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace oq {
namespace {

// Starts the watcher as the program does and bounds the end; exit code 98 when that fails.
void BeginBoundedEnd(int status, int32_t milliseconds)
{
    if (BlockSessionEndSignals().Failed() || StartSessionEndWatcher().Failed()) _exit(98);
    BoundTheEnd(status, milliseconds);
}

// A teardown waiting in a library for good: a minute stands in for ever, then exit code 99.
[[noreturn]] void StuckTeardown()
{
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    _exit(99);
}

TEST(TeardownBound, AStuckTeardownEndsByTheBoundWithItsStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BeginBoundedEnd(7, 300);
            StuckTeardown();
        },
        ::testing::ExitedWithCode(7), "the end took too long; the work was kept");
}

TEST(TeardownBound, ASessionEndSignalEndsABoundedTeardownAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A bound far beyond the wait below: only the signal can end the teardown.
            BeginBoundedEnd(5, 10 * 60 * 1000);
            kill(getpid(), SIGTERM);
            StuckTeardown();
        },
        ::testing::ExitedWithCode(5), "");
}

}  // namespace
}  // namespace oq
