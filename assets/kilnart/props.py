"""Tools: remover, tissue, brush, drill, braces, sprays, syringe, laser, thermometer and more.

Every tool's working tip is drawn at the pixel its probe offset points to (the manifest gives
those pixels), so what the child sees touching a target is what the game tests.
"""

import math

from .canvas import Canvas, alpha, darker, lighter
from .palette import METAL, OUTLINE, SLIME, TOOTH, TOOTH_EDGE, WHITE
from .registry import asset, recipe
from .scenery import handpiece

PLASTIC_BLUE = (80, 170, 250, 255)
PINK = (255, 120, 170, 255)
RED = (235, 60, 70, 255)


def _cv(a, ss=3):
    return Canvas(a.size[0], a.size[1], ss)


def stick(cv, x0, y0, x1, y1, width, fill, outline=OUTLINE):
    """A rounded bar from (x0, y0) to (x1, y1)."""
    cv.line([(x0, y0), (x1, y1)], outline, width + 5)
    cv.line([(x0, y0), (x1, y1)], fill, width)


def _grip(cv, x, y, col):
    for k in range(-2, 3):
        cv.line([(x - 12, y + 10 * k), (x + 12, y + 10 * k)], darker(col, 0.3), 3)


@recipe("green_remover")
def green_remover(a):
    """A slime vacuum: a wide clear suction nozzle (its mouth, the working end, at pixel
    (130, 30)) with slime being sucked in, a metal wand with a blue grip and a power button
    (held at (120, 110)), and a ribbed hose running down off the screen."""
    w, h = a.size
    cv = _cv(a, 2)
    blue = (60, 150, 235, 255)
    hose_col = (150, 165, 190, 255)
    # The ribbed hose, down past the bottom of the screen.
    hose = [(120, 180), (116, 400), (100, 700), (92, h)]
    cv.line(hose, OUTLINE, 36)
    cv.line(hose, hose_col, 27)
    for k in range(44):
        t = k / 43
        x = 120 - 28 * t
        y = 196 + (h - 210) * t
        cv.line([(x - 12, y), (x + 12, y)], darker(hose_col, 0.25), 3)
    # Wand and grip with a power button.
    cv.rrect(110, 60, 130, 96, 6, fill=METAL, outline=OUTLINE, width=5)
    cv.rrect(96, 90, 144, 192, 20, fill=blue, outline=OUTLINE, width=6)
    for y in (136, 152, 168):
        cv.line([(104, y), (136, y)], darker(blue, 0.3), 4)
    cv.circle(120, 112, 10, fill=(255, 80, 90, 255), outline=OUTLINE, width=3)
    cv.circle(117, 109, 3, fill=WHITE)
    # The nozzle: a clear bell flaring up to a wide round mouth, slime rushing into it.
    squeeze = 3 if a.p["frame"] == 2 else 0
    cv.poly([(114, 64), (146, 64), (170 - squeeze, 34), (90 + squeeze, 34)],
            fill=(200, 235, 250, 230), outline=OUTLINE, width=5)
    cv.line([(118, 60), (100 + squeeze, 38)], (255, 255, 255, 220), 4)
    cv.ellipse(130, 32, 42 - squeeze, 12, fill=(200, 235, 250, 255), outline=OUTLINE, width=5)
    cv.ellipse(130, 32, 32 - squeeze, 7, fill=(40, 60, 70, 255))
    cv.ellipse(130, 48, 10, 14, fill=SLIME)
    cv.ellipse(130, 70, 6, 12, fill=darker(SLIME, 0.1))
    for x, y, r in ((116, 22, 7), (132, 18, 9), (146, 23, 6)):
        cv.circle(x, y, r, fill=SLIME, outline=darker(SLIME, 0.45), width=2.5)
    cv.circle(129, 14, 3, fill=lighter(SLIME, 0.6))
    # Air rushing in: curved streaks round the mouth.
    for sign in (-1, 1):
        cv.arc(130 + sign * 44, 22, 8, 12, 90 + 90 * sign, 180 + 90 * sign,
               (120, 200, 250, 255), 3)
    if a.p["frame"] == 2:
        for dx, dy in ((-38, -6), (38, -4), (-16, -18), (18, -16)):
            cv.circle(130 + dx, 30 + dy, 5, fill=SLIME, outline=OUTLINE, width=2)
    return cv.finish()


