/*
 * Tests EditBox through the control fixture. Each test builds a box with MakeBox, often gives it
 * focus, and sets its selection directly. It then sends characters, keys, clipboard commands or
 * pointer events through the root. Afterwards it checks the text, the byte-offset selection triple
 * {start, end, direction} and the change notifications gathered in sent. An in-process clipboard
 * is installed in SetUp and removed in TearDown, so copy, cut and paste need no desktop. Table
 * rows each build and delete their own box, and the last test builds its own dialog windows and
 * font to check that a child dialog ends a drag.
 */
#include "editor/platform/Clipboard.h"
#include "editor/platform/ControlFixture.h"
#include "editor/platform/DialogWindow.h"
#include "editor/platform/EditBox.h"
#include "editor/platform/ShellServices.h"
#include "FakeWindowSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq::test {
namespace {

// In the test font 'A' is 11 points wide at size 10, every other character 5 points (its missing
// glyph), and only 'A' draws.

// An edit box on the control fixture with a fake clipboard installed.
class EditBoxTest : public ControlTest
{
protected:
    // The clipboard is installed after the base fixture is set up, and the application is marked
    // active so that the caret is drawn and blinks.
    void SetUp() override
    {
        ControlTest::SetUp();
        SetClipboard(&clipboard);
        SetApplicationActive(true);
    }
    // Teardown runs in the reverse order of SetUp. The clipboard pointer is cleared before the
    // fixture goes, because the clipboard object is a member that dies with the test.
    void TearDown() override
    {
        SetClipboard(nullptr);
        ControlTest::TearDown();
    }

    // Every box sits at (10, 20) and is added under the name "box", which is why change
    // notifications read "box wgch". The defaults, 200 points wide and 100 code points, keep width
    // and length out of the way unless a case sets them.
    EditBox *MakeBox(const char *text, float width = 200, int32_t maximum = 100)
    {
        return Add(new EditBox(font, &state, text, Point2D(10, 20), width, maximum, 0), "box");
    }

    // Writes the selection fields directly, bypassing the box's own logic. Direction 0 means no
    // direction, 1 forward and -1 backward, as the key cases show.
    static void Select(EditBox *box, int32_t start, int32_t end, int32_t direction = 0)
    {
        box->selectionStart = start;
        box->selectionEnd = end;
        box->selectionDirection = direction;
    }

    static std::string Text(EditBox *box) { return box->text.GetText(); }

    // Packs the selection as {start, end, direction} so that one EXPECT_EQ compares all three
    // values.
    static std::vector<int32_t> Selection(EditBox *box)
    {
        return {box->selectionStart, box->selectionEnd, box->selectionDirection};
    }

    // Routes the event through the root rather than the box, so it only reaches a box that holds
    // the focus.
    void Key(uint32_t type, int32_t key, uint32_t modifiers = 0)
    {
        UIEvent event;
        event.type = type;
        event.key = key;
        event.modifiers = modifiers;
        root->HandleKeyEvent(event);
    }

    std::string ClipboardText()
    {
        ClipboardBytes bytes;
        if (!clipboard.ReadFormat(kClipboardTextFormat, 0, SIZE_MAX, &bytes)) return "<none>";
        return std::string(bytes.begin(), bytes.end());
    }

