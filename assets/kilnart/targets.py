"""What the tools work on (wounds, germs, pimples, bugs, dust), bandages and plasters, bottles,
the liquid stream, food, and the white particle textures."""

import math

from .canvas import Canvas, alpha, darker, lighter, mix
from .palette import OUTLINE, WHITE
from .registry import recipe, rng

WOUND = (220, 40, 50, 255)
GERM = {"blue": (80, 140, 250, 255), "green": (110, 200, 70, 255),
        "orange": (255, 150, 40, 255)}


def _cv(a, ss=3):
    return Canvas(a.size[0], a.size[1], ss)


def _blob(r, cx, cy, rx, ry, n=12, jag=0.2):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        k = 1 - jag * r.random()
        pts.append((cx + rx * k * math.cos(t), cy + ry * k * math.sin(t)))
    return pts


def _face(cv, cx, cy, s, mood="happy"):
    for dx in (-0.35, 0.35):
        cv.circle(cx + dx * s, cy - 0.1 * s, 0.2 * s, fill=WHITE, outline=OUTLINE, width=1.5)
        cv.circle(cx + dx * s + 0.04 * s, cy - 0.08 * s, 0.09 * s, fill=OUTLINE)
    if mood == "happy":
        cv.arc(cx, cy + 0.18 * s, 0.28 * s, 0.16 * s, 20, 160, OUTLINE, max(1.5, 0.08 * s))
    else:  # cheeky grin with a fang
        cv.arc(cx, cy + 0.15 * s, 0.32 * s, 0.2 * s, 10, 170, OUTLINE, max(1.5, 0.08 * s))
        cv.poly([(cx - 0.1 * s, cy + 0.3 * s), (cx, cy + 0.3 * s), (cx - 0.05 * s, cy + 0.42 * s)],
                fill=WHITE)


# ----- wounds and their dressings ---------------------------------------------------------------
@recipe("injury")
def injury(a):
    """A red scrape; the white version is the same wound covered by the white spray."""
    w, h = a.size
    cv = _cv(a)
    r = rng("injury", a.p["seed"])
    cv.poly(_blob(r, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 14, 0.25),
            fill=(255, 140, 140, 230) if not a.p["white"] else (250, 250, 255, 240))
    r2 = rng("injury-lines", a.p["seed"])
    for _ in range(4):
        y = r2.uniform(h * 0.3, h * 0.7)
        x0 = r2.uniform(8, w * 0.3)
        col = WOUND if not a.p["white"] else (255, 190, 190, 255)
        cv.line([(x0, y), (x0 + r2.uniform(w * 0.35, w * 0.55), y + r2.uniform(-4, 4))], col, 3)
    return cv.finish()


@recipe("bandage")
def bandage(a):
    """A wide plaster in its colour, with a pad in the middle (corners only slightly rounded,
    so that the whole box covers the wound under it)."""
    w, h = a.size
    cv = _cv(a)
    col = tuple(a.p["color"]) + (255,)
    cv.rrect(3, 3, w - 3, h - 3, 8, fill=col, outline=darker(col, 0.35), width=3)
    cv.rrect(w * 0.3, 6, w * 0.7, h - 6, 6, fill=lighter(col, 0.6))
    r = rng("bandage", a.p["seed"])
    for _ in range(10):
        x = r.choice((r.uniform(12, w * 0.3), r.uniform(w * 0.7, w - 12)))
        cv.circle(x, r.uniform(12, h - 12), 1.6, fill=darker(col, 0.2))
    return cv.finish()


@recipe("plaster")
def plaster(a):
    w, h = a.size
    cv = _cv(a)
    col = (255, 205, 160, 255)
    cv.rrect(3, 8, w - 3, h - 8, 40, fill=col, outline=darker(col, 0.35), width=4)
    cv.rrect(w * 0.32, 18, w * 0.68, h - 18, 10, fill=(255, 240, 225, 255))
    for k in range(12):
        x = 22 + (k % 6) * 10 + (0 if k < 6 else w * 0.7 - 10)
        cv.circle(x, 36 + 30 * (k % 2), 2.2, fill=darker(col, 0.2))
    return cv.finish()


