// The built editor program: its exit codes and messages on stderr, a session end through SIGTERM,
// all with HOME and the XDG folders in a temporary folder.
#include "EditorProgram.h"
#include "editor/app/RunEditor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace oq {
namespace {

TEST(EditorProgram, EmbeddingExitsTwoWithItsMessageAndNoWindow)
{
    test::EditorProgram program;
    // No display at all: a window would fail, so exit code 2 shows none was tried.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(program.Start({"-Embedding"}));
    EXPECT_EQ(program.Wait(30), kExitEmbedding);
    EXPECT_EQ(program.Output(), std::string(kNoEmbeddingMessage) + "\n");
}

// The graphics message's lines joined into one line.
std::string OneLineGraphicsMessage()
{
    std::string line = kNoGraphicsMessage;
    line.replace(line.find("\n\n"), 2, " ");
    return line;
}

TEST(EditorProgram, NoGraphicsExitsOneWithTheGraphicsMessage)
{
    test::EditorProgram program;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(program.Start({}));
    EXPECT_EQ(program.Wait(30), kExitFailure);
    std::string output = program.Output();
    EXPECT_EQ(output.rfind(OneLineGraphicsMessage() + " (no ", 0), 0u) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

// A display number with no X server: no socket, no lock file.
std::string DeadDisplay()
{
    for (int number = 99; number < 1000; ++number)
    {
        std::string n = std::to_string(number);
        if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0 && access(("/tmp/.X" + n + "-lock").c_str(), F_OK) != 0)
            return ":" + n;
    }
    return ":999";
}

// Without a display, X11 is the driver (unless SDL_VIDEODRIVER names one) and the start fails at
// once: exit code 1 within 5 s and one line on stderr that leads with the cause (no display, or a
// display that takes no connection), not with the graphics processor's message.
TEST(EditorProgram, WithoutADisplayTheStartExitsOneWithOneLine)
{
    const std::string dead = DeadDisplay();
    const std::string named = "(DISPLAY=" + dead + ": ";
    const struct
    {
        const char *display;  // null: unset
        const char *message;
        const char *says;
    } cases[] = {{nullptr, kNoDisplayMessage, "(DISPLAY is not set: "},
                 {dead.c_str(), kDisplayRefusedMessage, named.c_str()}};
    for (const auto &row : cases)
    {
        SCOPED_TRACE(row.says);
        test::EditorProgram program;
        program.SkipLeakCheckForGL();
        unsetenv("SDL_VIDEODRIVER");
        if (row.display != nullptr) setenv("DISPLAY", row.display, 1);
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(program.Start({}));
        int code = program.Wait(5);
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        unsetenv("DISPLAY");
        EXPECT_EQ(code, kExitFailure) << program.Output();
        EXPECT_LT(seconds, 5.0);
        std::string output = program.Output();
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_EQ(output.rfind(std::string(row.message) + " " + row.says, 0), 0u) << output;
        EXPECT_EQ(output.find("graphics processor"), std::string::npos) << output;
    }
}

TEST(EditorProgram, ABadFileExitsOneWithTheFileMessage)
{
    test::EditorProgram program;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    program.SkipLeakCheckForGL();
    ASSERT_TRUE(test::WriteFile(program.folder.File("bad.quist"), "no equation"));
    ASSERT_TRUE(program.Start({"bad.quist"}));
    EXPECT_EQ(program.Wait(60), kExitFailure);
    EXPECT_NE(program.Output().find(kBadDocumentMessage), std::string::npos) << program.Output();
}

// SIGTERM ends the session: an unmodified document closes with exit code 0 and no recovery copy.
TEST(EditorProgramOffscreen, SessionEndOnAnUnmodifiedDocumentExitsZero)
{
    test::EditorProgram program;
    program.SkipLeakCheckForGL();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(program.Start({}));
    // Up and running once it made its settings folder and scanned the fonts.
    std::string fonts = program.folder.File("data") + "/OrlendoQuist/fonts.quist";
    for (int i = 0; i < 600 && test::ReadFile(fonts).empty() && program.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(program.Running()) << program.Output();
    // Blocked in every thread from the start, the signal waits for the watcher if it comes early.
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(60), kExitSuccess) << program.Output();
    EXPECT_TRUE(test::ListFolder(program.folder.File("state") + "/OrlendoQuist").empty());
}

}  // namespace
}  // namespace oq
