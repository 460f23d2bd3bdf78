"""Creep definitions (ScriptableCreep). Kinds 1-10 are sent from the send
panel in this order (kind 5 is the fast one and kind 8 the regenerating one
that the bot sends); kinds 11 and 12 are wave-only bosses."""
from common import sprite, write_json


def cs(kind, **f):
    d = {"skillCreeptype": kind}
    d.update(f)
    return d


# key, id, fantasy name, toy name, type, description, level stats, skills per level, flags
# level stats: (maxHealth, speed, rewardGold, income, wood, sentGold, waveUnlock, timeStock, maxStock,
#               lifesLost, armorClass, range)
CREEPS = [
    ("goblin", 1, "Goblin", "Tin Soldier", "Normal", "A quick little thief. Weak alone, dangerous in crowds.",
     [(40, 1.6, 2, 2, 1, 10, 1, 2.0, 20, 1, "Light", 10), (130, 1.7, 5, 12, 1, 70, 1, 2.0, 20, 1, "Light", 10),
      (420, 1.8, 14, 70, 1, 450, 1, 2.0, 20, 1, "Light", 10)],
     lambda n: []),
    ("orc", 2, "Orc", "Teddy Bear", "Normal", "Tough and stubborn, it takes many hits to bring down.",
     [(110, 1.2, 4, 4, 1, 20, 2, 3.0, 15, 1, "Heavy", 10), (350, 1.3, 10, 25, 1, 140, 2, 3.0, 15, 1, "Heavy", 10),
      (1100, 1.4, 28, 140, 1, 900, 2, 3.0, 15, 2, "Heavy", 10)],
     lambda n: []),
    ("wolf", 3, "Wolf", "Wind-up Mouse", "Normal", "Runs in packs along the road.",
     [(55, 2.2, 2, 3, 1, 15, 3, 2.0, 25, 1, "Light", 10), (170, 2.3, 6, 18, 1, 100, 3, 2.0, 25, 1, "Light", 10),
      (520, 2.4, 16, 100, 1, 650, 3, 2.0, 25, 1, "Light", 10)],
     lambda n: []),
    ("shaman", 4, "Shaman", "Music Box", "AOE",
     "Curses the towers around it: they deal less damage and shoot slower.",
     [(140, 1.3, 6, 6, 2, 35, 5, 6.0, 8, 1, "Cape", 250), (420, 1.4, 15, 40, 2, 230, 5, 6.0, 8, 1, "Cape", 270),
      (1300, 1.5, 40, 220, 2, 1500, 5, 6.0, 8, 2, "Cape", 300)],
     lambda n: [cs("WeaknessAura", weaknessRate=[15, 20, 25][n]), cs("ColdAura", coldRate=[10, 15, 20][n])]),
    ("bat", 5, "Giant Bat", "Paper Plane", "Normal", "Very fast. It flies past slow towers before they can aim.",
     [(45, 3.0, 3, 4, 1, 20, 4, 2.5, 20, 1, "Light", 10), (140, 3.1, 8, 24, 1, 130, 4, 2.5, 20, 1, "Light", 10),
      (450, 3.2, 22, 130, 1, 850, 4, 2.5, 20, 1, "Light", 10)],
     lambda n: [cs("Haste", hasteRate=[10, 15, 20][n])]),
    ("troll", 6, "Troll", "Rocking Horse", "Normal", "Huge and thick-skinned: stuns do not work and it heals.",
     [(300, 1.0, 9, 8, 2, 50, 7, 6.0, 8, 2, "Heavy", 10), (950, 1.05, 24, 50, 2, 320, 7, 6.0, 8, 2, "Heavy", 10),
      (3000, 1.1, 65, 280, 2, 2100, 7, 6.0, 8, 3, "Heavy", 10)],
     lambda n: [cs("ImuneStun"), cs("Regen", regenRate=[3, 9, 28][n])]),
    ("priest", 7, "Dark Priest", "Spinning Top", "Support",
     "Blesses the monsters around it: they heal, walk faster and shrug off stuns and slows.",
     [(160, 1.3, 7, 7, 2, 40, 9, 7.0, 6, 1, "Cape", 220), (480, 1.4, 18, 45, 2, 260, 9, 7.0, 6, 1, "Cape", 240),
      (1500, 1.5, 48, 250, 2, 1700, 9, 7.0, 6, 2, "Cape", 260)],
     lambda n: [cs("HasteAura", hasteRate=[10, 15, 20][n]), cs("RegenAura", regenAuraRate=[3, 8, 22][n]),
                cs("ImuneAura")]),
    ("slime", 8, "Slime", "Jelly Cube", "Normal", "Heals itself quickly. Hit it hard or it keeps coming.",
     [(120, 1.5, 5, 5, 1, 30, 6, 4.0, 12, 1, "Light", 10), (380, 1.55, 12, 30, 1, 190, 6, 4.0, 12, 1, "Light", 10),
      (1200, 1.6, 32, 170, 1, 1200, 6, 4.0, 12, 1, "Light", 10)],
     lambda n: [cs("Regen", regenRate=[6, 18, 55][n])]),
    ("ghost", 9, "Ghost", "Kite", "AOE", "Cannot be slowed. Towers near it are blinded and miss shots.",
     [(150, 1.7, 7, 7, 2, 40, 11, 5.0, 10, 1, "Cape", 220), (460, 1.8, 18, 45, 2, 260, 11, 5.0, 10, 1, "Cape", 240),
      (1400, 1.9, 48, 250, 2, 1700, 11, 5.0, 10, 2, "Cape", 260)],
     lambda n: [cs("ImuneSlow"), cs("BlindAura", blindRate=[15, 20, 25][n])]),
    ("golem", 10, "Stone Golem", "Robot", "Normal",
     "A walking fortress. Costs you income to send, but few defences can stop it.",
     [(900, 0.8, 25, -3, 3, 120, 15, 10.0, 4, 3, "Fortified", 10),
      (2800, 0.85, 60, -15, 3, 800, 15, 10.0, 4, 4, "Fortified", 10),
      (9000, 0.9, 150, -80, 3, 5200, 15, 10.0, 4, 5, "Fortified", 10)],
     lambda n: [cs("ImuneStun"), cs("ImuneCrit")]),
    ("dragon", 11, "Dragon", "Giant Robot", "AOE", "The boss of the last wave. Its fire weakens every tower around it.",
     [(4000, 0.9, 120, 150, 5, 3000, 99, 30.0, 1, 10, "Fortified", 300),
      (9000, 0.95, 250, 450, 5, 9000, 99, 30.0, 1, 15, "Fortified", 320),
      (20000, 1.0, 500, 1500, 5, 30000, 99, 30.0, 1, 20, "Fortified", 350)],
     lambda n: [cs("ImuneSlow"), cs("ImuneStun"), cs("WeaknessAura", weaknessRate=[20, 25, 30][n])]),
    ("lich", 12, "Lich King", "Clockwork King", "Support", "A boss that heals and hastens its army.",
     [(3000, 1.0, 100, 120, 5, 2500, 99, 30.0, 1, 8, "Cape", 300),
      (7000, 1.05, 200, 380, 5, 7500, 99, 30.0, 1, 12, "Cape", 320),
      (16000, 1.1, 400, 1200, 5, 25000, 99, 30.0, 1, 16, "Cape", 350)],
     lambda n: [cs("ImuneSlow"), cs("Regen", regenRate=[20, 50, 120][n]), cs("RegenAura", regenAuraRate=[10, 25, 60][n]),
                cs("HasteAura", hasteRate=[15, 20, 25][n])]),
]

