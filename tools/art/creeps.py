"""Creep sprites: a 'fantasy' monster look and a 'default' armoured-minion look, both facing left."""
import math

from raster import (Canvas, circle, ellipse, rrect, rect, poly, star, capsule, stroke, ring, radial, linear,
                    light, dark, mix, C, transform, arc_pts)
from style import P, hash_colour, round_badge, sparkle, hashval

KINDS = [
    (('slime', 'jelly', 'ooze', 'blob', 'goo'), 'blob', 'lime'),
    (('spider', 'scorpion', 'beetle', 'crab', 'ant', 'bug', 'insect', 'scarab'), 'spider', 'purple'),
    (('bat', 'bird', 'harpy', 'dragon', 'wyvern', 'fairy', 'wasp', 'crow', 'eagle', 'fly', 'gargoyle', 'phoenix'),
     'flyer', 'purple'),
    (('ghost', 'spirit', 'wraith', 'wisp', 'phantom', 'spectre', 'specter', 'soul'), 'ghost', 'ice'),
    (('golem', 'elemental', 'rock', 'giant', 'titan', 'treant', 'stone', 'colossus'), 'golem', 'stone'),
    (('wolf', 'boar', 'rat', 'bear', 'horse', 'tiger', 'lizard', 'dog', 'hound', 'beast', 'fox', 'lion', 'raptor',
      'rhino', 'elephant', 'turtle', 'tortoise'), 'quad', 'brown'),
    (('skeleton', 'bone', 'undead', 'lich'), 'biped', 'white'),
    (('priest', 'monk', 'cleric'), 'biped', 'yellow'),
    (('shaman', 'witch', 'cultist', 'druid'), 'biped', 'teal'),
    (('orc', 'troll', 'ogre'), 'biped', 'green'),
    (('goblin', 'imp', 'gremlin', 'kobold'), 'biped', 'lime'),
    (('zombie', 'mummy', 'ghoul'), 'biped', 'teal'),
    (('demon', 'devil', 'fire'), 'biped', 'red'),
    (('knight', 'soldier', 'bandit', 'warrior', 'dwarf', 'paladin', 'viking', 'barbarian', 'human', 'peasant'),
     'biped', 'skin'),
]
KIND_LIST = ['biped', 'quad', 'flyer', 'blob', 'spider', 'ghost', 'golem']
COLOUR_WORDS = ['red', 'orange', 'yellow', 'gold', 'green', 'lime', 'teal', 'cyan', 'blue', 'navy', 'purple',
                'pink', 'brown', 'white', 'black', 'ice']


def creep_info(key):
    k = key.lower()
    info = None
    for words, kind, col in KINDS:
        if any(w in k for w in words):
            info = {'kind': kind, 'col': P(col)}
            break
    if info is None:
        info = {'kind': KIND_LIST[int(hashval(k, 2) * len(KIND_LIST)) % len(KIND_LIST)], 'col': hash_colour(k)}
    for w in COLOUR_WORDS:
        if w in k:
            info['col'] = P(w)
    info['boss'] = any(w in k for w in ('boss', 'king', 'queen', 'lord', 'elite', 'chief', 'champion', 'giant'))
    info['armour'] = any(w in k for w in ('armor', 'armour', 'knight', 'tank', 'heavy', 'shield', 'iron'))
    info['fast'] = any(w in k for w in ('fast', 'runner', 'swift', 'quick', 'scout'))
    info['skeleton'] = any(w in k for w in ('skeleton', 'bone', 'lich'))
    info['horns'] = any(w in k for w in ('demon', 'devil', 'orc', 'troll', 'boss', 'minotaur', 'bull', 'dragon', 'imp'))
    info['ears'] = any(w in k for w in ('goblin', 'imp', 'wolf', 'fox', 'bat', 'gremlin', 'kobold', 'rat', 'elf'))
    return info


def eye(cv, x, y, r, pupil_dx=-0.35, col=(1, 1, 1), angry=False):
    cv.draw(circle(x, y, r), col, ow=0.9, flat=True)
    cv.fill(circle(x + pupil_dx * r, y + 0.1 * r, r * 0.55), (0.1, 0.05, 0.12))
    cv.fill(circle(x + pupil_dx * r - r * 0.2, y - r * 0.25, r * 0.22), (1, 1, 1))
    if angry:
        cv.fill(capsule(x - r * 1.1, y - r * 1.3, x + r * 1.1, y - r * 0.6, r * 0.55), (0.14, 0.1, 0.17))


