"""Every file of the placeholder asset pack: kind, name, size, drawing recipe.

Positions quoted in the comments are design points of the 768 x 1024 portrait space (origin
bottom-left). A sprite's bounding box is its image size at its position, so the sizes below
are chosen so that every grab, contact and cover of the scenes can happen; the reason stands
beside each size that matters. Sizes are width x height in pixels.

The generator (generate.py) turns each entry into a file of the pack; tests/assets check the
pack against this list. Running this file prints one name a line.
"""

from dataclasses import dataclass, field

# ---------------------------------------------------------------------------------------------
# Entry types


@dataclass(frozen=True)
class Asset:
    name: str                  # file name in the pack, exactly as the game asks for it
    kind: str                  # "png", "particle", "sheet", "mp3", "m4a"
    recipe: str                # drawing / synthesis routine (kilnart.recipes.RECIPES)
    group: str                 # contact-sheet section
    size: tuple = None         # (w, h) pixels, images only
    seconds: float = None      # approximate length, sounds only
    params: tuple = field(default=())  # recipe parameters as sorted (key, value) pairs

    @property
    def p(self):
        return dict(self.params)


ASSETS = []
_group = "misc"


def group(name):
    global _group
    _group = name


def _add(a):
    ASSETS.append(a)
    return a


def png(name, w, h, recipe, **params):
    return _add(Asset(name, "png", recipe, _group, size=(w, h),
                      params=tuple(sorted(params.items()))))


def particle(name, preset, **params):
    return _add(Asset(name, "particle", preset, _group, params=tuple(sorted(params.items()))))


def sound(name, seconds, recipe, **params):
    kind = name.rsplit(".", 1)[1]
    return _add(Asset(name, kind, recipe, _group, seconds=seconds,
                      params=tuple(sorted(params.items()))))


CHARS = (1, 2, 3, 4)

# Common sizes.
BG = (768, 1024)            # full-screen pictures centred on the window (384, 512)
BG_WIDE = (772, 1024)       # backgrounds the scenes centre at (386, 512): 772 wide still
                            # covers the window's left edge (386 - 386 = 0)
TRAY_BTN = (104, 104)       # tray slots are 120 apart (x 225, 345, 465, 584, 705): 16 between
                            # neighbours; 104 points is over 1 cm on a phone, a child's finger
HINT = (170, 146)           # hint boards hang from (679, 293) with anchor (0.5, 1): 170 wide
                            # keeps them on screen (679 + 85 < 768); 146 tall ends them at
                            # y 147, just above the tray buttons (91 + 52 = 143)
EYELID = (100, 112)         # lids and closed eyes cover the eye white (92 x 104) with 4 to spare
PROBE = (10, 10)
# Backdrops that reach the edges of the tallest phone (9 : 21, 768 x 1792 around the design
# area) and of a tablet held sideways (16 : 10, 1640 x 1024): the design area in the middle,
# the picture going on around it (`design` gives the design area's size).
SURROUND = (1640, 1792)


def backdrop(name, design, recipe, **params):
    return png(name, *SURROUND, recipe, design=design, **params)


# ---------------------------------------------------------------------------------------------
group("front end")

# Text on pictures: (text, box, size) with the box in the image's pixels (left, top, right,
# bottom, y down); the text is drawn centred in its box, and the sprites the scenes lay over
# the picture keep clear of the box (the pack's checks compute that from the layout).
backdrop("splash_plomvek_portarit.png", BG, "splash",
    texts=(("Tuvrina", (188, 92, 580, 194), 88),))
png("play_portrait.png", 240, 120, "play_portrait")     # at (398, 236) on the splash
backdrop("main_bg.png", BG_WIDE, "main_bg")             # at (386, 512)
# Title: drops to (377, 689), x 77..677, y 564..814. The drill rocks at (169, 555) over its
# lower left (up to x 334, y 659), so the small line stands right of it.
png("title.png", 600, 250, "title",
    texts=(("Tuvrina", (136, 52, 546, 150), 92), ("little mouth doctor", (262, 166, 588, 208), 28)))
png("play.png", 190, 190, "play_round")                   # at (478, 175), pulses to 1.2:
                                                          # 228 tall, still above y 61
for n in (1, 2):
    png(f"maindril{n}.png", 300, 190, "title_drill", frame=n)   # frames share one size
# Sound (80, 250) and share (180, 250) are 100 apart, drawn at 0.8 height: 90 wide leaves a
# gap of 10 so one touch never lands on both.
png("setting_soundon.png", 90, 90, "icon_sound", on=True)
png("setting_soundoff.png", 90, 90, "icon_sound", on=False)
png("setting_share.png", 90, 90, "icon_share")
# Full-screen panel at (386, 512); its heading stays above the Home button (650, 850).
png("level_bg.png", *BG_WIDE, "level_panel", texts=(("Who is next?", (170, 38, 602, 102), 56),))
png("levelhome.png", 110, 110, "icon_home")               # at (650, 850), pulses to 1.05
# Patients at (218, 637), (527, 637), (235, 294), (533, 299): 309 apart across and 338 down,
# so 240 x 280 boxes never overlap and every tap chooses exactly one patient.
for c in CHARS:
    png(f"baby{c}.png", 240, 280, "baby", c=c)

# ---------------------------------------------------------------------------------------------
group("patient rig")

