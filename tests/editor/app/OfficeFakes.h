#pragma once

// Word and PowerPoint documents as plain data: shapes with a type, a ProgID and an automation
// object; ranges, stories, a selection, windows and slides holding them. Every object handed out is
// counted (OfficeMathFakes.h), so tests can check that all were released.
#include "OfficeMathFakes.h"

#include <memory>
#include <string>
#include <vector>

namespace oq::test {

// One shape of either container.
struct FakeShapeData
{
    int32_t type = 1;
    std::u16string progId = u"OrlendoQuist.Equation.1";
    OleUnknown *object = nullptr;  // not owned
    std::u16string alternativeText;
};
using ShapeData = std::shared_ptr<FakeShapeData>;
using ShapeList = std::vector<ShapeData>;

template <class Interface>
class FakeShapeBase : public CountedFake<Interface>
{
public:
    explicit FakeShapeBase(ShapeData held) : data(std::move(held)) {}
    ComResult GetType(int32_t *type) override
    {
        *type = data->type;
        return ComResult::kOk;
    }
    ComResult GetProgId(std::u16string *progId) override
    {
        *progId = data->progId;
        return ComResult::kOk;
    }
    ComResult GetAutomationObject(OleUnknown **object) override
    {
        if (data->object == nullptr) return ComResult::kFailed;
        data->object->AddRef();
        *object = data->object;
        return ComResult::kOk;
    }
    ComResult SetAlternativeText(const std::u16string &text) override
    {
        data->alternativeText = text;
        return ComResult::kOk;
    }
    ShapeData data;
};

class FakeWordShape final : public FakeShapeBase<WordInlineShape>
{
public:
    using FakeShapeBase::FakeShapeBase;
    ComResult GetRange(WordRange **) override { return ComResult::kNotImplemented; }
};

class FakePowerPointShape final : public FakeShapeBase<PowerPointShape>
{
public:
    using FakeShapeBase::FakeShapeBase;
    ComResult GetText(PowerPointText **) override { return ComResult::kNotImplemented; }
};

// Hands out item i (1-based) of a shape list as a new fake.
template <class Fake, class Interface>
ComResult HandShape(const ShapeList &shapes, int32_t index, Interface **shape)
{
    if (index < 1 || size_t(index) > shapes.size()) return ComResult::kFailed;
    *shape = new Fake(shapes[size_t(index - 1)]);
    return ComResult::kOk;
}

// A Word range with shapes; its enclosing unit starts at unitStart.
class FakeWordRange final : public CountedFake<WordRange>
{
public:
    FakeWordRange(ShapeList held, int32_t start) : shapes(std::move(held)), unitStart(start) {}
    ComResult GetOfficeMathCount(int32_t *) override { return ComResult::kNotImplemented; }
    ComResult GetOfficeMath(int32_t, OfficeMath **) override { return ComResult::kNotImplemented; }
    ComResult GetInlineShapeCount(int32_t *count) override
    {
        *count = int32_t(shapes.size());
        return ComResult::kOk;
    }
    ComResult GetInlineShape(int32_t index, WordInlineShape **shape) override
    {
        return HandShape<FakeWordShape>(shapes, index, shape);
    }
    ComResult GetText(std::u16string *) override { return ComResult::kNotImplemented; }
    ComResult GetFontSize(float *) override { return ComResult::kNotImplemented; }
    ComResult SetVerticalPosition(float) override { return ComResult::kNotImplemented; }
    ComResult GetStartOfUnit(int32_t unit, int32_t *start) override
    {
        if (unit != 8) return ComResult::kFailed;
        *start = unitStart;
        return ComResult::kOk;
    }

private:
    ShapeList shapes;
    int32_t unitStart;
};

// A Word document: the selection's shapes, the shapes between its unit start and its start, the
// stories' shapes.
struct FakeWordData
{
    ShapeList selected;
    ShapeList beforeSelection;
    int32_t unitStart = 0;
    int32_t start = 10;
    std::vector<ShapeList> stories;
    std::vector<std::pair<int32_t, int32_t>> ranges;  // the ranges asked for
};

class FakeWordSelection final : public CountedFake<WordSelection>
{
public:
    explicit FakeWordSelection(FakeWordData *held) : data(held) {}
    ComResult GetStart(int32_t *start) override
    {
        *start = data->start;
        return ComResult::kOk;
    }
    ComResult GetEnd(int32_t *end) override
    {
        *end = data->start;
        return ComResult::kOk;
    }
    ComResult GetStoryNumber(int32_t *) override { return ComResult::kNotImplemented; }
    ComResult GetFontSize(float *) override { return ComResult::kNotImplemented; }
    ComResult InsertText(const std::u16string &) override { return ComResult::kNotImplemented; }
    ComResult GetRange(WordRange **range) override
    {
        *range = new FakeWordRange({}, data->unitStart);
        return ComResult::kOk;
    }
    ComResult GetInlineShapeCount(int32_t *count) override
    {
        *count = int32_t(data->selected.size());
        return ComResult::kOk;
    }
    ComResult GetInlineShape(int32_t index, WordInlineShape **shape) override
    {
        return HandShape<FakeWordShape>(data->selected, index, shape);
    }

private:
    FakeWordData *data;
};

class FakeWordDocument final : public CountedFake<WordDocument>
{
public:
    explicit FakeWordDocument(FakeWordData *held) : data(held) {}
    ComResult GetSelection(WordSelection **selection) override
    {
        *selection = new FakeWordSelection(data);
        return ComResult::kOk;
    }
    ComResult GetStoryCount(int32_t *count) override
    {
        *count = int32_t(data->stories.size());
        return ComResult::kOk;
    }
    ComResult GetStory(int32_t number, WordRange **story) override
    {
        if (number < 1 || size_t(number) > data->stories.size()) return ComResult::kFailed;
        *story = new FakeWordRange(data->stories[size_t(number - 1)], 0);
        return ComResult::kOk;
    }
    ComResult GetRange(int32_t start, int32_t end, WordRange **range) override
    {
        data->ranges.emplace_back(start, end);
        *range = new FakeWordRange(data->beforeSelection, 0);
        return ComResult::kOk;
    }

private:
    FakeWordData *data;
};

// A presentation: windows (view type, selection type, selected shapes) and slides.
struct FakeWindowData
{
    int32_t viewType = 1;
    int32_t selectionType = 2;
    ShapeList selected;
};
struct FakePresentationData
{
    std::vector<FakeWindowData> windows;
    std::vector<ShapeList> slides;
};

class FakePowerPointWindow final : public CountedFake<PowerPointWindow>
{
public:
    explicit FakePowerPointWindow(const FakeWindowData *held) : data(held) {}
    ComResult GetViewType(int32_t *viewType) override
    {
        *viewType = data->viewType;
        return ComResult::kOk;
    }
    ComResult GetSelectionType(int32_t *selectionType) override
    {
        *selectionType = data->selectionType;
        return ComResult::kOk;
    }
    ComResult GetSelectedShapeCount(int32_t *count) override
    {
        *count = int32_t(data->selected.size());
        return ComResult::kOk;
    }
    ComResult GetSelectedShape(int32_t index, PowerPointShape **shape) override
    {
        return HandShape<FakePowerPointShape>(data->selected, index, shape);
    }

private:
    const FakeWindowData *data;
};

class FakePowerPointSlide final : public CountedFake<PowerPointSlide>
{
public:
    explicit FakePowerPointSlide(const ShapeList *held) : shapes(held) {}
    ComResult GetShapeCount(int32_t *count) override
    {
        *count = int32_t(shapes->size());
        return ComResult::kOk;
    }
    ComResult GetShape(int32_t index, PowerPointShape **shape) override
    {
        return HandShape<FakePowerPointShape>(*shapes, index, shape);
    }

private:
    const ShapeList *shapes;
};

class FakePresentation final : public CountedFake<PowerPointPresentation>
{
public:
    explicit FakePresentation(const FakePresentationData *held) : data(held) {}
    ComResult GetWindowCount(int32_t *count) override
    {
        *count = int32_t(data->windows.size());
        return ComResult::kOk;
    }
    ComResult GetWindow(int32_t index, PowerPointWindow **window) override
    {
        if (index < 1 || size_t(index) > data->windows.size()) return ComResult::kFailed;
        *window = new FakePowerPointWindow(&data->windows[size_t(index - 1)]);
        return ComResult::kOk;
    }
    ComResult GetSlideCount(int32_t *count) override
    {
        *count = int32_t(data->slides.size());
        return ComResult::kOk;
    }
    ComResult GetSlide(int32_t index, PowerPointSlide **slide) override
    {
        if (index < 1 || size_t(index) > data->slides.size()) return ComResult::kFailed;
        *slide = new FakePowerPointSlide(&data->slides[size_t(index - 1)]);
        return ComResult::kOk;
    }
    ComResult GetSelectionText(PowerPointText **) override { return ComResult::kNotImplemented; }

private:
    const FakePresentationData *data;
};

}  // namespace oq::test