# ------------------------------------------------------------------ fantasy looks (facing left)
def f_biped(cv, inf):
    col = inf['col']
    skin = col
    cloth = dark(mix(col, P('brown'), 0.6), 0.1)
    if inf['skeleton']:
        skin = P('white')
        cloth = P('darkstone')
    cv.shadow(24, 44, 12, 3.2)
    for lx in (20, 27):  # legs
        cv.draw(rrect(lx - 2.5, 33, 5, 10, 2), dark(cloth, 0.25), ow=1.1)
        cv.draw(ellipse(lx - 1.5, 43, 4, 2), dark(cloth, 0.5), ow=1.0)
    cv.draw(capsule(31, 25, 34, 33, 4.5), skin)  # back arm
    cv.draw(rrect(15, 21, 18, 15, 6), cloth)  # torso
    if inf['armour']:
        cv.draw(rrect(16, 21, 16, 9, 4), P('iron'), ow=1.0)
    cv.fill(rect(15, 31, 18, 2.4), P('brown'))
    cv.fill(rect(22, 31, 3, 2.4), P('gold'))
    # head
    cv.draw(circle(21, 15, 10), skin)
    if inf['ears']:
        cv.draw(poly([(27, 12), (37, 7), (30, 17)]), skin, ow=1.0)
    if inf['horns']:
        for hx, d in ((16, -1), (25, 1)):
            cv.draw(poly([(hx - 2, 8), (hx + d * 4, 1), (hx + 2, 7)]), P('white'), ow=1.0)
    if inf['skeleton']:
        cv.fill(ellipse(16.5, 14, 2.6, 3.0), (0.15, 0.1, 0.18))
        cv.fill(ellipse(23, 14, 2.4, 3.0), (0.15, 0.1, 0.18))
        cv.fill(circle(16.5, 14.5, 0.9), (1, 0.4, 0.3))
        for k in range(4):
            cv.fill(rect(15 + k * 2.2, 20, 1.0, 2.5), (0.2, 0.15, 0.2))
    else:
        eye(cv, 16.5, 14, 2.8, angry=True)
        eye(cv, 23.5, 14.5, 2.5, angry=True)
        cv.fill(capsule(14, 21, 19, 20.5, 1.4), dark(skin, 0.6))
        if inf['horns'] or 'orc' in str(inf):
            cv.fill(poly([(14.5, 20.5), (15.5, 17.5), (16.5, 20.5)]), (1, 1, 1))
    if inf['armour']:
        cv.draw(arc_poly(21, 13, 10.5, 180, 360), P('iron'), ow=1.0)
    # front arm with weapon
    cv.draw(capsule(10, 13, 10, 30, 2.2), P('wood'), ow=0.9)
    if inf['boss']:
        cv.draw(poly([(5, 8), (10, 12), (15, 8), (10, 3)]), P('iron'), ow=0.9)
    cv.draw(capsule(17, 25, 11, 28, 4.5), skin)


def arc_poly(cx, cy, r, a0, a1):
    pts = arc_pts(cx, cy, r, a0, a1, 16)
    return poly(pts + [(cx + r, cy + 2), (cx - r, cy + 2)])


def f_quad(cv, inf):
    col = inf['col']
    cv.shadow(24, 43, 17, 3.5)
    for lx in (12, 17, 30, 35):
        back = lx in (17, 35)
        cv.draw(rrect(lx - 2.2, 31, 4.4, 11, 2), dark(col, 0.35 if back else 0.15), ow=1.0)
    cv.draw(poly([(38, 22), (46, 16), (43, 24)]), col, ow=1.0)  # tail
    cv.draw(ellipse(25, 27, 15, 8.5), col)
    cv.fill(ellipse(25, 31, 10, 4), light(col, 0.35), 0.6, mode='atop')
    cv.draw(ellipse(11, 20, 8.5, 7.5), col)  # head
    cv.draw(ellipse(5.5, 23, 5, 3.6), light(col, 0.2), ow=1.0)  # snout
    cv.fill(circle(2.5, 22, 1.4), (0.12, 0.08, 0.12))
    cv.draw(poly([(12, 14), (15, 6), (18, 15)]), col, ow=1.0)  # ear
    if inf['horns'] or 'boar' in str(inf):
        cv.draw(poly([(5, 25), (2, 28), (7, 26.5)]), P('white'), ow=0.8)
    eye(cv, 10, 18.5, 2.3, angry=True)
    cv.fill(stroke([(3, 26), (8, 27)], 1.0), (0.15, 0.1, 0.15))
    if inf['armour']:
        cv.draw(rrect(18, 18, 14, 7, 3), P('iron'), ow=1.0)


