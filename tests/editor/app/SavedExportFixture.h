#pragma once

// The document fixture for saving export files through the editor and opening them again: corpus
// documents as sources, and a fresh editor for every open.

#include "DocumentFileFixture.h"
#include "support/BuildFolders.h"

#include <string>

namespace oq::test {

class SavedExportFixture : public DocumentFileFixture
{
protected:
    struct CorpusDocument
    {
        const char *name;
        bool drawn;  // its export holds items without fonts (constructed outlines, drawings)
    };
    // Glyphs, brackets, a matrix with lines and drawings.
    static constexpr CorpusDocument kCorpusDocuments[] = {{"minimal.quist", false},
                                                          {"seed_bracket_000.txt", true},
                                                          {"matrix_linked.quist", false},
                                                          {"seed_rectangle_000.txt", true},
                                                          {"seed_ellipse_000.txt", true}};

    // A fresh editor opens the file; false when it cannot.
    bool OpenInFreshEditor(const std::string &path)
    {
        ResetTheEditor();
        RegisterStructureKinds();
        RegisterDrawingKinds();
        editor = TheEditor;
        return !editor->OpenEquationFile(path.c_str()).Failed();
    }

    // A fresh editor opens the corpus document; false when it cannot.
    bool OpenCorpusDocument(const char *name)
    {
        std::string source = folder.File("source.quist");
        return WriteFile(source, ReadFile(SourcePath("fuzz/corpus/equation_document_fuzz/") + name)) &&
               OpenInFreshEditor(source);
    }
};

}  // namespace oq::test
