"""Projectiles, explosion frames, resource pickups and board overlays."""
import math

from raster import (Canvas, circle, ellipse, rrect, rect, poly, star, capsule, stroke, ring, radial, linear,
                    light, dark, mix, C, transform, arc_pts, OUTLINE)
from style import P, sparkle, gem, hash_colour, hashval
import symbols as S

BULLET_KINDS = [
    (('frost_orb', 'ice_orb', 'frostorb'), 'iceorb'),
    (('flask', 'potion', 'vial', 'bottle'), 'flask'),
    (('arrow', 'bolt', 'spear', 'javelin', 'dart', 'needle'), 'arrow'),
    (('rocket', 'missile'), 'rocket'),
    (('cannon', 'ball', 'bomb', 'shell', 'mortar', 'boulder', 'rock', 'stone'), 'ball'),
    (('ice', 'frost', 'snow', 'cold', 'shard'), 'ice'),
    (('fire', 'flame', 'lava', 'burn', 'meteor'), 'fire'),
    (('poison', 'venom', 'acid', 'toxic'), 'poison'),
    (('lightning', 'thunder', 'shock', 'spark', 'electric', 'tesla'), 'spark'),
    (('laser', 'beam', 'ray'), 'laser'),
    (('bullet', 'gun', 'musket', 'rifle', 'pistol'), 'bullet'),
    (('dagger', 'knife', 'sword', 'blade', 'axe', 'shuriken', 'throw'), 'blade'),
    (('holy', 'light', 'sun', 'star'), 'star'),
    (('magic', 'arcane', 'orb', 'mage', 'energy', 'bolt', 'missile'), 'orb'),
]


def bullet_kind(key):
    k = key.lower()
    for words, kind in BULLET_KINDS:
        if any(w in k for w in words):
            return kind
    return ['orb', 'ball', 'arrow', 'spark', 'star'][int(hashval(k, 7) * 5) % 5]


def bullet(key):
    kind = bullet_kind(key)
    cv = Canvas(24, 24)
    c = 12.0
    if kind == 'arrow' and ('homing' in key.lower()):
        cv.glow(c, c, 11, P('pink'), 0.6)
    if kind == 'arrow':  # points right (angle 0)
        cv.draw(capsule(3, c, 17, c, 1.6), P('wood'), ow=0.8)
        cv.draw(poly([(16, c - 3.5), (22.5, c), (16, c + 3.5)]), P('iron'), ow=0.8)
        cv.draw(poly([(2, c - 3.5), (6, c - 0.5), (6, c + 0.5), (2, c + 3.5), (4, c)]), P('white'), ow=0.7)
    elif kind == 'iceorb':
        cv.glow(c, c, 11.5, P('ice'), 0.8)
        cv.draw(circle(c, c, 5.5), radial((1, 1, 1), P('cyan'), c - 1.5, c - 1.5, 7), ow=0.9)
        S.snowflake(cv, c, c, 0.25, (1, 1, 1))
    elif kind == 'flask':
        S.potion(cv, c, c, 0.55, P('lime'))
    elif kind == 'ball':
        cv.draw(circle(c, c, 6.5), P('black'), ow=1.0)
        cv.fill(circle(c - 2, c - 2, 2), (1, 1, 1), 0.45)
    elif kind == 'rocket':
        S.missile(cv, c, c, 0.6, 90)
    elif kind == 'ice':
        cv.glow(c, c, 11, P('ice'), 0.6)
        cv.draw(poly([(3, c), (12, c - 4), (21, c), (12, c + 4)]), light(P('ice'), 0.2), ow=0.9)
        cv.fill(poly([(3, c), (12, c - 4), (12, c)]), (1, 1, 1), 0.6)
    elif kind == 'fire':
        cv.glow(c, c, 11, P('orange'), 0.7)
        cv.draw(poly([(2, c - 2), (9, c - 6), (18, c - 5), (21.5, c), (18, c + 5), (9, c + 6), (2, c + 2), (8, c)]),
                linear(P('red'), P('yellow'), 2, 0, 22, 0), ow=0.9)
        cv.fill(circle(16, c, 3), (1, 0.97, 0.7))
    elif kind == 'poison':
        cv.glow(c, c, 10, P('lime'), 0.5)
        cv.draw(circle(c + 2, c, 5.5), P('lime'), ow=0.9)
        cv.draw(circle(5, c + 2, 2.2), P('lime'), ow=0.7)
        cv.fill(circle(c, c - 2, 1.6), (1, 1, 1), 0.7)
    elif kind == 'spark':
        cv.glow(c, c, 11, P('yellow'), 0.8)
        S.bolt(cv, c, c, 0.6)
    elif kind == 'laser':
        cv.fill(capsule(1, c, 23, c, 7), P('red'), 0.35)
        cv.fill(capsule(2, c, 22, c, 3.5), light(P('pink'), 0.3))
        cv.fill(capsule(3, c, 21, c, 1.3), (1, 1, 1))
    elif kind == 'bullet':
        cv.draw(rrect(6, c - 2.5, 12, 5, 2.5), P('gold'), ow=0.8)
        cv.fill(capsule(1, c, 6, c, 1.5), (1, 1, 1), 0.5)
    elif kind == 'blade':
        cv.draw(poly([(3, c - 1.5), (15, c - 2.5), (22, c), (15, c + 2.5), (3, c + 1.5)]), P('iron'), ow=0.8)
        cv.draw(rect(1, c - 3.5, 2.5, 7), P('gold'), ow=0.6)
    elif kind == 'star':
        cv.glow(c, c, 11, P('yellow'), 0.7)
        cv.draw(star(c, c, 8, 3.5, 5), P('yellow'), ow=0.9)
    else:
        col = hash_colour(key) if 'magic' not in key.lower() else P('purple')
        cv.glow(c, c, 11.5, col, 0.8)
        cv.draw(circle(c, c, 5), radial(light(col, 0.7), col, c - 1.5, c - 1.5, 6), ow=0.9)
        sparkle(cv, c + 5, c - 5, 3)
    return cv


