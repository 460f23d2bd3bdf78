"""Pictograms shared by skill, interface and item icons. Each draws centred on (x, y) at scale s
(s = 1 fills roughly a 32 px square)."""
import math

from raster import (circle, ellipse, rrect, rect, poly, star, capsule, stroke, ring, radial, linear, light, dark,
                    mix, C, transform, ngon, arc_pts, arc_band)
from style import P, sparkle, gem


def T(shape, x, y, s, rot=0.0):
    return transform(shape, x, y, s, s, rot)


def sword(cv, x, y, s, rot=-45, col=None):
    col = col or P('iron')
    parts = [(capsule(0, 9, 0, 14, 3.2), P('brown')), (poly([(-2.6, 6), (2.6, 6), (2.6, -11), (0, -15), (-2.6, -11)]), col),
             (rrect(-7, 5, 14, 3.2, 1.5), P('gold')), (circle(0, 15, 2.2), P('gold'))]
    for sh, c in parts:
        cv.draw(T(sh, x, y, s, rot), c, ow=1.1)
    cv.fill(T(poly([(-0.6, 5), (0.6, 5), (0.6, -12), (0, -13.5), (-0.6, -12)]), x, y, s, rot), (1, 1, 1), 0.6)


def shield(cv, x, y, s, col=None):
    col = col or P('blue')
    sh = poly([(-12, -12), (12, -12), (11, 2), (0, 14), (-11, 2)])
    cv.draw(T(sh, x, y, s), P('iron'), ow=1.3)
    cv.draw(T(poly([(-9, -9.5), (9, -9.5), (8.3, 1.5), (0, 10.7), (-8.3, 1.5)]), x, y, s), col, ow=0.6)
    cv.fill(T(rect(-1.5, -9.5, 3, 20), x, y, s), P('gold'), 0.9, mode='atop')
    cv.fill(T(rect(-9, -3, 18, 3), x, y, s), P('gold'), 0.9, mode='atop')


def heart(cv, x, y, s, col=None):
    col = col or P('red')
    sh = circle(-5.5, -3, 6.5) + circle(5.5, -3, 6.5) + poly([(-11.6, -1), (11.6, -1), (0, 12)])
    cv.draw(T(sh, x, y, s), col, ow=1.3)
    cv.fill(T(ellipse(-6, -5, 2.6, 1.8, -0.6), x, y, s), (1, 1, 1), 0.7)


def coin(cv, x, y, s, label=True):
    cv.draw(T(circle(0, 0, 12), x, y, s), P('gold'), ow=1.3)
    cv.fill(T(ring(0, 0, 9.5, 8), x, y, s), dark(P('gold'), 0.3), 0.8)
    if label:
        cv.fill(T(star(0, 0, 6, 2.6, 5), x, y, s), light(P('gold'), 0.45))
    cv.fill(T(ellipse(-4, -6, 3.5, 1.8, -0.5), x, y, s), (1, 1, 1), 0.6)


def snowflake(cv, x, y, s, col=None):
    col = col or P('ice')
    sh = []
    for i in range(6):
        a = math.radians(i * 60 - 90)
        ex, ey = math.cos(a) * 13, math.sin(a) * 13
        sh += capsule(0, 0, ex, ey, 3)
        mx, my = math.cos(a) * 8, math.sin(a) * 8
        for d in (-1, 1):
            b = a + d * 0.75
            sh += capsule(mx, my, mx + math.cos(b) * 4.5, my + math.sin(b) * 4.5, 2.4)
    cv.draw(T(sh, x, y, s), col, ow=1.1)


def bolt(cv, x, y, s, col=None):
    col = col or P('yellow')
    sh = poly([(3, -15), (-8, 2), (-1, 2), (-4, 15), (8, -3), (1, -3), (5, -15)])
    cv.draw(T(sh, x, y, s), col, ow=1.3)


