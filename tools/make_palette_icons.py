#!/usr/bin/env python3
"""Writes the palette and picker icon files editor/editing/icons/<name>.ambrel: simple drawings
of the structure palettes ("Spaces" .. "Matrices") and of the two dialog pickers ("Charms",
"BondTypes"), one Layer per icon in the order the palettes number them, in the 72-unit square
(y up). The build compiles them with vorlicon; the script is run by hand and its output
committed.

Usage: make_palette_icons.py [output folder]   (default: editor/editing/icons)
"""
import math
import os
import sys

BLACK = (0.02, 0.02, 0.02)
GREY = (0.45, 0.45, 0.45)
WHITE = (1.0, 1.0, 1.0)
WIDTH = 4  # the usual stroke


def num(value):
    value = round(value, 3)
    if value == int(value):
        return str(int(value))
    return ("%.3f" % value).rstrip("0")


def colour(rgb):
    return "Color {float[3] {{%s, %s, %s}}}" % tuple(num(c) for c in rgb)


def points(pts):
    return ", ".join("{%s, %s}" % (num(x), num(y)) for x, y in pts)


def stroke(width=WIDTH, rgb=BLACK, dash=None):
    dash_text = " Dash {float[2] {{%s, %s}}}" % (num(dash[0]), num(dash[1])) if dash else ""
    return "Stroke {%s%s float {%s}}" % (colour(rgb), dash_text, num(width))


def fill(rgb=BLACK):
    return "Fill {%s}" % colour(rgb)


# Drawing primitives: each returns one geometry structure as Ambrel text.
def line(pts, width=WIDTH, rgb=BLACK, dash=None):
    return "Line {%s float[2] {%s}}" % (stroke(width, rgb, dash), points(pts))


def polygon(pts, rgb=BLACK):
    return "Polygon {%s float[2] {%s}}" % (fill(rgb), points(pts))


def box(x0, y0, x1, y1, rgb=GREY):
    return "Rect {%s float[2] {%s}}" % (fill(rgb), points([(x0, y0), (x1, y1)]))


def frame(x0, y0, x1, y1, width=WIDTH, radius=None, dash=None):
    radius_text = " Radius {float {%s}}" % num(radius) if radius else ""
    return "Rect {%s%s float[2] {%s}}" % (stroke(width, dash=dash), radius_text, points([(x0, y0), (x1, y1)]))


def dot(x, y, r=4, rgb=BLACK):
    return "Circle {%s Radius {float {%s}} float[2] {%s}}" % (fill(rgb), num(r), points([(x, y)]))


def ring(x, y, rx, ry=None, width=WIDTH):
    ry = rx if ry is None else ry
    return "Circle {%s Radius {float[2] {{%s, %s}}} float[2] {%s}}" % (stroke(width), num(rx), num(ry), points([(x, y)]))


def disc_ring(x, y, r, width=WIDTH):
    """A ring with a white inside, hiding what lies under it."""
    return [dot(x, y, r, WHITE), ring(x, y, r, width=width)]


def path(commands, width=WIDTH, rgb=BLACK):
    """commands: list of (name, [points]); name is M, L, Q or C."""
    parts = []
    for name, pts in commands:
        for i, p in enumerate(pts):
            parts.append(("%s{%s, %s}" % (name, num(p[0]), num(p[1]))) if i == 0 else "{%s, %s}" % (num(p[0]), num(p[1])))
    return "Path {%s float[2]* {%s}}" % (stroke(width, rgb), ", ".join(parts))


def flatten(items):
    out = []
    for item in items:
        if isinstance(item, (list, tuple)):
            out.extend(flatten(item))
        elif item:
            out.append(item)
    return out


def three_dots(y=12, x=36, gap=8, r=2.5):
    return [dot(x - gap, y, r), dot(x, y, r), dot(x + gap, y, r)]


def arrowhead(tip_x, y, direction, length=11, half=6):
    """A filled head whose tip is at tip_x, pointing +x (1) or -x (-1)."""
    base = tip_x - direction * length
    return polygon([(tip_x, y), (base, y + half), (base, y - half)])


def half_head(tip_x, y, direction, up, length=11, half=6):
    base = tip_x - direction * length
    return polygon([(tip_x, y), (base, y + (half if up else -half)), (base, y)])


# ---- Marks over or under a base: shared by the Marks and Widemarks palettes -------------------

