#!/usr/bin/env python3
"""Writes a scaled dataset for the conversion benchmark.

    gen_dataset.py OUT LAYERS [--blank-names] [--extra-files N]

OUT receives:
  c/ganban/P01/B-1/   the source folder: the sample borehole's files, every record file grown in
                      proportion to LAYERS layers (D10A.TXT holds 90 % of them, G10.TXT the rest),
                      plus N small extra files when asked;
  PATDAT/             the reference data: a dictionary of 5 000 names, a supplement of 3 000
                      records, the sample's lists grown to about 300 codes each;
  INI/                the Patdat.ini lists, grown the same way.

Soil names: 55 % of the layers carry a name the dictionary holds, 15 % one only the supplement
holds, 30 % one neither holds (drawn from a pool small enough for the free codes below 4000, so a
name recurs in big datasets). With --blank-names every layer's six name codes are blank and the
conversion does no dictionary work at all. The data depend only on the arguments.
"""
import argparse
import os
import random
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "examples")
SAMPLE = os.path.join(EXAMPLES, "c", "ganban", "P01", "B-1")

ADMIXTURES = ["", "玉石混り", "礫混り", "砂混り", "シルト混り", "粘土混り", "有機質土混り", "火山灰混り", "貝殻混り"]
MODIFIERS = {0: "", 10: "砂質", 20: "シルト質", 30: "粘土質", 40: "有機質", 50: "火山灰質"}
MAIN_CODES = list(range(1000, 1900))  # the soil names of G10A.TXT
DICTIONARY_NAMES = 5000
SUPPLEMENT_ONLY = 1000  # supplement records 1000..1999, names the dictionary lacks
SUPPLEMENT_SHARED = 2000  # supplement records 4000..5999, names the dictionary holds
NEW_POOL = 1500  # codes 2000..3999 are free for new names


