// The Equation and Drawing Design dialogs on the fake window system: fields read back at OK, pages kept while switching, per-page factory values, the remembered page of each kind,
// the "Auto" buttons and the pictures of the focused row.
#include "DesignDialogFixture.h"
#include "editor/dialogs/DrawingDesignDialog.h"
#include "editor/dialogs/EquationDesignDialog.h"
#include "editor/dialogs/ParameterLabel.h"
#include "editor/editing/MenuCommands.h"
#include "editor/editing/SharedUiResources.h"
#include "editor/platform/DataFileLoaders.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/FontFile.h"
#include "editor/platform/IconWidget.h"
#include "editor/platform/PictureButton.h"
#include "editor/platform/TextButton.h"
#include "editor/platform/FontProbe.h"
#include "editor/platform/RendererProbe.h"
#include "support/VorlTestFixtures.h"
#include "vorlicon/VorlIconTool.h"

#include <fstream>

#include <cstring>
#include <string>

namespace oq {
namespace {

constexpr int32_t kCommonGroup = 0;
constexpr int32_t kBracketsPage = 3;
constexpr int32_t kRailsGroup = kDesignGroupRails;

// The index of a row by its key within a group's table.
int32_t RowIndex(int32_t group, uint32_t key)
{
    const DesignGroupTable &table = kDesignGroupTables[group];
    for (int32_t i = 0; i < table.rowCount; ++i)
        if (table.rows[i].key == key) return i;
    return -1;
}

// A row by its label within a group's table.
int32_t RowIndexByLabel(int32_t group, const char *label)
{
    const DesignGroupTable &table = kDesignGroupTables[group];
    for (int32_t i = 0; i < table.rowCount; ++i)
        if (std::strcmp(table.rows[i].label, label) == 0) return i;
    return -1;
}

using DesignDialogs = test::DesignDialogFixture;

TEST_F(DesignDialogs, FieldTextsReadBackClampedIntoTheRowsRange)
{
    const DesignParamRow &size = kDesignGroupTables[0].rows[RowIndex(0, 'fsiz')];
    const DesignParamRow &scale = kDesignGroupTables[0].rows[RowIndex(0, 'escl')];
    DesignParamRow positive = size;
    positive.minimum = 0.1F;
    DesignParamRow signedRow = size;
    signedRow.minimum = -2.0F;
    signedRow.maximum = 2.0F;
    signedRow.unit = kDesignUnitEm;
    struct Case
    {
        const DesignParamRow *row;
        const char *text;
        float current;
        float stored;
    };
    const Case cases[] = {
        {&size, "", 7.5F, 7.5F},           // an emptied field keeps the value
        {&size, "0", 12.0F, 1.0F},         // clamped to the minimum
        {&size, "5000", 12.0F, 1000.0F},   // and to the maximum
        {&size, "11.26", 12.0F, 11.26F},   // rounding to a tenth is OK's own step
        {&positive, ".", 1.0F, 1.0F},      // no number keeps the value (OK tells it)
        {&signedRow, "-", 0.5F, 0.5F},
        {&signedRow, "1,5,", 0.5F, 0.5F},
        {&signedRow, "\u22121,5", 0.0F, -1.5F},
        {&signedRow, "-1.5", 0.0F, -1.5F},
        {&scale, "150", 1.0F, 1.5F},       // percent rows store hundredths
        {&scale, "20", 1.0F, 0.5F},
        {&scale, "250", 1.0F, 2.0F},
    };
    for (const Case &test : cases)
    {
        EXPECT_FLOAT_EQ(ReadParameterField(test.text, *test.row, test.current), test.stored) << test.text;
    }
}

// A stored float shows as the fewest digits that read back to it, never with the noise of its
// percent product or of its binary value.
TEST_F(DesignDialogs, FieldsShowTheShortestTextThatReadsBack)
{
    const DesignParamRow &size = kDesignGroupTables[0].rows[RowIndex(0, 'fsiz')];
    const DesignParamRow &scale = kDesignGroupTables[0].rows[RowIndex(0, 'escl')];
    DesignParamRow mu = size;
    mu.unit = kDesignUnitMu;
    mu.minimum = -18.0F;
    struct Case
    {
        const DesignParamRow *row;
        float stored;
        const char *shown;
    };
    const Case cases[] = {
        {&scale, 0.15F, "15.0"},        // 0.15 x 100 is 15.000001 in floats
        {&scale, 5.07F, "507.0"},       // 507.00003
        {&scale, 0.333F, "33.3"},
        {&mu, 3.2959F, "3.2959"},
        {&mu, -0.5F, "-0.5"},
        {&mu, 0.0F, "0.0"},
        {&size, 12.0F, "12.0"},
        {&size, 0.0416667F, "0.0416667"},
        {&size, 1e-9F, "1.0e-9"},         // no 7-digit text reads back: FloatToText's
    };
    for (const Case &test : cases)
    {
        char text[kDesignFieldTextSize];
        WriteParameterFieldText(test.stored, *test.row, text);
        EXPECT_STREQ(text, test.shown) << test.stored;
    }
    // Every factory value reads back from a text the field could take by typing.
    const Design factory;
    for (int32_t group = 0; group < kDesignGroupCount; ++group)
    {
        const DesignGroupTable &table = kDesignGroupTables[group];
        for (int32_t i = 0; i < table.rowCount; ++i)
        {
            const float stored = factory.GetParam(group, table.rows[i]);
            char text[kDesignFieldTextSize];
            WriteParameterFieldText(stored, table.rows[i], text);
            EXPECT_EQ(ReadParameterField(text, table.rows[i], -1.0F), stored) << table.rows[i].label << " " << text;
            EXPECT_LE(std::strlen(text), size_t(kDesignFieldLength)) << table.rows[i].label << " " << text;
        }
    }
}

// A value typed beyond the row's range: the note over the panel names the row and the range, and
// that OK takes only a value within it, while typing and after leaving, when the field keeps what
// was typed; a value within takes the note away.
TEST_F(DesignDialogs, AValueBeyondTheRangeIsToldAtItsField)
{
    struct Case
    {
        uint32_t key;
        const char *typed;
        const char *value;
        const char *range;
        const char *within;
    };
    const Case cases[] = {
        {'fsiz', "5000", "5000.0 pt", "1.0 to 1000.0 pt:", "12"},
        {'fsiz', "0", "0.0 pt", "1.0 to 1000.0 pt:", "1"},
        {'escl', "250", "250.0 %", "50.0 to 200.0 %:", "100"},
    };
    for (const Case &test : cases)
    {
        EquationDesignDialog *dialog = OpenEquation();
        ASSERT_NE(dialog, nullptr);
        const int32_t index = RowIndex(0, test.key);
        EditBox *field = dialog->pages[0].fields[size_t(index)];
        const TextWidget *const *note = dialog->rangeNote;
        auto shown = [&] { return (note[0]->GetWidgetFlags() & kWidgetHidden) == 0; };
        EXPECT_FALSE(shown());
        dialog->SetFocus(field);
        Type(test.typed);
        ASSERT_TRUE(shown()) << test.typed;
        EXPECT_STREQ(note[0]->text.GetText(), kDesignGroupTables[0].rows[index].label);
        EXPECT_EQ(std::string(note[1]->text.GetText()), std::string(test.value) + " is beyond the range");
        EXPECT_STREQ(note[2]->text.GetText(), test.range);
        EXPECT_STREQ(note[3]->text.GetText(), "OK takes only a value within it");
        // The field left keeps its text, and the note stays.
        Tab();
        EXPECT_EQ(Text(field), test.typed);
        EXPECT_TRUE(shown());
        // The next field left within its range takes the note away.
        Tab();
        EXPECT_FALSE(shown());
        // Typing back into the range takes it away too.
        dialog->SetFocus(field);
        Type(test.typed);
        EXPECT_TRUE(shown());
        for (size_t i = 0; i < std::strlen(test.typed); ++i) Key(kKeyBack);
        Type(test.within);
        EXPECT_FALSE(shown()) << Text(field);
        Escape();
    }
}

TEST_F(DesignDialogs, EveryNegativeMinimumRowHoldsZero)
{
    for (int32_t group = 0; group < kDesignGroupCount; ++group)
    {
        const DesignGroupTable &table = kDesignGroupTables[group];
        for (int32_t i = 0; i < table.rowCount; ++i)
        {
            if (table.rows[i].minimum >= 0.0F) continue;
            EXPECT_LE(table.rows[i].minimum, 0.0F);
            EXPECT_GE(table.rows[i].maximum, 0.0F) << table.rows[i].label;
            EXPECT_FLOAT_EQ(ReadParameterField("-0", table.rows[i], 1.0F), 0.0F) << table.rows[i].label;
        }
    }
}

TEST_F(DesignDialogs, OkStoresTypedCommonValuesRounded)
{
    struct Case
    {
        uint32_t key;
        const char *typed;
        float stored;
        const char *shown = nullptr;  // null: as typed
    };
    const Case cases[] = {
        {'fsiz', "11.26", 11.3F}, {'fsiz', "1", 1.0F},   {'fsiz', "1000", 1000.0F},
        {'escl', "150", 1.5F},    {'escl', "50", 0.5F},
        // A decimal comma as typed.
        {'fsiz', "12,5", 12.5F},
    };
    for (const Case &test : cases)
    {
        EquationDesignDialog *dialog = OpenEquation();
        ASSERT_NE(dialog, nullptr);
        EditBox *field = dialog->pages[0].fields[size_t(RowIndex(0, test.key))];
        dialog->SetFocus(field);
        Type(test.typed);
        EXPECT_EQ(Text(field), test.shown != nullptr ? test.shown : test.typed);
        editor->modified = false;
        Enter();
        EXPECT_EQ(Dialog(), nullptr);
        const DesignParamRow &row = kDesignGroupTables[0].rows[RowIndex(0, test.key)];
        EXPECT_FLOAT_EQ(DocumentDesign().GetParam(0, row), test.stored) << test.typed;
        EXPECT_TRUE(editor->modified);
        EXPECT_TRUE(editor->settings.layoutDue);
    }
}

// OK takes nothing while a field of any built page holds no one number: that page comes back, the
// user is told, the text stays as typed.
TEST_F(DesignDialogs, OkShowsAndTellsAFieldThatIsNoNumber)
{
    EquationDesignDialog *dialog = OpenEquation();
    ASSERT_NE(dialog, nullptr);
    const float before = DocumentDesign().GetBaseFontSize();
    EditBox *field = dialog->pages[0].fields[size_t(RowIndex(0, 'fsiz'))];
    dialog->SetFocus(field);
    Type("1,000.5");
    dialog->ShowPage(1);
    Windows().messages.clear();
    Enter();
    ASSERT_EQ(Dialog(), dialog);
    EXPECT_EQ(dialog->currentPage, 0);
    EXPECT_EQ(Text(field), "1,000.5");
    EXPECT_EQ(dialog->GetFocusWidget(), field);
    ASSERT_EQ(Windows().messages.size(), 1u);
    EXPECT_EQ(Windows().messages[0].rfind("\u201C1,000.5\u201D is not one number", 0), 0u) << Windows().messages[0];
    EXPECT_EQ(DocumentDesign().GetBaseFontSize(), before);
    Command('a');
    Type("\u22121,5");  // the base font size takes no negative: refused, then 1,5
    Enter();
    ASSERT_EQ(Dialog(), dialog);
    ASSERT_EQ(Windows().messages.size(), 2u);
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FLOAT_EQ(DocumentDesign().GetBaseFontSize(), 1.5F);
}

TEST_F(DesignDialogs, UntouchedFieldsReadBackWhatTheyShowedEvenPastTheTypingLimit)
{
    // 0.0416667 is longer than the 7 characters a field takes by typing.
    int32_t charms = 0;
    int32_t slash = -1;
    for (; charms < kDesignEquationGroupCount && slash < 0; ++charms) slash = RowIndexByLabel(charms, "Slash width");
    --charms;
    ASSERT_GE(slash, 0);
    const DesignParamRow &row = kDesignGroupTables[charms].rows[slash];
    DocumentDesign().GetGroupSlots(charms)[row.offset / 4] = 0.0416667F;
    int32_t page = 0;
    while (page < kEquationDesignPageCount && EquationDesignGroup(page) != charms) ++page;
    ASSERT_LT(page, kEquationDesignPageCount);
    RememberedEquationDesignPage() = page;
    EquationDesignDialog *dialog = OpenEquation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog->pages[page].fields[size_t(slash)]), "0.0416667");
    Enter();
    EXPECT_EQ(DocumentDesign().GetGroupSlots(charms)[row.offset / 4], 0.0416667F);
}

