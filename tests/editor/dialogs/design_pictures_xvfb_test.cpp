// The design dialogs' picture panel in the running editor under X: on every page of both dialogs a
// click on a row's field shows that row's pictures. The expectation comes from the row's layer of
// the build's "Design" drawing, not from the program's frame: the panel's mark-red pixels lie on
// the frame of the zone that layer marks (within 4 pixels, the panel 200 points for 72 units, y
// up), the zone's pale fill shows inside it, and the construct's neutral ink shows in the panel.
// With OQ_DESIGN_SHOTS naming a folder, a PNG of every page is kept there.
#include "DesignXvfbFixture.h"
#include "editor/dialogs/DrawingDesignDialog.h"
#include "editor/dialogs/EquationDesignDialog.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/IconWidget.h"
#include "support/BuildFolders.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace oq {
namespace {

constexpr float kPanelX = 16.0F;
constexpr float kPanelY = 222.0F;
constexpr float kPanelSide = 200.0F;
constexpr float kUnits = 72.0F;
constexpr int kTolerance = 4;  // pixels

// A box in client pixels.
struct PixelBox
{
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;

    bool Empty() const { return right < left; }
    void Add(int x, int y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
};

// The zones the layer of the build's drawing frames, all together, in icon units: x0, y0, x1, y1.
bool ReadZone(int32_t index, float zone[4])
{
    std::ifstream in(test::BuildPath("tools/icons/Design.ambrel"));
    std::string line;
    int32_t layer = -1;
    while (std::getline(in, line))
    {
        if (line.rfind("Layer {", 0) == 0 && ++layer == index) break;
    }
    if (layer != index) return false;
    static const std::regex kRect(R"(Rect \{Stroke \{Color \{float\[3\] \{\{[^}]*\}\}\} float \{[^}]*\}\} )"
                                  R"(float\[2\] \{\{([-0-9.]+), ([-0-9.]+)\}, \{([-0-9.]+), ([-0-9.]+)\}\}\})");
    // Every zone's frame: the box around them all.
    bool found = false;
    for (std::sregex_iterator it(line.begin(), line.end(), kRect), end; it != end; ++it)
    {
        const std::smatch &match = *it;
        for (int i = 0; i < 4; ++i)
        {
            const float v = std::stof(match[i + 1].str());
            zone[i] = !found ? v : i < 2 ? std::min(zone[i], v) : std::max(zone[i], v);
        }
        found = true;
    }
    return found;
}

class DesignPicturesXvfb : public test::DesignXvfbTest
{
protected:
    int Pixels(float points) const { return int(points * kDpi / 72.0F); }

