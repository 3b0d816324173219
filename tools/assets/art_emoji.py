"""Emoji on a 24-unit grid. Each entry is a drawing plus a short, mostly-resting
animation, so a chat full of them moves a little without becoming noisy."""
import math
from kit import Svg, circle, ellipse, rect, path, poly, group, star_pts, heart_d, shade, f

INK = "#5b3411"
YELLOW = ("#ffe27a", "#f6b01e", "#d48a0c")
RED_FACE = ("#ff9a7a", "#e5482d", "#b3321c")
GREEN_FACE = ("#c8f08a", "#7cc243", "#4f8a25")
BLUE_FACE = ("#bfe3ff", "#5aa7f0", "#2f6fb8")
PURPLE_FACE = ("#c9a6ff", "#8b5cf6", "#5b30b8")
ORANGE_FACE = ("#ffc27a", "#f9842b", "#c25a12")


def P(d, fill="none", **kw):
    return path(d, fill=fill, **kw)


def S(d, c=INK, w=1.3, **kw):
    return path(d, fill="none", stroke=c, stroke_width=w, stroke_linecap="round", stroke_linejoin="round", **kw)


# ---------------------------------------------------------------- faces

def face_base(s, pal=YELLOW):
    g = s.rad([(0, pal[0]), (1, pal[1])], 0.38, 0.3, 0.78)
    return circle(12, 12, 10.3, fill=g, stroke=pal[2], stroke_width=0.9)


def eyes(kind, st):
    if st.get("blink") and kind in ("dot", "big", "side", "up"):
        kind = "line"
    if kind == "dot":
        return ellipse(8.6, 10, 1.25, 1.75, fill=INK) + ellipse(15.4, 10, 1.25, 1.75, fill=INK)
    if kind == "line":
        return S("M7.2 10.2H10M14 10.2H16.8")
    if kind == "happy":
        return S("M6.9 10.8Q8.6 8 10.3 10.8M13.7 10.8Q15.4 8 17.1 10.8")
    if kind == "closed":
        return S("M6.9 9.6Q8.6 11.8 10.3 9.6M13.7 9.6Q15.4 11.8 17.1 9.6")
    if kind == "wink":
        return ellipse(8.6, 10, 1.25, 1.75, fill=INK) + S("M13.6 10.6Q15.4 8.6 17.2 10.6")
    if kind == "x":
        return S("M7.2 8.4L10 11.2M10 8.4L7.2 11.2M14 8.4L16.8 11.2M16.8 8.4L14 11.2", w=1.2)
    if kind == "heart":
        return (P(heart_d(8.4, 10, 2.4), fill="#ef2d56", stroke="#a3122f", stroke_width=0.4) +
                P(heart_d(15.6, 10, 2.4), fill="#ef2d56", stroke="#a3122f", stroke_width=0.4))
    if kind == "star":
        return (poly(star_pts(8.4, 10, 2.8, 1.2), fill="#fff4b0", stroke="#e08a00", stroke_width=0.5) +
                poly(star_pts(15.6, 10, 2.8, 1.2), fill="#fff4b0", stroke="#e08a00", stroke_width=0.5))
    if kind == "big":
        out = ""
        for x in (8.4, 15.6):
            out += ellipse(x, 10.2, 2.3, 2.7, fill="#ffffff", stroke=INK, stroke_width=0.5)
            out += circle(x, 10.8, 1.6, fill=INK) + circle(x - 0.6, 10, 0.6, fill="#ffffff")
        return out
    if kind == "up":
        out = ""
        for x in (8.6, 15.4):
            out += ellipse(x, 10, 2, 2.2, fill="#ffffff", stroke=INK, stroke_width=0.5) + circle(x, 8.6, 1, fill=INK)
        return out
    if kind == "side":
        out = ""
        for x in (8.6, 15.4):
            out += ellipse(x, 10.2, 1.9, 1.6, fill="#ffffff", stroke=INK, stroke_width=0.5)
            out += circle(x + 0.9, 10.4, 0.95, fill=INK)
            out += S("M%s 8.7H%s" % (f(x - 2), f(x + 2)), w=1)
        return out
    if kind == "sadclosed":
        return S("M7 10.4Q8.6 9.4 10.2 10.4M13.8 10.4Q15.4 9.4 17 10.4")
    raise ValueError(kind)


def mouth(kind):
    if kind == "smile":
        return S("M7.3 14.2Q12 18.8 16.7 14.2", w=1.4)
    if kind == "small":
        return S("M9.6 15.2Q12 17 14.4 15.2")
    if kind == "grin":
        return (P("M6.9 13.6H17.1Q16.7 19.3 12 19.3T6.9 13.6Z", fill=INK) +
                P("M7.5 14.1H16.5Q16.4 15.3 16.1 15.7H7.9Q7.6 15.3 7.5 14.1Z", fill="#ffffff") +
                P("M9.4 18.4Q12 16.2 14.6 18.4Q13.4 19.2 12 19.2T9.4 18.4Z", fill="#ef5a6f"))
    if kind == "open":
        return (P("M6.4 13.2H17.6Q17.2 20.4 12 20.4T6.4 13.2Z", fill=INK) +
                P("M8.6 19.2Q12 15.8 15.4 19.2Q14 20.3 12 20.3T8.6 19.2Z", fill="#ef5a6f"))
    if kind == "sad":
        return S("M8 17.6Q12 13.8 16 17.6", w=1.4)
    if kind == "sadopen":
        return P("M7.8 18.4Q12 12.6 16.2 18.4Z", fill=INK, stroke=INK, stroke_width=0.6, stroke_linejoin="round")
    if kind == "o":
        return ellipse(12, 16.2, 1.8, 2.2, fill=INK)
    if kind == "bigo":
        return ellipse(12, 16.6, 2.5, 3.4, fill=INK)
    if kind == "flat":
        return S("M8.6 16H15.4")
    if kind == "wavy":
        return S("M7.6 16.4Q8.8 15 10 16.4T12.4 16.4T14.8 16.4T17 16.2", w=1.1)
    if kind == "tongue":
        return (S("M7.3 14Q12 18.4 16.7 14", w=1.4) +
                P("M10.2 16.1H13.8V17.8Q13.8 19.6 12 19.6T10.2 17.8Z", fill="#ef5a6f", stroke=INK, stroke_width=0.6))
    if kind == "kiss":
        return S("M11.2 14.2Q13.8 14.8 12.2 16Q13.8 17.2 11.2 17.8", w=1.2)
    if kind == "smirk":
        return S("M9 16.2Q13 17.4 16.4 14.2", w=1.3)
    if kind == "teeth":
        return (S("M7.6 14.6Q12 18.2 16.4 14.6", w=1.3) +
                rect(10.4, 15.9, 1.5, 1.8, 0.3, fill="#ffffff", stroke=INK, stroke_width=0.5) +
                rect(12.1, 15.9, 1.5, 1.8, 0.3, fill="#ffffff", stroke=INK, stroke_width=0.5))
    if kind == "zip":
        return (S("M7.6 15.8H16.4", w=1.2) + S("M9 14.9V16.7M10.8 14.9V16.7M12.6 14.9V16.7M14.4 14.9V16.7", w=0.7) +
                rect(15.6, 14.6, 1.8, 2.4, 0.5, fill="#c0c7d4", stroke=INK, stroke_width=0.4))
    if kind == "yum":
        return (S("M7.3 14.2Q12 18.6 16.7 14.2", w=1.4) +
                P("M13.4 16.2Q15.8 15.2 16.4 17.2Q16 19 14.4 18.4Z", fill="#ef5a6f", stroke=INK, stroke_width=0.5))
    if kind == "grimace":
        return (rect(7, 14.2, 10, 4.4, 1.6, fill="#ffffff", stroke=INK, stroke_width=0.9) +
                S("M7.2 16.4H16.8M9.5 14.3V18.5M12 14.3V18.5M14.5 14.3V18.5", w=0.6))
    if kind == "pant":
        return (P("M8 13.8H16Q15.8 18.6 12 18.6T8 13.8Z", fill=INK) +
                P("M10 16.2H14V19Q14 21 12 21T10 19Z", fill="#ef5a6f", stroke=INK, stroke_width=0.5))
    raise ValueError(kind)


def blush():
    return ellipse(6.2, 13.8, 1.7, 1.1, fill="#ff6b8a", fill_opacity=0.45) + \
        ellipse(17.8, 13.8, 1.7, 1.1, fill="#ff6b8a", fill_opacity=0.45)


def brows(kind):
    if kind == "angry":
        return S("M6.2 6.6L10.4 8.3M17.8 6.6L13.6 8.3", w=1.3)
    if kind == "worried":
        return S("M6.6 8L10 6.7M17.4 8L14 6.7", w=1.1)
    if kind == "raised":
        return S("M6.8 7.1Q8.6 5.6 10.4 7.1M13.6 7.1Q15.4 5.6 17.2 7.1", w=1.1)
    if kind == "one":
        return S("M6.8 7.6H10.2M13.6 6.9Q15.4 5.4 17.2 6.9", w=1.1)
    return ""


def drop(x, y, sz=1.0, c="#5ec8ff"):
    return P("M%s %sQ%s %s %s %sA%s %s 0 1 1 %s %sQ%s %s %s %sZ" % (
        f(x), f(y - 2.4 * sz), f(x + 1.5 * sz), f(y - 0.2 * sz), f(x + 1.3 * sz), f(y + 0.4 * sz),
        f(1.35 * sz), f(1.35 * sz), f(x - 1.3 * sz), f(y + 0.4 * sz),
        f(x - 1.5 * sz), f(y - 0.2 * sz), f(x), f(y - 2.4 * sz)),
        fill=c, stroke="#1f7fc4", stroke_width=0.4)


def Z(x, y, sz):
    return S("M%s %sH%sL%s %sH%s" % (f(x), f(y), f(x + sz), f(x), f(y + sz), f(x + sz)), c="#5aa7f0", w=0.9)


def face(s, st, e="dot", m="smile", pal=YELLOW, extra="", under="", br="", bl=False, over=""):
    return "".join([under, face_base(s, pal), brows(br), eyes(e, st), mouth(m),
                    blush() if bl else "", extra]) + over


def scaled(inner, sc=0.9, cy=13.2):
    return group(inner, transform="translate(12 %s) scale(%s) translate(-12 -12)" % (f(cy), f(sc)))


def tears_stream(ph):
    y = 13 + (ph % 3) * 2.2
    return (P("M6.4 11.2Q5.6 15 6 19.6", stroke="#5ec8ff", stroke_width=1.5, stroke_linecap="round") +
            P("M17.6 11.2Q18.4 15 18 19.6", stroke="#5ec8ff", stroke_width=1.5, stroke_linecap="round") +
            circle(6, y, 1, fill="#bfe9ff") + circle(18, y, 1, fill="#bfe9ff"))


def cone_hat():
    return (P("M3 8.4L7.6 1.4L12 6.4Z", fill="#8b5cf6", stroke="#4c1d95", stroke_width=0.5) +
            S("M4.6 6.8L10.2 5M6.2 4L8.6 3.2", c="#facc15", w=0.9) + circle(7.6, 1.6, 1.4, fill="#f472b6"))


def cowboy_hat():
    return (P("M1.2 6.6Q12 11.6 22.8 6.6Q22 9 12 9.6T1.2 6.6Z", fill="#8a4b1c") +
            P("M6 7.4Q5.8 1.4 9.2 1.2Q10.8 2.2 12 1.4Q13.2 2.2 14.8 1.2Q18.2 1.4 18 7.4Q12 9.4 6 7.4Z",
              fill="#b0672a", stroke="#6b3610", stroke_width=0.5) +
            P("M6 6.2Q12 8.2 18 6.2V7.4Q12 9.4 6 7.4Z", fill="#3f1d0b"))


def headphones():
    return (S("M3.6 13Q2.6 1.6 12 1.6T20.4 13", c="#1e293b", w=1.8) +
            rect(1.2, 10.6, 4, 6.6, 1.8, fill="#ef4444", stroke="#7f1d1d", stroke_width=0.5) +
            rect(18.8, 10.6, 4, 6.6, 1.8, fill="#ef4444", stroke="#7f1d1d", stroke_width=0.5))


def note(x, y, c="#2a6df4", sz=1.0):
    return (ellipse(x, y, 1.3 * sz, 1 * sz, fill=c, transform="rotate(-20 %s %s)" % (f(x), f(y))) +
            S("M%s %sV%sL%s %s" % (f(x + 1.1 * sz), f(y), f(y - 4.4 * sz), f(x + 3 * sz), f(y - 3.4 * sz)), c=c, w=0.8))


def sunglasses():
    return (P("M5.2 8.2H18.8V9.2Q18.6 12.6 15.6 12.6Q13 12.6 12.6 9.6H11.4Q11 12.6 8.4 12.6Q5.4 12.6 5.2 9.2Z",
              fill="#111827") + P("M6.4 9.2L8.2 9.2L7 11Z", fill="#ffffff", fill_opacity=0.45) +
            P("M13.8 9.2L15.6 9.2L14.4 11Z", fill="#ffffff", fill_opacity=0.45) +
            S("M5.2 8.6L2.2 7.6M18.8 8.6L21.8 7.6", c="#111827", w=0.9))


def glasses():
    return (circle(8.4, 10, 2.9, fill="#ffffff", fill_opacity=0.25, stroke="#1e293b", stroke_width=0.9) +
            circle(15.6, 10, 2.9, fill="#ffffff", fill_opacity=0.25, stroke="#1e293b", stroke_width=0.9) +
            S("M11.3 9.7Q12 9 12.7 9.7", c="#1e293b", w=0.8))


def mustache():
    return P("M12 14.2Q14 12.6 16.6 13.6Q18 14.4 18.8 13.4Q18.6 16.2 15.6 15.8Q13.4 15.6 12 14.9Q10.6 15.6 8.4 15.8"
             "Q5.4 16.2 5.2 13.4Q6 14.4 7.4 13.6Q10 12.6 12 14.2Z", fill="#4a2a12")


def steam(ph):
    o = 0.5 + 0.5 * (ph % 2)
    return "".join(circle(x, y, r, fill="#e2e8f0", fill_opacity=o) for x, y, r in
                   [(2.2, 5, 1.6), (3.6, 3.2, 1.2), (21.8, 5, 1.6), (20.4, 3.2, 1.2)])


