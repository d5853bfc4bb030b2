#pragma once

// The caret walk: every caret stop of a group in document order, and the walks of the Left and
// Right keys over them with their checks.
#include "EditorHarness.h"
#include "KeyPress.h"
#include "NodeLabels.h"
#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/platform/VirtualKeys.h"

#include <string>
#include <vector>

namespace oq::test {

// Every caret stop of the container in document order: row starts, the boundary after each
// character of a run, and a structure's slot groups in slot order followed by its own end.
inline void CollectStops(MathNode *container, std::vector<CaretPosition> *stops)
{
    for (MathNode *node = container->GetFirstMathSubnode(); node != nullptr; node = node->GetNextMathNode())
    {
        if (node->GetKind() == kRowBeginKind)
        {
            stops->push_back({node, 0});
            continue;
        }
        if (node->GetKind() == kSymbolRunKind)
        {
            const TextString &text = static_cast<SymbolRunNode *>(node)->text;
            for (int32_t i = 1; i <= text.GetLength(); ++i)
            {
                if (i == text.GetLength() || (uint8_t(text.GetText()[i]) & 0xC0) != 0x80) stops->push_back({node, i});
            }
            continue;
        }
        for (GroupNode *slot = node->GetFirstGroup(); slot != nullptr; slot = node->GetNextGroup(slot))
        {
            CollectStops(slot, stops);
        }
        stops->push_back({node, node->GetEndIndex()});
    }
}

inline std::string Describe(const std::vector<CaretPosition> &stops)
{
    std::string text;
    for (const CaretPosition &stop : stops) text += DescribePosition(stop) + " ";
    return text;
}

// Whether the index of a run position falls on a character boundary.
inline bool OnBoundary(const CaretPosition &position)
{
    if (position.node == nullptr || position.node->GetKind() != kSymbolRunKind) return true;
    const TextString &text = static_cast<SymbolRunNode *>(position.node)->text;
    if (position.index < 0 || position.index > text.GetLength()) return false;
    return position.index == text.GetLength() || (uint8_t(text.GetText()[position.index]) & 0xC0) != 0x80;
}

// Walks with one arrow until it reports no change: the caret's positions. A position that is not a
// collapsed caret on a character boundary goes into the findings.
inline std::vector<CaretPosition> Walk(Editor *editor, int32_t key, const std::vector<CaretPosition> &expected,
                                       std::string *findings)
{
    std::vector<CaretPosition> visited{editor->document.selection.start};
    for (size_t guard = 0; guard < expected.size() + 2 && PressKey(editor, key); ++guard)
    {
        const Selection &selection = editor->document.selection;
        if (selection.start.node != selection.end.node || selection.start.index != selection.end.index)
            *findings += "the walk left a range at " + DescribePosition(selection.start) + "\n";
        if (!OnBoundary(selection.start)) *findings += "the walk stopped inside a character at " + DescribePosition(selection.start) + "\n";
        visited.push_back(selection.start);
    }
    return visited;
}

// The stops Right visits: all of them except those inside a run's first cluster, which Right
// enters after the whole cluster (a base character with its combining marks).
inline std::vector<CaretPosition> RightStops(const std::vector<CaretPosition> &stops)
{
    std::vector<CaretPosition> kept;
    for (const CaretPosition &stop : stops)
    {
        if (stop.node->GetKind() == kSymbolRunKind && stop.index > 0 && stop.index < stop.node->GetFirstStepIndex()) continue;
        kept.push_back(stop);
    }
    return kept;
}

// The walk over the main group of a laid-out document: Right from its first stop visits the stops
// (the first clusters of runs entered whole), Left from its last stop every stop in reverse. What
// differs goes out; the selection and the object selection are put back. An open drop-down, which
// would take the keys, is closed first.
inline std::string CaretWalkFindings(Editor *editor)
{
    static_cast<void>(editor->CloseDropDown());
    const Selection saved = editor->document.selection;
    std::vector<DocumentNode *> objects;
    for (int32_t i = 0; i < editor->document.objectSelection.GetElementCount(); ++i)
        objects.push_back(editor->document.objectSelection[i]);
    editor->document.objectSelection.SetElementCount(0);
    std::vector<CaretPosition> expected;
    CollectStops(editor->document.GetMainGroup(), &expected);
    std::string findings;
    if (expected.empty()) return "the main group has no caret stop\n";
    editor->SetSelection(expected.front(), expected.front());
    std::vector<CaretPosition> right = Walk(editor, kKeyRight, expected, &findings);
    if (Describe(right) != Describe(RightStops(expected)))
        findings += "Right walked " + Describe(right) + "\ninstead of " + Describe(RightStops(expected)) + "\n";
    editor->SetSelection(expected.back(), expected.back());
    std::vector<CaretPosition> left = Walk(editor, kKeyLeft, expected, &findings);
    std::vector<CaretPosition> reversed(expected.rbegin(), expected.rend());
    if (Describe(left) != Describe(reversed))
        findings += "Left walked " + Describe(left) + "\ninstead of " + Describe(reversed) + "\n";
    editor->SetSelection(saved.start, saved.end);
    for (DocumentNode *object : objects) editor->document.objectSelection.AddElement(object);
    return findings;
}

}  // namespace oq::test