backdrop("bg.png", BG_WIDE, "room_bg")                       # at (386, 512) or (384, 512)
for c in CHARS:
    # Body and chair at (386, 508): the torso sits at the bottom of the screen (y 0..330) and
    # the chair's headrest behind the head; 1016 tall so the image reaches y 0 from its centre.
    png(f"Char{c}_body.png", 700, 1016, "body", c=c)
    png(f"Char{c}_BodyShadow.png", 700, 1016, "body_shadow", c=c)
    # Ears at (576, 491) and, flipped, (183, 491): half of each ear hides behind the face
    # (face x 177..577).
    png(f"Char{c}_ear.png", 100, 140, "ear", c=c)
    png(f"Char{c}_EarShadow.png", 100, 140, "ear_shadow", c=c)
    # Face at (379, 634) (patient 1) or (376, 594): the head is drawn over design y 318..842
    # so the chin meets the lips (y 318) and the cap sits on top; 640 tall covers that range
    # from both centres. 420 wide: x 169..589.
    png(f"Char{c}_Face.png", 420, 640, "face", c=c)
    png(f"Char{c}_FaceShadow.png", 420, 640, "face_shadow", c=c)
    # Eye outline, drawn for the screen-left eye (the right one is flipped). Its ring is
    # centred on the eye white, which stands (+1, +5), (-4, +2), (+12, +57), (+11, -18) from
    # the outline sprite for patients 1-4; patient 3's outline sits 57 below the eye, so its
    # image is tall enough to hold the ring (and her cheek blush at the centre).
    png(f"Char{c}_eye_outer.png", *((130, 250) if c == 3 else (130, 170)), "eye_outer", c=c)
    # Eye white 92 x 104; the pupil moves up to 10 from the centre (gaze radius), so the
    # 52-point pupil (iris radius 24) always stays on the white.
    png(f"Char{c}_eye_inner.png", 96, 108, "eye_inner", c=c)
    png(f"Char{c}_eye.png", 52, 52, "pupil", c=c)
    # Lid frames: all the eyelid's frames share one size. 1 is open (lashes only), 2-5 close
    # the lid a quarter further each; BLow 1 and 2 are the nervous half-blink.
    for n, f in zip(range(1, 6), (0.0, 0.28, 0.52, 0.76, 1.0)):
        png(f"Char{c}_EyeAnim{n}.png", *EYELID, "eyelid", c=c, closed=f)
    png(f"Char{c}_BLow_Eye1.png", *EYELID, "eyelid", c=c, closed=0.38)
    png(f"Char{c}_BLow_Eye2.png", *EYELID, "eyelid", c=c, closed=0.66)
    # Squeezed-shut eye, placed on the eye centres (284, 589) / (472, 589): covers the white.
    png(f"char{c}_eye_close2_R.png", *EYELID, "eye_closed", c=c)
    png(f"Char{c}_Eyebrow.png", 112, 40, "brow", c=c)     # 104 above the eyes, clear of them
    # Caps: patients 1 and 2 wear caps on the head top (sprites at (378, 738) / (376, 716));
    # 3 has pigtails and 4 a bob with a headband, whose sprites stand lower, at (347, 488) and
    # (362, 548), so their images are large and transparent over the face.
    cap = {1: (480, 320), 2: (480, 320), 3: (600, 800), 4: (600, 760)}[c]
    png(f"Char{c}_Cap.png", *cap, "cap", c=c)
    png(f"Char{c}_CapShadow.png", *cap, "cap_shadow", c=c)
    # Nose at (385, 510), 100 wide: its left nostril is above the drop's hanging point
    # (346, 496) and the tissue can reach it from any side.
    png(f"Char{c}_nose.png", 100, 66, "nose", c=c)

# Moustache at (384, 412) is drawn under the lips: its wings sweep out above the upper lip
# beside the nose, so the image reaches up to y 522.
png("mostache.png", 380, 220, "moustache")
# Goggles at (389, 590) ring both eye whites (centres 284 and 472 across); 440 wide (x 169..609)
# so that both temples reach back to the sides of the head (x 174..574).
png("goggles.png", 440, 150, "goggles", style="aviator")
png("goggles4.png", 440, 150, "goggles", style="round")

# ---------------------------------------------------------------------------------------------
group("tray and navigation")

png("setting_close.png", 116, 104, "bag", state="closed")  # bag at (83, 91); first tool 225
png("setting_open.png", 116, 104, "bag", state="open")
png("setting_open_dummy.png", 116, 104, "bag", state="front")
png("blank_button.png", *TRAY_BTN, "blank_button")        # an empty tray slot
png("setting_next.png", 110, 110, "icon_next")             # (696, 390): 335..445, above hints
png("setting_menu.png", 110, 110, "icon_menu")             # level button at (70, 850)

# ---------------------------------------------------------------------------------------------
group("mouth")

# The mouth opening is an ellipse centred (390, 410), 192 x 148; the lips ring around it is
# 236 x 184. Lip images at (387, 410) are 250 x 200 (x 262..512, y 310..510).
png("1lips_back.png", 250, 200, "lips_back")
png("1lips_up_1.png", 250, 200, "lips_gum")       # gum over the roots of the upper teeth
png("1lips_up_2.png", 250, 200, "lips_upper")     # upper lip: outside the opening, so it is
                                                  # right both behind and before the teeth
