"""The patient: body, head, eyes, brows, caps and hair, nose, moustache, goggles, portraits.

Head parts are drawn in design space around the sprite's own position (Canvas.design), so a
part lands where the scenes place it. Images the scenes mirror (left ear, right eye parts,
right brow) are drawn for the side the game shows unmirrored.
"""

import math

from PIL import Image

from .canvas import Canvas, alpha, darker, lighter
from .palette import CHARS, OUTLINE, WHITE
from .registry import image, recipe

# Rest positions of the rig sprites (design points), per patient, as the scenes place them.
FACE = {1: (379, 634), 2: (376, 594), 3: (377, 598), 4: (377, 598)}
EYE_OUTER_L = {1: (283, 584), 2: (277, 602), 3: (278, 530), 4: (268, 594)}
EYE_INNER_L = {1: (284, 589), 2: (273, 604), 3: (290, 587), 4: (279, 576)}
EYE_INNER_R = {1: (472, 589), 2: (480, 604), 3: (472, 587), 4: (478, 576)}
EYE_OUTER_R = {1: (476, 584), 2: (476, 602), 3: (484, 530), 4: (478, 594)}
PUPIL_L = {1: (284, 589), 2: (273, 604), 3: (284, 589), 4: (279, 576)}
PUPIL_R = {1: (472, 589), 2: (483, 604), 3: (470, 589), 4: (478, 576)}
LID_L = {1: (284, 589), 2: (273, 604), 3: (292, 587), 4: (279, 576)}
LID_R = {1: (472, 589), 2: (481, 604), 3: (470, 587), 4: (478, 576)}
BROW_L = {1: (284, 693), 2: (274, 696), 3: (284, 693), 4: (284, 693)}
BROW_R = {1: (484, 693), 2: (506, 696), 3: (484, 693), 4: (484, 693)}
CAP = {1: (378, 738), 2: (376, 716), 3: (347, 488), 4: (362, 548)}
EAR_R, EAR_L = (576, 491), (183, 491)
NOSE = (385, 510)
BODY = (386, 508)
GOGGLES = (389, 590)
MOUSTACHE = (384, 412)

HEAD_CY, HEAD_RX, HEAD_RY = 580, 200, 262
WHITE_RX, WHITE_RY = 46, 52


def head_centre(c):
    return FACE[c][0] - 2, HEAD_CY


def _cv(a, ss=3):
    return Canvas(a.size[0], a.size[1], ss)


# ----- body -----------------------------------------------------------------------------------
def _body_shapes(cv, ch, shadow=None):
    def col(c):
        return shadow if shadow else c
    seat = (90, 200, 205, 255)
    # Chair back and headrest behind the head (y up, so draw via points).
    pts = [(160 + 0, 230), (612, 230), (612, 810), (540, 930), (232, 930), (160, 810)]
    cv.poly(pts, fill=col(seat), outline=None if shadow else darker(seat), width=6)
    if not shadow:
        cv.line([(200, 300), (572, 300)], darker(seat, 0.2), 5)
        cv.line([(386, 320), (386, 900)], lighter(seat, 0.25), 8)
    # Neck, shoulders with the shirt, and the dental bib.
    cv.rrect(326, 240, 446, 350, 30, fill=col(darker(ch["skin"], 0.12)))
    cv.ellipse(386, 105, 300, 212, fill=col(ch["shirt"]),
               outline=None if shadow else darker(ch["shirt"]), width=6)
    if shadow:
        return
    cv.poly([(336, 318), (386, 250), (436, 318)], fill=darker(ch["skin"], 0.12))
    bib = (170, 225, 255, 255)
    cv.poly(cv.rrect_pts(232, 20, 540, 236, 36), fill=bib, outline=darker(bib, 0.3), width=5)
    for x in (280, 386, 492):
        cv.circle(x, 128, 16, fill=lighter(bib, 0.5))
    cv.line([(246, 230), (300, 282), (386, 300), (472, 282), (526, 230)], (150, 160, 175, 255), 6)


@recipe("body")
def body(a):
    cv = _cv(a, ss=2)
    with cv.design(*BODY):
        _body_shapes(cv, CHARS[a.p["c"]])
    return cv.finish()


