#pragma once

#include "editor/platform/DocumentFontSet.h"

namespace oq {

class Design;
struct TextRun;

// Expands, among the run's decoded characters, each precomposed Latin letter that the request's style
// draws from its base letter into that base in the style and its combining marks: in a style of its
// own letters (sans-serif, script, Fraktur, double-struck: 𝖾 for ễ), in one its fonts style by selector
// (italic, bold, typewriter), and wherever no font of the style's row maps the letter. The base keeps the
// letter's text offset and length, each mark stands at the letter's end with no length, so carets and hits
// still see the letter. True when a letter was expanded.
bool DecomposeStyledLetters(const Design *design, const GlyphLayoutRequest &request, TextRun *run);

}  // namespace oq
