#!/usr/bin/python3
"""Makes the fuzz targets' seed corpora: files of the generated asset pack of the kind each
target reads, and the hand-made edge cases of seeds/<target>/."""

import argparse
import base64
import os
import re
import shutil
import sys

TARGETS = ["png", "plist", "particles", "spritesheet", "settings", "base64", "jni_string",
           "script"]
# PNGs are many; the smallest ones make a corpus that libFuzzer goes through quickly.
MAX_PACK_PNGS = 40


def pack_files(pack, suffix):
    if not os.path.isdir(pack):
        return []
    names = sorted(n for n in os.listdir(pack) if n.endswith(suffix))
    return [os.path.join(pack, n) for n in names]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def from_pack(pack):
    """Target name -> list of (file name, bytes) taken from the pack."""
    out = {t: [] for t in TARGETS}
    pngs = sorted(pack_files(pack, ".png"), key=os.path.getsize)[:MAX_PACK_PNGS]
    out["png"] = [("pack-" + os.path.basename(p), read(p)) for p in pngs]
    for path in pack_files(pack, ".plist"):
        data = read(path)
        name = "pack-" + os.path.basename(path)
        out["plist"].append((name, data))
        if b"<key>maxParticles</key>" in data:
            out["particles"].append((name, data))
            match = re.search(rb"<key>textureImageData</key>\s*<string>([^<]*)</string>", data)
            if match:
                out["base64"].append((name + ".b64", match.group(1)))
        if b"<key>frames</key>" in data:
            out["spritesheet"].append((name, data))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--pack", required=True)
    parser.add_argument("--seeds", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    if not os.path.isdir(args.pack):
        print("make_corpora: no asset pack at %s; hand-made seeds only" % args.pack,
              file=sys.stderr)
    packed = from_pack(args.pack)
    for target in TARGETS:
        folder = os.path.join(args.out, target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, data in packed[target]:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        hand = os.path.join(args.seeds, target)
        if os.path.isdir(hand):
            for name in sorted(os.listdir(hand)):
                shutil.copyfile(os.path.join(hand, name), os.path.join(folder, name))
        print("make_corpora: %s: %d files" % (target, len(os.listdir(folder))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
