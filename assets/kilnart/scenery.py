"""Backgrounds, front-end pictures, icons, buttons, tray and hint boards, panels."""

import math
from dataclasses import replace

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from .canvas import Canvas, alpha, darker, fit_icon, lighter
from .palette import OUTLINE, SKY, TOOTH, TOOTH_EDGE, WHITE
from .registry import image, recipe, rng

CANDY = ((255, 120, 160, 255), (255, 200, 60, 255), (110, 210, 120, 255), (90, 180, 250, 255),
         (180, 130, 240, 255), (255, 150, 80, 255))


def _cv(a, ss=3):
    return Canvas(a.size[0], a.size[1], ss)


def _happy_tooth(cv, cx, cy, r, face=True):
    """A smiling tooth mascot of half-width r centred on (cx, cy) (y-down pixels)."""
    pts = [(cx - r, cy - 0.4 * r)]
    pts += cv.ellipse_pts(cx - 0.5 * r, cy - 0.55 * r, 0.5 * r, 0.55 * r, 0, 180, 360, n=20)
    pts += cv.ellipse_pts(cx + 0.5 * r, cy - 0.55 * r, 0.5 * r, 0.55 * r, 0, 180, 360, n=20)
    pts += [(cx + r, cy - 0.4 * r), (cx + 0.8 * r, cy + 0.9 * r), (cx + 0.55 * r, cy + 1.2 * r),
            (cx + 0.3 * r, cy + 0.95 * r), (cx, cy + 0.5 * r), (cx - 0.3 * r, cy + 0.95 * r),
            (cx - 0.55 * r, cy + 1.2 * r), (cx - 0.8 * r, cy + 0.9 * r)]
    cv.poly(pts, fill=TOOTH, outline=TOOTH_EDGE, width=max(2, r * 0.06))
    if face:
        for dx in (-0.35, 0.35):
            cv.circle(cx + dx * r, cy - 0.35 * r, 0.1 * r, fill=(50, 35, 40, 255))
        cv.arc(cx, cy - 0.05 * r, 0.3 * r, 0.2 * r, 20, 160, (200, 60, 80, 255), r * 0.07)
        for dx in (-0.55, 0.55):
            cv.ellipse(cx + dx * r, cy - 0.05 * r, 0.12 * r, 0.07 * r, fill=(255, 150, 170, 200))


def _confetti(cv, w, h, key, n=60, rmax=14):
    r = rng("confetti", key)
    for _ in range(n):
        x, y = r.uniform(0, w), r.uniform(0, h)
        _confetti_piece(cv, r, x, y, rmax)


def _confetti_piece(cv, r, x, y, rmax):
    col = alpha(r.choice(CANDY), 170)
    k = r.random()
    if k < 0.4:
        cv.circle(x, y, r.uniform(4, rmax), fill=col)
    elif k < 0.7:
        cv.star(x, y, r.uniform(8, rmax + 6), r.uniform(4, 7), fill=col, rot=r.uniform(0, 90))
    else:
        cv.heart(x, y, r.uniform(7, rmax), fill=col)


def texts(cv, a, fill=(255, 255, 255, 255), stroke=(60, 40, 40, 255)):
    """Draws the picture's texts, each centred in its box (the manifest's `texts`)."""
    for s, (x0, y0, x1, y1), size in a.p["texts"]:
        cv.text((x0 + x1) / 2, (y0 + y1) / 2, s, size, fill=fill, stroke=stroke)


# ----- backgrounds ----------------------------------------------------------------------------
# A backdrop's manifest entry may give `design`, the design area's size, with the picture's size
# larger: the scene shows the picture around the design area on screens of another shape. The
# design area is drawn exactly as at its own size and pasted in the middle; around it the same
# drawing goes on (the gradient held at its end colours, lines, floor, hills and mouth reaching
# on) with more of the scattered pieces, placed clear of the design area's edge so that none is
# cut there.
def _extent(a):
    """(w, h) of the design area and (x0, y0, x1, y1), the picture's extent in its pixels."""
    w, h = a.p.get("design", a.size)
    ox, oy = (a.size[0] - w) // 2, (a.size[1] - h) // 2
    return w, h, (-ox, -oy, a.size[0] - ox, a.size[1] - oy)


def _backdrop_canvas(a):
    w, h, (x0, y0, _, _) = _extent(a)
    cv = Canvas(a.size[0], a.size[1], 1)
    return cv.push(-x0, -y0)


