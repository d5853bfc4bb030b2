// The design dialogs in the running editor under X: Equation Design shows its page buttons, the
// picture panel and the Common page; a click on "Brackets" shows that page and a typed value is
// stored by OK; Drawing Design reopens on the page last left open and "Load Factory Defaults"
// refills the page's fields.
#include "DesignXvfbFixture.h"
#include "editor/dialogs/DrawingDesignDialog.h"
#include "editor/dialogs/EquationDesignDialog.h"
#include "editor/document/MathDesign.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/EditBox.h"

#include <algorithm>
#include <string>

namespace oq {
namespace {

using DesignDialogsXvfb = test::DesignXvfbTest;

TEST_F(DesignDialogsXvfb, EquationDesignShowsItsPagesAndStoresATypedBracketValue)
{
    RememberedEquationDesignPage() = 0;
    auto *dialog = OpenByCommand<EquationDesignDialog>(kMenuEquationDesign);
    ASSERT_NE(dialog, nullptr);
    Turn(3);
    EXPECT_EQ(CompareScreenWithFrame(*dialog), "");
    // 18 page buttons with their captions in the header band, the white picture panel, the Common
    // page's rows.
    int32_t buttonsWithIcons = 0;
    for (int32_t page = 0; page < kEquationDesignPageCount; ++page)
    {
        buttonsWithIcons += HasInk(*dialog, 12.0F + 48.0F * float(page), 8.0F, 32.0F, 32.0F) ? 1 : 0;
        EXPECT_TRUE(HasInk(*dialog, 8.0F + 48.0F * float(page), 43.0F, 40.0F, 12.0F)) << page;
    }
    EXPECT_GE(buttonsWithIcons, 12);
    EXPECT_FALSE(IsClearAt(*dialog, 100.0F, 150.0F));
    EXPECT_TRUE(HasInk(*dialog, 240.0F, 76.0F, 200.0F, 20.0F));
    EXPECT_EQ(dialog->currentPage, 0);

    ASSERT_TRUE(Click(*dialog, 12.0F + 48.0F * 3.0F + 16.0F, 24.0F));
    ASSERT_TRUE(TurnUntil([&] { return dialog->currentPage == 3; }));
    ASSERT_EQ(dialog->GetFocusWidget(), dialog->pages[3].fields[0]);
    int32_t group = EquationDesignGroup(3);
    const DesignParamRow &row = kDesignGroupTables[group].rows[0];
    ASSERT_TRUE(Keys(dialog->GetWindow(), "1 Return"));
    ASSERT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
    float expected = std::clamp(row.unit == kDesignUnitPercent ? 0.01F : 1.0F, row.minimum, row.maximum);
    EXPECT_FLOAT_EQ(TheEditor->document.design.GetParam(group, row), expected);
    EXPECT_TRUE(TheEditor->modified);
    EXPECT_EQ(RememberedEquationDesignPage(), 3);
}

TEST_F(DesignDialogsXvfb, DrawingDesignReopensOnItsPageAndLoadsFactoryValues)
{
    RememberedDrawingDesignPage() = 0;
    auto *dialog = OpenByCommand<DrawingDesignDialog>(kMenuDrawingDesign);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Click(*dialog, 12.0F + 48.0F * 2.0F + 16.0F, 24.0F));
    ASSERT_TRUE(TurnUntil([&] { return dialog->currentPage == 2; }));
    ASSERT_TRUE(Keys(dialog->GetWindow(), "Escape"));
    ASSERT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));

    dialog = OpenByCommand<DrawingDesignDialog>(kMenuDrawingDesign);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->currentPage, 2);
    EditBox *first = dialog->pages[2].fields[0];
    std::string factory = first->text.GetText();
    ASSERT_TRUE(Keys(dialog->GetWindow(), "1 period 5"));
    ASSERT_TRUE(TurnUntil([&] { return std::string(first->text.GetText()) == "1.5"; }));
    ASSERT_TRUE(Click(*dialog, 96.0F, dialog->height - 28.0F));
    ASSERT_TRUE(TurnUntil([&] { return std::string(first->text.GetText()) == factory; }));
    ASSERT_TRUE(Keys(dialog->GetWindow(), "Escape"));
    ASSERT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
    RememberedDrawingDesignPage() = 0;
}

}  // namespace
}  // namespace oq
