#!/usr/bin/env python3
"""What an engine request costs with the session and the lean start, side by side in one run.

    python3 bench/session_bench.py [BUILD_DIR] [--runs N] [--pictures N]

BUILD_DIR holds bin/Murkweller, bin/lumivex-cli, bin/bench_floor, bin/bench_core and
bin/bench_decode (default: build). Pictures are photo-like PNGs made once in bench/out/
and dated an hour back (like photos on disk; a picture changed in the last two seconds is
never kept decoded). Each figure is the median of N runs (default 5), each run next to a
run of its floor:

  start      Murkweller with no verb           vs  a process linking only OpenCV core
  detect 2   lumivex-cli detect, plain 2 MP    vs  one decode-only process of that picture
  detect 12  lumivex-cli detect, 12 MP with    vs  one decode-only process of that picture,
             1 MB hidden at depth 1                and stepic (Debian package stepic, when
                                                   installed) extracting 1 MB from the same
                                                   picture
  loop       lumivex-cli detect over the list  vs  one decode of such a picture inside a
             of 2 MP pictures, per picture         running process (the CPU column: CPU
             (lumivex-cli batch detect when it     seconds per picture against it)
             exists)
  memory     peak of one session serving every vs  the largest peak of the same verbs, each
             file verb on the 12 MP picture        as a process of its own (both medians
                                                   of N)

Goals: start <= 1.5; detect <= 1.5, and <= 0.6 x stepic; loop <= 2 per picture; memory <= 1.1.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HOUR = 3600


def run(cmd, env=None):
    """Runs cmd; returns (wall seconds, peak RSS in bytes, stdout, CPU seconds of it and the
    processes it waited for, the engine session included)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        proc = subprocess.Popen(cmd, stdout=out, stderr=err, env=env)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        if code != 0:
            sys.exit("failed (%d): %s\n%s" % (code, " ".join(cmd), err.read().decode(errors="replace")))
        return wall, usage.ru_maxrss * 1024, out.read().decode(errors="replace"), usage.ru_utime + usage.ru_stime


def side_by_side(cmd, floor_cmd, runs, env=None):
    """Median wall seconds of cmd and of its floor, and the ratio of their median CPU times."""
    mine, floor = [], []
    for _ in range(runs):
        floor.append(run(floor_cmd))
        mine.append(run(cmd, env))
    cpu = statistics.median(r[3] for r in mine) / max(1e-6, statistics.median(r[3] for r in floor))
    return statistics.median(r[0] for r in mine), statistics.median(r[0] for r in floor), cpu


def age(path):
    past = time.time() - HOUR
    os.utime(path, (past, past))


def make_picture(floor, path, rows, cols, seed):
    if not os.path.exists(path):
        run([floor, "gen", path, str(rows), str(cols), str(seed)])
    age(path)
    return path


def stepic_extract(work, twelve, payload):
    """The command that has stepic extract the same 1 MB from the same 12 MP picture (a copy
    stepic wrote, made once), or None without stepic. Its own command line writes the bytes as
    UTF-8 text, so the bench calls its module and writes them as they are."""
    program = shutil.which("stepic")
    if not program:
        return None
    with open(program) as f:
        interpreter = f.readline()[2:].strip() or sys.executable
    script = ("import stepic, sys\n"
              "from PIL import Image\n"
              "if sys.argv[1] == 'e':\n"
              "    stepic.encode(Image.open(sys.argv[2]), open(sys.argv[3], 'rb').read()).save(sys.argv[4])\n"
              "else:\n"
              "    open(sys.argv[3], 'wb').write(stepic.decode(Image.open(sys.argv[2])).encode('latin-1'))\n")
    hidden = os.path.join(work, "stepic12.png")
    kept = os.path.join(work, "stepic12.bin")
    if not os.path.exists(hidden) or not os.path.exists(kept):
        shutil.copyfile(payload, kept)
        run([interpreter, "-c", script, "e", twelve, kept, hidden])
    command = [interpreter, "-c", script, "d", hidden, os.path.join(work, "stepic.out")]
    run(command)
    with open(kept, "rb") as a, open(command[-1], "rb") as b:
        if a.read() != b.read():
            sys.exit("stepic did not extract what it hid")
    return command


