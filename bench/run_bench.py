#!/usr/bin/env python3
"""The conversion benchmark: `k5vx convert` against copying the dataset, as whole processes.

    run_bench.py --k5vx build/release/k5vx --baseline build/release/bench/k5vx_bench_baseline

For each case a dataset is generated once (bench/gen_dataset.py); every timed run then starts on a
fresh copy of it, written out to disk before the run (the copying is not timed):
  - `k5vx convert` from start to end (the source folder under drive C:, the destination under D:);
  - the baseline: one process that copies the source folder into the destination and reads every
    file of the reference folder once.
Reported: the median wall time of each over the repetitions and their ratio, the same for the
processor time (user + system; steadier on a busy machine), the conversion with
blank soil names beside the one with names, and the peak memory (maximum resident set) of the
conversion. The two source folders with 1 000 and 6 000 extra small files are compared with each
other as well.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_dataset  # noqa: E402


def timed(spawn, argv):
    """Wall time and processor time (user + system) in seconds and peak resident memory in MB of
    one process run to its end, measured by k5vx_bench_spawn (a small process of its own, so the
    peak is not that of this interpreter)."""
    proc = subprocess.run([spawn] + argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise SystemExit("%s ended with %d:\n%s" % (argv[0], proc.returncode, proc.stderr.decode("utf-8", "replace")))
    wall, cpu, rss_kb = proc.stdout.split()
    return float(wall), float(cpu), int(rss_kb) / 1024.0


def fresh_copy(generated, run):
    if os.path.exists(run):
        shutil.rmtree(run)
    shutil.copytree(generated, run, symlinks=True)
    for d in ("out", "sys", "prog"):
        os.makedirs(os.path.join(run, d))
    with open(os.path.join(run, "sys", "Patdat.ini"), "wb") as f:
        f.write(("[PATDAT]\r\n%s/\r\n" % os.path.join(run, "INI")).encode())
    # The copy reaches the disk before the timed process starts: a conversion ends with a sync of
    # the file system, which would otherwise write out the preparation as well and be charged for it.
    os.sync()


def convert(args, run):
    return timed(args.spawn, [args.k5vx, "convert", "--yes", "--drive", "C=" + os.path.join(run, "c"),
                  "--drive", "D=" + os.path.join(run, "out"), "--patdat", os.path.join(run, "PATDAT"),
                  "--system-dir", os.path.join(run, "sys"), "--program-dir", os.path.join(run, "prog"),
                  "C:\\ganban\\P01\\B-1", "D:\\P01\\B-1"])


def baseline(args, run):
    return timed(args.spawn, [args.baseline, os.path.join(run, "c", "ganban", "P01", "B-1"), os.path.join(run, "out", "P01", "B-1"),
                  os.path.join(run, "PATDAT")])


def measure(args, work, cases):
    """Times the cases side by side: each repetition runs every case once, in turn, so a change in
    the machine's load between repetitions reaches all of them alike (the ratios between cases, such
    as names against blank names, are what the benchmark is read for). Prints a line per case and
    returns {name: (wall, copy wall, cpu, copy cpu, peak)} with medians."""
    generated = {}
    for name, layers, blank, extra in cases:
        generated[name] = os.path.join(work, "gen-%d" % len(generated))
        gen_dataset.generate(generated[name], layers, blank, extra)
    run = os.path.join(work, "run")
    samples = {name: ([], [], [], [], 0.0) for name, _, _, _ in cases}
    for _ in range(args.repeat):
        for name, _, _, _ in cases:
            conv, base, conv_cpu, base_cpu, peak = samples[name]
            fresh_copy(generated[name], run)
            t, cpu, m = convert(args, run)
            conv.append(t)
            conv_cpu.append(cpu)
            fresh_copy(generated[name], run)
            t, cpu, _ = baseline(args, run)
            base.append(t)
            base_cpu.append(cpu)
            samples[name] = (conv, base, conv_cpu, base_cpu, max(peak, m))
    shutil.rmtree(run)
    results = {}
    for name, _, _, _ in cases:
        shutil.rmtree(generated[name])
        conv, base, conv_cpu, base_cpu, peak = samples[name]
        c, b = statistics.median(conv), statistics.median(base)
        cc, bc = statistics.median(conv_cpu), statistics.median(base_cpu)
        print("%-28s %9.4f %9.4f %7.1f %9.4f %9.4f %7.1f %8.1f" % (name, c, b, c / b, cc, bc, cc / max(bc, 1e-4), peak),
              flush=True)
        results[name] = (c, b, cc, bc, peak)
    return results


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--k5vx", required=True)
    p.add_argument("--baseline", required=True)
    p.add_argument("--spawn", help="k5vx_bench_spawn (default: beside the baseline program)")
    p.add_argument("--sizes", default="50,2000,20000")
    p.add_argument("--extra-files", default="1000,6000")
    p.add_argument("--variants", default="names,blank", help="soil names, blank soil names, or both")
    p.add_argument("--repeat", type=int, default=5)
    p.add_argument("--work", help="scratch folder (default: a new temporary folder)")
    args = p.parse_args()
    args.k5vx = os.path.abspath(args.k5vx)
    args.baseline = os.path.abspath(args.baseline)
    args.spawn = os.path.abspath(args.spawn or os.path.join(os.path.dirname(args.baseline), "k5vx_bench_spawn"))
    work = args.work or tempfile.mkdtemp(prefix="k5vx-bench.")
    os.makedirs(work, exist_ok=True)

    print("%-28s %9s %9s %7s %9s %9s %7s %8s" % ("case", "k5vx s", "copy s", "ratio", "k5vx cpu", "copy cpu",
                                                 "ratio", "peak MB"))
    for layers in [int(x) for x in args.sizes.split(",") if x]:
        cases = [("%d layers%s" % (layers, ", blank names" if blank else ""), layers, blank, 0)
                 for blank in (False, True) if ("blank" if blank else "names") in args.variants.split(",")]
        results = measure(args, work, cases)
        if len(cases) == 2:
            names, blanks = results[cases[0][0]], results[cases[1][0]]
            print("%-28s %9s %9s %7.2f %9s %9s %7.2f   (names / blank names)"
                  % ("", "", "", names[0] / blanks[0], "", "", names[2] / blanks[2]), flush=True)
    extra_cases = [("50 layers + %d files" % extra, 50, True, extra)
                   for extra in [int(x) for x in args.extra_files.split(",") if x]]
    if extra_cases:
        extras = measure(args, work, extra_cases)
        if len(extra_cases) == 2:
            (n1, _, _, e1), (n2, _, _, e2) = extra_cases
            print("%-28s %9s %9s %7.2f %9s %9s %7.2f   (%d files / %d files)"
                  % ("", "", "", extras[n2][0] / extras[n1][0], "", "", extras[n2][2] / extras[n1][2], e2, e1))
    if not args.work:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
