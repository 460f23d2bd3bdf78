#!/usr/bin/env python3
"""Regenerates every sprite and sound under assets/ (standard library only).

    python3 tools/art/generate.py            # everything, plus /tmp/contact_sheet.png
    python3 tools/art/generate.py --no-sheet

Besides the fixed set (interface, skills, emojis, tiles, rig, effects, sounds) it draws every
"Sprites/..." and "Sounds/..." path named in assets/DB/ASSET_NAMES.txt, choosing the look from
the folder and from words in the name.
"""
import json
import os
import re
import subprocess
import sys
import time
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
ASSETS = os.path.join(ROOT, 'assets')
NAMES_FILE = os.path.join(ASSETS, 'DB', 'ASSET_NAMES.txt')

DEFAULT_TOWERS = ['archer', 'cannon', 'mage', 'frost', 'fire', 'poison', 'lightning', 'knight', 'gold', 'support']
DEFAULT_CREEPS = ['goblin', 'orc', 'wolf', 'bat', 'slime', 'spider', 'skeleton', 'ghost', 'golem', 'knight', 'dragon',
                  'troll_boss']
DEFAULT_BULLETS = ['arrow', 'cannonball', 'magic', 'ice', 'fire', 'poison', 'lightning', 'laser', 'bullet', 'dagger',
                   'holy', 'rocket']
DEFAULT_ITEMS = ['amulet_1', 'amulet_2', 'amulet_3', 'helmet_1', 'helmet_2', 'helmet_3', 'weapon_1', 'weapon_2',
                 'weapon_3', 'armor_1', 'armor_2', 'armor_3', 'ring_1', 'ring_2', 'ring_3', 'shield_1', 'shield_2',
                 'shield_3']


def read_names():
    if not os.path.exists(NAMES_FILE):
        return None
    paths = []
    with open(NAMES_FILE, encoding='utf-8') as fh:
        for line in fh:
            for tok in re.findall(r'(?:Sprites|Sounds)/[A-Za-z0-9_./\-]+', line):
                tok = re.sub(r'\.(png|wav|ogg|mp3|json)$', '', tok.strip().rstrip('.,;'), flags=re.I)
                if tok not in paths:
                    paths.append(tok)
    return paths


# ------------------------------------------------------------------ jobs: (kind, args, asset path)
def fixed_jobs():
    import icons
    import ui
    import misc
    jobs = []
    for n in icons.SKILLS:
        jobs.append(('skill', (n,), 'Sprites/Skills/' + n))
    for i in range(1, 17):
        jobs.append(('emoji', (i,), 'Sprites/Emoji/%d' % i))
    for n in ui.BUILDERS:
        jobs.append(('ui', (n,), 'Sprites/UI/' + n))
    for n in misc.MISC:
        jobs.append(('misc', (n,), 'Sprites/Misc/' + n))
    jobs.append(('tileset', (), 'Sprites/Tiles/tileset'))
    jobs.append(('rig', (), 'Sprites/Rig/*'))
    import sounds
    for n in sounds.FX_NAMES:
        jobs.append(('sound', (n,), 'Sounds/' + n))
    jobs.append(('music', ('menu',), 'Sounds/music_menu'))
    jobs.append(('music', ('match',), 'Sounds/music_match'))
    return jobs


def content_jobs(towers, creeps, bullets, items):
    jobs = []
    for k in towers:
        for lv in range(6):
            jobs.append(('tower', (k, lv), 'Sprites/Towers/%s_%d' % (k, lv)))
        jobs.append(('tower_icon', (k,), 'Sprites/Towers/%s_icon' % k))
        jobs.append(('ultimate', (k,), 'Sprites/Ultimates/' + k))
    for k in creeps:
        jobs.append(('creep_fantasy', (k,), 'Sprites/Creeps/%s_fantasy' % k))
        jobs.append(('creep_default', (k,), 'Sprites/Creeps/%s_default' % k))
        jobs.append(('creep_icon', (k,), 'Sprites/Creeps/%s_icon' % k))
    for k in bullets:
        jobs.append(('bullet', (k,), 'Sprites/Bullets/' + k))
    for k in items:
        jobs.append(('item', (k,), 'Sprites/Items/' + k))
    return jobs


