"""Mouth parts: lips, throat, teeth and their stains, the tongue and its coating, water."""

import math

from PIL import Image, ImageChops, ImageFilter

from .canvas import Canvas, alpha, darker, lighter, mix
from .palette import GUM, LIP, MOUTH, OUTLINE, SLIME, STAIN, THROAT, TONGUE, TOOTH, \
    TOOTH_EDGE, WHITE
from .registry import recipe, rng

LIPS = (387, 410)
OPEN = (390, 410, 96, 74)      # mouth opening: centre and radii (design points)
RING = (390, 410, 118, 92)     # outer edge of the lips

# Outline of the tongue in design points (y up): it holds every target placed on it.
TONGUE_OUTLINE = ((410, 419), (360, 421), (318, 418), (290, 413), (268, 402), (250, 378),
                  (232, 352), (205, 340), (170, 330), (140, 312), (126, 285), (128, 252),
                  (145, 228), (175, 212), (220, 206), (275, 210), (330, 226), (375, 252),
                  (410, 290))


def smooth(pts, rounds=4):
    """A closed outline with its corners rounded off (corner cutting: each round replaces
    every edge by the points at a quarter and three quarters of it)."""
    for _ in range(rounds):
        out = []
        for i in range(len(pts)):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
            out += [(0.75 * x0 + 0.25 * x1, 0.75 * y0 + 0.25 * y1),
                    (0.25 * x0 + 0.75 * x1, 0.25 * y0 + 0.75 * y1)]
        pts = out
    return pts


# The soft outline the tongue is drawn with.
TONGUE_SOFT = smooth(TONGUE_OUTLINE)
# The tongue sprite's anchor (1, 0.71) at (410, 359) puts its image centre here.
TONGUE_CENTRE = (410 - 145, 359 + (0.5 - 0.71) * 220)


def inside(pts, x, y):
    hit = False
    for i in range(len(pts)):
        (x0, y0), (x1, y1) = pts[i], pts[i - 1]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def _opening(cv, grow=0.0):
    cx, cy, rx, ry = OPEN
    return cv.ellipse_pts(cx, cy, rx + grow, ry + grow)


def _interior(cv, with_tongue):
    cx, cy, rx, ry = OPEN
    cv.ellipse(cx, cy, rx + 4, ry + 4, fill=MOUTH)
    cv.ellipse(cx + 2, cy + 8, 44, 38, fill=THROAT)
    if with_tongue:
        t = cv.layer()
        t.ellipse(cx, cy - 60, 84, 34, fill=TONGUE)
        clip = cv.layer()
        clip.ellipse(cx, cy, rx + 4, ry + 4, fill=WHITE)
        cv.paste(t, clip=clip)


@recipe("lips_back")
def lips_back(a):
    cv = Canvas(*a.size)
    with cv.design(*LIPS):
        _interior(cv, True)
    return cv.finish()


@recipe("throat")
def throat(a):
    cv = Canvas(*a.size)
    with cv.design(386, 410):
        _interior(cv, False)
    return cv.finish()


@recipe("lips_gum")
def lips_gum(a):
    cv = Canvas(*a.size)
    cx, cy, rx, ry = OPEN
    with cv.design(*LIPS):
        gum = cv.layer()
        pts = [(cx - 130, 520), (cx + 130, 520)]
        for i in range(41):
            x = cx + 120 - 240 * i / 40
            y = 450 + (x - 333) * 0.11 + 4 * abs(math.sin(math.pi * (x - 318) / 30))
            pts.append((x, y))
        gum.poly(pts, fill=GUM)
        clip = cv.layer()
        clip.ellipse(cx, cy, rx + 3, ry + 3, fill=WHITE)
        cv.paste(gum, clip=clip)
    return cv.finish()


def _ring_half(cv, upper):
    cx, cy, rx, ry = OPEN
    _, _, Rx, Ry = RING
    a0, a1 = (0, 180) if upper else (180, 360)
    outer = cv.ellipse_pts(cx, cy, Rx, Ry, 0, a0, a1)
    inner = cv.ellipse_pts(cx, cy, rx, ry, 0, a0, a1)[::-1]
    return outer + inner


@recipe("lips_upper")
def lips_upper(a):
    cv = Canvas(*a.size)
    with cv.design(*LIPS):
        cv.poly(_ring_half(cv, True), fill=LIP)
        cx, cy, _, _ = OPEN
        cv.arc(cx, cy, RING[2], RING[3], 0, 180, darker(LIP, 0.4), 5)
        cv.arc(cx, cy, OPEN[2], OPEN[3], 0, 180, darker(LIP, 0.25), 3)
    return cv.finish()


