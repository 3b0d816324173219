"""Wide pictures: profile backgrounds, the default cover and a stand-in photograph."""
import math
from kit import Svg, Rng, circle, ellipse, rect, path, poly, group, shade, f

W, H = 600, 200

PALETTES = [
    ("#0f2a5c", "#2a6df4", "#7aa5ff"), ("#3b0764", "#9333ea", "#f0abfc"), ("#064e3b", "#10b981", "#a7f3d0"),
    ("#7c2d12", "#f97316", "#fed7aa"), ("#0c4a6e", "#0ea5e9", "#bae6fd"), ("#831843", "#ec4899", "#fbcfe8"),
    ("#1e1b4b", "#6366f1", "#c7d2fe"), ("#134e4a", "#14b8a6", "#99f6e4"), ("#713f12", "#eab308", "#fef08a"),
    ("#450a0a", "#e5484d", "#fecaca"), ("#172554", "#8b5cf6", "#f472b6"), ("#052e16", "#22c55e", "#fde047"),
    ("#0e1626", "#2a6df4", "#22d3ee"),
]


def _wavepath(rng, y0, amp, n):
    p1, p2 = rng.uniform(0, 6.28), rng.uniform(0, 6.28)
    pts = [(x, y0 + amp * 0.65 * math.sin(x / W * n * math.pi * 2 + p1) +
            amp * 0.35 * math.sin(x / W * (n + 1.7) * math.pi * 2 + p2)) for x in range(0, W + 1, 10)]
    d = "M0 %s" % f(pts[0][1]) + "".join("L%s %s" % (f(x), f(y)) for x, y in pts[1:])
    return d + "L%d %dL0 %dZ" % (W, H, H)


def style_waves(s, pal, rng):
    out = rect(0, 0, W, H, fill=s.lin([(0, pal[0]), (1, shade(pal[1], -0.2))], 0, 0, 1, 1))
    for k in range(4):
        c = [pal[1], pal[2], pal[1], pal[0]][k]
        out += path(_wavepath(rng, 70 + k * 32, 22 - k * 3, 1.2 + k * 0.4), fill=c, fill_opacity=0.18 + 0.1 * k)
    return out


def style_bokeh(s, pal, rng):
    out = rect(0, 0, W, H, fill=s.lin([(0, shade(pal[0], -0.3)), (1, pal[1])], 0, 0, 1, 0.6))
    b = s.blur(1.2)
    dots = ""
    for k in range(26):
        r = rng.uniform(8, 42)
        dots += circle(rng.uniform(0, W), rng.uniform(0, H), r, fill=rng.choice(pal[1:]),
                       fill_opacity=rng.uniform(0.12, 0.4))
    return out + group(dots, filter=b)


def style_stripes(s, pal, rng):
    out = rect(0, 0, W, H, fill=pal[0])
    x = -200
    k = 0
    while x < W + 200:
        w = rng.uniform(30, 70)
        c = shade(pal[1], rng.uniform(-0.55, 0.1))
        out += poly([(x, 0), (x + w, 0), (x + w - 200, H), (x - 200, H)], fill=c, fill_opacity=0.55)
        x += w + rng.uniform(10, 40)
        k += 1
    return out + rect(0, 0, W, H, fill=s.lin([(0, "#000000", 0), (1, "#000000", 0.35)]))


def style_ribbons(s, pal, rng):
    out = rect(0, 0, W, H, fill=s.lin([(0, shade(pal[0], -0.45)), (1, shade(pal[0], -0.1))], 0, 0, 1, 1))
    for k in range(5):
        y0 = rng.uniform(-20, 150)
        amp = rng.uniform(30, 70)
        th = rng.uniform(18, 46)
        c1, c2 = pal[1 + k % 2], pal[2 - k % 2]
        g = s.lin([(0, c1, 0.0), (0.5, c1, 0.55), (1, c2, 0.15)], 0, 0, 1, 0)
        d = "M-10 %sC150 %s 380 %s 610 %sL610 %sC380 %s 150 %s -10 %sZ" % (
            f(y0), f(y0 - amp), f(y0 + amp * 1.4), f(y0 + 20), f(y0 + 20 + th), f(y0 + amp * 1.4 + th * 0.6),
            f(y0 - amp + th * 1.2), f(y0 + th))
        out += path(d, fill=g)
    return out