def halo(ph=0):
    y = 1.6 - 0.5 * (ph % 2)
    return ellipse(12, y, 6, 1.5, fill="none", stroke="#ffd84a", stroke_width=1.3)


def horns():
    return (P("M5.4 5.6Q3.2 2.6 3.6 -0.4Q6 2 8.4 3.4Z", fill="#7c2d12") +
            P("M18.6 5.6Q20.8 2.6 20.4 -0.4Q18 2 15.6 3.4Z", fill="#7c2d12"))


# ---------------------------------------------------------------- animation helpers

def frames_blink():
    return [({}, 220), ({"blink": 1}, 12)]


def frames_bounce():
    return [({"tf": "translate(0 0)"}, 70), ({"tf": "translate(0 -1)"}, 8), ({"tf": "translate(0 -2)"}, 8),
            ({"tf": "translate(0 -1)"}, 8), ({"tf": "translate(0 0)"}, 8), ({"tf": "translate(0 -1)"}, 8)]


def frames_pulse():
    return [({"tf": _sc(1.0)}, 60), ({"tf": _sc(1.08)}, 7), ({"tf": _sc(1.14)}, 7), ({"tf": _sc(1.06)}, 7),
            ({"tf": _sc(0.96)}, 7)]


def _sc(k):
    return "translate(12 12) scale(%s) translate(-12 -12)" % f(k)


def frames_wobble(cx=12, cy=12, a=9):
    return [({"tf": "rotate(0 %s %s)" % (cx, cy)}, 60)] + [
        ({"tf": "rotate(%s %s %s)" % (f(d), cx, cy)}, 8) for d in (-a, 0, a, 0, -a * 0.5)]


def frames_shake():
    return [({"tf": "translate(0 0)"}, 50)] + [({"tf": "translate(%d 0)" % d}, 5) for d in (-1, 1, -1, 1, 0, -1, 1)]


def frames_spin(fold, n=4, delay=10):
    step = 360.0 / fold / n
    return [({"tf": "rotate(%s 12 12)" % f(step * k)}, delay) for k in range(n)]


def frames_float():
    return [({"tf": "translate(0 %s)" % f(dy)}, 14) for dy in (0, -1, -1.5, -1)]


def frames_phase(n, delay=12, hold=None):
    out = [({"ph": k}, delay) for k in range(n)]
    if hold:
        out[0] = (out[0][0], hold)
    return out


def frames_still():
    return [({}, 0)]


# ---------------------------------------------------------------- catalogue

def _faces():
    E = []

    def add(fn, fr):
        E.append((fn, fr))

    add(lambda s, st: face(s, st, "dot", "smile"), frames_blink())
    add(lambda s, st: face(s, st, "dot", "grin"), frames_blink())
    add(lambda s, st: face(s, st, "happy", "open"), frames_bounce())
    add(lambda s, st: face(s, st, "wink", "tongue" if st.get("ph") else "smile", bl=True),
        frames_phase(2, 70, 150))
    add(lambda s, st: face(s, st, "dot", "sad", br="worried"), frames_blink())
    add(lambda s, st: face(s, st, "sadclosed", "sadopen", br="worried", extra=tears_stream(st.get("ph", 0))),
        frames_phase(3, 14))
    add(lambda s, st: face(s, st, "dot", "sad", pal=RED_FACE, br="angry"), frames_shake())
    add(lambda s, st: face(s, st, "dot", "o", br="raised"), frames_pulse())
    add(lambda s, st: face(s, st, "dot", "smirk", extra=sunglasses()), frames_bounce())
    add(lambda s, st: face(s, st, "heart", "grin"), frames_pulse())
    add(lambda s, st: face(s, st, "wink", "kiss", bl=True,
                           extra=P(heart_d(19, 15 - 2 * st.get("ph", 0), 1.6 + 0.3 * st.get("ph", 0)),
                                   fill="#ef2d56")), frames_phase(3, 16, 60))
    add(lambda s, st: face(s, st, "happy", "tongue"), frames_wobble())
    add(lambda s, st: face(s, st, "closed", "small", extra="".join(
        Z(15.5 + 2 * k, 4.6 - 2.2 * k, 1.8 + 0.4 * k) for k in range(st.get("ph", 0) + 1))), frames_phase(3, 40))
    add(lambda s, st: face(s, st, "dot", "flat"), frames_blink())
    add(lambda s, st: face(s, st, "dot", "wavy", br="one"), frames_wobble())
    add(lambda s, st: face(s, st, "happy", "smile", bl=True), frames_bounce())
    add(lambda s, st: face(s, st, "x" if st.get("ph") else "sadclosed", "wavy", pal=GREEN_FACE,
                           extra=drop(18.6, 6.4, 0.8, "#b5f0ff")), frames_phase(2, 60))
    add(lambda s, st: face(s, st, "dot", "grin", pal=PURPLE_FACE, br="angry", under=horns()), frames_bounce())
    add(lambda s, st: scaled(face(s, st, "closed", "smile", bl=True)) + halo(st.get("ph", 0)), frames_phase(2, 30))
    add(lambda s, st: face(s, st, "dot", "teeth", extra=glasses()), frames_blink())
    add(lambda s, st: face(s, st, "star", "open"), frames_pulse())
    add(lambda s, st: face(s, st, "happy", "open", extra=drop(4.6, 13, 1.1) + drop(19.4, 13, 1.1)), frames_bounce())
    add(lambda s, st: face(s, st, "happy", "grin", extra=drop(18.4, 5.2, 1.0)), frames_phase(1, 0))
    add(lambda s, st: face(s, st, "x", "o"), frames_wobble(a=14))
    add(lambda s, st: face(s, st, "up" if not st.get("ph") else "dot", "flat"), frames_phase(2, 80))
    add(lambda s, st: face(s, st, "big", "bigo", pal=("#e6f2ff", "#9cc7f5", "#4b82c4")), frames_shake())
    add(lambda s, st: face(s, st, "side", "smirk"), frames_blink())
    add(lambda s, st: face(s, st, "happy", "grin", bl=True), frames_bounce())
    add(lambda s, st: face(s, st, "dot", "wavy", br="worried", extra=drop(5, 6.4, 0.8)), frames_blink())
    add(lambda s, st: face(s, st, "dot", "grimace", pal=RED_FACE, br="angry", extra=steam(st.get("ph", 0))),
        frames_phase(2, 18))
    add(lambda s, st: scaled(face(s, st, "happy", "open")) + cone_hat() +
        ("".join(circle(x, y, 0.8, fill=c) for x, y, c in [(19, 3, "#22d3ee"), (21, 7, "#f472b6"),
                                                             (17, 1.4, "#facc15")]) if st.get("ph") else ""),
        frames_phase(2, 25))
    add(lambda s, st: scaled(face(s, st, "dot", "smile"), 0.88, 13.6) + cowboy_hat(), frames_blink())
    add(lambda s, st: face(s, st, "dot", "small", extra=mustache()), frames_blink())
    add(lambda s, st: face(s, st, "closed", "smile", extra=headphones()) +
        note(18.6, 5.6 - st.get("ph", 0), "#22d3ee", 0.8), frames_phase(2, 30))
    add(lambda s, st: face(s, st, "side", "flat", br="one"), frames_blink())
    add(lambda s, st: face(s, st, "dot", "zip"), frames_blink())
    add(lambda s, st: face(s, st, "happy", "yum"), frames_bounce())
    add(lambda s, st: face(s, st, "dot", "grimace", pal=BLUE_FACE,
                           extra=P("M6 3.6L7 6.4L8 3.6ZM15.6 3L16.4 5.2L17.2 3Z", fill="#e0f2fe")), frames_shake())
    add(lambda s, st: face(s, st, "sadclosed", "pant", pal=ORANGE_FACE,
                           extra=drop(4.8, 7 + st.get("ph", 0), 0.9) + drop(19.2, 6, 0.9)), frames_phase(2, 20))
    add(lambda s, st: face(s, st, "big", "small", br="worried"), frames_blink())
    return E


# ---------------------------------------------------------------- hearts, hands, symbols

def heart(c, hi=None):
    def fn(s, st):
        g = s.rad([(0, shade(c, 0.35)), (1, c)], 0.35, 0.3, 0.8)
        return (P(heart_d(12, 12.4, 9.4), fill=g, stroke=shade(c, -0.35), stroke_width=0.8) +
                ellipse(7.6, 8.6, 1.8, 1.1, fill="#ffffff", fill_opacity=0.55, transform="rotate(-35 7.6 8.6)"))
    return fn


def broken_heart(s, st):
    c = "#e11d48"
    g = s.rad([(0, shade(c, 0.35)), (1, c)], 0.35, 0.3, 0.8)
    d = st.get("ph", 0) * 0.8
    L = s.clip(P("M0 0H12.6L10.4 8L13.4 12.6L11 24H0Z"))
    R = s.clip(P("M12.6 0H24V24H11L13.4 12.6L10.4 8Z"))
    h = P(heart_d(12, 12.4, 9.4), fill=g, stroke="#7f1d1d", stroke_width=0.8)
    return (group(h, clip_path=L, transform="rotate(%s 12 21)" % f(-4 - 4 * d)) +
            group(h, clip_path=R, transform="rotate(%s 12 21)" % f(4 + 4 * d)))


def arrow_heart(s, st):
    return (S("M2.4 20.6L21.6 4.2", c="#92400e", w=1.2) + heart("#ef4444")(s, st) +
            S("M2.4 20.6L1.6 18.6M2.4 20.6L4.4 21.2", c="#e2e8f0", w=1.1) +
            P("M21.6 4.2L18.6 4.8L20.8 7Z", fill="#94a3b8") + S("M12 12.4L21.6 4.2", c="#92400e", w=1.2))


def two_hearts(s, st):
    ph = st.get("ph", 0)
    return (P(heart_d(8.6, 14.6 - ph * 0.6, 6.6), fill="#f43f5e", stroke="#9f1239", stroke_width=0.6) +
            P(heart_d(17, 7 + ph * 0.6, 4.6), fill="#fb7185", stroke="#9f1239", stroke_width=0.6))


def sparkle(x, y, r, c="#fff7ae"):
    return P("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
        f(x), f(y - r), f(x + r * 0.15), f(y - r * 0.15), f(x + r), f(y), f(x + r * 0.15), f(y + r * 0.15),
        f(x), f(y + r), f(x - r * 0.15), f(y + r * 0.15), f(x - r), f(y), f(x - r * 0.15), f(y - r * 0.15),
        f(x), f(y - r)), fill=c)


def sparkling_heart(s, st):
    ph = st.get("ph", 0)
    sp = [(4, 4, 2.6), (20, 5, 2.2), (20.4, 19, 1.8)]
    return heart("#ec4899")(s, st) + "".join(
        sparkle(x, y, r * (1.0 if (k + ph) % 2 else 0.55), "#fde68a") for k, (x, y, r) in enumerate(sp))


def gold_star(s, st):
    g = s.rad([(0, "#fff3a6"), (1, "#f5b000")], 0.45, 0.35, 0.7)
    return poly(star_pts(12, 12.6, 11, 4.8), fill=g, stroke="#c77800", stroke_width=0.8, stroke_linejoin="round")


def glow_star(s, st):
    g = s.rad([(0, "#fff8c4", 1), (1, "#fde047", 0)], 0.5, 0.5, 0.5)
    return (circle(12, 12, 11.5, fill=g) +
            poly(star_pts(12, 12.4, 8.6, 3.6), fill="#ffe14d", stroke="#d97706", stroke_width=0.7,
                 stroke_linejoin="round") + sparkle(20, 4, 2.4, "#ffffff") + sparkle(4, 19, 1.8, "#ffffff"))


SKIN = "#ffc94a"
SKIN_EDGE = "#c98a0c"


def thumb(down=False):
    def fn(s, st):
        g = s.lin([(0, "#ffdd6e"), (1, "#f5b21f")], 0, 0, 1, 1)
        body = (rect(2.4, 10, 4.6, 11, 1.2, fill="#2a6df4", stroke="#1d4cab", stroke_width=0.6) +
                P("M7 10.6L10.6 5.6Q11.6 2 13.4 2.8Q15 3.6 14 7.4L13.4 9.6H19Q21.6 9.8 21.2 12.4L20 19.4"
                  "Q19.6 21.2 17.6 21.2H7Z", fill=g, stroke=SKIN_EDGE, stroke_width=0.8, stroke_linejoin="round") +
                S("M14.6 13H20.6M14.4 16.2H20M14.6 19.2H19", c=SKIN_EDGE, w=0.7))
        if down:
            return group(body, transform="rotate(180 12 12)")
        return body
    return fn


def wave_hand(s, st):
    g = s.lin([(0, "#ffdd6e"), (1, "#f5b21f")], 0, 0, 1, 1)
    return (P("M6.4 13.4V6.2Q6.4 4.6 7.8 4.6T9.2 6.2V11V3.8Q9.2 2.2 10.6 2.2T12 3.8V11V4.4Q12 2.8 13.4 2.8"
              "T14.8 4.4V11.6V7.2Q14.8 5.6 16.2 5.6T17.6 7.2V15Q17.6 21.4 12 21.6Q8.4 21.6 6.6 18.6L3.2 13"
              "Q2.6 11.6 3.8 11.2Q4.8 10.8 5.6 12Z", fill=g, stroke=SKIN_EDGE, stroke_width=0.8,
              stroke_linejoin="round") +
            S("M19.6 3.6Q21.4 5 21.6 7.2M19.4 1.2Q22.8 3 23.4 6.4", c="#5aa7f0", w=0.8))


def victory(s, st):
    g = s.lin([(0, "#ffdd6e"), (1, "#f5b21f")], 0, 0, 1, 1)
    return (P("M7.4 12.6L5.6 3.6Q5.4 2 6.8 1.8Q8.2 1.6 8.6 3.2L10.4 10.4L12.6 3.2Q13.2 1.6 14.6 2.2Q15.8 2.8 15.4 4.4"
              "L13.6 11.2Q17.6 11 17.8 14V17Q17.6 21.8 12.6 21.8Q7.6 21.8 7 17.6Z", fill=g, stroke=SKIN_EDGE,
              stroke_width=0.8, stroke_linejoin="round") +
            S("M9.4 13.2Q11.6 12.4 13.6 13.4M9.6 16Q11.6 15.2 13.4 16.2", c=SKIN_EDGE, w=0.7))


