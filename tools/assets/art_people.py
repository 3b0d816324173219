"""Friendly person and character avatars, designed on a 24-unit grid."""
from kit import Svg, circle, ellipse, rect, path, group, shade, f

BGS = ["#2a6df4", "#14b8a6", "#8b5cf6", "#f97316", "#ec4899", "#22a35a", "#0ea5e9",
       "#e5484d", "#eab308", "#6366f1", "#0d9488", "#a855f7", "#64748b"]
SKINS = ["#f6d2b8", "#eab48e", "#c98d62", "#9a6440", "#6b4329", "#ffe0c4"]
HAIRS = ["#2b1b12", "#6b3e1f", "#c98a3c", "#e8c26a", "#1f2937", "#b5472f", "#d9d9e3", "#7c3aed"]
SHIRTS = ["#e8eefc", "#1e293b", "#f5b82e", "#2fbf71", "#ef4444", "#38bdf8", "#f472b6",
          "#a3e635", "#fb923c", "#c084fc", "#334155"]
STYLES = ["short", "long", "bun", "spiky", "bald", "cap", "beanie", "curly", "side", "pony", "bob", "mohawk"]
CHARS = ["robot", "cat", "alien", "bear", "fox", "panda", "ghost", "frog"]

INK = "#2a1a12"


def _hair_back(style, c):
    if style == "long":
        return path("M6.6 10.5C6.3 5.6 8.8 4.3 12 4.3S17.7 5.6 17.4 10.5V17.5H6.6Z", fill=c)
    if style == "bob":
        return path("M6.7 11C6.4 6 8.8 4.4 12 4.4S17.6 6 17.3 11L17.6 14.6H6.4Z", fill=c)
    if style == "pony":
        return path("M16.2 7.5C18.6 8 19.4 11 18.6 14.4C18 12.2 17.3 10.8 16 10Z", fill=c)
    if style == "bun":
        return circle(12, 4.1, 2.3, fill=c)
    return ""


def _hair_front(style, c, accent):
    dark = shade(c, -0.25)
    if style in ("short", "pony", "bun"):
        return path("M7.1 10.2C6.9 6.2 9 4.6 12 4.6S17.1 6.2 16.9 10.2C15.6 8.2 14.1 7.5 12 7.5S8.4 8.2 7.1 10.2Z", fill=c)
    if style == "long":
        return path("M7.2 10C7.1 6.4 9.1 5 12 5S16.9 6.4 16.8 10C15 7.6 13.6 7.6 12.2 6.9C11 8 9 8.5 7.2 10Z", fill=c)
    if style == "bob":
        return path("M7 10.6C6.9 6.5 9 5 12 5S17.1 6.5 17 10.6C15.3 8.6 12 8.4 11 7.3C10 8.4 8.5 9 7 10.6Z", fill=c)
    if style == "spiky":
        return path("M7 10L6.8 6.6L8.6 7.2L9 4.4L10.8 6L12.2 3.6L13.4 5.9L15.4 4.3L15.4 7L17.3 6.4L17 10"
                    "C15.4 8.3 14 7.8 12 7.8S8.6 8.3 7 10Z", fill=c)
    if style == "bald":
        return path("M8.6 6.6C9.6 5.8 10.6 5.5 11.4 5.5", stroke="#ffffff", stroke_opacity=0.35,
                    stroke_width=0.8, stroke_linecap="round", fill="none")
    if style == "cap":
        return (path("M7 9.6C7 5.8 9.2 4.4 12 4.4S17 5.8 17 9.6Z", fill=accent) +
                path("M12 9.3H19.4C19.4 10.4 18.6 10.6 17.6 10.6H12Z", fill=shade(accent, -0.3)) +
                circle(12, 4.7, 0.7, fill=shade(accent, 0.4)))
    if style == "beanie":
        return (path("M6.9 9.4C6.9 5.5 9.2 4.2 12 4.2S17.1 5.5 17.1 9.4Z", fill=accent) +
                rect(6.7, 8.2, 10.6, 2, 1, fill=shade(accent, -0.25)) +
                circle(12, 3.6, 1.4, fill=shade(accent, 0.45)))
    if style == "curly":
        out = ""
        for x, y in [(7.6, 8.6), (8.2, 6.4), (9.9, 5.0), (12, 4.5), (14.1, 5.0), (15.8, 6.4), (16.4, 8.6)]:
            out += circle(x, y, 1.9, fill=c)
        return out + path("M8 8.4C9.5 7.4 14.5 7.4 16 8.4", stroke=dark, stroke_width=0.6, fill="none")
    if style == "side":
        return path("M7 10.4C6.8 6.2 9 4.6 12 4.6S17.2 6.2 17 10C15.4 7.2 11 8 9.4 6.8C9 8.4 8 9.6 7 10.4Z", fill=c)
    if style == "mohawk":
        return path("M10.6 8L10.8 3.2C11.4 2.6 12.6 2.6 13.2 3.2L13.4 8Z", fill=c)
    return ""


