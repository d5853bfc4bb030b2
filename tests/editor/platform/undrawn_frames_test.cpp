// The record of what memory left undrawn and untold: which frames are tried again, and when the user
// is told that a window is not drawn, for sequences of skipped and drawn frames and memory messages.
#include "editor/platform/UndrawnFrames.h"

#include <gtest/gtest.h>

#include <string>

namespace oq {
namespace {

// What the steps told, one letter a message: F the frames not drawn (at a tick), C a refused change,
// D a dialog refused.
std::string Told(const char *steps)
{
    static std::string told;
    static UndrawnFrames *record = nullptr;
    UndrawnFrames frames;
    record = &frames;
    told.clear();
    // Each box's wait runs loop turns: one whose main frame finds no memory either.
    const auto show = [](const char *message) {
        told += message;
        record->MainFrameSkipped();
        if (record->TakeUntold()) told += "F";
    };
    // Or one whose frame finds its memory beside the room: memory came back while the box waited.
    const auto showAsMemoryComesBack = [](const char *message) {
        told += message;
        record->MainFrameDrawn(true);
        if (record->TakeUntold()) told += "F";
    };
    for (const char *step = steps; *step != 0; ++step)
    {
        switch (*step)
        {
        case 'M': frames.MainFrameSkipped(); break;
        case 'D': frames.DialogFrameSkipped(); break;
        case 'd': frames.MainFrameDrawn(false); break;
        case 'B': frames.MainFrameDrawn(true); break;
        case 'b': frames.DialogFrameDrawn(true); break;
        case 'T':
            if (frames.TakeUntold()) told += "F";
            break;
        case 'R': frames.Tell("C", false, show); break;
        case 'G': frames.Tell("D", true, show); break;
        case 'r': frames.Tell("C", false, showAsMemoryComesBack); break;
        case 'g': frames.Tell("D", true, showAsMemoryComesBack); break;
        default: ADD_FAILURE() << "no step " << *step;
        }
    }
    return told;
}

// A sequence of steps and the messages they told.
struct Case
{
    const char *steps;
    const char *told;
};

TEST(UndrawnFrames, SkippedFramesAreToldOnceUntilAFrameFindsMemoryBesideTheRoom)
{
    const Case cases[] = {
        // Once, at the tick, for every skip after it.
        {"M", ""},
        {"MT", "F"},
        {"MTMTDTMT", "F"},
        {"DTMT", "F"},
        // A frame drawn only where the room went back for it is no sign that memory came back.
        {"MTdMTdMT", "F"},
        // One that found its memory beside the room is: the next skip is told again.
        {"MTBMT", "FF"},
        {"DTbDT", "FF"},
        {"MTbMT", "FF"},
        // A skip noted but not yet told when memory came back is not told.
        {"MBT", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(Told(c.steps), c.told) << c.steps;
}

TEST(UndrawnFrames, FramesSkippedWhileAMemoryBoxWaitsAreItsToTell)
{
    const Case cases[] = {
        // A frame still undrawn once the box is answered is told after it.
        {"RT", "C"},
        {"RTMT", "CF"},
        // Unless the frames were told before the box.
        {"MTRTMT", "FC"},
        // A skip noted but not yet told before the box was not told.
        {"MRTMT", "CF"},
        // A dialog refused for memory told the user that memory is short.
        {"GTMT", "D"},
        {"MGTMT", "D"},
        {"GTBMT", "DF"},
    };
    for (const Case &c : cases) EXPECT_EQ(Told(c.steps), c.told) << c.steps;
}

// Memory that came back while a memory box waited ended the shortage: the next one is told, whether the frames
// were told before the box or the box counted for them.
TEST(UndrawnFrames, AShortageAfterMemoryCameBackDuringABoxIsTold)
{
    const Case cases[] = {
        {"MTrMT", "FCF"},
        {"rMT", "CF"},
        {"gMT", "DF"},
        {"MTgMT", "FDF"},
        // Memory short again after the box: told once, as any shortage.
        {"MTgMTMT", "FDF"},
    };
    for (const Case &c : cases) EXPECT_EQ(Told(c.steps), c.told) << c.steps;
}

TEST(UndrawnFrames, SkippedFramesAreTriedAgainUntilTheyDraw)
{
    UndrawnFrames frames;
    EXPECT_FALSE(frames.RetryDue());
    frames.MainFrameSkipped();
    EXPECT_TRUE(frames.MainSkipped());
    EXPECT_TRUE(frames.RetryDue());
    // Whether it found its memory beside the room or not.
    frames.MainFrameDrawn(false);
    EXPECT_FALSE(frames.MainSkipped());
    EXPECT_FALSE(frames.RetryDue());

    // A dialog's skip holds until the next pass over the chain.
    frames.DialogFrameSkipped();
    EXPECT_TRUE(frames.DialogSkipped());
    EXPECT_TRUE(frames.RetryDue());
    EXPECT_FALSE(frames.MainSkipped());
    frames.DialogFrameDrawn(true);
    EXPECT_TRUE(frames.RetryDue());
    frames.BeginDialogPass();
    EXPECT_FALSE(frames.RetryDue());

    frames.MainFrameSkipped();
    frames.Reset();
    EXPECT_FALSE(frames.RetryDue());
    EXPECT_FALSE(frames.TakeUntold());
}

}  // namespace
}  // namespace oq
