"""Skill icons, item icons and chat emojis."""
import math

from raster import (Canvas, circle, ellipse, rrect, rect, poly, star, capsule, stroke, ring, radial, linear,
                    light, dark, mix, C, transform, arc_pts, arc_band, ngon)
from style import P, badge, round_badge, sparkle, gem, hash_colour, hashval
import symbols as S

SKILLS = {
    'critical': ('red', lambda c: S.sword(c, 24, 24, 0.95), None),
    'splash': ('orange', lambda c: S.explosion(c, 24, 24, 1.0), None),
    'slow': ('cyan', lambda c: S.snowflake(c, 24, 24, 1.0), None),
    'stun': ('yellow', lambda c: S.dizzy(c, 24, 26, 1.0), None),
    'multishot': ('green', lambda c: S.arrows(c, 24, 26, 1.0), None),
    'bounce': ('teal', lambda c: S.bounce(c, 24, 25, 0.95), None),
    'laserBeam': ('purple', lambda c: S.laser(c, 24, 24, 1.0), None),
    'poison': ('lime', lambda c: S.drop(c, 24, 25, 1.0), None),
    'goldMaker': ('gold', lambda c: S.coin(c, 24, 24, 1.05), None),
    'swiftnessAura': ('teal', lambda c: S.boot(c, 25, 25, 0.8), 'aura'),
    'dmgAura': ('red', lambda c: S.sword(c, 24, 24, 0.75), 'aura'),
    'rangeAura': ('green', lambda c: S.range_sym(c, 24, 24, 0.8), 'aura'),
    'criticalAura': ('orange', lambda c: S.crosshair(c, 24, 24, 0.8), 'aura'),
    'slowAura': ('cyan', lambda c: S.snowflake(c, 24, 24, 0.8), 'aura'),
    'dmgCreepAura': ('purple', lambda c: S.skull(c, 24, 24, 0.8), 'aura'),
    'stunAura': ('yellow', lambda c: S.bolt(c, 24, 24, 0.85), 'aura'),
    'globalMissile': ('blue', lambda c: S.missile_globe(c, 24, 25, 1.0), None),
    'rangeMissile': ('red', lambda c: (S.target_ring(c, 28, 28, 0.6), S.missile(c, 19, 19, 0.75, 135)), None),
    'lineStrike': ('navy', lambda c: S.slash(c, 24, 24, 1.0), None),
    'summon': ('purple', lambda c: S.portal(c, 24, 25, 1.0), None),
    'arrest': ('darkstone', lambda c: S.chain(c, 24, 24, 1.0), None),
    'cannon': ('brown', lambda c: S.cannon_sym(c, 24, 25, 1.0), None),
    'freezeScreen': ('ice', lambda c: (S.screen_frame(c, 24, 24, 1.05), S.snowflake(c, 24, 24, 0.5)), None),
    'frenesi': ('red', lambda c: (S.sword(c, 24, 24, 0.85, -45), S.sword(c, 24, 24, 0.85, 45)), None),
    'lightScreen': ('yellow', lambda c: S.sun(c, 24, 24, 1.0), None),
    'elephantStrike': ('stone', lambda c: S.elephant(c, 24, 23, 1.0), None),
    'magicHorn': ('purple', lambda c: S.horn(c, 24, 24, 0.95), None),
    'superMissile': ('orange', lambda c: S.missile(c, 24, 24, 1.15, 45), None),
    'circleFire': ('red', lambda c: S.multi_circle(c, 24, 24, 1.0), None),
    'profiteBox': ('gold', lambda c: S.box(c, 24, 25, 1.0), None),
    'lifePack': ('pink', lambda c: S.heart(c, 24, 25, 1.05), None),
    'gorillaRage': ('brown', lambda c: S.gorilla(c, 24, 24, 1.0), None),
    # creep-side skills (red-rimmed badges)
    'imuneAura': ('white', lambda c: S.shield(c, 24, 24, 0.8), 'aura'),
    'hasteAura': ('teal', lambda c: S.boot(c, 25, 25, 0.8), 'aura'),
    'regenAura': ('green', lambda c: S.regen(c, 24, 24, 0.8), 'aura'),
    'coldAura': ('cyan', lambda c: S.snowflake(c, 24, 24, 0.8), 'aura'),
    'blindAura': ('navy', lambda c: S.eye_sym(c, 24, 24, 0.8, closed=True), 'aura'),
    'weaknessAura': ('purple', lambda c: S.fist(c, 24, 24, 0.8, P('lime')), 'aura'),
    'haste': ('teal', lambda c: S.boot(c, 25, 25, 1.0), None),
    'regen': ('green', lambda c: S.regen(c, 24, 24, 1.0), None),
    'imuneSlow': ('cyan', lambda c: (S.snowflake(c, 24, 24, 0.85), S.cross(c, 24, 24, 0.95)), None),
    'imuneStun': ('yellow', lambda c: (S.dizzy(c, 24, 26, 0.85), S.cross(c, 24, 24, 0.95)), None),
    'imuneCrit': ('orange', lambda c: (S.crosshair(c, 24, 24, 0.8), S.cross(c, 24, 24, 0.95)), None),
}
CREEP_SKILLS = {'imuneAura', 'hasteAura', 'regenAura', 'coldAura', 'blindAura', 'weaknessAura', 'haste', 'regen',
                'imuneSlow', 'imuneStun', 'imuneCrit'}

