"""Projectile definitions (BulletData) used by launchers, spell ultimates and
the extra fire points of tower levels."""
from common import sprite, sound, write_json


def line_factor(weapon, speed):
    if weapon != "Line":
        return 1.0
    if speed <= 10:
        return 0.3
    return min(1.0, 0.3 * (1 + (speed - 10) * 0.25))


def bullet_ratings(lv):
    d = lv["damage"]
    lv["fastPower"] = round(line_factor(lv["weaponType"], lv["speedBulet"]) * d, 3)
    x = 1.0
    skills = lv.get("skills", [])
    splash = next((s for s in skills if s["skilltype"] == "Splash"), None)
    laser = next((s for s in skills if s["skilltype"] == "LaserBeam"), None)
    if splash:
        x = 1 + 3 * splash["AOE"] / 100
    if laser:
        t = lv.get("targets", 1)
        x += t if t < 3 else 3 + (t - 3) / 10 * 5
        x = min(x, lv["bulletArea"] / 10)
        x -= 1
    elif splash:
        x -= 1
    lv["groupPower"] = round(x * d, 3)
    lv["groupPowerLength"] = round(x, 3)
    lv["singlePower"] = float(d)
    return lv


def blevel(damage, weapon, speed, area, pic, shot, hit, attack="Magic", skills=None, targets=1,
           distance=0, slow=False, trail=False, explode=False):
    lv = {
        "damage": damage,
        "attackType": attack,
        "weaponType": weapon,
        "distanceTravel": distance,
        "targets": targets,
        "speedBulet": speed,
        "bulletArea": area,
        "slowBullet": slow,
        "trail": trail,
        "trailPrefab": "",
        "bulletSprite": sprite("Bullets/" + pic) if weapon != "Instant" else "",
        "bulletSound": sound(shot),
        "animationExplode": explode,
        "explosionSound": sound(hit),
        "explosionAnimator": "",
        "skills": skills or [],
    }
    return bullet_ratings(lv)


def splash(aoe):
    return {"skilltype": "Splash", "AOE": aoe}


def stun(chance, dur, dmg=0):
    return {"skilltype": "Stun", "chance": chance, "stunDuration": dur, "stunDamage": dmg}


def slow(ratio, dur, dmg=0):
    return {"skilltype": "Slow", "slowRatio": ratio, "slowDuration": dur, "slowDamage": dmg}


BULLETS = [
    (1, "Arrow", "Volley Arrow", [
        blevel(d, "Missile", 14, 100, "volley_arrow", "shot_arrow", "hit_arrow", "Piercing")
        for d in (60, 95)]),
    (2, "Bomb", "Siege Bomb", [
        blevel(d, "Missile", 9, 160, "bomb", "shot_cannon", "explosion_big", "Siege",
               [splash(a), stun(100, 1.0)], explode=True)
        for d, a in ((400, 260), (650, 320))]),
    (3, "Lightning", "Chain Lightning", [
        blevel(d, "Line", 24, 80, "lightning", "zap", "hit_zap", "Magic", targets=t, distance=450)
        for d, t in ((30, 3), (45, 4), (65, 5), (90, 6))]),
    (4, "SkyMissile", "Sky Missile", [
        blevel(d, "SuperMissile", 7, 110, "sky_missile", "missile_launch", "explosion_small", "Siege",
               [splash(a)], targets=t, explode=True, trail=True)
        for d, a, t in ((70, 150, 1), (110, 170, 2), (160, 190, 3))]),
    (5, "HomingBolt", "Homing Bolt", [
        blevel(d, "Missile", 12, 90, "homing_bolt", "shot_crossbow", "hit_arrow", "Piercing",
               [slow(25, 1.5)], targets=t, slow=True)
        for d, t in ((40, 2), (60, 3))]),
    (6, "MegaMissile", "Mega Missile", [
        blevel(1200, "SuperMissile", 6, 220, "mega_missile", "missile_launch", "explosion_big", "Siege",
               [splash(300), stun(100, 1.5)], explode=True, trail=True)]),
    (7, "BladeWave", "Blade Wave", [
        blevel(d, "Line", 16, 120, "blade_wave", "sword_whirl", "hit_sword", "Normal", targets=8,
               distance=400)
        for d in (90, 130)]),
    (8, "ThrowingAxe", "Throwing Axe", [
        blevel(d, "Instant", 0, 100, "throwing_axe", "axe_throw", "hit_sword", "Chaos") for d in (45, 70)]),
    (9, "Rocket", "Rocket", [
        blevel(d, "Missile", 11, 90, "rocket", "rocket_launch", "explosion_small", "Siege", [splash(120)],
               explode=True, trail=True)
        for d in (55, 85)]),
]


def build():
    paths = []
    for pid, key, name, levels in BULLETS:
        write_json("DB/Bullets/" + key, {"prefabID": pid, "displayName": name, "levels": levels})
        paths.append("DB/Bullets/" + key)
    return paths


def level_of(key, index):
    for _, k, _, levels in BULLETS:
        if k == key:
            return levels[index]
    raise KeyError(key)
