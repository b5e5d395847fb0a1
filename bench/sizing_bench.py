#!/usr/bin/env python3
"""What the engine check of a picture costs a lumivex-cli command, side by side in one run.

    python3 bench/sizing_bench.py [BUILD_DIR] [--runs N]

Every command first has the engine decode the picture (EnginePictureSize: one "resize to
1 x 1" request), so that a picture the engine cannot read is reported before anything
else. The work after it runs in the same engine session, which keeps the decoded picture,
so the check should cost a request, not a second decode. bin/bench_sizing times, each
sample in a fresh session as a command has:

  check + detect   EnginePictureSize, then the detect command's search
  detect           the search alone
  check            EnginePictureSize alone

Pictures are photo-like, made once in bench/out/sizing/ and dated an hour back (a picture
changed in the last two seconds is never kept decoded). Goal: check + detect <= 1.1 x detect.
"""

import argparse
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    bin_dir = os.path.join(args.build, "bin")
    floor, sizing = os.path.join(bin_dir, "bench_floor"), os.path.join(bin_dir, "bench_sizing")
    for tool in (floor, sizing):
        if not os.path.exists(tool):
            sys.exit("build it first: %s" % tool)
    work = os.path.join(ROOT, "bench", "out", "sizing")
    os.makedirs(work, exist_ok=True)
    pictures = []
    for name, rows, cols in (("photo2.png", 1200, 1667), ("photo12.png", 3000, 4000), ("photo12.jpg", 3000, 4000)):
        path = os.path.join(work, name)
        if not os.path.exists(path):
            subprocess.run([floor, "gen", path, str(rows), str(cols), "7"], check=True, stdout=subprocess.DEVNULL)
        past = time.time() - 3600
        os.utime(path, (past, past))
        pictures.append(path)
    out = subprocess.run([sizing, str(args.runs)] + pictures, check=True, capture_output=True, text=True).stdout
    print("%-12s %15s %10s %10s %8s" % ("picture", "check+detect ms", "detect ms", "check ms", "ratio"))
    worst = 0.0
    for line in out.splitlines():
        name, both, alone, check, ratio = line.split("\t")
        worst = max(worst, float(ratio))
        print("%-12s %15s %10s %10s %8s" % (name, both, alone, check, ratio))
    print("worst ratio %.3f (goal <= 1.1)" % worst)


if __name__ == "__main__":
    main()
