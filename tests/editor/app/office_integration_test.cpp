// The equation object's own shape in Word and PowerPoint documents: the three-part test and the
// search orders, with every object handed out released.
#include "EmbeddedObjectFixture.h"
#include "OfficeFakes.h"
#include "editor/app/ContainerShapes.h"
#include "editor/document/GroupNode.h"

#include <gtest/gtest.h>

namespace oq {
namespace {

using test::FakeShapeData;
using test::ShapeData;

constexpr const char *kDeepText = "Gr { Bg {} Br { Gr { Bg {} Fx (w=6,t=30,b=-12) {} } } }\n";

// An automation object that only has an identity.
class FakeAutomationObject final : public test::CountedFake<PowerPointText>
{
public:
    // This fake only reports "not implemented", so it serves as an object whose identity the
    // searches compare. A shape holding other is never taken for ours.
    ComResult GetFontSize(float *) override { return ComResult::kNotImplemented; }
};

class ContainerShapes : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The fixture's two fakes are released last. A zero FakeMathObjectCount then shows that
        // every fake the code under test was handed or looked up has also been released.
        ours->Release();
        other->Release();
        EXPECT_EQ(test::FakeMathObjectCount(), 0) << "objects not released";
    }
    // With the defaults and ours as the object, the built shape passes IsOwnShape. Each argument
    // lets a case break one of the three conditions.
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
        // The test holds the one reference FindWordShape handed out and releases it. The data
        // pointer stays valid afterwards because the caller's ShapeData still shares it.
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
    // "prefix only" is taken while "other case" is not, so the progId check is a case-sensitive
    // test of its leading part. The type and the object's identity must match as well.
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
    // A shape with no object is never taken, even with the right type and progId.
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
    // unitStart and start bound the range before the caret. The search records (4, 17) when it
    // asks for shapes there.
    data.unitStart = 4;
    data.start = 17;
    data.selected = {foreign, inSelection};
    data.beforeSelection = {beforeCaret};
    data.stories = {{inStory1}, {inStory2}};
    // foreign comes first in the selection but is skipped, so the match is the second selected
    // shape.
    EXPECT_EQ(FindWord(data, 2), inSelection.get());
    data.selected = {foreign};
    EXPECT_EQ(FindWord(data, 2), beforeCaret.get());
    ASSERT_FALSE(data.ranges.empty());
    EXPECT_EQ(data.ranges.back(), std::make_pair(4, 17));
    data.beforeSelection = {};
    // With nothing before the caret, story 2, which is the second list in stories, is searched
    // first. Story 0 remembers none, so the first list answers.
    EXPECT_EQ(FindWord(data, 2), inStory2.get());
    EXPECT_EQ(FindWord(data, 0), inStory1.get());
    data.stories = {{foreign}, {inStory2}};
    // The remembered story holds only foreign, so the other stories are searched and the second
    // list gives the match.
    EXPECT_EQ(FindWord(data, 1), inStory2.get());
    data.stories = {{foreign}};
    // No shape of ours is anywhere, so the result is null and no reference is left to release.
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
        // The found shape's reference belongs to the test and is released once its data pointer
        // has been read.
        FakeShapeData *shape = found != nullptr ? static_cast<test::FakePowerPointShape *>(found)->data.get() : nullptr;
        if (found != nullptr) found->Release();
        return shape;
    };
    // View types 1 and 9 with a shape selection; a text selection (3) or another view are passed over.
    data.windows = {{5, 2, {selected}}, {1, 3, {selected}}, {9, 2, {selected}}};
    EXPECT_EQ(find(), selected.get());
    // A shape selection without our shape falls through to the slides, where wrongType's type is
    // skipped.
    data.windows = {{1, 2, {}}, {9, 2, {selected}}};
    EXPECT_EQ(find(), onSlide.get());
    data.windows = {};
    EXPECT_EQ(find(), onSlide.get());
    data.slides = {{wrongType}};
    EXPECT_EQ(find(), nullptr);
}

