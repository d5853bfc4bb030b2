#!/usr/bin/env python3
"""Writes editor/editing/PaletteTables.cpp: the cells of the tool panel's eight character palette
tables and ten structure palettes (name, code points, font, kind data, shortcut text), every table
padded with empty cells to its grid. The lists below are kept as they read in the palettes'
description; the script turns them into cells. Run by hand, output committed.

Usage: make_palette_tables.py [output file]   (default: editor/editing/PaletteTables.cpp)
"""
import os
import re
import sys

CTRL_G = "Ctrl+G \u2192 "
MATRIX_SPACE = "\u2006"

# Character palettes: "U+XXXX Name" items separated by ", ".
GREEK = """U+03B1 Alpha, U+03B2 Beta, U+03B3 Gamma, U+03B4 Delta, U+03B5 Epsilon, U+03B6 Zeta, U+03B7 Eta, U+03B8 Theta, U+03B9 Iota, U+03BA Kappa, U+03BB Lambda, U+03BC Mu, U+03BD Nu, U+03BE Xi, U+03BF Omicron, U+03C0 Pi, U+03C1 Rho, U+03C3 Sigma, U+03C4 Tau, U+03C5 Upsilon, U+03C6 Phi, U+03C7 Chi, U+03C8 Psi, U+03C9 Omega, U+03F1 Rho variant, U+03C2 Sigma variant, U+03D0 Beta variant, U+03F0 Kappa variant, U+03D5 Phi variant, U+03D1 Theta variant, U+03F5 Epsilon variant, U+03D6 Pi variant, U+0393 Capital Gamma, U+0394 Capital Delta, U+0398 Capital Theta, U+039B Capital Lambda, U+039E Capital Xi, U+03A0 Capital Pi, U+03A3 Capital Sigma, U+03A6 Capital Phi, U+03A8 Capital Psi, U+03A9 Capital Omega, U+03F4 Capital Theta variant, U+03DC Capital Digamma, U+03D2 Capital Upsilon with hook"""
GREEK_KEYS = "A B G D E Z H Q I K L M N X O P R S T U F C Y W".split()

SYMBOLS = """U+2202 Partial derivative, U+2207 Del / Nabla, U+2206 Laplacian, U+29E0 d\u2019Alembertian, U+221E Infinity, U+2135 Aleph, U+2118 Weierstrass elliptic function, U+220E End of proof / Q.E.D., U+2225 Parallel, U+2226 Not parallel, U+27C2 Perpendicular, U+2220 Angle, U+2221 Measured angle, U+2222 Spherical angle, U+2020 Dagger, U+2021 Double dagger, U+2223 Divides, U+2224 Does not divide, U+221D Proportional, U+266D Flat, U+266F Sharp, U+266E Natural, U+2300 Diameter, U+EE01 Radius, U+25CF Black circle, U+25A0 Black square, U+25B2 Black triangle, U+2605 Black star, U+25CB White circle, U+25A1 White square, U+25B3 White triangle, U+2606 White star"""

UNITS = """U+210F Planck\u2019s constant over 2\u03c0, U+019B Wavelength over 2\u03c0, U+212B Angstroms, U+00B5 Micro, U+2126 Ohms, U+2127 Mhos, U+00B0 Degrees, U+1CEF0 Standard state, U+EE30 Single bond, U+EE31 Double bond, U+EE32 Triple bond, U+EE34 Partial bond, U+EE35 Aromatic bond, U+EE37 Aromatic double bond, U+23E3 Benzene 1, U+232C Benzene 2, U+2609 Sun, U+263E Left Moon, U+263D Right Moon, U+263F Mercury, U+2640 Venus, U+1F728 Earth, U+2642 Mars, U+2643 Jupiter, U+2644 Saturn, U+26E2 Uranus, U+2646 Neptune, U+2647 Pluto, U+2BF0 Eris, U+26B3 Ceres, U+1F77B Haumea, U+1F77C Makemake, U+2641 Earth variant, U+2645 Uranus variant, U+2BC9 Neptune variant, U+2BD3 Pluto variant, U+2BF1 Eris variant, U+1F77D Gonggong, U+1F77E Quaoar, U+1F77F Orcus, U+2BF2 Sedna, U+26B4 2 Pallas, U+26B5 3 Juno, U+26B6 4 Vesta, U+1F778 5 Astraea, U+1CEC0 6 Hebe, U+1CEC1 7 Iris, U+1CEC2 8 Flora, U+1CEC3 9 Metis, U+2BDA 10 Hygiea, U+2648 Aries, U+2649 Taurus, U+264A Gemini, U+264B Cancer, U+264C Leo, U+264D Virgo, U+264E Libra, U+264F Scorpius, U+2650 Sagittarius, U+2651 Capricornus, U+2652 Aquarius, U+2653 Pisces, U+26CE Ophiuchus, U+1F77A Lyra"""