@recipe("pain")
def pain(a):
    """A throbbing red sore with pain marks."""
    w, h = a.size
    cv = _cv(a)
    cv.circle(w / 2, h / 2, 22, fill=(255, 80, 80, 160))
    cv.circle(w / 2, h / 2, 13, fill=(220, 30, 40, 230))
    for t in range(8):
        ang = math.radians(45 * t + 22)
        cv.line([(w / 2 + 26 * math.cos(ang), h / 2 + 26 * math.sin(ang)),
                 (w / 2 + 33 * math.cos(ang), h / 2 + 33 * math.sin(ang))], (255, 60, 60, 255), 4)
    return cv.finish()


@recipe("stitches")
def stitches(a):
    w, h = a.size
    cv = _cv(a)
    cv.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 4, fill=(230, 90, 110, 200))
    cv.line([(6, h / 2), (w - 6, h / 2)], (150, 30, 50, 255), 3)
    for k in range(5):
        x = 12 + k * (w - 24) / 4
        cv.line([(x - 5, h / 2 - 10), (x + 5, h / 2 + 10)], (40, 30, 40, 255), 3)
    return cv.finish()


@recipe("pimple")
def pimple(a):
    w, h = a.size
    cv = _cv(a)
    s = w / 2
    cv.circle(s, s, s - 1, fill=(255, 110, 120, 170))
    cv.circle(s, s, s * 0.62, fill=(240, 70, 80, 255), outline=darker((240, 70, 80, 255), 0.3),
              width=max(1.5, s * 0.08))
    cv.circle(s, s * 0.9, s * 0.3, fill=(255, 240, 150, 255))
    cv.circle(s - s * 0.1, s * 0.8, s * 0.1, fill=WHITE)
    return cv.finish()


@recipe("laser_wound")
def laser_wound(a):
    w, h = a.size
    cv = _cv(a)
    r = rng("laser_wound", a.p["seed"])
    cv.poly(_blob(r, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 14, 0.2), fill=(200, 60, 60, 220))
    cv.poly(_blob(r, w / 2, h / 2, w / 3, h / 3, 10, 0.25), fill=(140, 30, 40, 240))
    return cv.finish()


# ----- germs and bugs ----------------------------------------------------------------------------
@recipe("germ")
def germ(a):
    """A round germ with spikes; its frames wobble (each colour has its own frame count)."""
    w, h = a.size
    cv = _cv(a)
    col = GERM[a.p["color"]]
    ph = 2 * math.pi * (a.p["frame"] - 1) / a.p["frames"]
    r0 = w / 2 - 9.5
    pts = []
    for i in range(48):
        t = 2 * math.pi * i / 48
        k = 1 + 0.08 * math.sin(4 * t + ph)
        pts.append((w / 2 + r0 * k * math.cos(t), h / 2 + r0 * k * math.sin(t)))
    for t in range(8):
        ang = 2 * math.pi * t / 8 + 0.2 * math.sin(ph)
        x, y = w / 2 + (r0 + 4) * math.cos(ang), h / 2 + (r0 + 4) * math.sin(ang)
        cv.line([(w / 2, h / 2), (x, y)], darker(col, 0.3), 3)
        cv.circle(x, y, 2.5, fill=darker(col, 0.3))
    cv.poly(pts, fill=col, outline=darker(col, 0.4), width=2)
    _face(cv, w / 2, h / 2, r0, "cheeky")
    return cv.finish()


@recipe("blast")
def blast(a):
    """The white pop of a germ, growing and fading over frames 1-5 (tinted by the game)."""
    w, h = a.size
    cv = _cv(a)
    f = a.p["frame"]
    k = f / 5
    op = int(255 * (1.1 - k))
    cv.star(w / 2, h / 2, (w / 2 - 2) * (0.45 + 0.55 * k), (w / 2) * 0.25 * (0.5 + k), 8,
            fill=(255, 255, 255, min(255, op)), outline=(215, 215, 225, min(255, op)), width=2)
    for t in range(8):
        ang = math.radians(45 * t + 10)
        d = (w / 2 - 8) * (0.5 + 0.5 * k)
        cv.circle(w / 2 + d * math.cos(ang), h / 2 + d * math.sin(ang), 5 * (1.2 - k * 0.6),
                  fill=(255, 255, 255, min(255, op)))
    return cv.finish()


