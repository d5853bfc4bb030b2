// The table of node kinds behind the equation document's factory.
#include "editor/document/NodeFactory.h"

#include "editor/document/AlignmentMarkNode.h"
#include "editor/document/BracketNode.h"
#include "editor/document/ConnectionStructure.h"
#include "editor/document/EnclosureNode.h"
#include "editor/document/GroupNode.h"
#include "editor/document/MarkNode.h"
#include "editor/document/NegationNode.h"
#include "editor/document/PhantomNode.h"
#include "editor/document/RowBeginNode.h"
#include "editor/document/SlashNode.h"
#include "editor/document/SpaceNode.h"
#include "editor/document/SymbolRunNode.h"

#include <cstdint>

namespace oq {

namespace {

// An identifier uses at most 7 bytes of the 64-bit key.
constexpr int32_t kMaxIdentifierLength = 7;
constexpr int32_t kMaxNodeKinds = 64;

struct NodeKindEntry
{
    uint64_t key;  // IdentifierKey of the identifier
    NodeKindConstructor constructor;
};

// Filled only at start-up and by tests, on the UI thread.
NodeKindEntry nodeKinds[kMaxNodeKinds];
// Entries fill the table in registration order; the count never exceeds kMaxNodeKinds.
int32_t nodeKindCount = 0;
bool documentKindsRegistered = false;

// The identifier's bytes as one number (the first in the lowest byte), so that a lookup compares
// numbers; 0 for the empty identifier and for one longer than kMaxIdentifierLength.
uint64_t IdentifierKey(const char *identifier)
{
    uint64_t key = 0;
    // At most 8 bytes are read; for example, "Mk" gives 'M' in the lowest byte and 'k' above it,
    // and the loop stops at its terminator.
    for (int32_t i = 0; i < kMaxIdentifierLength; ++i)
    {
        if (identifier[i] == 0) return key;
        key |= uint64_t(uint8_t(identifier[i])) << (8 * i);
    }
    // A 7-byte identifier is accepted only when the eighth byte ends it.
    return identifier[kMaxIdentifierLength] == 0 ? key : 0;
}

NodeKindEntry *FindEntry(uint64_t key)
{
    // Key 0 marks an invalid identifier and never matches an entry.
    if (key == 0) return nullptr;
    for (int32_t i = 0; i < nodeKindCount; ++i)
    {
        if (nodeKinds[i].key == key) return &nodeKinds[i];
    }
    return nullptr;
}

}  // namespace

void RegisterNodeKind(const char *identifier, NodeKindConstructor constructor)
{
    uint64_t key = IdentifierKey(identifier);
    if (key == 0) return;
    // Registering an identifier again replaces its constructor in the same slot. An invalid
    // identifier, or a new one arriving when the table is full, is ignored without notice.
    NodeKindEntry *entry = FindEntry(key);
    if (entry == nullptr)
    {
        if (nodeKindCount == kMaxNodeKinds) return;
        entry = &nodeKinds[nodeKindCount++];
        entry->key = key;
    }
    entry->constructor = constructor;
}

KettricStructure *MakeRegisteredStructure(const TextString &identifier)
{
    NodeKindEntry *entry = FindEntry(IdentifierKey(identifier));
    // Unknown identifiers and entries with a null constructor both give null.
    return (entry != nullptr && entry->constructor != nullptr) ? entry->constructor() : nullptr;
}

void RegisterDocumentKinds()
{
    // The flag is set before the calls, so RegisterDocumentKindsOnce skips any later registration.
    // A direct second call only resets the same constructors and adds no entries.
    documentKindsRegistered = true;
    RegisterNodeKind("X", []() -> KettricStructure * { return new ConnectionStructure; });
    RegisterNodeKind("Bg", []() -> KettricStructure * { return new RowBeginNode; });
    RegisterNodeKind("Gr", []() -> KettricStructure * { return new GroupNode(0); });
    RegisterNodeKind("Al", []() -> KettricStructure * { return new AlignmentMarkNode; });
    RegisterNodeKind("Sp", []() -> KettricStructure * { return new SpaceNode; });
    RegisterNodeKind("Ph", []() -> KettricStructure * { return new PhantomNode; });
    RegisterNodeKind("Sb", []() -> KettricStructure * { return new SymbolRunNode; });
    RegisterNodeKind("Mk", []() -> KettricStructure * { return new MarkNode; });
    RegisterNodeKind("Ng", []() -> KettricStructure * { return new NegationNode; });
    RegisterNodeKind("Sl", []() -> KettricStructure * { return new SlashNode; });
    RegisterNodeKind("En", []() -> KettricStructure * { return new EnclosureNode; });
    RegisterNodeKind("Br", []() -> KettricStructure * { return new BracketNode; });
}

void RegisterDocumentKindsOnce()
{
    // The first call registers the kinds; later calls do nothing, so constructors replaced through
    // RegisterNodeKind stay in place.
    if (!documentKindsRegistered) RegisterDocumentKinds();
}

}  // namespace oq
