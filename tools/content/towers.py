"""Tower definitions (ScriptableTower) with six levels each: 0..4 and the
ultimate level 5. Stored power ratings are computed with the same formulas
the game uses for its own ratings."""
from common import sprite, sound, write_json, color
import bullets

ALL = ["Amulet", "Helmet", "Weapon", "Armor", "Ring", "Shield"]
SLOTS = [
    [False, False, True, False, True, False],
    [True, False, True, False, True, False],
    [True, False, True, True, True, False],
    [True, True, True, True, True, False],
    [True, True, True, True, True, True],
    [True, True, True, True, True, True],
]


def sk(kind, **fields):
    d = {"skilltype": kind}
    d.update(fields)
    return d


def look(name, collection, tint=(1, 1, 1)):
    sprite("Character/%s/%s" % (collection, name))
    return {"Name": name, "Collection": collection, "Color": color(*tint)}


def rig(weapon_type, weapon, secundary=None, armor="LeatherArmor", helmet="", shield="", hair="ShortHair",
        tint=(1, 1, 1)):
    d = {
        "head": look("HumanHead", "Head"),
        "ears": look("HumanEars", "Ears"),
        "hair": look(hair, "Hair", (0.45, 0.3, 0.2)),
        "eyebrows": look("Eyebrows", "Eyebrows"),
        "eyes": look("Eyes", "Eyes"),
        "mouth": look("Mouth", "Mouth"),
        "body": look("HumanBody", "Body"),
        "armor": look(armor, "Armor", tint),
        "weaponType": weapon_type,
    }
    coll = {"Melee1H": "MeleeWeapon1H", "MeleePaired": "MeleeWeapon1H", "Melee2H": "MeleeWeapon2H",
            "Bow": "Bow", "Supplies": "Supplies"}[weapon_type]
    d["weapon"] = look(weapon, coll)
    if secundary:
        d["secundary"] = look(secundary, coll)
    if helmet:
        d["helmet"] = look(helmet, "Helmet", tint)
    if shield:
        d["shield"] = look(shield, "Shield", tint)
    return d


# ---------------------------------------------------------------- ratings

def _launcher_term(lv, rating):
    total = 0.0
    ra, k = lv["rangeArea"], lv["rangeAreaFactor"]
    seen = set()
    for s in lv["skills"]:
        t = s["skilltype"]
        if t in ("LineStrike", "RangeMissileLauncher", "GlobalMissileLauncher") and t not in seen:
            seen.add(t)
            p = bullets.level_of(s["bulletData"].split("/")[-1], s["bulletLevel"])
            if t == "GlobalMissileLauncher":
                total += p[rating] * 30 / s["cooldown"]
            else:
                total += p[rating] * ra * k / s["cooldown"]
    return total


def _first(lv, kind):
    return next((s for s in lv["skills"] if s["skilltype"] == kind), None)


def set_powers(lv):
    lv["rangeAreaFactor"] = 0.3
    f, d, ra, k = lv["fireRate"], lv["damage"], lv["rangeArea"], 0.3
    if f <= 0:
        for r in ("fastPower", "groupPower", "groupPowerLength", "singlePower"):
            lv[r] = 0.0
        return
    extra = []
    if lv["firePoints"] > 1 and lv.get("newBullet2"):
        extra.append(bullets.level_of(lv["bullet2"].split("/")[-1], lv["bullet2Level"]))
    if lv["firePoints"] > 1 and lv.get("newBullet3"):
        extra.append(bullets.level_of(lv["bullet3"].split("/")[-1], lv["bullet3Level"]))
    a = sum(b["fastPower"] for b in extra)
    b = bullets.line_factor(lv["weaponType"], lv["speedBulet"])
    lv["fastPower"] = round(k * ra * (a + b * d) / f + _launcher_term(lv, "fastPower"), 3)
    multi = _first(lv, "Multishot")
    b = max(1.0, multi["multiShotTargets"] / 2.5) if multi else 1.0
    a = sum(x["singlePower"] for x in extra)
    lv["singlePower"] = round(k * ra * (a + b * d) / f + _launcher_term(lv, "singlePower"), 3)
    a = sum(x["groupPower"] for x in extra)
    spl = _first(lv, "Splash")
    v = 3 * spl["AOE"] / 100 if spl else 0
    las = _first(lv, "LaserBeam")
    w = 0
    if las:
        t = las["targetsLaser"]
        w = min(t if t < 3 else 3 + (t - 3) / 10 * 5, lv["bulletArea"] / 10)
    bnc = _first(lv, "Bounce")
    u = 0
    if bnc:
        t = bnc["bounceTargets"]
        u = min(t if t < 3 else 3 + (t - 3) / 10 * 7, 10)
    m = multi["multiShotTargets"] if multi else 1
    T = max((v + w + u) * m, m)
    lv["groupPower"] = round(_launcher_term(lv, "groupPower") + (a + k * ra * T * d) / f, 3)
    gl = T / f
    for s in lv["skills"]:
        if s["skilltype"] in ("LineStrike", "RangeMissileLauncher", "GlobalMissileLauncher"):
            p = bullets.level_of(s["bulletData"].split("/")[-1], s["bulletLevel"])
            gl += p["groupPowerLength"] / s["cooldown"]
    lv["groupPowerLength"] = round(gl, 3)