// The equation object in a Word or PowerPoint container made of the fakes: the new-equation steps,
// the shape looked up at every verb, verb 2 and the presentation's side steps.
class OfficeContainer : public test::EmbeddedObjectFixture
{
protected:
    void SetUp() override
    {
        EmbeddedObjectFixture::SetUp();
        // The object is queried only so that OwnShape can put its identity into a shape.
        ASSERT_EQ(QueryAs(container.object, kDispatchInterface, &dispatch), ComResult::kOk);
        dispatch->Release();  // the container holds the object; only the identity is wanted
        word.text = u"0123456789x";
        // The text is "0123456789x" with the insertion point at 10, so the character after it is
        // x.
        word.start = 10;
    }
    void TearDown() override
    {
        // The object is released before the container fake. The count check after the fixture's
        // teardown shows that the object also let go of every document and shape it looked up.
        container.ReleaseObject();
        ReleaseInterface(office);
        EmbeddedObjectFixture::TearDown();
        EXPECT_EQ(test::FakeMathObjectCount(), 0) << "objects not released";
    }
    void UseWord()
    {
        office = new test::FakeOfficeContainer(kWordDocumentClass, kWordDocumentInterface,
                                               new test::FakeWordDocument(&word));
        // The container's class decides the search. AnotherContainerOrNoShapeChangesNothing shows
        // that another class with the same interface asks nothing.
        container.site->container = office;
    }
    void UsePowerPoint()
    {
        office = new test::FakeOfficeContainer(kPowerPointPresentationClass, kPowerPointPresentationInterface,
                                               new test::FakePresentation(&slides));
        container.site->container = office;
    }
    // A new equation, made before its site is set as containers do.
    void InsertNew()
    {
        ASSERT_EQ(container.persist->InitNew(container.storage), ComResult::kOk);
        // The insertion steps run when the site is set after InitNew.
        // SettingTheSiteAgainRepeatsNoInsertionStep shows that a second SetClientSite repeats none
        // of them.
        ASSERT_EQ(container.object->SetClientSite(container.site), ComResult::kOk);
    }
    ShapeData OwnShape(int32_t type)
    {
        auto shape = std::make_shared<FakeShapeData>();
        shape->type = type;
        shape->object = dispatch;
        return shape;
    }
    float BaseSize() const { return editor->document.design.GetBaseFontSize(); }
    bool Presents()
    {
        StorageMedium medium;
        FormatEtc format = kEmf;
        // A successful EMF rendering stands for one presentation. The medium is released so that
        // nothing stays counted.
        if (container.data->GetData(&format, &medium) != ComResult::kOk) return false;
        ReleaseStorageMedium(&medium);
        return true;
    }

    test::FakeWordData word;
    test::FakePresentationData slides;
    test::FakeOfficeContainer *office = nullptr;
    Dispatch *dispatch = nullptr;
};

// The character after the insertion point decides the space; the size is taken either way.
struct SpaceCase
{
    const char *what;
    std::u16string next;
    // This names the fake call made to fail. The empty string means none fails.
    const char *failing;
    bool spaced;
};

class WordSpace : public OfficeContainer, public ::testing::WithParamInterface<SpaceCase>
{
};

TEST_P(WordSpace, ANewWordEquationTakesTheSizeAndASpaceBeforeALetterOnly)
{
    const SpaceCase &c = GetParam();
    word.text = u"0123456789" + c.next;
    word.fontSize = 14.0F;
    if (*c.failing != 0) word.failing.insert(c.failing);
    UseWord();
    InsertNew();
    EXPECT_EQ(BaseSize(), 14.0F);
    // Only a letter, or the end of the text, gets a space. A comma, a space, a no-break space or a
    // thin space gets none, and a failing text or range call still leaves the space.
    EXPECT_EQ(word.inserted, c.spaced ? std::vector<std::u16string>{u" "} : std::vector<std::u16string>{});
}

INSTANTIATE_TEST_SUITE_P(NextCharacter, WordSpace,
                         ::testing::Values(SpaceCase{"letter", u"x", "", true}, SpaceCase{"comma", u",", "", false},
                                           SpaceCase{"space", u" ", "", false},
                                           SpaceCase{"nobreak", u"\u00A0", "", false},
                                           SpaceCase{"thin", u"\u2009", "", false},
                                           SpaceCase{"textend", u"", "", true},
                                           SpaceCase{"unreadable", u"x", "text", true},
                                           SpaceCase{"norange", u"x", "range", true}),
                         [](const auto &info) { return std::string(info.param.what); });

