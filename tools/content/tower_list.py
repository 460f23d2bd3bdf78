"""The tower kinds, in build-list order. Positions 0-3 and 12 form the
tutorial deck; prefabID = position + 1."""
from towers import sk, rig, rows, life_drop, profit_drop

B = "DB/Bullets/"

TOWERS = [
    # 0 ---------------------------------------------------------------- Archer
    dict(id=1, key="archer", file="Archer", name="Archer", ultName="Arrow Volley", types=["Turret"],
         visual="CharacterEditor", size=[1, 1], attackType="Piercing", weaponType="Missile", speedBulet=14,
         bulletArea=100, bullet="arrow", shotSound="shot_arrow", hitSound="hit_arrow",
         description="A steady bow-woman. Cheap, long reach, and from level III her arrows can hit critically.",
         defaults=[rig("Bow", "ShortBow", hair="Ponytail"), rig("Bow", "ShortBow", hair="Ponytail"),
                   rig("Bow", "LongBow", hair="Ponytail", helmet="LeatherHood"),
                   rig("Bow", "LongBow", armor="ChainMail", hair="Ponytail", helmet="LeatherHood"),
                   rig("Bow", "ElvenBow", armor="ElvenArmor", hair="Ponytail", helmet="ElvenCirclet"),
                   rig("Bow", "ElvenBow", armor="ElvenArmor", hair="Ponytail", helmet="ElvenCirclet",
                       tint=(1, 0.85, 0.4))],
         levels=rows([30, 45, 75, 125, 210, 265], [12, 20, 32, 50, 85, 80], [0.8, 0.75, 0.7, 0.65, 0.6, 0.6],
                     [300, 320, 340, 360, 380, 380],
                     lambda i: ([] if i < 2 else [sk("Critical", chance=10 + 2 * i)]) + (
                         [sk("MagicHorn", multiShotTargets=6, cooldown=30.0, bulletData=B + "Arrow", bulletLevel=1)]
                         if i == 5 else []),
                     lambda i: {"critChance": 0 if i < 2 else 10, "critDmg": 0 if i < 2 else 50 + 10 * (i - 2)})),
    # 1 ---------------------------------------------------------------- Cannon
    dict(id=2, key="cannon", file="Cannon", name="Cannon", ultName="Siege Bomb", types=["Turret"],
         visual="Sprites", size=[1, 1], attackType="Siege", weaponType="Missile", speedBulet=8, bulletArea=120,
         bullet="cannonball", shotSound="shot_cannon", hitSound="explosion_small", explode=True,
         description="Slow, heavy shots that burst and hurt every monster around the point of impact.",
         levels=rows([45, 65, 105, 170, 280, 355], [22, 36, 58, 95, 160, 150], [1.6, 1.55, 1.5, 1.45, 1.4, 1.4],
                     [280, 295, 310, 330, 360, 360],
                     lambda i: [sk("Splash", AOE=[140, 150, 165, 180, 200, 200][i])] + (
                         [sk("CannonBomb", cooldown=40.0, bulletData=B + "Bomb", bulletLevel=1)] if i == 5 else []))),
    # 2 ---------------------------------------------------------------- Frost Mage
    dict(id=3, key="frost", file="FrostMage", name="Frost Mage", ultName="Deep Freeze", types=["Turret"],
         visual="Sprites", size=[1, 1], attackType="Magic", weaponType="Missile", speedBulet=10, bulletArea=90,
         bullet="frost_orb", shotSound="shot_magic", hitSound="hit_frost",
         description="Icy orbs that slow monsters down, giving your other towers more time to shoot.",
         levels=rows([35, 55, 85, 140, 230, 295], [8, 13, 21, 34, 55, 50], [1.0, 0.95, 0.9, 0.85, 0.8, 0.8],
                     [320, 335, 350, 370, 400, 400],
                     lambda i: [sk("Slow", slowRatio=[30, 35, 40, 45, 50, 45][i],
                                   slowDuration=[1.5, 1.75, 2.0, 2.25, 2.5, 2.5][i], slowDamage=2 * i)] + (
                         [sk("FreezeScreen", duration=3.5, cooldown=45.0)] if i == 5 else []))),
    # 3 ---------------------------------------------------------------- Knight
    dict(id=4, key="knight", file="Knight", name="Knight", ultName="Battle Cry", types=["Turret"],
         visual="CharacterEditor", size=[1, 1], attackType="Normal", weaponType="Instant", speedBulet=0,
         bulletArea=100, bullet="", shotSound="sword_swing", hitSound="hit_sword",
         description="A sword and shield at the roadside. Short reach, quick blows that can stun.",
         defaults=[rig("Melee1H", "ShortSword", shield="WoodenShield"),
                   rig("Melee1H", "ShortSword", shield="WoodenShield", helmet="IronCap"),
                   rig("Melee1H", "LongSword", armor="ChainMail", shield="IronShield", helmet="IronCap"),
                   rig("Melee1H", "LongSword", armor="PlateArmor", shield="IronShield", helmet="KnightHelm"),
                   rig("Melee1H", "RuneSword", armor="PlateArmor", shield="TowerShield", helmet="KnightHelm"),
                   rig("Melee1H", "RuneSword", armor="PlateArmor", shield="TowerShield", helmet="KnightHelm",
                       tint=(1, 0.8, 0.3))],
         levels=rows([25, 40, 65, 105, 175, 225], [14, 22, 35, 56, 90, 85], [0.7, 0.65, 0.6, 0.55, 0.5, 0.5],
                     [170, 180, 190, 200, 210, 210],
                     lambda i: ([] if i == 0 else [sk("Stun", chance=[0, 10, 12, 15, 20, 20][i],
                                                      stunDuration=[0, 0.6, 0.7, 0.8, 1.0, 1.0][i])]) + (
                         [sk("Frenzy", duration=8.0, cooldown=35.0, damageAmplification=40,
                             swiftnessAmplification=0.15, rangeAmplification=50)] if i == 5 else []))),
    # 4 ---------------------------------------------------------------- Tesla
    dict(id=5, key="tesla", file="TeslaCoil", name="Tesla Coil", ultName="Storm", types=["Turret"],
         visual="Sprites", size=[1, 1], attackType="Magic", weaponType="Line", speedBulet=24, distanceTravel=450,
         bulletArea=80, bullet="spark", shotSound="zap", hitSound="hit_zap",
         description="Beams that pierce a whole line of monsters. From level III it also calls lightning.",
         levels=rows([60, 90, 140, 220, 350, 425], [18, 28, 44, 70, 110, 100], [1.3, 1.25, 1.2, 1.1, 1.0, 1.0],
                     [330, 345, 360, 380, 400, 400],
                     lambda i: [sk("LaserBeam", targetsLaser=[3, 3, 4, 5, 6, 6][i])] + (
                         [sk("LineStrike", cooldown=[0, 0, 6.0, 5.0, 4.0, 4.0][i], bulletData=B + "Lightning",
                             bulletLevel=[0, 0, 0, 1, 2, 3][i])] if i >= 2 else []) + (
                         [sk("LightScreen", duration=6.0, dpsCreep=60, cooldown=45.0)] if i == 5 else []))),
    # 5 ---------------------------------------------------------------- Barbarian
    dict(id=6, key="barbarian", file="Barbarian", name="Barbarian", ultName="Earthshaker", types=["Turret"],
         visual="CharacterEditor", size=[1, 1], attackType="Chaos", weaponType="Instant", speedBulet=0,
         bulletArea=100, bullet="", shotSound="axe_swing", hitSound="hit_heavy",
         description="Huge two-handed swings that cleave groups and often land critical hits.",
         defaults=[rig("Melee2H", "GreatAxe", armor="FurVest", hair="Mohawk"),
                   rig("Melee2H", "GreatAxe", armor="FurVest", hair="Mohawk"),
                   rig("Melee2H", "WarHammer", armor="FurVest", hair="Mohawk", helmet="HornedHelm"),
                   rig("Melee2H", "WarHammer", armor="ChainMail", hair="Mohawk", helmet="HornedHelm"),
                   rig("Melee2H", "Greatsword", armor="PlateArmor", hair="Mohawk", helmet="HornedHelm"),
                   rig("Melee2H", "Greatsword", armor="PlateArmor", hair="Mohawk", helmet="HornedHelm",
                       tint=(1, 0.55, 0.45))],
         levels=rows([55, 80, 125, 200, 320, 405], [30, 48, 75, 120, 190, 180], [1.2, 1.15, 1.1, 1.05, 1.0, 1.0],
                     [180, 190, 200, 210, 220, 220],
                     lambda i: [sk("Critical", chance=[15, 17, 19, 21, 25, 25][i])] + (
                         [sk("Splash", AOE=[0, 110, 120, 130, 150, 150][i])] if i >= 1 else []) + (
                         [sk("ElephantStrike", duration=2.0, slowRatio=50, slowDuration=4.0, damage=300,
                             cooldown=50.0)] if i == 5 else []),
                     lambda i: dict({"critChance": 15, "critDmg": 50 + 15 * i},
                                    **({"firePoints": 2, "bullet2": (B + "ThrowingAxe", 1 if i == 5 else 0)}
                                       if i >= 4 else {})))),
    # 6 ---------------------------------------------------------------- Rogue
    dict(id=7, key="rogue", file="Rogue", name="Rogue", ultName="Blade Storm", types=["Turret"],
         visual="CharacterEditor", size=[1, 1], attackType="Normal", weaponType="Instant", speedBulet=0,
         bulletArea=100, bullet="", shotSound="dagger_swing", hitSound="hit_sword",
         description="Twin daggers, very fast strikes that hit several monsters at once.",
         defaults=[rig("MeleePaired", "Dagger", "Dagger", armor="DarkLeather", hair="Hooded"),
                   rig("MeleePaired", "Dagger", "Dagger", armor="DarkLeather", hair="Hooded"),
                   rig("MeleePaired", "Kris", "Kris", armor="DarkLeather", hair="Hooded", helmet="Mask"),
                   rig("MeleePaired", "Kris", "Kris", armor="ShadowArmor", hair="Hooded", helmet="Mask"),
                   rig("MeleePaired", "ShadowBlade", "ShadowBlade", armor="ShadowArmor", helmet="Mask"),
                   rig("MeleePaired", "ShadowBlade", "ShadowBlade", armor="ShadowArmor", helmet="Mask",
                       tint=(0.7, 0.5, 1))],
         levels=rows([40, 60, 95, 155, 250, 315], [11, 17, 27, 43, 68, 65], [0.5, 0.48, 0.46, 0.44, 0.4, 0.4],
                     [180, 190, 200, 210, 220, 220],
                     lambda i: [sk("Multishot", multiShotTargets=[2, 2, 3, 3, 4, 4][i])] + (
                         [sk("GorillaRage", minShoots=8, maxShoots=13, cooldown=40.0, bulletData=B + "BladeWave",
                             bulletLevel=1)] if i == 5 else []))),
    # 7 ---------------------------------------------------------------- Alchemist
    dict(id=8, key="alchemist", file="Alchemist", name="Alchemist", ultName="Healing Brew", types=["Turret"],
         visual="CharacterEditor", size=[1, 1], attackType="Magic", weaponType="Missile", speedBulet=9,
         bulletArea=90, bullet="flask", shotSound="flask_throw", hitSound="glass_break", explode=True,
         description="Throws bubbling flasks that splash, slow and, at level IV, stun.",
         defaults=[rig("Supplies", "RedFlask", armor="Robe", hair="LongHair"),
                   rig("Supplies", "RedFlask", armor="Robe", hair="LongHair"),
                   rig("Supplies", "GreenFlask", armor="Robe", hair="LongHair", helmet="Goggles"),
                   rig("Supplies", "GreenFlask", armor="MageRobe", hair="LongHair", helmet="Goggles"),
                   rig("Supplies", "PurpleFlask", armor="MageRobe", hair="LongHair", helmet="WizardHat"),
                   rig("Supplies", "PurpleFlask", armor="MageRobe", hair="LongHair", helmet="WizardHat",
                       tint=(0.6, 1, 0.6))],
         levels=rows([50, 75, 115, 185, 300, 375], [16, 25, 40, 64, 100, 95], [1.4, 1.35, 1.3, 1.25, 1.2, 1.2],
                     [300, 310, 320, 335, 350, 350],
                     lambda i: [sk("Splash", AOE=[110, 120, 130, 140, 160, 160][i])] + (
                         [sk("Slow", slowRatio=20, slowDuration=1.5)] if i >= 1 else []) + (
                         [sk("Stun", chance=10, stunDuration=0.5)] if i >= 3 else []) + (
                         [life_drop(sk("LifePack", minHealthGain=2, maxHealthGain=6, cooldown=60.0))]
                         if i == 5 else []))),
    # 8 ---------------------------------------------------------------- War Drum
    dict(id=9, key="wardrum", file="WarDrum", name="War Drum", ultName="War Horn", types=["Support"],
         visual="Sprites", size=[1, 1], attackType="Normal", bullet="", shotSound="horn", hitSound="hit_arrow",
         description="Its rhythm makes nearby towers shoot faster and, from level III, hit harder.",
         levels=rows([70, 100, 150, 230, 360, 435], None, None, [300, 320, 340, 370, 400, 400],
                     lambda i: [sk("SwiftnessAura", swiftnessAmplification=[8.0, 10.0, 12.5, 15.0, 18.0, 18.0][i])]
                     + ([sk("DamageAura", damageAmplification=[0, 0, 10, 12, 15, 15][i])] if i >= 2 else []) + (
                         [sk("MagicHorn", multiShotTargets=5, cooldown=35.0, bulletData=B + "HomingBolt",
                             bulletLevel=1)] if i == 5 else []))),
    # 9 ---------------------------------------------------------------- Shrine
    dict(id=10, key="shrine", file="Shrine", name="Shrine", ultName="Blessing", types=["Support"],
         visual="Sprites", size=[1, 1], attackType="Magic", bullet="",
         description="A holy stone that extends the reach of nearby towers and sharpens their aim.",
         levels=rows([65, 95, 145, 225, 350, 425], None, None, [300, 320, 340, 370, 400, 400],
                     lambda i: [sk("RangeAura", rangeAmplification=[10, 12, 14, 17, 20, 20][i])] + (
                         [sk("CriticalAura", chance=[0, 10, 12, 15, 20, 20][i],
                             critDamage=[0, 25, 30, 40, 50, 50][i])] if i >= 1 else []) + (
                         [life_drop(sk("LifePack", minHealthGain=3, maxHealthGain=8, cooldown=75.0))]
                         if i == 5 else []))),
    # 10 --------------------------------------------------------------- Brazier
    dict(id=11, key="brazier", file="Brazier", name="Fire Brazier", ultName="Ring of Fire", types=["AOE"],
         visual="Sprites", size=[1, 1], attackType="Magic", bullet="",
         description="Burns every monster near it. Later levels also slow them and can stun.",
         levels=rows([55, 80, 120, 190, 300, 375], None, None, [200, 215, 230, 250, 280, 280],
                     lambda i: [sk("DmgCreepAura", dpsCreep=[8, 13, 20, 30, 45, 45][i])] + (
                         [sk("SlowAura", slowRatio=[0, 0, 15, 20, 25, 25][i], slowDuration=0.5)] if i >= 2 else [])
                     + ([sk("StunAura", chance=5, stunDuration=0.5)] if i >= 4 else []) + (
                         [sk("CircleFire", pulses=5, interval=1.0, damage=120, cooldown=40.0)] if i == 5 else []))),
    # 11 --------------------------------------------------------------- Gold Mine
    dict(id=12, key="goldmine", file="GoldMine", name="Gold Mine", ultName="Treasure Chest", types=["Resource"],
         visual="Sprites", size=[1, 1], attackType="Normal", bullet="",
         description="Digs up gold coins around itself. Tap the coins to collect them before they vanish.",
         levels=rows([80, 110, 160, 240, 350, 455], None, None, [150, 160, 170, 180, 200, 200],
                     lambda i: [sk("GoldFarm")] + ([profit_drop(sk("ProfitBox", profitePercent=5, maxResource=600,
                                                                    cooldown=60.0))] if i == 5 else []),
                     lambda i: {"resource": [(15.0, 1, 15), (14.0, 1, 22), (13.0, 2, 16), (12.0, 2, 24),
                                             (10.0, 3, 25), (10.0, 3, 25)][i]})),
    # 12 --------------------------------------------------------------- Ranger
    dict(id=13, key="ranger", file="Ranger", name="Ranger", ultName="Eagle Eye", types=["Turret"],
         visual="Sprites", size=[1, 1], attackType="Piercing", weaponType="Missile", speedBulet=16, bulletArea=100,
         bullet="bolt", shotSound="shot_crossbow", hitSound="hit_arrow",
         description="Crossbow bolts that ricochet between monsters. From level IV it fires homing bolts too.",
         levels=rows([65, 95, 150, 240, 380, 465], [24, 37, 58, 92, 145, 140], [1.1, 1.05, 1.0, 0.95, 0.9, 0.9],
                     [380, 395, 410, 430, 450, 450],
                     lambda i: [sk("Bounce", AOE=300, bounceTargets=[2, 2, 3, 4, 5, 5][i],
                                   bounceDmgReduction=[30, 28, 26, 24, 20, 20][i])] + (
                         [sk("RangeMissileLauncher", cooldown=5.0, bulletData=B + "HomingBolt",
                             bulletLevel=0 if i == 3 else 1)] if i >= 3 else []) + (
                         [sk("Frenzy", duration=10.0, cooldown=45.0, damageAmplification=60,
                             swiftnessAmplification=0.2, rangeAmplification=100)] if i == 5 else []))),
    # 13 --------------------------------------------------------------- Missile Silo (2x2)
    dict(id=14, key="silo", file="MissileSilo", name="Missile Silo", ultName="Mega Missile", types=["Turret"],
         visual="Sprites", size=[2, 2], food=2, attackType="Siege", weaponType="SuperMissile", speedBulet=7,
         bulletArea=110, bullet="missile", shotSound="missile_launch", hitSound="explosion_small", explode=True,
         trail=True, description="A big launcher. Its missiles chase their target anywhere on the board.",
         levels=rows([150, 210, 320, 480, 720, 855], [45, 70, 110, 170, 260, 250], [2.0, 1.9, 1.8, 1.7, 1.6, 1.6],
                     [450, 470, 490, 520, 560, 560],
                     lambda i: [sk("Splash", AOE=[160, 170, 180, 190, 200, 200][i])] + (
                         [sk("GlobalMissileLauncher", cooldown=[0, 0, 8.0, 7.0, 5.0, 5.0][i],
                             bulletData=B + "SkyMissile", bulletLevel=[0, 0, 0, 1, 2, 2][i])] if i >= 2 else []) + (
                         [sk("SuperMissile", cooldown=50.0, bulletData=B + "MegaMissile", bulletLevel=0)]
                         if i == 5 else []),
                     lambda i: {"firePoints": 2, "bullet2": (B + "Rocket", 1 if i == 5 else 0)} if i >= 4 else {})),
    # 14 --------------------------------------------------------------- Spike Trap (Mine)
    dict(id=15, key="spikes", file="SpikeTrap", name="Spike Trap", ultName="Spike Burst", types=["Turret", "Mine"],
         visual="Sprites", size=[1, 1], attackType="Normal", weaponType="Instant", speedBulet=0, bulletArea=100,
         bullet="", shotSound="spikes", hitSound="hit_sword",
         description="Hidden spikes. Monsters walk over it in a maze, so it never blocks their way.",
         levels=rows([15, 25, 40, 65, 105, 135], [10, 16, 25, 40, 64, 60], [1.0, 0.95, 0.9, 0.85, 0.8, 0.8],
                     [120, 125, 130, 140, 150, 150],
                     lambda i: [sk("Stun", chance=15, stunDuration=[0.4, 0.45, 0.5, 0.55, 0.6, 0.6][i])] + (
                         [sk("CircleFire", pulses=3, interval=1.0, damage=80, cooldown=30.0)] if i == 5 else []))),
    # 15 --------------------------------------------------------------- Stone Wall (Block)
    dict(id=16, key="wall", file="StoneWall", name="Stone Wall", ultName="Sanctuary", types=["Block"],
         visual="Sprites", size=[1, 1], food=0, attackType="Normal", bullet="",
         description="Does not attack. In a maze, use walls to make the monsters walk a longer way.",
         levels=rows([5, 7, 9, 11, 13, 25], None, None, [100, 100, 100, 100, 100, 100],
                     lambda i: [life_drop(sk("LifePack", minHealthGain=1, maxHealthGain=3, cooldown=90.0))]
                     if i == 5 else []),
         ),
]
