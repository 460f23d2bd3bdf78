"""Maps as Tiled JSON: Path maps 1-5 (a winding two-cell road with build
ground beside it) and Maze maps 51-58 (an open walled platform with an entry
and an exit). One tile = 32 px = 1 world unit; Tiled y grows downward,
world y = -pixel y / 32."""
from common import sprite, write_json

T = 32
GRASS, ROAD, BUILD, WATER, ROCK, TREE, FLOOR, WALL, GATE, PORTAL = 1, 2, 3, 4, 5, 6, 7, 8, 9, 10
TILE_NAMES = ["grass", "road", "build", "water", "rock", "tree", "floor", "wall", "gate", "portal"]


def tileset():
    sprite("Tiles/terrain")
    return {
        "firstgid": 1, "name": "terrain", "image": "../../Sprites/Tiles/terrain.png",
        "imagewidth": T * len(TILE_NAMES), "imageheight": T, "tilewidth": T, "tileheight": T,
        "tilecount": len(TILE_NAMES), "columns": len(TILE_NAMES), "margin": 0, "spacing": 0,
        "tiles": [{"id": i, "type": n} for i, n in enumerate(TILE_NAMES)],
    }


class Map:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.ground = [[GRASS] * w for _ in range(h)]
        self.deco = [[0] * w for _ in range(h)]
        self.colliders = []
        self.points = []
        self.next_id = 1

    def oid(self):
        i = self.next_id
        self.next_id += 1
        return i

    def rect(self, tag, x, y, w, h, name=""):
        self.colliders.append({"id": self.oid(), "name": name or tag, "type": tag, "x": x * T, "y": y * T,
                               "width": w * T, "height": h * T, "rotation": 0, "visible": True})

    def point(self, x, y, platform=False):
        p = {"id": self.oid(), "name": "WP%d" % len(self.points), "type": "Waypoint", "x": x * T, "y": y * T,
             "width": 0, "height": 0, "rotation": 0, "visible": True, "point": True,
             "properties": [{"name": "index", "type": "int", "value": len(self.points)}]}
        if platform:
            p["properties"].append({"name": "platform", "type": "bool", "value": True})
        self.points.append(p)

    def layer(self, lid, name, grid):
        return {"id": lid, "name": name, "type": "tilelayer", "width": self.w, "height": self.h, "x": 0, "y": 0,
                "opacity": 1, "visible": True, "data": [v for row in grid for v in row]}

    def objects(self, lid, name, objs):
        return {"id": lid, "name": name, "type": "objectgroup", "draworder": "index", "x": 0, "y": 0,
                "opacity": 1, "visible": True, "objects": objs}

    def save(self, file, map_id, map_type, name):
        plat = {"id": self.oid(), "name": "Platform", "type": "Platform", "x": 0, "y": 0, "width": self.w * T,
                "height": self.h * T, "rotation": 0, "visible": True}
        data = {
            "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
            "renderorder": "left-up", "width": self.w, "height": self.h, "tilewidth": T, "tileheight": T,
            "infinite": False, "nextlayerid": 6, "nextobjectid": self.next_id,
            "properties": [
                {"name": "mapID", "type": "int", "value": map_id},
                {"name": "mapType", "type": "string", "value": map_type},
                {"name": "mapName", "type": "string", "value": name},
                {"name": "dimension", "type": "string", "value": "%d,%d" % (self.w, self.h)},
                {"name": "firstPos", "type": "string", "value": "0,0"},
                {"name": "gridSize", "type": "int", "value": 1},
                {"name": "disabled", "type": "bool", "value": False},
                {"name": "mapIcon", "type": "string", "value": sprite("Maps/map_%02d" % map_id)},
            ],
            "layers": [
                self.layer(1, "Ground", self.ground),
                self.layer(2, "Tower", self.deco),
                self.objects(3, "Road1", self.points),
                self.objects(4, "Platform", [plat]),
                self.objects(5, "Colliders", self.colliders),
            ],
            "tilesets": [tileset()],
        }
        write_json("DB/Maps/" + file, data)
        return "DB/Maps/" + file


# ------------------------------------------------------------------ Path maps

def edge_cells(end, near, w, h):
    """The two road cells on the board edge crossed by the segment from `end`
    (just outside the board) to `near`."""
    (x, y), (nx, ny) = end, near
    if y == ny:  # across a left or right edge
        ex = 0 if x < 0 else w - 1
        return [(ex, y - 1), (ex, y)]
    ey = 0 if y < 0 else h - 1
    return [(x - 1, ey), (x, ey)]


