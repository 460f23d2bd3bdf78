"""Map tileset (32x32 tiles, 8 columns) with its index description and a Tiled tileset."""
import json
import math
import random

from raster import (Canvas, circle, ellipse, rrect, rect, poly, star, capsule, stroke, ring, radial, linear,
                    light, dark, mix, C, OUTLINE, arc_band)
from style import P, sparkle

T = 32
COLS = 8

# name, kind, walkable (creeps), buildable (towers)
ROADS = {  # connections N E S W
    'road_h': 'EW', 'road_v': 'NS', 'road_ne': 'NE', 'road_es': 'ES', 'road_sw': 'SW', 'road_wn': 'WN',
    'road_cross': 'NESW', 'road_t_n': 'EWN', 'road_t_e': 'NSE', 'road_t_s': 'EWS', 'road_t_w': 'NSW',
    'road_end_n': 'N', 'road_end_e': 'E', 'road_end_s': 'S', 'road_end_w': 'W',
}
TILES = (
    [('grass_0', 'grass'), ('grass_1', 'grass'), ('grass_2', 'grass'), ('grass_3', 'grass')] +
    [(n, 'road') for n in ROADS] +
    [('dirt', 'dirt'), ('stone_platform', 'platform'), ('build_cell', 'platform'), ('water', 'water'),
     ('sand', 'sand'), ('tree', 'obstacle'), ('pine', 'obstacle'), ('rock', 'obstacle'), ('bush', 'obstacle'),
     ('flowers', 'decoration'), ('mushrooms', 'decoration'), ('stump', 'obstacle'), ('water_edge_n', 'water'),
     ('bridge_h', 'road'), ('bridge_v', 'road'), ('tall_grass', 'decoration'), ('crystal_rock', 'obstacle')]
)


def grass(cv, seed, variant):
    rnd = random.Random(seed)
    base = [P('grass'), light(P('grass'), 0.06), dark(P('grass'), 0.06), mix(P('grass'), P('lime'), 0.25)][variant % 4]
    cv.fill(rect(0, 0, T, T), base)
    n = [6, 10, 14, 8][variant % 4]
    for i in range(n):
        x, y = rnd.uniform(3, 29), rnd.uniform(4, 29)
        c = dark(base, 0.18) if i % 2 else light(base, 0.15)
        cv.fill(stroke([(x - 1.5, y), (x - 0.5, y - 3), (x, y), (x + 0.6, y - 3.5), (x + 1.5, y)], 0.9), c, 0.9)
    if variant == 1:
        for i in range(3):
            x, y = rnd.uniform(5, 27), rnd.uniform(5, 27)
            cv.fill(circle(x, y, 1.3), P('white') if i % 2 else P('yellow'))


def road(cv, conn):
    w = 22.0
    a = (T - w) / 2
    sh = rect(a, a, w, w)
    if 'N' in conn:
        sh += rect(a, -1, w, a + 2)
    if 'S' in conn:
        sh += rect(a, a + w - 1, w, a + 2)
    if 'E' in conn:
        sh += rect(a + w - 1, a, a + 2, w)
    if 'W' in conn:
        sh += rect(-1, a, a + 2, w)
    if len(conn) == 1:
        sh = rrect(a, a, w, w, 8)
        d = {'N': rect(a, -1, w, T / 2), 'S': rect(a, T / 2, w, T / 2 + 1), 'E': rect(T / 2, a, T / 2 + 1, w),
             'W': rect(-1, a, T / 2 + 1, w)}[conn]
        sh += d
    from raster import offset
    cv.fill(offset(sh, 1.5), dark(P('dirt'), 0.45))
    cv.fill(sh, P('dirt'))
    rnd = random.Random(hash(conn) & 0xffff)
    for i in range(7):
        x, y = rnd.uniform(a + 3, a + w - 3), rnd.uniform(a + 3, a + w - 3)
        cv.fill(ellipse(x, y, 1.6, 1.0), dark(P('dirt'), 0.2), 0.8)
        cv.fill(ellipse(x - 0.3, y - 0.4, 0.8, 0.5), light(P('dirt'), 0.3), 0.8)


