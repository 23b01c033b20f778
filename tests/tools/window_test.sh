#!/usr/bin/env bash
# The player's window under a virtual X display: it opens, draws a frame that is not blank,
# takes a click (the splash's play image opens the title scene) and closes cleanly (Ctrl+Q).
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

"$player" --trace --quit-after 90 --assets "$pack" --data "$work/data" >"$work/out.txt" \
    2>"$work/err.txt" &
pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Tuvrina$' | head -n1)
[[ -n "$wid" ]] || fail "no window appeared"
wait_for 30 grep -q '"ev":"scene","name":"SplashActivity"' "$work/out.txt" || fail "no first scene"
sleep 1

# The frame on the screen is the splash: many colours, not one.
import -window root "$work/screen.png" || fail "no screenshot"
colours=$(convert "$work/screen.png" -format '%k' info:)
((colours > 16)) || fail "the window looks blank ($colours colours)"

# A click on the play image (design point 398, 236; the design space fills the window).
eval "$(xdotool getwindowgeometry --shell "$wid")"
x=$((398 * WIDTH / 768))
y=$(((1024 - 236) * HEIGHT / 1024))
xdotool mousemove --window "$wid" "$x" "$y" click 1
wait_for 20 grep -q '"ev":"scene","name":"HelloWorld"' "$work/out.txt" ||
    fail "the click on the play image did not open the title scene"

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
echo "window test passed: $colours colours, click at $x,$y in ${WIDTH}x${HEIGHT}"
