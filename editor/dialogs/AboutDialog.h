#pragma once

#include "editor/dialogs/EditorDialog.h"

namespace oq {

class IconWidget;
class LinkText;
struct GlyphTexturePair;

// The About box: logo, product name, version and the link to the product's web page.
class AboutDialog : public EditorDialog
{
public:
    explicit AboutDialog(WindowHandle owner);
    // Releases the logo file and the title font.
    ~AboutDialog() override;

    // 'wgac' of OK closes the box; 'wgac' of the link opens the web page and keeps it open.
    static void OnWidgetEvent(AboutDialog *dialog, EventLink *sender, uint32_t event);

    Font *titleFont = nullptr;
    GlyphTexturePair *logoFile = nullptr;
    IconWidget *logo = nullptr;
    TextWidget *title = nullptr;
    TextWidget *secondLine = nullptr;
    TextWidget *version = nullptr;
    LinkText *link = nullptr;

private:
    // A text widget in the given font and the current style, appended.
    TextWidget *AddText(Font *face, const char *text, float x, float y);
};

// The product's web page the link opens.
inline constexpr const char *kProductWebAddress = "https://orlendoquist.org/";

// Settings > About: the box built and visible.
DialogWindow *ConstructAboutDialog(WindowHandle owner);

}  // namespace oq
