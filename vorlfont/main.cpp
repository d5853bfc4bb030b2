#include "ambrel/CurvePool.h"
#include "base/FloatControl.h"
#include "base/Memory.h"
#include "vorlfont/compiler/OutlineRelease.h"
#include "vorlfont/compiler/VorlFontRun.h"

#include <csignal>
#include <cstdio>
#include <new>

int main(int argc, char **argv)
{
    // Out of memory anywhere (a standard container's block too) the run ends with exit code 1 and
    // leaves no output behind.
    oq::SetOutOfMemoryHandler(&oq::EndVorlFontOutOfMemory);
    std::set_new_handler(&oq::HandleStandardAllocationFailure);
    // Past a file-size limit a write fails (and the run says so) instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    oq::ReserveHugePageHeap();
    oq::StartCurvePool();
    oq::EnableFlushToZero();
    const char *message = nullptr;
    int exitCode = oq::RunVorlFont(argc - 1, argv + 1, &message, true);
    if (message != nullptr) std::printf("%s\n", message);
    return exitCode;
}
