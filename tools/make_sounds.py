#!/usr/bin/env python3
"""Makes every sound of the game into Assets/audio/ (16-bit PCM WAV, mono).

Standard library only and the same bytes on every run: the effects and the
music loops are synthesised here, so all of them are ours to ship.

    python3 tools/make_sounds.py                # writes Assets/audio/
    python3 tools/make_sounds.py --out DIR      # writes elsewhere
    python3 tools/make_sounds.py --check DIR    # exit 1 when DIR differs from what this makes

Levels: every effect is brought to the same short-term loudness, then kept
under -1 dBFS at its peak; the music loops sit lower, under the effects.
"""
import argparse
import array
import filecmp
import math
import os
import struct
import sys
import tempfile

FX_RATE = 48000
MUSIC_RATE = 24000
PEAK = 10 ** (-1.0 / 20)          # -1 dBFS
FX_LOUDNESS = 10 ** (-15.0 / 20)  # loudest 50 ms of an effect, RMS
MUSIC_LOUDNESS = 10 ** (-21.0 / 20)
TAU = 2 * math.pi


class Noise:
    """White noise from a fixed sequence (the same on every run and machine)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 23) - 1.0

    def block(self, n):
        return [self.next() for _ in range(n)]


# ---- building blocks ---------------------------------------------------------------


def frames(seconds, rate=FX_RATE):
    return int(round(seconds * rate))


def tone(n, freq, rate=FX_RATE, shape="sine", vibrato=(0.0, 0.0)):
    """An oscillator; `freq` is a number or a function of time in seconds."""
    vib_rate, vib_depth = vibrato
    if shape == "sine" and not callable(freq) and not vib_depth:
        w = TAU * freq / rate
        return [math.sin(w * (i + 1)) for i in range(n)]
    out = [0.0] * n
    phase = 0.0
    f_of = freq if callable(freq) else (lambda t, f=freq: f)
    for i in range(n):
        t = i / rate
        f = f_of(t)
        if vib_depth:
            f *= 1 + vib_depth * math.sin(TAU * vib_rate * t)
        phase += f / rate
        p = phase - math.floor(phase)
        if shape == "sine":
            out[i] = math.sin(TAU * p)
        elif shape == "triangle":
            out[i] = 4 * abs(p - 0.5) - 1
        elif shape == "square":
            # a soft square: the sine's first three odd partials
            s = TAU * p
            out[i] = math.sin(s) + math.sin(3 * s) / 3 + math.sin(5 * s) / 5
        else:
            raise ValueError(shape)
    return out


def decay(n, tau, rate=FX_RATE, attack=0.002):
    a = max(1, int(attack * rate))
    return [min(1.0, i / a) * math.exp(-(i / rate) / tau) for i in range(n)]


def ramp_env(n, points, rate=FX_RATE):
    """Piecewise-linear envelope through (seconds, level) points."""
    out = []
    for (t0, v0), (t1, v1) in zip(points, points[1:]):
        a, b = len(out), min(n, frames(t1, rate))
        m = b - a
        if m > 0:
            out += [v0 + (v1 - v0) * k / m for k in range(m)]
    out += [points[-1][1]] * (n - len(out))
    return out[:n]


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def scale(a, g):
    return [x * g for x in a]


def mix(*parts):
    n = max(len(p) for p in parts)
    out = [0.0] * n
    for p in parts:
        out[: len(p)] = [a + b for a, b in zip(out, p)] + out[len(p):len(p)]
    return out


def delay(a, seconds, rate=FX_RATE):
    return [0.0] * frames(seconds, rate) + a


def lowpass(a, cutoff, rate=FX_RATE):
    k = 1 - math.exp(-TAU * cutoff / rate)
    y, out = 0.0, []
    for x in a:
        y += k * (x - y)
        out.append(y)
    return out


def highpass(a, cutoff, rate=FX_RATE):
    low = lowpass(a, cutoff, rate)
    return [x - l for x, l in zip(a, low)]


def bandpass(a, centre, q, rate=FX_RATE):
    """A resonant band-pass (RBJ biquad); `centre` may be a function of time."""
    c_of = centre if callable(centre) else (lambda t, c=centre: c)
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for i, x in enumerate(a):
        w = TAU * min(c_of(i / rate), rate * 0.45) / rate
        alpha = math.sin(w) / (2 * q)
        b0, a0 = alpha, 1 + alpha
        a1, a2 = -2 * math.cos(w), 1 - alpha
        y = (b0 * x - b0 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def crackles(noise, n, threshold, keep):
    """Noise bursts that start at random (when a draw passes `threshold`) and die away by `keep` a frame."""
    out = []
    gate = 0.0
    for _ in range(n):
        if noise.next() > threshold:
            gate = 1.0
        gate *= keep
        out.append(noise.next() * gate)
    return out


def fade_edges(a, rate=FX_RATE, seconds=0.004):
    n = min(len(a) // 2, frames(seconds, rate))
    out = list(a)
    for i in range(n):
        g = i / n
        out[i] *= g
        out[-1 - i] *= g
    return out


def loudest_rms(a, rate):
    w = max(1, frames(0.05, rate))
    best, acc = 0.0, 0.0
    sq = [x * x for x in a]
    for i, x in enumerate(sq):
        acc += x
        if i >= w:
            acc -= sq[i - w]
        best = max(best, acc)
    return math.sqrt(best / w)


def level(a, loudness, rate):
    """Scales to the wanted loudness, then down again if the peak would pass -1 dBFS."""
    rms = loudest_rms(a, rate)
    g = loudness / rms if rms > 0 else 1.0
    peak = max(abs(x) for x in a) * g
    if peak > PEAK:
        g *= PEAK / peak
    return scale(a, g)


# ---- effects -------------------------------------------------------------------------


def click():
    n = frames(0.06)
    body = mul(tone(n, 1250), decay(n, 0.012))
    tick = mul(tone(n, 2900), decay(n, 0.004))
    return mix(body, scale(tick, 0.5))


def pick():
    n = frames(0.16)
    sweep = tone(n, lambda t: 380 + 900 * min(1.0, t / 0.07))
    return mix(mul(sweep, decay(n, 0.05)), scale(mul(tone(n, 1900), decay(n, 0.015)), 0.2))


def cancel():
    n = frames(0.2)
    sweep = tone(n, lambda t: 720 - 380 * min(1.0, t / 0.15), shape="triangle")
    return mul(sweep, ramp_env(n, [(0, 0), (0.005, 1), (0.12, 0.6), (0.2, 0)]))


def drag_tick():
    n = frames(0.03)
    return mul(mix(tone(n, 3200), scale(tone(n, 5100), 0.3)), decay(n, 0.005))


def merge():
    n = frames(0.35)
    thump = mul(tone(n, lambda t: 190 - 90 * min(1.0, t / 0.2)), decay(n, 0.09))
    knock = mul(bandpass(Noise(11).block(n), 1800, 2.0), decay(n, 0.012))
    zing = mul(tone(n, lambda t: 600 + 1400 * t), ramp_env(n, [(0, 0), (0.04, 0.0), (0.1, 0.25), (0.35, 0)]))
    return mix(thump, scale(knock, 1.5), zing)


def shock():
    n = frames(1.9)
    noise = Noise(23)
    buzz = tone(n, 96, shape="square", vibrato=(7, 0.04))
    crackle = highpass(crackles(noise, n, 0.985, 0.992), 1500)
    arc = bandpass(Noise(29).block(n), lambda t: 2500 + 1500 * math.sin(TAU * 3.1 * t), 3.0)
    env = ramp_env(n, [(0, 0), (0.03, 1), (1.5, 0.8), (1.9, 0)])
    return lowpass(mul(mix(scale(buzz, 0.6), scale(crackle, 0.35), scale(arc, 0.5)), env), 5000)


def transform():
    n = frames(1.0)
    whoosh = bandpass(Noise(31).block(n), lambda t: 300 + 2600 * min(1.0, t / 0.5), 1.4)
    whoosh = mul(whoosh, ramp_env(n, [(0, 0), (0.35, 1), (0.6, 0.5), (1.0, 0)]))
    sparkle = [0.0] * n
    for k, f in enumerate((1319, 1568, 1976, 2637)):
        start = frames(0.3 + 0.09 * k)
        m = n - start
        bell = mul(mix(tone(m, f), scale(tone(m, f * 2.01), 0.3)), decay(m, 0.18))
        for i, x in enumerate(bell):
            sparkle[start + i] += x * 0.35
    return mix(scale(whoosh, 2.5), sparkle)


def step():
    n = frames(0.12)
    thud = mul(tone(n, lambda t: 120 - 50 * min(1.0, t / 0.08)), decay(n, 0.025))
    scuff = mul(lowpass(Noise(41).block(n), 900), decay(n, 0.02))
    return mix(thud, scale(scuff, 1.2))


def giant_blow():
    n = frames(0.45)
    boom = mul(tone(n, lambda t: 95 - 45 * min(1.0, t / 0.3)), decay(n, 0.12))
    crack = mul(lowpass(Noise(43).block(n), 2500), decay(n, 0.035))
    return mix(boom, scale(crack, 1.0))


def hero_hit():
    n = frames(0.22)
    smack = mul(bandpass(Noise(47).block(n), 1400, 1.2), decay(n, 0.03))
    body = mul(tone(n, lambda t: 230 - 80 * min(1.0, t / 0.1)), decay(n, 0.05))
    return mix(scale(smack, 2.2), body)


def armour_off():
    n = frames(0.9)
    partials = ((523, 1.0, 0.35), (1381, 0.6, 0.25), (2217, 0.4, 0.18), (3151, 0.25, 0.12), (4020, 0.15, 0.08))
    ring = mix(*[scale(mul(tone(n, f), decay(n, tau)), a) for f, a, tau in partials])
    hit = mul(highpass(Noise(53).block(n), 2000), decay(n, 0.01))
    second = delay(scale(ring, 0.4), 0.18)[:n]
    return mix(ring, second, scale(hit, 0.8))


def silk():
    n = frames(0.25)
    thwip = bandpass(Noise(59).block(n), lambda t: 3800 - 3000 * min(1.0, t / 0.2), 4.0)
    return mul(thwip, ramp_env(n, [(0, 0), (0.01, 1), (0.15, 0.5), (0.25, 0)]))


def coconut_pull():
    n = frames(0.6)
    stretch = tone(n, lambda t: 220 + 520 * (t / 0.6) ** 1.5, shape="triangle", vibrato=(11, 0.03))
    creak = bandpass(Noise(61).block(n), 900, 6.0)
    env = ramp_env(n, [(0, 0), (0.03, 0.8), (0.5, 1), (0.6, 0)])
    return mul(mix(scale(stretch, 0.6), scale(creak, 1.5)), env)


def head_hit():
    n = frames(0.3)
    bonk = mix(tone(n, lambda t: 420 - 160 * min(1.0, t / 0.12)), scale(tone(n, 1130), 0.35))
    return mul(bonk, decay(n, 0.07))


def land():
    n = frames(0.25)
    thud = mul(tone(n, lambda t: 110 - 50 * min(1.0, t / 0.15)), decay(n, 0.06))
    dust = mul(lowpass(Noise(67).block(n), 1200), decay(n, 0.04))
    return mix(thud, scale(dust, 1.4))


def burn():
    n = frames(1.6)
    noise = Noise(71)
    hiss = highpass(noise.block(n), 3000)
    pops = crackles(noise, n, 0.997, 0.985)
    flutter = [0.6 + 0.4 * math.sin(TAU * 5.3 * i / FX_RATE) * math.sin(TAU * 1.7 * i / FX_RATE) for i in range(n)]
    env = ramp_env(n, [(0, 0), (0.15, 1), (1.2, 0.8), (1.6, 0)])
    return mul(mix(mul(hiss, flutter), scale(highpass(pops, 800), 2.0)), env)


def chomp(pitch, seed):
    n = frames(0.24)
    out = [0.0] * n
    for k, at in enumerate((0.0, 0.11)):
        start = frames(at)
        m = frames(0.09)
        crunch = mul(bandpass(Noise(seed + k).block(m), 900 * pitch, 1.5), decay(m, 0.025))
        jaw = mul(tone(m, 160 * pitch), decay(m, 0.03))
        for i, x in enumerate(mix(scale(crunch, 2.0), scale(jaw, 0.7))):
            out[start + i] += x
    return out


def bell(freq, seconds, tau):
    n = frames(seconds)
    return mul(mix(tone(n, freq), scale(tone(n, freq * 2), 0.35), scale(tone(n, freq * 3.01), 0.12)), decay(n, tau))


def win():
    n = frames(2.0)
    out = [0.0] * n
    notes = ((0.0, 523.25), (0.12, 659.25), (0.24, 783.99), (0.36, 1046.5), (0.6, 1318.5))
    for at, f in notes:
        b = bell(f, 2.0 - at, 0.5 if f < 1300 else 0.8)
        start = frames(at)
        for i, x in enumerate(b[: n - start]):
            out[start + i] += x * 0.5
    chord = mul(mix(*[tone(n, f, shape="triangle") for f in (261.63, 329.63, 392.0)]),
                ramp_env(n, [(0, 0), (0.6, 0), (0.7, 0.25), (1.6, 0.15), (2.0, 0)]))
    return fade_edges(mix(out, chord))


def lose():
    n = frames(2.0)
    out = [0.0] * n
    notes = ((0.0, 392.0, 0.4), (0.4, 369.99, 0.4), (0.8, 349.23, 0.4), (1.2, 329.63, 0.8))
    for at, f, length in notes:
        m = frames(length)
        wah = tone(m, f, shape="square", vibrato=(5.5, 0.012 if length > 0.5 else 0.004))
        wah = lowpass(wah, 1400)
        env = ramp_env(m, [(0, 0), (0.03, 1), (length - 0.08, 0.7), (length, 0)])
        start = frames(at)
        for i, x in enumerate(mul(wah, env)):
            out[start + i] += x
    return fade_edges(out)


def coin():
    n = frames(0.3)
    return mix(mul(tone(n, 1568), decay(n, 0.09)), scale(mul(tone(n, 3136), decay(n, 0.05)), 0.4),
               scale(mul(tone(n, 2093), decay(n, 0.02)), 0.3))


EFFECTS = {
    "click": click,
    "pick": pick,
    "cancel": cancel,
    "drag_tick": drag_tick,
    "merge": merge,
    "shock": shock,
    "transform": transform,
    "step": step,
    "giant_blow": giant_blow,
    "hero_hit": hero_hit,
    "armour_off": armour_off,
    "silk": silk,
    "coconut_pull": coconut_pull,
    "head_hit": head_hit,
    "land": land,
    "burn": burn,
    "chomp": lambda: chomp(1.0, 73),
    "chomp_eater": lambda: chomp(0.72, 79),
    "win": win,
    "lose": lose,
    "coin": coin,
}


# ---- music ---------------------------------------------------------------------------

NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq_of(name):
    """'A4' -> 440, 'F#3', 'Bb2'."""
    letter, rest = name[0], name[1:]
    semis = NOTE[letter]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


def voice(kind, f, seconds, rate):
    n = frames(seconds, rate)
    if kind == "pluck":  # marimba-ish
        return mul(mix(tone(n, f, rate), scale(tone(n, f * 4, rate), 0.15)), decay(n, 0.25, rate))
    if kind == "bell":
        return mul(mix(tone(n, f, rate), scale(tone(n, f * 2, rate), 0.3)), decay(n, 0.45, rate))
    if kind == "lead":
        return mul(tone(n, f, rate, "triangle", (5, 0.006)), ramp_env(n, [(0, 0), (0.02, 1), (seconds * 0.7, 0.7), (seconds, 0)], rate))
    if kind == "bass":
        return mul(lowpass(tone(n, f, rate, "triangle"), 600, rate), ramp_env(n, [(0, 0), (0.01, 1), (seconds * 0.8, 0.6), (seconds, 0)], rate))
    raise ValueError(kind)


def drum(kind, rate, seed):
    if kind == "kick":
        n = frames(0.25, rate)
        return mul(tone(n, lambda t: 110 - 60 * min(1.0, t / 0.08), rate), decay(n, 0.06, rate))
    if kind == "snare":
        n = frames(0.18, rate)
        return scale(mul(highpass(Noise(seed).block(n), 1500, rate), decay(n, 0.04, rate)), 0.6)
    if kind == "hat":
        n = frames(0.05, rate)
        return scale(mul(highpass(Noise(seed).block(n), 6000, rate), decay(n, 0.01, rate)), 0.35)
    if kind == "shaker":
        n = frames(0.08, rate)
        return scale(mul(bandpass(Noise(seed).block(n), 5000, 1.5, rate), ramp_env(n, [(0, 0), (0.03, 1), (0.08, 0)], rate)), 0.8)
    raise ValueError(kind)


def loop(bpm, tracks, beats=16, rate=MUSIC_RATE):
    """Renders note tracks into one seamless loop: tails past the end wrap to the start."""
    beat = 60.0 / bpm
    n = frames(beats * beat, rate)
    out = [0.0] * n
    seed = 101
    for kind, gain, notes in tracks:
        for at, name, length in notes:
            seed += 1
            if kind in ("kick", "snare", "hat", "shaker"):
                sound = drum(kind, rate, seed)
            else:
                sound = voice(kind, freq_of(name), length * beat, rate)
            start = frames(at * beat, rate)
            for i, x in enumerate(sound):
                out[(start + i) % n] += x * gain
    return out


def seq(pattern, length=0.5, start=0.0):
    """'C4 E4 - G4' -> notes every `length` beats; '-' is a rest."""
    notes = []
    for k, name in enumerate(pattern.split()):
        if name != "-":
            notes.append((start + k * length, name, length))
    return notes


def hits(beats, every=1.0, offset=0.0, total=16):
    out, t = [], offset
    while t < total - 1e-9:
        out.append((t, "-", 0))
        t += every
    return out


def fusion_music():
    melody = seq("E5 G5 C6 G5 A5 G5 E5 - D5 E5 G5 E5 D5 C5 D5 - "
                 "E5 G5 C6 G5 A5 C6 A5 G5 F5 E5 D5 E5 C5 - - -")
    bass = seq("C3 G3 A2 E3 F2 C3 G2 D3", 2.0)
    return loop(100, [("bell", 0.35, melody), ("bass", 0.6, bass),
                      ("hat", 1.0, hits(16, 1.0, 0.5)), ("kick", 0.6, hits(16, 2.0))])


def duel_music():
    riff = seq("A2 A2 C3 A2 D3 A2 E3 D3 " * 4, 0.5)
    lead = seq("A4 - C5 - E5 - D5 C5 B4 - G4 - A4 - - - "
               "C5 - E5 - A5 - G5 E5 F5 - E5 D5 E5 - - -")
    return loop(132, [("bass", 0.7, riff), ("lead", 0.3, lead), ("kick", 0.9, hits(16, 1.0)),
                      ("snare", 1.0, hits(16, 2.0, 1.0)), ("hat", 1.0, hits(16, 0.5, 0.25))])


def coconut_music():
    marimba = seq("F4 A4 C5 A4 Bb4 D5 C5 A4 G4 Bb4 D5 Bb4 C5 A4 G4 F4 "
                  "F4 A4 C5 F5 E5 C5 D5 Bb4 G4 Bb4 C5 E5 F5 C5 A4 -")
    bass = seq("F2 - C3 - Bb2 - F2 - G2 - D3 - C3 - C2 -", 1.0)
    return loop(112, [("pluck", 0.45, marimba), ("bass", 0.6, bass), ("shaker", 1.0, hits(16, 0.5, 0.0)),
                      ("kick", 0.5, hits(16, 2.0))])


def eating_music():
    bounce = seq("G4 B4 D5 B4 C5 E5 D5 B4 A4 C5 E5 C5 D5 B4 A4 G4 "
                 "G4 B4 D5 G5 F#5 D5 E5 C5 A4 C5 D5 F#5 G5 D5 B4 -", 0.5)
    bass = seq("G2 D3 G2 D3 C3 G3 C3 G3 A2 E3 A2 E3 D3 A2 D3 F#2", 1.0)
    return loop(120, [("pluck", 0.4, bounce), ("bass", 0.6, bass), ("hat", 1.0, hits(16, 0.5, 0.25)),
                      ("snare", 0.8, hits(16, 2.0, 1.0)), ("kick", 0.7, hits(16, 2.0))])


MUSIC = {
    "music_fusion": fusion_music,
    "music_duel": duel_music,
    "music_coconut": coconut_music,
    "music_eating": eating_music,
}


# ---- files ---------------------------------------------------------------------------


def write_wav(path, samples, rate):
    pcm = array.array("h", (int(round(max(-1.0, min(1.0, x)) * 32767)) for x in samples))
    if sys.byteorder == "big":
        pcm.byteswap()
    data = pcm.tobytes()
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16))
        f.write(b"data" + struct.pack("<I", len(data)) + bytes(data))


def make_all(out):
    os.makedirs(out, exist_ok=True)
    for name, make in EFFECTS.items():
        write_wav(os.path.join(out, name + ".wav"), level(fade_edges(make()), FX_LOUDNESS, FX_RATE), FX_RATE)
    for name, make in MUSIC.items():
        write_wav(os.path.join(out, name + ".wav"), level(make(), MUSIC_LOUDNESS, MUSIC_RATE), MUSIC_RATE)


def check(folder):
    with tempfile.TemporaryDirectory() as tmp:
        make_all(tmp)
        made = sorted(os.listdir(tmp))
        have = sorted(f for f in os.listdir(folder) if f.endswith(".wav")) if os.path.isdir(folder) else []
        problems = []
        for name in made:
            if name not in have:
                problems.append(name + ": missing from " + folder)
            elif not filecmp.cmp(os.path.join(tmp, name), os.path.join(folder, name), shallow=False):
                problems.append(name + ": differs from what tools/make_sounds.py makes")
        for name in have:
            if name not in made:
                problems.append(name + ": not made by tools/make_sounds.py")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "Assets", "audio"))
    parser.add_argument("--check", metavar="DIR")
    args = parser.parse_args()
    if args.check:
        sys.exit(check(args.check))
    make_all(args.out)


if __name__ == "__main__":
    main()