    // Shows the page, clicks the field of its row and checks the panel; "" when it shows the row's
    // pictures.
    std::string CheckRowPicture(DesignDialog &dialog, int32_t page, int32_t rowIndex, const std::string &shot)
    {
        if (!Click(dialog, 12.0F + 48.0F * float(page) + 16.0F, 24.0F)) return "xdotool failed";
        if (!TurnUntil([&] { return dialog.currentPage == page; })) return "the page did not open";
        EditBox *field = dialog.pages[page].fields[size_t(rowIndex)];
        const DesignParamRow &row = dialog.pages[page].rows[rowIndex];
        const Point2D &at = field->GetLocalPosition();
        if (!Click(dialog, 240.0F + at.x + 20.0F, 88.0F + at.y - 6.0F)) return "xdotool failed";
        if (!TurnUntil([&] {
                return dialog.GetFocusWidget() == field && dialog.primaryPicture != nullptr &&
                       capture.frames[dialog.GetWindow()].count > 0;
            }))
            return "the field did not take the focus";
        Turn(3);
        if (const char *folder = std::getenv("OQ_DESIGN_SHOTS"))
        {
            WindowRect rect = ScreenRect(dialog.GetWindow());
            std::string take = "import -window root -crop " + std::to_string(rect.right - rect.left) + "x" +
                               std::to_string(rect.bottom - rect.top) + "+" + std::to_string(rect.left) + "+" +
                               std::to_string(rect.top) + " +repage " + folder + "/" + shot + ".png 2>/dev/null";
            static_cast<void>(std::system(take.c_str()));
        }

        float zone[4] = {};
        if (!ReadZone(row.picture, zone)) return "no zone in layer " + std::to_string(row.picture);
        const float scale = kPanelSide / kUnits;
        PixelBox expected;
        expected.Add(Pixels(kPanelX + zone[0] * scale), Pixels(kPanelY + (kUnits - zone[3]) * scale));
        expected.Add(Pixels(kPanelX + zone[2] * scale), Pixels(kPanelY + (kUnits - zone[1]) * scale));

        WindowRect rect = ScreenRect(dialog.GetWindow());
        const int width = rect.right - rect.left;
        std::vector<uint8_t> screen = Screenshot(dialog.GetWindow());
        if (screen.size() < size_t(width) * size_t(rect.bottom - rect.top) * 3) return "no screenshot";
        PixelBox red;
        int pale = 0;
        int neutral = 0;
        const int x0 = Pixels(kPanelX), y0 = Pixels(kPanelY), side = Pixels(kPanelSide);
        for (int y = y0; y < y0 + side; ++y)
        {
            for (int x = x0; x < x0 + side; ++x)
            {
                const uint8_t *p = screen.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
                if (p[0] > 150 && p[1] < 110 && p[2] < 110) red.Add(x, y);
                bool inside = x > expected.left + kTolerance && x < expected.right - kTolerance &&
                              y > expected.top + kTolerance && y < expected.bottom - kTolerance;
                if (inside && p[0] > 240 && p[1] > 195 && p[1] < 240 && std::abs(p[1] - p[2]) < 12) ++pale;
                if (p[0] < 110 && p[1] < 110 && p[2] < 110 && std::abs(p[0] - p[1]) < 16) ++neutral;
            }
        }
        std::string where = std::string(row.label) + " (page " + std::to_string(page) + "): ";
        if (red.Empty()) return where + "no mark in the panel";
        if (std::abs(red.left - expected.left) > kTolerance || std::abs(red.right - expected.right) > kTolerance ||
            std::abs(red.top - expected.top) > kTolerance || std::abs(red.bottom - expected.bottom) > kTolerance)
            return where + "the mark spans " + std::to_string(red.left) + ".." + std::to_string(red.right) + " x " +
                   std::to_string(red.top) + ".." + std::to_string(red.bottom) + ", its zone " +
                   std::to_string(expected.left) + ".." + std::to_string(expected.right) + " x " +
                   std::to_string(expected.top) + ".." + std::to_string(expected.bottom);
        if (pale == 0 && expected.right - expected.left > 4 * kTolerance && expected.bottom - expected.top > 4 * kTolerance)
            return where + "no pale zone";
        if (neutral < 20) return where + "no construct in the panel";
        return "";
    }

    // Opens the dialog and checks a middle row of every page, so each page's picture differs from
    // its first row's; then closes it.
    template <class Dialog>
    void CheckEveryPage(int32_t command, int32_t pageCount, const std::string &name)
    {
        auto *dialog = OpenByCommand<Dialog>(command);
        ASSERT_NE(dialog, nullptr);
        for (int32_t page = 0; page < pageCount; ++page)
        {
            dialog->BuildPage(page);
            const int32_t rows = int32_t(dialog->pages[page].fields.size());
            EXPECT_EQ(CheckRowPicture(*dialog, page, rows / 2, name + std::to_string(page)), "");
        }
        ASSERT_TRUE(Keys(dialog->GetWindow(), "Escape"));
        ASSERT_TRUE(TurnUntil([] { return TheEditor->GetActivePopup() == nullptr; }));
    }
};

TEST_F(DesignPicturesXvfb, FocusedRowsOfEveryPageShowTheirPictures)
{
    RememberedEquationDesignPage() = 0;
    CheckEveryPage<EquationDesignDialog>(kMenuEquationDesign, kEquationDesignPageCount, "equation");
    RememberedDrawingDesignPage() = 0;
    CheckEveryPage<DrawingDesignDialog>(kMenuDrawingDesign, kDrawingDesignPageCount, "drawing");
}

}  // namespace
}  // namespace oq
