#!/usr/bin/python3
"""Checks a generated asset pack against the manifest it was made from.

    check_pack.py PACK_DIR [--contact-sheet PNG] [--tray-sheet PNG]

Every manifest entry must be in the pack and decode as its kind says: PNGs open with Pillow
and have the stated size; particle plists are XML property lists with the emitter keys and a
texture that can be found (a file of the pack or embedded data that inflates to a PNG);
the sprite-sheet plist's frames lie inside its texture; MP3 files start with an MPEG audio
frame (after an optional ID3 tag), M4A files are MP4 with an AAC track, and both last about
the stated time and are not silent; none starts at full level or is mostly treble, and every
loop runs from its end into its start without a gap or a step in level. Frames of one animation share one size, and the tools
can be grabbed where the scenes expect. Opaque art is solid inside its anti-aliased rim,
every backdrop covers the window where the scenes centre it, texts fit their boxes and
nothing the scenes lay over a picture covers its text, the tongue's targets lie on the
drawn tongue, and no image's art is cut off at its own edge unless the manifest says that edge
joins something. Besides, the generator must give the same bytes
again for a sample of every kind. Exits 1 with one line per fault.
"""

import argparse
import base64
import gzip
import io
import json
import math
import os
import plistlib
import subprocess
import sys
import tempfile
import zlib

from PIL import Image, ImageFilter, ImageFont

# The source tree stays free of generated files (no __pycache__ beside the sources).
sys.dont_write_bytecode = True
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
sys.path.insert(0, os.path.abspath(SOURCE))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import manifest  # noqa: E402
import sound_measures  # noqa: E402
from kilnart.audio import LOOPS  # noqa: E402

faults = []


def fault(msg):
    faults.append(msg)


# ----- decoding -------------------------------------------------------------------------------
def check_png(a, path):
    try:
        with Image.open(path) as im:
            im.verify()
        with Image.open(path) as im:
            im.load()
            if im.format != "PNG":
                fault(f"{a.name}: not a PNG ({im.format})")
            if im.size != tuple(a.size):
                fault(f"{a.name}: {im.size[0]} x {im.size[1]}, the manifest says "
                      f"{a.size[0]} x {a.size[1]}")
            if im.getbbox() is None and im.mode in ("RGBA", "LA"):
                fault(f"{a.name}: the image is empty")
    except Exception as e:  # any decoding error is a fault of this file
        fault(f"{a.name}: does not decode as PNG: {e}")


def load_plist(a, path):
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"<?xml"):
        fault(f"{a.name}: not an XML property list")
        return None
    try:
        d = plistlib.loads(data, fmt=plistlib.FMT_XML)
    except Exception as e:
        fault(f"{a.name}: does not parse: {e}")
        return None
    if not isinstance(d, dict):
        fault(f"{a.name}: the root is not a dict")
        return None
    return d


EMITTER_KEYS = ("maxParticles", "duration", "emitterType", "particleLifespan", "angle",
                "startParticleSize", "finishParticleSize", "startColorRed", "startColorAlpha",
                "finishColorAlpha", "blendFuncSource", "blendFuncDestination", "yCoordFlipped")


def check_particle(a, path, pack):
    d = load_plist(a, path)
    if d is None:
        return
    missing = [k for k in EMITTER_KEYS if k not in d]
    if missing:
        fault(f"{a.name}: emitter keys missing: {', '.join(missing)}")
        return
    if d["emitterType"] not in (0, 1):
        fault(f"{a.name}: emitterType {d['emitterType']}")
    if d["maxParticles"] <= 0 or d["particleLifespan"] <= 0:
        fault(f"{a.name}: emits nothing (maxParticles {d['maxParticles']}, "
              f"lifespan {d['particleLifespan']})")
    if d["duration"] != -1 and d["duration"] <= 0:
        fault(f"{a.name}: duration {d['duration']}")
    name = d.get("textureFileName", "")
    found = bool(name) and os.path.isfile(os.path.join(pack, name))
    if name and not found:
        fault(f"{a.name}: texture {name} is not in the pack")
    if "textureImageData" in d:
        try:
            raw = base64.b64decode(d["textureImageData"])
            png = gzip.decompress(raw) if raw[:2] == b"\x1f\x8b" else zlib.decompress(raw)
            with Image.open(io.BytesIO(png)) as im:
                im.load()
        except Exception as e:
            fault(f"{a.name}: embedded texture does not decode: {e}")
    elif not found:
        fault(f"{a.name}: has no texture")


