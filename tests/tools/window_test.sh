#!/usr/bin/env bash
# The player's window under a virtual X display: it opens, draws a frame that is not blank,
# follows a resize (the design space refitted in the middle, the splash's backdrop beside it
# where bars would be), takes a click (the splash's play image
# opens the title scene) and closes cleanly (Ctrl+Q), leaving the recording of what its sound
# device played (--audio-out): the title's music.
# Usage: window_test.sh PLAYER ASSET_PACK. Exit 77 (skipped) without Xvfb or the pack.
set -u
player=$1
pack=$2
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[[ -d "$pack" ]] || { echo "skipped: no asset pack at $pack"; exit 77; }

work=$(mktemp -d)
xvfb=""
pid=""
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- player output"; tail -n 30 "$work/out.txt" 2>/dev/null
    echo "--- player log"; tail -n 30 "$work/err.txt" 2>/dev/null
    exit 1
}
# Waits up to $1 seconds for "$2" to succeed.
wait_for() {
    local limit=$(($1 * 10)) i=0
    shift
    until "$@" >/dev/null 2>&1; do
        ((i++ >= limit)) && return 1
        sleep 0.1
    done
}

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for 15 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy

mkdir -p "$work/cwd"
cd "$work/cwd" || fail "no working folder"
"$player" --trace --quit-after 90 --assets "$pack" --data "$work/data" \
    --audio-out "$work/window.wav" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Tuvrina$' | head -n1)
[[ -n "$wid" ]] || fail "no window appeared"
wait_for 30 grep -q '"ev":"scene","name":"SplashActivity"' "$work/out.txt" || fail "no first scene"
sleep 1

# The frame on the screen is the splash: many colours, not one (on a loaded machine the first
# frame may come late).
colours=0
splash_shown() {
    import -window root "$work/screen.png" || return 1
    colours=$(convert "$work/screen.png" -format '%k' info:)
    ((colours > 16))
}
wait_for 20 splash_shown || fail "the window looks blank ($colours colours)"

# The window follows resizing: made landscape, it shows the whole design space in the middle,
# as large as fits, and the splash's backdrop left and right of it (no plain bars).
xdotool windowsize --sync "$wid" 900 600 2>/dev/null || xdotool windowsize "$wid" 900 600
WIDTH=0 HEIGHT=0 left=0 right=0 middle=0
# The picture: 600 high, 600 * 768 / 1024 = 450 wide, from x = 225 to 675.
refitted() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    ((WIDTH == 900 && HEIGHT == 600)) || return 1
    import -window "$wid" "$work/resized.png" || return 1
    left=$(convert "$work/resized.png" -crop 215x600+0+0 -format '%k' info:)
    right=$(convert "$work/resized.png" -crop 215x600+685+0 -format '%k' info:)
    middle=$(convert "$work/resized.png" -crop 430x600+235+0 -format '%k' info:)
    ((left > 16 && right > 16 && middle > 16))
}
if ! wait_for 20 refitted; then
    ((WIDTH == 900 && HEIGHT == 600)) || fail "the window was not resized (${WIDTH}x${HEIGHT})"
    ((left > 16 && right > 16)) || fail "plain bars beside the picture ($left, $right colours)"
    fail "the picture is not in the middle ($middle colours)"
fi

# A click on the play image (design point 398, 236) where the fitted picture shows it.
read -r x y < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = (w / 768 < h / 1024) ? w / 768 : h / 1024
    printf "%d %d\n", (w - 768 * s) / 2 + 398 * s, (h - 1024 * s) / 2 + (1024 - 236) * s }')
xdotool mousemove --window "$wid" "$x" "$y" click 1
wait_for 20 grep -q '"ev":"scene","name":"HelloWorld"' "$work/out.txt" ||
    fail "the click on the play image did not open the title scene"

# F12 saves a screenshot into the app's files folder, not the working directory.
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key --clearmodifiers F12
wait_for 10 test -s "$work/data/screenshots/tuvrina-0001.png" ||
    fail "F12 saved no screenshot in the files folder's screenshots/"
# ... of the design space's part of the window: 450 x 600 of the 900 x 600.
shot_size=$(convert "$work/data/screenshots/tuvrina-0001.png" -format '%wx%h' info: 2>/dev/null)
[[ $shot_size == 450x600 ]] || fail "F12's screenshot is $shot_size, not the design space's 450x600"
[[ -z $(ls -A "$work/cwd") ]] || fail "F12 wrote into the working directory: $(ls "$work/cwd")"

sleep 1  # a second of the title's music

# Ctrl+Q closes the window; the player ends normally.
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the player did not close on Ctrl+Q"
wait "$pid"
status=$?
pid=""
((status == 0)) || fail "the player exited with status $status"
grep -q 'Player: window closed' "$work/err.txt" || fail "no clean close in the log"
# A second short run with the system's own sound driver (the run above asks for the dummy
# one): where SDL cannot open a device, one line says so and ALSA's own lines stay out of the
# log; where it can, neither shows.
env -u SDL_AUDIODRIVER "$player" --quit-after 1 --assets "$pack" --data "$work/data2" \
    >/dev/null 2>"$work/err2.txt" || fail "the player with the system's sound driver failed"
if grep -q '^ALSA lib' "$work/err2.txt"; then
    fail "ALSA's own lines reach standard error ($(grep -c '^ALSA lib' "$work/err2.txt") of them)"
fi
(($(grep -c 'no sound device' "$work/err2.txt") <= 1)) || fail "'no sound device' more than once"

# The recording: 44,100 Hz 16-bit stereo PCM, and not silent.
header=$(od -An -tx1 -N44 "$work/window.wav" 2>/dev/null | tr -d ' \n')
[[ ${header:0:8} == 52494646 && ${header:16:8} == 57415645 ]] || fail "no WAV recording"
# channels 2, rate 44100 (0x0000ac44), bits 16, as little-endian bytes
[[ ${header:44:4} == 0200 && ${header:48:8} == 44ac0000 && ${header:68:4} == 1000 ]] ||
    fail "the recording is not 44,100 Hz 16-bit stereo: $header"
loud=$(tail -c +45 "$work/window.wav" | tr -d '\000' | wc -c)
((loud > 44100)) || fail "the recording is silent ($loud non-zero bytes)"
echo "window test passed: $colours colours, click at $x,$y in ${WIDTH}x${HEIGHT}"