OPERATORS = """U+00B1 Plus-minus, U+2213 Minus-plus, U+00F7 Divide, U+00D7 Times / Cross product, U+00B7 Dot product, U+2022 Bullet, U+2218 Ring, U+2217 Asterisk, U+22C9 Semidirect product, U+22CA Right semidirect product, U+2295 Circled plus, U+2296 Circled minus, U+2297 Circled times, U+2299 Circled dot, U+229A Circled ring, U+229B Circled asterisk, U+22C4 Diamond, U+22C6 Star, U+229E Squared plus, U+229F Squared minus, U+22A0 Squared times, U+22A1 Squared dot, U+2234 Therefore, U+2235 Because, U+2227 Logical AND / Wedge, U+2228 Logical OR / Vee, U+27D1 Geometric product, U+27C7 Geometric antiproduct, U+2A53 Double wedge, U+2A54 Double vee, U+2A3C Left interior product, U+2A3D Right interior product, U+2200 For all, U+2203 There exists, U+2204 There does not exist, U+00AC Not, U+22A2 Left tack, U+22A3 Right tack, U+22A4 Down tack / Top, U+22A5 Up tack / Bottom"""

RELATIONS = """U+2260 Not equal, U+223C Similar, U+2243 Asymptotically equal, U+2245 Congruent, U+2241 Not similar, U+2244 Not asymptotically equal, U+2246 Similar but not equal, U+2247 Not congruent, U+2264 Less than or equal, U+2265 Greater than or equal, U+226A Much less than, U+226B Much greater than, U+2261 Equivalent, U+2248 Approximately, U+2262 Not equivalent, U+2249 Not approximately, U+2A7D Less than or slanted equal, U+2A7E Greater than or slanted equal, U+2272 Less than or similar, U+2273 Greater than or similar, U+22E6 Less than but not similar, U+22E7 Greater than but not similar, U+2AA1 Double less than, U+2AA2 Double greater than, U+227A Precedes, U+227B Succeeds, U+227C Precedes or equal, U+227D Succeeds or equal, U+22B2 Normal subgroup, U+22B3 Right normal subgroup, U+22B4 Normal subgroup or equal, U+22B5 Right normal subgroup or equal"""

SETS = """U+2205 Empty set, U+2208 Element, U+2209 Not element, U+220B Contains element, U+220C Does not contain element, U+27D2 Upward element, U+2AD9 Downward element, U+2216 Set minus, U+2229 Intersection, U+222A Union, U+22D2 Double intersection, U+22D3 Double union, U+2A40 Intersection with dot, U+228D Union with dot, U+228E Union with plus, U+2A41 Union with minus, U+2282 Subset, U+2283 Superset, U+2286 Subset or equal, U+2287 Superset or equal, U+2284 Not subset, U+2285 Not superset, U+2288 Not subset or equal, U+2289 Not superset or equal, U+2ABD Subset with dot, U+2ABE Superset with dot, U+22D0 Double subset, U+22D1 Double superset, U+228A Subset but not equal, U+228B Superset but not equal, U+EE24 Not double subset, U+EE25 Not double superset, U+2ACF Closed subset, U+2AD0 Closed superset, U+2AD1 Closed subset or equal, U+2AD2 Closed superset or equal, U+EE16 Not closed subset, U+EE17 Not closed superset, U+EE18 Not closed subset or equal, U+EE19 Not closed superset or equal, U+27C3 Open subset, U+27C4 Open superset, U+EE10 Open subset or equal, U+EE11 Open superset or equal, U+EE1A Not open subset, U+EE1B Not open superset, U+EE1E Not open subset or equal, U+EE1F Not open superset or equal, U+228F Square subset, U+2290 Square superset, U+2291 Square subset or equal, U+2292 Square superset or equal, U+EE22 Not square subset, U+EE23 Not square superset, U+22E2 Not square subset or equal, U+22E3 Not square superset or equal, U+2293 Square cap, U+2294 Square cup, U+2A4E Double square cap, U+2A4F Double square cup, U+22E4 Square subset but not equal, U+22E5 Square superset but not equal"""

ARROWS = """U+2190 Left arrow, U+2192 Right arrow, U+2191 Up arrow, U+2193 Down arrow, U+2196 Northwest arrow, U+2197 Northeast arrow, U+2198 Southeast arrow, U+2199 Southwest arrow, U+21C7 Two left arrows, U+21C9 Two right arrows, U+21C8 Two up arrows, U+21CA Two down arrows, U+21C6 Left and right arrows, U+21C4 Right and left arrows, U+21C5 Up and down arrows, U+21F5 Down and up arrows, U+21A4 Left arrow from bar, U+21A6 Right arrow from bar, U+21A5 Up arrow from bar, U+21A7 Down arrow from bar, U+2194 Left-right arrow, U+2195 Up-down arrow, U+2921 Northwest-southeast arrow, U+2922 Northeast-southwest arrow, U+21E4 Left arrow to bar, U+21E5 Right arrow to bar, U+21F7 Left arrow with line, U+21F8 Right arrow with line, U+219A Left arrow with slash, U+219B Right arrow with slash, U+21AE Left-right arrow with slash, U+21F9 Left-right arrow with line, U+2943 Left arrow over short right arrow, U+2942 Right arrow over short left arrow, U+21CB Left-right harpoons, U+21CC Right-left harpoons, U+21A9 Left arrow with hook, U+21AA Right arrow with hook, U+21AB Left arrow with loop, U+21AC Right arrow with loop, U+21D0 Double left arrow, U+21D2 Double right arrow, U+21D1 Double up arrow, U+21D3 Double down arrow, U+21D6 Double northwest arrow, U+21D7 Double northeast arrow, U+21D8 Double southeast arrow, U+21D9 Double southwest arrow, U+2906 Double left arrow from bar, U+2907 Double right arrow from bar, U+21D4 Double left-right arrow, U+21D5 Double up-down arrow, U+21CD Double left arrow with slash, U+21CF Double right arrow with slash, U+21CE Double left-right arrow with slash, U+2904 Double left-right arrow with line, U+27F5 Long left arrow, U+27F6 Long right arrow, U+27F7 Long left-right arrow, U+27F8 Long double left arrow, U+27F9 Long double right arrow, U+27FA Long double left-right arrow, U+2B33 Long left squiggle arrow, U+27FF Long right squiggle arrow"""

