#!/usr/bin/env python3
"""Kills the game at random moments of the shipped solution and checks what it comes
back to.

A clean run plays docs/solution.script headless and records what is saved (the
preference store's values and the archive) after every event: after every click,
and after every frame of every wait. Then, for each kill, a fresh run of the same
solution is killed with SIGKILL at a random moment (seeded), the game is started
again on the data folder it left, and what it finds there must be one of the
clean run's saved states (else the kill left a torn state); entering the level
from the title must then work without an error line (else a failed relaunch).

    tools/crash_test.py --escape build/escape --kills 1000 --seed 1

The power-cut mode (--power-cuts N) plays the solution once with an interposer
(tools/crash_interposer.c, built on the fly) that records every write, flush,
rename and removal in the data folder. Each power cut then picks a moment in that
record and rebuilds the folder as a power cut there could leave it: each file as
of its last flush, plus any of its later 512-byte sectors written in any order,
and the folder's changes since its last flush each made or not. The game started
on it must find one of the clean run's saved states, no older than the state of
the last flush the game had asked for before the cut (else it lost presses it had
been told were saved), and enter the level without an error line.
--ignore-syncs is the mode's own check: the flushes then make nothing durable,
and it must report lost presses.

    tools/crash_test.py --escape build/escape --power-cuts 200 --seed 1
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAME = 1.0 / 60.0


def solution_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def clean_script(lines, dump_dir):
    """The solution with a dump after every event: waits become single frames."""
    out, n = [], 0

    def dump():
        nonlocal n
        out.append("dump %s/%d.json prefs archive" % (dump_dir, n))  # what a relaunch sees
        n += 1

    headers = [l for l in lines if l.startswith("#!")]
    out.extend(headers)
    dump()  # the launch itself
    for line in lines:
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "wait":
            seconds = float(words[1])
            frames = int(round(seconds / FRAME))
            if abs(frames * FRAME - seconds) > 1e-9:
                out.append(line)
                dump()
                continue
            for _ in range(frames):
                out.append("frames 1")
                dump()
        else:
            out.append(line)
            dump()
    return "\n".join(out) + "\n", n


def saved_state(dump):
    """What a relaunch can see: the store's values and the archive."""
    return json.dumps({"prefs": dump.get("prefs"), "archive": dump.get("archive")}, sort_keys=True)


def run(escape, script_text, data_dir, work, name):
    script = os.path.join(work, name)
    with open(script, "w", encoding="utf-8") as f:
        f.write(script_text)
    return subprocess.run([escape, "--headless", "--script", script, "--assets",
                           os.path.join(ROOT, "assets"), "--data-dir", data_dir],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work)


SECTOR = 512


def enter_level(escape, enter, out, data_dir, work):
    """Relaunches on the data folder and goes into the level (`enter`, a script
    that dumps to `out`): the first error it logged, or why it failed; None when
    it went in cleanly."""
    result = run(escape, enter % out, data_dir, work, "enter.script")
    errors = []
    if result.returncode == 0:
        with open(out, encoding="utf-8") as f:
            errors = [l["text"] for l in json.load(f)["log"] if l["level"] == "error"]
    if result.returncode != 0 or errors:
        return (errors or [result.stderr.decode(errors="replace").strip()])[0]
    return None


def build_interposer(work):
    """The recording library, compiled for this run."""
    lib = os.path.join(work, "crash_interposer.so")
    source = os.path.join(ROOT, "tools", "crash_interposer.c")
    subprocess.run(["cc", "-O1", "-shared", "-fPIC", "-o", lib, source, "-ldl", "-lpthread"], check=True)
    return lib


def read_record(path):
    """The interposer's record as a list of (kind, args, bytes)."""
    ops = []
    with open(path, "rb") as f:
        data = f.read()
    at = 0
    while at < len(data):
        end = data.index(b"\n", at)
        line = data[at:end].decode("utf-8", errors="replace")
        at = end + 1
        kind, rest = line[0], line[2:]
        args = rest.split("\t")
        payload = b""
        if kind == "W":
            length = int(args[2])
            payload = data[at:at + length]
            at += length
        ops.append((kind, args, payload))
    return ops