def flame(cv, x, y, s, col=None):
    sh = poly([(0, -15), (5, -7), (9, -9), (10, 2), (7, 10), (0, 13), (-7, 10), (-10, 2), (-7, -5), (-4, -1), (-3, -9)])
    cv.draw(T(sh, x, y, s), linear(P('yellow'), P('red'), 0, y - 15 * s, 0, y + 13 * s), ow=1.3)
    cv.fill(T(poly([(0, -3), (4, 4), (3, 9), (0, 10), (-3, 9), (-4, 4)]), x, y, s), (1, 0.96, 0.7))


def skull(cv, x, y, s, col=None):
    col = col or P('white')
    cv.draw(T(circle(0, -2, 11) + rrect(-6.5, 3, 13, 9, 3), x, y, s), col, ow=1.3)
    for d in (-1, 1):
        cv.fill(T(ellipse(d * 4.5, -2, 3.2, 3.6), x, y, s), (0.15, 0.1, 0.18))
    cv.fill(T(poly([(0, 3), (-1.6, 6), (1.6, 6)]), x, y, s), (0.15, 0.1, 0.18))
    for k in (-3, 0, 3):
        cv.fill(T(rect(k - 0.6, 8, 1.2, 4), x, y, s), (0.15, 0.1, 0.18))


def drop(cv, x, y, s, col=None):
    col = col or P('lime')
    sh = poly([(0, -14)] + arc_pts(0, 3, 9, -20, 200, 18))
    cv.draw(T(sh, x, y, s), col, ow=1.3)
    cv.fill(T(ellipse(-3.5, 2, 2, 3.5, 0.3), x, y, s), (1, 1, 1), 0.65)


def crosshair(cv, x, y, s, col=None):
    col = col or P('red')
    cv.draw(T(ring(0, 0, 12, 8.5), x, y, s), col, ow=1.1)
    sh = []
    for (a, b, c_, d) in ((0, -15, 0, -6), (0, 6, 0, 15), (-15, 0, -6, 0), (6, 0, 15, 0)):
        sh += capsule(a, b, c_, d, 3)
    cv.draw(T(sh, x, y, s), col, ow=1.0)
    cv.draw(T(circle(0, 0, 2.2), x, y, s), col, ow=0.9)


def arrow(cv, x0, y0, x1, y1, w, col, head=5.0):
    a = math.atan2(y1 - y0, x1 - x0)
    bx, by = x1 - math.cos(a) * head, y1 - math.sin(a) * head
    sh = capsule(x0, y0, bx, by, w)
    px, py = -math.sin(a), math.cos(a)
    sh += poly([(x1 + math.cos(a) * 1, y1 + math.sin(a) * 1), (bx + px * head * 0.9, by + py * head * 0.9),
                (bx - px * head * 0.9, by - py * head * 0.9)])
    return sh, col


def arrows(cv, x, y, s, n=3, col=None):
    col = col or P('wood')
    for i in range(n):
        a = math.radians(-90 + (i - (n - 1) / 2.0) * 28)
        sh, c = arrow(cv, x - math.cos(a) * 10 * s, y - math.sin(a) * 10 * s + 6 * s, x + math.cos(a) * 13 * s,
                      y + math.sin(a) * 13 * s + 2 * s, 2.6 * s, col, 6 * s)
        cv.draw(sh, c, ow=1.0)


def explosion(cv, x, y, s, col=None):
    cv.draw(T(star(0, 0, 15, 8, 9, -80), x, y, s), P('orange'), ow=1.3)
    cv.draw(T(star(0, 0, 9, 5, 7, -60), x, y, s), P('yellow'), ow=0.0)
    cv.fill(T(circle(0, 0, 3.5), x, y, s), (1, 1, 0.85))


def clock(cv, x, y, s, col=None):
    col = col or P('white')
    cv.draw(T(circle(0, 0, 13), x, y, s), P('gold'), ow=1.3)
    cv.draw(T(circle(0, 0, 10), x, y, s), col, ow=0.8)
    cv.fill(T(capsule(0, 0, 0, -7, 2.2) + capsule(0, 0, 5, 2, 2.2), x, y, s), (0.15, 0.1, 0.18))
    for i in range(12):
        a = math.radians(i * 30)
        cv.fill(T(circle(math.cos(a) * 8, math.sin(a) * 8, 0.8), x, y, s), (0.15, 0.1, 0.18))


