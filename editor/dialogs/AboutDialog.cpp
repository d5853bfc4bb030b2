/*
 * Builds a fixed-size About box: a logo picture, a title and a subtitle in the title font, plain
 * labels, an OK button and a link, each appended to the dialog as it is made. The title font and
 * the logo texture are loaded in the constructor and released in the destructor. The static event
 * handler reacts only to 'wgac'. OK closes the box, and the link asks the shell to open the
 * product web page while the box stays open.
 */
#include "editor/dialogs/AboutDialog.h"

#include "editor/dialogs/Shell.h"
#include "editor/fonts/FontLoader.h"
#include "editor/platform/DataFileLoaders.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/IconWidget.h"
#include "editor/platform/LinkText.h"
#include "editor/platform/Renderer.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/TextWidget.h"

namespace oq {

namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 254;
// The master font table row of the title and the line below it.
constexpr int32_t kTitleFontRow = 2;
// The logo is drawn as a square of this side.
constexpr float kLogoSize = 128.0F;

}  // namespace

// Uses the dialog's current textStyle, so each caller sets the style before calling.
TextWidget *AboutDialog::AddText(Font *face, const char *text, float x, float y)
{
    auto *widget = new TextWidget('text', face, &textStyle, text, Point2D(x, y), Vector2D(0.0F, 0.0F), pointsPerPixel);
    AppendSubnode(widget);
    return widget;
}

AboutDialog::AboutDialog(WindowHandle ownerWindow)
    : EditorDialog(ownerWindow, "About Orlendo Quist", kWidth, kHeight, DialogHandler<&AboutDialog::OnWidgetEvent>)
{
    titleFont = LoadFontByIndex(kTitleFontRow);
    // Without a renderer the logo file stays null and the picture is left empty.
    if (Renderer *renderer = GetRenderer()) logoFile = LoadIconFile(*renderer, "OrlendoQuist");

    ResetTextStyle();
    SetTextStyle(kDialogButtonTextSize, 'CENT');
    okButton = AddButton("OK", width - 96.0F, height - 39.0F, true);
    SetDefaultButton(okButton);
    // OK serves as both the default and the cancel button.
    SetCancelButton(okButton);

    // A missing logo file leaves the picture empty.
    logo = new IconWidget('pict', logoFile, 0, Point2D(56.0F, 0.0F), Vector2D(kLogoSize, kLogoSize));
    AppendSubnode(logo);

    SetTextStyle(24.0F, 'LEFT');
    // The directives option is set for the title only and cleared again before the subtitle is
    // added.
    textStyle.optionFlags |= kTextOptionDirectives;
    title = AddText(titleFont, "Orlendo Quist", 220.0F, 56.0F);
    SetTextStyle(14.0F, 'LEFT');
    textStyle.optionFlags &= ~uint32_t(kTextOptionDirectives);
    secondLine = AddText(titleFont, "Equation Editor", 220.0F, 80.0F);

    SetTextStyle(kDialogTextSize, 'LEFT');
    version = AddLabel("Version 1.16.2", 32.0F, 148.0F);
    AddLabel("Equations and chemical formulas for documents and slides.", 32.0F, 180.0F);
    AddLabel("Fonts are compiled into Vorl font files by vorlfont.", 32.0F, 198.0F);

    link = new LinkText(font, &textStyle, "orlendoquist.org", Point2D(32.0F, 230.0F), Vector2D(0.0F, 0.0F),
                        pointsPerPixel);
    link->SetObserver(&observer);
    AppendSubnode(link);
}

AboutDialog::~AboutDialog()
{
    // Detaches the file from the widget before the file is freed, so the widget no longer points
    // at the freed pair.
    if (logo != nullptr) logo->iconFile = nullptr;
    if (logoFile != nullptr)
    {
        if (Renderer *renderer = GetRenderer()) FreeLoadedTexturePair(*renderer, logoFile);
        logoFile = nullptr;
    }
    if (titleFont != nullptr) titleFont->Release();
    // The pointer is cleared whether or not a font was held.
    titleFont = nullptr;
}

void AboutDialog::OnWidgetEvent(AboutDialog *dialog, EventLink *sender, uint32_t event)
{
    // Only 'wgac' events are handled; every other event is ignored.
    if (event != 'wgac') return;
    if (sender == dialog->okButton)
    {
        dialog->RequestClose();
    }
    else if (sender == dialog->link)
    {
        // The shell reports a failed start on stderr; the box stays open.
        static_cast<void>(GetShell()->OpenWebPage(kProductWebAddress));
    }
}

DialogWindow *ConstructAboutDialog(WindowHandle owner) { return new AboutDialog(owner); }

}  // namespace oq
