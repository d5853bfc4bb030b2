// Start-up registration of the dialogs: a registration that fails (the factory's table is full)
// leaves its dialog out, and says so in one line on stderr.
#include "editor/dialogs/RegisterDialogs.h"
#include "editor/editing/DialogFactory.h"
#include "editor/editing/MenuCommands.h"
#include "editor/structures/FractionNode.h"

#include <gtest/gtest.h>

#include <string>

namespace oq {
namespace {

DialogWindow *NoPropertyDialog(WindowHandle, DocumentNode *) { return nullptr; }

int Count(const std::string &text, const std::string &part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(RegisterDialogs, EveryRegistrationThatFailsIsReportedOnce)
{
    DialogFactory &factory = GetDialogFactory();
    factory = DialogFactory();
    testing::internal::CaptureStderr();
    RegisterDialogs();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(factory.FindPropertyDialog(kFractionKind), nullptr);

    // A property table full of other kinds: each of the 17 property dialogs fails and says so once;
    // the menu dialogs are still there.
    factory = DialogFactory();
    for (uint32_t kind = 1; kind <= uint32_t(kPropertyDialogCapacity); ++kind)
        EXPECT_TRUE(factory.SetPropertyDialog(kind, NoPropertyDialog));
    testing::internal::CaptureStderr();
    RegisterDialogs();
    std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(factory.FindPropertyDialog(kFractionKind), nullptr);
    EXPECT_NE(factory.FindMenuDialog(kMenuAbout), nullptr);
    EXPECT_EQ(Count(output, "\n"), 17) << output;
    EXPECT_EQ(Count(output, "property dialog"), 17) << output;
    EXPECT_EQ(Count(output, "'frac'"), 1) << output;
    factory = DialogFactory();
}

}  // namespace
}  // namespace oq