class Folder:
    """The data folder as the disk holds it: names to files, files to bytes; what
    the page cache holds (volatile) beside what a power cut keeps (durable)."""

    def __init__(self):
        self.names = {}        # path -> file id, as the running game sees them
        self.content = {}      # file id -> bytearray, as the game sees it
        self.next_id = 0

    def file(self, path):
        if path not in self.names:
            self.names[path] = self.next_id
            self.content[self.next_id] = bytearray()
            self.next_id += 1
        return self.names[path]


def apply(folder, op):
    kind, args, payload = op
    if kind == "W":
        f = folder.content[folder.file(args[0])]
        offset = int(args[1])
        if len(f) < offset:
            f.extend(b"\0" * (offset - len(f)))
        f[offset:offset + len(payload)] = payload
    elif kind == "T":
        f = folder.content[folder.file(args[0])]
        size = int(args[1])
        del f[size:]
        f.extend(b"\0" * (size - len(f)))
    elif kind == "C":
        folder.file(args[0])
    elif kind == "R":
        if args[0] in folder.names:
            folder.names[args[1]] = folder.names.pop(args[0])
    elif kind == "U":
        folder.names.pop(args[0], None)


def power_cut(ops, cut, data_dir, rng, counted="S"):
    """Rebuilds the folder as a power cut after ops[:cut] could leave it. Flushes
    of kind `counted` make a file's bytes (or a folder's names) durable."""
    live = Folder()
    durable_bytes = {}   # file id -> bytes as of its last flush
    unsynced = {}        # file id -> writes since then, as (offset, bytes) or ("T", size)
    durable_names = {}   # path -> file id as of the folder's last flush
    name_ops = []        # the folder's changes since then
    for op in ops[:cut]:
        kind, args, payload = op
        target = args[0]
        if kind in "WT":
            fid = live.file(target)
            if target not in durable_names and not any(n[1][0] == target for n in name_ops):
                name_ops.append(("C", [target], b""))
            unsynced.setdefault(fid, []).append((int(args[1]), payload) if kind == "W" else ("T", int(args[1])))
        if kind in "CRU":
            name_ops.append(op)
        apply(live, op)
        if kind in "Ss":
            if kind != counted:
                continue
            if os.path.isdir(target) or target == os.path.dirname(next(iter(live.names), target)):
                durable_names = dict(live.names)
                name_ops = []
            elif target in live.names:
                fid = live.names[target]
                durable_bytes[fid] = bytes(live.content[fid])
                unsynced[fid] = []
    # Each file: its flushed bytes, then any of its later sectors, in any order.
    result = {}
    for fid, writes in unsynced.items():
        data = bytearray(durable_bytes.get(fid, b""))
        for w in writes:
            if w[0] == "T":
                if rng.random() < 0.5:
                    del data[w[1]:]
                    data.extend(b"\0" * (w[1] - len(data)))
                continue
            offset, payload = w
            for s in range(0, len(payload), SECTOR):
                if rng.random() < 0.5:
                    piece = payload[s:s + SECTOR]
                    o = offset + s
                    if len(data) < o:
                        data.extend(b"\0" * (o - len(data)))
                    data[o:o + len(piece)] = piece
        result[fid] = bytes(data)
    for fid, data in durable_bytes.items():
        result.setdefault(fid, data)
    # The folder's names: as of its last flush, then each later change or not.
    names = dict(durable_names)
    for kind, args, _ in name_ops:
        if rng.random() < 0.5:
            continue
        if kind == "C":
            names.setdefault(args[0], live.names.get(args[0], -1))
        elif kind == "R" and args[0] in names:
            names[args[1]] = names.pop(args[0])
        elif kind == "U":
            names.pop(args[0], None)
    shutil.rmtree(data_dir, ignore_errors=True)
    os.makedirs(data_dir)
    for path, fid in names.items():
        name = os.path.basename(path)
        if name.endswith("-shm") or fid < 0:
            continue  # the log's index is rebuilt from the log
        with open(os.path.join(data_dir, name), "wb") as f:
            f.write(result.get(fid, b""))