TEST_F(DesignDialogs, PercentRowsShowHundredthsAndAreRefilledAsStored)
{
    EquationDesignDialog *dialog = OpenEquation();
    ASSERT_NE(dialog, nullptr);
    EditBox *scale = dialog->pages[0].fields[size_t(RowIndex(0, 'escl'))];
    EXPECT_EQ(Text(scale), "100.0");
    dialog->SetFocus(scale);
    // Past 200 %: told, the scale as it was.
    Type("250");
    Enter();
    ASSERT_EQ(Dialog(), dialog);
    EXPECT_FLOAT_EQ(DocumentDesign().GetGeneral(1), 1.0F);
    Command('a');
    Type("200");
    Enter();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FLOAT_EQ(DocumentDesign().GetGeneral(1), 2.0F);
    dialog = OpenEquation();
    EXPECT_EQ(Text(dialog->pages[0].fields[size_t(RowIndex(0, 'escl'))]), "200.0");
}

TEST_F(DesignDialogs, TypedValuesAndFocusSurvivePageSwitching)
{
    EquationDesignDialog *dialog = OpenEquation();
    ASSERT_NE(dialog, nullptr);
    EditBox *tab = dialog->pages[0].fields[size_t(RowIndex(0, 'tabb'))];
    dialog->SetFocus(tab);
    Type("3");
    ClickWidget(dialog->pages[kBracketsPage].button);
    ASSERT_EQ(dialog->currentPage, kBracketsPage);
    ASSERT_TRUE(dialog->pages[kBracketsPage].built);
    EXPECT_EQ(dialog->GetFocusWidget(), dialog->pages[kBracketsPage].fields[0]);
    EditBox *second = dialog->pages[kBracketsPage].fields[1];
    dialog->SetFocus(second);
    Type("0.5");
    ClickWidget(dialog->pages[0].button);
    EXPECT_EQ(dialog->currentPage, 0);
    EXPECT_EQ(dialog->GetFocusWidget(), tab);
    EXPECT_EQ(Text(tab), "3");
    EXPECT_NE(dialog->pages[kBracketsPage].button->GetWidgetFlags() & kWidgetPressed, kWidgetPressed);
    ClickWidget(dialog->pages[kBracketsPage].button);
    EXPECT_EQ(dialog->GetFocusWidget(), second);
    EXPECT_EQ(Text(second), "0.5");
    // Only the two built pages are read back: the others keep what the document holds.
    EXPECT_FALSE(dialog->pages[1].built);
    float symbols = DocumentDesign().GetGroupSlots(1)[0];
    DocumentDesign().GetGroupSlots(1)[0] = symbols;
    Enter();
    const DesignParamRow &tabRow = kDesignGroupTables[0].rows[RowIndex(0, 'tabb')];
    EXPECT_FLOAT_EQ(DocumentDesign().GetParam(0, tabRow), 3.0F);
    const DesignParamRow &bracketRow = kDesignGroupTables[kBracketsPage].rows[1];
    EXPECT_FLOAT_EQ(DocumentDesign().GetParam(kBracketsPage, bracketRow),
                    std::clamp(0.5F / (bracketRow.unit == kDesignUnitPercent ? 100.0F : 1.0F), bracketRow.minimum,
                               bracketRow.maximum));
}

