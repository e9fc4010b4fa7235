#!/usr/bin/env python3
"""Regenerates the small end-to-end cases of tests/e2e: their source datasets and reference data
(CP932, CR LF) and the expected trees, worked out by hand from the conversion rules and written
here line by line. Run it from anywhere; it rewrites input/ and expected/{c,patdat,prog} of every
case it knows and keeps expected/stdout.txt and expected/stderr.txt.

    python3 tests/e2e/tools/make_cases.py
"""
import sys

from fixtures import (DEST, DST_DIR, SOURCE, SRC_DIR, blank_titl01, blank_titl02, count_file, csv,
                      probe_leftovers, text, under, write_case)

CONF = {"SOURCE": SOURCE, "DEST": DEST, "EXIT": 0}

# ---- reference data shared by the cases ----------------------------------------------------------

KISHITU = text(csv(
    ("0001", "表土", "    ", "    ", "    ", "0000"),
    ("4010", "軟岩", "    ", "    ", "    ", "0000"),
    ("4011", "硬岩", "    ", "    ", "    ", "0000"),
))
XKISHITU_LINES = csv(
    ("0001", "表土", "    ", "    ", "    ", "0000"),
    ("1000", "礫混り砂質シルト", "    ", "    ", "    ", "0003"),
    ("1001", "シルト", "    ", "    ", "    ", "0000"),
    ("4010", "軟岩", "    ", "    ", "    ", "0000"),
    ("4011", "硬岩", "    ", "    ", "    ", "0000"),
)
XKISHITU = text(XKISHITU_LINES)
KONNYU = text(csv(
    (1, "セメント", "a", "b", 100, 1),
    (12345, "石灰", "a", "b", 0, 0),
))
BASE_PATDAT = {"KISHITU.TXT": KISHITU, "XKISHITU.TXT": XKISHITU, "KONNYU.TXT": KONNYU}

# One rock layer whose name the dictionary holds: enough for the source data check.
ROCK_ONLY = text(["1,0.00,93,"])
ROCK_ONLY_D10B = text(["1", "0.00"] + [""] * 8 + ["93"] + [""] * 9)
ROCK_ONLY_X1 = text(["  1,   0.00,4010,軟岩"])


def dest_common(source_files, cnt=None, titles=True):
    """Destination files that do not depend on the family under test."""
    files = dict(probe_leftovers(source_files))
    files["CNT.TXT"] = cnt if cnt is not None else count_file()
    if titles:
        files["titl01.txt"] = blank_titl01()
        files["titl02.txt"] = blank_titl02()
    return files


def simple_case(name, source, dest_extra, patdat_in, patdat_out=None, ini=None, conf_extra=None):
    """A case whose dataset holds ROCK_ONLY and the files of one family."""
    src = dict(source)
    src.setdefault("G10.TXT", ROCK_ONLY)
    dst = dest_common(src)
    dst.update(src)
    dst["D10B.TXT"] = ROCK_ONLY_D10B
    dst["X1.txt"] = ROCK_ONLY_X1
    dst.update(dest_extra)
    for k, v in list(dst.items()):
        if v is None:
            del dst[k]
    conf = dict(CONF)
    inputs = {"c": under(SRC_DIR, src), "patdat": patdat_in}
    if ini is not None:
        conf["WITH_INI"] = 1
        inputs["ini"] = ini
    if conf_extra:
        conf.update(conf_extra)
    write_case(name, conf, inputs, {
        "c": {**under(SRC_DIR, src), **under(DST_DIR, dst)},
        "patdat": patdat_out if patdat_out is not None else patdat_in,
        "prog": {},
    })


# ---- layers: D10A.TXT + G10.TXT merge, X1.txt with dictionary growth, X4.txt ------------------

def layer(no, depth, codes=("", "", "", "", "", ""), note=""):
    """A D10A.TXT record of 20 fields; fields 9 to 14 are the material codes."""
    return [str(no), depth, "", "", "", "", "", ""] + list(codes) + [""] * 5 + [note]