def _nums(s):
    return [float(v) for v in s.replace("{", " ").replace("}", " ").replace(",", " ").split()]


def check_sheet(a, path, pack):
    d = load_plist(a, path)
    if d is None:
        return
    meta, frames = d.get("metadata", {}), d.get("frames", {})
    tex_name = meta.get("textureFileName", "")
    try:
        with Image.open(os.path.join(pack, tex_name)) as im:
            tw, th = im.size
    except Exception as e:
        fault(f"{a.name}: texture {tex_name!r} does not open: {e}")
        return
    if not frames:
        fault(f"{a.name}: no frames")
    for fname, fr in frames.items():
        x, y, w, h = _nums(fr["frame"])
        sw, sh = _nums(fr["sourceSize"])
        if x < 0 or y < 0 or x + w > tw or y + h > th:
            fault(f"{a.name}: frame {fname} lies outside its {tw} x {th} texture")
        if w > sw or h > sh:
            fault(f"{a.name}: frame {fname} is larger than its source size")


def ffprobe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-print_format", "json", "-show_format",
                          "-show_streams", path], capture_output=True, text=True, check=False)
    if out.returncode != 0:
        return None
    return json.loads(out.stdout)


def check_sound(a, path):
    with open(path, "rb") as f:
        head = f.read(4096)
    if a.kind == "mp3":
        pos = 0
        if head.startswith(b"ID3"):
            pos = 10 + ((head[6] << 21) | (head[7] << 14) | (head[8] << 7) | head[9])
            with open(path, "rb") as f:
                f.seek(pos)
                head = f.read(4)
            pos = 0
        if len(head) < 2 or head[pos] != 0xFF or (head[pos + 1] & 0xE0) != 0xE0:
            fault(f"{a.name}: does not start with an MPEG audio frame")
            return
        codec = "mp3"
    else:
        if head[4:8] != b"ftyp":
            fault(f"{a.name}: not an MP4 file (no ftyp box)")
            return
        codec = "aac"
    info = ffprobe(path)
    if info is None:
        fault(f"{a.name}: ffprobe cannot read it")
        return
    audio = [s for s in info.get("streams", []) if s.get("codec_type") == "audio"]
    if len(audio) != 1 or audio[0].get("codec_name") != codec:
        fault(f"{a.name}: expected one {codec} stream, found "
              f"{[s.get('codec_name') for s in audio]}")
        return
    seconds = float(info["format"].get("duration", 0))
    # Voices are spoken by espeak-ng at its own pace; effects are cut to their length (MP3
    # adds its encoder delay).
    slack = 0.3 if a.recipe == "voice" else 0.15
    if a.seconds and abs(seconds - a.seconds) > max(slack, 0.25 * a.seconds):
        fault(f"{a.name}: lasts {seconds:.2f} s, the manifest says {a.seconds} s")
    level = mean_volume(path)
    if level is None or level < -40.0:
        fault(f"{a.name}: is silent (mean volume {level} dB)")
        return
    check_listening(a, path)


# What a child hears: no sound starts at full level, none is a hiss of treble, and a loop runs
# from its end into its start with no silence and no step in level that its inside does not
# have. A loop's own start is the middle of its cycle: the mixer fades it in.
MIN_ATTACK_MS = 10.0
MAX_TREBLE_SHARE = 0.30   # of the energy above 6 kHz
SEAM_SLACK_MS = 5.0
SEAM_SLACK_DB = 6.0


def is_loop(a):
    return a.recipe == "music_loop" or (a.recipe == "sfx" and a.p["kind"] in LOOPS)


