#!/usr/bin/env python3
"""The match settings and end-screen icons (standard library only).

    python3 tools/art/finish_icons.py

Writes assets/Sprites/UI/music.png, effects.png, spy.png and miniMap.png
(48x48 badges in the style of the other interface icons).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'assets', 'Sprites', 'UI'))

from raster import poly, rect, circle, ring, arc_band  # noqa: E402
from style import P  # noqa: E402
import symbols as S  # noqa: E402
from ui import icon_badge  # noqa: E402


def note(cv, x, y, k):
    white = P('white')
    # two beamed eighth notes
    cv.fill(poly([(x - 9 * k, y - 9 * k), (x + 11 * k, y - 13 * k), (x + 11 * k, y - 8 * k), (x - 9 * k, y - 4 * k)]),
            white)
    cv.fill(rect(x - 9 * k, y - 8 * k, 3 * k, 18 * k), white)
    cv.fill(rect(x + 8 * k, y - 12 * k, 3 * k, 18 * k), white)
    cv.fill(circle(x - 11 * k, y + 10 * k, 4.5 * k), white)
    cv.fill(circle(x + 6 * k, y + 6 * k, 4.5 * k), white)


def speaker(cv, x, y, k):
    white = P('white')
    cv.fill(poly([(x - 13 * k, y - 5 * k), (x - 6 * k, y - 5 * k), (x + 3 * k, y - 13 * k), (x + 3 * k, y + 13 * k),
                  (x - 6 * k, y + 5 * k), (x - 13 * k, y + 5 * k)]), white)
    for r in (8, 13):
        cv.fill(arc_band(x + 3 * k, y, r * k, (r - 2.6) * k, -50, 50), white)


def minimap(cv, x, y, k):
    white = P('white')
    cv.fill(ring(x, y, 12 * k, 9.5 * k), white)
    cv.fill(rect(x - 1.5 * k, y - 9 * k, 3 * k, 18 * k), white)
    cv.fill(rect(x - 9 * k, y - 1.5 * k, 18 * k, 3 * k), white)


ICONS = {
    'music': lambda: icon_badge(P('purple'), note),
    'effects': lambda: icon_badge(P('orange'), speaker),
    'spy': lambda: icon_badge(P('darkstone'), lambda c, x, y, k: S.eye_sym(c, x, y, 1.0 * k)),
    'miniMap': lambda: icon_badge(P('teal'), minimap),
}


def main():
    for name, build in ICONS.items():
        build().save(os.path.join(OUT, name + '.png'))
        print('wrote', name)


if __name__ == '__main__':
    main()