def mark(kind, cx, cy, hw, width=WIDTH):
    """One mark centred at (cx, cy), hw its half width."""
    if kind == "dot":
        return [dot(cx, cy)]
    if kind in ("ddot", "tdot", "qdot"):
        n = {"ddot": 2, "tdot": 3, "qdot": 4}[kind]
        step = 9 if n < 4 else 8
        return [dot(cx + (i - (n - 1) / 2) * step, cy, 3.2) for i in range(n)]
    if kind == "bar":
        return [line([(cx - hw * 0.6, cy), (cx + hw * 0.6, cy)], width)]
    if kind == "line":
        return [line([(cx - hw, cy), (cx + hw, cy)], width)]
    if kind == "dlin":
        return [line([(cx - hw, cy - 3.5), (cx + hw, cy - 3.5)], 3), line([(cx - hw, cy + 3.5), (cx + hw, cy + 3.5)], 3)]
    if kind == "hat":
        return [line([(cx - hw, cy - 5), (cx, cy + 6), (cx + hw, cy - 5)], width)]
    if kind == "check":
        return [line([(cx - hw, cy + 5), (cx, cy - 6), (cx + hw, cy + 5)], width)]
    if kind == "smile":
        return [path([("M", [(cx - hw, cy + 5)]), ("Q", [(cx, cy - 11), (cx + hw, cy + 5)])], width)]
    if kind == "frown":
        return [path([("M", [(cx - hw, cy - 5)]), ("Q", [(cx, cy + 11), (cx + hw, cy - 5)])], width)]
    if kind == "tilde":
        return [path([("M", [(cx - hw, cy - 3)]), ("C", [(cx - hw / 2, cy + 10), (cx + hw / 2, cy - 10), (cx + hw, cy + 3)])], width)]
    if kind in ("larw", "rarw", "barw"):
        items = [line([(cx - hw + (4 if kind != "rarw" else 0), cy), (cx + hw - (4 if kind != "larw" else 0), cy)], 3)]
        if kind != "rarw":
            items.append(arrowhead(cx - hw, cy, -1, 9, 5))
        if kind != "larw":
            items.append(arrowhead(cx + hw, cy, 1, 9, 5))
        return items
    if kind in ("luhp", "ruhp", "buhp", "ldhp", "rdhp", "bdhp"):
        up = kind[1] == "u"
        items = [line([(cx - hw, cy), (cx + hw, cy)], 3)]
        if kind[0] in "lb":
            items.append(half_head(cx - hw, cy, -1, up, 10, 6))
        if kind[0] in "rb":
            items.append(half_head(cx + hw, cy, 1, up, 10, 6))
        return items
    if kind == "bridge":
        return [line([(cx - 9, cy - 5), (cx - 9, cy + 5), (cx + 9, cy + 5), (cx + 9, cy - 5)], 3)]
    if kind == "ibridge":
        return [line([(cx - 9, cy + 5), (cx - 9, cy - 5), (cx + 9, cy - 5), (cx + 9, cy + 5)], 3)]
    if kind == "square":
        return [frame(cx - 6, cy - 6, cx + 6, cy + 6, 3)]
    if kind == "ring":
        return [ring(cx, cy, 6, width=3)]
    if kind == "dring":
        return [ring(cx - 7, cy, 5, width=3), ring(cx + 7, cy, 5, width=3)]
    if kind in ("ccw", "cw", "ccwcw"):
        items = [path([("M", [(cx - 12, cy - 5)]), ("Q", [(cx, cy + 13), (cx + 12, cy - 5)])], 3)]
        if kind in ("ccw", "ccwcw"):  # head at the left end, pointing down
            items.append(polygon([(cx - 13, cy - 8), (cx - 18, cy + 1), (cx - 7, cy + 1)]))
        if kind in ("cw", "ccwcw"):
            items.append(polygon([(cx + 13, cy - 8), (cx + 18, cy + 1), (cx + 7, cy + 1)]))
        return items
    if kind == "shel":
        return [line([(cx - hw, cy - 5), (cx - hw + 8, cy + 4), (cx + hw - 8, cy + 4), (cx + hw, cy - 5)], width)]
    if kind == "ushel":
        return [line([(cx - hw, cy + 5), (cx - hw + 8, cy - 4), (cx + hw - 8, cy - 4), (cx + hw, cy + 5)], width)]
    if kind == "brck":
        return [line([(cx - hw, cy - 6), (cx - hw, cy + 4), (cx + hw, cy + 4), (cx + hw, cy - 6)], width)]
    if kind == "ubrck":
        return [line([(cx - hw, cy + 6), (cx - hw, cy - 4), (cx + hw, cy - 4), (cx + hw, cy + 6)], width)]
    if kind in ("brac", "ubrac"):
        s = 1 if kind == "brac" else -1
        return [path([("M", [(cx - hw, cy - 6 * s)]), ("Q", [(cx - hw, cy), (cx - hw + 8, cy)]), ("L", [(cx - 6, cy)]),
                      ("Q", [(cx, cy), (cx, cy + 6 * s)]), ("Q", [(cx, cy), (cx + 6, cy)]), ("L", [(cx + hw - 8, cy)]),
                      ("Q", [(cx + hw, cy), (cx + hw, cy - 6 * s)])], width)]
    raise ValueError(kind)


MARK_KINDS = ["dot", "ddot", "tdot", "qdot", "bar", "line", "hat", "check", "smile", "frown", "tilde", "larw",
              "rarw", "barw", "luhp", "ruhp", "bridge", "ibridge", "square", "ring", "dring", "ccw", "cw", "ccwcw"]


def marks_icons():
    icons = []
    for below in (False, True):
        for kind in MARK_KINDS:
            base = box(24, 32, 48, 64) if below else box(24, 8, 48, 40)
            icons.append([base] + mark(kind, 36, 19 if below else 53, 14))
    relation = [line([(16, 28), (56, 28)]), line([(16, 44), (56, 44)])]
    icons.append(relation + [line([(20, 8), (52, 64)])])       # negation, forward
    icons.append(relation + [line([(20, 64), (52, 8)])])       # backward
    icons.append(relation + [line([(36, 6), (36, 66)])])       # vertical
    icons.append([box(18, 16, 54, 56), line([(14, 10), (58, 62)], 3)])  # slash notation
    icons.append([box(18, 16, 54, 56), line([(14, 62), (58, 10)], 3)])  # reverse slash
    inner = box(26, 26, 46, 46)
    icons.append([inner, ring(36, 36, 26)])
    icons.append([inner, frame(10, 10, 62, 62)])
    icons.append([inner, frame(10, 10, 62, 62, radius=12)])
    return icons


