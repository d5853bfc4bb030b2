#!/usr/bin/env python3
"""Makes the Ambrel text of the built-in math font (Data file 0): the primary math font's Ambrel
text (written by vorlfont -g) with the glyphs it lacks appended: standard code points taken from
the Ambrel text of other free fonts, and the editor's own characters drawn here from the primary's
metrics and outlines (bonds, negated and open relations, arrows with bars, marks, "Radius",
constellations, asteroids, and code boxes for characters no free font has).

Usage: make_builtin_math_font.py primary.amb drawn.amb merged.amb [source.amb ranges ...]
       make_builtin_math_font.py --names primary.amb
  the second form lists the drawn private-use characters as "code;NAME" lines, for
  make_character_names.py
  drawn.amb   receives the drawn glyphs alone, as an Ambrel font (the project's glyph source);
              "-" draws nothing (the interface font takes only lent glyphs)
  merged.amb  receives the primary with the source glyphs and the drawn glyphs appended
  each source is an Ambrel font and the hexadecimal code point ranges to take from it where the
  primary maps nothing ("first-last" or a single code point, joined by commas); ranges written
  "tag:ranges" take instead, for each code point that both map, the source's glyph unmapped as the
  primary glyph's alternate under the feature tag (unless it has one of that tag)
Every value is computed from the inputs alone, so the output is the same on every machine.
"""
import math
import re
import sys

# --------------------------------------------------------------------------------------------
# Reading Ambrel fonts (the subset vorlfont -g writes).

GLYPH_START = re.compile(r"^\tGlyph \(index = (\d+)\)")
CHARMAP_START = re.compile(r"^\tCharMap \(char = 0x([0-9A-F]+)(?:, run = (\d+))?\)")
POINT = re.compile(r"([ZLCSHVMQT]?)\{(-?[0-9.e+-]+), (-?[0-9.e+-]+)\}")


class AmbrelFont:
    def __init__(self, text):
        self.lines = text.split("\n")
        self.glyphs = {}       # index -> list of lines of the block
        self.cmap = {}         # code point -> glyph index (first mapping wins)
        self.glyph_count = int(re.search(r"Font \(glyph_count = (\d+)\)", text).group(1))
        self.glyph_end = 0     # line index after the last glyph block
        self.glyph_close = {}  # index -> line index of the block's closing brace
        self.font_end = 0      # line index of the Font's closing brace
        i = 0
        n = len(self.lines)
        while i < n:
            line = self.lines[i]
            m = GLYPH_START.match(line)
            if m:
                j = i
                while self.lines[j] != "\t}":
                    j += 1
                self.glyphs[int(m.group(1))] = self.lines[i:j + 1]
                self.glyph_close[int(m.group(1))] = j
                self.glyph_end = j + 1
                i = j + 1
                continue
            m = CHARMAP_START.match(line)
            if m:
                first = int(m.group(1), 16)
                run = int(m.group(2) or 0)
                j = i
                while self.lines[j] != "\t}":
                    j += 1
                values = [int(v) for v in re.findall(r"\d+", " ".join(self.lines[i + 2:j]).replace("uint16", "").replace("uint32", ""))]
                for k, g in enumerate(values):
                    self.cmap.setdefault(first + k, g)
                for k in range(run):
                    self.cmap.setdefault(first + len(values) + k, values[-1] + 1 + k)
                i = j + 1
                continue
            if line == "}":
                self.font_end = i
            i += 1

    def metric(self, key):
        for line in self.lines:
            if line.startswith('\tMetric (key = "%s")' % key):
                return float(re.search(r"\{float \{(-?[0-9.e+-]+)", line).group(1))
        raise KeyError(key)

    def advance(self, cp):
        for line in self.glyphs[self.cmap[cp]]:
            if line.startswith("\t\tAdvance"):
                return float(re.search(r"\{float \{(-?[0-9.e+-]+)", line).group(1))
        return 0.0

    def contours(self, cp):
        """The outline of a code point's glyph: contours of (command, [points]) with H and V
        read as lines."""
        result = []
        for line in self.glyphs[self.cmap[cp]]:
            if not line.startswith("\t\t\t\t"):
                continue
            for m in POINT.finditer(line):
                command, x, y = m.group(1), float(m.group(2)), float(m.group(3))
                if command in ("M", "Q", "T"):
                    raise ValueError("U+%04X: only closed cubic outlines are read" % cp)
                if command == "Z":
                    result.append([])
                if command in ("Z", "L", "C", "S"):
                    result[-1].append([command, [(x, y)]])
                elif command in ("H", "V"):
                    # A horizontal then vertical pair of lines (V: vertical first).
                    last = result[-1][-1][1][-1]
                    corner = (x, last[1]) if command == "H" else (last[0], y)
                    result[-1].append(["L", [corner]])
                    result[-1].append(["L", [(x, y)]])
                else:
                    result[-1][-1][1].append((x, y))
        return result


def bounds(contours):
    xs = [p[0] for c in contours for _, ps in c for p in ps]
    ys = [p[1] for c in contours for _, ps in c for p in ps]
    return min(xs), min(ys), max(xs), max(ys)


def transform(contours, f):
    return [[[command, [f(p) for p in points]] for command, points in c] for c in contours]


def moved(contours, dx, dy):
    return transform(contours, lambda p: (p[0] + dx, p[1] + dy))


def rotated(contours, angle, cx, cy):
    ca, sa = math.cos(angle), math.sin(angle)
    return transform(contours, lambda p: (cx + (p[0] - cx) * ca - (p[1] - cy) * sa,
                                          cy + (p[0] - cx) * sa + (p[1] - cy) * ca))


def scaled(contours, s, cx, cy):
    return transform(contours, lambda p: (cx + (p[0] - cx) * s, cy + (p[1] - cy) * s))