    InProcessClipboard clipboard;
};

// Each filter returns the character it accepts, possibly mapped to another, or 0 for a refusal.
// For example, AcceptHexDigit maps 'b' to 'B', and AcceptSignedDecimalCharacter maps U+2212 to
// '-'.
TEST(EditCharacterFilter, AcceptsAndMapsAsListed)
{
    struct Case
    {
        EditCharacterFilter filter;
        uint32_t in;
        uint32_t out;
    };
    const Case cases[] = {
        {AcceptPrintableCharacter, 'a', 'a'},       {AcceptPrintableCharacter, 0x20AC, 0x20AC},
        {AcceptPrintableCharacter, 8, 0},           {AcceptPrintableCharacter, 13, 0},
        {AcceptPrintableCharacter, 0x7F, 0},        {AcceptPrintableCharacter, 0xAD, 0},
        {AcceptPrintableCharacter, 0x200B, 0},      {AcceptPrintableCharacter, 0xD800, 0},
        {AcceptPrintableCharacter, 0xFE0F, 0},      {AcceptPrintableCharacter, 0xFEFF, 0},
        {AcceptPrintableCharacter, 0x1D173, 0},     {AcceptPrintableCharacter, 0x30000, 0x30000},
        {AcceptDigit, '0', '0'},                    {AcceptDigit, 'a', 0},
        {AcceptNonzeroDigit, '0', 0},               {AcceptNonzeroDigit, '9', '9'},
        {AcceptDecimalCharacter, '.', '.'},         {AcceptDecimalCharacter, '-', 0},
        {AcceptSignedDecimalCharacter, '-', '-'},   {AcceptSignedDecimalCharacter, ',', ','},
        {AcceptDecimalCharacter, ',', ','},         {AcceptSignedDecimalCharacter, ';', 0},
        // Every minus a keyboard types is '-' where a field takes negatives, refused where not.
        {AcceptSignedDecimalCharacter, 0x2212, '-'}, {AcceptSignedDecimalCharacter, 0x2012, '-'},
        {AcceptSignedDecimalCharacter, 0x2013, '-'}, {AcceptSignedDecimalCharacter, 0x2014, '-'},
        {AcceptSignedDecimalCharacter, 0x2011, 0},   {AcceptSignedDecimalCharacter, 0x2015, 0},
        {AcceptDecimalCharacter, 0x2212, 0},         {AcceptDecimalCharacter, 0x2013, 0},
        {AcceptSignedDecimalCharacter, '+', 0},      {AcceptDecimalCharacter, ' ', 0},
        {AcceptDecimalCharacter, 0xA0, 0},           {AcceptDecimalCharacter, '\'', 0},
        {AcceptHexDigit, 'b', 'B'},                 {AcceptHexDigit, 'F', 'F'},
        {AcceptHexDigit, 'g', 0},                   {AcceptDigitOrComma, ',', ','},
        {AcceptDigitOrComma, '.', 0},               {AcceptAsciiLetter, 'z', 'z'},
        {AcceptAsciiLetter, 0xE9, 0},               {AcceptAsciiLetter, '1', 0},
    };
    // The input is streamed in hex so that a failing row names the code point at fault.
    for (const Case &c : cases) EXPECT_EQ(c.filter(c.in), c.out) << std::hex << c.in;
}

TEST_F(EditBoxTest, TypingObeysFilterLengthAndWidth)
{
    struct Case
    {
        const char *name;
        const char *text;
        float width;
        int32_t maximum;
        EditCharacterFilter filter;
        int32_t start, end;
        uint32_t typed;
        const char *expected;
        int32_t caret;
        bool changed;
    };
    // Widths use the test font: 'A' is 11 points, so "AAA" needs 33 points and fits a width of 33
    // but not 32. Maximum lengths count code points, not bytes. Two euros are 6 bytes but only 2
    // code points, so an 'x' still fits under a maximum of 3. Carets are byte offsets: after "1"
    // plus a 3-byte euro the caret sits at 4.
    const Case cases[] = {
        {"at the caret", "12", 200, 10, AcceptDigit, 1, 1, '5', "152", 2, true},
        {"full box", "1234", 200, 4, AcceptDigit, 4, 4, '5', "1234", 4, false},
        {"over a selection", "1234", 200, 4, AcceptDigit, 0, 2, '5', "534", 1, true},
        {"filtered out", "12", 200, 10, AcceptDigit, 1, 1, 'x', "12", 1, false},
        {"hex upper-cased", "", 200, 10, AcceptHexDigit, 0, 0, 'b', "B", 1, true},
        {"nonzero refuses 0", "", 200, 10, AcceptNonzeroDigit, 0, 0, '0', "", 0, false},
        {"control refused", "ab", 200, 10, AcceptPrintableCharacter, 2, 2, 8, "ab", 2, false},
        {"width equal accepted", "AA", 33, 10, AcceptPrintableCharacter, 2, 2, 'A', "AAA", 3, true},
        {"too wide", "AA", 32, 10, AcceptPrintableCharacter, 2, 2, 'A', "AA", 2, false},
        // The selection goes, the character is then refused: the text changed all the same.
        {"too wide over a selection", "AA11", 32, 10, AcceptPrintableCharacter, 2, 4, 'A', "AA", 2, true},
        {"full over a selection", "1234", 200, 4, AcceptPrintableCharacter, 1, 2, 0x20AC, "1\xE2\x82\xAC" "34", 4,
         true},
        {"multi-byte counted once", "\xE2\x82\xAC\xE2\x82\xAC", 200, 3, AcceptPrintableCharacter, 3, 3, 'x',
         "\xE2\x82\xACx\xE2\x82\xAC", 4, true},
        {"beyond the range", "a", 200, 10, AcceptPrintableCharacter, 1, 1, 0x110000, "a", 1, false},
        // A decimal point or comma stays as typed, a second one too: the field's reader refuses it.
        {"comma as typed", "2", 200, 10, AcceptDecimalCharacter, 1, 1, ',', "2,", 2, true},
        {"second comma kept", "2,5", 200, 10, AcceptSignedDecimalCharacter, 3, 3, ',', "2,5,", 4, true},
        {"second point kept", "2.5", 200, 10, AcceptDecimalCharacter, 0, 0, '.', ".2.5", 1, true},
        {"comma over the point", "2.5", 200, 10, AcceptDecimalCharacter, 1, 2, ',', "2,5", 2, true},
        {"minus sign as '-'", "", 200, 10, AcceptSignedDecimalCharacter, 0, 0, 0x2212, "-", 1, true},
        {"digit comma keeps commas", "1,2", 200, 10, AcceptDigitOrComma, 3, 3, ',', "1,2,", 4, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new box per row starts with its whole text selected, and Select then overrides that
        // selection.
        EditBox *box = MakeBox(c.text, c.width, c.maximum);
        box->filter = c.filter;
        root->SetFocus(box);
        Select(box, c.start, c.end);
        // Cleared after the box is built and focused, so sent only holds what the typed character
        // caused.
        sent.clear();
        root->HandleCharacter(c.typed, 0);
        EXPECT_EQ(Text(box), c.expected);
        EXPECT_EQ(box->selectionStart, c.caret);
        EXPECT_EQ(box->selectionEnd, c.caret);
        // A row expects exactly one change notification when the text changed and none otherwise.
        // A refused character over a selection still counts as a change, because the selection was
        // removed first.
        EXPECT_EQ(sent, c.changed ? std::vector<std::string>{"box wgch"} : std::vector<std::string>{});
        delete box;
    }
}

// A refused character marks the box, so that a number field's OK can tell that the text is not all
// that was typed; the user's own deletion or the owner's text clears the mark, typing over does not.
TEST_F(EditBoxTest, RefusedTypingIsMarkedUntilTheUserDeletes)
{
    struct Case
    {
        const char *name;
        EditCharacterFilter filter;
        int32_t maximum;
        float width;
        std::u32string typed;
        const char *expected;
        bool marked;
    };
    // Each row types into a box whose "100" is fully selected, so the first accepted character
    // replaces it. For "past the maximum length", '1' replaces "100" and ",000" brings the text to
    // 4 code points, so '.' and '5' are refused. For "past the width", digits are 5 points each:
    // "12" takes 10 points within a width of 12, while "123" would need 15. A backspace typed as a
    // character is refused without marking the box.
    const Case cases[] = {
        {"all taken", AcceptDecimalCharacter, 7, 200, U"150,5", "150,5", false},
        {"a second separator is taken", AcceptSignedDecimalCharacter, 7, 200, U"2,5,5", "2,5,5", false},
        {"a letter", AcceptDigit, 7, 200, U"12a", "12", true},
        {"a minus where no negative goes", AcceptDecimalCharacter, 7, 200, U"\u22122", "2", true},
        {"a minus sign where negatives go", AcceptSignedDecimalCharacter, 7, 200, U"\u22122", "-2", false},
        {"a group separator", AcceptDecimalCharacter, 7, 200, U"1 000", "1000", true},
        {"past the maximum length", AcceptDecimalCharacter, 4, 200, U"1,000.5", "1,00", true},
        {"past the width", AcceptDigit, 7, 12, U"123", "12", true},
        {"a control key as a character", AcceptDigit, 7, 200, U"1\b", "1", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EditBox *box = MakeBox("100", c.width, c.maximum);
        box->filter = c.filter;
        root->SetFocus(box);
        for (char32_t typed : c.typed) root->HandleCharacter(uint32_t(typed), 0);
        EXPECT_EQ(Text(box), c.expected);
        EXPECT_EQ(box->refusedTyping, c.marked);
        delete box;
    }

    // This sequence walks the mark through its lifecycle on one box with a maximum of 4. It is set
    // by a refused character, kept when typing over the selection, and cleared by Backspace, by
    // Delete, by a cut, by SetText and by SetFullText. A paste that drops a character sets it
    // again.
    EditBox *box = MakeBox("100", 200, 4);
    box->filter = AcceptDecimalCharacter;
    root->SetFocus(box);
    root->HandleCharacter(0x2212, 0);  // refused before the selection goes
    root->HandleCharacter('2', 0);     // typed over the selection: still marked
    EXPECT_EQ(Text(box), "2");
    EXPECT_TRUE(box->refusedTyping);
    // Backspace at caret 1 in "2" leaves the text empty, so the five digits that follow yield
    // "1234" and refuse '5'.
    Key('kydn', 8);
    EXPECT_FALSE(box->refusedTyping);
    for (char typed : std::string("12345")) root->HandleCharacter(uint32_t(typed), 0);
    EXPECT_TRUE(box->refusedTyping);
    Select(box, 0, 1);
    Key('kydn', 46);
    EXPECT_FALSE(box->refusedTyping);
    // The paste goes in at byte 0 after Delete removed the leading '1' of "1234". 'x' fails
    // AcceptDecimalCharacter, so only "9" lands, giving "9234" and setting the mark again.
    ASSERT_TRUE(SetClipboardText(&clipboard, "9x", 2));
    Key('cmnd', 'V');
    EXPECT_EQ(Text(box), "9234");
    EXPECT_TRUE(box->refusedTyping);
    Select(box, 0, 1);
    Key('cmnd', 'X');
    EXPECT_FALSE(box->refusedTyping);
    root->HandleCharacter('x', 0);
    EXPECT_TRUE(box->refusedTyping);
    // SetText("5") is owner text, so the mark clears. Typing 'x' then sets the mark again before
    // SetFullText is checked.
    box->SetText("5");
    EXPECT_FALSE(box->refusedTyping);
    root->HandleCharacter('x', 0);
    box->SetFullText("5");
    EXPECT_FALSE(box->refusedTyping);
}

TEST_F(EditBoxTest, KeysMoveTheCaretAndSelection)
{
    const uint32_t S = kModifierShift;
    struct Press
    {
        uint32_t type;
        int32_t key;
        uint32_t modifiers;
    };
    struct Case
    {
        const char *name;
        const char *text;
        int32_t start, end, direction;
        std::vector<Press> presses;
        const char *expected;
        std::vector<int32_t> selection;
        int32_t events;
    };
    // The combining acute accent makes "e" plus the accent one 3-byte cluster at bytes 1 to 4.
    // Left and Delete step over the whole cluster, while Backspace removes only its last code
    // point.
    const char *accent = "ae\xCC\x81z";  // a, e, combining acute, z
    // The key numbers follow the row names: 37 Left, 39 Right, 8 Backspace, 46 Delete, 36 Home, 35
    // End. 65 and Ctrl+Z are the keys expected to do nothing. Take "Shift+Left then Shift+Right
    // past the anchor": from caret 2, Shift+Left gives {1,2,-1}. Shift+Right collapses back onto
    // the anchor, and a second Shift+Right gives {2,3,1}.
    const Case cases[] = {
        {"select all, Shift+Left and Shift+Right change nothing", "abc", 1, 1, 0,
         {{'cmnd', 'A', 0}, {'kydn', 37, S}, {'kydn', 39, S}}, "abc", {0, 3, 0}, 0},
        {"Shift+Left then Shift+Right past the anchor", "abcd", 2, 2, 0,
         {{'kydn', 37, S}, {'kydn', 39, S}, {'kydn', 39, S}}, "abcd", {2, 3, 1}, 0},
        {"Shift+Right with the anchor inside a cluster stays in the selection", accent, 1, 2, -1,
         {{'kydn', 39, S}}, accent, {2, 2, -1}, 0},
        {"Shift+Left with direction +1 stays in the selection", accent, 2, 4, 1, {{'kydn', 37, S}}, accent,
         {2, 2, 1}, 0},
        {"Left over a cluster", accent, 4, 4, 0, {{'kydn', 37, 0}}, accent, {1, 1, 0}, 0},
        {"Right over a multi-byte character", "\xE2\x82\xACx", 0, 0, 0, {{'kydn', 39, 0}}, "\xE2\x82\xACx",
         {3, 3, 0}, 0},
        {"Left collapses to the start", "abcd", 1, 3, 1, {{'kydn', 37, 0}}, "abcd", {1, 1, 1}, 0},
        {"Right collapses to the end", "abcd", 1, 3, 1, {{'kydn', 39, 0}}, "abcd", {3, 3, 1}, 0},
        {"Backspace removes one code point", accent, 4, 4, 0, {{'kydn', 8, 0}}, "aez", {2, 2, 0}, 1},
        {"Backspace at 0 does nothing", "ab", 0, 0, 0, {{'kydn', 8, 0}}, "ab", {0, 0, 0}, 0},
        {"Delete removes a cluster", accent, 1, 1, 0, {{'kydn', 46, 0}}, "az", {1, 1, 0}, 1},
        {"Delete at the end does nothing", "ab", 2, 2, 0, {{'kydn', 46, 0}}, "ab", {2, 2, 0}, 0},
        {"Delete removes the selection", "abcd", 1, 3, 0, {{'kydn', 46, 0}}, "ad", {1, 1, 0}, 1},
        {"Shift+Home from a forward selection", "abcd", 1, 3, 1, {{'kydn', 36, S}}, "abcd", {0, 1, -1}, 0},
        {"Shift+End from a backward selection", "abcd", 1, 3, -1, {{'kydn', 35, S}}, "abcd", {3, 4, 1}, 0},
        {"Home and End", "abcd", 2, 2, 0, {{'kydn', 36, 0}, {'kydn', 35, 0}}, "abcd", {4, 4, 1}, 0},
        {"Shift+End from the caret", "abcd", 1, 1, 0, {{'kydn', 35, S}}, "abcd", {1, 4, 1}, 0},
        {"other keys do nothing", "ab", 1, 1, 0, {{'kydn', 65, 0}, {'cmnd', 'Z', 0}}, "ab", {1, 1, 0}, 0},
    };
    // The events column counts notifications. Only rows that delete text expect one, so caret and
    // selection moves must send nothing.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EditBox *box = MakeBox(c.text);
        root->SetFocus(box);
        Select(box, c.start, c.end, c.direction);
        sent.clear();
        for (const Press &p : c.presses) Key(p.type, p.key, p.modifiers);
        EXPECT_EQ(Text(box), c.expected);
        EXPECT_EQ(Selection(box), c.selection);
        EXPECT_EQ(int32_t(sent.size()), c.events);
        delete box;
    }
}

TEST_F(EditBoxTest, PointerPlacesAndDragsTheSelection)
{
    // "AAAA" at x = 10: boundaries at local x 0, 11, 22, 33, 44.
    EditBox *box = MakeBox("AAAA");
    // Local x is 12 here, and the nearest boundary is 11, so the caret lands at 1. The press also
    // gives the box the focus. y = 18 lies above the box's top at 20 and still hits it.
    Run({{'lmdn', 10 + 12, 18}});
    EXPECT_EQ(root->GetFocusWidget(), box);
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{1, 1, 0}));
    // While the button is held, moves extend the selection from the press's anchor at 1. x 34
    // snaps to boundary 3, which gives a forward selection. x 1 snaps to boundary 0, which flips
    // the selection backward.
    Run({{'msmv', 10 + 34, 18}});
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{1, 3, 1}));
    Run({{'msmv', 10 + 1, 18}});
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{0, 1, -1}));
    Run({{'lmup', 10 + 1, 18}, {'msmv', 10 + 40, 18}});
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{0, 1, -1})) << "a hover after the release selects nothing";

    // Shift-click after the selection extends it forwards, before it backwards.
    Select(box, 1, 2, 0);
    // Shift-click at 34 extends forward from {1,2}. The next shift-click, at local -1, lies before
    // the selection, so the anchor becomes the old end 3. Dragging to local 23 (boundary 2) then
    // gives {2,3,-1}.
    Run({{'lmdn', 10 + 34, 18, kModifierShift}, {'lmup', 10 + 34, 18}});
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{1, 3, 1}));
    Run({{'lmdn', 10 - 1, 18, kModifierShift}, {'msmv', 10 + 23, 18}, {'lmup', 10 + 23, 18}});
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{2, 3, -1})) << "the drag runs from the anchor at the old end";

    // A double click selects everything; outside the frame nothing is hit.
    UIEvent doubleClick;
    doubleClick.type = 'lmdn';
    // A key of 1 on a button-down marks a double click, as the event translation sends it for
    // every second click.
    doubleClick.key = 1;
    doubleClick.position = Point2D(10 + 12, 18);
    root->HandleMouseEvent(doubleClick);
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{0, 4, 0}));
    // The hit area reaches a little above and to the left of the box's origin. It stops short of
    // local x 204 and of local y 6, where HitTest returns 0.
    EXPECT_EQ(box->HitTest(Point2D(-3.9F, -13.9F)), uint32_t('intr'));
    EXPECT_EQ(box->HitTest(Point2D(204, 0)), 0u);
    EXPECT_EQ(box->HitTest(Point2D(0, 6)), 0u);
    EXPECT_TRUE(sent.empty());
}

