"""Interface pictures: buttons, panels, bars, status icons, curtains and the logo."""
import math

from raster import (Canvas, circle, ellipse, rrect, rect, poly, star, capsule, stroke, ring, radial, linear,
                    light, dark, mix, C, transform, arc_pts, arc_band, OUTLINE)
from style import P, badge, round_badge, sparkle, gem
from font import font
import symbols as S
import icons


def frame_panel(w, h, col, r=10, ow=2.0, inset=True, pressed=False):
    cv = Canvas(w, h)
    col = C(col)
    sh = rrect(1.5, 1.5, w - 3, h - 3, r)
    if pressed:
        cv.draw(sh, linear(dark(col, 0.25), light(col, 0.05), 0, 0, 0, h), ow=0)
    else:
        cv.draw(sh, linear(light(col, 0.3), dark(col, 0.25), 0, 0, 0, h), ow=0)
    # border
    cv.fill(sh + [list(reversed(c)) for c in rrect(1.5 + ow, 1.5 + ow, w - 3 - 2 * ow, h - 3 - 2 * ow, r - ow)], OUTLINE)
    if inset:
        if not pressed:
            cv.fill(rrect(5, 4.5, w - 10, h * 0.38, r * 0.6), (1, 1, 1), 0.18)
            cv.fill(rrect(4, h - 9, w - 8, 5, 3), dark(col, 0.45), 0.5)
        else:
            cv.fill(rrect(4, 4, w - 8, 5, 3), dark(col, 0.5), 0.6)
    return cv


def icon_badge(col, draw, size=48, round_=False):
    cv = Canvas(size, size)
    if round_:
        round_badge(cv, col)
    else:
        badge(cv, col, r=size * 0.22)
    k = size / 48.0
    draw(cv, size / 2.0, size / 2.0, k)
    return cv


def plain_icon(draw, size=48, sil=True):
    cv = Canvas(size, size)
    draw(cv, size / 2.0, size / 2.0, size / 48.0)
    if sil:
        cv.silhouette(radius=0.6)
    return cv


def text_icon(text, col, size=48, fsize=None):
    cv = Canvas(size, size)
    f = font()
    fs = fsize or (26 if len(text) <= 2 else 19)
    cv.draw(f.text_shape(text, size / 2.0, size / 2.0 + fs * 0.36, fs), linear(light(C(col), 0.3), C(col), 0, 0, 0, size),
            ow=1.8)
    return cv


def bar(w, h, col, back=False):
    cv = Canvas(w, h)
    r = h / 2.0 - 0.5
    if back:
        cv.fill(rrect(0.5, 0.5, w - 1, h - 1, r), OUTLINE)
        cv.fill(rrect(2, 2, w - 4, h - 4, r - 1.5), (0.22, 0.18, 0.26))
        cv.fill(rrect(2, 2, w - 4, (h - 4) * 0.45, r - 1.5), (0, 0, 0), 0.25)
    else:
        cv.fill(rrect(0, 0, w, h, r), linear(light(C(col), 0.35), dark(C(col), 0.2), 0, 0, 0, h))
        cv.fill(rrect(2, 1.5, w - 4, h * 0.35, r * 0.6), (1, 1, 1), 0.35)
    return cv


def speed_icon(n):
    cv = Canvas(48, 48)
    badge(cv, P('teal') if n == 1 else (P('green') if n == 3 else (P('orange') if n == 6 else P('red'))), r=10)
    arrows = 1 if n == 1 else (2 if n <= 6 else 3)
    S.play(cv, 24, 19, 0.55, P('white'), arrows)
    cv.draw(font().text_shape('x%d' % n, 24, 41, 14), P('white'), ow=1.4)
    return cv