def fire(s, st):
    ph = st.get("ph", 0)
    k = [0, 0.8, -0.6][ph % 3]
    g = s.lin([(0, "#ffd43b"), (0.55, "#ff7a18"), (1, "#e8361c")], 0, 1, 0, 0)
    return (P("M12 22.4Q4.4 22 4.4 15Q4.4 10.4 8.6 7.4Q8.4 10.6 10.4 11.6Q9.4 5.6 %s 1.4Q15 5.8 17.6 9Q19.8 12 19.6 15.2"
              "Q19.2 22 12 22.4Z" % f(13.4 + k), fill=g, stroke="#c2410c", stroke_width=0.6) +
            P("M12 21.4Q8.4 21 8.6 17.6Q8.8 15 11 13.4Q11 15.6 12.4 16.2Q%s 13.4 13.4 11.2Q16.2 14.2 15.6 17.6"
              "Q15.2 21 12 21.4Z" % f(12.2 - k), fill="#fff3b0"))


def badge_circle(s, c, inner):
    g = s.rad([(0, shade(c, 0.3)), (1, c)], 0.4, 0.3, 0.8)
    return circle(12, 12, 10.4, fill=g, stroke=shade(c, -0.35), stroke_width=0.8) + inner


def check(s, st):
    return badge_circle(s, "#22a35a", S("M6.6 12.4L10.4 16.2L17.6 7.8", c="#ffffff", w=2.6))


def cross(s, st):
    return badge_circle(s, "#e5484d", S("M7.6 7.6L16.4 16.4M16.4 7.6L7.6 16.4", c="#ffffff", w=2.6))


def question(s, st):
    return (S("M7.4 8Q7.4 2.6 12.2 2.6Q17 2.6 17 7.2Q17 9.8 13.8 11.6Q12.2 12.6 12.2 15", c="#e5484d", w=3.2) +
            circle(12.2, 20, 1.9, fill="#e5484d"))


def exclaim(s, st):
    return (P("M9.6 3.6Q9.6 1.6 12 1.6T14.4 3.6L13.4 15Q13.2 16.2 12 16.2T10.6 15Z", fill="#e5484d",
              stroke="#991b1b", stroke_width=0.6) + circle(12, 20.2, 2, fill="#e5484d", stroke="#991b1b",
                                                           stroke_width=0.6))


def notes(s, st):
    return (P("M8.6 19V6.2L20 3.4V16.2", stroke="#2a6df4", stroke_width=1.6, stroke_linejoin="round") +
            P("M8.6 6.2L20 3.4V6.6L8.6 9.4Z", fill="#2a6df4") +
            ellipse(6.2, 19.2, 3, 2.3, fill="#2a6df4", transform="rotate(-20 6.2 19.2)") +
            ellipse(17.6, 16.4, 3, 2.3, fill="#2a6df4", transform="rotate(-20 17.6 16.4)"))


def bolt(s, st):
    c = "#ffe14d" if st.get("ph", 0) % 2 == 0 else "#fff8c4"
    return poly([(14, 1.4), (4.6, 13.4), (11, 13.4), (9, 22.6), (19.4, 9.6), (12.8, 9.6)], fill=c,
                stroke="#d97706", stroke_width=0.8, stroke_linejoin="round")


def sun(s, st):
    rays = ""
    for k in range(8):
        a = k * 45
        rays += P("M12 0.6L13.6 4.6H10.4Z", fill="#ffb020", transform="rotate(%d 12 12)" % a)
    g = s.rad([(0, "#fff3a6"), (1, "#ffc21a")], 0.4, 0.35, 0.7)
    return rays + circle(12, 12, 6.4, fill=g, stroke="#e08a00", stroke_width=0.6)


def moon(s, st):
    ph = st.get("ph", 0)
    return (P("M15.6 2.6A9.6 9.6 0 1 0 21.4 16.4A8 8 0 0 1 15.6 2.6Z", fill="#fde68a", stroke="#d4a20b",
              stroke_width=0.6) +
            circle(8.4, 9.6, 1.1, fill="#f2c94c") + circle(10.6, 16, 1.6, fill="#f2c94c") +
            sparkle(19.6, 5.4, 2.4 if ph else 1.4, "#ffffff") + sparkle(21.6, 11, 1.2 if ph else 1.8, "#ffffff"))


def cloud_shape(c="#eef4ff", edge="#93a8cc", dy=0):
    return P("M6 %sQ1.6 %s 2.6 %sQ3.4 %s 6.6 %sQ7.6 %s 12.2 %sQ17 %s 17.6 %sQ22.4 %s 21.8 %sQ21.2 %s 18 %sZ" % (
        f(17 + dy), f(16.8 + dy), f(13.2 + dy), f(10.4 + dy), f(10.6 + dy), f(5 + dy), f(5.2 + dy), f(5.4 + dy),
        f(9.6 + dy), f(10.6 + dy), f(14.2 + dy), f(17 + dy), f(17 + dy)), fill=c, stroke=edge, stroke_width=0.8)


def cloud(s, st):
    return cloud_shape(dy=2) + ellipse(8, 11, 2, 1, fill="#ffffff", fill_opacity=0.9)


def rain(s, st):
    ph = st.get("ph", 0)
    drops = "".join(S("M%s %sL%s %s" % (f(x), f(y + ph * 1.6), f(x - 0.6), f(y + 1.8 + ph * 1.6)), c="#38bdf8", w=1.2)
                    for x, y in [(7, 16.6), (11.4, 17.6), (15.8, 16.6)])
    return drops + cloud_shape("#c7d2e6", "#64748b", -2)


def rainbow(s, st):
    out = ""
    for k, c in enumerate(["#ef4444", "#f97316", "#facc15", "#22c55e", "#3b82f6", "#8b5cf6"]):
        r = 10.4 - k * 1.25
        out += P("M%s 17A%s %s 0 0 1 %s 17" % (f(12 - r), f(r), f(r), f(12 + r)), stroke=c, stroke_width=1.3)
    return out + ellipse(3.4, 18, 3.2, 2.2, fill="#f1f5f9") + ellipse(20.6, 18, 3.2, 2.2, fill="#f1f5f9")


def snowflake(s, st):
    arm = S("M12 1.6V22.4M12 5L9.6 2.8M12 5L14.4 2.8M12 19L9.6 21.2M12 19L14.4 21.2", c="#7dd3fc", w=1.4)
    return "".join(group(arm, transform="rotate(%d 12 12)" % a) for a in (0, 60, 120)) + circle(12, 12, 1.4, fill="#e0f2fe")


def gift(s, st):
    return (rect(3, 9.4, 18, 4, 1, fill="#ef4444", stroke="#991b1b", stroke_width=0.6) +
            rect(4.2, 13.2, 15.6, 9, 1, fill="#dc2626", stroke="#991b1b", stroke_width=0.6) +
            rect(10.6, 9.4, 2.8, 12.8, 0, fill="#facc15") +
            P("M12 9.4Q7.2 3.2 6 6.4Q5.4 8.8 12 9.4Q18.6 8.8 18 6.4Q16.8 3.2 12 9.4Z", fill="#fde047",
              stroke="#ca8a04", stroke_width=0.6))


def balloon(s, st):
    g = s.rad([(0, "#ff9fb0"), (1, "#e11d48")], 0.35, 0.3, 0.75)
    return (S("M12 16.6Q10.4 19.4 12.6 21.2T12 23.6", c="#cbd5e1", w=0.7) +
            P("M12 16.8Q5.2 14.6 5.4 8.2Q5.8 1.6 12 1.6T18.6 8.2Q18.8 14.6 12 16.8Z", fill=g, stroke="#9f1239",
              stroke_width=0.6) + P("M11 16.4L13 16.4L13.4 18H10.6Z", fill="#be123c") +
            ellipse(8.8, 6.6, 1.4, 2.4, fill="#ffffff", fill_opacity=0.45, transform="rotate(25 8.8 6.6)"))


def popper(s, st):
    ph = st.get("ph", 0)
    conf = [(14, 4, "#22d3ee"), (18, 8, "#f472b6"), (20, 3, "#facc15"), (10, 2.6, "#a3e635"), (21, 12, "#8b5cf6")]
    out = P("M2.6 21.4L7.4 8.2L15.8 16.6Z", fill="#f59e0b", stroke="#b45309", stroke_width=0.6)
    out += S("M5.2 14.4L9.6 18.8M6.6 10.8L13.2 17.2", c="#ef4444", w=1)
    for k, (x, y, c) in enumerate(conf):
        d = ph * 1.2
        out += rect(x + d * 0.5, y - d * 0.3, 1.8, 1, 0.3, fill=c, transform="rotate(%d %s %s)" % (k * 40, f(x), f(y)))
    out += S("M9.2 6.6Q10 3.6 12.6 4.6M17.4 14.8Q20.4 14 19.4 16.8", c="#f472b6", w=0.9)
    return out


def crown_emoji(s, st):
    g = s.lin([(0, "#fff07a"), (1, "#f5a300")])
    return (P("M3 18.4L1.6 6.6L7.4 11.4L12 3.6L16.6 11.4L22.4 6.6L21 18.4Z", fill=g, stroke="#b86e00",
              stroke_width=0.8, stroke_linejoin="round") +
            rect(3, 18, 18, 3.2, 1, fill="#f5b000", stroke="#b86e00", stroke_width=0.8) +
            circle(12, 14.6, 1.6, fill="#e11d48") + circle(7, 15.4, 1.1, fill="#22d3ee") +
            circle(17, 15.4, 1.1, fill="#22c55e") + circle(1.6, 6.4, 1.1, fill="#fde047") +
            circle(12, 3.4, 1.2, fill="#fde047") + circle(22.4, 6.4, 1.1, fill="#fde047"))


def trophy(s, st):
    g = s.lin([(0, "#fff07a"), (1, "#f0a000")], 0, 0, 1, 0)
    return (S("M5.6 5.4H2.6Q2.4 11 7.2 11.6M18.4 5.4H21.4Q21.6 11 16.8 11.6", c="#e09a00", w=1.3) +
            P("M5.4 2.6H18.6V8Q18.6 14.6 12 14.8Q5.4 14.6 5.4 8Z", fill=g, stroke="#b86e00", stroke_width=0.7) +
            rect(10.6, 14.6, 2.8, 3.4, 0, fill="#e09a00") +
            rect(6.8, 18, 10.4, 4, 1, fill="#8a4b1c", stroke="#5c2e0e", stroke_width=0.6) +
            rect(9.4, 19.2, 5.2, 1.6, 0.4, fill="#fde68a") + poly(star_pts(12, 7.8, 3, 1.3), fill="#fff8c4"))


def medal(s, st):
    return (P("M6 1.4H10.4L13.6 9.6H9.2Z", fill="#2a6df4") + P("M18 1.4H13.6L10.4 9.6H14.8Z", fill="#e5484d") +
            circle(12, 15, 7, fill="#f5b000", stroke="#b86e00", stroke_width=0.8) +
            circle(12, 15, 4.8, fill="#ffd84a") + poly(star_pts(12, 15.2, 3.4, 1.5), fill="#f59e0b"))


def gem(s, st):
    ph = st.get("ph", 0)
    return (poly([(6, 3), (18, 3), (22.4, 9), (12, 22), (1.6, 9)], fill="#38bdf8", stroke="#0369a1",
                 stroke_width=0.7, stroke_linejoin="round") +
            poly([(6, 3), (9.6, 9), (1.6, 9)], fill="#7dd3fc") + poly([(18, 3), (14.4, 9), (22.4, 9)], fill="#0ea5e9") +
            poly([(9.6, 9), (14.4, 9), (12, 22)], fill="#bae6fd") + poly([(6, 3), (18, 3), (14.4, 9), (9.6, 9)],
                                                                        fill="#e0f2fe") +
            (sparkle(18.8, 4, 3, "#ffffff") if ph else ""))


def bell(s, st):
    g = s.lin([(0, "#ffe27a"), (1, "#f0a000")], 0, 0, 1, 0)
    return (P("M12 2.2Q18.6 2.4 18.6 10V14.6L21 18.2H3L5.4 14.6V10Q5.4 2.4 12 2.2Z", fill=g, stroke="#b86e00",
              stroke_width=0.8, stroke_linejoin="round") + circle(12, 20.2, 2.2, fill="#b86e00") +
            circle(12, 1.8, 1.2, fill="#b86e00") + P("M8 8Q8.6 5 11 4.4", stroke="#fff8c4", stroke_width=1,
                                                     stroke_linecap="round"))


def lips(s, st):
    return (P("M1.6 11.6Q6 5 9.6 6.4Q11 7 12 7.8Q13 7 14.4 6.4Q18 5 22.4 11.6Q18 19.4 12 19.4T1.6 11.6Z",
              fill="#e11d48", stroke="#881337", stroke_width=0.7) +
            P("M2.6 11.8Q12 14.4 21.4 11.8", stroke="#881337", stroke_width=0.9) +
            ellipse(8, 15, 2.2, 0.9, fill="#ffffff", fill_opacity=0.35))


def sparkles(s, st):
    ph = st.get("ph", 0)
    a = [1.0, 0.7, 0.85][ph % 3]
    b = [0.65, 1.0, 0.8][ph % 3]
    return (sparkle(9.6, 13, 8.6 * a, "#ffd84a") + sparkle(19, 5.2, 4.2 * b, "#fde68a") +
            sparkle(18.6, 18.6, 3.2 * (1.6 - a), "#fff3b0"))


def _symbols():
    E = [(heart("#ef2d45"), frames_pulse()), (heart("#f472b6"), frames_pulse()), (heart("#a855f7"), frames_pulse()),
         (heart("#3b82f6"), frames_pulse()), (heart("#22c55e"), frames_pulse()), (heart("#f59e0b"), frames_pulse()),
         (broken_heart, frames_phase(2, 40)), (arrow_heart, frames_pulse()), (two_hearts, frames_phase(2, 30)),
         (sparkling_heart, frames_phase(2, 25)), (gold_star, frames_spin(5)), (glow_star, frames_pulse()),
         (thumb(), frames_bounce()), (thumb(True), frames_shake()), (wave_hand, frames_wobble(12, 21, 14)),
         (victory, frames_wobble(12, 21, 8)), (fire, frames_phase(3, 10)), (check, frames_pulse()),
         (cross, frames_shake()), (question, frames_wobble(12, 22, 10)), (exclaim, frames_pulse()),
         (notes, frames_bounce()), (bolt, frames_phase(2, 30)), (sun, frames_spin(8)), (moon, frames_phase(2, 50)),
         (cloud, frames_float()), (rain, frames_phase(3, 12)), (rainbow, frames_still()),
         (snowflake, frames_spin(6)), (gift, frames_bounce()), (balloon, frames_float()), (popper, frames_phase(3, 14)),
         (crown_emoji, frames_bounce()), (trophy, frames_bounce()), (medal, frames_wobble(12, 2, 8)),
         (gem, frames_phase(2, 60)), (bell, frames_wobble(12, 2, 14)), (lips, frames_pulse()),
         (sparkles, frames_phase(3, 14))]
    return E


