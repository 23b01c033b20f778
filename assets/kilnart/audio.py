"""Sounds: effects and music synthesised here, voices spoken by espeak-ng, levelled to the
loudness of their kind (effects and voices alike, the music 10 LU under them), encoded by ffmpeg.

Synthesis uses seeded random numbers only, and ffmpeg runs single-threaded with bit-exact
flags and no metadata, so every run gives the same bytes. Loops are built from whole cycles
and their tails are folded back onto their heads, so they repeat without a click.
"""

import array
import collections
import math
import os
import random
import subprocess
import tempfile
import wave

SR = 22050          # effects and voices
MUSIC_SR = 44100    # background music


# ----- small synthesis kit ----------------------------------------------------------------------
def silence(seconds, sr=SR):
    return [0.0] * int(round(seconds * sr))


def tone(freq, seconds, sr=SR, amp=1.0, shape="sine", phase=0.0):
    """A tone whose frequency may be a function of time (seconds)."""
    n = int(round(seconds * sr))
    out = [0.0] * n
    ph = phase
    fixed = not callable(freq)
    for i in range(n):
        f = freq if fixed else freq(i / sr)
        ph += f / sr
        x = ph - math.floor(ph)
        if shape == "sine":
            v = math.sin(2 * math.pi * x)
        elif shape == "square":
            v = 1.0 if x < 0.5 else -1.0
        elif shape == "saw":
            v = 2.0 * x - 1.0
        else:  # triangle
            v = 4.0 * abs(x - 0.5) - 1.0
        out[i] = v * amp
    return out


def noise(seconds, seed, sr=SR, amp=1.0):
    r = random.Random(seed)
    return [r.uniform(-amp, amp) for _ in range(int(round(seconds * sr)))]


def lowpass(x, cutoff, sr=SR):
    k = 1.0 - math.exp(-2 * math.pi * cutoff / sr)
    y, out = 0.0, [0.0] * len(x)
    for i, v in enumerate(x):
        y += k * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff, sr=SR):
    lp = lowpass(x, cutoff, sr)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, lo, hi, sr=SR):
    return lowpass(highpass(x, lo, sr), hi, sr)


def soft_noise(seconds, seed, lo, hi, sr=SR):
    """Noise between `lo` and `hi` Hz whose treble falls away twice as steeply as one filter's
    (a spray or a brush heard from a little way off, not a hiss in the ear)."""
    return lowpass(bandpass(noise(seconds, seed, sr), lo, hi, sr), hi, sr)


def soft_start(x, seconds=0.02, sr=SR):
    """`x` rising from silence over `seconds` (a raised cosine) from its first audible sample,
    so that nothing starts at full level."""
    peak = max((abs(v) for v in x), default=0.0)
    if peak <= 0:
        return list(x)
    start = next(i for i, v in enumerate(x) if abs(v) >= peak * 1e-3)
    n = max(1, int(seconds * sr))
    out = list(x)
    for i in range(start, min(len(x), start + n)):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * (i - start) / n)
    return out


def env(x, attack=0.005, release=0.05, sr=SR, curve=1.0):
    """Linear attack, then `curve`-shaped decay over the last `release` seconds."""
    n = len(x)
    a, r = max(1, int(attack * sr)), max(1, int(release * sr))
    out = list(x)
    for i in range(min(a, n)):
        out[i] *= i / a
    for i in range(max(0, n - r), n):
        out[i] *= ((n - i) / r) ** curve
    return out


def decay(x, tau, sr=SR):
    return [v * math.exp(-i / (tau * sr)) for i, v in enumerate(x)]


def gain(x, g):
    return [v * g for v in x]


def mul(x, fn, sr=SR):
    return [v * fn(i / sr) for i, v in enumerate(x)]


def mix_into(dst, src, at=0.0, sr=SR, wrap=False):
    start = int(round(at * sr))
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if wrap:
            dst[j % n] += v
        elif j < n:
            dst[j] += v
    return dst


def cat(*parts):
    out = []
    for p in parts:
        out += p
    return out


def normalise(x, peak=0.85):
    m = max((abs(v) for v in x), default=0.0)
    return gain(x, peak / m) if m > 0 else x


