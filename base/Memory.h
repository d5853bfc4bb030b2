#pragma once

#include <cstddef>
#include <cstdint>

namespace oq {

// The allocator the base library takes from the program it is built into.
// The compiler keeps the default (the global allocator); the editor installs its heap.
using AllocateFunction = void *(*)(size_t size);
using ReleaseFunction = void (*)(void *block);

void SetAllocator(AllocateFunction allocate, ReleaseFunction release);

// True once the program installed an allocator of its own, also after it went back to the default:
// the text block pool serves only programs that keep the default allocator.
bool HasInstalledAllocator();

// Never returns null. When the allocator fails inside a MemoryFailureScope the block comes from the
// reserve and the scope is marked failed; anywhere else (or with the reserve spent) the program ends
// through EndOutOfMemory.
void *MemoryAllocate(size_t size);

// The allocator's block, or null when it has none: no reserve, no scope marked, the program goes on.
// For blocks whose failure the caller handles itself (a growing output).
void *MemoryTryAllocate(size_t size);

// Null is ignored; a block of the reserve goes back to it.
void MemoryRelease(void *block);

// Called once when memory runs out where nothing can recover, after the reserve went back to the
// system and before the program ends: the editor writes its recovery copy there.
using OutOfMemoryHandler = void (*)();
void SetOutOfMemoryHandler(OutOfMemoryHandler handler);

// Sets aside the reserve (taken from the system allocator, untouched until used): the blocks that
// work in a MemoryFailureScope is given after a failure, and room for the out-of-memory handler.
// A size of 0 gives it back.
void SetMemoryReserve(size_t size);

// Reports that no memory is left (or a text would pass its limit), runs the handler and ends the
// program.
[[noreturn]] void EndOutOfMemory();

// The standard library's allocation failure (std::set_new_handler; the editor installs it), on any
// thread, also inside a library: a held room goes back and, inside a MemoryFailureScope, an unused
// reserve too, the scope marked failed; the allocation is then tried again (and the work stops at its
// check). With nothing left to give back, EndOutOfMemory.
void HandleStandardAllocationFailure();
// Takes the reserve again at SetMemoryReserve's size once a failure gave it back; nothing when it
// is there or the system has no room for it.
void RenewMemoryReserve();

// Address space held (mapped, never touched) for what a failure still needs outside the program's
// allocator: a child process started to tell the user, the graphics driver's next frame. Given back
// the moment an allocation fails (also a MemoryTryAllocate or a standard container's block) or when
// graphics work finds no other room, taken again by RenewMemoryRoom once memory allows it. A size of
// 0 gives it back for good.
void SetMemoryRoom(size_t size);
void GiveBackMemoryRoom();
// Takes the room again at SetMemoryRoom's size when it was given back; nothing when the system has no
// room for it.
void RenewMemoryRoom();
bool HoldsMemoryRoom();

// The address space the graphics driver may take for one frame of a window or one window's GPU
// objects (its buffers, its shaders' code): what the check before such work asks for.
constexpr size_t kGraphicsMemory = size_t(8) << 20;
// What the driver may take beyond a GPU object's own bytes when it makes one.
constexpr size_t kGraphicsObjectMargin = size_t(1) << 20;
// Whether graphics work of the size fits now: that much address space could be mapped, after the C
// library handed its free memory back, and else after the room went back for the driver to use
// (always true where no room is wanted). False: the work is skipped (a driver short of memory ends
// the program), and done later.
[[nodiscard]] bool GraphicsMemoryFits(size_t size = kGraphicsMemory);
// What GraphicsMemoryFits does first when the size does not fit: the program's allocators give their
// wholly free areas back to the system (a large equation deleted under a limit below the program's
// size).
using AddressSpaceReturn = void (*)();
void SetAddressSpaceReturn(AddressSpaceReturn giveBack);
// How many times GraphicsMemoryFits said no: a window whose GPU objects were refused while it was
// built is incomplete.
uint64_t GraphicsMemoryRefusals();

// Set from any thread when the session ends (cleared when a new watch starts): while it is set,
// work in a MemoryFailureScope stops as if memory ran out, at its next allocation or HasFailed check,
// so that it puts back what it did and the session end is served; its scope tells Interrupted().
void SetScopedWorkInterrupted(bool interrupted);
// Whether the session end asked long work to stop: one relaxed load, for loops outside a scope (layout).
bool ScopedWorkInterrupted();
// Whether long work is to stop: the session end asked, or memory ran out in the innermost scope.
bool ScopedWorkStopped();

// While one lives, an allocation that fails does not end the program: work that grows with the
// document (paste, copy, export, save) runs inside one, stops once HasFailed says so, undoes what it
// did and tells the user. The blocks it got meanwhile come from the reserve.
class MemoryFailureScope
{
public:
    // Whether the session end stops the work; a scope that must finish what it does (a snapshot
    // written or read whole) is not interrupted, and its allocations still fail into it.
    enum class Interruption
    {
        kStops,
        kIgnored,
    };
    explicit MemoryFailureScope(Interruption interruption = Interruption::kStops);
    ~MemoryFailureScope();
    MemoryFailureScope(const MemoryFailureScope &) = delete;
    MemoryFailureScope &operator=(const MemoryFailureScope &) = delete;

    // Whether an allocation failed (or the work was interrupted) since this scope began.
    bool Failed() const;
    // Whether the work was interrupted by the session end: nothing is told, the session end follows.
    bool Interrupted() const;
    // Whether no other scope is alive around this one (its work tells the user itself).
    bool IsOutermost() const { return outer == nullptr; }
    // Whether an allocation failed in the innermost scope alive; false outside one.
    static bool HasFailed();
    // Marks the innermost scope alive failed, for a failure its work found itself (a MemoryTryAllocate
    // that gave null); false when no scope is alive.
    [[nodiscard]] static bool MarkFailed();

private:
    MemoryFailureScope *outer;
    bool interruptible = true;
    bool failed = false;
    bool interrupted = false;
    friend void NoteInterruption();
    friend void HandleStandardAllocationFailure();
    friend bool ScopedWorkStopped();
    friend void *MemoryAllocate(size_t size);
};

// Asks the system to back the whole 2 MB pages inside the block with huge pages when they are first
// touched (a hint for large blocks read at random; nothing where the system has no such pages).
void AdviseHugePages(void *block, size_t size);

// Base of objects that containers and trees delete through their virtual destructor:
// they live in the program's allocator.
struct HeapObject
{
    static void *operator new(size_t size) { return MemoryAllocate(size); }
    static void operator delete(void *block) { MemoryRelease(block); }
};

}  // namespace oq