# ---- Spaces ---------------------------------------------------------------------------------

def spaces_icons():
    icons = [
        [dot(18, 16), dot(36, 16), dot(54, 16)],
        [dot(18, 36), dot(36, 36), dot(54, 36)],
        [dot(36, 18), dot(36, 36), dot(36, 54)],
        [dot(18, 18), dot(36, 36), dot(54, 54)],
        [dot(18, 54), dot(36, 36), dot(54, 18)],
    ]
    rows = [(50, 30), (36, 18), (22, 38)]  # y, length of the text lines the aligners line up
    icons.append([line([(16, 8), (16, 64)])] + [line([(22, y), (22 + n, y)]) for y, n in rows])
    icons.append([line([(56, 8), (56, 64)])] + [line([(50 - n, y), (50, y)]) for y, n in rows])
    icons.append([line([(36, 8), (36, 64)], 3)] + [line([(36 - n / 2, y), (36 + n / 2, y)], 3) for y, n in rows])
    icons.append([line([(14, 44), (14, 30), (58, 30), (58, 44)])] + three_dots(16))  # insert space
    # Two boxes around the space, its width in math units: zero, 1.5, 3, 4, 4.5, 5, 6, 9, 12, 18,
    # figure and punctuation spaces, then three kerns, which overlap the boxes.
    units = [0, 1.5, 3, 4, 4.5, 5, 6, 9, 12, 18, 9, 3.5, -1.5, -3, -4.5]
    for i, u in enumerate(units):
        gap = u * 2.2
        left, right = 36 - gap / 2, 36 + gap / 2
        items = [frame(left - 16, 24, left, 50, 3), frame(right, 24, right + 16, 50, 3)]
        if u > 0:
            items.append(line([(left + 1, 16), (right - 1, 16)], 3))
        if u < 0:  # a kern pulls the right box back: an arrow to the left under the boxes
            items += [line([(30, 14), (48, 14)], 3), arrowhead(24, 14, -1, 8, 5)]
        if i == 0:
            items.append(line([(36, 12), (36, 60)], 2, dash=(4, 3)))
        if i == 10:
            items.append(ring(36, 37, 5, 8, 2))  # a figure's width
        if i == 11:
            items.append(dot(36, 26, 2.5))  # a full stop's width
        icons.append(items)
    return icons


# ---- Brackets -------------------------------------------------------------------------------

def fence(code, x, right):
    """The fence character `code` standing at x (its outer edge side), y from 10 to 62."""
    m = -1 if right else 1

    def X(dx):
        return x + m * dx

    if code in (0x28, 0x29):
        return [path([("M", [(X(8), 62)]), ("Q", [(X(-6), 36), (X(8), 10)])])]
    if code in (0x5B, 0x5D):
        return [line([(X(7), 62), (X(0), 62), (X(0), 10), (X(7), 10)])]
    if code in (0x7B, 0x7D):
        return [path([("M", [(X(8), 62)]), ("Q", [(X(2), 62), (X(2), 54)]), ("L", [(X(2), 42)]),
                      ("Q", [(X(2), 36), (X(-4), 36)]), ("Q", [(X(2), 36), (X(2), 30)]), ("L", [(X(2), 18)]),
                      ("Q", [(X(2), 10), (X(8), 10)])], 3.5)]
    if code in (0x27E6, 0x27E7):
        return [line([(X(8), 62), (X(0), 62), (X(0), 10), (X(8), 10)], 3), line([(X(5), 62), (X(5), 10)], 3)]
    if code == 0x7C:
        return [line([(X(2), 62), (X(2), 10)])]
    if code == 0x2016:
        return [line([(X(0), 62), (X(0), 10)], 3), line([(X(5), 62), (X(5), 10)], 3)]
    if code in (0x27E8, 0x27E9):
        return [line([(X(8), 62), (X(0), 36), (X(8), 10)])]
    if code in (0x27EA, 0x27EB):
        return [line([(X(6), 62), (X(-2), 36), (X(6), 10)], 3), line([(X(11), 62), (X(3), 36), (X(11), 10)], 3)]
    if code in (0x230A, 0x230B):
        return [line([(X(0), 62), (X(0), 10), (X(8), 10)])]
    if code in (0x2308, 0x2309):
        return [line([(X(0), 10), (X(0), 62), (X(8), 62)])]
    raise ValueError(hex(code))


BRACKETS = [  # left, right, middle, groups
    (0x28, 0x29, 0, 1), (0x5B, 0x5D, 0, 1), (0x7B, 0x7D, 0, 1), (0x27E6, 0x27E7, 0, 1),
    (0x7C, 0x7C, 0, 1), (0x2016, 0x2016, 0, 1), (0x27E8, 0x27E9, 0, 1), (0x27EA, 0x27EB, 0, 1),
    (0x28, 0, 0, 1), (0x5B, 0, 0, 1), (0x7B, 0, 0, 1), (0x27E6, 0, 0, 1),
    (0x7C, 0, 0, 1), (0x2016, 0, 0, 1), (0x27E8, 0x7C, 0, 1), (0x7C, 0x27E9, 0, 1),
    (0, 0x29, 0, 1), (0, 0x5D, 0, 1), (0, 0x7D, 0, 1), (0, 0x27E7, 0, 1),
    (0, 0x7C, 0, 1), (0, 0x2016, 0, 1), (0x27E8, 0x27E9, 0x7C, 2), (0x27E8, 0x27E9, 0x7C, 3),
    (0x28, 0x29, 0x7C, 2), (0x5B, 0x5D, 0x7C, 2), (0x7B, 0x7D, 0x7C, 2), (0x5B, 0x29, 0, 1),
    (0x28, 0x5D, 0, 1), (0x230A, 0x230B, 0, 1), (0x2308, 0x2309, 0, 1), (0x230A, 0x2309, 0, 1),
]