png("1lips_sideview.png", 250, 200, "lips_lower")
png("throat_inner.png", 230, 190, "throat")
png("tongue_back.png", 180, 110, "tongue_back")   # (396, 408): the tongue's root in the mouth
png("small_tounge.png", 40, 80, "uvula")
png("tongue_up_teeth.png", 170, 50, "teeth_row", row="upper")   # (389, 451): y 426..476
png("tongue_dwn_teeth.png", 160, 44, "teeth_row", row="lower")  # (390, 382): y 360..404
# Water at (391, 368), drawn at 0.85 width: x 306..476, y 340..396; it rises to y 390.
png("water.png", 200, 56, "water")

# Teeth: (x, y, w, h). Upper row 0-5, lower row 6-11, at the positions of the teeth table.
# Neighbours in a row overlap a little as the side teeth recede; the rows never overlap (teeth
# 1 and 2 are 40 and 44 tall so that they end above the lower teeth 6 and 10 beneath them), so
# a probe between the rows wipes one row at a time.
TEETH = ((333, 429, 34, 46), (363, 418, 36, 40), (399, 415, 32, 44), (422, 420, 24, 42),
         (436, 430, 20, 38), (451, 449, 18, 34), (340, 379, 24, 38), (353, 373, 22, 40),
         (373, 370, 24, 40), (393, 371, 24, 40), (415, 374, 24, 38), (433, 381, 20, 36))
# Each tooth is drawn inside its box along the mouth's arch (kilnart.mouth.tooth_extent), so
# the rows read as two tidy curves although the boxes stand at uneven heights.
for i, (x, y, w, h) in enumerate(TEETH):
    upper = i < 6
    png(f"teeth_{i + 1}.png", w, h, "tooth", upper=upper, seed=i, at=(x, y))
    # Stains have their tooth's size and shape, so they cover it exactly.
    png(f"Yellow_teeth_{i + 1}.png", w, h, "stain", upper=upper, seed=i, color="yellow",
        at=(x, y))
    png(f"Greenteeth_{i + 1}.png", w, h, "stain", upper=upper, seed=i, color="green", at=(x, y))
# Cavities on teeth 1, 2, 4, 6, 8, 9, 11: small black holes inside their tooth.
CAVITIES = ((16, 16), (16, 14), (12, 12), (14, 14), (14, 14), (14, 12), (12, 12))
for k, (w, h) in enumerate(CAVITIES):
    png(f"black{k + 1}.png", w, h, "cavity", seed=k)

# Tongue: anchor (1, 0.71) at (410, 359), so 290 x 220 spans x 120..410, y 203..423. The
# tongue's soft outline (kilnart.mouth.TONGUE_SOFT) holds every target placed on it: the
# forks' skins, germs, pimples, stitches and plaster below; and it leaves the pain mark
# (222, 382) mostly uncovered.
TONGUE = (290, 220)
TONGUE_TARGETS = (("playarea_fork_skin.png", (197, 324)), ("playarea_fork_skin.png", (265, 265)),
                  ("playarea_fork_skin.png", (307, 387)), ("playarea_blue_germs_1.png", (216, 308)),
                  ("playarea_green_germs_1.png", (275, 394)),
                  ("playarea_orange_germs_1.png", (375, 412)), ("pimple.png", (180, 270)),
                  ("pimple.png", (241, 242)), ("pimple.png", (268, 313)),
                  ("tanka1.png", (253, 307)), ("plaster1.png", (226, 311)))
png("tongue.png", *TONGUE, "tongue")
# Drink colours of bottles 1-7; the tongue images replace the tongue's texture only, so they
# have the tongue's size.
DRINKS = ((1, 132, 11), (38, 102, 144), (156, 49, 1), (23, 110, 67), (106, 62, 76),
          (161, 25, 80), (1, 105, 115))
# The colour each drink leaves on the tongue: the drink's own hue made bright and sweet, as a
# sweet or an ice lolly stains it (the dark drinks would give a sick-looking green or grey).
TONGUE_SHADES = ((125, 220, 85), (95, 145, 250), (255, 135, 60), (60, 210, 170), (185, 110, 230),
                 (245, 80, 130), (45, 195, 235))
for n, rgb in enumerate(TONGUE_SHADES, 1):
    png(f"tongue{n}.png", *TONGUE, "tongue", tint=rgb)
# Coating at (274, 317) covers the tongue's outline (x 126..410, y 206..421).
png("ToungeClener_Mask.png", 290, 224, "coating")

# ---------------------------------------------------------------------------------------------
group("teeth scene")

png("green_teeth_remover_btn.png", *TRAY_BTN, "tray_button", tool="green_remove1.png")
png("tissue_btn.png", *TRAY_BTN, "tray_button", tool="tissue.png")
png("brush_btn.png", *TRAY_BTN, "tray_button", tool="brush.png")
png("dril_btn.png", *TRAY_BTN, "tray_button", tool="dril1.png")
png("braces_btn.png", *TRAY_BTN, "tray_button", tool="braces.png")
# Green remover: rests at (200, -380) and its button is at (225, 91); it is held at
# (touch - (30, 500)) with its probe at (touch + (10, 80)), i.e. the tip is (40, 580) from
# its centre. 180 x 1220 spans x 110..290, y -990..230 at rest (it contains the whole button,
# 173..277 x 39..143, so the picking touch grabs it), and the green head is drawn at pixel
# (130, 30), the probe offset; the finger holds it at (120, 110).
for n in (1, 2):
    png(f"green_remove{n}.png", 180, 1220, "green_remover", frame=n)
