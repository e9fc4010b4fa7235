#!/usr/bin/env python3
"""Writes the sample layer, count and renamed files of borehole B-1 and the dictionary files.

Source files (examples/c/ganban/P01/B-1/): D10A.TXT (upper layers), G10.TXT (rock layers), D10B.TXT
(the layer file the source product wrote; the conversion rebuilds it), CNT.TXT, G10A.TXT and
D12A.TXT (the borehole's own name tables), D12.TXT (becomes N4.TXT), D11.TXT, D70.TXT, D80.TXT
(become N2.TXT, N8.TXT, N9.TXT).
Reference data (examples/PATDAT/): kishitu.txt, XKISHITU.TXT, KONNYU.TXT.
Every file is CP932 with CR LF line ends.
"""
from sample_files import BOREHOLE, PATDAT, write


def layer(no, depth, colour="", note="", codes=("", "", "", "", "", ""), rest=("",) * 6):
    """One D10A.TXT record of 20 fields: number, depth, colour, four description fields, the
    consistency, the six material codes, then six further fields."""
    fields = [str(no), depth, colour, note, "", "", "", ""] + list(codes) + list(rest)
    assert len(fields) == 20
    return ",".join(fields)


# ---- layers ----------------------------------------------------------------------------------
# Upper layers down to 10.00 m; the rock layers of G10.TXT start at 9.20 m, so the last upper
# record (10.00) is cut off by the merge.
upper = [
    layer(1, "0.80", "暗褐", "\"植物根混入, 腐植土\"", ("0", "0", "0", "", "", "")),
    layer(2, "2.50", "褐", "細礫を混入する", ("2", "10", "500", "", "", "")),
    layer(3, "4.20", "暗灰", "均質な細砂", ("", "", "300", "", "", "")),
    layer(4, "6.00", "灰", "砂と粘土の互層", ("", "", "300", "0", "0", "600")),
    layer(5, "8.50", "暗緑灰", "貝殻片を混入", ("8", "40", "600", "", "", "")),
    layer(6, "10.00", "灰", "玉石を混入", ("1", "", "100", "", "", "")),
]
write(BOREHOLE, "D10A.TXT", upper)
write(BOREHOLE, "G10.TXT", [
    "7,9.20,93,",
    "8,12.00,92,93",
    "9,15.00,950,",
])
# The layer file as the source product left it (one field per line, 20 lines per record).
d10b = []
for record in upper[:3]:
    d10b += record.split(",")[:20] if "\"" not in record else [
        "1", "0.80", "暗褐", "植物根混入, 腐植土", "", "", "", "", "0", "0", "0", "", "", "", "", "", "", "", "", ""]
write(BOREHOLE, "D10B.TXT", d10b)

# Names of the borehole's own: G10A.TXT adds rock names to SoilNameTable; D12A.TXT is the list
# that N4.TXT refers to.
write(BOREHOLE, "G10A.TXT", [
    "950,Ms,泥岩,新第三紀",
    "951,Ss,砂岩,新第三紀",
    "952,Cg,礫岩,新第三紀",
    "500,Si,シルト岩,built-in 500 comes first",
])
write(BOREHOLE, "D12A.TXT", [
    "1,貝殻片,",
    "2,腐植物,",
    "3,木片,",
    "4,軽石,",
    "5,雲母片,",
])
write(BOREHOLE, "D12.TXT", [
    "1,1.20,1.50,2",
    "2,,3.10,1",
    "3,7.00,7.80,\"1\"",
    "4,8.00,8.50,9",
])

# The count file: values 5 and 6 are kept; a fifth value above 20 becomes 2.
write(BOREHOLE, "CNT.TXT", ["P01,B-1,15.00,42.35,25,3"])

# Renamed and then left as they are.
write(BOREHOLE, "D11.TXT", [
    "1,1.15,1.45,3,30,2,1,0",
    "2,2.15,2.45,5,30,2,2,1",
    "3,3.15,3.45,12,30,4,4,4",
    "4,4.15,4.45,18,30,5,6,7",
])
write(BOREHOLE, "D70.TXT", [
    "1,2023/10/02,孔内水位,2.35",
    "2,2023/10/05,孔内水位,2.40",
])
write(BOREHOLE, "D80.TXT", [
    "1,4.00,4.50,現場透水試験,3.2E-05",
])

# ---- reference data --------------------------------------------------------------------------
write(PATDAT, "kishitu.txt", [
    "0001,表土,    ,    ,    ,0000",
    "0002,埋土,    ,    ,    ,0000",
    "1000,砂,    ,    ,    ,0000",
    "1001,粘性土,    ,    ,    ,0000",
    "4001,軟岩,    ,    ,    ,0000",
])
write(PATDAT, "XKISHITU.TXT", [
    "0001,表土,    ,    ,    ,0000",
    "0002,埋土,    ,    ,    ,0000",
    "1000,砂,    ,    ,    ,0000",
    "1001,粘性土,    ,    ,    ,0000",
    "1002,礫混り砂質シルト,    ,    ,    ,0000",
    "1003,シルト,    ,    ,    ,0000",
    "4001,軟岩,    ,    ,    ,0000",
    "4002,中硬岩,    ,    ,    ,0000",
    "4003,硬岩,    ,    ,    ,0000",
])
write(PATDAT, "KONNYU.TXT", [
    "1,貝殻片,かいがら,shell,0,0",
    "2,腐植物,ふしょく,humus,0,0",
    "3,木片,もくへん,wood,0,0",
    "4,軽石,かるいし,pumice,0,0",
    "12,礫,れき,gravel,0,0",
])