@recipe("lips_lower")
def lips_lower(a):
    cv = Canvas(*a.size)
    with cv.design(*LIPS):
        cx, cy, rx, ry = OPEN
        cv.poly(_ring_half(cv, False), fill=LIP)
        cv.arc(cx, cy - 4, rx + 10, ry + 8, 235, 305, lighter(LIP, 0.45), 6)
        cv.arc(cx, cy, RING[2], RING[3], 180, 360, darker(LIP, 0.4), 5)
        cv.arc(cx, cy, rx, ry, 180, 360, darker(LIP, 0.25), 3)
        for sign in (-1, 1):  # corners of the mouth
            x = cx + sign * (rx + 11)
            cv.line([(x - sign * 6, cy + 6), (x + sign * 6, cy - 6)], OUTLINE, 5)
    return cv.finish()


@recipe("tongue_back")
def tongue_back(a):
    cv = Canvas(*a.size)
    with cv.design(396, 408):
        t = cv.layer()
        t.ellipse(396, 384, 84, 28, fill=TONGUE, outline=darker(TONGUE, 0.3), width=4)
        t.line([(396, 400), (396, 380)], darker(TONGUE, 0.25), 4)
        clip = cv.layer()
        clip.poly(_opening(clip, 2), fill=WHITE)
        cv.paste(t, clip=clip)
    return cv.finish()


@recipe("uvula")
def uvula(a):
    cv = Canvas(*a.size)
    with cv.design(395, 408):
        pts = [(383, 448), (407, 448), (404, 430)] + \
            cv.ellipse_pts(395, 420, 11, 12, 0, 0, -180, n=16) + [(386, 430)]
        cv.poly(pts, fill=(220, 80, 100, 255), outline=darker((220, 80, 100, 255), 0.3),
                width=3)
    return cv.finish()


# The biting edges follow the mouth's arch (design points): the upper row's edge is lowest
# near the middle and rises to the sides (more steeply on the right, where the last tooth's
# box stands high), the lower row's is a flatter smile.
UPPER_BITE = (390, 396.0, 0.006, 0.0101)  # centre x, edge y there, rise per squared point
LOWER_BITE = (388, 387.8, 0.0028, 0.0028)  # to the left and to the right
TOOTH_MARGIN = 2.0                   # transparent pixels left round every tooth


def _arch(arch, x):
    x_mid, y_mid, k_left, k_right = arch
    return y_mid + (k_left if x < x_mid else k_right) * (x - x_mid) ** 2


def tooth_extent(at, size, upper):
    """The drawn tooth in its image's pixels (x0, y0, x1, y1, y down): its biting edge on the
    row's arch, its root towards the gum, both inside the box with a margin."""
    (cx, cy), (w, h) = at, size
    top, bottom = cy + h / 2 - TOOTH_MARGIN, cy - h / 2 + TOOTH_MARGIN   # design y
    if upper:
        bite = max(bottom, _arch(UPPER_BITE, cx))
        y_top, y_bottom = top, bite
    else:
        bite = min(top, _arch(LOWER_BITE, cx))
        y_top, y_bottom = bite, bottom
    py = cy + h / 2
    return TOOTH_MARGIN, py - y_top, w - TOOTH_MARGIN, py - y_bottom


def _tooth_pts(cv, x0, y0, x1, y1, upper):
    """A tooth in y-down pixels, rounded all round: a broad round biting edge (down for upper
    teeth) and softer corners at the root."""
    w = x1 - x0
    rb = min(w * 0.42, (y1 - y0) * 0.45)
    rr = min(w * 0.28, (y1 - y0) * 0.3)
    if upper:
        corners = ((x1 - rr, y0 + rr, rr, -90), (x1 - rb, y1 - rb, rb, 0),
                   (x0 + rb, y1 - rb, rb, 90), (x0 + rr, y0 + rr, rr, 180))
    else:
        corners = ((x1 - rb, y0 + rb, rb, -90), (x1 - rr, y1 - rr, rr, 0),
                   (x0 + rr, y1 - rr, rr, 90), (x0 + rb, y0 + rb, rb, 180))
    pts = []
    for cx, cy, r, a in corners:
        pts += cv.ellipse_pts(cx, cy, r, r, 0, a, a + 90, n=8)
    return pts