TEST_F(DesignDialogs, FactoryDefaultsResetTheWholeGroupOnOkAndNothingOnCancel)
{
    // Every float of 'brck' and one of the next group off its factory value.
    const Design factory;
    ASSERT_EQ(EquationDesignGroup(kBracketsPage), kBracketsPage);
    const DesignGroupTable &brackets = kDesignGroupTables[kBracketsPage];
    ASSERT_EQ(brackets.slotCount, 40);
    for (int32_t slot = 0; slot < brackets.slotCount; ++slot) DocumentDesign().GetGroupSlots(kBracketsPage)[slot] += 0.25F;
    DocumentDesign().GetGroupSlots(kBracketsPage + 1)[0] += 0.25F;
    for (bool ok : {false, true})
    {
        RememberedEquationDesignPage() = kBracketsPage;
        EquationDesignDialog *dialog = OpenEquation();
        ASSERT_NE(dialog, nullptr);
        ClickWidget(dialog->factoryButton);
        char shown[kDesignFieldTextSize];
        FloatToText(factory.GetParam(kBracketsPage, brackets.rows[0]) *
                        (brackets.rows[0].unit == kDesignUnitPercent ? 100.0F : 1.0F),
                    shown, kDesignFieldTextSize - 1);
        EXPECT_EQ(Text(dialog->pages[kBracketsPage].fields[0]), shown);
        if (ok)
            Enter();
        else
            Escape();
        ASSERT_EQ(Dialog(), nullptr);
        for (int32_t slot = 0; slot < brackets.slotCount; ++slot)
        {
            float expected = factory.GetGroupSlots(kBracketsPage)[slot] + (ok ? 0.0F : 0.25F);
            EXPECT_FLOAT_EQ(DocumentDesign().GetGroupSlots(kBracketsPage)[slot], expected) << slot;
        }
        EXPECT_FLOAT_EQ(DocumentDesign().GetGroupSlots(kBracketsPage + 1)[0],
                        factory.GetGroupSlots(kBracketsPage + 1)[0] + 0.25F);
    }
}