def hourglass(cv, x, y, s, col=None):
    cv.draw(T(rrect(-10, -14, 20, 4, 1.5) + rrect(-10, 10, 20, 4, 1.5), x, y, s), P('wood'), ow=1.1)
    gl = poly([(-7, -10), (7, -10), (1.5, 0), (7, 10), (-7, 10), (-1.5, 0)])
    cv.draw(T(gl, x, y, s), P('ice'), ow=1.0)
    cv.fill(T(poly([(-5, 10), (0, 4), (5, 10)]) + poly([(-5, -8), (5, -8), (0, -2)]), x, y, s), P('sand'))


def wing(cv, x, y, s, col=None, flip=False):
    col = col or P('white')
    sh = poly([(-10, 8), (-12, -4), (-6, -12), (10, -13), (6, -8), (11, -7), (5, -2), (9, 0), (2, 4)])
    if flip:
        sh = transform(sh, 0, 0, -1, 1)
    cv.draw(T(sh, x, y, s), col, ow=1.2)
    cv.fill(T(stroke([(-7, 3), (2, -8)], 1.0), x, y, s), dark(C(col), 0.3))


def boot(cv, x, y, s, col=None):
    col = col or P('brown')
    sh = poly([(-6, -12), (5, -12), (5, 4), (12, 6), (12, 12), (-7, 12)])
    cv.draw(T(sh, x, y, s), col, ow=1.3)
    cv.fill(T(rect(-6, -12, 11, 4), x, y, s), light(C(col), 0.3), 0.8, mode='atop')
    wing(cv, x - 9 * s, y - 4 * s, s * 0.55, P('white'), flip=True)


def fist(cv, x, y, s, col=None):
    col = col or P('skin')
    cv.draw(T(rrect(-10, -8, 20, 17, 5), x, y, s), col, ow=1.3)
    for k in range(4):
        cv.fill(T(rect(-10 + k * 5, -8, 0.8, 8), x, y, s), dark(C(col), 0.45), 0.9)
    cv.draw(T(rrect(-13, -2, 8, 10, 3), x, y, s), col, ow=1.0)
    cv.draw(T(rect(-8, 9, 16, 6), x, y, s), P('red'), ow=1.1)


def eye_sym(cv, x, y, s, col=None, closed=False):
    sh = poly(arc_pts(0, 6, 16, 205, 335, 14) + arc_pts(0, -6, 16, 25, 155, 14))
    cv.draw(T(sh, x, y, s), P('white'), ow=1.3)
    cv.draw(T(circle(0, 0, 5.5), x, y, s), col or P('blue'), ow=0.8)
    cv.fill(T(circle(0, 0, 2.5), x, y, s), (0.1, 0.05, 0.12))
    cv.fill(T(circle(-1.8, -1.8, 1.2), x, y, s), (1, 1, 1))
    if closed:
        cv.draw(T(capsule(-13, 11, 13, -11, 3), x, y, s), P('red'), ow=1.0)


def horn(cv, x, y, s, col=None):
    sh = poly([(-13, 4), (-13, -4), (2, -8), (12, -14), (14, -12), (14, 12), (12, 14), (2, 8)])
    cv.draw(T(sh, x, y, s), P('gold'), ow=1.3)
    cv.fill(T(rect(-4, -7, 2.5, 14), x, y, s), dark(P('gold'), 0.3), 0.9, mode='atop')
    cv.fill(T(ellipse(13, 0, 2, 12), x, y, s), dark(P('gold'), 0.4))
    for k in range(3):
        cv.fill(T(arc_band(12, 0, 20 + k * 5, 18 + k * 5, -25, 25), x, y, s * 0.6), (1, 1, 1), 0.8)


def box(cv, x, y, s, col=None):
    col = col or P('wood')
    cv.draw(T(rrect(-12, -6, 24, 18, 2), x, y, s), col, ow=1.3)
    cv.draw(T(rrect(-13, -11, 26, 7, 2), x, y, s), light(C(col), 0.15), ow=1.1)
    cv.fill(T(rect(-2, -11, 4, 23), x, y, s), P('gold'))
    cv.draw(T(rrect(-3, -5, 6, 6, 1.2), x, y, s), P('gold'), ow=0.9)