LAYERS_D10A = [
    layer(1, "0.00", ("", "", "0", "", "", ""), " 盛土 "),  # 表土: in KISHITU.TXT
    layer(2, "1.20", ("2", "10", "500", "", "", "")),     # 礫混り砂質シルト: from XKISHITU.TXT
    layer(3, "3.50", ("", "", "300", "", "", "600")),     # 砂と粘性土の互層: a new name
    layer(4, "5.00", ("", "", "300", "", "", "600")),     # the same name again: found, same code
    layer(5, "6.00"),                                    # no name: empty code column
    layer(6, "8.50", ("", "", "400", "", "", "")),       # at the rock start: dropped
]
LAYERS_G10 = [("1", "8.50", "93", ""), ("2", "12.00", "91", ""), ("3", "15.50000", "95", "")]


def layers_source(eol="\r\n", tail=b""):
    def t(lines):
        return text(lines, eol=eol) + tail
    return {
        "CNT.TXT": t(['"P01"', '"B-1"', "3", "4", "25", "7"]),
        "D10A.TXT": t(csv(*LAYERS_D10A)),
        "G10.TXT": t(csv(*LAYERS_G10)),
        "G10A.TXT": t(csv(("95", "x", '"風化岩"', "y"))),
        "D12.TXT": t(csv(("1", "0.00", "1.20", "5"), ("2", " ", "3.5", "12"), ("3", "5.00", "8.50", '"7"'))),
        "D12A.TXT": t(csv(("5", '"セメント"', "x"), ("12", "石灰", "y"), ("7", "未登録材", "z"))),
    }


def layers_expected_dest(source):
    dst = dict(source)
    dst.update(dest_common(source, cnt=count_file(value5="2", value6="7")))
    del dst["D12.TXT"]  # renamed to N4.TXT
    d10b = []
    for rec in LAYERS_D10A[:5]:
        d10b += [f.strip() for f in rec]
    for f1, f2, f3, f4 in LAYERS_G10:
        rec = [""] * 20
        rec[0], rec[1], rec[10], rec[13] = f1, f2, f3, f4
        d10b += rec
    dst["D10B.TXT"] = text(d10b)
    dst["N4.TXT"] = text([
        "  1,   0.00,   1.20,005",
        "  2,    3.5,       ,012",
        "  3,   5.00,   8.50,007",
    ])
    dst["X1.txt"] = text([
        "  1,   0.00,0001,表土",
        "  2,   1.20,1000,礫混り砂質シルト",
        "  3,   3.50,1002,砂と粘性土の互層",
        "  4,   5.00,1002,砂と粘性土の互層",
        "  5,   6.00,,",
        "  6,   8.50,4010,軟岩",
        "  7,  12.00,4011,硬岩",
        "  8,5.50000,1003,風化岩",
    ])
    dst["X4.txt"] = text([
        "  1,   0.00,       ,0001,セメント",
        "  2,    3.5,       ,2345,石灰",
        "  3,   5.00,       ,0000,未登録材",
    ])
    return dst


# kishitu.txt in lower case and without a final line end: the appended records go into this file,
# after a CR LF of their own.
LAYERS_KISHITU_IN = text(csv(
    ("0001", "表土", "    ", "    ", "    ", "0000"),
    ("4010", "軟岩", "    ", "    ", "    ", "0000"),
    ("4011", "硬岩", "    ", "    ", "    ", "0000"),
), final=False)
LAYERS_PATDAT_IN = {"kishitu.txt": LAYERS_KISHITU_IN, "XKISHITU.TXT": XKISHITU, "KONNYU.TXT": KONNYU}
NEW_1002 = "1002,砂と粘性土の互層,    ,    ,    ,0000"
NEW_1003 = "1003,風化岩,    ,    ,    ,0000"
LAYERS_PATDAT_OUT = {
    "kishitu.txt": LAYERS_KISHITU_IN + b"\r\n" + text(["1000,礫混り砂質シルト,,,,0003", NEW_1002, NEW_1003]),
    "XKISHITU.TXT": text(XKISHITU_LINES[:3] + [NEW_1002, NEW_1003] + XKISHITU_LINES[3:]),
    "KONNYU.TXT": KONNYU,
}


