"""The Korvex badge: dark rounded square, a bold K, and sound waves leaving it."""
from kit import Svg, rect, path, BLUE, BLUE_LIGHT, TEXT


def logo(size=128):
    s = Svg(size, size, 128, 128)
    bg = s.lin([(0, "#22345e"), (1, "#0e1626")])
    arm = s.lin([(0, "#7aa5ff"), (1, BLUE)], 0, 0, 1, 1)
    shine = s.lin([(0, "#ffffff", 0.10), (1, "#ffffff", 0)])
    s.add(rect(6, 6, 116, 116, 28, fill=bg))
    s.add(rect(6, 6, 116, 58, 28, fill=shine))
    s.add(rect(7.5, 7.5, 113, 113, 26.5, fill="none", stroke=BLUE, stroke_opacity=0.6, stroke_width=3))
    s.add(path("M38 34V94", stroke=TEXT, stroke_width=15, stroke_linecap="round", fill="none"))
    s.add(path("M72 34L45 64L72 94", stroke=arm, stroke_width=15, stroke_linecap="round",
               stroke_linejoin="round", fill="none"))
    s.add(path("M86 52A14 14 0 0 1 86 76", stroke=BLUE_LIGHT, stroke_width=6.5, stroke_linecap="round", fill="none"))
    s.add(path("M97 42A27 27 0 0 1 97 86", stroke=BLUE, stroke_width=6.5, stroke_linecap="round", fill="none",
               stroke_opacity=0.85))
    return s.text()


def logo_small(size=20):
    """At 20 px the outer wave and the rim turn to mush, so draw a sturdier cut."""
    s = Svg(size, size, 20, 20)
    bg = s.lin([(0, "#22345e"), (1, "#0e1626")])
    s.add(rect(0.5, 0.5, 19, 19, 4.5, fill=bg, stroke=BLUE, stroke_width=1))
    s.add(path("M6 5V15", stroke=TEXT, stroke_width=2.6, stroke_linecap="round", fill="none"))
    s.add(path("M11.5 5L7.3 10L11.5 15", stroke=BLUE_LIGHT, stroke_width=2.6, stroke_linecap="round",
               stroke_linejoin="round", fill="none"))
    s.add(path("M14 7.6A3.2 3.2 0 0 1 14 12.4", stroke=BLUE_LIGHT, stroke_width=1.6, stroke_linecap="round",
               fill="none"))
    return s.text()


FAVICON = """<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
  <defs>
    <linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#22345e"/>
      <stop offset="1" stop-color="#0e1626"/>
    </linearGradient>
    <linearGradient id="arm" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#7aa5ff"/>
      <stop offset="1" stop-color="#2a6df4"/>
    </linearGradient>
  </defs>
  <rect x="6" y="6" width="116" height="116" rx="28" fill="url(#bg)"/>
  <rect x="7.5" y="7.5" width="113" height="113" rx="26.5" fill="none" stroke="#2a6df4" stroke-opacity=".6" stroke-width="3"/>
  <path d="M38 34V94" fill="none" stroke="#e8eefc" stroke-width="15" stroke-linecap="round"/>
  <path d="M72 34L45 64L72 94" fill="none" stroke="url(#arm)" stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/>
  <path d="M86 52A14 14 0 0 1 86 76" fill="none" stroke="#5b8fff" stroke-width="6.5" stroke-linecap="round"/>
  <path d="M97 42A27 27 0 0 1 97 86" fill="none" stroke="#2a6df4" stroke-opacity=".85" stroke-width="6.5" stroke-linecap="round"/>
</svg>
"""

SPRITE = """<svg xmlns="http://www.w3.org/2000/svg" style="display:none">
  <symbol id="minimize" viewBox="0 0 16 16">
    <path d="M3.5 8.5h9" fill="none" stroke="currentColor" stroke-width="1.5" stroke-linecap="round"/>
  </symbol>
  <symbol id="maximize" viewBox="0 0 16 16">
    <rect x="3.5" y="3.5" width="9" height="9" rx="1.5" fill="none" stroke="currentColor" stroke-width="1.5"/>
  </symbol>
  <symbol id="restore" viewBox="0 0 16 16">
    <rect x="3" y="5.5" width="7.5" height="7.5" rx="1.3" fill="none" stroke="currentColor" stroke-width="1.5"/>
    <path d="M5.5 3h6a1.5 1.5 0 0 1 1.5 1.5v6" fill="none" stroke="currentColor" stroke-width="1.5" stroke-linecap="round"/>
  </symbol>
  <symbol id="close" viewBox="0 0 16 16">
    <path d="M4 4l8 8M12 4l-8 8" fill="none" stroke="currentColor" stroke-width="1.5" stroke-linecap="round"/>
  </symbol>
</svg>
"""