def potion(cv, x, y, s, col=None):
    col = col or P('red')
    cv.draw(T(circle(0, 4, 10) + rect(-4, -12, 8, 10), x, y, s), P('ice'), ow=1.3)
    cv.fill(T(circle(0, 4, 8.2), x, y, s), col, 1.0)
    cv.fill(T(rect(-8.2, 2, 16.4, 1.2), x, y, s), light(C(col), 0.4), 0.8)
    cv.draw(T(rrect(-5, -15, 10, 5, 1.5), x, y, s), P('wood'), ow=1.0)
    cv.fill(T(ellipse(-4, 3, 2, 3.5, 0.3), x, y, s), (1, 1, 1), 0.6)


def bag(cv, x, y, s, col=None):
    col = col or P('wood')
    cv.draw(T(poly([(-5, -9), (5, -9), (12, 4)] + arc_pts(0, 4, 12, 0, 180, 10) + [(-12, 4)]), x, y, s), col, ow=1.3)
    cv.draw(T(rrect(-7, -13, 14, 5, 2), x, y, s), dark(C(col), 0.1), ow=1.0)
    cv.fill(T(rect(-6, -9, 12, 2), x, y, s), P('gold'))
    coin(cv, x + 3 * s, y + 5 * s, s * 0.38, False)


def elephant(cv, x, y, s, col=None):
    col = col or P('stone')
    cv.draw(T(ellipse(-10, -1, 8, 10), x, y, s), dark(C(col), 0.1), ow=1.2)
    cv.draw(T(ellipse(10, -1, 8, 10), x, y, s), dark(C(col), 0.1), ow=1.2)
    cv.draw(T(circle(0, -2, 9), x, y, s), col, ow=1.2)
    cv.draw(T(stroke([(0, 2), (0, 9), (3, 14)], 5.0), x, y, s), col, ow=1.2)
    cv.draw(T(poly([(-5, 4), (-8, 10), (-4, 7)]) + poly([(5, 4), (8, 10), (4, 7)]), x, y, s), P('white'), ow=0.8)
    for d in (-1, 1):
        cv.fill(T(circle(d * 3.5, -4, 1.5), x, y, s), (0.1, 0.05, 0.1))


def gorilla(cv, x, y, s, col=None):
    col = col or P('black')
    c = light(P('black'), 0.15)
    cv.draw(T(circle(0, 0, 12) + circle(-11, 0, 3.5) + circle(11, 0, 3.5), x, y, s), c, ow=1.2)
    cv.draw(T(ellipse(0, 4, 8, 6.5), x, y, s), P('skin'), ow=0.9)
    cv.draw(T(ellipse(0, -3, 8.5, 3.5), x, y, s), P('skin'), ow=0.9)
    for d in (-1, 1):
        cv.fill(T(circle(d * 3.5, -3, 1.4), x, y, s), (0.9, 0.1, 0.1))
        cv.fill(T(capsule(d * 7, -7.5, d * 1, -5, 1.8), x, y, s), c)
    cv.fill(T(arc_band(0, 9, 4.5, 2.5, 180, 360), x, y, s), (0.2, 0.05, 0.1))


def missile(cv, x, y, s, rot=-45, col=None):
    col = col or P('red')
    parts = [(poly([(-5, 6), (-9, 13), (-4, 11)]) + poly([(5, 6), (9, 13), (4, 11)]), col),
             (rrect(-4.5, -8, 9, 19, 3), P('white')), (poly([(-4.5, -7), (0, -16), (4.5, -7)]), col)]
    cv.fill(T(poly([(-3, 11), (3, 11), (0, 19)]), x, y, s, rot), P('orange'))
    for sh, c in parts:
        cv.draw(T(sh, x, y, s, rot), c, ow=1.1)
    cv.fill(T(rect(-4.5, 0, 9, 2), x, y, s, rot), col, 1.0, mode='atop')