def make_layers(name="layers", eol="\r\n", tail=b"", conf_extra=None):
    source = layers_source(eol, tail)
    conf = dict(CONF)
    if conf_extra:
        conf.update(conf_extra)
    write_case(name, conf, {"c": under(SRC_DIR, source), "patdat": LAYERS_PATDAT_IN}, {
        "c": {**under(SRC_DIR, source), **under(DST_DIR, layers_expected_dest(source))},
        "patdat": LAYERS_PATDAT_OUT,
        "prog": {"PATADD.txt": b""},
    })


# ---- titles and legend lists, in a dataset whose folders have Japanese names -------------------

def make_titles():
    source_dir = "現場/第1工区/B-1"
    dest_dir = "変換先/第1工区/B-1"
    titl1 = [
        "地質調査業務  ", "  （その２）", "P01現場", "第1工区", "東京都千代田区", "調査者", "  山田", "未使用",
        "98", "5", "123", "", " 7 ", "12",
        "3", "孔内水位", "2", "備考１", "ロータリー式", "ＧＬ", "二十一行目", "二十二行目",
        "L23", "L24", "L25", "3", "x", "y",
    ]
    titl2 = [
        "ボーリング柱状図 ", " 作成", "2023", "株式会社　地盤", "35", "40", "12.3", "1399", "", "5.25",
        "T11", "T12", "T13", "T14", "T15", "使われない行",
    ]
    source = {"TITL1.TXT": text(titl1), "TITL2.TXT": text(titl2), "G10.TXT": ROCK_ONLY}
    # N値砂質土 is 9 bytes: the 8-byte legend cell cuts 土 in half, and the cut name is new to L1.txt.
    l1 = text(csv((1, "砂礫"), (3, "N値砂質土"), (5, "粘土")), final=False)
    l2 = text(csv((1, "ボーリング"), ('"03"', "標準貫入")))
    l3 = text(csv((1, "泥岩"), (2, "礫")))
    patdat_in = {**BASE_PATDAT, "L1.txt": l1, "L2.txt": l2, "L3.txt": l3}
    patdat_out = dict(patdat_in)
    patdat_out["L1.txt"] = l1 + b"\r\n" + text(["6,N値砂質"])

    titl01 = [
        "地質調査業務（その２）", "第1工区", "P01現場", "  98", " 5", "23", "    ", " 7", "12", "調査者山田",
        " 35", "40", " 12.3", "399", "  ", " 5.25",
        "ボーリング柱状図作成", "2023", "株式会社　地盤", "T15", "ロータリー式", "ＧＬ", "",
    ]
    titl02 = [""] * 41
    titl02[0] = "東京都千代田区"
    titl02[14] = "二十二行目"
    titl02[15] = "二十一行目"
    titl02[16] = "6"
    titl02[17] = "N値砂質 "
    titl02[18] = "孔内水位"
    titl02[19] = "T11"
    titl02[20] = "2"
    titl02[21] = "礫  "
    titl02[22] = "備考１"
    titl02[24:27] = ["T12", "T13", "T14"]
    titl02[27:30] = ["L23", "L24", "L25"]
    titl02[30] = "03"
    titl02[31] = "標準貫入"
    titl02[39] = " " * 11
    dst = dest_common(source, cnt=count_file("第1", "B-1", ""), titles=False)
    dst.update(source)
    dst["titl01.txt"] = text(titl01)
    dst["titl02.txt"] = text(titl02)
    dst["D10B.TXT"] = ROCK_ONLY_D10B
    dst["X1.txt"] = ROCK_ONLY_X1
    conf = {"SOURCE": r"C:\現場\第1工区\B-1", "DEST": r"C:\変換先\第1工区\B-1", "EXIT": 0}
    write_case("表題と凡例", conf, {"c": under(source_dir, source), "patdat": patdat_in}, {
        "c": {**under(source_dir, source), **under(dest_dir, dst)},
        "patdat": patdat_out,
        "prog": {},
    })


