#pragma once

// Checks of rows aligned at marks: where the node after each row's last mark puts its first glyph.
#include "editor/document/GroupNode.h"
#include "editor/document/SymbolRunNode.h"
#include "editor/editing/Editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace oq::test {

// The bytes of a file; empty when it cannot be read.
inline std::vector<uint8_t> ReadFontFile(const std::string &path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The absolute pen x of the first glyph of the first run (in document order) at or under the node;
// NaN when there is none.
inline float FirstGlyphPenX(const MathNode *node)
{
    for (const MathNode *n = node; n != nullptr;)
    {
        if (const auto *run = dynamic_cast<const SymbolRunNode *>(n); run != nullptr && run->GetGlyphCount() > 0)
            return run->absolutePosition.x + run->GetGlyphPositions()[0];
        if (n->GetFirstMathSubnode() != nullptr)
        {
            n = n->GetFirstMathSubnode();
            continue;
        }
        while (n != node && n->GetNextMathNode() == nullptr) n = n->GetSuperMathNode();
        if (n == node) break;
        n = n->GetNextMathNode();
    }
    return std::numeric_limits<float>::quiet_NaN();
}

// Per row of the group that holds a mark, the first-glyph x of the node after the row's last mark.
inline std::vector<float> FollowerPositions(const GroupNode *group)
{
    std::vector<float> positions;
    const MathNode *lastMark = nullptr;
    auto take = [&]() {
        if (lastMark != nullptr) positions.push_back(FirstGlyphPenX(lastMark->GetNextMathNode()));
        lastMark = nullptr;
    };
    for (const MathNode *n = group->GetFirstMathSubnode(); n != nullptr; n = n->GetNextMathNode())
    {
        if (n->GetKind() == kRowBeginKind) take();
        else if (n->GetKind() == kAlignmentMarkKind) lastMark = n;
    }
    take();
    return positions;
}

// Rows line up to this, in points.
inline constexpr float kAlignedRowTolerance = 0.01F;

// The group has the rows, each with a mark, and every row's follower stands at the first row's x.
inline void ExpectFollowersLinedUp(const GroupNode *group, int32_t rows)
{
    ASSERT_NE(group, nullptr);
    std::vector<float> x = FollowerPositions(group);
    ASSERT_EQ(int32_t(x.size()), rows);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], x[0], kAlignedRowTolerance) << "row " << i;
}

// The equation's main group (the first group of role 0 at the top level), or null.
inline const GroupNode *FindMainGroup(Editor *editor)
{
    KettricStructure *root = editor->document.GetRootStructure();
    for (KettricStructure *s = root->GetFirstSubnodeStructure(); s != nullptr; s = s->GetNextStructure())
    {
        const auto *group = dynamic_cast<const GroupNode *>(MathNode::FromStructure(s));
        if (group != nullptr && group->role == 0) return group;
    }
    return nullptr;
}

}  // namespace oq::test
