"""Parts of the layered character look (facing right). Each part has a pivot: the point that is placed
on its anchor of the body (feet for the body, head centre for helmets, hand grip for weapons)."""
from raster import (Canvas, circle, ellipse, rrect, rect, poly, star, capsule, stroke, ring, radial, linear,
                    light, dark, mix, C, transform, arc_pts)
from style import P, gem, sparkle
import symbols as S


def _body():
    cv = Canvas(40, 56)
    skin, cloth = P('skin'), P('blue')
    cv.shadow(20, 53, 11, 2.6)
    cv.draw(capsule(13, 28, 11, 33, 4.5), dark(skin, 0.1))  # back arm
    for x in (16, 24):
        cv.draw(rrect(x - 3, 38, 6, 14, 2), dark(P('brown'), 0.1), ow=1.1)
        cv.draw(rrect(x - 3, 49, 8, 4, 1.5), dark(P('brown'), 0.45), ow=1.0)
    cv.draw(rrect(12, 24, 16, 17, 5), cloth)
    cv.fill(rect(12, 36, 16, 2.5), P('brown'))
    cv.draw(circle(20, 14, 10), skin)
    cv.draw(poly(arc_pts(20, 13, 10.5, 180, 360, 14) + [(30, 12), (26, 9), (14, 9), (10, 14)]), P('brown'), ow=1.0)
    cv.fill(ellipse(24.5, 15, 1.5, 2.0), (0.15, 0.1, 0.15))
    cv.fill(ellipse(19.5, 15, 1.4, 1.9), (0.15, 0.1, 0.15))
    cv.fill(stroke(arc_pts(22, 17.5, 3, 30, 150, 6), 1.0), dark(skin, 0.5))
    cv.draw(capsule(24, 28, 28, 34, 4.5), skin)  # front arm
    cv.silhouette(radius=0.6)
    return cv


def _body_no_head():
    cv = Canvas(40, 56)
    skin, cloth = P('skin'), P('blue')
    cv.shadow(20, 53, 11, 2.6)
    cv.draw(capsule(13, 28, 11, 33, 4.5), dark(skin, 0.1))
    for x in (16, 24):
        cv.draw(rrect(x - 3, 38, 6, 14, 2), dark(P('brown'), 0.1), ow=1.1)
        cv.draw(rrect(x - 3, 49, 8, 4, 1.5), dark(P('brown'), 0.45), ow=1.0)
    cv.draw(rect(17, 20, 6, 6), skin, ow=1.0)
    cv.draw(rrect(12, 24, 16, 17, 5), cloth)
    cv.fill(rect(12, 36, 16, 2.5), P('brown'))
    cv.draw(capsule(24, 28, 28, 34, 4.5), skin)
    cv.silhouette(radius=0.6)
    return cv


def _helmet(kind):
    if kind == 'wizard':
        cv = Canvas(36, 40)
        cv.draw(poly([(4, 30), (32, 30), (22, 16), (18, 2), (12, 18)]), P('purple'))
        cv.draw(ellipse(18, 30, 16, 4), dark(P('purple'), 0.1), ow=1.1)
        sparkle(cv, 16, 20, 3.5, P('yellow'))
    elif kind == 'hood':
        cv = Canvas(36, 40)
        cv.draw(poly(arc_pts(18, 26, 13, 180, 360, 16) + [(31, 36), (5, 36)]), P('green'))
        cv.fill(ellipse(22, 28, 8, 8), (0.1, 0.07, 0.12), 0.0)
    elif kind == 'crown':
        cv = Canvas(36, 40)
        S.crown_sym(cv, 18, 20, 0.6)
    else:
        cv = Canvas(36, 40)
        cv.draw(poly(arc_pts(18, 26, 12, 180, 360, 18) + [(30, 30), (6, 30)]), P('iron'))
        cv.fill(rect(16.5, 14, 3, 15), P('gold'), 0.9, mode='atop')
        cv.draw(rect(5, 27, 26, 4), dark(P('iron'), 0.1), ow=1.0)
        if kind == 'knight':
            cv.draw(poly([(18, 14), (13, 4), (22, 6)]), P('red'), ow=1.0)
    cv.silhouette(radius=0.5)
    return cv


def _armor():
    cv = Canvas(28, 24)
    cv.draw(rrect(3, 2, 22, 19, 5), P('iron'))
    cv.fill(rect(3, 14, 22, 3), dark(P('iron'), 0.3), 0.9, mode='atop')
    gem(cv, 14, 8, 3, P('blue'))
    cv.draw(ellipse(4, 5, 4, 3.5), light(P('iron'), 0.1), ow=1.0)
    cv.draw(ellipse(24, 5, 4, 3.5), light(P('iron'), 0.1), ow=1.0)
    return cv


def _shield():
    cv = Canvas(28, 32)
    S.shield(cv, 14, 16, 0.95, P('red'))
    return cv


def _sword(two_handed):
    h = 56 if two_handed else 42
    cv = Canvas(16, h)
    g = h - 9  # grip centre
    blade_top = 2
    cv.draw(poly([(5.5, g - 5), (10.5, g - 5), (10.5, blade_top + 5), (8, blade_top), (5.5, blade_top + 5)]), P('iron'),
            ow=1.0)
    cv.fill(rect(7.5, blade_top + 5, 1.0, g - blade_top - 10), (1, 1, 1), 0.6)
    cv.draw(rrect(1, g - 6, 14, 3, 1.3), P('gold'), ow=1.0)
    cv.draw(rect(6.5, g - 3, 3, 8 if two_handed else 6), P('brown'), ow=0.9)
    cv.draw(circle(8, g + (6 if two_handed else 4), 2), P('gold'), ow=0.9)
    return cv, (8, g)