@recipe("body_shadow")
def body_shadow(a):
    cv = _cv(a, ss=2)
    with cv.design(BODY[0] - 14, BODY[1] + 12):
        _body_shapes(cv, CHARS[a.p["c"]], shadow=(40, 30, 60, 70))
    return cv.finish()


# ----- ears -----------------------------------------------------------------------------------
def _ear(cv, ch, shadow=None):
    skin = ch["skin"]
    # The whole ear stays inside its 100-wide image (x 526..626), outline included.
    cv.ellipse(583, 491, 36, 60, fill=shadow or skin, outline=None if shadow else OUTLINE,
               width=5)
    if not shadow:
        cv.ellipse(586, 491, 20, 38, fill=darker(skin, 0.18))
        cv.arc(586, 491, 13, 26, 100, 260, darker(skin, 0.4), 4)


@recipe("ear")
def ear(a):
    cv = _cv(a)
    with cv.design(*EAR_R):
        _ear(cv, CHARS[a.p["c"]])
    return cv.finish()


@recipe("ear_shadow")
def ear_shadow(a):
    cv = _cv(a)
    with cv.design(EAR_R[0] - 6, EAR_R[1] + 8):
        _ear(cv, CHARS[a.p["c"]], shadow=(40, 30, 60, 80))
    return cv.finish()


# ----- face -----------------------------------------------------------------------------------
@recipe("face")
def face(a):
    c = a.p["c"]
    ch = CHARS[c]
    cv = _cv(a, ss=2)
    hx, hy = head_centre(c)
    with cv.design(*FACE[c]):
        cv.ellipse(hx, hy, HEAD_RX, HEAD_RY, fill=ch["skin"], outline=OUTLINE, width=6)
        blush = (255, 120, 130, 90)
        for x in (hx - 125, hx + 125):
            cv.ellipse(x, 470, 38, 24, fill=blush)
        if c == 1:  # freckles
            for dx, dy in ((-14, 8), (0, -6), (14, 6), (-6, 20), (10, -18)):
                for x in (hx - 120, hx + 120):
                    cv.circle(x + dx, 505 + dy, 3.5, fill=(200, 130, 90, 200))
    return cv.finish()


@recipe("face_shadow")
def face_shadow(a):
    c = a.p["c"]
    cv = _cv(a, ss=2)
    hx, hy = head_centre(c)
    with cv.design(*FACE[c]):
        cv.ellipse(hx + 8, hy - 10, HEAD_RX, HEAD_RY, fill=(40, 30, 60, 80))
    return cv.finish()


# ----- eyes -----------------------------------------------------------------------------------
@recipe("eye_outer")
def eye_outer(a):
    c = a.p["c"]
    ox, oy = EYE_OUTER_L[c]
    ix, iy = EYE_INNER_L[c]
    cv = _cv(a)
    with cv.design(ox, oy):
        cv.ellipse(ix, iy, WHITE_RX + 6, WHITE_RY + 6, fill=(70, 40, 45, 255))
        cv.ellipse(ix, iy, WHITE_RX + 10, WHITE_RY + 10, outline=(70, 40, 45, 90), width=4)
        if c == 3:  # rosy cheek below the eye
            cv.ellipse(ox, oy, 34, 20, fill=(255, 120, 140, 110))
        if c in (3, 4):  # girls: lashes at the outer corner
            for k in range(3):
                t = math.radians(160 + 14 * k)
                x0 = ix + (WHITE_RX + 5) * math.cos(t)
                y0 = iy + (WHITE_RY + 5) * math.sin(t)
                cv.line([(x0, y0), (x0 - 14 + 2 * k, y0 + 8 - 6 * k)], (40, 25, 30, 255), 4)
    return cv.finish()


@recipe("eye_inner")
def eye_inner(a):
    cv = _cv(a)
    cx, cy = a.size[0] / 2, a.size[1] / 2
    cv.ellipse(cx, cy, WHITE_RX, WHITE_RY, fill=WHITE)
    shade = cv.layer()
    shade.ellipse(cx, cy - 30, WHITE_RX + 8, 34, fill=(200, 215, 235, 150))
    clip = cv.layer()
    clip.ellipse(cx, cy, WHITE_RX, WHITE_RY, fill=WHITE)
    cv.paste(shade, clip=clip)
    return cv.finish()


