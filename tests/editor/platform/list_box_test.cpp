// Scroll bar and list box on a recording renderer: thumb arithmetic, drags, keys, the wheel,
// type-ahead, the pointer and selection changes, as tables.
#include "editor/platform/ListBox.h"
#include "editor/platform/ScrollBar.h"
#include "editor/platform/VirtualKeys.h"
#include "editor/platform/WindowWidget.h"
#include "FontProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oq {
namespace {

// Records what a widget sends.
struct EventRecorder
{
    std::vector<uint32_t> events;
    EventObserver observer{this, &EventRecorder::Record};
    static void Record(void *self, EventLink *, uint32_t event) { static_cast<EventRecorder *>(self)->events.push_back(event); }
};

// Builds a UIEvent from a four-character type code, a position in the receiving widget's
// coordinates and a key; the pointer test passes 1 as the key for the second click of a double
// click.
UIEvent Event(uint32_t type, float x = 0, float y = 0, int32_t key = 0)
{
    UIEvent event;
    event.type = type;
    event.position = {x, y};
    event.key = key;
    return event;
}

// The horizontal wheel component is always zero; per the Wheel table, a negative notch scrolls
// towards later rows and a positive one towards earlier rows.
UIEvent Wheel(float notches)
{
    UIEvent event = Event('mwhl');
    event.wheel = {0.0F, notches};
    return event;
}

class ListBoxTest : public ::testing::Test
{
protected:
    // ASSERT stops SetUp at the first failure, so the renderer is installed globally before the
    // font is loaded; the 0.7 given to the square font reappears as 12 * 0.7 in the baseline
    // expectation of SelectionScrollingClearAndLayout.
    void SetUp() override
    {
        ASSERT_TRUE(r.WriteShaders());
        ASSERT_TRUE(r.Start());
        SetRenderer(&r.renderer);
        font = test::LoadTestFont(r.renderer, r.data, "rows.vorl", test::MakeSquareFontFile(0.7F));
        ASSERT_NE(font, nullptr);
    }
    // Releases the font before clearing the renderer, the reverse of SetUp's order; the null check
    // covers a SetUp that stopped early.
    void TearDown() override
    {
        if (font) font->Release();
        SetRenderer(nullptr);
    }

    // A list of 8 visible rows of 20 points with the given rows, laid out, reporting to the recorder.
    ListBox *MakeList(const std::vector<std::string> &texts)
    {
        // Width 200, rows of 20, 8 visible rows, so the view is 160 high; 12 is the size that,
        // scaled by 0.7, enters the row baseline expectation.
        auto *list = new ListBox({0, 0}, 200, 20, 8, font, 12, 0);
        for (const std::string &text : texts) list->AddRow(text.c_str(), true);
        list->SetObserver(&recorder.observer);
        // Called after the rows and observer are in place, so the scroll bar's range and thumb
        // exist before any case reads them.
        list->UpdatePosition();
        return list;
    }

    // A numbered list with a selected row, scrolled to a first visible row.
    ListBox *MakeScrolledList(int32_t count, int32_t selected, int32_t first)
    {
        // The fields are written directly, which neither scrolls nor sends an event, so the scroll
        // bar must be moved to the same row separately: the tests expect firstVisibleRow and
        // scrollBar->position to agree.
        ListBox *list = MakeList(Numbered(count));
        list->selectedRow = selected;
        list->firstVisibleRow = first;
        list->scrollBar->SetPosition(first);
        return list;
    }

    static std::vector<std::string> Numbered(int32_t count)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < count; ++i) texts.push_back("row " + std::to_string(i));
        return texts;
    }

    test::RecordingRenderer r;
    Font *font = nullptr;
    EventRecorder recorder;
};