def render(fn, st):
    s = Svg(24, 24)
    body = fn(s, st)
    if st.get("tf"):
        body = group(body, transform=st["tf"])
    s.add(body)
    return s.text()


# ---------------------------------------------------------------- animals and creatures

def _eyes_pair(x1, x2, y, r=1.1, c="#1f1308", blink=False):
    if blink:
        return S("M%s %sH%sM%s %sH%s" % (f(x1 - 1.1), f(y), f(x1 + 1.1), f(x2 - 1.1), f(y), f(x2 + 1.1)), c=c, w=1)
    return (ellipse(x1, y, r, r * 1.25, fill=c) + ellipse(x2, y, r, r * 1.25, fill=c) +
            circle(x1 - 0.35, y - 0.5, r * 0.35, fill="#ffffff") + circle(x2 - 0.35, y - 0.5, r * 0.35, fill="#ffffff"))


def animal(kind, mood=""):
    def fn(s, st):
        bl = bool(st.get("blink"))
        k = kind
        if k == "cat":
            fur, edge = "#fbbf24", "#b7791f"
            out = (P("M3.6 11L4 2.2L10 6.4Z", fill=fur, stroke=edge, stroke_width=0.6) +
                   P("M20.4 11L20 2.2L14 6.4Z", fill=fur, stroke=edge, stroke_width=0.6) +
                   P("M5.2 8L5.4 4.6L8 6.6Z", fill="#fda4af") + P("M18.8 8L18.6 4.6L16 6.6Z", fill="#fda4af") +
                   ellipse(12, 13.4, 9.4, 8.2, fill=fur, stroke=edge, stroke_width=0.7) +
                   S("M9.6 6.4L10.2 8.4M12 5.6V7.8M14.4 6.4L13.8 8.4", c=edge, w=0.8))
            if mood == "love":
                out += (P(heart_d(8.4, 12, 2.2), fill="#ef2d56") + P(heart_d(15.6, 12, 2.2), fill="#ef2d56"))
            elif mood == "laugh":
                out += S("M6.8 12.6Q8.4 10.4 10 12.6M14 12.6Q15.6 10.4 17.2 12.6", c="#3b2208", w=1.1)
                out += drop(3.6, 15, 0.9) + drop(20.4, 15, 0.9)
            else:
                out += _eyes_pair(8.4, 15.6, 12, 1.2, blink=bl)
            out += P("M11 14.6H13L12 15.6Z", fill="#e11d48")
            if mood == "laugh":
                out += P("M9 16.4H15Q14.6 20 12 20T9 16.4Z", fill="#3b2208")
            else:
                out += S("M12 15.6Q11 17.2 9.6 16.4M12 15.6Q13 17.2 14.4 16.4", c="#3b2208", w=0.8)
            out += S("M2 14H6.4M2.4 16.6L6.4 15.6M22 14H17.6M21.6 16.6L17.6 15.6", c="#ffffff", w=0.5)
            return out
        if k == "dog":
            fur = "#d6a36a"
            out = (circle(12, 12.6, 9.2, fill=fur, stroke="#8a5a2b", stroke_width=0.7) +
                   P("M4.2 5.6Q1 6 1.6 12.6Q2.4 16 4.8 14.6L6.4 7.2Z", fill="#8a5a2b") +
                   P("M19.8 5.6Q23 6 22.4 12.6Q21.6 16 19.2 14.6L17.6 7.2Z", fill="#8a5a2b") +
                   ellipse(12, 16, 4.6, 3.6, fill="#f5deb3"))
            if mood == "sleep":
                out += S("M7.4 11Q8.8 12.4 10.2 11M13.8 11Q15.2 12.4 16.6 11", c="#3b2208", w=1)
                out += "".join(Z(16.4 + 2 * j, 4.4 - 2 * j, 1.6 + 0.3 * j) for j in range(st.get("ph", 0) + 1))
            else:
                out += _eyes_pair(8.8, 15.2, 10.8, 1.15, blink=bl)
            out += ellipse(12, 14.2, 1.8, 1.3, fill="#2b1a0e")
            out += S("M12 15.4V16.6M10.2 17Q12 18.6 13.8 17", c="#2b1a0e", w=0.8)
            if mood != "sleep":
                out += P("M11 17.4H13V19Q12 20 11 19Z", fill="#f472b6")
            return out
        if k == "bear":
            fur = "#a0622d"
            return (circle(4.8, 5.4, 3.2, fill=fur) + circle(19.2, 5.4, 3.2, fill=fur) +
                    circle(4.8, 5.4, 1.6, fill="#e0a878") + circle(19.2, 5.4, 1.6, fill="#e0a878") +
                    circle(12, 13, 9.2, fill=fur, stroke="#6b3a14", stroke_width=0.7) +
                    ellipse(12, 16, 4, 3.2, fill="#e0a878") + _eyes_pair(8.6, 15.4, 11, 1.15, blink=bl) +
                    ellipse(12, 14.6, 1.6, 1.1, fill="#2b1a0e") + S("M12 15.6V16.6M10.6 17Q12 18 13.4 17",
                                                                    c="#2b1a0e", w=0.8))
        if k == "panda":
            return (circle(4.8, 5.2, 3.2, fill="#1f2937") + circle(19.2, 5.2, 3.2, fill="#1f2937") +
                    circle(12, 13, 9.4, fill="#f8fafc", stroke="#94a3b8", stroke_width=0.6) +
                    ellipse(8.2, 12, 2.4, 3, fill="#1f2937", transform="rotate(30 8.2 12)") +
                    ellipse(15.8, 12, 2.4, 3, fill="#1f2937", transform="rotate(-30 15.8 12)") +
                    (circle(8.4, 11.6, 0.9, fill="#ffffff") + circle(15.6, 11.6, 0.9, fill="#ffffff") if not bl else "") +
                    ellipse(12, 15.6, 1.5, 1, fill="#1f2937") + S("M10.6 17.6Q12 18.6 13.4 17.6", c="#1f2937", w=0.8))
        if k == "fox":
            fur = "#f97316"
            return (P("M2.4 12L2.8 1.4L9.6 5.8Z", fill=fur, stroke="#9a3412", stroke_width=0.6) +
                    P("M21.6 12L21.2 1.4L14.4 5.8Z", fill=fur, stroke="#9a3412", stroke_width=0.6) +
                    P("M4 7.6L4.2 3.8L7 5.8Z", fill="#1f2937") + P("M20 7.6L19.8 3.8L17 5.8Z", fill="#1f2937") +
                    P("M1.8 11Q2 5.6 12 5.4Q22 5.6 22.2 11Q21.6 17.4 12 22Q2.4 17.4 1.8 11Z", fill=fur,
                      stroke="#9a3412", stroke_width=0.7) +
                    P("M2.4 12.6Q8 13 12 22Q16 13 21.6 12.6Q20.4 18 12 22Q3.6 18 2.4 12.6Z", fill="#fff7ed") +
                    _eyes_pair(8.4, 15.6, 11.2, 1.1, blink=bl) + ellipse(12, 19.6, 1.4, 1, fill="#1f2937"))
        if k == "rabbit":
            return (ellipse(8, 5.6, 2.4, 5.6, fill="#f1f5f9", stroke="#94a3b8", stroke_width=0.6,
                            transform="rotate(-12 8 5.6)") +
                    ellipse(16, 5.6, 2.4, 5.6, fill="#f1f5f9", stroke="#94a3b8", stroke_width=0.6,
                            transform="rotate(12 16 5.6)") +
                    ellipse(8, 5.8, 1.1, 4, fill="#f9a8d4", transform="rotate(-12 8 5.8)") +
                    ellipse(16, 5.8, 1.1, 4, fill="#f9a8d4", transform="rotate(12 16 5.8)") +
                    circle(12, 15, 8, fill="#f8fafc", stroke="#94a3b8", stroke_width=0.6) +
                    _eyes_pair(9, 15, 13.6, 1.05, blink=bl) + P("M11 16L13 16L12 17.2Z", fill="#f472b6") +
                    S("M12 17.2Q11 18.6 9.8 18M12 17.2Q13 18.6 14.2 18", c="#475569", w=0.7) +
                    circle(7, 17, 1.2, fill="#f9a8d4", fill_opacity=0.6) + circle(17, 17, 1.2, fill="#f9a8d4",
                                                                                   fill_opacity=0.6))
        if k == "pig":
            p = "#f9a8c8"
            return (P("M4 9L3.4 2.6L9 5.4Z", fill="#f472b6") + P("M20 9L20.6 2.6L15 5.4Z", fill="#f472b6") +
                    circle(12, 13, 9.4, fill=p, stroke="#db2777", stroke_width=0.7) +
                    _eyes_pair(8, 16, 10.4, 1.05, blink=bl) + ellipse(12, 15, 4, 3, fill="#f472b6",
                                                                      stroke="#db2777", stroke_width=0.6) +
                    ellipse(10.6, 15, 0.8, 1.2, fill="#9d174d") + ellipse(13.4, 15, 0.8, 1.2, fill="#9d174d"))
        if k == "frog":
            g = "#4ade80"
            return (circle(7, 6.6, 4, fill=g, stroke="#15803d", stroke_width=0.6) +
                    circle(17, 6.6, 4, fill=g, stroke="#15803d", stroke_width=0.6) +
                    ellipse(12, 14, 10.4, 8, fill=g, stroke="#15803d", stroke_width=0.7) +
                    circle(7, 6.6, 2.6, fill="#ffffff") + circle(17, 6.6, 2.6, fill="#ffffff") +
                    (circle(7.4, 6.8, 1.3, fill="#1f2937") + circle(16.6, 6.8, 1.3, fill="#1f2937") if not bl else
                     S("M5.4 6.8H9M15 6.8H18.6", c="#1f2937", w=1)) +
                    S("M5 14.4Q12 20.6 19 14.4", c="#14532d", w=1.1) +
                    circle(5, 16.6, 1.2, fill="#f472b6", fill_opacity=0.5) +
                    circle(19, 16.6, 1.2, fill="#f472b6", fill_opacity=0.5))
        if k == "mouse":
            gr = "#cbd5e1"
            return (circle(4.8, 7, 4.2, fill=gr, stroke="#64748b", stroke_width=0.6) +
                    circle(19.2, 7, 4.2, fill=gr, stroke="#64748b", stroke_width=0.6) +
                    circle(4.8, 7, 2.6, fill="#f9a8d4") + circle(19.2, 7, 2.6, fill="#f9a8d4") +
                    ellipse(12, 14.4, 7.6, 7.2, fill=gr, stroke="#64748b", stroke_width=0.6) +
                    _eyes_pair(9.4, 14.6, 13, 1, blink=bl) + circle(12, 17, 1.2, fill="#f472b6") +
                    S("M4 16.4L9 16.8M4.4 19L9 17.8M20 16.4L15 16.8M19.6 19L15 17.8", c="#64748b", w=0.5))
        if k == "monkey":
            fur = "#8b5a2b"
            return (circle(3.4, 12, 3, fill="#e8b98a", stroke=fur, stroke_width=1.2) +
                    circle(20.6, 12, 3, fill="#e8b98a", stroke=fur, stroke_width=1.2) +
                    circle(12, 12, 9, fill=fur) +
                    P("M12 8.6Q14.6 5.6 17.4 7.4Q19.6 9.6 17.4 13Q19.6 15.6 17 19.4Q14.8 21.6 12 21.6Q9.2 21.6 7 19.4"
                      "Q4.4 15.6 6.6 13Q4.4 9.6 6.6 7.4Q9.4 5.6 12 8.6Z", fill="#f0c9a0") +
                    _eyes_pair(9.4, 14.6, 11, 1, blink=bl) + ellipse(11.2, 14.6, 0.5, 0.7, fill="#5c3a1e") +
                    ellipse(12.8, 14.6, 0.5, 0.7, fill="#5c3a1e") + S("M9 17Q12 19.6 15 17", c="#5c3a1e", w=0.9))
        if k == "lion":
            out = "".join(circle(12 + 9.2 * math.cos(math.radians(a)), 12 + 9.2 * math.sin(math.radians(a)), 2.8,
                                 fill="#c2410c") for a in range(0, 360, 30))
            return (out + circle(12, 12, 8.6, fill="#ea7a1a") + circle(12, 12.6, 7, fill="#fbbf24") +
                    _eyes_pair(9.2, 14.8, 10.6, 1, blink=bl) + ellipse(12, 15.2, 3.2, 2.4, fill="#fde68a") +
                    P("M10.6 13.6H13.4L12 15Z", fill="#7c2d12") + S("M12 15V16M10.4 16.6Q12 17.8 13.6 16.6",
                                                                    c="#7c2d12", w=0.7))
        if k == "tiger":
            o = "#f59e0b"
            return (circle(5, 5.6, 2.6, fill=o, stroke="#1f2937", stroke_width=0.6) +
                    circle(19, 5.6, 2.6, fill=o, stroke="#1f2937", stroke_width=0.6) +
                    circle(12, 12.8, 9.4, fill=o, stroke="#92400e", stroke_width=0.7) +
                    S("M12 3.6V6.4M9.4 4L10 6.6M14.6 4L14 6.6M2.8 11.4L5.6 12M2.8 14.4L5.6 14M21.2 11.4L18.4 12"
                      "M21.2 14.4L18.4 14", c="#1f2937", w=1.1) +
                    ellipse(12, 16.6, 4.6, 3.6, fill="#fff7ed") + _eyes_pair(8.6, 15.4, 10.8, 1.1, blink=bl) +
                    P("M10.6 14.4H13.4L12 15.8Z", fill="#1f2937") + S("M12 15.8V17M10.4 17.6Q12 18.6 13.6 17.6",
                                                                      c="#1f2937", w=0.7))
        if k == "koala":
            gr = "#9ca3af"
            return (circle(4, 8.4, 4, fill=gr, stroke="#4b5563", stroke_width=0.6) + circle(4, 8.4, 2.2, fill="#f3f4f6") +
                    circle(20, 8.4, 4, fill=gr, stroke="#4b5563", stroke_width=0.6) +
                    circle(20, 8.4, 2.2, fill="#f3f4f6") +
                    ellipse(12, 13.4, 8.4, 8.2, fill=gr, stroke="#4b5563", stroke_width=0.6) +
                    _eyes_pair(8.8, 15.2, 11.6, 1, blink=bl) + ellipse(12, 15, 2.2, 3, fill="#1f2937") +
                    S("M10.4 19.4Q12 20.2 13.6 19.4", c="#1f2937", w=0.7))
        if k == "cow":
            return (ellipse(2.8, 9, 2.6, 1.4, fill="#f8fafc", stroke="#64748b", stroke_width=0.5) +
                    ellipse(21.2, 9, 2.6, 1.4, fill="#f8fafc", stroke="#64748b", stroke_width=0.5) +
                    P("M7 5Q6 1.6 7.6 1.4Q8 3.4 9.4 4.4Z", fill="#fde68a") +
                    P("M17 5Q18 1.6 16.4 1.4Q16 3.4 14.6 4.4Z", fill="#fde68a") +
                    ellipse(12, 11, 7.6, 7.4, fill="#f8fafc", stroke="#64748b", stroke_width=0.6) +
                    P("M6 8Q7.8 4.6 10.6 5.6Q9.4 9 6.6 10.6Z", fill="#1f2937") +
                    _eyes_pair(9, 15, 10.8, 1, blink=bl) + ellipse(12, 17.4, 6, 4.4, fill="#fbcfe8",
                                                               stroke="#db2777", stroke_width=0.6) +
                    ellipse(10, 17.4, 0.8, 1.1, fill="#9d174d") + ellipse(14, 17.4, 0.8, 1.1, fill="#9d174d"))
        if k == "chick":
            return (P("M10 3.6Q11 1.2 12.4 3Q13 1 14.2 3.6Z", fill="#facc15") +
                    circle(12, 13, 9.2, fill="#fde047", stroke="#ca8a04", stroke_width=0.7) +
                    _eyes_pair(8.8, 15.2, 11, 1.1, blink=bl) + P("M9.6 14L14.4 14L12 17.2Z", fill="#f97316",
                                                                 stroke="#c2410c", stroke_width=0.5) +
                    circle(6.4, 15.2, 1.2, fill="#fb7185", fill_opacity=0.5) +
                    circle(17.6, 15.2, 1.2, fill="#fb7185", fill_opacity=0.5))
        if k == "penguin":
            return (ellipse(12, 13, 9.4, 9.8, fill="#1f2937") +
                    P("M12 8Q14.6 5 17.6 7.2Q19.4 9.6 18.4 14Q17 20.6 12 21.6Q7 20.6 5.6 14Q4.6 9.6 6.4 7.2Q9.4 5 12 8Z",
                      fill="#f8fafc") + _eyes_pair(9, 15, 11.4, 1.1, blink=bl) +
                    P("M10 14H14L12 16.4Z", fill="#f59e0b", stroke="#b45309", stroke_width=0.5) +
                    circle(7, 15, 1.1, fill="#f9a8d4", fill_opacity=0.6) + circle(17, 15, 1.1, fill="#f9a8d4",
                                                                                  fill_opacity=0.6))
        if k == "owl":
            b = "#92603a"
            return (P("M3.4 2.6L8 6.6H16L20.6 2.6L20.4 16Q19 22.4 12 22.4T3.6 16Z", fill=b, stroke="#5c3a1e",
                      stroke_width=0.6) +
                    circle(8, 10.6, 3.8, fill="#fde68a") + circle(16, 10.6, 3.8, fill="#fde68a") +
                    (circle(8, 10.6, 2, fill="#1f2937") + circle(16, 10.6, 2, fill="#1f2937") +
                     circle(7.4, 10, 0.6, fill="#ffffff") + circle(15.4, 10, 0.6, fill="#ffffff") if not bl else
                     S("M6 10.6H10M14 10.6H18", c="#1f2937", w=1)) +
                    P("M10.8 13.2H13.2L12 15.6Z", fill="#f59e0b") +
                    S("M8.4 17.6L9.4 18.6L10.4 17.6M11 18.6L12 19.6L13 18.6M13.6 17.6L14.6 18.6L15.6 17.6",
                      c="#e0b48a", w=0.6))
        if k == "fish":
            g = s.lin([(0, "#7dd3fc"), (1, "#0284c7")])
            return (P("M16 12L23 6.6V17.4Z", fill="#0ea5e9", stroke="#075985", stroke_width=0.6) +
                    ellipse(10.4, 12, 9, 6.6, fill=g, stroke="#075985", stroke_width=0.7) +
                    P("M8 6Q11 2.6 14 5.8Z", fill="#0ea5e9") + S("M12.6 7.6Q14.4 12 12.6 16.4", c="#075985", w=0.6) +
                    circle(5.8, 10.6, 1.5, fill="#ffffff") + circle(5.6, 10.6, 0.8, fill="#0f172a") +
                    circle(22, 3.2 - st.get("ph", 0) * 0.8, 0.9, fill="none", stroke="#bae6fd", stroke_width=0.5) +
                    circle(20.4, 1.6, 0.6, fill="none", stroke="#bae6fd", stroke_width=0.5))
        if k == "octopus":
            p = "#c084fc"
            ph = st.get("ph", 0)
            legs = ""
            for j, x in enumerate((5, 8.6, 12, 15.4, 19)):
                sw = 1.2 if (j + ph) % 2 else -1.2
                legs += S("M%s 14Q%s 19 %s 22" % (f(x), f(x + sw), f(x - sw * 0.5)), c=p, w=2.4)
            return (legs + P("M3.4 14.6Q2.6 2 12 2T20.6 14.6Z", fill=p, stroke="#7e22ce", stroke_width=0.7) +
                    _eyes_pair(9, 15, 9.6, 1.1, blink=bl) + S("M10.6 12.4Q12 13.6 13.4 12.4", c="#4c1d95", w=0.8) +
                    circle(6.6, 12, 1, fill="#f9a8d4", fill_opacity=0.6) + circle(17.4, 12, 1, fill="#f9a8d4",
                                                                                  fill_opacity=0.6))
        if k == "unicorn":
            return (P("M12 0.8L14 7.2H10Z", fill="#fde047", stroke="#ca8a04", stroke_width=0.5) +
                    S("M10.6 5.6L13.4 4.6M10.2 3.6L13 2.6", c="#ca8a04", w=0.5) +
                    P("M5 7L4.6 2.6L8.6 5Z", fill="#f8fafc", stroke="#c4b5fd", stroke_width=0.5) +
                    P("M19 7L19.4 2.6L15.4 5Z", fill="#f8fafc", stroke="#c4b5fd", stroke_width=0.5) +
                    circle(12, 13.4, 8.6, fill="#f8fafc", stroke="#c4b5fd", stroke_width=0.7) +
                    P("M4 10Q2.6 16 5.2 20Q5 14 7.6 10Z", fill="#f472b6") +
                    P("M20 10Q21.4 16 18.8 20Q19 14 16.4 10Z", fill="#a78bfa") +
                    P("M7 7.2Q12 4 17 7.2Q13.6 7 12 9Q10.4 7 7 7.2Z", fill="#60a5fa") +
                    _eyes_pair(9, 15, 12.6, 1.05, blink=bl) + circle(7.2, 15.4, 1.1, fill="#f9a8d4") +
                    circle(16.8, 15.4, 1.1, fill="#f9a8d4") + S("M10.6 17Q12 18 13.4 17", c="#6d28d9", w=0.7))
        if k == "ghost":
            return (P("M4 22.4V10.6Q4 2 12 2T20 10.6V22.4L17.4 20.4L14.8 22.4L12 20.4L9.2 22.4L6.6 20.4Z",
                      fill="#f1f5f9", stroke="#94a3b8", stroke_width=0.7) +
                    ellipse(9, 10.4, 1.4, 2, fill="#1e293b") + ellipse(15, 10.4, 1.4, 2, fill="#1e293b") +
                    ellipse(12, 15.2, 1.6, 2 if st.get("ph", 0) % 2 else 1.4, fill="#1e293b"))
        if k == "skull":
            return (P("M12 2Q21 2 21 10.4Q21 14.6 17.8 16.2V20Q17.8 21.6 16.2 21.6H7.8Q6.2 21.6 6.2 20V16.2Q3 14.6 3 10.4"
                      "Q3 2 12 2Z", fill="#f1f5f9", stroke="#64748b", stroke_width=0.7) +
                    ellipse(8.4, 11, 2.4, 2.6, fill="#1e293b") + ellipse(15.6, 11, 2.4, 2.6, fill="#1e293b") +
                    P("M12 13.6L13.2 16H10.8Z", fill="#1e293b") + S("M9.6 18.4V21.4M12 18.4V21.4M14.4 18.4V21.4",
                                                                    c="#64748b", w=0.7))
        if k == "alien":
            return (P("M12 1.6Q22 1.6 21.4 10.6Q20.6 17.6 12 22.4Q3.4 17.6 2.6 10.6Q2 1.6 12 1.6Z", fill="#86efac",
                      stroke="#15803d", stroke_width=0.7) +
                    P("M4.6 9.8Q7.8 8 10.6 11.8Q7.6 14.4 4.6 9.8Z", fill="#0f172a") +
                    P("M19.4 9.8Q16.2 8 13.4 11.8Q16.4 14.4 19.4 9.8Z", fill="#0f172a") +
                    circle(7.2, 10.6, 0.6, fill="#ffffff") + circle(16.8, 10.6, 0.6, fill="#ffffff") +
                    S("M10.6 17Q12 17.8 13.4 17", c="#166534", w=0.8))
        if k == "robot":
            return (S("M12 1.4V4.4", c="#94a3b8", w=1) + circle(12, 1.6, 1.3,
                                                               fill="#f43f5e" if st.get("ph", 0) % 2 else "#fda4af") +
                    rect(1.2, 10, 2.4, 5, 1, fill="#64748b") + rect(20.4, 10, 2.4, 5, 1, fill="#64748b") +
                    rect(3.4, 4.4, 17.2, 16.4, 4, fill="#cbd5e1", stroke="#64748b", stroke_width=0.7) +
                    rect(5.6, 7, 12.8, 7.2, 3, fill="#0f172a") +
                    circle(9, 10.6, 1.6, fill="#22d3ee") + circle(15, 10.6, 1.6, fill="#22d3ee") +
                    rect(8, 16, 8, 2.4, 1, fill="#94a3b8") + S("M10 16V18.4M12 16V18.4M14 16V18.4", c="#475569", w=0.6))
        if k == "pumpkin":
            return (P("M12 5.4Q11.6 2.4 13.8 1.6", stroke="#15803d", stroke_width=1.6, stroke_linecap="round") +
                    ellipse(7.4, 13.4, 5.6, 8, fill="#ea7a1a", stroke="#9a3412", stroke_width=0.6) +
                    ellipse(16.6, 13.4, 5.6, 8, fill="#ea7a1a", stroke="#9a3412", stroke_width=0.6) +
                    ellipse(12, 13.4, 5.4, 8.4, fill="#f59e0b", stroke="#9a3412", stroke_width=0.6) +
                    poly([(6.6, 12), (10, 12), (8.3, 9.2)], fill="#3b1d05" if not st.get("ph") else "#fde047") +
                    poly([(14, 12), (17.4, 12), (15.7, 9.2)], fill="#3b1d05" if not st.get("ph") else "#fde047") +
                    P("M6 15.2L8 16.4L10 15.4L12 16.6L14 15.4L16 16.4L18 15.2Q16.6 19.4 12 19.6Q7.4 19.4 6 15.2Z",
                      fill="#3b1d05" if not st.get("ph") else "#fde047"))
        if k == "snowman":
            return (circle(12, 16, 6.6, fill="#f8fafc", stroke="#94a3b8", stroke_width=0.6) +
                    circle(12, 8, 5, fill="#f8fafc", stroke="#94a3b8", stroke_width=0.6) +
                    rect(9.2, 0.2, 5.6, 3, 0.6, fill="#1f2937") + rect(6.6, 2.6, 10.8, 1.2, 0.5, fill="#1f2937") +
                    _eyes_pair(10.2, 13.8, 7.2, 0.7, blink=bl) + P("M12 8.6L16.4 9.4L12 10Z", fill="#f97316") +
                    rect(7, 11.6, 10, 2, 1, fill="#ef4444") + rect(13.6, 12.4, 2, 4, 0.8, fill="#ef4444") +
                    circle(12, 15.6, 0.8, fill="#1f2937") + circle(12, 18.4, 0.8, fill="#1f2937"))
        if k == "bee":
            w = 0.8 + 0.6 * (st.get("ph", 0) % 2)
            return (ellipse(8.6, 6, 3.4, 3.4 * w, fill="#e0f2fe", fill_opacity=0.85, stroke="#7dd3fc", stroke_width=0.5) +
                    ellipse(15.4, 6, 3.4, 3.4 * w, fill="#e0f2fe", fill_opacity=0.85, stroke="#7dd3fc", stroke_width=0.5) +
                    ellipse(12, 14, 9, 7, fill="#facc15", stroke="#1f2937", stroke_width=0.7) +
                    P("M8.6 7.6Q10.4 14 8.6 20.4L11 20.9Q12.8 14 11 7.1Z", fill="#1f2937") +
                    P("M13.8 7.1Q15.6 14 13.8 20.9L16 20.4Q17.8 14 16 7.6Z", fill="#1f2937") +
                    _eyes_pair(5.6, 7.6, 12.4, 0.9, blink=bl) + P("M21 14L23.4 14.6L21 15.4Z", fill="#1f2937"))
        if k == "ladybug":
            return (circle(12, 5.4, 3.8, fill="#1f2937") + S("M10 3Q8.4 0.6 7 1.2M14 3Q15.6 0.6 17 1.2", c="#1f2937", w=0.8) +
                    circle(12, 13.6, 8.8, fill="#ef4444", stroke="#7f1d1d", stroke_width=0.7) +
                    S("M12 5V22.4", c="#1f2937", w=1) + circle(8, 11, 1.8, fill="#1f2937") +
                    circle(16, 11, 1.8, fill="#1f2937") + circle(7.6, 17, 1.5, fill="#1f2937") +
                    circle(16.4, 17, 1.5, fill="#1f2937") + circle(10.6, 4.4, 0.8, fill="#ffffff") +
                    circle(13.4, 4.4, 0.8, fill="#ffffff"))
        if k == "butterfly":
            sx = [1.0, 0.75, 0.45, 0.75][st.get("ph", 0) % 4]
            wing = (P("M12 11Q6 0.6 2 3.6Q0 7.6 5 11.6Q0.6 15.6 4 20Q8 22 12 13Z", fill="#a855f7",
                      stroke="#6b21a8", stroke_width=0.6) + circle(5.4, 7, 1.6, fill="#fde047") +
                    circle(5.6, 16, 1.2, fill="#f9a8d4"))
            return (group(wing, transform="translate(12 0) scale(%s 1) translate(-12 0)" % f(sx)) +
                    group(wing, transform="translate(12 0) scale(%s 1) translate(-12 0)" % f(-sx)) +
                    ellipse(12, 12.6, 1.2, 6.4, fill="#1f2937") + S("M11.4 6.6Q10 3 8.6 2.8M12.6 6.6Q14 3 15.4 2.8",
                                                                     c="#1f2937", w=0.6))
        if k == "snail":
            return (P("M1.6 20.6H19Q22.4 20.6 22.4 18L22 12.6", fill="#a3e635", stroke="#4d7c0f", stroke_width=0.7) +
                    P("M2 20.6Q1.4 18.6 3.6 18.4H18.6V20.6Z", fill="#a3e635") +
                    S("M20.6 12.8L19.6 9.4M22 12.6L23 9.4", c="#4d7c0f", w=0.7) +
                    circle(19.6, 9.2, 0.8, fill="#1f2937") + circle(23, 9.2, 0.8, fill="#1f2937") +
                    circle(10.4, 12, 7, fill="#f59e0b", stroke="#92400e", stroke_width=0.7) +
                    S("M10.4 12Q10.4 10 12.2 10.6Q14 11.8 12.6 14Q10.6 15.6 8.4 14Q6.2 11.8 8 8.8Q10.4 6 14 7.6",
                      c="#92400e", w=0.9))
        if k == "turtle":
            return (ellipse(20.4, 13, 2.8, 2.4, fill="#86efac", stroke="#15803d", stroke_width=0.6) +
                    circle(21, 12.4, 0.6, fill="#1f2937") +
                    ellipse(5.4, 18.6, 2, 1.4, fill="#86efac") + ellipse(16, 18.6, 2, 1.4, fill="#86efac") +
                    P("M2.4 17Q2.6 6.4 11 6.4Q19.4 6.4 19.6 17Z", fill="#16a34a", stroke="#14532d", stroke_width=0.7) +
                    P("M8 9.6L11 8.4L14 9.6L14 13L11 14.2L8 13Z", fill="#4ade80", stroke="#14532d",
                      stroke_width=0.5) + S("M2.6 17H19.4", c="#14532d", w=0.8))
        if k == "whale":
            ph = st.get("ph", 0)
            return (S("M8 5.6Q8 3 6 %sM8 5.6Q8 3 10 %s" % (f(2.6 - ph), f(2.6 - ph)), c="#7dd3fc", w=1) +
                    P("M2 14Q2 6.6 10 6.6Q17 6.6 18.6 13Q20.4 10.6 22.6 9.6Q22 14 20.2 15.6Q18.6 20.6 10 20.6"
                      "Q2 20.6 2 14Z", fill="#3b82f6", stroke="#1e3a8a", stroke_width=0.7) +
                    P("M2.4 15.6Q10 18.4 18.6 15.4Q16.6 20.4 10 20.4Q3.4 20.4 2.4 15.6Z", fill="#bfdbfe") +
                    ellipse(6.6, 12.4, 0.9, 1.1, fill="#0f172a") + S("M4 15Q5.6 16.2 7.2 15.4", c="#1e3a8a", w=0.6))
        if k == "dino":
            return (P("M3.6 21.6V13Q3.6 3.4 11.6 3.4Q20.6 3.4 20.6 9.4Q20.6 13.4 15 13.4H11.6V21.6Z", fill="#4ade80",
                      stroke="#15803d", stroke_width=0.7) +
                    P("M3.6 8L1.4 9.4L3.6 10.4M3.8 13L1.6 14.4L3.6 15.6", fill="#22c55e") +
                    ellipse(13.4, 7.4, 1.1, 1.4, fill="#14532d") + circle(19, 7.6, 0.5, fill="#14532d") +
                    S("M12 11.4Q15.6 12.4 19 11", c="#14532d", w=0.7) +
                    P("M13.6 11.6L14.2 12.6L14.8 11.7ZM16.4 11.7L17 12.6L17.6 11.5Z", fill="#ffffff"))
        if k == "monster":
            return (P("M6 5.6L4.6 1.6L9 4.2ZM18 5.6L19.4 1.6L15 4.2Z", fill="#fde68a") +
                    rect(3, 4, 18, 18, 7, fill="#a855f7", stroke="#6b21a8", stroke_width=0.7) +
                    circle(12, 10.4, 4.2, fill="#ffffff") +
                    (circle(12, 10.8, 2.2, fill="#14532d") + circle(11.2, 10, 0.7, fill="#ffffff") if not bl else
                     S("M8.4 10.6H15.6", c="#3b0764", w=1.2)) +
                    P("M7 16H17Q16.4 20 12 20T7 16Z", fill="#3b0764") +
                    P("M8.6 16L9.6 17.6L10.6 16ZM13.4 16L14.4 17.6L15.4 16Z", fill="#ffffff"))
        if k == "hamster":
            c = "#f4b66a"
            return (circle(5.4, 6.4, 2.8, fill=c, stroke="#b7791f", stroke_width=0.6) + circle(5.4, 6.4, 1.4, fill="#fda4af") +
                    circle(18.6, 6.4, 2.8, fill=c, stroke="#b7791f", stroke_width=0.6) +
                    circle(18.6, 6.4, 1.4, fill="#fda4af") +
                    ellipse(12, 14, 10, 8.4, fill=c, stroke="#b7791f", stroke_width=0.7) +
                    ellipse(12, 17, 6.6, 4.8, fill="#fff7ed") + _eyes_pair(8.6, 15.4, 11.6, 1, blink=bl) +
                    ellipse(12, 14.4, 1, 0.7, fill="#9d174d") + S("M10.6 15.8Q12 17 13.4 15.8", c="#7c2d12", w=0.7) +
                    circle(5.6, 15.2, 1.4, fill="#fb7185", fill_opacity=0.45) +
                    circle(18.4, 15.2, 1.4, fill="#fb7185", fill_opacity=0.45))
        if k == "elephant":
            g = "#94a3b8"
            return (ellipse(4.4, 11, 4.2, 6, fill="#cbd5e1", stroke="#475569", stroke_width=0.6) +
                    ellipse(19.6, 11, 4.2, 6, fill="#cbd5e1", stroke="#475569", stroke_width=0.6) +
                    circle(12, 10.4, 7.4, fill=g, stroke="#475569", stroke_width=0.6) +
                    P("M10.4 14V19.6Q10.4 22.6 13 22.4Q14.6 22 14.4 20.6H12.8V14Z", fill=g, stroke="#475569",
                      stroke_width=0.6) + _eyes_pair(9, 15, 9.6, 0.9, blink=bl) +
                    circle(6.2, 12.4, 1, fill="#f9a8d4", fill_opacity=0.6) +
                    circle(17.8, 12.4, 1, fill="#f9a8d4", fill_opacity=0.6))
        if k == "crab":
            ph = st.get("ph", 0)
            a = 6 if ph % 2 else -6
            claw = P("M4.6 9Q1 8.4 1.6 4.6Q2.4 2.4 4.6 2.6L3.6 5L5.6 5.4Q6 3.6 7 4Q8 7.4 4.6 9Z", fill="#ef4444",
                     stroke="#991b1b", stroke_width=0.5)
            return (group(claw, transform="rotate(%d 5 9)" % a) +
                    group(claw, transform="translate(24 0) scale(-1 1) rotate(%d 5 9)" % a) +
                    S("M5.4 8.8L7.4 11.6M18.6 8.8L16.6 11.6M4 17L1.6 18.6M4.4 19.4L2.6 21.6M20 17L22.4 18.6"
                      "M19.6 19.4L21.4 21.6", c="#dc2626", w=1.1) +
                    ellipse(12, 15.6, 8.6, 6, fill="#ef4444", stroke="#991b1b", stroke_width=0.7) +
                    S("M9.6 10.4V8M14.4 10.4V8", c="#991b1b", w=0.7) + circle(9.6, 7.8, 1.3, fill="#ffffff") +
                    circle(14.4, 7.8, 1.3, fill="#ffffff") + circle(9.8, 8, 0.7, fill="#1f2937") +
                    circle(14.2, 8, 0.7, fill="#1f2937") + S("M10 17.4Q12 18.8 14 17.4", c="#7f1d1d", w=0.8))
        raise ValueError(kind)
    return fn