ARROWS_CTRL = """U+2B60 Left arrow, U+2B62 Right arrow, U+2B61 Up arrow, U+2B63 Down arrow, U+2B66 Northwest arrow, U+2B67 Northeast arrow, U+2B68 Southeast arrow, U+2B69 Southwest arrow, U+2B84 Two left arrows, U+2B86 Two right arrows, U+2B85 Two up arrows, U+2B87 Two down arrows, U+2B80 Left and right arrows, U+2B82 Right and left arrows, U+2B81 Up and down arrows, U+2B83 Down and up arrows, U+EE46 Left arrow from bar, U+EE48 Right arrow from bar, U+EE47 Up arrow from bar, U+EE49 Down arrow from bar, U+2B64 Left-right arrow, U+2B65 Up-down arrow, U+EE44 Northwest-southeast arrow, U+EE45 Northeast-southwest arrow, U+2B70 Left arrow to bar, U+2B72 Right arrow to bar, U+EE4A Left arrow with line, U+EE4C Right arrow with line, U+2B9C Left triangular arrowhead, U+2B9E Right triangular arrowhead, U+2B9D Up triangular arrowhead, U+2B9F Down triangular arrowhead, U+21E0 Left dashed arrow, U+21E2 Right dashed arrow, U+21E1 Up dashed arrow, U+21E3 Down dashed arrow, U+EE5A Northwest dashed arrow, U+EE5B Northeast dashed arrow, U+EE5C Southeast dashed arrow, U+EE5D Southwest dashed arrow, U+2B6A Left dashed arrow, U+2B6C Right dashed arrow, U+2B6B Up dashed arrow, U+2B6D Down dashed arrow, U+EE62 Northwest dashed arrow, U+EE63 Northeast dashed arrow, U+EE64 Southeast dashed arrow, U+EE65 Southwest dashed arrow, U+21FA Left arrow with double line, U+21FB Right arrow with double line, U+21DE Up arrow with double line, U+21DF Down arrow with double line, U+219E Left double arrow, U+21A0 Right double arrow, U+219F Up double arrow, U+21A1 Down double arrow, U+2B7A Left arrow with double line, U+2B7C Right arrow with double line, U+2B7B Up arrow with double line, U+2B7D Down arrow with double line, U+2BEC Left double arrow, U+2BEE Right double arrow, U+2BED Up double arrow, U+2BEF Down double arrow"""

# Shortcut texts by name; a key alone is shown after "Ctrl+G → ".
SYMBOL_SHORTCUTS = {"Partial derivative": CTRL_G + "$", "Del / Nabla": CTRL_G + "%", "Infinity": CTRL_G + "?",
                    "Dagger": CTRL_G + "'", "Double dagger": CTRL_G + '"', "Divides": "|", "Flat": CTRL_G + "@",
                    "Sharp": CTRL_G + "#"}
UNIT_SHORTCUTS = {"Degrees": CTRL_G + "(", "Single bond": CTRL_G + "-", "Double bond": CTRL_G + "="}
OPERATOR_SHORTCUTS = {"Plus-minus": "Ctrl+Shift+=", "Minus-plus": CTRL_G + "+", "Divide": CTRL_G + "/",
                      "Times / Cross product": CTRL_G + ",", "Dot product": CTRL_G + ".", "Bullet": CTRL_G + ";",
                      "Ring": CTRL_G + ":", "Asterisk": CTRL_G + "*", "Logical AND / Wedge": CTRL_G + "&",
                      "Logical OR / Vee": CTRL_G + "|", "Not": CTRL_G + "!"}
RELATION_SHORTCUTS = {"Not equal": "Ctrl+=", "Similar": "~", "Asymptotically equal": CTRL_G + "`",
                      "Congruent": CTRL_G + "~", "Less than or equal": "Ctrl+Shift+,",
                      "Greater than or equal": "Ctrl+Shift+.", "Much less than": CTRL_G + "<",
                      "Much greater than": CTRL_G + ">", "Less than or slanted equal": "Ctrl+Alt+Shift+,",
                      "Greater than or slanted equal": "Ctrl+Alt+Shift+."}