def mirrored(contours, cx):
    """Mirrored about x = cx, each contour reversed so that it keeps its winding."""
    result = []
    for c in transform(contours, lambda p: (2 * cx - p[0], p[1])):
        result.append(reverse_contour(c))
    return result


def reverse_contour(c):
    # Absolute segments: start point, then (command, controls..., end).
    points = [c[0][1][0]]
    segments = []
    prev_control = None
    for command, ps in c[1:]:
        if command == "S":
            start = points[-1]
            first = (2 * start[0] - prev_control[0], 2 * start[1] - prev_control[1]) if prev_control else start
            ps = [first] + ps
            command = "C"
        segments.append((command, ps))
        prev_control = ps[-2] if command == "C" else None
        points.append(ps[-1])
    out = [["Z", [points[-1]]]]
    for k in range(len(segments) - 1, -1, -1):
        command, ps = segments[k]
        start = points[k]
        if command == "C":
            out.append(["C", [ps[1], ps[0], start]])
        else:
            out.append(["L", [start]])
    # The closing edge back to the first point is implicit.
    return out

def signed_area(contour):
    """The area the contour's end points enclose, positive when they run counterclockwise."""
    points = [ps[-1] for _, ps in contour]
    return sum(points[i][0] * points[(i + 1) % len(points)][1] - points[(i + 1) % len(points)][0] * points[i][1]
               for i in range(len(points))) / 2


def joined(base, extra):
    """The base outline with the extra counterclockwise contours, turned to run as the base's
    largest contour runs, so that where they overlap the fill stays whole."""
    largest = max(base, key=lambda c: abs(signed_area(c)))
    if signed_area(largest) < 0:
        extra = [reverse_contour(c) for c in extra]
    return base + extra


# --------------------------------------------------------------------------------------------
# Drawing primitives; every contour is counterclockwise unless it cuts a hole.

K = 0.5522847498


def polygon(points):
    c = [["Z", [points[0]]]]
    for p in points[1:]:
        c.append(["L", [p]])
    return c


def ccw(points):
    area = sum(points[i][0] * points[(i + 1) % len(points)][1] - points[(i + 1) % len(points)][0] * points[i][1]
               for i in range(len(points)))
    return points if area > 0 else points[::-1]


def rect(x0, y0, x1, y1):
    return polygon(ccw([(x0, y0), (x1, y0), (x1, y1), (x0, y1)]))


def stroke(p, q, width):
    """A straight stroke of the width from p to q with square ends at p and q."""
    dx, dy = q[0] - p[0], q[1] - p[1]
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return polygon(ccw([(p[0] + nx, p[1] + ny), (p[0] - nx, p[1] - ny), (q[0] - nx, q[1] - ny), (q[0] + nx, q[1] + ny)]))


def circle(cx, cy, r, clockwise=False):
    pts = [(cx + r, cy), (cx, cy + r), (cx - r, cy), (cx, cy - r)]
    c = [["Z", [pts[0]]]]
    for k in range(4):
        a, b = pts[k], pts[(k + 1) % 4]
        # Tangents at a and b for a counterclockwise quarter.
        ta = (-(a[1] - cy), a[0] - cx)
        tb = (-(b[1] - cy), b[0] - cx)
        c.append(["C", [(a[0] + K * ta[0], a[1] + K * ta[1]), (b[0] - K * tb[0], b[1] - K * tb[1]), b]])
    return reverse_contour(c) if clockwise else c


def ring(cx, cy, r, width):
    return [circle(cx, cy, r + width / 2), circle(cx, cy, r - width / 2, clockwise=True)]


def arc_stroke(cx, cy, r, a0, a1, width, steps=24):
    """A stroke along the arc from angle a0 to a1 (radians), as a polygon."""
    outer = [(cx + (r + width / 2) * math.cos(a0 + (a1 - a0) * k / steps),
              cy + (r + width / 2) * math.sin(a0 + (a1 - a0) * k / steps)) for k in range(steps + 1)]
    inner = [(cx + (r - width / 2) * math.cos(a0 + (a1 - a0) * k / steps),
              cy + (r - width / 2) * math.sin(a0 + (a1 - a0) * k / steps)) for k in range(steps + 1)]
    return polygon(ccw(outer + inner[::-1]))


def triangle(tip, base_center, half_width):
    dx, dy = tip[0] - base_center[0], tip[1] - base_center[1]
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * half_width, dx / length * half_width
    return polygon(ccw([tip, (base_center[0] + nx, base_center[1] + ny), (base_center[0] - nx, base_center[1] - ny)]))

# --------------------------------------------------------------------------------------------
# The drawn glyphs.


