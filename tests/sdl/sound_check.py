#!/usr/bin/python3
"""Listens to a recording of the game's mixed sound, as SDL's disk audio driver writes
it (raw signed 16-bit little-endian frames, interleaved channels), and checks what a
player hears against the presses of the autoplay that made it.

Press times come from the game's log ("autoplay: press at FILE:LINE, sound frame F at
R Hz"): F is the number of frames the mixer had handed to the device when the press
was delivered. The disk driver writes every mixed frame to the file, so F is the
press's position in the recording, on the device's own clock; the wall clock never
enters. A sound started by the press is mixed into the next buffer, so its onset lies
at F or later, never before.

The music is the game's looping clip. Its first whole period in the recording (before
any press) is the template: wherever the music plays unmuted the recording is that
template, circularly shifted, plus whatever effects sound on top, and since the mixer
only adds, the difference from the shifted template is exactly the effects.

Checks, each with a one-line reason on failure:
  - nothing clips: no sample at full scale over the whole recording;
  - the music is there (not too quiet) and loops: its second period repeats the first,
    and the seam between them is no louder and no sharper than the music around it;
  - each press named with --effect adds a sound within 50 ms (--onset-ms) of the press;
  - each press named with --quiet adds nothing;
  - from each --mute press to the next --unmute press the game is silent (the music
    muted, and the effects too, as the sound switch mutes both), and the unmute press
    brings the music back with its own sound on top.

--inject breaks the recording on purpose before the checks, to show they catch the
fault: missing-effect (the first --effect press's sound is taken out), mute-ignored
(the music keeps playing through the muted stretch), hot-gain (everything four times
louder) and loop-click (a step at the loop's seam).

usage: sound_check.py RECORDING --log ESCAPE_LOG --music WAV [--effect LINE]...
       [--quiet LINE]... [--mute LINE --unmute LINE]... [--inject KIND]
Exit code 0 when every check passes, 1 with the reasons otherwise, 2 on bad input."""

import argparse
import re
import sys
import wave

import numpy as np

FULL_SCALE = 32767
RATE_DEFAULT = 44100


class Recording:
    def __init__(self, frames, rate):
        self.x = frames  # int32 array, frames x channels
        self.rate = rate

    def ms(self, frames):
        return frames * 1000.0 / self.rate

    def frames(self, ms):
        return int(round(ms * self.rate / 1000.0))