SET_SHORTCUTS = {"Empty set": CTRL_G + ")", "Set minus": CTRL_G + "\\"}
ARROW_SHORTCUTS = {"Left arrow": CTRL_G + "[", "Right arrow": CTRL_G + "]", "Double left arrow": CTRL_G + "{",
                   "Double right arrow": CTRL_G + "}"}

SPACES = ["Baseline ellipsis", "Horizontal ellipsis", "Vertical ellipsis", "Upward diagonal ellipsis",
          "Downward diagonal ellipsis", "Left aligner", "Right aligner", "Center aligner", "Insert space\u2026",
          "Zero-width space", "Third space / 1.5 math units", "Thin space / 3 math units",
          "Medium space / 4 math units", "Single space / 4.5 math units", "Thick space / 5 math units",
          "Very thick space / 6 math units", "Double space / 9 math units", "Wide space / 12 math units",
          "Quad space / 18 math units", "Figure space", "Punctuation space", "Kern \u22121.5 math units",
          "Kern \u22123 math units", "Kern \u22124.5 math units"]
ELLIPSES = [0x2026, 0x22EF, 0x22EE, 0x22F0, 0x22F1]
SPACE_SHORTCUTS = {"Baseline ellipsis": "Ctrl+.", "Horizontal ellipsis": "Ctrl+,", "Left aligner": "Ctrl+;",
                   "Right aligner": "Ctrl+Shift+;", "Center aligner": "Ctrl+Alt+;",
                   "Insert space\u2026": "Ctrl+Alt+Space", "Zero-width space": "Ctrl+Alt+Shift+Space",
                   "Third space / 1.5 math units": "Ctrl+Space", "Thin space / 3 math units": "Ctrl+Shift+Space",
                   "Quad space / 18 math units": "Shift+Space"}

MARKS = """0 Dot above U+0307, 1 Double dot above U+0308, 2 Triple dot above U+20DB, 3 Quadruple dot above U+20DC, 4 Bar above U+0304, 5 Line above U+0305, 6 Hat above U+0302, 7 Check above U+030C, 8 Smile above U+0306, 9 Frown above U+0311, 10 Tilde above U+0303, 11 Left arrow above U+20D6, 12 Right arrow above U+20D7, 13 Left-right arrow above U+20E1, 14 Left harpoon above U+20D0, 15 Right harpoon above U+20D1, 16 Bridge above U+0346, 17 Inverted bridge above U+EE71, 18 Square above U+EE72, 19 Ring above U+030A, 20 Double ring above U+EE73, 21 Counterclockwise arrow above U+20D4, 22 Clockwise arrow above U+20D5, 23 CCW-CW arrow above U+EE76, 24 Dot below U+0323, 25 Double dot below U+0324, 26 Triple dot below U+20E8, 27 Quadruple dot below U+EE70, 28 Bar below U+0331, 29 Line below U+0332, 30 Hat below U+032D, 31 Check below U+032C, 32 Smile below U+032E, 33 Frown below U+032F, 34 Tilde below U+0330, 35 Left arrow below U+20EE, 36 Right arrow below U+20EF, 37 Left-right arrow below U+034D, 38 Left harpoon below U+20ED, 39 Right harpoon below U+20EC, 40 Bridge below U+032A, 41 Inverted bridge below U+033A, 42 Square below U+033B, 43 Ring below U+0325, 44 Double ring below U+035A, 45 Counterclockwise arrow below U+EE74, 46 Clockwise arrow below U+EE75, 47 CCW-CW arrow below U+EE77; 48 Negation (forward) 'frwd', 49 Negation (backward) 'bkwd', 50 Negation (vertical) 'vert', 51 Slash notation 'frwd', 52 Reverse slash notation 'bkwd', 53 Enclose in circle 'circ', 54 Enclose in square 'squa', 55 Enclose in rounded square 'rdsq'"""
MARK_SHORTCUTS = {"Dot above": "Ctrl+Shift+1", "Double dot above": "Ctrl+Shift+2", "Bar above": "Ctrl+Shift+3",
                  "Line above": "Ctrl+Shift+4", "Hat above": "Ctrl+Shift+6", "Check above": "Ctrl+Shift+5",
                  "Tilde above": "Ctrl+Shift+`", "Left arrow above": "Ctrl+Shift+7",
                  "Right arrow above": "Ctrl+Shift+8", "Dot below": "Ctrl+Alt+Shift+1",
                  "Double dot below": "Ctrl+Alt+Shift+2", "Bar below": "Ctrl+Alt+Shift+3",
                  "Line below": "Ctrl+Alt+Shift+4", "Hat below": "Ctrl+Alt+Shift+6",
                  "Check below": "Ctrl+Alt+Shift+5", "Tilde below": "Ctrl+Alt+Shift+`",
                  "Left arrow below": "Ctrl+Alt+Shift+7", "Right arrow below": "Ctrl+Alt+Shift+8",
                  "Negation (forward)": "Ctrl+Shift+N", "Negation (backward)": "Ctrl+Alt+N",
                  "Negation (vertical)": "Ctrl+Alt+Shift+N", "Slash notation": "Ctrl+Alt+K",
                  "Reverse slash notation": "Ctrl+Alt+Shift+K", "Enclose in circle": "Ctrl+Shift+O",
                  "Enclose in square": "Ctrl+Alt+Shift+O"}