@recipe("probe")
def probe(a):
    w, h = a.size
    cv = _cv(a, 4)
    cv.circle(w / 2, h / 2, w / 2 - 1, fill=(20, 20, 20, 255))
    return cv.finish()


@recipe("tissue")
def tissue(a):
    """A box of tissues with a tissue puffing out of its slot."""
    w, h = a.size
    cv = _cv(a)
    box = (90, 180, 250, 255)
    cv.poly([(8, 50), (112, 50), (112, 104), (8, 104)], fill=box, outline=OUTLINE, width=5)
    cv.poly([(8, 50), (112, 50), (112, 62), (8, 62)], fill=lighter(box, 0.35))
    cv.line([(8, 62), (112, 62)], OUTLINE, 3)
    for x, col in ((34, (255, 210, 60, 255)), (86, (255, 120, 170, 255))):
        cv.circle(x, 84, 11, fill=col, outline=OUTLINE, width=3)
        cv.circle(x, 84, 4, fill=WHITE)
    cv.ellipse(60, 52, 30, 7, fill=darker(box, 0.4))
    # The tissue: soft white folds rising from the slot.
    puff = [(34, 54), (28, 34), (40, 18), (52, 24), (60, 4), (72, 20), (86, 14), (94, 34),
            (86, 54)]
    cv.poly(puff, fill=WHITE, outline=OUTLINE, width=5)
    cv.line([(50, 50), (54, 28)], (190, 205, 230, 255), 3)
    cv.line([(70, 50), (72, 26)], (190, 205, 230, 255), 3)
    return cv.finish()


@recipe("nose_drop")
def nose_drop(a):
    """A drop hanging from its top edge (anchor at the top middle)."""
    w, h = a.size
    cv = _cv(a, 4)
    green = (170, 230, 120, 235)
    pts = [(w / 2 - 4, 0), (w / 2 + 4, 0)] + cv.ellipse_pts(w / 2, h - w / 2 - 1, w / 2 - 2,
                                                             w / 2 - 2, 0, 0, 180, n=20)
    cv.poly(pts, fill=green, outline=darker(green, 0.35), width=2)
    cv.ellipse(w / 2 - 4, h - w / 2 - 4, 3.5, 5, fill=(240, 255, 230, 230))
    return cv.finish()


@recipe("brush")
def brush(a):
    """A toothbrush: bristles at pixel (95, 40), the handle down to the lower left."""
    w, h = a.size
    cv = _cv(a)
    stick(cv, 95, 56, 40, h - 16, 22, PLASTIC_BLUE)
    cv.circle(44, h - 40, 8, fill=lighter(PLASTIC_BLUE, 0.5))
    cv.push(95, 48, rot=math.degrees(math.atan2(55, -(h - 72))) + 180)
    cv.rrect(-17, -28, 17, 22, 10, fill=PLASTIC_BLUE, outline=OUTLINE, width=3)
    cv.pop()
    for k in range(4):
        for j in range(2):
            x = 82 + 9 * k
            cv.rrect(x - 3.5, 22 + 14 * j, x + 3.5, 34 + 14 * j, 3, fill=WHITE,
                     outline=(150, 200, 240, 255), width=1.5)
    cv.ellipse(95, 40, 16, 8, fill=(230, 250, 255, 180))
    return cv.finish()


@recipe("drill")
def drill(a):
    """A dental drill; the bur's tip is at pixel (145, 20)."""
    cv = _cv(a)
    handpiece(cv, 22, 150, 128, 48, 36)
    cv.line([(130, 40), (145, 20)], (170, 175, 190, 255), 6)
    cv.circle(145, 20, 4, fill=(120, 125, 140, 255))
    spin = (255, 200, 60, 255)
    if a.p["frame"] == 1:
        cv.arc(137, 30, 14, 6, 200, 340, spin, 3, rot=-52)
    else:
        cv.arc(137, 30, 14, 6, 20, 160, spin, 3, rot=-52)
    return cv.finish()


BRACES_AT = (390, 401)   # where the braces are fitted (design points)


def _bracket_centres(upper, size):
    """A bracket on each tooth of a row, in the braces image's pixels: on the tooth's middle
    across and a little towards its biting edge, so the wire follows the row's arch."""
    from .mouth import tooth_extent
    w, h = size
    left, top = BRACES_AT[0] - w / 2, BRACES_AT[1] + h / 2
    out = []
    for i in range(6) if upper else range(6, 12):
        t = asset(f"teeth_{i + 1}.png")
        (cx, cy), (tw, th) = t.p["at"], t.size
        x0, y0, x1, y1 = tooth_extent((cx, cy), (tw, th), upper)
        y_img = y0 + (y1 - y0) * (0.6 if upper else 0.4)   # tooth pixels, y down
        out.append((cx - left, top - (cy + th / 2 - y_img), tw))
    return out


