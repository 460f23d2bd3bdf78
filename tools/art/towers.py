"""Tower sprites (six levels), tower icons and ultimate-ability icons."""
import math

from raster import (Canvas, circle, ellipse, rrect, rect, poly, star, capsule, stroke, ring, radial, linear,
                    light, dark, mix, C, transform, ngon, arc_band, arc_pts)
from style import P, PAL, hash_colour, badge, round_badge, sparkle, gem, hashval

# keyword -> (weapon kind, body colour, accent colour, glow colour)
THEMES = [
    (('archer', 'arrow', 'bow', 'ranger', 'hunter', 'sniper', 'elf'), 'bow', 'wood', 'green', 'lime'),
    (('silo', 'missile', 'rocket', 'launcher'), 'rocket', 'darkstone', 'red', 'orange'),
    (('spike', 'trap', 'thorn'), 'spikes', 'darkstone', 'iron', 'red'),
    (('wall', 'fort', 'bastion', 'barricade'), 'wall', 'stone', 'blue', 'cyan'),
    (('drum', 'war', 'horn'), 'drum', 'wood', 'red', 'orange'),
    (('rogue', 'thief', 'assassin', 'ninja', 'dagger'), 'daggers', 'darkstone', 'purple', 'purple'),
    (('barbarian', 'berserk', 'axe', 'viking'), 'axe', 'wood', 'red', 'orange'),
    (('brazier', 'torch'), 'flame', 'darkstone', 'red', 'orange'),
    (('cannon', 'artillery', 'bomb', 'mortar', 'siege'), 'cannon', 'darkstone', 'orange', 'orange'),
    (('mage', 'magic', 'wizard', 'arcane', 'sorcer', 'mystic'), 'orb', 'stone', 'purple', 'pink'),
    (('frost', 'ice', 'cold', 'snow', 'freeze', 'glacier'), 'crystal', 'stone', 'cyan', 'ice'),
    (('fire', 'flame', 'inferno', 'lava', 'burn', 'dragon'), 'flame', 'darkstone', 'red', 'orange'),
    (('poison', 'venom', 'toxic', 'acid', 'plague', 'alchem'), 'cauldron', 'stone', 'lime', 'lime'),
    (('lightning', 'tesla', 'storm', 'thunder', 'shock', 'electric', 'spark'), 'coil', 'stone', 'yellow', 'yellow'),
    (('knight', 'warrior', 'sword', 'barrack', 'paladin', 'melee', 'guard', 'soldier', 'hero', 'gladiator'),
     'sword', 'stone', 'blue', 'cyan'),
    (('gold', 'mine', 'bank', 'merchant', 'treasure', 'profit', 'coin', 'farm'), 'coins', 'wood', 'gold', 'yellow'),
    (('support', 'aura', 'totem', 'banner', 'shrine', 'holy', 'temple', 'priest', 'light'), 'totem', 'white',
     'yellow', 'yellow'),
    (('laser', 'beam', 'eye', 'ray', 'prism'), 'eye', 'darkstone', 'red', 'pink'),
    (('missile', 'rocket', 'launcher', 'tech'), 'rocket', 'darkstone', 'red', 'orange'),
    (('gun', 'musket', 'rifle', 'pirate', 'firearm', 'pistol'), 'gun', 'wood', 'brown', 'orange'),
    (('stun', 'hammer', 'earth', 'rock', 'quake', 'golem'), 'hammer', 'stone', 'brown', 'orange'),
    (('wind', 'air', 'swift', 'haste', 'tornado'), 'tornado', 'white', 'teal', 'cyan'),
    (('water', 'wave', 'sea', 'tide'), 'crystal', 'stone', 'blue', 'cyan'),
    (('dark', 'shadow', 'death', 'necro', 'skull', 'curse', 'void'), 'skull', 'darkstone', 'purple', 'purple'),
    (('nature', 'tree', 'druid', 'forest', 'thorn', 'plant'), 'tree', 'wood', 'green', 'lime'),
    (('slow', 'sand', 'time', 'clock'), 'hourglass', 'stone', 'teal', 'cyan'),
    (('multi', 'crossbow', 'ballista'), 'bow', 'stone', 'teal', 'lime'),
]
WEAPONS = ['spikes', 'wall', 'drum', 'daggers', 'axe', 'bow', 'cannon', 'orb', 'crystal', 'flame', 'cauldron', 'coil', 'sword', 'coins', 'totem', 'eye',
           'rocket', 'gun', 'hammer', 'tornado', 'skull', 'tree', 'hourglass']