// Each Word call failing in turn ends only the step that needed it.
struct FailureCase
{
    const char *failing;
    bool sized;
    bool spaced;
    bool offered;  // Office Math asked for at the insertion point
};

class WordFailure : public OfficeContainer, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(WordFailure, EachFailingWordCallEndsOnlyItsStep)
{
    const FailureCase &c = GetParam();
    float before = BaseSize();
    // The size is set 3 above the current one so that a taken size can be told apart from an
    // untaken one.
    word.fontSize = before + 3.0F;
    word.failing.insert(c.failing);
    UseWord();
    InsertNew();
    EXPECT_EQ(BaseSize(), c.sized ? before + 3.0F : before);
    EXPECT_EQ(word.inserted.size(), c.spaced ? 1U : 0U);
    // (10, 10) is the empty range at the insertion point. Asking for it shows that the math zone
    // lookup ran.
    bool offered = std::find(word.ranges.begin(), word.ranges.end(), std::pair(10, 10)) != word.ranges.end();
    EXPECT_EQ(offered, c.offered);
}

// A failing selection stops all three steps. A failing start or end stops the space and the lookup
// but not the size, a failing size stops only the size, and a failing insert stops only the space.
INSTANTIATE_TEST_SUITE_P(Call, WordFailure,
                         ::testing::Values(FailureCase{"selection", false, false, false},
                                           FailureCase{"story", true, true, true},
                                           FailureCase{"size", false, true, true},
                                           FailureCase{"start", true, false, false},
                                           FailureCase{"end", true, false, false},
                                           FailureCase{"insert", true, false, true}),
                         [](const auto &info) { return std::string(info.param.failing); });

// An Office Math zone that converts the letter q.
test::MathData LetterZone()
{
    auto zone = std::make_shared<test::FakeMathData>();
    zone->type = 1;
    auto text = std::make_shared<test::FakeMathFunctionData>();
    text->type = kMathText;
    text->text = u"q";
    zone->functions = {text};
    // One text function holding q means a converted zone leaves q in the stream text.
    return zone;
}

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(OfficeContainer, OfficeMathIsOfferedAtTheInsertionPointThenJustBefore)
{
    word.math[9] = LetterZone();
    UseWord();
    InsertNew();
    // (10, 11) reads the next character, (10, 10) asks at the insertion point, and (9, 9) asks
    // just before it, where the zone is found.
    EXPECT_EQ(word.ranges, (Ranges{{10, 11}, {10, 10}, {9, 9}}));
    EXPECT_NE(StreamTextOf(editor).find("q"), std::string::npos);
}

TEST_F(OfficeContainer, OfficeMathAtTheInsertionPointEndsTheSearch)
{
    word.math[10] = LetterZone();
    word.math[9] = LetterZone();
    UseWord();
    InsertNew();
    // A zone found at 10 ends the search, so (9, 9) is never asked.
    EXPECT_EQ(word.ranges, (Ranges{{10, 11}, {10, 10}}));
    EXPECT_NE(StreamTextOf(editor).find("q"), std::string::npos);
}

TEST_F(OfficeContainer, NoOfficeMathAtTheStartOfTheTextAsksNoNegativeRange)
{
    word.start = 0;
    UseWord();
    InsertNew();
    // At start 0 the position just before would be -1, so that range is skipped.
    EXPECT_EQ(word.ranges, (Ranges{{0, 1}, {0, 0}}));
    EXPECT_EQ(StreamTextOf(editor).find("q"), std::string::npos);
}

// An equation inserted in a footnote (or a header) reads the next character and the Office Math
// of that story at the selection's positions, never the main text's at the same numbers (there a
// letter, then a comma; Office Math at 10).
struct StoryCase
{
    const char *what;
    int32_t story;
    std::u16string next;  // the story's character after the insertion point
    bool spaced;
};

class WordStory : public OfficeContainer, public ::testing::WithParamInterface<StoryCase>
{
};

