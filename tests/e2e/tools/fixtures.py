"""Shared pieces of the end-to-end case generators: CP932 files with CR LF, the case folder layout,
and the files every conversion leaves in the destination whatever the dataset holds."""
import os
import shutil

E2E = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SOURCE = r"C:\ganban\P01\B-1"
DEST = r"C:\vx\DATA\SITE\B1"
SRC_DIR = "ganban/P01/B-1"
DST_DIR = "vx/DATA/SITE/B1"


def text(lines, eol="\r\n", final=True):
    """CP932 bytes of the lines, each ended by `eol` (the last one too unless final is False)."""
    body = eol.join(lines)
    if final and lines:
        body += eol
    return body.encode("cp932")


def csv(*records):
    """One line per record, its fields joined by commas (fields are written exactly as given)."""
    return [",".join(str(f) for f in r) for r in records]


# Files every run leaves behind in the destination folder when the dataset lacks them: the size
# probes of the renames create the nine source names empty, the layer merge creates D10A.TXT and
# G10.TXT, the title step creates the two title files. (The probes of N4.TXT, N7.TXT, G31-G35,
# D40.txt and G40.txt create files that later steps delete again.)
RENAME_SOURCES = ["D11.TXT", "D20.TXT", "D12.TXT", "D30.TXT", "G50.TXT", "D70.TXT", "D80.TXT",
                  "G90.TXT", "D60.TXT"]


def probe_leftovers(source_files):
    names = {n.upper() for n in source_files}
    left = {}
    for n in RENAME_SOURCES + ["D10A.TXT", "G10.TXT", "TITL1.TXT", "TITL2.TXT"]:
        if n not in names:
            left[n] = b""
    return left


def count_file(line1="DA", line2="SITE", line3="B1", value5="", value6=""):
    """CNT.TXT as the driver rewrites it: destination components 3 (two characters), 4 and 5, an
    empty line, the fifth and sixth values of the source's CNT.TXT, four empty lines."""
    return text([line1, line2, line3, "", value5, value6, "", "", "", ""])


def blank_titl01():
    """titl01.txt of a dataset without title files: only the right-aligned cells hold blanks."""
    lines = [""] * 23
    for n in (4, 7):
        lines[n - 1] = " " * 4
    for n in (5, 6, 8, 9, 12, 15):
        lines[n - 1] = " " * 2
    for n in (11, 14):
        lines[n - 1] = " " * 3
    for n in (13, 16):
        lines[n - 1] = " " * 5
    return text(lines)


def blank_titl02():
    """titl02.txt of a dataset without title files and without legend lists."""
    lines = [""] * 41
    lines[17 - 1] = "  "      # L1.txt has no code for a blank name
    lines[18 - 1] = " " * 8   # L1.txt missing: 8 blanks
    lines[21 - 1] = " "       # L3.txt blank code
    lines[22 - 1] = " " * 4   # L3.txt missing: 4 blanks
    lines[31 - 1] = " "       # L2.txt blank code; line 32 (L2.txt missing) stays empty
    lines[40 - 1] = " " * 11  # three blanks and the mesh code of a zero position (8 blanks)
    return text(lines)


def write_tree(root, files):
    for rel, data in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def write_case(name, conf, inputs, expected=None):
    """Writes tests/e2e/<name>: case.conf, input/{c,patdat,ini} and, when given, the hand-worked
    expected/{c,patdat,prog}. expected/stdout.txt and expected/stderr.txt are kept as they are
    (they are checked against a run and committed with it)."""
    case = os.path.join(E2E, name)
    shutil.rmtree(os.path.join(case, "input"), ignore_errors=True)
    for part, files in inputs.items():
        os.makedirs(os.path.join(case, "input", part), exist_ok=True)
        write_tree(os.path.join(case, "input", part), files)
    if expected is not None:
        for part in ("c", "patdat", "prog"):
            shutil.rmtree(os.path.join(case, "expected", part), ignore_errors=True)
            os.makedirs(os.path.join(case, "expected", part), exist_ok=True)
            write_tree(os.path.join(case, "expected", part), expected.get(part, {}))
    conf_path = os.path.join(case, "case.conf")
    old_exit = None
    if os.path.exists(conf_path):
        for line in open(conf_path, encoding="utf-8"):
            if line.startswith("EXIT="):
                old_exit = line.strip()
    lines = []
    for key, value in conf.items():
        if key == "EXIT" and old_exit and expected is None:
            lines.append(old_exit)  # recorded by the reviewed run
        elif isinstance(value, list):
            lines.append("%s=(%s)" % (key, " ".join("'%s'" % v for v in value)))
        else:
            lines.append("%s='%s'" % (key, value) if isinstance(value, str) else "%s=%s" % (key, value))
    with open(conf_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def under(prefix, files):
    return {prefix + "/" + k: v for k, v in files.items()}