def check_listening(a, path):
    try:
        x, rate = sound_measures.decode(path)
    except (subprocess.CalledProcessError, KeyError, ValueError) as e:
        fault(f"{a.name}: cannot be decoded for listening ({e})")
        return
    treble = sound_measures.treble_share(x, rate)
    if treble > MAX_TREBLE_SHARE:
        fault(f"{a.name}: {treble:.0%} of its energy lies above 6 kHz "
              f"(at most {MAX_TREBLE_SHARE:.0%})")
    if is_loop(a):
        gap, inner_gap, jump, inner_jump = sound_measures.seam(x, rate)
        if gap > inner_gap + SEAM_SLACK_MS:
            fault(f"{a.name}: {gap:.1f} ms of silence at its loop seam, "
                  f"{inner_gap:.1f} ms at most inside")
        if jump > inner_jump + SEAM_SLACK_DB:
            fault(f"{a.name}: its level steps by {jump:.1f} dB at its loop seam "
                  f"(inside, {inner_jump:.1f} dB is typical)")
    else:
        attack = sound_measures.attack_ms(x, rate)
        if attack < MIN_ATTACK_MS:
            fault(f"{a.name}: reaches full level {attack:.0f} ms after it starts "
                  f"(at least {MIN_ATTACK_MS:.0f} ms)")


def mean_volume(path):
    out = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-i", path, "-af", "volumedetect",
                          "-f", "null", "-"], capture_output=True, text=True, check=False)
    for line in out.stderr.splitlines():
        if "mean_volume:" in line:
            try:
                return float(line.split("mean_volume:")[1].split()[0])
            except ValueError:
                return None
    return None


# ----- layout ---------------------------------------------------------------------------------
def frame_groups():
    """Names that are frames of one animation, or images swapped into one sprite."""
    groups = []
    for c in manifest.CHARS:
        groups.append([f"Char{c}_EyeAnim{n}.png" for n in range(1, 6)] +
                      [f"Char{c}_BLow_Eye{n}.png" for n in (1, 2)] +
                      [f"char{c}_eye_close2_R.png"])
    groups += [
        ["tongue.png"] + [f"tongue{n}.png" for n in range(1, 8)],
        [f"Liquid{n}_Anim.png" for n in range(14)],
        [f"thermometer{n}.png" for n in range(1, 11)],
        [f"Injection{n}_Animation.png" for n in range(1, 11)],
        [f"playarea_gems_blast_{n}.png" for n in range(1, 6)],
        ["green_remove1.png", "green_remove2.png"], ["dril1.png", "dril2.png"],
        ["maindril1.png", "maindril2.png"], ["shock1.png", "shock2.png"],
        ["laserlight1.png", "laserlight2.png"], ["Move_Laser_Light1.png", "Move_Laser_Light2.png"],
        [f"Move_BugDrill{n}.png" for n in range(1, 5)],
        ["Plaster_Knife1.png", "Plaster_Knife2.png"],
        [f"bottle{n}.png" for n in range(1, 8)] + [f"bottle{n}open.png" for n in range(1, 8)],
        [f"bandage{n}.png" for n in range(1, 11)],
    ]
    for n in (1, 2, 3):
        groups.append([f"injury{n}.png", f"injury_white{n}.png"])
    for colour, frames in (("blue", 8), ("green", 6), ("orange", 4)):
        groups.append([f"playarea_{colour}_germs_{n}.png" for n in range(1, frames + 1)])
    for i in range(1, 13):
        groups.append([f"teeth_{i}.png", f"Yellow_teeth_{i}.png", f"Greenteeth_{i}.png"])
    return groups


def box(name, centre, anchor=(0.5, 0.5)):
    w, h = manifest.BY_NAME[name].size
    x0 = centre[0] - anchor[0] * w
    y0 = centre[1] - anchor[1] * h
    return x0, y0, x0 + w, y0 + h


def contains(b, p):
    return b[0] <= p[0] <= b[2] and b[1] <= p[1] <= b[3]