def job_for_path(path):
    """Picks a drawing for one asset path named by the content data."""
    import ui
    import misc
    import icons
    parts = path.split('/')
    base = parts[-1]
    folder = parts[1] if len(parts) > 2 else ''
    low = base.lower()
    if parts[0] == 'Sounds':
        return ('sound', (base,), path)
    if folder == 'Towers':
        m = re.match(r'(.+?)_?(\d)$', base)
        if low.endswith('_icon') or low.endswith('icon'):
            return ('tower_icon', (re.sub(r'_?icon$', '', base, flags=re.I),), path)
        if m and 0 <= int(m.group(2)) <= 5:
            return ('tower', (m.group(1), int(m.group(2))), path)
        return ('tower', (base, 3), path)
    if folder == 'Ultimates':
        return ('ultimate', (base,), path)
    if folder == 'Creeps':
        if low.endswith('_default_icon'):
            return ('creep_icon', (base[:-13], 'default'), path)
        if low.endswith('_fantasy_icon'):
            return ('creep_icon', (base[:-13], 'fantasy'), path)
        if low.endswith('_icon'):
            return ('creep_icon', (base[:-5],), path)
        if low.endswith('_default'):
            return ('creep_default', (base[:-8],), path)
        if low.endswith('_fantasy'):
            return ('creep_fantasy', (base[:-8],), path)
        return ('creep_fantasy', (base,), path)
    if folder == 'Bullets':
        return ('bullet', (base,), path)
    if folder == 'Items':
        return ('item', (base,), path)
    if folder == 'Skills':
        return ('skill', (base,), path)
    if folder == 'Emoji':
        digits = re.findall(r'\d+', base)
        return ('emoji', (int(digits[-1]) if digits else 1,), path)
    if folder == 'Misc' or folder == 'Effects':
        for n in misc.MISC:
            if n.lower() == low:
                return ('misc', (n,), path)
        return ('misc_guess', (base,), path)
    if folder == 'UI':
        for n in ui.BUILDERS:
            if n.lower() == low:
                return ('ui', (n,), path)
        return ('ui_guess', (base,), path)
    if folder == 'Character' and len(parts) >= 4:
        return ('character', (parts[2], base), path)
    if folder == 'Drops':
        return ('drop', (base,), path)
    if folder == 'Maps':
        return ('map_thumb', (base,), path)
    if folder == 'Rooms':
        return ('room', (base,), path)
    if folder == 'Waves':
        return ('wave', (base,), path)
    if folder == 'Tiles':
        return ('terrain', (base,), path)
    return ('guess', (base,), path)


def guess_ui(name):
    import ui
    low = name.lower().replace('_', '').replace('-', '')
    table = [('curtainl', 'curtainLeft'), ('curtainr', 'curtainRight'), ('logo', 'logo'), ('hover', 'buttonHover'),
             ('click', 'buttonClicked'), ('pressed', 'buttonClicked'), ('checkmark', 'buttonCheckmark'),
             ('upgrade', 'buttonUpgrade'), ('sell', 'buttonSell'), ('ultimate', 'buttonUltimate'),
             ('cancel', 'cancel'), ('close', 'cancel'), ('chat', 'chat'), ('fill', 'barFill'), ('back', 'barBack'),
             ('bar', 'barBack'), ('panel', 'panel'), ('background', 'panelDark'), ('bg', 'panelDark'),
             ('disabled', 'disabledSlot'), ('amulet', 'slotAmulet'), ('helmet', 'slotHelmet'),
             ('weapon', 'slotWeapon'), ('armor', 'slotArmor'), ('shield', 'slotShield'), ('ring', 'slotRing'),
             ('x12', 'speed12'), ('x6', 'speed6'), ('x3', 'speed3'), ('x1', 'speed1'), ('pause', 'pause'),
             ('play', 'play'), ('setting', 'settings'), ('exit', 'exit'), ('quit', 'exit'), ('restart', 'restart'),
             ('retry', 'restart'), ('star', 'star'), ('gold', 'gold'), ('coin', 'gold'), ('food', 'food'),
             ('wood', 'wood'), ('live', 'lives'), ('heart', 'lives'), ('income', 'income'), ('wave', 'wave'),
             ('clock', 'clock'), ('time', 'clock'), ('transparent', 'transparent'), ('empty', 'transparent'),
             ('crown', 'crown'), ('button', 'button')]
    for word, target in table:
        if word in low:
            return ui.BUILDERS[target]()
    for n in ui.BUILDERS:
        if n.lower() in low:
            return ui.BUILDERS[n]()
    return ui.BUILDERS['button']()