def read_lines(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp932")
    return [line for line in text.replace("\r\n", "\n").split("\n") if line.strip() and line != "\x1a"]


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


def main_name(code):
    return "地層%03d" % (code - 1000)


def name_codes():
    """Every (admixture, modifier, main) triple, in a fixed shuffled order."""
    triples = [(a, m, s) for s in MAIN_CODES for m in MODIFIERS for a in range(len(ADMIXTURES))]
    random.Random(12).shuffle(triples)
    return triples


def compose(triple):
    a, m, s = triple
    return ADMIXTURES[a] + MODIFIERS[m] + main_name(s)


def grow_list(lines, total):
    """A code list of `total` records: the sample's, then numbered ones after its highest code."""
    out = list(lines)
    fields = lines[0].split(",")
    codes = [int(l.split(",")[0]) for l in lines if l.split(",")[0].strip().isdigit()]
    code = max(codes) + 1 if codes else 1
    while len(out) < total:
        rest = fields[2:] if len(fields) > 2 else []
        out.append(",".join([str(code), "項目%d" % code] + ["" for _ in rest]))
        code += 1
    return out


def scale_records(lines, copies, depth_fields, depth_step):
    """The sample records repeated `copies` times: field 1 renumbered, depth fields shifted."""
    out = []
    n = 0
    for copy in range(copies):
        for line in lines:
            fields = line.split(",")
            n += 1
            if fields[0].strip().isdigit():
                fields[0] = str(n)
            for i in depth_fields:
                if i < len(fields):
                    try:
                        fields[i] = "%.2f" % (float(fields[i]) + copy * depth_step)
                    except ValueError:
                        pass
            out.append(",".join(fields))
    return out


def generate(out, layers, blank, extra_files):
    rnd = random.Random(layers * 7 + (1 if blank else 0))
    triples = name_codes()
    dictionary = triples[:DICTIONARY_NAMES]
    supplement_only = triples[DICTIONARY_NAMES:DICTIONARY_NAMES + SUPPLEMENT_ONLY]
    new_pool = triples[DICTIONARY_NAMES + SUPPLEMENT_ONLY:DICTIONARY_NAMES + SUPPLEMENT_ONLY + NEW_POOL]

    src = os.path.join(out, "c", "ganban", "P01", "B-1")
    if os.path.exists(out):
        shutil.rmtree(out)
    os.makedirs(src)

    upper = max(1, layers * 9 // 10)
    rock = max(1, layers - upper)
    thickness = 0.05
    # Upper layers: 20 fields, the name codes in fields 9 to 14.
    colours = ["暗褐", "褐", "暗灰", "灰", "暗緑灰", "黄褐"]
    notes = ["植物根混入", "細礫を混入する", "均質な細砂", "砂と粘土の互層", "貝殻片を混入", "\"含水, やや多い\""]
    d10a = []
    for i in range(upper):
        if blank:
            codes = ["", "", ""]
        else:
            r = rnd.random()
            pool = dictionary if r < 0.55 else supplement_only if r < 0.70 else new_pool
            a, m, s = pool[rnd.randrange(len(pool))]
            codes = [str(a) if a else "", str(m) if m else "", str(s)]
        d10a.append(",".join([str(i + 1), "%.2f" % ((i + 1) * thickness), colours[i % 6], notes[i % 6], "", "", "", ""]
                             + codes + ["", "", ""] + [""] * 6))
    write(os.path.join(src, "D10A.TXT"), d10a)
    top = (upper + 1) * thickness
    # Rock layers: field 3 (and 4, of an alternation) carry the main name codes.
    write(os.path.join(src, "G10.TXT"),
          ["%d,%.2f,%s,%s" % (upper + i + 1, top + i * thickness, "" if blank else 91 + i % 3,
                              "" if blank or i % 2 else "93") for i in range(rock)])
    write(os.path.join(src, "G10A.TXT"), ["%d,X%d,%s,生成" % (c, c, main_name(c)) for c in MAIN_CODES])

    # The other record files grow with the layers: the sample borehole has 9 layers.
    copies = max(1, round(layers / 9))
    step = layers * thickness / copies
    depth_fields = {"D11.TXT": [1, 2], "D12.TXT": [1, 2], "D20.TXT": [1], "D30.TXT": [1], "D40.txt": [3],
                    "D60.TXT": [1], "D80.TXT": [1, 2], "G30.TXT": [1], "G31.TXT": [1], "G32.TXT": [1],
                    "G33.TXT": [1], "G34.TXT": [1], "G35.TXT": [1], "G40.txt": [3], "G41.TXT": [1],
                    "G41A.txt": [1], "G41B.txt": [1], "G50.TXT": [3, 4], "G72.TXT": [1], "G90.TXT": [1],
                    "N13.TXT": [1], "N3_1.txt": [1]}
    for name in sorted(os.listdir(SAMPLE)):
        if name in ("D10A.TXT", "D10B.TXT", "G10.TXT", "G10A.TXT"):
            continue
        if name in depth_fields:
            write(os.path.join(src, name), scale_records(read_lines(os.path.join(SAMPLE, name)), copies,
                                                       depth_fields[name], step))
        else:
            shutil.copyfile(os.path.join(SAMPLE, name), os.path.join(src, name))
    for i in range(extra_files):
        write(os.path.join(src, "EXTRA%04d.DAT" % i), ["%d,補足データ" % i])

    # Reference data.
    patdat = os.path.join(out, "PATDAT")
    os.makedirs(patdat)
    kishitu = ["%04d,%s,    ,    ,    ,0000" % (4000 + i, compose(t)) for i, t in enumerate(dictionary)]
    write(os.path.join(patdat, "kishitu.txt"), kishitu)
    xk = ["%04d,%s,    ,    ,    ,0000" % (1000 + i, compose(t)) for i, t in enumerate(supplement_only)]
    xk += ["%04d,%s,    ,    ,    ,0000" % (4000 + i, compose(t)) for i, t in enumerate(dictionary[:SUPPLEMENT_SHARED])]
    write(os.path.join(patdat, "XKISHITU.TXT"), xk)
    sample_patdat = os.path.join(EXAMPLES, "PATDAT")
    for name in sorted(os.listdir(sample_patdat)):
        if name in ("kishitu.txt", "XKISHITU.TXT"):
            continue
        lines = read_lines(os.path.join(sample_patdat, name))
        write(os.path.join(patdat, name), lines if name == "KONNYU.TXT" else grow_list(lines, 300))
    ini = os.path.join(out, "INI")
    for name in sorted(os.listdir(os.path.join(EXAMPLES, "INI"))):
        write(os.path.join(ini, name), grow_list(read_lines(os.path.join(EXAMPLES, "INI", name)), 300))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("out")
    p.add_argument("layers", type=int)
    p.add_argument("--blank-names", action="store_true")
    p.add_argument("--extra-files", type=int, default=0)
    a = p.parse_args()
    generate(a.out, a.layers, a.blank_names, a.extra_files)


if __name__ == "__main__":
    main()
