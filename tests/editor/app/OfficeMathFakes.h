/*
 * Serves hand-built Office Math trees to tests through the editor's Office interfaces. Plain
 * shared data (FakeMathData and FakeMathFunctionData) holds the content. FakeMathRange,
 * FakeOfficeMath and FakeMathFunction are thin COM-style wrappers over it, and each call to
 * GetOfficeMath, GetFunction, GetArgument, GetArgumentItem or GetCell allocates a new wrapper over
 * the same shared data. Every wrapper starts with one reference and raises a global live count
 * that Release lowers, so a test can check that the count returns to its starting value once
 * everything handed out is released. The Zone, Function, Text and TextZone builders assemble the
 * data.
 */
#pragma once

// Office Math objects as plain data: a zone or argument is a list of functions, a function its
// type, text, named arguments, flags, characters, numbers, argument list and cells. Any function
// can be told to fail every call; a shared counter checks that every handed-out object is released.
#include "editor/app/OfficeInterfaces.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace oq::test {

struct FakeMathFunctionData;

// A zone or argument.
struct FakeMathData
{
    // FakeOfficeMath::GetType reports this as is; the OMML reader sets 0 for display zones and 1
    // for inline ones.
    int32_t type = 0;
    // Served 1-based by GetFunction; the elements are shared pointers, so several zones or
    // wrappers may refer to one function.
    std::vector<std::shared_ptr<FakeMathFunctionData>> functions;
};

// A function with its per-type object's members.
struct FakeMathFunctionData
{
    int32_t type = 0;
    // When set, every FakeMathFunction getter returns kFailed without writing its output, even
    // where the value exists.
    bool failing = false;
    std::u16string text;
    // Read by GetArgument; a name not present here makes that call fail rather than return an
    // empty argument.
    std::map<uint32_t, std::shared_ptr<FakeMathData>> arguments;
    std::map<uint32_t, bool> flags;
    std::map<uint32_t, char16_t> characters;
    std::map<uint32_t, int32_t> numbers;
    // Served 1-based by GetArgumentItem; its size is what GetArgumentCount reports.
    std::vector<std::shared_ptr<FakeMathData>> list;
    // Entry k-1 answers GetColumnAlignment(k).
    std::vector<int32_t> alignments;
    // Rows of cells; rows may differ in length, because GetCell checks the column against that
    // row's own size.
    std::vector<std::vector<std::shared_ptr<FakeMathData>>> cells;
};

using MathData = std::shared_ptr<FakeMathData>;
using FunctionData = std::shared_ptr<FakeMathFunctionData>;

// Objects alive, counted over all fakes.
inline int32_t &FakeMathObjectCount()
{
    // A function-local static, so every CountedFake instantiation shares this one counter.
    static int32_t count = 0;
    return count;
}

template <class Interface>
class CountedFake : public Interface
{
public:
    CountedFake() { ++FakeMathObjectCount(); }
    // No interface is ever offered, so a caller can use a fake only through the pointer type it
    // was handed.
    [[nodiscard]] ComResult QueryInterface(const Guid &, OleUnknown **result) override
    {
        *result = nullptr;
        return ComResult::kNoInterface;
    }
    uint32_t AddRef() override { return ++references; }
    // Release is the only way a fake is freed; the protected destructor stops direct deletes and
    // stack instances.
    uint32_t Release() override
    {
        uint32_t left = --references;
        if (left == 0)
        {
            --FakeMathObjectCount();
            delete this;
        }
        return left;
    }

protected:
    virtual ~CountedFake() = default;

private:
    // Starts at one, so a freshly created wrapper already belongs to whoever receives it, who must
    // Release it once.
    uint32_t references = 1;
};

class FakeOfficeMath;

class FakeMathFunction final : public CountedFake<OfficeMathFunction>
{
public:
    explicit FakeMathFunction(FunctionData held) : data(std::move(held)) {}
    ComResult GetType(int32_t *type) override { return Answer(data->type, type); }
    ComResult GetRangeText(std::u16string *text) override { return Answer(data->text, text); }
    ComResult GetArgument(uint32_t name, OfficeMath **argument) override;
    ComResult GetFlag(uint32_t name, bool *value) override { return Find(data->flags, name, value); }
    ComResult GetCharacter(uint32_t name, char16_t *value) override { return Find(data->characters, name, value); }
    ComResult GetNumber(uint32_t name, int32_t *value) override { return Find(data->numbers, name, value); }
    ComResult GetArgumentCount(int32_t *count) override { return Answer(int32_t(data->list.size()), count); }
    ComResult GetArgumentItem(int32_t index, OfficeMath **argument) override;
    ComResult GetColumnAlignment(int32_t column, int32_t *alignment) override
    {
        // Columns are 1-based: with alignments {0, 2}, column 2 yields 2, while column 0 or 3
        // fails.
        if (data->failing || column < 1 || size_t(column) > data->alignments.size()) return ComResult::kFailed;
        *alignment = data->alignments[size_t(column - 1)];
        return ComResult::kOk;
    }
    ComResult GetCell(int32_t row, int32_t column, OfficeMath **cell) override;

private:
    template <class T>
    ComResult Answer(const T &value, T *out)
    {
        if (data->failing) return ComResult::kFailed;
        *out = value;
        return ComResult::kOk;
    }
    template <class T>
    ComResult Find(const std::map<uint32_t, T> &table, uint32_t name, T *out)
    {
        auto found = table.find(name);
        // A failing function and an unknown name both give kFailed, and neither writes *out.
        if (data->failing || found == table.end()) return ComResult::kFailed;
        *out = found->second;
        return ComResult::kOk;
    }
    ComResult Hand(const MathData &math, OfficeMath **out);