def f_flyer(cv, inf):
    col = inf['col']
    cv.shadow(24, 45, 9, 2.2, 0.2)
    wing = poly([(26, 20), (46, 6), (44, 16), (47, 20), (41, 22), (42, 29), (28, 28)])
    cv.draw(wing, dark(col, 0.25))
    cv.draw(ellipse(23, 26, 10, 9), col)
    cv.fill(ellipse(23, 30, 6, 4), light(col, 0.35), 0.7, mode='atop')
    wing2 = poly([(20, 21), (4, 8), (6, 17), (2, 21), (8, 23), (7, 30), (19, 28)])
    cv.draw(wing2, col)
    cv.fill(stroke([(18, 22), (7, 12)], 0.9), dark(col, 0.45))
    cv.draw(circle(17, 17, 7), col)
    if inf['ears'] or True:
        cv.draw(poly([(13, 12), (13, 4), (17, 10)]), col, ow=1.0)
        cv.draw(poly([(18, 10), (22, 4), (22, 12)]), col, ow=1.0)
    eye(cv, 14, 16.5, 2.3, angry=True)
    eye(cv, 19.5, 16.5, 2.0, angry=True)
    cv.fill(poly([(13, 21), (14.5, 24), (16, 21)]), (1, 1, 1))
    for fx in (20, 26):
        cv.draw(capsule(fx, 34, fx - 1, 38, 1.8), P('orange'), ow=0.8)


def f_blob(cv, inf):
    col = inf['col']
    cv.shadow(24, 42, 17, 3.5)
    body = poly([(7, 42)] + arc_pts(24, 30, 17, 180, 360, 24) + [(41, 42)])
    cv.draw(body, linear(light(col, 0.3), dark(col, 0.35), 0, 13, 0, 42))
    cv.fill(ellipse(16, 22, 4, 2.6, -0.5), (1, 1, 1), 0.6)
    cv.fill(circle(33, 33, 1.8), light(col, 0.5), 0.7)
    cv.fill(circle(29, 37, 1.2), light(col, 0.5), 0.7)
    eye(cv, 16, 29, 3.4, angry=True)
    eye(cv, 25, 29, 3.0, angry=True)
    cv.fill(arc_poly(19, 35, 4, 0, 180), (0.25, 0.08, 0.15))
    if inf['boss']:
        crown(cv, 24, 14)


def f_spider(cv, inf):
    col = inf['col']
    cv.shadow(24, 42, 17, 3.5)
    for i, lx in enumerate((6, 14, 30, 38)):
        d = -1 if lx < 24 else 1
        cv.draw(stroke([(24 + d * 3, 30), (lx + d * 2, 22 + (i % 2) * 3), (lx, 40)], 2.6), dark(col, 0.4), ow=0.9)
    cv.draw(ellipse(30, 28, 12, 10), col)
    cv.fill(poly([(30, 21), (33, 27), (30, 33), (27, 27)]), P('red'), 0.85)
    cv.draw(ellipse(15, 30, 8, 7), dark(col, 0.1))
    for ex, ey in ((10, 28), (14, 27), (11.5, 31.5), (15.5, 31)):
        cv.fill(circle(ex, ey, 1.5), (1, 0.35, 0.3))
    cv.draw(poly([(8, 34), (5, 38), (10, 36)]), P('white'), ow=0.7)
    cv.draw(poly([(13, 35), (12, 39), (15, 36)]), P('white'), ow=0.7)