@recipe("wander_germ")
def wander_germ(a):
    """A germ on little legs that walks around the mouth."""
    w, h = a.size
    cv = _cv(a)
    col = ((170, 90, 220, 255), (110, 200, 70, 255), (255, 110, 90, 255))[a.p["n"] - 1]
    for k in range(3):
        x = w / 2 - 18 + 18 * k
        cv.line([(x, h * 0.6), (x - 6 + 6 * k, h - 6)], OUTLINE, 4)
    cv.ellipse(w / 2, h / 2, w / 2 - 12, h / 2 - 18, fill=col, outline=darker(col, 0.4), width=3)
    for dx in (-12, 12):
        cv.line([(w / 2 + dx, h / 2 - 24), (w / 2 + dx * 1.6, 10)], darker(col, 0.4), 3)
        cv.circle(w / 2 + dx * 1.6, 10, 4, fill=darker(col, 0.4))
    _face(cv, w / 2, h / 2, 26, "cheeky")
    return cv.finish()


@recipe("bug")
def bug(a):
    """A beetle in its colour with spots, legs and antennae."""
    w, h = a.size
    cv = _cv(a)
    col = tuple(a.p["color"]) + (255,)
    for side in (-1, 1):
        for k in range(3):
            y = h * 0.42 + 12 * k
            cv.line([(w / 2, y), (w / 2 + side * 34, y - 6 + 8 * k)], OUTLINE, 3)
        cv.line([(w / 2 + side * 6, 18), (w / 2 + side * 16, 4)], OUTLINE, 3)
    cv.ellipse(w / 2, h * 0.56, 24, 28, fill=col, outline=OUTLINE, width=3)
    cv.line([(w / 2, h * 0.56 - 26), (w / 2, h * 0.56 + 26)], OUTLINE, 2.5)
    cv.circle(w / 2, 22, 12, fill=(40, 35, 40, 255))
    r = rng("bug", a.p["seed"])
    for _ in range(4):
        cv.circle(w / 2 + r.choice((-1, 1)) * r.uniform(7, 16), r.uniform(h * 0.45, h * 0.75),
                  3.5, fill=(30, 25, 30, 255) if sum(col[:3]) > 200 else (255, 230, 90, 255))
    for dx in (-5, 5):
        cv.circle(w / 2 + dx, 20, 3, fill=WHITE)
    return cv.finish()


@recipe("dust")
def dust(a):
    """A grey-brown clump of dirt."""
    w, h = a.size
    cv = _cv(a)
    r = rng("dust", a.p["seed"])
    for _ in range(9):
        cv.circle(r.uniform(20, w - 20), r.uniform(18, h - 18), r.uniform(10, 16),
                  fill=mix((150, 130, 110, 255), (100, 90, 80, 255), r.random()))
    for _ in range(8):
        cv.circle(r.uniform(10, w - 10), r.uniform(10, h - 10), r.uniform(2, 4),
                  fill=(80, 70, 60, 255))
    return cv.finish()


# ----- bottles -----------------------------------------------------------------------------------
@recipe("paint_bottle")
def paint_bottle(a):
    w, h = a.size
    cv = _cv(a)
    col = tuple(a.p["color"]) + (255,)
    cv.rrect(12, 34, w - 12, h - 6, 18, fill=WHITE, outline=OUTLINE, width=4)
    cv.rrect(16, 54, w - 16, h - 10, 14, fill=col)
    cv.rrect(30, 8, w - 30, 36, 6, fill=darker(col, 0.25), outline=OUTLINE, width=3)
    cv.ellipse(36, 70, 6, 10, fill=alpha(lighter(col, 0.6), 200))
    return cv.finish()