def loop_fold(x, seconds, sr=SR, fade=0.08):
    """Makes `x` (longer than `seconds`) loop: its tail beyond the length is cross-faded onto
    the head."""
    n = int(round(seconds * sr))
    f = int(fade * sr)
    out = list(x[:n])
    for i in range(f):
        if n + i < len(x):
            t = i / f
            out[i] = out[i] * t + x[n + i] * (1 - t)
    return out


# ----- levelling --------------------------------------------------------------------------------
# Every sound is brought to the loudness of its kind before it is encoded, so that no effect
# drowns another and the music stays under the effects: the integrated loudness of ITU-R
# BS.1770 (K-weighted, 400 ms blocks every 100 ms, gated at -70 LUFS and then 10 LU under the
# mean; a sound shorter than one block is one block), then a gain, with a peak limiter
# holding the result under the ceiling.
EFFECT_LUFS = -16.0     # effects and voices
MUSIC_LUFS = -26.0      # the background music: 10 LU under the effects
PEAK_CEILING = 0.79     # -2 dBFS, room for the encoders' overshoot


def _biquad(x, b0, b1, b2, a1, a2):
    z1 = z2 = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y = b0 * v + z1
        z1 = b1 * v - a1 * y + z2
        z2 = b2 * v - a2 * y
        out[i] = y
    return out


