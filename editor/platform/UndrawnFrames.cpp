/*
 * Records the frames skipped for lack of memory and whether the user has been told. A skip sets
 * untold only once per shortage, and TakeUntold consumes it. A draw with memory back ends the
 * shortage and counts a comeback. Tell uses that count to see whether memory returned while its
 * message was showing.
 */
#include "editor/platform/UndrawnFrames.h"

#include <utility>

namespace oq {

void UndrawnFrames::MainFrameSkipped()
{
    mainSkipped = true;
    NoteSkipped();
}

void UndrawnFrames::DialogFrameSkipped()
{
    dialogSkipped = true;
    NoteSkipped();
}

void UndrawnFrames::MainFrameDrawn(bool memoryBack)
{
    mainSkipped = false;
    NoteDrawn(memoryBack);
}

void UndrawnFrames::DialogFrameDrawn(bool memoryBack) { NoteDrawn(memoryBack); }

void UndrawnFrames::NoteSkipped()
{
    // Already told: later skips in the same shortage stay silent.
    if (told) return;
    told = true;
    untold = true;
}

void UndrawnFrames::NoteDrawn(bool memoryBack)
{
    if (!memoryBack) return;
    ++comebacks;
    told = false;
    untold = false;
}

bool UndrawnFrames::TakeUntold() { return std::exchange(untold, false); }

void UndrawnFrames::Tell(const char *message, bool framesTold, void (*show)(const char *message))
{
    // A skip noted but not yet told does not count as told.
    const bool toldBefore = told && !untold;
    const uint32_t comebacksBefore = comebacks;
    told = true;
    untold = false;
    show(message);
    // Memory that came back while the box waited ended the shortage it told: a later one is told.
    if (comebacks == comebacksBefore) told = toldBefore || framesTold;
}

UndrawnFrames &GetUndrawnFrames()
{
    static UndrawnFrames record;
    return record;
}

}  // namespace oq