# ---- classification: X11.txt, X3.txt with remarks, R13.txt -----------------------------------

def make_classification():
    source = {
        "G90.TXT": text(csv(("1", "0.50", "123", "備考A"), ("2", "1.00", "45", ""), ("3", "2.00", "", "x"),
                            ("4", "3.00", "100", '"ＮＯ．４"'))),
        "D20.TXT": text(csv(("1", "0.50", "010203", "0405"), ("2", "1.50", '"0102  "', "991"),
                            ("3", "2.50", "01020304", '"  0 1"'))),
        "N3_1.txt": text(csv(("1", "x", '"硬い"'), ("2", "x", "含水多い"), ("3", "x", ""), ("4", "x", "余分"))),
        "N13.TXT": text(csv(("1", "4.00", "0304"), ("2", "5.00", "123456"))),
    }
    l10 = text(csv((100, "粘性土"), (120, "シルト"), (123, "砂質シルト"), (40, "砂"), (45, "細砂"),
                   (120, "シルト質土")))
    l4 = text(csv((1, "礫"), (2, "砂"), (3, "シルト"), (4, "粘土"), (5, "有機質"), (99, "不明")))
    patdat = {**BASE_PATDAT, "l10.txt": l10, "L4.txt": l4}
    dest = {
        "G90.TXT": None, "D20.TXT": None,
        "N11.TXT": source["G90.TXT"], "N3.TXT": source["D20.TXT"],
        "X11.txt": text([
            "  1,   0.50,123,粘性土シルト質土砂質シルト,備考A",
            "  2,   1.00,045,砂細砂,",
            "  3,   2.00,000,,x",
            "  4,   3.00,100,粘性土,ＮＯ．４",
        ]),
        "X3.txt": text([
            "  1,   0.50,010203,礫砂シルト,0405  ,粘土有機質,硬い",
            "  2,   1.50,0102  ,礫砂,991   ,不明礫,含水多い",
            "  3,   2.50,010203,礫砂シルト,  0 1 ,礫,",
        ]),
        "R13.txt": text([
            "  1,   4.00,0304  ,シルト粘土",
            "  2,   5.00,123456,",
        ]),
    }
    simple_case("classification", source, dest, patdat)


# ---- coded columns: R30 to R35 (G31 in the three-field form), R72 ----------------------------

def make_coded_columns():
    source = {
        "G30.TXT": text(csv(("1", "0.50", "3", "10"), ("2", "1.00", "", "0"), ("3", "1.50", "123", "7.5"))),
        "G31.TXT": text(csv(("0", "12.5", "7"), ("0", "3", "12"))),  # three fields: renumbered
        "G35.TXT": text(csv(("1", "2.00", "5", "6"))),
        "G72.TXT": text(csv(("1", "3.00", "5", "7", "12", "メモ１"), ("2", "4.00", "12.5", " ", "3", '"a b"'))),
    }
    patdat = {
        **BASE_PATDAT,
        "L19.txt": text(csv((3, "褐色"), (10, "灰色"), (3, "暗褐色"), (123, "青灰色"), (8, "黄褐色"))),
        "L13.txt": text(csv((7, "亀裂"), (12, "破砕"))),
        "L17.txt": text(csv((5, "x", "亀裂多し"), (6, "y", '"風化"'))),
        "L18.txt": text(csv((7, "礫"))),
        # 粘 takes 2 of the 3 bytes; ab礫 is cut through 礫; the second 12 is never reached.
        "L18b.txt": text(csv((12, "粘"), (3, "ab礫"), (12, "重複"))),
    }
    dest = {
        # "###" of the record number, its print form, the padded depth, the two-byte code, two blanks
        "G31.TXT": text(["1 1 ,0012.50,7 ,  ", "2 2 ,0003.00,12,  "]),
        "R30.txt": text([
            "  1,   0.50, 3,暗褐色,10,灰色",
            "  2,   1.00,  ,, 0,",
            "  3,   1.50,23,青灰色,.5,黄褐色",
        ]),
        "R31.txt": text([
            "  1,0012.50, 7,亀裂,  ,",
            "  2,0003.00,12,破砕,  ,",
        ]),
        "R35.txt": text(["  1,   2.00, 5,亀裂多し, 6,風化"]),
        "R72.txt": text([
            "  1,   3.00,  5,007,,012,粘 ,メモ１",
            "  2,   4.00,2.5,00,,003,ab ,a b",
        ]),
    }
    simple_case("coded_columns", source, dest, patdat)


