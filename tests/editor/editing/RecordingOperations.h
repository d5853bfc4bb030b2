/*
 * Turns editing operations into text lines for the command and palette tests.
 * RecordingEditOperations derives from whatever Base it is given and overrides its operations;
 * each override formats its arguments with CommandHex, CommandNumber or CommandFourCC into one
 * line and passes it to Record. Record appends the line to calls and returns answer, so tests read
 * the calls in order and use answer to make every operation succeed or fail.
 */
#pragma once

// A recorder of the editing operations for the command and palette tests: each call becomes a line.
#include "EditCommandTestSupport.h"
#include "editor/editing/EditCommands.h"

#include <string>
#include <vector>

namespace oq::test {

// Writes every call as a line and answers each with the same result.
template <typename Base>
class RecordingEditOperations : public Base
{
public:
    bool HandleMenuCommand(int32_t id) override { return Record("menu " + std::to_string(id)); }
    bool TypeCharacter(uint32_t codePoint, uint32_t flags) override
    {
        return Record("type " + CommandHex(codePoint) + " " + std::to_string(flags));
    }
    bool InsertSpace(float width) override { return Record("space " + CommandNumber(width)); }
    bool InsertTabSpace(float width) override { return Record("tab " + CommandNumber(width)); }
    bool InsertAligner(uint32_t kind) override { return Record("aligner " + CommandFourCC(kind)); }
    bool AddMark(uint32_t codePoint, bool below) override
    {
        return Record("mark " + CommandHex(codePoint) + (below ? " below" : " above"));
    }
    bool AddNegation(uint32_t kind) override { return Record("negation " + CommandFourCC(kind)); }
    bool AddSlash(uint32_t kind) override { return Record("slash " + CommandFourCC(kind)); }
    bool AddEnclosure(uint32_t kind) override { return Record("enclosure " + CommandFourCC(kind)); }
    bool AddPrime(uint32_t codePoint) override { return Record("prime " + CommandHex(codePoint)); }
    bool InsertWideMark(uint32_t type, bool under, bool withLabel) override
    {
        // With under false and withLabel true the line is "wide <type> over label"; without a
        // label nothing follows the side.
        return Record("wide " + CommandFourCC(type) + (under ? " under" : " over") + (withLabel ? " label" : ""));
    }
    // The cast makes a negative id show as its unsigned 32-bit value in hex.
    bool RunStructureCommand(int32_t id) override { return Record("structure " + CommandHex(uint32_t(id))); }

    std::vector<std::string> calls;
    // Read at each call, so changing it affects only the calls after the change.
    bool answer = true;

protected:
    bool Record(const std::string &call)
    {
        calls.push_back(call);
        return answer;
    }
};

}  // namespace oq::test
