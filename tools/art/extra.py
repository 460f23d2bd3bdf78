"""Drops, map previews, room and wave-set pictures."""
import json
import os
import re

from raster import (Canvas, circle, ellipse, rrect, rect, poly, star, capsule, stroke, ring, radial, linear,
                    light, dark, mix, C, OUTLINE)
from style import P, badge, round_badge, sparkle, hash_colour
import symbols as S
import misc


def drop(name):
    low = name.lower()
    cv = Canvas(32, 32)
    cv.shadow(16, 27, 9, 2.6)
    if 'chest' in low or 'box' in low:
        S.box(cv, 16, 16, 0.75, P('wood'))
        S.coin(cv, 23, 9, 0.3, False)
    elif 'life' in low or 'heart' in low or 'pack' in low:
        S.heart(cv, 16, 15, 0.8)
    elif 'wood' in low:
        S.wood_log(cv, 16, 16, 0.85)
    elif 'food' in low:
        S.food(cv, 16, 15, 0.85)
    else:
        S.coin(cv, 16, 15, 0.85)
    sparkle(cv, 25, 6, 3.5)
    return cv


def map_thumb(name, assets):
    import tiles
    digits = re.findall(r'\d+', name)
    path = os.path.join(assets, 'DB', 'Maps', 'Map%02d.json' % int(digits[-1])) if digits else ''
    if not path or not os.path.exists(path):
        cv = Canvas(208, 120)
        badge(cv, P('grass'), r=10)
        return cv
    with open(path) as fh:
        m = json.load(fh)
    W, H = m['width'], m['height']
    k = 8
    sheet = tiles.terrain()
    small = []
    count = len(tiles.TERRAIN)
    for i in range(count):
        t = Canvas(32, 32)
        for y in range(32):
            for x in range(32):
                j = y * sheet.w + i * 32 + x
                q = y * 32 + x
                t.R[q], t.G[q], t.B[q], t.A[q] = sheet.R[j], sheet.G[j], sheet.B[j], sheet.A[j]
        small.append(t.scaled(k, k))
    cv = Canvas(W * k, H * k)
    first = m['tilesets'][0].get('firstgid', 1) if m.get('tilesets') else 1
    for layer in m['layers']:
        if layer.get('type') != 'tilelayer':
            continue
        data = layer['data']
        for idx, gid in enumerate(data):
            gid &= 0x0fffffff
            if gid <= 0:
                continue
            tid = gid - first
            if 0 <= tid < count:
                cv.paste(small[tid], (idx % W) * k, (idx // W) * k)
    for layer in m['layers']:
        if layer.get('type') == 'objectgroup' and layer.get('name', '').startswith('Road'):
            objs = layer.get('objects', [])

            def index(o):
                for p in o.get('properties', []):
                    if p.get('name') == 'index':
                        return p.get('value', 0)
                return 0
            pts = [(o['x'] * k / 32.0, o['y'] * k / 32.0) for o in sorted(objs, key=index)]
            if len(pts) >= 2:
                cv.fill(stroke(pts, 3.0), P('yellow'), 0.8)
                cv.draw(circle(pts[0][0], pts[0][1], 3), P('red'), ow=1.0)
                cv.draw(circle(pts[-1][0], pts[-1][1], 3), P('blue'), ow=1.0)
    frame = rrect(0.5, 0.5, cv.w - 1, cv.h - 1, 4) + [list(reversed(c)) for c in rrect(2, 2, cv.w - 4, cv.h - 4, 3)]
    cv.fill(frame, OUTLINE)
    return cv


ROOM_WORDS = [('tutorial', 'green', S.speech), ('training', 'teal', S.crosshair), ('bots', 'darkstone', S.gear),
              ('bot', 'darkstone', S.gear), ('friend', 'pink', S.heart), ('competitive', 'gold', S.crown_sym),
              ('casual', 'blue', S.sword), ('crystal', 'cyan', None), ('dragon', 'red', S.flame),
              ('frozen', 'ice', S.snowflake), ('goblin', 'lime', S.skull), ('sky', 'blue', S.wing),
              ('stone', 'stone', S.shield), ('endless', 'purple', S.hourglass), ('versus', 'orange', S.sword)]


def room(name, size=64):
    low = name.lower()
    col, sym = 'blue', S.sword
    for w, c, s in ROOM_WORDS:
        if w in low:
            col, sym = c, s
            break
    cv = Canvas(size, size)
    badge(cv, P(col), r=12)
    k = size / 48.0
    if sym is None:
        for (dx, h) in ((-8, 14), (0, 22), (8, 12)):
            x = size / 2 + dx * k
            cv.draw(poly([(x - 4 * k, size * 0.72), (x, size * 0.72 - h * k), (x + 4 * k, size * 0.72)]), P('cyan'), ow=1.1)
    else:
        sym(cv, size / 2, size / 2 - 2, 1.05 * k)
    if 'maze' in low or 'labyrinth' in low:
        cv.draw(rrect(size - 22, size - 22, 16, 16, 3), P('darkstone'), ow=1.2)
        cv.fill(stroke([(size - 19, size - 18), (size - 10, size - 18), (size - 10, size - 13), (size - 17, size - 13),
                        (size - 17, size - 9)], 1.6), P('yellow'))
    elif 'path' in low:
        cv.draw(rrect(size - 22, size - 22, 16, 16, 3), P('grass'), ow=1.2)
        cv.fill(stroke([(size - 20, size - 10), (size - 14, size - 16), (size - 8, size - 12)], 2.4), P('dirt'))
    return cv


def wave(name):
    low = name.lower()
    col = 'blue'
    for w, c, s in ROOM_WORDS:
        if w in low:
            col = c
            break
    cv = Canvas(48, 48)
    round_badge(cv, P(col))
    n = 3 if 'hard' in low else 1
    if 'endless' in low:
        S.hourglass(cv, 24, 25, 0.85)
    else:
        for i in range(n):
            S.skull(cv, 24 + (i - (n - 1) / 2.0) * 11, 25 + (3 if i != (n - 1) // 2 and n > 1 else 0), 0.75 if n == 1 else 0.55)
    if 'hard' in low:
        cv.fill(ring(24, 24, 22, 19.5), P('red'))
    return cv
