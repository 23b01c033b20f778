"""The germ sprite sheet (texture and plist, format 2 with trimmed frames) and the contact
sheet of every image of the pack."""

import io
import os

from PIL import Image, ImageDraw, ImageFont

from .canvas import FONT_BOLD
from .registry import image, recipe

SHEET_SIZE = (256, 256)
SHEET_FRAMES = [f"playarea_{c}_germs_{n}.png"
                for c, k in (("blue", 8), ("green", 6), ("orange", 4)) for n in range(1, k + 1)]


def sheet_layout():
    """(name, trimmed image, x, y, trim box in the source, source size) for every frame,
    packed in rows with a 2-pixel gap."""
    out = []
    x = y = 2
    row_h = 0
    for name in SHEET_FRAMES:
        src = image(name)
        box = src.getchannel("A").getbbox() or (0, 0, 1, 1)
        im = src.crop(box)
        if x + im.width + 2 > SHEET_SIZE[0]:
            x, y, row_h = 2, y + row_h + 2, 0
        if y + im.height + 2 > SHEET_SIZE[1]:
            raise ValueError("germ frames do not fit the sheet")
        out.append((name, im, x, y, box, src.size))
        x += im.width + 2
        row_h = max(row_h, im.height)
    return out


@recipe("germ_sheet_texture")
def germ_sheet_texture(a):
    tex = Image.new("RGBA", SHEET_SIZE, (0, 0, 0, 0))
    for _, im, x, y, _, _ in sheet_layout():
        tex.alpha_composite(im, (x, y))
    return tex


def sheet_plist(a):
    from .particles import plist_xml
    frames = {}
    for name, im, x, y, box, (sw, sh) in sheet_layout():
        cx, cy, cw, ch = box[0], box[1], box[2] - box[0], box[3] - box[1]
        ox = cx + cw / 2 - sw / 2
        oy = sh / 2 - (cy + ch / 2)
        frames[name] = {
            "frame": f"{{{{{x},{y}}},{{{im.width},{im.height}}}}}",
            "offset": f"{{{_num(ox)},{_num(oy)}}}",
            "rotated": False,
            "sourceColorRect": f"{{{{{cx},{cy}}},{{{cw},{ch}}}}}",
            "sourceSize": f"{{{sw},{sh}}}",
        }
    meta = {"format": 2, "textureFileName": "germs_sheet.png",
            "realTextureFileName": "germs_sheet.png",
            "size": f"{{{SHEET_SIZE[0]},{SHEET_SIZE[1]}}}", "premultiplyAlpha": False}
    return plist_xml({"frames": frames, "metadata": meta})


def _num(v):
    return str(int(v)) if float(v).is_integer() else repr(float(v))


