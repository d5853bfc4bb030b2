#pragma once

#include <cstdint>

namespace oq {

// The three switches of the equation text: the header comment, the design block and the marking
// names of the selection.
struct EquationTextForm
{
    bool header = false;
    bool designBlock = false;
    bool marking = false;
};

// The form of each use of the equation text.
inline constexpr EquationTextForm kEquationFileText{true, true, false};
inline constexpr EquationTextForm kExportPayloadText{false, true, false};  // hidden in SVG, PDF and EMF files
inline constexpr EquationTextForm kEmbeddedStreamText{false, true, false};
inline constexpr EquationTextForm kClipboardEquationText{false, false, false};
inline constexpr EquationTextForm kUndoSnapshotText{false, false, true};

// The formats of the alternative text; every value other than LaTeX writes MathML.
inline constexpr uint32_t kLatexAltText = 'ltex';
inline constexpr uint32_t kMathMLAltText = 'mtml';

}  // namespace oq