def brackets_icons():
    icons = []
    for left, right, middle, groups in BRACKETS:
        items = []
        if left:
            items += fence(left, 10, False)
        if right:
            items += fence(right, 62, True)
        x0, x1, bar = 22, 50, 4
        width = (x1 - x0 - (groups - 1) * bar * 2) / groups
        for g in range(groups):
            start = x0 + g * (width + bar * 2)
            items.append(box(start, 20, start + width, 52))
            if g > 0:
                items.append(line([(start - bar, 62), (start - bar, 10)], 3))
        icons.append(items)
    return icons


# ---- Structures -----------------------------------------------------------------------------

def radical(x0, base_y, top, x1, width=WIDTH):
    return line([(x0, base_y + 14), (x0 + 6, base_y + 18), (x0 + 14, base_y), (x0 + 24, top), (x1, top)], width)


def structures_icons():
    icons = [
        [box(14, 24, 40, 56), box(44, 10, 58, 28)],
        [box(14, 16, 40, 48), box(44, 44, 58, 62)],
        [box(32, 24, 58, 56), box(14, 10, 28, 28)],
        [box(32, 16, 58, 48), box(14, 44, 28, 62)],
    ]
    for n in range(1, 5):
        icons.append([box(8, 14, 36, 50)] + [line([(42 + 7 * i, 46), (47 + 7 * i, 62)]) for i in range(n)])
    icons.append([box(24, 42, 48, 64), line([(14, 36), (58, 36)]), box(24, 8, 48, 30)])
    icons.append([box(29, 41, 43, 55), line([(22, 36), (50, 36)], 3), box(29, 17, 43, 31)])
    icons.append([box(6, 22, 26, 50), line([(32, 12), (40, 60)]), box(46, 22, 66, 50)])
    icons.append([box(10, 38, 30, 62), line([(20, 10), (52, 62)]), box(42, 10, 62, 34)])
    icons.append([box(18, 38, 32, 52), line([(24, 18), (48, 54)], 3), box(40, 20, 54, 34)])
    binomial = fence(0x28, 10, False) + fence(0x29, 62, True)
    icons.append(binomial + [box(26, 40, 46, 60), box(26, 12, 46, 32)])
    icons.append(binomial + [box(29, 38, 43, 52), box(29, 20, 43, 34)])
    icons.append([box(14, 18, 58, 54), line([(8, 36), (64, 36)])])                       # strike horizontal
    icons.append([radical(6, 10, 62, 66), box(36, 14, 62, 54)])                           # square root
    icons.append([radical(6, 10, 62, 66), box(6, 38, 18, 50), box(36, 14, 62, 54)])      # nth root
    icons.append([box(4, 22, 16, 50), path([("M", [(22, 62)]), ("Q", [(32, 36), (22, 10)])]),
                  line([(22, 62), (66, 62)]), box(34, 18, 62, 54)])                      # division
    icons.append([box(4, 12, 16, 36), path([("M", [(22, 44)]), ("Q", [(30, 26), (22, 8)])]),
                  line([(22, 44), (66, 44)]), box(34, 50, 62, 66), box(34, 12, 62, 38)])  # with quotient
    icons.append([box(14, 30, 58, 62), box(26, 8, 46, 24)])
    icons.append([box(14, 10, 58, 42), box(26, 48, 46, 64)])
    icons.append([box(14, 24, 58, 48), box(28, 52, 44, 66), box(28, 6, 44, 20)])
    icons.append([box(18, 20, 54, 52), frame(8, 10, 64, 62, 2, dash=(4, 3))])              # inline group
    inner = box(20, 22, 52, 50)
    icons.append([inner, frame(8, 10, 64, 62)])
    icons.append([inner, line([(8, 62), (8, 10), (64, 10)])])
    icons.append([inner, line([(8, 10), (64, 10), (64, 62)])])
    icons.append([inner, line([(64, 62), (8, 62), (8, 10)])])
    icons.append([inner, line([(8, 62), (64, 62), (64, 10)])])
    struck = box(14, 18, 58, 54)
    icons.append([struck, line([(10, 12), (62, 60)])])
    icons.append([struck, line([(10, 60), (62, 12)])])
    icons.append([struck, line([(10, 12), (62, 60)]), line([(10, 60), (62, 12)])])
    return icons


# ---- Large operators and integrals ----------------------------------------------------------