def bomb(cv, x, y, s, col=None):
    cv.draw(T(circle(0, 3, 11), x, y, s), P('black'), ow=1.3)
    cv.draw(T(rrect(-4, -10, 8, 5, 1.5), x, y, s), P('darkstone'), ow=1.0)
    cv.draw(T(stroke([(0, -10), (3, -14), (7, -13)], 1.6), x, y, s), P('wood'), ow=0.8)
    sparkle(cv, x + 8 * s, y - 14 * s, 4 * s, P('yellow'))
    cv.fill(T(ellipse(-4, -1, 3, 2, -0.6), x, y, s), (1, 1, 1), 0.45)


def cannon_sym(cv, x, y, s, col=None):
    cv.draw(T(transform(rrect(-13, -5, 24, 10, 4), 0, 0, 1, 1, -20), x, y, s), P('black'), ow=1.3)
    cv.draw(T(ellipse(12, -4, 2.8, 5.5, -0.35), x, y, s), dark(P('black'), 0.2), ow=1.0)
    cv.draw(T(circle(-3, 8, 6.5), x, y, s), P('wood'), ow=1.2)
    cv.fill(T(circle(-3, 8, 2), x, y, s), P('gold'))


def sun(cv, x, y, s, col=None):
    col = col or P('yellow')
    cv.draw(T(star(0, 0, 15, 10, 12), x, y, s), P('orange'), ow=1.2)
    cv.draw(T(circle(0, 0, 9), x, y, s), col, ow=1.0)
    cv.fill(T(circle(-3, -3, 3), x, y, s), (1, 1, 0.9), 0.7)


def chain(cv, x, y, s, col=None):
    for (cx_, cy_, rot) in ((-7, 4, 30), (7, -4, 30)):
        cv.draw(T(transform(ring(0, 0, 8, 4.6), 0, 0, 1, 1.0, 0), x + cx_ * s, y + cy_ * s, s), P('iron'), ow=1.1)
    cv.draw(T(capsule(-3, 0, 3, 0, 4), x, y, s, 30), P('iron'), ow=1.0)


def portal(cv, x, y, s, col=None):
    col = col or P('purple')
    cv.draw(T(ellipse(0, 6, 14, 6), x, y, s), radial(light(C(col), 0.6), dark(C(col), 0.3), x, y + 6 * s, 14 * s), ow=1.2)
    cv.draw(T(circle(0, -8, 4.5) + rrect(-5, -4, 10, 11, 4), x, y, s), P('white'), ow=1.1)
    for (sx, sy) in ((-10, -8), (10, -11), (8, 0)):
        sparkle(cv, x + sx * s, y + sy * s, 3 * s)


def slash(cv, x, y, s, col=None):
    col = col or P('white')
    sh = poly([(-15, 13), (12, -14), (15, -15), (13, -11), (-13, 15)])
    cv.draw(T(sh, x, y, s), col, ow=1.1)
    sh2 = poly([(-10, 14), (14, -6), (15, -5), (-8, 15)])
    cv.draw(T(sh2, x, y, s), P('cyan'), ow=0.8)


def laser(cv, x, y, s, col=None):
    col = col or P('red')
    cv.fill(T(capsule(-14, 12, 14, -12, 9), x, y, s), C(col), 0.35)
    cv.draw(T(capsule(-14, 12, 14, -12, 4.5), x, y, s), col, ow=1.1)
    cv.fill(T(capsule(-14, 12, 14, -12, 1.6), x, y, s), (1, 1, 1))
    cv.draw(T(circle(-13, 11, 4.5), x, y, s), P('darkstone'), ow=1.1)
    sparkle(cv, x + 13 * s, y - 12 * s, 5 * s)


def bounce(cv, x, y, s, col=None):
    col = col or P('yellow')
    pts = [(-14, -4), (-7, 10), (0, -6), (7, 8), (13, -8)]
    cv.draw(T(stroke(pts, 3.0), x, y, s), col, ow=1.0)
    for (bx, by) in ((-7, 10), (7, 8)):
        cv.draw(T(circle(bx, by, 3.2), x, y, s), P('orange'), ow=1.0)
    sh, c = arrow(cv, 7, 8, 14.5, -10, 3.0, col, 6)
    cv.draw(T(sh, x, y, s), c, ow=1.0)


