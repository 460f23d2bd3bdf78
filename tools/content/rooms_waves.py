"""Rooms (ScriptableRoom) and wave packs (WaveData)."""
from common import sprite, write_json


def level(game_level, wave_id, short="", towers=4, lifes=35, gold=100, food=25, wood=20, income=10,
          income_time=10.0, reward=1.0, cost=1.0, income_on=True):
    return {"gameLevel": game_level, "matchShortCode": short, "waveID": wave_id, "maxTowers": towers,
            "maxLifes": lifes, "startGold": gold, "startFood": food, "startWood": wood, "startIncome": income,
            "incomeTime": income_time, "rewardFactor": reward, "towerCostFactor": cost, "incomeEnabled": income_on}


def room(pid, name, key, map_id, network, mode, td, levels):
    return {"prefabID": pid, "roomDefaultName": name, "roomSprite": sprite("Rooms/" + key), "disabled": False,
            "mapID": map_id, "maxPlayers": 2 if network != "Singleplayer" else 1, "gameNetwork": network,
            "gameMode": mode, "tdType": td, "gameCategory": "Solo", "levels": levels}


def challenge_levels(pack, hard_pack, endless_pack, six=False):
    out = [
        level("Easy", pack, towers=5, lifes=40, gold=150, reward=1.2, cost=1.0, income=12),
        level("Normal", pack, towers=5, lifes=30, gold=120, reward=1.0, cost=1.0),
        level("Hard", hard_pack, towers=4, lifes=20, gold=110, reward=1.0, cost=1.5),
        level("Insane", hard_pack, towers=4, lifes=10, gold=100, reward=0.8, cost=1.5, income=8),
    ]
    if six:
        out.append(level("Endless", endless_pack, towers=5, lifes=25, gold=120))
        out.append(level("Sandbox", pack, towers=6, lifes=100, gold=20000, food=60, wood=60, income=500,
                         cost=0.5, reward=1.5))
    return out


ROOMS = [
    room(1, "Friend Match - Path", "friend_path", 1, "Multiplayer", "Casual", "Path",
         [level("Normal", 1, "path_friend", towers=5)]),
    room(2, "Friend Match - Maze", "friend_maze", 51, "Multiplayer", "Casual", "Maze",
         [level("Normal", 2, "maze_friend", towers=5)]),
    room(3, "Casual - Path", "casual_path", 2, "Multiplayer", "Casual", "Path",
         [level("Normal", 1, "casual_path", towers=5)]),
    room(4, "Casual - Maze", "casual_maze", 52, "Multiplayer", "Casual", "Maze",
         [level("Normal", 2, "casual_maze", towers=5)]),
    room(5, "Training - Path", "training_path", 1, "Singleplayer", "Training", "Path",
         [level("Easy", 3, towers=6, lifes=50, gold=300, income=20),
          level("Normal", 3, towers=5, lifes=35, gold=150),
          level("Sandbox", 3, towers=8, lifes=500, gold=50000, food=80, wood=100, income=1000, cost=0.5)]),
    room(6, "Training - Maze", "training_maze", 51, "Singleplayer", "Training", "Maze",
         [level("Easy", 7, towers=6, lifes=50, gold=300, income=20),
          level("Normal", 7, towers=5, lifes=35, gold=150),
          level("Sandbox", 7, towers=8, lifes=500, gold=50000, food=80, wood=100, income=1000, cost=0.5)]),
    room(7, "Tutorial", "tutorial", 1, "Fake", "Tutorial", "Path",
         [level("Easy", 4, towers=5, lifes=100, gold=200, income=20)]),
    room(8, "Play with Bots", "bots", 1, "Fake", "Fake", "Path",
         [level("Easy", 5, towers=5, lifes=40, gold=120),
          level("Normal", 5, towers=5, lifes=35, gold=100),
          level("Hard", 5, towers=5, lifes=30, gold=100),
          level("Insane", 5, towers=5, lifes=25, gold=100)]),
    room(9, "Goblin Gorge", "goblin_gorge", 3, "Singleplayer", "Challenge", "Path",
         challenge_levels(11, 21, 30, six=True)),
    room(10, "Frozen Pass", "frozen_pass", 4, "Singleplayer", "Challenge", "Path", challenge_levels(12, 22, 30)),
    room(11, "Dragon's Lair", "dragons_lair", 5, "Singleplayer", "Challenge", "Path",
         challenge_levels(13, 23, 30, six=True)),
    room(12, "Stone Labyrinth", "stone_labyrinth", 53, "Singleplayer", "Challenge", "Maze",
         challenge_levels(14, 24, 31, six=True)),
    room(13, "Crystal Caverns", "crystal_caverns", 55, "Singleplayer", "Challenge", "Maze",
         challenge_levels(15, 25, 31)),
    room(14, "Sky Fortress", "sky_fortress", 57, "Singleplayer", "Challenge", "Maze",
         challenge_levels(16, 26, 31, six=True)),
    room(18, "Competitive - Path", "competitive_path", 1, "Multiplayer", "Competitive", "Path",
         [level("Normal", 1, "competitive_path", towers=5)]),
    room(19, "Competitive - Maze", "competitive_maze", 51, "Multiplayer", "Competitive", "Maze",
         [level("Normal", 2, "competitive_maze", towers=5)]),
]

