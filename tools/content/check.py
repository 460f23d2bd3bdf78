"""Checks the generated content against the rules the game relies on and
prints a summary (run after build_all.py)."""
import glob
import json
import os
import sys

DB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "DB")
errors = []


def load(rel):
    with open(os.path.join(DB, "..", rel + ".json"), encoding="utf-8") as f:
        return json.load(f)


def need(cond, msg):
    if not cond:
        errors.append(msg)


towers = [load(p) for p in load("DB/TowerDB")["towerList"]]
creeps = [load(p) for p in load("DB/CreepDB")["creepList"]]
items = [load(p) for p in load("DB/ItemDB")["itemList"]]
rooms = [load(p) for p in load("DB/RoomDB")["roomList"]]
waves = [load(p) for p in load("DB/WaveDB")["waveList"]]
maps = [load(p) for p in load("DB/MapDB")["mapList"]]
langs = [load(p) for p in load("DB/LangDB")["langList"]]

# towers
types, attacks, flights, skills, ults = set(), set(), set(), set(), set()
for t in towers:
    need(len(t["levels"]) == 6, "%s: six levels" % t["towerName"])
    types.update(t["towerType"])
    for lv in t["levels"]:
        attacks.add(lv["attackType"])
        flights.add(lv["weaponType"])
        for s in lv["skills"]:
            skills.add(s["skilltype"])
            if "bulletData" in s:
                b = load(s["bulletData"])
                need(0 <= s["bulletLevel"] < len(b["levels"]), "%s: level of %s" % (t["towerName"], s["bulletData"]))
        if lv["newBullet2"]:
            need(0 <= lv["bullet2Level"] < len(load(lv["bullet2"])["levels"]), "%s: bullet2 level" % t["towerName"])
    ults.add(t["ultimateSkill"]["skilltype"])
need([t["prefabID"] for t in towers[:4]] == [1, 2, 3, 4], "tutorial kinds 1-4 at positions 0-3")
need(len(ults) == 11, "11 ultimate kinds: %s" % sorted(ults))
for k in ("Splash", "Critical", "Slow", "Stun", "Multishot", "Bounce", "LaserBeam", "SwiftnessAura", "RangeAura",
          "CriticalAura", "DamageAura", "SlowAura", "DmgCreepAura", "StunAura", "GlobalMissileLauncher",
          "RangeMissileLauncher", "LineStrike"):
    need(k in skills, "skill %s used" % k)
need(len(types) == 6, "all tower types")
need(len(attacks) == 5, "all attack types")
need(flights >= {"Missile", "Instant", "SuperMissile", "Line"}, "all flights")
# creeps
ids = [c["prefabID"] for c in creeps]
need(ids[:8] == list(range(1, 9)) and not any(c["disabled"] for c in creeps[:8]), "creeps 1-8 enabled first")
need(any(c["disabled"] for c in creeps), "a disabled creep")
for c in creeps:
    need(len(c["levels"]) >= 3, "%s: 3 levels" % c["creepName"][0])
    for key in ("creepVisual", "icon", "creepName"):
        need(len(c[key]) == 2, "%s: two looks in %s" % (c["creepName"][0], key))
    for lv in c["levels"]:
        need(lv["sentGold"] > 0 and lv["wood"] > 0, "%s: send prices" % c["creepName"][0])
        need(len(lv["sprite"]) == 2 and len(lv["creepLevelName"]) == 2, "looks per level")
# items
need(len(items) >= 40, "40 items")
need(len({i["category"] for i in items}) == 6, "six categories")
# waves
wave_ids = {w["prefabID"] for w in waves}
for w in waves:
    need(len(w["waves"]) >= 21, "pack %d: 21 waves" % w["prefabID"])
    for wv in w["waves"]:
        need(sum(g["creepQuantity"] for g in wv["groups"]) == wv["maxEnemies"], "pack %d %s sum" % (
            w["prefabID"], wv["name"]))
        for g in wv["groups"]:
            need(g["creepID"] in ids, "creep id %d" % g["creepID"])
            c = creeps[ids.index(g["creepID"])]
            need(1 <= g["creepLevel"] <= len(c["levels"]), "creep level")
# rooms and maps
map_ids = set()
for m in maps:
    props = {p["name"]: p["value"] for p in m["properties"]}
    map_ids.add(props["mapID"])
    if props["mapType"] == "Maze":
        need(m["width"] * m["height"] <= 1000, "maze %d size" % props["mapID"])
need(map_ids == set(range(1, 6)) | set(range(51, 59)), "map ids")
room_ids = {r["prefabID"] for r in rooms}
need({1, 2, 5, 6, 7, 8, 18} <= room_ids, "fixed room ids")
for r in rooms:
    need(r["mapID"] in map_ids, "room %d map" % r["prefabID"])
    need(len(r["levels"]) <= 6, "room %d levels" % r["prefabID"])
    for lv in r["levels"]:
        need(lv["waveID"] in wave_ids, "room %d wave %d" % (r["prefabID"], lv["waveID"]))
need(len(next(r for r in rooms if r["prefabID"] == 8)["levels"]) >= 4, "room 8 has four levels")
# texts
for lang in langs:
    need(len(lang) == 313 + 3, "%s: 313 keys" % lang["Name"])
    need(all(isinstance(v, str) and v for k, v in lang.items() if k != "prefabID"), "%s: texts" % lang["Name"])

print("towers %d, bullets %d, creeps %d, items %d, maps %d, rooms %d, wave packs %d, languages %d" % (
    len(towers), len(glob.glob(os.path.join(DB, "Bullets", "*.json"))), len(creeps), len(items), len(maps),
    len(rooms), len(waves), len(langs)))
for e in errors:
    print("ERROR:", e)
sys.exit(1 if errors else 0)