def _animals():
    B = frames_blink
    kinds = [("cat", B()), ("dog", B()), ("bear", B()), ("panda", frames_bounce()), ("fox", B()),
             ("rabbit", frames_bounce()), ("pig", B()), ("frog", frames_bounce()), ("mouse", B()),
             ("monkey", frames_wobble()), ("lion", B()), ("tiger", B()), ("koala", B()), ("cow", B()),
             ("chick", frames_bounce()), ("penguin", frames_wobble(12, 22, 8)), ("owl", B()),
             ("fish", frames_phase(2, 30)), ("octopus", frames_phase(2, 20)), ("unicorn", B()),
             ("ghost", [({"ph": 0, "tf": "translate(0 0)"}, 16),
                                                      ({"ph": 1, "tf": "translate(0 -1)"}, 16),
                                                      ({"ph": 1, "tf": "translate(0 -1.5)"}, 16),
                                                      ({"ph": 0, "tf": "translate(0 -1)"}, 16)]),
             ("skull", frames_shake()), ("alien", frames_float()), ("robot", frames_phase(2, 40)),
             ("pumpkin", frames_phase(2, 50)), ("snowman", B()), ("bee", frames_phase(2, 6)),
             ("ladybug", frames_float()), ("butterfly", frames_phase(4, 10)), ("snail", frames_still()),
             ("turtle", frames_still()), ("whale", frames_phase(2, 40)), ("dino", B())]
    E = [(animal(k), fr) for k, fr in kinds]
    E.append((animal("cat", "love"), frames_pulse()))
    E.append((animal("cat", "laugh"), frames_bounce()))
    E.append((animal("dog", "sleep"), frames_phase(3, 40)))
    E.append((animal("monster"), B()))
    E.append((animal("hamster"), B()))
    E.append((animal("elephant"), B()))
    E.append((animal("crab"), frames_phase(2, 20)))
    return E


