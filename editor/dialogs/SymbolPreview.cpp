/*
 * Draws a labelled preview square for one code point inside an editor dialog, optionally with a
 * check box, and lets the user replace the code point through a character picker. The constructor
 * adds the label or check box, the white framed square, a Change button and a glyph text widget to
 * the owner dialog. UpdateGlyph then fills that widget using the document design's fonts. The
 * Change button opens a CharacterPickerDialog whose callback reaches OnCharacterConfirmed. Both a
 * confirmed pick and a check box change send kCompositeChanged to the preview's observers.
 */
#include "editor/dialogs/SymbolPreview.h"

#include "base/TextUtils.h"
#include "editor/dialogs/CharacterPickerDialog.h"
#include "editor/dialogs/EditorDialog.h"
#include "editor/document/CodePointText.h"
#include "editor/document/GlyphLayout.h"
#include "editor/editing/Editor.h"
#include "editor/platform/CheckBox.h"
#include "editor/platform/DrawableWidget.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/TextButton.h"
#include "vorl/text/GlyphMapping.h"
#include "vorl/text/TextRun.h"

namespace oq {

namespace {

constexpr float kSquareSize = 96.0F;
constexpr float kGlyphSize = 64.0F;
constexpr uint32_t kGlyphLayoutOptions = 0x2F0;
const uint8_t kSquareColor[4] = {255, 255, 255, 255};
const uint8_t kFrameColor[4] = {0xC0, 0xC0, 0xC0, 0xFF};

}  // namespace

SymbolPreview::SymbolPreview(EditorDialog *dialog, const Point2D &position, const char *label, uint32_t shownCodePoint,
                             uint32_t styleKey, bool withCheckBox, bool boxOn)
    : owner(dialog), pickerTitle(label), origin(position), codePoint(shownCodePoint)
{
    float snap = dialog->GetPointsPerPixel();
    TextLayoutState style;
    ResetTextLayoutState(&style);
    style.size = kDialogTextSize;
    if (withCheckBox)
    {
        style.alignment = 'LEFT';
        checkBox = new CheckBox(dialog->font, &style, label, position, snap, boxOn ? 1 : 0);
        checkBox->SetObserver(&observer);
        dialog->AppendSubnode(checkBox);
    }
    else
    {
        style.alignment = 'CENT';
        dialog->AppendSubnode(
            new TextWidget('text', dialog->font, &style, label, position, Vector2D(kSquareSize, 0.0F), snap));
    }
    Point2D square(position.x, position.y + 8.0F);
    dialog->AppendSubnode(new QuadWidget(square, Vector2D(kSquareSize, kSquareSize), kSquareColor));
    auto *frame = new ShapeWidget;
    frame->InitRect(square, Vector2D(kSquareSize, kSquareSize), 1.0F, kFrameColor);
    dialog->AppendSubnode(frame);

    style.alignment = 'CENT';
    // The 64-point button at x + 16 leaves 16 points on each side of the 96-point square.
    changeButton = new TextButton(dialog->font, &style, "Change...", Point2D(position.x + 16.0F, position.y + 112.0F),
                                  Vector2D(64.0F, 18.0F), kButtonFrame, snap);
    changeButton->SetObserver(&observer);
    dialog->AppendSubnode(changeButton);

    TextLayoutState glyphStyle;
    ResetTextLayoutState(&glyphStyle);
    glyphStyle.fontNumber = styleKey;
    glyphStyle.size = kGlyphSize;
    glyphStyle.alignment = 'CENT';
    glyphStyle.optionFlags = kGlyphLayoutOptions;
    glyphStyle.renderFlags = 2;
    // y + 56 is the square's vertical centre: 8 + 96 / 2.
    glyph = new TextWidget('text', nullptr, &glyphStyle, "", Point2D(position.x, position.y + 56.0F),
                           Vector2D(kSquareSize, 0.0F), 0.0F);
    glyphLink.SetTarget(glyph);
    // Without a check box the glyph starts black; with one, it starts grey while the box is off.
    SetGlyphColor(boxOn || !withCheckBox);
    dialog->AppendSubnode(glyph);
    UpdateGlyph();
}

SymbolPreview::~SymbolPreview()
{
    // Clearing the callback stops an open picker from calling OnCharacterConfirmed on this
    // destroyed preview through its stored context.
    if (auto *open = static_cast<CharacterPickerDialog *>(picker.GetTarget())) open->chosen = nullptr;
    // glyphLink shows whether the glyph widget still exists; its font pointer is cleared before
    // heldFont is released, so the widget does not keep pointing at a font this preview has let go
    // of.
    if (glyphLink.GetTarget() != nullptr) glyph->font = nullptr;
    if (heldFont != nullptr) heldFont->Release();
}

void SymbolPreview::SetGlyphFont(Font *font)
{
    // The new font gains its reference before the old one is released, so setting the font that is
    // already held never drops its count to zero in between.
    if (font != nullptr) ++font->references;
    glyph->font = font;
    if (heldFont != nullptr) heldFont->Release();
    heldFont = font;
}

bool SymbolPreview::IsBoxOn() const { return checkBox == nullptr || checkBox->marked != 0; }

void SymbolPreview::SetGlyphColor(bool black)
{
    // The glyph is drawn at 75% grey while the box is off and black while it is on.
    float level = black ? 0.0F : 0.75F;
    glyph->layoutState.fillPaint.color = {level, level, level, 1.0F};
}

void SymbolPreview::UpdateGlyph()
{
    // The empty square unless a glyph is found below.
    glyph->text = "";
    SetGlyphFont(nullptr);
    glyph->SetLocalPosition(Point2D(origin.x, origin.y + 56.0F));
    glyph->Invalidate();

    char text[8] = {};
    int32_t length = 0;
    // A code point of 0 or above U+10FFFF leaves length at 0, which keeps the empty square.
    if (codePoint != 0 && codePoint <= 0x10FFFF) length = EncodeUtf8(text, ToScalarValue(codePoint));
    const Design *design = TheEditor != nullptr ? &TheEditor->document.design : nullptr;
    // The layout state's fontNumber is the styleKey given to the constructor.
    if (length == 0 || design == nullptr || !HasResolvedGlyphFonts(design, glyph->layoutState.fontNumber)) return;

    TextRun *run = GetSharedTextRun();
    LayoutTextRun(run, &glyph->layoutState, text, length);
    MapRunToGlyphs(run, DocumentFontSet::kSlotCount, design->fonts.textFonts, &design->styleFallbackMap);
    if (run->glyphCount <= 0) return;
    // Only the first glyph is shown. An end or placeholder glyph, a slot outside the font set, a
    // missing font or an out-of-range glyph index all keep the empty square.
    const TextRunGlyph &first = run->glyphs[0];
    if (IsEndGlyph(first.glyphWord) || IsPlaceholderGlyph(first.glyphWord)) return;
    if (first.fontIndex >= DocumentFontSet::kSlotCount) return;
    Font *font = design->fonts.slots[first.fontIndex];
    if (font == nullptr || GlyphIndexOf(first.glyphWord) >= font->GetGlyphCount()) return;

    GlyphBounds bounds = font->GetGlyphBounds(GlyphIndexOf(first.glyphWord), 0);
    glyph->text = text;
    SetGlyphFont(font);
    // Bounds are scaled by the 64-point size: yMin -0.2 and yMax 0.6 add 0.4 * 64 * 0.5 = 12.8
    // points to the 56, offsetting by the midpoint of the glyph's ink.
    glyph->SetLocalPosition(Point2D(origin.x, origin.y + 56.0F + (bounds.yMin + bounds.yMax) * kGlyphSize * 0.5F));
    glyph->Invalidate();
}

void SymbolPreview::OnCharacterConfirmed(uint32_t chosenCodePoint)
{
    // Picking a character marks an unmarked box, so IsBoxOn reports true afterwards.
    if (checkBox != nullptr && checkBox->marked == 0)
    {
        checkBox->marked = 1;
        checkBox->RequestRedraw();
    }
    SetGlyphColor(true);
    codePoint = chosenCodePoint;
    UpdateGlyph();
    // Observers are told only after codePoint and the glyph have been updated.
    Send(kCompositeChanged);
}

void SymbolPreview::HandleWidgetEvent(EventLink *sender, uint32_t event)
{
    if (sender == checkBox && checkBox != nullptr && event == 'wgch')
    {
        SetGlyphColor(checkBox->marked != 0);
        glyph->Invalidate();
        Send(kCompositeChanged);
    }
    if (sender == changeButton && event == 'wgac') OpenCharacterPicker();
}

void SymbolPreview::OpenCharacterPicker()
{
    // If DialogMemoryFits fails, no picker opens and nothing changes.
    if (!DialogMemoryFits()) return;
    const Design *design = TheEditor != nullptr ? &TheEditor->document.design : nullptr;
    auto *open = new CharacterPickerDialog(owner->GetWindow(), pickerTitle.GetText(), design, codePoint, 0);
    open->chosen = [](uint32_t chosenCodePoint, void *context) {
        static_cast<SymbolPreview *>(context)->OnCharacterConfirmed(chosenCodePoint);
    };
    open->chosenContext = this;
    // picker tracks the open dialog so that the destructor can clear its callback.
    picker.SetTarget(open);
    owner->SetChildDialog(open);
}

}  // namespace oq
