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


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--escape", default=os.path.join(ROOT, "build", "escape"))
    ap.add_argument("--solution", default=os.path.join(ROOT, "docs", "solution.script"))
    ap.add_argument("--kills", type=int, default=30)
    ap.add_argument("--seed", type=int, default=1)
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
    for i in range(count):
        with open(os.path.join(dumps, "%d.json" % i), encoding="utf-8") as f:
            valid.add(saved_state(json.load(f)))
    shutil.rmtree(dumps, ignore_errors=True)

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
            result = run(args.escape, enter % out, data, work, "enter.script")
            errors = []
            if result.returncode == 0:
                with open(out, encoding="utf-8") as f:
                    errors = [l["text"] for l in json.load(f)["log"] if l["level"] == "error"]
            if result.returncode != 0 or errors:
                failed += 1
                print("kill %d at %.3f s: entering the level failed: %s" %
                      (k, at, (errors or [result.stderr.decode(errors="replace").strip()])[0]))

    print("crash test: %d kills (seed %d, over %.2f s of play, %d runs finished first), "
          "%d saved states in the clean run: torn states %d, failed relaunches %d"
          % (args.kills, args.seed, span, finished, len(valid), torn, failed))
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if torn or failed else 0


if __name__ == "__main__":
    sys.exit(main())
