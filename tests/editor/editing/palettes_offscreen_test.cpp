// A drop-down on the real main window under the offscreen driver (400 x 300 pixels at 96 dpi, 0.75
// points a pixel): opened through its button, its hovered cell, and the window after Escape.
#include "SdlEditorFixture.h"

#include "editor/editing/PopupPalette.h"

#include <vector>

namespace oq {
namespace {

class PalettesOffscreen : public test::SdlEditorTest
{
protected:
    void SetUp() override { StartEditor("offscreen"); }

    // The frame's pixels from the row down, three bytes each.
    std::vector<uint8_t> Rows(int32_t top)
    {
        std::vector<uint8_t> pixels;
        for (int32_t y = top; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) pixels.insert(pixels.end(), Pixel(x, y), Pixel(x, y) + 3);
        return pixels;
    }
};

// The width list (1 x 5 cells of 48 points at (204, 38), running past the window's bottom at 225
// points) highlights its first cell in 0xF0F0F0 around the 40-point icon; Escape leaves the band
// and the view as they were.
TEST_F(PalettesOffscreen, TheWidthListHighlightsTheHoveredCellAndEscapeRestoresTheWindow)
{
    ASSERT_EQ(test::RunEditorScript("sdl focus\n"), "");
    TheEditor->SetDrawingToolGroup(kToolGroupLine);
    Turn();
    // Below the width arrow (26..36 points, pixels up to 48): the band's edge and the view.
    const std::vector<uint8_t> before = Rows(49);

    // The arrow under the width button, (204, 26) 10 x 10 points: its middle is pixel (278, 41).
    SendMouse(SDL_MOUSEBUTTONDOWN, Point2D(278, 41));
    SendMouse(SDL_MOUSEBUTTONUP, Point2D(278, 41));
    PopupPalette *palette = TheEditor->openDropDown.GetTarget();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetLocalPosition().x, 204.0F);
    EXPECT_EQ(palette->GetLocalPosition().y, 38.0F);
    EXPECT_EQ(palette->GetWidgetSize().y, 240.0F);
    // Cell 0 covers 204..252 x 38..86 points; its icon 208..248 x 42..82. The left margin (206
    // points) is pixel column 275; 60 points down is row 80. White until hovered.
    EXPECT_EQ(CheckPixel(275, 80, 255, 255, 255), "");

    SendMouse(SDL_MOUSEMOTION, Point2D(304, 83));  // the middle of cell 0
    const struct
    {
        int32_t x, y;
    } margins[] = {{275, 80}, {304, 54}, {333, 80}, {304, 112}};
    for (const auto &m : margins) EXPECT_EQ(CheckPixel(m.x, m.y, 240, 240, 240), "") << m.x << "," << m.y;
    // The second cell's margin stays white.
    EXPECT_EQ(CheckPixel(275, 147, 255, 255, 255), "");
    // The list covers the band's bottom edge and the view down to the window's bottom.
    EXPECT_NE(Rows(49), before);

    ASSERT_EQ(test::RunEditorScript("sdl key Escape\n"), "");
    EXPECT_EQ(TheEditor->openDropDown.GetTarget(), nullptr);
    EXPECT_EQ(Rows(49), before) << "the band and the view show again as before the list opened";
}

}  // namespace
}  // namespace oq
