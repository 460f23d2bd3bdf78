"""Sound effects and two music loops, synthesised (22050 Hz, mono, 16-bit)."""
import math
import random
import struct
import wave

SR = 22050


def env(n, a=0.005, d=0.1, s=0.0, r=0.05, total=None):
    """ADSR-like envelope list of n samples (times in seconds)."""
    out = []
    A, D, R = int(a * SR), int(d * SR), int(r * SR)
    for i in range(n):
        if i < A:
            v = i / max(A, 1)
        elif i < A + D:
            v = 1.0 - (1.0 - s) * (i - A) / max(D, 1)
        else:
            v = s
        if i > n - R:
            v *= max(0.0, (n - i) / max(R, 1))
        out.append(v)
    return out


def osc(kind, phase):
    p = phase % 1.0
    if kind == 'sine':
        return math.sin(2 * math.pi * p)
    if kind == 'square':
        return 1.0 if p < 0.5 else -1.0
    if kind == 'pulse':
        return 1.0 if p < 0.25 else -1.0
    if kind == 'saw':
        return 2.0 * p - 1.0
    if kind == 'tri':
        return 4.0 * abs(p - 0.5) - 1.0
    return 0.0


def tone(dur, f0, f1=None, kind='sine', a=0.005, d=None, s=0.0, r=0.03, vol=0.5, vib=0.0):
    n = int(dur * SR)
    f1 = f0 if f1 is None else f1
    e = env(n, a, d if d is not None else dur, s, r)
    out = []
    ph = 0.0
    for i in range(n):
        t = i / n
        f = f0 * (f1 / f0) ** t if f0 > 0 and f1 > 0 else f0
        if vib:
            f *= 1 + vib * math.sin(2 * math.pi * 6 * i / SR)
        ph += f / SR
        out.append(osc(kind, ph) * e[i] * vol)
    return out


def noise(dur, vol=0.5, a=0.002, d=None, lp=0.5, r=0.02, seed=1, hp=0.0):
    rnd = random.Random(seed)
    n = int(dur * SR)
    e = env(n, a, d if d is not None else dur, 0.0, r)
    out = []
    y = 0.0
    prev = 0.0
    for i in range(n):
        x = rnd.uniform(-1, 1)
        k = lp if not callable(lp) else lp(i / n)
        y += (x - y) * k
        v = y
        if hp:
            v = y - prev * hp
            prev = y
        out.append(v * e[i] * vol)
    return out


def mixs(*tracks, offsets=None):
    offsets = offsets or [0.0] * len(tracks)
    n = max(int(o * SR) + len(t) for t, o in zip(tracks, offsets))
    out = [0.0] * n
    for t, o in zip(tracks, offsets):
        s0 = int(o * SR)
        for i, v in enumerate(t):
            out[s0 + i] += v
    return out


def seq(notes, kind='square', vol=0.3, gap=0.0, r=0.03, d=None, s=0.0):
    """notes: list of (freq or 0, duration)."""
    out = []
    for f, du in notes:
        if f <= 0:
            out += [0.0] * int(du * SR)
        else:
            out += tone(du, f, kind=kind, vol=vol, r=r, d=d if d is not None else du, s=s)
        out += [0.0] * int(gap * SR)
    return out


def N(name):
    """Note name like 'C4', 'F#5' -> frequency."""
    names = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}
    k = names[name[0]]
    rest = name[1:]
    if rest.startswith('#'):
        k += 1
        rest = rest[1:]
    elif rest.startswith('b'):
        k -= 1
        rest = rest[1:]
    octv = int(rest)
    return 440.0 * 2 ** ((k + (octv - 4) * 12) / 12.0)


def arpeggio(names, step=0.07, kind='square', vol=0.28, last=0.25):
    notes = [(N(n), step) for n in names[:-1]] + [(N(names[-1]), last)]
    return seq(notes, kind, vol, r=0.02)


def write(path, samples, peak=0.85):
    m = max((abs(v) for v in samples), default=1.0) or 1.0
    k = peak / m  # every file is normalised to its peak so the set plays at even loudness
    data = bytearray()
    for v in samples:
        data += struct.pack('<h', int(max(-1.0, min(1.0, v * k)) * 32767))
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(bytes(data))