def f_ghost(cv, inf):
    col = inf['col']
    cv.glow(24, 24, 22, col, 0.35)
    cv.shadow(24, 45, 10, 2.4, 0.18)
    pts = arc_pts(24, 20, 14, 180, 360, 20)
    tail = [(38, 20), (40, 40), (35, 36), (31, 42), (26, 37), (21, 43), (16, 37), (10, 40), (10, 20)]
    body = poly(pts + tail[1:])
    cv.draw(body, linear(P('white'), col, 0, 6, 0, 42), opacity=0.92)
    cv.fill(ellipse(17, 21, 3.2, 4.2), (0.15, 0.1, 0.25))
    cv.fill(ellipse(26, 21, 3.0, 4.0), (0.15, 0.1, 0.25))
    cv.fill(ellipse(20, 31, 3.2, 2.4), (0.15, 0.1, 0.25))
    cv.draw(capsule(11, 28, 5, 24, 4), light(col, 0.4), ow=1.0)


def f_golem(cv, inf):
    col = inf['col']
    cv.shadow(24, 44, 16, 3.5)
    for lx in (17, 30):
        cv.draw(rrect(lx - 4, 32, 8, 11, 2), dark(col, 0.2))
    cv.draw(rrect(36, 18, 8, 16, 3), dark(col, 0.15))
    cv.draw(poly([(10, 18), (38, 16), (40, 35), (8, 35)]), col)
    cv.fill(stroke([(20, 20), (24, 26), (22, 31)], 1.0), dark(col, 0.5))
    glowc = P('orange') if 'fire' in str(inf) else P('cyan')
    cv.fill(circle(24, 26, 3), glowc)
    cv.draw(rrect(14, 6, 16, 13, 3), light(col, 0.1))
    cv.fill(rect(15, 11, 6, 2.4), glowc)
    cv.fill(rect(23, 11, 5, 2.4), glowc)
    cv.draw(rrect(3, 18, 9, 17, 3), col)
    for (mx, my) in ((32, 22), (12, 30)):
        cv.fill(circle(mx, my, 1.6), P('green'), 0.8)


def crown(cv, cx, cy):
    cv.draw(poly([(cx - 7, cy + 4), (cx - 7, cy - 3), (cx - 3.5, cy + 1), (cx, cy - 5), (cx + 3.5, cy + 1),
                  (cx + 7, cy - 3), (cx + 7, cy + 4)]), P('gold'), ow=1.0)
    cv.fill(circle(cx, cy + 1.5, 1.3), P('red'))


FANTASY = {'biped': f_biped, 'quad': f_quad, 'flyer': f_flyer, 'blob': f_blob, 'spider': f_spider, 'ghost': f_ghost,
           'golem': f_golem}


def fantasy(key):
    inf = creep_info(key)
    cv = Canvas(48, 48)
    FANTASY[inf['kind']](cv, inf)
    if inf['boss'] and inf['kind'] != 'blob':
        crown(cv, 19 if inf['kind'] in ('biped', 'flyer') else 12, 6 if inf['kind'] != 'quad' else 11)
    if inf['fast']:
        for y in (20, 27, 34):
            cv.fill(capsule(40, y, 47, y, 1.4), (1, 1, 1), 0.8)
    cv.silhouette(radius=0.7)
    return cv