def operator(code, x0, y0, x1, y1):
    xm, ym = (x0 + x1) / 2, (y0 + y1) / 2
    if code == 0x2211:
        return [line([(x1, y1), (x0, y1), (xm, ym), (x0, y0), (x1, y0)])]
    if code == 0x220F:
        return [line([(x0, y1), (x1, y1)]), line([(x0 + 5, y1), (x0 + 5, y0)]), line([(x1 - 5, y1), (x1 - 5, y0)])]
    if code in (0x22C2, 0x22C3):
        a, b = (y0, y1) if code == 0x22C2 else (y1, y0)
        return [path([("M", [(x0, a)]), ("L", [(x0, ym)]), ("Q", [(x0, b), (xm, b)]), ("Q", [(x1, b), (x1, ym)]),
                      ("L", [(x1, a)])])]
    if code == 0x22C0:
        return [line([(x0, y0), (xm, y1), (x1, y0)])]
    if code == 0x22C1:
        return [line([(x0, y1), (xm, y0), (x1, y1)])]
    r = min(x1 - x0, y1 - y0) / 2
    items = [ring(xm, ym, r)]
    if code == 0x2A01:
        items += [line([(xm - r, ym), (xm + r, ym)]), line([(xm, ym - r), (xm, ym + r)])]
    else:
        d = r * 0.7071
        items += [line([(xm - d, ym - d), (xm + d, ym + d)]), line([(xm - d, ym + d), (xm + d, ym - d)])]
    return items


def integral(code, x0, y0, x1, y1):
    counts = {0x222B: 1, 0x222C: 2, 0x222D: 3, 0x222E: 1, 0x222F: 2, 0x2230: 3, 0x2232: 1, 0x2233: 1}
    n = counts[code]
    xm, ym = (x0 + x1) / 2, (y0 + y1) / 2
    items = []
    for i in range(n):
        x = xm + (i - (n - 1) / 2) * 9
        items.append(path([("M", [(x + 7, y1 - 4)]), ("Q", [(x + 5, y1 + 1), (x + 2, y1 - 4)]), ("L", [(x - 2, y0 + 4)]),
                           ("Q", [(x - 5, y0 - 1), (x - 7, y0 + 4)])], 3.5))
    if code in (0x222E, 0x222F, 0x2230, 0x2232, 0x2233):
        items.append(ring(xm, ym, 5 + 4.5 * (n - 1), 6, 2.5))
    if code == 0x2232:
        items.append(polygon([(xm + 1, ym + 6), (xm - 5, ym + 10), (xm - 5, ym + 2)]))
    if code == 0x2233:
        items.append(polygon([(xm - 1, ym + 6), (xm + 5, ym + 10), (xm + 5, ym + 2)]))
    return items


def limited(draw, code, bits):
    """An operator with its limit boxes: bit 0 lower, bit 1 upper, bit 2 inline (at its right)."""
    lower, upper, inline = bits & 1, bits & 2, bits & 4
    if inline:
        items = draw(code, 8, 12, 40, 60)
        if upper:
            items.append(box(46, 46, 60, 62))
        if lower:
            items.append(box(46, 10, 60, 26))
        return items
    if not lower and not upper:
        return draw(code, 16, 12, 56, 60)
    items = draw(code, 22, 22 if lower else 12, 50, 50 if upper else 60)
    if upper:
        items.append(box(28, 55, 44, 68))
    if lower:
        items.append(box(28, 4, 44, 17))
    return items


ITERATION_CODES = [0x2211, 0x220F, 0x22C2, 0x22C3, 0x22C0, 0x22C1, 0x2A01, 0x2A02]
ITERATION_ROW_BITS = [3, 1, 7, 5, 0]
INTEGRAL_CODES = [0x222B, 0x222C, 0x222D, 0x222E, 0x222F, 0x2230, 0x2232, 0x2233]


def iterations_icons():
    return [limited(operator, code, bits) for bits in ITERATION_ROW_BITS for code in ITERATION_CODES]


def integrals_icons():
    icons = []
    for row in range(3):
        for i, code in enumerate(INTEGRAL_CODES):
            bits = [3 if i == 0 else 1, 7 if i == 0 else 5, 0][row]
            icons.append(limited(integral, code, bits))
    return icons


# ---- Wide marks -----------------------------------------------------------------------------

WIDE_KINDS = [  # over, under
    ("line", "line"), ("dlin", "dlin"), ("hat", "hat"), ("check", "check"), ("smile", "smile"),
    ("frown", "frown"), ("tilde", "tilde"), ("shel", "ushel"),
]
WIDE_ARROWS = ["larw", "rarw", "barw", "luhp", "ruhp", "buhp"]
WIDE_UNDER_ARROWS = ["larw", "rarw", "barw", "ldhp", "rdhp", "bdhp"]


def wide(kind, under):
    base = box(10, 32, 62, 62) if under else box(10, 10, 62, 40)
    return [base] + mark(kind, 36, 19 if under else 53, 24)


def widemarks_icons():
    icons = [wide(over, False) for over, _ in WIDE_KINDS]
    icons += [wide(under, True) for _, under in WIDE_KINDS]
    icons += [wide(k, False) for k in WIDE_ARROWS] + [wide("brck", False), wide("brac", False)]
    icons += [wide(k, True) for k in WIDE_UNDER_ARROWS] + [wide("ubrck", True), wide("ubrac", True)]
    return icons


# ---- Arrow charms: shared by the Arrows palette and the Charms picker -----------------------

