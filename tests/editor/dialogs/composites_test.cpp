// The composite controls in a test dialog: the alignment strip in its latch and toggle forms, the
// bond-step strip, and the symbol preview with its check box, glyph placement and the code points
// that lay out to no glyph.
#include "DialogFixture.h"

#include "editor/dialogs/AlignmentSelector.h"
#include "editor/dialogs/BondStepSelector.h"
#include "editor/dialogs/CharacterPickerDialog.h"
#include "editor/dialogs/EditorDialog.h"
#include "editor/dialogs/SymbolPreview.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/PictureButton.h"
#include "editor/platform/TextButton.h"
#include "editor/fonts/LoadableFont.h"
#include "support/VorlFontBuilder.h"

#include <memory>
#include <string>
#include <vector>

namespace oq {
namespace {

// A dialog that holds composites and logs their change notices, as a property dialog would.
class CompositeDialog : public EditorDialog
{
public:
    explicit CompositeDialog(WindowHandle owner)
        : EditorDialog(owner, "Composites", 400, 300, DialogHandler<&CompositeDialog::OnEvent>)
    {
        // The standard buttons are added before any composite, so each composite's widgets come
        // after OK and Cancel in the widget list, where BuildsItsWidgetsInOrderAndCentresTheGlyph
        // looks for them.
        AddStandardButtons();
    }

    // Adopts the composite and points its change notices at the dialog's observer.
    template <typename T> T *Hold(T *composite)
    {
        // The observer is set before the composite is stored, so even its first change notice
        // reaches OnEvent.
        composite->SetObserver(&observer);
        composites.emplace_back(composite);
        return composite;
    }

    // Records each kCompositeChanged event in arrival order, repeats included, unless it came from
    // OK or Cancel, so notices counts only composite changes.
    static void OnEvent(CompositeDialog *dialog, EventLink *sender, uint32_t event)
    {
        if (event == kCompositeChanged && sender != dialog->okButton && sender != dialog->cancelButton)
            dialog->notices.push_back(sender);
    }

    // Owns every held composite. Members are destroyed before the EditorDialog base, so the
    // composites go before the base dialog's own teardown.
    std::vector<std::unique_ptr<CompositeControl>> composites;
    std::vector<EventLink *> notices;
};

class Composites : public test::DialogFixture
{
protected:
    // Each call builds a fresh dialog with an empty notice log and repoints `dialog`; loops close
    // the previous one with CloseBox first.
    CompositeDialog *OpenDialog()
    {
        dialog = new CompositeDialog(editor->mainWindow);
        Open(dialog);
        return dialog;
    }

    // "L.R" for a strip: which buttons are pressed, then the value.
    static std::string Pressed(SegmentedSelector *strip)
    {
        // One character per button, "x" when pressed and "." otherwise, then a space and the
        // value. For example, a pressed left button with value 'left' gives "x.. left".
        std::string out;
        for (int32_t i = 0; i < SegmentedSelector::kButtonCount; ++i)
            out += (strip->GetButton(i)->GetWidgetFlags() & kWidgetPressed) ? "x" : ".";
        uint32_t v = strip->GetValue();
        out += " ";
        // The value is unpacked from the top byte down, so the four-character constants compared
        // here read back in their written order ('rght' gives "rght"). Zero has no characters and
        // shows as "0".
        out += v == 0 ? std::string("0") : std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return out;
    }