@recipe("pupil")
def pupil(a):
    ch = CHARS[a.p["c"]]
    cv = _cv(a, ss=4)
    cx, cy = a.size[0] / 2, a.size[1] / 2
    cv.circle(cx, cy, 23, fill=ch["iris"], outline=darker(ch["iris"], 0.45), width=3)
    cv.circle(cx, cy, 11, fill=(20, 15, 20, 255))
    cv.circle(cx - 8, cy - 8, 5.5, fill=WHITE)
    cv.circle(cx + 7, cy + 7, 2.5, fill=(255, 255, 255, 200))
    return cv.finish()


def _lid_edge(cx, cy, closed, n=40):
    """Points (y-down pixels) of the lid's lower edge for a lid closed by `closed` (0..1)."""
    top = cy - WHITE_RY - 2
    y_lid = top + closed * (2 * WHITE_RY + 4)
    pts = []
    for i in range(n + 1):
        x = cx - WHITE_RX - 4 + (2 * WHITE_RX + 8) * i / n
        u = (x - cx) / (WHITE_RX + 4)
        pts.append((x, y_lid + 7 * (1 - u * u) * (1 - closed * 0.6)))
    return pts


@recipe("eyelid")
def eyelid(a):
    ch = CHARS[a.p["c"]]
    f = a.p["closed"]
    cv = _cv(a)
    cx, cy = a.size[0] / 2, a.size[1] / 2
    lash = (40, 25, 30, 255)
    if f <= 0.0:
        cv.arc(cx, cy, WHITE_RX + 1, WHITE_RY + 1, 195, 345, lash, 5)
        for k in range(3):
            t = math.radians(206 + 11 * k)
            x0, y0 = cx + (WHITE_RX + 1) * math.cos(t), cy + (WHITE_RY + 1) * math.sin(t)
            cv.line([(x0, y0), (x0 - 4 + k, y0 - 8 - k)], lash, 4)
        return cv.finish()
    # The lid: skin over the eye's ellipse (its darker crease too), down to its lower edge.
    skin = cv.layer()
    skin.ellipse(cx, cy, WHITE_RX + 3, WHITE_RY + 3, fill=ch["skin"])
    skin.ellipse(cx, cy - WHITE_RY, WHITE_RX + 3, 16, fill=darker(ch["skin"], 0.08))
    edge = _lid_edge(cx, cy, f)
    mask = cv.layer()
    mask.poly([(cx - 60, -10), (cx + 60, -10)] + edge[::-1], fill=WHITE)
    eye = cv.layer()
    eye.ellipse(cx, cy, WHITE_RX + 3, WHITE_RY + 3, fill=WHITE)
    lid = cv.layer()
    lid.paste(skin, clip=mask)
    cv.paste(lid, clip=eye)
    # The lid's rim, clipped to the eye.
    rim = cv.layer()
    rim.line(edge, lash, 5)
    if f >= 0.99:
        for k in range(3):
            x = cx - 26 + 20 * k
            y = edge[int(len(edge) * (0.25 + 0.25 * k))][1]
            rim.line([(x, y), (x - 4, y + 10)], lash, 4)
    inside = cv.layer()
    inside.ellipse(cx, cy, WHITE_RX + 2, WHITE_RY + 2, fill=WHITE)
    cv.paste(rim, clip=inside)
    return cv.finish()


@recipe("eye_closed")
def eye_closed(a):
    ch = CHARS[a.p["c"]]
    cv = _cv(a)
    cx, cy = a.size[0] / 2, a.size[1] / 2
    skin = ch["skin"]
    lash = (40, 25, 30, 255)
    # The lid shut over the whole eye: skin, a little darker where it bulges over the eyeball,
    # with a soft crease above.
    cv.ellipse(cx, cy, WHITE_RX + 3, WHITE_RY + 3, fill=skin)
    cv.ellipse(cx, cy - 6, WHITE_RX - 4, WHITE_RY - 16, fill=darker(skin, 0.07))
    cv.ellipse(cx - 10, cy - 20, 18, 8, fill=alpha(lighter(skin, 0.5), 150))
    cv.arc(cx, cy - 4, WHITE_RX - 8, WHITE_RY - 22, 205, 335, darker(skin, 0.25), 3)
    # The lash line: a curve sagging in the middle, squeezed tight, with lashes below it.
    line = cv.ellipse_pts(cx, cy + 2, WHITE_RX - 6, 18, 0, 10, 170, n=24)
    cv.line(line, lash, 6)
    for k in range(5):
        x0, y0 = line[3 + 4 * k]
        dx = (x0 - cx) / (WHITE_RX - 6)
        cv.line([(x0, y0), (x0 + 7 * dx, y0 + 9 - 2 * abs(dx))], lash, 3.5)
    return cv.finish()