# ---- test data: X12.TXT (continuation records), X5.txt with its headers, R41.txt --------------

def make_penetration():
    source = {
        "D60.TXT": text(csv(("1", "1.5", "砂質土で"), ("2", "", "含水中位、"), ("3", " ", "灰色"),
                            ("4", "2.999", "粘土"), ("5", "12", "最終"))),
        "D30.TXT": text(csv(("1", "1.15", "50", "10", "1", "2", "3", "4", "5", "6"),
                            ("2", "2.15", "11", "11", "", "", "", "", "", ""),
                            ("3", "3.15", "12.5", "0", "a", "b", "c", "d", "e", "f"),
                            ("4", "4.15", "400", "10", "", "", "", "", "", ""))),
        "N5.hed": text(["ヘッダ1", "ヘッダ2"]),
        "N5.hd2": b"",
        "G41.TXT": text(csv(("1", "5.00", "1", "2", "3"), ("2", "6.00", "10", "20", "300"),
                            ("3", "7.00", "1234", "", "x"))),
        "G41A.txt": text(csv(("a", "b", "4", "5", "6", "7"), ("a", "b", "40", "50", "60", "70"),
                             ("a", "b", "", "", "", "8"))),
        "G41B.txt": text(csv(("a", "b", "8", "9"), ("a", "b", "80", "90"), ("a", "b", "800", "9000"))),
    }
    x12 = text([
        '  1,   1.50,"砂質土で含水中位、灰色"',
        '  2,   2.99,"粘土"',
        '  3,  12.00,"最終"',
    ])
    dest = {
        "D60.TXT": None, "D30.TXT": None,
        "N12.TXT": source["D60.TXT"], "N5.TXT": source["D30.TXT"],
        "N12.TMP": x12, "X12.TXT": x12,
        "X5.txt": text([
            "  1,   1.15, 50,150, 10,  1,  2,  3,  4,  5,  6",
            "  2,   2.15, 11, 29, 11,   ,   ,   ,   ,   ,   ",
            "  3,   3.15,2.5,2.5,  0,  a,  b,  c,  d,  e,  f",
            "  4,   4.15,400,200, 10,   ,   ,   ,   ,   ,   ",
        ]),
        "X5.hed": source["N5.hed"],
        "R41.txt": text([
            "  1,   5.00,  1,  2,  3,  8,  9,  4,  5,  6,  7",
            "  2,   6.00, 10, 20,300, 80, 90, 40, 50, 60, 70",
            "  3,   7.00,234,   ,  x,800,000,   ,   ,   ,  8",
        ]),
    }
    simple_case("penetration", source, dest, dict(BASE_PATDAT))


# ---- depth items X6.txt and test records X7.txt (lists of the Patdat.ini folder) -------------

def x7_line(no, field2, top, bottom, length, slot, code, kind, v1, v2):
    cols = [""] * 69
    cols[1], cols[2], cols[3], cols[4] = "%3d" % no, field2, "  ", ""
    cols[5], cols[6], cols[7], cols[8] = top, bottom, "   ", length
    cols[9 + 2 * slot] = cols[10 + 2 * slot] = code
    cols[29 + 2 * slot] = cols[30 + 2 * slot] = kind
    cols[49 + 2 * slot], cols[50 + 2 * slot] = v1, v2
    return ",".join(cols[1:69])


