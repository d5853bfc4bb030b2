#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace oq::test {

// How a formula is set for the LaTeX oracles.
struct LatexOracleOptions
{
    bool display = false;       // display math instead of $...$
    std::string preamble;       // lines after amsmath and amssymb (stubs, a package)
    // name (without backslash; "name[n]" takes n arguments) -> definition
    std::map<std::string, std::string> mathJaxMacros;
};

// Compiles the formula with pdflatex -halt-on-error in a document that loads amsmath, amssymb
// and the options' preamble. Returns "" when it compiles, else what went wrong (the log's error
// lines; a message naming `make deps` when pdflatex is missing).
std::string CompileWithPdflatex(const std::string &formula, const LatexOracleOptions &options = {});

// The same for many formulas in one run: each is set on a line of its own, in its own math, in
// one document. The first that fails stops the run; the result names it by its index and text.
std::string CompileWithPdflatex(const std::vector<std::string> &formulas, const LatexOracleOptions &options = {});

// The same in batch runs that go on past errors: each formula in its own equation* on a line of
// its own, fewer than 100 per file. The failures by formula index with their error lines; a failure
// of the run itself (pdflatex missing, an error outside every formula) under index formulas.size().
std::map<size_t, std::string> CompileEachWithPdflatex(const std::vector<std::string> &formulas,
                                                      const LatexOracleOptions &options = {});

// Compiles a whole document with pdflatex -halt-on-error in a folder of its own. Returns "" and the
// log's text when it compiles, else what went wrong (a message naming `make deps` when pdflatex is
// missing).
std::string CompileLatexDocument(const std::string &document, std::string *log);

// The box pdflatex sets a formula in, in points.
struct LatexFormulaBox
{
    double width = 0.0;
    double height = 0.0;
    double depth = 0.0;
};

// Sets each formula in \hbox{$\displaystyle ...$} in one pdflatex run (amsmath, amssymb and the
// options' preamble) and reads its box; empty with what went wrong when the document does not compile.
std::vector<LatexFormulaBox> MeasureEachWithPdflatex(const std::vector<std::string> &formulas,
                                                     const LatexOracleOptions &options, std::string *error);

// One glyph of a box pdflatex set: its font's shape ("OML/cmm/m/it"), size in points (10 for the
// text size, 7 and 5 for the script sizes) and character as TeX lists it ("a", "X", "^^A").
struct LatexGlyph
{
    std::string font;
    double size = 0.0;
    std::string character;
};

// Sets each formula in \hbox{$\displaystyle ...$}, a page of its own, in one pdflatex run (amsmath,
// amssymb and the options' preamble) and lists the glyphs of its box in TeX's list order (the box
// TeX traces as it ships the page out); empty with what went wrong when the document does not compile.
std::vector<std::vector<LatexGlyph>> ListEachGlyphsWithPdflatex(const std::vector<std::string> &formulas,
                                                                const LatexOracleOptions &options, std::string *error);

// A word pdftotext finds on a page: its text and its box in points (y grows downwards).
struct LatexPageWord
{
    std::string text;
    double xMin = 0.0;
    double yMin = 0.0;
    double xMax = 0.0;
    double yMax = 0.0;
};

// Sets each formula in display math on a page of its own in one pdflatex run (amsmath, amssymb and
// the options' preamble) and reads the words of each page with pdftotext -bbox; empty with what
// went wrong when the document does not compile or pdftotext fails.
std::vector<std::vector<LatexPageWord>> LocateWordsWithPdflatex(const std::vector<std::string> &formulas,
                                                                const LatexOracleOptions &options,
                                                                std::string *error);

// A page pdftoppm rendered in gray: one byte a pixel (0 black, 255 white), rows from the top.
struct LatexPageImage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    // Whether the pixel is darker than mid gray.
    bool Dark(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] < 128; }
};

// Sets each formula large (\Huge, $\displaystyle ...$) on a small page of its own in one pdflatex run
// (amsmath, amssymb and the options' preamble) and renders the pages with pdftoppm at the resolution;
// empty with what went wrong when the document does not compile or a page does not render.
std::vector<LatexPageImage> RenderEachWithPdflatex(const std::vector<std::string> &formulas,
                                                   const LatexOracleOptions &options, int32_t resolution,
                                                   std::string *error);

// The \providecommand lines that stub \unicode (one argument, expanding to '.', which TeX also
// takes as a null delimiter) and each name (with or without its backslash; "name[2]" takes two
// arguments and expands to a group of them, a plain name expands to an empty group). Names
// that are defined already stay as they are.
std::string MakeLatexStubs(const std::vector<std::string> &names);

// Converts the formula to MathML with MathJax as its default page sets it up (the packages it loads
// and those its autoloader loads, so no textmacros, plus the options' macros); an undefined command or
// any other TeX error fails.
// Returns "" and the MathML when it converts, else what went wrong (a message naming
// `make deps` when node or MathJax is missing).
std::string ConvertWithMathJax(const std::string &formula, const LatexOracleOptions &options, std::string *mathml);

// The same for many formulas in one run: the failures by formula index (an merror in the MathML
// and a text that shows a backslash count as one); a failure of the run itself under index formulas.size().
std::map<size_t, std::string> ConvertEachWithMathJax(const std::vector<std::string> &formulas,
                                                     const LatexOracleOptions &options);

// Sets each formula in display math with MathJax's SVG output, as a default page does (every TeX
// package its autoloader loads, not textmacros), in one run, and gives each width in ex; empty with
// what went wrong when node or MathJax is missing or a formula fails (named by its text).
std::vector<double> MeasureEachWithMathJax(const std::vector<std::string> &formulas, std::string *error);

}  // namespace oq::test