def _tooth_shape(cv, a):
    x0, y0, x1, y1 = tooth_extent(a.p["at"], a.size, a.p["upper"])
    return _tooth_pts(cv, x0, y0, x1, y1, a.p["upper"]), (x0, y0, x1, y1)


@recipe("tooth")
def tooth(a):
    w, h = a.size
    cv = Canvas(w, h, 4)
    pts, (x0, y0, x1, y1) = _tooth_shape(cv, a)
    cv.poly(pts, fill=TOOTH, outline=TOOTH_EDGE, width=1.6)
    th = y1 - y0
    cv.line([(x0 + (x1 - x0) * 0.3, y0 + th * 0.25), (x0 + (x1 - x0) * 0.3, y0 + th * 0.7)],
            (255, 255, 255, 255), max(2, w * 0.12))
    return cv.finish()


@recipe("stain")
def stain(a):
    w, h = a.size
    upper, green = a.p["upper"], a.p["color"] == "green"
    r = rng("stain", a.name)
    cv = Canvas(w, h, 4)
    shape = cv.layer()
    pts, (x0, y0, x1, y1) = _tooth_shape(shape, a)
    shape.poly(pts, fill=WHITE)
    paint = cv.layer()
    if green:
        paint.poly(pts, fill=SLIME)
        for _ in range(5):
            paint.circle(r.uniform(x0, x1), r.uniform(y0, y1), r.uniform(w * 0.12, w * 0.28),
                         fill=darker(SLIME, 0.25))
        for _ in range(3):
            paint.circle(r.uniform(x0 + 2, x1 - 2), r.uniform(y0 + 2, y1 - 2),
                         r.uniform(1.5, 3), fill=lighter(SLIME, 0.6))
    else:
        paint.poly(pts, fill=alpha(STAIN, 225))
        for _ in range(4):
            paint.circle(r.uniform(x0, x1), r.uniform(y0, y1), r.uniform(w * 0.1, w * 0.25),
                         fill=alpha(darker(STAIN, 0.2), 235))
    # Soft blotches: the stain fades out as it is cleaned, and a sharp speckle would flicker
    # as the face moves between pixels.
    paint.img = paint.img.filter(ImageFilter.GaussianBlur(4))
    cv.paste(paint, clip=shape)
    return cv.finish()


@recipe("cavity")
def cavity(a):
    w, h = a.size
    r = rng("cavity", a.name)
    cv = Canvas(w, h, 4)
    pts = []
    for i in range(12):
        t = 2 * math.pi * i / 12
        k = r.uniform(0.75, 1.0)
        pts.append((w / 2 + (w / 2 - 2) * k * math.cos(t), h / 2 + (h / 2 - 2) * k * math.sin(t)))
    cv.poly(pts, fill=(25, 18, 20, 255), outline=(110, 70, 40, 255), width=1.5)
    return cv.finish()


@recipe("teeth_row")
def teeth_row(a):
    """One row of six teeth; pixel x = design x - left edge (304 upper, 310 lower)."""
    upper = a.p["row"] == "upper"
    cv = Canvas(*a.size, 3)
    if upper:  # roots up under the gum, biting edges at design y 432
        xs, left, y0, y1 = (320, 344, 370, 398, 424, 446, 464), 304, 2, 44
    else:      # biting edges at design y 400, roots down by the lower lip
        xs, left, y0, y1 = (326, 348, 370, 392, 414, 436, 456), 310, 4, 42
    for x0, x1 in zip(xs, xs[1:]):
        cv.poly(_tooth_pts(cv, x0 + 1 - left, y0, x1 - 1 - left, y1, upper), fill=TOOTH,
                outline=TOOTH_EDGE, width=2)
    return cv.finish()


@recipe("water")
def water(a):
    w, h = a.size
    cv = Canvas(w, h)
    cv.ellipse(w / 2, h / 2 + 6, w / 2 - 4, h / 2 - 8, fill=(110, 195, 255, 150),
               outline=(60, 150, 230, 200), width=3)
    pts = [(8 + (w - 16) * i / 30, 16 + 3 * math.sin(i * 1.3)) for i in range(31)]
    cv.line(pts, (230, 250, 255, 220), 3)
    for x, y, r in ((40, 32, 4), (120, 38, 3), (160, 30, 5)):
        cv.circle(x, y, r, outline=(235, 250, 255, 230), width=1.5)
    return cv.finish()


