// The equation object's own shape in Word and PowerPoint documents: the three-part test and the
// search orders, with every object handed out released.
#include "OfficeFakes.h"
#include "editor/app/ContainerShapes.h"

#include <gtest/gtest.h>

namespace oq {
namespace {

using test::FakeShapeData;
using test::ShapeData;

// An automation object that only has an identity.
class FakeAutomationObject final : public test::CountedFake<PowerPointText>
{
public:
    ComResult GetFontSize(float *) override { return ComResult::kNotImplemented; }
};

class ContainerShapes : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ours->Release();
        other->Release();
        EXPECT_EQ(test::FakeMathObjectCount(), 0) << "objects not released";
    }
    ShapeData Shape(OleUnknown *object, int32_t type = kWordEmbeddedShapeType,
                    std::u16string progId = u"OrlendoQuist.Equation.1")
    {
        auto shape = std::make_shared<FakeShapeData>();
        shape->type = type;
        shape->progId = std::move(progId);
        shape->object = object;
        return shape;
    }
    // The shape found in the document, or null; the found shape's reference released.
    FakeShapeData *FindWord(test::FakeWordData &data, int32_t story)
    {
        auto *document = new test::FakeWordDocument(&data);
        WordInlineShape *found = FindWordShape(document, story, ours);
        document->Release();
        if (found == nullptr) return nullptr;
        FakeShapeData *shape = static_cast<test::FakeWordShape *>(found)->data.get();
        found->Release();
        return shape;
    }

    FakeAutomationObject *ours = new FakeAutomationObject();
    FakeAutomationObject *other = new FakeAutomationObject();
};

TEST_F(ContainerShapes, OnlyTheObjectsOwnEmbeddedShapeIsTaken)
{
    struct Case
    {
        const char *what;
        int32_t type;
        std::u16string progId;
        bool oursObject;
        bool own;
    };
    const Case cases[] = {
        {"ours", kWordEmbeddedShapeType, u"OrlendoQuist.Equation.1", true, true},
        {"prefix only", kWordEmbeddedShapeType, u"OrlendoQuist.", true, true},
        {"wrong type", 3, u"OrlendoQuist.Equation.1", true, false},
        {"other case", kWordEmbeddedShapeType, u"orlendoquist.Equation.1", true, false},
        {"another product", kWordEmbeddedShapeType, u"Equation.3", true, false},
        {"a second equation of ours", kWordEmbeddedShapeType, u"OrlendoQuist.Equation.1", false, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        auto *shape = new test::FakeWordShape(Shape(c.oursObject ? ours : other, c.type, c.progId));
        EXPECT_EQ(IsOwnShape(shape, kWordEmbeddedShapeType, ours), c.own);
        shape->Release();
    }
    auto *missing = new test::FakeWordShape(Shape(nullptr));
    EXPECT_FALSE(IsOwnShape(missing, kWordEmbeddedShapeType, ours));
    missing->Release();
}

TEST_F(ContainerShapes, WordIsSearchedSelectionRangeRememberedStoryThenOthers)
{
    ShapeData inSelection = Shape(ours);
    ShapeData beforeCaret = Shape(ours);
    ShapeData inStory2 = Shape(ours);
    ShapeData inStory1 = Shape(ours);
    ShapeData foreign = Shape(other);
    test::FakeWordData data;
    data.unitStart = 4;
    data.start = 17;
    data.selected = {foreign, inSelection};
    data.beforeSelection = {beforeCaret};
    data.stories = {{inStory1}, {inStory2}};
    EXPECT_EQ(FindWord(data, 2), inSelection.get());
    data.selected = {foreign};
    EXPECT_EQ(FindWord(data, 2), beforeCaret.get());
    ASSERT_FALSE(data.ranges.empty());
    EXPECT_EQ(data.ranges.back(), std::make_pair(4, 17));
    data.beforeSelection = {};
    EXPECT_EQ(FindWord(data, 2), inStory2.get());
    EXPECT_EQ(FindWord(data, 0), inStory1.get());
    data.stories = {{foreign}, {inStory2}};
    EXPECT_EQ(FindWord(data, 1), inStory2.get());
    data.stories = {{foreign}};
    EXPECT_EQ(FindWord(data, 1), nullptr);
}

TEST_F(ContainerShapes, PowerPointTakesAShapeSelectionBeforeTheSlides)
{
    ShapeData selected = Shape(ours, kPowerPointEmbeddedShapeType);
    ShapeData onSlide = Shape(ours, kPowerPointEmbeddedShapeType);
    ShapeData wrongType = Shape(ours, kWordEmbeddedShapeType);
    test::FakePresentationData data;
    data.slides = {{wrongType}, {onSlide}};
    auto find = [&] {
        auto *presentation = new test::FakePresentation(&data);
        PowerPointShape *found = FindPowerPointShape(presentation, ours);
        presentation->Release();
        FakeShapeData *shape = found != nullptr ? static_cast<test::FakePowerPointShape *>(found)->data.get() : nullptr;
        if (found != nullptr) found->Release();
        return shape;
    };
    // View types 1 and 9 with a shape selection; a text selection (3) or another view are passed over.
    data.windows = {{5, 2, {selected}}, {1, 3, {selected}}, {9, 2, {selected}}};
    EXPECT_EQ(find(), selected.get());
    data.windows = {{1, 2, {}}, {9, 2, {selected}}};
    EXPECT_EQ(find(), onSlide.get());
    data.windows = {};
    EXPECT_EQ(find(), onSlide.get());
    data.slides = {{wrongType}};
    EXPECT_EQ(find(), nullptr);
}

}  // namespace
}  // namespace oq