png("black_dot5.png", *PROBE, "probe")                # the invisible tip probe: a small dot
# Tissue at (350, 91), button at 345: 120 x 110 covers the button (290..410 x 36..146).
png("tissue.png", 120, 110, "tissue")
# Nose drop: anchor (0.5, 1) at (346, 496), hanging over the upper lip.
png("nozzy.png", 28, 48, "nose_drop")
# Brush: held at the touch, probe at (30, 70): bristles at pixel (95, 40); at (465, 91) it
# covers its button (400..530 x -19..201).
png("brush.png", 130, 220, "brush")
# Drill: held at the touch, probe at (60, 65): bur tip at pixel (145, 20).
for n in (1, 2):
    png(f"dril{n}.png", 170, 170, "drill", frame=n)
# Braces fitted at (390, 401): 150 x 110 spans both rows of teeth (x 315..465, y 346..456);
# the held braces overlap tooth 0 (316..350 x 406..452) as soon as they reach it.
png("braces.png", 150, 110, "braces")
png("brush_bubble.png", 64, 64, "bubble")             # foam items, drawn at 0.3 - 0.7
# Crumbs the suction and the drill knock off a tooth: a drop of slime, a chip of tooth.
png("greenparticalTexture.png", 24, 20, "crumb", look="drop")
png("black_partical.png", 20, 18, "crumb", look="chip")
for name, tool, target in (("green_hint.png", "green_remove1.png", "Greenteeth_1.png"),
                           ("tissue_hint.png", "tissue.png", "nozzy.png"),
                           ("brush_hint.png", "brush.png", "Yellow_teeth_2.png"),
                           ("drill_hint.png", "dril1.png", "black1.png"),
                           ("braces_hint.png", "braces.png", "teeth_2.png")):
    png(name, *HINT, "hint", tool=tool, target=target)

# ---------------------------------------------------------------------------------------------
group("tongue injury scene")

png("ice_btn.png", *TRAY_BTN, "tray_button", tool="ice.png")
png("water_spray_btn.png", *TRAY_BTN, "tray_button", tool="water_sprayer.png")
png("water_dryer_btn.png", *TRAY_BTN, "tray_button", tool="waterdryer.png")
png("injury_spray_btn.png", *TRAY_BTN, "tray_button", tool="SPRAY.png")
png("bandage_btn.png", *TRAY_BTN, "tray_button", tool="bandage1.png")
for name, tool, target in (("ice_hint.png", "ice.png", "pain.png"),
                           ("water_hint.png", "water_sprayer.png", "water.png"),
                           ("waterdryer_hint.png", "waterdryer.png", "water.png"),
                           ("spray_hint.png", "SPRAY.png", "injury1.png"),
                           ("bandage_hint.png", "bandage1.png", "injury1.png"),
                           ("Tongue_CleanHint.png", "Move_ToungeClener.png",
                            "ToungeClener_Mask.png")):
    png(name, *HINT, "hint", tool=tool, target=target)
# Wounds at (244, 453) and (492, 412) (injury 2 stays parked), 48 x 30: small enough that the
# bandage placed over each hides it whole (below).
for n in (1, 2, 3):
    png(f"injury{n}.png", 48, 30, "injury", seed=n, white=False)
    png(f"injury_white{n}.png", 48, 30, "injury", seed=n, white=True)
# Bandages: the colour items of the colour view stand 100 apart (x 185..585), so 96 wide.
# Placed bandage 1 stands at (248, 444) turned 15 degrees, (-4, +9) from its wound's centre;
# bandage 3 at (496, 410) upright, (-4, +2) from its wound. 58 tall is the least height at
# which the turned bandage still covers every corner of a 48 x 30 wound.
BANDAGES = ((255, 196, 150), (255, 92, 92), (255, 170, 40), (250, 225, 60), (110, 210, 90),
            (70, 200, 220), (80, 130, 240), (170, 100, 230), (255, 120, 200), (160, 160, 170))
for n, rgb in enumerate(BANDAGES, 1):
    png(f"bandage{n}.png", 96, 58, "bandage", color=rgb, seed=n)
png("pain.png", 70, 70, "pain")           # (222, 382): above the tongue's upper edge mostly
# Ice at (210, 91) covers its button at 225 (160..260 x 46..136).
png("ice.png", 100, 90, "ice")
# Water sprayer: placed at (touch + (230, -100)), its marker at (touch + (-120, 100)): the
# nozzle is (-350, +200) from the centre, pixel (40, 30) of 780 x 460; the hose trails to the
# lower right, so at rest (580, -9) the shower head shows above the tray at (230, 191).
png("water_sprayer.png", 780, 460, "water_sprayer")
# Water dryer: offered at (510, -150) and taken only by touching it (a touch on its button at
# (465, 91) must not grab it): 372 tall puts its top at y 36, below the button's lower edge
# (39). Its nozzle is at the top; while held it stands (50, -300) from the finger.
png("waterdryer.png", 240, 372, "water_dryer")
# Injury spray: held at the touch, marker (80, 110): nozzle at pixel (180, 20) of 200 x 260;
# at (585, 91) it covers its button.
png("SPRAY.png", 200, 260, "injury_spray")
png("Spray_White.png", 120, 90, "spray_cloud")     # at (touch + (75, 110)), around the nozzle
# Forks: anchor (0.6, 0) at (198, 314), (266, 255), (308, 377): 40 wide keeps their boxes
# apart (174..214, 242..282, 284..324); 130 tall.
png("playarea_fork.png", 40, 130, "fork")
png("playarea_fork_skin.png", 56, 36, "fork_skin")
# Germs at (216, 308), (275, 394), (375, 412): 48 x 48, pulsing to 1.2. They overlap the forks
# beside them; a tap there kills the germ first, as intended.
for color, frames in (("blue", 8), ("green", 6), ("orange", 4)):
    for n in range(1, frames + 1):
        png(f"playarea_{color}_germs_{n}.png", 48, 48, "germ", color=color, frame=n,
            frames=frames)
