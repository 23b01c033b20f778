"""Tools: remover, tissue, brush, drill, braces, sprays, syringe, laser, thermometer and more.

Every tool's working tip is drawn at the pixel its probe offset points to (the manifest gives
those pixels), so what the child sees touching a target is what the game tests.
"""

import math

from .canvas import Canvas, alpha, darker, lighter
from .palette import METAL, OUTLINE, SLIME, WHITE
from .registry import recipe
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
    """A slime vacuum: a wide round nozzle (the working end, pixel (130, 30)) on a metal neck,
    a chunky orange handle held at (120, 110), and a clear hose full of green slime running
    down off the screen."""
    w, h = a.size
    cv = _cv(a, 2)
    orange = (255, 150, 40, 255)
    # The hose: a clear tube with slime blobs in it.
    hose = [(118, 170), (112, 400), (96, 700), (90, h - 20)]
    cv.line(hose, OUTLINE, 40)
    cv.line(hose, (215, 240, 225, 255), 30)
    for k in range(16):
        t = k / 15
        x = 118 - 28 * t
        y = 200 + (h - 240) * t
        cv.ellipse(x, y, 9, 14, fill=SLIME)
    # Handle with grip ridges and a button.
    cv.rrect(92, 70, 148, 190, 22, fill=orange, outline=OUTLINE, width=6)
    for y in (118, 134, 150, 166):
        cv.line([(100, y), (140, y)], darker(orange, 0.25), 5)
    cv.circle(120, 92, 9, fill=(60, 190, 250, 255), outline=OUTLINE, width=3)
    # Metal neck and a wide vacuum nozzle, open at the top, sucking up slime.
    cv.rrect(112, 52, 138, 76, 6, fill=METAL, outline=OUTLINE, width=5)
    squeeze = 4 if a.p["frame"] == 2 else 0
    cv.poly([(118, 58), (142, 58), (176 - squeeze, 22), (84 + squeeze, 22)],
            fill=(255, 220, 50, 255), outline=OUTLINE, width=6)
    cv.ellipse(130, 22, 46 - squeeze, 14, fill=(255, 235, 120, 255), outline=OUTLINE, width=6)
    cv.ellipse(130, 22, 36 - squeeze, 8, fill=(40, 60, 40, 255))
    for x, y, r in ((112, 16, 9), (130, 12, 12), (148, 16, 9)):
        cv.circle(x, y, r, fill=SLIME, outline=darker(SLIME, 0.45), width=3)
    cv.ellipse(130, 20, 26, 6, fill=SLIME)
    cv.circle(126, 8, 3.5, fill=lighter(SLIME, 0.6))
    if a.p["frame"] == 2:
        for dx, dy in ((-48, 14), (50, 10), (-20, -20), (24, -18)):
            cv.circle(130 + dx, 30 + dy, 7, fill=SLIME, outline=OUTLINE, width=2)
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
    handpiece(cv, 20, 155, 128, 48, 38)
    cv.line([(130, 40), (145, 20)], (170, 175, 190, 255), 6)
    cv.circle(145, 20, 4, fill=(120, 125, 140, 255))
    spin = (255, 200, 60, 255)
    if a.p["frame"] == 1:
        cv.arc(137, 30, 14, 6, 200, 340, spin, 3, rot=-52)
    else:
        cv.arc(137, 30, 14, 6, 20, 160, spin, 3, rot=-52)
    return cv.finish()