def multi_circle(cv, x, y, s, col=None):
    col = col or P('orange')
    cv.draw(T(ring(0, 0, 14, 9), x, y, s), col, ow=1.1)
    for i in range(8):
        a = math.radians(i * 45)
        flame(cv, x + math.cos(a) * 11.5 * s, y + math.sin(a) * 11.5 * s, s * 0.3)
    cv.draw(T(circle(0, 0, 4), x, y, s), P('yellow'), ow=1.0)


def dizzy(cv, x, y, s, col=None):
    cv.draw(T(ellipse(0, 4, 14, 5), x, y, s), P('ice'), ow=1.0, opacity=0.8)
    for i, a in enumerate((200, 300, 40)):
        px = math.cos(math.radians(a)) * 12
        py = 4 + math.sin(math.radians(a)) * 5
        cv.draw(T(star(px, py - 4, 6, 2.6, 5), x, y, s), P('yellow'), ow=1.0)


def range_sym(cv, x, y, s, col=None):
    col = col or P('green')
    cv.draw(T(ring(0, 0, 14, 11.5), x, y, s), col, ow=0.9)
    cv.draw(T(ring(0, 0, 8, 6), x, y, s), col, ow=0.9, opacity=0.8)
    sh, c = arrow(cv, 0, 0, 15, -9, 2.5, P('white'), 6)
    cv.draw(T(sh, x, y, s), c, ow=1.0)


def regen(cv, x, y, s, col=None):
    col = col or P('green')
    cv.draw(T(rrect(-4.5, -13, 9, 26, 2.5) + rrect(-13, -4.5, 26, 9, 2.5), x, y, s), col, ow=1.3)
    cv.fill(T(rect(-3, -11.5, 2.5, 23), x, y, s), (1, 1, 1), 0.35, mode='atop')


def screen_frame(cv, x, y, s, col=None):
    cv.draw(T(rrect(-15, -11, 30, 22, 3), x, y, s), P('darkstone'), ow=1.2)
    cv.draw(T(rrect(-12.5, -8.5, 25, 17, 2), x, y, s), col or P('ice'), ow=0.7)


def missile_globe(cv, x, y, s):
    cv.draw(T(circle(0, 3, 11), x, y, s), P('blue'), ow=1.2)
    cv.fill(T(poly([(-6, -3), (0, -5), (4, 1), (-2, 6), (-7, 3)]) + poly([(3, 6), (8, 4), (7, 10)]), x, y, s), P('green'))
    missile(cv, x + 5 * s, y - 7 * s, s * 0.55, 45)


def target_ring(cv, x, y, s):
    cv.draw(T(ring(0, 0, 14, 10.5), x, y, s), P('red'), ow=0.9)
    cv.draw(T(ring(0, 0, 7.5, 4.5), x, y, s), P('white'), ow=0.9)
    cv.draw(T(circle(0, 0, 2.4), x, y, s), P('red'), ow=0.9)


def check(cv, x, y, s, col=None):
    cv.draw(T(stroke([(-10, 0), (-3, 8), (11, -9)], 5.5), x, y, s), col or P('green'), ow=1.2)


def cross(cv, x, y, s, col=None):
    cv.draw(T(capsule(-9, -9, 9, 9, 5.5) + capsule(-9, 9, 9, -9, 5.5), x, y, s), col or P('red'), ow=1.2)


def plus_arrow_up(cv, x, y, s, col=None):
    col = col or P('green')
    sh = poly([(0, -14), (12, 0), (5, 0), (5, 13), (-5, 13), (-5, 0), (-12, 0)])
    cv.draw(T(sh, x, y, s), col, ow=1.3)
    cv.fill(T(rect(-5, -1, 3, 14), x, y, s), (1, 1, 1), 0.3, mode='atop')