class Session:
    """Murkweller --session, spoken to directly."""

    def __init__(self, engine):
        # Started as the application starts it (app/core/engine_session.cpp): large blocks
        # in huge pages.
        env = dict(os.environ)
        if "glibc.malloc.hugetlb" not in env.get("GLIBC_TUNABLES", ""):
            env["GLIBC_TUNABLES"] = ":".join(filter(None, [env.get("GLIBC_TUNABLES"), "glibc.malloc.hugetlb=1"]))
        self.proc = subprocess.Popen([engine, "--session"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)

    def request(self, words):
        data = [w.encode() for w in words]
        header = " ".join([str(len(data))] + [str(len(w)) for w in data]) + "\n"
        self.proc.stdin.write(header.encode() + b"".join(data))
        self.proc.stdin.flush()
        status, length = self.proc.stdout.readline().split()
        message = self.proc.stdout.read(int(length))
        if int(status) != 0:
            sys.exit("session request failed: %s: %s" % (" ".join(words), message.decode(errors="replace")))

    def peak(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
        return 0

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--pictures", type=int, default=200)
    args = parser.parse_args()
    bin_dir = os.path.join(args.build, "bin")
    tools = {name: os.path.join(bin_dir, name)
             for name in ("Murkweller", "lumivex-cli", "bench_floor", "bench_core", "bench_decode")}
    missing = [p for p in tools.values() if not os.path.exists(p)]
    if missing:
        sys.exit("build these first: %s" % ", ".join(missing))
    engine, floor, decode = tools["Murkweller"], tools["bench_floor"], tools["bench_decode"]
    work = os.path.join(ROOT, "bench", "out", "session")
    os.makedirs(work, exist_ok=True)

    # A private copy of the command line, so that its data folder and engine are its own.
    run_dir = os.path.join(work, "run")
    shutil.rmtree(run_dir, ignore_errors=True)
    os.makedirs(run_dir)
    cli = os.path.join(run_dir, "lumivex-cli")
    shutil.copy2(tools["lumivex-cli"], cli)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="bench-rt-"))
    run([cli, "capacity", make_picture(floor, os.path.join(work, "tiny.png"), 8, 8, 1)], env)  # writes the engine

    two = make_picture(floor, os.path.join(work, "plain2.png"), 1200, 1667, 2)
    twelve = make_picture(floor, os.path.join(work, "photo12.png"), 3000, 4000, 12)
    payload = os.path.join(work, "hidden.bin")
    with open(payload, "wb") as f:
        f.write(os.urandom(1 << 20))
    for name in os.listdir(work):
        if name.startswith("photo12_LXfile"):
            os.remove(os.path.join(work, name))
    hidden12 = run([cli, "write-file", twelve, payload], env)[2].strip()
    age(hidden12)
    out = os.path.join(work, "out")

    print("cores %d, load %.1f %.1f %.1f, %d runs each" % ((os.cpu_count(),) + os.getloadavg() + (args.runs,)))
    print("%-58s %8s %8s %7s %7s  %s" % ("figure", "mine", "floor", "ratio", "cpu r.", "goal"))
    failures = 0

    def report(name, mine, floor_value, goal, cpu=None, unit="s"):
        nonlocal failures
        ratio = mine / floor_value
        ok = ratio <= goal
        failures += not ok
        number = "%8.3f" if unit == "s" else "%8.0f"
        print(("%-58s " + number + " " + number + " %7.2f %7s  <= %.1f %s") % (
            name + " (" + unit + ")", mine, floor_value, ratio, "-" if cpu is None else "%.2f" % cpu, goal,
            "ok" if ok else "MISSED"), flush=True)

    mine, base, cpu = side_by_side([engine], [tools["bench_core"]], args.runs * 2)
    report("engine start, no verb / core-only process", mine, base, 1.5, cpu)

    mine, base, cpu = side_by_side([cli, "detect", two], [decode, "decode", two], args.runs, env)
    report("detect 2 MP plain / decode-only process", mine, base, 1.5, cpu)

    mine, base, cpu = side_by_side([cli, "detect", hidden12], [decode, "decode", hidden12], args.runs, env)
    report("detect 12 MP, 1 MB hidden / decode-only", mine, base, 1.5, cpu)
    stepic = stepic_extract(work, twelve, payload)
    if stepic:
        mine, base, cpu = side_by_side([cli, "detect", hidden12], stepic, args.runs, env)
        report("detect 12 MP, 1 MB hidden / stepic extracting 1 MB", mine, base, 0.6, cpu)
    else:
        print("  stepic: not compared (install the Debian package stepic)")

    # The list: copies of four pictures (each its own file), dated back.
    pictures = []
    sources = [make_picture(floor, os.path.join(work, "list%d.png" % k), 1200, 1667, 20 + k) for k in range(4)]
    list_dir = os.path.join(work, "list")
    shutil.rmtree(list_dir, ignore_errors=True)
    os.makedirs(list_dir)
    for i in range(args.pictures):
        path = os.path.join(list_dir, "p%03d.png" % i)
        shutil.copyfile(sources[i % 4], path)
        age(path)
        pictures.append(path)
    in_process = float(run([decode, "decode", two, str(max(3, args.runs))])[2])
    help_text = run([cli, "--help"], env)[2]
    if "batch" in help_text:
        start = time.perf_counter()
        cpu = run([cli, "batch", "detect"] + pictures, env)[3]
        per_picture = (time.perf_counter() - start) / len(pictures)
        label = "batch detect per picture"
    else:
        start = time.perf_counter()
        cpu = sum(run([cli, "detect", path], env)[3] for path in pictures)
        per_picture = (time.perf_counter() - start) / len(pictures)
        label = "loop of detect per picture"
    # cpu r.: CPU seconds per picture (every process) against the in-process decode's wall
    # time, for a machine shared with other work.
    report("%s (%d) / in-process decode" % (label, len(pictures)), per_picture, in_process, 2.0,
           cpu / len(pictures) / in_process)

    # Memory: every file verb once on the 12 MP picture, in one session and as processes.
    mark = make_picture(floor, os.path.join(work, "mark.png"), 200, 200, 8)
    info = make_picture(floor, os.path.join(work, "info.png"), 100, 100, 7)
    verbs = [
        ["de_mig", twelve, out + ".png", "0"],
        ["de_bin_A", twelve, out + ".bin"],
        ["de_bin", twelve, out + ".bin"],
        ["de_dtf_3", twelve, out + ".png"],
        ["de_dtf", twelve, out + ".png", "0"],
        ["de_dtf", twelve, out + ".png", "1"],
        ["de_dtf", twelve, out + ".png", "2"],
        ["en_mig", twelve, info, out + ".png", "0"],
        ["en_bin", twelve, payload, out + ".png"],
        ["en_bin_A", twelve, payload, out + ".png"],
        ["en_dtf", twelve, mark, out + ".png", "2"],
        ["en_dtf_3", twelve, mark, out + ".png"],
        ["resize", twelve, out + ".png", "1500", "2000"],
    ]
    # A DFT's peak depends on how its worker threads interleave (one process of de_dtf_3 peaks
    # anywhere from 296 to 342 MB on a 12 MP picture), so both sides are medians of N runs.
    largest = max(statistics.median(run([engine] + v)[1] for _ in range(args.runs)) for v in verbs)
    peaks = []
    for _ in range(args.runs):
        session = Session(engine)
        for v in verbs:
            session.request(v)
        peaks.append(session.peak())
        session.close()
    peak = statistics.median(peaks)
    report("session peak / largest single verb", peak / 2**20, largest / 2**20, 1.1, unit="MB")
    print("load after: %.1f %.1f %.1f" % os.getloadavg())
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