    CompositeDialog *dialog = nullptr;
};

TEST_F(Composites, AlignmentStripInBothForms)
{
    struct Case
    {
        const char *name;
        bool toggle;
        uint32_t initial;
        std::vector<int32_t> presses;
        // Holds one expected state per entry of presses.
        std::vector<std::string> states;  // after each press
    } cases[] = {
        {"toggle: again releases, another moves", true, 'cent', {1, 0, 2, 2},
         {"... 0", "x.. left", "..x rght", "... 0"}},
        {"toggle from none", true, 0, {2}, {"..x rght"}},
        {"latch: again stays", false, 'left', {0, 1, 1, 2}, {"x.. left", ".x. cent", ".x. cent", "..x rght"}},
        {"latch from none", false, 0, {1}, {".x. cent"}},
    };
    for (const Case &c : cases)
    {
        OpenDialog();
        auto *strip = dialog->Hold(new AlignmentSelector(dialog, Point2D(16, 40), c.initial, c.toggle));
        // Only 'cent', 'left' and 0 occur as initial values, and each maps to its starting strip.
        std::string start = c.initial == 'cent' ? ".x. cent" : c.initial == 'left' ? "x.. left" : "... 0";
        EXPECT_EQ(Pressed(strip), start) << c.name;
        for (size_t i = 0; i < c.presses.size(); ++i)
        {
            ClickWidget(strip->GetButton(c.presses[i]));
            EXPECT_EQ(Pressed(strip), c.states[i]) << c.name << " press " << i;
        }
        // Expects one notice per press, all from the strip, including presses that leave the state
        // as it was, such as the second latch press on the middle button.
        EXPECT_EQ(dialog->notices, std::vector<EventLink *>(c.presses.size(), strip)) << c.name;
        CloseBox();
    }
}

TEST_F(Composites, AlignmentStripGeometryAndIcons)
{
    OpenDialog();
    auto *strip = dialog->Hold(new AlignmentSelector(dialog, Point2D(16, 40), 0, false));
    // The middle button uses icon 31 and the right one 30, so the icons are not in button order.
    const int32_t icons[] = {29, 31, 30};
    for (int32_t i = 0; i < 3; ++i)
    {
        PictureButton *button = strip->GetButton(i);
        EXPECT_EQ(button->GetSuperWidget(), dialog);
        // The buttons are laid side by side from the strip's origin, each 20 wide, giving x of 16,
        // 36 and 56.
        EXPECT_EQ(button->GetLocalPosition().x, 16.0F + 20.0F * float(i));
        EXPECT_EQ(button->GetLocalPosition().y, 40.0F);
        EXPECT_EQ(button->GetWidgetSize().x, 20.0F);
        EXPECT_EQ(button->iconIndex, icons[i]);
        EXPECT_EQ(button->mode, kPictureLatch);
    }
}

TEST_F(Composites, BondStepStripAlwaysKeepsOnePressed)
{
    // The variant adds 0 or 1 to each button's icon index, so buttons 0 to 2 use 34/35, 32/33 and
    // 36/37.
    for (int32_t variant : {0, 1})
    {
        OpenDialog();
        auto *strip = dialog->Hold(new BondStepSelector(dialog, Point2D(16, 40), 0, variant));
        EXPECT_EQ(Pressed(strip), ".x. 0");
        EXPECT_EQ(strip->GetButton(0)->iconIndex, 34 + variant);
        EXPECT_EQ(strip->GetButton(1)->iconIndex, 32 + variant);
        EXPECT_EQ(strip->GetButton(2)->iconIndex, 36 + variant);
        // Pressing button 0 twice keeps it pressed. Button 2 gives 'shal', and button 1 returns to
        // the value 0, which the middle button stands for.
        const char *states[] = {"x.. step", "x.. step", "..x shal", ".x. 0"};
        int32_t presses[] = {0, 0, 2, 1};
        for (int32_t i = 0; i < 4; ++i)
        {
            ClickWidget(strip->GetButton(presses[i]));
            EXPECT_EQ(Pressed(strip), states[i]) << variant << " press " << i;
        }
        CloseBox();
    }
    OpenDialog();
    // A non-zero initial value presses its own button instead of the middle one.
    EXPECT_EQ(Pressed(dialog->Hold(new BondStepSelector(dialog, Point2D(16, 40), 'shal', 0))), "..x shal");
}

TEST_F(Composites, DeletingTheDialogUnlinksItsComposites)
{
    OpenDialog();
    auto *strip = dialog->Hold(new AlignmentSelector(dialog, Point2D(16, 40), 'left', true));
    auto *preview = dialog->Hold(new SymbolPreview(dialog, Point2D(200, 40), "Symbol", 'A', 'uprt', true, true));
    EXPECT_EQ(strip->GetObserver(), &dialog->observer);
    // The change button and the check box report to the same observer, so both feed the preview's
    // notices.
    EXPECT_EQ(preview->GetChangeButton()->GetObserver(), preview->GetCheckBox()->GetObserver());
    // Gone with the dialog through the close box; ASan checks nothing is touched afterwards.
    CloseBox();
    EXPECT_EQ(editor->GetActivePopup(), nullptr);
}

class SymbolPreviews : public Composites
{
protected:
    void SetUp() override
    {
        Composites::SetUp();
        // 'A' stands from 0.25 em below the baseline to 0.75 above it.
        test::VorlFontBuilder face = test::MakeLoadableBuilder(1);
        // Per the comment above, box[1] is the bottom and box[3] the top. With size 64, 'A' spans
        // 16 points below the baseline and 48 above.
        face.glyphs[test::kSampleA].box[1] = -0.25F;
        face.glyphs[test::kSampleA].box[3] = 0.75F;
        test::SetLayoutTestFace(face.Build());
        // An ASSERT here ends only SetUp, so the later steps never run on a failed layout.
        ASSERT_TRUE(test::LayoutTestDocument(editor));
        ASSERT_NE(editor->document.design.fonts.slots[0], nullptr);
        OpenDialog();
    }