def gear(cv, x, y, s, col=None):
    col = col or P('iron')
    sh = []
    for i in range(8):
        sh += T(rrect(-3, -15, 6, 8, 1.5), 0, 0, 1, i * 45)
    sh += circle(0, 0, 10.5)
    cv.draw(T(sh, x, y, s), col, ow=1.2)
    cv.draw(T(circle(0, 0, 4.5), x, y, s), P('darkstone'), ow=1.0)


def door_exit(cv, x, y, s, col=None):
    cv.draw(T(rrect(-12, -14, 16, 28, 2), x, y, s), P('wood'), ow=1.2)
    cv.fill(T(circle(1, 1, 1.5), x, y, s), P('gold'))
    sh, c = arrow(cv, -2, 0, 15, 0, 4, P('red'), 7)
    cv.draw(T(sh, x, y, s), c, ow=1.1)


def restart(cv, x, y, s, col=None):
    col = col or P('cyan')
    pts = arc_pts(0, 0, 10, -60, 230, 24)
    cv.draw(T(stroke(pts, 5), x, y, s), col, ow=1.1)
    cv.draw(T(poly([(1, -17), (10, -9), (0, -3)]), x, y, s, 0), col, ow=1.1)


def pause(cv, x, y, s, col=None):
    cv.draw(T(rrect(-9, -12, 6.5, 24, 2) + rrect(2.5, -12, 6.5, 24, 2), x, y, s), col or P('white'), ow=1.2)


def play(cv, x, y, s, col=None, n=1):
    sh = []
    w = 18.0 / n
    for i in range(n):
        ox = -9 + i * w * 0.85 + (w * 0.15 if n > 1 else 0)
        sh += poly([(ox, -12), (ox + w, 0), (ox, 12)])
    cv.draw(T(sh, x, y, s), col or P('white'), ow=1.2)


def speech(cv, x, y, s, col=None):
    cv.draw(T(rrect(-14, -11, 28, 19, 7) + poly([(-6, 6), (-9, 14), (2, 6)]), x, y, s), col or P('white'), ow=1.2)
    for k in (-6, 0, 6):
        cv.fill(T(circle(k, -1.5, 2), x, y, s), P('darkstone'))


def crown_sym(cv, x, y, s, col=None):
    cv.draw(T(poly([(-13, 9), (-14, -7), (-6, 0), (0, -12), (6, 0), (14, -7), (13, 9)]), x, y, s), P('gold'), ow=1.3)
    for k in (-7, 0, 7):
        cv.fill(T(circle(k, 5, 1.8), x, y, s), P('red'))


def wood_log(cv, x, y, s):
    cv.draw(T(rrect(-13, -6, 24, 12, 5), x, y, s), P('wood'), ow=1.2)
    cv.draw(T(ellipse(11, 0, 4, 6), x, y, s), P('sand'), ow=1.0)
    cv.fill(T(ring(11, 0, 2.6, 1.6), x, y, s), P('wood'))
    cv.fill(T(rect(-10, -2, 12, 1), x, y, s), dark(P('wood'), 0.4), 0.8)


def food(cv, x, y, s):
    cv.draw(T(circle(3, 3, 10), x, y, s), P('red'), ow=1.2)
    cv.draw(T(ellipse(-3, 3, 6, 8), x, y, s), P('red'), ow=0.0)
    cv.draw(T(capsule(3, -6, 4, -12, 2), x, y, s), P('brown'), ow=0.9)
    cv.draw(T(ellipse(9, -10, 5, 2.5, -0.4), x, y, s), P('green'), ow=0.9)
    cv.fill(T(ellipse(-2, -1, 2.5, 3.5, 0.4), x, y, s), (1, 1, 1), 0.6)


def wheat(cv, x, y, s):
    cv.draw(T(capsule(0, 14, 0, -8, 2), x, y, s), P('sand'), ow=0.9)
    for i in range(4):
        for d in (-1, 1):
            cv.draw(T(ellipse(d * 3.5, -10 + i * 5, 2.8, 4.5, d * 0.5), x, y, s), P('gold'), ow=0.9)