BRACKETS = """0 Parentheses: U+0028, U+0029, none, 1; 1 Brackets: U+005B, U+005D, none, 1; 2 Braces: U+007B, U+007D, none, 1; 3 Double brackets: U+27E6, U+27E7, none, 1; 4 Absolute value: U+007C, U+007C, none, 1; 5 Magnitude / Norm: U+2016, U+2016, none, 1; 6 Angle brackets: U+27E8, U+27E9, none, 1; 7 Double angle brackets: U+27EA, U+27EB, none, 1; 8 Left parenthesis: U+0028, none, none, 1; 9 Left bracket: U+005B, none, none, 1; 10 Left brace: U+007B, none, none, 1; 11 Left double bracket: U+27E6, none, none, 1; 12 Left vertical bar: U+007C, none, none, 1; 13 Left double vertical bar: U+2016, none, none, 1; 14 Bra: U+27E8, U+007C, none, 1; 15 Ket: U+007C, U+27E9, none, 1; 16 Right parenthesis: none, U+0029, none, 1; 17 Right bracket: none, U+005D, none, 1; 18 Right brace: none, U+007D, none, 1; 19 Right double bracket: none, U+27E7, none, 1; 20 Right vertical bar: none, U+007C, none, 1; 21 Right double vertical bar: none, U+2016, none, 1; 22 Bra-ket: U+27E8, U+27E9, U+007C, 2; 23 Bra-ket with operator: U+27E8, U+27E9, U+007C, 3; 24 Parentheses with vertical bar: U+0028, U+0029, U+007C, 2; 25 Brackets with vertical bar: U+005B, U+005D, U+007C, 2; 26 Braces with vertical bar: U+007B, U+007D, U+007C, 2; 27 Closed-open interval: U+005B, U+0029, none, 1; 28 Open-closed interval: U+0028, U+005D, none, 1; 29 Floor: U+230A, U+230B, none, 1; 30 Ceiling: U+2308, U+2309, none, 1; 31 Round: U+230A, U+2309, none, 1"""
BRACKET_SHORTCUTS = {"Parentheses": "Ctrl+9", "Brackets": "Ctrl+[", "Braces": "Ctrl+Shift+[",
                     "Double brackets": "Ctrl+]", "Absolute value": "Ctrl+\\", "Magnitude / Norm": "Ctrl+Shift+\\",
                     "Angle brackets": "Ctrl+Alt+[", "Double angle brackets": "Ctrl+Alt+]",
                     "Braces with vertical bar": "Ctrl+Alt+Shift+["}

STRUCTURES = ["Subscript", "Superscript", "Preceding subscript", "Preceding superscript", "Prime", "Double prime",
              "Triple prime", "Quadruple prime", "Vertical fraction", "Small vertical fraction",
              "Horizontal fraction", "Diagonal fraction", "Small diagonal fraction", "Binomial coefficient",
              "Small binomial coefficient", "Strike horizontal", "Square root", "Nth root", "Division",
              "Division with quotient", "Stack with lower limit", "Stack with upper limit",
              "Stack with both limits", "Inline group", "Box", "Lower-left box", "Lower-right box",
              "Upper-left box", "Upper-right box", "Strike lower to upper", "Strike upper to lower", "Strike X"]
STRUCTURE_SHORTCUTS = {"Subscript": "Ctrl+L  or  _", "Superscript": "Ctrl+H  or  ^",
                       "Preceding subscript": "Ctrl+Shift+L", "Preceding superscript": "Ctrl+Shift+H",
                       "Prime": "Ctrl+'", "Double prime": "Ctrl+Shift+'", "Triple prime": "Ctrl+Alt+'",
                       "Quadruple prime": "Ctrl+Alt+Shift+'", "Vertical fraction": "Ctrl+F",
                       "Small vertical fraction": "Ctrl+Shift+F", "Horizontal fraction": "Ctrl+/",
                       "Diagonal fraction": "Ctrl+Alt+/", "Small diagonal fraction": "Ctrl+Alt+Shift+/",
                       "Binomial coefficient": "Ctrl+Alt+F", "Small binomial coefficient": "Ctrl+Alt+Shift+F",
                       "Square root": "Ctrl+R", "Nth root": "Ctrl+Shift+R", "Division": "Ctrl+Alt+D",
                       "Division with quotient": "Ctrl+Alt+Shift+D", "Stack with lower limit": "Ctrl+Alt+L",
                       "Stack with upper limit": "Ctrl+Alt+H", "Inline group": "Ctrl+Alt+G", "Box": "Ctrl+Alt+X"}