def tile(name, idx):
    cv = Canvas(T, T)
    kind = dict(TILES)[name]
    if name.startswith('grass_'):
        grass(cv, idx, int(name[-1]))
        return cv
    if kind == 'road' and name in ROADS:
        grass(cv, idx, 0)
        road(cv, ROADS[name])
        return cv
    if name == 'dirt':
        cv.fill(rect(0, 0, T, T), P('dirt'))
        rnd = random.Random(5)
        for i in range(10):
            x, y = rnd.uniform(3, 29), rnd.uniform(3, 29)
            cv.fill(ellipse(x, y, 1.8, 1.1), dark(P('dirt'), 0.2), 0.8)
        return cv
    if name == 'sand':
        cv.fill(rect(0, 0, T, T), P('sand'))
        for i in range(4):
            cv.fill(stroke([(4 + i * 7, 10 + i * 5), (8 + i * 7, 9 + i * 5), (11 + i * 7, 10 + i * 5)], 0.8),
                    dark(P('sand'), 0.2))
        return cv
    if name in ('stone_platform', 'build_cell'):
        cv.fill(rect(0, 0, T, T), P('darkstone'))
        for (x, y, w, h) in ((1, 1, 14, 14), (17, 1, 14, 14), (1, 17, 14, 14), (17, 17, 14, 14)):
            cv.fill(rrect(x, y, w, h, 2), linear(light(P('stone'), 0.15), dark(P('stone'), 0.1), 0, y, 0, y + h))
        if name == 'build_cell':
            cv.fill(rect(0, 0, T, 1) + rect(0, 0, 1, T), (1, 1, 1), 0.45)
            cv.fill(rect(0, T - 1, T, 1) + rect(T - 1, 0, 1, T), OUTLINE, 0.45)
            for (x, y) in ((3, 3), (29, 3), (3, 29), (29, 29)):
                cv.fill(circle(x, y, 1.2), P('yellow'), 0.8)
        return cv
    if name in ('water', 'water_edge_n'):
        cv.fill(rect(0, 0, T, T), P('water'))
        for (x, y) in ((6, 8), (20, 14), (10, 24), (25, 27)):
            cv.fill(stroke([(x - 3, y), (x, y - 1.5), (x + 3, y)], 1.0), light(P('water'), 0.4), 0.9)
        if name == 'water_edge_n':
            cv.fill(rect(0, 0, T, 9), P('grass'))
            cv.fill(poly([(0, 8)] + [(x, 9 + math.sin(x / 4.0) * 1.2) for x in range(0, 33, 2)] + [(32, 11), (0, 11)]),
                    P('sand'))
        return cv
    if name in ('bridge_h', 'bridge_v'):
        cv.fill(rect(0, 0, T, T), P('water'))
        sh = []
        for i in range(5):
            p = 1 + i * 6.1
            sh.append(rect(p, 3, 5.4, 26) if name == 'bridge_h' else rect(3, p, 26, 5.4))
        for s_ in sh:
            cv.draw(s_, P('wood'), ow=0.8)
        return cv
    # obstacles and decorations on grass
    grass(cv, idx, 2 if kind == 'obstacle' else 0)
    if name == 'tree':
        cv.shadow(16, 27, 10, 3.5)
        cv.draw(rect(14, 18, 4, 10), P('brown'), ow=1.0)
        for (x, y, r) in ((10, 15, 7), (22, 15, 7), (16, 9, 8)):
            cv.draw(circle(x, y, r), P('green'), ow=1.0)
        cv.fill(circle(13, 8, 2.5), (1, 1, 1), 0.25)
    elif name == 'pine':
        cv.shadow(16, 28, 8, 3)
        cv.draw(rect(14.5, 22, 3, 7), P('brown'), ow=1.0)
        for i in range(3):
            y = 6 + i * 6
            cv.draw(poly([(16, y - 5), (24 - i * -1.5, y + 9), (8 + i * -1.5, y + 9)]), dark(P('green'), 0.15), ow=1.0)
    elif name == 'rock':
        cv.shadow(16, 26, 11, 3)
        cv.draw(poly([(5, 25), (8, 13), (15, 7), (24, 10), (28, 24)]), P('stone'), ow=1.2)
        cv.fill(poly([(8, 13), (15, 7), (17, 14)]), (1, 1, 1), 0.3)
    elif name == 'crystal_rock':
        cv.shadow(16, 26, 11, 3)
        cv.draw(poly([(5, 26), (8, 17), (25, 16), (28, 26)]), P('darkstone'), ow=1.2)
        for (x, h) in ((12, 14), (18, 18), (23, 10)):
            cv.draw(poly([(x - 3, 19), (x, 19 - h), (x + 3, 19)]), P('cyan'), ow=1.0)
    elif name == 'bush':
        cv.shadow(16, 25, 11, 3)
        for (x, y, r) in ((10, 19, 6), (22, 19, 6), (16, 14, 7)):
            cv.draw(circle(x, y, r), light(P('green'), 0.1), ow=1.0)
        for (x, y) in ((11, 16), (20, 13), (22, 20)):
            cv.fill(circle(x, y, 1.5), P('red'))
    elif name == 'flowers':
        for (x, y, c) in ((8, 9, 'pink'), (22, 7, 'yellow'), (14, 20, 'white'), (25, 22, 'purple'), (6, 25, 'yellow')):
            cv.fill(capsule(x, y, x, y + 5, 1), dark(P('green'), 0.2))
            for a in range(0, 360, 72):
                cv.fill(circle(x + math.cos(math.radians(a)) * 2, y + math.sin(math.radians(a)) * 2, 1.5), P(c))
            cv.fill(circle(x, y, 1.1), P('orange'))
    elif name == 'mushrooms':
        for (x, y, s) in ((10, 20, 1.0), (20, 14, 0.8), (22, 24, 0.7)):
            cv.draw(rect(x - 1.5 * s, y, 3 * s, 5 * s), P('white'), ow=0.8)
            cv.draw(poly(__import__('raster').arc_pts(x, y + 1, 5 * s, 180, 360, 10)), P('red'), ow=0.9)
            cv.fill(circle(x - 1.5 * s, y - 2 * s, 1 * s), (1, 1, 1))
    elif name == 'stump':
        cv.shadow(16, 24, 10, 3)
        cv.draw(rect(9, 14, 14, 10), P('brown'), ow=1.1)
        cv.draw(ellipse(16, 14, 7, 3.5), P('sand'), ow=1.0)
        cv.fill(ring(16, 14, 3.5, 2.5), P('wood'))
    elif name == 'tall_grass':
        for i in range(9):
            x = 4 + i * 3
            cv.fill(stroke([(x, 27), (x + (i % 3 - 1) * 2, 14 + (i % 4) * 2)], 1.4), dark(P('grass'), 0.25 + (i % 2) * 0.1))
    return cv