@recipe("braces")
def braces(a):
    """Braces: a thick wire along each row of teeth with big shiny brackets and bright rubber
    bands; the upper row over the upper teeth (design y ~429), the lower row over the lower
    teeth (~375); fitted at (390, 401)."""
    w, h = a.size
    cv = _cv(a)
    wire = (160, 170, 190, 255)
    bands = ((255, 80, 120, 255), (60, 170, 250, 255), (255, 200, 40, 255),
             (110, 210, 90, 255), (180, 110, 240, 255), (255, 140, 40, 255))
    for y, xs, bow in ((27, (22, 48, 76, 102, 124, 138), 6), (81, (36, 56, 76, 96, 116, 134),
                                                                 -6)):
        path = [(6 + (w - 12) * i / 20, y + bow * (2 * i / 20 - 1) ** 2) for i in range(21)]
        cv.line(path, OUTLINE, 9)
        cv.line(path, wire, 4)
        for k, x in enumerate(xs):
            yy = y + bow * (2 * (x - 6) / (w - 12) - 1) ** 2
            cv.rrect(x - 10, yy - 10, x + 10, yy + 10, 4, fill=METAL, outline=OUTLINE, width=3)
            cv.circle(x, yy, 6, fill=bands[k], outline=OUTLINE, width=2)
            cv.circle(x - 4, yy - 5, 2.2, fill=WHITE)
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
    w, h = a.size
    cv = _cv(a, 4)
    col = SLIME if a.p["color"] == "green" else (35, 30, 30, 255)
    pts = []
    for i in range(9):
        t = 2 * math.pi * i / 9
        k = 0.75 + 0.25 * math.sin(3 * t + 1)
        pts.append((w / 2 + (w / 2 - 1) * k * math.cos(t), h / 2 + (h / 2 - 1) * k * math.sin(t)))
    cv.poly(pts, fill=col)
    cv.circle(w * 0.4, h * 0.38, w * 0.12, fill=alpha(lighter(col, 0.5), 200))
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
    for x, y in ((14, 12), (8, 36), (30, 6), (22, 26)):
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
    cv.poly([(w * 0.6 - 14, 78), (w * 0.6 + 14, 78), (w * 0.6 + 12, 96), (w * 0.6 - 12, 96)],
            fill=METAL, outline=OUTLINE, width=3)
    for dx in (-10, -3.5, 3.5, 10):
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
    """A tongue scraper; its loop's edge (the working end) is at pixel (25, 20)."""
    w, h = a.size
    cv = _cv(a)
    col = (110, 210, 200, 255)
    stick(cv, 48, 60, 120, h - 20, 20, col)
    _grip(cv, 104, h - 60, col)
    cv.ellipse(38, 38, 24, 22, outline=OUTLINE, width=11)
    cv.ellipse(38, 38, 24, 22, outline=METAL, width=6)
    cv.circle(25, 20, 4, fill=(150, 160, 180, 255))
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
    cv.circle(50, 22, 22 if a.p["frame"] == 2 else 18, fill=(150, 220, 255, 255))
    cv.circle(50, 22, 14, fill=(60, 170, 255, 255), outline=OUTLINE, width=4)
    cv.circle(45, 17, 4, fill=WHITE)
    sparks = 6 if a.p["frame"] == 2 else 3
    for t in range(sparks):
        ang = math.radians(-160 + 140 * t / max(1, sparks - 1))
        x1, y1 = 50 + 46 * math.cos(ang), 26 + 30 * math.sin(ang)
        xm, ym = 50 + 30 * math.cos(ang + 0.35), 26 + 20 * math.sin(ang + 0.35)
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
    """A long laser pen: the emitter at pixel (60, 20), the finger's grip at (90, 120)."""
    w, h = a.size
    cv = _cv(a, 2)
    body = (90, 100, 140, 255)
    stick(cv, 62, 40, 100, h - 30, 30, body)
    cv.rrect(74, 100, 106, 140, 10, fill=(255, 120, 170, 255), outline=OUTLINE, width=3)
    stick(cv, 60, 24, 62, 46, 20, METAL)
    cv.circle(60, 20, 7, fill=(255, 60, 60, 255), outline=OUTLINE, width=2)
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
    stick(cv, 88, 12, 16, 84, 22, (90, 100, 140, 255))
    cv.circle(60, 40, 12, fill=(255, 120, 170, 255), outline=OUTLINE, width=3)
    cv.circle(95, 5, 5, fill=(255, 60, 60, 255))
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
    """A little pointed drill for bugs; its bit spins over frames 1-4."""
    w, h = a.size
    cv = _cv(a)
    body = (255, 170, 60, 255)
    cv.rrect(36, 70, 94, h - 10, 20, fill=body, outline=OUTLINE, width=4)
    cv.rrect(50, 40, 80, 74, 6, fill=METAL, outline=OUTLINE, width=3)
    cv.poly([(52, 42), (78, 42), (65, 6)], fill=(200, 205, 220, 255), outline=OUTLINE, width=3)
    f = a.p["frame"]
    for k in range(3):
        y = 14 + 9 * k + 2 * (f % 2)
        cv.line([(65 - (9 - 3 * k) + f, y), (65 + (9 - 3 * k) - f, y + 5)], OUTLINE, 2)
    cv.circle(65, 120, 14, fill=lighter(body, 0.5))
    return cv.finish()


@recipe("cotton_stick")
def cotton_stick(a):
    """A cotton bud: a bright stick with a fluffy white cotton tip at each end."""
    w, h = a.size
    cv = _cv(a)
    cv.rrect(w / 2 - 7, 40, w / 2 + 7, h - 40, 6, fill=(80, 180, 250, 255), outline=OUTLINE,
             width=4)
    for cy in (34, h - 34):
        cv.ellipse(w / 2, cy, 24, 32, fill=WHITE, outline=OUTLINE, width=5)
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