# ------------------------------------------------------------------ default look: armoured round minion
def default(key):
    inf = creep_info(key)
    col = inf['col']
    kind = inf['kind']
    cv = Canvas(48, 48)
    big = 1.15 if inf['boss'] else 1.0
    r = 13 * big
    cx, cy = 24, 27
    cv.shadow(24, 44, 14, 3.2)
    if kind == 'flyer':
        for d in (-1, 1):
            cv.draw(ellipse(cx + d * 15, cy - 8, 9, 5, d * 0.5), light(P('ice'), 0.2), opacity=0.95)
    if kind in ('spider', 'quad'):
        for lx in (12, 19, 29, 36):
            cv.draw(rrect(lx - 2.2, 34, 4.4, 9, 2), P('darkstone'), ow=1.0)
    elif kind != 'ghost' and kind != 'blob':
        for lx in (17, 31):
            cv.draw(rrect(lx - 3, 35, 6, 8, 2), P('darkstone'), ow=1.0)
            cv.draw(rrect(lx - 4.5, 41, 8, 3.2, 1.5), dark(P('darkstone'), 0.3), ow=0.9)
    if kind == 'ghost':
        cv.draw(poly([(cx - 9, cy + 6), (cx + 9, cy + 6), (cx + 3, cy + 17), (cx, cy + 12), (cx - 4, cy + 17)]), col)
    # shell
    shell = circle(cx, cy, r)
    if kind == 'golem':
        shell = rrect(cx - r, cy - r, 2 * r, 2 * r, 5)
    elif kind == 'blob':
        shell = poly([(cx - r - 3, cy + r - 1)] + arc_pts(cx, cy + 2, r + 2, 180, 360, 24) + [(cx + r + 3, cy + r - 1)])
    cv.draw(shell, radial(light(col, 0.45), dark(col, 0.35), cx - 5, cy - 7, r * 2.1))
    # metal belt
    cv.fill(rect(cx - r - 1, cy + 4, 2 * r + 2, 4), P('iron'), 1.0, mode='atop')
    cv.fill(rect(cx - r - 1, cy + 4, 2 * r + 2, 1), dark(P('iron'), 0.4), 1.0, mode='atop')
    for bx in (-8, 0, 8):
        cv.fill(circle(cx + bx, cy + 6, 1.0), dark(P('iron'), 0.5), 1.0, mode='atop')
    # visor facing left
    visor = rrect(cx - r + 1, cy - 7, r + 4, 8, 4)
    cv.draw(visor, (0.12, 0.1, 0.18), ow=1.0)
    ec = P('yellow') if kind != 'ghost' else P('cyan')
    cv.fill(capsule(cx - r + 4.5, cy - 3, cx - r + 8.5, cy - 3, 3), ec)
    cv.fill(capsule(cx - r + 11, cy - 3, cx - r + 14, cy - 3, 2.6), ec)
    cv.fill(ellipse(cx + 4, cy - 10, 5, 2.2), (1, 1, 1), 0.45, mode='atop')
    # type cue on top
    if inf['horns'] or kind == 'golem':
        for d in (-1, 1):
            cv.draw(poly([(cx + d * 6 - 2, cy - r + 2), (cx + d * 10, cy - r - 6), (cx + d * 6 + 2, cy - r + 3)]),
                    P('white'), ow=1.0)
    elif inf['ears'] or kind == 'quad':
        for d in (-1, 1):
            cv.draw(poly([(cx + d * 4 - 3, cy - r + 3), (cx + d * 8, cy - r - 5), (cx + d * 9 + 1, cy - r + 4)]),
                    col, ow=1.0)
    elif kind == 'spider':
        for d in (-1, 1):
            cv.draw(capsule(cx + d * 3, cy - r + 1, cx + d * 7, cy - r - 6, 1.6), P('darkstone'), ow=0.8)
            cv.draw(circle(cx + d * 7, cy - r - 6, 2), P('red'), ow=0.8)
    else:
        cv.draw(capsule(cx + 2, cy - r, cx + 5, cy - r - 6, 1.8), P('iron'), ow=0.8)
        cv.draw(circle(cx + 5, cy - r - 6, 2.4), P('red'), ow=0.8)
    if inf['armour']:
        cv.draw(arc_poly(cx, cy - 1, r + 1, 180, 360), P('iron'), ow=1.0)
        cv.fill(capsule(cx - r + 4.5, cy - 3, cx - r + 14, cy - 3, 2.4), ec)
    if inf['boss']:
        crown(cv, cx, cy - r - 3)
    if inf['fast']:
        for y in (20, 27, 34):
            cv.fill(capsule(41, y, 47, y, 1.4), (1, 1, 1), 0.8)
    cv.silhouette(radius=0.7)
    return cv


def icon(key, look='fantasy'):
    inf = creep_info(key)
    cv = Canvas(48, 48)
    round_badge(cv, dark(inf['col'], 0.2) if look == 'fantasy' else mix(P('navy'), inf['col'], 0.35), r=22)
    cv.paste((fantasy(key) if look == 'fantasy' else default(key)).scaled(40, 40), 4, 3)
    return cv