# ---------------------------------------------------------------- levels

LEVEL_NAMES = ["I", "II", "III", "IV", "V"]


def make_level(t, n, row):
    """t: the tower definition; n: level index; row: that level's values."""
    key = t["key"]
    size = t["size"]
    lv = {
        "name": "Level %d" % n,
        "towerLevelName": row.get("levelName") or (
            "%s %s" % (t["name"], LEVEL_NAMES[n]) if n < 5 else "%s (%s)" % (t["name"], t["ultName"])),
    }
    if t["visual"] == "CharacterEditor":
        lv["defaults"] = row.get("defaults") or t["defaults"][min(n, len(t["defaults"]) - 1)]
    lv.update({
        "itemSlots": list(SLOTS[n]),
        "skills": row.get("skills", []),
        "range": row.get("range", 0),
        "fireRate": row.get("fireRate", 0.0),
        "damage": row.get("damage", 0),
        "accuracy": row.get("accuracy", 80 + 4 * n if row.get("damage") else 0),
        "critChance": row.get("critChance", 0),
        "critDmg": row.get("critDmg", 0),
        "attackType": t.get("attackType", "Normal"),
        "weaponType": t.get("weaponType", "Missile"),
        "distanceTravel": t.get("distanceTravel", 0),
        "speedBulet": t.get("speedBulet", 0.0),
        "bulletArea": t.get("bulletArea", 100),
        "slowBullet": t.get("slowBullet", False),
        "trail": t.get("trail", False),
        "trailPrefab": "",
        "cost": row["cost"],
        "food": row.get("food", (t.get("food", 1) if n == 0 else (1 if n == 5 else 0))),
        "firePoints": row.get("firePoints", 1),
        "shoots": row.get("shoots", 1),
        "newBullet2": False,
        "newBullet3": False,
        "bullet2": "",
        "bullet3": "",
        "bullet2Level": 0,
        "bullet3Level": 0,
    })
    if "bullet2" in row:
        lv["newBullet2"] = True
        lv["bullet2"], lv["bullet2Level"] = row["bullet2"]
    cx, cy = size[0] * 0.5, size[1] * 0.5
    lv.update({
        "firePoint1Pos": [cx, round(size[1] * 0.7, 2)],
        "firePoint2Pos": [round(size[0] * 0.25, 2), round(size[1] * 0.6, 2)],
        "firePoint3Pos": [round(size[0] * 0.75, 2), round(size[1] * 0.6, 2)],
        "spellPointPos": [cx, round(size[1] * 0.9, 2)],
        "bulletSprite": sprite("Bullets/" + t["bullet"]) if t.get("bullet") else "",
        "sprite": sprite("Towers/%s_%d" % (key, n)),
        "bulletSound": sound(t["shotSound"]) if t.get("shotSound") else "",
        "explosionSound": sound(t["hitSound"]) if t.get("hitSound") else "",
        "explosionAnimator": "",
        "animationExplode": t.get("explode", False),
    })
    res = row.get("resource")
    if res:
        lv.update({
            "resourcetimeSpaw": res[0], "resourceQtSpawn": res[1], "resourceValue": res[2],
            "resourceAOE": 100, "resourceLifeTime": 10.0,
            "resourceSprite": sprite("Drops/gold_coin"),
            "resourceSpawnSound": sound("coin_drop"), "resourceGetSound": sound("coin_pick"),
            "magneticAOE": 120,
        })
    else:
        lv.update({"resourcetimeSpaw": 10.0, "resourceQtSpawn": 1, "resourceValue": 20, "resourceAOE": 100,
                   "resourceLifeTime": 10.0, "resourceSprite": "", "resourceSpawnSound": "",
                   "resourceGetSound": "", "magneticAOE": 0})
    lv["rangeArea"] = round(lv["range"] / 100.0, 2)
    lv["rangeAreaFactor"] = 0.3
    set_powers(lv)
    return lv