TEST_F(EditBoxTest, OwnerTextIsCutByCodePointsAndSendsNothing)
{
    // Three 3-byte euros under a maximum of 2 code points are cut to 6 bytes. The whole result is
    // selected, as owner text always is here.
    const char *euros = "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";
    EditBox *box = MakeBox(euros, 200, 2);
    EXPECT_EQ(Text(box), "\xE2\x82\xAC\xE2\x82\xAC");
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{0, 6, 0}));
    box->SetText("a\xE2\x82\xAC" "b");
    EXPECT_EQ(Text(box), "a\xE2\x82\xAC");
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{0, 4, 0}));
    box->SetText("xy");
    EXPECT_EQ(Text(box), "xy");

    // Text changed in place keeps the selection inside it.
    Select(box, 1, 2, 1);
    // Assigning the text directly bypasses SetText. TextChanged must then clamp the selection into
    // the new length; here it clamps 1..2 to 0..0 and keeps the direction.
    box->text = "";
    box->TextChanged();
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_TRUE(sent.empty());
}

TEST_F(EditBoxTest, FullOwnerTextStaysWholeUntilTyped)
{
    // A maximum of 1 code point. SetFullText bypasses it, so 12 digits stay whole and selected,
    // without a notification.
    EditBox *box = MakeBox("", 200, 1);
    box->filter = AcceptDigit;
    box->SetFullText("123456789012");
    EXPECT_EQ(Text(box), "123456789012");
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{0, 12, 0}));
    EXPECT_TRUE(sent.empty());
    // Typing replaces the whole selection and keeps to the maximum again.
    root->SetFocus(box);
    // '7' replaces the whole 12-digit selection. '8' then hits the maximum of 1 and is refused, so
    // only one notification is sent.
    root->HandleCharacter('7', 0);
    EXPECT_EQ(Text(box), "7");
    root->HandleCharacter('8', 0);
    EXPECT_EQ(Text(box), "7");
    EXPECT_EQ(sent, std::vector<std::string>{"box wgch"});
    // SetText still cuts.
    box->SetText("123456789012");
    EXPECT_EQ(Text(box), "1");
    box->SetFullText(nullptr);
    EXPECT_EQ(Text(box), "");
}