@recipe("braces")
def braces(a):
    """Braces: a wire along each row of teeth, a shiny bracket on every tooth with a bright
    rubber band; the wire ends at the last bracket of its row. Fitted at (390, 401)."""
    cv = _cv(a)
    wire = (160, 170, 190, 255)
    bands = ((255, 80, 120, 255), (60, 170, 250, 255), (255, 200, 40, 255),
             (110, 210, 90, 255), (180, 110, 240, 255), (255, 140, 40, 255))
    for upper in (True, False):
        centres = _bracket_centres(upper, a.size)
        path = [(x, y) for x, y, _ in centres]
        cv.line(path, OUTLINE, 7)
        cv.line(path, wire, 3)
        for k, (x, y, tw) in enumerate(centres):
            bw = min(15.0, 0.56 * tw) / 2
            bh = 6.5
            cv.rrect(x - bw, y - bh, x + bw, y + bh, 3, fill=METAL, outline=OUTLINE, width=2.2)
            cv.circle(x, y, min(bw, bh) - 1.6, fill=bands[k], outline=OUTLINE, width=1.6)
            cv.circle(x - bw * 0.35, y - 2.6, 1.5, fill=WHITE)
    return cv.finish()


@recipe("bubble")
def bubble(a):
    w, h = a.size
    cv = _cv(a)
    cv.circle(w / 2, h / 2, w / 2 - 3, fill=(220, 240, 255, 110), outline=(255, 255, 255, 240),
              width=3)
    cv.arc(w / 2, h / 2, w / 2 - 10, w / 2 - 10, 200, 260, (255, 255, 255, 255), 4)
    cv.circle(w * 0.68, h * 0.68, 4, fill=(255, 255, 255, 200))
    return cv.finish()


@recipe("crumb")
def crumb(a):
    """What the tools knock off a tooth: a tooth-white chip (drill) or a drop of slime
    (suction), small and clear against the mouth and the tray alike."""
    w, h = a.size
    cv = _cv(a, 4)
    if a.p["look"] == "drop":
        tip = (w / 2 + 3, 2.5)
        body = cv.ellipse_pts(w / 2 - 1, h * 0.62, w * 0.3, h * 0.3, 0, -60, 240, n=24)
        cv.poly([tip] + body, fill=SLIME, outline=darker(SLIME, 0.4), width=1.5)
        cv.ellipse(w / 2 - 3, h * 0.56, 2, 3, fill=alpha(lighter(SLIME, 0.7), 230))
    else:
        pts = [(3, h * 0.45), (w * 0.35, 3), (w * 0.8, h * 0.25), (w - 3, h * 0.7),
               (w * 0.45, h - 3)]
        cv.poly(pts, fill=TOOTH, outline=TOOTH_EDGE, width=1.5)
        cv.line([(w * 0.35, h * 0.35), (w * 0.6, h * 0.3)], WHITE, 2)
    return cv.finish()


@recipe("ice")
def ice(a):
    w, h = a.size
    cv = _cv(a)
    blue = (190, 235, 255, 235)
    cv.poly([(14, 30), (50, 8), (92, 24), (88, 72), (52, 86), (10, 70)], fill=blue,
            outline=(90, 170, 230, 255), width=4)
    cv.poly([(14, 30), (50, 8), (92, 24), (54, 42)], fill=(230, 250, 255, 240))
    cv.line([(54, 42), (52, 86)], (120, 190, 240, 255), 3)
    cv.line([(22, 48), (34, 40)], WHITE, 4)
    return cv.finish()


