#!/bin/bash
# Plays the built-in demo once, for the tests that read a whole run of it (test_tools_demo):
# its trace, progress lines, sound and shots go into OUT, with the player's exit status.
#   record_demo.sh PLAYER PACK OUT
# Exit status 77 (skipped) without the asset pack; otherwise 0 once the run is recorded, the
# tests that read it judging it.
set -u
player=$1 pack=$2 out=$3
if [ ! -d "$pack" ]; then
    echo "no asset pack at $pack: the demo is not recorded"
    exit 77
fi
rm -rf "$out"
mkdir -p "$out"
# Half the design size in each direction: the same play, a quarter of the pixels to fill.
"$player" --demo --trace --size 384x512 --assets "$pack" --shots "$out/shots" \
    --audio-out "$out/demo.wav" >"$out/trace.jsonl" 2>"$out/stderr.txt"
status=$?
echo "$status" >"$out/status"
echo "demo recorded in $out (player exit status $status)"