TEST_P(WordStory, ANewEquationReadsTheStoryThatHoldsTheSelection)
{
    const StoryCase &c = GetParam();
    word.text = u"0123456789x,";
    word.math[10] = LetterZone();
    word.storyNumber = c.story;
    // The main text has x then a comma, with a math zone at 10, while the story's own text decides
    // the space. Here "abcdefghij" is followed by c.next.
    word.storyTexts[c.story].text = u"abcdefghij" + c.next;
    UseWord();
    InsertNew();
    EXPECT_EQ(word.inserted, c.spaced ? std::vector<std::u16string>{u" "} : std::vector<std::u16string>{});
    EXPECT_EQ(word.ranges, (Ranges{{10, 11}, {10, 10}, {9, 9}}));
    // All three ranges must name the selection's story.
    EXPECT_EQ(word.rangeStories, std::vector<int32_t>(3, c.story));
    EXPECT_EQ(StreamTextOf(editor).find("q"), std::string::npos) << "the main text's Office Math is not taken";
}

INSTANTIATE_TEST_SUITE_P(Story, WordStory,
                         ::testing::Values(StoryCase{"FootnoteBeforeAComma", 2, u",", false},
                                           StoryCase{"HeaderBeforeALetter", 7, u"y", true},
                                           StoryCase{"FootnoteAtItsEnd", 2, u"", true}),
                         [](const auto &info) { return std::string(info.param.what); });

TEST_F(OfficeContainer, OfficeMathOfTheFootnoteStoryIsTaken)
{
    word.storyNumber = 2;
    word.storyTexts[2].text = u"abcdefghij";
    word.storyTexts[2].math[9] = LetterZone();
    UseWord();
    InsertNew();
    EXPECT_EQ(word.rangeStories, std::vector<int32_t>(3, 2));
    EXPECT_NE(StreamTextOf(editor).find("q"), std::string::npos);
}

TEST_F(OfficeContainer, SettingTheSiteAgainRepeatsNoInsertionStep)
{
    word.math[10] = LetterZone();
    UseWord();
    InsertNew();
    word.fontSize = 30.0F;
    ASSERT_EQ(container.object->SetClientSite(container.site), ComResult::kOk);
    EXPECT_EQ(word.inserted.size(), 1U);
    EXPECT_EQ(word.ranges.size(), 2U);
    // A later SetClientSite takes no new size, so the size stays at the one read at insertion and
    // does not become 30.
    EXPECT_EQ(BaseSize(), 11.0F);
}

TEST_F(OfficeContainer, ALargeContainerSizeSurvivesSaveAndLoad)
{
    word.fontSize = 1200.0F;
    UseWord();
    InsertNew();
    ASSERT_EQ(BaseSize(), 1200.0F);
    ASSERT_EQ(container.persist->Save(container.storage, true), ComResult::kOk);
    EquationDocument reread;
    // 0 from ParseAndResolve is required before the reread size is compared.
    ASSERT_EQ(reread.ParseAndResolve(container.storage->StreamText().c_str()), 0U);
    EXPECT_EQ(reread.design.GetBaseFontSize(), 1200.0F);
}

TEST_F(OfficeContainer, ALoadedEquationOnlyRemembersTheStory)
{
    word.fontSize = 30.0F;
    word.storyNumber = 2;
    ShapeData shape = OwnShape(kWordEmbeddedShapeType);
    // The shape sits in the second list, which is story 2, the remembered story.
    word.stories = {{}, {shape}};
    UseWord();
    float before = BaseSize();
    ASSERT_EQ(StartLoaded(kDeepText), ComResult::kOk);
    EXPECT_EQ(BaseSize(), before);
    EXPECT_TRUE(word.inserted.empty());
    EXPECT_TRUE(word.ranges.empty());
    // The remembered story is searched at the verb.
    ASSERT_EQ(container.object->DoVerb(2, container.site), ComResult::kOk);
    // The size is changed after the verb, so 17 shows that the tick, not the verb, read the held
    // shape's size.
    shape->fontSize = 17.0F;
    uint64_t next = 0;
    EXPECT_FALSE(editor->TickAt(2000, false, &next));
    EXPECT_EQ(BaseSize(), 17.0F) << "verb 2 through the tick takes the shape's size";
}

