/*
 * Holds equation texts in two constant tables and hands them out by key. FindDesignPictureSample
 * returns the text filed under a construct name, and FindDesignRowSamples returns every text filed
 * under a group code whose key list names a row. The macros assemble each text from adjacent
 * string literals, so every sample is one static string and the returned pointers stay valid for
 * the whole run. Row keys are four-character codes in a space-separated string, which ListsKey
 * packs into 32-bit values to compare. Both lookups scan their table in order, so table order
 * decides what comes first.
 */
#include "tools/DesignPictureSamples.h"

#include <cstring>

namespace oq {

namespace {

// Pieces of equation text.
#define RUN(text) "Sb {s{\"" text "\"}} "
// Like RUN, with a role attribute added. ROLE("oper", "+") gives Sb (ro='oper') {s{"+"}} followed
// by a space, so pieces can be written next to each other without separators.
#define ROLE(role, text) "Sb (ro='" role "') {s{\"" text "\"}} "
// A group tagged with a slot name. It opens with Bg {}, which starts a row, so its content forms
// the slot's first row.
#define SLOT(role, body) "Gr (t='" role "') { Bg {} " body "} "
// An untagged group of one row, used as the body of brackets, radicals, integrals, stacks and
// other constructs.
#define BODY(body) "Gr { Bg {} " body "} "
// A script object with only a superscript slot; subscripts are written out with Sc and
// SLOT("subs", ...) instead.
#define SUP(body) "Sc { " SLOT("sups", body) "} "
// The top-level group of a sample. Unlike BODY it ends the line with a newline, so lines that
// refer to its named objects can follow as further lines.
#define MAIN(body) "Gr { Bg {} " body "}\n"
// The flags are pasted verbatim before the two slots: either empty, or a parenthesised list such
// as "(sm)" or "(t='diag',sm)".
#define FRACTION(flags, a, b) "Fr " flags " { " SLOT("numr", a) SLOT("dnom", b) "} "
// A tall body: numerator a with a superscript 2, and denominator the fraction b over c, so one
// fraction nests inside another. Bracket, radical and integral samples set it beside a one-letter
// body.
#define TALL FRACTION("", RUN("a") SUP(RUN("2")), FRACTION("", RUN("b"), RUN("c")))
// left and right are character codes written as numbers into one u32 pair, and both may be the
// same code, as in the bars sample. Flags are pasted verbatim.
#define BRACKET(flags, left, right, body) "Br " flags " { u32{" left "," right "} " BODY(body) "} "
// A main group of eight rows, and a line between two of its row-line anchors.
#define ROWS8 "Gr $g { Bg {} " RUN("abcdefgh") "Bg {} " RUN("ijklmnop") "Bg {} " RUN("abcdefgh") "Bg {} " \
    RUN("ijklmnop") "Bg {} " RUN("abcdefgh") "Bg {} " RUN("ijklmnop") "Bg {} " RUN("abcdefgh") "Bg {} " RUN("ijklmnop") "}\n"
// Refers to $g, so it works only after a text that names its main group $g, as ROWS8 does. The
// properties go verbatim into the parentheses, and anchors are the two 'lmnl' indices, such as
// "0,1".
#define LINE(properties, anchors) "Ln (" properties ") { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{" anchors "} } }\n"

// One construct's sample: its name and its equation text.
struct Sample
{
    // Compared whole and case-sensitively by FindDesignPictureSample. Several names are
    // four-character codes such as "brck" and "scpt", the same letters that kRowSamples uses as
    // group codes.
    const char *construct;
    // The main group first, then optional lines for objects that refer back to names given in it,
    // such as $g, $m or $b.
    const char *text;
};

// Each text is a main group, usually built with MAIN or ROWS8, optionally followed by lines that
// act on named parts of it. A name is set by writing $name after an object's keyword (Gr $g, Sb
// $m, Mx $m, Bd $b). It is used in an X block as ref{...}, whose u32 list gives the anchor kind
// and whose i32 list gives the index for each reference, as in ref{$g,$g} u32{'lmnl','lmnl'}
// i32{0,1}. Only the first entry of a given name can be found, since the lookup stops at the first
// match.
const Sample kSamples[] = {
    {"rows", MAIN(RUN("a") ROLE("oper", "+") RUN("b") "Bg {} " RUN("c") "Bg {} " RUN("x")
                      SUP(RUN("d") "Bg {} " RUN("e")))},
    {"annotation rows",
     MAIN(RUN("x") ROLE("oper", "+") "Sb $m {s{\"y\"}} ")
     "Gr (t='anno') { Bg {} " RUN("a") "Bg {} " RUN("b") "X { ref{$m} u32{'cent'} i32{3} } }\n"},
    {"operators", MAIN(RUN("a") ROLE("oper", "+") RUN("b") ROLE("rltn", "=") RUN("c") "Bg {} " RUN("c")
                           ROLE("arrw", "\xE2\x86\x92") RUN("d") "Bg {} " RUN("x")
                           SUP(RUN("a") ROLE("oper", "+") RUN("b") ROLE("rltn", "=") RUN("c")) "Bg {} " RUN("y")
                           SUP(RUN("c") ROLE("arrw", "\xE2\x86\x92") RUN("d")))},
    {"punctuation", MAIN(RUN("a") ROLE("pnct", ",") RUN("b") ROLE("pnct", ",") ROLE("elps", "\xE2\x80\xA6") RUN("z")
                             SUP(RUN("a") ROLE("pnct", ",") RUN("b")))},
    {"names", MAIN(RUN("a") ROLE("func", "sin") RUN("x") "Bg {} " ROLE("nmbr", "2") ROLE("chem", "H") "Bg {} "
                       ROLE("nmbr", "5") ROLE("unit", "kg"))},
    {"mark", MAIN("Sb {s{\"x\"} Mk {u32{0x302}}} " ROLE("rltn", "=") "Sb (ro='rltn') {s{\"=\"} Ng {}} "
                  "Sb (ro='rltn') {s{\"=\"} Ng (t='vert') {}} Sb {s{\"a\"} Sl {}} "
                  "Bg {} Sb {s{\"a\"} En (t='circ') {}} Sb {s{\"b\"} En (t='squa') {}} Sb {s{\"c\"} En (t='rdsq') {}}")},
    {"brck", MAIN(BRACKET("", "0x28", "0x29", RUN("x")) RUN("y") BRACKET("", "0x5B", "0x5D", TALL))},
    {"parentheses", MAIN(BRACKET("", "0x28", "0x29", RUN("x")) BRACKET("", "0x28", "0x29", TALL))},
    {"square brackets", MAIN(BRACKET("", "0x5B", "0x5D", RUN("x")) BRACKET("", "0x5B", "0x5D", TALL)
                                 BRACKET("", "0x27E6", "0x27E7", TALL))},
    {"angle brackets", MAIN(BRACKET("", "0x27E8", "0x27E9", TALL) BRACKET("", "0x27EA", "0x27EB", TALL))},
    {"braces", MAIN(BRACKET("", "0x7B", "0x7D", RUN("x")) BRACKET("", "0x7B", "0x7D", TALL))},
    {"tortoise shells", MAIN(BRACKET("", "0x2997", "0x2998", RUN("x")) BRACKET("", "0x2997", "0x2998", TALL))},
    {"bars and floors", MAIN(BRACKET("", "0x7C", "0x7C", TALL) BRACKET("", "0x2016", "0x2016", TALL) "Bg {} "
                                 BRACKET("", "0x230A", "0x230B", TALL) BRACKET("", "0x2308", "0x2309", TALL))},
    {"scpt", MAIN(RUN("x") "Sc { " SLOT("subs", RUN("i")) SLOT("sups", RUN("y") SUP(RUN("z"))) "} " RUN("f")
                      "Pr {} Bg {} " BRACKET("", "0x28", "0x29", RUN("a")) "Sc { " SLOT("subs", RUN("i"))
                      SLOT("sups", RUN("2")) "} " BRACKET("", "0x5B", "0x5D", RUN("b")) "Pr {} "
                      "Bg {} " RUN("g") "Sc { " SLOT("subs", RUN("j")) "} ")},
    {"frac", MAIN(FRACTION("", RUN("a"), RUN("b")) FRACTION("(sm)", RUN("a"), RUN("b")) RUN("x")
                      SUP(FRACTION("", RUN("c"), RUN("d"))) "Bg {} " FRACTION("(t='diag')", RUN("a"), RUN("b"))
                      FRACTION("(t='diag',sm)", RUN("a"), RUN("b")) FRACTION("(t='horz')", RUN("a"), RUN("b"))
                      FRACTION("(t='horz',sm)", RUN("a"), RUN("b")))},
    {"rdcl", MAIN("Rd { " BODY(RUN("x")) "} Rd { " SLOT("degr", RUN("3")) BODY(TALL) "} " RUN("y")
                  SUP("Rd { " SLOT("degr", RUN("n")) BODY(RUN("q")) "} ") "Rd { " BODY(RUN("g")) "} ")},
    {"divs", MAIN("Dv { " SLOT("quot", RUN("q")) BODY(RUN("ab")) "} " "Dv { " SLOT("quot", RUN("r")) BODY(TALL) "} ")},
    {"wide", MAIN("Wm (t='line') { " BODY(RUN("ab")) SLOT("labl", RUN("c")) "} Wm (t='what') { " BODY(RUN("ab")) "} "
                  RUN("x") SUP("Wm (t='line') { " BODY(RUN("u")) SLOT("labl", RUN("v")) "} "))},
    {"wide lines", MAIN("Wm (t='line') { " BODY(RUN("ab")) "} Wm (t='dlin') { " BODY(RUN("ab")) "} ")},
    {"wide accents", MAIN("Wm (t='what') { " BODY(RUN("ab")) "} Wm (t='chck') { " BODY(RUN("ab")) "} Bg {} "
                          "Wm (t='smil') { " BODY(RUN("ab")) "} Wm (t='frwn') { " BODY(RUN("ab")) "} Bg {} "
                          "Wm (t='tild') { " BODY(RUN("abc")) "} ")},
    {"wide brackets", MAIN("Wm (t='brck') { " BODY(RUN("ab")) "} Wm (t='brac') { " BODY(RUN("abc")) "} Bg {} "
                           "Wm (t='shel') { " BODY(RUN("abc")) "} ")},
    {"wide arrows", MAIN("Wm (t='rarw') { " BODY(RUN("abc")) "} Bg {} Wm (t='ruhp') { " BODY(RUN("abc")) "} ")},
    {"stck", MAIN("St { " BODY(RUN("f")) SLOT("lowr", RUN("L")) SLOT("uppr", RUN("U")) "} "
                  "St (sm) { " BODY(RUN("g")) SLOT("lowr", RUN("L")) SLOT("uppr", RUN("U")) "} " RUN("x")
                  SUP(RUN("y") "St { " BODY(RUN("h")) SLOT("lowr", "St { " BODY(RUN("M")) SLOT("lowr", RUN("N")) "} ") SLOT("uppr", RUN("U")) "} "
                                   "St (sm) { " BODY(RUN("k")) SLOT("lowr", RUN("L")) SLOT("uppr", RUN("U")) "} "))},
    {"boxx", MAIN(RUN("a") ROLE("oper", "+") "Bx { " BODY(RUN("x")) "} " ROLE("rltn", "=") RUN("b"))},
    {"strk", MAIN(RUN("a") "Kt { " BODY(RUN("xy")) "} Kt (t='lwup') { " BODY(RUN("xy")) "} " RUN("b"))},
    {"arrw", MAIN(RUN("a") "Ar { u32{'long'} u32{'rarw'} " SLOT("uppr", RUN("f")) SLOT("lowr", RUN("g")) "} "
                      RUN("b") "Ar { u32{'long'} u32{'rarw','cent','circ'} " SLOT("uppr", RUN("k")) "} " RUN("c")
                      "Bg {} " RUN("a") "Ar { u32{'long','long'} u32{'rarw'} u32{'left','larw'} " SLOT("uppr", RUN("h"))
                      "} " "Ar { u32{'long','long','long'} u32{'rarw'} u32{} u32{'left','larw'} } "
                      "Ar { u32{'rght','cent'} u32{'rarw'} u32{'rarw'} } " RUN("d") "Bg {} "
                      "Ar { u32{'long'} u32{'rarw'} Gr (t='uppr',al='left') { Bg {} " RUN("ab") "} } "
                      "Ar { u32{'long','long'} u32{} u32{} } " "Bg {} " RUN("e")
                      "Ar { u32{'long','long'} u32{'rarw'} u32{'left','larw'} } " RUN("f")
                      SUP(RUN("p") "Ar { u32{'long'} u32{'rarw'} " SLOT("uppr", RUN("q")) "} " RUN("r")))},
    {"chrm", MAIN("Ar { u32{'long','long'} u32{'rarw','rarw','left','lulp','cent','circ'} u32{'left','larw'} } "
                  "Bg {} Ar { u32{'long'} u32{'ruhk','left','rdlp','cent','slsh'} } "
                  "Ar { u32{'long'} u32{'rabr','circ','left','labr'} } "
                  "Ar { u32{'long'} u32{'dbln','left','sdsq','cent','diam'} } "
                  "Bg {} Ar { u32{'long','long','long'} u32{'rarw'} u32{} u32{'left','larw'} } "
                  "Ar { u32{'long'} u32{'rfsh','left','ldhk','cent','dbsl'} " SLOT("uppr", RUN("a")) "} ")},
    {"bond", MAIN(ROLE("chem", "C") "Bd { u32[2]{{'uppr','sing'},{'uplf','doub'},{'uprt','wavy'},{'lowr','hevy'},"
                                    "{'lwlf','dwgi'},{'lwrt','part'},{0,'sing'}} u32[2]{{'uplf','step'},{'uprt','shal'}} "
                  BODY(ROLE("chem", "C")) SLOT("uppr", ROLE("chem", "O")) SLOT("uplf", ROLE("chem", "H"))
                  SLOT("uprt", ROLE("chem", "N")) SLOT("lowr", ROLE("chem", "S")) SLOT("lwlf", ROLE("chem", "F"))
                  SLOT("lwrt", ROLE("chem", "P")) "} " ROLE("chem", "C")
                  "Bd $b { u32[2]{{'uppr','Sing'},{'lowr','Trip'},{'uplf','Sing'},{0,'Doub'}} " BODY(ROLE("chem", "C"))
                  SLOT("uppr", ROLE("chem", "O")) SLOT("lowr", ROLE("chem", "N")) SLOT("uplf", ROLE("chem", "H"))
                  "} " ROLE("chem", "O"))
                 "Ln { X { ref{$b,$b} u32{'bond','bond'} i32{0,1} } }\n"},
    {"iter", MAIN("It { " SLOT("lowr", RUN("i")) SLOT("uppr", RUN("n")) SLOT("mdfr", RUN("m")) BODY(RUN("x")) "} "
                  "It (sm) { " SLOT("lowr", RUN("i")) SLOT("uppr", RUN("n")) BODY(RUN("y")) "} "
                  "It (il) { " SLOT("lowr", RUN("i")) SLOT("uppr", RUN("n")) BODY(RUN("z")) "} " RUN("w")
                  SUP("It { " SLOT("lowr", RUN("i")) SLOT("uppr", RUN("n")) BODY(RUN("v")) "} "))},
    {"intg", MAIN("In { " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY(RUN("x")) "} "
                  "In (sm) { " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY(RUN("y")) "} "
                  "In { u32{0x222C} " SLOT("lowr", RUN("a")) BODY("In { " BODY(RUN("z")) "} ") "} "
                  "Bg {} In (il) { " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY(RUN("u")) "} "
                  "In (sm,il) { " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY(RUN("v")) "} "
                  "In (gr) { " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY(TALL) "} " RUN("w")
                  SUP("In { " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY(RUN("t")) "} "))},
    {"glyph integrals", MAIN("In (kg) { " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY("In (kg) { " BODY(RUN("u")) "} ")
                             "} In (kg,sm) { " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY(RUN("v")) "} "
                             "Bg {} In (kg,il) { " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY(RUN("s")) "} "
                             "In (kg,il,sm) { " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY(RUN("r")) "} ")},
    {"contour integrals", MAIN("In (il) { u32{0x222E} " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY(RUN("u")) "} "
                               "In (sm,il) { u32{0x222E} " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY(RUN("v"))
                               "} ")},
    {"mtrx", MAIN(RUN("A") ROLE("rltn", "=") "Mx $m (r=2,c=2) { " BODY(RUN("a")) BODY(RUN("b")) BODY(RUN("c"))
                      BODY(RUN("d")) "} ")
                 "Ln { X { ref{$m,$m} u32{'orow','orow'} i32{0,1} } }\n"
                 "Ln { X { ref{$m,$m} u32{'ocol','ocol'} i32{0,1} } }\n"},
    {"ancr", "Gr $g { Bg {} Sb $x {s{\"x\"}} " ROLE("oper", "+") "Sb $y {s{\"y\"}} }\n"
             "Ln { X { ref{$y,$y} u32{0,0} i32{0,1} } }\n"
             "Ln { X { ref{$x,$x} u32{'cent','cent'} i32{2,3} } }\n"
             "Ln { X { ref{$g,$g} u32{'axis','axis'} i32{0,1} } }\n"
             "Ln { X { ref{$g,$g} u32{'bord','bord'} i32{0,1} } }\n"
             "Ln { X { ref{$g,$g} u32{'bord','bord'} i32{1,3} } }\n"},
    {"rail", "Gr $r { Bg {} " RUN("x") ROLE("oper", "+") RUN("y") "}\n"
             "Ln (w=4) { X { ref{$r,$r} u32{'xxx!','yyy!'} i32{1,1} } }\nLn (w=4) { X { ref{$r,$r} u32{'xxx!','yyy!'} i32{3,3} } }\n"
             "Ln (w=4) { X { ref{$r,$r} u32{'xxx!','yyy!'} i32{5,5} } }\nLn (w=4) { X { ref{$r,$r} u32{'xxx!','yyy!'} i32{7,7} } }\n"
             "Ln (w=4) { X { ref{$r,$r} u32{'xxx!','yyy!'} i32{9,9} } }\nLn (w=4) { X { ref{$r,$r} u32{'xxx!','yyy!'} i32{0,0} } }\n"
             "Ln (w=4) { X { ref{$r,$r} u32{'xxx!','yyy!'} i32{2,2} } }\nLn (w=4) { X { ref{$r,$r} u32{'xxx!','yyy!'} i32{4,4} } }\n"
             "Ln (w=4) { X { ref{$r,$r} u32{'xxx!','yyy!'} i32{6,6} } }\nLn (w=4) { X { ref{$r,$r} u32{'xxx!','yyy!'} i32{8,8} } }\n"},
    {"line", ROWS8 LINE("w=0", "0,1") LINE("w=1", "2,3") LINE("w=2", "4,5") LINE("w=3", "6,7") LINE("w=4", "8,9")
                 LINE("w=2,d=1", "10,11") LINE("w=2,d=2", "12,13") LINE("w=2,d=3", "14,15")
                 LINE("w=2,os='long',of='shrt'", "16,17")},
    {"line ends", ROWS8 LINE("w=2,es='sdcr',ef='sdsq'", "2,3") LINE("w=2,es='wedg'", "6,7")
                      LINE("w=2,ef='arr1'", "10,11") LINE("w=2,ef='arr2'", "14,15")},
    {"jost", ROWS8 "Jo (t='brck') { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{3,2} } }\n"
                   "Jo (t='brac',os='long',of='shrt') { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{9,8} } }\n"
                   "Jo (t='shel') { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{15,14} } }\n"},
    {"shap", ROWS8 "Rr (s,r=0) { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{0,5} } }\n"
                   "Rr (s,r=1) { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{6,11} } }\n"
                   "Rr (s,r=2) { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{12,17} } }\n"},
    {"anno", ROWS8 "Ln $l { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{2,3} } }\n"
             "Gr (t='anno') { Bg {} " RUN("p") "X { ref{$l} u32{'anno'} i32{0} } }\n"
             "Gr (t='anno') { Bg {} " RUN("q") "X { ref{$l} u32{'anno'} i32{2} } }\n"
             "Jo $j (t='brac') { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{9,8} } }\n"
             "Gr (t='anno') { Bg {} " RUN("r") "X { ref{$j} u32{'anno'} i32{0} } }\n"
             "Rr $s (s) { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{12,17} } }\n"
             "Gr $n (t='anno') { Bg {} " RUN("s") "X { ref{$s} u32{'anno'} i32{0} } }\n"
             "Gr (t='anno',al='left') { Bg {} " RUN("tu") "Bg {} " RUN("v") "X { ref{$n} u32{'anno'} i32{1} } }\n"},
    {"alone fsiz", MAIN(RUN("x") ROLE("oper", "+") RUN("y"))},
    {"alone escl", MAIN(RUN("x") ROLE("oper", "+") ROLE("text", "text"))},
    {"alone axis", MAIN(RUN("x") ROLE("oper", "+") FRACTION("", RUN("a"), RUN("b")))},
    {"alone cptl", MAIN(RUN("H") ROLE("rltn", "=") "Sb {s{\"a\"} Sl {}} " RUN("b"))},
    {"alone slnt", MAIN(RUN("f") SUP(RUN("2")) "Sb (st='ital') {s{\"W\"}} Sc { " SLOT("subs", RUN("i")) "} ")},
    {"alone als1", MAIN(RUN("x") ROLE("oper", "+") "Sb $m {s{\"y\"}} ")
                       "Gr (t='anno') { Bg {} " RUN("a") "Bg {} " RUN("b") "X { ref{$m} u32{'cent'} i32{3} } }\n"},
    {"alone alg1", MAIN("Sb $m {s{\"x\"}} " ROLE("oper", "+") RUN("y"))
                       "Gr (t='anno') { Bg {} " RUN("c") "X { ref{$m} u32{'cent'} i32{1} } }\n"},
    {"alone ensr", MAIN("Sb {s{\"b\"} En {}} ")},
    {"alone tabb", MAIN(RUN("a") "Sp (t) {} " RUN("b"))},
};

// A main group of one row, and an annotation group at an anchor of an object.
#define ROW1 "Gr $g { Bg {} " RUN("abcdefgh") "}\n"
// The flags are pasted straight after t='anno' inside the parentheses, so they must be empty or
// start with a comma, as in ",al='left'". The X block ties the group to the object's 'anno' anchor
// at the given index.
#define ANNOTATION(flags, object, anchor, body) "Gr (t='anno'" flags ") { Bg {} " body "X { ref{" object "} u32{'anno'} i32{" anchor "} } }\n"
// A run with the chem role, the role every atom in the bond samples uses.
#define CHEM(text) ROLE("chem", text)
// bonds is the inside of the u32[2] list of slot and bond pairs. steps is either empty or a
// complete second u32[2] list with its trailing space. The body is always the atom C, and slots
// follow it, such as SLOT("uppr", CHEM("O")) for an 'uppr' bond.
#define BOND(bonds, steps, slots) "Bd { u32[2]{" bonds "} " steps BODY(CHEM("C")) slots "} "
// degree is empty for a plain radical, or a SLOT("degr", ...) placed before the body.
#define RADICAL(degree, body) "Rd { " degree BODY(body) "} "
// Always uses lower limit i and upper limit n; the flags are empty or a parenthesised list such as
// "(sm)" or "(il)".
#define ITERATION(flags, body) "It " flags " { " SLOT("lowr", RUN("i")) SLOT("uppr", RUN("n")) BODY(body) "} "
// A stack of f with L below and U above; only the flags vary between uses.
#define STACK(flags) "St " flags " { " BODY(RUN("f")) SLOT("lowr", RUN("L")) SLOT("uppr", RUN("U")) "} "

// Two rows of a main group, and a line or joining bracket between the anchors of the line between them.
#define ROWS2 "Gr $g { Bg {} " RUN("ab") "Bg {} " RUN("cd") "}\n"
// Joins anchors 2 and 3 of $g's 'lmnl' kind; every sample that uses it starts with ROWS2, which
// names $g.
#define MIDLINE(properties) "Ln (" properties ") { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{2,3} } }\n"
// A line along a side of a group's border, between two of its corners.
#define BORDLINE(properties, corners) "Ln (" properties ") { X { ref{$g,$g} u32{'bord','bord'} i32{" corners "} } }\n"
// The same anchors as MIDLINE in reverse order, 3 then 2, for a joining bracket.
#define JOIN(properties) "Jo (" properties ") { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{3,2} } }\n"
// A line from a rail of a group to a corner of its border: the group one letter, small enough that
// the side's nearer rails fit beside it with the letter readable.
#define RAILTO(kind, rail, corner) "Gr $r { Bg {} " RUN("x") "}\n" \
    "Ln (w=2) { X { ref{$r,$r} u32{'" kind "','bord'} i32{" rail "," corner "} } }\n"
// An integral with lower limit a and upper limit b around the body; the flags work as they do for
// ITERATION.
#define INTEGRAL(flags, body) "In " flags " { " SLOT("lowr", RUN("a")) SLOT("uppr", RUN("b")) BODY(body) "} "
// One key list shared by every charm sample, so any of its keys returns all seven charm texts in
// table order.
#define CHARM_ROWS "chrd chth chsp chsn vdsp ddsp arln arwd arit arot arcv brwd brth slbd shrd hkrd hktl lprd lptl"
// A long arrow from a to b whose second u32 list holds the given parts, with f in its upper slot.
// The parts are quoted codes, such as "'rarw'" or "'rabr','circ','left','labr'".
#define CHARMED(parts) RUN("a") "Ar { u32{'long'} u32{" parts "} " SLOT("uppr", RUN("f")) "} " RUN("b")

// Samples of row groups in which the rows' effect shows alone, larger than in the construct's. A
// row may list several: the first in which its effect shows is taken.
struct RowSample
{
    // Either 0 or a four-character code; compared with the caller's group as one whole 32-bit
    // value.
    uint32_t group;
    // Each key must be exactly four characters, with single spaces between keys and none leading
    // or trailing, since ListsKey steps four or five characters at a time.
    const char *rows;  // keys, separated by spaces
    // The whole sample text, one static string returned as is.
    const char *text;
};

// Entries are filed by group and by the rows whose effect the text shows. A row key alone does not
// pick a text, since codes such as exsp, vtgp and scl1 appear under several groups. Entries may
// share both group and key, as the two "lwof upof" iteration entries do, and all of them are
// returned in the order written here. Reordering entries therefore changes which one comes first.
// Group 0 entries are found only when the caller asks for group 0.
const RowSample kRowSamples[] = {
    // Lines: two plain lines for the spacing, a tall line over a plain one for the gap; sub rows in a superscript.
    {0, "lsp0", MAIN(RUN("a") "Bg {} " RUN("c") ROLE("oper", "+") RUN("b"))},
    {0, "lgp0", MAIN(RUN("c") "Bg {} " FRACTION("", RUN("a"), RUN("b")))},
    {0, "lsp1", MAIN(RUN("x") SUP(RUN("d") "Bg {} " RUN("e")))},
    {0, "lgp1", MAIN(RUN("x") SUP(RUN("e") "Bg {} " FRACTION("", RUN("a"), RUN("b"))))},
    {'symb', "osp0", MAIN(RUN("a") ROLE("oper", "+") RUN("b"))},
    {'symb', "osp1", MAIN(RUN("x") SUP(RUN("a") ROLE("oper", "+") RUN("b")))},
    {'symb', "rsp0", MAIN(RUN("a") ROLE("rltn", "=") RUN("b"))},
    {'symb', "rsp1", MAIN(RUN("x") SUP(RUN("a") ROLE("rltn", "=") RUN("b")))},
    {'symb', "asp0", MAIN(RUN("c") ROLE("arrw", "\xE2\x86\x92") RUN("d"))},
    {'symb', "asp1", MAIN(RUN("x") SUP(RUN("c") ROLE("arrw", "\xE2\x86\x92") RUN("d")))},
    {'symb', "psp0", MAIN(RUN("a") ROLE("pnct", ",") RUN("b"))},
    {'symb', "psp1", MAIN(RUN("x") SUP(RUN("a") ROLE("pnct", ",") RUN("b")))},
    {'symb', "elsp", MAIN(RUN("b") ROLE("pnct", ",") ROLE("elps", "\xE2\x80\xA6") RUN("z"))},
    {'brck', "bccp", MAIN(BRACKET("", "0x7B", "0x7D", FRACTION("", RUN("a"), RUN("b"))))},
    {'brck', "brth", MAIN(BRACKET("", "0x7C", "0x7C", FRACTION("", RUN("a"), RUN("b"))))},
    {'brck', "brth brds", MAIN(BRACKET("", "0x2016", "0x2016", FRACTION("", RUN("a"), RUN("b"))))},
    {'brck', "bkds", MAIN(BRACKET("", "0x27E6", "0x27E7", FRACTION("", RUN("a"), RUN("b"))))},
    {'brck', "flwd flmt flet", MAIN(BRACKET("", "0x230A", "0x230B", FRACTION("", RUN("a"), RUN("b"))))},
    {'brck', "flwd flmt flet", MAIN(BRACKET("", "0x2308", "0x2309", FRACTION("", RUN("a"), RUN("b"))))},
    {'scpt', "scl0 insp", MAIN(RUN("x") SUP(RUN("y")))},
    {'scpt', "scl1", MAIN(RUN("x") SUP(RUN("y") SUP(RUN("z"))))},
    {'scpt', "exsp", MAIN(RUN("x") SUP(RUN("2")) RUN("b"))},
    {'scpt', "fbsp", MAIN(BRACKET("", "0x5B", "0x5D", RUN("b")) SUP(RUN("2")))},
    {'scpt', "sbbo", MAIN(BRACKET("", "0x28", "0x29", RUN("a")) "Sc { " SLOT("subs", RUN("i")) "} ")},
    {'scpt', "spbo", MAIN(BRACKET("", "0x28", "0x29", RUN("a")) SUP(RUN("2")))},
    {'scpt', "prsp", MAIN(RUN("f") "Pr {} ")},
    {'scpt', "pras", MAIN(RUN("g") "Pr {} ")},
    {'scpt', "prbo", MAIN(BRACKET("", "0x5B", "0x5D", RUN("b")) "Pr {} ")},
    {'rdcl', "dsc1", MAIN(RUN("y") SUP(RADICAL(SLOT("degr", RUN("n")), RUN("q"))))},
    {'wide', "arln", MAIN("Wm (t='rarw') { " BODY(RUN("abcd")) "} ")},
    // A short word under a long head: the head drawn large enough for its bend to show.
    {'wide', "arcv", MAIN("Wm (t='rarw') { " BODY(RUN("a")) "} ")},
    {'wide', "hchi", MAIN("Wm (t='what') { " BODY(RUN("ab")) "} ")},
    {'wide', "bchi", MAIN("Wm (t='brac') { " BODY(RUN("abcd")) "} ")},
    {'wide', "scl1", MAIN(RUN("x") SUP("Wm (t='line') { " BODY(RUN("u")) SLOT("labl", RUN("v")) "} "))},
    {'stck', "scl1", MAIN(RUN("x") SUP(STACK("")))},
    {'stck', "ssc1", MAIN(RUN("x") SUP(STACK("(sm)")))},
    {'arrw', "scl1", MAIN(RUN("f") SUP("Ar { u32{'long'} u32{'rarw'} " SLOT("uppr", RUN("q")) "} "))},
    {'arrw', "exs1", MAIN(RUN("f") SUP(RUN("p") "Ar { u32{'long'} u32{'rarw'} } "))},
    // Charms: one arrow each.
    {'chrm', CHARM_ROWS, MAIN(CHARMED("'rarw'"))},
    {'chrm', CHARM_ROWS, MAIN(CHARMED("'ruhk','left','rdlp','cent','slsh'"))},
    {'chrm', CHARM_ROWS, MAIN(CHARMED("'rabr','circ','left','labr'"))},
    {'chrm', CHARM_ROWS, MAIN(CHARMED("'dbln','left','sdsq','cent','diam'"))},
    {'chrm', CHARM_ROWS, MAIN(CHARMED("'rfsh','left','ldhk','cent','dbsl'"))},
    {'chrm', CHARM_ROWS, MAIN(CHARMED("'rarw','rarw','left','lulp','cent','circ'"))},
    {'chrm', CHARM_ROWS, MAIN(RUN("a") "Ar { u32{'long','long','long'} u32{'rarw'} u32{} u32{'left','larw'} } " RUN("b"))},
    {'bond', "aspx aspy", MAIN(CHEM("C") "Bd $b { u32[2]{{'uppr','Sing'}} " BODY(CHEM("C")) SLOT("uppr", CHEM("O")) "} ")
                              "Ln { X { ref{$b,$b} u32{'bond','bond'} i32{0,1} } }\n"},
    // Integrals: one sign each, with what the row acts on.
    {'intg', "slnt", MAIN(RUN("a") INTEGRAL("", RUN("xy")))},
    {'intg', "olsh", MAIN(RUN("y") ROLE("rltn", "=") INTEGRAL("", RUN("xy")))},
    // A least gap binds over an upper limit's descender: the limit is pushed up to it.
    {'intg', "vtgp", MAIN("In { " SLOT("uppr", RUN("y")) BODY(RUN("x")) "} ")},
    {'intg', "lgsz slnt sbsp exsp vtsp scl0 lwof upof olsh lls0 uls0", MAIN(INTEGRAL("", RUN("x")))},
    {'intg', "smsz lls1 uls1", MAIN(RUN("f") ROLE("rltn", "=") INTEGRAL("(sm)", RUN("y")))},
    {'intg', "smsz lls1 uls1 vtsp scl0 lwof upof", MAIN(INTEGRAL("(sm)", RUN("y")))},
    {'intg', "exsp sbsp", MAIN(RUN("a") INTEGRAL("", RUN("x")))},
    {'intg', "exsp", MAIN(INTEGRAL("", RUN("x")) RUN("b"))},
    {'intg', "lwof upof", MAIN(INTEGRAL("(il)", RUN("u")))},
    {'intg', "lwof upof", MAIN(INTEGRAL("(sm,il)", RUN("v")))},
    {'intg', "slnt lls0 uls0 olsh", MAIN(INTEGRAL("(il)", RUN("u")))},
    {'intg', "lls1 uls1", MAIN(INTEGRAL("(sm,il)", RUN("v")))},
    {'intg', "gext", MAIN(INTEGRAL("(gr)", FRACTION("", RUN("a"), RUN("b"))))},
    {'intg', "advc", MAIN("In { u32{0x222C} " BODY(RUN("x")) "} ")},
    {'intg', "kern", MAIN("In { " BODY("In { " BODY(RUN("z")) "} ") "} ")},
    {'intg', "gkrn", MAIN("In (kg) { " BODY("In (kg) { " BODY(RUN("u")) "} ") "} ")},
    {'intg', "ogsh lgs0 ugs0", MAIN(INTEGRAL("(kg,il)", RUN("s")))},
    {'intg', "ogsh lgs0 ugs0", MAIN(INTEGRAL("(kg)", RUN("s")))},
    {'intg', "lgs1 ugs1", MAIN(INTEGRAL("(kg,il,sm)", RUN("r")))},
    {'intg', "lgs1 ugs1", MAIN(INTEGRAL("(kg,sm)", RUN("r")))},
    {'intg', "scl1", MAIN(RUN("w") SUP(INTEGRAL("", RUN("t"))))},
    // Rails: each from its rail to the nearest corner of the equation's border.
    {'rail', "top0", RAILTO("xxx!", "1", "3")},
    {'rail', "top1", RAILTO("xxx!", "3", "3")},
    {'rail', "top2", RAILTO("xxx!", "5", "3")},
    {'rail', "top3", RAILTO("xxx!", "7", "3")},
    {'rail', "top4", RAILTO("xxx!", "9", "3")},
    {'rail', "bot0", RAILTO("xxx!", "0", "1")},
    {'rail', "bot1", RAILTO("xxx!", "2", "1")},
    {'rail', "bot2", RAILTO("xxx!", "4", "1")},
    {'rail', "bot3", RAILTO("xxx!", "6", "1")},
    {'rail', "bot4", RAILTO("xxx!", "8", "1")},
    {'rail', "lft0", RAILTO("yyy!", "0", "0")},
    {'rail', "lft1", RAILTO("yyy!", "2", "0")},
    {'rail', "lft2", RAILTO("yyy!", "4", "0")},
    {'rail', "lft3", RAILTO("yyy!", "6", "0")},
    {'rail', "lft4", RAILTO("yyy!", "8", "0")},
    {'rail', "rgt0", RAILTO("yyy!", "1", "1")},
    {'rail', "rgt1", RAILTO("yyy!", "3", "1")},
    {'rail', "rgt2", RAILTO("yyy!", "5", "1")},
    {'rail', "rgt3", RAILTO("yyy!", "7", "1")},
    {'rail', "rgt4", RAILTO("yyy!", "9", "1")},
    // Lines, line ends, joining brackets and shapes over two rows.
    // The stroke widths: the five widths a line takes (its width index), side by side, the row's among them.
    {'line', "wid0 wid1 wid2 wid3 wid4", ROWS2 LINE("w=0", "0,1") MIDLINE("w=1") LINE("w=2", "4,5") BORDLINE("w=3", "0,2")
                                             BORDLINE("w=4", "1,3")},
    // The first dash length on a wider line: its red dashes differ to the eye from the second's.
    {'line', "dsh0", ROWS2 MIDLINE("w=3,d=1")},
    {'line', "gap0", ROWS2 MIDLINE("w=2,d=1")},
    {'line', "dsh1 gap1", ROWS2 MIDLINE("w=2,d=2")},
    {'line', "dsh2 gap2", ROWS2 MIDLINE("w=2,d=3")},
    // Each anchor offset on a line of its own, so the two rows' lines differ.
    {'line', "lngo", ROWS2 MIDLINE("w=2,os='long'")},
    {'line', "shto", ROWS2 MIDLINE("w=2,of='shrt'")},
    {'line', "lngo shto", ROWS2 MIDLINE("w=2,os='long',of='shrt'")},
    {'line', "circ squa", ROWS2 MIDLINE("w=2,es='sdcr',ef='sdsq'")},
    {'line', "wgln wgwd", ROWS2 MIDLINE("w=2,es='wedg'")},
    {'line', "arl0 arw0 ait0 aot0 arc0", ROWS2 MIDLINE("w=2,ef='arr1'")},
    {'line', "arl1 arw1 ait1 aot1 arc1", ROWS2 MIDLINE("w=2,ef='arr2'")},
    {'jost', "bkwd bkmt bket", ROWS2 JOIN("t='brck'")},
    // The hook length on a brace over a single row, apart from the brace's other rows.
    {'jost', "bchi", "Gr $g { Bg {} " RUN("abcde") "Bg {} " RUN("f") "}\n" JOIN("t='brac'")},
    {'jost', "bcwd bchi bccp bcmt bcet bcat", ROWS2 JOIN("t='brac'")},
    {'jost', "shwd shhi shmt shet", ROWS2 JOIN("t='shel'")},
    // Each anchor offset on a brace of its own, so the two rows' braces differ.
    {'jost', "lngo", ROWS2 JOIN("t='brac',os='long'")},
    {'jost', "shto", ROWS2 JOIN("t='brac',of='shrt'")},
    {'jost', "lngo shto", ROWS2 JOIN("t='brac',os='long',of='shrt'")},
    {'shap', "rad0", ROWS2 "Rr (s,r=0) { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{0,5} } }\n"},
    {'shap', "rad1", "Gr $g { Bg {} " RUN("abcd") "Bg {} " RUN("ef") "}\n" "Rr (s,r=1) { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{0,5} } }\n"},
    {'shap', "rad2", ROWS2 "Rr (s,r=2) { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{0,5} } }\n"},
    {'rdcl', "exsp", MAIN(RUN("a") RADICAL("", RUN("x")) RUN("b"))},
    {'rdcl', "insp vtsp dssp", MAIN(RADICAL("", RUN("x")))},
    {'rdcl', "swd0 shs0", MAIN(RUN("a") RADICAL("", RUN("x")))},
    {'rdcl', "rsc2", MAIN(RUN("y") ROLE("rltn", "=") RUN("a") RADICAL("", FRACTION("", RUN("b"), RUN("c"))))},
    {'rdcl', "shs1", MAIN(RUN("y") ROLE("rltn", "=") RADICAL("", RUN("x")) RUN("b"))},
    {'rdcl', "rule rsc0 rsc1 rsc2 swd0 swd1 swd2 shs0 shs1", MAIN(RUN("y") ROLE("rltn", "=") RUN("a") RADICAL("", RUN("x")))},
    {'rdcl', "vtgp", MAIN(RADICAL("", FRACTION("", RUN("a"), RUN("b"))))},
    // The degree's least gap binds over a descender: the degree is pushed up to it.
    {'rdcl', "dgvg", MAIN(RADICAL(SLOT("degr", RUN("q")), RUN("x")))},
    {'rdcl', "dsc0 dghs dgvs", MAIN(RADICAL(SLOT("degr", RUN("n")), RUN("x")))},
    {'frac', "scal", MAIN(RUN("x") ROLE("oper", "+") FRACTION("(sm)", RUN("a"), RUN("b")))},
    {'frac', "exsp", MAIN(RUN("x") FRACTION("", RUN("a"), RUN("b")) RUN("y"))},
    {'frac', "insp", MAIN(FRACTION("", RUN("ab"), RUN("c")))},
    {'frac', "rule nms0 dns0 vtg0", MAIN(FRACTION("", RUN("a"), RUN("b")))},
    // Small variants at their own size beside full-size letters.
    {'frac', "nms1 dns1 vtg1", MAIN(RUN("x") ROLE("rltn", "=") FRACTION("(sm)", RUN("a"), RUN("b")))},
    {'frac', "hzsp slsh hslp", MAIN(FRACTION("(t='horz')", RUN("a"), RUN("b")))},
    // The outer extents over a denominator below the baseline, so the outer one binds.
    {'frac', "soe0", MAIN(RUN("x") ROLE("rltn", "=") FRACTION("(t='diag')", RUN("a"), RUN("y")))},
    {'frac', "dgs0 dslp sie0 soe0", MAIN(RUN("x") ROLE("oper", "+") FRACTION("(t='diag')", RUN("a"), RUN("b")))},
    {'frac', "soe1", MAIN(RUN("x") ROLE("rltn", "=") FRACTION("(t='diag',sm)", RUN("a"), RUN("y")))},
    {'frac', "dgs1 sie1 soe1", MAIN(RUN("x") ROLE("oper", "+") FRACTION("(t='diag',sm)", RUN("a"), RUN("b")))},
    {'divs', "exsp", MAIN(RUN("a") "Dv { " SLOT("quot", RUN("q")) BODY(RUN("b")) "} ")},
    {'divs', "ispl ispr vtsp vtgp dssp", MAIN("Dv { " SLOT("quot", RUN("q")) BODY(RUN("ab")) "} ")},
    {'divs', "rule curv", MAIN(RUN("y") ROLE("rltn", "=") RUN("a") "Dv { " SLOT("quot", RUN("q")) BODY(RUN("b")) "} ")},
    {'scpt', "spas sbas vtgp", MAIN(RUN("a") ROLE("oper", "+") RUN("x") "Sc { " SLOT("subs", RUN("i")) SLOT("sups", RUN("y")) "} ")},
    // A base without a descender: the least gap leaves the spacing's levels alone.
    {'stck', "vtsp", MAIN("St { " BODY(RUN("a")) SLOT("lowr", RUN("L")) SLOT("uppr", RUN("U")) "} ")},
    {'stck', "scl0 vtgp", MAIN(STACK(""))},
    {'stck', "svgp", MAIN("St (sm) { " BODY(RUN("g")) SLOT("lowr", RUN("y")) SLOT("uppr", RUN("U")) "} ")},
    {'stck', "ssc0 svsp svgp", MAIN(STACK("(sm)"))},
    // A least gap binds over an upper limit's descender: the limit is pushed up to it.
    {'iter', "vtgp", MAIN("It { " SLOT("uppr", RUN("y")) BODY(RUN("x")) "} ")},
    {'iter', "sbsp vtsp scl0 lwof upof", MAIN(ITERATION("", RUN("x")))},
    {'iter', "lgsz", MAIN(RUN("a") ITERATION("", RUN("x")))},
    {'iter', "exsp", MAIN(ITERATION("", RUN("x")) RUN("b"))},
    {'iter', "lwof upof", MAIN(ITERATION("(il)", RUN("z")))},
    {'iter', "lwof upof", MAIN(ITERATION("(sm)", RUN("y")))},
    {'iter', "mdsp mdof", MAIN("It { " SLOT("lowr", RUN("i")) SLOT("uppr", RUN("n")) SLOT("mdfr", RUN("m")) BODY(RUN("x")) "} ")},
    {'iter', "exsp", MAIN(RUN("a") ITERATION("", RUN("x")))},
    {'iter', "scl1", MAIN(RUN("w") SUP("It { " SLOT("lowr", RUN("k")) BODY(RUN("v")) "} "))},
    {'strk', "rule", MAIN(RUN("a") ROLE("oper", "+") "Kt { " BODY(RUN("xy")) "} " ROLE("rltn", "=") RUN("b"))},
    // Lines between the letters' upper anchors and between their lower ones: the padding stands between
    // the row's ink and each line.
    {'ancr', "pady", "Gr $g { Bg {} Sb $x {s{\"x\"}} " ROLE("oper", "+") "Sb $y {s{\"y\"}} }\n"
                     "Ln { X { ref{$x,$y} u32{0,0} i32{1,1} } }\n"
                     "Ln { X { ref{$x,$y} u32{0,0} i32{0,0} } }\n"},
    {'mark', "enth", MAIN(RUN("x") ROLE("oper", "+") "Sb {s{\"b\"} En (t='circ') {}} " ROLE("rltn", "=") RUN("c"))},
    {'iter', "smsz", MAIN(ITERATION("(sm)", RUN("y")))},
    {'iter', "lmsp", MAIN(ITERATION("(il)", RUN("z")))},
    {'bond', "rul1", MAIN(CHEM("H") ROLE("oper", "+") BOND("{'uppr','sing'},{'lowr','sing'}", "", SLOT("uppr", CHEM("O")) SLOT("lowr", CHEM("H"))))},
    {'bond', "rul2", MAIN(CHEM("H") ROLE("oper", "+") BOND("{'lowr','hevy'}", "", SLOT("lowr", CHEM("S"))))},
    {'bond', "wth1 wth2 wdsh wgap", MAIN(CHEM("H") ROLE("oper", "+") BOND("{'lwlf','dwgi'}", "", SLOT("lwlf", CHEM("F"))))},
    {'bond', "hsln", MAIN(BOND("{0,'sing'}", "", "") CHEM("O"))},
    // An atom closed on the bond's side, so the interior spacing runs from its ink.
    {'bond', "hisp", MAIN("Bd { u32[2]{{0,'sing'}} " BODY(CHEM("N")) "} " CHEM("O"))},
    {'bond', "hlln", MAIN(BOND("{0,'Sing'}", "", "") CHEM("O"))},
    {'bond', "vsln visp", MAIN(CHEM("H") ROLE("oper", "+") BOND("{'uppr','sing'}", "", SLOT("uppr", CHEM("O"))))},
    {'bond', "vlln", MAIN(CHEM("H") ROLE("oper", "+") BOND("{'uppr','Sing'}", "", SLOT("uppr", CHEM("O"))))},
    {'bond', "pdsh pgap", MAIN(BOND("{0,'Part'}", "", "") CHEM("O"))},
    {'bond', "wave wamp", MAIN(BOND("{0,'Wavy'}", "", "") CHEM("O"))},
    {'bond', "dsln", MAIN(CHEM("H") ROLE("oper", "+") BOND("{'uprt','sing'}", "", SLOT("uprt", CHEM("N"))))},
    {'bond', "disp", MAIN(BOND("{'uprt','sing'},{'lwrt','sing'}", "", SLOT("uprt", CHEM("N")) SLOT("lwrt", CHEM("O"))))},
    {'bond', "dlln", MAIN(CHEM("H") ROLE("oper", "+") BOND("{'uprt','Sing'}", "", SLOT("uprt", CHEM("N"))))},
    {'bond', "astp", MAIN(CHEM("H") ROLE("oper", "+") BOND("{'uprt','sing'}", "u32[2]{{'uprt','step'}} ", SLOT("uprt", CHEM("N"))))},
    {'bond', "ashl", MAIN(CHEM("H") ROLE("oper", "+") BOND("{'uprt','sing'}", "u32[2]{{'uprt','shal'}} ", SLOT("uprt", CHEM("N"))))},
    {'bond', "mbsp", MAIN(CHEM("H") ROLE("oper", "+") BOND("{'uppr','doub'}", "", SLOT("uppr", CHEM("O"))))},
    // Heads at both ends: the centred label stands as far from each.
    {'arrw', "clsp", MAIN("Ar { u32{'long'} u32{'rarw','left','larw'} " SLOT("uppr", CHEM("H")) "} ")},
    {'arrw', "scl0 vspe vgpe rule", MAIN(RUN("a") "Ar { u32{'long'} u32{'rarw'} " SLOT("uppr", RUN("f")) SLOT("lowr", RUN("g")) "} " RUN("b"))},
    {'arrw', "exs0", MAIN(RUN("a") "Ar { u32{'long'} u32{'rarw'} } " RUN("b"))},
    {'arrw', "scl1 exs1", MAIN(RUN("f") SUP(RUN("p") "Ar { u32{'long'} u32{'rarw'} " SLOT("uppr", RUN("q")) "} " RUN("r")))},
    {'arrw', "insp mlsp", MAIN("Ar { u32{'long'} u32{'rarw'} Gr (t='uppr',al='left') { Bg {} " RUN("ab") "} } ")},
    {'arrw', "vgpc", MAIN(RUN("b") "Ar { u32{'long'} u32{'rarw','cent','circ'} " SLOT("uppr", RUN("g")) "} " RUN("c"))},
    {'arrw', "casp vspc vgpc", MAIN(RUN("b") "Ar { u32{'long'} u32{'rarw','cent','circ'} " SLOT("uppr", RUN("k")) "} " RUN("c"))},
    {'arrw', "rsp1 srin", MAIN(RUN("a") "Ar { u32{'rght','cent'} u32{'rarw'} u32{'rarw'} } " RUN("d"))},
    {'arrw', "rsp2", MAIN(RUN("a") "Ar { u32{'long','long'} u32{} u32{} } " RUN("b"))},
    {'arrw', "rsp0", MAIN(RUN("a") "Ar { u32{'long','long'} u32{'rarw'} u32{'left','larw'} } " RUN("b"))},
    {'mtrx', "exsp", MAIN(RUN("A") ROLE("rltn", "=") "Mx (r=2,c=2) { " BODY(RUN("a")) BODY(RUN("b")) BODY(RUN("c")) BODY(RUN("d")) "} ")},
    {'mtrx', "rwsp clgp", MAIN("Mx (r=2,c=2) { " BODY(RUN("a")) BODY(RUN("b")) BODY(RUN("c")) BODY(RUN("d")) "} ")},
    {'mtrx', "rwgp", MAIN("Mx (r=2,c=2) { " BODY(FRACTION("", RUN("a"), RUN("b"))) BODY(RUN("x")) BODY(RUN("c")) BODY(RUN("d")) "} ")},
    {'mtrx', "vtsp", MAIN("Mx $m (r=2,c=2) { " BODY(RUN("b")) BODY(RUN("d")) BODY(RUN("h")) BODY(RUN("k")) "} ")
                         "Ln { X { ref{$m,$m} u32{'cell','cell'} i32{0,2} } }\n"
                         "Ln { X { ref{$m,$m} u32{'cell','cell'} i32{6,8} } }\n"},
    {'anno', "lned lnmd", ROW1 "Ln $l { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{2,3} } }\n"
                          ANNOTATION("", "$l", "0", RUN("p")) ANNOTATION("", "$l", "2", RUN("q"))},
    {'anno', "jost", ROW1 "Jo $j (t='brac') { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{3,2} } }\n"
                     ANNOTATION("", "$j", "0", RUN("r"))},
    {'anno', "shap grup iset", ROW1 "Rr $s (s) { X { ref{$g,$g} u32{'lmnl','lmnl'} i32{0,3} } }\n"
                               "Gr $n (t='anno') { Bg {} " RUN("s") "X { ref{$s} u32{'anno'} i32{0} } }\n"
                               ANNOTATION(",al='left'", "$n", "0", RUN("tu") "Bg {} " RUN("v"))},
};

// Reports whether the space-separated key list names the key, reading each key as four bytes; an
// empty list names nothing.
bool ListsKey(const char *keys, uint32_t key)
{
    // Steps five characters when a space follows the key and four otherwise, so in "brth brds" the
    // second key starts at offset 5.
    for (const char *k = keys; *k != 0; k += k[4] == ' ' ? 5 : 4)
    {
        // Packs the four characters with the first in the top byte, e.g. 'b' << 24 | 'r' << 16 |
        // 'd' << 8 | 's' for "brds". The unsigned char casts keep bytes of 0x80 and up from
        // sign-extending into the higher bits.
        const uint32_t value = uint32_t(static_cast<unsigned char>(k[0])) << 24 | uint32_t(static_cast<unsigned char>(k[1])) << 16 |
                               uint32_t(static_cast<unsigned char>(k[2])) << 8 | uint32_t(static_cast<unsigned char>(k[3]));
        if (value == key) return true;
        // The terminator follows the last key, so the loop ends here instead of stepping onto it.
        if (k[4] == 0) break;
    }
    // Reached for an empty list or when no key matches.
    return false;
}

}  // namespace

// Collects every text whose group matches and whose key list names the row, in table order. Asking
// group intg for row exsp gives three texts; no match gives an empty vector.
std::vector<const char *> FindDesignRowSamples(uint32_t group, uint32_t row)
{
    std::vector<const char *> found;
    // Scans the whole table on every call, and since the table is fixed at compile time the same
    // arguments always give the same list.
    for (const RowSample &sample : kRowSamples)
    {
        // The group test comes first, so ListsKey parses only the key lists of that group's
        // entries.
        if (sample.group == group && ListsKey(sample.rows, row)) found.push_back(sample.text);
    }
    return found;
}

// Returns the first text whose construct name equals the argument exactly, or null when none does.
// The argument must be a terminated string, and the result points into static storage and is never
// freed.
const char *FindDesignPictureSample(const char *construct)
{
    // Scans kSamples in order, covering the table's whole length when the name is absent.
    for (const Sample &sample : kSamples)
    {
        // strcmp compares whole names and is case-sensitive, so "Frac" or "fra" find nothing.
        if (std::strcmp(sample.construct, construct) == 0) return sample.text;
    }
    return nullptr;
}

}  // namespace oq
