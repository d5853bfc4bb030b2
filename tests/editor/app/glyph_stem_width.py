#!/usr/bin/env python3
"""fontTools' width of a glyph's first stem, the oracle of the bold style pictures.

Usage: glyph_stem_width.py font-file code-point height

Prints the distance, in em, between the first two crossings (from the left) of the glyph's outline
with the horizontal line at the height (in em): the width of the first stem there. Curves are
followed in 64 straight steps each.
"""

import sys

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont


class CrossingsPen(BasePen):
    """The x of every crossing of the outline with the line y = height."""

    def __init__(self, glyph_set, height):
        super().__init__(glyph_set)
        self.height = height
        self.start = None
        self.crossings = []

    def _segment(self, a, b):
        (x0, y0), (x1, y1) = a, b
        if (y0 <= self.height < y1) or (y1 <= self.height < y0):
            self.crossings.append(x0 + (self.height - y0) * (x1 - x0) / (y1 - y0))

    def _steps(self, point_at):
        previous = self._getCurrentPoint()
        for k in range(1, 65):
            point = point_at(k / 64)
            self._segment(previous, point)
            previous = point

    def _moveTo(self, p):
        self.start = p

    def _lineTo(self, p):
        self._segment(self._getCurrentPoint(), p)

    def _qCurveToOne(self, p1, p2):
        p0 = self._getCurrentPoint()
        self._steps(lambda t: tuple((1 - t) ** 2 * a + 2 * (1 - t) * t * b + t * t * c for a, b, c in zip(p0, p1, p2)))

    def _curveToOne(self, p1, p2, p3):
        p0 = self._getCurrentPoint()
        self._steps(lambda t: tuple((1 - t) ** 3 * a + 3 * (1 - t) ** 2 * t * b + 3 * (1 - t) * t * t * c + t ** 3 * d
                                    for a, b, c, d in zip(p0, p1, p2, p3)))

    def _closePath(self):
        if self.start is not None:
            self._segment(self._getCurrentPoint(), self.start)


def main():
    path, code_point, height = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    font = TTFont(path)
    em = font['head'].unitsPerEm
    glyph_set = font.getGlyphSet()
    pen = CrossingsPen(glyph_set, height * em)
    glyph_set[font.getBestCmap()[code_point]].draw(pen)
    crossings = sorted(pen.crossings)
    if len(crossings) < 2:
        sys.exit(1)
    print((crossings[1] - crossings[0]) / em)


main()