TEST_F(ListBoxTest, ThumbLengthAndOffset)
{
    struct Case
    {
        int32_t rows;
        int32_t position;
        float length;
        float offset;
    };
    // With 20 rows and 8 visible, the maximum position is 12 and the thumb is 156 * 8 / 20 = 62.4,
    // 156 being the 160 track less a 2 margin at each end. It runs from offset 2 at position 0 to
    // 160 - 2 - 62.4 = 95.6 at position 12, so position 6 gives 2 + 93.6 / 2 = 48.8. With 1000
    // rows, 156 * 8 / 1000 would be 1.248, so the floor of 12.5 applies.
    const Case cases[] = {
        {20, 0, 62.4F, 2.0F},
        {20, 12, 62.4F, 95.6F},
        {20, 6, 62.4F, 48.8F},
        {3, 0, 156.0F, 2.0F},      // everything fits: the thumb fills the track
        {1000, 0, 12.5F, 2.0F},    // never shorter than 2.5 radii
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.rows);
        ListBox *list = MakeList(Numbered(c.rows));
        list->scrollBar->SetPosition(c.position);
        list->UpdatePosition();
        EXPECT_NEAR(list->scrollBar->thumbLength, c.length, 1e-4F);
        EXPECT_NEAR(list->scrollBar->thumbOffset, c.offset, 1e-4F);
        EXPECT_NE(list->scrollBar->item.vertexCount, 0u);
        // Only the thumb is hit.
        EXPECT_EQ(list->scrollBar->HitTest({7, c.offset + 1}), uint32_t('indc'));
        EXPECT_EQ(list->scrollBar->HitTest({7, c.offset + c.length + 1}), 0u);
        delete list;
    }
}

