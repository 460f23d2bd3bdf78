"""Small vector rasteriser used by the art generators (standard library only).

Shapes are lists of contours (lists of (x, y) points in pixel space, y down).
Outer contours have positive shoelace area, holes negative; filling uses the
non-zero winding rule so overlapping outer contours form a union.
Coverage is exact horizontally and 4x super-sampled vertically.
"""
import math
import struct
import zlib

OUTLINE = (0.14, 0.10, 0.17)  # the one dark outline colour of the whole style


# ----------------------------------------------------------------- colours
def hexc(h):
    h = h.lstrip('#')
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0)


def C(c):
    return hexc(c) if isinstance(c, str) else c


def mix(a, b, t):
    a, b = C(a), C(b)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def light(c, t=0.25):
    return mix(c, (1.0, 0.98, 0.92), t)


def dark(c, t=0.25):
    return mix(c, (0.10, 0.06, 0.16), t)


# ----------------------------------------------------------------- contours
def area(c):
    s = 0.0
    n = len(c)
    for i in range(n):
        x0, y0 = c[i]
        x1, y1 = c[(i + 1) % n]
        s += x0 * y1 - x1 * y0
    return s * 0.5


def orient(c, positive=True):
    if (area(c) > 0) != positive:
        return list(reversed(c))
    return list(c)


def circle(cx, cy, r, n=None):
    if n is None:
        n = max(12, min(96, int(r * 2.2)))
    return [orient([(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n))
                    for i in range(n)])]


def ellipse(cx, cy, rx, ry, rot=0.0, n=None):
    if n is None:
        n = max(12, min(96, int(max(rx, ry) * 2.2)))
    cr, sr = math.cos(rot), math.sin(rot)
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        pts.append((cx + x * cr - y * sr, cy + x * sr + y * cr))
    return [orient(pts)]


def rect(x, y, w, h):
    return [orient([(x, y), (x + w, y), (x + w, y + h), (x, y + h)])]


def rrect(x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    if r <= 0.01:
        return rect(x, y, w, h)
    pts = []
    k = max(3, int(r * 1.2))
    for (cx, cy, a0) in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90), (x + r, y + r, 180)):
        for i in range(k + 1):
            a = math.radians(a0 + 90.0 * i / k)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return [orient(pts)]


def poly(pts):
    return [orient(list(pts))]


def star(cx, cy, r1, r2, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + 180.0 * i / n)
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return [orient(pts)]


def ngon(cx, cy, r, n, rot=-90.0):
    return [orient([(cx + r * math.cos(math.radians(rot + 360.0 * i / n)),
                     cy + r * math.sin(math.radians(rot + 360.0 * i / n))) for i in range(n)])]


def capsule(x0, y0, x1, y1, w):
    """A line segment of width w with round caps."""
    r = w / 2.0
    dx, dy = x1 - x0, y1 - y0
    ln = math.hypot(dx, dy)
    if ln < 1e-6:
        return circle(x0, y0, r)
    a = math.atan2(dy, dx)
    k = max(4, int(r * 1.5))
    pts = []
    for i in range(k + 1):
        t = a - math.pi / 2 - math.pi * i / k
        pts.append((x0 + r * math.cos(t), y0 + r * math.sin(t)))
    for i in range(k + 1):
        t = a + math.pi / 2 - math.pi * i / k
        pts.append((x1 + r * math.cos(t), y1 + r * math.sin(t)))
    return [orient(pts)]


def stroke(points, w, closed=False):
    """Union of capsules along a polyline."""
    out = []
    pts = list(points)
    if closed:
        pts.append(pts[0])
    for i in range(len(pts) - 1):
        out += capsule(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], w)
    return out


def arc_pts(cx, cy, r, a0, a1, n=None, ry=None):
    ry = r if ry is None else ry
    if n is None:
        n = max(6, int(abs(a1 - a0) / 360.0 * r * 3))
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def arc_band(cx, cy, r_out, r_in, a0, a1):
    outer = arc_pts(cx, cy, r_out, a0, a1)
    inner = arc_pts(cx, cy, r_in, a1, a0)
    return [orient(outer + inner)]


def ring(cx, cy, r_out, r_in):
    return circle(cx, cy, r_out) + [orient(circle(cx, cy, r_in)[0], False)]


def hole(shape):
    return [orient(c, False) for c in shape]


def transform(shape, dx=0.0, dy=0.0, sx=1.0, sy=1.0, rot=0.0, ox=0.0, oy=0.0):
    """Scale and rotate about (ox, oy), then move by (dx, dy)."""
    cr, sr = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for c in shape:
        nc = []
        for (x, y) in c:
            x, y = (x - ox) * sx, (y - oy) * sy
            nc.append((ox + x * cr - y * sr + dx, oy + x * sr + y * cr + dy))
        if sx * sy < 0:
            nc.reverse()
        out.append(nc)
    return out


