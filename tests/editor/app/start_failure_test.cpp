// A start whose main window cannot be opened leads its message with the cause the window system
// found: no display, a display that took no connection, or (the graphics processor's message) no
// OpenGL 3.3 context.
#include "StartupFixture.h"
#include "editor/app/RunEditor.h"
#include "editor/editing/Editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq {
namespace {

// A window system whose main window is refused for the cause the test sets.
struct RefusingWindows : test::StartupServices::Windows
{
    uint32_t GetStartFailureCause() const override { return cause; }
    uint32_t cause = kStartNoGraphics;
};

class RefusingServices : public test::StartupServices
{
public:
    RefusingServices() { refusing.refuseMainWindow = true; }
    WindowSystem &GetWindowSystem() override { return refusing; }
    RefusingWindows refusing;
};

using StartFailure = test::StartupFixture<RefusingServices>;

TEST_F(StartFailure, TheMessageLeadsWithTheCause)
{
    const struct
    {
        uint32_t cause;
        const char *message;
    } cases[] = {
        {kStartNoDisplay, kNoDisplayMessage},
        {kStartDisplayRefused, kDisplayRefusedMessage},
        {kStartNoGraphics, kNoGraphicsMessage},
    };
    for (const auto &row : cases)
    {
        SCOPED_TRACE(row.message);
        services.refusing.cause = row.cause;
        services.fatalMessages.clear();
        EXPECT_EQ(Run({}), kExitFailure);
        EXPECT_EQ(services.fatalMessages, std::vector<std::string>{row.message});
        EXPECT_EQ(services.turns, 0);
        EXPECT_EQ(TheEditor, nullptr);
    }
    // Only the graphics processor's message speaks of one.
    EXPECT_EQ(std::string(kNoDisplayMessage).find("graphics"), std::string::npos);
    EXPECT_EQ(std::string(kDisplayRefusedMessage).find("graphics"), std::string::npos);
}

}  // namespace
}  // namespace oq