def curtain(side):
    W, H = 640, 720
    cv = Canvas(W, H)
    base = P('red')
    # velvet folds: a periodic brightness across x, heavier folds near the inner edge
    def paint(x, y):
        t = x / W if side == 'left' else 1 - x / W
        f = 0.5 + 0.5 * math.sin(x * 2 * math.pi / 53.0 + 0.6 * math.sin(y / 97.0))
        f = f ** 1.6
        c = mix(dark(base, 0.55), light(base, 0.12), f)
        c = mix(c, dark(base, 0.7), max(0.0, (y - 620) / 300.0) * 0.5)
        return (c[0], c[1], c[2], 1.0)
    inner = W - 6 if side == 'left' else 6
    cv.fill(rect(0, 0, W, H), paint)
    # gold fringe and rope
    fr = [(0, 0)]
    cv.fill(rect(0, 0, W, 34), linear(P('gold'), dark(P('gold'), 0.35), 0, 0, 0, 34))
    cv.fill(rect(0, 30, W, 4), OUTLINE)
    for i in range(0, W, 16):
        cv.draw(poly([(i, 34), (i + 16, 34), (i + 8, 48)]), P('gold'), ow=1.2)
    # gold trim along the inner edge, where the halves meet
    ex = W - 14 if side == 'left' else 0
    cv.fill(rect(ex, 0, 14, H), linear(dark(P('gold'), 0.3), P('gold'), ex, 0, ex + 14, 0))
    cv.fill(rect(ex + (0 if side == 'left' else 12), 0, 2, H), OUTLINE)
    for y in range(60, H, 48):
        gem(cv, ex + 7, y, 5, P('red'))
    # edge line along the inner border
    return cv


def logo():
    W, H = 512, 256
    cv = Canvas(W, H)
    f = font()
    # castle silhouette behind the title
    cs = rect(186, 62, 140, 60)
    for i in range(7):
        cs += rect(186 + i * 20 + 2, 50, 14, 14)
    cs += rect(226, 28, 60, 40) + poly([(222, 30), (256, 6), (290, 30)])
    cv.draw(cs, P('darkstone'), ow=2.0)
    cv.draw(rrect(246, 40, 20, 30, 10), (0.16, 0.1, 0.2), ow=0)
    for x, d in ((190, -1), (322, 1)):
        cv.draw(rect(x - 1.5, 14, 3, 40), P('brown'), ow=1.2)
        cv.draw(poly([(x, 14), (x + d * 22, 18), (x + d * 16, 23), (x + d * 22, 28), (x, 32)]), P('blue'), ow=1.5)
    # banner ribbon
    cv.draw(poly([(40, 170), (472, 170), (452, 198), (472, 226), (40, 226), (60, 198)]), P('red'), ow=3.0)
    cv.draw(rrect(96, 160, 320, 60, 10), P('red'), ow=3.0)
    cv.draw(f.text_shape('1 VS 1', 256, 204, 34, spacing=3), P('white'), ow=2.4)
    fs = min(62.0, 470.0 / f.measure('TOWER DEFENSE', 1.0, 0))
    title = f.text_shape('TOWER DEFENSE', 256, 146, fs)
    cv.fill(transform(title, 3, 5), OUTLINE, 0.6)
    cv.draw(title, linear(light(P('yellow'), 0.4), P('orange'), 0, 100, 0, 148), ow=3.4)
    sparkle(cv, 40, 96, 12)
    sparkle(cv, 474, 84, 9)
    return cv


def slot_icon(cat, disabled=False):
    cv = Canvas(48, 48)
    sh = rrect(3, 3, 42, 42, 8)
    cv.fill(offset_outline(sh), OUTLINE)
    cv.fill(sh, linear((0.30, 0.26, 0.36), (0.2, 0.17, 0.25), 0, 0, 0, 48))
    cv.fill(rrect(6, 6, 36, 8, 4), (0, 0, 0), 0.25)
    if disabled:
        S.chain(cv, 24, 24, 0.9)
        cv.silhouette(radius=0.5)
        return cv
    tmp = Canvas(48, 48)
    metal = P('stone')
    icons.item_shape(tmp, cat, metal, P('darkstone'), 24, 24, 1.05, 0)
    cv.paste(tmp, 0, 0, 0.55)
    return cv