@recipe("brow")
def brow(a):
    c = a.p["c"]
    ch = CHARS[c]
    cv = _cv(a)
    t = 9 if c in (1, 2) else 6
    pts_top, pts_bot = [], []
    for i in range(21):
        u = i / 20
        x = 10 + 92 * u
        y = 30 - 18 * math.sin(math.pi * (0.15 + 0.75 * u))
        w = t * (0.55 + 0.6 * math.sin(math.pi * u))
        pts_top.append((x, y - w))
        pts_bot.append((x, y + w))
    cv.poly(pts_top + pts_bot[::-1], fill=darker(ch["hair"], 0.15))
    return cv.finish()


# ----- caps and hair --------------------------------------------------------------------------
def _boy_cap(cv, c, ch, shadow=None):
    x, y = CAP[c]
    base = y + 52
    fill = shadow or ch["cap"]
    out = None if shadow else darker(ch["cap"], 0.4)
    cv.poly(cv.ellipse_pts(x, base, 188, 104, 0, 0, 180)[::-1] + [(x - 188, base)], fill=fill,
            outline=out, width=6)
    # The brim reaches forward to the right and ends inside the image (x + 42 + 190 < x + 240).
    cv.ellipse(x + 42, base - 4, 190, 24, fill=shadow or darker(ch["cap"], 0.15), outline=out,
               width=6)
    if shadow:
        return
    cv.poly([(x - 60, base + 8)] + cv.ellipse_pts(x, base + 8, 60, 92, 0, 0, 180)[::-1],
            fill=ch["trim"])
    cv.circle(x, base + 90, 10, fill=ch["trim"], outline=out, width=4)  # inside the image top
    # A little tooth on the front.
    tx, ty = x, base + 48
    cv.poly([(tx - 16, ty + 16), (tx + 16, ty + 16), (tx + 16, ty - 4), (tx + 8, ty - 18),
             (tx + 2, ty - 6), (tx - 2, ty - 6), (tx - 8, ty - 18), (tx - 16, ty - 4)],
            fill=WHITE, outline=(150, 150, 170, 255), width=3)


def _girl_hair(cv, c, ch, shadow=None):
    hx, hy = head_centre(c)
    fill = shadow or ch["hair"]
    out = None if shadow else darker(ch["hair"], 0.4)
    if c == 3:
        for px, rot in ((hx - 202, 25), (hx + 202, -25)):
            cv.ellipse(px, 785, 58, 88, fill=fill, outline=out, width=5, rot=rot)
            if not shadow:
                for k in (-1, 0, 1):
                    cv.arc(px + 10 * k, 780, 30, 70, 100, 260, darker(ch["hair"], 0.2), 3,
                           rot=rot)
    else:
        for x0, x1 in ((hx - 216, hx - 160), (hx + 160, hx + 216)):
            cv.rrect(x0, 560, x1, 760, 26, fill=fill, outline=out, width=5)
    # Top of the head, with a scalloped fringe.
    band = cv.layer()
    band.ellipse(hx, hy + 6, HEAD_RX + 12, HEAD_RY + 14, fill=fill)
    mask = cv.layer()
    edge = 742 if c == 3 else 736
    pts = [(hx - 260, 1000), (hx + 260, 1000)]
    for i in range(25):
        x = hx + 240 - 480 * i / 24
        pts.append((x, edge + 14 * abs(math.sin(math.pi * i / 4))))
    mask.poly(pts, fill=WHITE)
    cv.paste(band, clip=mask)
    if shadow:
        return
    cv.arc(hx, hy + 6, HEAD_RX + 12, HEAD_RY + 14, 25, 155, out, 5)
    if c == 3:  # bows at the pigtails
        for bx in (hx - 170, hx + 170):
            by = 836
            cv.poly([(bx, by), (bx - 34, by + 22), (bx - 34, by - 22)], fill=ch["cap"],
                    outline=darker(ch["cap"]), width=4)
            cv.poly([(bx, by), (bx + 34, by + 22), (bx + 34, by - 22)], fill=ch["cap"],
                    outline=darker(ch["cap"]), width=4)
            cv.circle(bx, by, 9, fill=lighter(ch["cap"]), outline=darker(ch["cap"]), width=3)
    else:  # headband with a flower
        cv.arc(hx, hy + 6, HEAD_RX + 2, HEAD_RY - 40, 35, 145, ch["cap"], 16)
        fx, fy = hx + 110, 800
        for k in range(5):
            t = math.radians(90 + 72 * k)
            cv.circle(fx + 16 * math.cos(t), fy + 16 * math.sin(t), 12, fill=ch["trim"],
                      outline=darker(ch["trim"]), width=3)
        cv.circle(fx, fy, 9, fill=ch["cap"])