def believed(ops, cut, data_dir):
    """The folder as the game believed it saved at the last flush it asked for
    before the cut: everything it had written by then."""
    last = 0
    for i, (kind, _, _) in enumerate(ops[:cut]):
        if kind in "Ss":
            last = i + 1
    live = Folder()
    for op in ops[:last]:
        apply(live, op)
    shutil.rmtree(data_dir, ignore_errors=True)
    os.makedirs(data_dir)
    for path, fid in live.names.items():
        name = os.path.basename(path)
        if name.endswith("-shm"):
            continue
        with open(os.path.join(data_dir, name), "wb") as f:
            f.write(bytes(live.content[fid]))


def power_cut_mode(args, work, lines, rng, order):
    """The power cuts: see the module's text. `order` maps each saved state to
    the indices at which the clean run passes through it."""
    lib = build_interposer(work)
    record = os.path.join(work, "record.bin")
    data = os.path.join(work, "recorded-data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    env = dict(os.environ, LD_PRELOAD=lib, ESCAPE_POWERCUT_DIR=data, ESCAPE_POWERCUT_LOG=record)
    if args.ignore_syncs:
        env["ESCAPE_POWERCUT_IGNORE_SYNC"] = "1"
    # A game built with the address sanitizer wants its runtime first; the
    # interposer only wraps file calls, which the sanitizer does not.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS", ""),
                                                "verify_asan_link_order=0"]))
    script = os.path.join(work, "solution.script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    subprocess.run([args.escape, "--headless", "--script", script, "--assets", os.path.join(ROOT, "assets"),
                    "--data-dir", data], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   cwd=work, check=True)
    ops = read_record(record)
    check = "#! assets assets\n#! scene start\ndump %s\n"
    enter = ("#! assets assets\n#! scene start\nclick Canvas/Title/Continue\nwait 1.2\n"
             "expect scene level\ndump %s\n")
    out = os.path.join(work, "after.json")
    cut_dir = os.path.join(work, "cut-data")

    def relaunch():
        result = run(args.escape, check % out, cut_dir, work, "check.script")
        if result.returncode != 0:
            return None
        with open(out, encoding="utf-8") as f:
            return saved_state(json.load(f))

    torn = lost = failed = 0
    for k in range(args.power_cuts):
        cut = rng.randint(1, len(ops))
        believed(ops, cut, cut_dir)
        floor = relaunch()
        power_cut(ops, cut, cut_dir, rng)
        state = relaunch()
        if state is None:
            failed += 1
            print("power cut %d after op %d of %d: the relaunch failed" % (k, cut, len(ops)))
        elif state not in order:
            torn += 1
            print("power cut %d after op %d of %d: torn state: %s" % (k, cut, len(ops), state[:200]))
        elif floor in order and max(order[state]) < min(order[floor]):
            lost += 1
            print("power cut %d after op %d of %d: lost presses (state %d, saved at %d)"
                  % (k, cut, len(ops), max(order[state]), min(order[floor])))
        else:
            # Into the level, when there is one to go back to.
            found = json.loads(state)
            if found.get("archive") is not None and (found.get("prefs") or {}).get("level", 0) >= 1:
                why = enter_level(args.escape, enter, out, cut_dir, work)
                if why:
                    failed += 1
                    print("power cut %d after op %d of %d: entering the level failed: %s" % (k, cut, len(ops), why))
    print("crash test: %d power cuts (seed %d, %d recorded operations%s): torn states %d, "
          "lost presses %d, failed relaunches %d"
          % (args.power_cuts, args.seed, len(ops), ", flushes ignored" if args.ignore_syncs else "",
             torn, lost, failed))
    if args.ignore_syncs:
        # The mode's own check: without flushes it must see presses lost.
        return 0 if lost or torn else 1
    return 1 if torn or lost or failed else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--escape", default=os.path.join(ROOT, "build", "escape"))
    ap.add_argument("--solution", default=os.path.join(ROOT, "docs", "solution.script"))
    ap.add_argument("--kills", type=int, default=30)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--power-cuts", type=int, default=0,
                    help="power cuts instead of kills (the interposer's mode)")
    ap.add_argument("--ignore-syncs", action="store_true",
                    help="power cuts with the flushes making nothing durable: must report lost presses")
    ap.add_argument("--work", help="scratch folder (default: a new temporary one)")
    args = ap.parse_args()
    args.escape = os.path.abspath(args.escape)

    work = args.work or tempfile.mkdtemp(prefix="escape-crash-")
    os.makedirs(work, exist_ok=True)
    lines = solution_lines(args.solution)
    rng = random.Random(args.seed)

    # The clean run: every saved state it passes through.
    dumps = os.path.join(work, "clean-dumps")
    os.makedirs(dumps, exist_ok=True)
    text, count = clean_script(lines, dumps)
    clean_data = os.path.join(work, "clean-data")
    result = run(args.escape, text, clean_data, work, "clean.script")
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode(errors="replace"))
        print("crash test: the clean run failed (exit %d)" % result.returncode)
        return 2
    valid = {json.dumps({"prefs": {}, "archive": None}, sort_keys=True)}  # before the first commit
    order = {json.dumps({"prefs": {}, "archive": None}, sort_keys=True): [-1]}
    for i in range(count):
        with open(os.path.join(dumps, "%d.json" % i), encoding="utf-8") as f:
            state = saved_state(json.load(f))
        valid.add(state)
        order.setdefault(state, []).append(i)
    shutil.rmtree(dumps, ignore_errors=True)

    if args.power_cuts:
        code = power_cut_mode(args, work, lines, rng, order)
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
        return code

    # How long the plain solution takes, so the kills spread over all of it.
    timing_data = os.path.join(work, "timing-data")
    start = time.monotonic()
    result = run(args.escape, "\n".join(lines) + "\n", timing_data, work, "solution.script")
    span = time.monotonic() - start
    shutil.rmtree(timing_data, ignore_errors=True)

    check = "#! assets assets\n#! scene start\ndump %s\n"
    enter = ("#! assets assets\n#! scene start\nclick Canvas/Title/Continue\nwait 1.2\n"
             "expect scene level\ndump %s\n")
    torn = failed = finished = 0
    script = os.path.join(work, "solution.script")
    for k in range(args.kills):
        data = os.path.join(work, "kill-data")
        shutil.rmtree(data, ignore_errors=True)
        at = rng.uniform(0.0, span)
        proc = subprocess.Popen([args.escape, "--headless", "--script", script, "--assets",
                                 os.path.join(ROOT, "assets"), "--data-dir", data],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=work)
        time.sleep(at)
        if proc.poll() is None:
            proc.send_signal(signal.SIGKILL)
        else:
            finished += 1
        proc.wait()

        # What the next launch finds.
        out = os.path.join(work, "after.json")
        result = run(args.escape, check % out, data, work, "check.script")
        state = None
        if result.returncode == 0:
            with open(out, encoding="utf-8") as f:
                state = json.load(f)
        if state is None:
            failed += 1
            print("kill %d at %.3f s: the relaunch failed: %s" %
                  (k, at, result.stderr.decode(errors="replace").strip()))
            continue
        if saved_state(state) not in valid:
            torn += 1
            print("kill %d at %.3f s: torn state: %s" % (k, at, saved_state(state)[:300]))
            continue
        # Into the level, when there is one to go back to.
        if state.get("archive") is not None and state.get("prefs", {}).get("level", 0) >= 1:
            why = enter_level(args.escape, enter, out, data, work)
            if why:
                failed += 1
                print("kill %d at %.3f s: entering the level failed: %s" % (k, at, why))

    print("crash test: %d kills (seed %d, over %.2f s of play, %d runs finished first), "
          "%d saved states in the clean run: torn states %d, failed relaunches %d"
          % (args.kills, args.seed, span, finished, len(valid), torn, failed))
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if torn or failed else 0


if __name__ == "__main__":
    sys.exit(main())