def charm(kind, x, y, end, k=1.0, width=WIDTH):
    """One charm at x on a horizontal line at y. end: -1 at the left end, 1 at the right end, 0 in
    the middle; k scales its size."""
    L, H = 11 * k, 6 * k
    if kind in ("rarw", "larw", "rabr", "labr"):
        direction = 1 if kind[0] == "r" else -1
        tip = x if direction == end or end == 0 else x + direction * L
        if end == 0:
            tip = x + direction * L / 2
        items = [arrowhead(tip, y, direction, L, H)]
        if kind.endswith("br"):
            items.append(line([(tip, y - H * 1.2), (tip, y + H * 1.2)], width * 0.8))
        return items
    if kind[1:] in ("uhp", "dhp", "uhb", "dhb"):
        direction = 1 if kind[0] == "r" else -1
        up = kind[1] == "u"
        tip = x if direction == end or end == 0 else x + direction * L
        items = [half_head(tip, y, direction, up, L, H)]
        if kind.endswith("hb"):
            items.append(line([(tip, y - H * 1.2), (tip, y + H * 1.2)], width * 0.8))
        return items
    if kind == "barr":
        return [line([(x, y - 8 * k), (x, y + 8 * k)], width)]
    if kind == "line":
        return [line([(x, y - 5 * k), (x, y + 5 * k)], width * 0.8)]
    if kind == "dbln":
        return [line([(x - 3 * k, y - 5 * k), (x - 3 * k, y + 5 * k)], width * 0.8),
                line([(x + 3 * k, y - 5 * k), (x + 3 * k, y + 5 * k)], width * 0.8)]
    if kind in ("slsh", "back", "exxx", "dbsl", "dbbk"):
        a, b = 4 * k, 7 * k
        slash = lambda dx: line([(x + dx - a, y - b), (x + dx + a, y + b)], width * 0.8)
        back = lambda dx: line([(x + dx - a, y + b), (x + dx + a, y - b)], width * 0.8)
        return {"slsh": [slash(0)], "back": [back(0)], "exxx": [slash(0), back(0)],
                "dbsl": [slash(-3 * k), slash(3 * k)], "dbbk": [back(-3 * k), back(3 * k)]}[kind]
    if kind == "circ":
        return disc_ring(x, y, 5 * k, width * 0.8)
    if kind == "sdcr":
        return [dot(x, y, 5.5 * k)]
    if kind in ("squa", "sdsq"):
        h = 5 * k
        if kind == "sdsq":
            return [box(x - h, y - h, x + h, y + h, BLACK)]
        return [box(x - h, y - h, x + h, y + h, WHITE), frame(x - h, y - h, x + h, y + h, width * 0.7)]
    if kind in ("diam", "sddm"):
        h = 6.5 * k
        pts = [(x - h, y), (x, y - h), (x + h, y), (x, y + h)]
        if kind == "sddm":
            return [polygon(pts)]
        return [polygon(pts, WHITE), line(pts + [pts[0]], width * 0.7)]
    if kind in ("ltri", "sdlt", "rtri", "sdrt"):
        d = -1 if kind in ("ltri", "sdlt") else 1
        h = 6 * k
        pts = [(x + d * h, y), (x - d * h, y + h), (x - d * h, y - h)]
        if kind.startswith("sd"):
            return [polygon(pts)]
        return [polygon(pts, WHITE), line(pts + [pts[0]], width * 0.7)]
    if kind[1:] in ("uhk", "dhk", "fsh"):
        side = -1 if kind[0] == "l" else 1
        r = 5 * k
        items = []
        for s in ((1,) if kind[1] == "u" else (-1,) if kind[1] == "d" else (1, -1)):
            items.append(path([("M", [(x, y)]), ("Q", [(x + side * r * 1.2, y), (x + side * r * 1.2, y + s * r)]),
                               ("Q", [(x + side * r * 1.2, y + s * 2 * r), (x, y + s * 2 * r)])], width * 0.8))
        return items
    if kind[1:] in ("ulp", "dlp"):
        side = -1 if kind[0] == "l" else 1
        s = 1 if kind[1] == "u" else -1
        r = 5 * k
        cx, cy = x, y + s * r
        return [path([("M", [(x - side * 2 * k, y)]), ("Q", [(cx + side * r, y), (cx + side * r, cy)]),
                      ("Q", [(cx + side * r, cy + s * r), (cx, cy + s * r)]), ("Q", [(cx - side * r, cy + s * r),
                      (cx - side * r, cy)]), ("L", [(cx - side * 2 * k, y - s * 6 * k)])], width * 0.8)]
    raise ValueError(kind)


def arrow_part(y, x0, x1, left, right, middle=(), k=1.0, width=3.5):
    # The line stops inside an outward head, so it does not show round its tip.
    inset = 5 * k
    start = x0 + inset if left and left[0] in ("larw", "luhp", "ldhp") else x0
    end = x1 - inset if right and right[-1] in ("rarw", "ruhp", "rdhp") else x1
    items = [line([(start, y), (end, y)], width)]
    step = 9 * k
    for i, c in enumerate(left):
        items += charm(c, x0 + i * step, y, -1, k, width)
    for i, c in enumerate(reversed(right)):
        items += charm(c, x1 - i * step, y, 1, k, width)
    for c in middle:
        items += charm(c, (x0 + x1) / 2, y, 0, k, width)
    return items


