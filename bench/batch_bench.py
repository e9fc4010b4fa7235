#!/usr/bin/env python3
"""Batch against one by one: a project of N boreholes of about 50 layers each (copies of the sample
borehole with its layers repeated and their soil codes varied), converted once by N separate
`k5vx convert` runs and once by one `k5vx convert-all`, each on its own copy of the sample
reference data. Prints both times and their ratio, and checks that both give the same files (in the
destinations and in the reference folder).

    batch_bench.py K5VX_BINARY [--boreholes N] [--layers L] [--keep DIR]
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLE = os.path.join(TOP, "examples", "c", "ganban", "P01", "B-1")


def read_cp932_lines(path):
    with open(path, "rb") as f:
        return f.read().decode("cp932").replace("\r\n", "\n").rstrip("\n").split("\n")


def write_cp932_lines(path, lines):
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


def make_borehole(folder, index, layers):
    """The sample borehole with `layers` upper layers: the sample's layer records in turn, every
    fifth one with its soil codes taken from another record, and the rock layers below them."""
    shutil.copytree(SAMPLE, folder)
    upper = [line.split(",") for line in read_cp932_lines(os.path.join(SAMPLE, "D10A.TXT"))]
    records = []
    for i in range(layers):
        fields = list(upper[(i + index) % len(upper)])
        if (i + index) % 5 == 0:
            other = upper[(i + 2 * index + 1) % len(upper)]
            fields[8:14] = other[8:14]
        fields[0] = str(i + 1)
        fields[1] = "%.2f" % (0.5 * (i + 1))
        records.append(",".join(fields))
    write_cp932_lines(os.path.join(folder, "D10A.TXT"), records)
    rock = [line.split(",") for line in read_cp932_lines(os.path.join(SAMPLE, "G10.TXT"))]
    for k, fields in enumerate(rock):
        fields[0] = str(layers + k + 1)
        fields[1] = "%.2f" % (0.5 * layers + 2.0 * (k + 1))
    write_cp932_lines(os.path.join(folder, "G10.TXT"), [",".join(f) for f in rock])


def world(root, names, layers):
    os.makedirs(os.path.join(root, "c", "ganban"))
    for i, rel in enumerate(names):
        make_borehole(os.path.join(root, "c", "ganban", *rel.split("\\")), i, layers)
    shutil.copytree(os.path.join(TOP, "examples", "PATDAT"), os.path.join(root, "patdat"))
    shutil.copytree(os.path.join(TOP, "examples", "INI"), os.path.join(root, "ini"))
    os.makedirs(os.path.join(root, "sys"))
    with open(os.path.join(root, "sys", "Patdat.ini"), "wb") as f:
        f.write(b"[PATDAT]\r\n" + os.path.join(root, "ini").encode() + b"/\r\n")
    for sub in ("d", "prog"):
        os.makedirs(os.path.join(root, sub))


def options(root):
    return ["--drive", "C=" + os.path.join(root, "c"), "--drive", "D=" + os.path.join(root, "d"),
            "--patdat", os.path.join(root, "patdat"), "--system-dir", os.path.join(root, "sys"),
            "--program-dir", os.path.join(root, "prog"), "--yes"]


def same_trees(a, b):
    cmp = filecmp.dircmp(a, b)
    if cmp.left_only or cmp.right_only or cmp.diff_files or cmp.funny_files:
        return False
    if filecmp.cmpfiles(a, b, cmp.common_files, shallow=False)[1]:
        return False
    return all(same_trees(os.path.join(a, d), os.path.join(b, d)) for d in cmp.common_dirs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--boreholes", type=int, default=200)
    parser.add_argument("--layers", type=int, default=50)
    parser.add_argument("--keep", help="build the projects in this folder and keep them")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    names = ["P%02d\\B-%02d" % (i // 20 + 1, i % 20 + 1) for i in range(args.boreholes)]

    scratch = args.keep or tempfile.mkdtemp(prefix="k5vx-batch-bench.")
    single, batch = os.path.join(scratch, "single"), os.path.join(scratch, "batch")
    world(single, names, args.layers)
    world(batch, names, args.layers)
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.PIPE, "stdin": subprocess.DEVNULL}

    start = time.perf_counter()
    for rel in names:
        done = subprocess.run([binary, "convert"] + options(single) + ["C:\\ganban\\" + rel, "D:\\OUT\\" + rel], **quiet)
        if done.returncode != 0:
            sys.exit("convert %s: exit %d\n%s" % (rel, done.returncode, done.stderr.decode()))
    one_by_one = time.perf_counter() - start

    start = time.perf_counter()
    done = subprocess.run([binary, "convert-all", "--quiet"] + options(batch) + ["C:\\ganban", "D:\\OUT"], **quiet)
    in_one_run = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("convert-all: exit %d\n%s" % (done.returncode, done.stderr.decode()))

    same = all(same_trees(os.path.join(single, d), os.path.join(batch, d)) for d in ("d", "patdat", "prog"))
    print("boreholes %d, layers per borehole %d" % (args.boreholes, args.layers + 3))
    print("  %d separate convert runs: %8.2f s" % (args.boreholes, one_by_one))
    print("  one convert-all:            %8.2f s" % in_one_run)
    print("  ratio convert-all / separate: %.2f (the aim: at most 0.50)" % (in_one_run / one_by_one))
    print("  same files in the destinations and the reference folder: %s" % ("yes" if same else "NO"))
    if not args.keep:
        shutil.rmtree(scratch)
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