def style_lowpoly(s, pal, rng):
    cols, rows = 13, 5
    dx, dy = W / (cols - 1), H / (rows - 1)
    pts = [[(c * dx + (rng.uniform(-0.3, 0.3) * dx if 0 < c < cols - 1 else 0),
             r * dy + (rng.uniform(-0.3, 0.3) * dy if 0 < r < rows - 1 else 0)) for c in range(cols)]
           for r in range(rows)]
    out = ""
    for r in range(rows - 1):
        for c in range(cols - 1):
            a, b, cc, d = pts[r][c], pts[r][c + 1], pts[r + 1][c], pts[r + 1][c + 1]
            for tri in ((a, b, cc), (b, d, cc)):
                mx = sum(p[0] for p in tri) / 3 / W
                my = sum(p[1] for p in tri) / 3 / H
                t = 0.6 * mx + 0.4 * (1 - my)
                base = shade(pal[1], -0.6 + 0.7 * t)
                col = shade(base, rng.uniform(-0.08, 0.08)) if rng.random() < 0.5 else shade(base, rng.uniform(0, 0.1))
                out += poly(tri, fill=col, stroke=col, stroke_width=0.6)
    return out


def style_dots(s, pal, rng):
    out = rect(0, 0, W, H, fill=s.lin([(0, shade(pal[1], -0.35)), (1, pal[0])], 0, 0, 1, 0.4))
    for y in range(10, H, 18):
        for x in range(10, W, 18):
            t = x / W
            r = 1 + 5.5 * t * (0.6 + 0.4 * math.sin(y / H * math.pi))
            out += circle(x + (9 if (y // 18) % 2 else 0), y, r, fill=pal[2], fill_opacity=0.35)
    return out


def style_hills(s, pal, rng):
    out = rect(0, 0, W, H, fill=s.lin([(0, shade(pal[1], -0.1)), (1, pal[2])]))
    out += circle(rng.uniform(120, 480), 70, 30, fill="#ffffff", fill_opacity=0.55)
    for k in range(4):
        y0 = 95 + k * 26
        c = shade(pal[0], 0.35 - k * 0.18)
        pts = [(x, y0 - (30 - k * 5) * (0.5 + 0.5 * math.sin(x / (80 + k * 25) + rng.uniform(0, 1) + k * 2)))
               for x in range(0, W + 1, 25)]
        out += path("M0 %s" % f(pts[0][1]) + "".join("L%s %s" % (f(x), f(y)) for x, y in pts[1:]) +
                    "L%d %dL0 %dZ" % (W, H, H), fill=c)
    return out


def style_rings(s, pal, rng):
    out = rect(0, 0, W, H, fill=s.lin([(0, shade(pal[0], -0.3)), (1, pal[0])], 0, 0, 1, 1))
    cx, cy = rng.uniform(380, 540), rng.uniform(40, 160)
    for k in range(14, 0, -1):
        out += circle(cx, cy, k * 32, fill="none", stroke=pal[1 + k % 2], stroke_opacity=0.1 + 0.02 * (14 - k),
                      stroke_width=10)
    return out


def style_hex(s, pal, rng):
    out = rect(0, 0, W, H, fill=s.lin([(0, pal[0]), (1, shade(pal[1], -0.45))], 0, 0, 1, 0))
    r = 22
    hw = r * math.sqrt(3)
    row = 0
    y = 0.0
    while y < H + r:
        x = (hw / 2 if row % 2 else 0)
        while x < W + hw:
            hp = [(x + r * math.cos(math.radians(60 * k + 30)), y + r * math.sin(math.radians(60 * k + 30)))
                  for k in range(6)]
            o = 0.05 + 0.35 * (x / W) * rng.random()
            out += poly(hp, fill=pal[1], fill_opacity=f(o), stroke=pal[2], stroke_opacity=0.12, stroke_width=1.5)
            x += hw
        y += r * 1.5
        row += 1
    return out


STYLES = [style_waves, style_bokeh, style_stripes, style_ribbons, style_lowpoly, style_dots, style_hills,
          style_rings, style_hex]
BG_NUMBERS = [2, 3, 11, 13, 14, 16, 21, 22, 28, 30, 37, 39, 56, 59, 62, 63, 67, 70, 74, 83, 85, 90, 94, 95, 96]


def background(n, k):
    s = Svg(W, H)
    rng = Rng(1000 + n)
    style = STYLES[k % len(STYLES)]
    pal = PALETTES[(k * 5 + k // len(STYLES)) % len(PALETTES)]
    s.add(style(s, pal, rng))
    # A gentle bottom shade keeps a name or status written over the picture readable.
    s.add(rect(0, 0, W, H, fill=s.lin([(0.55, "#000000", 0), (1, "#0e1626", 0.45)])))
    return s.text()


# Styles built from flat shapes survive a 256-colour palette without visible
# banding and shrink to a third; smooth-gradient styles stay true colour.
FLAT_STYLES = (style_stripes, style_lowpoly, style_dots, style_rings, style_hex)


def backgrounds():
    """(number, svg, fits_palette) for every profile background."""
    return [(n, background(n, k), STYLES[k % len(STYLES)] in FLAT_STYLES) for k, n in enumerate(BG_NUMBERS)]


def cover():
    s = Svg(W, H)
    rng = Rng(77)
    s.add(rect(0, 0, W, H, fill=s.lin([(0, "#0e1626"), (0.6, "#15203a"), (1, "#1d3a7a")], 0, 0, 1, 1)))
    b = s.blur(30)
    s.add(group(ellipse(470, 60, 160, 70, fill="#2a6df4", fill_opacity=0.55) +
                ellipse(150, 170, 170, 60, fill="#22d3ee", fill_opacity=0.18), filter=b))
    bars = ""
    for k in range(60):
        x = 40 + k * 9
        h = 8 + 50 * abs(math.sin(k * 0.37)) * (0.4 + 0.6 * math.sin(k / 60 * math.pi)) + rng.uniform(0, 8)
        bars += rect(x, 112 - h / 2, 4.5, h, 2.2, fill="#7aa5ff", fill_opacity=0.22)
    s.add(bars)
    for k in range(3):
        s.add(path(_wavepath(rng, 140 + k * 18, 10, 1.0 + k * 0.5), fill="#2a6df4", fill_opacity=0.08 + 0.05 * k))
    return s.text()


def photo():
    """A soft lakeside sunset, made to look like a snapshot rather than an illustration."""
    w, h = 400, 300
    s = Svg(w, h)
    rng = Rng(4242)
    s.add(rect(0, 0, w, h, fill=s.lin([(0, "#1b2a5a"), (0.45, "#c9637a"), (0.62, "#f6b26b"), (0.63, "#f2a65a"),
                                        (1, "#2a2f55")])))
    sunglow = s.rad([(0, "#fff4d6", 1), (0.25, "#ffd58a", 0.8), (1, "#ff9a5a", 0)], 0.5, 0.5, 0.5)
    s.add(circle(250, 150, 120, fill=sunglow))
    s.add(circle(250, 150, 20, fill="#fff6e0"))
    cb = s.blur(6)
    clouds = "".join(ellipse(rng.uniform(0, w), rng.uniform(30, 120), rng.uniform(40, 110), rng.uniform(6, 14),
                             fill="#f7c6c0", fill_opacity=rng.uniform(0.25, 0.5)) for _ in range(9))
    s.add(group(clouds, filter=cb))
    hb = s.blur(1.2)
    hills = ""
    for k, (c, y0, amp) in enumerate([("#6b4a7a", 170, 30), ("#3e3560", 182, 22), ("#252547", 190, 14)]):
        pts = [(x, y0 - amp * (0.5 + 0.5 * math.sin(x / (40 + 20 * k) + k * 1.7)) *
                (0.6 + 0.4 * math.sin(x / 90.0 + k))) for x in range(0, w + 1, 10)]
        hills += path("M0 %s" % f(pts[0][1]) + "".join("L%s %s" % (f(x), f(y)) for x, y in pts[1:]) +
                      "L%d 200L0 200Z" % w, fill=c)
    s.add(group(hills, filter=hb))
    water = s.lin([(0, "#e8956a"), (0.3, "#7a5a86"), (1, "#1c2144")])
    s.add(rect(0, 198, w, 102, fill=water))
    refl = ""
    for k in range(22):
        y = 202 + k * 4.4
        ww = 60 - k * 2 + rng.uniform(-6, 6)
        refl += rect(250 - ww / 2 + rng.uniform(-8, 8), y, ww, 1.6, 0.8, fill="#ffe3b0", fill_opacity=0.7 - k * 0.028)
    s.add(group(refl, filter=s.blur(0.8)))
    reeds = ""
    for k in range(40):
        x = rng.uniform(0, 120)
        hh = rng.uniform(30, 80)
        reeds += path("M%s 300Q%s %s %s %s" % (f(x), f(x + 2), f(300 - hh / 2), f(x + rng.uniform(-10, 10)),
                                                 f(300 - hh)), fill="none", stroke="#141428", stroke_width=1.6)
    s.add(reeds)
    bk = s.blur(3)
    s.add(group("".join(circle(rng.uniform(300, 400), rng.uniform(200, 300), rng.uniform(4, 12), fill="#ffd9a0",
                               fill_opacity=rng.uniform(0.15, 0.35)) for _ in range(10)), filter=bk))
    s.add(rect(0, 0, w, h, fill=s.rad([(0.55, "#000000", 0), (1, "#000000", 0.45)], 0.5, 0.5, 0.75)))
    return s.text()
