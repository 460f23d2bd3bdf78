"""Shared palette and helpers of the house style (flat fantasy, dark outlines, soft shading)."""
import hashlib
import math

from raster import (Canvas, circle, ellipse, rrect, rect, poly, star, capsule, ring, radial, linear,
                    light, dark, mix, C, OUTLINE, hexc)

PAL = {
    'red': '#e0483e', 'orange': '#f08a2c', 'yellow': '#f5c842', 'gold': '#f2b630', 'green': '#5cb84a',
    'lime': '#9ad143', 'teal': '#2fb5a4', 'cyan': '#4cc9e8', 'blue': '#3d7fd9', 'navy': '#2f4a9e',
    'purple': '#8a55d4', 'pink': '#e866a8', 'brown': '#9a6138', 'wood': '#b57a45', 'stone': '#9aa3b0',
    'darkstone': '#6c7585', 'white': '#f4f1ea', 'black': '#2a2430', 'skin': '#f0c090', 'iron': '#b8c2cc',
    'ice': '#a8e6f8', 'grass': '#6cbf4a', 'dirt': '#c89a5e', 'water': '#3aa0d8', 'sand': '#e8d08c',
}


def P(name):
    return hexc(PAL[name]) if name in PAL else C(name)


def hashval(key, k=0):
    h = hashlib.md5((key + ':' + str(k)).encode()).digest()
    return h[0] / 255.0


def hash_colour(key):
    names = ['red', 'orange', 'yellow', 'green', 'teal', 'cyan', 'blue', 'purple', 'pink', 'lime']
    return P(names[int(hashval(key) * len(names)) % len(names)])


def badge(cv, col, x=2, y=2, w=None, h=None, r=10, ow=1.6):
    """Rounded square badge background for icons."""
    w = cv.w - 2 * x if w is None else w
    h = cv.h - 2 * y if h is None else h
    col = C(col)
    sh = rrect(x, y, w, h, r)
    cv.draw(sh, linear(light(col, 0.35), dark(col, 0.35), 0, y, 0, y + h), ow=ow)
    cv.fill(rrect(x + 2.5, y + 2.5, w - 5, h * 0.42, r * 0.7), (1, 1, 1), 0.16)


def round_badge(cv, col, cx=None, cy=None, r=None, ow=1.6):
    cx = cv.w / 2 if cx is None else cx
    cy = cv.h / 2 if cy is None else cy
    r = cv.w / 2 - 2 if r is None else r
    col = C(col)
    cv.draw(circle(cx, cy, r), radial(light(col, 0.35), dark(col, 0.3), cx - r * 0.3, cy - r * 0.35, r * 1.6), ow=ow)
    cv.fill(ellipse(cx, cy - r * 0.45, r * 0.62, r * 0.36), (1, 1, 1), 0.15)


def sparkle(cv, x, y, r, col=(1, 1, 0.9), opacity=1.0):
    cv.fill(star(x, y, r, r * 0.28, 4, -90), col, opacity)


def gem(cv, cx, cy, r, col, ow=1.0):
    col = C(col)
    cv.draw([[(cx, cy - r), (cx + r * 0.8, cy), (cx, cy + r), (cx - r * 0.8, cy)]], col, ow=ow)
    cv.fill([[(cx, cy - r), (cx + r * 0.8, cy), (cx, cy), (cx - r * 0.8, cy)]], light(col, 0.45), 0.8)
    sparkle(cv, cx - r * 0.25, cy - r * 0.35, r * 0.45, opacity=0.9)