ARROW_SHAPES = [  # parts: (kind, left-end charms, right-end charms), upper part first
    [("long", [], ["rarw"])],
    [("long", [], ["rarw", "rarw"])],
    [("long", ["barr"], ["rarw"])],
    [("long", [], ["rabr"])],
    [("long", ["larw"], [])],
    [("long", ["larw", "larw"], [])],
    [("long", ["larw"], ["barr"])],
    [("long", ["labr"], [])],
    [("long", ["larw"], ["rarw"])],
    [("long", ["larw", "larw"], ["rarw", "rarw"])],
    [("long", [], ["rarw"]), ("long", ["larw"], [])],
    [("long", [], ["rarw"]), ("cent", ["larw"], [])],
    [("cent", [], ["rarw"]), ("long", ["larw"], [])],
    [("long", [], ["ruhp"]), ("long", ["ldhp"], [])],
    [("long", [], ["ruhp"]), ("cent", ["ldhp"], [])],
    [("cent", [], ["ruhp"]), ("long", ["ldhp"], [])],
]


def arrow_shape(parts, y):
    items = []
    for i, (kind, left, right) in enumerate(parts):
        py = y if len(parts) == 1 else y + (5 if i == 0 else -5)
        x0, x1 = (8, 64) if kind == "long" else (20, 52)
        items += arrow_part(py, x0, x1, left, right)
    return items


def arrows_icons():
    icons = [arrow_part(42, 8, 64, [], ["rarw"]) + three_dots(20)]
    for middle in ("line", "slsh", "exxx", "circ"):
        icons.append(arrow_part(36, 8, 64, [], ["rarw"], [middle]))
    for left in ("rarw", "luhk", "lulp"):
        icons.append(arrow_part(36, 10, 64, [left], ["rarw"]))
    for group in range(3):
        for parts in ARROW_SHAPES:
            if group == 0:
                icons.append(arrow_shape(parts, 36))
            elif group == 1:
                icons.append([box(24, 46, 48, 64)] + arrow_shape(parts, 32))
            else:
                icons.append([box(24, 8, 48, 26)] + arrow_shape(parts, 40))
    return icons


LEFT_CHARMS = ["larw", "rarw", "labr", "luhp", "ldhp", "luhb", "ldhb", "barr", "line", "dbln", "slsh", "dbsl",
               "back", "dbbk", "exxx", "circ", "sdcr", "squa", "sdsq", "diam", "sddm", "ltri", "sdlt", "rtri",
               "sdrt", "luhk", "ldhk", "lfsh", "lulp", "ldlp"]
RIGHT_CHARMS = ["rarw", "larw", "rabr", "ruhp", "rdhp", "ruhb", "rdhb", "barr", "line", "dbln", "slsh", "dbsl",
                "back", "dbbk", "exxx", "circ", "sdcr", "squa", "sdsq", "diam", "sddm", "ltri", "sdlt", "rtri",
                "sdrt", "ruhk", "rdhk", "rfsh", "rulp", "rdlp"]
MIDDLE_CHARMS = ["larw", "rarw", "barr", "line", "dbln", "slsh", "dbsl", "back", "dbbk", "exxx", "circ", "sdcr",
                 "squa", "sdsq", "diam", "sddm", "ltri", "sdlt", "rtri", "sdrt"]


def charms_icons():
    k, width = 2.2, 6
    icons = [[line([(8, 36), (64, 36)], width)]]  # none: the bare line
    icons += [arrow_part(36, 16, 66, [c], [], k=k, width=width) for c in LEFT_CHARMS]
    icons += [arrow_part(36, 6, 56, [], [c], k=k, width=width) for c in RIGHT_CHARMS]
    icons += [arrow_part(36, 4, 68, [], [], [c], k=k, width=width) for c in MIDDLE_CHARMS]
    return icons


# ---- Bonds ----------------------------------------------------------------------------------

BOND_ANGLES = {"uppr": 90, "uplf": 150, "uprt": 30, "lowr": 270, "lwlf": 210, "lwrt": 330, "main": 0}


def bond_lines(x0, y0, x1, y1, count, width=3.5):
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length
    offsets = {1: [0], 2: [-3.5, 3.5], 3: [-5.5, 0, 5.5]}[count]
    return [line([(x0 + nx * o, y0 + ny * o), (x1 + nx * o, y1 + ny * o)], width) for o in offsets]


def bond_star(places, length=24):
    """Bonds from one atom: places maps a place name to 1, 2 or 3 lines."""
    ends = [(math.cos(math.radians(BOND_ANGLES[p])) * length, math.sin(math.radians(BOND_ANGLES[p])) * length)
            for p in places]
    xs = [0] + [e[0] for e in ends]
    ys = [0] + [e[1] for e in ends]
    # Grown to fill the square: the longer side of the drawing becomes 48 units.
    grow = min(2.0, 48 / max(max(xs) - min(xs), max(ys) - min(ys)))
    ends = [(x * grow, y * grow) for x, y in ends]
    xs, ys = [x * grow for x in xs], [y * grow for y in ys]
    cx, cy = 36 - (min(xs) + max(xs)) / 2, 36 - (min(ys) + max(ys)) / 2
    items = [dot(cx, cy, 4.5, GREY)]
    for (ex, ey), count in zip(ends, places.values()):
        items += bond_lines(cx, cy, cx + ex, cy + ey, count)
    return items