class Drawer:
    def __init__(self, primary):
        self.f = primary
        minus = bounds(primary.contours(0x2212))
        self.t = minus[3] - minus[1]                 # rule thickness
        self.axis = (minus[1] + minus[3]) / 2
        self.rule_left = minus[0]
        self.rule_advance = primary.advance(0x2212)
        eq = primary.contours(0x003D)
        bars = sorted(bounds([c])[1] for c in eq)
        self.bar_gap = bars[-1] - bars[0]           # centre distance of the '=' bars
        self.glyphs = {}                            # code point -> (advance, contours, name)
        self.names = {}

    def add(self, cp, advance, contours, name):
        self.glyphs[cp] = (advance, contours)
        self.names[cp] = name

    # Bonds: rules of the minus sign's weight and length on the axis.
    def bonds(self):
        t, a, x0 = self.t, self.axis, self.rule_left
        adv = self.rule_advance
        x1 = adv - x0

        def bars(offsets, width=t):
            return [rect(x0, a + o - width / 2, x1, a + o + width / 2) for o in offsets]

        def dashes(offset, width=t):
            count = 4
            gap = 0.06
            dash = (x1 - x0 - (count - 1) * gap) / count
            return [rect(x0 + k * (dash + gap), a + offset - width / 2, x0 + k * (dash + gap) + dash, a + offset + width / 2)
                    for k in range(count)]

        d = self.bar_gap
        self.add(0xEE30, adv, bars([0]), "SINGLE BOND")
        self.add(0xEE31, adv, bars([-d / 2, d / 2]), "DOUBLE BOND")
        self.add(0xEE32, adv, bars([-0.75 * d, 0, 0.75 * d]), "TRIPLE BOND")
        self.add(0xEE33, adv, bars([-0.9 * d, -0.3 * d, 0.3 * d, 0.9 * d]), "QUADRUPLE BOND")
        self.add(0xEE34, adv, dashes(0), "PARTIAL BOND")
        self.add(0xEE35, adv, bars([d / 2]) + dashes(-d / 2), "AROMATIC BOND")
        self.add(0xEE36, adv, dashes(d / 2) + bars([-d / 2]), "AROMATIC BOND BELOW")
        self.add(0xEE37, adv, bars([0.75 * d, 0]) + dashes(-0.75 * d), "AROMATIC DOUBLE BOND")
        self.add(0xEE38, adv, bars([0], 2.5 * t), "HEAVY BOND")
        # Wavy: a sine of two periods, stroked by offsetting along its normal.
        steps = 48
        amp = 0.06
        top, bottom = [], []
        for k in range(steps + 1):
            x = x0 + (x1 - x0) * k / steps
            phase = 4 * math.pi * k / steps
            y = a + amp * math.sin(phase)
            slope = amp * math.cos(phase) * 4 * math.pi / (x1 - x0)
            n = math.hypot(1, slope)
            top.append((x - slope / n * t / 2, y + t / 2 / n))
            bottom.append((x + slope / n * t / 2, y - t / 2 / n))
        self.add(0xEE39, adv, [polygon(ccw(top + bottom[::-1]))], "WAVY BOND")
        self.add(0xEE3A, adv, [polygon(ccw([(x0, a), (x1, a + 0.09), (x1, a - 0.09)]))], "WEDGE BOND")
        hashes = []
        for k in range(7):
            x = x0 + (x1 - x0) * (k + 0.5) / 7
            h = 0.01 + 0.08 * (k + 0.5) / 7
            hashes.append(rect(x - t / 2, a - h, x + t / 2, a + h))
        self.add(0xEE3B, adv, hashes, "HASHED WEDGE BOND")

    # Relations: the primary's subset family with a closing bar, a small circle or a negation
    # stroke composed onto its outline.
    def relations(self):
        t = self.t
        f = self.f

        def cup_part(contours):
            # The contour of the curved part (the highest bottom when there is an equality bar).
            return max(contours, key=lambda c: bounds([c])[1])

        def closed(cp, superset):
            base = f.contours(cp)
            x0, y0, x1, y1 = bounds([cup_part(base)])
            x = x0 if superset else x1 - t
            return joined(base, [rect(x, y0, x + t, y1)])

        def opened(cp, superset):
            base = f.contours(cp)
            x0, y0, x1, y1 = bounds([cup_part(base)])
            r = (y1 - y0) * 0.16
            cx = x0 + (x1 - x0) * (0.62 if not superset else 0.38)
            return joined(base, ring(cx, (y0 + y1) / 2, r, t * 0.8))

        def negated(contours, backward=False):
            x0, y0, x1, y1 = bounds(contours)
            cx = (x0 + x1) / 2
            h = (y1 - y0) / 2 + 0.12
            cy = (y0 + y1) / 2
            dx = h * 0.45
            if backward:
                return joined(contours, [stroke((cx + dx, cy - h), (cx - dx, cy + h), t)])
            return joined(contours, [stroke((cx - dx, cy - h), (cx + dx, cy + h), t)])

        adv = f.advance(0x2282)
        pairs = [
            # code point pair, base pair, how, name pair
            ((0xEE10, 0xEE11), (0x2286, 0x2287), "open", ("OPEN SUBSET OR EQUAL", "OPEN SUPERSET OR EQUAL")),
            ((0xEE12, 0xEE13), (0x228A, 0x228B), "open", ("OPEN SUBSET BUT NOT EQUAL", "OPEN SUPERSET BUT NOT EQUAL")),
            ((0xEE14, 0xEE15), (0x228A, 0x228B), "closed", ("CLOSED SUBSET BUT NOT EQUAL", "CLOSED SUPERSET BUT NOT EQUAL")),
            ((0xEE16, 0xEE17), (0x2282, 0x2283), "not closed", ("NOT CLOSED SUBSET", "NOT CLOSED SUPERSET")),
            ((0xEE18, 0xEE19), (0x2286, 0x2287), "not closed", ("NOT CLOSED SUBSET OR EQUAL", "NOT CLOSED SUPERSET OR EQUAL")),
            ((0xEE1A, 0xEE1B), (0x2282, 0x2283), "not open", ("NOT OPEN SUBSET", "NOT OPEN SUPERSET")),
            ((0xEE1C, 0xEE1D), (0x228A, 0x228B), "not", ("NOT SUBSET BUT NOT EQUAL", "NOT SUPERSET BUT NOT EQUAL")),
            ((0xEE1E, 0xEE1F), (0x2286, 0x2287), "not open", ("NOT OPEN SUBSET OR EQUAL", "NOT OPEN SUPERSET OR EQUAL")),
            ((0xEE20, 0xEE21), (0x22E4, 0x22E5), "not", ("NOT SQUARE SUBSET BUT NOT EQUAL", "NOT SQUARE SUPERSET BUT NOT EQUAL")),
            ((0xEE22, 0xEE23), (0x228F, 0x2290), "not", ("NOT SQUARE SUBSET", "NOT SQUARE SUPERSET")),
            ((0xEE24, 0xEE25), (0x22D0, 0x22D1), "not", ("NOT DOUBLE SUBSET", "NOT DOUBLE SUPERSET")),
            ((0xEE26, 0xEE27), (0x2286, 0x2287), "not above equals", ("NOT SUBSET OF ABOVE EQUALS", "NOT SUPERSET OF ABOVE EQUALS")),
        ]
        for cps, bases, how, names in pairs:
            for k in range(2):
                superset = k == 1
                if how == "open":
                    c = opened(bases[k], superset)
                elif how == "closed":
                    c = closed(bases[k], superset)
                elif how == "not closed":
                    c = negated(closed(bases[k], superset))
                elif how == "not open":
                    c = negated(opened(bases[k], superset))
                elif how == "not above equals":
                    base = f.contours(bases[k])
                    bar = min(base, key=lambda c: bounds([c])[1])
                    c = negated(base + moved([bar], 0, -0.1))
                else:
                    c = negated(f.contours(bases[k]))
                self.add(cps[k], f.advance(bases[k]) if bases[k] in f.cmap else adv, c, names[k])
        self.add(0xEE2B, f.advance(0x221D), negated(f.contours(0x221D)), "NOT PROPORTIONAL")

    # Operators of the private-use page.
    def operators(self):
        t, a = self.t, self.axis
        adv = self.rule_advance
        cx = adv / 2
        r = 0.24
        self.add(0xEE0E, adv, [rect(cx - r, a - r, cx + r, a + r), reverse_contour(rect(cx - r + t, a - r + t, cx + r - t, a + r - t))] +
                 ring(cx, a, 0.08, t),
                 "SQUARED SMALL CIRCLE")
        self.add(0xEE28, adv, ring(cx, a, r, t) + [rect(cx - t / 2, a - r, cx + t / 2, a + r)], "CIRCLED VERTICAL BAR")
        self.add(0xEE29, adv, ring(cx, a, r, t) + [stroke((cx + r * 0.7, a - r * 0.7), (cx - r * 0.7, a + r * 0.7), t)],
                 "CIRCLED REVERSE SOLIDUS")
        # Shuffle product with a bar across its top: three stems on a base.
        w, h = 0.24, 0.42
        y0 = a - h / 2
        shuffle = [rect(cx - w, y0, cx + w, y0 + t)] + [rect(cx + o - t / 2, y0, cx + o + t / 2, y0 + h) for o in (-w + t / 2, 0, w - t / 2)]
        self.add(0xEE2A, adv, shuffle + [rect(cx - w, y0 + h - t, cx + w, y0 + h)], "COMPLETE SHUFFLE PRODUCT")

    # Arrows: the primary's arrows turned to the diagonals, with bars and strokes composed on.
    def arrows(self):
        t, a = self.t, self.axis
        f = self.f
        right = f.contours(0x2192)
        x0, y0, x1, y1 = bounds(right)
        adv = f.advance(0x2192)
        cx = adv / 2
        length = x1 - x0

        def turned(contours, degrees):
            return rotated(contours, math.radians(degrees), cx, a)

        def diagonal(contours, degrees, scale=0.82):
            return scaled(turned(contours, degrees), scale, cx, a)

        bar = [rect(x0, a - 0.12, x0 + t, a + 0.12)]              # at the tail of a right arrow
        tip_bar = [rect(x1 - t, a - 0.12, x1, a + 0.12)]          # at the head
        cross = [rect(cx - 0.05 - t / 2, a - 0.12, cx - 0.05 + t / 2, a + 0.12)]
        headed = f.contours(0x2194)                              # left-right arrow
        directions = [("LEFT", 180), ("UP", 90), ("RIGHT", 0), ("DOWN", 270)]
        diagonals = [("NORTH WEST", 135), ("NORTH EAST", 45), ("SOUTH EAST", 315), ("SOUTH WEST", 225)]
        # Dashed right arrows: the head of the primary's arrow over a dashed shaft.
        head = [c for c in right if bounds([c])[0] > x0 + length * 0.4] or right
        shaft_dashes = []
        end = x1 - 0.25
        count = 3
        gap = 0.07
        dash = (end - x0 - (count - 1) * gap) / count
        for k in range(count):
            shaft_dashes.append(rect(x0 + k * (dash + gap), a - t / 2, x0 + k * (dash + gap) + dash, a + t / 2))
        open_head = [stroke((x1, a), (x1 - 0.2, a + 0.17), t), stroke((x1, a), (x1 - 0.2, a - 0.17), t)]
        dashed_open = shaft_dashes + open_head + [rect(x1 - 0.03, a - t / 2, x1, a + t / 2)]
        tri = [triangle((x1, a), (x1 - 0.22, a), 0.14)]
        dashes2 = []
        end2 = x1 - 0.2
        dash2 = (end2 - x0 - (count - 1) * gap) / count
        for k in range(count):
            dashes2.append(rect(x0 + k * (dash2 + gap), a - t / 2, x0 + k * (dash2 + gap) + dash2, a + t / 2))
        dashed_tri = dashes2 + tri
        tri_arrow = [rect(x0, a - t / 2, x1 - 0.2, a + t / 2)] + tri
        for (name, degrees), cp in zip(diagonals, (0xEE40, 0xEE41, 0xEE42, 0xEE43)):
            self.add(cp, adv, diagonal(joined(right, cross), degrees), name + " ARROW WITH STROKE")
        self.add(0xEE44, adv, diagonal(headed, 135), "NORTH WEST AND SOUTH EAST ARROW")
        self.add(0xEE45, adv, diagonal(headed, 45), "NORTH EAST AND SOUTH WEST ARROW")
        for (name, degrees), cp in zip(directions, (0xEE46, 0xEE47, 0xEE48, 0xEE49)):
            self.add(cp, adv, turned(joined(right, bar), degrees), name + " ARROW FROM BAR")
        for (name, degrees), cp in zip(directions, (0xEE4A, 0xEE4B, 0xEE4C, 0xEE4D)):
            self.add(cp, adv, turned(tri_arrow + cross, degrees), name + " TRIANGLE-HEADED ARROW WITH STROKE")
        self.add(0xEE4E, adv, [rect(x0 + 0.2, a - t / 2, x1 - 0.2, a + t / 2), triangle((x1, a), (x1 - 0.22, a), 0.14),
                               triangle((x0, a), (x0 + 0.22, a), 0.14)] + cross, "LEFT RIGHT TRIANGLE-HEADED ARROW WITH STROKE")
        self.add(0xEE4F, adv, turned([rect(x0 + 0.2, a - t / 2, x1 - 0.2, a + t / 2), triangle((x1, a), (x1 - 0.22, a), 0.14),
                                      triangle((x0, a), (x0 + 0.22, a), 0.14)] + cross, 90),
                 "UP DOWN TRIANGLE-HEADED ARROW WITH STROKE")
        for (name, degrees), cp in zip(diagonals, (0xEE56, 0xEE57, 0xEE58, 0xEE59)):
            self.add(cp, adv, diagonal(joined(right, bar), degrees), name + " ARROW FROM BAR")
        for (name, degrees), cp in zip(diagonals, (0xEE5A, 0xEE5B, 0xEE5C, 0xEE5D)):
            self.add(cp, adv, diagonal(dashed_open, degrees), name + " DASHED ARROW")
        for (name, degrees), cp in zip(diagonals, (0xEE5E, 0xEE5F, 0xEE60, 0xEE61)):
            self.add(cp, adv, diagonal(joined(right, tip_bar), degrees), name + " ARROW TO BAR")
        for (name, degrees), cp in zip(diagonals, (0xEE62, 0xEE63, 0xEE64, 0xEE65)):
            self.add(cp, adv, diagonal(dashed_tri, degrees), name + " TRIANGLE-HEADED DASHED ARROW")

    # The triangle-headed arrows of the second arrow table sit beside a lending font's arrows of
    # that family (U+2B60-U+2B6D): composed from that font's own right, left-right and dashed
    # arrows, turned, with a bar at the tail or a stroke across the shaft.
    def triangle_headed_arrows(self, lender):
        if lender is None or any(cp not in lender.cmap for cp in (0x2B62, 0x2B64, 0x2B6C)):
            return
        right = lender.contours(0x2B62)
        x0, y0, x1, y1 = bounds(right)
        adv = lender.advance(0x2B62)
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        # The shaft: the thinnest horizontal run of ink at the tail, taken as 0.3 of the head.
        shaft = (y1 - y0) * 0.22
        bar = [rect(x0, cy - (y1 - y0) * 0.42, x0 + shaft, cy + (y1 - y0) * 0.42)]
        stroke_across = [rect(cx - 0.06 - shaft / 2, cy - (y1 - y0) * 0.4, cx - 0.06 + shaft / 2, cy + (y1 - y0) * 0.4)]

        def turned(contours, degrees, scale=1.0):
            return scaled(rotated(contours, math.radians(degrees), cx, cy), scale, cx, cy)

        directions = [("LEFT", 180), ("UP", 90), ("RIGHT", 0), ("DOWN", 270)]
        diagonals = [("NORTH WEST", 135), ("NORTH EAST", 45), ("SOUTH EAST", 315), ("SOUTH WEST", 225)]
        both = lender.contours(0x2B64)
        self.glyphs[0xEE44] = (adv, turned(both, 135, 0.85))
        self.glyphs[0xEE45] = (adv, turned(both, 45, 0.85))
        for (_, degrees), cp in zip(directions, (0xEE46, 0xEE47, 0xEE48, 0xEE49)):
            self.glyphs[cp] = (adv, turned(joined(right, bar), degrees))
        for (_, degrees), cp in zip(directions, (0xEE4A, 0xEE4B, 0xEE4C, 0xEE4D)):
            self.glyphs[cp] = (adv, turned(joined(right, stroke_across), degrees))
        dashed = lender.contours(0x2B6C)
        for (_, degrees), cp in zip(diagonals, (0xEE62, 0xEE63, 0xEE64, 0xEE65)):
            self.glyphs[cp] = (adv, turned(dashed, degrees, 0.85))

    # Marks: placed as the primary's dot above (zero advance, ink left of the origin).
    def marks(self):
        t = self.t
        f = self.f
        dot = bounds(f.contours(0x0307))
        cx = (dot[0] + dot[2]) / 2
        r_dot = (dot[2] - dot[0]) / 2
        above = (dot[1] + dot[3]) / 2
        below_dot = bounds(f.contours(0x0323))
        below = (below_dot[1] + below_dot[3]) / 2
        w = 0.18

        def arc_arrow(y, clockwise, both):
            r = 0.11
            c = [arc_stroke(cx, y - r * 0.4, r, math.radians(20), math.radians(160), t * 0.8)]
            left = (cx + r * math.cos(math.radians(160)), y - r * 0.4 + r * math.sin(math.radians(160)))
            right = (cx + r * math.cos(math.radians(20)), y - r * 0.4 + r * math.sin(math.radians(20)))
            # A counterclockwise arc over the top ends at the left.
            if both or not clockwise:
                c.append(triangle((left[0] - 0.01, left[1] - 0.07), (left[0] + 0.005, left[1] + 0.01), 0.045))
            if both or clockwise:
                c.append(triangle((right[0] + 0.01, right[1] - 0.07), (right[0] - 0.005, right[1] + 0.01), 0.045))
            return c

        self.add(0xEE70, 0.0, [circle(cx + (k - 1.5) * 3 * r_dot, below, r_dot) for k in range(4)], "COMBINING QUADRUPLE DOT BELOW")
        bridge_y = above - 0.03
        self.add(0xEE71, 0.0, [rect(cx - w / 2, bridge_y + 0.07 - t / 2, cx + w / 2, bridge_y + 0.07 + t / 2),
                               rect(cx - w / 2, bridge_y - 0.02, cx - w / 2 + t, bridge_y + 0.07),
                               rect(cx + w / 2 - t, bridge_y - 0.02, cx + w / 2, bridge_y + 0.07)],
                 "COMBINING INVERTED BRIDGE ABOVE")
        s = 0.07
        self.add(0xEE72, 0.0, [rect(cx - s, above - s, cx + s, above + s), reverse_contour(rect(cx - s + t * 0.8, above - s + t * 0.8, cx + s - t * 0.8, above + s - t * 0.8))],
                 "COMBINING SQUARE ABOVE")
        self.add(0xEE73, 0.0, ring(cx - 0.065, above, 0.05, t * 0.8) + ring(cx + 0.065, above, 0.05, t * 0.8),
                 "COMBINING DOUBLE RING ABOVE")
        self.add(0xEE74, 0.0, arc_arrow(below + 0.02, False, False), "COMBINING COUNTERCLOCKWISE ARROW BELOW")
        self.add(0xEE75, 0.0, arc_arrow(below + 0.02, True, False), "COMBINING CLOCKWISE ARROW BELOW")
        self.add(0xEE76, 0.0, arc_arrow(above + 0.03, False, True), "COMBINING COUNTERCLOCKWISE AND CLOCKWISE ARROW ABOVE")
        self.add(0xEE77, 0.0, arc_arrow(below + 0.02, False, True), "COMBINING COUNTERCLOCKWISE AND CLOCKWISE ARROW BELOW")

    def symbols(self):
        t, a = self.t, self.axis
        adv = self.rule_advance
        cx = adv / 2
        r = 0.3
        y = 0.35
        # Radius: a circle with its centre and one radius to the east.
        self.add(0xEE01, adv, ring(cx, y, r, t) + [circle(cx, y, t * 1.1), rect(cx, y - t / 2, cx + r, y + t / 2)], "RADIUS EAST")
        # Standard state: a small circle with a bar through it reaching past both sides.
        self.add(0x1CEF0, 0.6, ring(0.3, 0.35, 0.15, t) + [rect(0.05, 0.35 - t / 2, 0.55, 0.35 + t / 2)], "STANDARD STATE")

    # Text placed from the primary's glyphs (digits and letters), scaled into a frame.
    def text(self, chars, cx, cy, height, width=0.56):
        glyphs = []
        x = 0.0
        for ch in chars:
            cp = ord(ch)
            glyphs.append(moved(self.f.contours(cp), x, 0))
            x += self.f.advance(cp)
        contours = [c for g in glyphs for c in g]
        x0, y0, x1, y1 = bounds(contours)
        zero = bounds(self.f.contours(ord("0")))
        s = min(height / (zero[3] - zero[1]), width / (x1 - x0))
        return transform(contours, lambda p: (cx + (p[0] - (x0 + x1) / 2) * s, cy + (p[1] - (y0 + y1) / 2) * s))

    # Asteroids: their catalogue number in a circle; dwarf planets: their initials in a circle
    # with a bar beneath.
    def asteroids(self):
        t = self.t
        adv = 0.8
        cx, cy, r = 0.4, 0.3, 0.36
        numbered = [(0x1CEC0, 6, "HEBE"), (0x1CEC1, 7, "IRIS"), (0x1CEC2, 8, "FLORA"), (0x1CEC3, 9, "METIS"),
                    (0x1CEC4, 11, "PARTHENOPE"), (0x1CEC5, 12, "VICTORIA"), (0x1CEC6, 13, "EGERIA"),
                    (0x1CEC7, 14, "IRENE"), (0x1CEC8, 15, "EUNOMIA"), (0x1CEC9, 16, "PSYCHE"), (0x1CECA, 17, "THETIS"),
                    (0x1CECB, 18, "MELPOMENE"), (0x1CECC, 19, "FORTUNA"), (0x1CECD, 26, "PROSERPINA"),
                    (0x1CECE, 28, "BELLONA"), (0x1CECF, 29, "AMPHITRITE"), (0x1CED0, 35, "LEUKOTHEA"),
                    (0x1F777, 4, "VESTA FORM TWO"), (0x1F778, 5, "ASTRAEA"), (0x1F779, 10, "HYGIEA FORM TWO")]
        for cp, number, name in numbered:
            self.add(cp, adv, ring(cx, cy, r, t) + self.text(str(number), cx, cy, 0.3), name)
        initials = [(0x1F77B, "Ha", "HAUMEA"), (0x1F77C, "Mk", "MAKEMAKE"), (0x1F77D, "Gg", "GONGGONG"),
                    (0x1F77E, "Qu", "QUAOAR"), (0x1F77F, "Or", "ORCUS")]
        for cp, letters, name in initials:
            self.add(cp, adv, ring(cx, cy, r, t) + self.text(letters, cx, cy + 0.04, 0.26) +
                     [rect(cx - 0.18, cy - 0.2 - t / 2, cx + 0.18, cy - 0.2 + t / 2)], name)

    # Constellations: a star figure made from the name, stars as dots joined by thin lines.
    def constellations(self, names):
        t = self.t
        adv = 0.9
        for cp, name in names:
            seed = 0
            for ch in name:
                seed = (seed * 131 + ord(ch)) & 0xFFFFFFFF

            def rand():
                nonlocal seed
                seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
                return seed / 0x7FFFFFFF

            count = 4 + len(name) % 4
            stars = []
            while len(stars) < count:
                p = (0.1 + 0.7 * rand(), -0.05 + 0.75 * rand())
                if all(math.hypot(p[0] - q[0], p[1] - q[1]) > 0.17 for q in stars):
                    stars.append(p)
            # A path through the stars, each time to the nearest unvisited one.
            path = [stars[0]]
            left = stars[1:]
            while left:
                nxt = min(left, key=lambda q: math.hypot(q[0] - path[-1][0], q[1] - path[-1][1]))
                path.append(nxt)
                left.remove(nxt)
            contours = [stroke(path[k], path[k + 1], t * 0.5) for k in range(len(path) - 1)]
            for k, p in enumerate(stars):
                contours.append(circle(p[0], p[1], 0.055 if k == 0 else 0.035 + 0.01 * (k % 2)))
            self.add(cp, adv, contours, "CONSTELLATION " + name.upper())

    # Characters without a name in the editor's tables and without a glyph in any free font:
    # a box with the code point's hexadecimal digits.
    def code_boxes(self, cps):
        t = self.t
        for cp in cps:
            digits = "%X" % cp
            adv = 0.9
            x0, y0, x1, y1 = 0.08, -0.08, 0.82, 0.62
            frame = [rect(x0, y0, x1, y1), reverse_contour(rect(x0 + t * 0.6, y0 + t * 0.6, x1 - t * 0.6, y1 - t * 0.6))]
            top = self.text(digits[:len(digits) // 2 + len(digits) % 2], 0.45, 0.42, 0.16)
            bottom = self.text(digits[len(digits) // 2 + len(digits) % 2:], 0.45, 0.12, 0.16)
            self.add(cp, adv, frame + top + bottom, None)

# --------------------------------------------------------------------------------------------
# Writing.


def fmt(v):
    text = "%.6f" % v
    text = text.rstrip("0")
    if text.endswith("."):
        text += "0"
    return "0.0" if text in ("-0.0",) else text


def contour_text(c):
    parts = []
    for command, points in c:
        parts.append(command + ", ".join("{%s, %s}" % (fmt(x), fmt(y)) for x, y in points))
    return ", ".join(parts)


def glyph_block(index, cp, advance, contours):
    lines = ["\tGlyph (index = %d)\t\t// U+%04X" % (index, cp), "\t{",
             "\t\tAdvance {float {%s, 1.0}}" % fmt(advance)]
    if contours:
        x0 = bounds(contours)[0]
        lines.append("\t\tBearing {float {%s}}" % fmt(x0))
        lines += ["", "\t\tPath", "\t\t{"]
        for c in contours:
            lines += ["\t\t\tfloat[2]*", "\t\t\t{", "\t\t\t\t" + contour_text(c), "\t\t\t}"]
        lines.append("\t\t}")
    else:
        lines.append("\t\tBearing {float {0.0}}")
    lines.append("\t}")
    return lines


def copied_block(index, cp, source_lines, remap):
    """A glyph of another font, keeping only its advance, bearing, outline and components (their
    glyph numbers remapped to the copies)."""
    comment = "\t\t// U+%04X" % cp if cp is not None else ""
    lines = ["\tGlyph (index = %d)%s" % (index, comment), "\t{"]
    depth = 0
    keep = False
    component = False
    for line in source_lines[2:-1]:
        stripped = line.strip()
        if depth == 0 and stripped != "{":
            keep = stripped.startswith(("Advance", "Bearing", "Path", "Component")) or stripped == ""
            component = stripped.startswith("Component")
        if keep:
            m = re.match(r"^(\t\t\tuint32 \{)(\d+)(\}.*)$", line)
            if component and depth == 1 and m:
                line = m.group(1) + str(remap(int(m.group(2)))) + m.group(3)
            lines.append(line)
        depth += line.count("{") - line.count("}")
    lines.append("\t}")
    return lines


def component_glyphs(source_lines):
    """The glyph numbers a glyph's components refer to."""
    found = []
    depth = 0
    component = False
    for line in source_lines[2:-1]:
        stripped = line.strip()
        if depth == 0 and stripped != "{":
            component = stripped.startswith("Component")
        m = re.match(r"^\t\t\tuint32 \{(\d+)\}", line)
        if component and depth == 1 and m:
            found.append(int(m.group(1)))
        depth += line.count("{") - line.count("}")
    return found


def alternate_head(tag):
    return "\t\tAlternate (feature = '%s')" % tag


def alternate_line(tag, index):
    return alternate_head(tag) + " {uint32 {%d}}" % index


def parse_ranges(text):
    """A source's ranges: (feature tag or None, [code points])."""
    tag, _, ranges = text.rpartition(":")
    if tag and not re.fullmatch(r"[ -~]{4}", tag):
        raise ValueError("bad feature tag: " + tag)
    cps = []
    for part in ranges.split(","):
        first, _, last = part.partition("-")
        cps += range(int(first, 16), int(last or first, 16) + 1)
    return tag or None, cps


def charmap_block(cp, index):
    return ["", "\tCharMap (char = 0x%s)" % ("%04X" % cp if cp <= 0xFFFF else "%08X" % cp), "\t{",
            "\t\t%s {%d}" % ("uint16" if index <= 0xFFFF else "uint32", index), "\t}"]


CONSTELLATIONS = """Andromeda Antlia Apus Aquila Ara Auriga Bootes Caelum Camelopardalis CanesVenatici CanisMajor
CanisMinor Carina Cassiopeia Centaurus Cepheus Cetus Chameleon Circinus Columba ComaBerenices CoronaAustralis
CoronaBorealis Corvus Crater Crux Cygnus Delphinus Dorado Draco Equuleus Eridanus Fornax Grus Hercules Horologium
Hydra Hydrus Indus Lacerta LeoMinor Lepus Lupus Lynx - Mensa Microscopium Monoceros Musca Norma Octans Orion Pavo
Pegasus Perseus Phoenix Pictor PiscisAustrinus Puppis Pyxis Reticulum Sagitta Sculptor Scutum Serpens Sextans
Telescopium Triangulum TriangulumAustrale Tucana UrsaMajor UrsaMinor Vela Volans Vulpecula ArgoNavis QuadransMuralis
SerpensCaput SerpensCauda""".split()


def spaced(name):
    return re.sub(r"(?<=[a-z])(?=[A-Z])", " ", name)


def write_drawn_font(path, drawn):
    """The drawn glyphs alone, as their own font."""
    lines = ["// Ambrel -- vector graphics and font exchange text", "",
             "Font (glyph_count = %d)" % (len(drawn) + 1), "{",
             "\tScale {float[2] {{1000.0, 1000.0}}}", "",
             '\tName {string {"Orlendo Drawn Glyphs", "Regular"}}', "",
             "\tGlyph (index = 0)", "\t{", "\t\tAdvance {float {0.5, 1.0}}", "\t\tBearing {float {0.0}}", "\t}"]
    maps = []
    for k, cp in enumerate(sorted(drawn)):
        advance, contours = drawn[cp]
        lines += [""] + glyph_block(k + 1, cp, advance, contours)
        maps += charmap_block(cp, k + 1)
    lines += maps + ["}", ""]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def draw_all(primary, lender=None):
    drawer = Drawer(primary)
    drawer.bonds()
    drawer.relations()
    drawer.operators()
    drawer.arrows()
    drawer.triangle_headed_arrows(lender)
    drawer.marks()
    drawer.symbols()
    drawer.asteroids()
    names = [(0xEF00 + k, spaced(n)) for k, n in enumerate(CONSTELLATIONS) if n != "-"]
    names.append((0x1F77A, "Lyra"))
    drawer.constellations(names)
    drawer.code_boxes(list(range(0x1DB00, 0x1DB1D)) + list(range(0x1F8B8, 0x1F8BC)) + list(range(0x1F8D0, 0x1F8D9)))
    return drawer


def main(argv):
    if len(argv) == 3 and argv[1] == "--names":
        with open(argv[2], encoding="utf-8") as f:
            drawer = draw_all(AmbrelFont(f.read()))
        for cp in sorted(drawer.names):
            if 0xE000 <= cp <= 0xF8FF and drawer.names[cp]:
                print("%04X;%s" % (cp, drawer.names[cp]))
        return 0
    if len(argv) < 4 or (len(argv) - 4) % 2 != 0:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        primary_text = f.read()
    primary = AmbrelFont(primary_text)

    sources = []
    for k in range(4, len(argv), 2):
        with open(argv[k], encoding="utf-8") as f:
            sources.append(AmbrelFont(f.read()))
    drawn = {}
    if argv[2] != "-":
        drawer = draw_all(primary, sources[0] if sources else None)
        drawn = drawer.glyphs

    # Glyphs to append in order: (code point or None, "copy", (source, glyph)) or (code point,
    # "draw", (advance, contours)); components of copies come along without a code point.
    new_glyphs = []
    copies = {}         # (source number, glyph) -> position in new_glyphs
    taken = set(primary.cmap)

    def copy(source_number, glyph, cp):
        key = (source_number, glyph)
        if key not in copies:
            copies[key] = len(new_glyphs)
            new_glyphs.append([cp, "copy", key])
            for part in component_glyphs(sources[source_number].glyphs[glyph]):
                copy(source_number, part, None)
        elif cp is not None and new_glyphs[copies[key]][0] is None:
            new_glyphs[copies[key]][0] = cp
        return copies[key]

    mapped = []         # (code point, position in new_glyphs)
    alternates = {}     # primary glyph -> [(tag, position in new_glyphs)]
    for k in range(4, len(argv), 2):
        source = sources[(k - 4) // 2]
        tag, cps = parse_ranges(argv[k + 1])
        for cp in cps:
            if tag is not None:
                glyph = primary.cmap.get(cp, 0)
                had = any(line.startswith(alternate_head(tag)) for line in primary.glyphs.get(glyph, [])) or \
                    any(t == tag for t, _ in alternates.get(glyph, []))
                if glyph != 0 and source.cmap.get(cp, 0) != 0 and not had:
                    alternates.setdefault(glyph, []).append((tag, copy((k - 4) // 2, source.cmap[cp], None)))
                continue
            if cp in taken or cp not in source.cmap or source.cmap[cp] == 0 or cp in drawn:
                continue
            mapped.append((cp, copy((k - 4) // 2, source.cmap[cp], cp)))
            taken.add(cp)
    for cp in sorted(drawn):
        if cp not in taken:
            mapped.append((cp, len(new_glyphs)))
            new_glyphs.append([cp, "draw", drawn[cp]])

    if argv[2] != "-":
        write_drawn_font(argv[2], drawn)

    # The merged font: new glyphs after the primary's last glyph, new CharMaps at the end.
    base = primary.glyph_count
    blocks = []
    for position, (cp, kind, data) in enumerate(new_glyphs):
        if kind == "copy":
            number, glyph = data
            blocks += [""] + copied_block(base + position, cp, sources[number].glyphs[glyph],
                                          lambda g, number=number: base + copies[(number, g)])
        else:
            blocks += [""] + glyph_block(base + position, cp, data[0], data[1])
    maps = []
    for cp, position in sorted(mapped):
        maps += charmap_block(cp, base + position)
    index = base + len(new_glyphs)
    # Alternates go last in their primary glyph's block.
    lines = list(primary.lines)
    glyph_end, font_end = primary.glyph_end, primary.font_end
    for glyph in sorted(alternates, key=lambda g: primary.glyph_close[g], reverse=True):
        close = primary.glyph_close[glyph]
        added = [""] + [alternate_line(tag, base + position) for tag, position in alternates[glyph]]
        lines[close:close] = added
        glyph_end += len(added)
        font_end += len(added)
    out = lines[:glyph_end] + blocks + lines[glyph_end:font_end] + maps + lines[font_end:]
    text = "\n".join(out)
    text = text.replace("Font (glyph_count = %d)" % primary.glyph_count, "Font (glyph_count = %d)" % index, 1)
    with open(argv[3], "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