def offset_outline(sh):
    from raster import offset
    return offset(sh, 1.6)


def checkmark():
    return plain_icon(lambda c, x, y, k: S.check(c, x, y, 1.2 * k))


def make(name):
    """UI picture by name (see NAMES); unknown names are guessed by keyword in assets_index."""
    return BUILDERS[name]()


def _attack(kind):
    if kind == 'magic':
        return icon_badge(P('purple'), lambda c, x, y, k: (c.glow(x, y, 14, P('pink'), 0.7), c.draw(star(x, y, 14, 6, 5), P('pink'), ow=1.3),
                                                          sparkle(c, x + 12, y - 12, 5)), round_=True)
    if kind == 'piercing':
        return icon_badge(P('green'), lambda c, x, y, k: c.draw(S.arrow(c, x - 14, y + 14, x + 14, y - 14, 3.5, None, 9)[0], P('iron'), ow=1.2),
                          round_=True)
    if kind == 'basic':
        return icon_badge(P('stone'), lambda c, x, y, k: S.sword(c, x, y, 0.85), round_=True)
    return icon_badge(P('orange'), lambda c, x, y, k: S.bomb(c, x, y + 2, 0.9), round_=True)


def _difficulty(kind):
    if kind == 'easy':
        return icon_badge(P('green'), lambda c, x, y, k: S.shield(c, x, y, 0.85, P('lime')))
    if kind == 'normal':
        return icon_badge(P('blue'), lambda c, x, y, k: S.sword(c, x, y, 0.9))
    if kind == 'hard':
        return icon_badge(P('orange'), lambda c, x, y, k: (S.sword(c, x, y, 0.85, -45), S.sword(c, x, y, 0.85, 45)))
    if kind == 'insane':
        return icon_badge(P('red'), lambda c, x, y, k: (S.skull(c, x, y + 2, 0.85), [c.draw(poly([(x + d * 7, y - 7), (x + d * 15, y - 18), (x + d * 12, y - 4)]), P('white'), ow=1.0) for d in (-1, 1)]))
    if kind == 'endless':
        return icon_badge(P('purple'), lambda c, x, y, k: c.draw(stroke([(x + 14 * math.sin(t / 20.0 * 2 * math.pi), y + 7 * math.sin(t / 10.0 * 2 * math.pi)) for t in range(21)], 4.5), P('cyan'), ow=1.2))
    return icon_badge(P('sand'), lambda c, x, y, k: S.box(c, x, y + 1, 0.85, P('wood')))


def _res(kind):
    d = {
        'gold': lambda c, x, y, k: S.coin(c, x, y, 1.2),
        'food': lambda c, x, y, k: S.food(c, x, y, 1.2),
        'wood': lambda c, x, y, k: S.wood_log(c, x, y, 1.2),
        'lives': lambda c, x, y, k: S.heart(c, x, y, 1.2),
        'income': lambda c, x, y, k: (S.coin(c, x - 3, y + 3, 0.9), S.plus_arrow_up(c, x + 10, y - 8, 0.5)),
        'wave': lambda c, x, y, k: (S.skull(c, x, y, 0.7), c.draw(stroke(arc_pts(x, y, 19, 200, 340, 12), 3), P('red'), ow=1.0)),
        'clock': lambda c, x, y, k: S.clock(c, x, y, 1.3),
        'star': lambda c, x, y, k: (c.draw(star(x, y, 20, 9, 5), P('yellow'), ow=1.6), c.fill(star(x - 2, y - 2, 9, 4, 5), (1, 1, 1), 0.4)),
        'pause': lambda c, x, y, k: S.pause(c, x, y, 1.1),
        'settings': lambda c, x, y, k: S.gear(c, x, y, 1.2),
        'exit': lambda c, x, y, k: S.door_exit(c, x, y, 1.1),
        'restart': lambda c, x, y, k: S.restart(c, x, y, 1.1),
        'cancel': lambda c, x, y, k: S.cross(c, x, y, 1.2),
        'chat': lambda c, x, y, k: S.speech(c, x, y, 1.1),
        'checkmark': lambda c, x, y, k: S.check(c, x, y, 1.2),
        'upgrade': lambda c, x, y, k: S.plus_arrow_up(c, x, y, 1.1),
        'sell': lambda c, x, y, k: (S.coin(c, x, y + 3, 0.85), c.draw(stroke([(x - 10, y - 14), (x, y - 8), (x + 10, y - 14)], 4), P('green'), ow=1.0)),
        'crown': lambda c, x, y, k: S.crown_sym(c, x, y, 1.2),
    }
    return plain_icon(d[kind])