@recipe("drink_bottle")
def drink_bottle(a):
    """A clear bottle full of its drink (the colour shows up to the neck), a small heart
    label; the open one has its cap off and a drop at the neck."""
    w, h = a.size
    cv = _cv(a)
    col = tuple(a.p["color"]) + (255,)
    juice = lighter(col, 0.2)
    glass = (230, 245, 255, 200)
    pts = [(36, 30), (64, 30), (64, 50), (86, 74), (86, h - 10), (14, h - 10), (14, 74),
           (36, 50)]
    cv.poly(pts, fill=glass, outline=OUTLINE, width=4)
    inside = cv.layer()
    inside.poly([(39, 42), (61, 42), (61, 52), (83, 76), (83, h - 13), (17, h - 13), (17, 76),
                 (39, 52)], fill=WHITE)
    drink = cv.layer()
    drink.poly([(0, 44), (w, 44), (w, h), (0, h)], fill=juice)
    drink.ellipse(50, 44, 24, 3, fill=lighter(col, 0.45))
    drink.poly([(60, 80), (78, 80), (78, h - 18), (60, h - 18)], fill=darker(col, 0.15))
    cv.paste(drink, clip=inside)
    cv.rrect(28, 100, 72, 122, 6, fill=WHITE, outline=darker(col, 0.2), width=2)
    cv.heart(50, 111, 7, fill=col)
    if a.p["open"]:
        cv.ellipse(50, 30, 14, 4, fill=lighter(col, 0.3), outline=OUTLINE, width=2)
        cv.circle(50, 16, 6, fill=juice)
    else:
        cv.rrect(32, 12, 68, 34, 5, fill=(255, 80, 110, 255), outline=OUTLINE, width=3)
    cv.line([(24, 84), (24, h - 24)], (255, 255, 255, 190), 5)
    return cv.finish()


@recipe("pour_target")
def pour_target(a):
    """Where to hold the bottle: a dashed ghost bottle with an arrow."""
    w, h = a.size
    cv = _cv(a)
    pts = [(40, 32), (70, 32), (70, 52), (94, 78), (94, h - 10), (16, h - 10), (16, 78), (40, 52)]
    cv.poly(pts, fill=(255, 255, 255, 70))
    for i in range(len(pts)):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
        n = max(1, int(math.hypot(x1 - x0, y1 - y0) / 12))
        for k in range(n):
            t0, t1 = k / n, (k + 0.55) / n
            cv.line([(x0 + (x1 - x0) * t0, y0 + (y1 - y0) * t0),
                     (x0 + (x1 - x0) * t1, y0 + (y1 - y0) * t1)], WHITE, 4)
    cv.poly([(40, 100), (70, 100), (70, 80), (55, 66), (40, 80)], fill=(255, 255, 255, 200))
    return cv.finish()


@recipe("liquid")
def liquid(a):
    """A white stream (the game tints it) from the bottle's neck at pixel (179, 39) curving
    down onto the tongue; frame n (0-13) shows it longer, 13 reaches the tongue."""
    w, h = a.size
    cv = _cv(a)
    f = a.p["frame"]
    x0, y0, x1, y1 = 179, 39, 90, 185
    n = 2 + int(28 * (f + 1) / 14)
    pts = []
    for i in range(n + 1):
        t = i / 30
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t * t + 30 * math.sin(math.pi * t) * (1 - t)
        pts.append((x, y))
    cv.line(pts, (200, 210, 225, 200), 16)
    cv.line(pts, (255, 255, 255, 240), 13)
    cv.line(pts, (255, 255, 255, 255), 6)
    ex, ey = pts[-1]
    cv.circle(ex, ey, 9, fill=(255, 255, 255, 240))
    if f >= 12:
        for dx in (-20, 18, 30):
            cv.circle(x1 + dx, y1 - 6 + abs(dx) / 5, 5, fill=(255, 255, 255, 220))
    return cv.finish()