# Blast frames, drawn white so the germ's tint colours them.
for n in range(1, 6):
    png(f"playarea_gems_blast_{n}.png", 110, 110, "blast", frame=n)
# Bandage colour view.
backdrop("playarea_injury_complete_bg.png", BG, "dim_backdrop")
# Plate at the centre holds the colours at x 185..585, y 400 and 640.
# The plate (x 84..684, y 302..722) has a shelf under each row of colours and its label in
# the band between the rows (y 429..611).
png("Bandages_Plate.png", 600, 420, "bandage_plate",
    texts=(("Pick a colour!", (138, 178, 462, 226), 40),))
png("Bandages_Close.png", 90, 90, "icon_close")     # at (600, 835)

# ---------------------------------------------------------------------------------------------
group("tongue cleaning scene")

png("ToungeClener_btn.png", *TRAY_BTN, "tray_button", tool="Move_ToungeClener.png")
png("Injection_btn.png", *TRAY_BTN, "tray_button", tool="Injection1_Animation.png")
png("shock_btn.png", *TRAY_BTN, "tray_button", tool="shock1.png")
png("bugkiller_btn.png", *TRAY_BTN, "tray_button", tool="bugkiller.png")
png("Shock_Hint.png", *HINT, "hint", tool="shock1.png", target="tongue.png")
# Scraper: held at the touch, tip probe at (-50, 100): edge at pixel (25, 20); at (210, 91) it
# covers its button at 225.
png("Move_ToungeClener.png", 150, 240, "scraper")
# Syringe, turned 130 degrees clockwise: its needle tip is (125, -110) from the centre on
# screen, which is (4, 166) up in the upright image: pixel (49, 14) of 90 x 360. At (311, 508)
# the tip reaches the target probe (440, 400). Turned, its box (334 x 300) at (350, 91)
# covers its button.
for n in range(1, 11):
    png(f"Injection{n}_Animation.png", 90, 360, "syringe", frame=n)
png("Hint_Injection.png", 90, 360, "ghost", of="Injection1_Animation.png")
# Shock wand: tip probe (0, 100): tip at pixel (50, 20).
for n in (1, 2):
    png(f"shock{n}.png", 100, 240, "shock_wand", frame=n)
# Germ-killer can: tip probe (0, 135): nozzle at pixel (60, 15); at (585, 91) it covers its
# button; sprayed at (418, 339) with the target probe at (418, 462).
png("bugkiller.png", 120, 300, "bug_spray")
png("Hint_BugKiller.png", 120, 300, "ghost", of="bugkiller.png")
for n in (1, 2, 3):
    png(f"Move_Germs{n}.png", 90, 90, "wander_germ", n=n)

# ---------------------------------------------------------------------------------------------
group("tongue treatment scene")

png("laser_btn.png", *TRAY_BTN, "tray_button", tool="LASER.png")
png("mouthspray_btn.png", *TRAY_BTN, "tray_button", tool="Mouth_Spary.png")
png("thermometer_btn.png", *TRAY_BTN, "tray_button", tool="thermometer1.png")
png("plasterbtn.png", *TRAY_BTN, "tray_button", tool="plaster1.png")
for name, tool, target in (("Pimple_Hint.png", "LASER.png", "pimple.png"),
                           ("Mouth_Freshner_Hint.png", "Mouth_Spary.png", "1lips_back.png"),
                           ("Thermometer_Hint.png", "thermometer1.png", "tongue.png"),
                           ("Plaster_Hint.png", "plaster1.png", "tanka1.png")):
    png(name, *HINT, "hint", tool=tool, target=target)
png("pimple.png", 34, 34, "pimple", seed=0)     # (180, 270), (241, 242), (268, 313)
png("tanka1.png", 70, 34, "stitches")           # (253, 307): x 218..288, y 290..324
# Plaster: on the tongue at (226, 311) it spans x 116..336, y 259..363 and so covers the
# stitches; the drag plaster at (583, 90) covers its button's centre (584, 91); on the board
# it is the painting area at (384, 350).
png("plaster1.png", 220, 104, "plaster")
# Laser: placed at (touch + (-20, -190)) with its glow at (touch + (-80, 150)) and the marker
# at (touch + (-115, 165)): the emitter is (-10, +290) from the centre, pixel (60, 20) of
# 140 x 620; the finger holds it at pixel (90, 120), which at rest (210, -100) is on the
# button (225, 91).
png("LASER.png", 140, 620, "laser_pen")
# Glow: the marker stands (-35, +15) from the glow's centre, inside its 120 x 120.
for n in (1, 2):
    png(f"laserlight{n}.png", 120, 120, "laser_glow", frame=n)
# Mouth spray: spray particles at (touch + (0, 100)): nozzle at pixel (55, 20).
png("Mouth_Spary.png", 110, 240, "mouth_spray")
# Thermometer, turned 60 degrees anticlockwise: its marker is (-130, 70) from the centre on
# screen, (-4, 148) up in the upright image: pixel (26, 17) of 60 x 330. Turned, its box
# (316 x 217) at (490, 91) covers its button at 465, and at (360, 250) the tip meets the
# target marker (241, 319).
for n in range(1, 11):
    png(f"thermometer{n}.png", 60, 330, "thermometer", frame=n)