ITERATIONS = "U+2211 Sum, U+220F Product, U+22C2 Intersection, U+22C3 Union, U+22C0 Logical AND / Wedge, U+22C1 Logical OR / Vee, U+2A01 Direct sum, U+2A02 Tensor product"
ITERATION_ROW_BITS = [3, 1, 7, 5, 0]
INTEGRALS = "U+222B Integral, U+222C Double integral, U+222D Triple integral, U+222E Contour integral, U+222F Surface integral, U+2230 Volume integral, U+2232 CW contour integral, U+2233 CCW contour integral"
# Per row: the integral's bits, then the seven others'.
INTEGRAL_ROW_BITS = [(3, 1), (7, 5), (0, 0)]

WIDEMARKS = """0 Overline 'line', 1 Double overline 'dlin', 2 Over hat 'what', 3 Over check 'chck', 4 Over smile 'smil', 5 Over frown 'frwn' U+23DC, 6 Over tilde 'tild', 7 Over tortoise shell 'shel' U+23E0, 8 Underline 'line', 9 Double underline 'dlin', 10 Under hat 'what', 11 Under check 'chck', 12 Under smile 'smil' U+23DD, 13 Under frown 'frwn', 14 Under tilde 'tild', 15 Under tortoise shell 'shel' U+23E1, 16 Over left arrow 'larw', 17 Over right arrow 'rarw', 18 Over left-right arrow 'barw', 19 Over left harpoon 'luhp', 20 Over right harpoon 'ruhp', 21 Over left-right harpoon 'buhp', 22 Over bracket 'brck' U+23B4, 23 Over brace 'brac' U+23DE, 24 Under left arrow 'larw', 25 Under right arrow 'rarw', 26 Under left-right arrow 'barw', 27 Under left harpoon 'ldhp', 28 Under right harpoon 'rdhp', 29 Under left-right harpoon 'bdhp', 30 Under bracket 'brck' U+23B5, 31 Under brace 'brac' U+23DF"""
WIDEMARK_SHORTCUTS = {"Overline": "Ctrl+-", "Double overline": "Ctrl+Alt+-", "Underline": "Ctrl+Shift+-",
                      "Double underline": "Ctrl+Alt+Shift+-"}

ARROW_DIRECT = ["Insert arrow...", "Right arrow with line", "Right arrow with slash", "Right arrow with ex",
                  "Right arrow with circle", "Right arrow with tail", "Right arrow with upward hook",
                  "Right arrow with upward loop"]
ARROW_SHAPES = ["Right arrow", "Right double arrowhead", "Right arrow from bar", "Right arrow to bar", "Left arrow",
                "Left double arrowhead", "Left arrow from bar", "Left arrow to bar", "Left-right arrow",
                "Left-right double arrowhead", "Right over left arrow", "Right over short left arrow",
                "Short right over left arrow", "Right over left harpoon", "Right over short left harpoon",
                "Short right over left harpoon"]
ARROW_STRUCTURE_SHORTCUTS = {"Insert arrow...": "Ctrl+Alt+A"}

BONDS = """0 Insert bond\u2026: the bond dialog; 1 Single right: main bond sing; 2 Single right / up: uppr sing, main bond sing; 3 Single right / down: lowr sing, main bond sing; 4 Single right / up / down: uppr sing, lowr sing, main bond sing; 5 Single up: uppr sing; 6 Single down: lowr sing; 7 Single up / down: uppr sing, lowr sing; 8 Double right: main bond doub; 9 Triple right: main bond trip; 10 Single right / double up: uppr doub, main bond sing; 11 Single right / double down: lowr doub, main bond sing; 12 Double right / single up: uppr sing, main bond doub; 13 Double right / single down: lowr sing, main bond doub; 14 Single right / double-single left: uplf doub, lwlf sing, main bond sing; 15 Single right / single-double left: uplf sing, lwlf doub, main bond sing; 16 Single left / left: uplf sing, lwlf sing; 17 Single right / right: uprt sing, lwrt sing; 18 Single up / up: uplf sing, uprt sing; 19 Single down / down: lwlf sing, lwrt sing; 20 Single up-left: uplf sing; 21 Single up-right: uprt sing; 22 Single down-left: lwlf sing; 23 Single down-right: lwrt sing; 24 Single right / left / left: uplf sing, lwlf sing, main bond sing; 25 Double right / single left / left: uplf sing, lwlf sing, main bond doub; 26 Single up / up / down: uplf sing, uprt sing, lowr sing; 27 Single up / down / down: uppr sing, lwlf sing, lwrt sing; 28 Double-single right: uprt doub, lwrt sing; 29 Single-double right: uprt sing, lwrt doub; 30 Single right / up-left: uplf sing, main bond sing; 31 Single right / down-left: lwlf sing, main bond sing"""
BOND_PLACES = ["uppr", "uplf", "uprt", "lowr", "lwlf", "lwrt", "main bond"]
BOND_STYLES = {"sing": 1, "doub": 2, "trip": 3}
BOND_SHORTCUTS = {"Insert bond\u2026": "Ctrl+Alt+E"}