def path_map(map_id, name, w, h, line, lakes=(), trees=(), keep_free=()):
    """line: road centre points in tile-corner coordinates; the road covers the
    two cells on each side of every segment."""
    m = Map(w, h)
    road = set()
    for (x1, y1), (x2, y2) in zip(line, line[1:]):
        for x in range(min(x1, x2) - 1, max(x1, x2) + 1):
            for y in range(min(y1, y2) - 1, max(y1, y2) + 1):
                if 0 <= x < w and 0 <= y < h:
                    road.add((x, y))
    for c in keep_free:
        assert c not in road, (map_id, c)
    blocked = set(road)
    for lx, ly, lw, lh in lakes:
        for x in range(lx, lx + lw):
            for y in range(ly, ly + lh):
                assert (x, y) not in road, (map_id, x, y)
                m.ground[y][x] = WATER
                blocked.add((x, y))
        m.rect("Obstacle", lx, ly, lw, lh, "Lake")
    for tx, ty in trees:
        assert (tx, ty) not in road and (tx, ty) not in keep_free, (map_id, tx, ty)
        m.deco[ty][tx] = TREE if (tx + ty) % 3 else ROCK
        blocked.add((tx, ty))
        m.rect("Obstacle", tx, ty, 1, 1, "Tree" if (tx + ty) % 3 else "Rock")
    for y in range(h):
        for x in range(w):
            if (x, y) in road:
                m.ground[y][x] = ROAD
            elif (x, y) not in blocked:
                m.ground[y][x] = BUILD
    # the road's cells on the board edge where creeps come in and where they leave
    for end, near, tile in ((line[0], line[1], GATE), (line[-1], line[-2], PORTAL)):
        for c in edge_cells(end, near, w, h):
            assert c in road, (map_id, c)
            m.ground[c[1]][c[0]] = tile
    m.rect("Grid", 0, 0, w, h, "BuildGround")
    for (x1, y1), (x2, y2) in zip(line, line[1:]):
        x0, y0 = max(0, min(x1, x2) - 1), max(0, min(y1, y2) - 1)
        xe, ye = min(w, max(x1, x2) + 1), min(h, max(y1, y2) + 1)
        m.rect("Path", x0, y0, xe - x0, ye - y0, "Road")
    # spawn and end lie just outside the board edge so creeps walk in and out
    for x, y in line:
        m.point(x, y)
    return m.save("Map%02d" % map_id, map_id, "Path", name)


def build_path_maps():
    out = []
    # tutorial map: the scripted towers stand on cells (4,1), (7,3), (5,7) and (2,3)
    out.append(path_map(1, "Green Meadow", 26, 15,
                        [(-1, 5), (8, 5), (8, 11), (14, 11), (14, 3), (20, 3), (20, 12), (27, 12)],
                        lakes=[(22, 1, 3, 3)], trees=[(0, 0), (1, 13), (11, 14), (17, 7), (24, 8), (12, 0)],
                        keep_free=[(4, 1), (7, 3), (5, 7), (2, 3)]))
    out.append(path_map(2, "Twin Rivers", 28, 16,
                        [(3, -1), (3, 6), (10, 6), (10, 2), (17, 2), (17, 13), (24, 13), (24, 5), (29, 5)],
                        lakes=[(6, 9, 3, 4), (20, 7, 2, 4)], trees=[(0, 15), (13, 8), (27, 0), (26, 15), (13, 14)]))
    out.append(path_map(3, "Goblin Gorge", 28, 17,
                        [(-1, 2), (24, 2), (24, 7), (4, 7), (4, 12), (24, 12), (24, 15), (29, 15)],
                        lakes=[(26, 4, 2, 3)], trees=[(0, 5), (1, 15), (10, 15), (15, 9), (27, 9)]))
    out.append(path_map(4, "Frozen Pass", 30, 16,
                        [(15, -1), (15, 3), (5, 3), (5, 13), (11, 13), (11, 7), (19, 7), (19, 13), (25, 13),
                         (25, 3), (31, 3)],
                        lakes=[(0, 0, 3, 2), (27, 8, 3, 3)], trees=[(8, 10), (22, 10), (14, 15), (1, 8)]))
    out.append(path_map(5, "Dragon's Lair", 30, 18,
                        [(-1, 15), (6, 15), (6, 3), (12, 3), (12, 15), (18, 15), (18, 3), (24, 3), (24, 15),
                         (28, 15), (28, 8), (31, 8)],
                        lakes=[(8, 7, 2, 4), (20, 7, 2, 4)], trees=[(0, 0), (15, 8), (29, 0), (3, 9), (27, 3)]))
    return out


# ------------------------------------------------------------------ Maze maps