def contact_sheet(assets, pack_dir):
    """One PNG with every image of the pack, section by section: each image's name and size,
    and under them the image scaled to fit its cell over a checkerboard (so transparency
    shows)."""
    images = [a for a in assets if a.kind == "png"]
    cell_w, cell_h, cols, head_h = 230, 230, 10, 36
    sections = []
    for a in images:
        if not sections or sections[-1][0] != a.group:
            sections.append((a.group, []))
        sections[-1][1].append(a)
    height = 50 + sum(head_h + cell_h * ((len(items) + cols - 1) // cols)
                      for _, items in sections)
    sheet = Image.new("RGB", (cols * cell_w, height), (235, 235, 240))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT_BOLD, 11)
    head = ImageFont.truetype(FONT_BOLD, 20)
    title = ImageFont.truetype(FONT_BOLD, 24)
    draw.text((10, 12), f"Placeholder asset pack: {len(images)} images", font=title,
              fill=(40, 40, 60))
    checker = Image.new("RGB", (16, 16), (255, 255, 255))
    ImageDraw.Draw(checker).rectangle((0, 0, 7, 7), fill=(215, 215, 225))
    ImageDraw.Draw(checker).rectangle((8, 8, 15, 15), fill=(215, 215, 225))
    y = 50
    for group, items in sections:
        draw.rectangle((0, y, sheet.width, y + head_h - 6), fill=(90, 120, 190))
        draw.text((10, y + 4), group, font=head, fill=(255, 255, 255))
        y += head_h
        for i, a in enumerate(items):
            x0 = (i % cols) * cell_w
            y0 = y + (i // cols) * cell_h
            with Image.open(os.path.join(pack_dir, a.name)) as f:
                im = f.convert("RGBA")
            k = min((cell_w - 16) / im.width, (cell_h - 50) / im.height, 1.0)
            thumb = im.resize((max(1, int(im.width * k)), max(1, int(im.height * k))),
                              Image.LANCZOS)
            bx, by = x0 + (cell_w - thumb.width) // 2, y0 + 38
            for tx in range(bx, bx + thumb.width, 16):
                for ty in range(by, by + thumb.height, 16):
                    sheet.paste(checker.crop((0, 0, min(16, bx + thumb.width - tx),
                                              min(16, by + thumb.height - ty))), (tx, ty))
            sheet.paste(thumb, (bx, by), thumb)
            draw.rectangle((bx - 1, by - 1, bx + thumb.width, by + thumb.height),
                           outline=(170, 170, 190))
            draw.text((x0 + cell_w / 2, y0 + 12), a.name, font=font, fill=(30, 30, 40),
                      anchor="mm")
            draw.text((x0 + cell_w / 2, y0 + 27), f"{a.size[0]} x {a.size[1]}",
                      font=font, fill=(110, 110, 130), anchor="mm")
        y += cell_h * ((len(items) + cols - 1) // cols)
    buf = io.BytesIO()
    sheet.save(buf, "PNG", compress_level=6)
    return buf.getvalue()


TRAY_XS = (225, 345, 465, 584, 705)   # the tray slots of the treatment scenes (y 91)
FIFTH_XS = (235, 385, 535, 685)        # the fifth scene's buttons (y 85)
TOOL_ROW = 330                         # tools are shown at real size, up to this tall


def tray_sheet(assets, pack_dir):
    """Each scene's tray at its real size, for review by eye: a strip of the window's bottom
    (768 x 190 design points, one pixel a point) with the bag and the buttons where the
    scenes put them, and under it every tool of the tray at its own size, name beneath (long
    tools show their top, where the working end is)."""
    scenes = []
    for a in assets:
        if a.kind == "png" and a.recipe == "tray_button":
            if not scenes or scenes[-1][0] != a.group:
                scenes.append((a.group, []))
            scenes[-1][1].append(a)
    font = ImageFont.truetype(FONT_BOLD, 14)
    head = ImageFont.truetype(FONT_BOLD, 22)
    strip_h, band_h = 190, TOOL_ROW + 40
    from .scenery import tool_icon
    width = 768 + 40 + 300
    sheet = Image.new("RGB", (width, len(scenes) * (40 + strip_h + 8 + band_h) + 10),
                      (235, 235, 240))
    draw = ImageDraw.Draw(sheet)
    room = Image.open(os.path.join(pack_dir, "bg.png")).convert("RGBA")
    y = 10
    for group, buttons in scenes:
        draw.text((20, y + 6), group, font=head, fill=(40, 40, 60))
        y += 40
        strip = room.crop((2, room.height - strip_h, 770, room.height))
        fifth = group == "fifth scene"
        if fifth:
            strip = Image.open(os.path.join(pack_dir, "Phase5_Bg.png")).convert("RGBA").crop(
                (0, 1024 - strip_h, 768, 1024))
        else:
            bag = image("setting_open.png")
            strip.alpha_composite(bag, (83 - bag.width // 2, strip_h - 91 - bag.height // 2))
        xs, cy = (FIFTH_XS, 85) if fifth else (TRAY_XS, 91)
        for a, x in zip(buttons, xs):
            im = image(a.name)
            strip.alpha_composite(im, (x - im.width // 2, strip_h - cy - im.height // 2))
        sheet.paste(strip.convert("RGB"), (20, y))
        y += strip_h + 8
        x = 20
        for a in buttons:
            tool = tool_icon(a.p["tool"])
            tool = tool.crop((0, 0, min(tool.width, 300), min(tool.height, TOOL_ROW)))
            sheet.paste(tool, (x, y), tool)
            label = a.p["tool"][:-4]
            draw.text((x, y + TOOL_ROW + 6), label, font=font, fill=(30, 30, 40))
            x += max(tool.width, int(draw.textlength(label, font=font))) + 24
        y += band_h
    buf = io.BytesIO()
    sheet.save(buf, "PNG", compress_level=6)
    return buf.getvalue()