TEST_F(DesignDialogs, EachKindReopensOnItsLastPageAfterOkAndCancel)
{
    EquationDesignDialog *equation = OpenEquation();
    ClickWidget(equation->pages[5].button);
    Escape();
    DrawingDesignDialog *drawing = OpenDrawing();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->currentPage, 0);
    ClickWidget(drawing->pages[2].button);
    Enter();
    equation = OpenEquation();
    EXPECT_EQ(equation->currentPage, 5);
    EXPECT_TRUE(equation->pages[5].built);
    EXPECT_FALSE(equation->pages[0].built);
    EXPECT_EQ(equation->GetFocusWidget(), equation->pages[5].fields[0]);
    ClickWidget(equation->pages[7].button);
    Enter();
    drawing = OpenDrawing();
    EXPECT_EQ(drawing->currentPage, 2);
    Escape();
    EXPECT_EQ(RememberedEquationDesignPage(), 7);
}

TEST_F(DesignDialogs, DrawingOkAppliesAnchorsAndRails)
{
    DrawingDesignDialog *dialog = OpenDrawing();
    ASSERT_NE(dialog, nullptr);
    EditBox *padding = dialog->pages[0].fields[0];
    dialog->SetFocus(padding);
    Type("5");
    ClickWidget(dialog->pages[1].button);
    EditBox *rail = dialog->pages[1].fields[0];
    dialog->SetFocus(rail);
    Type("20");  // the rail's largest distance
    editor->modified = false;
    Enter();
    EXPECT_TRUE(editor->modified);
    EXPECT_FLOAT_EQ(DocumentDesign().GetParam(kDesignGroupAnchors, kDesignGroupTables[kDesignGroupAnchors].rows[0]),
                    5.0F);
    EXPECT_FLOAT_EQ(DocumentDesign().GetParam(kRailsGroup, kDesignGroupTables[kRailsGroup].rows[0]), 20.0F);
}