def x6_line(no, f2, f3, name, depth, f5, f6, f7, items):
    """items: slot number (1..20) -> (code text, target item name)."""
    parts = ["%3d" % no, f2, f3, name, depth, f5, f6, f7]
    codes, names, marks = [], [], []
    for s in range(1, 21):
        if s in items:
            codes.append(items[s][0])
            names.append(items[s][1])
            marks.append("        1")
        else:
            codes.append("")
            names.append("")
            marks.append(" " * 9)
    return ",".join(parts + codes + names + marks)


def make_depth_items():
    source = {
        "G50.TXT": text(csv(("1", "PS-1", "16", "1.0", "1.3", '"値A"', '"値B"'),
                            ("2", "A孔内水平", "27", "1.00", "1.50", "x", "y"),
                            ("3", "T3", "5", "2.5", "0", "", ""),
                            ("4", "T4", "90", "3", "4", "p", "q"))),
        "D40.txt": text(csv(("1", "D-1", "10", "1.00", "0.5", "3", "12", "100"),
                            ("2", "D-2", "20", "10.00", "1.25", "4", "5", "011"))),
        "G40.txt": text(csv(("1", "G-1", "10", "2.0", "0", "1", "2", "11"),
                            ("2", "G-2", "99", "3", "0", "0", "0", ""),
                            ("3", "G-3", "20", "10", "0", "0", "0", "1"))),
    }
    ini = {
        "L8.txt": text(csv((9, "せん断", "x"), (21, "圧密", "x"), (5, "透水", "x"), (44, "その他", "x"),
                           (30, "未使用", "x"))),
        # Only three item names: items 4 to 15 of D40.txt have none (and so no code).
        "L9.txt": text(csv((1, "標準貫入"), (2, "水位"), (3, "サンプリング"))),
        "L22.txt": text(csv(*([(1, "PS検層"), (2, "標準貫入")] + [(j, "未定義%d" % j) for j in range(3, 16)]))),
    }
    patdat = {
        **BASE_PATDAT,
        "L100.txt": text(csv((1, "標準貫入試験"), (2, "孔内水位"), (3, "サンプリング"), (4, "PS検層"))),
        "L23.txt": text(csv((10, "砂質土", "a", "b"), (20, "粘性土", "a", "b"))),
    }
    n7 = text([
        "  1,PS-1  , 9,    1.0,    1.3,値A     ,値B     ",
        "  2,A孔内 ,21,   1.00,   1.50,x       ,y       ",
        "  3,T3    ,5 ,    2.5,      0,        ,        ",
        "  4,T4    ,44,      3,      4,p       ,q       ",
    ])
    # Kinds met in the order 9, 21, 5, 44 take the positions of 5, 9, 21, 44.
    x7 = text([
        x7_line(1, "PS-1", "   1.00", "   1.30", "29", 1, " 9", "せん断", "値A", "値B"),
        x7_line(2, "A孔内", "   1.00", "   1.50", "50", 2, "21", "圧密", "x", "y"),
        x7_line(3, "T3", "   2.50", "   0.00", "   ", 0, " 5", "透水", "", ""),
        x7_line(4, "T4", "   3.00", "   4.00", "100", 3, "44", "その他", "p", "q"),
    ])
    t1 = (" 1", "標準貫入試験")
    x6 = text([
        x6_line(1, "D-1", "10", "砂質土", "   1.00", "   0.50", "  3", " 12", {1: t1}),
        x6_line(2, "G-1", "10", "砂質土", "   2.00", "   0.00", "  1", "  2", {1: t1, 4: (" 4", "PS検層")}),
        x6_line(3, "G-2", "99", "", "   3.00", "   0.00", "  0", "  0", {}),
        x6_line(4, "D-2", "20", "粘性土", "  10.00", "   1.25", "  4", "  5",
                {2: (" 2", "孔内水位"), 3: (" 3", "サンプリング")}),
        x6_line(5, "G-3", "20", "粘性土", "  10.00", "   0.00", "  0", "  0", {4: (" 4", "PS検層")}),
    ])
    dest = {"G50.TXT": None, "N7.TXT": n7, "X7.txt": x7, "X6.txt": x6}
    simple_case("depth_items", source, dest, patdat, ini=ini)