png("THERMOMETERHint.png", 60, 330, "ghost", of="thermometer1.png")
# Design board.
png("Design_Brush.png", 40, 40, "soft_dot")      # painted at 0.5: a 20-point stroke
png("BG_Plaster_Board.png", *BG, "board_bg")     # opaque: it masks strokes off the plaster
BRUSH_COLOURS = ((96, 184, 104), (36, 188, 221), (121, 79, 160), (233, 31, 36), (240, 205, 60),
                 (141, 64, 43), (180, 39, 136), (47, 110, 182), (213, 81, 44), (66, 127, 66))
# Bottles at x 150 + 105 k, y 775 and 650: 90 x 110 leaves 15 across and 15 down.
for n, rgb in enumerate(BRUSH_COLOURS, 1):
    png(f"Color{n}_Bottle.png", 90, 110, "paint_bottle", color=rgb)
# Board buttons at (200, 110), (384, 110), (568, 110).
png("BTN_Plaster_Eraser.png", 120, 120, "board_button", icon="eraser")
png("BTN_Plaster_Knife.png", 120, 120, "board_button", icon="knife")
png("BTN_Plaster_Right.png", 120, 120, "board_button", icon="tick")
for n in (1, 2):
    png(f"Plaster_Knife{n}.png", 90, 180, "knife", frame=n)

# ---------------------------------------------------------------------------------------------
group("fifth scene")

backdrop("Phase5_Bg.png", BG, "phase5_bg")
# Tool buttons at (235, 85), (385, 85), (535, 85), (685, 85): 150 apart.
png("BTN_Laser.png", 120, 120, "tray_button", tool="Move_Laser.png")
png("BTN_BugDrill.png", 120, 120, "tray_button", tool="Move_BugDrill1.png")
png("BTN_CottonStick.png", 120, 120, "tray_button", tool="Move_CottonStick.png")
png("BTN_Tube.png", 120, 120, "tray_button", tool="Move_Tube.png")
# The banner hangs from (93, 350): 170 wide stays on screen.
for name, tool, target in (("Hint_Laser1.png", "Move_Laser.png", "Pimple1.png"),
                           ("Hint_BugDrill.png", "Move_BugDrill1.png", "Bug1_Drill.png"),
                           ("Hint_CottonStick.png", "Move_CottonStick.png", "Dust1.png"),
                           ("Hint_Tube.png", "Move_Tube.png", "Laser_Injury1.png")):
    png(name, *HINT, "hint", tool=tool, target=target)
# Laser and light both have anchor (0.3, 0.8); the light stands (85, 145) from the laser.
# Laser 200 x 200: the finger at the anchor (pixel (60, 40)), the pen runs at 45 degrees to
# its emitter at pixel (95, 5), i.e. (35, 35) from the finger. Light 170 x 170: its box spans
# (34..204, 9..179) from the finger, the beam starts at the emitter (pixel (1, 144)) and ends
# in the bright spot at pixel (96, 49).
png("Move_Laser.png", 200, 200, "p5_laser")
for n in (1, 2):
    png(f"Move_Laser_Light{n}.png", 170, 170, "p5_laser_light", frame=n)
for n in range(1, 5):
    png(f"Move_BugDrill{n}.png", 130, 190, "bug_drill", frame=n)
png("Move_CottonStick.png", 60, 220, "cotton_stick")
png("Move_Tube.png", 110, 200, "tube")
# Targets, 70 - 80 points: far enough apart that a tool centred on the finger touches one at
# a time.
for n in (1, 2, 3):
    png(f"Pimple{n}.png", 70, 70, "pimple", seed=n)
BUG_COLOURS = ((60, 114, 0), (241, 50, 16), (206, 30, 12), (29, 47, 49))
for n, rgb in enumerate(BUG_COLOURS, 1):
    png(f"Bug{n}_Drill.png", 80, 80, "bug", color=rgb, seed=n)
for n in (1, 2, 3):
    png(f"Dust{n}.png", 80, 70, "dust", seed=n)
for n in (1, 2):
    png(f"Laser_Injury{n}.png", 80, 60, "laser_wound", seed=n)
# Joystick pad at (690, 920): 150 wide gives a reach of 75 (l = 25, w = 50) and stays on
# screen (615..765, 845..995); the 64-point knob fits inside the reach.
png("Joystick_Direction.png", 150, 150, "joystick_pad")
png("Joystick_Move.png", 64, 64, "joystick_knob")
# Spotlight: the hole (radius 150) and the rim (332 x 332, a ring from 150 to 166) are much
# smaller than the screen. The black mask moves with the rim and its centre can be anywhere in
# the window, so it is twice the screen: 1536 x 2048 keeps every screen point dark (around the
# design space, the mouth's backdrop is black beyond the hole's reach).
png("Hider_Black.png", 1536, 2048, "spot_mask", hole=150)
png("Hider_Round.png", 332, 332, "spot_rim", hole=150)

# ---------------------------------------------------------------------------------------------
group("feeding scene")

