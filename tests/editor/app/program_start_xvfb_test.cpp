// Starts of the built editor on Xvfb with SDL left to the program's choice of driver: every start
// shows the main window, and SIGTERM then ends it with exit code 0. The test holds no connection
// between starts, so the server resets after each exit as a desktop's would not: a start may meet
// the reset.
#include "EditorProgram.h"
#include "XvfbProgramFixture.h"
#include "editor/app/RunEditor.h"
#include "editor/platform/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "XvfbDesktop.h"

namespace oq {
namespace {

// Starts of the test (about a second each); OQ_PROGRAM_STARTS asks for more.
int32_t StartCount()
{
    const char *starts = std::getenv("OQ_PROGRAM_STARTS");
    int32_t count = starts != nullptr ? std::atoi(starts) : 0;
    return count > 0 ? count : 40;
}

using ProgramStartXvfb = test::XvfbProgramFixture;

TEST_F(ProgramStartXvfb, EveryStartShowsTheWindow)
{
    const int32_t starts = StartCount();
    for (int32_t start = 0; start < starts; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        test::EditorProgram program;
        program.SkipLeakCheckForGL();
        setenv("DISPLAY", test::XvfbServer::Get().display.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_TRUE(program.Start({}));
        {
            test::XvfbDesktop desktop;
            ASSERT_TRUE(desktop.Connected());
            ASSERT_TRUE(desktop.WaitFor("Orlendo Quist", true, nullptr, test::kProgramStartMilliseconds)) << program.Output();
        }
        program.Signal(SIGTERM);
        ASSERT_EQ(program.Wait(30), kExitSuccess) << program.Output();
    }
}

}  // namespace
}  // namespace oq