# ---------------------------------------------------------------- food, plants, things

def leaf(x, y, rot, c="#22c55e", sz=1.0):
    return P("M0 0Q%s %s %s 0Q%s %s 0 0Z" % (f(2 * sz), f(-2.4 * sz), f(5 * sz), f(2 * sz), f(2 * sz)), fill=c,
             stroke=shade(c, -0.35), stroke_width=0.5, transform="translate(%s %s) rotate(%s)" % (f(x), f(y), f(rot)))


def fruit_round(c, hi=None, stem=True):
    def fn(s, st):
        g = s.rad([(0, shade(c, 0.4)), (1, c)], 0.35, 0.3, 0.75)
        out = P("M12 6.6Q16 3.8 19.4 6.6Q22.6 10.2 20.8 16Q18.6 22.4 14.6 22Q13 21.4 12 22Q11 21.4 9.4 22Q5.4 22.4 "
                "3.2 16Q1.4 10.2 4.6 6.6Q8 3.8 12 6.6Z", fill=g, stroke=shade(c, -0.4), stroke_width=0.7)
        if stem:
            out += S("M12 7Q12 3.6 13.4 1.8", c="#7c4a1e", w=1.2) + leaf(13, 4.4, -25)
        return out + ellipse(7.6, 10, 1.4, 2.4, fill="#ffffff", fill_opacity=0.4, transform="rotate(20 7.6 10)")
    return fn


def cherries(s, st):
    return (S("M7 15Q9 6 14 2.6Q15.4 8 17 15.4", c="#15803d", w=1) + leaf(14, 2.6, -10, sz=1.1) +
            circle(7, 17, 4.4, fill="#dc2626", stroke="#7f1d1d", stroke_width=0.6) +
            circle(17, 17.4, 4.4, fill="#e11d48", stroke="#7f1d1d", stroke_width=0.6) +
            circle(5.6, 15.6, 1, fill="#ffffff", fill_opacity=0.5) + circle(15.6, 16, 1, fill="#ffffff", fill_opacity=0.5))


def strawberry(s, st):
    out = P("M12 22.4Q3.4 17 3.6 10.6Q4 6.4 8.4 6.4Q10.4 6.4 12 7.4Q13.6 6.4 15.6 6.4Q20 6.4 20.4 10.6Q20.6 17 12 22.4Z",
            fill="#ef4444", stroke="#991b1b", stroke_width=0.7)
    for x, y in [(8, 10), (12, 10.6), (16, 10), (9.6, 14), (14.4, 14), (12, 17.6), (6.4, 13.2), (17.6, 13.2)]:
        out += ellipse(x, y, 0.45, 0.7, fill="#fde68a")
    return out + P("M6 6.6L9.4 5.6L12 2.4L14.6 5.6L18 6.6L14.4 8L12 7L9.6 8Z", fill="#22c55e", stroke="#15803d",
                   stroke_width=0.5)