def _face(skin, idx):
    out = [circle(12, 10.2, 4.9, fill=skin),
           circle(7.2, 10.6, 1, fill=skin), circle(16.8, 10.6, 1, fill=skin)]
    out.append(circle(10.2, 10.4, 0.62, fill=INK))
    out.append(circle(13.8, 10.4, 0.62, fill=INK))
    if idx % 3 == 0:
        out.append(path("M10.4 12.6Q12 14 13.6 12.6", stroke=INK, stroke_width=0.7, stroke_linecap="round", fill="none"))
    elif idx % 3 == 1:
        out.append(path("M10.3 12.5Q12 14.4 13.7 12.5Z", fill="#7a2e2e"))
    else:
        out.append(path("M10.8 12.8Q12 13.6 13.2 12.8", stroke=INK, stroke_width=0.7, stroke_linecap="round", fill="none"))
    if idx % 4 == 1:
        out.append(circle(9.1, 12, 0.8, fill="#f87171", fill_opacity=0.35))
        out.append(circle(14.9, 12, 0.8, fill="#f87171", fill_opacity=0.35))
    return "".join(out)


def _person(s, i):
    bg = BGS[(i * 5) % len(BGS)]
    skin = SKINS[(i * 7 + i // 6) % len(SKINS)]
    hair = HAIRS[(i * 3 + i // 8) % len(HAIRS)]
    shirt = SHIRTS[(i * 4 + 1) % len(SHIRTS)]
    if shirt.lower() == bg.lower():
        shirt = SHIRTS[(i * 4 + 2) % len(SHIRTS)]
    style = STYLES[(i * 5 + i // 12) % len(STYLES)]
    accent = SHIRTS[(i * 4 + 5) % len(SHIRTS)]
    out = [_hair_back(style, hair),
           path("M3.4 24C3.6 18.8 7 16.4 12 16.4S20.4 18.8 20.6 24Z", fill=shirt),
           path("M10 16.6L12 19L14 16.6", stroke=shade(shirt, -0.3), stroke_width=0.8, fill="none",
                stroke_linejoin="round"),
           rect(10.6, 13.8, 2.8, 3, 1, fill=shade(skin, -0.12)),
           _face(skin, i),
           _hair_front(style, hair, accent)]
    if i % 5 == 2:
        g = "#0f172a"
        out.append(circle(10.1, 10.4, 1.5, fill="#ffffff", fill_opacity=0.15, stroke=g, stroke_width=0.6))
        out.append(circle(13.9, 10.4, 1.5, fill="#ffffff", fill_opacity=0.15, stroke=g, stroke_width=0.6))
        out.append(path("M11.6 10.3H12.4", stroke=g, stroke_width=0.6))
    if i % 9 == 4 and style not in ("long", "bob", "pony", "bun"):
        out.append(path("M7.4 11C7.6 14.8 9.6 15.6 12 15.6S16.4 14.8 16.6 11C15.6 12.8 14.6 12.4 12 12.4"
                        "S8.4 12.8 7.4 11Z", fill=hair))
        out.append(path("M10.6 13.4Q12 14.2 13.4 13.4", stroke="#f8fafc", stroke_width=0.5, fill="none"))
    return bg, "".join(out)


def _character(s, kind):
    if kind == "robot":
        body = ("#94a3b8", "#cbd5e1")
        return "#0ea5e9", "".join([
            path("M4 24C4.4 19.6 7.4 17.6 12 17.6S19.6 19.6 20 24Z", fill=body[0]),
            line_(12, 3.6, 12, 5.6, "#cbd5e1", 0.9), circle(12, 3.2, 1, fill="#f43f5e"),
            rect(6.2, 5.6, 11.6, 10.4, 3, fill=body[1]),
            rect(7.6, 7.6, 8.8, 4.6, 2.2, fill="#0f172a"),
            circle(10, 9.9, 1.1, fill="#22d3ee"), circle(14, 9.9, 1.1, fill="#22d3ee"),
            rect(9.6, 13.3, 4.8, 1.1, 0.5, fill="#64748b"),
            rect(4.8, 9, 1.4, 3.2, 0.6, fill=body[0]), rect(17.8, 9, 1.4, 3.2, 0.6, fill=body[0])])
    if kind == "cat":
        fur = "#f59e0b"
        return "#6366f1", "".join([
            path("M4 24C4.4 19.4 7.4 17.2 12 17.2S19.6 19.4 20 24Z", fill=shade(fur, -0.15)),
            path("M6.2 9L6.6 2.8L10.4 5.6Z", fill=fur), path("M17.8 9L17.4 2.8L13.6 5.6Z", fill=fur),
            path("M7.2 7.6L7.4 4.4L9.2 5.8Z", fill="#fda4af"), path("M16.8 7.6L16.6 4.4L14.8 5.8Z", fill="#fda4af"),
            ellipse(12, 10.4, 6.2, 5.6, fill=fur),
            path("M9.6 6.2L10.2 7.8M12 5.6V7.4M14.4 6.2L13.8 7.8", stroke=shade(fur, -0.3), stroke_width=0.7,
                 stroke_linecap="round"),
            ellipse(9.6, 10, 0.9, 1.2, fill=INK), ellipse(14.4, 10, 0.9, 1.2, fill=INK),
            path("M11.3 12L12 12.7L12.7 12Z", fill="#be185d"),
            path("M12 12.7Q11 13.8 10.2 13.2M12 12.7Q13 13.8 13.8 13.2", stroke=INK, stroke_width=0.5, fill="none"),
            path("M5 11.6H8.4M5.2 13L8.4 12.4M19 11.6H15.6M18.8 13L15.6 12.4", stroke="#ffffff",
                 stroke_opacity=0.7, stroke_width=0.4)])
    if kind == "alien":
        g = "#4ade80"
        return "#7c3aed", "".join([
            path("M4 24C4.4 19.6 7.4 17.6 12 17.6S19.6 19.6 20 24Z", fill="#334155"),
            path("M12 3.6C16.6 3.6 18.4 6.6 18 9.8C17.6 13.6 14.4 16.6 12 16.6S6.4 13.6 6 9.8C5.6 6.6 7.4 3.6 12 3.6Z",
                 fill=g),
            path("M7.4 9.4C8.6 8.6 10.4 9 10.8 10.8C9.4 11.6 7.8 11.2 7.4 9.4Z", fill="#0f172a"),
            path("M16.6 9.4C15.4 8.6 13.6 9 13.2 10.8C14.6 11.6 16.2 11.2 16.6 9.4Z", fill="#0f172a"),
            circle(8.7, 9.7, 0.4, fill="#ffffff"), circle(15.3, 9.7, 0.4, fill="#ffffff"),
            path("M10.8 13.6Q12 14.4 13.2 13.6", stroke="#166534", stroke_width=0.6, fill="none",
                 stroke_linecap="round")])
    if kind == "bear":
        fur = "#92400e"
        return "#0d9488", "".join([
            path("M4 24C4.4 19.4 7.4 17.2 12 17.2S19.6 19.4 20 24Z", fill=shade(fur, -0.2)),
            circle(7, 5.4, 2.4, fill=fur), circle(17, 5.4, 2.4, fill=fur),
            circle(7, 5.4, 1.2, fill="#d6a274"), circle(17, 5.4, 1.2, fill="#d6a274"),
            circle(12, 10.4, 6, fill=fur), ellipse(12, 12.6, 2.8, 2.2, fill="#d6a274"),
            circle(9.6, 9.4, 0.8, fill=INK), circle(14.4, 9.4, 0.8, fill=INK),
            ellipse(12, 11.6, 1.1, 0.8, fill=INK),
            path("M12 12.4V13.4M11 13.6Q12 14.2 13 13.6", stroke=INK, stroke_width=0.5, fill="none")])
    if kind == "fox":
        fur = "#f97316"
        return "#1e3a8a", "".join([
            path("M4 24C4.4 19.4 7.4 17.2 12 17.2S19.6 19.4 20 24Z", fill="#fdba74"),
            path("M5.6 9.6L5.4 2.6L10 5.8Z", fill=fur), path("M18.4 9.6L18.6 2.6L14 5.8Z", fill=fur),
            path("M6.6 7.6L6.6 4.6L8.6 6Z", fill="#1f2937"), path("M17.4 7.6L17.4 4.6L15.4 6Z", fill="#1f2937"),
            path("M5.4 9C5.4 6.4 8.2 5 12 5S18.6 6.4 18.6 9C18.6 12 15 16 12 16.4C9 16 5.4 12 5.4 9Z", fill=fur),
            path("M5.6 10.4C7.6 11 10 12.6 12 16.4C14 12.6 16.4 11 18.4 10.4C17.6 13.4 14.6 16.2 12 16.4"
                 "C9.4 16.2 6.4 13.4 5.6 10.4Z", fill="#fff7ed"),
            ellipse(9.5, 9.8, 0.8, 1, fill=INK), ellipse(14.5, 9.8, 0.8, 1, fill=INK),
            ellipse(12, 15.2, 0.9, 0.7, fill=INK)])
    if kind == "panda":
        return "#22a35a", "".join([
            path("M4 24C4.4 19.4 7.4 17.2 12 17.2S19.6 19.4 20 24Z", fill="#1f2937"),
            circle(7.2, 5.4, 2.2, fill="#1f2937"), circle(16.8, 5.4, 2.2, fill="#1f2937"),
            circle(12, 10.4, 6, fill="#f8fafc"),
            ellipse(9.4, 9.8, 1.7, 2.1, fill="#1f2937", transform="rotate(25 9.4 9.8)"),
            ellipse(14.6, 9.8, 1.7, 2.1, fill="#1f2937", transform="rotate(-25 14.6 9.8)"),
            circle(9.6, 9.6, 0.55, fill="#ffffff"), circle(14.4, 9.6, 0.55, fill="#ffffff"),
            ellipse(12, 12.4, 1, 0.7, fill="#1f2937"),
            path("M11 13.6Q12 14.3 13 13.6", stroke="#1f2937", stroke_width=0.5, fill="none")])
    if kind == "ghost":
        return "#334155", "".join([
            path("M5.6 22V10.6C5.6 6.4 8.4 3.8 12 3.8S18.4 6.4 18.4 10.6V22L16.3 20.2L14.2 22L12 20.2L9.8 22"
                 "L7.7 20.2Z", fill="#f1f5f9"),
            ellipse(9.8, 10.4, 1.1, 1.6, fill="#1e293b"), ellipse(14.2, 10.4, 1.1, 1.6, fill="#1e293b"),
            ellipse(12, 14.4, 1.2, 1.4, fill="#1e293b"),
            circle(8.2, 12.6, 0.8, fill="#f9a8d4", fill_opacity=0.6),
            circle(15.8, 12.6, 0.8, fill="#f9a8d4", fill_opacity=0.6)])
    if kind == "frog":
        g = "#22c55e"
        return "#f5b82e", "".join([
            path("M4 24C4.4 19.4 7.4 17.2 12 17.2S19.6 19.4 20 24Z", fill=shade(g, -0.25)),
            circle(8.4, 6.6, 2.8, fill=g), circle(15.6, 6.6, 2.8, fill=g),
            ellipse(12, 11.6, 7, 5, fill=g),
            circle(8.4, 6.6, 1.7, fill="#ffffff"), circle(15.6, 6.6, 1.7, fill="#ffffff"),
            circle(8.6, 6.8, 0.9, fill=INK), circle(15.4, 6.8, 0.9, fill=INK),
            path("M7.4 12.2Q12 16 16.6 12.2", stroke="#14532d", stroke_width=0.8, fill="none", stroke_linecap="round"),
            circle(7.2, 13.2, 0.8, fill="#f472b6", fill_opacity=0.5),
            circle(16.8, 13.2, 0.8, fill="#f472b6", fill_opacity=0.5)])
    raise ValueError(kind)


def line_(x1, y1, x2, y2, c, w):
    return path("M%s %sL%s %s" % (f(x1), f(y1), f(x2), f(y2)), stroke=c, stroke_width=w, stroke_linecap="round")


def avatar(i, w, h, ring=None, generic=False):
    s = Svg(w, h, w * 24.0 / h, 24)
    dx = (w * 24.0 / h - 24) / 2
    if generic:
        bg, inner = "#334766", "".join([
            circle(12, 9.6, 4.4, fill="#b9c6e4"),
            path("M4 24C4.4 18.8 7.6 16 12 16S19.6 18.8 20 24Z", fill="#b9c6e4")])
    elif i % 8 == 7:
        bg, inner = _character(s, CHARS[(i // 8) % len(CHARS)])
    else:
        bg, inner = _person(s, i)
    fill = s.rad([(0, shade(bg, 0.25)), (1, shade(bg, -0.2))], 0.35, 0.3, 0.8)
    cp = s.clip(circle(12, 12, 11.6))
    layers = [circle(12, 12, 11.6, fill=fill), group(inner, clip_path=cp)]
    if ring:
        layers.append(circle(12, 12, 11.1, fill="none", stroke=ring, stroke_width=1))
    else:
        layers.append(circle(12, 12, 11.3, fill="none", stroke="#ffffff", stroke_opacity=0.18, stroke_width=0.6))
    s.add(group(layers, transform="translate(%s 0)" % f(dx) if dx else None))
    return s.text()


RINGS = ["#f5b82e", "#e8eefc", "#38bdf8", "#f472b6"]


def avatars():
    """(index, svg, width, height) for the whole set."""
    out = []
    for i in range(66):
        if i <= 52:
            out.append((i, avatar(i, 24, 24), 24, 24))
        elif i <= 64:
            out.append((i, avatar(i, 28, 28, ring=RINGS[i % len(RINGS)]), 28, 28))
        else:
            out.append((i, avatar(i, 23, 24), 23, 24))
    return out


def default_avatar():
    return avatar(0, 24, 24, generic=True)