    SymbolPreview *Make(uint32_t codePoint, bool withBox, bool boxOn)
    {
        return dialog->Hold(new SymbolPreview(dialog, Point2D(100, 40), "Symbol", codePoint, 'uprt', withBox, boxOn));
    }

    // Reads the red channel of the glyph's fill. In these tests, 0 is black (box on) and 0.75 is
    // grey (box off).
    static float Grey(SymbolPreview *preview) { return preview->GetGlyphWidget()->layoutState.fillPaint.color.red; }
};

TEST_F(SymbolPreviews, BuildsItsWidgetsInOrderAndCentresTheGlyph)
{
    SymbolPreview *preview = Make('A', false, true);
    // After OK and Cancel: the centred label, the square, its frame, "Change..." and the glyph.
    Widget *label = dialog->cancelButton->GetNextWidget();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetWidgetType(), 'text');
    EXPECT_EQ(static_cast<TextWidget *>(label)->layoutState.alignment, uint32_t('CENT'));
    EXPECT_EQ(label->GetWidgetSize().x, 96.0F);
    Widget *square = label->GetNextWidget();
    EXPECT_EQ(square->GetWidgetType(), 'quad');
    // 48 is the dialog origin's y of 40 plus 8.
    EXPECT_EQ(square->GetLocalPosition().y, 48.0F);
    Widget *frame = square->GetNextWidget();
    EXPECT_EQ(frame->GetNextWidget(), preview->GetChangeButton());
    EXPECT_EQ(preview->GetChangeButton()->GetLocalPosition().x, 116.0F);
    EXPECT_EQ(preview->GetChangeButton()->GetLocalPosition().y, 152.0F);
    TextWidget *glyph = preview->GetGlyphWidget();
    EXPECT_EQ(preview->GetChangeButton()->GetNextWidget(), glyph);

    EXPECT_EQ(std::string(glyph->text.GetText()), "A");
    Font *font = glyph->font;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, editor->document.design.fonts.slots[0]);
    // At size 64, 0.25 em is 16 points, which is the offset added to the square's middle of 96 in
    // the y check below.
    EXPECT_EQ(glyph->layoutState.size, 64.0F);
    EXPECT_EQ(glyph->layoutState.optionFlags, 0x2F0U);
    EXPECT_EQ(glyph->layoutState.fontNumber, uint32_t('uprt'));
    EXPECT_EQ(glyph->GetLocalPosition().x, 100.0F);
    // The box's middle, 0.25 em above the baseline, at the square's middle (y 40 + 8 + 48).
    EXPECT_FLOAT_EQ(glyph->GetLocalPosition().y, 40.0F + 56.0F + 16.0F);
    EXPECT_EQ(Grey(preview), 0.0F);
}

// Change... while memory is short: the character picker is told and not built.
TEST_F(SymbolPreviews, ACharacterPickerWithoutMemoryIsToldAndNotBuilt)
{
    SymbolPreview *preview = Make('A', false, true);
    ExpectNoChildWithoutMemory(dialog, preview->GetChangeButton());
}

TEST_F(SymbolPreviews, CodePointsWithoutAGlyphShowTheEmptySquare)
{
    // No font maps U+4E00: the mapping gives slot 0's missing glyph, which is shown.
    SymbolPreview *missing = Make(0x4E00, false, true);
    EXPECT_EQ(missing->GetGlyphWidget()->font, editor->document.design.fonts.slots[0]);
    // U+4E00 is kept as its three UTF-8 bytes even though the glyph shown is the missing one.
    EXPECT_EQ(std::string(missing->GetGlyphWidget()->text.GetText()), "\xE4\xB8\x80");

    // Code points past U+10FFFF, zero and the all-ones value get no font and no text.
    for (uint32_t codePoint : {0x110000U, 0U, 0xFFFFFFFFU})
    {
        SymbolPreview *preview = Make(codePoint, false, true);
        EXPECT_EQ(preview->GetGlyphWidget()->font, nullptr) << codePoint;
        EXPECT_EQ(std::string(preview->GetGlyphWidget()->text.GetText()), "") << codePoint;
        // 96 is the square's middle (40 + 8 + 48). With no box to centre, the empty glyph sits
        // there unshifted.
        EXPECT_EQ(preview->GetGlyphWidget()->GetLocalPosition().y, 96.0F) << codePoint;
        // The code point is kept as given, even when it is out of range.
        EXPECT_EQ(preview->GetCodePoint(), codePoint);
    }
    // Lays the dialog out again with several fontless glyph widgets present.
    dialog->UpdatePosition();
}