// A test font with known metrics in slot 0 ('uprt' first) and slot 1 (the first non-zero slot of
// 'uprt' and 'ital'), on a recording renderer.
class DesignAuto : public DesignDialogs
{
protected:
    void SetUp() override
    {
        DesignDialogs::SetUp();
        StartRenderer();
        test::VorlTestFixture square = test::MakeVorlTestFixtures()[0];
        test::VorlFontBuilder builder = test::MakeFixtureFont(square, test::BuildVorlTestShape(square.curves, square.width, square.height, 2, 2));
        builder.fonts[0].AddFloats('HITE', {0.7F, 0.5F});
        builder.fonts[0].AddFloats('AXIS', {0.25F});
        builder.fonts[0].AddFloats('SLNT', {0.19739556F});
        font = test::LoadTestFont(r.renderer, r.data, "auto.vorl", builder.Build());
        ASSERT_NE(font, nullptr);
        ASSERT_FLOAT_EQ(font->axisHeight, 0.25F);
        ASSERT_FLOAT_EQ(font->capitalHeight, 0.7F);
        Design &design = DocumentDesign();
        design.SetFont(0, font);
        design.SetFont(1, font);
        const uint8_t upright[kStyleMapLength] = {0, 1, kStyleMapEnd, kStyleMapEnd};
        std::memcpy(design.styleMaps[0], upright, sizeof(upright));
        std::memcpy(design.styleMaps[1], upright, sizeof(upright));
    }
    void TearDown() override
    {
        while (DialogWindow *dialog = Dialog()) delete dialog;
        DocumentDesign().ReleaseFonts();
        if (font != nullptr) font->Release();
        DesignDialogs::TearDown();
    }

