// The built editor program: its exit codes and messages on stderr, a session end through SIGTERM,
// all with HOME and the XDG folders in a temporary folder.
#include "EditorProgram.h"
#include "editor/app/RunEditor.h"

#include <gtest/gtest.h>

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

TEST(EditorProgram, NoGraphicsExitsOneWithTheGraphicsMessage)
{
    test::EditorProgram program;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(program.Start({}));
    EXPECT_EQ(program.Wait(30), kExitFailure);
    EXPECT_NE(program.Output().find(kNoGraphicsMessage), std::string::npos) << program.Output();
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
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(60), kExitSuccess) << program.Output();
    EXPECT_TRUE(test::ListFolder(program.folder.File("state") + "/OrlendoQuist").empty());
}

}  // namespace
}  // namespace oq