def maze_map(map_id, name, w, h, entry, exit_, rocks=(), water=()):
    """An open floor ringed by walls, with a one-cell gap for the entry and the
    exit. entry/exit: (x, y) wall cells that become the gaps."""
    assert w * h <= 1000, (map_id, w * h)
    m = Map(w, h)
    for y in range(h):
        for x in range(w):
            edge = x in (0, w - 1) or y in (0, h - 1)
            m.ground[y][x] = {entry: GATE, exit_: PORTAL}.get((x, y), FLOOR)
            if edge and (x, y) not in (entry, exit_):
                m.deco[y][x] = WALL
    # walls as four colliders, split around the gaps
    gaps = {entry, exit_}

    def wall_run(cells):
        run = []
        for c in cells + [None]:
            if c is None or c in gaps:
                if run:
                    xs = [p[0] for p in run]
                    ys = [p[1] for p in run]
                    m.rect("Obstacle", min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, "Wall")
                run = []
            else:
                run.append(c)
    wall_run([(x, 0) for x in range(w)])
    wall_run([(x, h - 1) for x in range(w)])
    wall_run([(0, y) for y in range(1, h - 1)])
    wall_run([(w - 1, y) for y in range(1, h - 1)])
    for rx, ry, rw, rh in rocks:
        for x in range(rx, rx + rw):
            for y in range(ry, ry + rh):
                m.deco[y][x] = ROCK
        m.rect("Obstacle", rx, ry, rw, rh, "Rock")
    for rx, ry, rw, rh in water:
        for x in range(rx, rx + rw):
            for y in range(ry, ry + rh):
                m.ground[y][x] = WATER
        m.rect("Obstacle", rx, ry, rw, rh, "Pond")
    m.rect("Grid", 1, 1, w - 2, h - 2, "Floor")

    def outside(c):
        x, y = c
        if x == 0:
            return (-1.5, y + 0.5)
        if x == w - 1:
            return (w + 1.5, y + 0.5)
        if y == 0:
            return (x + 0.5, -1.5)
        return (x + 0.5, h + 1.5)
    # the platform waypoint: the free floor cell nearest to the centre
    solid = {(x, y) for rx, ry, rw, rh in list(rocks) + list(water)
             for x in range(rx, rx + rw) for y in range(ry, ry + rh)}
    free = [(x, y) for x in range(1, w - 1) for y in range(1, h - 1) if (x, y) not in solid]
    cx, cy = min(free, key=lambda c: (c[0] + 0.5 - w / 2) ** 2 + (c[1] + 0.5 - h / 2) ** 2)
    m.point(*outside(entry))
    m.point(cx + 0.5, cy + 0.5, platform=True)
    m.point(*outside(exit_))
    return m.save("Map%02d" % map_id, map_id, "Maze", name)


def build_maze_maps():
    return [
        maze_map(51, "Training Yard", 24, 20, (0, 10), (23, 10), rocks=[(11, 9, 2, 2)]),
        maze_map(52, "Stone Court", 28, 24, (0, 4), (27, 19), rocks=[(8, 8, 2, 2), (18, 14, 2, 2)]),
        maze_map(53, "Stone Labyrinth", 30, 30, (15, 0), (14, 29), rocks=[(6, 6, 3, 3), (21, 6, 3, 3),
                                                                        (6, 21, 3, 3), (21, 21, 3, 3)]),
        maze_map(54, "Sunken Garden", 32, 28, (0, 14), (31, 13), water=[(14, 11, 4, 5)],
                 rocks=[(5, 4, 2, 2), (25, 22, 2, 2)]),
        maze_map(55, "Crystal Caverns", 26, 36, (13, 0), (12, 35), rocks=[(4, 9, 2, 2), (20, 9, 2, 2),
                                                                          (12, 17, 2, 2), (4, 26, 2, 2),
                                                                          (20, 26, 2, 2)]),
        maze_map(56, "Desert Ruins", 34, 26, (0, 2), (0, 23), rocks=[(10, 1, 2, 16), (22, 9, 2, 16)]),
        maze_map(57, "Sky Fortress", 30, 32, (0, 16), (29, 15), water=[(7, 7, 3, 3), (20, 22, 3, 3)],
                 rocks=[(14, 3, 2, 4), (14, 25, 2, 4)]),
        maze_map(58, "Great Hall", 36, 26, (18, 0), (17, 25), rocks=[(8, 6, 4, 2), (24, 6, 4, 2),
                                                                     (8, 18, 4, 2), (24, 18, 4, 2)]),
    ]


def build():
    return build_path_maps() + build_maze_maps()