# ------------------------------------------------------------------ waves

CREEP_NAMES = {1: "Goblins", 2: "Orcs", 3: "Wolves", 4: "Shamans", 5: "Bats", 6: "Trolls", 7: "Priests",
               8: "Slimes", 9: "Ghosts", 10: "Golems", 11: "Dragon", 12: "Lich King"}
# the creep kinds that join the waves, with the first wave (1-based) they appear in
ROSTER = [(1, 1), (3, 2), (2, 3), (5, 4), (8, 6), (4, 7), (6, 9), (7, 11), (9, 13), (10, 16)]


def group(creep, lvl, qty, spawn, nxt):
    return {"name": "%d x %s L%d" % (qty, CREEP_NAMES[creep], lvl), "road": "Road1", "creepID": creep,
            "creepLevel": lvl, "spawnInterval": spawn, "intervalNextGroup": nxt, "creepQuantity": qty,
            "totalTime": round(qty * spawn, 2)}


HEALTH = {}  # creep id -> health per level, filled by build_waves


def batch(creep, lvl, budget, lo=3, hi=45):
    """A group of one kind whose total health is about `budget`; a group that
    would be too large takes the next creep level instead."""
    while True:
        qty = int(round(budget / HEALTH[creep][lvl - 1]))
        if qty <= hi or lvl == 3:
            return lvl, max(lo, min(qty, 60))
        lvl += 1


def make_wave(n, hardness, boss=None, last=False):
    """n: 1-based wave number; hardness: 1.0 normal, higher is harder. The
    wave's total health grows smoothly with n; the creep level rises with it."""
    budget = (200 + 40 * n * n) * hardness * hardness
    eff = n * hardness
    lvl = 1 if eff < 10 else (2 if eff < 30 else 3)
    kinds = [c for c, first in ROSTER if first <= n]
    main = kinds[(n - 1) % len(kinds)]
    side = kinds[(n * 3) % len(kinds)]
    gap = round(max(0.6, 1.3 - 0.03 * n), 2)
    groups = []
    if n % 5 == 0:
        # a rush wave of fast creeps
        fast = 5 if 5 in kinds else main
        l1, q1 = batch(fast, lvl, budget * 0.7)
        l2, q2 = batch(main, lvl, budget * 0.3)
        groups.append(group(fast, l1, q1, round(gap * 0.6, 2), 2.5))
        groups.append(group(main, l2, q2, gap, 2.5))
    elif n < 3:
        l1, q1 = batch(main, lvl, budget)
        groups.append(group(main, l1, q1, gap, 3.0))
    else:
        l1, q1 = batch(main, lvl, budget * 0.65)
        l2, q2 = batch(side, lvl, budget * 0.35)
        groups.append(group(main, l1, q1, gap, 3.0))
        groups.append(group(side, l2, q2, gap, 3.0))
    if last and boss:
        # the finale: an escort of the strongest kinds around the boss
        for k in (kinds[-1], kinds[-2]):
            le, qe = batch(k, min(3, lvl + 1), budget * 0.4, lo=4)
            groups.append(group(k, le, qe, gap, 4.0))
    if boss:
        groups.append(group(boss[0], boss[1], boss[2], 3.0, 3.0))
    groups[-1]["intervalNextGroup"] = 20.0 if boss else 15.0
    total = sum(g["creepQuantity"] for g in groups)
    dur = sum(g["creepQuantity"] * g["spawnInterval"] + g["intervalNextGroup"] for g in groups)
    return {"name": "Wave %d" % n, "reward": int(20 + n * 6 * hardness), "maxEnemies": total,
            "duration": round(dur, 2), "groups": groups}