FALLBACK_SYMBOLS = [S.sword, S.snowflake, S.bolt, S.flame, S.skull, S.drop, S.crosshair, S.clock, S.heart, S.sun,
                    S.regen, S.explosion]


def skill(name):
    cv = Canvas(48, 48)
    if name in SKILLS:
        col, draw, kind = SKILLS[name]
    else:
        col, kind = None, None
        fn = FALLBACK_SYMBOLS[int(hashval(name, 3) * len(FALLBACK_SYMBOLS)) % len(FALLBACK_SYMBOLS)]
        draw = lambda c: fn(c, 24, 24, 0.95)
    base = P(col) if col else hash_colour(name)
    rim = P('red') if name in CREEP_SKILLS else P('gold')
    badge(cv, dark(base, 0.25), x=2, y=2, r=10)
    if kind == 'aura':
        cv.fill(ring(24, 24, 20, 17.5), light(base, 0.5), 0.85, mode='atop')
        cv.fill(ring(24, 24, 14.5, 13), light(base, 0.5), 0.45, mode='atop')
    draw(cv)
    frame = rrect(2, 2, 44, 44, 10) + [list(reversed(c)) for c in rrect(4, 4, 40, 40, 8.5)]
    cv.fill(frame, rim, 0.95)
    return cv


# ------------------------------------------------------------------ items
ITEM_CATS = [
    ('amulet', ('amulet', 'necklace', 'pendant', 'talisman', 'charm', 'medal', 'locket')),
    ('helmet', ('helmet', 'helm', 'hat', 'crown', 'hood', 'cap', 'mask', 'tiara')),
    ('ring', ('ring', 'band', 'signet')),
    ('shield', ('shield', 'buckler', 'aegis', 'ward')),
    ('armor', ('armor', 'armour', 'plate', 'mail', 'robe', 'vest', 'cloak', 'tunic', 'chest', 'cuirass', 'breast')),
    ('weapon', ('flask', 'potion', 'weapon', 'sword', 'axe', 'bow', 'staff', 'dagger', 'hammer', 'spear', 'blade', 'mace', 'wand', 'gun',
                'lance', 'club', 'knife', 'scythe', 'rifle', 'pistol', 'crossbow')),
]
TIERS = [
    (('wood', 'rusty', 'old', 'basic', 'simple', 'leather', 'cloth', 'common', 'novice'), 'wood', 'brown'),
    (('iron', 'steel', 'knight', 'soldier', 'silver', 'uncommon'), 'iron', 'blue'),
    (('gold', 'royal', 'king', 'rare', 'noble'), 'gold', 'red'),
    (('mythril', 'mithril', 'elven', 'crystal', 'ice', 'frost', 'diamond', 'epic'), 'ice', 'cyan'),
    (('dragon', 'fire', 'flame', 'infernal', 'ruby', 'legend', 'legendary', 'demon', 'blood'), 'red', 'orange'),
    (('shadow', 'dark', 'void', 'night', 'cursed', 'necro', 'mystic', 'arcane', 'magic'), 'purple', 'pink'),
    (('nature', 'emerald', 'forest', 'jade', 'poison'), 'green', 'lime'),
]


