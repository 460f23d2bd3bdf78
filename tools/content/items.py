"""Item definitions (ScriptableItem): seven items per equipment category,
each with one to three levels; the shop sells level 0."""
from common import sprite, write_json
from towers import look

BONUS_FIELDS = ["dmgBonus", "fireRateBonus", "rangeBonus", "accuracyBonus", "criticalRateBonus",
                "criticalDmgBonus", "cooldownReducerBonus", "magicDmgBonus", "lifeBonus", "goldBonus",
                "incomeBonus"]
SHORT = {"dmg": "dmgBonus", "rate": "fireRateBonus", "range": "rangeBonus", "acc": "accuracyBonus",
         "crit": "criticalRateBonus", "critdmg": "criticalDmgBonus", "cd": "cooldownReducerBonus",
         "magic": "magicDmgBonus", "life": "lifeBonus", "gold": "goldBonus", "income": "incomeBonus"}
CATEGORIES = ["Amulet", "Helmet", "Weapon", "Armor", "Ring", "Shield"]

# (key, name, price, levels, bonuses {short: (absolute, percent)}, look, weaponType)
ITEMS = {
    "Amulet": [
        ("amulet_focus", "Amulet of Focus", 3, 2, {"acc": (0, 10)}, None, None),
        ("amulet_power", "Amulet of Power", 10, 1, {"dmg": (0, 12)}, None, None),
        ("amulet_haste", "Amulet of Haste", 25, 3, {"rate": (0, 8)}, None, None),
        ("amulet_wisdom", "Amulet of Wisdom", 40, 2, {"cd": (0, 10), "magic": (0, 10)}, None, None),
        ("amulet_heart", "Heart Locket", 5, 1, {"life": (5, 0)}, None, None),
        ("amulet_miser", "Miser's Charm", 7, 2, {"gold": (0, 10)}, None, None),
        ("amulet_star", "Star Pendant", 120, 3, {"dmg": (0, 10), "crit": (0, 5)}, None, None),
    ],
    "Helmet": [
        ("helmet_cap", "Leather Cap", 9, 2, {"range": (20, 0)}, ("LeatherHood", "Helmet"), None),
        ("helmet_iron", "Iron Helm", 30, 3, {"dmg": (3, 0), "acc": (0, 5)}, ("IronCap", "Helmet"), None),
        ("helmet_eagle", "Eagle Helm", 60, 2, {"range": (40, 0), "crit": (0, 5)}, ("KnightHelm", "Helmet"), None),
        ("helmet_horned", "Horned Helm", 90, 3, {"dmg": (0, 10), "critdmg": (0, 20)}, ("HornedHelm", "Helmet"), None),
        ("helmet_wizard", "Wizard Hat", 55, 2, {"magic": (0, 15), "cd": (0, 5)}, ("WizardHat", "Helmet"), None),
        ("helmet_crown", "Golden Crown", 150, 1, {"income": (0, 10), "gold": (0, 5), "dmg": (0, 5)},
         ("GoldenCrown", "Helmet"), None),
        ("helmet_hood", "Ranger Hood", 20, 2, {"range": (0, 10)}, ("RangerHood", "Helmet"), None),
    ],
    "Weapon": [
        ("sword_short", "Short Sword", 10, 3, {"dmg": (4, 0)}, ("ShortSword", "MeleeWeapon1H"), "Melee1H"),
        ("sword_rune", "Rune Sword", 80, 2, {"dmg": (0, 15), "crit": (0, 5)}, ("RuneSword", "MeleeWeapon1H"), "Melee1H"),
        ("axe_great", "Great Axe", 70, 2, {"dmg": (10, 0), "critdmg": (0, 25)}, ("GreatAxe", "MeleeWeapon2H"), "Melee2H"),
        ("daggers_twin", "Twin Daggers", 45, 3, {"rate": (0, 10)}, ("Kris", "MeleeWeapon1H"), "MeleePaired"),
        ("bow_long", "Longbow", 35, 2, {"range": (30, 0), "dmg": (3, 0)}, ("LongBow", "Bow"), "Bow"),
        ("flask_fire", "Fire Flask", 40, 2, {"magic": (0, 12), "dmg": (0, 5)}, ("FireFlask", "Supplies"), "Supplies"),
        ("bow_elven", "Elven Bow", 110, 3, {"crit": (0, 10), "dmg": (0, 10)}, ("ElvenBow", "Bow"), "Bow"),
    ],
    "Armor": [
        ("armor_leather", "Leather Armor", 5, 2, {"acc": (0, 3)}, ("LeatherArmor", "Armor"), None),
        ("armor_chain", "Chain Mail", 30, 3, {"rate": (0, 5)}, ("ChainMail", "Armor"), None),
        ("armor_plate", "Plate Armor", 85, 2, {"dmg": (0, 8), "acc": (0, 5)}, ("PlateArmor", "Armor"), None),
        ("armor_robe", "Mage Robe", 50, 2, {"magic": (0, 10), "cd": (0, 10)}, ("MageRobe", "Armor"), None),
        ("armor_shadow", "Shadow Armor", 100, 2, {"rate": (0, 10), "crit": (0, 5)}, ("ShadowArmor", "Armor"), None),
        ("armor_dragon", "Dragon Scale", 180, 1, {"dmg": (0, 12), "range": (0, 5), "rate": (0, 5)},
         ("DragonScale", "Armor"), None),
        ("armor_fur", "Fur Vest", 15, 1, {"life": (3, 0)}, ("FurVest", "Armor"), None),
    ],
    "Ring": [
        ("ring_copper", "Copper Ring", 3, 3, {"crit": (0, 3)}, None, None),
        ("ring_silver", "Silver Ring", 20, 2, {"crit": (0, 8)}, None, None),
        ("ring_ruby", "Ruby Ring", 60, 2, {"critdmg": (0, 30)}, None, None),
        ("ring_sapphire", "Sapphire Ring", 45, 2, {"magic": (0, 15)}, None, None),
        ("ring_emerald", "Emerald Ring", 35, 2, {"range": (0, 8)}, None, None),
        ("ring_gold", "Gold Ring", 9, 1, {"income": (0, 5)}, None, None),
        ("ring_onyx", "Onyx Ring", 130, 2, {"cd": (0, 15), "crit": (0, 5)}, None, None),
    ],
    "Shield": [
        ("shield_wood", "Wooden Shield", 7, 2, {"acc": (0, 5)}, ("WoodenShield", "Shield"), None),
        ("shield_iron", "Iron Shield", 25, 3, {"dmg": (2, 0), "acc": (0, 5)}, ("IronShield", "Shield"), None),
        ("shield_tower", "Tower Shield", 75, 2, {"range": (0, 5), "dmg": (0, 5)}, ("TowerShield", "Shield"), None),
        ("shield_spiked", "Spiked Shield", 50, 2, {"dmg": (6, 0)}, ("SpikedShield", "Shield"), None),
        ("shield_mirror", "Mirror Shield", 95, 2, {"magic": (0, 12), "cd": (0, 8)}, ("MirrorShield", "Shield"), None),
        ("shield_golden", "Golden Shield", 140, 1, {"gold": (0, 10), "income": (0, 5)}, ("GoldenShield", "Shield"), None),
        ("shield_buckler", "Buckler", 10, 2, {"rate": (0, 4)}, ("Buckler", "Shield"), None),
    ],
}

