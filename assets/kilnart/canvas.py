"""Anti-aliased vector drawing on top of Pillow.

A Canvas draws at `ss` times its final size and averages the pixels down in `finish()`, which
gives smooth edges without any randomness. Drawing goes through an affine transform stack so
the same routine can draw a tool full size, as a button icon or turned by an angle. Local
coordinates are y-down pixels of the final image unless a transform says otherwise.
"""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFont

FONT_BOLD = "DejaVuSans-Bold.ttf"


def mix(a, b, t):
    """Linear mix of two colours (3 or 4 channels); t = 0 gives a, t = 1 gives b."""
    n = max(len(a), len(b))
    a = tuple(a) + (255,) * (n - len(a))
    b = tuple(b) + (255,) * (n - len(b))
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def darker(c, t=0.35):
    return mix(c, (0, 0, 0, c[3] if len(c) > 3 else 255), t)


def lighter(c, t=0.45):
    return mix(c, (255, 255, 255, c[3] if len(c) > 3 else 255), t)


def alpha(c, a):
    return tuple(c[:3]) + (int(a),)


class Canvas:
    def __init__(self, w, h, ss=3, bg=(0, 0, 0, 0)):
        self.w, self.h, self.ss = w, h, ss
        self.img = Image.new("RGBA", (w * ss, h * ss), bg)
        self.draw = ImageDraw.Draw(self.img)
        # Affine map local -> final-image pixels: (a, b, c, d, e, f) with
        # px = a*x + b*y + c, py = d*x + e*y + f.
        self._m = (1.0, 0.0, 0.0, 0.0, 1.0, 0.0)
        self._stack = []

    # ----- transforms -------------------------------------------------------------------
    def push(self, tx=0.0, ty=0.0, scale=1.0, rot=0.0, sx=None, sy=None):
        """Pre-multiplies: local point p maps to M * (T(tx,ty) * R(rot) * S(sx,sy)) p.

        `rot` is in degrees, clockwise on the (y-down) image."""
        self._stack.append(self._m)
        sx = scale if sx is None else sx
        sy = scale if sy is None else sy
        r = math.radians(rot)
        cr, sr = math.cos(r), math.sin(r)
        # Local matrix L = T * R * S.
        la, lb, lc = cr * sx, -sr * sy, tx
        ld, le, lf = sr * sx, cr * sy, ty
        a, b, c, d, e, f = self._m
        self._m = (a * la + b * ld, a * lb + b * le, a * lc + b * lf + c,
                   d * la + e * ld, d * lb + e * le, d * lc + e * lf + f)
        return self

    def pop(self):
        self._m = self._stack.pop()

    def design(self, cx, cy):
        """Draw in design space (y up) for a sprite whose centre stands at (cx, cy)."""
        self._stack.append(self._m)
        self._m = (1.0, 0.0, self.w / 2 - cx, 0.0, -1.0, self.h / 2 + cy)
        return self

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.pop()

    def _scale(self):
        a, b, _, d, e, _ = self._m
        return math.sqrt(abs(a * e - b * d))

    def P(self, x, y):
        a, b, c, d, e, f = self._m
        s = self.ss
        return ((a * x + b * y + c) * s, (d * x + e * y + f) * s)

    def _pts(self, pts):
        return [self.P(x, y) for x, y in pts]

    def _w(self, width):
        return max(1, int(round(width * self._scale() * self.ss)))

    # ----- primitives -------------------------------------------------------------------
    def poly(self, pts, fill=None, outline=None, width=2.0):
        p = self._pts(pts)
        if fill is not None:
            self._blended(p, 0, fill, lambda d, q, c: d.polygon(q, fill=c))
        if outline is not None and width > 0:
            self._stroke(p + [p[0]], outline, width)

    def _stroke(self, p, color, width):
        w = self._w(width)
        r = w / 2.0

        def stroke(d, q, c):
            d.line(q, fill=c, width=w, joint="curve")
            for x, y in (q[0], q[-1]):
                d.ellipse((x - r, y - r, x + r, y + r), fill=c)
        self._blended(p, r + 2, color, stroke)

    def _blended(self, p, pad, color, paint):
        """Paints a shape in `color`. An opaque colour is drawn straight; a translucent one is
        laid over what is already there (ImageDraw alone would replace the pixels, punching a
        see-through hole into opaque art), through a layer the size of the shape's box."""
        color = tuple(color)
        if len(color) < 4 or color[3] == 255:
            paint(self.draw, p, color)
            return
        xs, ys = [x for x, _ in p], [y for _, y in p]
        x0, y0 = max(0, int(min(xs) - pad) - 1), max(0, int(min(ys) - pad) - 1)
        x1 = min(self.img.width, int(max(xs) + pad) + 2)
        y1 = min(self.img.height, int(max(ys) + pad) + 2)
        if x1 <= x0 or y1 <= y0:
            return
        piece = Image.new("RGBA", (x1 - x0, y1 - y0), (0, 0, 0, 0))
        paint(ImageDraw.Draw(piece), [(x - x0, y - y0) for x, y in p], color)
        self.img.alpha_composite(piece, (x0, y0))

    def line(self, pts, color, width=2.0):
        self._stroke(self._pts(pts), color, width)

    def ellipse_pts(self, cx, cy, rx, ry, rot=0.0, a0=0.0, a1=360.0, n=None):
        if n is None:
            n = max(24, int((rx + ry) * self._scale() * 0.6))
        r = math.radians(rot)
        cr, sr = math.cos(r), math.sin(r)
        pts = []
        for i in range(n + 1):
            t = math.radians(a0 + (a1 - a0) * i / n)
            x, y = rx * math.cos(t), ry * math.sin(t)
            pts.append((cx + x * cr - y * sr, cy + x * sr + y * cr))
        if a1 - a0 >= 360.0:
            pts.pop()
        return pts

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=2.0, rot=0.0):
        self.poly(self.ellipse_pts(cx, cy, rx, ry, rot), fill, outline, width)

    def circle(self, cx, cy, r, fill=None, outline=None, width=2.0):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def arc(self, cx, cy, rx, ry, a0, a1, color, width=2.0, rot=0.0):
        self.line(self.ellipse_pts(cx, cy, rx, ry, rot, a0, a1), color, width)

    def rrect_pts(self, x0, y0, x1, y1, r):
        r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
        pts = []
        for cx, cy, a in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90),
                          (x0 + r, y0 + r, 180)):
            pts += self.ellipse_pts(cx, cy, r, r, 0, a, a + 90, n=10) if r > 0 else [(cx, cy)]
        return pts

    def rrect(self, x0, y0, x1, y1, r, fill=None, outline=None, width=2.0):
        self.poly(self.rrect_pts(x0, y0, x1, y1, r), fill, outline, width)

    def star_pts(self, cx, cy, r_out, r_in, n=5, rot=-90.0):
        pts = []
        for i in range(2 * n):
            r = r_out if i % 2 == 0 else r_in
            t = math.radians(rot + 180.0 * i / n)
            pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
        return pts

    def star(self, cx, cy, r_out, r_in, n=5, fill=None, outline=None, width=2.0, rot=-90.0):
        self.poly(self.star_pts(cx, cy, r_out, r_in, n, rot), fill, outline, width)

    def heart(self, cx, cy, r, fill=None, outline=None, width=2.0):
        pts = []
        for i in range(80):
            t = 2 * math.pi * i / 80
            x = 16 * math.sin(t) ** 3
            y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
            pts.append((cx + x * r / 16.0, cy - y * r / 16.0))
        self.poly(pts, fill, outline, width)

    def text(self, x, y, s, size, fill=(255, 255, 255, 255), stroke=(60, 40, 40, 255),
             stroke_width=None, anchor="mm"):
        k = self._scale() * self.ss
        font = ImageFont.truetype(FONT_BOLD, max(4, int(round(size * k))))
        sw = int(round((size * 0.12 if stroke_width is None else stroke_width) * k))
        self.draw.text(self.P(x, y), s, font=font, fill=tuple(fill), anchor=anchor,
                       stroke_width=sw, stroke_fill=tuple(stroke) if stroke else None)

    # ----- layers -----------------------------------------------------------------------
    def layer(self):
        """A transparent canvas of the same size with the same current transform."""
        other = Canvas(self.w, self.h, self.ss)
        other._m = self._m
        return other

    def paste(self, other, clip=None, opacity=1.0):
        """Alpha-composites `other` on top; `clip` (a canvas) limits it to clip's alpha."""
        img = other.img
        if clip is not None or opacity < 1.0:
            img = img.copy()
            a = img.getchannel("A")
            if clip is not None:
                a = ImageChops.multiply(a, clip.img.getchannel("A"))
            if opacity < 1.0:
                a = a.point(lambda v: int(v * opacity))
            img.putalpha(a)
        self.img.alpha_composite(img)

    def vgradient(self, top, bottom, clip=None):
        """Fills the whole canvas (or clip's shape) with a vertical gradient."""
        grad = Image.linear_gradient("L").resize(self.img.size)
        base = Image.new("RGBA", self.img.size, tuple(top))
        base.paste(Image.new("RGBA", self.img.size, tuple(bottom)), (0, 0), grad)
        if clip is not None:
            base.putalpha(ImageChops.multiply(base.getchannel("A"), clip.img.getchannel("A")))
        self.img.alpha_composite(base)

    def paste_image(self, im, x, y, w=None, h=None):
        """Pastes a final-size RGBA image with its top-left at local (x, y), scaled to w x h
        (final pixels, ignoring rotation)."""
        w = im.width if w is None else w
        h = im.height if h is None else h
        px, py = self.P(x, y)
        big = im.resize((max(1, int(round(w * self.ss))), max(1, int(round(h * self.ss)))),
                        Image.LANCZOS)
        self.img.alpha_composite(big, (int(round(px)), int(round(py))))

    def finish(self):
        if self.ss == 1:
            return self.img
        return self.img.resize((self.w, self.h), Image.BOX)


def fit_icon(im, w, h, margin=0.0):
    """`im` scaled to fit inside w x h (keeping its aspect), centred on a transparent w x h."""
    bbox = im.getchannel("A").getbbox() or (0, 0, im.width, im.height)
    src = im.crop(bbox)
    k = min((w - 2 * margin) / src.width, (h - 2 * margin) / src.height)
    nw, nh = max(1, int(round(src.width * k))), max(1, int(round(src.height * k)))
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    out.alpha_composite(src.resize((nw, nh), Image.LANCZOS), ((w - nw) // 2, (h - nh) // 2))
    return out


def silhouette(im, color):
    """The shape of `im` filled with one colour (its alpha kept)."""
    out = Image.new("RGBA", im.size, tuple(color[:3]) + (255,))
    a = im.getchannel("A")
    if len(color) > 3:
        a = a.point(lambda v: v * color[3] // 255)
    out.putalpha(a)
    return out