def theme_for(key):
    k = key.lower()
    for words, weapon, body, acc, glow in THEMES:
        if any(w in k for w in words):
            return {'weapon': weapon, 'body': P(body), 'acc': P(acc), 'glow': P(glow)}
    weapon = WEAPONS[int(hashval(k, 1) * len(WEAPONS)) % len(WEAPONS)]
    acc = hash_colour(k)
    return {'weapon': weapon, 'body': P('stone'), 'acc': acc, 'glow': light(acc, 0.3)}


# ------------------------------------------------------------------ weapons (centre cx, cy; scale s ~1)
def weapon(cv, kind, cx, cy, s, th, lv):
    acc, glow = th['acc'], th['glow']
    metal = P('iron') if lv < 4 else P('gold')
    if kind == 'bow':
        cv.draw(rect(cx - 2 * s, cy - 2 * s, 4 * s, 10 * s), P('wood'))
        pts = arc_pts(cx, cy, 12 * s, 200, 340, 10)
        cv.draw(stroke(pts, 3.2 * s), light(P('wood'), 0.1) if lv < 4 else P('gold'))
        cv.fill(stroke([pts[0], (cx, cy + 1 * s), pts[-1]], 0.9), (0.95, 0.95, 0.9))
        cv.draw(capsule(cx, cy + 2 * s, cx, cy - 13 * s, 1.6 * s), P('iron'), ow=0.9)
        cv.draw(poly([(cx - 2.5 * s, cy - 12 * s), (cx, cy - 17 * s), (cx + 2.5 * s, cy - 12 * s)]), metal, ow=0.9)
        if lv >= 3:
            for d in (-5, 5):
                cv.draw(capsule(cx + d * s, cy + 2 * s, cx + d * 1.4 * s, cy - 9 * s, 1.2 * s), P('iron'), ow=0.8)
    elif kind == 'cannon':
        cv.draw(ellipse(cx, cy + 3 * s, 9 * s, 5 * s), P('wood'))
        cv.draw(rrect(cx - 4.5 * s, cy - 12 * s, 9 * s, 15 * s, 3 * s), P('black') if lv < 4 else P('gold'))
        cv.draw(ellipse(cx, cy - 12 * s, 5.5 * s, 2.6 * s), dark(P('black'), 0.2), ow=1.0)
        cv.fill(ellipse(cx, cy - 12 * s, 3.2 * s, 1.4 * s), (0.05, 0.03, 0.05))
        cv.fill(rect(cx - 4.5 * s, cy - 5 * s, 9 * s, 2 * s), acc, 0.9)
        if lv >= 3:
            cv.draw(rrect(cx + 6 * s, cy - 7 * s, 5 * s, 9 * s, 2 * s), P('black'), ow=1.0)
    elif kind == 'orb':
        cv.draw(poly([(cx - 6 * s, cy + 6 * s), (cx + 6 * s, cy + 6 * s), (cx + 3 * s, cy), (cx - 3 * s, cy)]), metal)
        cv.glow(cx, cy - 6 * s, 12 * s, glow, 0.6)
        cv.draw(circle(cx, cy - 6 * s, 7 * s), radial(light(acc, 0.6), dark(acc, 0.2), cx - 2 * s, cy - 9 * s, 9 * s))
        cv.fill(ellipse(cx - 2.5 * s, cy - 9 * s, 2.5 * s, 1.6 * s), (1, 1, 1), 0.7)
        if lv >= 3:
            for a in range(0, 360, 120):
                x = cx + math.cos(math.radians(a + 30)) * 11 * s
                y = cy - 6 * s + math.sin(math.radians(a + 30)) * 5 * s
                cv.draw(circle(x, y, 1.8 * s), light(acc, 0.4), ow=0.8)
    elif kind == 'crystal':
        col = acc
        for (dx, h, w) in ((-6, 10, 3.5), (6, 9, 3.5), (0, 16, 5)):
            x = cx + dx * s
            sh = poly([(x - w * s, cy + 4 * s), (x - w * s * 0.8, cy + (4 - h * 0.6) * s), (x, cy + (4 - h) * s),
                       (x + w * s * 0.8, cy + (4 - h * 0.6) * s), (x + w * s, cy + 4 * s)])
            cv.draw(sh, linear(light(col, 0.6), col, x - w * s, 0, x + w * s, 0))
            cv.fill(poly([(x - w * s * 0.8, cy + (4 - h * 0.6) * s), (x, cy + (4 - h) * s), (x, cy + 4 * s),
                          (x - w * s, cy + 4 * s)]), (1, 1, 1), 0.35)
        if lv >= 3:
            sparkle(cv, cx + 7 * s, cy - 10 * s, 3 * s)
    elif kind == 'flame':
        cv.draw(poly([(cx - 9 * s, cy - 1 * s), (cx + 9 * s, cy - 1 * s), (cx + 6 * s, cy + 6 * s),
                      (cx - 6 * s, cy + 6 * s)]), metal)
        cv.glow(cx, cy - 6 * s, 13 * s, P('orange'), 0.55)
        fl = poly([(cx - 7 * s, cy - 1 * s), (cx - 8 * s, cy - 8 * s), (cx - 3 * s, cy - 6 * s), (cx - 2 * s, cy - 15 * s),
                   (cx + 2 * s, cy - 9 * s), (cx + 5 * s, cy - 18 * s), (cx + 8 * s, cy - 7 * s), (cx + 7 * s, cy - 1 * s)])
        cv.draw(fl, linear(P('yellow'), P('red'), 0, cy - 18 * s, 0, cy))
        cv.fill(poly([(cx - 3 * s, cy - 1 * s), (cx, cy - 9 * s), (cx + 3 * s, cy - 1 * s)]), (1, 0.97, 0.7), 0.9)
    elif kind == 'cauldron':
        cv.draw(ellipse(cx, cy, 10 * s, 7 * s), P('black'))
        cv.draw(ellipse(cx, cy - 4 * s, 9 * s, 3 * s), acc, ow=1.0)
        for i, (bx, by, br) in enumerate(((-3, -7, 2.2), (2, -9, 1.6), (5, -5, 1.4), (-1, -12, 1.2))):
            if i < 2 + lv // 2:
                cv.draw(circle(cx + bx * s, cy + by * s, br * s), light(acc, 0.3), ow=0.8)
    elif kind == 'coil':
        cv.draw(rect(cx - 2.5 * s, cy - 12 * s, 5 * s, 18 * s), P('darkstone'))
        for i in range(3 + (1 if lv >= 3 else 0)):
            y = cy + 4 * s - i * 5 * s
            cv.draw(ellipse(cx, y, (7 - i) * s, 2 * s), mix(P('orange'), P('brown'), 0.3), ow=1.0)
        cv.glow(cx, cy - 14 * s, 10 * s, P('yellow'), 0.7)
        cv.draw(circle(cx, cy - 14 * s, 4 * s), P('yellow'), ow=1.0)
        bolt = poly([(cx - 8 * s, cy - 20 * s), (cx - 3 * s, cy - 15 * s), (cx - 5 * s, cy - 14 * s), (cx - 1 * s, cy - 10 * s),
                     (cx - 7 * s, cy - 13 * s), (cx - 5 * s, cy - 14.5 * s)])
        cv.fill(bolt, (1, 1, 0.75))
    elif kind == 'sword':
        for d, rot in ((-1, -25), (1, 25)):
            blade = poly([(-1.8, 0), (1.8, 0), (1.8, -14), (0, -18), (-1.8, -14)])
            guard = rect(-5, -0.5, 10, 2.5)
            hilt = rect(-1.2, 2, 2.4, 5)
            for sh, col in ((hilt, P('brown')), (blade, metal), (guard, P('gold'))):
                cv.draw(transform(sh, cx + d * 4 * s, cy + 2 * s, s, s, rot), col, ow=0.9)
        cv.draw(poly([(cx - 7 * s, cy - 4 * s), (cx + 7 * s, cy - 4 * s), (cx + 6 * s, cy + 5 * s), (cx, cy + 9 * s),
                      (cx - 6 * s, cy + 5 * s)]), acc)
        cv.fill(poly([(cx - 1.5 * s, cy - 3 * s), (cx + 1.5 * s, cy - 3 * s), (cx + 1.5 * s, cy + 6 * s),
                      (cx - 1.5 * s, cy + 6 * s)]), P('white'), 0.9)
    elif kind == 'coins':
        for i, (dx, dy) in enumerate(((-6, 3), (6, 3), (0, 4), (-3, -1), (3, -1), (0, -5), (-7, -3), (7, -3))):
            if i < 4 + lv:
                cv.draw(ellipse(cx + dx * s, cy + dy * s, 4.2 * s, 2.6 * s), P('gold'), ow=0.9)
                cv.fill(ellipse(cx + dx * s, cy + dy * s - 0.5 * s, 2.4 * s, 1.2 * s), light(P('gold'), 0.5), 0.8)
        sparkle(cv, cx + 5 * s, cy - 8 * s, 3 * s)
    elif kind == 'totem':
        cv.draw(rect(cx - 1.5 * s, cy - 14 * s, 3 * s, 20 * s), P('wood'), ow=1.0)
        cv.draw(poly([(cx + 1.5 * s, cy - 14 * s), (cx + 12 * s, cy - 12 * s), (cx + 9 * s, cy - 8 * s),
                      (cx + 12 * s, cy - 4 * s), (cx + 1.5 * s, cy - 5 * s)]), acc, ow=1.0)
        cv.glow(cx, cy - 15 * s, 8 * s, glow, 0.6)
        cv.draw(star(cx, cy - 15 * s, 4.5 * s, 2 * s), P('yellow'), ow=0.9)
    elif kind == 'eye':
        cv.draw(ellipse(cx, cy - 4 * s, 10 * s, 7 * s), P('white'))
        cv.draw(circle(cx + 1 * s, cy - 4 * s, 4.5 * s), radial(light(acc, 0.3), dark(acc, 0.3), cx, cy - 6 * s, 6 * s), ow=1.0)
        cv.fill(circle(cx + 1 * s, cy - 4 * s, 2 * s), (0.1, 0.05, 0.1))
        cv.fill(circle(cx - 0.5 * s, cy - 6 * s, 1.2 * s), (1, 1, 1))
        cv.draw(poly([(cx - 6 * s, cy + 2 * s), (cx + 6 * s, cy + 2 * s), (cx + 4 * s, cy + 7 * s), (cx - 4 * s, cy + 7 * s)]), metal)
    elif kind == 'rocket':
        for d in ((-5, 0), (5, 0)) + (((0, -3),) if lv >= 2 else ()):
            x, y = cx + d[0] * s, cy + d[1] * s
            cv.draw(rrect(x - 2.5 * s, y - 10 * s, 5 * s, 14 * s, 2 * s), P('white'), ow=1.0)
            cv.draw(poly([(x - 2.5 * s, y - 9 * s), (x, y - 15 * s), (x + 2.5 * s, y - 9 * s)]), acc, ow=1.0)
        cv.draw(rrect(cx - 9 * s, cy + 2 * s, 18 * s, 6 * s, 2 * s), P('darkstone'))
    elif kind == 'gun':
        cv.draw(rrect(cx - 3 * s, cy - 4 * s, 7 * s, 10 * s, 2 * s), P('wood'))
        cv.draw(rect(cx - 1.6 * s, cy - 17 * s, 3.2 * s, 14 * s), metal, ow=1.0)
        cv.fill(rect(cx - 1.6 * s, cy - 10 * s, 3.2 * s, 1.5 * s), P('gold'))
    elif kind == 'spikes':
        for i, dx in enumerate((-8, -3, 2, 7, -5.5, 4.5)):
            h = 11 if i < 4 else 7
            x = cx + dx * s
            y0 = cy + (5 if i < 4 else 7) * s
            cv.draw(poly([(x - 2.2 * s, y0), (x, y0 - h * s), (x + 2.2 * s, y0)]), metal, ow=0.9)
        cv.fill(ellipse(cx, cy + 6 * s, 10 * s, 2.5 * s), P('red'), 0.0)
    elif kind == 'wall':
        cv.draw(rrect(cx - 8 * s, cy - 10 * s, 16 * s, 16 * s, 3 * s), P('stone'))
        sh = poly([(cx - 6 * s, cy - 9 * s), (cx + 6 * s, cy - 9 * s), (cx + 5.5 * s, cy), (cx, cy + 5 * s), (cx - 5.5 * s, cy)])
        cv.draw(sh, acc, ow=1.0)
        cv.fill(rect(cx - 1 * s, cy - 9 * s, 2 * s, 13 * s), P('gold'), 0.9, mode='atop')
    elif kind == 'drum':
        cv.draw(rrect(cx - 8 * s, cy - 8 * s, 16 * s, 12 * s, 3 * s), acc)
        cv.draw(ellipse(cx, cy - 8 * s, 8 * s, 3 * s), P('sand'), ow=1.0)
        for k in range(4):
            x = cx - 6 * s + k * 4 * s
            cv.fill(stroke([(x, cy - 6 * s), (x + 2 * s, cy + 3 * s)], 0.9), P('gold'))
        for d in (-1, 1):
            cv.draw(capsule(cx + d * 3 * s, cy - 9 * s, cx + d * 9 * s, cy - 17 * s, 1.8 * s), P('wood'), ow=0.8)
    elif kind == 'daggers':
        for d in (-1, 1):
            blade = poly([(-1.5, 0), (1.5, 0), (1.5, -9), (0, -12), (-1.5, -9)])
            for sh, col in ((rect(-1, 1.5, 2, 4), P('brown')), (blade, metal), (rect(-3.5, -0.5, 7, 2), P('gold'))):
                cv.draw(transform(sh, cx + d * 4 * s, cy + 1 * s, s, s, d * 30), col, ow=0.9)
        cv.draw(ellipse(cx, cy + 5 * s, 6 * s, 3 * s), acc, ow=1.0)
    elif kind == 'axe':
        cv.draw(capsule(cx, cy + 6 * s, cx, cy - 14 * s, 2.6 * s), P('wood'), ow=1.0)
        cv.draw(poly([(cx, cy - 14 * s), (cx + 9 * s, cy - 17 * s), (cx + 10 * s, cy - 4 * s), (cx, cy - 7 * s)]), metal)
        cv.draw(poly([(cx, cy - 14 * s), (cx - 8 * s, cy - 16 * s), (cx - 9 * s, cy - 5 * s), (cx, cy - 7 * s)]), metal)
    elif kind == 'hammer':
        cv.draw(rect(cx - 1.5 * s, cy - 8 * s, 3 * s, 16 * s), P('wood'), ow=1.0)
        cv.draw(rrect(cx - 9 * s, cy - 15 * s, 18 * s, 8 * s, 2 * s), metal)
        cv.fill(rect(cx - 2 * s, cy - 15 * s, 4 * s, 8 * s), acc, 0.8)
    elif kind == 'tornado':
        for i in range(5):
            w = (10 - i * 1.7) * s
            cv.draw(ellipse(cx + math.sin(i) * 2 * s, cy + 4 * s - i * 4 * s, w, 2.3 * s), light(acc, 0.15 * i), ow=0.9)
    elif kind == 'skull':
        cv.glow(cx, cy - 5 * s, 12 * s, th['glow'], 0.5)
        cv.draw(circle(cx, cy - 6 * s, 7.5 * s), P('white'))
        cv.draw(rrect(cx - 4.5 * s, cy - 1 * s, 9 * s, 6 * s, 2 * s), P('white'))
        for d in (-1, 1):
            cv.fill(ellipse(cx + d * 3 * s, cy - 6 * s, 2.2 * s, 2.6 * s), dark(acc, 0.5))
            cv.fill(circle(cx + d * 3 * s, cy - 6 * s, 0.9 * s), light(acc, 0.5))
        for k in (-2, 0, 2):
            cv.fill(rect(cx + k * s - 0.5, cy + 2 * s, 1.0, 3 * s), (0.2, 0.15, 0.2))
    elif kind == 'tree':
        cv.draw(rect(cx - 2 * s, cy - 4 * s, 4 * s, 10 * s), P('brown'), ow=1.0)
        for (dx, dy, r) in ((-5, -8, 6), (5, -8, 6), (0, -13, 7)):
            cv.draw(circle(cx + dx * s, cy + dy * s, r * s), acc)
        if lv >= 3:
            for (dx, dy) in ((-4, -11), (4, -7), (1, -16)):
                cv.draw(circle(cx + dx * s, cy + dy * s, 1.5 * s), P('red'), ow=0.7)
    elif kind == 'hourglass':
        cv.draw(rect(cx - 8 * s, cy - 16 * s, 16 * s, 3 * s), P('wood'), ow=1.0)
        cv.draw(rect(cx - 8 * s, cy + 3 * s, 16 * s, 3 * s), P('wood'), ow=1.0)
        gl = poly([(cx - 6 * s, cy - 13 * s), (cx + 6 * s, cy - 13 * s), (cx + 1 * s, cy - 5 * s), (cx + 6 * s, cy + 3 * s),
                   (cx - 6 * s, cy + 3 * s), (cx - 1 * s, cy - 5 * s)])
        cv.draw(gl, P('ice'), ow=1.0)
        cv.fill(poly([(cx - 4 * s, cy + 3 * s), (cx, cy - 2 * s), (cx + 4 * s, cy + 3 * s)]), P('sand'))
        cv.fill(poly([(cx - 4 * s, cy - 11 * s), (cx + 4 * s, cy - 11 * s), (cx, cy - 6 * s)]), P('sand'))