DISABLED = {11, 12}
LEVEL_NAMES = ["Young", "Veteran", "Elite"]
TOY_LEVEL_NAMES = ["New", "Polished", "Golden"]


def power(hp, speed, skills):
    p = float(hp)
    regen = next((s for s in skills if s["skillCreeptype"] == "Regen"), None)
    if regen:
        p += 5 * regen["regenRate"]
    haste = next((s for s in skills if s["skillCreeptype"] == "Haste"), None)
    s = speed * (1 + haste["hasteRate"] / 100) if haste else speed
    return round(s * p, 3), 1.0 if s > 2.5 else 0.0


def build():
    paths = []
    for key, pid, fname, tname, ctype, desc, stats, skills in CREEPS:
        levels = []
        for n, st in enumerate(stats):
            hp, speed, reward, income, wood, sent, unlock, tstock, mstock, lost, armor, rng = st
            sks = skills(n)
            pw, fast = power(hp, speed, sks)
            levels.append({
                "name": "Level %d" % (n + 1),
                "creepLevelName": ["%s %s" % (LEVEL_NAMES[n], fname), "%s %s" % (TOY_LEVEL_NAMES[n], tname)],
                "sprite": [sprite("Creeps/%s_fantasy" % key), sprite("Creeps/%s_default" % key)],
                "animatorController": ["", ""],
                "visualPrefab": ["", ""],
                "power": pw,
                "fastIndex": fast,
                "maxHealth": hp,
                "speed": speed,
                "rewardGold": reward,
                "income": income,
                "wood": wood,
                "sentGold": sent,
                "waveUnlock": unlock,
                "timeStock": tstock,
                "maxStock": mstock,
                "lifesLost": lost,
                "armorClass": armor,
                "range": rng,
                "skills": sks,
            })
        data = {
            "prefabID": pid,
            "disabled": pid in DISABLED,
            "addons": 1,
            "levels": levels,
            "creepVisual": ["Sprites", "Sprites"],
            "icon": [sprite("Creeps/%s_fantasy_icon" % key), sprite("Creeps/%s_default_icon" % key)],
            "creepName": [fname, tname],
            "creepType": ctype,
            "description": desc,
            "size": 1.0,
        }
        name = fname.replace(" ", "")
        write_json("DB/Creeps/" + name, data)
        paths.append("DB/Creeps/" + name)
    return paths