# ---- bad input: only the inputs are made here; the expected trees, code and messages come from
# a run that was read against the rules before it was committed (K5VX_E2E_UPDATE=<case name>) -------------

def bad_case(name, source, patdat=None, exit_code=2, conf_extra=None):
    src = dict(source)
    src.setdefault("G10.TXT", ROCK_ONLY)
    conf = dict(CONF)
    conf["EXIT"] = exit_code
    if conf_extra:
        conf.update(conf_extra)
    write_case(name, conf, {"c": under(SRC_DIR, src), "patdat": patdat or dict(BASE_PATDAT)})


def make_bad_cases():
    # A layer file saved as UTF-8: its bytes are no CP932 text.
    bad_case("bad_not_cp932", {"D10A.TXT": ",".join(["1", "0.00"] + [""] * 8 + ["300"] + [""] * 8
                                                    + ["砂質シルト"]).encode("utf-8") + b"\r\n"})
    # The last penetration record is cut short after its third field (no line end either).
    bad_case("truncated_record_warns", {
        "D30.TXT": text(csv(("1", "1.15", "50", "10", "1", "2", "3", "4", "5", "6"))) + b"2,2.15,11",
    }, exit_code=0)
    # G41A.txt has one line less than G41.TXT has records.
    bad_case("bad_companion_short", {
        "G41.TXT": text(csv(("1", "5.00", "1", "2", "3"), ("2", "6.00", "10", "20", "300"),
                            ("3", "7.00", "4", "5", "6"))),
        "G41A.txt": text(csv(("a", "b", "4", "5", "6", "7"), ("a", "b", "40", "50", "60", "70"))),
        "G41B.txt": text(csv(("a", "b", "8", "9"), ("a", "b", "80", "90"), ("a", "b", "800", "900"))),
    })
    # G30.TXT holds records, and the reference data lacks their code list L19.txt.
    bad_case("bad_missing_code_list", {"G30.TXT": text(csv(("1", "0.50", "3", "10")))})
    # N4.TXT (D12.TXT) fourth fields that are not wholly numbers: warnings, and their numeric value.
    bad_case("n4_non_numeric", {
        "D12.TXT": text(csv(("1", "0.00", "1.20", "12abc"), ("2", "1.20", "2.00", "abc"), ("3", "2.00", "3.00", "5"))),
        "D12A.TXT": text(csv(("5", "セメント", "x"), ("12", "石灰", "y"))),
    }, exit_code=0)
    # The destination folder exists and cannot be written.
    bad_case("bad_readonly_dest", {}, conf_extra={"READONLY_DEST": 1})
    # KONNYU.TXT missing: refused before anything is asked or written.
    bad_case("bad_missing_konnyu", {}, patdat={"KISHITU.TXT": KISHITU, "XKISHITU.TXT": XKISHITU},
             exit_code=3)


def main():
    make_layers()
    make_titles()
    make_classification()
    make_coded_columns()
    make_penetration()
    make_depth_items()
    # The layer case again with other line ends and trailing bytes: the same conversion.
    make_layers("lineends_lf", eol="\n")
    make_layers("lineends_cr", eol="\r")
    make_layers("trailing_blank_and_eof", tail=b"\r\n\x1a")
    make_layers("readonly_source", conf_extra={"READONLY_SOURCE": 1})
    make_bad_cases()
    return 0


if __name__ == "__main__":
    sys.exit(main())
