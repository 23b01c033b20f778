#!/usr/bin/python3
"""Makes the site's icons from the asset pack, the first patient on the game's blue: OUT at
512 x 512 and OUT with "-192" before its suffix at 192 x 192 (the two sizes a home screen asks for)."""
import sys
from pathlib import Path

from PIL import Image, ImageDraw


def main():
    pack, out = Path(sys.argv[1]), Path(sys.argv[2])
    size = 512
    icon = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    ImageDraw.Draw(icon).rounded_rectangle((0, 0, size - 1, size - 1), radius=96,
                                           fill=(31, 143, 214, 255))
    face = pack / "baby1.png"
    if face.exists():
        picture = Image.open(face).convert("RGBA")
        picture.thumbnail((size * 4 // 5, size * 4 // 5))
        icon.alpha_composite(picture, ((size - picture.width) // 2, (size - picture.height) // 2))
    out.parent.mkdir(parents=True, exist_ok=True)
    icon.save(out)
    icon.resize((192, 192), Image.LANCZOS).save(out.with_name(out.stem + "-192" + out.suffix))


if __name__ == "__main__":
    main()
