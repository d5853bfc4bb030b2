#pragma once

#include "editor/editing/ArrowPartLists.h"

#include <cstdint>

namespace oq {

class Editor;

// The editing command ids: the high byte names the family, the low byte the entry.
constexpr int32_t kEditCommandBit = 0x8000;

// The operations the editing command ids reach; the editor's own operations sit behind it, tests
// record the calls instead.
class EditOperations
{
public:
    virtual ~EditOperations() = default;

    virtual bool HandleMenuCommand(int32_t id) = 0;
    virtual bool TypeCharacter(uint32_t codePoint, uint32_t flags) = 0;
    virtual bool InsertSpace(float width) = 0;
    virtual bool InsertTabSpace(float width) = 0;
    virtual bool InsertAligner(uint32_t kind) = 0;
    virtual bool AddMark(uint32_t codePoint, bool below) = 0;
    virtual bool AddNegation(uint32_t kind) = 0;
    virtual bool AddSlash(uint32_t kind) = 0;
    virtual bool AddEnclosure(uint32_t kind) = 0;
    virtual bool AddPrime(uint32_t codePoint) = 0;
    virtual bool InsertWideMark(uint32_t type, bool under, bool withLabel) = 0;
    virtual bool RunStructureCommand(int32_t id) = 0;
};

// The operations the structure palettes run besides the editing commands' ones: command ids and the
// structure insertions, with the arguments the editor's operations of the same names take.
class PaletteOperations : public EditOperations
{
public:
    virtual bool RouteCommand(int32_t id) = 0;
    virtual bool InsertFence(uint32_t left, uint32_t right, uint32_t middle, int32_t bodyGroupCount) = 0;
    virtual bool InsertSubscript(bool pre, bool alwaysNew) = 0;
    virtual bool InsertSuperscript(bool pre, bool alwaysNew) = 0;
    virtual bool InsertFraction(uint32_t type, bool small, bool atop) = 0;
    virtual bool InsertRadical(bool withDegree) = 0;
    virtual bool InsertLongDivision(bool withQuotient) = 0;
    virtual bool InsertStack(bool withLower, bool withUpper) = 0;
    virtual bool InsertStrike(uint32_t type) = 0;
    virtual bool InsertBox(uint32_t type) = 0;
    virtual bool InsertIteration(uint32_t codePoint, bool inlineLimits, bool withLower, bool withUpper) = 0;
    virtual bool InsertIntegral(uint32_t codePoint, bool inlineLimits, bool withLower, bool withUpper) = 0;
    virtual bool InsertArrow(const ArrowPartLists &parts, int32_t upperAlignment, int32_t lowerAlignment) = 0;
    virtual bool InsertBond(const uint32_t *styles, const uint32_t *angleModes) = 0;
    virtual bool InsertMatrix(int32_t rows, int32_t columns, uint32_t alignment, bool equalHeights,
                              bool equalWidths, bool rowGaps, bool columnGaps) = 0;
};

// The editor's operations behind the interfaces.
class EditorOperations : public PaletteOperations
{
public:
    explicit EditorOperations(Editor &target) : editor(target) {}

    bool HandleMenuCommand(int32_t id) override;
    bool TypeCharacter(uint32_t codePoint, uint32_t flags) override;
    bool InsertSpace(float width) override;
    bool InsertTabSpace(float width) override;
    bool InsertAligner(uint32_t kind) override;
    bool AddMark(uint32_t codePoint, bool below) override;
    bool AddNegation(uint32_t kind) override;
    bool AddSlash(uint32_t kind) override;
    bool AddEnclosure(uint32_t kind) override;
    bool AddPrime(uint32_t codePoint) override;
    bool InsertWideMark(uint32_t type, bool under, bool withLabel) override;
    bool RunStructureCommand(int32_t id) override;

    // The structure palettes' operations.
    bool RouteCommand(int32_t id) override;
    bool InsertFence(uint32_t left, uint32_t right, uint32_t middle, int32_t bodyGroupCount) override;
    bool InsertSubscript(bool pre, bool alwaysNew) override;
    bool InsertSuperscript(bool pre, bool alwaysNew) override;
    bool InsertFraction(uint32_t type, bool small, bool atop) override;
    bool InsertRadical(bool withDegree) override;
    bool InsertLongDivision(bool withQuotient) override;
    bool InsertStack(bool withLower, bool withUpper) override;
    bool InsertStrike(uint32_t type) override;
    bool InsertBox(uint32_t type) override;
    bool InsertIteration(uint32_t codePoint, bool inlineLimits, bool withLower, bool withUpper) override;
    bool InsertIntegral(uint32_t codePoint, bool inlineLimits, bool withLower, bool withUpper) override;
    bool InsertArrow(const ArrowPartLists &parts, int32_t upperAlignment, int32_t lowerAlignment) override;
    bool InsertBond(const uint32_t *styles, const uint32_t *angleModes) override;
    bool InsertMatrix(int32_t rows, int32_t columns, uint32_t alignment, bool equalHeights, bool equalWidths,
                      bool rowGaps, bool columnGaps) override;

private:
    Editor &editor;
};

// Runs a command id: one without the editing bit is a menu command; an editing id goes by its
// family's table, and ids outside the tables do nothing (false). Whether the view must be redrawn.
bool RouteEditCommand(EditOperations &operations, int32_t id);

}  // namespace oq