def tileset():
    rows = (len(TILES) + COLS - 1) // COLS
    sheet = Canvas(COLS * T, rows * T)
    for i, (name, kind) in enumerate(TILES):
        sheet.paste(tile(name, i), (i % COLS) * T, (i // COLS) * T)
    return sheet


def description():
    rows = (len(TILES) + COLS - 1) // COLS
    tiles = []
    for i, (name, kind) in enumerate(TILES):
        tiles.append({'id': i, 'name': name, 'kind': kind,
                      'walkable': kind in ('grass', 'road', 'dirt', 'sand', 'decoration', 'platform'),
                      'buildable': kind in ('grass', 'dirt', 'sand', 'platform', 'decoration'),
                      'road': ROADS.get(name, '')})
    desc = {'image': 'tileset.png', 'tileWidth': T, 'tileHeight': T, 'columns': COLS, 'tileCount': len(TILES),
            'imageWidth': COLS * T, 'imageHeight': rows * T,
            'note': 'road letters list the sides a road tile connects to (N E S W); ids start at 0 '
                    '(in a Tiled map add the tileset firstgid)',
            'tiles': tiles, 'byName': {t['name']: t['id'] for t in tiles}}
    tsj = {'type': 'tileset', 'version': '1.10', 'tiledversion': '1.10.2', 'name': 'terrain',
           'image': 'tileset.png', 'imagewidth': COLS * T, 'imageheight': rows * T, 'tilewidth': T, 'tileheight': T,
           'tilecount': len(TILES), 'columns': COLS, 'margin': 0, 'spacing': 0,
           'tiles': [{'id': t['id'], 'type': t['kind'],
                      'properties': [{'name': 'name', 'type': 'string', 'value': t['name']},
                                     {'name': 'walkable', 'type': 'bool', 'value': t['walkable']},
                                     {'name': 'buildable', 'type': 'bool', 'value': t['buildable']}]}
                     for t in tiles]}
    return desc, tsj


TERRAIN = ['grass', 'road', 'build', 'water', 'rock', 'tree', 'floor', 'wall', 'gate', 'portal']


def gate():
    """Where creeps come in: a green-lit pit under an iron grate in a stone frame, lamps at the corners."""
    cv = Canvas(T, T)
    cv.fill(rect(0, 0, T, T), dark(P('darkstone'), 0.1))
    cv.draw(rrect(1.5, 1.5, 29, 29, 5), linear(light(P('stone'), 0.1), dark(P('darkstone'), 0.1), 0, 1, 0, 31), ow=1.2)
    cv.fill(rrect(6, 6, 20, 20, 3), radial(light(P('lime'), 0.1), mix(P('green'), P('black'), 0.7), 16, 16, 14))
    bars = []
    for k in range(4):
        v = 8.5 + k * 5
        bars.append(rect(v - 0.9, 6, 1.8, 20))
        bars.append(rect(6, v - 0.9, 20, 1.8))
    for b in bars:
        cv.fill(b, dark(P('iron'), 0.15))
    for k in range(4):
        v = 8.5 + k * 5
        cv.fill(rect(v - 0.9, 6, 0.7, 20), light(P('iron'), 0.3), 0.7)
    for (x, y) in ((5, 5), (27, 5), (5, 27), (27, 27)):
        cv.draw(circle(x, y, 2.6), P('lime'), ow=0.8)
        cv.fill(circle(x - 0.6, y - 0.7, 1.0), (1, 1, 1), 0.6)
    return cv


def portal():
    """Where creeps leave: a violet swirl in a ring of stone."""
    cv = Canvas(T, T)
    cv.fill(rect(0, 0, T, T), dark(P('darkstone'), 0.1))
    cv.draw(circle(16, 16, 14.5), linear(light(P('stone'), 0.1), dark(P('darkstone'), 0.1), 0, 1, 0, 31), ow=1.2)
    cv.fill(circle(16, 16, 11.5), radial(light(P('purple'), 0.35), dark(P('navy'), 0.35), 16, 16, 12))
    for k in range(3):
        a0 = k * 120.0
        cv.fill(arc_band(16, 16, 10.5 - k * 0.5, 8.6 - k * 0.5, a0, a0 + 95), light(P('pink'), 0.25), 0.75)
        cv.fill(arc_band(16, 16, 6.8, 5.4, a0 + 40, a0 + 120), light(P('purple'), 0.5), 0.8)
    cv.fill(circle(16, 16, 2.6), (1, 1, 1), 0.85)
    sparkle(cv, 10, 10, 2.6)
    sparkle(cv, 22.5, 21, 2.0)
    return cv


def terrain():
    """One row of ten tiles in the order the maps use: grass, road, build ground, water, rock, tree,
    maze floor, wall, the creeps' entry gate and their exit portal (map gids 1..10)."""
    sheet = Canvas(len(TERRAIN) * T, T)
    for i, n in enumerate(TERRAIN):
        cv = Canvas(T, T)
        if n == 'gate':
            cv = gate()
        elif n == 'portal':
            cv = portal()
        elif n == 'grass':
            cv = tile('grass_0', 0)
        elif n == 'road':
            cv = tile('dirt', 0)
        elif n == 'build':
            cv = tile('build_cell', 0)
        elif n == 'water':
            cv = tile('water', 0)
        elif n == 'rock':
            cv = tile('rock', 0)
        elif n == 'tree':
            cv = tile('tree', 0)
        elif n == 'floor':
            cv = tile('stone_platform', 0)
        else:
            cv.fill(rect(0, 0, T, T), dark(P('darkstone'), 0.2))
            for r_ in range(4):
                off = 0 if r_ % 2 == 0 else 8
                for k in range(-1, 3):
                    x = off + k * 16
                    cv.fill(rrect(x + 1, r_ * 8 + 1, 14, 6.5, 1.5),
                            linear(light(P('stone'), 0.1), dark(P('stone'), 0.15), 0, r_ * 8, 0, r_ * 8 + 8))
        sheet.paste(cv, i * T, 0)
    return sheet


def terrain_tsj():
    return {'type': 'tileset', 'version': '1.10', 'tiledversion': '1.10.2', 'name': 'terrain',
            'image': 'terrain.png', 'imagewidth': len(TERRAIN) * T, 'imageheight': T, 'tilewidth': T,
            'tileheight': T, 'tilecount': len(TERRAIN), 'columns': len(TERRAIN), 'margin': 0, 'spacing': 0,
            'tiles': [{'id': i, 'type': n} for i, n in enumerate(TERRAIN)]}