TEST_F(OfficeContainer, PresentingLowersTheWordShapeAndWritesTheAlternativeText)
{
    ShapeData shape = OwnShape(kWordEmbeddedShapeType);
    ShapeData other = OwnShape(kWordEmbeddedShapeType);
    other->progId = u"Other.Equation";
    // other comes first in the selection but is not our shape, so it must never receive an
    // alternative text write.
    word.selected = {other, shape};
    UseWord();
    ASSERT_EQ(StartLoaded(kDeepText), ComResult::kOk);
    ASSERT_EQ(container.object->DoVerb(1, container.site), ComResult::kOk);
    Preferences &preferences = editor->settings.preferences;
    preferences.options[kOptionAlternativeText] = true;
    preferences.alternativeTextFormat = 'ltex';
    ASSERT_TRUE(Presents());
    ASSERT_NE(created->GetBaselineDepth(), 0);
    // The shape's vertical position is set to the negated baseline depth, once.
    EXPECT_EQ(shape->verticalPositions, std::vector<float>{-float(created->GetBaselineDepth())});
    EXPECT_FALSE(shape->alternativeText.empty());
    EXPECT_EQ(other->alternativeTextWrites, 0);

    // With 'altt' off the text is emptied at every presentation.
    preferences.options[kOptionAlternativeText] = false;
    ASSERT_TRUE(Presents());
    ASSERT_TRUE(Presents());
    EXPECT_EQ(shape->alternativeText, u"");
    // There are three writes: one with the option on, then one for each of the two presentations
    // with it off, each emptying the text.
    EXPECT_EQ(shape->alternativeTextWrites, 3);
}

TEST_F(OfficeContainer, PowerPointTakesTheSelectionsSizeAndGetsTheTextOnly)
{
    slides.selectionFontSize = 24.0F;
    ShapeData shape = OwnShape(kPowerPointEmbeddedShapeType);
    slides.slides = {{shape}};
    UsePowerPoint();
    InsertNew();
    // For this container type the size comes from the selection, not from a shape.
    EXPECT_EQ(BaseSize(), 24.0F);

    ASSERT_EQ(container.object->DoVerb(0, container.site), ComResult::kOk);
    editor->settings.preferences.options[kOptionAlternativeText] = true;
    editor->settings.preferences.alternativeTextFormat = 'ltex';
    ASSERT_TRUE(Presents());
    EXPECT_EQ(shape->alternativeTextWrites, 1);
    // Only the alternative text is written for this shape type, and no vertical position is set.
    EXPECT_TRUE(shape->verticalPositions.empty());

    shape->fontSize = 9.0F;
    created->SyncFontSizeFromContainer();
    // SyncFontSizeFromContainer reads the held slide shape's size.
    EXPECT_EQ(BaseSize(), 9.0F);
}

TEST_F(OfficeContainer, AnotherContainerOrNoShapeChangesNothing)
{
    // A container of another class: nothing held, nothing asked.
    office = new test::FakeOfficeContainer(kEquationObjectClass, kWordDocumentInterface,
                                           new test::FakeWordDocument(&word));
    container.site->container = office;
    float before = BaseSize();
    InsertNew();
    ASSERT_EQ(container.object->DoVerb(2, container.site), ComResult::kOk);
    created->SyncFontSizeFromContainer();
    EXPECT_TRUE(Presents());
    EXPECT_EQ(BaseSize(), before);
    // No range was asked, so the other class started no insertion step.
    EXPECT_TRUE(word.ranges.empty());

    // Word without the object's shape: a shape found before is let go at the next verb.
    ReleaseInterface(office);
    word.selected = {OwnShape(kWordEmbeddedShapeType)};
    UseWord();
    // Setting the site again hands over the new container.
    ASSERT_EQ(container.object->SetClientSite(container.site), ComResult::kOk);
    ASSERT_EQ(container.object->DoVerb(2, container.site), ComResult::kOk);
    word.selected[0]->fontSize = 20.0F;
    word.selected = {};
    // The shape held from the first verb gets size 20 and then leaves the selection. The second
    // verb finds no shape and lets it go, so syncing keeps the old size instead of taking 20.
    ASSERT_EQ(container.object->DoVerb(2, container.site), ComResult::kOk);
    float held = BaseSize();
    created->SyncFontSizeFromContainer();
    EXPECT_EQ(BaseSize(), held);
}

}  // namespace
}  // namespace oq