def mirror_x(shape, axis):
    return [list(reversed([(2 * axis - x, y) for (x, y) in c])) for c in shape]


def offset(shape, w):
    """Grow every contour outward by w (miter joins, limited)."""
    out = []
    for c in shape:
        n = len(c)
        if n < 3:
            continue
        nc = []
        for i in range(n):
            px, py = c[i - 1]
            x, y = c[i]
            qx, qy = c[(i + 1) % n]
            d1x, d1y = x - px, y - py
            d2x, d2y = qx - x, qy - y
            l1 = math.hypot(d1x, d1y) or 1e-9
            l2 = math.hypot(d2x, d2y) or 1e-9
            n1x, n1y = d1y / l1, -d1x / l1
            n2x, n2y = d2y / l2, -d2x / l2
            mx, my = n1x + n2x, n1y + n2y
            ml = math.hypot(mx, my)
            if ml < 1e-6:
                mx, my, ml = n1x, n1y, 1.0
            mx, my = mx / ml, my / ml
            cosh = mx * n1x + my * n1y
            s = w / max(cosh, 0.45)
            nc.append((x + mx * s, y + my * s))
        out.append(nc)
    return out


def bbox(shape):
    xs = [p[0] for c in shape for p in c]
    ys = [p[1] for c in shape for p in c]
    return min(xs), min(ys), max(xs), max(ys)


