#pragma once

#include "editor/app/OfficeInterfaces.h"

#include <cstdint>

namespace oq {

// Shape types of an embedded OLE object: a Word inline shape, a PowerPoint shape.
inline constexpr int32_t kWordEmbeddedShapeType = 1;
inline constexpr int32_t kPowerPointEmbeddedShapeType = 7;

// Whether a container's shape is the equation object's own: of the embedded type, with a ProgID
// that starts with "OrlendoQuist." (case-sensitive) and the object's dispatch interface as its
// automation object. Any failing call answers false.
[[nodiscard]] bool IsOwnShape(ContainerShape *shape, int32_t embeddedType, const OleUnknown *ownDispatch);

// The object's inline shape in a Word document (with a reference), searched in the selection's
// shapes, then a range from the start of the enclosing unit 8 to the selection's start, then the
// story of the remembered number (when not 0), then every other story; null when none.
[[nodiscard]] WordInlineShape *FindWordShape(WordDocument *document, int32_t storyNumber,
                                             const OleUnknown *ownDispatch);

// The object's shape in a presentation (with a reference): the selected shapes of the first window
// of view type 1 or 9 whose selection holds shapes, else every slide's shapes; null when none.
[[nodiscard]] PowerPointShape *FindPowerPointShape(PowerPointPresentation *presentation,
                                                   const OleUnknown *ownDispatch);

}  // namespace oq