TEST_F(EditBoxTest, CopyCutAndPaste)
{
    EditBox *box = MakeBox("abcd");
    root->SetFocus(box);
    Select(box, 1, 3);
    Key('cmnd', 'C');
    EXPECT_EQ(ClipboardText(), "bc");
    EXPECT_TRUE(sent.empty());

    // A refusing clipboard: the cut deletes nothing and the old contents stay.
    clipboard.refuse = true;
    Key('cmnd', 'X');
    EXPECT_EQ(Text(box), "abcd");
    EXPECT_EQ(ClipboardText(), "bc");
    EXPECT_TRUE(sent.empty());
    clipboard.refuse = false;

    Select(box, 0, 1);
    Key('cmnd', 'X');
    EXPECT_EQ(Text(box), "bcd");
    EXPECT_EQ(ClipboardText(), "a");
    EXPECT_EQ(sent, std::vector<std::string>{"box wgch"});

    // The pasted "a" lands at caret 3 of "bcd", and the caret moves past it to 4. sent now holds
    // the cut's notification and the paste's.
    Select(box, 3, 3);
    Key('cmnd', 'V');
    EXPECT_EQ(Text(box), "bcda");
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{4, 4, 0}));
    EXPECT_EQ(sent.size(), 2u);

    // An empty clipboard pastes nothing and keeps the selection.
    clipboard.formats.clear();
    Select(box, 0, 2);
    Key('cmnd', 'V');
    EXPECT_EQ(Text(box), "bcda");
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(EditBoxTest, PastedTextIsFilteredCheckedAndCut)
{
    struct Case
    {
        const char *name;
        std::string clipboardBytes;
        EditCharacterFilter filter;
        int32_t maximum;
        std::string expected;
    };
    // 100 euros make 300 bytes. Only the first 256 bytes are taken, and a euro that would cross
    // byte 256 is dropped, so 85 whole euros (255 bytes) remain.
    std::string euros;
    for (int i = 0; i < 100; ++i) euros += "\xE2\x82\xAC";
    // Each row sets a huge width so that only the filter, the maximum and the 256-byte limit
    // decide the result. A stray 0xFF gives one U+FFFD. The overlong pair C0 AF gives two, and the
    // 3-byte ED A0 80 gives three. A 4-byte character at bytes 253 to 256 crosses the limit and is
    // left out. A 3-byte prefix ending at byte 256 is replaced by one U+FFFD.
    const Case cases[] = {
        {"digits alone, in order", "a1b2c3", AcceptDigit, 100, "123"},
        {"maximum length", "123456", AcceptDigit, 4, "1234"},
        {"first 256 bytes", std::string(300, '7'), AcceptDigit, 1000, std::string(256, '7')},
        {"cut before a character that does not fit", euros, AcceptPrintableCharacter, 1000, euros.substr(0, 255)},
        {"invalid bytes become U+FFFD", "a\xFF" "b\xC0\xAF" "c\xED\xA0\x80", AcceptPrintableCharacter, 100,
         "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a NUL becomes U+FFFD and the text goes on", std::string("12\0" "34", 5), AcceptPrintableCharacter, 100,
         "12\xEF\xBF\xBD" "34"},
        {"cut short at the end", "1\xE2\x82", AcceptPrintableCharacter, 100, "1\xEF\xBF\xBD\xEF\xBF\xBD"},
        // The clipboard is read only a little past the limit: the character it splits is still whole.
        {"a character split at byte 256 is left out", std::string(253, '5') + "\xF0\x9F\x98\x80" "55",
         AcceptPrintableCharacter, 1000, std::string(253, '5')},
        {"a character cut short at byte 256 is replaced", std::string(253, '5') + "\xF0\x9F\x98",
         AcceptPrintableCharacter, 1000, std::string(253, '5') + "\xEF\xBF\xBD"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EditBox *box = MakeBox("", 100000, c.maximum);
        box->filter = c.filter;
        ASSERT_TRUE(SetClipboardText(&clipboard, c.clipboardBytes.data(), c.clipboardBytes.size()));
        EXPECT_TRUE(box->Paste());
        EXPECT_EQ(Text(box), c.expected);
        delete box;
    }
}

TEST_F(EditBoxTest, CaretBlinksOnlyWhileActiveAndWithoutSelection)
{
    EditBox *box = MakeBox("AA");
    root->SetFocus(box);
    // Setting the caret and calling TextChanged resets the blink, so the caret starts hidden until
    // the first UpdateFocused.
    Select(box, 1, 1);
    box->TextChanged();
    root->UpdatePosition();
    EXPECT_FALSE(box->caretShown);

    uint64_t deadline = 0;
    root->Render(Identity());
    // The third argument is the blink interval, so the next toggle is due at 1000 + 530 = 1530,
    // and showing the caret asks for a redraw.
    box->UpdateFocused(1000, &deadline, 530);
    EXPECT_TRUE(box->caretShown);
    EXPECT_EQ(deadline, 1530u);
    EXPECT_TRUE(root->IsRedrawNeeded());
    // Frame, text and caret; the caret with its colour constant.
    std::vector<ColorRGBA> colors = DrawnColors();
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[2].alpha, 0.75F);

    // Inactive: no caret drawn, blinking asks for no redraw.
    SetApplicationActive(false);
    root->Render(Identity());
    deadline = 0;
    // Two blink periods pass while the application is inactive. The caret stays marked as shown
    // but is not drawn, and no redraw is requested.
    box->UpdateFocused(1530, &deadline, 530);
    box->UpdateFocused(2060, &deadline, 530);
    EXPECT_TRUE(box->caretShown);
    EXPECT_FALSE(root->IsRedrawNeeded());
    EXPECT_EQ(DrawnColors().size(), 2u);
    SetApplicationActive(true);

    // With a selection nothing blinks; the selection is drawn behind the text.
    Select(box, 0, 2);
    box->TextChanged();
    deadline = 0;
    // With a selection the deadline stays at 0, so no blink timer is requested at all.
    box->UpdateFocused(5000, &deadline, 530);
    EXPECT_FALSE(box->caretShown);
    EXPECT_EQ(deadline, 0u);
    colors = DrawnColors();
    ASSERT_EQ(colors.size(), 3u);
    // Index 1 is the highlight: the frame comes first, then the selection, then the text, so the
    // highlight lies behind the glyphs.
    EXPECT_EQ(colors[1].red, SelectionHighlightColor().red);

    // Losing the focus keeps the selection and draws the text alone.
    root->SetFocus(nullptr);
    EXPECT_EQ(Selection(box), (std::vector<int32_t>{0, 2, 0}));
    EXPECT_EQ(DrawnColors().size(), 2u);
}