# ----------------------------------------------------------------- paints
def linear(c0, c1, x0, y0, x1, y1, a0=1.0, a1=1.0):
    c0, c1 = C(c0), C(c1)
    dx, dy = x1 - x0, y1 - y0
    dd = dx * dx + dy * dy or 1e-9

    def f(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / dd
        t = 0.0 if t < 0 else (1.0 if t > 1 else t)
        return (c0[0] + (c1[0] - c0[0]) * t, c0[1] + (c1[1] - c0[1]) * t,
                c0[2] + (c1[2] - c0[2]) * t, a0 + (a1 - a0) * t)
    return f


def radial(c0, c1, cx, cy, r, a0=1.0, a1=1.0, power=1.0):
    c0, c1 = C(c0), C(c1)

    def f(x, y):
        t = math.hypot(x - cx, y - cy) / r
        t = 1.0 if t > 1 else t
        if power != 1.0:
            t = t ** power
        return (c0[0] + (c1[0] - c0[0]) * t, c0[1] + (c1[1] - c0[1]) * t,
                c0[2] + (c1[2] - c0[2]) * t, a0 + (a1 - a0) * t)
    return f


def shaded(col, shape, amount=0.22):
    """The house shading: light from the top left, darker towards the bottom right."""
    x0, y0, x1, y1 = bbox(shape)
    col = C(col)
    return linear(light(col, amount), dark(col, amount), x0 + (x1 - x0) * 0.2, y0,
                  x0 + (x1 - x0) * 0.55, y1)


# ----------------------------------------------------------------- canvas
class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        n = w * h
        self.R = [0.0] * n
        self.G = [0.0] * n
        self.B = [0.0] * n
        self.A = [0.0] * n

    def copy(self):
        c = Canvas(self.w, self.h)
        c.R, c.G, c.B, c.A = self.R[:], self.G[:], self.B[:], self.A[:]
        return c

    # -- core fill
    def fill(self, shape, paint, opacity=1.0, mode='over'):
        if not shape:
            return
        edges = []
        ymin, ymax = 1e9, -1e9
        for c in shape:
            n = len(c)
            for i in range(n):
                x0, y0 = c[i]
                x1, y1 = c[(i + 1) % n]
                if y0 == y1:
                    continue
                d = 1
                if y0 > y1:
                    x0, y0, x1, y1 = x1, y1, x0, y0
                    d = -1
                edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0), d))
                if y0 < ymin:
                    ymin = y0
                if y1 > ymax:
                    ymax = y1
        if not edges:
            return
        W, H = self.w, self.h
        py0 = max(0, int(math.floor(ymin)))
        py1 = min(H - 1, int(math.ceil(ymax)))
        solid = not callable(paint)
        if solid:
            p = C(paint) if len(paint) != 4 else paint
            pr, pg, pb = p[0], p[1], p[2]
            pa = (p[3] if len(p) == 4 else 1.0) * opacity
        R, G, B, A = self.R, self.G, self.B, self.A
        cov = [0.0] * (W + 1)
        for py in range(py0, py1 + 1):
            act = [e for e in edges if e[0] < py + 1 and e[1] > py]
            if not act:
                continue
            lo, hi = W, -1
            for s in range(4):
                sy = py + (s + 0.5) * 0.25
                xs = [(e[2] + (sy - e[0]) * e[3], e[4]) for e in act if e[0] <= sy < e[1]]
                if len(xs) < 2:
                    continue
                xs.sort()
                wind = 0
                for k in range(len(xs) - 1):
                    wind += xs[k][1]
                    if wind == 0:
                        continue
                    xa = xs[k][0]
                    xb = xs[k + 1][0]
                    if xa < 0:
                        xa = 0.0
                    if xb > W:
                        xb = float(W)
                    if xb <= xa:
                        continue
                    ia, ib = int(xa), int(xb)
                    if ib >= W:
                        ib = W - 1
                        if xb > W - 0.0:
                            xb = float(W)
                    if ia < lo:
                        lo = ia
                    if ib > hi:
                        hi = ib
                    if ia == ib:
                        cov[ia] += (xb - xa) * 0.25
                    else:
                        cov[ia] += (ia + 1 - xa) * 0.25
                        for i in range(ia + 1, ib):
                            cov[i] += 0.25
                        cov[ib] += (xb - ib) * 0.25
            if hi < 0:
                continue
            row = py * W
            for px in range(lo, hi + 1):
                cv = cov[px]
                if cv <= 0.0:
                    continue
                cov[px] = 0.0
                if cv > 1.0:
                    cv = 1.0
                if not solid:
                    pr, pg, pb, pa0 = paint(px + 0.5, py + 0.5)
                    pa = pa0 * opacity
                sa = cv * pa
                if sa <= 0.0:
                    continue
                i = row + px
                if mode == 'over':
                    da = A[i]
                    k = da * (1.0 - sa)
                    oa = sa + k
                    R[i] = (pr * sa + R[i] * k) / oa
                    G[i] = (pg * sa + G[i] * k) / oa
                    B[i] = (pb * sa + B[i] * k) / oa
                    A[i] = oa
                elif mode == 'atop':
                    if A[i] > 0.0:
                        R[i] += (pr - R[i]) * sa
                        G[i] += (pg - G[i]) * sa
                        B[i] += (pb - B[i]) * sa
                elif mode == 'add':
                    da = A[i]
                    R[i] = min(1.0, R[i] * da + pr * sa) / max(da, 1e-6) if da > 0 else pr
                    G[i] = min(1.0, G[i] * da + pg * sa) / max(da, 1e-6) if da > 0 else pg
                    B[i] = min(1.0, B[i] * da + pb * sa) / max(da, 1e-6) if da > 0 else pb
                    A[i] = min(1.0, da + sa)
                    R[i] = min(R[i], 1.0)
                    G[i] = min(G[i], 1.0)
                    B[i] = min(B[i], 1.0)
                elif mode == 'erase':
                    A[i] *= (1.0 - sa)

    # -- house style drawing: outline + shaded fill
    def draw(self, shape, col, ow=1.3, outline=OUTLINE, flat=False, amount=0.22, opacity=1.0):
        if ow > 0:
            self.fill(offset(shape, ow), outline, opacity)
        if callable(col):
            self.fill(shape, col, opacity)
        elif flat:
            self.fill(shape, C(col), opacity)
        else:
            self.fill(shape, shaded(col, shape, amount), opacity)

    def shine(self, shape, opacity=0.55, col=(1.0, 1.0, 0.97)):
        self.fill(shape, col, opacity, mode='atop')

    def shadow(self, cx, cy, rx, ry, opacity=0.28):
        self.fill(ellipse(cx, cy, rx, ry), (0.05, 0.03, 0.1), opacity)

    def glow(self, cx, cy, r, col, strength=0.8):
        self.fill(circle(cx, cy, r), radial(col, col, cx, cy, r, strength, 0.0, 0.8))

    # -- layers
    def paste(self, other, ox=0, oy=0, opacity=1.0):
        W, H = self.w, self.h
        for y in range(other.h):
            ty = y + oy
            if ty < 0 or ty >= H:
                continue
            for x in range(other.w):
                tx = x + ox
                if tx < 0 or tx >= W:
                    continue
                j = y * other.w + x
                sa = other.A[j] * opacity
                if sa <= 0:
                    continue
                i = ty * W + tx
                da = self.A[i]
                k = da * (1 - sa)
                oa = sa + k
                self.R[i] = (other.R[j] * sa + self.R[i] * k) / oa
                self.G[i] = (other.G[j] * sa + self.G[i] * k) / oa
                self.B[i] = (other.B[j] * sa + self.B[i] * k) / oa
                self.A[i] = oa

    def silhouette(self, col=OUTLINE, radius=1.0):
        """Dark outline around the whole picture (alpha dilation placed under it)."""
        W, H = self.w, self.h
        A = self.A
        offs = []
        rr = int(math.ceil(radius))
        for dy in range(-rr, rr + 1):
            for dx in range(-rr, rr + 1):
                d = math.hypot(dx, dy)
                if 0 < d <= radius + 0.5:
                    offs.append((dx, dy, min(1.0, radius + 0.5 - d + 0.3)))
        na = [0.0] * (W * H)
        for y in range(H):
            for x in range(W):
                m = A[y * W + x]
                for dx, dy, wt in offs:
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < W and 0 <= yy < H:
                        v = A[yy * W + xx] * wt
                        if v > m:
                            m = v
                na[y * W + x] = m
        col = C(col)
        for i in range(W * H):
            sa = A[i]
            ua = na[i]
            if ua <= sa:
                continue
            # own pixel over the outline colour
            k = ua * (1 - sa)
            oa = sa + k
            self.R[i] = (self.R[i] * sa + col[0] * k) / oa
            self.G[i] = (self.G[i] * sa + col[1] * k) / oa
            self.B[i] = (self.B[i] * sa + col[2] * k) / oa
            self.A[i] = oa

    def scaled(self, nw, nh):
        """Box-filtered resize (used for icons and the contact sheet)."""
        out = Canvas(nw, nh)
        sx, sy = self.w / nw, self.h / nh
        for y in range(nh):
            y0, y1 = int(y * sy), max(int(y * sy) + 1, int((y + 1) * sy))
            for x in range(nw):
                x0, x1 = int(x * sx), max(int(x * sx) + 1, int((x + 1) * sx))
                r = g = b = a = 0.0
                n = 0
                for yy in range(y0, min(y1, self.h)):
                    for xx in range(x0, min(x1, self.w)):
                        i = yy * self.w + xx
                        aa = self.A[i]
                        r += self.R[i] * aa
                        g += self.G[i] * aa
                        b += self.B[i] * aa
                        a += aa
                        n += 1
                j = y * nw + x
                if a > 0:
                    out.R[j], out.G[j], out.B[j] = r / a, g / a, b / a
                    out.A[j] = a / max(n, 1)
        return out

    # -- io
    def png_bytes(self):
        W, H = self.w, self.h
        raw = bytearray()
        prev = None
        for y in range(H):
            row = bytearray(W * 4)
            for x in range(W):
                i = y * W + x
                a = self.A[i]
                j = x * 4
                if a <= 0.0:
                    continue
                row[j] = max(0, min(255, int(self.R[i] * 255 + 0.5)))
                row[j + 1] = max(0, min(255, int(self.G[i] * 255 + 0.5)))
                row[j + 2] = max(0, min(255, int(self.B[i] * 255 + 0.5)))
                row[j + 3] = max(0, min(255, int(a * 255 + 0.5)))
            if prev is None:
                raw.append(1)  # Sub filter
                f = bytearray(row)
                for k in range(4, len(row)):
                    f[k] = (row[k] - row[k - 4]) & 255
            else:
                raw.append(2)  # Up filter
                f = bytearray((row[k] - prev[k]) & 255 for k in range(len(row)))
            raw += f
            prev = row
        return encode_png(W, H, bytes(raw))

    def save(self, path):
        with open(path, 'wb') as fh:
            fh.write(self.png_bytes())


