// The leak check at exit with a thread whose dynamic TLS block starts 16 bytes into a page, as
// Mesa's libLLVM block sometimes does: with the options the Mesa test programs run with, the check
// runs and the program exits normally.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

using BlockFunction = char *(*)();

// Runs a thread that touches the module's block; a thread whose block starts 16 bytes into a page
// stays asleep until the process exits.
bool RunThreadKeptWhenItsBlockStartsAtOffset16(BlockFunction block)
{
    std::promise<bool> hit;
    std::future<bool> answer = hit.get_future();
    std::thread thread([&hit, block] {
        bool kept = (reinterpret_cast<uintptr_t>(block()) & 4095) == 16;
        hit.set_value(kept);
        while (kept) pause();
    });
    bool kept = answer.get();
    if (kept)
        thread.detach();
    else
        thread.join();
    return kept;
}

}  // namespace

TEST(DynamicTlsExit, AThreadWhoseBlockStartsSixteenBytesIntoAPageLivesThroughTheLeakCheck)
{
    void *module = dlopen(OQ_DYNAMIC_TLS_MODULE, RTLD_NOW | RTLD_NODELETE);
    ASSERT_NE(module, nullptr) << dlerror();
    auto block = reinterpret_cast<BlockFunction>(dlsym(module, "OqDynamicTlsBlock"));
    ASSERT_NE(block, nullptr);
    bool kept = false;
    for (int attempt = 0; attempt < 4000 && !kept; ++attempt) kept = RunThreadKeptWhenItsBlockStartsAtOffset16(block);
    ASSERT_TRUE(kept);
}