# ------------------------------------------------------------------ effects
ALIASES = [
    ('axe_swing', 'swing_heavy'), ('sword_whirl', 'whirl'), ('swing', 'swing'), ('axe_throw', 'throw'),
    ('flask_throw', 'throw'), ('throw', 'throw'), ('glass', 'glass'), ('coin_drop', 'drop'), ('life_drop', 'drop'),
    ('coin_pick', 'income'), ('life_pick', 'pick_life'), ('explosion_big', 'hit_cannon'),
    ('explosion_small', 'explosion_small'), ('hit_frost', 'frost'), ('hit_heavy', 'heavy'), ('hit_sword', 'sword'),
    ('hit_zap', 'zap'), ('zap', 'zap'), ('missile_launch', 'launch'), ('rocket_launch', 'launch'),
    ('shot_arrow', 'shot_arrow'), ('shot_crossbow', 'shot_crossbow'), ('shot_cannon', 'shot_cannon'),
    ('shot_magic', 'shot_magic'), ('spikes', 'spikes'), ('horn', 'startHorn'),
]


def fx(name):
    n = name
    if n not in FX_NAMES:
        for k, v in ALIASES:
            if k in n.lower():
                n = v
                break
    if n == 'swing':
        return noise(0.18, 0.6, a=0.05, lp=lambda t: 0.05 + 0.3 * math.sin(math.pi * t), r=0.05)
    if n == 'swing_heavy':
        return mixs(noise(0.28, 0.7, a=0.08, lp=lambda t: 0.03 + 0.2 * math.sin(math.pi * t), r=0.08),
                    tone(0.25, 180, 90, 'sine', vol=0.2, a=0.05))
    if n == 'whirl':
        return noise(0.5, 0.6, a=0.05, lp=lambda t: 0.05 + 0.25 * abs(math.sin(3 * math.pi * t)), r=0.1)
    if n == 'throw':
        return mixs(noise(0.15, 0.4, a=0.03, lp=lambda t: 0.1 + 0.2 * t), tone(0.15, 300, 600, 'tri', vol=0.12))
    if n == 'glass':
        return mixs(noise(0.2, 0.5, lp=0.8, hp=0.97), tone(0.3, 3200, 2800, 'sine', vol=0.2),
                    tone(0.25, 4100, kind='sine', vol=0.15), offsets=[0, 0, 0.04])
    if n == 'drop':
        return mixs(tone(0.12, 700, 350, 'sine', vol=0.35), tone(0.1, 900, 500, 'sine', vol=0.2), offsets=[0, 0.12])
    if n == 'pick_life':
        return arpeggio(['C5', 'E5', 'G5'], 0.06, 'sine', 0.35, 0.2)
    if n == 'explosion_small':
        return mixs(noise(0.25, 0.7, lp=lambda t: 0.3 * (1 - t) + 0.03, r=0.1), tone(0.2, 160, 60, 'sine', vol=0.5))
    if n == 'frost':
        return mixs(noise(0.2, 0.35, lp=0.9, hp=0.97), tone(0.25, 2600, 1800, 'sine', vol=0.2), tone(0.2, 3500, kind='tri', vol=0.08))
    if n == 'heavy':
        return mixs(noise(0.2, 0.8, lp=0.12, r=0.1), tone(0.2, 110, 50, 'sine', vol=0.8))
    if n == 'sword':
        return mixs(noise(0.08, 0.5, lp=0.6, hp=0.9), tone(0.2, 2100, kind='sine', vol=0.12), tone(0.18, 2900, kind='sine', vol=0.08))
    if n == 'zap':
        rnd = random.Random(4)
        return [v * (1 if rnd.random() > 0.3 else -1) for v in tone(0.22, 900, 200, 'saw', vol=0.3)]
    if n == 'launch':
        return mixs(noise(0.6, 0.6, a=0.05, lp=lambda t: 0.05 + 0.25 * t, r=0.3), tone(0.5, 200, 700, 'saw', vol=0.08))
    if n == 'shot_arrow':
        return mixs(tone(0.06, 300, 120, 'tri', vol=0.5), noise(0.12, 0.3, a=0.01, lp=0.3), offsets=[0, 0.02])
    if n == 'shot_crossbow':
        return mixs(tone(0.05, 500, 150, 'square', vol=0.25), noise(0.1, 0.4, lp=0.4))
    if n == 'shot_cannon':
        return mixs(noise(0.3, 0.9, lp=lambda t: 0.35 * (1 - t) + 0.02, r=0.15), tone(0.25, 90, 40, 'sine', vol=0.9))
    if n == 'shot_magic':
        return mixs(tone(0.2, 500, 1500, 'sine', vol=0.3, vib=0.02), tone(0.2, 750, 2200, 'tri', vol=0.12))
    if n == 'spikes':
        return mixs(noise(0.05, 0.6, lp=0.7, hp=0.9), tone(0.12, 1500, 900, 'square', vol=0.12),
                    noise(0.05, 0.5, lp=0.7, hp=0.9, seed=9), offsets=[0, 0, 0.06])
    if n in ('hit_arrow', 'arrow'):
        return mixs(noise(0.06, 0.6, lp=0.6, hp=0.9), tone(0.08, 900, 300, 'tri', vol=0.3))
    if n in ('hit_cannon', 'cannon', 'explosion'):
        return mixs(noise(0.45, 0.9, lp=lambda t: 0.25 * (1 - t) + 0.02, r=0.2), tone(0.35, 120, 40, 'sine', vol=0.8))
    if n in ('hit_magic', 'magic'):
        return mixs(tone(0.25, 1200, 2400, 'sine', vol=0.35, vib=0.03), tone(0.25, 1800, 3000, 'tri', vol=0.15),
                    offsets=[0, 0.03])
    if n in ('creepDeath', 'creep_death', 'death'):
        return mixs(tone(0.25, 500, 120, 'square', vol=0.25), noise(0.15, 0.3, lp=0.3))
    if n in ('lifeLost', 'life_lost', 'lostLife'):
        return seq([(N('E4'), 0.12), (N('C4'), 0.12), (N('A3'), 0.3)], 'square', 0.3)
    if n in ('income', 'incomeTick', 'coin', 'gold'):
        return seq([(N('B5'), 0.05), (N('E6'), 0.18)], 'square', 0.22)
    if n == 'incomeTime':
        return mixs(seq([(N('E6'), 0.06), (N('G6'), 0.06), (N('B6'), 0.2)], 'pulse', 0.2),
                    tone(0.35, N('E5'), kind='sine', vol=0.2))
    if n in ('placeTower', 'build'):
        return mixs(noise(0.12, 0.7, lp=0.15), tone(0.15, 200, 90, 'sine', vol=0.6), noise(0.1, 0.5, lp=0.2, seed=3),
                    offsets=[0, 0, 0.12])
    if n == 'sell':
        return seq([(N('E6'), 0.05), (N('C6'), 0.05), (N('G5'), 0.05), (N('C6'), 0.2)], 'square', 0.2)
    if n == 'upgrade':
        return arpeggio(['C5', 'E5', 'G5', 'C6'], 0.06, 'square', 0.25, 0.3)
    if n in ('startHorn', 'horn'):
        a = tone(1.2, N('D4'), kind='saw', a=0.08, s=0.8, r=0.3, vol=0.25, vib=0.006)
        b = tone(1.2, N('A4'), kind='saw', a=0.08, s=0.8, r=0.3, vol=0.18, vib=0.006)
        return lowpass(mixs(a, b), 0.18)
    if n == 'win':
        return arpeggio(['C5', 'E5', 'G5', 'C6', 'G5', 'C6', 'E6'], 0.11, 'square', 0.25, 0.6)
    if n in ('loss', 'lose'):
        return seq([(N('G4'), 0.2), (N('F#4'), 0.2), (N('F4'), 0.2), (N('E4'), 0.6)], 'tri', 0.4, s=0.6)
    if n == 'finish':
        return mixs(arpeggio(['G4', 'C5', 'E5', 'G5'], 0.09, 'pulse', 0.22, 0.5), tone(0.8, N('C4'), kind='tri', vol=0.25))
    if n == 'click':
        return tone(0.03, 1800, 1200, 'square', vol=0.2, r=0.01)
    if n == 'click2':
        return tone(0.04, 1000, 700, 'tri', vol=0.35, r=0.01)
    if n in ('previus', 'previous', 'back'):
        return seq([(N('G5'), 0.04), (N('D5'), 0.06)], 'square', 0.2)
    if n == 'typing':
        return mixs(noise(0.025, 0.5, lp=0.7, hp=0.95), tone(0.02, 2400, kind='square', vol=0.08))
    if n == 'error':
        return seq([(N('A3'), 0.1), (0, 0.03), (N('A3'), 0.18)], 'square', 0.28)
    if n == 'success':
        return arpeggio(['E5', 'G#5', 'B5', 'E6'], 0.07, 'pulse', 0.22, 0.3)
    if n == 'notification':
        return mixs(tone(0.25, N('A5'), kind='sine', vol=0.35), tone(0.35, N('E6'), kind='sine', vol=0.3), offsets=[0, 0.1])
    if n == 'menu':
        return tone(0.08, 600, 900, 'tri', vol=0.35)
    if n == 'searching':
        return mixs(tone(0.5, N('C5'), kind='sine', vol=0.25, vib=0.01), tone(0.5, N('G5'), kind='sine', vol=0.15),
                    offsets=[0, 0.25])
    if n == 'matchfound':
        return arpeggio(['C5', 'G5', 'C6', 'E6', 'G6'], 0.08, 'square', 0.22, 0.45)
    if n == 'sessionConnected':
        return seq([(N('D5'), 0.07), (N('A5'), 0.15)], 'sine', 0.4)
    if n == 'chooseHeroes':
        return mixs(tone(0.4, 300, 900, 'saw', vol=0.12), arpeggio(['E5', 'B5'], 0.1, 'pulse', 0.2, 0.25),
                    offsets=[0, 0.15])
    if n in ('playerRead', 'playerReady', 'ready'):
        return seq([(N('G5'), 0.06), (N('G6'), 0.16)], 'pulse', 0.22)
    if n == 'startGame':
        return mixs(arpeggio(['C4', 'G4', 'C5', 'E5', 'G5', 'C6'], 0.07, 'square', 0.22, 0.6),
                    noise(0.6, 0.2, lp=0.05, a=0.3))
    if n == 'playing':
        return mixs(tone(0.3, N('C5'), kind='tri', vol=0.3), tone(0.3, N('E5'), kind='tri', vol=0.2))
    if n == 'clockNormal':
        return mixs(tone(0.04, 2000, 1500, 'sine', vol=0.3), noise(0.02, 0.2, lp=0.8))
    if n == 'clock5Seg':
        return mixs(tone(0.1, 1400, kind='square', vol=0.22), noise(0.02, 0.2, lp=0.8))
    if n == 'clock0Seg':
        return tone(0.6, N('A5'), kind='square', vol=0.25, d=0.6, s=0.5, r=0.2)
    # unknown name: a soft generic blip derived from the name
    h = sum(ord(c) for c in n)
    return seq([(N('C5') * 2 ** ((h % 12) / 12.0), 0.07), (N('C5') * 2 ** (((h // 3) % 12) / 12.0), 0.12)], 'pulse', 0.22)


def lowpass(x, k):
    y = 0.0
    out = []
    for v in x:
        y += (v - y) * k
        out.append(y)
    return out


QUIET = {'click', 'click2', 'previus', 'typing', 'menu', 'clockNormal', 'clock5Seg'}
FX_NAMES = ['hit_arrow', 'hit_cannon', 'hit_magic', 'creepDeath', 'lifeLost', 'income', 'incomeTime', 'placeTower',
            'sell', 'upgrade', 'startHorn', 'win', 'loss', 'finish', 'click', 'click2', 'previus', 'typing', 'error',
            'success', 'notification', 'menu', 'searching', 'matchfound', 'sessionConnected', 'chooseHeroes',
            'playerRead', 'startGame', 'playing', 'clockNormal', 'clock5Seg', 'clock0Seg']


# ------------------------------------------------------------------ music
# (beat, note index, length in beats); note index: 0 root, 1 third, 2 fifth, 3 octave, 4 ninth, 5 second,
# 6 fourth, 7 sixth
MOTIFS_MENU = [
    [(0, 2, 1.5), (1.5, 1, 0.5), (2, 0, 1), (3, 1, 1)],
    [(0, 2, 1), (1, 3, 1), (2, 2, 2)],
    [(0, 1, 1.5), (1.5, 2, 0.5), (2, 3, 1), (3, 2, 1)],
    [(0, 5, 1), (1, 1, 1), (2, 0, 2)],
    [(0, 2, 1.5), (1.5, 3, 0.5), (2, 4, 1), (3, 3, 1)],
    [(0, 2, 1), (1, 1, 1), (2, 0, 2)],
    [(0, 1, 1), (1, 6, 1), (2, 2, 1), (3, 7, 1)],
    [(0, 2, 2), (2, 5, 1), (3, 0, 1)],
]
MOTIFS_MATCH = [
    [(0, 0, 0.5), (0.5, 2, 0.5), (1, 3, 0.5), (1.5, 2, 0.5), (2, 1, 1), (3, 2, 1)],
    [(0, 3, 0.5), (0.5, 2, 0.5), (1, 1, 0.5), (1.5, 2, 0.5), (2, 0, 1.5)],
    [(0, 2, 0.5), (0.5, 2, 0.5), (1, 3, 1), (2, 4, 0.5), (2.5, 3, 0.5), (3, 2, 1)],
    [(0, 1, 0.5), (0.5, 2, 0.5), (1, 5, 1), (2, 0, 2)],
    [(0, 0, 0.5), (0.5, 2, 0.5), (1, 3, 0.5), (1.5, 4, 0.5), (2, 3, 1), (3, 2, 1)],
    [(0, 3, 1), (1, 2, 0.5), (1.5, 1, 0.5), (2, 2, 2)],
    [(0, 1, 0.5), (0.5, 1, 0.5), (1, 2, 0.5), (1.5, 3, 0.5), (2, 2, 0.5), (2.5, 1, 0.5), (3, 0, 1)],
    [(0, 5, 1), (1, 1, 1), (2, 0, 2)],
]

def music(kind):
    if kind == 'menu':
        bpm, key_prog = 96, [('C', 'maj'), ('A', 'min'), ('F', 'maj'), ('G', 'maj')]
        lead_kind, bars = 'tri', 8
    else:
        bpm, key_prog = 132, [('A', 'min'), ('F', 'maj'), ('C', 'maj'), ('G', 'maj')]
        lead_kind, bars = 'pulse', 16
    beat = 60.0 / bpm
    bar_len = 4 * beat
    total = bars * bar_len
    n = int(total * SR)
    out = [0.0] * n
    roots = {'C': 'C', 'A': 'A', 'F': 'F', 'G': 'G'}
    rnd = random.Random(7 if kind == 'menu' else 11)
    scale_maj = [0, 2, 4, 5, 7, 9, 11]

    def put(samples, t):
        s0 = int(t * SR)
        for i, v in enumerate(samples):
            j = s0 + i
            if j >= n:
                j -= n  # wrap so the loop is seamless
            out[j] += v

    for b in range(bars):
        root, q = key_prog[b % 4]
        rf = N(root + '3')
        third = 4 if q == 'maj' else 3
        chord = [rf, rf * 2 ** (third / 12.0), rf * 2 ** (7 / 12.0)]
        t0 = b * bar_len
        # bass
        for k in range(4 if kind == 'menu' else 8):
            step = beat if kind == 'menu' else beat / 2
            f = rf / 2 if k % 2 == 0 else rf / 2 * 2 ** (7 / 12.0)
            put(tone(step * 0.9, f, kind='tri', vol=0.32, r=0.03), t0 + k * step)
        # arpeggiated chord
        for k in range(8):
            f = chord[k % 3] * 2
            put(tone(beat / 2 * 0.8, f, kind='square' if kind != 'menu' else 'sine', vol=0.07 if kind != 'menu' else 0.12,
                     r=0.02), t0 + k * beat / 2)
        # lead melody: a fixed motif per bar of the progression built on chord tones
        # (c = chord tone index 0..3 -> root, third, fifth, octave; p = passing step above the root)
        motifs = MOTIFS_MENU if kind == 'menu' else MOTIFS_MATCH
        pat = motifs[b % len(motifs)]
        for (st, tone_idx, du_beats) in pat:
            semis = [0, third, 7, 12, 14, 2 if q == 'maj' else 2, 5, 9 if q == 'maj' else 8][tone_idx]
            f = rf * 2 * 2 ** (semis / 12.0) * (2 if kind == 'menu' else 2)
            du = beat * du_beats * 0.92
            put(tone(du, f, kind=lead_kind, vol=0.17, a=0.01, r=0.06, s=0.55, d=du * 0.4, vib=0.004), t0 + st * beat)
        # drums (match only, soft on menu)
        for k in range(8):
            t = t0 + k * beat / 2
            if k % 4 == 0:
                put(tone(0.12, 150, 45, 'sine', vol=0.45 if kind != 'menu' else 0.2), t)
            if kind != 'menu' and k % 4 == 2:
                put(noise(0.12, 0.25, lp=0.5, seed=b * 8 + k), t)
            if kind != 'menu' or k % 2 == 1:
                put(noise(0.03, 0.08, lp=0.9, hp=0.95, seed=b * 16 + k), t)
    return out
