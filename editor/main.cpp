// The editor program OrlendoQuist.
#include "SdlEditorServices.h"
#include "base/FloatControl.h"
#include "base/Memory.h"
#include "editor/app/LastChanceCopy.h"
#include "editor/app/RecoveryCopy.h"
#include "editor/app/RunEditor.h"
#include "editor/dialogs/RegisterDialogs.h"
#include "editor/platform/Heap.h"
#include "editor/platform/linux/FatalSignals.h"
#include "editor/platform/linux/MessageBoxProcess.h"
#include "editor/platform/linux/SessionEndSignals.h"
#include "editor/platform/linux/XErrorHandlers.h"
#include "kettric/StructurePool.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {

// The structures' free chunks go back to the heap first, whose free chunks then leave the process.
void ReturnFreeAddressSpace()
{
    static_cast<void>(oq::ReturnAllFreeStructureChunks());
    oq::ReleaseFreeHeapChunks();
}

// Memory that ran out where nothing recovers. Once a session-end signal came, the end is the one it
// asked for: the work kept (by the session end's copy, else by the fatal path's writer, which needs no
// memory of the program's) and exit 0, as a session end exits.
void EndOutOfMemoryOrSession()
{
    if (oq::SessionEndSignalled()) oq::KeepWorkAndExit(EXIT_SUCCESS);
    oq::KeepWorkOnOutOfMemory();
}

}  // namespace

int main(int argc, char **argv)
{
    // A message box the editor shows without holding its loop; it ends at once (nothing of the
    // editor's was made, and the library's box wants no leak check).
    if (argc > 1 && std::strcmp(argv[1], oq::kMessageBoxArgument) == 0) _exit(oq::RunMessageBoxProcess(argc, argv));
    // First, before any thread starts, so that only the watcher takes SIGTERM, SIGHUP and the other
    // signals that would end the program, and a signal at any moment of the start-up waits for it. Without it a session end may stop the
    // program before it keeps a modified document: one line says so.
    bool blocked = !oq::BlockSessionEndSignals().Failed();
    // A file past the size limit fails its write (EFBIG: the save says the disk is full) instead of
    // ending the program.
    signal(SIGXFSZ, SIG_IGN);
    oq::EnableFlushToZero();
    oq::InstallMemoryManager();
    // Room for a failed paste or copy to undo itself, or for the recovery copy when memory runs out.
    oq::SetMemoryReserve(size_t(64) << 20);
    // Address space for telling the user and drawing the next frame once memory ran out.
    oq::SetMemoryRoom(size_t(16) << 20);
    oq::SetAddressSpaceReturn(&ReturnFreeAddressSpace);
    oq::SetOutOfMemoryHandler(&EndOutOfMemoryOrSession);
    // The standard containers' blocks fail into the work's scope too.
    std::set_new_handler(&oq::HandleStandardAllocationFailure);
    // An abort or a fatal signal keeps the modified document too.
    if (!oq::PrepareLastChanceCopy() ||
        !oq::InstallFatalSignalWork(&oq::KeepWorkAtAbnormalEnd, &oq::AbandonLastChanceCopy, oq::kFatalWorkSeconds))
        std::fprintf(stderr, "No room for a last recovery copy: an abnormal end may lose changes.\n");
    if (!blocked)
        std::fprintf(stderr, "The session-end signals could not be blocked: a session end may lose changes.\n");
    // Static: the services outlive every object the editor leaves to process exit.
    static oq::SdlEditorServices services;
    // A lost X server keeps a modified document as the session end does.
    oq::SetDisplayLostAction(&oq::KeepWorkOnDisplayLoss);
    oq::RegisterDialogs();
    return oq::RunEditor(argc, argv, services);
}