MATRICES = """0 Insert matrix\u2026: the matrix dialog; 1 2D column vector: 2 x 1; 2 3D column vector: 3 x 1; 3 4D column vector: 4 x 1; 4 2D row vector: 1 x 2; 5 3D row vector: 1 x 3; 6 4D row vector: 1 x 4; 7 2 \u00d7 2 matrix: 2 x 2; 8 2 \u00d7 3 matrix: 2 x 3; 9 3 \u00d7 2 matrix: 3 x 2; 10 3 \u00d7 3 matrix: 3 x 3; 11 3 \u00d7 4 matrix: 3 x 4; 12 4 \u00d7 3 matrix: 4 x 3; 13 4 \u00d7 4 matrix: 4 x 4"""
MATRIX_SHORTCUTS = {"Insert matrix\u2026": "Ctrl+Alt+M"}


def cell(code=0, alternate=0, data=0, font=0, middle=0, name=None, shortcut=None):
    return {"code": code, "alternate": alternate, "data": data, "font": font, "middle": middle, "name": name,
            "shortcut": shortcut}


def four_cc(text):
    assert len(text) == 4, text
    return (ord(text[0]) << 24) | (ord(text[1]) << 16) | (ord(text[2]) << 8) | ord(text[3])


def code_list(text):
    cells = []
    for item in text.split(", "):
        match = re.fullmatch(r"U\+([0-9A-F]{4,5}) (.+)", item)
        assert match, item
        cells.append(cell(code=int(match.group(1), 16), name=match.group(2)))
    return cells


def numbered(text, separator):
    """'<index> <rest>' items in index order."""
    items = []
    for position, item in enumerate(re.split(separator, text)):
        number, rest = item.split(" ", 1)
        assert int(number) == position, item
        items.append(rest)
    return items


def with_shortcuts(cells, shortcuts):
    for entry in cells:
        if entry["name"] in shortcuts:
            entry["shortcut"] = shortcuts[entry["name"]]
    return cells


def greek():
    cells = code_list(GREEK)
    keys = {}
    for entry, key in zip(cells[:24], GREEK_KEYS):
        entry["font"] = 2
        entry["shortcut"] = CTRL_G + key
        keys[entry["name"]] = key
    # The key tables type U+03C6 for j and U+03D5 for f.
    cells[20]["shortcut"] = CTRL_G + "J"
    for entry in cells[24:32]:
        entry["font"] = 2
        if entry["code"] == 0x03D5:
            entry["shortcut"] = CTRL_G + "F"
    for entry in cells[32:]:
        entry["font"] = 1
        key = keys.get(entry["name"].replace("Capital ", ""))
        if key:
            entry["shortcut"] = CTRL_G + "Shift+" + key
    return cells


def with_fonts(cells, font_one):
    for entry in cells:
        if entry["code"] in font_one:
            entry["font"] = 1
    return cells


def spaces():
    cells = []
    for index, name in enumerate(SPACES):
        entry = cell(name=name)
        if index < 5:
            entry["code"] = ELLIPSES[index]
        elif index < 8:
            entry["data"] = 0x8201 + index - 5
        elif index == 8:
            entry["data"] = 781
        else:
            entry["data"] = 0x8101 + index - 9
        cells.append(entry)
    return with_shortcuts(cells, SPACE_SHORTCUTS)


def marks():
    cells = []
    for item in numbered(MARKS, r", |; "):
        match = re.fullmatch(r"(.+) U\+([0-9A-F]{4})", item)
        if match:
            cells.append(cell(code=int(match.group(2), 16), name=match.group(1)))
            continue
        match = re.fullmatch(r"(.+) '(....)'", item)
        assert match, item
        cells.append(cell(data=four_cc(match.group(2)), name=match.group(1)))
    return with_shortcuts(cells, MARK_SHORTCUTS)


def brackets():
    cells = []
    for item in numbered(BRACKETS, r"; "):
        name, values = item.split(": ")
        left, right, middle, groups = values.split(", ")
        code = [0 if value == "none" else int(value[2:], 16) for value in (left, right, middle)]
        cells.append(cell(code=code[0], alternate=code[1], middle=code[2], data=int(groups), name=name))
    return with_shortcuts(cells, BRACKET_SHORTCUTS)


def limit_rows(operators, bits_of_row):
    cells = []
    for row_bits in bits_of_row:
        for column, entry in enumerate(code_list(operators)):
            entry["data"] = row_bits(column)
            cells.append(entry)
    return cells


def widemarks():
    cells = []
    for item in numbered(WIDEMARKS, r", (?=\d)"):
        match = re.fullmatch(r"(.+) '(....)'(?: U\+([0-9A-F]{4}))?", item)
        assert match, item
        footer = int(match.group(3), 16) if match.group(3) else 0
        cells.append(cell(alternate=footer, data=four_cc(match.group(2)), name=match.group(1)))
    return with_shortcuts(cells, WIDEMARK_SHORTCUTS)


def arrows():
    names = ARROW_DIRECT + ARROW_SHAPES * 3
    cells = [cell(name=name) for name in names]
    cells[0]["data"] = 779
    return with_shortcuts(cells, ARROW_STRUCTURE_SHORTCUTS)