def guess_misc(name):
    import misc
    low = name.lower()
    if 'explo' in low:
        d = re.findall(r'\d', low)
        return misc.explosion(int(d[-1]) % 4 if d else 0)
    if 'wood' in low:
        return misc.drop('wood')
    if 'food' in low:
        return misc.drop('food')
    if 'gold' in low or 'coin' in low or 'drop' in low:
        return misc.drop('gold')
    if 'range' in low:
        return misc.range_circle()
    if 'select' in low:
        return misc.selection_ring()
    if 'invalid' in low or 'red' in low:
        return misc.cell_overlay(False)
    if 'valid' in low or 'cell' in low or 'green' in low:
        return misc.cell_overlay(True)
    return misc.bullet(name)


def run(job):
    kind, args, path = job
    t0 = time.time()
    try:
        written = render(kind, args, path)
    except Exception as e:  # report and carry on; the summary lists failures
        import traceback
        return (path, [], 'ERROR %s\n%s' % (e, traceback.format_exc()))
    return (path, written, '%.2fs' % (time.time() - t0))


def out_path(path, ext):
    p = os.path.join(ASSETS, path + ext)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


def render(kind, args, path):
    import towers, creeps, icons, ui, misc, tiles, rig, sounds
    cv = None
    if kind == 'tower':
        cv = towers.tower(*args)
    elif kind == 'tower_icon':
        cv = towers.tower_icon(*args)
    elif kind == 'ultimate':
        cv = towers.ultimate(*args)
    elif kind == 'creep_fantasy':
        cv = creeps.fantasy(*args)
    elif kind == 'creep_default':
        cv = creeps.default(*args)
    elif kind == 'creep_icon':
        cv = creeps.icon(*args)
    elif kind == 'bullet':
        cv = misc.bullet(*args)
    elif kind == 'item':
        cv = icons.item(*args)
    elif kind == 'skill':
        cv = icons.skill(*args)
    elif kind == 'emoji':
        cv = icons.emoji(*args)
    elif kind == 'ui':
        cv = ui.make(*args)
    elif kind == 'ui_guess':
        cv = guess_ui(*args)
    elif kind == 'misc':
        cv = misc.MISC[args[0]]()
    elif kind == 'misc_guess':
        cv = guess_misc(*args)
    elif kind == 'character':
        import character
        cv = character.part(*args)
    elif kind == 'drop':
        import extra
        cv = extra.drop(*args)
    elif kind == 'map_thumb':
        import extra
        cv = extra.map_thumb(args[0], ASSETS)
    elif kind == 'room':
        import extra
        cv = extra.room(*args)
    elif kind == 'wave':
        import extra
        cv = extra.wave(*args)
    elif kind == 'terrain':
        tiles.terrain().save(out_path(path, '.png'))
        with open(out_path(path, '.tsj'), 'w') as fh:
            json.dump(tiles.terrain_tsj(), fh, indent=2)
        return [path + '.png', path + '.tsj']
    elif kind == 'guess':
        cv = icons.skill(args[0])
    elif kind == 'tileset':
        sheet = tiles.tileset()
        sheet.save(out_path(path, '.png'))
        desc, tsj = tiles.description()
        with open(out_path('Sprites/Tiles/tileset', '.json'), 'w') as fh:
            json.dump(desc, fh, indent=2)
        with open(out_path('Sprites/Tiles/tileset', '.tsj'), 'w') as fh:
            json.dump(tsj, fh, indent=2)
        return [path + '.png', 'Sprites/Tiles/tileset.json', 'Sprites/Tiles/tileset.tsj']
    elif kind == 'rig':
        ps = rig.parts()
        out = []
        for n, (pc, p, a) in ps.items():
            pc.save(out_path('Sprites/Rig/' + n, '.png'))
            out.append('Sprites/Rig/%s.png' % n)
        with open(out_path('Sprites/Rig/rig', '.json'), 'w') as fh:
            json.dump(rig.description(ps), fh, indent=2)
        return out + ['Sprites/Rig/rig.json']
    elif kind == 'sound':
        sounds.write(out_path(path, '.wav'), sounds.fx(args[0]), peak=0.5 if args[0] in sounds.QUIET else 0.72)
        return [path + '.wav']
    elif kind == 'music':
        sounds.write(out_path(path, '.wav'), sounds.music(args[0]), peak=0.7)
        return [path + '.wav']
    cv.save(out_path(path, '.png'))
    return [path + '.png']