def _vgrad(cv, a, top, bottom):
    """The vertical gradient over the design area's height, its end colours held beyond."""
    w, h, (x0, y0, x1, y1) = _extent(a)
    if (w, h) == tuple(a.size):
        cv.vgradient(top, bottom)
        return
    ramp = [max(0, min(255, round((y + y0) * 255 / (h - 1)))) for y in range(y1 - y0)]
    grad = Image.new("L", (1, y1 - y0))
    grad.putdata(ramp)
    grad = grad.resize(a.size, Image.NEAREST)
    base = Image.new("RGBA", a.size, tuple(top))
    base.paste(Image.new("RGBA", a.size, tuple(bottom)), (0, 0), grad)
    cv.img.alpha_composite(base)


def _around(a, key, n, clear):
    """n points per design area of surround, uniform over the picture outside the design area
    and at least `clear` from it (none when there is no surround)."""
    w, h, (x0, y0, x1, y1) = _extent(a)
    if (w, h) == tuple(a.size):
        return []
    r = rng("around", key)
    count = round(n * ((x1 - x0) * (y1 - y0) - w * h) / (w * h))
    points = []
    while len(points) < count:
        x, y = r.uniform(x0, x1), r.uniform(y0, y1)
        if -clear < x < w + clear and -clear < y < h + clear:
            continue
        points.append((x, y, r))
    return points


def _confetti_around(cv, a, key, n=60, rmax=14):
    for x, y, r in _around(a, key, n, rmax + 8):
        _confetti_piece(cv, r, x, y, rmax)


def backdrop(fn):
    """A backdrop recipe drawn for the design area alone and, when the entry gives `design`,
    once more over the whole picture, with the design area's own drawing pasted in the middle
    so that it stays exactly as at its own size."""
    def draw(a):
        if "design" not in a.p:
            return fn(a)
        w, h, (x0, y0, _, _) = _extent(a)
        inner = fn(replace(a, size=(w, h), params=tuple(kv for kv in a.params
                                                        if kv[0] != "design")))
        out = fn(a)
        out.paste(inner, (-x0, -y0))
        return out
    draw.__doc__ = fn.__doc__
    return draw


@recipe("splash")
@backdrop
def splash(a):
    w, h, _ = _extent(a)
    cv = _backdrop_canvas(a)
    _vgrad(cv, a, (120, 210, 255, 255), (255, 200, 230, 255))
    _confetti(cv, w, h, "splash", 70)
    _confetti_around(cv, a, "splash", 70)
    # A soft bright halo behind the mascot, lighter towards its middle.
    for k, r in enumerate((214, 196, 178)):
        cv.circle(w / 2, h * 0.42, r, fill=(255, 250, 235, 70 + 40 * k))
    _happy_tooth(cv, w / 2, h * 0.4, 150)
    texts(cv, a, stroke=(230, 80, 130, 255))
    return cv.finish()


@recipe("main_bg")
@backdrop
def main_bg(a):
    w, h, (x0, y0, x1, y1) = _extent(a)
    cv = _backdrop_canvas(a)
    _vgrad(cv, a, SKY, (200, 245, 210, 255))
    r = rng("main_bg")
    for _ in range(6):  # clouds
        x, y = r.uniform(40, w - 40), r.uniform(40, 330)
        for dx, rr in ((-40, 34), (0, 48), (42, 36)):
            cv.circle(x + dx, y, rr, fill=(255, 255, 255, 220))
    # More clouds in the sky above and beside, none reaching the design area's edge.
    for x, y, _r in _around(a, "main_bg clouds", 4, 92):
        if y < 330:
            for dx, rr in ((-40, 34), (0, 48), (42, 36)):
                cv.circle(x + dx, y, rr, fill=(255, 255, 255, 220))
    # Hills beside the big one (outside the design area), then the big one, which reaches on.
    if x0 < 0:
        for cx in (x0 + 10, x1 - 10):
            cv.ellipse(cx, h + 140, -x0 - 20, 300, fill=(110, 200, 100, 255))
    cv.ellipse(w / 2, h + 120, w * 0.9, 330, fill=(120, 210, 110, 255))
    _confetti(cv, w, h, "main_bg", 40, 10)
    _confetti_around(cv, a, "main_bg", 40, 10)
    return cv.finish()


