"""Small SVG building blocks shared by the asset drawings."""

BG = "#0e1626"
PANEL = "#15203a"
BLUE = "#2a6df4"
BLUE_LIGHT = "#5b8fff"
TEXT = "#e8eefc"
RED = "#e5484d"
GREEN = "#2fbf71"
AMBER = "#f5b82e"
ORANGE = "#f97316"
PURPLE = "#8b5cf6"
TEAL = "#14b8a6"
PINK = "#ec4899"
SLATE = "#64748b"


class Rng:
    """splitmix64: tiny, stable across Python versions, so output never drifts."""

    def __init__(self, seed):
        self.s = (seed * 0x9E3779B97F4A7C15 + 0x632BE59BD9B4E019) & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.s = (self.s + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.s
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def random(self):
        return (self.next() >> 11) / float(1 << 53)

    def uniform(self, a, b):
        return a + (b - a) * self.random()

    def randint(self, a, b):
        return a + self.next() % (b - a + 1)

    def choice(self, seq):
        return seq[self.next() % len(seq)]


def f(x):
    """Fixed formatting keeps the SVG text, and so the pixels, identical run to run."""
    s = "%.2f" % x
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Svg:
    def __init__(self, w, h, vw=None, vh=None):
        self.w, self.h = w, h
        self.vw = w if vw is None else vw
        self.vh = h if vh is None else vh
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, p="g"):
        self._n += 1
        return "%s%d" % (p, self._n)

    def add(self, *pieces):
        self.body.extend(pieces)
        return self

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units=None):
        gid = self.uid("l")
        u = ' gradientUnits="userSpaceOnUse"' if units else ""
        st = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            f(o), c, (' stop-opacity="%s"' % f(a)) if a is not None else "")
            for o, c, a in [(s + (None,))[:3] for s in stops])
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
                         % (gid, f(x1), f(y1), f(x2), f(y2), u, st))
        return "url(#%s)" % gid

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None):
        gid = self.uid("r")
        u = ' gradientUnits="userSpaceOnUse"' if units else ""
        foc = ""
        if fx is not None:
            foc = ' fx="%s" fy="%s"' % (f(fx), f(fy))
        st = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            f(o), c, (' stop-opacity="%s"' % f(a)) if a is not None else "")
            for o, c, a in [(s + (None,))[:3] for s in stops])
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>'
                         % (gid, f(cx), f(cy), f(r), foc, u, st))
        return "url(#%s)" % gid

    def blur(self, sd):
        fid = self.uid("b")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, f(sd)))
        return "url(#%s)" % fid

    def mask(self, inner):
        mid = self.uid("m")
        self.defs.append('<mask id="%s">%s</mask>' % (mid, inner))
        return "url(#%s)" % mid

    def clip(self, inner):
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, inner))
        return "url(#%s)" % cid

    def text(self):
        d = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %s %s">%s%s</svg>\n'
                % (self.w, self.h, f(self.vw), f(self.vh), d, "".join(self.body)))


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append('%s="%s"' % (k, f(v) if isinstance(v, (int, float)) else v))
    return " ".join(out)


def circle(cx, cy, r, **kw):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), attrs(**kw))


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (f(cx), f(cy), f(rx), f(ry), attrs(**kw))


def rect(x, y, w, h, rx=0, **kw):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (f(x), f(y), f(w), f(h), f(rx), attrs(**kw))


def path(d, **kw):
    return '<path d="%s" %s/>' % (d, attrs(**kw))


def line(x1, y1, x2, y2, **kw):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" %s/>' % (f(x1), f(y1), f(x2), f(y2), attrs(**kw))


def poly(pts, **kw):
    return '<polygon points="%s" %s/>' % (" ".join("%s,%s" % (f(x), f(y)) for x, y in pts), attrs(**kw))


def group(inner, transform=None, **kw):
    t = ' transform="%s"' % transform if transform else ""
    a = attrs(**kw)
    return "<g%s%s>%s</g>" % (t, (" " + a) if a else "", "".join(inner) if isinstance(inner, (list, tuple)) else inner)


def star_pts(cx, cy, r1, r2, n=5, rot=-90.0):
    import math
    pts = []
    for i in range(n * 2):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_d(cx, cy, s):
    """Heart of width ~2s centred near (cx, cy)."""
    def p(x, y):
        return "%s %s" % (f(cx + x * s), f(cy + y * s))
    return ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %sZ" % (
        p(0, 0.95), p(-0.55, 0.55), p(-1.05, 0.15), p(-1.0, -0.35),
        p(-0.95, -0.9), p(-0.2, -1.0), p(0, -0.45),
        p(0.2, -1.0), p(0.95, -0.9), p(1.0, -0.35),
        p(1.05, 0.15), p(0.55, 0.55), p(0, 0.95)))


def shade(hexc, k):
    """Lighten (k>0) or darken (k<0) a colour; used to derive gradients from one base."""
    r, g, b = int(hexc[1:3], 16), int(hexc[3:5], 16), int(hexc[5:7], 16)
    if k >= 0:
        r, g, b = [int(round(c + (255 - c) * k)) for c in (r, g, b)]
    else:
        r, g, b = [int(round(c * (1 + k))) for c in (r, g, b)]
    return "#%02x%02x%02x" % (r, g, b)
