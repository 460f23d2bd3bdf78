#!/usr/bin/env python3
"""The rig's body split into the pieces it moves: Sprites/Character/Body/<Name>/Body (torso, legs and
neck), ArmL (the far arm, which holds the bow or shield) and ArmR (the near arm, which holds the
weapon). Every piece is drawn on the Body canvas (40x56, feet at 20,53); an arm turns about its
shoulder (ArmL at 13,28, ArmR at 24,28) and ends at its hand (ArmL 11,31, ArmR 28,33).

    python3 tools/art/rig_body_parts.py      # writes only these pieces
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from raster import Canvas, capsule, circle, rect, rrect, dark  # noqa: E402
from style import P  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
OUT = os.path.join(ROOT, 'assets', 'Sprites', 'Character', 'Body')

SHOULDER_L, HAND_L = (13, 28), (11, 31)
SHOULDER_R, HAND_R = (24, 28), (28, 33)


def torso():
    cv = Canvas(40, 56)
    skin, cloth = P('skin'), P('blue')
    cv.shadow(20, 53, 11, 2.6)
    for x in (16, 24):
        cv.draw(rrect(x - 3, 38, 6, 14, 2), dark(P('brown'), 0.1), ow=1.1)
        cv.draw(rrect(x - 3, 49, 8, 4, 1.5), dark(P('brown'), 0.45), ow=1.0)
    cv.draw(rect(17, 20, 6, 6), skin, ow=1.0)
    cv.draw(rrect(12, 24, 16, 17, 5), cloth)
    cv.fill(rect(12, 36, 16, 2.5), P('brown'))
    cv.silhouette(radius=0.6)
    return cv


def arm(shoulder, hand, shade):
    cv = Canvas(40, 56)
    skin, cloth = P('skin'), P('blue')
    sx, sy = shoulder
    hx, hy = hand
    cv.draw(capsule(sx, sy, hx, hy, 4.6), dark(skin, shade))
    cv.draw(circle(sx, sy + 0.5, 3.2), dark(cloth, shade), ow=1.0)  # sleeve
    cv.draw(circle(hx, hy, 2.4), dark(skin, shade + 0.05), ow=0.9)  # hand
    cv.silhouette(radius=0.6)
    return cv


def main():
    folder = os.path.join(OUT, 'HumanBody')
    os.makedirs(folder, exist_ok=True)
    pieces = {'Body': torso(), 'ArmL': arm(SHOULDER_L, HAND_L, 0.12), 'ArmR': arm(SHOULDER_R, HAND_R, 0.0)}
    for name, cv in pieces.items():
        path = os.path.join(folder, name + '.png')
        cv.save(path)
        print(os.path.relpath(path, ROOT))


if __name__ == '__main__':
    main()