def bonds():
    cells = []
    for index, item in enumerate(numbered(BONDS, r"; ")):
        name, places = item.split(": ")
        code = 0
        if index == 0:
            code = 780
        else:
            for place in places.split(", "):
                where, style = place.rsplit(" ", 1)
                code |= BOND_STYLES[style] << (4 * BOND_PLACES.index(where))
        cells.append(cell(data=code, name=name))
    return with_shortcuts(cells, BOND_SHORTCUTS)


def matrices():
    cells = []
    for index, item in enumerate(numbered(MATRICES, r"; ")):
        name, size = item.split(": ")
        name = name.replace(" \u00d7 ", MATRIX_SPACE + "\u00d7" + MATRIX_SPACE)
        if index == 0:
            cells.append(cell(data=778, name=name))
            continue
        rows, columns = (int(value) for value in size.split(" x "))
        cells.append(cell(data=rows << 8 | columns, name=name))
    return with_shortcuts(cells, MATRIX_SHORTCUTS)


CHARACTER_PALETTES = [
    ("kGreekPalette", 8, 6, greek()),
    ("kSymbolPalette", 8, 4, with_fonts(with_shortcuts(code_list(SYMBOLS), SYMBOL_SHORTCUTS),
                                        {0x2118, 0x2020, 0x2021})),
    ("kUnitPalette", 8, 8, with_fonts(with_shortcuts(code_list(UNITS), UNIT_SHORTCUTS),
                                      {0x210F, 0x212B, 0x00B5, 0x2126, 0x2127, 0x00B0})),
    ("kOperatorPalette", 8, 5, with_shortcuts(code_list(OPERATORS), OPERATOR_SHORTCUTS)),
    ("kRelationPalette", 8, 4, with_shortcuts(code_list(RELATIONS), RELATION_SHORTCUTS)),
    ("kSetPalette", 8, 8, with_shortcuts(code_list(SETS), SET_SHORTCUTS)),
    ("kArrowPalette", 8, 8, with_shortcuts(code_list(ARROWS), ARROW_SHORTCUTS)),
    ("kSecondArrowPalette", 8, 8, code_list(ARROWS_CTRL)),
]

STRUCTURE_PALETTES = [
    ("kSpacesPalette", 8, 3, spaces()),
    ("kMarksPalette", 8, 7, marks()),
    ("kBracketsPalette", 8, 4, brackets()),
    ("kStructuresPalette", 8, 4, with_shortcuts([cell(name=name) for name in STRUCTURES], STRUCTURE_SHORTCUTS)),
    ("kIterationsPalette", 8, 5, limit_rows(ITERATIONS, [lambda column, bits=bits: bits
                                                          for bits in ITERATION_ROW_BITS])),
    ("kIntegralsPalette", 8, 3, limit_rows(INTEGRALS, [lambda column, bits=bits: bits[0] if column == 0 else bits[1]
                                                        for bits in INTEGRAL_ROW_BITS])),
    ("kWidemarksPalette", 8, 4, widemarks()),
    ("kArrowsPalette", 8, 7, arrows()),
    ("kBondsPalette", 8, 4, bonds()),
    ("kMatricesPalette", 7, 2, matrices()),
]


def c_string(text):
    if text is None:
        return "nullptr"
    out = []
    for byte in text.encode("utf-8"):
        if byte in (0x22, 0x5C):
            out.append("\\" + chr(byte))
        elif 0x20 <= byte < 0x7F:
            out.append(chr(byte))
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def c_number(value):
    return "0" if value == 0 else "0x%X" % value


def write_table(out, name, columns, rows, cells):
    assert len(cells) <= columns * rows, name
    out.append("const PaletteEntry %s[%d] = {" % (name, columns * rows))
    for entry in cells:
        out.append("    {%s, %s, %s, %d, %s, %s, %s}," % (
            c_number(entry["code"]), c_number(entry["alternate"]), c_number(entry["data"]), entry["font"],
            c_number(entry["middle"]), c_string(entry["name"]), c_string(entry["shortcut"])))
    for _ in range(columns * rows - len(cells)):
        out.append("    {0, 0, 0, 0, 0, nullptr, nullptr},")
    out.append("};")
    out.append("")


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join("editor", "editing", "PaletteTables.cpp")
    out = ["// Generated by tools/make_palette_tables.py; change the script and run it again, not this file.",
           "// The cells of the tool panel's character and structure palettes, padded to their grids.",
           '#include "editor/editing/PaletteTables.h"', "", "namespace oq {", "", "namespace {", ""]
    for name, columns, rows, cells in CHARACTER_PALETTES + STRUCTURE_PALETTES:
        write_table(out, name, columns, rows, cells)
    out.append("}  // namespace")
    out.append("")
    for array, palettes in (("kCharacterPalettes[kCharacterPaletteCount]", CHARACTER_PALETTES),
                            ("kStructurePalettes[kStructurePaletteCount]", STRUCTURE_PALETTES)):
        out.append("const PaletteTable %s = {" % array)
        for name, columns, rows, _ in palettes:
            out.append("    {%s, %d, %d}," % (name, columns, rows))
        out.append("};")
        out.append("")
    out.append("}  // namespace oq")
    with open(target, "w", encoding="utf-8") as handle:
        handle.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