png("Plate.png", 660, 260, "plate")          # (384, 100): under both rows of bottles
# Bottles: buttons at 0.7 (70 x 105): the upper row (y 190, x 150 + 155 k) and the lower row
# (y 80, x 227.5 + 155 k) never overlap. The open bottle is drawn at full size.
for n, rgb in enumerate(DRINKS, 1):
    png(f"bottle{n}.png", 100, 150, "drink_bottle", color=rgb, open=False)
    png(f"bottle{n}open.png", 100, 150, "drink_bottle", color=rgb, open=True)
png("Bottle_Hint.png", 110, 160, "pour_target")   # (459, 484): the open bottle meets it
# Liquid stream at (325, 423): 240 x 200 spans x 205..445, y 323..523; it starts at the neck
# of the bottle turned at (459, 484) (x 384) and falls onto the tongue. Drawn white: the
# scene tints it with the drink's colour. All 14 frames share one size.
for n in range(14):
    png(f"Liquid{n}_Anim.png", 240, 200, "liquid", frame=n)
png("Food_Btn.png", 120, 120, "food_button")       # (700, 415)
png("PopUp_Bg.png", *BG, "dim_backdrop")
# The food menu at (384, 512): 840 tall (y 92..932) holds the nine dishes (y 225..800 at
# their 1.1 pulse) with the title band above them (y 832..908), left of the close button.
png("PopUp.png", 620, 840, "popup_panel", texts=(("Yummy food!", (138, 30, 482, 94), 44),))
png("PopUpClose.png", 90, 90, "icon_close")        # (660, 860), the panel's corner
# Dishes at x 200, 384, 568 (184 apart), y 300..725 (175 apart or more): 150 x 150.
FOODS = ("chili", "pizza", "burger", "icecream", "donut", "apple", "carrot", "cake",
         "watermelon")
for n, food in enumerate(FOODS, 1):
    png(f"Food{n}_Thumb.png", 150, 150, "food_thumb", food=food)
    png(f"Food{n}_Eating.png", 120, 120, "food", food=food)

# ---------------------------------------------------------------------------------------------
group("particle textures")

# Drawn white: the particles' colours tint them.
png("particle_star.png", 64, 64, "p_star")
png("particle_spark.png", 32, 32, "p_spark")
png("particle_drop.png", 24, 32, "p_drop")
png("particle_puff.png", 64, 64, "p_puff")
png("particle_fire.png", 64, 64, "p_fire")
png("particle_heart.png", 48, 48, "p_heart")

# ---------------------------------------------------------------------------------------------
group("particles")

# Bursts for rewards; continuous emitters (duration -1) for foam, shower, spray and fire.
# `texture` names a file of the pack; `embed` adds the texture's bytes as textureImageData
# ("gzip" or "zlib"); `only_embedded` leaves textureFileName empty so the engine must use the
# embedded copy.
particle("level_sel_dent.plist", "orbit", texture="particle_star.png", colour=(1.0, 0.9, 0.3))
particle("dent_level_part.plist", "burst", texture="particle_star.png", colour=(1, 1, 1),
         confetti=True, count=160, speed=260)
# The braces sparkle is created parked when the scene is built and only moved onto the braces
# when they are fitted, so it must keep emitting: a burst would be over long before.
particle("braces_done.plist", "orbit", texture="particle_spark.png", colour=(0.85, 0.9, 1.0))
# The suction's and the drill's reward: bubbles that rise gently round the teeth.
particle("Dirt_Clining_Particals.plist", "burst", texture="brush_bubble.png",
         colour=(0.7, 0.9, 1.0), count=70, speed=70, size=22, gravity=40)
particle("spongeBubbles.plist", "foam", texture="brush_bubble.png")
particle("brush_done.plist", "burst", texture="particle_star.png", colour=(1.0, 0.85, 0.2),
         count=120, speed=220, embed="gzip")
particle("tongue_shower.plist", "shower", texture="particle_drop.png")
particle("drug_spray_particle.plist", "mist", texture="particle_puff.png",
         colour=(1.0, 1.0, 1.0), angle=45)
particle("starsExplosion1.plist", "burst", texture="particle_star.png",
         colour=(1.0, 0.9, 0.4), count=140, speed=240, embed="gzip", only_embedded=True)
particle("Cavitiy_Find_Particals.plist", "burst", texture="particle_spark.png",
         colour=(0.5, 1.0, 0.6), count=80, speed=130)
particle("Germs_Spray_Particals.plist", "mist", texture="particle_puff.png",
         colour=(0.55, 0.95, 0.45), angle=90, embed="zlib")
particle("MouthFreshnerParticals.plist", "mist", texture="particle_puff.png",
         colour=(0.6, 1.0, 0.95), angle=90)
particle("starsExplosion.plist", "burst", texture="particle_star.png", colour=(1, 1, 1),
         count=120, speed=230, embed="gzip")
particle("Pimple_Remove_Paticals.plist", "burst", texture="particle_spark.png",
         colour=(1.0, 0.5, 0.4), count=60, speed=160)
particle("Fire_Particals.plist", "fire", texture="particle_fire.png", embed="zlib",
         only_embedded=True)
particle("Normal_Particals.plist", "yummy", texture="particle_heart.png")
particle("TongueChangeParticals.plist", "burst", texture="particle_spark.png",
         colour=(1, 1, 1), confetti=True, count=120, speed=180, embed="gzip")

# A sprite sheet that no scene names: the germ frames packed with trimming, so the engine's
# sheet reader has a real file to load. (Its texture is "germs_sheet.png".)
_add(Asset("germs_sheet.plist", "sheet", "germ_sheet", "sprite sheet"))
png("germs_sheet.png", 256, 256, "germ_sheet_texture")