def pack(pid, name, key, count, hardness=1.0, finale=None, bosses=None):
    waves = []
    for n in range(1, count + 1):
        boss = None
        if bosses and n in bosses:
            boss = bosses[n]
        if finale and n == count:
            boss = finale
        waves.append(make_wave(n, hardness, boss, last=(n == count)))
    data = {"minimiseWaveStat": [True] * count, "prefabID": pid, "wavePackName": name,
            "icon": sprite("Waves/" + key), "wavePackDuration": round(sum(w["duration"] for w in waves), 2),
            "waves": waves}
    fname = "".join(p.capitalize() for p in key.split("_"))
    write_json("DB/Waves/" + fname, data)
    return "DB/Waves/" + fname


def build_waves():
    import creeps
    for c in creeps.CREEPS:
        HEALTH[c[1]] = [st[0] for st in c[6]]
    return [
        pack(1, "Versus Path", "versus_path", 45, 1.0, bosses={30: (11, 1, 1), 40: (12, 2, 1)}),
        pack(2, "Versus Maze", "versus_maze", 45, 1.1, bosses={30: (11, 1, 1), 40: (12, 2, 1)}),
        pack(3, "Training Path", "training_path", 30, 1.0, bosses={25: (11, 1, 1)}),
        pack(4, "Tutorial", "tutorial", 25, 0.7),
        pack(5, "Bot Match", "bot_match", 40, 1.0, bosses={30: (11, 1, 1)}),
        pack(7, "Training Maze", "training_maze", 30, 1.1, bosses={25: (11, 1, 1)}),
        pack(11, "Goblin Gorge", "goblin_gorge", 21, 1.0, finale=(11, 1, 1)),
        pack(12, "Frozen Pass", "frozen_pass", 24, 1.05, finale=(12, 1, 1)),
        pack(13, "Dragon's Lair", "dragons_lair", 27, 1.1, finale=(11, 2, 2)),
        pack(14, "Stone Labyrinth", "stone_labyrinth", 22, 1.1, finale=(12, 1, 2)),
        pack(15, "Crystal Caverns", "crystal_caverns", 25, 1.15, finale=(11, 2, 1)),
        pack(16, "Sky Fortress", "sky_fortress", 28, 1.2, finale=(11, 2, 1)),
        pack(21, "Goblin Gorge (Hard)", "goblin_gorge_hard", 21, 1.35, finale=(11, 2, 1)),
        pack(22, "Frozen Pass (Hard)", "frozen_pass_hard", 24, 1.35, finale=(12, 2, 1)),
        pack(23, "Dragon's Lair (Hard)", "dragons_lair_hard", 27, 1.4, finale=(11, 3, 1)),
        pack(24, "Stone Labyrinth (Hard)", "stone_labyrinth_hard", 22, 1.4, finale=(12, 2, 2)),
        pack(25, "Crystal Caverns (Hard)", "crystal_caverns_hard", 25, 1.45, finale=(11, 3, 1)),
        pack(26, "Sky Fortress (Hard)", "sky_fortress_hard", 28, 1.5, finale=(11, 3, 2)),
        pack(30, "Endless Path", "endless_path", 60, 1.0, finale=(11, 3, 3),
             bosses={20: (11, 1, 1), 40: (12, 2, 1), 50: (11, 2, 2)}),
        pack(31, "Endless Maze", "endless_maze", 60, 1.05, finale=(12, 3, 3),
             bosses={20: (12, 1, 1), 40: (11, 2, 1), 50: (12, 2, 2)}),
    ]


def build_rooms():
    paths = []
    for r in ROOMS:
        fname = "Room%02d" % r["prefabID"]
        write_json("DB/Rooms/" + fname, r)
        paths.append("DB/Rooms/" + fname)
    return paths