@recipe("water_sprayer")
def water_sprayer(a):
    """A hand shower: a big round head whose face (the spout, pixel (40, 30)) faces the upper
    left with drops coming out, a blue handle, and a silver hose trailing to the lower right."""
    w, h = a.size
    cv = _cv(a, 2)
    hose = (190, 200, 215, 255)
    pts = [(150, 170)]
    for i in range(1, 41):
        t = i / 40
        pts.append((150 + 600 * t, 170 + 270 * t - 120 * math.sin(math.pi * t)))
    cv.line(pts, OUTLINE, 24)
    cv.line(pts, hose, 16)
    for i in range(2, 40, 2):
        x, y = pts[i]
        cv.circle(x, y, 3, fill=lighter(hose, 0.6))
    stick(cv, 160, 180, 92, 92, 34, PLASTIC_BLUE)
    cv.line([(140, 150), (110, 118)], lighter(PLASTIC_BLUE, 0.5), 6)
    # The head seen from the front-left: a thick rim and a face full of holes.
    cv.push(66, 58, rot=-40)
    cv.ellipse(0, 4, 58, 40, fill=darker(METAL, 0.15), outline=OUTLINE, width=6)
    cv.ellipse(0, -4, 54, 34, fill=METAL, outline=OUTLINE, width=5)
    cv.ellipse(0, -4, 40, 24, fill=(235, 245, 255, 255), outline=(120, 140, 170, 255), width=3)
    for ring, n in ((0, 1), (12, 6), (24, 10)):
        for k in range(n):
            t = 2 * math.pi * k / n
            cv.circle(ring * math.cos(t) * 1.3, -4 + ring * 0.75 * math.sin(t), 3,
                      fill=(40, 120, 220, 255))
    cv.pop()
    for x, y in ((14, 12), (8, 36), (32, 8), (22, 26)):
        cv.ellipse(x, y, 4, 6, fill=(110, 200, 255, 255), outline=(40, 120, 220, 255), width=2)
    return cv.finish()


@recipe("water_dryer")
def water_dryer(a):
    """A hair dryer with its nozzle pointing up (pixel x 120, the top): the round barrel stands
    upright, the handle slants down to the right, wind lines rise beside the nozzle."""
    w, h = a.size
    cv = _cv(a)
    body = (255, 110, 170, 255)
    # Handle, behind the barrel.
    cv.push(150, 250, rot=-28)
    cv.rrect(-26, -60, 26, 110, 22, fill=darker(body, 0.12), outline=OUTLINE, width=6)
    cv.rrect(-10, -10, 10, 30, 5, fill=(255, 220, 60, 255), outline=OUTLINE, width=3)
    cv.pop()
    # Barrel: nozzle at the top, round back at the bottom with an air grille.
    cv.rrect(70, 20, 170, 220, 40, fill=body, outline=OUTLINE, width=6)
    cv.rrect(84, 6, 156, 48, 10, fill=(90, 100, 130, 255), outline=OUTLINE, width=5)
    cv.circle(120, 200, 58, fill=body, outline=OUTLINE, width=6)
    cv.circle(120, 200, 38, fill=lighter(body, 0.5), outline=OUTLINE, width=4)
    for k in range(-2, 3):
        cv.line([(120 + 12 * k, 172 + abs(k) * 4), (120 + 12 * k, 228 - abs(k) * 4)],
                darker(body, 0.3), 4)
    cv.line([(92, 70), (92, 140)], lighter(body, 0.6), 8)
    # Warm wind beside the nozzle.
    for x in (40, 200):
        cv.line([(x, 60), (x - 8, 40), (x + 4, 22), (x - 4, 6)], (120, 200, 255, 255), 5)
    return cv.finish()


@recipe("injury_spray")
def injury_spray(a):
    """A first-aid spray can; the nozzle at pixel (180, 20)."""
    w, h = a.size
    cv = _cv(a)
    cv.push(110, 150, rot=30)
    cv.rrect(-44, -70, 44, 100, 20, fill=WHITE, outline=OUTLINE, width=4)
    cv.rrect(-44, -20, 44, 40, 0, fill=RED)
    cv.rrect(-9, -5, 9, 25, 2, fill=WHITE)
    cv.rrect(-21, 1, 21, 19, 2, fill=WHITE)
    cv.rrect(-26, -110, 26, -70, 10, fill=(90, 170, 250, 255), outline=OUTLINE, width=4)
    cv.pop()
    cv.line([(150, 48), (180, 20)], OUTLINE, 12)
    cv.line([(150, 48), (180, 20)], METAL, 7)
    return cv.finish()


@recipe("spray_cloud")
def spray_cloud(a):
    w, h = a.size
    cv = _cv(a)
    for x, y, r in ((36, 52, 26), (60, 40, 30), (86, 50, 26), (60, 62, 24), (24, 40, 14),
                    (100, 34, 14)):
        cv.circle(x, y, r, fill=(255, 255, 255, 170))
    return cv.finish()