    Font *font = nullptr;
};

TEST_F(DesignAuto, AutoWritesTheFontsValueOrNothing)
{
    Design &design = DocumentDesign();
    Font *upright = font;
    EquationDesignDialog *dialog = OpenEquation();
    ASSERT_NE(dialog, nullptr);
    EditBox *axis = dialog->pages[0].fields[size_t(RowIndex(0, 'axis'))];
    EditBox *capital = dialog->pages[0].fields[size_t(RowIndex(0, 'cptl'))];
    ClickWidget(dialog->autoButtons[0]);
    char text[kDesignFieldTextSize];
    FloatToText(upright->axisHeight, text, kDesignFieldTextSize - 1);
    EXPECT_EQ(Text(axis), text);
    EXPECT_EQ(dialog->GetFocusWidget(), axis);

    // 'uprt' naming only slot 0: the capital height has no slot to take.
    uint8_t saved[kStyleMapLength];
    std::memcpy(saved, design.styleMaps[0], sizeof(saved));
    const uint8_t onlyZero[kStyleMapLength] = {0, 0, 0, 0};
    std::memcpy(design.styleMaps[0], onlyZero, sizeof(onlyZero));
    std::string before = Text(capital);
    ClickWidget(dialog->autoButtons[1]);
    EXPECT_EQ(Text(capital), before);
    std::memcpy(design.styleMaps[0], saved, sizeof(saved));

    // A slot without a font (released, never resolved) gives nothing either.
    int32_t italicSlot = 1;
    Font *italic = design.fonts.slots[italicSlot];
    ASSERT_NE(italic, nullptr);
    float slant = 0.0F;
    ASSERT_TRUE(FindAutoValue(design, 2, &slant));
    EXPECT_FLOAT_EQ(slant, italic->slant * 57.295776F);
    design.fonts.slots[italicSlot] = nullptr;
    EXPECT_FALSE(FindAutoValue(design, 2, &slant));
    EditBox *slantField = dialog->pages[0].fields[size_t(RowIndex(0, 'slnt'))];
    before = Text(slantField);
    ClickWidget(dialog->autoButtons[2]);
    EXPECT_EQ(Text(slantField), before);
    design.fonts.slots[italicSlot] = italic;

    // A shown "Auto" value longer than the typing limit reads back unchanged.
    ClickWidget(dialog->autoButtons[2]);
    WriteParameterFieldText(italic->slant * 57.295776F, kDesignGroupTables[0].rows[RowIndex(0, 'slnt')], text);
    EXPECT_EQ(Text(slantField), text);
    Enter();
    float stored = DocumentDesign().GetParam(0, kDesignGroupTables[0].rows[RowIndex(0, 'slnt')]);
    EXPECT_FLOAT_EQ(stored, std::clamp(italic->slant * 57.295776F, 0.0F, 45.0F));
}