@recipe("cap")
def cap(a):
    c = a.p["c"]
    cv = _cv(a, ss=2)
    with cv.design(*CAP[c]):
        (_boy_cap if c in (1, 2) else _girl_hair)(cv, c, CHARS[c])
    return cv.finish()


@recipe("cap_shadow")
def cap_shadow(a):
    c = a.p["c"]
    cv = _cv(a, ss=2)
    x, y = CAP[c]
    with cv.design(x - 4, y + 10):
        (_boy_cap if c in (1, 2) else _girl_hair)(cv, c, CHARS[c], shadow=(40, 30, 60, 70))
    return cv.finish()


# ----- nose, moustache, goggles ---------------------------------------------------------------
@recipe("nose")
def nose(a):
    ch = CHARS[a.p["c"]]
    cv = _cv(a)
    skin = darker(ch["skin"], 0.1)
    for x in (24, 76):
        cv.ellipse(x, 44, 20, 15, fill=skin, outline=OUTLINE, width=4)
    cv.ellipse(50, 30, 30, 26, fill=skin, outline=OUTLINE, width=4)
    cv.ellipse(50, 42, 26, 13, fill=skin)
    for x in (24, 76):
        cv.ellipse(x, 50, 7, 4.5, fill=(90, 40, 45, 255))
    cv.ellipse(42, 20, 10, 7, fill=lighter(skin, 0.4))
    return cv.finish()


@recipe("moustache")
def moustache(a):
    hair = CHARS[2]["hair"]
    cv = _cv(a)
    with cv.design(*MOUSTACHE):
        centre = [(384, 500), (344, 497), (304, 490), (266, 482), (240, 488), (232, 506)]
        for sign in (-1, 1):
            top, bot = [], []
            for i, (x, y) in enumerate(centre):
                x = 384 + sign * (x - 384)
                w = 16 - 2.2 * i
                top.append((x, y + w))
                bot.append((x, y - w))
            cv.poly(top + bot[::-1], fill=hair, outline=darker(hair, 0.5), width=3)
    return cv.finish()


@recipe("goggles")
def goggles(a):
    cv = _cv(a)
    aviator = a.p["style"] == "aviator"
    frame = (190, 130, 60, 255) if aviator else CHARS[4]["cap"]
    lens = (150, 220, 255, 60) if aviator else (200, 230, 255, 30)
    with cv.design(*GOGGLES):
        r = 58 if aviator else 56
        if aviator:
            # Temples from the outer rims back to the sides of the head, symmetric about
            # the face's middle, each ending under the hair line at the head's outline.
            hx = head_centre(2)[0]
            for sign in (-1, 1):
                rim = (284 - r) if sign < 0 else (472 + r)
                side = hx + sign * (HEAD_RX - 4)
                cv.line([(rim, 596), (side, 604)], OUTLINE, 14)
                cv.line([(rim, 596), (side, 604)], (110, 80, 50, 255), 8)
        for x in (284, 472):
            cv.ellipse(x, 589, r, r + 2, fill=lens, outline=frame, width=10 if aviator else 7)
            cv.arc(x - 18, 608, 22, 16, 200, 280, (255, 255, 255, 150), 5)
        if aviator:
            cv.line([(342, 600), (414, 600)], frame, 10)
        else:
            cv.arc(378, 585, 36, 18, 200, 340, frame, 7)
    return cv.finish()


