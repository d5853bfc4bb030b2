// The node text form and the "X" link block: exact text, reader errors and the round trip.
#include "support/DocumentTestKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace oq {
namespace {

using test::TestContainerNode;
using test::ResultText;
using test::TestDocument;
using test::TestDrawingNode;
using test::TestLeafNode;

// Builds a run of n tab characters; the callers here only pass depths of zero or more.
std::string Tabs(int n)
{
    return std::string(size_t(n), '\t');
}

// Indentation stops at kMaxIndentation tabs.
std::string WrittenTabs(int n)
{
    // The tab count is clamped at kMaxIndentation, so lines nested deeper keep the limit's
    // indentation. The depth-17 case expects sixteen tabs on its innermost leaf.
    return Tabs(std::min(n, int(kMaxIndentation)));
}

// Containers nested to the depth, a leaf at the bottom, as written.
std::string NestedText(int depth)
{
    // Builds the exact layout the writer produces: each container's name and its opening brace go
    // on their own lines at the same indentation, the leaf goes on one line, and the closing
    // braces unwind in reverse.
    std::string text;
    // Level d opens with "Gr" and "{", both indented d tabs after clamping.
    for (int d = 0; d < depth; ++d) text += WrittenTabs(d) + "Gr\n" + WrittenTabs(d) + "{\n";
    // The leaf sits one level below its innermost container. A depth of 0 gives just "Lf {}\n".
    text += WrittenTabs(depth) + "Lf {}\n";
    // Closes from the innermost level outward. For example, depth 2 yields
    // "Gr\n{\n\tGr\n\t{\n\t\tLf {}\n\t}\n}\n".
    for (int d = depth - 1; d >= 0; --d) text += WrittenTabs(d) + "}\n";
    return text;
}

// Texts that read and then write as given.
TEST(NodeText, ExactText)
{
    // The same text serves as both input and expected output, so the clamped indentation must
    // survive a read and a write unchanged.
    const std::string deep = NestedText(17);
    struct Case
    {
        const char *what;
        std::string input;
        std::string output;
    } cases[] = {
        {"defaults write no parentheses", "Lf () {} Gr {}", "Lf {}\nGr\n{\n}\n"},
        {"depth 17: sixteen tabs, no more", deep, deep},
        {"a name only with incoming links", "Lf $a {} Gr $g { Lf $b {} }", "Lf {}\nGr\n{\n\tLf {}\n}\n"},
        {"leaf and container shapes", "Gr (n=2) { Lf (n=1) {} Gr { } }", "Gr (n=2)\n{\n\tLf (n=1) {}\n\tGr\n\t{\n\t}\n}\n"},
        {"every value format",
         "Lf (n=-7,s=3,k='axis',co=0xFF00FF00,t) {} Lf (k=0x00000001,s=1.5e-5) {}",
         "Lf (n=-7,s=3.0,k='axis',co=0xFF00FF00,t) {}\nLf (s=1.5e-5,k=1) {}\n"},
        {"a false flag and zero values are left out", "Lf (t=false,s=0,co=0,k=0) {}", "Lf {}\n"},
        {"a non-finite property reads as absent", "Lf (s=0x7FC00000,n=1) {} Lf (s=-0xFF800000) {}",
         "Lf (n=1) {}\nLf {}\n"},
        {"an X with two links to one node",
         "Lf $a {} Dr { X { ref{$a,$a} u32{'lmnl',0} i32{0,1} } }",
         "Lf $_0 {}\nDr\n{\n\tX\n\t{\n\t\tref{$_0,$_0}\n\t\tu32{'lmnl',0}\n\t\ti32{0,1}\n\t}\n}\n"},
        {"the f line only when a value is not 0",
         "Lf $a {} Dr { X { ref{$a,$a} u32{0,0} i32{0,0} f{0,0} } } Dr { X { ref{$a,$a} u32{0,0} i32{0,0} f{0,0.5} } }",
         "Lf $_0 {}\nDr\n{\n\tX\n\t{\n\t\tref{$_0,$_0}\n\t\tu32{0,0}\n\t\ti32{0,0}\n\t}\n}\n"
         "Dr\n{\n\tX\n\t{\n\t\tref{$_0,$_0}\n\t\tu32{0,0}\n\t\ti32{0,0}\n\t\tf{0.0,0.5}\n\t}\n}\n"},
        {"a non-finite link value reads as absent",
         "Lf $a {} Dr { X { ref{$a} u32{0} i32{0} f{0x7F800000} } }",
         "Lf $_0 {}\nDr\n{\n\tX\n\t{\n\t\tref{$_0}\n\t\tu32{0}\n\t\ti32{0}\n\t}\n}\n"},
        {"links inside a nested container, unknown structures skipped",
         "Gr { Gr { Lf $x {} } Zz { Lf {} } X { ref{$x} u32{-1} i32{3} } }",
         "Gr\n{\n\tGr\n\t{\n\t\tLf $_0 {}\n\t}\n\tX\n\t{\n\t\tref{$_0}\n\t\tu32{-1}\n\t\ti32{3}\n\t}\n}\n"},
    };
    for (const Case &c : cases)
    {
        TestDocument document;
        // The result codes are compared as text, so a failure prints a readable code. The ASSERT
        // stops the test before the writer runs on a half-read document.
        ASSERT_EQ(ResultText(document.ParseAndResolve(c.input.c_str())), "0") << c.what;
        // As the cases show, user names are dropped unless a node has incoming links, and then the
        // node is renamed $_0. False flags, zero values and defaults are left out.
        EXPECT_EQ(document.WriteText(), c.output) << c.what;
    }
}

// Non-finite values are written as bit patterns (never "INF" or "NAN") and read back as absent.
TEST(NodeText, NonFiniteValuesWrittenAsBitPatterns)
{
    TestDocument document;
    // A numeric result of 0 means that reading and resolving succeeded.
    ASSERT_EQ(document.ParseAndResolve("Lf $a {} Dr { X { ref{$a,$a} u32{0,0} i32{0,0} } }"), 0u);
    // The cast depends on label 0 finding the leaf, which is the first node in the text.
    auto *leaf = static_cast<TestLeafNode *>(document.FindLabel(0));
    // A negative infinity has to be written as its bit pattern 0xFF800000, not as a decimal.
    leaf->size = -__builtin_inff();
    // The leaf's first incoming link comes from the first ref entry. Its NaN value is written as
    // 0x7FC00000. The second link keeps 2.0 in decimal, and the f line appears because one value
    // is not 0.
    NodeLink *link = leaf->GetFirstIncomingLink();
    link->value = __builtin_nanf("");
    link->GetNextIncomingLink()->value = 2.0f;
    std::string text = document.WriteText();
    EXPECT_EQ(text, "Lf $_0 (s=0xFF800000) {}\nDr\n{\n\tX\n\t{\n\t\tref{$_0,$_0}\n\t\tu32{0,0}\n\t\ti32{0,0}\n"
                    "\t\tf{0x7FC00000,2.0}\n\t}\n}\n");

    TestDocument reread;
    ASSERT_EQ(reread.ParseAndResolve(text.c_str()), 0u);
    auto *readLeaf = static_cast<TestLeafNode *>(reread.FindLabel(0));
    // Reading the bit patterns back gives absent values, so the size and the first link's value
    // are 0. Only the finite 2.0 survives.
    EXPECT_EQ(readLeaf->size, 0.0f);
    NodeLink *readLink = readLeaf->GetFirstIncomingLink();
    ASSERT_NE(readLink, nullptr);
    EXPECT_EQ(readLink->value, 0.0f);
    EXPECT_EQ(readLink->GetNextIncomingLink()->value, 2.0f);
}

// Refused substructures fail the parse; after a read no "X" stays in the tree.
TEST(NodeText, ReaderStructure)
{
    struct Case
    {
        const char *text;
        KettricResult result;
    } cases[] = {
        {"Lf { Gr {} }", kResultInvalidStructure},
        {"Lf { Zz {} }", 0},
        {"Dr { Lf {} }", kResultInvalidStructure},
        {"Lf $a {} Lf { X { ref{$a} u32{0} i32{0} } }", kResultInvalidStructure},
        {"X { ref{$a} u32{0} i32{0} }", kResultInvalidStructure},
        {"Lf { u32{1} }", kResultInvalidStructure},
    };
    // Each text is read into a fresh document, so names from one case cannot resolve in another.
    for (const auto &c : cases)
    {
        TestDocument document;
        EXPECT_EQ(ResultText(document.ParseAndResolve(c.text)), ResultText(c.result)) << c.text;
    }

    TestDocument document;
    // The X inside Gr links the Gr to the top-level leaf. The two leaves around the X stay in the
    // container.
    ASSERT_EQ(document.ParseAndResolve("Lf $a {} Gr { Lf {} X { ref{$a} u32{0} i32{0} } Lf {} }"), 0u);
    // The Gr is the root's last subnode because Lf $a comes before it.
    DocumentNode *group = DocumentNode::FromStructure(document.GetRootStructure()->GetLastSubnodeStructure());
    ASSERT_NE(group, nullptr);
    // After a successful read, no connection-type substructure is left under the container.
    EXPECT_EQ(group->GetFirstSubstructure(kConnectionStructureType), nullptr);
    // The count is 2: only the two leaves remain, and the consumed X is not counted.
    EXPECT_EQ(group->GetSubnodeCount(), 2);
    ASSERT_NE(group->GetFirstOutgoingLink(), nullptr);
    // The link's target is the leaf found by label 0.
    EXPECT_EQ(group->GetFirstOutgoingLink()->GetTarget(), document.FindLabel(0));
}

// Every failure of the "X" reader, and references that name something other than a node.
TEST(NodeText, LinkBlockReaderErrors)
{
    // Defines targets of many sorts: two leaves, a D block whose named parts have several kinds, a
    // named u32 list and a top-level container. The cases show that only the top-level nodes $a,
    // $b and $g are accepted as link targets.
    const char *prefix = "Lf $a {} Lf $b {} D $d { F %f {} M %m {} P %p {} V %v {} u32 %l {1} Dr %n {} Gr %g {} } "
                         "u32 $list {1} Gr $g {} ";
    // A named "X" that resolves after the one under test.
    const char *suffix = " Gr { X $x { ref{$a} u32{0} i32{0} } }";
    struct Case
    {
        const char *block;
        KettricResult result;
    } cases[] = {
        {"X {}", kResultMissingSubstructure},
        {"X { u32{0} i32{0} }", kResultMissingSubstructure},
        {"X { ref{$a} i32{0} }", kResultMissingSubstructure},
        {"X { ref{$a} u32{0} }", kResultMissingSubstructure},
        {"X { ref{$a} ref{$a} u32{0} i32{0} }", kResultExtraSubstructure},
        {"X { ref{$a} u32{0} u32{0} i32{0} }", kResultExtraSubstructure},
        {"X { ref{$a} u32{0} i32{0} i32{0} }", kResultExtraSubstructure},
        {"X { ref{$a} u32{0} i32{0} f{0} f{0} }", kResultExtraSubstructure},
        {"X { ref{} u32{} i32{} }", kResultInvalidDataFormat},
        {"X { ref{$a} u32{0} i32{0,1} }", kResultInvalidDataFormat},
        {"X { ref{$a} u32{0,0} i32{0} }", kResultInvalidDataFormat},
        {"X { ref{$a} u32{0} i32{0} f{0,1} }", kResultInvalidDataFormat},
        {"X { ref{$a} u32{0} i32{-1} }", kResultInvalidDataFormat},
        {"X { ref{$missing} u32{0} i32{0} }", kResultBadReference},
        {"X { ref{%a} u32{0} i32{0} }", kResultBadReference},
        {"X { ref{$a%b} u32{0} i32{0} }", kResultBadReference},
        {"X { ref{$d} u32{0} i32{0} }", kResultBadReference},
        {"X { ref{$d%f} u32{0} i32{0} }", kResultBadReference},
        {"X { ref{$d%m} u32{0} i32{0} }", kResultBadReference},
        {"X { ref{$d%p} u32{0} i32{0} }", kResultBadReference},
        {"X { ref{$d%v} u32{0} i32{0} }", kResultBadReference},
        {"X { ref{$d%l} u32{0} i32{0} }", kResultBadReference},
        // Nodes inside a block are not written with the document: a link to one would not read back.
        {"X { ref{$d%n} u32{0} i32{0} }", kResultBadReference},
        {"X { ref{$d%g} u32{0} i32{0} }", kResultBadReference},
        {"X { ref{$list} u32{0} i32{0} }", kResultBadReference},
        {"X { ref{$x} u32{0} i32{0} }", kResultBadReference},
        {"X { ref{$a,$missing} u32{0,0} i32{0,0} }", kResultBadReference},
        {"X { s{\"a\"} }", kResultInvalidStructure},
        {"X { i16{1} }", kResultInvalidStructure},
        {"X { Lf {} }", kResultInvalidStructure},
        {"X { ref{$a,$b,$a} u32{0,1,2} i32{0,0,0} }", 0},
        {"X { ref{$g} u32{0} i32{0} f{-0.25} }", 0},
    };
    for (const auto &c : cases)
    {
        // Each block goes inside Dr (n=9), between the prefix and the suffix, so its references
        // can resolve against names defined both before it and after it.
        std::string text = std::string(prefix) + "Dr (n=9) { " + c.block + " }" + suffix;
        TestDocument document;
        EXPECT_EQ(ResultText(document.ParseAndResolve(text.c_str())), ResultText(c.result)) << c.block;
    }

    // One node named twice makes two links; a failing block keeps the links made before it.
    TestDocument document;
    // Three ref entries, with u32 and i32 lists of the same length giving one value per link.
    ASSERT_EQ(document.ParseAndResolve("Lf $a {} Lf $b {} Dr (n=9) { X { ref{$a,$b,$a} u32{1,2,3} i32{4,5,6} } }"), 0u);
    // Label 9 comes from the drawing's (n=9) property.
    DocumentNode *drawing = document.FindLabel(9);
    std::string links;
    // Walks the drawing's outgoing links in the order they were made.
    for (NodeLink *link = drawing->GetFirstOutgoingLink(); link != nullptr; link = link->GetNextOutgoingLink())
    {
        // Records each link's target name, its anchorKind (taken from u32) and its anchorIndex
        // (taken from i32).
        links += std::string(link->GetTarget()->GetStructureName()) + ":" + std::to_string(link->anchorKind) + "," +
                 std::to_string(link->anchorIndex) + " ";
    }
    // The links follow the ref order, and the repeated $a makes a separate link each time. For
    // example, the third entry pairs $a with u32 3 and i32 6.
    EXPECT_EQ(links, "a:1,4 b:2,5 a:3,6 ");

    TestDocument failing;
    // $c names nothing, so the third reference fails with a bad-reference result, cast here
    // because the call returns a uint32_t.
    ASSERT_EQ(failing.ParseAndResolve("Lf $a {} Dr (n=9) { X { ref{$a,$a,$c} u32{0,0,0} i32{0,0,0} } }"),
              uint32_t(kResultBadReference));
    // The document failed; what it holds until it goes is still sound.
    DocumentNode *failed = failing.FindLabel(9);
    ASSERT_NE(failed, nullptr);
    // The two links made before the failing reference remain.
    EXPECT_EQ(failed->GetOutgoingEdgeList().GetListElementCount(), 2);
    // Unlike a successful read, a failed one leaves the X block in the tree.
    EXPECT_NE(failed->GetFirstSubstructure(kConnectionStructureType), nullptr);
}

// Random trees with random links, cycles included: written, read and written again, byte-identical.
TEST(NodeText, RoundTripOfRandomTrees)
{
    // The fixed seed makes all 300 rounds identical on every run, so a failing text can be
    // reproduced.
    std::mt19937 random(31);
    for (int round = 0; round < 300; ++round)
    {
        TestDocument document;
        KettricRoot *root = document.GetRootStructure();
        std::vector<DocumentNode *> nodes;
        std::vector<DocumentNode *> sources;
        // Each tree holds between 1 and 40 nodes.
        int32_t count = 1 + int32_t(random() % 40);
        for (int32_t i = 0; i < count; ++i)
        {
            // Containers and drawings at the top, leaves and containers below a random container.
            std::vector<DocumentNode *> containers;
            for (DocumentNode *node : nodes)
            {
                // The list of containers is rebuilt at every step, so a container added earlier
                // can take children at once.
                if (node->GetKind() == 'grup') containers.push_back(node);
            }
            uint32_t choice = random() % 4;
            DocumentNode *node;
            KettricStructure *super = root;
            // A top-level drawing or container is made for choice 0, or when no container exists
            // yet, so the first node always goes at the top.
            if (choice == 0 || containers.empty())
            {
                node = (random() % 2 == 0) ? static_cast<DocumentNode *>(new TestDrawingNode)
                                           : static_cast<DocumentNode *>(new TestContainerNode);
            }
            else
            {
                // Otherwise the node goes under a random existing container: choice 1 makes a
                // container, and choices 2 and 3 make a leaf.
                super = containers[random() % containers.size()];
                if (choice == 1)
                {
                    node = new TestContainerNode;
                }
                else
                {
                    auto *leaf = new TestLeafNode;
                    // Random bits give the size. Values that are not normal become 0, because
                    // non-finite values read back as absent and would change the second text. Half
                    // of the other values are also set to 0, so the text holds both absent and
                    // present sizes.
                    uint32_t bits = random();
                    std::memcpy(&leaf->size, &bits, 4);
                    if (!std::isnormal(leaf->size) || random() % 2 == 0) leaf->size = 0.0f;
                    // The kind and the color are each 0 half the time, which exercises the rule
                    // that zero values are left out.
                    leaf->kind = (random() % 2 == 0) ? uint32_t(random()) : 0u;
                    leaf->color = (random() % 2 == 0) ? uint32_t(random()) : 0u;
                    leaf->flag = random() % 2 == 0;
                    node = leaf;
                }
            }
            // Labels are -1, 0 or 1.
            static_cast<test::TestNode *>(node)->label = int32_t(random() % 3) - 1;
            super->AppendSubnode(node);
            nodes.push_back(node);
            // Only non-leaves become link sources, since the reader refuses an X under a leaf.
            if (node->GetKind() != 'leaf') sources.push_back(node);
        }
        for (DocumentNode *source : sources)
        {
            // Each source gets 0 to 3 links. A target can be any node, including the source itself
            // or one of its ancestors, which gives cycles.
            int32_t links = int32_t(random() % 4);
            for (int32_t k = 0; k < links; ++k)
            {
                DocumentNode *target = nodes[random() % nodes.size()];
                float value = 0.0f;
                // One link in three gets a random normal value, and the others keep 0. Values that
                // are not normal become 0.5 so they still write as a present value.
                if (random() % 3 == 0)
                {
                    uint32_t bits = random();
                    std::memcpy(&value, &bits, 4);
                    if (!std::isnormal(value)) value = 0.5f;
                }
                uint32_t kind = (random() % 2 == 0) ? uint32_t(random()) : 'axis';
                // The new link is not kept in a variable; it is reached later only through its
                // source and target.
                new NodeLink(source, target, kind, int32_t(random() % 1000), value);
            }
        }

        // The first text comes from the hand-built tree and the second from reading that text
        // back. Equal texts show that names, labels, values and links all survive the round trip.
        std::string first = document.WriteText();
        TestDocument reread;
        // On failure, the message prints the text that failed to read.
        ASSERT_EQ(ResultText(reread.ParseAndResolve(first.c_str())), "0") << first;
        std::string second = reread.WriteText();
        ASSERT_EQ(first, second);
    }
}

}  // namespace
}  // namespace oq