TEST(EditBoxDialog, ChildDialogDuringADragEndsIt)
{
    // This test does not use the fixture. It needs real DialogWindow objects on a fake window
    // system to exercise child dialogs.
    FakeDialogServices services;
    ASSERT_TRUE(services.started);
    Font *font = LoadTestFont(services.recording.renderer, services.recording.data, "label.vorl",
                              MakeSquareFontFile(0.7F));
    ASSERT_NE(font, nullptr);
    TextLayoutState state;
    ResetTextLayoutState(&state);
    state.size = 10;
    {
        auto *parent = new DialogWindow(FakeWindowSystem::kMainWindow, "Parent", 300, 150);
        auto *box = new EditBox(font, &state, "AAAA", Point2D(10, 20), 200, 100, 0);
        parent->AppendSubnode(box);
        parent->InvalidatePosition();
        parent->UpdatePosition();
        UIEvent press;
        press.type = 'lmdn';
        press.position = Point2D(10 + 12, 18);
        parent->HandleMouseEvent(press);
        // The press captures the pointer, so later moves would normally drag the selection.
        ASSERT_TRUE(box->GetWidgetFlags() & kWidgetCaptured);

        auto *child = new DialogWindow(parent->GetWindow(), "Child", 200, 100);
        // Opening a child dialog while the box holds the capture must end the drag. Without that,
        // the move below would extend the selection to boundary 3 instead of leaving the caret at
        // 1.
        parent->SetChildDialog(child);
        UIEvent move;
        move.type = 'msmv';
        move.position = Point2D(10 + 40, 18);
        box->HandleMouseEvent(move);
        EXPECT_EQ(box->selectionStart, 1);
        EXPECT_EQ(box->selectionEnd, 1);
        // The child is deleted before the parent that refers to it, and the font is released only
        // after both windows and the box are gone.
        delete child;
        delete parent;
    }
    font->Release();
}

}  // namespace
}  // namespace oq::test