def _armour_type(kind):
    if kind == 'Fortified':
        return icon_badge(P('stone'), lambda c, x, y, k: S.T and c.draw(S.T(rect(-12, -8, 24, 18), x, y + 3, 1.0) + sum([S.T(rect(-12 + i * 9, -14, 6, 7), x, y + 3, 1.0) for i in range(3)], []), P('darkstone'), ow=1.2), round_=True)
    if kind == 'Heavy':
        return icon_badge(P('blue'), lambda c, x, y, k: icons.item_shape(c, 'armor', P('iron'), P('blue'), x, y, 0.95), round_=True)
    if kind == 'Cape':
        return icon_badge(P('red'), lambda c, x, y, k: c.draw(poly([(x - 8, y - 12), (x + 8, y - 12), (x + 13, y + 13), (x, y + 9), (x - 13, y + 13)]), P('red'), ow=1.2), round_=True)
    return icon_badge(P('green'), lambda c, x, y, k: icons.item_shape(c, 'armor', P('wood'), P('green'), x, y, 0.95), round_=True)


def _attack_type(kind):
    if kind == 'Normal':
        return _attack('basic')
    if kind == 'Siege':
        return _attack('explosive')
    if kind == 'Magic':
        return _attack('magic')
    if kind == 'Piercing':
        return _attack('piercing')
    return icon_badge(P('purple'), lambda c, x, y, k: (c.glow(x, y, 15, P('red'), 0.6), S.skull(c, x, y, 0.8, P('lime'))), round_=True)


