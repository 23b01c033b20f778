"""File encoding for each asset kind, and atomic writes."""

import io
import os

from . import audio, particles, sheets
from .registry import image


def png_bytes(im):
    """PNG without any metadata chunk; fully opaque images are stored as RGB."""
    if im.mode == "RGBA" and im.getchannel("A").getextrema()[0] == 255:
        im = im.convert("RGB")
    buf = io.BytesIO()
    im.save(buf, "PNG", compress_level=6)
    return buf.getvalue()


def encode(a, tmp_dir):
    if a.kind == "png":
        return png_bytes(image(a.name))
    if a.kind == "particle":
        return particles.plist_bytes(a)
    if a.kind == "sheet":
        return sheets.sheet_plist(a)
    if a.kind in ("mp3", "m4a"):
        return audio.encode(a, tmp_dir)
    raise ValueError(f"{a.name}: unknown kind {a.kind}")


def write_atomic(path, data):
    tmp = f"{path}.{os.getpid()}.part"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
