// Shared layout states of symbol runs: equal fields share one copy whatever the padding holds; any
// field that differs keeps the lists apart, and placeholder widths are held as values.
#include "editor/document/SharedRunStates.h"

#include <gtest/gtest.h>

#include <cstring>

namespace oq {
namespace {

// A default state whose padding bytes hold the given byte (as a stack state may).
TextLayoutState MakeState(unsigned char padding)
{
    TextLayoutState state;
    std::memset(static_cast<void *>(&state), padding, sizeof(state));
    ResetTextLayoutState(&state);
    return state;
}

TEST(SharedRunStates, PaddingDoesNotSplitEqualStates)
{
    int64_t before = SharedRunStates::GetHeldCount();
    TextLayoutState a[2] = {MakeState(0x00), MakeState(0x00)};
    TextLayoutState b[2] = {MakeState(0xA5), MakeState(0x5A)};
    a[1].fontNumber = b[1].fontNumber = 3;
    a[1].fillPaint.gradient = b[1].fillPaint.gradient = true;
    const TextLayoutState *heldA = SharedRunStates::Hold(a, 2);
    const TextLayoutState *heldB = SharedRunStates::Hold(b, 2);
    EXPECT_EQ(heldA, heldB);
    EXPECT_EQ(SharedRunStates::GetHeldCount(), before + 1);
    EXPECT_EQ(heldA[1].fontNumber, 3u);
    EXPECT_TRUE(heldA[1].fillPaint.gradient);

    // The list of the first state alone is another list.
    const TextLayoutState *single = SharedRunStates::Hold(a, 1);
    EXPECT_NE(single, heldA);
    SharedRunStates::Release(single);
    SharedRunStates::Release(heldA);
    EXPECT_EQ(SharedRunStates::GetHeldCount(), before + 1);
    SharedRunStates::Release(heldB);
    EXPECT_EQ(SharedRunStates::GetHeldCount(), before);
}

// Each field, the first and last bytes of the record and the fields beside padding among them.
TEST(SharedRunStates, EveryFieldKeepsStatesApart)
{
    static const float kWidths[1] = {1.0F};
    static const uint32_t kChars[1] = {' '};
    using Change = void (*)(TextLayoutState *);
    const Change changes[] = {
        [](TextLayoutState *s) { s->fontNumber = 1; },
        [](TextLayoutState *s) { s->size = 12.0F; },
        [](TextLayoutState *s) { s->offset[1] = 0.5F; },
        [](TextLayoutState *s) { s->fillPaint.color.red = 0.5F; },
        [](TextLayoutState *s) { s->fillPaint.gradientEnd = 0.5F; },
        [](TextLayoutState *s) { s->fillPaint.gradient = true; },
        [](TextLayoutState *s) { s->alignment = 'RGHT'; },
        [](TextLayoutState *s) { s->alternateMask = 0x4000; },
        [](TextLayoutState *s) { s->alternateSelector = 2; },
        [](TextLayoutState *s) { s->scriptLevel = 1; },
        [](TextLayoutState *s) { s->underline = true; },
        [](TextLayoutState *s) { s->strikethrough = true; },
        [](TextLayoutState *s) { s->justificationCharCount = 1; },
        [](TextLayoutState *s) { s->justificationChars = kChars; },
        [](TextLayoutState *s) { s->placeholderWidths = kWidths; },
        [](TextLayoutState *s) { s->effect = 'SHAD'; },
        [](TextLayoutState *s) { s->shadowPaint.gradient = true; },
        [](TextLayoutState *s) { s->outlinePaint.gradient = true; },
        [](TextLayoutState *s) { s->outputOffset[0] = 2.0F; },
        [](TextLayoutState *s) { s->clipRect[3] = 1.0F; },
        [](TextLayoutState *s) { s->missingGlyph = 1; },
        [](TextLayoutState *s) { s->resetState = s; },
    };
    TextLayoutState base = MakeState(0x00);
    const TextLayoutState *heldBase = SharedRunStates::Hold(&base, 1);
    int index = 0;
    for (Change change : changes)
    {
        TextLayoutState changed = MakeState(0x00);
        change(&changed);
        const TextLayoutState *held = SharedRunStates::Hold(&changed, 1);
        EXPECT_NE(held, heldBase) << "change " << index;
        SharedRunStates::Release(held);
        ++index;
    }
    SharedRunStates::Release(heldBase);
}

// A held state reads its own copy of its placeholder widths: the same array rewritten since is another list.
TEST(SharedRunStates, PlaceholderWidthsAreHeldByValue)
{
    float widths[2] = {1.0F, 2.0F};
    TextLayoutState state = MakeState(0x00);
    state.placeholderCount = 2;
    state.placeholderWidths = widths;
    const TextLayoutState *first = SharedRunStates::Hold(&state, 1);
    widths[1] = 4.0F;
    const TextLayoutState *second = SharedRunStates::Hold(&state, 1);
    EXPECT_NE(first, second);
    ASSERT_NE(first->placeholderWidths, nullptr);
    ASSERT_NE(second->placeholderWidths, nullptr);
    EXPECT_EQ(first->placeholderWidths[1], 2.0F);
    EXPECT_EQ(second->placeholderWidths[1], 4.0F);
    SharedRunStates::Release(first);
    SharedRunStates::Release(second);
}

}  // namespace
}  // namespace oq