# A tool whose tray button only places it must be grabbed by the touch that pressed the
# button (design points: the sprite's start point, the button's centre). The water dryer is
# the opposite: it is taken only by touching it, never by the touch on its button.
GRABS = (
    ("green_remove1.png", (200, -380), (225, 91), True),
    ("tissue.png", (350, 91), (345, 91), True),
    ("brush.png", (465, 91), (465, 91), True),
    ("Move_ToungeClener.png", (210, 91), (225, 91), True),
    ("LASER.png", (210, -100), (225, 91), True),
    ("waterdryer.png", (510, -150), (465, 91), False),
)


# Sprites that must hide another one whole where the scenes place them: (cover, its centre,
# its rotation in degrees clockwise, covered sprite, its centre). Centres are design points.
COVERS = (
    ("bandage1.png", (248, 444), 15, "injury1.png", (244, 453)),
    ("bandage1.png", (496, 410), 0, "injury3.png", (492, 412)),
    ("plaster1.png", (226, 311), 0, "tanka1.png", (253, 307)),
    ("Hider_Black.png", (384, 512), 0, "Hider_Round.png", (384, 512)),
)
# Targets worked by one tool, placed apart so that one contact takes one target: no two boxes
# of a group may overlap. (image, centre) per target, design points.
SEPARATE = (
    ("fifth scene pimples", (("Pimple1.png", (333, 561)), ("Pimple2.png", (232, 370)),
                             ("Pimple3.png", (583, 210)))),
    ("fifth scene bugs", (("Bug1_Drill.png", (144, 799)), ("Bug2_Drill.png", (587, 719)),
                          ("Bug3_Drill.png", (503, 531)), ("Bug4_Drill.png", (96, 490)))),
    ("fifth scene dust", (("Dust1.png", (364, 734)), ("Dust2.png", (703, 520)),
                          ("Dust3.png", (333, 243)))),
    ("fifth scene wounds", (("Laser_Injury1.png", (128, 532)), ("Laser_Injury2.png", (675, 330)))),
    ("patients", (("baby1.png", (218, 637)), ("baby2.png", (527, 637)), ("baby3.png", (235, 294)),
                  ("baby4.png", (533, 299)))),
    ("tray", (("setting_close.png", (83, 91)),) +
     tuple(("blank_button.png", (x, 91)) for x in (225, 345, 465, 584, 705))),
    ("fifth scene tray", tuple(("BTN_Laser.png", (x, 85)) for x in (235, 385, 535, 685))),
)


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


# The cavities stand on these teeth (0-based), each at its tooth's position.
CAVITY_TEETH = (1, 2, 4, 6, 8, 9, 11)


def covers(cover, at, rot, inner, inner_at):
    """Whether the (turned) box of `cover` holds every corner of `inner`'s box."""
    cw, ch = manifest.BY_NAME[cover].size
    iw, ih = manifest.BY_NAME[inner].size
    t = math.radians(rot)
    for sx in (-0.5, 0.5):
        for sy in (-0.5, 0.5):
            x = inner_at[0] + sx * iw - at[0]
            y = inner_at[1] + sy * ih - at[1]
            # Into the cover's own frame: undo its clockwise turn (y up).
            lx = x * math.cos(t) - y * math.sin(t)
            ly = x * math.sin(t) + y * math.cos(t)
            if abs(lx) > cw / 2 + 1e-6 or abs(ly) > ch / 2 + 1e-6:
                return False
    return True