LEVEL_TAGS = ["", " +1", " +2"]
TOOLTIP = "{NAME}\nCategory: {CATEGORY}\nDamage: {DAMAGEBONUS}\nCritical: {CRITICALCHANCEBONUS}\nPrice: {BUYPRICE}"


def scaled(v, n):
    return v * (1 + n) if isinstance(v, int) else round(v * (1 + n), 2)


def build():
    paths = []
    item_id = 0
    for cat_index, cat in enumerate(CATEGORIES):
        for idx, (key, name, price, nlev, bonus, lk, wtype) in enumerate(ITEMS[cat]):
            item_id = (cat_index + 1) * 100 + idx + 1
            levels = []
            for n in range(nlev):
                p = price * (2 ** n)
                rec = {
                    "uniqueId": item_id * 10 + n,
                    "itemId": item_id,
                    "level": n,
                    "hasOffset": False,
                    "offset": [0, 0],
                    "blockPathfinder": False,
                    "name": name + LEVEL_TAGS[n],
                    "permanentPrice": p * 10,
                    "sellPrice": p * 5,
                    "gameStorePrice": p,
                    "changeCloth": lk is not None,
                    "primary": look(*lk) if lk else {"Name": "", "Collection": "", "Color": [1, 1, 1, 1]},
                    "secondary": look(*lk) if wtype == "MeleePaired" else {"Name": "", "Collection": "",
                                                                           "Color": [1, 1, 1, 1]},
                    "animation": False,
                    "animationFrames": 1,
                    "animationFps": 10,
                    "category": cat,
                    "weaponType": wtype or "Melee1H",
                    "levelName": name + LEVEL_TAGS[n],
                    "minLevel": n + 1,
                    "toolTip": TOOLTIP,
                    "sprites": [sprite("Items/" + key)],
                    "oneHanded": wtype in ("Melee1H", "Supplies"),
                    "attackType": "Normal",
                }
                for bt, field in enumerate(BONUS_FIELDS):
                    a, pc = 0, 0
                    for short, (ab, per) in bonus.items():
                        if SHORT[short] == field:
                            a, pc = scaled(ab, n), scaled(per, n)
                    rec[field] = {"type": field, "_absolute": float(a), "_percentage": int(pc)}
                rec["defenseBonus"] = 2 * (n + 1) if cat in ("Armor", "Shield", "Helmet") else 0
                rec["armorBonus"] = 0
                rec["speedBonus"] = 0
                levels.append(rec)
            data = {"category": cat, "weaponType": wtype or "Melee1H", "itemId": item_id, "displayName": name,
                    "levels": levels}
            fname = "".join(w.capitalize() for w in key.split("_"))
            write_json("DB/Items/" + fname, data)
            paths.append("DB/Items/" + fname)
    return paths
