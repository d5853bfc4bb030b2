#pragma once

// One document per node kind and drawing kind, drawings linked to the equation and to each other
// among them: corpus files by name, or the text itself.

#include "support/BuildFolders.h"
#include "editor/fonts/FolderFiles.h"

#include <string>

namespace oq::test {

struct KindDocument
{
    const char *name;
    const char *text;  // null: the corpus file of the name
};

inline const KindDocument kKindDocuments[] = {
    {"minimal.quist", nullptr},          {"seed_symbol_run_000.txt", nullptr},
    {"fraction_vert.quist", nullptr},    {"seed_scripts_000.txt", nullptr},
    {"seed_radical_000.txt", nullptr},   {"seed_bracket_000.txt", nullptr},
    {"seed_box_000.txt", nullptr},       {"seed_strike_000.txt", nullptr},
    {"seed_stack_000.txt", nullptr},     {"seed_iteration_000.txt", nullptr},
    {"seed_integral_000.txt", nullptr},  {"seed_long_division_000.txt", nullptr},
    {"seed_bond_000.txt", nullptr},      {"seed_prime_000.txt", nullptr},
    {"seed_decorations_000.txt", nullptr}, {"seed_space_phantom_000.txt", nullptr},
    {"seed_wide_mark_tild.txt", nullptr}, {"matrix_linked.quist", nullptr},
    {"seed_line_000.txt", nullptr},      {"seed_joist_000.txt", nullptr},
    {"seed_rectangle_000.txt", nullptr}, {"seed_rounded_rect_000.txt", nullptr},
    {"seed_ellipse_000.txt", nullptr},   {"matrix_lines_annotation.quist", nullptr},
    {"arrow", "Gr { Bg {} Ar { u32{'long'} u32{'rarw'} Gr (t='uppr') { Bg {} Sb {s{\"a\"}} } } }\n"},
    {"bent connectors",
     "Gr { Bg {} Sb $a {s{\"x\"}} Sb $b {s{\"y\"}} }\n"
     "Cn (s,d=2) { X { ref{$a,$b} u32{0,0} i32{0,1} } }\n"
     "Qe $q (s) { X { ref{$a,$b} u32{0,0} i32{1,0} } }\n"
     "Zg (s) { X { ref{$b,$q} u32{0,0} i32{0,1} } }\n"},
};

// The document's text.
inline std::string KindDocumentText(const KindDocument &document)
{
    if (document.text != nullptr) return document.text;
    return ReadFile(SourcePath("fuzz/corpus/equation_document_fuzz/") + document.name);
}

}  // namespace oq::test