BUILDERS = {
    'button': lambda: frame_panel(48, 48, P('blue')),
    'buttonHover': lambda: frame_panel(48, 48, light(P('blue'), 0.2)),
    'buttonClicked': lambda: frame_panel(48, 48, dark(P('blue'), 0.15), pressed=True),
    'buttonGreen': lambda: frame_panel(48, 48, P('green')),
    'buttonRed': lambda: frame_panel(48, 48, P('red')),
    'buttonYellow': lambda: frame_panel(48, 48, P('gold')),
    'buttonDisabled': lambda: frame_panel(48, 48, P('darkstone')),
    'transparent': lambda: Canvas(8, 8),
    'checkmark': lambda: _res('checkmark'),
    'buttonCheckmark': lambda: icon_badge(P('green'), lambda c, x, y, k: S.check(c, x, y, 1.0)),
    'buttonUpgrade': lambda: icon_badge(P('green'), lambda c, x, y, k: S.plus_arrow_up(c, x, y, 0.95)),
    'buttonSell': lambda: icon_badge(P('gold'), lambda c, x, y, k: S.coin(c, x, y, 0.95)),
    'buttonUltimate': lambda: icon_badge(P('purple'), lambda c, x, y, k: S.crown_sym(c, x, y, 0.95)),
    'cancel': lambda: icon_badge(P('red'), lambda c, x, y, k: S.cross(c, x, y, 0.95, P('white'))),
    'chat': lambda: icon_badge(P('teal'), lambda c, x, y, k: S.speech(c, x, y, 0.95)),
    'panel': lambda: frame_panel(96, 96, mix(P('navy'), P('purple'), 0.3), r=14, inset=False),
    'panelDark': lambda: frame_panel(96, 96, (0.17, 0.15, 0.24), r=14, inset=False),
    'panelLight': lambda: frame_panel(96, 96, P('sand'), r=14, inset=False),
    'panelWood': lambda: frame_panel(96, 96, P('wood'), r=10, inset=True),
    'barFill': lambda: bar(64, 12, P('green')),
    'barFillRed': lambda: bar(64, 12, P('red')),
    'barFillBlue': lambda: bar(64, 12, P('blue')),
    'barFillYellow': lambda: bar(64, 12, P('yellow')),
    'barBack': lambda: bar(64, 12, None, back=True),
    'easy': lambda: _difficulty('easy'), 'normal': lambda: _difficulty('normal'), 'hard': lambda: _difficulty('hard'),
    'insane': lambda: _difficulty('insane'), 'endless': lambda: _difficulty('endless'),
    'sandbox': lambda: _difficulty('sandbox'),
    'magic': lambda: _attack('magic'), 'piercing': lambda: _attack('piercing'), 'basic': lambda: _attack('basic'),
    'explosive': lambda: _attack('explosive'),
    'attack_Normal': lambda: _attack_type('Normal'), 'attack_Siege': lambda: _attack_type('Siege'),
    'attack_Magic': lambda: _attack_type('Magic'), 'attack_Piercing': lambda: _attack_type('Piercing'),
    'attack_Chaos': lambda: _attack_type('Chaos'),
    'armor_Fortified': lambda: _armour_type('Fortified'), 'armor_Heavy': lambda: _armour_type('Heavy'),
    'armor_Cape': lambda: _armour_type('Cape'), 'armor_Light': lambda: _armour_type('Light'),
    'slotAmulet': lambda: slot_icon('amulet'), 'slotHelmet': lambda: slot_icon('helmet'),
    'slotWeapon': lambda: slot_icon('weapon'), 'slotArmor': lambda: slot_icon('armor'),
    'slotShield': lambda: slot_icon('shield'), 'slotRing': lambda: slot_icon('ring'),
    'disabledSlot': lambda: slot_icon(None, disabled=True),
    'gold': lambda: _res('gold'), 'food': lambda: _res('food'), 'wood': lambda: _res('wood'),
    'lives': lambda: _res('lives'), 'income': lambda: _res('income'), 'wave': lambda: _res('wave'),
    'clock': lambda: _res('clock'), 'star': lambda: _res('star'), 'crown': lambda: _res('crown'),
    'speed1': lambda: speed_icon(1), 'speed3': lambda: speed_icon(3), 'speed6': lambda: speed_icon(6),
    'speed12': lambda: speed_icon(12),
    'pause': lambda: icon_badge(P('blue'), lambda c, x, y, k: S.pause(c, x, y, 0.9)),
    'play': lambda: icon_badge(P('green'), lambda c, x, y, k: S.play(c, x + 1, y, 0.9)),
    'settings': lambda: icon_badge(P('darkstone'), lambda c, x, y, k: S.gear(c, x, y, 0.95)),
    'exit': lambda: icon_badge(P('red'), lambda c, x, y, k: S.door_exit(c, x - 2, y, 0.9)),
    'restart': lambda: icon_badge(P('teal'), lambda c, x, y, k: S.restart(c, x, y + 2, 0.95)),
    'curtainLeft': lambda: curtain('left'),
    'curtainRight': lambda: curtain('right'),
    'logo': logo,
}
SLOT_NAMES = {'amulet': 'slotAmulet', 'helmet': 'slotHelmet', 'weapon': 'slotWeapon', 'armor': 'slotArmor',
              'shield': 'slotShield', 'ring': 'slotRing'}