def _chunk(tag, data):
    return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)


def encode_png(w, h, filtered):
    return (b'\x89PNG\r\n\x1a\n' + _chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            _chunk(b'IDAT', zlib.compress(filtered, 9)) + _chunk(b'IEND', b''))


def load_png(path):
    """Reads the 8-bit RGBA non-interlaced PNGs this package writes."""
    with open(path, 'rb') as fh:
        data = fh.read()
    pos = 8
    idat = b''
    w = h = 0
    while pos < len(data):
        ln, = struct.unpack('>I', data[pos:pos + 4])
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + ln]
        if tag == b'IHDR':
            w, h = struct.unpack('>II', body[:8])
        elif tag == b'IDAT':
            idat += body
        pos += 12 + ln
    raw = zlib.decompress(idat)
    stride = w * 4
    cv = Canvas(w, h)
    prev = bytearray(stride)
    p = 0
    for y in range(h):
        ft = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for k in range(stride):
            a = line[k - 4] if k >= 4 else 0
            b = prev[k]
            c = prev[k - 4] if k >= 4 else 0
            if ft == 1:
                line[k] = (line[k] + a) & 255
            elif ft == 2:
                line[k] = (line[k] + b) & 255
            elif ft == 3:
                line[k] = (line[k] + (a + b) // 2) & 255
            elif ft == 4:
                pa_, pb_, pc_ = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pr = a if pa_ <= pb_ and pa_ <= pc_ else (b if pb_ <= pc_ else c)
                line[k] = (line[k] + pr) & 255
        for x in range(w):
            i = y * w + x
            cv.R[i] = line[x * 4] / 255.0
            cv.G[i] = line[x * 4 + 1] / 255.0
            cv.B[i] = line[x * 4 + 2] / 255.0
            cv.A[i] = line[x * 4 + 3] / 255.0
        prev = line
    return cv