def check_layout():
    for group in frame_groups():
        sizes = {n: tuple(manifest.BY_NAME[n].size) for n in group if n in manifest.BY_NAME}
        missing = [n for n in group if n not in manifest.BY_NAME]
        if missing:
            fault(f"frame group misses {', '.join(missing)}")
        if len(set(sizes.values())) > 1:
            fault("frames of one sprite differ in size: " +
                  ", ".join(f"{n} {w}x{h}" for n, (w, h) in sizes.items()))
    for name, start, button, grabbed in GRABS:
        if contains(box(name, start), button) != grabbed:
            fault(f"{name} at {start}: a touch at {button} "
                  f"{'does not grab' if grabbed else 'grabs'} it")
    for cover, at, rot, inner, inner_at in COVERS:
        if not covers(cover, at, rot, inner, inner_at):
            fault(f"{cover} at {at} turned {rot} degrees does not cover {inner} at {inner_at}")
    for k, tooth in enumerate(CAVITY_TEETH):
        cw, ch = manifest.BY_NAME[f"black{k + 1}.png"].size
        tw, th = manifest.BY_NAME[f"teeth_{tooth + 1}.png"].size
        if cw > tw - 4 or ch > th - 4:
            fault(f"black{k + 1}.png ({cw} x {ch}) is not inside its tooth teeth_{tooth + 1}.png "
                  f"({tw} x {th})")
    for label, items in SEPARATE:
        boxes = [(n, box(n, at)) for n, at in items]
        for i in range(len(boxes)):
            for j in range(i + 1, len(boxes)):
                if overlap(boxes[i][1], boxes[j][1]):
                    fault(f"{label}: {boxes[i][0]} and {boxes[j][0]} overlap")
    # The two rows of teeth never overlap, so a probe between them wipes one row at a time.
    for i in range(6):
        for j in range(6, 12):
            (xi, yi, wi, hi), (xj, yj, wj, hj) = manifest.TEETH[i], manifest.TEETH[j]
            if overlap((xi - wi / 2, yi - hi / 2, xi + wi / 2, yi + hi / 2),
                       (xj - wj / 2, yj - hj / 2, xj + wj / 2, yj + hj / 2)):
                fault(f"teeth_{i + 1}.png and teeth_{j + 1}.png overlap")
    rim = manifest.BY_NAME["Hider_Round.png"].size
    if rim[0] >= 768 or rim[1] >= 1024:
        fault(f"Hider_Round.png {rim} is not smaller than the screen")
    for name in ("Hider_Black.png",):
        w, h = manifest.BY_NAME[name].size
        # Its centre follows the spotlight anywhere in the window: half of it must still
        # reach past the far edges of the 768 x 1024 screen.
        if w < 2 * 768 or h < 2 * 1024:
            fault(f"{name}: {w} x {h} cannot keep the whole screen dark")


# Pictures that fill the window, and where the scenes centre them (design points, drawn at
# their own size): each must cover the whole 768 x 1024 window, or a black band shows.
BACKDROPS = (("splash_plomvek_portarit.png", (384, 512)), ("main_bg.png", (386, 512)),
             ("level_bg.png", (386, 512)), ("bg.png", (386, 512)), ("bg.png", (384, 512)),
             ("playarea_injury_complete_bg.png", (384, 512)), ("BG_Plaster_Board.png", (384, 512)),
             ("Phase5_Bg.png", (384, 512)), ("PopUp_Bg.png", (384, 512)))


def check_backdrops():
    for name, at in BACKDROPS:
        x0, y0, x1, y1 = box(name, at)
        if x0 > 0 or y0 > 0 or x1 < 768 or y1 < 1024:
            fault(f"{name} at {at} spans x {x0:g}..{x1:g}, y {y0:g}..{y1:g}: it leaves a band "
                  f"of the 768 x 1024 window uncovered")


# Art meant to be opaque: inside its shape every pixel is solid; only the anti-aliased rim (a
# few pixels wide) may be partly transparent, or what lies behind shows through.
OPAQUE = tuple(f"Char{c}_{part}.png" for c in manifest.CHARS
               for part in ("Face", "body", "ear", "nose")) + \
    ("splash_plomvek_portarit.png", "main_bg.png", "level_bg.png", "bg.png",
     "BG_Plaster_Board.png", "Phase5_Bg.png", "PopUp.png", "Bandages_Plate.png")
RIM = 2


def translucent_inside(im):
    """The number of partly transparent pixels farther than RIM pixels from the shape's edge
    (the image's border counts as inside: a background must be solid to its edges)."""
    a = im.convert("RGBA").getchannel("A")
    padded = Image.new("L", (a.width + 2 * RIM, a.height + 2 * RIM), 255)
    padded.paste(a.point(lambda v: 255 if v else 0), (RIM, RIM))
    core = padded.filter(ImageFilter.MinFilter(2 * RIM + 1)).crop(
        (RIM, RIM, RIM + a.width, RIM + a.height))
    hist = Image.composite(a, Image.new("L", a.size, 255), core).histogram()
    return sum(hist[:255])