# ---------------------------------------------------------------------------------------------
group("sounds")

# Short effects; loops are whole cycles so they repeat without a click.
sound("BGSOUND.m4a", 16.0, "music_loop")
sound("btnpress.mp3", 0.18, "sfx", kind="pop")
sound("other button.mp3", 0.25, "sfx", kind="boop")
sound("Click.mp3", 0.08, "sfx", kind="click")
sound("On bag.mp3", 0.45, "sfx", kind="zip")
sound("teeth polish machine.mp3", 2.0, "sfx", kind="polisher")
sound("tissue.mp3", 1.6, "sfx", kind="rustle")
sound("Tooth Brush.m4a", 1.6, "sfx", kind="scrub")
sound("Dril.mp3", 1.5, "sfx", kind="drill")
sound("Shower.mp3", 2.0, "sfx", kind="shower")
sound("Dryer.mp3", 2.0, "sfx", kind="dryer")
sound("Spray.mp3", 1.5, "sfx", kind="hiss")
sound("GermsMove.mp3", 2.0, "sfx", kind="germs")
sound("GermsMoveKill.mp3", 0.35, "sfx", kind="squish")
sound("BandaidAdd.mp3", 0.5, "sfx", kind="sticker")
sound("Bandaid Removing.mp3", 0.55, "sfx", kind="peel")
sound("Electricity_Shock.mp3", 1.5, "sfx", kind="zap")
sound("Particle.mp3", 0.9, "sfx", kind="sparkle")
sound("Scissor.mp3", 1.0, "sfx", kind="snip")
sound("Electricity_CottonStick.mp3", 1.5, "sfx", kind="buzz")
sound("Laser.m4a", 1.5, "sfx", kind="laser")
sound("Thermometer.m4a", 1.2, "sfx", kind="beeps")
sound("Nose Spray.m4a", 1.0, "sfx", kind="spritz")
sound("ToungClener_Sound.m4a", 1.5, "sfx", kind="gel")
sound("Fork_Removing.m4a", 0.45, "sfx", kind="cork")
sound("ToungeChange.m4a", 1.0, "sfx", kind="magic")
# Voices, spoken by espeak-ng: boys (patients 1, 2) and girls (3, 4) where the game tells
# them apart.
sound("oye.m4a", 0.8, "voice", text="oye!", voice="boy")
sound("oye_girl.m4a", 0.9, "voice", text="oye!", voice="girl")
sound("ouch_boy.m4a", 0.85, "voice", text="ouch!", voice="boy")
sound("ouch_sound.mp3", 0.95, "voice", text="ouch!", voice="kid")
sound("Sneeze.m4a", 1.6, "voice", text="ah... choo!", voice="kid")
sound("S_Girl_2.m4a", 1.0, "voice", text="yay!", voice="girl")
sound("Thank_You.mp3", 1.2, "voice", text="thank you!", voice="kid")
sound("Sad_Clean_Girl_Boy.mp3", 2.1, "voice", text="eww, yucky", voice="kid", sad=True)
sound("Smile_Clean_Girl_Boy.mp3", 1.4, "voice", text="hee hee hee!", voice="kid")
sound("Eat.m4a", 1.7, "voice", text="nom nom nom", voice="kid")
sound("Belch.m4a", 0.8, "burp")


# ---------------------------------------------------------------------------------------------
# Edges that join something: every other image ends inside its own box (its opaque pixels stay
# off the image's edge), or a hard cut would show where the box ends. Keys are recipes (every
# image the recipe draws) or file names; edges are "L", "R", "T" and "B" of the image (y down).
JOINS = {
    "splash": ("LRTB", "a full-screen picture: it runs past every edge of the window"),
    "main_bg": ("LRTB", "a full-screen picture: it runs past every edge of the window"),
    "level_panel": ("LRTB", "a full-screen panel: it runs past every edge of the window"),
    "room_bg": ("LRTB", "a full-screen picture: it runs past every edge of the window"),
    "board_bg": ("LRTB", "a full-screen picture: it runs past every edge of the window"),
    "phase5_bg": ("LRTB", "a full-screen picture: it runs past every edge of the window"),
    "dim_backdrop": ("LRTB", "a full-screen dimming veil: it runs past every edge of the window"),
    "spot_mask": ("LRTB", "the darkness around the spotlight reaches past every window edge"),
    "body": ("B", "the torso and the chair run off the bottom of the screen (y 0)"),
    "body_shadow": ("B", "the torso's shadow runs off the bottom of the screen with it"),
    "hint": ("T", "the board's string hangs from the hanging point at the image's top"),
    "nose_drop": ("T", "the drop hangs from the nostril at the image's top"),
    "uvula": ("T", "it hangs from the palate: the upper teeth and lip in front hide its top"),
    "green_remover": ("B", "its hose ends 1000 points below the finger, always off screen"),
    "p5_laser_light": ("L", "the beam leaves the laser's emitter at the image's left edge"),
}
# The edges an image may touch: those its recipe or its name joins.


def joins(a):
    edges = set()
    for key in (a.recipe, a.name):
        if key in JOINS:
            edges |= set(JOINS[key][0])
    return edges


# ---------------------------------------------------------------------------------------------
BY_NAME = {a.name: a for a in ASSETS}
assert len(BY_NAME) == len(ASSETS), "duplicate asset names"


if __name__ == "__main__":
    for a in ASSETS:
        print(a.name)