    FunctionData data;
};

class FakeOfficeMath final : public CountedFake<OfficeMath>
{
public:
    explicit FakeOfficeMath(MathData held) : data(std::move(held)) {}
    ComResult GetType(int32_t *type) override
    {
        *type = data->type;
        return ComResult::kOk;
    }
    ComResult GetFunctionCount(int32_t *count) override
    {
        *count = int32_t(data->functions.size());
        return ComResult::kOk;
    }
    ComResult GetFunction(int32_t index, OfficeMathFunction **function) override
    {
        // 1-based; FakeOfficeMath itself never fails, only the functions it hands out can.
        if (index < 1 || size_t(index) > data->functions.size()) return ComResult::kFailed;
        *function = new FakeMathFunction(data->functions[size_t(index - 1)]);
        return ComResult::kOk;
    }

private:
    MathData data;
};

inline ComResult FakeMathFunction::Hand(const MathData &math, OfficeMath **out)
{
    // The failing flag and an absent argument give the same kFailed, so a caller cannot tell them
    // apart.
    if (data->failing || math == nullptr) return ComResult::kFailed;
    *out = new FakeOfficeMath(math);
    return ComResult::kOk;
}
inline ComResult FakeMathFunction::GetArgument(uint32_t name, OfficeMath **argument)
{
    auto found = data->arguments.find(name);
    // An unknown name becomes a null MathData, which Hand turns into kFailed.
    return Hand(found == data->arguments.end() ? nullptr : found->second, argument);
}
inline ComResult FakeMathFunction::GetArgumentItem(int32_t index, OfficeMath **argument)
{
    // Bounds are checked here, and the failing flag afterwards inside Hand.
    if (index < 1 || size_t(index) > data->list.size()) return ComResult::kFailed;
    return Hand(data->list[size_t(index - 1)], argument);
}
inline ComResult FakeMathFunction::GetCell(int32_t row, int32_t column, OfficeMath **cell)
{
    // The row is checked before cells is indexed for the column test, so an out-of-range row never
    // reads past cells.
    if (row < 1 || size_t(row) > data->cells.size() || column < 1 || size_t(column) > data->cells[size_t(row - 1)].size())
        return ComResult::kFailed;
    return Hand(data->cells[size_t(row - 1)][size_t(column - 1)], cell);
}

// A Word range holding the zones.
class FakeMathRange final : public CountedFake<WordRange>
{
public:
    explicit FakeMathRange(std::vector<MathData> held) : zones(std::move(held)) {}
    ComResult GetOfficeMathCount(int32_t *count) override
    {
        *count = int32_t(zones.size());
        return ComResult::kOk;
    }
    ComResult GetOfficeMath(int32_t index, OfficeMath **zone) override
    {
        if (index < 1 || size_t(index) > zones.size()) return ComResult::kFailed;
        *zone = new FakeOfficeMath(zones[size_t(index - 1)]);
        return ComResult::kOk;
    }
    // Only the Office Math members are served; every other range call reports kNotImplemented.
    ComResult GetInlineShapeCount(int32_t *) override { return ComResult::kNotImplemented; }
    ComResult GetInlineShape(int32_t, WordInlineShape **) override { return ComResult::kNotImplemented; }
    ComResult GetText(std::u16string *) override { return ComResult::kNotImplemented; }
    ComResult GetFontSize(float *) override { return ComResult::kNotImplemented; }
    ComResult SetVerticalPosition(float) override { return ComResult::kNotImplemented; }
    ComResult GetStartOfUnit(int32_t, int32_t *) override { return ComResult::kNotImplemented; }
    ComResult GetStoryRange(int32_t, int32_t, WordRange **) override { return ComResult::kNotImplemented; }

private:
    std::vector<MathData> zones;
};

// Builders for tables of cases.
inline MathData Zone(std::vector<FunctionData> functions, int32_t type = 0)
{
    // type defaults to 0, the value the OMML reader gives display zones.
    auto math = std::make_shared<FakeMathData>();
    math->type = type;
    math->functions = std::move(functions);
    return math;
}
// A bare function with no text, arguments or cells; tests fill its maps afterwards.
inline FunctionData Function(int32_t type) 
{
    auto function = std::make_shared<FakeMathFunctionData>();
    function->type = type;
    return function;
}
// The default type is kMathText; another type such as kMathLiteralText can be passed for other
// kinds of run.
inline FunctionData Text(const std::u16string &text, int32_t type = kMathText)
{
    FunctionData function = Function(type);
    function->text = text;
    return function;
}
// A zone of one text run.
inline MathData TextZone(const std::u16string &text) { return Zone({Text(text)}); }

}  // namespace oq::test