def banana(s, st):
    return (P("M19.4 3.6Q22.4 13 15.4 19.2Q9.2 23.6 2.4 20.2Q2 19 3.4 18.8Q10.6 19.6 14.4 14.8Q18.4 9.6 17.6 4.2Z",
              fill="#fde047", stroke="#a16207", stroke_width=0.7) +
            P("M17.6 4.2L17.4 2.2L19.4 1.8L19.4 3.6Z", fill="#713f12") +
            S("M18.6 8Q18.8 14 13.6 17.6", c="#eab308", w=0.8))


def watermelon(s, st):
    return (P("M1.6 8.6H22.4Q22 20.4 12 20.6Q2 20.4 1.6 8.6Z", fill="#16a34a") +
            P("M2.8 8.6H21.2Q20.6 18.8 12 19Q3.4 18.8 2.8 8.6Z", fill="#f0fdf4") +
            P("M3.6 8.6H20.4Q19.8 17.8 12 18Q4.2 17.8 3.6 8.6Z", fill="#f43f5e") +
            "".join(ellipse(x, y, 0.5, 0.8, fill="#1f2937") for x, y in [(7, 11), (10.4, 13.6), (13.6, 13.6),
                                                                         (17, 11), (12, 10.6), (8.6, 15.4),
                                                                         (15.4, 15.4)]))


def orange_fruit(s, st):
    g = s.rad([(0, "#fed7aa"), (1, "#f97316")], 0.35, 0.3, 0.75)
    return (circle(12, 13.4, 9, fill=g, stroke="#c2410c", stroke_width=0.7) +
            "".join(circle(x, y, 0.35, fill="#ea580c") for x, y in [(8, 11), (15, 16), (10, 18), (16, 10), (13, 13)]) +
            leaf(12.4, 4.8, -30, sz=1.2) + circle(12, 4.8, 0.8, fill="#65a30d"))


def grapes(s, st):
    out = S("M12 6Q12 3 14 1.6", c="#7c4a1e", w=1) + leaf(12.6, 3.8, -160, sz=1.1)
    for x, y in [(8, 8), (12, 7.6), (16, 8), (10, 11.6), (14, 11.6), (6.6, 11.6), (17.4, 11.6), (8.4, 15.2),
                 (12, 15.2), (15.6, 15.2), (10, 18.6), (14, 18.6), (12, 21.4)]:
        out += circle(x, y, 2.2, fill="#9333ea", stroke="#581c87", stroke_width=0.5) + \
            circle(x - 0.6, y - 0.6, 0.5, fill="#e9d5ff")
    return out


def pizza(s, st):
    return (P("M3 5.2Q12 1 21 5.2L12 22.8Z", fill="#fcd34d", stroke="#b45309", stroke_width=0.7,
              stroke_linejoin="round") +
            P("M3 5.2Q12 1 21 5.2L20.2 7Q12 3.4 3.8 7Z", fill="#d97706") +
            circle(9.6, 9, 1.8, fill="#dc2626") + circle(14.6, 10, 1.6, fill="#dc2626") +
            circle(12, 15, 1.5, fill="#dc2626") + circle(11.8, 7, 0.6, fill="#15803d") +
            circle(10, 12.6, 0.6, fill="#15803d"))


def burger(s, st):
    return (P("M3 10.4Q3 3 12 3T21 10.4Z", fill="#f59e0b", stroke="#b45309", stroke_width=0.6) +
            "".join(ellipse(x, y, 0.5, 0.3, fill="#fff7ed") for x, y in [(8, 6), (12, 5), (16, 6.4), (10, 8), (14, 8)]) +
            P("M2.4 11.4Q6 10 8 12.2Q11 10 13.6 12.2Q16.6 10 21.6 11.4V12.8H2.4Z", fill="#22c55e") +
            rect(2.8, 12.6, 18.4, 2.8, 1.3, fill="#7c2d12") +
            P("M3 15.4H21L18 17.6L15 15.8L12 17.6L9 15.8L6 17.6Z", fill="#facc15") +
            P("M3 17.2H21Q21 21.2 12 21.2T3 17.2Z", fill="#f59e0b", stroke="#b45309", stroke_width=0.6))


def fries(s, st):
    out = ""
    for x, h, r in [(6.6, 3.8, -10), (9.4, 2.4, -4), (12, 1.6, 0), (14.6, 2.6, 5), (17.4, 3.6, 10)]:
        out += rect(x - 1, h, 2, 10, 0.5, fill="#fde047", stroke="#ca8a04", stroke_width=0.4,
                    transform="rotate(%d %s 14)" % (r, f(x)))
    return out + P("M4 10H20L18.4 22.4H5.6Z", fill="#ef4444", stroke="#991b1b", stroke_width=0.6) + \
        P(heart_d(12, 16, 2.6), fill="#fef2f2")


def cake(s, st):
    ph = st.get("ph", 0)
    return (S("M12 7V4", c="#60a5fa", w=1.2) +
            P("M12 %sQ13.4 1.6 12 0.4Q10.6 1.6 12 %sZ" % (f(3.4), f(3.4)), fill="#fb923c" if ph else "#fde047") +
            rect(3.4, 7.4, 17.2, 6, 2, fill="#fbcfe8", stroke="#db2777", stroke_width=0.6) +
            P("M3.4 10Q5.4 12.6 7.4 10T11.4 10T15.4 10T20.6 10V9.4H3.4Z", fill="#f9a8d4") +
            rect(2.4, 13, 19.2, 8.4, 2, fill="#fde68a", stroke="#b45309", stroke_width=0.6) +
            rect(2.4, 16, 19.2, 2, 0, fill="#f472b6") +
            "".join(circle(x, 8.8, 0.6, fill=c) for x, c in [(6, "#ef4444"), (9, "#22d3ee"), (15, "#a3e635"),
                                                             (18, "#facc15")]))


def cupcake(s, st):
    return (P("M5 12.4H19L17 22H7Z", fill="#60a5fa", stroke="#1d4ed8", stroke_width=0.6) +
            S("M8.4 12.6L9.4 22M12 12.6V22M15.6 12.6L14.6 22", c="#1d4ed8", w=0.6) +
            P("M3.6 12.6Q2.6 8.6 6.6 8.4Q7 4.4 11 4.6Q13 2.2 15.6 4.6Q19.6 5 18.4 8.4Q22 9.4 20.4 12.6Z",
              fill="#fbcfe8", stroke="#db2777", stroke_width=0.6) + circle(12.6, 3, 1.6, fill="#ef4444") +
            "".join(rect(x, y, 1.4, 0.6, 0.3, fill=c, transform="rotate(%d %s %s)" % (a, f(x), f(y)))
                    for x, y, c, a in [(7, 8.6, "#22d3ee", 30), (10.6, 7.6, "#facc15", -20), (15, 8, "#a3e635", 45),
                                       (12.6, 10, "#8b5cf6", 10), (17, 10.6, "#f97316", -30)]))


def icecream(s, st):
    return (P("M6.6 11.6H17.4L12 23Z", fill="#f59e0b", stroke="#b45309", stroke_width=0.6) +
            S("M8 13.6L14.6 16.4M9.4 17L13.6 18.8M16 13.6L9.4 16.4M14.6 17L10.4 18.8", c="#b45309", w=0.5) +
            circle(12, 8.4, 5.4, fill="#fbcfe8", stroke="#db2777", stroke_width=0.6) +
            circle(8.6, 11.4, 2.4, fill="#fbcfe8") + circle(15.4, 11.4, 2.4, fill="#fbcfe8") +
            P("M7 6Q9 3 12.4 3.2Q9.6 4 9 7Z", fill="#ffffff", fill_opacity=0.6) + circle(12, 2.8, 1.5, fill="#dc2626"))


def donut(s, st):
    hole = s.mask('<rect width="24" height="24" fill="#fff"/>' + circle(12, 12, 3.2, fill="#000"))
    return group(circle(12, 12, 10, fill="#f59e0b", stroke="#b45309", stroke_width=0.7) +
            P("M3.4 11Q3 4.4 10 2.8Q16.4 1.6 20 6.4Q21.8 9.6 20.6 12.6Q19 13.6 18.2 15.6Q16 17 13.4 16.4Q11 18 8.6 16.8"
              "Q5.4 17 4.4 14.4Q3.4 13 3.4 11Z", fill="#f472b6") +
            circle(12, 12, 3.2, fill="none", stroke="#b45309", stroke_width=1.2) +
            "".join(rect(x, y, 1.6, 0.6, 0.3, fill=c, transform="rotate(%d %s %s)" % (a, f(x), f(y)))
                    for x, y, c, a in [(6, 7, "#fef08a", 30), (10, 5, "#67e8f9", -20), (15.4, 6, "#ffffff", 45),
                                       (17, 11, "#a3e635", 10), (7, 12.4, "#67e8f9", -40), (14, 15, "#fef08a", 70)]),
                 mask=hole)


def mug(body, inner, steam_on=True):
    def fn(s, st):
        ph = st.get("ph", 0)
        out = ""
        if steam_on:
            for x in (8.6, 12.6):
                out += S("M%s 7Q%s 5 %s 3.6T%s 0.6" % (f(x), f(x - 1.2 + ph * 0.8), f(x), f(x + 0.4)), c="#cbd5e1",
                         w=0.9, stroke_opacity=0.9)
        return out + body(s, st, inner)
    return fn


def _coffee_body(s, st, inner):
    return (S("M18 11.6Q22.6 11.6 22 15Q21.4 18 17.4 17.8", c="#e2e8f0", w=1.6) +
            P("M3.6 9H18.6V16Q18.6 21.6 11.1 21.6T3.6 16Z", fill="#f1f5f9", stroke="#64748b", stroke_width=0.6) +
            ellipse(11.1, 9.2, 7.5, 1.6, fill=inner) + rect(5, 13.4, 12.2, 2, 0.3, fill="#2a6df4"))


def _tea_body(s, st, inner):
    return (S("M18.4 12Q22.4 12 21.6 15.2Q21 17.6 17.6 17.6", c="#6ee7b7", w=1.5) +
            P("M3.6 10H18.6Q18.6 21 11.1 21T3.6 10Z", fill="#10b981", stroke="#047857", stroke_width=0.6) +
            ellipse(11.1, 10.2, 7.5, 1.5, fill=inner) + S("M14 10.4V15", c="#f8fafc", w=0.5) +
            rect(12.8, 15, 2.4, 2.6, 0.3, fill="#fde047") + ellipse(11.1, 21.4, 9, 1.2, fill="#a7f3d0"))


def beer(s, st):
    ph = st.get("ph", 0)
    return (S("M17.6 9.4H20Q21.6 9.4 21.6 11V16Q21.6 17.6 20 17.6H17.6", c="#fbbf24", w=1.6) +
            rect(4, 6.6, 13.6, 15.6, 1.6, fill="#f59e0b", stroke="#b45309", stroke_width=0.6) +
            S("M7.4 10V19.4M10.8 10V19.4M14.2 10V19.4", c="#fcd34d", w=1) +
            P("M3.4 8.4Q2.6 4.6 6 4.6Q7 2.4 9.6 3.2Q11.6 1.4 14 3Q17.4 2.6 18 5.2Q19.6 7.4 17.8 8.8Q16.8 %s 15.6 9"
              "H3.8Z" % f(12 + ph), fill="#fffbeb", stroke="#e2e8f0", stroke_width=0.5))


def wine(s, st):
    return (P("M6 2H18Q18.6 11.4 12 12.6Q5.4 11.4 6 2Z", fill="#e0f2fe", fill_opacity=0.5, stroke="#94a3b8",
              stroke_width=0.6) +
            P("M6.3 6H17.7Q17.4 11.2 12 12.2Q6.6 11.2 6.3 6Z", fill="#9f1239") +
            rect(11.2, 12.4, 1.6, 7.6, 0.4, fill="#cbd5e1") + ellipse(12, 21, 5, 1.4, fill="#cbd5e1",
                                                                      stroke="#94a3b8", stroke_width=0.5) +
            S("M8 3.4Q7.6 5 7.8 6", c="#ffffff", w=0.7))


def cocktail(s, st):
    return (P("M2.6 4H21.4L12 13.4Z", fill="#fb7185", stroke="#be123c", stroke_width=0.6, stroke_linejoin="round") +
            P("M2.6 4H21.4L19.4 6H4.6Z", fill="#fecdd3") + rect(11.2, 13, 1.6, 7, 0.4, fill="#cbd5e1") +
            ellipse(12, 21.2, 5, 1.4, fill="#cbd5e1") + S("M16 1.4L11 9", c="#fde047", w=0.9) +
            circle(18.4, 4.6, 2.8, fill="#a3e635", stroke="#4d7c0f", stroke_width=0.5) +
            S("M18.4 1.8V7.4M15.6 4.6H21.2", c="#4d7c0f", w=0.4))


def lollipop(s, st):
    out = S("M12 12V23", c="#f1f5f9", w=1.6)
    out += circle(12, 10, 8.6, fill="#f472b6", stroke="#be185d", stroke_width=0.6)
    out += S("M12 10Q12 7.6 14 8.4Q16.4 10 14.6 12.8Q12 15.4 8.8 13.4Q5.6 10.6 8 6.6Q11 3 15.8 4.8Q20.2 7 19.6 11.6",
             c="#ffffff", w=1.5, transform="rotate(%d 12 10)" % (60 * st.get("ph", 0)))
    return out


def cookie(s, st):
    return (P("M12 2Q16 2 19 4.6Q20.6 6.4 19.4 7.6Q21.6 8.2 21.8 11Q22.2 17 17.6 20.2Q12.6 23.4 7 20.8"
              "Q2 18 2.2 12Q2.4 5.6 7.4 3Q9.6 2 12 2Z", fill="#d6a36a", stroke="#8a5a2b", stroke_width=0.7) +
            "".join(ellipse(x, y, 1.2, 1, fill="#4a2a12") for x, y in [(7.4, 8), (12.6, 6.4), (16, 11), (9.4, 13.4),
                                                                          (13.6, 16.4), (6.4, 16.4), (17.6, 16.4)]))


def tulip(s, st):
    return (S("M12 12V22.6", c="#15803d", w=1.4) + P("M12 22Q6 20 5.4 14Q10 15 12 20Z", fill="#22c55e") +
            P("M12 21Q18 18.6 18.6 13.6Q14 14.6 12 19Z", fill="#16a34a") +
            P("M6.4 4L9.2 6.6L12 2.6L14.8 6.6L17.6 4Q18.4 13.4 12 13.4Q5.6 13.4 6.4 4Z", fill="#f43f5e",
              stroke="#9f1239", stroke_width=0.6))


