"""Writes every picture as SVG into a work folder, plus manifest.tsv telling
generate.sh how to turn each one into the shipped file.

    python3 draw.py WORKDIR
    python3 draw.py icns OUT.icns TYPE=PNG ...
"""
import os
import struct
import sys

import art_brand
import art_emoji
import art_icons
import art_people
import art_scenes

EMOJI_BACKDROP = "#15203a"


class Out:
    def __init__(self, work):
        self.work = work
        self.rows = []

    def svg(self, name, text):
        p = os.path.join(self.work, "svg", name)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as fh:
            fh.write(text)
        return p

    def row(self, *cols):
        self.rows.append("\t".join(str(c) for c in cols))

    def png(self, dest, text):
        self.row("png", self.svg(dest + ".svg", text), dest)

    def finish(self):
        with open(os.path.join(self.work, "manifest.tsv"), "w") as fh:
            fh.write("\n".join(self.rows) + "\n")


def build(work):
    o = Out(work)

    for i, text, _w, _h in art_people.avatars():
        o.png("web/src/assets/avatars/avatar-%d.png" % i, text)
    o.png("web/public/img/avatar1.png", art_people.default_avatar())

    cat = art_emoji.catalogue()
    for n in sorted(cat):
        draw, frames = cat[n]
        cells = []
        for k, (state, delay) in enumerate(frames):
            cells.append("%s:%d" % (o.svg("emoji/%d/f%d.svg" % (n, k), art_emoji.render(draw, state)), delay))
        for folder, nums in art_emoji.FOLDERS.items():
            if n in nums:
                o.row("gif", "web/public/img/simles/%d/%d.gif" % (folder, n), EMOJI_BACKDROP, *cells)

    for name, glyph, colour in art_icons.PERMS:
        o.png("web/public/img/perm/%s.png" % name, art_icons.perm_badge(glyph, colour))
    for name, glyph, colour in art_icons.ACCOUNT_PERMS:
        o.png("web/public/img/perm/%s.png" % name, art_icons.perm_badge(glyph, colour, 24))
    for name, glyph, colour in art_icons.ADMIN:
        o.png("web/public/img/admneu/%s.png" % name, art_icons.admin_tile(glyph, colour))
    for name, glyph, colour in art_icons.TOOLS:
        o.png("web/public/img/tools/%s.png" % name, art_icons.tool_icon(glyph, colour))
    for name, glyph, size in art_icons.MUTES:
        o.png("web/public/img/mute_icons/%s.png" % name, art_icons.mute_icon(glyph, size))
    for name, text in sorted(art_icons.images().items()):
        o.png("web/public/images/%s" % name, text)
    o.png("web/public/images/cover.png", art_scenes.cover())
    o.row("jpg", o.svg("photo.svg", art_scenes.photo()), "web/public/images/photo.jpg")
    for n, text, flat in art_scenes.backgrounds():
        dest = "web/public/bg/r%d.png" % n
        o.row("png8" if flat else "png", o.svg(dest + ".svg", text), dest)

    o.png("web/src/assets/korvex-logo.png", art_brand.logo(128))
    o.png("web/src/assets/korvex-logo-20.png", art_brand.logo_small(20))
    o.row("text", o.svg("favicon.svg", art_brand.FAVICON), "web/public/favicon.svg")
    o.row("text", o.svg("icons.svg", art_brand.SPRITE), "web/public/icons.svg")
    o.png("src/icons/32x32.png", art_brand.logo(32))
    o.png("src/icons/128x128.png", art_brand.logo(128))
    o.png("src/icons/128x128@2x.png", art_brand.logo(256))
    # Below 32 px the full badge smears, so the small sizes use the simplified cut.
    for size in (16, 24, 32, 48, 64, 128, 256, 512):
        text = art_brand.logo_small(size) if size < 32 else art_brand.logo(size)
        o.row("size", o.svg("logo/%d.svg" % size, text), size)
    o.finish()


def write_icns(out, pairs):
    """icns is a plain chunk list; modern entries simply hold PNG bytes."""
    body = b""
    for pair in pairs:
        kind, png = pair.split("=", 1)
        with open(png, "rb") as fh:
            data = fh.read()
        body += kind.encode("ascii").ljust(4) + struct.pack(">I", len(data) + 8) + data
    with open(out, "wb") as fh:
        fh.write(b"icns" + struct.pack(">I", len(body) + 8) + body)


if __name__ == "__main__":
    if sys.argv[1] == "icns":
        write_icns(sys.argv[2], sys.argv[3:])
    else:
        build(sys.argv[1])