// A "Design" icon file of the given number of pictures in the recording renderer's Data folder
// (none: no file), loaded afresh by the first dialog.
class DesignPictures : public DesignDialogs
{
protected:
    void SetUp() override
    {
        DesignDialogs::SetUp();
        StartRenderer();
        SharedUiResources &shared = GetSharedUiResources();
        savedIcons = shared.designIcons;
        savedTried = shared.designIconsTried;
        shared.designIcons = nullptr;
        shared.designIconsTried = false;
    }
    void TearDown() override
    {
        while (DialogWindow *dialog = Dialog()) delete dialog;
        SharedUiResources &shared = GetSharedUiResources();
        FreeLoadedTexturePair(r.renderer, shared.designIcons);
        shared.designIcons = savedIcons;
        shared.designIconsTried = savedTried;
        DesignDialogs::TearDown();
    }
    void WriteIconFile(int32_t pictures)
    {
        std::string source = sources.File("Design.ambrel");
        {
            std::ofstream out(source);
            out << "Canvas {Range {float[2] {{0, 72}, {0, 72}}}}\n";
            for (int32_t i = 0; i < pictures; ++i)
                out << "Layer {Line {Stroke {Color {float[3] {{0, 0, 0}}} float {2}} float[2] {{8, 8}, {64, 64}}}}\n";
        }
        std::string output = r.data.File("Design.vorl");
        const char *argv[] = {"vorlicon", source.c_str(), "-o", output.c_str()};
        ASSERT_EQ(RunVorlIcon(4, argv, stderr), 0);
    }

    test::TempDirectory sources;
    GlyphTexturePair *savedIcons = nullptr;
    bool savedTried = false;
};

TEST_F(DesignPictures, FocusShowsTheRowsPicturesAndNoWidgetRemovesThem)
{
    WriteIconFile(4);
    EquationDesignDialog *dialog = OpenEquation();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(GetDesignIcons(), nullptr);
    // The first field has the focus: its primary picture only.
    ASSERT_NE(dialog->primaryPicture, nullptr);
    EXPECT_EQ(dialog->primaryPicture->iconIndex, kDesignGroupTables[0].rows[0].picture);
    EXPECT_EQ(dialog->secondaryPicture, nullptr);
    EXPECT_FALSE(dialog->highlightBar->GetWidgetFlags() & kWidgetHidden);

    // Rows of an unbuilt page: a secondary picture, none, a primary of 0xFFFF, one past the file.
    DesignParamRow rows[4] = {};
    for (DesignParamRow &row : rows)
    {
        row = kDesignGroupTables[0].rows[0];
        row.pageLayout = 0;
    }
    rows[0].picture = 1;
    rows[0].groupPicture = 2;
    rows[1].picture = 3;
    rows[2].picture = kNoDesignPicture;
    rows[2].groupPicture = 2;
    rows[3].picture = 300;
    float values[40] = {};
    const int32_t page = 17;
    dialog->BuildParameterPage(page, 4, rows, values);
    dialog->ShowPage(page);
    DesignPage &custom = dialog->pages[page];
    dialog->SetFocus(custom.fields[0]);
    ASSERT_NE(dialog->primaryPicture, nullptr);
    ASSERT_NE(dialog->secondaryPicture, nullptr);
    EXPECT_EQ(dialog->primaryPicture->iconIndex, 1);
    EXPECT_EQ(dialog->secondaryPicture->iconIndex, 2);
    // Drawn over the primary.
    EXPECT_EQ(dialog->primaryPicture->GetNextWidget(), dialog->secondaryPicture);
    Point2D bar = dialog->highlightBar->GetLocalPosition();
    EXPECT_FLOAT_EQ(bar.x, kDesignPageX + 204.0F - 212.0F);
    EXPECT_FLOAT_EQ(bar.y, kDesignPageY - 16.0F);
    dialog->SetFocus(custom.fields[1]);
    ASSERT_NE(dialog->primaryPicture, nullptr);
    EXPECT_EQ(dialog->primaryPicture->iconIndex, 3);
    EXPECT_EQ(dialog->secondaryPicture, nullptr);
    EXPECT_FLOAT_EQ(dialog->highlightBar->GetLocalPosition().y, kDesignPageY + 24.0F - 16.0F);
    dialog->SetFocus(custom.fields[2]);
    EXPECT_EQ(dialog->primaryPicture, nullptr);
    EXPECT_EQ(dialog->secondaryPicture, nullptr);
    // An index past the file's pictures makes a widget that draws nothing.
    dialog->SetFocus(custom.fields[3]);
    dialog->SetRedrawNeeded();
    dialog->RenderTree(dialog->projection);
    // No widget: both pictures go, the bar stays.
    dialog->SetFocus(custom.fields[0]);
    bar = dialog->highlightBar->GetLocalPosition();
    dialog->SetFocus(nullptr);
    EXPECT_EQ(dialog->primaryPicture, nullptr);
    EXPECT_EQ(dialog->secondaryPicture, nullptr);
    EXPECT_FLOAT_EQ(dialog->highlightBar->GetLocalPosition().x, bar.x);
    EXPECT_FLOAT_EQ(dialog->highlightBar->GetLocalPosition().y, bar.y);
    // A widget that is no parameter field removes them too.
    dialog->SetFocus(custom.fields[0]);
    dialog->SetFocus(dialog->okButton);
    EXPECT_EQ(dialog->primaryPicture, nullptr);
    Escape();
}