BONDS = [
    {"main": 1}, {"uppr": 1, "main": 1}, {"lowr": 1, "main": 1}, {"uppr": 1, "lowr": 1, "main": 1},
    {"uppr": 1}, {"lowr": 1}, {"uppr": 1, "lowr": 1}, {"main": 2}, {"main": 3},
    {"uppr": 2, "main": 1}, {"lowr": 2, "main": 1}, {"uppr": 1, "main": 2}, {"lowr": 1, "main": 2},
    {"uplf": 2, "lwlf": 1, "main": 1}, {"uplf": 1, "lwlf": 2, "main": 1}, {"uplf": 1, "lwlf": 1},
    {"uprt": 1, "lwrt": 1}, {"uplf": 1, "uprt": 1}, {"lwlf": 1, "lwrt": 1}, {"uplf": 1}, {"uprt": 1},
    {"lwlf": 1}, {"lwrt": 1}, {"uplf": 1, "lwlf": 1, "main": 1}, {"uplf": 1, "lwlf": 1, "main": 2},
    {"uplf": 1, "uprt": 1, "lowr": 1}, {"uppr": 1, "lwlf": 1, "lwrt": 1}, {"uprt": 2, "lwrt": 1},
    {"uprt": 1, "lwrt": 2}, {"uplf": 1, "main": 1}, {"lwlf": 1, "main": 1},
]


def bonds_icons():
    return [bond_lines(10, 44, 62, 44, 1) + three_dots(20)] + [bond_star(b) for b in BONDS]


# ---- Matrices -------------------------------------------------------------------------------

def matrix(rows, columns, dashed=False):
    items = fence(0x5B, 8, False) + fence(0x5D, 64, True)
    x0, x1, y0, y1 = 18, 54, 14, 58
    cw, ch = (x1 - x0) / columns, (y1 - y0) / rows
    for r in range(rows):
        for c in range(columns):
            bx, by = x0 + c * cw + 2, y1 - (r + 1) * ch + 2
            if dashed:
                items.append(frame(bx, by, bx + cw - 4, by + ch - 4, 1.5, dash=(3, 2)))
            else:
                items.append(box(bx, by, bx + cw - 4, by + ch - 4))
    return items


MATRIX_SIZES = [(2, 1), (3, 1), (4, 1), (1, 2), (1, 3), (1, 4), (2, 2), (2, 3), (3, 2), (3, 3), (3, 4), (4, 3), (4, 4)]


def matrices_icons():
    return [matrix(3, 3, True)] + [matrix(r, c) for r, c in MATRIX_SIZES]


# ---- Bond line types ------------------------------------------------------------------------

def bond_types_icons():
    solid = lambda y, w=5: line([(8, y), (64, y)], w)
    dashed = lambda y: line([(8, y), (64, y)], 5, dash=(7, 5))
    wavy = path([("M", [(8, 36)])] + [("Q", [(15 + 14 * i, 46 if i % 2 == 0 else 26), (22 + 14 * i, 36)]) for i in range(4)], 5)
    hashes = lambda out: [line([(x, 36 - h), (x, 36 + h)], 3.5)
                          for x, h in ((12 + 8 * i, 2 + 2 * (i if out else 6 - i)) for i in range(7))]
    return [
        [solid(36)],                              # 0 single
        [solid(30), solid(42)],                   # 1 double
        [solid(26), solid(36), solid(46)],        # 2 triple
        [dashed(36)],                             # 3 partial single
        [solid(30), dashed(42)],                  # 4 partial double 1
        [dashed(30), solid(42)],                  # 5 partial double 2
        [solid(26), solid(36), dashed(46)],       # 6 partial triple 1
        [dashed(26), solid(36), solid(46)],       # 7 partial triple 2
        [dashed(26), solid(36), dashed(46)],      # 8 partial triple 3
        [solid(36, 11)],                          # 9 heavy single
        [wavy],                                   # 10 wavy single
        [polygon([(8, 36), (64, 46), (64, 26)])],  # 11 solid wedge outward
        [polygon([(64, 36), (8, 46), (8, 26)])],   # 12 solid wedge inward
        hashes(True),                             # 13 dashed wedge outward
        hashes(False),                            # 14 dashed wedge inward
    ]


FILES = [
    ("Spaces", "the space palette", spaces_icons, 24),
    ("Marks", "the mark palette", marks_icons, 56),
    ("Brackets", "the fence palette", brackets_icons, 32),
    ("Structures", "the structure palette", structures_icons, 32),
    ("Iterations", "the large-operator palette", iterations_icons, 40),
    ("Integrals", "the integral palette", integrals_icons, 24),
    ("Widemarks", "the wide-mark palette", widemarks_icons, 32),
    ("Arrows", "the arrow palette", arrows_icons, 56),
    ("Bonds", "the bond palette", bonds_icons, 32),
    ("Matrices", "the matrix palette", matrices_icons, 14),
    ("Charms", "the arrow dialog's charm picker", charms_icons, 81),
    ("BondTypes", "the bond dialog's line-type picker", bond_types_icons, 15),
]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "editor", "editing", "icons")
    for name, what, make, count in FILES:
        icons = make()
        if len(icons) != count:
            raise SystemExit("%s: %d icons, expected %d" % (name, len(icons), count))
        lines = ["// Generated by tools/make_palette_icons.py; do not edit.",
                 "// The icons of %s: one Layer per icon in the palette's order, in the 72-unit square (y up)." % what,
                 "Canvas {Range {float[2] {{0, 72}, {0, 72}}}}"]
        for i, icon in enumerate(icons):
            lines.append("Layer {%s}  // %d" % (" ".join(flatten(icon)), i))
        with open(os.path.join(folder, name + ".ambrel"), "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