@recipe("fork")
def fork(a):
    """A fork stuck in the tongue: tines down (the anchor is at the bottom)."""
    w, h = a.size
    cv = _cv(a)
    cv.rrect(w * 0.6 - 7, 4, w * 0.6 + 7, 80, 6, fill=METAL, outline=OUTLINE, width=3)
    cv.poly([(w * 0.6 - 12, 78), (w * 0.6 + 12, 78), (w * 0.6 + 11, 96), (w * 0.6 - 11, 96)],
            fill=METAL, outline=OUTLINE, width=3)
    for dx in (-9, -3, 3, 9):
        cv.line([(w * 0.6 + dx, 94), (w * 0.6 + dx, h - 4)], OUTLINE, 5)
        cv.line([(w * 0.6 + dx, 94), (w * 0.6 + dx, h - 5)], METAL, 2.5)
    return cv.finish()


@recipe("fork_skin")
def fork_skin(a):
    """The sore bump the fork leaves on the tongue."""
    w, h = a.size
    cv = _cv(a)
    cv.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2, fill=(230, 80, 100, 230))
    for dx in (-12, -4, 4, 12):
        cv.circle(w / 2 + dx, h / 2, 2.5, fill=(150, 30, 50, 255))
    return cv.finish()


@recipe("scraper")
def scraper(a):
    """A tongue scraper: a handle ending in a wide, open oval loop whose far side is the
    ridged scraping edge (the working end at pixel (25, 20))."""
    w, h = a.size
    cv = _cv(a)
    col = (110, 210, 200, 255)
    stick(cv, 42, 54, 120, h - 20, 20, col)
    _grip(cv, 104, h - 60, col)
    # The loop lies across the handle (its long axis at -24 degrees), hollow inside.
    cx, cy, rx, ry, rot = 35, 37, 27, 12, -24.4
    cv.ellipse(cx, cy, rx, ry, outline=OUTLINE, width=12, rot=rot)
    cv.ellipse(cx, cy, rx, ry, outline=(230, 240, 250, 255), width=6, rot=rot)
    for x, y in cv.ellipse_pts(cx, cy, rx, ry, rot, 220, 320, n=6):
        cv.circle(x, y, 1.7, fill=(120, 130, 150, 255))
    cv.circle(41, 52, 6, fill=col, outline=OUTLINE, width=3)
    return cv.finish()


@recipe("syringe")
def syringe(a):
    """Upright syringe, needle up with its tip at pixel (49, 14); frames 1-10 push the plunger
    in and empty the barrel."""
    w, h = a.size
    cv = _cv(a)
    f = (a.p["frame"] - 1) / 9
    x = 49
    cv.line([(x, 14), (x, 70)], OUTLINE, 5)
    cv.line([(x, 14), (x, 70)], METAL, 2.5)
    cv.rrect(x - 12, 66, x + 12, 84, 4, fill=METAL, outline=OUTLINE, width=3)
    top, bot = 82, 252
    cv.rrect(x - 26, top, x + 26, bot, 8, fill=(235, 245, 255, 200), outline=OUTLINE, width=4)
    # The plunger's rubber starts at the bottom of the barrel and rises to the needle; the
    # medicine is what is left between them.
    plunger = (bot - 14) - (bot - top - 24) * f
    cv.rrect(x - 21, top + 6, x + 21, plunger, 5, fill=(120, 200, 255, 230))
    for k in range(1, 6):
        y = top + k * (bot - top) / 6
        cv.line([(x + 10, y), (x + 24, y)], (120, 130, 150, 255), 2)
    cv.rrect(x - 38, bot - 6, x + 38, bot + 8, 5, fill=WHITE, outline=OUTLINE, width=3)
    cv.rrect(x - 20, plunger, x + 20, plunger + 8, 3, fill=(90, 90, 110, 255))
    rod_end = plunger + (h - 16 - (bot - 14))
    cv.rrect(x - 6, plunger + 4, x + 6, rod_end, 2, fill=WHITE, outline=OUTLINE, width=3)
    cv.rrect(x - 30, rod_end - 4, x + 30, rod_end + 10, 5, fill=PINK, outline=OUTLINE, width=3)
    return cv.finish()