def check_opaque(pack):
    for name in OPAQUE:
        path = os.path.join(pack, name)
        if not os.path.isfile(path):
            continue
        with Image.open(path) as im:
            n = translucent_inside(im)
        if n:
            fault(f"{name}: {n} partly transparent pixels inside opaque art")


# An image's art ends inside its box: no opaque pixel (alpha at least EDGE_ALPHA) on an edge
# the manifest does not declare as a join (manifest.JOINS), or the sprite shows a hard cut
# where its box ends.
EDGE_ALPHA = 128


def touched_edges(im):
    """The edges ("L", "R", "T", "B") with an opaque pixel, and how many pixels touch each."""
    a = im.convert("RGBA").getchannel("A").point(lambda v: 255 if v >= EDGE_ALPHA else 0)
    w, h = a.size
    strips = {"L": (0, 0, 1, h), "R": (w - 1, 0, w, h), "T": (0, 0, w, 1), "B": (0, h - 1, w, h)}
    out = {}
    for edge, b in strips.items():
        n = a.crop(b).histogram()[255]
        if n:
            out[edge] = n
    return out


def check_edges(pack):
    for a in manifest.ASSETS:
        path = os.path.join(pack, a.name)
        if a.kind != "png" or not os.path.isfile(path):
            continue
        with Image.open(path) as im:
            touched = touched_edges(im)
        cut = {e: n for e, n in touched.items() if e not in manifest.joins(a)}
        if cut:
            fault(f"{a.name}: its art is cut at the image's edge (" +
                  ", ".join(f"{e} {n} px" for e, n in sorted(cut.items())) +
                  "), and the manifest declares no join there")


# Pictures with text, where the scenes centre them, and the sprites they lay over them:
# (image, centre, scale) with the largest scale each reaches (a pulse, a pop, a rocking drill).
FOODS = tuple((f"Food{n}_Thumb.png", at, 1.1) for n, at in enumerate(
    ((200, 700), (384, 725), (568, 725), (200, 525), (384, 500), (568, 500), (200, 300),
     (384, 300), (568, 300)), 1))
BANDAGE_ROWS = tuple((f"bandage{n}.png", (185 + 100 * ((n - 1) % 5), 640 if n <= 5 else 400), 1.0)
                     for n in range(1, 11))
PATIENTS = tuple((f"baby{c}.png", at, 1.0) for c, at in
                 zip(manifest.CHARS, ((218, 637), (527, 637), (235, 294), (533, 299))))
TEXT_COVERS = (
    ("splash_plomvek_portarit.png", (384, 512), (("play_portrait.png", (398, 236), 1.0),)),
    ("title.png", (377, 689), (("maindril1.png", (169, 555), 1.1), ("play.png", (478, 175), 1.2),
                               ("setting_soundon.png", (80, 250), 1.0),
                               ("setting_share.png", (180, 250), 1.0))),
    ("level_bg.png", (386, 512), (("levelhome.png", (650, 850), 1.05),) + PATIENTS),
    ("PopUp.png", (384, 512), (("PopUpClose.png", (660, 860), 1.2),) + FOODS),
    ("Bandages_Plate.png", (384, 512), (("Bandages_Close.png", (600, 835), 1.0),) + BANDAGE_ROWS),
)


def scaled_box(name, at, k):
    w, h = manifest.BY_NAME[name].size
    return at[0] - k * w / 2, at[1] - k * h / 2, at[0] + k * w / 2, at[1] + k * h / 2