def item_category(name):
    k = name.lower()
    for cat, words in ITEM_CATS:
        if any(w in k for w in words):
            return cat
    return ['amulet', 'helmet', 'weapon', 'armor', 'ring', 'shield'][int(hashval(k, 4) * 6) % 6]


def item_tier(name):
    k = name.lower()
    for words, metal, gemc in TIERS:
        if any(w in k for w in words):
            return P(metal), P(gemc)
    # digits in the name pick a tier, else a hash
    digits = [int(ch) for ch in k if ch.isdigit()]
    idx = (digits[-1] if digits else int(hashval(k, 5) * 7)) % len(TIERS)
    return P(TIERS[idx][1]), P(TIERS[idx][2])


def item_shape(cv, cat, metal, gemc, x, y, s, sub=0, name_hint=''):
    T = S.T
    if cat == 'amulet':
        cv.draw(T(stroke(arc_pts(0, -4, 10, 200, 340, 14), 1.8), x, y, s), P('gold'), ow=0.9)
        cv.draw(T(ngon(0, 6, 8, 6 if sub % 2 else 4, -90), x, y, s), metal, ow=1.2)
        gem(cv, x, y + 6 * s, 4.5 * s, gemc)
    elif cat == 'helmet':
        if sub % 2 == 0:
            cv.draw(T(poly(arc_pts(0, 2, 12, 180, 360, 18) + [(12, 10), (-12, 10)]), x, y, s), metal, ow=1.3)
            cv.fill(T(rect(-1.5, -10, 3, 20), x, y, s), gemc, 0.9, mode='atop')
            cv.draw(T(rect(-13, 7, 26, 4), x, y, s), dark(metal, 0.15), ow=1.0)
            cv.fill(T(rect(-9, 2, 6, 2.4) + rect(3, 2, 6, 2.4), x, y, s), (0.12, 0.08, 0.15))
        else:
            cv.draw(T(poly([(-12, 9), (-13, -5), (-6, 2), (0, -10), (6, 2), (13, -5), (12, 9)]), x, y, s), metal, ow=1.3)
            for k in (-6, 0, 6):
                cv.fill(T(circle(k, 5, 1.8), x, y, s), gemc)
    elif cat == 'ring':
        cv.draw(T(ring(0, 4, 10, 6.5), x, y, s), metal, ow=1.2)
        cv.draw(T(rrect(-5, -10, 10, 6, 2), x, y, s), P('gold'), ow=1.0)
        gem(cv, x, y - 9 * s, 5 * s, gemc)
    elif cat == 'shield':
        S.shield(cv, x, y, s, gemc)
        if sub % 2:
            gem(cv, x, y - 1 * s, 3.5 * s, metal)
    elif cat == 'armor':
        sh = poly([(-8, -12), (-3, -9), (3, -9), (8, -12), (14, -7), (11, 0), (9, -2), (9, 13), (-9, 13), (-9, -2),
                   (-11, 0), (-14, -7)])
        cv.draw(T(sh, x, y, s), metal, ow=1.3)
        cv.fill(T(rect(-9, 4, 18, 3), x, y, s), dark(metal, 0.3), 0.9, mode='atop')
        cv.fill(T(poly([(-3, -9), (0, -4), (3, -9)]), x, y, s), (0.15, 0.1, 0.15))
        gem(cv, x, y - 1 * s, 3 * s, gemc)
    elif cat == 'weapon':
        kinds = ['sword', 'axe', 'staff', 'bow']
        w = kinds[sub % 4]
        for kw, kk in (('sword', 'sword'), ('blade', 'sword'), ('dagger', 'dagger'), ('axe', 'axe'), ('hammer', 'axe'),
                       ('staff', 'staff'), ('wand', 'staff'), ('flask', 'flask'), ('bow', 'bow')):
            if kw in name_hint:
                w = kk
                break
        if w == 'dagger':
            S.sword(cv, x - 4 * s, y, s * 0.7, -35, metal)
            S.sword(cv, x + 4 * s, y, s * 0.7, 35, metal)
            return
        if w == 'flask':
            S.potion(cv, x, y, s * 0.9, gemc)
            return
        if w == 'sword':
            S.sword(cv, x, y, s * 0.95, -45, metal)
        elif w == 'axe':
            cv.draw(T(capsule(-9, 11, 8, -10, 3), x, y, s), P('wood'), ow=1.0)
            cv.draw(T(poly([(2, -14), (12, -12), (14, -2), (5, -4)]), x, y, s), metal, ow=1.2)
        elif w == 'staff':
            cv.draw(T(capsule(-9, 12, 6, -6, 3), x, y, s), P('wood'), ow=1.0)
            cv.glow(x + 8 * s, y - 8 * s, 9 * s, gemc, 0.7)
            gem(cv, x + 8 * s, y - 8 * s, 6 * s, gemc)
        else:
            cv.draw(T(stroke(arc_pts(-6, 6, 17, -95, 5, 14), 3.2), x, y, s), metal, ow=1.1)
            cv.fill(T(stroke([(-6, -11), (11, 6)], 0.9), x, y, s), (0.95, 0.95, 0.9))
            sh, c = S.arrow(cv, -8, 8, 10, -10, 1.8, P('wood'), 5)
            cv.draw(T(sh, x, y, s), c, ow=0.8)


