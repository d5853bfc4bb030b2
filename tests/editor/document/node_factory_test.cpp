// The equation document's factory: the kinds of the library without any call, test kinds put in
// place and replaced. One test only: it needs a process in which nothing registered "Ln" before.
#include "editor/document/EquationDocument.h"
#include "editor/document/NodeFactory.h"
#include "support/DocumentTestKinds.h"

#include <gtest/gtest.h>

namespace oq {
namespace {

TEST(NodeFactory, RegistrationsInOrder)
{
    EquationDocument document;
    ASSERT_EQ(document.ParseAndResolve("Gr { Bg {} Al {} } Ln { }"), 0u);
    EXPECT_EQ(dynamic_cast<GroupNode *>(document.GetRootStructure()->GetFirstSubnodeStructure()), document.GetMainGroup());
    // The unknown "Ln" was parsed and dropped.
    EXPECT_EQ(document.GetRootStructure()->GetSubnodeCount(), 1);

    RegisterNodeKind("Ln", []() -> KettricStructure * { return new test::TestDrawingNode("Ln"); });
    ASSERT_EQ(document.ParseAndResolve("Gr { Bg {} } Ln (n=7) { }"), 0u);
    auto *line = dynamic_cast<test::TestDrawingNode *>(document.GetRootStructure()->GetLastSubnodeStructure());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->label, 7);

    // A second registration replaces the first.
    RegisterNodeKind("Ln", []() -> KettricStructure * { return new test::TestDrawingNode("Lx"); });
    ASSERT_EQ(document.ParseAndResolve("Gr { Bg {} } Ln { }"), 0u);
    line = dynamic_cast<test::TestDrawingNode *>(document.GetRootStructure()->GetLastSubnodeStructure());
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->identifier, "Lx");
}

// A kind's identifier matches whole: seven bytes at most, neither a prefix nor a longer name finds it.
TEST(NodeFactory, IdentifiersMatchWhole)
{
    RegisterNodeKind("Lnabcde", []() -> KettricStructure * { return new test::TestDrawingNode("Lnabcde"); });
    RegisterNodeKind("Lnabcdef", []() -> KettricStructure * { return new test::TestDrawingNode("Lnabcdef"); });
    const struct
    {
        const char *text;
        const char *made;  // the identifier of the node made, or null when the node is dropped
    } cases[] = {
        {"Gr { Bg {} } Lnabcde { }", "Lnabcde"},
        {"Gr { Bg {} } Lnabcdef { }", nullptr},
        {"Gr { Bg {} } Lnabcdefg { }", nullptr},
        {"Gr { Bg {} } Lnabcd { }", nullptr},
        {"Gr { Bg {} } G { }", nullptr},
    };
    for (const auto &entry : cases)
    {
        EquationDocument document;
        ASSERT_EQ(document.ParseAndResolve(entry.text), 0u) << entry.text;
        auto *node = dynamic_cast<test::TestDrawingNode *>(document.GetRootStructure()->GetLastSubnodeStructure());
        if (entry.made == nullptr)
        {
            EXPECT_EQ(document.GetRootStructure()->GetSubnodeCount(), 1) << entry.text;
            continue;
        }
        ASSERT_NE(node, nullptr) << entry.text;
        EXPECT_STREQ(node->identifier, entry.made);
    }
}

}  // namespace
}  // namespace oq
