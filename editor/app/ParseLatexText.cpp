// The LaTeX reader's top level: pasted text read at the caret as one edit.
#include "editor/app/LatexParser.h"
#include "editor/document/MathNode.h"

#include "base/Memory.h"
#include "editor/editing/EditBatch.h"
#include "editor/editing/Editor.h"
#include "editor/platform/WindowSystem.h"

#include <string>

namespace oq {

namespace {

// The sentences that follow the list of parts left out, each for its kLatexLeftOut.. bit, in order.
struct LeftOutSentence
{
    uint16_t bit;
    const char *sentence;
};

constexpr LeftOutSentence kLeftOutSentences[] = {
    {kLatexLeftOutSpaceWidths, "Spaces of the pasted text outside -18 to 72 mu were cut to that range."},
    {kLatexLeftOutTextAccents, "Accents of the pasted text over no letters were left out."},
    {kLatexLeftOutStackedAccents, "Accents of the pasted text stacked more than 16 on one character were left out."},
    {kLatexLeftOutBraces, "Closing braces of the pasted text that closed no group were left out."},
    {kLatexLeftOutMissingArguments, "Arguments missing from commands of the pasted text were left empty."},
    {kLatexLeftOutInterText,
     "Words between rows of the pasted text stand in a row of their own, set as those rows, not flush left."},
    {kLatexLeftOutUndrawnCommands, "Commands of the pasted text the equation has no form for were kept as their names."},
    {kLatexLeftOutBold, "Bold of the pasted text over styles without a bold form (\\mathbb, \\mathtt) was left out."},
    {kLatexLeftOutAccentArguments,
     "Accents of the pasted text over no character of their own (a space, a script, a name, a command with arguments, a group's end) were left out."},
    {kLatexLeftOutRefusedInterText, "Words between rows of the pasted text where amsmath takes none were kept in the row."},
    {kLatexLeftOutFractionDelimiters, "Delimiters of the pasted text's general fractions that are no delimiters were left out."},
};

// Tells in one message what the text held that the equation does not show: parts nested too deep,
// rules between rows, equation numbers, then a sentence for each other bit of kLeftOutSentences.
void ReportLatexLeftOut(const LatexCursor &cursor)
{
    static_assert(kMaxLatexNesting == 200, "the message names the limit");
    static_assert(kMinLatexSpace == -18.0F && kMaxLatexSpace == 72.0F, "the message names the range");
    static_assert(kMaxLatexPendingMarks == 16, "the message names the limit");
    const char *parts[3] = {};
    int32_t count = 0;
    if (cursor.leftOut) parts[count++] = "parts nested deeper than 200 levels";
    if ((cursor.layoutLeftOut & kLatexLeftOutRules) != 0) parts[count++] = "rules between rows";
    if ((cursor.layoutLeftOut & kLatexLeftOutNumbers) != 0) parts[count++] = "equation numbers";
    std::string message;
    if (count == 1 && cursor.leftOut)
        message = "Parts of the pasted text nested deeper than 200 levels were left out.";
    else if (count > 0)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0) message += i + 1 == count ? " and " : ", ";
            message += parts[i];
        }
        message[0] = char(message[0] - 'a' + 'A');
        message += " of the pasted text were left out.";
    }
    for (const LeftOutSentence &sentence : kLeftOutSentences)
    {
        if ((cursor.layoutLeftOut & sentence.bit) == 0) continue;
        if (!message.empty()) message += " ";
        message += sentence.sentence;
    }
    if (!message.empty()) ReportToUser(message.c_str());
}

}  // namespace

void ParseLatexText(Editor &editor, const char *text)
{
    if (text == nullptr || editor.document.selection.start.node == nullptr) return;
    EditBatch batch(editor);
    if (!batch.Begin()) return;
    LatexParseState state;
    state.groupStart = CaptureLatexPosition(editor.document.selection.start);
    LatexCursor cursor{text, 0, editor.document.selection.start.node->GetNodeDepth()};
    state.textDepth = cursor.startDepth;
    // A "}" that closes no group ends what the top level left pending (an infix fraction).
    (void)ParseLatexGroup(editor, cursor, state, LatexGroupEnd::kOwn);
    batch.End();
    // Once per text; a paste that failed tells that instead.
    if (!MemoryFailureScope::HasFailed()) ReportLatexLeftOut(cursor);
}

}  // namespace oq
