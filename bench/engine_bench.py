#!/usr/bin/env python3
"""Times every file-writing engine verb against the floor that any verb pays, side by side.

    python3 bench/engine_bench.py [BUILD_DIR] [--runs N] [--megapixels 12,24]

BUILD_DIR holds bin/Murkweller and bin/bench_floor (default: build-engine, then build).
Photo-like PNGs (smooth gradients and blobs plus noise) of 12 and 24 megapixels are made
once in bench/out/. Each verb runs N times (default 3), each run next to a run of its floor:

  picture verbs      bench_floor png: read the same picture, write it back as PNG
  de_bin, de_bin_A   bench_floor bytes: read the same picture, write as many bytes
  DFT verbs          bench_floor dft: the png floor plus the DFTs the verb must do (complex
                     forward, complex inverse for the writers, 1 or 3 channels on the same
                     threads), at the same padded size

Printed per verb: median wall time, the floor's, their ratio, the same ratio over CPU time
(user + system, steadier on a busy machine) and the verb's peak resident memory.
Goals: ratio <= 1.15 for the bit verbs and resize, <= 1.2 for the DFT verbs; peak memory of
the bit verbs <= 3 x the decoded picture (w * h * 3 bytes) + 64 MB.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = {12: (3000, 4000), 24: (4000, 6000)}  # megapixels: rows, columns


def run(cmd):
    """Runs cmd; returns (wall seconds, cpu seconds, peak RSS in bytes, stdout)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        proc = subprocess.Popen(cmd, stdout=out, stderr=err)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            err.seek(0)
            sys.exit("failed (%d): %s\n%s" % (proc.returncode, " ".join(cmd), err.read().decode(errors="replace")))
        out.seek(0)
        return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024, out.read().decode()


def make_inputs(floor, work, mp):
    rows, cols = SIZES[mp]
    photo = os.path.join(work, "photo%d.png" % mp)
    if not os.path.exists(photo):
        run([floor, "gen", photo, str(rows), str(cols), str(mp)])
    small = {}
    for name, side, seed in (("info", 100, 7), ("mark", 200, 8)):
        small[name] = os.path.join(work, "%s.png" % name)
        if not os.path.exists(small[name]):
            run([floor, "gen", small[name], str(side), str(side), str(seed)])
    capacity = 3 * rows * cols // 8  # one-bit capacity in bytes
    payloads = {}
    for name, size in (("depth1", capacity * 9 // 10), ("depth4", capacity * 7 // 2)):
        payloads[name] = os.path.join(work, "payload_%s_%d.bin" % (name, mp))
        if not os.path.exists(payloads[name]) or os.path.getsize(payloads[name]) != size:
            with open(payloads[name], "wb") as f:
                block = os.urandom(1 << 20)
                left = size
                while left > 0:
                    f.write(block[: min(left, len(block))])
                    left -= len(block)
    return photo, small, payloads


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--megapixels", default="12,24")
    args = parser.parse_args()
    candidates = [args.build] if args.build else [os.path.join(ROOT, "build-engine"), os.path.join(ROOT, "build")]
    build = next((b for b in candidates if os.path.exists(os.path.join(b, "bin", "bench_floor"))), None)
    if build is None:
        sys.exit("build Murkweller and bench_floor first (looked in %s)" % ", ".join(candidates))
    engine = os.path.join(build, "bin", "Murkweller")
    floor = os.path.join(build, "bin", "bench_floor")
    work = os.path.join(ROOT, "bench", "out")
    os.makedirs(work, exist_ok=True)

    print("cores %d, load %.1f %.1f %.1f, %d runs each" % ((os.cpu_count(),) + os.getloadavg() + (args.runs,)))
    header = "%-4s %-9s %8s %8s %7s %7s %8s %8s  %s" % (
        "MP", "verb", "verb s", "floor s", "ratio", "cpu r.", "peak MB", "limit MB", "goal")
    print(header)
    failures = 0
    for mp in [int(m) for m in args.megapixels.split(",")]:
        rows, cols = SIZES[mp]
        photo, small, payloads = make_inputs(floor, work, mp)
        out = os.path.join(work, "out.png")
        out_bin = os.path.join(work, "out.bin")
        enbin = os.path.join(work, "enbin%d.png" % mp)
        enbin_a = os.path.join(work, "enbinA%d.png" % mp)
        run([engine, "en_bin", photo, payloads["depth1"], enbin])
        run([engine, "en_bin_A", photo, payloads["depth4"], enbin_a])
        png_floor = [floor, "png", photo, os.path.join(work, "floor.png")]
        bit_limit = 3 * rows * cols * 3 + 64 * 2**20

        def dft_floor(channels, inverse):
            return [floor, "dft", photo, os.path.join(work, "floor.png"), str(channels), str(inverse)]

        verbs = [
            ("en_bin", [engine, "en_bin", photo, payloads["depth1"], out], png_floor, 1.15, bit_limit),
            ("en_bin_A", [engine, "en_bin_A", photo, payloads["depth4"], out], png_floor, 1.15, bit_limit),
            ("de_bin", [engine, "de_bin", enbin, out_bin],
             [floor, "bytes", enbin, out_bin, str((3 * rows * cols - 1) // 8)], 1.15, bit_limit),
            ("de_bin_A", [engine, "de_bin_A", enbin_a, out_bin],
             [floor, "bytes", enbin_a, out_bin, str((3 * 4 * (rows * cols - 1) - 1) // 8)], 1.15, bit_limit),
            ("en_mig", [engine, "en_mig", photo, small["info"], out, "0"], png_floor, 1.15, bit_limit),
            ("de_mig", [engine, "de_mig", photo, out, "0"], png_floor, 1.15, bit_limit),
            ("resize", [engine, "resize", photo, out, str(rows), str(cols)], png_floor, 1.15, None),
            ("en_dtf", [engine, "en_dtf", photo, small["mark"], out, "2"], dft_floor(1, 1), 1.2, None),
            ("de_dtf", [engine, "de_dtf", photo, out, "2"], dft_floor(1, 0), 1.2, None),
            ("en_dtf_3", [engine, "en_dtf_3", photo, small["mark"], out], dft_floor(3, 1), 1.2, None),
            ("de_dtf_3", [engine, "de_dtf_3", photo, out], dft_floor(3, 0), 1.2, None),
        ]
        for name, cmd, floor_cmd, goal, mem_limit in verbs:
            verb_runs, floor_runs = [], []
            for _ in range(args.runs):
                floor_runs.append(run(floor_cmd))
                verb_runs.append(run(cmd))
            verb_wall = statistics.median(r[0] for r in verb_runs)
            floor_wall = statistics.median(r[0] for r in floor_runs)
            cpu_ratio = statistics.median(r[1] for r in verb_runs) / statistics.median(r[1] for r in floor_runs)
            peak = max(r[2] for r in verb_runs)
            ratio = verb_wall / floor_wall
            ok = ratio <= goal and (mem_limit is None or peak <= mem_limit)
            failures += not ok
            print("%-4d %-9s %8.2f %8.2f %7.3f %7.3f %8.0f %8s  <= %.2f %s" % (
                mp, name, verb_wall, floor_wall, ratio, cpu_ratio, peak / 2**20,
                "%.0f" % (mem_limit / 2**20) if mem_limit else "-", goal, "ok" if ok else "MISSED"),
                flush=True)
    print("load after: %.1f %.1f %.1f" % os.getloadavg())
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
