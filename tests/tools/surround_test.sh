#!/usr/bin/env bash
# The demo played at a tall phone's shape (9 : 19.5) and a tablet's held sideways (16 : 10):
# every expect-scene line holds (the taps at the design points land as at 768 x 1024), and no
# shot has a black or empty band at any edge of the frame: each scene's backdrop reaches every
# edge. Two kinds of shot are black at an edge by design: the dark-mouth scene around its light,
# and the scene squeezed for a banner (its strip at the top is the banner's, which the Java side
# lays over it).
# Usage: surround_test.sh PLAYER ASSET_PACK. Exit 77 (skipped) without the pack.
set -u
player=$1
pack=$2
[[ -d "$pack" ]] || { echo "skipped: no asset pack at $pack"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
failures=0
sizes=(240x520 400x250)
for size in "${sizes[@]}"; do
    "$player" --assets "$pack" --demo --size "$size" --shots "$work/$size" \
        > /dev/null 2> "$work/$size.log" &
done
for size in "${sizes[@]}"; do
    wait -n || true
done
for size in "${sizes[@]}"; do
    if ! grep -q "^player: .* shots" "$work/$size.log"; then
        echo "FAIL: the demo at $size did not play to its end:"
        tail -5 "$work/$size.log"
        failures=$((failures + 1))
    fi
done
/usr/bin/python3 - "$work" "${sizes[@]}" <<'PY' || failures=$((failures + 1))
import os, sys
from PIL import Image

work, sizes = sys.argv[1], sys.argv[2:]
bad = checked = 0
for size in sizes:
    w, h = (int(v) for v in size.split("x"))
    folder = os.path.join(work, size)
    shots = sorted(f for f in os.listdir(folder) if f.endswith(".png") and f not in ("contact-sheet.png", "scenes-sheet.png"))
    if len(shots) < 40:
        print(f"FAIL: {size}: only {len(shots)} shots")
        bad += 1
    for name in shots:
        if "dark-mouth" in name or "squeezed" in name:
            continue
        im = Image.open(os.path.join(folder, name)).convert("RGB")
        if im.size != (w, h):
            print(f"FAIL: {size}/{name} is {im.size[0]}x{im.size[1]}")
            bad += 1
            continue
        px = im.load()
        # The outermost 3 rows or columns at each edge; a pixel is empty when it is the clear
        # colour's black.
        edges = {"top": [(x, y) for y in range(3) for x in range(w)],
                 "bottom": [(x, y) for y in range(h - 3, h) for x in range(w)],
                 "left": [(x, y) for x in range(3) for y in range(h)],
                 "right": [(x, y) for x in range(w - 3, w) for y in range(h)]}
        for edge, points in edges.items():
            empty = sum(1 for p in points if sum(px[p]) <= 12) / len(points)
            if empty > 0.02:
                print(f"FAIL: {size}/{name}: {100 * empty:.0f} % of the {edge} edge is black")
                bad += 1
        checked += 1
print(f"surround: {checked} shots checked at {', '.join(sizes)}, {bad} faults")
sys.exit(1 if bad or not checked else 0)
PY
((failures == 0)) || exit 1
echo "surround: the demo fills the frame at ${sizes[*]}"