# ----- food --------------------------------------------------------------------------------------
def _food(cv, food, cx, cy, s):
    """One dish drawn around (cx, cy) at size s (about its radius)."""
    if food == "chili":
        pts = [(cx - s * 0.6 + s * 1.35 * i / 20,
                cy - s * 0.15 + s * 0.55 * math.sin(math.pi * (0.15 + 0.7 * i / 20)))
               for i in range(21)]
        cv.line(pts[:-1], OUTLINE, s * 0.5)
        cv.line(pts[:-1], (235, 40, 40, 255), s * 0.4)
        cv.line(pts[-3:], OUTLINE, s * 0.18)
        cv.line(pts[-3:], (235, 40, 40, 255), s * 0.1)
        cv.line([(pts[2][0] - s * 0.05, pts[2][1] - s * 0.1), (pts[3][0], pts[3][1] - s * 0.05)],
                (255, 150, 150, 255), s * 0.08)
        cv.line([(pts[0][0], pts[0][1]), (pts[0][0] - s * 0.2, pts[0][1] - s * 0.45)],
                (70, 160, 60, 255), s * 0.14)
        cv.ellipse(pts[0][0] + s * 0.02, pts[0][1] - s * 0.05, s * 0.18, s * 0.1,
                   fill=(70, 160, 60, 255))
    elif food == "pizza":
        cv.poly([(cx, cy + s * 0.9), (cx - s * 0.8, cy - s * 0.6), (cx + s * 0.8, cy - s * 0.6)],
                fill=(255, 210, 90, 255), outline=OUTLINE, width=3)
        cv.rrect(cx - s * 0.9, cy - s * 0.8, cx + s * 0.9, cy - s * 0.55, s * 0.12,
                 fill=(210, 140, 60, 255), outline=OUTLINE, width=3)
        for dx, dy in ((-0.3, -0.3), (0.25, -0.25), (0, 0.25)):
            cv.circle(cx + dx * s, cy + dy * s, s * 0.14, fill=(220, 50, 50, 255))
    elif food == "burger":
        cv.poly(cv.ellipse_pts(cx, cy - s * 0.1, s * 0.85, s * 0.6, 0, 180, 360),
                fill=(240, 170, 70, 255), outline=OUTLINE, width=3)
        cv.rrect(cx - s * 0.9, cy - s * 0.12, cx + s * 0.9, cy + s * 0.05, 4,
                 fill=(110, 200, 70, 255))
        cv.rrect(cx - s * 0.85, cy + s * 0.02, cx + s * 0.85, cy + s * 0.28, s * 0.1,
                 fill=(130, 70, 40, 255), outline=OUTLINE, width=3)
        cv.rrect(cx - s * 0.8, cy + s * 0.28, cx + s * 0.8, cy + s * 0.55, s * 0.12,
                 fill=(240, 170, 70, 255), outline=OUTLINE, width=3)
        for dx in (-0.4, 0, 0.4):
            cv.ellipse(cx + dx * s, cy - s * 0.4, s * 0.06, s * 0.03, fill=WHITE)
    elif food == "icecream":
        cv.poly([(cx - s * 0.45, cy), (cx + s * 0.45, cy), (cx, cy + s * 0.95)],
                fill=(230, 170, 90, 255), outline=OUTLINE, width=3)
        cv.circle(cx, cy - s * 0.2, s * 0.5, fill=(255, 170, 200, 255), outline=OUTLINE, width=3)
        cv.circle(cx, cy - s * 0.72, s * 0.13, fill=(230, 40, 60, 255))
    elif food == "donut":
        cv.circle(cx, cy, s * 0.85, fill=(220, 160, 90, 255), outline=OUTLINE, width=3)
        cv.circle(cx, cy, s * 0.72, fill=(255, 130, 190, 255))
        cv.circle(cx, cy, s * 0.28, fill=(255, 255, 255, 255), outline=OUTLINE, width=3)
        r = rng("donut")
        for _ in range(12):
            t = r.uniform(0, 2 * math.pi)
            d = r.uniform(0.38, 0.65) * s
            x, y = cx + d * math.cos(t), cy + d * math.sin(t)
            cv.line([(x - 3, y), (x + 3, y + 2)], r.choice(((255, 255, 255, 255),
                                                            (90, 180, 250, 255),
                                                            (255, 220, 60, 255))), 3)
    elif food == "apple":
        cv.circle(cx - s * 0.25, cy + s * 0.1, s * 0.6, fill=(230, 40, 50, 255))
        cv.circle(cx + s * 0.25, cy + s * 0.1, s * 0.6, fill=(230, 40, 50, 255))
        cv.line([(cx, cy - s * 0.45), (cx + s * 0.1, cy - s * 0.8)], (110, 70, 40, 255), s * 0.1)
        cv.ellipse(cx + s * 0.3, cy - s * 0.65, s * 0.22, s * 0.1, fill=(90, 190, 70, 255),
                   rot=-25)
        cv.ellipse(cx - s * 0.35, cy - s * 0.05, s * 0.12, s * 0.2, fill=(255, 160, 160, 200))
    elif food == "carrot":
        cv.poly([(cx - s * 0.25, cy - s * 0.6), (cx + s * 0.25, cy - s * 0.6), (cx, cy + s * 0.9)],
                fill=(255, 140, 30, 255), outline=OUTLINE, width=3)
        for dx in (-0.15, 0, 0.15):
            cv.line([(cx, cy - s * 0.6), (cx + dx * 3 * s, cy - s * 0.95)], (80, 180, 60, 255),
                    s * 0.1)
        for k in range(3):
            y = cy - s * 0.3 + k * s * 0.35
            cv.line([(cx - s * 0.12, y), (cx + s * 0.04, y)], darker((255, 140, 30, 255), 0.3), 2)
    elif food == "cake":
        cv.rrect(cx - s * 0.8, cy - s * 0.2, cx + s * 0.8, cy + s * 0.7, 6,
                 fill=(255, 230, 180, 255), outline=OUTLINE, width=3)
        cv.rrect(cx - s * 0.8, cy - s * 0.3, cx + s * 0.8, cy, 6, fill=(255, 150, 190, 255),
                 outline=OUTLINE, width=3)
        cv.rrect(cx - s * 0.06, cy - s * 0.75, cx + s * 0.06, cy - s * 0.3, 2,
                 fill=(120, 190, 250, 255))
        cv.ellipse(cx, cy - s * 0.85, s * 0.07, s * 0.12, fill=(255, 200, 50, 255))
    elif food == "watermelon":
        pts = cv.ellipse_pts(cx, cy - s * 0.3, s * 0.9, s * 0.9, 0, 0, 180)
        cv.poly(pts, fill=(60, 160, 60, 255), outline=OUTLINE, width=3)
        cv.poly(cv.ellipse_pts(cx, cy - s * 0.3, s * 0.78, s * 0.78, 0, 0, 180),
                fill=(255, 80, 100, 255))
        for dx, dy in ((-0.4, 0.05), (0, 0.2), (0.4, 0.05), (-0.2, 0.3), (0.2, 0.3)):
            cv.ellipse(cx + dx * s, cy - s * 0.3 + dy * s, s * 0.04, s * 0.07, fill=OUTLINE)
    else:
        raise ValueError(f"unknown food {food}")


