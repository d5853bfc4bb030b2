// The accelerators under X with a French layout: the number row's keys send the digits'
// accelerators although they type "&" and the digits only with Shift.
#include "RecordedCommands.h"
#include "editor/editing/MenuCommands.h"
#include "editor/editing/SdlEditorFixture.h"
#include "editor/platform/XvfbServer.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace oq {
namespace {

using test::XvfbServer;

class AcceleratorsXvfb : public test::SdlEditorTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(XvfbServer::Get().Start()) << XvfbServer::Get().error;
        StartEditor("x11");
        // After the editor connected: the server resets its keymap when its last client leaves.
        ASSERT_EQ(std::system("setxkbmap fr"), 0);
        Turn(3);
        test::StartRecordingShell();
    }

    void TearDown() override
    {
        test::StopRecordingShell();
        test::SdlEditorTest::TearDown();
    }

    // Sends the keys with xdotool over the editor window and turns the loop until a command came.
    std::vector<int32_t> Send(const char *keys)
    {
        test::RecordedCommands().clear();
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(windows.GetGLWindow(windows.GetMainWindow())->window, &x, &y);
        std::string command = "xdotool mousemove " + std::to_string(x + kWidth / 2) + " " +
                              std::to_string(y + kHeight / 2) + " sleep 0.2 key " + keys;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        test::TurnUntil([this] { Turn(1); }, [] { return !test::RecordedCommands().empty(); }, 5000);
        Turn(3);
        return test::RecordedCommands();
    }
};

TEST_F(AcceleratorsXvfb, NumberRowFollowsThePhysicalKeysOnAFrenchLayout)
{
    ASSERT_TRUE(test::TurnUntil([this] { Turn(1); }, [&] { return MainFrame().count > 0; }, 5000));
    EXPECT_EQ(Send("ctrl+ampersand"), std::vector<int32_t>{kMenuZoom100});
    EXPECT_EQ(Send("ctrl+shift+ampersand"), std::vector<int32_t>{0x8301});
}

}  // namespace
}  // namespace oq