def item(name):
    cv = Canvas(40, 40)
    cat = item_category(name)
    metal, gemc = item_tier(name)
    sub = int(hashval(name, 6) * 8)
    digits = [int(ch) for ch in name if ch.isdigit()]
    if digits:
        sub = digits[-1]
    cv.fill(circle(20, 20, 19), radial(light(gemc, 0.2), gemc, 20, 20, 19, 0.5, 0.0))
    item_shape(cv, cat, metal, gemc, 20, 20.5, 1.22, sub, name.lower())
    cv.silhouette(radius=0.6)
    return cv


# ------------------------------------------------------------------ emojis
EMOJI = ['happy', 'laugh', 'angry', 'sad', 'cool', 'surprised', 'thumbs', 'gg', 'love', 'wink', 'cry', 'think',
         'sleep', 'devil', 'skull', 'party']


def face_base(cv, col='yellow'):
    c = P(col)
    cv.draw(circle(24, 25, 20), radial(light(c, 0.45), dark(c, 0.25), 18, 17, 30))
    cv.fill(ellipse(18, 14, 7, 3.5, -0.4), (1, 1, 1), 0.45)


def emoji(idx):
    kind = EMOJI[(idx - 1) % len(EMOJI)]
    cv = Canvas(48, 48)
    D = (0.22, 0.12, 0.12)
    if kind in ('thumbs', 'gg', 'skull'):
        if kind == 'thumbs':
            cv.draw(rrect(13, 21, 20, 19, 5), P('skin'))
            cv.draw(poly([(14, 22), (20, 8), (25, 9), (24, 21)]), P('skin'), ow=1.3)
            for k in range(3):
                cv.fill(rect(30, 26 + k * 5, 3, 0.9), dark(P('skin'), 0.5))
            cv.draw(rect(6, 21, 7, 20), P('blue'))
            sparkle(cv, 38, 12, 5, P('yellow'))
        elif kind == 'gg':
            S.crown_sym(cv, 24, 11, 0.55)
            from font import font
            cv.draw(font().text_shape('GG', 24, 38, 22), linear(P('yellow'), P('orange'), 0, 20, 0, 38), ow=1.6)
        else:
            S.skull(cv, 24, 24, 1.3)
        cv.silhouette(radius=0.6)
        return cv
    col = {'angry': 'orange', 'devil': 'purple', 'cool': 'yellow', 'sleep': 'yellow'}.get(kind, 'yellow')
    if kind == 'angry':
        col = 'red'
    face_base(cv, col)
    if kind == 'devil':
        for d in (-1, 1):
            cv.draw(poly([(24 + d * 10, 9), (24 + d * 16, -1 + 3), (24 + d * 15, 12)]), P('red'), ow=1.0)

    def eyes(y=22, r=3.0, closed=False, happy=False):
        for d in (-1, 1):
            x = 24 + d * 7
            if happy:
                cv.fill(stroke(arc_pts(x, y + 1.5, 3.5, 200, 340, 8), 2.2), D)
            elif closed:
                cv.fill(capsule(x - 3.5, y, x + 3.5, y, 2.0), D)
            else:
                cv.fill(ellipse(x, y, r * 0.8, r * 1.15), D)
                cv.fill(circle(x - 0.8, y - 1.2, r * 0.3), (1, 1, 1))

    if kind == 'happy':
        eyes()
        cv.fill(stroke(arc_pts(24, 27, 9, 20, 160, 12), 2.6), D)
    elif kind == 'laugh':
        eyes(happy=True)
        cv.draw(poly(arc_pts(24, 28, 11, 0, 180, 16)), (0.55, 0.1, 0.15), ow=1.2, flat=True)
        cv.fill(ellipse(24, 36, 5, 2.5), P('pink'))
        cv.fill(capsule(7, 26, 9, 32, 2.6), P('cyan'), 0.9)
    elif kind == 'angry':
        eyes(r=2.6)
        for d in (-1, 1):
            cv.fill(capsule(24 + d * 3, 18, 24 + d * 11, 15, 2.6), D)
        cv.fill(stroke(arc_pts(24, 40, 8, 220, 320, 10), 2.6), D)
    elif kind == 'sad':
        eyes()
        cv.fill(stroke(arc_pts(24, 40, 8, 220, 320, 10), 2.4), D)
        for d in (-1, 1):
            cv.fill(capsule(24 + d * 4, 15, 24 + d * 11, 17, 2.0), D)
    elif kind == 'cool':
        cv.draw(rrect(10, 17, 12, 8, 3) + rrect(26, 17, 12, 8, 3) + rect(20, 18, 8, 2.5), (0.1, 0.1, 0.14), ow=0.8,
                flat=True)
        cv.fill(rect(12, 18.5, 5, 1.5), (1, 1, 1), 0.6)
        cv.fill(stroke(arc_pts(26, 28, 7, 30, 140, 10), 2.4), D)
    elif kind == 'surprised':
        eyes(r=3.6)
        cv.draw(ellipse(24, 35, 4.5, 5.5), (0.45, 0.08, 0.12), ow=1.0, flat=True)
    elif kind == 'love':
        for d in (-1, 1):
            S.heart(cv, 24 + d * 7.5, 21, 0.3)
        cv.fill(stroke(arc_pts(24, 28, 8, 20, 160, 12), 2.6), D)
    elif kind == 'wink':
        cv.fill(ellipse(17, 22, 2.4, 3.4), D)
        cv.fill(stroke(arc_pts(31, 23, 3.5, 200, 340, 8), 2.2), D)
        cv.fill(stroke(arc_pts(24, 27, 9, 20, 160, 12), 2.6), D)
        cv.draw(ellipse(27, 35.5, 3.2, 2.8), P('pink'), ow=0.9)
    elif kind == 'cry':
        eyes(closed=True)
        cv.fill(stroke(arc_pts(24, 40, 8, 220, 320, 10), 2.4), D)
        for d in (-1, 1):
            cv.draw(capsule(24 + d * 8, 25, 24 + d * 9, 40, 3.4), P('cyan'), ow=0.8)
    elif kind == 'think':
        eyes(r=2.6)
        cv.fill(capsule(18, 33, 28, 31, 2.2), D)
        cv.draw(rrect(26, 33, 10, 9, 4), P('skin'), ow=1.0)
        cv.fill(capsule(19, 15, 26, 14, 2.0), D)
    elif kind == 'sleep':
        eyes(closed=True)
        cv.draw(ellipse(24, 34, 3, 2.4), (0.45, 0.08, 0.12), ow=0.9, flat=True)
        from font import font
        cv.draw(font().text_shape('z', 39, 14, 12), P('white'), ow=1.1)
        cv.draw(font().text_shape('z', 44, 7, 8), P('white'), ow=1.0)
    elif kind == 'devil':
        eyes(r=2.6)
        for d in (-1, 1):
            cv.fill(capsule(24 + d * 3, 18, 24 + d * 11, 15, 2.2), D)
        cv.fill(stroke(arc_pts(24, 27, 9, 20, 160, 12), 2.6), D)
    elif kind == 'party':
        eyes(happy=True)
        cv.fill(stroke(arc_pts(24, 27, 9, 20, 160, 12), 2.6), D)
        cv.draw(poly([(14, 10), (20, -2 + 2), (25, 7)]), P('pink'), ow=1.0)
        for (x, y, c) in ((36, 8, 'cyan'), (41, 18, 'lime'), (7, 14, 'orange')):
            cv.fill(star(x, y, 3.5, 1.4, 5), P(c))
    cv.silhouette(radius=0.6)
    return cv