def k_weighted(x, sr):
    """The K filter of BS.1770: a high shelf of about +4 dB above 1.5 kHz, a high pass at 38 Hz."""
    f0, g, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / sr)
    vh = 10 ** (g / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    x = _biquad(x, (vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / sr)
    a0 = 1 + k / q + k * k
    return _biquad(x, 1.0, -2.0, 1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)


def loudness(x, sr):
    """Integrated loudness of a mono sound in LUFS (-inf for silence)."""
    y = k_weighted(x, sr)
    power = [v * v for v in y]
    size = min(len(power), int(0.4 * sr))
    hop = max(1, int(0.1 * sr))
    prefix = [0.0]
    for p in power:
        prefix.append(prefix[-1] + p)
    blocks = [(prefix[at + size] - prefix[at]) / size
              for at in range(0, len(power) - size + 1, hop)] if size > 0 else []

    def lufs(z):
        return -0.691 + 10 * math.log10(z) if z > 0 else -math.inf

    def gated(gate):
        kept = [z for z in blocks if lufs(z) > gate]
        return sum(kept) / len(kept) if kept else 0.0

    ungated = gated(-70.0)
    if ungated <= 0:
        return -math.inf
    return lufs(gated(lufs(ungated) - 10.0))


def limit(x, ceiling, sr, release=0.02):
    """Holds every sample under `ceiling`: the gain falls at once where a sample would pass it
    and comes back to 1 with the release time constant; a short look-ahead (1.5 ms) lets the
    gain start falling before the peak, so the peak is not squared off."""
    ahead = max(1, int(0.0015 * sr))
    need = [min(1.0, ceiling / abs(v)) if v else 1.0 for v in x]
    # The gain a sample needs is needed from `ahead` samples before it.
    target = [1.0] * len(x)
    window = collections.deque()  # (index, need), needs increasing: the look-ahead's minimum
    for i in range(len(x) + ahead):
        if i < len(x):
            while window and window[-1][1] >= need[i]:
                window.pop()
            window.append((i, need[i]))
        j = i - ahead
        if j >= 0:
            while window[0][0] < j:
                window.popleft()
            target[j] = window[0][1]
    step = 1.0 - math.exp(-1.0 / (release * sr))
    g, out = 1.0, [0.0] * len(x)
    for i, v in enumerate(x):
        g += (1.0 - g) * step
        g = min(g, target[i])
        out[i] = v * g
    return out


def level(x, sr, lufs):
    """`x` brought to the loudness `lufs`, its peaks held under the ceiling. Where the limiter
    takes some loudness away, the gain before it is raised until the result is within 0.1 LU."""
    now = loudness(x, sr)
    if now == -math.inf:
        return list(x)
    g = 10 ** ((lufs - now) / 20)
    for _ in range(8):
        out = limit(gain(x, g), PEAK_CEILING, sr)
        now = loudness(out, sr)
        if abs(now - lufs) < 0.1:
            break
        g *= 10 ** ((lufs - now) / 20)
    return out


# ----- effects ----------------------------------------------------------------------------------
def fx_pop():
    s = tone(lambda t: 900 - 2600 * t, 0.16)
    return env(decay(s, 0.05), 0.002, 0.04)


def fx_boop():
    a = env(tone(660, 0.1, shape="triangle"), 0.004, 0.03)
    b = env(tone(990, 0.12, shape="triangle"), 0.004, 0.06)
    return cat(a, silence(0.02), b)


def fx_click():
    n = env(bandpass(noise(0.03, "click"), 1500, 6000), 0.0005, 0.02)
    t = decay(tone(2200, 0.06), 0.01)
    return mix_into(cat(n, silence(0.05)), t)


def fx_zip():
    n = bandpass(noise(0.4, "zip"), 800, 5000)
    n = mul(n, lambda t: 0.5 + 0.5 * abs(math.sin(2 * math.pi * (18 + 30 * t) * t)))
    n = env(n, 0.02, 0.1)
    thunk = decay(tone(120, 0.1), 0.03)
    return mix_into(cat(n, silence(0.05)), gain(thunk, 0.8), 0.35)


def fx_polisher(sec):
    base = round(176 * sec) / sec  # whole cycles over the loop
    s = tone(lambda t: base + 6 * math.sin(2 * math.pi * 4 / sec * t), sec + 0.1, shape="saw")
    s = lowpass(gain(s, 0.5), 1800)
    hum = tone(88, sec + 0.1, amp=0.3)
    whir = bandpass(noise(sec + 0.1, "polish"), 2000, 6000)
    out = [a + b + 0.25 * c for a, b, c in zip(s, hum, whir)]
    return loop_fold(out, sec)


def fx_rustle(sec):
    n = soft_noise(sec + 0.1, "rustle", 700, 3500)
    wipe = 2.0 / sec * math.ceil(sec)
    n = mul(n, lambda t: 0.25 + 0.75 * math.sin(math.pi * ((t * wipe) % 1.0)) ** 2)
    return loop_fold(n, sec)


def fx_scrub(sec):
    n = soft_noise(sec + 0.1, "scrub", 900, 3200)
    strokes = round(4 * sec) / sec
    n = mul(n, lambda t: 0.15 + 0.85 * max(0.0, math.sin(2 * math.pi * strokes * t)))
    return loop_fold(n, sec)


def fx_drill(sec):
    f = round(880 * sec) / sec
    s = tone(f, sec + 0.1, shape="saw")
    s = mul(s, lambda t: 0.7 + 0.3 * math.sin(2 * math.pi * 60 * t))
    s = lowpass(s, 5000)
    s2 = tone(2 * f, sec + 0.1, amp=0.3)
    return loop_fold([a + b for a, b in zip(s, s2)], sec)


def fx_shower(sec):
    n = lowpass(noise(sec + 0.1, "shower"), 3500)
    r = random.Random("drops")
    for _ in range(int(25 * sec)):
        drop = decay(tone(r.uniform(900, 2200), 0.05), 0.01)
        mix_into(n, gain(drop, 0.4), r.uniform(0, sec))
    return loop_fold(n, sec)


def fx_dryer(sec):
    hum = tone(round(120 * sec) / sec, sec + 0.1, shape="square", amp=0.2)
    hum = lowpass(hum, 700)
    air = gain(lowpass(noise(sec + 0.1, "dryer"), 2500), 0.9)
    return loop_fold([a + b for a, b in zip(hum, air)], sec)


def fx_hiss(sec):
    n = soft_noise(sec + 0.1, "hiss", 1200, 3800)
    return loop_fold(n, sec)


def fx_germs(sec):
    out = silence(sec)
    r = random.Random("germs")
    t = 0.0
    while t < sec - 0.05:
        f0 = r.uniform(300, 600)
        b = env(tone(lambda u, f0=f0: f0 * (1 + 0.5 * math.sin(2 * math.pi * 7 * u)), 0.16,
                     shape="triangle"), 0.01, 0.08)
        mix_into(out, gain(b, 0.5), t, wrap=True)
        # Each bubble begins before the last has died away: a chatter without silences, so
        # the loop's seam is no different from the rest of it.
        t += r.uniform(0.07, 0.14)
    return out


def fx_squish():
    n = env(lowpass(noise(0.25, "squish"), 1200), 0.005, 0.15)
    pop = decay(tone(lambda t: 700 - 1800 * t, 0.2), 0.05)
    return mix_into(cat(n, silence(0.1)), pop, 0.12)


def fx_sticker():
    n = env(bandpass(noise(0.12, "sticker"), 2000, 8000), 0.003, 0.08)
    bell = decay(tone(880, 0.35), 0.12)
    bell = [a + 0.5 * b for a, b in zip(bell, decay(tone(1760, 0.35), 0.06))]
    return mix_into(cat(n, silence(0.38)), gain(bell, 0.6), 0.12)


def fx_peel():
    n = bandpass(noise(0.4, "peel"), 600, 6000)
    n = mul(n, lambda t: t / 0.4)
    pop = decay(tone(lambda t: 400 + 2000 * t, 0.12), 0.04)
    return env(mix_into(cat(n, silence(0.15)), pop, 0.4), 0.01, 0.05)


def fx_zap(sec):
    buzz = tone(round(100 * sec) / sec, sec + 0.1, shape="square", amp=0.25)
    out = lowpass(buzz, 2000)
    r = random.Random("zap")
    for _ in range(int(30 * sec)):
        crack = decay(noise(0.03, r.random()), 0.006)
        mix_into(out, gain(crack, r.uniform(0.4, 1.0)), r.uniform(0, sec))
    return loop_fold(out, sec)


def fx_buzz(sec):
    buzz = tone(round(150 * sec) / sec, sec + 0.1, shape="saw", amp=0.4)
    out = lowpass(buzz, 1500)
    r = random.Random("buzz")
    for _ in range(int(12 * sec)):
        mix_into(out, gain(decay(noise(0.02, r.random()), 0.005), 0.4), r.uniform(0, sec))
    return loop_fold(out, sec)


def fx_sparkle():
    out = silence(0.9)
    for k, f in enumerate((1047, 1319, 1568, 2093)):
        n = decay(tone(f, 0.9 - 0.08 * k), 0.18)
        n = [a + 0.3 * b for a, b in zip(n, decay(tone(2 * f, 0.9 - 0.08 * k), 0.08))]
        mix_into(out, gain(n, 0.5), 0.08 * k)
    return out


def fx_snip(sec):
    out = silence(sec)
    for t in (0.0, 0.5 * sec):
        s = env(soft_noise(0.05, f"snip{t}", 1500, 4500), 0.001, 0.04)
        mix_into(out, s, t + 0.05)
        mix_into(out, gain(decay(tone(3200, 0.04), 0.008), 0.5), t + 0.07)
    return out


def fx_laser(sec):
    f = round(1100 * sec) / sec
    vib = round(12 * sec) / sec
    s = tone(lambda t: f + 160 * math.sin(2 * math.pi * vib * t), sec + 0.1, amp=0.6)
    s2 = tone(f / 2, sec + 0.1, amp=0.3, shape="triangle")
    return loop_fold([a + b for a, b in zip(s, s2)], sec)


def fx_beeps(sec):
    # Evenly spaced, so that the pause across the loop's seam is the pause between beeps.
    out = silence(sec)
    for t in (0.05 + k * sec / 4 for k in range(4)):
        mix_into(out, env(tone(2000, 0.15, shape="square", amp=0.4), 0.003, 0.02), t)
    return lowpass(out, 6000)


def fx_spritz(sec):
    out = silence(sec)
    for t in (0.05, 0.05 + sec / 2):
        mix_into(out, env(soft_noise(0.25, f"spritz{t}", 1200, 3800), 0.01, 0.15), t)
    return out


def fx_gel(sec):
    n = lowpass(noise(sec + 0.1, "gel"), 600)
    n = mul(n, lambda t: 0.5 + 0.5 * math.sin(2 * math.pi * round(3 * sec) / sec * t) ** 2)
    glub = silence(sec + 0.1)
    for k in range(int(3 * sec)):
        mix_into(glub, env(tone(lambda t: 180 + 300 * t, 0.12, amp=0.5), 0.01, 0.08),
                 k / 3 + 0.1)
    return loop_fold([3 * a + b for a, b in zip(n, glub)], sec)


def fx_cork():
    n = bandpass(noise(0.25, "cork"), 400, 4000)
    n = mul(n, lambda t: t / 0.25)
    pop = decay(tone(lambda t: 300 + 1400 * t, 0.15), 0.04)
    return env(mix_into(cat(n, silence(0.2)), gain(pop, 1.2), 0.25), 0.02, 0.05)


def fx_magic():
    out = silence(1.0)
    for k in range(10):
        f = 660 * 2 ** (k / 7)
        n = decay(tone(f, 0.5), 0.15)
        mix_into(out, gain(n, 0.35), 0.05 * k)
    return mul(out, lambda t: 0.7 + 0.3 * math.sin(2 * math.pi * 9 * t))


EFFECTS = {
    "pop": fx_pop, "boop": fx_boop, "click": fx_click, "zip": fx_zip, "squish": fx_squish,
    "sticker": fx_sticker, "peel": fx_peel, "sparkle": fx_sparkle, "cork": fx_cork,
    "magic": fx_magic,
}
LOOPS = {
    "polisher": fx_polisher, "rustle": fx_rustle, "scrub": fx_scrub, "drill": fx_drill,
    "shower": fx_shower, "dryer": fx_dryer, "hiss": fx_hiss, "germs": fx_germs, "zap": fx_zap,
    "buzz": fx_buzz, "snip": fx_snip, "laser": fx_laser, "beeps": fx_beeps,
    "spritz": fx_spritz, "gel": fx_gel,
}


def burp():
    sec = 0.75
    r = random.Random("burp")
    jitter = [r.uniform(-1, 1) for _ in range(64)]

    def f(t):
        return 78 + 10 * jitter[int(t * 80) % 64] - 20 * t

    s = tone(f, sec, shape="saw")
    s = bandpass(s, 150, 900)
    s = mul(s, lambda t: math.sin(math.pi * min(1.0, t / sec)) ** 0.6)
    return env(s, 0.03, 0.2)


# ----- music ------------------------------------------------------------------------------------
def music_loop(sec):
    sr = MUSIC_SR
    out = [0.0] * int(round(sec * sr))
    beat = sec / 32           # 8 bars of 4 beats
    midi = {"C": 60, "D": 62, "E": 64, "F": 65, "G": 67, "A": 69, "B": 71}
    chords = ["C", "A", "F", "G", "C", "A", "F", "G"]
    minor = {"A"}
    r = random.Random("bgsound")

    def freq(m):
        return 440.0 * 2 ** ((m - 69) / 12)

    def note(m, length, amp, tau, harm=0.25):
        n = int(length * sr)
        f = freq(m)
        w = 2 * math.pi * f / sr
        return [amp * math.exp(-i / (tau * sr)) * (math.sin(w * i) + harm * math.sin(2 * w * i))
                * min(1.0, i / (0.004 * sr)) for i in range(n)]

    melody_prev = 72
    for bar, root in enumerate(chords):
        m0 = midi[root] - (12 if root in ("A", "F", "G") else 0)
        third = 3 if root in minor else 4
        tones = [m0, m0 + third, m0 + 7]
        t0 = bar * 4 * beat
        # Pad: a soft chord held from half a beat before the bar to half a beat after it, its
        # ends cross-fading with its neighbours' (sin^2 and cos^2 add up to 1), so the pad never
        # falls silent, at a bar line or at the loop's end.
        for m in tones:
            n = int(5 * beat * sr)
            edge = int(beat * sr)
            f = freq(m)
            w = 2 * math.pi * f / sr

            def shape(i, n=n, edge=edge):
                if i < edge:
                    return math.sin(0.5 * math.pi * i / edge) ** 2
                if i >= n - edge:
                    return math.cos(0.5 * math.pi * (i - (n - edge)) / edge) ** 2
                return 1.0

            pad = [0.05 * math.sin(w * i) * shape(i) for i in range(n)]
            mix_into(out, pad, t0 - 0.5 * beat, sr, wrap=True)
        # Bass on beats 1 and 3.
        for b in (0, 2):
            mix_into(out, note(tones[0] - 12, 1.2 * beat, 0.16, 0.35, 0.1), t0 + b * beat, sr,
                     wrap=True)
        # Music-box melody in eighths, stepping between chord tones.
        for k in range(8):
            if r.random() < 0.25 and k % 2:
                continue
            choices = [m + 12 for m in tones] + [m + 24 for m in tones]
            choices.sort(key=lambda m: abs(m - melody_prev) + r.random() * 4)
            m = choices[0]
            melody_prev = m
            mix_into(out, note(m, 0.9, 0.11, 0.25), t0 + k * beat / 2, sr, wrap=True)
    # Every note was mixed in wrapping around, so the loop is one unbroken cycle. Its file
    # starts a quarter beat after a note rather than on one: the seam then falls where notes
    # ring on, and the level runs on across it instead of jumping to a fresh attack.
    shift = int(round(beat / 4 * sr))
    out = out[shift:] + out[:shift]
    return normalise(out, 0.6)


# ----- voices -----------------------------------------------------------------------------------
VOICES = {  # espeak-ng voice, pitch, speed
    "boy": ("en-us", 88, 150),
    "girl": ("en-us+f4", 82, 150),
    "kid": ("en-us+f2", 78, 145),
}


def speak(text, voice, tmp, sad=False):
    name, pitch, speed = VOICES[voice]
    if sad:
        pitch, speed = pitch - 25, speed - 30
    wav = os.path.join(tmp, "voice.wav")
    subprocess.run(["espeak-ng", "-v", name, "-p", str(pitch), "-s", str(speed), "-a", "160",
                    "-w", wav, text], check=True, capture_output=True)
    return wav


# ----- files ------------------------------------------------------------------------------------
def write_wav(path, samples, sr):
    pcm = array.array("h", (int(max(-1.0, min(1.0, v)) * 32000) for v in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    """A 16-bit mono WAV file (espeak-ng's) as samples in -1..1, and its rate."""
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise ValueError(f"{path}: not 16-bit mono")
        pcm = array.array("h", w.readframes(w.getnframes()))
        return [v / 32768.0 for v in pcm], w.getframerate()


def ffmpeg_encode(src, dst, kind, sr):
    codec = ["-c:a", "libmp3lame", "-b:a", "96k", "-id3v2_version", "0"] if kind == "mp3" \
        else ["-c:a", "aac", "-b:a", "96k", "-movflags", "+faststart"]
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", src,
                    "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:a", "+bitexact",
                    "-threads", "1", "-ac", "1", "-ar", str(sr)] + codec + [dst], check=True)


def encode(a, tmp_root):
    os.makedirs(tmp_root, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=tmp_root) as tmp:
        p = a.p
        sr = SR
        src = os.path.join(tmp, "in.wav")
        target = EFFECT_LUFS
        if a.recipe == "voice":
            samples, sr = read_wav(speak(p["text"], p["voice"], tmp, p.get("sad", False)))
        elif a.recipe == "music_loop":
            samples, sr, target = music_loop(a.seconds), MUSIC_SR, MUSIC_LUFS
        elif a.recipe == "burp":
            samples = burp()
        elif p["kind"] in LOOPS:
            samples = LOOPS[p["kind"]](a.seconds)
        else:
            samples = EFFECTS[p["kind"]]()
        if a.recipe != "music_loop" and not (a.recipe == "sfx" and p["kind"] in LOOPS):
            # A sound played once rises over 20 ms; a loop's start is the middle of its cycle,
            # which the mixer fades in as it starts the loop.
            samples = soft_start(samples, 0.02, sr)
        write_wav(src, level(samples, sr, target), sr)
        dst = os.path.join(tmp, "out." + a.kind)
        ffmpeg_encode(src, dst, a.kind, sr)
        with open(dst, "rb") as f:
            return f.read()