@recipe("room_bg")
@backdrop
def room_bg(a):
    """The surgery: pastel wall with tiles, a window and a lamp; floor at the bottom."""
    w, h, (x0, y0, x1, y1) = _extent(a)
    cv = _backdrop_canvas(a)
    _vgrad(cv, a, (210, 240, 255, 255), (180, 225, 250, 255))
    for y in range(y0 // 64 * 64, y1, 64):
        cv.line([(x0, y), (x1, y)], (195, 225, 245, 255), 2)
    for x in range(x0 // 64 * 64, x1, 64):
        cv.line([(x, y0), (x, y1)], (195, 225, 245, 255), 2)
    cv.rrect(40, 80, 250, 330, 18, fill=(150, 215, 255, 255), outline=(255, 255, 255, 255),
             width=14)
    cv.line([(145, 80), (145, 330)], WHITE, 8)
    cv.line([(40, 205), (250, 205)], WHITE, 8)
    cv.circle(200, 130, 30, fill=(255, 230, 90, 255))
    cv.ellipse(600, 60, 120, 40, fill=(255, 250, 210, 255), outline=(200, 200, 210, 255), width=6)
    cv.line([(600, y0), (600, 22)], (200, 200, 210, 255), 8)
    cv.rrect(x0, h - 140, x1, y1, 0, fill=(170, 200, 230, 255))
    _happy_tooth(cv, 660, 300, 46)
    return cv.finish()


@recipe("level_panel")
def level_panel(a):
    w, h = a.size
    cv = _cv(a, 1)
    cv.vgradient((255, 225, 240, 255), (200, 235, 255, 255))
    _confetti(cv, w, h, "level", 50, 10)
    cv.rrect(30, 140, w - 30, h - 60, 40, fill=(255, 255, 255, 150),
             outline=(255, 140, 190, 255), width=10)
    texts(cv, a, stroke=(90, 150, 230, 255))
    return cv.finish()


@recipe("board_bg")
def board_bg(a):
    """Opaque board behind the plaster design (it hides strokes off the plaster)."""
    w, h = a.size
    cv = _cv(a, 1)
    cv.vgradient((255, 240, 210, 255), (250, 220, 180, 255))
    for y in range(0, h, 48):
        cv.line([(0, y), (w, y)], (240, 215, 175, 255), 3)
    cv.rrect(40, 520, w - 40, 960, 30, fill=(255, 250, 240, 255), outline=(200, 150, 100, 255),
             width=8)
    return cv.finish()


@recipe("phase5_bg")
@backdrop
def phase5_bg(a):
    """The inside of the mouth seen close up, so that wherever the spotlight falls it shows a
    part of a mouth. The spotlight starts at the middle (384, 512), where the front teeth's
    edges, the throat with the uvula and the tip of the tongue meet; the roof and the upper
    teeth fill the top, the lower teeth stand above the tray, the cheeks at the sides."""
    w, h, _ = _extent(a)
    cv = _backdrop_canvas(a)
    cheek = (205, 80, 100, 255)
    gum = (240, 120, 140, 255)
    _vgrad(cv, a, darker(cheek, 0.1), cheek)
    with cv.design(w / 2, h / 2):
        for x in (40, 728):
            cv.ellipse(x, 480, 44, 200, fill=(222, 102, 122, 255))
        cv.ellipse(384, 960, 480, 220, fill=lighter(gum, 0.1))
        for k in range(4):
            cv.arc(384, 990 - 24 * k, 220 - 34 * k, 36, 200, 340, (215, 95, 115, 255), 6)
        # Throat and uvula, behind the front teeth.
        cv.ellipse(384, 610, 180, 95, fill=(110, 20, 40, 255), outline=(150, 40, 60, 255),
                   width=8)
        cv.poly([(368, 700), (400, 700), (398, 630)] +
                cv.ellipse_pts(384, 612, 18, 22, 0, 0, -180, n=16) + [(370, 630)],
                fill=(230, 90, 110, 255), outline=(170, 50, 70, 255), width=4)
        # Upper gum and teeth on an arch: the front teeth reach down to y 650.
        cv.ellipse(384, 850, 440, 120, fill=gum)

        def tooth(x, y0, y1, half):
            cv.rrect(x - half, y0, x + half, y1, 26, fill=(252, 252, 246, 255),
                     outline=(190, 190, 200, 255), width=5)
            cv.line([(x - half * 0.45, y0 + 24), (x - half * 0.45, y1 - 24)], WHITE, 7)
        for k in sorted(range(-4, 5), key=abs, reverse=True):
            edge = 650 + 10 * k * k
            tooth(384 + 88 * k, edge, edge + 140, 42)
        # The tongue, lit from above, with its middle groove and little bumps.
        tongue = (250, 125, 145, 255)
        cv.ellipse(384, 360, 330, 225, fill=darker(tongue, 0.12), outline=(180, 60, 80, 255),
                   width=8)
        cv.ellipse(384, 378, 302, 196, fill=tongue)
        cv.ellipse(320, 470, 160, 60, fill=lighter(tongue, 0.25), rot=-8)
        cv.line([(384, 545), (384, 200)], darker(tongue, 0.2), 10)
        r = rng("phase5")
        for _ in range(160):
            x, y = r.uniform(100, 668), r.uniform(160, 580)
            if ((x - 384) / 300) ** 2 + ((y - 378) / 196) ** 2 < 0.9:
                cv.circle(x, y, r.uniform(3, 6), fill=lighter(tongue, 0.35))
        # Lower gum and teeth above the tray, curving up at the sides.
        cv.ellipse(384, 40, 470, 110, fill=gum)
        for k in sorted(range(-4, 5), key=abs, reverse=True):
            tooth(384 + 88 * k, 60, 170 + 7 * k * k, 40)
    # Around the design area the mouth fades into the dark scene's black within 60 points: the
    # spotlight at the edge shows no hard edge, and wherever the black mask does not reach, the
    # scene is black.
    x0, y0, x1, y1 = _extent(a)[2]
    if (x0, y0) != (0, 0):
        near = Image.new("L", a.size, 0)
        ImageDraw.Draw(near).rectangle((-x0 - 30, -y0 - 30, -x0 + w + 29, -y0 + h + 29), fill=255)
        near = near.filter(ImageFilter.GaussianBlur(15))
        dark = Image.new("RGBA", a.size, (0, 0, 0, 255))
        dark.putalpha(ImageChops.invert(near))
        cv.img.alpha_composite(dark)
    return cv.finish()


@recipe("dim_backdrop")
@backdrop
def dim_backdrop(a):
    _, _, (x0, y0, x1, y1) = _extent(a)
    cv = _backdrop_canvas(a)
    cv.rrect(x0, y0, x1, y1, 0, fill=(20, 20, 50, 150))
    return cv.finish()


# ----- front-end pieces -----------------------------------------------------------------------
@recipe("play_portrait")
def play_portrait(a):
    w, h = a.size
    cv = _cv(a)
    cv.rrect(6, 6, w - 6, h - 6, h / 2 - 6, fill=(110, 210, 90, 255), outline=(40, 130, 40, 255),
             width=6)
    cv.poly([(30, 34), (30, h - 34), (70, h / 2)], fill=WHITE)
    cv.text(w / 2 + 22, h / 2, "PLAY", 46, stroke=(40, 130, 40, 255))
    return cv.finish()


@recipe("title")
def title(a):
    w, h = a.size
    cv = _cv(a)
    cv.rrect(8, 30, w - 8, h - 20, 60, fill=(255, 255, 255, 200), outline=(255, 120, 170, 255),
             width=8)
    (big, big_box, big_size), small = a.p["texts"]
    cv.text((big_box[0] + big_box[2]) / 2, (big_box[1] + big_box[3]) / 2, big, big_size,
            fill=(255, 110, 160, 255), stroke=(255, 255, 255, 255))
    s, box, size = small
    cv.text((box[0] + box[2]) / 2, (box[1] + box[3]) / 2, s, size, fill=(80, 150, 230, 255),
            stroke=(255, 255, 255, 255))
    _happy_tooth(cv, 86, h / 2 - 10, 52)
    return cv.finish()


@recipe("play_round")
def play_round(a):
    w, h = a.size
    cv = _cv(a)
    cv.circle(w / 2, h / 2, w / 2 - 6, fill=(110, 210, 90, 255), outline=(40, 130, 40, 255),
              width=8)
    cv.circle(w / 2 - 18, h / 2 - 24, w / 2 - 50, fill=(170, 235, 150, 160))
    cv.poly([(w * 0.38, h * 0.27), (w * 0.38, h * 0.73), (w * 0.75, h / 2)], fill=WHITE,
            outline=(40, 130, 40, 255), width=5)
    return cv.finish()


def handpiece(cv, x0, y0, x1, y1, thick, body=(240, 240, 250, 255), tip=(200, 210, 225, 255)):
    """A dental handpiece from its back end (x0, y0) to its head (x1, y1); returns the head's
    direction."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    px, py = -uy, ux
    t = thick / 2
    pts = [(x0 + px * t, y0 + py * t), (x1 + px * t * 0.6, y1 + py * t * 0.6),
           (x1 - px * t * 0.6, y1 - py * t * 0.6), (x0 - px * t, y0 - py * t)]
    cv.poly(pts, fill=body, outline=OUTLINE, width=3)
    for k in (0.2, 0.3):
        bx, by = x0 + dx * k, y0 + dy * k
        cv.line([(bx + px * t, by + py * t), (bx - px * t, by - py * t)], (90, 170, 255, 255),
                max(3, thick * 0.18))
    cv.circle(x1, y1, thick * 0.55, fill=tip, outline=OUTLINE, width=3)
    return ux, uy


@recipe("title_drill")
def title_drill(a):
    w, h = a.size
    cv = _cv(a)
    ux, uy = handpiece(cv, 20, 150, 230, 70, 46)
    tip = (230 + ux * 30 + 10, 70 + uy * 30 + 24)
    cv.line([(236, 84), tip], (160, 170, 190, 255), 8)
    if a.p["frame"] == 2:
        for k in range(3):
            cv.arc(tip[0], tip[1], 16 + 6 * k, 12 + 6 * k, 200, 340, (255, 200, 60, 255), 4)
    else:
        for k in range(3):
            cv.arc(tip[0], tip[1], 16 + 6 * k, 12 + 6 * k, 20, 160, (255, 200, 60, 255), 4)
    _happy_tooth(cv, 262, 150, 26)
    return cv.finish()


def _round_icon(cv, w, h, fill):
    cv.circle(w / 2, h / 2, w / 2 - 4, fill=fill, outline=darker(fill, 0.4), width=5)
    cv.circle(w / 2 - w * 0.12, h / 2 - h * 0.14, w * 0.24, fill=alpha(lighter(fill, 0.6), 120))


@recipe("icon_sound")
def icon_sound(a):
    w, h = a.size
    cv = _cv(a)
    _round_icon(cv, w, h, (255, 190, 50, 255) if a.p["on"] else (170, 170, 180, 255))
    cx, cy = w / 2 - 8, h / 2
    cv.poly([(cx - 20, cy - 10), (cx - 8, cy - 10), (cx + 8, cy - 24), (cx + 8, cy + 24),
             (cx - 8, cy + 10), (cx - 20, cy + 10)], fill=WHITE)
    if a.p["on"]:
        for r in (12, 22):
            cv.arc(cx + 10, cy, r, r, -50, 50, WHITE, 5)
    else:
        cv.line([(cx + 14, cy - 14), (cx + 32, cy + 14)], (230, 40, 40, 255), 7)
        cv.line([(cx + 32, cy - 14), (cx + 14, cy + 14)], (230, 40, 40, 255), 7)
    return cv.finish()


@recipe("icon_share")
def icon_share(a):
    w, h = a.size
    cv = _cv(a)
    _round_icon(cv, w, h, (80, 170, 250, 255))
    p = ((w * 0.64, h * 0.3), (w * 0.34, h * 0.5), (w * 0.64, h * 0.7))
    cv.line([p[0], p[1], p[2]], WHITE, 5)
    for x, y in p:
        cv.circle(x, y, 9, fill=WHITE)
    return cv.finish()


@recipe("icon_home")
def icon_home(a):
    w, h = a.size
    cv = _cv(a)
    _round_icon(cv, w, h, (255, 130, 170, 255))
    cv.poly([(w * 0.5, h * 0.22), (w * 0.8, h * 0.5), (w * 0.2, h * 0.5)], fill=WHITE)
    cv.rrect(w * 0.3, h * 0.48, w * 0.7, h * 0.76, 4, fill=WHITE)
    cv.rrect(w * 0.44, h * 0.58, w * 0.56, h * 0.76, 3, fill=(255, 130, 170, 255))
    return cv.finish()


@recipe("icon_next")
def icon_next(a):
    w, h = a.size
    cv = _cv(a)
    _round_icon(cv, w, h, (110, 210, 90, 255))
    cv.poly([(w * 0.3, h * 0.42), (w * 0.52, h * 0.42), (w * 0.52, h * 0.28), (w * 0.76, h * 0.5),
             (w * 0.52, h * 0.72), (w * 0.52, h * 0.58), (w * 0.3, h * 0.58)], fill=WHITE)
    return cv.finish()


@recipe("icon_menu")
def icon_menu(a):
    w, h = a.size
    cv = _cv(a)
    _round_icon(cv, w, h, (160, 110, 240, 255))
    for i in range(3):
        for j in range(3):
            cv.rrect(w * (0.27 + 0.17 * i), h * (0.27 + 0.17 * j), w * (0.39 + 0.17 * i),
                     h * (0.39 + 0.17 * j), 3, fill=WHITE)
    return cv.finish()


@recipe("icon_close")
def icon_close(a):
    w, h = a.size
    cv = _cv(a)
    _round_icon(cv, w, h, (240, 70, 80, 255))
    cv.line([(w * 0.32, h * 0.32), (w * 0.68, h * 0.68)], WHITE, 9)
    cv.line([(w * 0.68, h * 0.32), (w * 0.32, h * 0.68)], WHITE, 9)
    return cv.finish()


# ----- tray ------------------------------------------------------------------------------------
@recipe("bag")
def bag(a):
    """The doctor's bag that opens the tool tray: closed, open, and the front flap alone."""
    w, h = a.size
    cv = _cv(a)
    state = a.p["state"]
    red, dark = (235, 70, 80, 255), (150, 30, 45, 255)
    if state != "front":
        cv.arc(w / 2, 30, 26, 22, 180, 360, (90, 60, 50, 255), 8)
    if state == "open":
        cv.poly([(14, 36), (w - 14, 36), (w - 4, 10), (4, 10)], fill=darker(red, 0.25),
                outline=dark, width=4)
        cv.rrect(26, 22, 46, 58, 4, fill=(200, 210, 225, 255))
        cv.rrect(60, 18, 74, 58, 4, fill=(110, 200, 250, 255))
    cv.rrect(8, 36, w - 8, h - 6, 16, fill=red, outline=dark, width=5)
    cv.rrect(w / 2 - 18, h / 2 - 2, w / 2 + 18, h / 2 + 34, 4, fill=WHITE)
    cv.rrect(w / 2 - 6, h / 2 - 14 + 2, w / 2 + 6, h / 2 + 46 - 2, 2, fill=WHITE)
    cv.rrect(w / 2 - 5, h / 2 + 4, w / 2 + 5, h / 2 + 28, 1, fill=red)
    cv.rrect(w / 2 - 12, h / 2 + 11, w / 2 + 12, h / 2 + 21, 1, fill=red)
    if state == "closed":
        cv.line([(12, 44), (w - 12, 44)], dark, 4)
    return cv.finish()


def _button_disc(cv, w, h, fill=(255, 255, 255, 255), ring=(90, 180, 250, 255)):
    cv.circle(w / 2, h / 2 + 3, w / 2 - 4, fill=(40, 60, 110, 70))
    cv.circle(w / 2, h / 2, w / 2 - 5, fill=fill, outline=ring, width=6)
    cv.circle(w / 2, h / 2, w / 2 - 14, outline=alpha(ring, 90), width=3)


@recipe("blank_button")
def blank_button(a):
    w, h = a.size
    cv = _cv(a)
    _button_disc(cv, w, h, fill=(235, 240, 250, 255), ring=(170, 185, 210, 255))
    return cv.finish()


@recipe("tray_button")
def tray_button(a):
    w, h = a.size
    cv = _cv(a)
    _button_disc(cv, w, h)
    out = cv.finish()
    out.alpha_composite(_button_icon(a.p["tool"], w, h, w * 0.13))
    return out


# Long tools show their working end on buttons and hints: (left, top, right, bottom) pixels.
ICON_CROPS = {"green_remove1.png": (60, 0, 180, 200), "LASER.png": (20, 0, 130, 220),
              "water_sprayer.png": (0, 0, 300, 240)}


def tool_icon(name):
    if name == "braces.png":
        return _braces_on_teeth()
    im = image(name)
    return im.crop(ICON_CROPS[name]) if name in ICON_CROPS else im


def _braces_on_teeth():
    """The braces as a child knows them: fitted on both rows of teeth (the rows and the braces
    at their places in the mouth, design x 300..480, y 340..480)."""
    x0, y1 = 300, 480
    gums = Canvas(180, 140)
    for top, bottom in ((0, 34), (110, 140)):
        gums.rrect(2, top, 178, bottom, 14, fill=(240, 120, 140, 255),
                   outline=(200, 80, 100, 255), width=3)
    out = gums.finish()
    for name, (cx, cy) in (("tongue_up_teeth.png", (389, 451)),
                           ("tongue_dwn_teeth.png", (390, 382)), ("braces.png", (390, 401))):
        im = image(name)
        out.alpha_composite(im, (int(round(cx - im.width / 2 - x0)),
                                 int(round(y1 - cy - im.height / 2))))
    return out


def _button_icon(name, w, h, margin):
    """The tool fitted into a round button; a long, thin tool is turned 45 degrees so that it
    lies along the button's diagonal and shows larger."""
    icon = tool_icon(name)
    if icon.height > 2 * icon.width:
        icon = icon.rotate(-45, resample=Image.BICUBIC, expand=True)
    return fit_icon(icon, w, h, margin=margin)


@recipe("hint")
def hint(a):
    """A hint board: the tool, an arrow, and the target it is used on."""
    w, h = a.size
    cv = _cv(a)
    cv.line([(w / 2, 0), (w * 0.2, 16)], (150, 110, 70, 255), 4)
    cv.line([(w / 2, 0), (w * 0.8, 16)], (150, 110, 70, 255), 4)
    cv.circle(w / 2, 3, 4, fill=(150, 110, 70, 255))
    cv.rrect(4, 14, w - 4, h - 4, 18, fill=(255, 250, 220, 255), outline=(240, 160, 60, 255),
             width=6)
    cv.poly([(w * 0.46, h * 0.5), (w * 0.56, h * 0.5), (w * 0.56, h * 0.42), (w * 0.66, h * 0.55),
             (w * 0.56, h * 0.68), (w * 0.56, h * 0.6), (w * 0.46, h * 0.6)],
            fill=(110, 200, 90, 255))
    out = cv.finish()
    tool = fit_icon(tool_icon(a.p["tool"]), int(w * 0.42), int(h * 0.7))
    target = fit_icon(image(a.p["target"]), int(w * 0.34), int(h * 0.6))
    out.alpha_composite(tool, (int(w * 0.05), int(h * 0.2)))
    out.alpha_composite(target, (int(w * 0.62), int(h * 0.25)))
    return out


@recipe("ghost")
def ghost(a):
    """The tool's shape in pale white with a bright rim: where the tool has to go."""
    src = image(a.p["of"])
    shape = src.getchannel("A").point(lambda v: 255 if v > 40 else 0)
    rim = ImageChops.subtract(shape.filter(ImageFilter.MaxFilter(5)), shape)
    fill = shape.point(lambda v: v * 100 // 255)
    out = Image.new("RGBA", src.size, (255, 255, 255, 0))
    # The rim ends two pixels inside the image's edge, where the tool itself ends.
    inset = Image.new("L", src.size, 0)
    ImageDraw.Draw(inset).rectangle((2, 2, src.width - 3, src.height - 3), fill=255)
    out.putalpha(ImageChops.multiply(ImageChops.lighter(fill, rim), inset))
    return out


# ----- panels ----------------------------------------------------------------------------------
@recipe("popup_panel")
def popup_panel(a):
    w, h = a.size
    cv = _cv(a, 2)
    cv.rrect(10, 10, w - 10, h - 10, 50, fill=(255, 245, 225, 255), outline=(255, 150, 60, 255),
             width=12)
    (_, (x0, y0, x1, y1), _), = a.p["texts"]
    cv.rrect(x0 - 50, y0 - 8, x1 + 50, y1 + 8, 30, fill=(255, 190, 80, 255))
    texts(cv, a, stroke=(220, 110, 30, 255))
    return cv.finish()


@recipe("bandage_plate")
def bandage_plate(a):
    w, h = a.size
    cv = _cv(a, 2)
    cv.rrect(8, 8, w - 8, h - 8, 50, fill=(250, 250, 255, 255), outline=(120, 180, 240, 255),
             width=10)
    cv.rrect(30, 30, w - 30, h - 30, 36, outline=(200, 225, 250, 255), width=5)
    # A shelf under each row of colours (rows at design y 640 and 400, i.e. pixels 82 and
    # 322 down from the top at y 722), and the label between them.
    shelf = (205, 230, 255, 255)
    for cy in (82, 322):
        cv.rrect(44, cy - 40, w - 44, cy + 40, 24, fill=shelf, outline=(120, 180, 240, 255),
                 width=4)
        cv.rrect(56, cy + 24, w - 56, cy + 34, 5, fill=darker(shelf, 0.12))
    texts(cv, a, stroke=(90, 150, 230, 255))
    for x in (92, w - 92):
        cv.star(x, 202, 20, 9, fill=(255, 200, 60, 255), outline=(220, 140, 30, 255), width=3)
    return cv.finish()


@recipe("plate")
def plate(a):
    w, h = a.size
    cv = _cv(a, 2)
    cv.ellipse(w / 2, h / 2 + 8, w / 2 - 6, h / 2 - 14, fill=(60, 80, 120, 60))
    cv.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 14, fill=(255, 255, 255, 255),
               outline=(170, 190, 220, 255), width=6)
    cv.ellipse(w / 2, h / 2, w / 2 - 50, h / 2 - 50, outline=(210, 225, 245, 255), width=5)
    return cv.finish()


@recipe("board_button")
def board_button(a):
    w, h = a.size
    cv = _cv(a)
    icon = a.p["icon"]
    fill = {"eraser": (255, 150, 190, 255), "knife": (90, 180, 250, 255),
            "tick": (110, 210, 90, 255)}[icon]
    _round_icon(cv, w, h, fill)
    if icon == "eraser":
        cv.push(w / 2, h / 2, rot=-30)
        cv.rrect(-30, -16, 30, 16, 6, fill=WHITE, outline=OUTLINE, width=3)
        cv.rrect(-30, -16, -6, 16, 6, fill=(90, 150, 250, 255), outline=OUTLINE, width=3)
        cv.pop()
    elif icon == "knife":
        cv.push(w / 2, h / 2, rot=40)
        cv.rrect(-7, 4, 7, 40, 5, fill=(255, 200, 60, 255), outline=OUTLINE, width=3)
        cv.poly([(-7, 4), (7, 4), (7, -40), (-7, -30)], fill=(230, 235, 245, 255),
                outline=OUTLINE, width=3)
        cv.pop()
    else:
        cv.line([(w * 0.28, h * 0.52), (w * 0.44, h * 0.68), (w * 0.74, h * 0.34)], WHITE, 12)
    return cv.finish()


@recipe("food_button")
def food_button(a):
    w, h = a.size
    cv = _cv(a)
    _round_icon(cv, w, h, (255, 170, 60, 255))
    cv.circle(w / 2, h / 2 + 4, 30, fill=WHITE, outline=(200, 120, 40, 255), width=3)
    cv.line([(w * 0.22, h * 0.3), (w * 0.22, h * 0.72)], WHITE, 5)
    cv.line([(w * 0.78, h * 0.3), (w * 0.78, h * 0.72)], WHITE, 7)
    for dx in (-6, 0, 6):
        cv.line([(w * 0.22 + dx, h * 0.28), (w * 0.22 + dx, h * 0.4)], WHITE, 3)
    cv.circle(w / 2, h / 2 + 4, 16, fill=(240, 90, 70, 255))
    return cv.finish()


# ----- joystick and spotlight ------------------------------------------------------------------
@recipe("joystick_pad")
def joystick_pad(a):
    w, h = a.size
    cv = _cv(a)
    cv.circle(w / 2, h / 2, w / 2 - 5, fill=(255, 255, 255, 110), outline=(90, 150, 230, 220),
              width=5)
    for rot in (0, 90, 180, 270):
        cv.push(w / 2, h / 2, rot=rot)
        cv.poly([(-12, -w / 2 + 26), (12, -w / 2 + 26), (0, -w / 2 + 10)],
                fill=(90, 150, 230, 230))
        cv.pop()
    return cv.finish()


@recipe("joystick_knob")
def joystick_knob(a):
    w, h = a.size
    cv = _cv(a)
    cv.circle(w / 2, h / 2, w / 2 - 4, fill=(255, 120, 160, 255), outline=(190, 50, 90, 255),
              width=4)
    cv.circle(w / 2 - 8, h / 2 - 8, 10, fill=(255, 200, 220, 200))
    return cv.finish()


def punch(im, cx, cy, r):
    """Clears the disc (cx, cy, r) of `im` (final pixels, antialiased edge)."""
    cv = Canvas(im.width, im.height, 2)
    cv.circle(cx, cy, r, fill=WHITE)
    hole = cv.finish().getchannel("A")
    im.putalpha(Image.composite(Image.new("L", im.size, 0), im.getchannel("A"), hole))
    return im


@recipe("spot_mask")
def spot_mask(a):
    """Black everywhere except a round hole of radius `hole` at the centre."""
    w, h = a.size
    out = Image.new("RGBA", (w, h), (0, 0, 0, 255))
    hole = a.p["hole"]
    # Only the middle needs drawing; the rest stays solid black.
    s = 2 * hole + 20
    mid = out.crop(((w - s) // 2, (h - s) // 2, (w + s) // 2, (h + s) // 2))
    punch(mid, s / 2, s / 2, hole)
    out.paste(mid, ((w - s) // 2, (h - s) // 2))
    return out


@recipe("spot_rim")
def spot_rim(a):
    w, h = a.size
    hole = a.p["hole"]
    cv = _cv(a)
    r_out = w / 2 - 4
    cv.circle(w / 2, h / 2, r_out, fill=(255, 230, 120, 255), outline=(200, 130, 30, 255),
              width=3)
    cv.circle(w / 2, h / 2, hole + 3, outline=(255, 180, 40, 255), width=4)
    return punch(cv.finish(), w / 2, h / 2, hole)