# ------------------------------------------------------------------ tower body
def tower(key, lv):
    th = theme_for(key)
    cv = Canvas(64, 64)
    acc, body, glow = th['acc'], th['body'], th['glow']
    cx = 32.0
    cv.shadow(cx, 56, 22 + lv * 0.6, 6)
    # platform
    pw = 20 + lv * 1.4
    plat = ellipse(cx, 53, pw, 6.5)
    cv.draw(plat, P('darkstone') if lv < 2 else P('stone'))
    if lv >= 2:
        for i in range(-3, 4):
            x = cx + i * pw / 3.6
            cv.fill(rect(x - 0.4, 50.5, 0.8, 5), (0.2, 0.2, 0.25), 0.35)
    # body (tapered)
    top = 30 - lv * 1.8
    bw, tw = 13 + lv * 0.9, 10.5 + lv * 0.8
    shape = poly([(cx - bw, 53), (cx - tw, top), (cx + tw, top), (cx + bw, 53)])
    wood = lv == 0 and th['body'] != P('white')
    mat = P('wood') if wood else body
    cv.draw(shape, linear(light(mat, 0.25), dark(mat, 0.3), cx - bw, 0, cx + bw, 0))
    # masonry / planks
    if wood:
        for i in range(-2, 3):
            x = cx + i * 4.5
            cv.fill(rect(x - 0.35, top + 1, 0.7, 52 - top), dark(mat, 0.4), 0.6)
    else:
        rows = int((53 - top) / 5)
        for r_ in range(rows):
            y = 52 - r_ * 5
            cv.fill(rect(cx - bw, y - 0.4, bw * 2, 0.8), dark(mat, 0.45), 0.45)
            off = 3.5 if r_ % 2 else 0
            for i in range(-3, 4):
                x = cx + i * 7 + off
                cv.fill(rect(x - 0.35, y - 5, 0.7, 5), dark(mat, 0.45), 0.4)
    # colour bands: more with level
    nb = [0, 1, 1, 2, 2, 3][lv]
    for b in range(nb):
        y = 46 - b * 8
        t = (y - top) / (53 - top)
        hw = tw + (bw - tw) * t
        band = poly([(cx - hw - 0.6, y), (cx + hw + 0.6, y), (cx + hw + 0.8, y + 3.2), (cx - hw - 0.8, y + 3.2)])
        bc = P('gold') if (lv >= 4 and b == 0) else acc
        cv.draw(band, bc, ow=0.9)
        if lv >= 4 and b == 0:
            gem(cv, cx, y + 1.6, 2.6, acc if acc != P('gold') else P('red'))
    # door / window
    if lv < 3:
        cv.draw(rrect(cx - 3, 45, 6, 8, 3), dark(P('wood'), 0.35), ow=1.0)
    else:
        cv.draw(rrect(cx - 3.5, 44, 7, 9, 3.5), dark(P('wood'), 0.35), ow=1.0)
        cv.draw(rrect(cx - 2, top + 5, 4, 6, 2), (0.15, 0.1, 0.2) if lv < 5 else light(glow, 0.3), ow=0.9)
    # parapet with merlons
    if lv >= 1:
        pw2 = tw + 2.5
        cv.draw(rect(cx - pw2, top - 3, pw2 * 2, 4.5), light(mat, 0.1) if not wood else mat)
        n = 4 if lv < 3 else 5
        step = pw2 * 2 / (n * 2 - 1)
        for i in range(n):
            x = cx - pw2 + i * 2 * step
            cv.draw(rect(x, top - 6.5, step, 4), light(mat, 0.1), ow=1.0)
        if lv >= 4:
            cv.fill(rect(cx - pw2, top - 0.5, pw2 * 2, 1.4), P('gold'))
    else:
        cv.draw(rect(cx - tw - 1.5, top - 2, (tw + 1.5) * 2, 3), dark(P('wood'), 0.1), ow=1.0)
    # banners
    if lv >= 3:
        for d in ((-1,) if lv == 3 else (-1, 1)):
            x = cx + d * (tw + 1.5)
            cv.draw(rect(x - 0.7, top - 17, 1.4, 12), P('brown'), ow=0.8)
            fl = poly([(x, top - 17), (x + d * 8, top - 15), (x + d * 5.5, top - 13), (x + d * 8, top - 11), (x, top - 11)])
            cv.draw(fl, acc, ow=0.9)
    # weapon on top
    s = 0.72 + lv * 0.07
    weapon(cv, th['weapon'], cx, top - 6, s, th, lv)
    # ultimate: crown, runes
    if lv == 5:
        for i in range(3):
            y = 36 + i * 6
            cv.fill(circle(cx - tw + 2.5, y, 1.1), light(glow, 0.5), 0.9)
            cv.fill(circle(cx + tw - 2.5, y, 1.1), light(glow, 0.5), 0.9)
        sparkle(cv, cx + 12, top - 18, 3.5)
        sparkle(cv, cx - 13, top - 12, 2.5)
    cv.silhouette(radius=0.8)
    if lv == 5:
        out = Canvas(64, 64)
        out.glow(cx, 36, 32, glow, 0.9)
        out.fill(ellipse(cx, 53, pw + 6, 9), radial(light(glow, 0.5), glow, cx, 53, pw + 6, 0.9, 0.0))
        out.paste(cv)
        for a in range(0, 360, 45):
            x = cx + math.cos(math.radians(a)) * 27
            y = 36 + math.sin(math.radians(a)) * 22
            sparkle(out, x, y, 2.5 if a % 90 else 3.5, light(glow, 0.7))
        cv = out
    return cv


def tower_icon(key):
    th = theme_for(key)
    cv = Canvas(64, 64)
    badge(cv, th['acc'], r=12)
    t = tower(key, 3).scaled(56, 56)
    cv.paste(t, 4, 5)
    return cv


def ultimate(key):
    th = theme_for(key)
    cv = Canvas(64, 64)
    round_badge(cv, dark(th['acc'], 0.35))
    # radiant burst
    for i in range(12):
        a = math.radians(i * 30)
        pts = [(32, 32), (32 + math.cos(a - 0.12) * 28, 32 + math.sin(a - 0.12) * 28),
               (32 + math.cos(a + 0.12) * 28, 32 + math.sin(a + 0.12) * 28)]
        cv.fill(poly(pts), th['glow'], 0.35, mode='atop')
    cv.glow(32, 34, 24, th['glow'], 0.8)
    weapon(cv, th['weapon'], 32, 42, 1.5, th, 5)
    sparkle(cv, 48, 16, 5)
    sparkle(cv, 15, 46, 3.5)
    cv.fill(ring(32, 32, 29.5, 27), (1.0, 0.85, 0.3), 1.0)
    return cv