TEST_F(SymbolPreviews, CheckBoxRecoloursAndAChosenCharacterSwitchesItOn)
{
    SymbolPreview *preview = Make('A', true, false);
    CheckBox *box = preview->GetCheckBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->layoutState.alignment, uint32_t('LEFT'));
    EXPECT_FALSE(preview->IsBoxOn());
    EXPECT_EQ(Grey(preview), 0.75F);

    ClickWidget(box);
    EXPECT_TRUE(preview->IsBoxOn());
    EXPECT_EQ(Grey(preview), 0.0F);
    ClickWidget(box);
    EXPECT_FALSE(preview->IsBoxOn());
    EXPECT_EQ(Grey(preview), 0.75F);
    // Two clicks on the box produce two notices, one each.
    EXPECT_EQ(dialog->notices.size(), 2U);

    // A character chosen in the picker: the box goes on and the glyph black.
    preview->OnCharacterConfirmed(0xC5);
    EXPECT_TRUE(preview->IsBoxOn());
    EXPECT_EQ(Grey(preview), 0.0F);
    EXPECT_EQ(preview->GetCodePoint(), 0xC5U);
    // U+00C5 is stored as its two UTF-8 bytes.
    EXPECT_EQ(std::string(preview->GetGlyphWidget()->text.GetText()), "\xC3\x85");
    EXPECT_EQ(dialog->notices.size(), 3U);
    // A chosen U+0000 leaves the empty square.
    preview->OnCharacterConfirmed(0);
    EXPECT_EQ(preview->GetGlyphWidget()->font, nullptr);

    // "Change..." opens the picker over the dialog at the current code point; Cancel changes nothing.
    preview->OnCharacterConfirmed(0xC5);
    ClickWidget(preview->GetChangeButton());
    auto *picker = static_cast<CharacterPickerDialog *>(Dialog());
    // Both sides are cast to DialogWindow so that the comparison is between the same base
    // pointers.
    ASSERT_NE(static_cast<DialogWindow *>(picker), static_cast<DialogWindow *>(dialog));
    EXPECT_EQ(dialog->GetChildDialog(), static_cast<DialogWindow *>(picker));
    EXPECT_EQ(picker->GetSelectedCodePoint(), 0xC5U);
    EXPECT_EQ(picker->GetMode(), 0);
    EXPECT_EQ(picker->GetOwnerWindow(), dialog->GetWindow());
    Escape();
    EXPECT_EQ(Dialog(), dialog);
    EXPECT_EQ(preview->GetCodePoint(), 0xC5U);
    // The count covers every notice since the dialog opened, including those from the
    // confirmations after the third.
    EXPECT_EQ(dialog->notices.size(), 5U);
}

TEST_F(SymbolPreviews, TheShownFontOutlivesTheDesignLettingItGo)
{
    SymbolPreview *preview = Make('A', false, true);
    Font *font = preview->GetGlyphWidget()->font;
    ASSERT_NE(font, nullptr);
    int32_t references = font->references;
    // Each holder counts once, so releasing the design's fonts should take exactly one reference
    // away.
    EXPECT_EQ(references, 2);  // the design's slot 0 and the preview
    // A reload the container asks for while the dialog is open releases the design's fonts.
    editor->document.design.ReleaseFonts();
    EXPECT_EQ(font->references, references - 1);
    // The preview keeps its pointer and its reference, so the font stays alive for the
    // UpdatePosition that follows.
    EXPECT_EQ(preview->GetGlyphWidget()->font, font);
    dialog->UpdatePosition();
    CloseBox();
}

// Runs without the fixture, on a freshly reset editor that has loaded no fonts, so the preview
// finds no font for 'A'.
TEST(SymbolPreviewFonts, WithoutLoadedFontsTheSquareStaysEmpty)
{
    test::FakeDialogServices services;
    test::ResetTheEditor();
    auto *dialog = new CompositeDialog(test::FakeWindowSystem::kMainWindow);
    auto *preview = dialog->Hold(new SymbolPreview(dialog, Point2D(16, 40), "Symbol", 'A', 'uprt', false, true));
    EXPECT_EQ(preview->GetGlyphWidget()->font, nullptr);
    // The dialog, with its composites, is deleted by hand before the editor is destroyed.
    delete dialog;
    test::DestroyTheEditor();
}

}  // namespace
}  // namespace oq