# ----- portraits for the character screen ------------------------------------------------------
def head_composite(c, smile=True):
    """The patient's head in design space (a 768 x 1024 transparent image)."""
    canvas = Image.new("RGBA", (768, 1024), (0, 0, 0, 0))

    def put(name, pos, flip=False):
        im = image(name)
        if flip:
            im = im.transpose(Image.FLIP_LEFT_RIGHT)
        x, y = pos
        canvas.alpha_composite(im, (int(round(x - im.width / 2)),
                                    int(round(1024 - y - im.height / 2))))

    put(f"Char{c}_EarShadow.png", EAR_R)
    put(f"Char{c}_EarShadow.png", EAR_L, True)
    put(f"Char{c}_ear.png", EAR_R)
    put(f"Char{c}_ear.png", EAR_L, True)
    put(f"Char{c}_FaceShadow.png", FACE[c])
    put(f"Char{c}_Face.png", FACE[c])
    put(f"Char{c}_eye_outer.png", EYE_OUTER_R[c], True)
    put(f"Char{c}_eye_outer.png", EYE_OUTER_L[c])
    put(f"Char{c}_eye_inner.png", EYE_INNER_R[c], True)
    put(f"Char{c}_eye_inner.png", EYE_INNER_L[c])
    put(f"Char{c}_eye.png", PUPIL_R[c])
    put(f"Char{c}_eye.png", PUPIL_L[c], True)
    put(f"Char{c}_EyeAnim1.png", LID_R[c], True)
    put(f"Char{c}_EyeAnim1.png", LID_L[c])
    put(f"Char{c}_Eyebrow.png", BROW_R[c], True)
    put(f"Char{c}_Eyebrow.png", BROW_L[c])
    if c != 2:
        put(f"Char{c}_CapShadow.png", CAP[c])
    put(f"Char{c}_Cap.png", CAP[c])
    if c == 2:
        put("mostache.png", MOUSTACHE)
        put("goggles.png", GOGGLES)
    if c == 4:
        put("goggles4.png", GOGGLES)
    if smile:
        cv = Canvas(768, 1024, 2)
        with cv.design(384, 512):
            hx = head_centre(c)[0]
            cv.poly(cv.ellipse_pts(hx + 8, 430, 92, 70, 0, 180, 360),
                    fill=(140, 30, 50, 255), outline=OUTLINE, width=6)
            cv.poly(cv.ellipse_pts(hx + 8, 430, 78, 22, 0, 180, 360), fill=WHITE)
            cv.ellipse(hx + 8, 385, 36, 14, fill=(250, 120, 140, 255))
        canvas.alpha_composite(cv.finish())
    put(f"Char{c}_nose.png", NOSE)
    return canvas


@recipe("baby")
def baby(a):
    c = a.p["c"]
    w, h = a.size
    ch = CHARS[c]
    cv = Canvas(w, h, 3)
    # A card with a border all round; the shirt fills its lower part, inside the border.
    card = cv.layer()
    card.rrect(6, 6, w - 6, h - 6, 36, fill=WHITE)
    shirt = cv.layer()
    shirt.ellipse(w / 2, h - 30, w * 0.46, 60, fill=ch["shirt"])
    cv.rrect(6, 6, w - 6, h - 6, 36, fill=lighter(ch["shirt"], 0.55))
    cv.paste(shirt, clip=card)
    cv.rrect(6, 6, w - 6, h - 6, 36, outline=darker(ch["shirt"], 0.2), width=6)
    out = cv.finish()
    head = head_composite(c).crop((40, 1024 - 960, 720, 1024 - 250))  # x 40..720, y 250..960
    k = min((w - 20) / head.width, (h - 40) / head.height)
    head = head.resize((int(head.width * k), int(head.height * k)), Image.LANCZOS)
    out.alpha_composite(head, ((w - head.width) // 2, 8))
    return out