TEST_F(ListBoxTest, DraggingTheThumb)
{
    struct Case
    {
        const char *name;
        float height;
        int32_t maximum;
        float pressY;
        float moveY;
        int32_t position;  // after the move
        bool sent;
    };
    // The bar is built directly with range 0 to 12; moving by 48.8 is half the 97.6 travel, so 6
    // of 12. Events are sent only when the position changes, which is why the clamped "above the
    // start" case and the two bars too short to travel send nothing.
    const Case cases[] = {
        // Travel 160 - 62.4 = 97.6 over 12 positions.
        {"half way", 160, 12, 10, 10 + 48.8F, 6, true},
        {"past the end", 160, 12, 10, 400, 12, true},
        {"above the start", 160, 12, 10, -50, 0, false},
        {"first move jumps by the margin", 160, 12, 10, 10.5F, 0, false},
        {"bar shorter than its thumb", 10, 12, 5, 0, 0, false},
        {"bar as long as its thumb", 12.5F, 12, 5, 9, 0, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ScrollBar bar({0, 0}, {14, c.height}, 8);
        bar.SetObserver(&recorder.observer);
        bar.SetRange(0, c.maximum);
        bar.UpdatePosition();
        recorder.events.clear();
        // A press darkens the thumb to red 0.25 and the release restores 0.5; the test sets
        // kWidgetCaptured itself between them, and only moves made while it is set drag, as the
        // final hover shows.
        bar.HandleMouseEvent(Event('lmdn', 7, c.pressY));
        EXPECT_FLOAT_EQ(bar.object.color.red, 0.25F);
        bar.SetWidgetFlags(bar.GetWidgetFlags() | kWidgetCaptured);
        bar.HandleMouseEvent(Event('msmv', 7, c.moveY));
        EXPECT_EQ(bar.position, c.position);
        EXPECT_EQ(recorder.events.size(), c.sent ? 1u : 0u);
        bar.SetWidgetFlags(bar.GetWidgetFlags() & ~kWidgetCaptured);
        bar.HandleMouseEvent(Event('lmup', 7, c.moveY));
        EXPECT_FLOAT_EQ(bar.object.color.red, 0.5F);
        // A hover that is not a drag moves nothing.
        bar.HandleMouseEvent(Event('msmv', 7, 0));
        EXPECT_EQ(bar.position, c.position);
    }
}

TEST_F(ListBoxTest, Keys)
{
    struct Case
    {
        const char *name;
        int32_t rows;
        int32_t selected, first;  // before
        int32_t key;
        int32_t newSelected, newFirst;
        bool sent;
    };
    // Page keys move by 7 rows, so the target becomes the bottom or top visible row: from 7 with
    // first row 0, Page Down selects 14 and scrolls to 14 - 7 = 7. From 17 it clamps to 19 and the
    // view to 20 - 8 = 12. Home and End scroll even when the selection stays, but then send
    // nothing.
    const Case cases[] = {
        {"Down from none", 20, -1, 0, kKeyDown, 0, 0, true},
        {"Down", 20, 3, 0, kKeyDown, 4, 0, true},
        {"Down scrolls into view", 20, 7, 0, kKeyDown, 8, 1, true},
        {"Down at the end", 20, 19, 12, kKeyDown, 19, 12, false},
        {"Up from none", 20, -1, 0, kKeyUp, 0, 0, true},
        {"Up at the top", 20, 0, 0, kKeyUp, 0, 0, false},
        {"Up scrolls into view", 20, 5, 5, kKeyUp, 4, 4, true},
        {"Page Down from row 0", 20, 0, 0, kKeyPageDown, 7, 0, true},
        {"Page Down makes it the bottom row", 20, 7, 0, kKeyPageDown, 14, 7, true},
        {"Page Down near the end", 20, 17, 10, kKeyPageDown, 19, 12, true},
        {"Page Up from row 7", 20, 7, 0, kKeyPageUp, 0, 0, true},
        {"Page Up makes it the top row", 20, 15, 8, kKeyPageUp, 8, 8, true},
        {"Page Up at the top", 20, 0, 0, kKeyPageUp, 0, 0, false},
        {"Home", 20, 10, 5, kKeyHome, 0, 0, true},
        {"Home scrolls even when the selection stays", 20, 0, 6, kKeyHome, 0, 0, false},
        {"End", 20, 2, 0, kKeyEnd, 19, 12, true},
        {"End scrolls even when the selection stays", 20, 19, 3, kKeyEnd, 19, 12, false},
        {"End of a short list", 3, -1, 0, kKeyEnd, 2, 0, true},
        {"Down in an empty list", 0, -1, 0, kKeyDown, -1, 0, false},
        {"Up in an empty list", 0, -1, 0, kKeyUp, -1, 0, false},
        {"Home in an empty list", 0, -1, 0, kKeyHome, -1, 0, false},
        {"other keys do nothing", 20, 3, 0, 'A', 3, 0, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ListBox *list = MakeScrolledList(c.rows, c.selected, c.first);
        // A nonzero time shows that each navigation key restarts type-ahead by zeroing it, while
        // the ignored 'A' leaves it at 5.
        list->lastTypedTime = 5;
        recorder.events.clear();
        list->HandleKeyEvent(Event('kydn', 0, 0, c.key));
        EXPECT_EQ(list->selectedRow, c.newSelected);
        EXPECT_EQ(list->firstVisibleRow, c.newFirst);
        EXPECT_EQ(list->scrollBar->position, c.newFirst);
        // 'wgch' is sent only when the selected row changes; scrolling alone sends nothing.
        EXPECT_EQ(recorder.events, c.sent ? std::vector<uint32_t>{'wgch'} : std::vector<uint32_t>{});
        EXPECT_EQ(list->lastTypedTime, c.key != 'A' ? 0u : 5u);
        delete list;
    }
}

TEST_F(ListBoxTest, Wheel)
{
    struct Case
    {
        const char *name;
        int32_t rows;
        int32_t first;
        std::vector<float> notches;
        int32_t newFirst;
    };
    // One notch scrolls three rows; fractions accumulate, so two halves scroll once, and -0.4 then
    // -0.1 also make one three-row scroll. Results clamp to 0 and to the maximum: 11 + 3 = 14
    // becomes 12. With 3 rows everything fits and nothing moves.
    const Case cases[] = {
        {"one notch towards the user scrolls three rows", 20, 0, {-1.0F}, 3},
        {"one notch away", 20, 6, {1.0F}, 3},
        {"two half notches scroll once", 20, 6, {0.5F, 0.5F}, 3},
        {"a small step counts at half", 20, 0, {-0.4F, -0.1F}, 3},
        {"clamped at the end", 20, 11, {-1.0F}, 12},
        {"clamped at the start", 20, 1, {2.0F}, 0},
        {"everything fits", 3, 0, {-1.0F}, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ListBox *list = MakeList(Numbered(c.rows));
        list->selectedRow = 4;
        list->firstVisibleRow = c.first;
        list->scrollBar->SetPosition(c.first);
        recorder.events.clear();
        // Notches are delivered one event at a time, so accumulation across events is what the
        // fractional cases exercise.
        for (float notch : c.notches) list->HandleMouseEvent(Wheel(notch));
        EXPECT_EQ(list->firstVisibleRow, c.newFirst);
        EXPECT_EQ(list->scrollBar->position, c.newFirst);
        // The wheel only scrolls: row 4 stays selected and no event is recorded.
        EXPECT_EQ(list->selectedRow, 4);
        EXPECT_TRUE(recorder.events.empty());
        delete list;
    }
}

TEST_F(ListBoxTest, TypeAhead)
{
    struct Typed
    {
        char c;
        uint64_t time;
    };
    struct Case
    {
        const char *name;
        std::vector<Typed> typed;
        int32_t selected;
        size_t events;
    };
    // Matching ignores case: 'a' then 'R' within 500 makes "ar", which skips "Alpha" for "arial"
    // (1). After a pause of 1000, 'r' alone picks "Ruby" (4). "arr" reaches "Arrow" (5). A prefix
    // without a match keeps the selection and keeps growing ("bz", "bzr"), but a single unmatched
    // character is dropped, so a following 'b' still finds "Beta".
    const std::vector<std::string> rows = {"Alpha", "arial", "Beta", "Brush", "Ruby", "Arrow"};
    const Case cases[] = {
        {"first letter", {{'b', 1000}}, 2, 1},
        {"two letters in either case", {{'a', 1000}, {'R', 1500}}, 1, 2},
        {"a pause starts again", {{'a', 1000}, {'r', 2000}}, 4, 2},
        {"longer prefix", {{'a', 1000}, {'r', 1100}, {'r', 1200}}, 5, 3},
        {"no match keeps the selection", {{'z', 1000}}, -1, 0},
        {"no match of one character starts again", {{'z', 1000}, {'b', 1100}}, 2, 1},
        {"a longer prefix without a match keeps growing", {{'b', 1000}, {'z', 1100}, {'r', 1200}}, 2, 1},
        {"control and non-ASCII characters are ignored", {{'\t', 1000}, {char(0x7F), 1000}}, -1, 0},
        {"the same row again sends again", {{'b', 1000}, {'b', 3000}}, 2, 2},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ListBox *list = MakeList(rows);
        recorder.events.clear();
        // Passing through uint8_t keeps 0x7F as 127 instead of a sign-extended negative value.
        for (const Typed &t : c.typed) list->HandleCharacter(uint32_t(uint8_t(t.c)), t.time);
        // Sent after every case at time 1000; the expectations are the same as without it, so this
        // character neither selects nor sends.
        list->HandleCharacter(0xE9, 1000);  // é is not typed ahead
        EXPECT_EQ(list->selectedRow, c.selected);
        EXPECT_EQ(recorder.events.size(), c.events);
        delete list;
    }
}

TEST_F(ListBoxTest, PointerSelectsAndDoubleClickActivates)
{
    ListBox *list = MakeList(Numbered(20));
    // With row 3 at the top, y 45 falls in band 45 / 20 = 2, so row 3 + 2 = 5.
    list->firstVisibleRow = 3;
    list->scrollBar->SetPosition(3);
    struct Step
    {
        UIEvent event;
        int32_t selected;
        std::vector<uint32_t> sent;
    };
    // Presses are clamped to the visible rows: y 500 selects the bottom row 3 + 7 = 10 and y -5
    // the top row 3. A double click sends 'wgac' instead of 'wgch', while a plain press on the
    // selected row still sends 'wgch'.
    const Step steps[] = {
        {Event('lmdn', 10, 45), 5, {'wgch'}},
        {Event('lmdn', 10, 45, 1), 5, {'wgac'}},           // the second click of a double click
        {Event('lmdn', 10, 45), 5, {'wgch'}},              // the selected row again
        {Event('lmdn', 190, 10), 5, {}},                   // right of the rows: over the bar's track
        {Event('lmdn', 10, 500), 10, {'wgch'}},            // below: the last visible row
        {Event('lmdn', 10, -5), 3, {'wgch'}},              // above: the first visible row
    };
    for (const Step &step : steps)
    {
        recorder.events.clear();
        list->HandleMouseEvent(step.event);
        EXPECT_EQ(list->selectedRow, step.selected);
        EXPECT_EQ(recorder.events, step.sent);
    }
    delete list;

    // Beyond the rows of a short list nothing is selected.
    list = MakeList(Numbered(3));
    recorder.events.clear();
    // y 70 is band 3, past the last of 3 rows, so the selection stays at -1 and nothing is sent.
    list->HandleMouseEvent(Event('lmdn', 10, 70));
    EXPECT_EQ(list->selectedRow, -1);
    EXPECT_TRUE(recorder.events.empty());
    delete list;
}

// Presses routed by a window reach the list in its own coordinates: the row under the pointer is
// chosen, the one whose text is drawn in that band, for every band of a scrolled list.
TEST_F(ListBoxTest, PressesThroughTheWindowChooseTheRowDrawnUnderThePointer)
{
    WindowWidget root({0, 0}, {400, 400});
    // The list sits at (30, 40) inside the window, so a window y of 40 + 20 * band + within must
    // reach the list as band, after subtracting the offset.
    auto *list = new ListBox({30, 40}, 200, 20, 8, font, 12, 0);
    for (const std::string &text : Numbered(20)) list->AddRow(text.c_str(), false);
    root.AppendSubnode(list);
    // 12 becomes the bottom visible row, so the view starts at 12 - 7 = 5.
    list->SetSelection(12);  // scrolls: rows 5 to 12 are shown
    root.UpdatePosition();
    ASSERT_EQ(list->firstVisibleRow, 5);
    for (int32_t band = 0; band < 8; ++band)
    {
        // The top, middle and bottom of each 20-point band are tried, so an off-by-one at either
        // edge of a band shows.
        for (float within : {1.0F, 10.0F, 19.0F})
        {
            const float y = 40.0F + 20.0F * float(band) + within;
            root.HandleMouseEvent(Event('lmdn', 50, y));
            // Each press is released and the layout is updated before the next, so every press
            // starts fresh and the baselines read below reflect the new state.
            root.HandleMouseEvent(Event('lmup', 50, y));
            root.UpdatePosition();
            const int32_t row = 5 + band;
            ASSERT_EQ(list->selectedRow, row) << "band " << band << " at " << within;
            const TextWidget *text = list->GetRow(row);
            // The row's drawn baseline must fall strictly inside the band that selected it, tying
            // hit-testing to drawing.
            const float baseline = text->GetGlobalPosition().y + text->baselineOffset;
            EXPECT_GT(baseline, 40.0F + 20.0F * float(band)) << row;
            EXPECT_LT(baseline, 40.0F + 20.0F * float(band + 1)) << row;
        }
    }
}

TEST_F(ListBoxTest, SelectionScrollingClearAndLayout)
{
    ListBox *list = MakeList(Numbered(20));
    // The maximum is 20 - 8 = 12 and the height is 8 rows of 20.
    EXPECT_EQ(list->scrollBar->maximumPosition, 12);
    EXPECT_FLOAT_EQ(list->GetWidgetSize().y, 160.0F);

    // Selecting a row below the view makes it the bottom row: 15 - 7 = 8.
    list->SetSelection(15);
    EXPECT_EQ(list->firstVisibleRow, 8);
    EXPECT_EQ(list->scrollBar->position, 8);
    list->UpdatePosition();
    // Rows outside the view are hidden; visible rows sit on their baselines.
    EXPECT_NE(list->GetRow(7)->GetWidgetFlags() & kWidgetHidden, 0u);
    EXPECT_EQ(list->GetRow(8)->GetWidgetFlags() & kWidgetHidden, 0u);
    EXPECT_NE(list->GetRow(16)->GetWidgetFlags() & kWidgetHidden, 0u);
    // Row 9 is the second visible row, so its baseline is one row of 20 down plus (20 + 8.4) / 2 =
    // 14.2, giving 34.2.
    EXPECT_FLOAT_EQ(list->GetRow(9)->GetLocalPosition().y, 20.0F + (20.0F + 12.0F * 0.7F) / 2.0F);

    // Selecting a row above the view makes it the top row.
    list->SetSelection(2);
    EXPECT_EQ(list->firstVisibleRow, 2);

    struct Case
    {
        int32_t row;
        int32_t selected;
    };
    // -1 clears without scrolling; other indexes outside the rows change nothing.
    for (Case c : {Case{-1, -1}, Case{20, -1}, Case{-2, -1}, Case{5, 5}, Case{99, 5}})
    {
        list->SetSelection(c.row);
        EXPECT_EQ(list->selectedRow, c.selected) << c.row;
        EXPECT_EQ(list->firstVisibleRow, 2) << c.row;
    }

    // The scroll bar's drag moves the list.
    list->scrollBar->SetWidgetFlags(list->scrollBar->GetWidgetFlags() | kWidgetCaptured);
    // Dragging far past the end clamps the bar to 12, and the list follows the bar's position.
    list->scrollBar->HandleMouseEvent(Event('lmdn', 7, list->scrollBar->thumbOffset + 1));
    list->scrollBar->HandleMouseEvent(Event('msmv', 7, 200));
    EXPECT_EQ(list->firstVisibleRow, 12);

    // Clear empties rows and selection, scrolls to the top and shrinks the scroll range to 0.
    list->Clear();
    EXPECT_EQ(list->rowCount, 0);
    EXPECT_EQ(list->selectedRow, -1);
    EXPECT_EQ(list->firstVisibleRow, 0);
    EXPECT_EQ(list->scrollBar->maximumPosition, 0);
    EXPECT_EQ(list->rows->GetFirstSubwidget(), nullptr);

    // Focus shows the ring and restarts type-ahead.
    list->lastTypedTime = 9;
    list->FocusGained();
    EXPECT_EQ(list->focusRing->GetWidgetFlags() & kWidgetHidden, 0u);
    EXPECT_EQ(list->lastTypedTime, 0u);
    list->FocusLost();
    EXPECT_NE(list->focusRing->GetWidgetFlags() & kWidgetHidden, 0u);
    delete list;
}

TEST_F(ListBoxTest, DeleteRow)
{
    struct Case
    {
        const char *name;
        int32_t rows, selected, first, deleted;
        int32_t newSelected, newFirst;
        const char *selectedText;
    };
    const Case cases[] = {
        {"middle keeps the index", 5, 2, 0, 2, 2, 0, "row 3"},
        {"last selects the new last", 5, 4, 0, 4, 3, 0, "row 3"},
        {"only row empties the selection", 1, 0, 0, 0, -1, 0, nullptr},
        {"row above the selection keeps its row", 5, 3, 0, 1, 2, 0, "row 3"},
        {"scrolled to the end pulls back", 12, 11, 4, 11, 10, 3, "row 10"},
        {"outside changes nothing", 3, 1, 0, 3, 1, 0, "row 1"},
        {"negative changes nothing", 3, 1, 0, -1, 1, 0, "row 1"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ListBox *list = MakeScrolledList(c.rows, c.selected, c.first);
        list->DeleteRow(c.deleted);
        // Only indexes inside 0 to rows - 1 remove a row; the others must leave everything as it
        // was.
        const bool deleted = c.deleted >= 0 && c.deleted < c.rows;
        EXPECT_EQ(list->rowCount, deleted ? c.rows - 1 : c.rows);
        EXPECT_EQ(list->selectedRow, c.newSelected);
        EXPECT_EQ(list->firstVisibleRow, c.newFirst);
        EXPECT_EQ(list->scrollBar->position, c.newFirst);
        // The scroll range follows the row count: rows - 8, never below 0. In "scrolled to the end
        // pulls back", 11 rows leave a maximum of 3, so row 4 at the top becomes 3.
        EXPECT_EQ(list->scrollBar->maximumPosition, std::max(list->rowCount - 8, 0));
        if (c.selectedText != nullptr)
        {
            // Checking the text, not just the index, shows that the remaining rows shifted up to
            // fill the gap.
            EXPECT_STREQ(list->GetRow(list->selectedRow)->text.GetText(), c.selectedText);
        }
        delete list;
    }
}

}  // namespace
}  // namespace oq