@recipe("shock_wand")
def shock_wand(a):
    """A zapper wand: a yellow handle with a big lightning bolt, a metal rod and a glowing blue
    ball at the tip (pixel (50, 20)); frame 2 crackles with sparks."""
    w, h = a.size
    cv = _cv(a)
    yellow = (255, 210, 40, 255)
    cv.rrect(24, 96, 76, h - 8, 20, fill=yellow, outline=OUTLINE, width=6)
    cv.rrect(24, 200, 76, h - 8, 20, fill=(60, 70, 100, 255), outline=OUTLINE, width=6)
    cv.poly([(56, 108), (34, 156), (50, 156), (40, 192), (68, 140), (52, 140), (62, 108)],
            fill=(40, 40, 60, 255))
    cv.rrect(42, 34, 58, 100, 6, fill=METAL, outline=OUTLINE, width=5)
    cv.circle(50, 22, 19 if a.p["frame"] == 2 else 17, fill=(150, 220, 255, 255))
    cv.circle(50, 22, 14, fill=(60, 170, 255, 255), outline=OUTLINE, width=4)
    cv.circle(45, 17, 4, fill=WHITE)
    sparks = 6 if a.p["frame"] == 2 else 3
    for t in range(sparks):
        ang = math.radians(-160 + 140 * t / max(1, sparks - 1))
        x1, y1 = 50 + 44 * math.cos(ang), 26 + 21 * math.sin(ang)
        xm, ym = 50 + 30 * math.cos(ang + 0.35), 26 + 16 * math.sin(ang + 0.35)
        cv.line([(50 + 18 * math.cos(ang), 22 + 18 * math.sin(ang)), (xm, ym), (x1, y1)],
                (255, 230, 40, 255), 4)
    return cv.finish()


@recipe("bug_spray")
def bug_spray(a):
    """A germ-killer can; the nozzle at pixel (60, 15)."""
    w, h = a.size
    cv = _cv(a)
    green = (110, 200, 80, 255)
    cv.rrect(14, 70, w - 14, h - 8, 18, fill=green, outline=OUTLINE, width=4)
    cv.rrect(30, 36, w - 30, 74, 8, fill=METAL, outline=OUTLINE, width=4)
    cv.rrect(48, 12, 72, 40, 5, fill=RED, outline=OUTLINE, width=3)
    cv.circle(60, 15, 4, fill=OUTLINE)
    # A crossed-out germ on the label.
    cv.circle(60, 170, 30, fill=(255, 255, 255, 255), outline=OUTLINE, width=3)
    cv.circle(60, 170, 16, fill=(160, 90, 200, 255))
    for t in range(8):
        ang = math.radians(45 * t)
        cv.line([(60 + 16 * math.cos(ang), 170 + 16 * math.sin(ang)),
                 (60 + 23 * math.cos(ang), 170 + 23 * math.sin(ang))], (160, 90, 200, 255), 3)
    cv.line([(40, 150), (80, 190)], RED, 6)
    return cv.finish()


@recipe("laser_pen")
def laser_pen(a):
    """A dentist's laser: a white handpiece with a blue band, a thin bent fibre tip whose end
    glows (the emitter at pixel (60, 20)), a little control panel, and the finger's grip at
    (90, 120); its cable runs on below."""
    w, h = a.size
    cv = _cv(a, 2)
    body = (238, 242, 250, 255)
    cv.line([(102, h - 60), (108, h - 20), (116, h - 10)], OUTLINE, 14)
    cv.line([(102, h - 60), (108, h - 20), (116, h - 10)], (120, 130, 160, 255), 8)
    stick(cv, 70, 74, 102, h - 60, 30, body)
    stick(cv, 66, 50, 70, 76, 16, METAL)
    cv.line([(66, 50), (61, 24)], OUTLINE, 8)
    cv.line([(66, 50), (61, 24)], (210, 215, 230, 255), 4)
    # Grip band and the control panel with its light.
    cv.push(88, 130, rot=-math.degrees(math.atan2(32, h - 134)))
    cv.rrect(-17, -14, 17, 14, 6, fill=(60, 150, 250, 255), outline=OUTLINE, width=3)
    cv.rrect(-10, 40, 10, 90, 5, fill=(60, 70, 100, 255), outline=OUTLINE, width=2)
    cv.circle(0, 52, 4, fill=(255, 70, 80, 255))
    cv.line([(-5, 66), (5, 66)], (120, 220, 255, 255), 2)
    cv.line([(-5, 76), (5, 76)], (120, 220, 255, 255), 2)
    cv.pop()
    # The glowing tip.
    for r, al in ((16, 70), (11, 130), (7, 220)):
        cv.circle(60, 20, r, fill=(255, 70, 90, al))
    cv.circle(60, 20, 3.5, fill=WHITE)
    return cv.finish()