def _dagger():
    cv = Canvas(12, 26)
    g = 19
    cv.draw(poly([(4, g - 3), (8, g - 3), (8, 6), (6, 2), (4, 6)]), P('iron'), ow=1.0)
    cv.draw(rrect(1.5, g - 4, 9, 2.4, 1), P('gold'), ow=0.9)
    cv.draw(rect(4.8, g - 1.6, 2.4, 5), P('brown'), ow=0.8)
    return cv, (6, g)


def _bow():
    cv = Canvas(22, 46)
    pts = arc_pts(-8, 23, 24, -62, 62, 16)
    cv.draw(stroke(pts, 3.4), P('wood'), ow=1.0)
    cv.fill(stroke([pts[0], pts[-1]], 0.9), (0.95, 0.95, 0.9))
    cv.draw(rrect(12.5, 19, 5, 8, 2), P('brown'), ow=0.9)
    return cv, (15, 23)


def _firearm():
    cv = Canvas(46, 18)
    cv.draw(poly([(2, 8), (14, 6), (16, 13), (4, 16)]), P('wood'))
    cv.draw(rect(12, 5, 32, 4), P('darkstone'), ow=1.0)
    cv.draw(rect(14, 8, 12, 3.5), P('wood'), ow=0.9)
    cv.draw(poly([(18, 11), (22, 11), (20, 16)]), P('darkstone'), ow=0.8)
    cv.fill(rect(40, 5, 2, 4), P('gold'))
    return cv, (19, 11)


def parts():
    """name -> (Canvas, pivot (x, y) in the part's pixels, anchor name)."""
    out = {}
    b = _body()
    out['body'] = (b, (20, 53), 'root')
    for k in ('iron', 'knight', 'wizard', 'hood', 'crown'):
        out['helmet_' + k] = (_helmet(k), (18, 26), 'head')
    out['armor'] = (_armor(), (14, 12), 'torso')
    out['shield'] = (_shield(), (14, 16), 'handL')
    cv, p = _sword(False)
    out['sword1h'] = (cv, p, 'handR')
    cv, p = _sword(True)
    out['sword2h'] = (cv, p, 'handR')
    cv, p = _dagger()
    out['dagger_primary'] = (cv, p, 'handR')
    out['dagger_secondary'] = (cv, p, 'handL')
    cv, p = _bow()
    out['bow'] = (cv, p, 'handL')
    cv, p = _firearm()
    out['firearm'] = (cv, p, 'handR')
    pot = Canvas(20, 24)
    S.potion(pot, 10, 13, 0.6)
    out['supply_potion'] = (pot, (10, 14), 'handR')
    bag = Canvas(20, 24)
    S.bag(bag, 10, 13, 0.6)
    out['supply_bag'] = (bag, (10, 14), 'handR')
    return out


# anchors relative to the body pivot (feet centre), pixels, y down
ANCHORS = {'root': [0, 0], 'head': [0, -39], 'torso': [0, -21], 'handR': [8, -20], 'handL': [-9, -22]}
ORDER = ['bow', 'dagger_secondary', 'body', 'armor', 'helmet_*', 'shield', 'sword1h', 'sword2h', 'dagger_primary',
         'firearm', 'supply_potion', 'supply_bag']


def description(ps):
    return {
        'facing': 'right',
        'units': 'pixels; 32 px = 1 world unit',
        'note': 'Each part is drawn so that its pivot sits on the anchor named by "anchor"; anchors are '
                'offsets from the body pivot (the feet centre). Weapons are drawn upright (sword blade up, '
                'firearm pointing right) with the pivot at the grip; rotate about the pivot to aim. '
                'Draw order is back to front as listed in "order".',
        'anchors': ANCHORS,
        'order': ORDER,
        'collections': 'Sprites/Character/<Collection>/<Name> share one canvas per collection: see "slots"',
        'slots': __import__('character').slot_description(),
        'parts': {n: {'file': 'Sprites/Rig/' + n, 'size': [cv.w, cv.h], 'pivot': list(p), 'anchor': a}
                  for n, (cv, p, a) in ps.items()},
    }


def preview():
    """The rig assembled in a few outfits (for the contact sheet only)."""
    ps = parts()
    outs = []
    for kit in (['body', 'armor', 'helmet_knight', 'shield', 'sword1h'], ['bow', 'body', 'helmet_hood'],
                ['body', 'helmet_wizard', 'supply_potion'], ['dagger_secondary', 'body', 'helmet_iron', 'dagger_primary'],
                ['body', 'armor', 'helmet_crown', 'sword2h'], ['body', 'helmet_iron', 'firearm']):
        cv = Canvas(64, 64)
        fx, fy = 30, 60
        for n in kit:
            pc, (px, py), anc = ps[n]
            ax, ay = ANCHORS[anc]
            cv.paste(pc, int(fx + ax - px), int(fy + ay - py))
        outs.append(cv)
    return outs