// A press on a row's label, or on the row between its label and its field, focuses the field and
// shows the row's picture, as a press in the field does.
TEST_F(DesignPictures, APressOnARowsLabelFocusesItsFieldAndShowsItsPicture)
{
    WriteIconFile(4);
    EquationDesignDialog *dialog = OpenEquation();
    ASSERT_NE(dialog, nullptr);
    const DesignPage &page = dialog->pages[0];
    ASSERT_EQ(page.labels.size(), page.fields.size());
    const int32_t last = int32_t(page.fields.size()) - 1;
    struct Case
    {
        int32_t row;
        float along;  // points right of the label's start
        float above;  // points above its baseline
    };
    const Case cases[] = {{2, 4.0F, 4.0F}, {last, 4.0F, 12.0F}, {1, 180.0F, -4.0F}, {0, 30.0F, 0.0F}};
    for (const Case &test : cases)
    {
        const Point2D at = WidgetPoint(page.labels[size_t(test.row)]);
        Click(at.x + test.along, at.y - test.above);
        EXPECT_EQ(dialog->GetFocusWidget(), page.fields[size_t(test.row)]) << test.row;
        ASSERT_NE(dialog->primaryPicture, nullptr);
        EXPECT_EQ(dialog->primaryPicture->iconIndex, kDesignGroupTables[0].rows[test.row].picture) << test.row;
        EXPECT_FLOAT_EQ(dialog->highlightBar->GetLocalPosition().y,
                        kDesignPageY + page.fields[size_t(test.row)]->GetLocalPosition().y - 16.0F);
    }
    Escape();
}

TEST_F(DesignPictures, MissingOrShortDesignFilesShowNoPicture)
{
    for (int32_t pictures : {-1, 0})
    {
        if (pictures >= 0) WriteIconFile(pictures);
        SharedUiResources &shared = GetSharedUiResources();
        FreeLoadedTexturePair(r.renderer, shared.designIcons);
        shared.designIcons = nullptr;
        shared.designIconsTried = false;
        EquationDesignDialog *dialog = OpenEquation();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetFocusWidget(), dialog->pages[0].fields[0]);
        if (GetDesignIcons() == nullptr)
        {
            EXPECT_EQ(dialog->primaryPicture, nullptr);
        }
        Tab();
        dialog->SetRedrawNeeded();
        dialog->RenderTree(dialog->projection);
        Escape();
        EXPECT_EQ(Dialog(), nullptr);
    }
}

TEST_F(DesignDialogs, NoDesignFileShowsNoPicture)
{
    SharedUiResources &shared = GetSharedUiResources();
    GlyphTexturePair *saved = shared.designIcons;
    bool tried = shared.designIconsTried;
    shared.designIcons = nullptr;
    shared.designIconsTried = true;
    EquationDesignDialog *dialog = OpenEquation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetFocusWidget(), dialog->pages[0].fields[0]);
    EXPECT_EQ(dialog->primaryPicture, nullptr);
    Tab();
    EXPECT_EQ(dialog->primaryPicture, nullptr);
    Escape();
    shared.designIcons = saved;
    shared.designIconsTried = tried;
}

}  // namespace
}  // namespace oq