@recipe("laser_glow")
def laser_glow(a):
    w, h = a.size
    cv = _cv(a)
    big = 1.0 if a.p["frame"] == 1 else 0.8
    for k in range(6, 0, -1):
        cv.circle(w / 2, h / 2, big * (w / 2 - 2) * k / 6, fill=(255, 60 + 25 * (6 - k), 60,
                                                               int(40 + 30 * (6 - k))))
    cv.circle(w / 2, h / 2, 8, fill=WHITE)
    return cv.finish()


@recipe("mouth_spray")
def mouth_spray(a):
    """A mouth-freshener pump bottle; the nozzle at pixel (55, 20)."""
    w, h = a.size
    cv = _cv(a)
    mint = (110, 220, 200, 255)
    cv.rrect(14, 90, w - 14, h - 8, 22, fill=mint, outline=OUTLINE, width=4)
    cv.rrect(36, 50, w - 36, 92, 6, fill=WHITE, outline=OUTLINE, width=3)
    cv.rrect(40, 14, 70, 52, 6, fill=PLASTIC_BLUE, outline=OUTLINE, width=3)
    cv.circle(55, 20, 4, fill=OUTLINE)
    for x, y in ((40, 140), (70, 170), (48, 200)):
        cv.circle(x, y, 8, fill=(220, 255, 245, 220))
    return cv.finish()


@recipe("thermometer")
def thermometer(a):
    """Upright thermometer, its sensing tip at pixel (26, 17); frames 1-10 raise the red."""
    w, h = a.size
    cv = _cv(a)
    f = (a.p["frame"] - 1) / 9
    cv.rrect(12, 8, 40, h - 40, 14, fill=(245, 250, 255, 255), outline=OUTLINE, width=4)
    cv.circle(26, 17, 7, fill=(150, 160, 180, 255))
    cv.rrect(10, h - 110, 42, h - 6, 14, fill=(90, 170, 250, 255), outline=OUTLINE, width=4)
    for k in range(1, 10):
        y = 30 + k * 20
        cv.line([(32, y), (38, y)], (120, 130, 150, 255), 2)
    top = (h - 120) - f * (h - 160)
    cv.rrect(22, top, 30, h - 112, 4, fill=RED)
    cv.circle(26, h - 112, 9, fill=RED)
    return cv.finish()


@recipe("soft_dot")
def soft_dot(a):
    w, h = a.size
    cv = _cv(a)
    for k in range(5, 0, -1):
        cv.circle(w / 2, h / 2, (w / 2 - 1) * k / 5, fill=(255, 255, 255, int(255 * (6 - k) / 5)))
    return cv.finish()


@recipe("knife")
def knife(a):
    """A round-tipped plastic knife; frame 2 is tilted for the cutting wobble."""
    w, h = a.size
    cv = _cv(a)
    cv.push(w / 2, h / 2, rot=0 if a.p["frame"] == 1 else 12)
    cv.rrect(-12, 10, 12, 80, 10, fill=(255, 200, 60, 255), outline=OUTLINE, width=3)
    pts = [(-10, 10), (10, 10), (10, -60)] + cv.ellipse_pts(0, -60, 10, 18, 0, 0, -180, n=12)
    cv.poly(pts, fill=(230, 235, 245, 255), outline=OUTLINE, width=3)
    cv.pop()
    return cv.finish()


@recipe("p5_laser")
def p5_laser(a):
    """The fifth scene's laser: held at pixel (60, 40), the emitter at (95, 5), the body at 45
    degrees down to the lower left."""
    cv = _cv(a)
    body = (235, 240, 250, 255)
    stick(cv, 84, 16, 18, 82, 18, body)
    for k in (0.55, 0.68):   # blue rings round the grip
        x, y = 84 - 66 * k, 16 + 66 * k
        cv.line([(x - 7, y - 7), (x + 7, y + 7)], (60, 150, 250, 255), 4)
    cv.circle(60, 40, 9, fill=(255, 120, 170, 255), outline=OUTLINE, width=3)
    stick(cv, 92, 8, 84, 16, 5, METAL)           # the thin fibre tip
    cv.circle(95, 5, 3, fill=(255, 60, 60, 255))
    return cv.finish()


