"""Line glyphs on a 24-unit grid and the badges, tiles and small UI icons built from them."""
import math
from kit import Svg, circle, rect, path, poly, group, star_pts, shade, f, TEXT, RED, PANEL


def S(d, c, w, **kw):
    return path(d, fill="none", stroke=c, stroke_width=w, stroke_linecap="round", stroke_linejoin="round", **kw)


def gear_d(cx=12, cy=12, r1=8.6, r2=6.6, teeth=8, hole=3):
    pts = []
    for k in range(teeth * 4):
        a = math.radians(k * 360.0 / (teeth * 4) - 90 + 360.0 / teeth / 8)
        r = r1 if (k % 4) in (1, 2) else r2
        pts.append("%s %s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    d = "M" + "L".join(pts) + "Z"
    d += "M%s %sA%s %s 0 1 0 %s %sA%s %s 0 1 0 %s %sZ" % (
        f(cx), f(cy - hole), f(hole), f(hole), f(cx), f(cy + hole), f(hole), f(hole), f(cx), f(cy - hole))
    return d


# Each glyph: (c, w) -> svg. Filled areas use c too so they read as one ink.
def g_gear(c, w):
    return path(gear_d(), fill=c, fill_rule="evenodd")


def g_person(c, w):
    return circle(12, 8, 4, fill=c) + path("M4.4 21Q4.8 13.6 12 13.6T19.6 21Z", fill=c)


def g_people(c, w):
    return (circle(9, 8.4, 3.6, fill=c) + path("M2.2 20.6Q2.6 13.6 9 13.6T15.8 20.6Z", fill=c) +
            circle(16.4, 7, 3, fill=c, fill_opacity=0.75) +
            path("M16.8 12.2Q21.8 12.4 22.2 18.6H17.6Q17.4 14.8 15 13.2Z", fill=c, fill_opacity=0.75))


def g_doc(c, w):
    return (S("M6 2.8H14.4L19 7.4V21.2H6Z", c, w) + S("M14.2 3V7.6H18.8", c, w * 0.8) +
            S("M9 11.4H16M9 14.6H16M9 17.8H13.4", c, w * 0.85))


def g_logclock(c, w):
    return (S("M5 2.8H13.4L17.4 6.8V11", c, w) + S("M5 2.8V21.2H11", c, w) + S("M8 8H12.4M8 11.4H11", c, w * 0.85) +
            circle(16.8, 16.6, 5, fill="none", stroke=c, stroke_width=w) + S("M16.8 14V16.8L18.6 18", c, w * 0.85))


def g_flag(c, w):
    return S("M5.6 21.6V3", c, w) + path("M5.6 3.6Q9 1.6 12.2 3.6T19.4 3.8V13Q16 15 12.4 13T5.6 12.8Z", fill=c)


def g_ban(c, w):
    return circle(12, 12, 8.2, fill="none", stroke=c, stroke_width=w * 1.1) + S("M6.2 6.2L17.8 17.8", c, w * 1.1)


def g_banlist(c, w):
    return (S("M3 5.6H14.4M3 10.4H12M3 15.2H8.4", c, w) + circle(16.4, 16.4, 5, fill="none", stroke=c, stroke_width=w) +
            S("M12.9 12.9L19.9 19.9", c, w))


def g_cam(c, w):
    return rect(2.4, 6.4, 13.2, 11.2, 2.6, fill=c) + path("M16.6 10.6L21.6 7.4V16.6L16.6 13.4Z", fill=c)


def g_envelope(c, w):
    return rect(2.6, 5.2, 18.8, 13.6, 2.2, fill="none", stroke=c, stroke_width=w) + S("M3.6 6.6L12 13L20.4 6.6", c, w)


def g_lock(c, w):
    return S("M8 10.6V7.6Q8 3.4 12 3.4T16 7.6V10.6", c, w) + rect(5.2, 10.2, 13.6, 10.4, 2.4, fill=c)


def g_mic(c, w):
    return (rect(8.6, 2.4, 6.8, 11.6, 3.4, fill=c) + S("M5.4 10.6Q5.4 17.4 12 17.4T18.6 10.6", c, w) +
            S("M12 17.6V21.2M8.6 21.4H15.4", c, w))


def g_mic_small(c, w):
    return (rect(9, 2.6, 6, 10.4, 3, fill=c) + S("M6 10.4Q6 16.6 12 16.6T18 10.4", c, w) + S("M12 16.8V20.8", c, w))


def g_mic_off(c, w, gap="#0e1626"):
    return g_mic_small(c, w) + S("M3.6 3.6L20.4 20.4", gap, w * 1.9) + S("M3.6 3.6L20.4 20.4", c, w)


def g_take_mic(c, w):
    return (group(g_mic_small(c, w), transform="translate(-3 0)") +
            S("M15.6 12.4H22M19.4 9.6L22.2 12.4L19.4 15.2", c, w))


def g_crown(c, w):
    return (path("M3.4 17.4L2.4 6.8L7.8 11L12 4L16.2 11L21.6 6.8L20.6 17.4Z", fill=c, stroke=c, stroke_width=w * 0.5,
                 stroke_linejoin="round") + rect(3.4, 18.6, 17.2, 2.6, 1, fill=c))


def g_kick(c, w):
    return (S("M10 3.4H5.2Q3.6 3.4 3.6 5V19Q3.6 20.6 5.2 20.6H10", c, w) + S("M9.6 12H20.6M16.4 7.6L20.8 12L16.4 16.4",
                                                                             c, w))


def g_speaker(c, w):
    return path("M3 9.2H7L12.4 4.4V19.6L7 14.8H3Z", fill=c, stroke=c, stroke_width=w * 0.6, stroke_linejoin="round")


def g_mute(c, w):
    return g_speaker(c, w) + S("M15.6 9L21 14.6M21 9L15.6 14.6", c, w)


def g_volume(c, w):
    return g_speaker(c, w) + S("M15.6 8.6Q17.6 12 15.6 15.4M18.4 5.8Q22.4 12 18.4 18.2", c, w * 0.9)


def g_broadcast(c, w):
    return (circle(12, 10.4, 2.2, fill=c) + S("M12 12.6L8.4 21.4M12 12.6L15.6 21.4M9.4 18.2H14.6", c, w * 0.85) +
            S("M7.8 6.2Q5.6 10.4 7.8 14.6M16.2 6.2Q18.4 10.4 16.2 14.6", c, w * 0.9) +
            S("M4.6 3.4Q1.2 10.4 4.6 17.4M19.4 3.4Q22.8 10.4 19.4 17.4", c, w * 0.9))


def g_chat(c, w):
    return path("M4.6 3.6H19.4Q21.4 3.6 21.4 5.6V14.4Q21.4 16.4 19.4 16.4H10L5.4 20.4V16.4H4.6Q2.6 16.4 2.6 14.4V5.6"
                "Q2.6 3.6 4.6 3.6Z", fill="none", stroke=c, stroke_width=w, stroke_linejoin="round")


def g_clear_chat(c, w):
    return g_chat(c, w) + S("M9 7.2L15 12.8M15 7.2L9 12.8", c, w)


def g_text(c, w):
    return S("M4 5.6H20M4 10.4H20M4 15.2H14.4", c, w) + S("M4 20H9.6", c, w)


def g_dm(c, w):
    return g_chat(c, w) + S("M7.6 8.4H16.4M7.6 11.6H13.6", c, w * 0.85)


def g_hammer(c, w):
    return (rect(3, 5.4, 10, 5.2, 1.2, fill=c, transform="rotate(-45 8 8)") +
            S("M9.6 9.6L19.6 19.6", c, w * 1.3) + S("M3 21H11", c, w))


def g_rooms(c, w):
    return (rect(2.8, 2.8, 8, 8, 2, fill=c) + rect(13.2, 2.8, 8, 8, 2, fill="none", stroke=c, stroke_width=w) +
            rect(2.8, 13.2, 8, 8, 2, fill="none", stroke=c, stroke_width=w) +
            rect(13.2, 13.2, 8, 8, 2, fill=c))


def g_idcard(c, w):
    return (rect(2.4, 4.4, 19.2, 15.2, 2.4, fill="none", stroke=c, stroke_width=w) + circle(8.4, 10.4, 2.4, fill=c) +
            path("M4.6 16.6Q5 13.6 8.4 13.6T12.2 16.6Z", fill=c) + S("M14.4 9.6H18.6M14.4 13H18.6", c, w * 0.85))


def g_chart(c, w):
    return (S("M3.4 3.4V20.6H20.6", c, w) + rect(6.4, 12, 3, 6, 0.6, fill=c) + rect(11.2, 8, 3, 10, 0.6, fill=c) +
            rect(16, 5, 3, 13, 0.6, fill=c))


def g_smile(c, w):
    return (circle(12, 12, 8.8, fill="none", stroke=c, stroke_width=w) + circle(9, 10, 1.3, fill=c) +
            circle(15, 10, 1.3, fill=c) + S("M8 14Q12 18 16 14", c, w))


def g_gallery(c, w):
    return (rect(2.6, 4, 18.8, 16, 2.6, fill="none", stroke=c, stroke_width=w) + circle(16, 9, 1.9, fill=c) +
            path("M3.6 18.4L9 12.2L13 16.4L15.4 14L20.4 18.6V18.8H3.6Z", fill=c, stroke=c, stroke_width=w * 0.5,
                 stroke_linejoin="round"))


def g_shield_check(c, w):
    return (path("M12 2.4L20 5.4V11.4Q20 18 12 21.6Q4 18 4 11.4V5.4Z", fill=c) +
            S("M8.2 12L11 14.8L16 9.2", "#ffffff", w * 1.1))


def g_star(c, w):
    return poly(star_pts(12, 12.6, 9.6, 4.2), fill=c, stroke=c, stroke_width=w * 0.4, stroke_linejoin="round")


def g_phone(c, w):
    return path("M6.6 3.2L9.4 3L11 7.6L9 9.2Q10.6 12.8 14.8 15L16.4 13L21 14.6L20.8 17.4Q20.4 20.6 17.2 20.6"
                "Q10.6 20.2 6.2 15.8Q3.6 12.8 3.4 6.8Q3.4 3.6 6.6 3.2Z", fill=c, stroke=shade(c, -0.3) if c.startswith("#")
                else c, stroke_width=w * 0.35, stroke_linejoin="round")


def g_hand(c, w):
    return path("M7 13.8V6.4Q7 5 8.3 5T9.6 6.4V11.4V4Q9.6 2.6 10.9 2.6T12.2 4V11.4V4.6Q12.2 3.2 13.5 3.2T14.8 4.6V11.8"
                "V7.4Q14.8 6 16.1 6T17.4 7.4V15Q17.4 21.4 12 21.4Q8.6 21.4 6.8 18.6L3.8 13.6Q3.2 12.2 4.4 11.8"
                "Q5.4 11.4 6.2 12.6Z", fill=c, stroke=shade(c, -0.35) if c.startswith("#") else c,
                stroke_width=w * 0.5, stroke_linejoin="round")


def g_unban(c, w):
    return circle(12, 12, 8.2, fill="none", stroke=c, stroke_width=w * 1.1) + S("M8 12.4L10.9 15.2L16.2 9", c, w * 1.1)


def g_clear_text(c, w):
    return S("M3.6 5.6H20.4M3.6 10.4H20.4M3.6 15.2H11", c, w) + S("M14.6 14.2L20.2 19.8M20.2 14.2L14.6 19.8", c, w)


def g_sort_mic(c, w):
    return (group(g_mic_small(c, w), transform="translate(-3.4 0)") + S("M18.8 3.4V20.6", c, w * 0.85) +
            S("M16.4 6L18.8 3.4L21.2 6M16.4 18L18.8 20.6L21.2 18", c, w * 0.85))


def g_shield(c, w):
    return path("M12 2.4L20 5.4V11.4Q20 18 12 21.6Q4 18 4 11.4V5.4Z", fill="none", stroke=c, stroke_width=w,
                stroke_linejoin="round")


def g_admin(c, w):
    return g_shield(c, w) + circle(12, 10, 2.4, fill=c) + path("M8 16.6Q8.4 13.4 12 13.4T16 16.6Z", fill=c)


def g_superadmin(c, w):
    return g_shield(c, w) + poly(star_pts(12, 12.2, 5, 2.2), fill=c)


def g_crown_heart(c, w):
    return (group(g_crown(c, w), transform="translate(12 4) scale(0.62) translate(-12 -4)") +
            path("M12 21L7.2 16.4Q5.4 14.4 7 12.8T10.6 12.8L12 14.2L13.4 12.8Q15 11.2 16.8 12.8T16.8 16.4Z", fill=c))


GLYPHS = {
    "gear": g_gear, "person": g_person, "people": g_people, "doc": g_doc, "logclock": g_logclock, "flag": g_flag,
    "ban": g_ban, "banlist": g_banlist, "cam": g_cam, "envelope": g_envelope, "lock": g_lock, "mic": g_mic,
    "mic_off": g_mic_off, "take_mic": g_take_mic, "crown": g_crown, "kick": g_kick, "mute": g_mute,
    "volume": g_volume, "speaker": g_speaker, "broadcast": g_broadcast, "chat": g_chat, "clear_chat": g_clear_chat,
    "text": g_text, "dm": g_dm, "hammer": g_hammer, "rooms": g_rooms, "idcard": g_idcard, "chart": g_chart,
    "smile": g_smile, "gallery": g_gallery, "shield_check": g_shield_check, "star": g_star, "hand": g_hand,
    "phone": g_phone, "unban": g_unban, "clear_text": g_clear_text, "sort_mic": g_sort_mic, "admin": g_admin,
    "superadmin": g_superadmin, "crown_heart": g_crown_heart,
}


def _place(inner, scale):
    return group(inner, transform="translate(12 12) scale(%s) translate(-12 -12)" % f(scale))


# ---------------------------------------------------------------- permission badges: glyph on a coloured square

PERMS = [
    ("kick", "kick", "#f97316"), ("ban", "ban", "#e5484d"), ("mute", "mute", "#eab308"),
    ("broadcast", "broadcast", "#8b5cf6"), ("clear_chat", "clear_chat", "#14b8a6"), ("settings", "gear", "#64748b"),
    ("accounts", "people", "#2a6df4"), ("logs", "doc", "#0ea5e9"), ("reports", "flag", "#f43f5e"),
    ("banlist", "banlist", "#b91c1c"), ("webcam", "cam", "#22a35a"), ("private", "envelope", "#ec4899"),
    ("stop_mic", "mic_off", "#dc2626"), ("take_mic", "take_mic", "#16a34a"), ("masters", "crown", "#d99a06"),
]


# The accounts table's badges, one per permission, 24 px, coloured by the badge's theme (red, amber, green, blue,
# pink); kick, ban and mute are the badges above.
ACCOUNT_PERMS = [
    ("unban", "unban", "#16a34a"), ("clear_text", "clear_text", "#d97706"), ("sort_mic", "sort_mic", "#2563eb"),
    ("public_message", "broadcast", "#2563eb"), ("log_history", "logclock", "#2563eb"),
    ("admins_report", "chart", "#16a34a"), ("room_setting", "gear", "#2563eb"), ("members", "people", "#db2777"),
    ("admin", "admin", "#2563eb"), ("superadmin", "superadmin", "#16a34a"), ("master", "crown", "#dc2626"),
    ("masterGirl", "crown_heart", "#db2777"),
]


def perm_badge(glyph, colour, size=20):
    s = Svg(size, size, 24, 24)
    g = s.lin([(0, shade(colour, 0.22)), (1, shade(colour, -0.18))])
    s.add(rect(0.6, 0.6, 22.8, 22.8, 6, fill=g, stroke=shade(colour, -0.4), stroke_width=1.2))
    s.add(rect(1.6, 1.6, 20.8, 10, 5, fill="#ffffff", fill_opacity=0.12))
    ink = GLYPHS[glyph]("#ffffff", 2.6, colour) if glyph == "mic_off" else GLYPHS[glyph]("#ffffff", 2.6)
    s.add(_place(ink, 0.7))
    return s.text()


# ---------------------------------------------------------------- admin tool tiles

ADMIN = [("settings", "gear", "#94a3b8"), ("accounts", "idcard", "#5b8fff"), ("logs", "logclock", "#38bdf8"),
         ("bans", "hammer", "#f87171"), ("reports", "chart", "#fbbf24"), ("rooms", "rooms", "#34d399"),
         ("users", "people", "#c084fc")]


def admin_tile(glyph, colour, size=32):
    s = Svg(size, size, 32, 32)
    g = s.lin([(0, "#1d2a4a"), (1, PANEL)])
    s.add(rect(0.5, 0.5, 31, 31, 7, fill=g, stroke="#2c3d66", stroke_width=1))
    s.add(rect(4, 27.6, 24, 1.6, 0.8, fill=colour, fill_opacity=0.55))
    s.add(group(GLYPHS[glyph](colour, 2), transform="translate(16 15) scale(0.8) translate(-12 -12)"))
    return s.text()


# ---------------------------------------------------------------- staff tool bar: coloured glyph on the bar's light face

TOOLS = [("settings", "gear", "#475569"), ("user-info", "idcard", "#2563eb"), ("kick", "kick", "#ea580c"),
         ("ban", "ban", "#dc2626"), ("clear", "clear_chat", "#0d9488"), ("broadcast", "broadcast", "#7c3aed"),
         ("call", "phone", "#16a34a")]


def tool_icon(glyph, colour, size=22):
    s = Svg(size, size, 24, 24)
    # A white halo keeps the glyph readable on the bar's grey gradient and when the disabled look greys it.
    s.add(_place(GLYPHS[glyph]("#ffffff", 4.2), 0.9))
    s.add(_place(GLYPHS[glyph](colour, 2.3), 0.9))
    return s.text()


# ---------------------------------------------------------------- "muted" markers: light glyph, red strike

MUTES = [("text", "text", 18), ("dm", "dm", 18), ("voice_mute", "volume", 18), ("cam", "cam", 18), ("mic", "mic", 18)]


def mute_icon(glyph, size=18):
    s = Svg(size, size, 24, 24)
    s.add(_place(GLYPHS[glyph](TEXT, 2.3), 0.94))
    # The dark rim keeps the strike readable where it crosses the light glyph.
    s.add(S("M2.6 2.6L21.4 21.4", "#0e1626", 4.2))
    s.add(S("M2.6 2.6L21.4 21.4", RED, 2.4))
    return s.text()


# ---------------------------------------------------------------- loose UI icons

def ui_icon(size, draw):
    s = Svg(size, size, 24, 24)
    s.add(draw(s))
    return s.text()


def _hand(s):
    g = s.lin([(0, "#ffdd6e"), (1, "#f5a817")], 0, 0, 1, 1)
    return _place(g_hand(g, 1.6).replace('stroke="url', 'stroke="#b7791f" data-x="url'), 1.05)


def _talk(s):
    g = s.lin([(0, "#5eead4"), (1, "#16a34a")])
    return (circle(12, 12, 11.4, fill="#13351f", stroke="#2fbf71", stroke_width=1) +
            _place(g_mic("#ffffff", 2.2), 0.74))


def _camera(s):
    return _place(g_cam(TEXT, 2), 0.95)


def _camera2(s):
    g = s.lin([(0, "#4ade80"), (1, "#16a34a")])
    return (rect(0.6, 0.6, 22.8, 22.8, 6, fill=g, stroke="#166534", stroke_width=1) +
            _place(g_cam("#ffffff", 2), 0.72) + circle(7.6, 12, 1.6, fill="#e5484d"))


def _emoji_picker(s):
    return _place(g_smile("#f5b82e", 2.2), 1.0)


def _gallery(s):
    return _place(g_gallery(TEXT, 2.1), 0.98)


def _mute_icon(s):
    return _place(g_mute("#f87171", 2.3), 0.98)


def _record(s):
    g = s.rad([(0, "#ff8a8a"), (1, "#dc2626")], 0.4, 0.35, 0.7)
    return circle(12, 12, 10.6, fill="none", stroke="#f87171", stroke_width=1.8) + circle(12, 12, 6.4, fill=g)


def _trusted(s):
    g = s.lin([(0, "#4ade80"), (1, "#15803d")])
    return (path("M12 1.6L21 4.8V11.2Q21 18.6 12 22.6Q3 18.6 3 11.2V4.8Z", fill=g, stroke="#14532d", stroke_width=1) +
            S("M7.6 12L10.8 15.2L16.6 8.8", "#ffffff", 2.4))


def crown_icon(size, light, mid, dark, gem):
    s = Svg(size, size, 24, 24)
    g = s.lin([(0, light), (1, mid)])
    s.add(path("M3.4 18L2 7L7.6 11.4L12 3.6L16.4 11.4L22 7L20.6 18Z", fill=g, stroke=dark, stroke_width=0.9,
               stroke_linejoin="round"))
    s.add(rect(3.2, 17.4, 17.6, 3.6, 1.2, fill=mid, stroke=dark, stroke_width=0.9))
    s.add(circle(2, 6.8, 1.4, fill=light, stroke=dark, stroke_width=0.6))
    s.add(circle(12, 3.4, 1.5, fill=light, stroke=dark, stroke_width=0.6))
    s.add(circle(22, 6.8, 1.4, fill=light, stroke=dark, stroke_width=0.6))
    s.add(circle(12, 14.2, 1.8, fill=gem) + circle(7.2, 15, 1.1, fill=gem, fill_opacity=0.8) +
          circle(16.8, 15, 1.1, fill=gem, fill_opacity=0.8))
    return s.text()


def images():
    """file name -> svg for web/public/images (pictures other than photo and cover)."""
    return {
        "hand.png": ui_icon(20, _hand),
        "talk-icon.png": ui_icon(20, _talk),
        "camera-icon.png": ui_icon(20, _camera),
        "camera-icon2.png": ui_icon(20, _camera2),
        "crown.png": crown_icon(28, "#fff07a", "#f5b000", "#a86400", "#e11d48"),
        "crown1.png": crown_icon(28, "#f1f5f9", "#94a3b8", "#475569", "#2a6df4"),
        "emoji-picker.png": ui_icon(20, _emoji_picker),
        "gallery.png": ui_icon(20, _gallery),
        "mute-icon.png": ui_icon(20, _mute_icon),
        "record.png": ui_icon(20, _record),
        "trusted.png": ui_icon(20, _trusted),
    }
