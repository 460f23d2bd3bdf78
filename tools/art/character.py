"""Sprites/Character/<Collection>/<Name>: the rig's sprite collections, drawn on shared canvases per
slot so that parts of one slot line up (see Sprites/Rig/rig.json for canvases, pivots and anchors)."""
from raster import (Canvas, circle, ellipse, rrect, rect, poly, star, capsule, stroke, ring, radial, linear,
                    light, dark, mix, C, transform, arc_pts)
from style import P, gem, sparkle, hash_colour
import symbols as S
import rig

# slot -> (canvas w, h, pivot, anchor)
SLOTS = {
    'Head': (36, 40, (18, 26), 'head'), 'Ears': (36, 40, (18, 26), 'head'), 'Hair': (36, 40, (18, 26), 'head'),
    'Eyebrows': (36, 40, (18, 26), 'head'), 'Eyes': (36, 40, (18, 26), 'head'), 'Mouth': (36, 40, (18, 26), 'head'),
    'Helmet': (36, 40, (18, 26), 'head'), 'Body': (40, 56, (20, 53), 'root'), 'Armor': (28, 24, (14, 12), 'torso'),
    'Shield': (28, 32, (14, 16), 'handL'), 'MeleeWeapon1H': (16, 42, (8, 33), 'handR'),
    'MeleeWeapon2H': (20, 56, (10, 47), 'handR'), 'Bow': (22, 46, (15, 23), 'handL'),
    'Supplies': (20, 24, (10, 14), 'handR'), 'Firearms': (46, 18, (19, 11), 'handR'),
}
HX, HY = 18, 26  # head centre on the head canvas (head radius 10, facing right)

WORD_COL = [('dragon', 'red'), ('fire', 'orange'), ('red', 'red'), ('green', 'green'), ('purple', 'purple'),
            ('shadow', 'purple'), ('dark', 'black'), ('elven', 'teal'), ('gold', 'gold'), ('iron', 'iron'),
            ('chain', 'iron'), ('plate', 'iron'), ('leather', 'wood'), ('fur', 'brown'), ('mage', 'blue'),
            ('robe', 'navy'), ('rune', 'cyan'), ('mirror', 'ice'), ('wood', 'wood'), ('spiked', 'darkstone'),
            ('ranger', 'green'), ('knight', 'iron'), ('horned', 'iron'), ('wizard', 'purple'), ('long', 'wood'),
            ('short', 'wood')]


def colour_for(name, default):
    low = name.lower()
    for w, c in WORD_COL:
        if w in low:
            return P(c)
    return P(default)


