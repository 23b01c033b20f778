"""Measures of a decoded sound that a listener hears: its onset, its share of harsh treble, and
the seam where a loop runs from its end back into its start.

Sounds are decoded by ffmpeg to 32-bit float mono at their own rate and cut to the length the
container states (an M4A file's edit list; an MP3 file's gapless header is honoured by ffmpeg
itself), as the game's decoder does, so a loop is measured as it is played.
"""

import array
import json
import math
import subprocess


def decode(path):
    """The samples (floats, mono) and rate of a sound file, cut to its stated length."""
    info = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
         "stream=sample_rate,duration_ts,time_base", "-of", "json", path],
        capture_output=True, text=True, check=True).stdout)["streams"][0]
    rate = int(info["sample_rate"])
    raw = subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-i", path, "-ac", "1",
                          "-f", "f32le", "-"], capture_output=True, check=True).stdout
    samples = array.array("f")
    samples.frombytes(raw[:len(raw) - len(raw) % 4])
    if "duration_ts" in info and "time_base" in info:
        num, den = (int(v) for v in info["time_base"].split("/"))
        stated = int(round(int(info["duration_ts"]) * num * rate / den))
        if 0 < stated < len(samples):
            del samples[stated:]
    return list(samples), rate


def _rms(x):
    return math.sqrt(sum(v * v for v in x) / len(x)) if x else 0.0


def _db(v):
    return 20 * math.log10(v) if v > 0 else -math.inf


def attack_ms(x, rate, window_ms=1.0):
    """Milliseconds from the first moment the sound is heard (40 dB under its loudest
    millisecond) to the first millisecond within 3 dB of it."""
    w = max(1, int(rate * window_ms / 1000))
    env = [max(abs(v) for v in x[i:i + w]) for i in range(0, len(x) - w + 1, w)]
    if not env:
        return 0.0
    peak = max(env)
    if peak <= 0:
        return 0.0
    start = next(i for i, e in enumerate(env) if e >= peak * 0.01)
    full = next(i for i, e in enumerate(env) if e >= peak * 0.707)
    return (full - start) * window_ms


def _butter_highpass(x, cutoff, rate):
    """A fourth-order Butterworth high pass (two biquads)."""
    out = x
    for q in (0.5411961, 1.3065630):
        k = math.tan(math.pi * cutoff / rate)
        norm = 1 / (1 + k / q + k * k)
        b0, b1, b2 = norm, -2 * norm, norm
        a1, a2 = 2 * (k * k - 1) * norm, (1 - k / q + k * k) * norm
        z1 = z2 = 0.0
        y = [0.0] * len(out)
        for i, v in enumerate(out):
            r = b0 * v + z1
            z1 = b1 * v - a1 * r + z2
            z2 = b2 * v - a2 * r
            y[i] = r
        out = y
    return out


def treble_share(x, rate, cutoff=6000.0):
    """The share of the sound's energy above `cutoff` Hz (0 to 1)."""
    total = sum(v * v for v in x)
    if total <= 0 or cutoff >= rate / 2:
        return 0.0
    high = _butter_highpass(x, cutoff, rate)
    return sum(v * v for v in high) / total


QUIET = 1e-4  # -80 dBFS: silence


def _window_levels(x, w):
    return [_rms(x[i:i + w]) for i in range(0, len(x) - w + 1, w)]


def _level_step(a, b):
    if a <= QUIET and b <= QUIET:
        return 0.0
    if a <= QUIET or b <= QUIET:
        return math.inf
    return abs(_db(a) - _db(b))


def _longest_quiet(x):
    longest = run = 0
    for v in x:
        run = run + 1 if abs(v) <= QUIET else 0
        longest = max(longest, run)
    return longest


def seam(x, rate, window_ms=20.0):
    """Where a loop runs from its last sample into its first, against the rest of the loop:
    (the silence across the seam, the longest silence inside the loop) in milliseconds, and
    (the step in level from the 20 ms before the seam to the 20 ms after it, the median step
    between neighbouring 20 ms inside the loop) in dB."""
    w = max(1, int(rate * window_ms / 1000))
    tail = next((i for i, v in enumerate(reversed(x)) if abs(v) > QUIET), len(x))
    head = next((i for i, v in enumerate(x) if abs(v) > QUIET), len(x))
    levels = _window_levels(x, w)
    steps = sorted(_level_step(a, b) for a, b in zip(levels, levels[1:]))
    median = steps[len(steps) // 2] if steps else 0.0
    return ((tail + head) * 1000.0 / rate, _longest_quiet(x) * 1000.0 / rate,
            _level_step(_rms(x[-w:]), _rms(x[:w])), median)