def sunflower(s, st):
    pet = "".join(ellipse(12, 5.2, 2.1, 4, fill="#facc15", stroke="#ca8a04", stroke_width=0.4,
                          transform="rotate(%d 12 12)" % a) for a in range(0, 360, 30))
    return pet + circle(12, 12, 4.6, fill="#78350f") + "".join(
        circle(12 + 2.4 * math.cos(a), 12 + 2.4 * math.sin(a), 0.5, fill="#b45309") for a in
        [k * math.pi / 3 for k in range(6)])


def rose(s, st):
    return (S("M12 13V23", c="#15803d", w=1.3) + leaf(12, 18.4, -150, sz=1.2) + leaf(12, 16.4, -20, sz=1.1) +
            P("M5 6.4Q4.4 13.4 12 14.2Q19.6 13.4 19 6.4Q16.6 8 15 6.6Q12 9 9 6.6Q7.4 8 5 6.4Z", fill="#be123c") +
            circle(12, 6.8, 5, fill="#e11d48", stroke="#881337", stroke_width=0.6) +
            S("M12 4.6Q14.6 5 14.4 7.4Q13.8 9.6 11.4 9.4Q9.4 8.8 9.8 6.6", c="#881337", w=0.7))


def tree(s, st):
    return (rect(10.6, 15, 2.8, 7.6, 0.6, fill="#92400e") + circle(12, 9, 7.2, fill="#22c55e", stroke="#15803d",
                                                                    stroke_width=0.6) +
            circle(7, 13, 4.4, fill="#16a34a") + circle(17, 13, 4.4, fill="#16a34a") +
            circle(9, 6.6, 1, fill="#ef4444") + circle(15.4, 9, 1, fill="#ef4444") + circle(11, 12.6, 1, fill="#ef4444"))


def cactus(s, st):
    return (P("M4.6 17.6H19.4L17.6 23H6.4Z", fill="#ea580c", stroke="#9a3412", stroke_width=0.6) +
            rect(9.4, 2.6, 5.2, 15.6, 2.6, fill="#22c55e", stroke="#15803d", stroke_width=0.6) +
            P("M9.6 12H6.6Q4.6 12 4.6 10V6.6Q4.6 5.4 5.8 5.4T7 6.6V9.6H9.6Z", fill="#22c55e", stroke="#15803d",
              stroke_width=0.6) +
            P("M14.4 10H17V6.2Q17 5 18.2 5T19.4 6.2V10.4Q19.4 12.6 17.2 12.6H14.4Z", fill="#22c55e",
              stroke="#15803d", stroke_width=0.6) +
            S("M12 4.6V16", c="#15803d", w=0.5) + circle(12, 2.6, 1.4, fill="#f472b6"))


def clover(s, st):
    out = S("M12 12Q13 18 16.6 22.4", c="#15803d", w=1.3)
    for a in (0, 90, 180, 270):
        out += P(heart_d(12, 6.6, 4), fill="#22c55e", stroke="#15803d", stroke_width=0.5,
                 transform="rotate(%d 12 12)" % (a + 45))
    return out + circle(12, 12, 1.2, fill="#15803d")


def mushroom(s, st):
    return (P("M8.4 13H15.6L16.4 21Q16.4 22.4 12 22.4T7.6 21Z", fill="#fef3c7", stroke="#a16207", stroke_width=0.6) +
            P("M1.6 13.4Q1.6 2.6 12 2.6T22.4 13.4Z", fill="#ef4444", stroke="#991b1b", stroke_width=0.7) +
            circle(7, 8.4, 1.8, fill="#ffffff") + circle(13.4, 5.6, 1.5, fill="#ffffff") +
            circle(17.8, 10.4, 1.4, fill="#ffffff") + circle(11.6, 10.6, 1, fill="#ffffff"))


def maple(s, st):
    return (S("M12 15V23", c="#9a3412", w=1.2) +
            poly([(12, 1), (13.6, 5.4), (16.6, 4.2), (15.8, 9.2), (20.6, 7.4), (19.6, 10.4), (22.6, 12.2),
                  (17.6, 15), (18.4, 17.2), (12, 16), (5.6, 17.2), (6.4, 15), (1.4, 12.2), (4.4, 10.4), (3.4, 7.4),
                  (8.2, 9.2), (7.4, 4.2), (10.4, 5.4)], fill="#f97316", stroke="#c2410c", stroke_width=0.6,
                 stroke_linejoin="round") + S("M12 4V15.6M12 12L17 9.4M12 12L7 9.4", c="#c2410c", w=0.6))


def soccer(s, st):
    return (circle(12, 12, 10, fill="#f8fafc", stroke="#334155", stroke_width=0.8) +
            poly([(12, 8), (15.4, 10.4), (14.2, 14.2), (9.8, 14.2), (8.6, 10.4)], fill="#1f2937") +
            S("M12 8V2.2M15.4 10.4L21 8.6M14.2 14.2L17.6 19M9.8 14.2L6.4 19M8.6 10.4L3 8.6", c="#334155", w=0.7) +
            P("M9 2.6L12 2L15 2.6L14 4.2H10Z", fill="#1f2937") + P("M20.6 6.8L22 10.4L20.6 12L19.6 8.2Z", fill="#1f2937") +
            P("M3.4 6.8L2 10.4L3.4 12L4.4 8.2Z", fill="#1f2937") + P("M5.4 18.4L7.6 21.2L10 20.2L7.8 17.8Z",
                                                                      fill="#1f2937") +
            P("M18.6 18.4L16.4 21.2L14 20.2L16.2 17.8Z", fill="#1f2937"))


def basketball(s, st):
    return (circle(12, 12, 10, fill="#f97316", stroke="#7c2d12", stroke_width=0.8) +
            S("M2 12H22M12 2V22M5 4.8Q9.4 12 5 19.2M19 4.8Q14.6 12 19 19.2", c="#7c2d12", w=0.8))


def dice(s, st):
    ph = st.get("ph", 0)
    pips = [[(12, 12)], [(8, 8), (16, 16)], [(7.6, 7.6), (12, 12), (16.4, 16.4)],
            [(8, 8), (16, 8), (8, 16), (16, 16)], [(7.6, 7.6), (16.4, 7.6), (12, 12), (7.6, 16.4), (16.4, 16.4)],
            [(8, 7), (16, 7), (8, 12), (16, 12), (8, 17), (16, 17)]][[4, 2, 5, 0][ph % 4]]
    return (rect(2.6, 2.6, 18.8, 18.8, 4.4, fill="#f8fafc", stroke="#94a3b8", stroke_width=0.8) +
            "".join(circle(x, y, 1.7, fill="#e5484d" if len(pips) == 1 else "#1e293b") for x, y in pips))


def key(s, st):
    return (P("M7.4 2A5.4 5.4 0 1 0 7.4 12.8A5.4 5.4 0 1 0 7.4 2ZM6.4 4.6A1.8 1.8 0 1 1 6.4 8.2A1.8 1.8 0 1 1 6.4 4.6Z",
              fill="#facc15", stroke="#a16207", stroke_width=0.7, fill_rule="evenodd") +
            P("M10.6 10L21.4 20.8L19.6 22.6L17.8 20.8L16.4 22.2L14.8 20.6L16.2 19.2L9 12Z", fill="#facc15",
              stroke="#a16207", stroke_width=0.7, stroke_linejoin="round"))


def rocket(s, st):
    ph = st.get("ph", 0)
    fl = 1.0 + 0.35 * (ph % 2)
    return (group(P("M0 0Q-2 3 0 %sQ2 3 0 0Z" % f(6 * fl), fill="#fb923c") +
                  P("M0 0Q-1 2 0 %sQ1 2 0 0Z" % f(3.6 * fl), fill="#fde047"),
                  transform="translate(6.6 17.4) rotate(45)") +
            P("M9.8 9.2L5.4 9.6L2.8 12.6L7.4 13Z", fill="#ef4444") + P("M14.8 14.2L14.4 18.6L11.4 21.2L11 16.6Z",
                                                                       fill="#ef4444") +
            P("M21.8 2.2Q14.4 1.6 9 8L7 13.4L10.6 17L16 15Q22.4 9.6 21.8 2.2Z", fill="#e2e8f0", stroke="#64748b",
              stroke_width=0.6) +
            circle(15.4, 8.6, 2.2, fill="#38bdf8", stroke="#475569", stroke_width=0.7) +
            P("M21.8 2.2Q19.8 2 17.6 2.6L21.4 6.4Q22 4.2 21.8 2.2Z", fill="#ef4444"))


def bomb(s, st):
    ph = st.get("ph", 0)
    return (circle(10.6, 14, 8.4, fill="#1f2937", stroke="#020617", stroke_width=0.6) +
            ellipse(7.4, 10.6, 2, 1.2, fill="#ffffff", fill_opacity=0.3, transform="rotate(-40 7.4 10.6)") +
            rect(13.4, 4.6, 4, 3.6, 0.6, fill="#475569", transform="rotate(40 15.4 6.4)") +
            S("M16.8 4.4Q18 1.6 20.4 2.6", c="#a16207", w=1) +
            sparkle(20.6, 2.6, 2.6 if ph % 2 else 1.8, "#fde047") + (circle(20.6, 2.6, 0.8, fill="#ef4444")))


def envelope(s, st):
    return (rect(2, 5, 20, 14.4, 2, fill="#f8fafc", stroke="#64748b", stroke_width=0.7) +
            S("M2.6 6L12 13.4L21.4 6", c="#64748b", w=0.8) + P(heart_d(12, 15.4, 2.4), fill="#ef4444"))


def phone(s, st):
    ph = st.get("ph", 0)
    return (rect(6, 1.4, 12, 21.2, 2.4, fill="#1f2937", stroke="#0f172a", stroke_width=0.6) +
            rect(7.2, 3.8, 9.6, 15.2, 0.8, fill="#38bdf8" if ph % 2 else "#2a6df4") +
            circle(12, 20.8, 0.9, fill="#64748b") + rect(10.4, 2.4, 3.2, 0.6, 0.3, fill="#64748b") +
            (S("M19.6 6Q21.4 8 19.6 10M4.4 6Q2.6 8 4.4 10", c="#fde047", w=0.9) if ph % 2 else ""))


def bulb(s, st):
    ph = st.get("ph", 0)
    glow = s.rad([(0, "#fff7ae", 0.9), (1, "#fde047", 0)], 0.5, 0.5, 0.5)
    return ((circle(12, 9.6, 11.4, fill=glow) if ph % 2 else "") +
            P("M12 1.8Q18.6 1.8 18.6 8.6Q18.6 11.6 16 14Q15 15 15 16.6H9Q9 15 8 14Q5.4 11.6 5.4 8.6Q5.4 1.8 12 1.8Z",
              fill="#fde047", stroke="#ca8a04", stroke_width=0.7) +
            S("M10.2 16V11.6L12 10L13.8 11.6V16", c="#ca8a04", w=0.7) +
            rect(8.8, 16.4, 6.4, 4.4, 1, fill="#94a3b8", stroke="#475569", stroke_width=0.5) +
            S("M9 18.2H15", c="#475569", w=0.5) + P("M10.2 20.8H13.8Q13.4 22.6 12 22.6T10.2 20.8Z", fill="#475569") +
            P("M8.6 6Q9.4 3.8 11.6 3.6", stroke="#ffffff", stroke_width=1, stroke_linecap="round"))


def _things():
    return [(fruit_round("#e11d48"), frames_bounce()), (fruit_round("#84cc16"), frames_wobble(12, 22, 6)),
            (cherries, frames_wobble(14, 2.6, 8)), (strawberry, frames_bounce()), (banana, frames_wobble()),
            (watermelon, frames_still()), (orange_fruit, frames_bounce()), (grapes, frames_wobble(13, 1.6, 6)),
            (pizza, frames_still()), (burger, frames_bounce()), (fries, frames_still()), (cake, frames_phase(2, 20)),
            (cupcake, frames_bounce()), (icecream, frames_wobble(12, 23, 6)), (donut, frames_spin(1, 6, 12)),
            (mug(_coffee_body, "#6b3a1e"), frames_phase(2, 30)), (mug(_tea_body, "#fcd34d"), frames_phase(2, 30)),
            (beer, frames_phase(2, 30)), (wine, frames_wobble(12, 21, 6)), (cocktail, frames_still()),
            (lollipop, frames_phase(6, 10)), (cookie, frames_still()), (tulip, frames_wobble(12, 22, 6)),
            (sunflower, frames_spin(12, 3, 14)), (rose, frames_still()), (tree, frames_still()),
            (cactus, frames_still()), (clover, frames_spin(4, 4, 12)), (mushroom, frames_bounce()),
            (maple, frames_wobble(12, 22, 10)), (soccer, frames_bounce()), (basketball, frames_bounce()),
            (dice, frames_phase(4, 14)), (key, frames_wobble(7, 7, 8)), (rocket, frames_phase(2, 8)),
            (bomb, frames_phase(2, 10)), (envelope, frames_bounce()), (phone, frames_phase(2, 20)),
            (bulb, frames_phase(2, 40)), (lambda s, st: face(s, st, "dot", "grin", pal=("#ffffff", "#e2e8f0", "#94a3b8"),
                                                            under="".join(circle(x, y, 2.6, fill="#f97316") for x, y in
                                                                          [(2.4, 7), (2, 11), (21.6, 11), (22, 7),
                                                                           (4.4, 3.6), (19.6, 3.6)]),
                                                            extra=circle(12, 12.6, 1.8, fill="#ef4444")), frames_blink())]


def catalogue():
    """Emoji number -> (draw, frames). 40 is shared by the first two folders."""
    faces, symbols, animals, things = _faces(), _symbols(), _animals(), _things()
    assert (len(faces), len(symbols), len(animals), len(things)) == (40, 39, 40, 40)
    cat = {}
    for n, e in enumerate(faces, 1):
        cat[n] = e
    nums = [n for n in range(41, 81) if n != 72]
    for n, e in zip(nums, symbols):
        cat[n] = e
    for n, e in enumerate(animals, 81):
        cat[n] = e
    for n, e in enumerate(things, 121):
        cat[n] = e
    return cat


FOLDERS = {1: range(1, 41), 2: [n for n in range(40, 81) if n != 72], 3: range(81, 121), 4: range(121, 161)}