def check_texts():
    """Every text fits its box, and nothing the scenes lay over the picture covers the box."""
    covers = {name: (at, over) for name, at, over in TEXT_COVERS}
    for a in manifest.ASSETS:
        for text, (x0, y0, x1, y1), size in a.p.get("texts", ()):
            font = ImageFont.truetype("DejaVuSans-Bold.ttf", size)
            bx0, by0, bx1, by1 = font.getbbox(text, anchor="mm",
                                              stroke_width=int(round(size * 0.12)))
            if bx1 - bx0 > x1 - x0 or by1 - by0 > y1 - y0:
                fault(f"{a.name}: {text!r} ({bx1 - bx0} x {by1 - by0}) does not fit its box "
                      f"({x1 - x0} x {y1 - y0})")
            if a.name not in covers:
                fault(f"{a.name}: has text but no layout to check it against")
                continue
            (cx, cy), over = covers[a.name]
            w, h = a.size
            # Into design points (y up) from the picture's pixels (y down).
            box_d = (cx - w / 2 + x0, cy + h / 2 - y1, cx - w / 2 + x1, cy + h / 2 - y0)
            for name, at, k in over:
                if overlap(box_d, scaled_box(name, at, k)):
                    fault(f"{a.name}: {name} at {at} covers the text {text!r}")


def check_tongue():
    """Every target the scenes place on the tongue has its centre on the drawn tongue."""
    from kilnart.mouth import TONGUE_SOFT, inside
    for name, at in manifest.TONGUE_TARGETS:
        if not inside(TONGUE_SOFT, *at):
            fault(f"{name} at {at} is not on the tongue")


# ----- determinism ----------------------------------------------------------------------------
def sample_names():
    """One or two entries of every recipe kind, chosen by the manifest's order."""
    seen, out = set(), []
    for a in manifest.ASSETS:
        key = (a.kind, a.recipe if a.kind == "png" else a.kind)
        if key not in seen and (a.kind != "png" or a.size[0] * a.size[1] <= 800 * 1024):
            seen.add(key)
            out.append(a.name)
    return out


def check_determinism(pack):
    names = sample_names()
    with tempfile.TemporaryDirectory() as tmp:
        run = subprocess.run([sys.executable, os.path.join(SOURCE, "generate.py"), "--out", tmp,
                              "--jobs", "4", "--only"] + names, capture_output=True, text=True)
        if run.returncode != 0:
            fault(f"generate.py --only failed: {run.stderr.strip()}")
            return
        for n in names:
            with open(os.path.join(tmp, n), "rb") as f1, open(os.path.join(pack, n), "rb") as f2:
                if f1.read() != f2.read():
                    fault(f"{n}: a second run gives different bytes")


# ----- main -----------------------------------------------------------------------------------
def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("pack")
    ap.add_argument("--contact-sheet")
    ap.add_argument("--tray-sheet")
    ap.add_argument("--skip-determinism", action="store_true")
    args = ap.parse_args()
    pack = args.pack

    if not os.path.isdir(pack):
        print(f"no asset pack at {pack}")
        return 1
    for a in manifest.ASSETS:
        path = os.path.join(pack, a.name)
        if not os.path.isfile(path):
            fault(f"{a.name}: missing from the pack")
        elif a.kind == "png":
            check_png(a, path)
        elif a.kind == "particle":
            check_particle(a, path, pack)
        elif a.kind == "sheet":
            check_sheet(a, path, pack)
        elif a.kind in ("mp3", "m4a"):
            check_sound(a, path)
        else:
            fault(f"{a.name}: unknown kind {a.kind}")
    known = set(manifest.BY_NAME) | {"manifest.txt", "manifest.tsv", ".kiln_pack_stamp"}
    for f in sorted(os.listdir(pack)):
        if f not in known:
            fault(f"{f}: in the pack but not in the manifest")
    listed = os.path.join(pack, "manifest.txt")
    if os.path.isfile(listed):
        with open(listed, encoding="utf-8") as f:
            if f.read().splitlines() != [a.name for a in manifest.ASSETS]:
                fault("manifest.txt does not list the manifest's files")
    else:
        fault("manifest.txt is missing")
    for label, path in (("contact sheet", args.contact_sheet), ("tray sheet", args.tray_sheet)):
        if path:
            try:
                with Image.open(path) as im:
                    im.load()
            except Exception as e:
                fault(f"{label}: {e}")
    check_layout()
    check_backdrops()
    check_texts()
    check_tongue()
    check_opaque(pack)
    check_edges(pack)
    if not args.skip_determinism:
        check_determinism(pack)

    for f in faults:
        print(f)
    print(f"{len(manifest.ASSETS)} assets checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
