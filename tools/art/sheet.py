"""Contact sheet: every picture on a checkered page with its name (not shipped)."""
from raster import Canvas, rect, load_png
from font import font


def make_sheet(items, cell=72, cols=16, label=True, scale_max=64):
    """items: list of (name, Canvas)."""
    rows = (len(items) + cols - 1) // cols
    lh = 10 if label else 0
    W, H = cols * cell, rows * (cell + lh)
    sh = Canvas(W, H)
    for i in range(W * H):
        x, y = i % W, i // W
        v = 0.80 if ((x // 8) + (y // 8)) % 2 else 0.70
        sh.R[i] = sh.G[i] = sh.B[i] = v
        sh.A[i] = 1.0
    f = font()
    for n, (name, cv) in enumerate(items):
        c, r = n % cols, n // cols
        x0, y0 = c * cell, r * (cell + lh)
        img = cv
        m = max(cv.w, cv.h)
        if m > cell - 4:
            k = (cell - 4) / m
            img = cv.scaled(max(1, int(cv.w * k)), max(1, int(cv.h * k)))
        sh.paste(img, x0 + (cell - img.w) // 2, y0 + (cell - img.h) // 2)
        if label:
            short = name.split('/')[-1][:13]
            sh.fill(f.text_shape(short, x0 + cell / 2, y0 + cell + 7, 8), (0.1, 0.1, 0.15))
    return sh