# ----- tongue ---------------------------------------------------------------------------------
def _tongue(cv, color):
    cv.poly(TONGUE_SOFT, fill=color)


@recipe("tongue")
def tongue(a):
    """A soft, rounded tongue hanging out of the mouth's left corner: its root, inside the
    mouth (the right end), fades into the mouth's shadow; a groove runs down its middle."""
    tint = a.p.get("tint")
    color = mix(TONGUE, tuple(tint) + (255,), 0.85) if tint else TONGUE
    cv = Canvas(*a.size)
    r = rng("tongue")
    with cv.design(*TONGUE_CENTRE):
        _tongue(cv, color)
        inner = cv.layer()
        clip = cv.layer()
        _tongue(clip, WHITE)
        # Shading: a lighter top where the light falls, and the root darkening as it goes
        # back into the mouth.
        inner.poly(smooth([(150, 300), (250, 330), (330, 360), (380, 395), (300, 405),
                           (230, 372), (160, 330)], 3), fill=alpha(lighter(color, 0.25), 200))
        shadow = mix(color, MOUTH, 0.7)
        for k in range(32):
            x0 = 346 + 2 * k
            inner.poly([(x0, 200), (x0 + 2, 200), (x0 + 2, 430), (x0, 430)],
                       fill=alpha(shadow, int(230 * ((k + 1) / 32) ** 1.6)))
        for _ in range(60):
            x, y = r.uniform(130, 405), r.uniform(210, 420)
            if inside(TONGUE_SOFT, x, y):
                inner.circle(x, y, r.uniform(2, 4), fill=alpha(lighter(color, 0.3), 200))
        pts = [(396, 350), (340, 326), (280, 300), (220, 276), (185, 262)]
        inner.line(pts, darker(color, 0.22), 6)
        cv.paste(inner, clip=clip)
        _tongue_rim(cv, color)
        cv.ellipse(300, 372, 38, 12, fill=alpha(lighter(color, 0.55), 170), rot=-18)
    return _fade_root(cv.finish())


def _fade_root(im):
    """The root goes back into the mouth: darkened by the shading into the mouth's colour, the
    tongue ends in a rounded end (it reaches furthest at the middle of its height) with a soft
    rim of a few points, so no straight edge shows in front of the lower teeth. (A long fade
    would leave a wide band half transparent, which every dimming veil over the scene has to
    blend again.)"""
    w, h = im.size
    left = TONGUE_CENTRE[0] - w / 2
    mid = TONGUE_CENTRE[1]
    fade = Image.new("L", (w, h), 0)
    px = fade.load()
    for y in range(h):
        yd = mid + h / 2 - y - 0.5
        end = 407 - 16 * min(1.0, ((yd - 352) / 68) ** 2)
        for x in range(w):
            t = (end - (left + x + 0.5)) / 3 + 0.5
            t = max(0.0, min(1.0, t))
            px[x, y] = int(round(255 * t * t * (3 - 2 * t)))
    out = im.copy()
    out.putalpha(ImageChops.multiply(im.getchannel("A"), fade))
    return out


def _tongue_rim(cv, color):
    """The outline again over the shading, so the edge stays crisp."""
    pts = TONGUE_SOFT + TONGUE_SOFT[:1]
    # No rim where the root goes back into the mouth (the right end and the top beside it,
    # just under the upper teeth).
    run = []
    for p in pts:
        if p[0] < 396 and p[1] < 417:
            run.append(p)
        elif run:
            if len(run) > 1:
                cv.line(run, darker(color, 0.35), 5)
            run = []
    if len(run) > 1:
        cv.line(run, darker(color, 0.35), 5)


@recipe("coating")
def coating(a):
    cv = Canvas(*a.size)
    r = rng("coating")
    cx, cy = 274, 317
    with cv.design(cx, cy):
        gx, gy = 270, 315
        pts = [(gx + (x - gx) * 0.95, gy + (y - gy) * 0.93) for x, y in TONGUE_SOFT]
        base = (245, 238, 200, 235)
        shape = cv.layer()
        shape.poly(pts, fill=WHITE)
        paint = cv.layer()
        paint.poly(pts, fill=base)
        for _ in range(70):
            x, y = r.uniform(130, 405), r.uniform(210, 420)
            paint.circle(x, y, r.uniform(5, 14),
                         fill=alpha(mix(base, (215, 205, 120, 255), r.uniform(0.2, 0.7)), 235))
        cv.paste(paint, clip=shape)
    return cv.finish()
