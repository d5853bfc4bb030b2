#pragma once

#include "editor/app/MenuText.h"
#include "editor/editing/MenuCommands.h"
#include "editor/platform/Widget.h"

#include <cstdint>

namespace oq {

class Font;

// The menu texts' size in points (the interface font, as the status band's labels) and the strip's
// height in points: the text with room above and below.
constexpr float kMenuTextSize = 10.0f;
constexpr float kMenuStripPoints = 2.0f * kMenuTextSize;

// The menu strip's height in pixels at the dpi (at least one pixel).
int32_t ComputeMenuStripHeight(float dpi);

// The menu bar as drawn: the strip above the main window's client area with the nine titles, each
// mnemonic underlined and the open menu's title highlighted, in strip points (y down). The titles'
// places come from the interface font (MasterFontTable row 57), loaded on first use; the widgets
// are built by the first frame drawn with a started renderer.
class MenuBarView : public Widget
{
public:
    MenuBarView();
    ~MenuBarView() override;

    void UpdatePosition() override;

    // The interface font; null when it cannot be loaded (the titles then take estimated widths).
    Font *GetFont();
    // The title's left and right edge in strip points; 0 for another number.
    float GetTitleLeft(int32_t menu);
    float GetTitleRight(int32_t menu);
    // The menu whose title holds the x (strip points); 0 for none.
    int32_t FindTitleAt(float x);
    // The menu whose title's mnemonic is the letter (upper case); 0 for none.
    int32_t FindTitleMnemonic(uint32_t letter);
    // Highlights the open menu's title (0: none).
    void SetOpenTitle(int32_t menu);
    int32_t GetOpenTitle() const { return openTitle; }
    // A press the menu bar took makes it take the next button release too.
    bool releaseTaken = false;

private:
    void LayOutTitles();
    void BuildWidgets();

    Font *font = nullptr;
    bool fontTried = false;
    bool laidOut = false;
    bool built = false;
    int32_t openTitle = 0;
    MenuText titles[kMenuCount];
    float titleLeft[kMenuCount] = {};
    float titleRight[kMenuCount] = {};
    Link<Widget> highlights[kMenuCount];  // each title's, shown while its menu is open
};

// Whether the menu widgets can be built now: the process's renderer has started.
bool CanBuildMenuWidgets();

// The width of the first bytes of a menu text in the font at the menu size; an estimate without a font.
float MeasureMenuText(Font *font, const char *text, int32_t length);

}  // namespace oq