@recipe("p5_laser_light")
def p5_laser_light(a):
    """The beam from the emitter (pixel (1, 144)) to its bright spot at (96, 49)."""
    cv = _cv(a)
    k = 1.0 if a.p["frame"] == 1 else 0.75
    cv.line([(1, 144), (96, 49)], (255, 80, 80, 150), 10 * k)
    cv.line([(1, 144), (96, 49)], (255, 230, 230, 255), 3)
    for r, al in ((40, 60), (28, 110), (16, 200)):
        cv.circle(96, 49, r * k, fill=(255, 70, 70, al))
    cv.circle(96, 49, 7, fill=WHITE)
    return cv.finish()


@recipe("bug_drill")
def bug_drill(a):
    """A little power drill, bit up: a grip with a trigger, a motor body, a ridged chuck and a
    long twist bit (its point at pixel (65, 6)) whose flutes turn over frames 1-4."""
    w, h = a.size
    cv = _cv(a)
    body = (70, 150, 240, 255)
    f = a.p["frame"]
    # Grip and trigger.
    cv.rrect(44, 120, 86, h - 6, 14, fill=darker(body, 0.25), outline=OUTLINE, width=4)
    for y in (140, 152, 164):
        cv.line([(52, y), (78, y)], darker(body, 0.45), 3)
    cv.rrect(30, 122, 46, 146, 5, fill=(255, 200, 40, 255), outline=OUTLINE, width=3)
    # Motor body and a vent.
    cv.rrect(32, 78, 98, 128, 16, fill=body, outline=OUTLINE, width=4)
    for x in (52, 62, 72):
        cv.line([(x, 92), (x, 112)], darker(body, 0.35), 3)
    cv.circle(86, 100, 5, fill=(255, 80, 90, 255), outline=OUTLINE, width=2)
    # Chuck.
    cv.rrect(50, 58, 80, 80, 5, fill=METAL, outline=OUTLINE, width=3)
    for x in (58, 65, 72):
        cv.line([(x, 61), (x, 77)], darker(METAL, 0.3), 2)
    # The twist bit: a shaft with slanted flutes, a sharp point.
    cv.poly([(60, 58), (70, 58), (70, 18), (65, 6), (60, 18)], fill=(215, 220, 232, 255),
            outline=OUTLINE, width=2.5)
    for k in range(5):
        y = 22 + 8 * k + 2 * (f % 4) * 0.5
        cv.line([(60.5, y + 4), (69.5, y - 2)], darker(METAL, 0.45), 2)
    # Spin lines beside the bit.
    for sign in (-1, 1):
        x = 65 + sign * (14 + 2 * (f % 2))
        cv.arc(x, 28, 5, 10, 90 - 90 * sign, 270 - 90 * sign, (255, 200, 60, 255), 2.5)
    return cv.finish()


@recipe("cotton_stick")
def cotton_stick(a):
    """A cotton bud: a bright stick with a fluffy white cotton tip at each end."""
    w, h = a.size
    cv = _cv(a)
    cv.rrect(w / 2 - 7, 40, w / 2 + 7, h - 40, 6, fill=(80, 180, 250, 255), outline=OUTLINE,
             width=4)
    for cy in (35, h - 35):
        cv.ellipse(w / 2, cy, 23, 29, fill=WHITE, outline=OUTLINE, width=5)
        for dx, dy in ((-8, -10), (6, -2), (-4, 10), (8, 14)):
            cv.arc(w / 2 + dx, cy + dy, 7, 5, 200, 340, (190, 200, 220, 255), 2.5)
    return cv.finish()


@recipe("tube")
def tube(a):
    """A cream tube, cap up (the cream comes out at the top)."""
    w, h = a.size
    cv = _cv(a)
    col = (255, 255, 255, 255)
    cv.poly([(20, h - 20), (w - 20, h - 20), (w - 30, 50), (30, 50)], fill=col, outline=OUTLINE,
            width=4)
    cv.rrect(16, h - 30, w - 16, h - 8, 4, fill=(200, 205, 220, 255), outline=OUTLINE, width=3)
    cv.rrect(40, 20, w - 40, 54, 6, fill=PINK, outline=OUTLINE, width=3)
    cv.rrect(28, 90, w - 28, 140, 8, fill=(120, 200, 255, 255))
    cv.text(w / 2, 115, "+", 36, stroke=None)
    return cv.finish()