def life_drop(skill):
    skill.update({"resourceValue": 0, "resourceAOE": 110, "resourceLifeTime": 12.0,
                  "resourceSprite": sprite("Drops/life_pack"), "resourceSpawnSound": sound("life_drop"),
                  "resourceGetSound": sound("life_pick"), "magneticAOE": 150})
    return skill


def profit_drop(skill):
    skill.update({"resourceAOE": 140, "resourceLifeTime": 15.0, "resourceSprite": sprite("Drops/gold_chest"),
                  "resourceSpawnSound": sound("coin_drop"), "resourceGetSound": sound("coin_pick"),
                  "magneticAOE": 150})
    return skill


def rows(costs, dmgs=None, rates=None, ranges=None, skills=None, extra=None):
    out = []
    for i in range(6):
        r = {"cost": costs[i]}
        if dmgs:
            r["damage"] = dmgs[i]
        if rates:
            r["fireRate"] = rates[i]
        if ranges:
            r["range"] = ranges[i]
        r["skills"] = skills(i) if skills else []
        if extra and extra(i):
            r.update(extra(i))
        out.append(r)
    return out


# Particle looks by tower key: (aura, ultimate). The aura look shows on towers
# with an area aura; the ultimate look on the ultimates that show one (a ring
# of fire around the tower, a field over the whole board).
EFFECTS = {
    "wardrum": ("Effects/AuraPulse", ""),
    "shrine": ("Effects/AuraPulse", ""),
    "brazier": ("Effects/AuraPulse", "Effects/FireRing"),
    "spikes": ("", "Effects/FireRing"),
    "frost": ("", "Effects/FrostField"),
    "barbarian": ("", "Effects/DustField"),
}


def build_tower(t):
    levels = [make_level(t, n, row) for n, row in enumerate(t["levels"])]
    ult = next(s for s in levels[5]["skills"] if s["skilltype"] in ULTIMATE_KINDS)
    data = {
        "prefabID": t["id"],
        "disabled": False,
        "towerName": t["name"],
        "towerType": t["types"],
        "towerVisual": t["visual"],
        "rotate": t["visual"] == "Sprites" and "Turret" in t["types"],
        "size": t["size"],
        "description": t["description"],
        "icon": sprite("Towers/%s_icon" % t["key"]),
        "ultimateSkill": dict(ult),
        "ultimateSprite": sprite("Ultimates/" + t["key"]),
        "levels": levels,
        "particleAura": EFFECTS.get(t["key"], ("", ""))[0],
        "particleUlt": EFFECTS.get(t["key"], ("", ""))[1],
    }
    write_json("DB/Towers/" + t["file"], data)
    return "DB/Towers/" + t["file"]


ULTIMATE_KINDS = {"CannonBomb", "FreezeScreen", "Frenzy", "LightScreen", "ElephantStrike", "MagicHorn",
                  "SuperMissile", "CircleFire", "LifePack", "GorillaRage", "ProfitBox"}


def build():
    from tower_list import TOWERS
    return [build_tower(t) for t in TOWERS]