def part(slot, name):
    w, h, piv, anc = SLOTS.get(slot, (36, 40, (18, 26), 'head'))
    cv = Canvas(w, h)
    low = name.lower()
    skin = P('skin')
    if slot == 'Head':
        cv.draw(circle(HX, HY, 10), skin)
    elif slot == 'Ears':
        cv.draw(ellipse(HX - 5, HY + 1, 2.8, 3.6), dark(skin, 0.05), ow=1.0)
        cv.fill(ellipse(HX - 5, HY + 1, 1.2, 2), dark(skin, 0.3))
    elif slot == 'Eyes':
        for x, r in ((HX + 5.5, 1.9), (HX + 0.5, 1.8)):
            cv.fill(ellipse(x, HY + 1, 1.6, 2.1), (1, 1, 1))
            cv.fill(ellipse(x + 0.5, HY + 1.2, 1.0, 1.4), (0.15, 0.1, 0.15))
    elif slot == 'Eyebrows':
        for x in (HX + 5.5, HX + 0.5):
            cv.fill(capsule(x - 1.8, HY - 2.5, x + 1.8, HY - 3.0, 1.2), dark(P('brown'), 0.3))
    elif slot == 'Mouth':
        cv.fill(stroke(arc_pts(HX + 4, HY + 4, 2.6, 30, 150, 6), 1.0), dark(skin, 0.55))
    elif slot == 'Hair':
        col = {'long': P('yellow'), 'mohawk': P('red'), 'ponytail': P('brown'), 'short': P('brown'),
               'hooded': P('green')}
        c = next((v for k, v in col.items() if k in low), P('brown'))
        if 'mohawk' in low:
            cv.draw(poly([(HX - 6, HY - 7), (HX - 2, HY - 17), (HX + 2, HY - 16), (HX + 6, HY - 8)]), c, ow=1.0)
        elif 'hood' in low:
            cv.draw(poly(arc_pts(HX, HY, 12.5, 180, 360, 16) + [(HX + 12.5, HY + 10), (HX + 8, HY + 10), (HX + 9, HY - 3),
                                                                   (HX - 9, HY - 3), (HX - 11, HY + 11), (HX - 12.5, HY + 11)]), c)
        else:
            cap = arc_pts(HX, HY - 1, 10.8, 180, 360, 14) + [(HX + 10.5, HY - 2), (HX + 6, HY - 5), (HX - 6, HY - 5),
                                                              (HX - 10, HY + 1)]
            cv.draw(poly(cap), c, ow=1.0)
            if 'long' in low:
                cv.draw(rrect(HX - 12, HY - 4, 7, 18, 3), c, ow=1.0)
            if 'ponytail' in low:
                cv.draw(ellipse(HX - 12, HY + 3, 3.5, 7, 0.4), c, ow=1.0)
    elif slot == 'Helmet':
        if 'wizard' in low:
            cv.draw(poly([(HX - 14, HY - 4), (HX + 14, HY - 4), (HX + 4, HY - 18), (HX, HY - 25), (HX - 6, HY - 16)]),
                    P('purple'))
            cv.draw(ellipse(HX, HY - 4, 15, 3.5), dark(P('purple'), 0.1), ow=1.1)
            sparkle(cv, HX - 2, HY - 12, 3, P('yellow'))
        elif 'crown' in low:
            S.crown_sym(cv, HX, HY - 11, 0.5)
        elif 'circlet' in low:
            cv.draw(stroke(arc_pts(HX, HY - 2, 10.5, 190, 350, 12), 2.0), P('gold'), ow=0.9)
            gem(cv, HX, HY - 12.5, 2.6, P('teal'))
        elif 'goggles' in low:
            cv.fill(rect(HX - 10, HY - 4, 20, 2.5), P('brown'))
            for x in (HX + 5.5, HX + 0.5):
                cv.draw(circle(x, HY - 3, 3), P('ice'), ow=1.0)
        elif 'mask' in low:
            cv.draw(poly([(HX - 2, HY + 1), (HX + 10.5, HY + 1), (HX + 9, HY + 8), (HX, HY + 8)]), P('black'), ow=1.0)
        elif 'hood' in low:
            c = P('green') if 'ranger' in low else P('brown')
            cv.draw(poly(arc_pts(HX, HY, 12.5, 180, 360, 16) + [(HX + 12.5, HY + 10), (HX + 8, HY + 10),
                                                                   (HX + 9, HY - 3), (HX - 9, HY - 3),
                                                                   (HX - 11, HY + 11), (HX - 12.5, HY + 11)]), c)
        else:
            col = P('gold') if 'gold' in low else P('iron')
            cv.draw(poly(arc_pts(HX, HY, 12, 180, 360, 18) + [(HX + 12, HY + 3), (HX - 12, HY + 3)]), col)
            cv.fill(rect(HX - 1.5, HY - 12, 3, 15), P('gold') if col != P('gold') else P('red'), 0.9, mode='atop')
            cv.draw(rect(HX - 13, HY, 26, 4), dark(col, 0.1), ow=1.0)
            if 'knight' in low:
                cv.draw(poly([(HX, HY - 12), (HX - 5, HY - 22), (HX + 4, HY - 20)]), P('red'), ow=1.0)
                cv.fill(rect(HX + 3, HY + 4, 9, 2), (0.12, 0.08, 0.15))
            if 'horn' in low:
                for d in (-1, 1):
                    cv.draw(poly([(HX + d * 9, HY - 6), (HX + d * 16, HY - 18), (HX + d * 12, HY - 4)]), P('white'), ow=1.0)
        cv.silhouette(radius=0.5)
        return cv
    elif slot == 'Body':
        return rig._body_no_head()
    elif slot == 'Armor':
        col = colour_for(name, 'iron')
        robe = 'robe' in low
        cv.draw(rrect(3, 2, 22, 19 if not robe else 21, 5), col)
        if 'chain' in low:
            for y in range(5, 19, 3):
                for x in range(6, 23, 3):
                    cv.fill(ring(x, y, 1.3, 0.6), dark(col, 0.35), 0.8, mode='atop')
        cv.fill(rect(3, 14, 22, 3), dark(col, 0.35) if not robe else P('gold'), 0.9, mode='atop')
        if 'dragon' in low or 'shadow' in low or 'elven' in low:
            gem(cv, 14, 8, 3, P('yellow') if 'dragon' in low else P('cyan'))
        if 'plate' in low or 'dragon' in low:
            cv.draw(ellipse(4, 5, 4, 3.5), light(col, 0.1), ow=1.0)
            cv.draw(ellipse(24, 5, 4, 3.5), light(col, 0.1), ow=1.0)
        if 'fur' in low:
            cv.draw(ellipse(14, 3, 12, 3.5), P('sand'), ow=1.0)
    elif slot == 'Shield':
        if 'buckler' in low:
            cv.draw(circle(14, 16, 10), P('wood'))
            cv.draw(circle(14, 16, 3.5), P('iron'), ow=1.0)
        elif 'tower' in low:
            cv.draw(rrect(4, 2, 20, 28, 4), P('iron'))
            cv.fill(rect(12.5, 2, 3, 28), P('blue'), 0.9, mode='atop')
        else:
            c = {'golden': 'gold', 'iron': 'blue', 'mirror': 'ice', 'spiked': 'darkstone', 'wooden': 'wood'}
            col = next((P(v) for k, v in c.items() if k in low), P('red'))
            S.shield(cv, 14, 16, 0.95, col)
            if 'spiked' in low:
                for (x, y) in ((14, 1), (3, 9), (25, 9)):
                    cv.draw(star(x, y, 3, 1.2, 4), P('iron'), ow=0.8)
            if 'mirror' in low:
                sparkle(cv, 10, 10, 4)
    elif slot in ('MeleeWeapon1H', 'MeleeWeapon2H'):
        gx, gy = piv
        metal = P('iron')
        if 'shadow' in low:
            metal = P('purple')
        if 'rune' in low:
            metal = P('cyan')
        if 'axe' in low:
            cv.draw(capsule(gx, gy + 7, gx, 5, 3.2), P('wood'), ow=1.0)
            cv.draw(poly([(gx, 4), (gx + 9, 1), (gx + 10, 16), (gx, 13)]), metal)
            cv.draw(poly([(gx, 4), (gx - 8, 2), (gx - 9, 14), (gx, 12)]), metal)
        elif 'hammer' in low:
            cv.draw(capsule(gx, gy + 7, gx, 8, 3.2), P('wood'), ow=1.0)
            cv.draw(rrect(gx - 9, 3, 18, 11, 2), metal)
        else:
            length = {'dagger': 14, 'kris': 15, 'short': 22, 'long': 28, 'greatsword': 40}
            L = next((v for k, v in length.items() if k in low), 26 if slot == 'MeleeWeapon1H' else 38)
            top = gy - 5 - L
            bw = 2.6 if slot == 'MeleeWeapon1H' else 3.2
            if 'kris' in low:
                pts = [(gx - bw + (1.2 if i % 2 else -0.6), gy - 5 - i * L / 6.0) for i in range(6)]
                blade = poly([(gx + bw, gy - 5), (gx + bw, top + 4), (gx, top)] + list(reversed(pts)))
            else:
                blade = poly([(gx - bw, gy - 5), (gx + bw, gy - 5), (gx + bw, top + 4), (gx, top), (gx - bw, top + 4)])
            cv.draw(blade, metal)
            cv.fill(rect(gx - 0.5, top + 4, 1.0, L - 6), (1, 1, 1), 0.6)
            if 'rune' in low or 'shadow' in low:
                cv.glow(gx, top + L / 2, 7, metal, 0.5)
            cv.draw(rrect(gx - 6.5, gy - 6, 13, 3, 1.3), P('gold'), ow=1.0)
            cv.draw(rect(gx - 1.5, gy - 3, 3, 8 if slot == 'MeleeWeapon2H' else 6), P('brown'), ow=0.9)
            cv.draw(circle(gx, gy + (6 if slot == 'MeleeWeapon2H' else 4), 2), P('gold'), ow=0.9)
    elif slot == 'Bow':
        col = P('teal') if 'elven' in low else P('wood')
        span = 62 if 'long' in low else (48 if 'short' in low else 56)
        pts = arc_pts(-8, 23, 24, -span, span, 16)
        cv.draw(stroke(pts, 3.4), col, ow=1.0)
        cv.fill(stroke([pts[0], pts[-1]], 0.9), (0.95, 0.95, 0.9))
        cv.draw(rrect(12.5, 19, 5, 8, 2), P('brown') if 'elven' not in low else P('gold'), ow=0.9)
    elif slot == 'Supplies':
        c = {'fire': 'orange', 'green': 'lime', 'purple': 'purple', 'red': 'red'}
        col = next((P(v) for k, v in c.items() if k in low), P('red'))
        S.potion(cv, 10, 13, 0.6, col)
    elif slot == 'Firearms':
        cv2, p = rig._firearm()
        return cv2
    else:
        S.skull(cv, w / 2, h / 2, 0.5)
    if slot not in ('Eyes', 'Eyebrows', 'Mouth'):
        cv.silhouette(radius=0.5)
    return cv


def slot_description():
    return {s: {'size': [w, h], 'pivot': list(p), 'anchor': a} for s, (w, h, p, a) in SLOTS.items()}
