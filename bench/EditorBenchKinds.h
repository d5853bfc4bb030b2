#pragma once

// The node kinds of the editor's benchmarks, registered once as the editor does it.

#include "editor/document/NodeFactory.h"
#include "editor/drawing/DrawingKinds.h"
#include "editor/platform/Heap.h"
#include "editor/structures/StructureKinds.h"

namespace oq::bench {

// The program's heap before the first node, then the document, structure and drawing kinds.
inline void RegisterEditorKinds()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    InstallMemoryManager();
    RegisterDocumentKindsOnce();
    RegisterStructureKinds();
    RegisterDrawingKinds();
}

}  // namespace oq::bench
