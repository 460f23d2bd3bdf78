"""Minimal TrueType outline reader: turns text into contours for raster.Canvas."""
import os
import struct

from raster import orient, area

FONT_PATH = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf'


class Font:
    def __init__(self, path=FONT_PATH):
        with open(path, 'rb') as fh:
            self.d = d = fh.read()
        n, = struct.unpack('>H', d[4:6])
        self.t = {}
        for i in range(n):
            tag, _, off, ln = struct.unpack('>4sIII', d[12 + 16 * i:28 + 16 * i])
            self.t[tag.decode('latin1')] = off
        head = self.t['head']
        self.upem, = struct.unpack('>H', d[head + 18:head + 20])
        self.locfmt, = struct.unpack('>h', d[head + 50:head + 52])
        hhea = self.t['hhea']
        self.nhm, = struct.unpack('>H', d[hhea + 34:hhea + 36])
        self.ascent, self.descent = struct.unpack('>hh', d[hhea + 4:hhea + 8])
        self._cmap()
        self.cache = {}

    def _cmap(self):
        d = self.d
        c = self.t['cmap']
        n, = struct.unpack('>H', d[c + 2:c + 4])
        self.map = {}
        for i in range(n):
            pid, eid, off = struct.unpack('>HHI', d[c + 4 + 8 * i:c + 12 + 8 * i])
            s = c + off
            fmt, = struct.unpack('>H', d[s:s + 2])
            if fmt == 4 and pid in (0, 3):
                segx2, = struct.unpack('>H', d[s + 6:s + 8])
                seg = segx2 // 2
                ends = struct.unpack('>%dH' % seg, d[s + 14:s + 14 + segx2])
                starts = struct.unpack('>%dH' % seg, d[s + 16 + segx2:s + 16 + 2 * segx2])
                deltas = struct.unpack('>%dh' % seg, d[s + 16 + 2 * segx2:s + 16 + 3 * segx2])
                ro = s + 16 + 3 * segx2
                ranges = struct.unpack('>%dH' % seg, d[ro:ro + segx2])
                for k in range(seg):
                    for ch in range(starts[k], min(ends[k], 0x2fff) + 1):
                        if ranges[k] == 0:
                            g = (ch + deltas[k]) & 0xffff
                        else:
                            a = ro + 2 * k + ranges[k] + 2 * (ch - starts[k])
                            g, = struct.unpack('>H', d[a:a + 2])
                            if g:
                                g = (g + deltas[k]) & 0xffff
                        self.map[ch] = g
                return

    def advance(self, g):
        h = self.t['hmtx']
        i = min(g, self.nhm - 1)
        aw, = struct.unpack('>H', self.d[h + 4 * i:h + 4 * i + 2])
        return aw

    def _loc(self, g):
        l = self.t['loca']
        if self.locfmt == 0:
            a, b = struct.unpack('>HH', self.d[l + 2 * g:l + 2 * g + 4])
            return a * 2, b * 2
        return struct.unpack('>II', self.d[l + 4 * g:l + 4 * g + 8])

    def glyph(self, g):
        """Contours in font units (y up) as lists of points, curves flattened."""
        if g in self.cache:
            return self.cache[g]
        d = self.d
        a, b = self._loc(g)
        res = []
        if b > a:
            o = self.t['glyf'] + a
            nc, = struct.unpack('>h', d[o:o + 2])
            if nc >= 0:
                res = self._simple(o, nc)
            else:
                res = self._composite(o)
        self.cache[g] = res
        return res

    def _simple(self, o, nc):
        d = self.d
        ends = struct.unpack('>%dH' % nc, d[o + 10:o + 10 + 2 * nc])
        p = o + 10 + 2 * nc
        il, = struct.unpack('>H', d[p:p + 2])
        p += 2 + il
        npts = ends[-1] + 1 if nc else 0
        flags = []
        while len(flags) < npts:
            f = d[p]
            p += 1
            flags.append(f)
            if f & 8:
                r = d[p]
                p += 1
                flags += [f] * r
        xs, ys = [], []
        v = 0
        for f in flags:
            if f & 2:
                dx = d[p]
                p += 1
                v += dx if f & 16 else -dx
            elif not f & 16:
                dx, = struct.unpack('>h', d[p:p + 2])
                p += 2
                v += dx
            xs.append(v)
        v = 0
        for f in flags:
            if f & 4:
                dy = d[p]
                p += 1
                v += dy if f & 32 else -dy
            elif not f & 32:
                dy, = struct.unpack('>h', d[p:p + 2])
                p += 2
                v += dy
            ys.append(v)
        out = []
        s = 0
        for e in ends:
            pts = [(xs[i], ys[i], flags[i] & 1) for i in range(s, e + 1)]
            s = e + 1
            out.append(_flatten(pts))
        return out

    def _composite(self, o):
        d = self.d
        p = o + 10
        out = []
        while True:
            fl, gi = struct.unpack('>HH', d[p:p + 4])
            p += 4
            if fl & 1:
                dx, dy = struct.unpack('>hh', d[p:p + 4])
                p += 4
            else:
                dx, dy = struct.unpack('>bb', d[p:p + 2])
                p += 2
            sx = sy = 1.0
            if fl & 8:
                sx = sy = struct.unpack('>h', d[p:p + 2])[0] / 16384.0
                p += 2
            elif fl & 0x40:
                sx, sy = [v / 16384.0 for v in struct.unpack('>hh', d[p:p + 4])]
                p += 4
            elif fl & 0x80:
                p += 8
            for c in self.glyph(gi):
                out.append([(x * sx + dx, y * sy + dy) for (x, y) in c])
            if not fl & 0x20:
                break
        return out

    def text_shape(self, text, x, y, size, spacing=0.0, anchor='c'):
        """Contours for text with its baseline at y; anchor 'c' centres on x, 'l' starts at x."""
        sc = size / self.upem
        glyphs = [self.map.get(ord(ch), 0) for ch in text]
        width = sum(self.advance(g) for g in glyphs) * sc + spacing * (len(glyphs) - 1)
        cx = x - width / 2 if anchor == 'c' else x
        out = []
        for g in glyphs:
            cs = [[(cx + px * sc, y - py * sc) for (px, py) in c] for c in self.glyph(g)]
            cs = [c for c in cs if len(c) >= 3]
            if cs:
                big = max(cs, key=lambda c: abs(area(c)))
                if area(big) < 0:
                    cs = [list(reversed(c)) for c in cs]
            out += cs
            cx += self.advance(g) * sc + spacing
        return out

    def measure(self, text, size, spacing=0.0):
        sc = size / self.upem
        glyphs = [self.map.get(ord(ch), 0) for ch in text]
        return sum(self.advance(g) for g in glyphs) * sc + spacing * (len(glyphs) - 1)