def read_presses(log_path):
    """Script line -> (sound frame, rate), in the order pressed (a line pressed twice
    keeps its first press)."""
    pattern = re.compile(r"autoplay: press at .*:(\d+), sound frame (\d+) at (\d+) Hz")
    presses = {}
    with open(log_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = pattern.search(line)
            if m and int(m.group(1)) not in presses:
                presses[int(m.group(1))] = (int(m.group(2)), int(m.group(3)))
    return presses


def loop_frames(music_wav, rate):
    with wave.open(music_wav, "rb") as w:
        return w.getnframes() * rate // w.getframerate()


class Music:
    """The recording's first period of the music, and where it sits later."""

    def __init__(self, rec, start, length):
        self.rec = rec
        self.start = start
        self.length = length
        self.template = rec.x[start:start + length]
        self.mono = self.template.mean(axis=1)
        self.spectrum = np.conj(np.fft.rfft(self.mono))
        self.energies = {}

    def window_energy(self, width):
        """Energy of the template's circular windows of this width, by offset."""
        if width not in self.energies:
            sq = np.concatenate([self.mono, self.mono[:width]]) ** 2
            c = np.concatenate([[0.0], np.cumsum(sq)])
            self.energies[width] = c[width:width + self.length] - c[:self.length]
        return self.energies[width]

    def phase_at(self, begin, width):
        """The template offset that the recording's [begin, begin + width) plays, or
        None when that stretch is not the music alone (or is silent)."""
        piece = self.rec.x[begin:begin + width]
        if len(piece) < width or np.abs(piece).max() == 0:
            return None
        # The squared distance to the template at each offset k is
        # |piece|^2 - 2 corr(k) + |template[k:k+width]|^2; the music alone matches exactly.
        probe = np.zeros(self.length)
        probe[:width] = piece.mean(axis=1)
        corr = np.fft.irfft(np.fft.rfft(probe) * self.spectrum, self.length)
        corr = np.roll(corr[::-1], 1)  # corr[k] pairs the probe with the template from offset k
        distance = self.window_energy(width) - 2 * corr
        k = int(np.argmin(distance))
        # A music that repeats itself exactly could be placed at either copy, and
        # the two part ways later: refuse to guess.
        others = distance.copy()
        others[np.arange(k - width, k + width) % self.length] = np.inf
        if np.min(others) <= distance[k] + width:
            return None
        model = self.model(k, width)
        if np.abs(piece - model).max() > 2:
            return None
        return k

    def model(self, phase, width):
        idx = (phase + np.arange(width)) % self.length
        return self.template[idx]


def fail(reasons, text):
    reasons.append(text)


def check_clipping(rec, reasons):
    hot = np.abs(rec.x) >= FULL_SCALE
    count = int(hot.sum())
    if count:
        first = int(np.nonzero(hot.any(axis=1))[0][0])
        fail(reasons, "%d samples at full scale, the first at %.3f s" % (count, first / rec.rate))


def check_loop(rec, music, first_press, reasons):
    """The second period repeats the first, and the seam joins without a click."""
    seam = music.start + music.length
    half = rec.frames(500)
    if first_press is not None and first_press < seam + half:
        fail(reasons, "the first press (frame %d) comes before the music looped once and "
                      "half a second more (frame %d): the script must wait longer" % (first_press, seam + half))
        return
    if len(rec.x) < seam + half:
        fail(reasons, "the recording ends before the music looped once")
        return
    level = np.sqrt(np.mean(music.template.astype(np.float64) ** 2)) / FULL_SCALE
    if level < 0.01:
        fail(reasons, "the music is too quiet to hear (RMS %.4f of full scale)" % level)
    again = rec.x[seam:seam + half]
    diff = int(np.abs(again - music.template[:half]).max())
    if diff > 2:
        fail(reasons, "the music does not loop: its second period differs from the first by %d" % diff)
    mono = rec.x[seam - half:seam + half].mean(axis=1)
    jump = np.abs(np.diff(mono))
    near = rec.frames(5)
    far = rec.frames(10)
    centre = half
    at_seam = slice(centre - near, centre + near)
    around = np.r_[0:centre - far, centre + far:len(mono) - 1]
    seam_peak, around_peak = np.abs(mono[at_seam]).max(), np.abs(mono[around]).max()
    seam_jump, around_jump = jump[at_seam].max(), jump[around[:-1]].max()
    if seam_peak > around_peak:
        fail(reasons, "the loop's seam peaks at %d, louder than the music around it (%d)" % (seam_peak, around_peak))
    if seam_jump > around_jump:
        fail(reasons, "the loop's seam jumps by %d from one sample to the next, more than the music "
                      "around it ever does (%d): a click" % (seam_jump, around_jump))


def residual_after(rec, music, press, width, line, reasons):
    """What sounds on top of the music in [press, press + width), or None."""
    before = rec.frames(300)
    if press < before:
        fail(reasons, "line %d: the press is too early in the recording" % line)
        return None
    if np.abs(rec.x[press - before:press]).max() == 0:
        model = np.zeros((width, rec.x.shape[1]), dtype=rec.x.dtype)  # silent before: no music
    else:
        phase = music.phase_at(press - before, before)
        if phase is None:
            fail(reasons, "line %d: the 300 ms before the press are not the music alone "
                          "(an earlier sound still plays?); cannot tell what the press added" % line)
            return None
        model = music.model(phase + before, width)
    piece = rec.x[press:press + width]
    if len(piece) < width:
        fail(reasons, "line %d: the recording ends too soon after the press" % line)
        return None
    return piece - model


# Anything that sounds is louder than this (about -50 dBFS); the mixer adds exactly,
# so with the music taken out nothing else is left.
ONSET_LEVEL = 100
# Where a press's sound starts: its first sample above the rounding of the mix (about
# -72 dBFS). A clip may rise slowly (the page turn takes 16 ms to reach ONSET_LEVEL):
# that is how it sounds, not how late it starts.
START_LEVEL = 8
# An effect worth the name reaches this (about -30 dBFS).
EFFECT_LEVEL = 1000


def check_effect(rec, music, line, press, onset_ms, reasons):
    """The press's delay to its sound's onset in ms, or None."""
    r = residual_after(rec, music, press, rec.frames(400), line, reasons)
    if r is None:
        return None
    loud = np.nonzero(np.abs(r).max(axis=1) > START_LEVEL)[0]
    if len(loud) == 0 or rec.ms(loud[0]) > onset_ms:
        fail(reasons, "line %d: no sound starts within %g ms of the press%s" % (
            line, onset_ms, "" if len(loud) == 0 else " (the first at %.1f ms)" % rec.ms(loud[0])))
        return None
    peak = np.abs(r[loud[0]:]).max()
    if peak < EFFECT_LEVEL:
        fail(reasons, "line %d: the sound after the press is too faint to hear (peak %d)" % (line, peak))
    return rec.ms(loud[0])


def check_quiet(rec, music, line, press, reasons):
    r = residual_after(rec, music, press, rec.frames(300), line, reasons)
    if r is None:
        return
    peak = np.abs(r).max()
    if peak > ONSET_LEVEL:
        fail(reasons, "line %d: the press should add no sound, but something reaches %d" % (line, peak))


def check_muted(rec, music, mute_line, mute, unmute_line, unmute, onset_ms, reasons):
    # The mute takes hold from the next buffer: allow for it and the frame of the press.
    settle = rec.frames(100)
    stretch = rec.x[mute + settle:unmute]
    if len(stretch) and np.abs(stretch).max() > 0:
        at = mute + settle + int(np.nonzero(np.abs(stretch).max(axis=1) > 0)[0][0])
        fail(reasons, "lines %d to %d: sound while muted (peak %d, the first at %.3f s)" % (
            mute_line, unmute_line, np.abs(stretch).max(), at / rec.rate))
        return
    after = rec.x[unmute:unmute + rec.frames(onset_ms)]
    if np.abs(after).max() <= ONSET_LEVEL:
        fail(reasons, "line %d: nothing sounds within %g ms of the unmute" % (unmute_line, onset_ms))
        return
    # The music comes back where it would be; what lies on top of it is the switch's sound.
    later = unmute + rec.frames(1000)
    phase = music.phase_at(later, rec.frames(150))
    if phase is None:
        fail(reasons, "line %d: the music is not back a second after the unmute" % unmute_line)
        return
    width = rec.frames(400)
    model = music.model((phase - rec.frames(1000)) % music.length, width)
    back = rec.x[unmute:unmute + width]
    # Before the music's own return (the first sound after the press) the model does not apply.
    first = int(np.nonzero(np.abs(back).max(axis=1) > 0)[0][0])
    r = (back - model)[first:]
    if np.abs(r).max() < EFFECT_LEVEL:
        fail(reasons, "line %d: the music came back but the switch's own sound is missing" % unmute_line)


def inject(kind, rec, music, args, presses, reasons):
    x = rec.x
    if kind == "hot-gain":
        rec.x = np.clip(x * 4, -32768, 32767)
    elif kind == "missing-effect":
        line = args.effect[0]
        press = presses[line][0]
        before = rec.frames(300)
        phase = music.phase_at(press - before, before)
        width = rec.frames(600)
        x[press:press + width] = music.model(phase + before, width)
    elif kind == "mute-ignored":
        mute, unmute = presses[args.mute[0]][0], presses[args.unmute[0]][0]
        before = rec.frames(300)
        phase = music.phase_at(mute - before, before)
        x[mute:unmute] = music.model(phase + before, unmute - mute)
    elif kind == "loop-click":
        seam = music.start + music.length
        x[seam:seam + rec.frames(2)] += 4000
        rec.x = np.clip(x, -32768, 32767)
    else:
        raise SystemExit("sound_check: unknown --inject %s" % kind)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("recording")
    ap.add_argument("--log", required=True, help="the game's log with the autoplay's presses")
    ap.add_argument("--music", required=True, help="the music's clip (for its length)")
    ap.add_argument("--channels", type=int, default=2)
    ap.add_argument("--effect", type=int, action="append", default=[], help="a script line whose press sounds")
    ap.add_argument("--quiet", type=int, action="append", default=[], help="a script line whose press adds nothing")
    ap.add_argument("--mute", type=int, action="append", default=[], help="a press of the sound switch that mutes")
    ap.add_argument("--unmute", type=int, action="append", default=[], help="the press that unmutes again")
    ap.add_argument("--onset-ms", type=float, default=50.0)
    ap.add_argument("--inject", help="break the recording first: missing-effect, mute-ignored, hot-gain, loop-click")
    args = ap.parse_args()

    presses = read_presses(args.log)
    rates = {rate for _, rate in presses.values()}
    rate = rates.pop() if len(rates) == 1 else RATE_DEFAULT
    raw = np.fromfile(args.recording, dtype="<i2")
    if raw.size == 0 or raw.size % args.channels:
        print("sound_check: %s is empty or not whole frames" % args.recording)
        return 2
    rec = Recording(raw.reshape(-1, args.channels).astype(np.int32), rate)
    wanted = args.effect + args.quiet + args.mute + args.unmute
    missing = [line for line in wanted if line not in presses]
    if missing:
        print("sound_check: no press logged for script line(s) %s" % ", ".join(map(str, missing)))
        return 2
    if len(args.mute) != len(args.unmute):
        print("sound_check: every --mute needs its --unmute")
        return 2

    sounding = np.nonzero(np.abs(rec.x).max(axis=1) > 0)[0]
    if len(sounding) == 0:
        print("sound_check: FAIL: the recording is silent")
        return 1
    length = loop_frames(args.music, rate)
    if sounding[0] + length > len(rec.x):
        print("sound_check: FAIL: the recording is shorter than one period of the music")
        return 1
    music = Music(rec, int(sounding[0]), length)

    reasons = []
    if args.inject:
        inject(args.inject, rec, music, args, presses, reasons)
        music = Music(rec, int(sounding[0]), length)

    check_clipping(rec, reasons)
    first_press = min((f for f, _ in presses.values()), default=None)
    check_loop(rec, music, first_press, reasons)
    delays = []
    for line in args.effect:
        delay = check_effect(rec, music, line, presses[line][0], args.onset_ms, reasons)
        if delay is not None:
            delays.append((delay, line))
    for line in args.quiet:
        check_quiet(rec, music, line, presses[line][0], reasons)
    for m, u in zip(args.mute, args.unmute):
        check_muted(rec, music, m, presses[m][0], u, presses[u][0], args.onset_ms, reasons)

    seconds = len(rec.x) / rate
    peak = np.abs(rec.x).max()
    if reasons:
        for r in reasons:
            print("sound_check: FAIL: " + r)
        return 1
    print("sound_check: %.1f s at %d Hz, peak %.1f dBFS; music loops every %.2f s without a click; "
          "%d effects heard %.1f to %.1f ms after their presses (at most %g; by line: %s), "
          "%d quiet presses, %d muted stretches silent" % (
              seconds, rate, 20 * np.log10(max(peak, 1) / FULL_SCALE), length / rate,
              len(args.effect), min(delays, default=(0, 0))[0], max(delays, default=(0, 0))[0],
              args.onset_ms, " ".join("%d %.0f" % (line, d) for d, line in delays),
              len(args.quiet), len(args.mute)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