# ------------------------------------------------------------------ contact sheet
def contact_sheet(written, dest='/tmp/contact_sheet.png'):
    from raster import load_png
    from sheet import make_sheet
    pngs = [w for w in written if w.endswith('.png') and 'curtain' not in w]
    order = ['Towers', 'Ultimates', 'Creeps', 'Bullets', 'Items', 'Drops', 'Skills', 'Emoji', 'UI', 'Misc', 'Character', 'Rig', 'Rooms', 'Waves', 'Maps', 'Tiles']

    def key(p):
        f = p.split('/')[1]
        return (order.index(f) if f in order else 99, p)
    pngs.sort(key=key)
    items = []
    for p in pngs:
        cv = load_png(os.path.join(ASSETS, p))
        items.append((p[:-4], cv))
    cols = 24
    sheet = make_sheet(items, cell=68, cols=cols)
    sheet.save(dest)
    return dest


def credits(written):
    lines = ['# Credits', '',
             'All pictures and sounds in `assets/Sprites/` and `assets/Sounds/` are original work of this project,',
             'drawn and synthesised by the scripts in `tools/art/` (Python standard library only; run',
             '`python3 tools/art/generate.py` to regenerate them). They are released under the same terms as',
             'the rest of this project. No third-party picture or sound is included.', '',
             '## Font', '',
             'Text in the logo, the emoji "GG", the speed icons and the game\'s interface uses the DejaVu fonts',
             '(DejaVu Sans Bold), from the Debian package `fonts-dejavu-core`',
             '(/usr/share/fonts/truetype/dejavu/). DejaVu fonts: Copyright (c) 2003 by Bitstream, Inc. All Rights',
             'Reserved. Bitstream Vera is a trademark of Bitstream, Inc. DejaVu changes are in the public domain.',
             'Licence: Bitstream Vera Fonts licence (a permissive licence: the fonts may be used, copied,',
             'modified and distributed, and modified fonts must be renamed so as not to contain "Bitstream"',
             'or "Vera"); Arev additions under the same terms by Tavmjong Bah. Full text:',
             '/usr/share/doc/fonts-dejavu-core/copyright.', '',
             '## Generated assets', '',
             '| Folder | Files | Source | Licence |', '|---|---|---|---|']
    folders = {}
    for w in written:
        f = '/'.join(w.split('/')[:2])
        folders[f] = folders.get(f, 0) + 1
    for f in sorted(folders):
        lines.append('| `assets/%s/` | %d | generated by `tools/art/` | project licence (our own work) |' % (f, folders[f]))
    lines.append('')
    with open(os.path.join(ROOT, 'CREDITS.md'), 'w') as fh:
        fh.write('\n'.join(lines))


def main():
    t0 = time.time()
    names = read_names()
    jobs = fixed_jobs()
    if names is None:
        print('assets/DB/ASSET_NAMES.txt not found: using the built-in key lists')
        jobs += content_jobs(DEFAULT_TOWERS, DEFAULT_CREEPS, DEFAULT_BULLETS, DEFAULT_ITEMS)
    else:
        have = {j[2] for j in jobs}
        for p in names:
            if p not in have and not p.startswith('Sprites/Rig/') and p != 'Sprites/Tiles/tileset':
                jobs.append(job_for_path(p))
                have.add(p)
    # longest first so the pool stays busy
    weight = {'music': 0, 'ui': 1, 'tileset': 1, 'rig': 2}
    jobs.sort(key=lambda j: weight.get(j[0], 5))
    with Pool(max(1, min(12, os.cpu_count() or 2))) as pool:
        results = pool.map(run, jobs, chunksize=1)
    written, errors = [], []
    for path, w, msg in results:
        if msg.startswith('ERROR'):
            errors.append((path, msg))
        written += w
    # Two families are drawn by their own scripts, each writing its files.
    for script in ('rig_body_parts.py', 'finish_icons.py'):
        done = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), script)])
        if done.returncode != 0:
            errors.append((script, 'ERROR exit %d' % done.returncode))
    credits(written)
    missing = []
    if names:
        got = {w.rsplit('.', 1)[0] for w in written}
        missing = [p for p in names if p not in got]
    size = sum(os.path.getsize(os.path.join(ASSETS, w)) for w in written)
    print('wrote %d files, %.1f MB, in %.1fs' % (len(written), size / 1e6, time.time() - t0))
    if names is not None:
        print('ASSET_NAMES.txt: %d paths, %d not written%s' % (len(names), len(missing),
                                                               (': ' + ', '.join(missing[:30])) if missing else ''))
    for p, m in errors:
        print('FAILED', p, m)
    if '--no-sheet' not in sys.argv:
        print('contact sheet:', contact_sheet(written))
    return 1 if errors or missing else 0


if __name__ == '__main__':
    sys.exit(main())