def _flatten(pts):
    if not pts:
        return []
    n = len(pts)
    # start at an on-curve point
    start = next((i for i in range(n) if pts[i][2]), None)
    if start is None:
        x = (pts[0][0] + pts[1][0]) / 2.0
        y = (pts[0][1] + pts[1][1]) / 2.0
        pts = [(x, y, 1)] + pts
        start = 0
        n += 1
    seq = pts[start:] + pts[:start]
    out = [(seq[0][0], seq[0][1])]
    cur = (seq[0][0], seq[0][1])
    i = 1
    seq = seq + [seq[0]]
    ctrl = None
    for (x, y, on) in seq[1:]:
        if on:
            if ctrl is None:
                out.append((x, y))
            else:
                _quad(out, cur, ctrl, (x, y))
                ctrl = None
            cur = (x, y)
        else:
            if ctrl is not None:
                mid = ((ctrl[0] + x) / 2.0, (ctrl[1] + y) / 2.0)
                _quad(out, cur, ctrl, mid)
                cur = mid
            ctrl = (x, y)
    if len(out) > 1 and out[-1] == out[0]:
        out.pop()
    return out


def _quad(out, p0, p1, p2, n=5):
    for k in range(1, n + 1):
        t = k / float(n)
        u = 1 - t
        out.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                    u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))


_FONT = None


def font():
    global _FONT
    if _FONT is None:
        _FONT = Font()
    return _FONT