def explosion(frame):
    cv = Canvas(64, 64)
    t = (frame + 1) / 4.0
    r = 10 + 20 * t
    fade = 1.0 - max(0.0, (t - 0.5)) * 1.2
    cv.glow(32, 32, r + 8, P('orange'), 0.6 * fade)
    for i in range(9):
        a = math.radians(i * 40 + frame * 13)
        d = r * 0.55
        cv.draw(circle(32 + math.cos(a) * d, 32 + math.sin(a) * d, r * 0.42), mix(P('orange'), P('darkstone'), t * 0.9),
                ow=1.1, opacity=fade)
    cv.draw(circle(32, 32, r * 0.6 * (1.2 - t * 0.5)), mix(P('yellow'), P('orange'), t), ow=0, opacity=fade)
    cv.fill(circle(32, 32, r * 0.3 * (1.2 - t)), (1, 1, 0.85), fade)
    if frame >= 2:
        for i in range(6):
            a = math.radians(i * 60 + 20)
            x, y = 32 + math.cos(a) * (r + 2), 32 + math.sin(a) * (r + 2)
            cv.draw(circle(x, y, 2.2), P('darkstone'), ow=0.8, opacity=fade)
    return cv


def drop(kind):
    cv = Canvas(32, 32)
    cv.shadow(16, 27, 9, 2.6)
    if kind == 'gold':
        S.coin(cv, 16, 15, 0.85)
    elif kind == 'wood':
        S.wood_log(cv, 16, 16, 0.85)
    else:
        S.food(cv, 16, 15, 0.85)
    sparkle(cv, 25, 6, 3.5)
    return cv


def range_circle(col=(1, 1, 1)):
    cv = Canvas(256, 256)
    cv.fill(circle(128, 128, 126, 160), radial(col, col, 128, 128, 126, 0.05, 0.22, 3.0))
    cv.fill(ring(128, 128, 127, 123.5), col, 0.85)
    return cv


def selection_ring():
    cv = Canvas(64, 32)
    sh = ellipse(32, 16, 30, 14)
    cv.fill(sh + [list(reversed(c)) for c in ellipse(32, 16, 26, 11)], OUTLINE, 0.9)
    cv.fill(ellipse(32, 16, 29, 13) + [list(reversed(c)) for c in ellipse(32, 16, 27, 12)], P('yellow'))
    for a in (0, 90, 180, 270):
        x = 32 + math.cos(math.radians(a)) * 28
        y = 16 + math.sin(math.radians(a)) * 12.5
        cv.draw(circle(x, y, 2.4), P('yellow'), ow=1.0)
    return cv


def cell_overlay(valid):
    cv = Canvas(32, 32)
    col = P('green') if valid else P('red')
    cv.fill(rrect(1, 1, 30, 30, 4), col, 0.38)
    cv.fill(rrect(1, 1, 30, 30, 4) + [list(reversed(c)) for c in rrect(3, 3, 26, 26, 3)], light(col, 0.3), 0.9)
    if not valid:
        cv.fill(capsule(10, 10, 22, 22, 3) + capsule(10, 22, 22, 10, 3), light(col, 0.4), 0.8)
    return cv


MISC = {
    'explosion_0': lambda: explosion(0), 'explosion_1': lambda: explosion(1), 'explosion_2': lambda: explosion(2),
    'explosion_3': lambda: explosion(3),
    'dropGold': lambda: drop('gold'), 'dropWood': lambda: drop('wood'), 'dropFood': lambda: drop('food'),
    'rangeCircle': range_circle, 'selectionRing': selection_ring,
    'cellValid': lambda: cell_overlay(True), 'cellInvalid': lambda: cell_overlay(False),
}