@recipe("food_thumb")
def food_thumb(a):
    w, h = a.size
    cv = _cv(a)
    cv.circle(w / 2, h / 2, w / 2 - 4, fill=(255, 250, 235, 255), outline=(255, 170, 60, 255),
              width=6)
    _food(cv, a.p["food"], w / 2, h / 2, w * 0.32)
    return cv.finish()


@recipe("food")
def food(a):
    w, h = a.size
    cv = _cv(a)
    _food(cv, a.p["food"], w / 2, h / 2, w * 0.42)
    return cv.finish()


# ----- particle textures (white, tinted by the particles' colours) ------------------------------
@recipe("p_star")
def p_star(a):
    w, h = a.size
    cv = _cv(a, 4)
    cv.star(w / 2, h / 2 + 2, w / 2 - 2, w / 5, 5, fill=WHITE)
    return cv.finish()


@recipe("p_spark")
def p_spark(a):
    w, h = a.size
    cv = _cv(a, 4)
    cv.star(w / 2, h / 2, w / 2 - 1, w / 12, 4, fill=WHITE, rot=0)
    cv.circle(w / 2, h / 2, w / 6, fill=WHITE)
    return cv.finish()


@recipe("p_drop")
def p_drop(a):
    w, h = a.size
    cv = _cv(a, 4)
    pts = [(w / 2, 1)] + cv.ellipse_pts(w / 2, h - w / 2 - 1, w / 2 - 1, w / 2 - 1, 0, -20, 200,
                                         n=24)
    cv.poly(pts, fill=WHITE)
    return cv.finish()


@recipe("p_puff")
def p_puff(a):
    w, h = a.size
    cv = _cv(a)
    for k in range(6, 0, -1):
        cv.circle(w / 2, h / 2, (w / 2 - 1) * k / 6, fill=(255, 255, 255, int(50 * (7 - k) / 1.4)))
    return cv.finish()


@recipe("p_fire")
def p_fire(a):
    w, h = a.size
    cv = _cv(a)
    for k in range(6, 0, -1):
        r = (w / 2 - 1) * k / 6
        pts = [(w / 2, h / 2 - r * 1.0)] + cv.ellipse_pts(w / 2, h / 2 + r * 0.2, r * 0.8, r * 0.75,
                                                          0, -30, 210, n=20)
        cv.poly(pts, fill=(255, 255, 255, int(255 * (7 - k) / 6)))
    return cv.finish()


@recipe("p_heart")
def p_heart(a):
    w, h = a.size
    cv = _cv(a, 4)
    cv.heart(w / 2, h / 2, w / 2 - 2, fill=WHITE)
    return cv.finish()
