#!/usr/bin/env python3
"""Writes the sample classification and coded-column files of borehole B-1 and their code lists.

Source files (examples/c/ganban/P01/B-1/): G90.TXT (becomes N11.TXT), D20.TXT (becomes N3.TXT) with
its remarks N3_1.txt, N13.TXT, G30.TXT to G35.TXT, G72.TXT.
Code lists (examples/PATDAT/): l10.txt, L4.txt, L13.txt to L19.txt, L18b.txt.
Every file is CP932 with CR LF line ends.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
BOREHOLE = os.path.join(HERE, "..", "c", "ganban", "P01", "B-1")
PATDAT = os.path.join(HERE, "..", "PATDAT")


def write(folder, name, lines):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


# ---- code lists -------------------------------------------------------------------------------

write(PATDAT, "l10.txt", [
    "100,第四紀", "110,完新世", "111,沖積層", "112,埋立土", "120,更新世", "121,段丘堆積物",
    "122,洪積層", "200,新第三紀", "210,鮮新世", "211,大阪層群", "220,中新世", "300,古第三紀",
    "400,白亜紀", "410,後期白亜紀", "411,和泉層群",
])
write(PATDAT, "L4.txt", [
    "1,淡", "2,暗", "3,明", "4,黄", "5,青", "6,緑", "7,赤", "8,茶", "10,灰", "11,褐", "12,黒",
    "13,白", "14,オリーブ", "15,灰色", "16,褐色", "17,黒色", "18,白色", "19,斑",
])
write(PATDAT, "L13.txt", ["1,極軟", "2,軟", "3,中硬", "4,硬", "5,極硬"])
write(PATDAT, "L14.txt", ["1,棒状", "2,短柱状", "3,片状", "4,岩片状", "5,礫状", "6,砂状", "7,粘土状"])
write(PATDAT, "L15.txt", ["1,密着", "2,開口", "3,粘土挟在", "4,鏡肌", "5,褐色汚染"])
write(PATDAT, "L16.txt", ["1,未風化", "2,弱風化", "3,中風化", "4,強風化", "5,風化残留土"])
write(PATDAT, "L17.txt", ["1,α,未変質", "2,β,弱変質", "3,γ,中変質", "4,δ,強変質"])
write(PATDAT, "L18.txt", ["1,A", "2,B", "3,CH", "4,CM", "5,CL", "6,D"])
write(PATDAT, "L18b.txt", ["1,良", "2,中", "3,悪"])
write(PATDAT, "L19.txt", [
    "1,非常に緩い", "2,緩い", "3,中位の", "4,密な", "5,非常に密な",
    "11,非常に軟らかい", "12,軟らかい", "13,中位の", "14,硬い", "15,非常に硬い", "16,固結した",
])

# ---- source files -----------------------------------------------------------------------------

write(BOREHOLE, "G90.TXT", [
    "1,2.30,112,盛土・埋立土",
    "2,8.50,111,沖積砂質土",
    "3,15.20,121,段丘礫層",
    "4,21.00,211,大阪層群粘土",
    '5,25.00,200,"新第三紀層（詳細不明）"',
])
write(BOREHOLE, "D20.TXT", [
    "1,1.00,021600,",
    "2,3.50,051500,0415",
    "3,7.20,010415,",
    "4,12.00,021700,0618",
    "5,18.30,0615,",
])
write(BOREHOLE, "N3_1.txt", [
    "1,1.00,腐植物を混入する",
    "2,3.50,所々に黄灰色の斑点あり",
    "3,7.20,",
    '4,12.00,"上部は黒色,下部は白色を呈する"',
    "5,18.30,緑灰色シルトを挟む",
])
write(BOREHOLE, "N13.TXT", ["1,5.00,0216", "2,10.00,061500", "3,20.00,021700"])
write(BOREHOLE, "G30.TXT", ["1,2.30,2,", "2,8.50,3,", "3,15.20,,13", "4,21.00,,14"])
# G31.TXT in the three-field form (number, depth, code): renumbered before the record stage.
write(BOREHOLE, "G31.TXT", ["1,22.00,3", "2,24.50,4", "3,25.00,2"])
write(BOREHOLE, "G32.TXT", ["1,22.00,2,3", "2,24.50,1,", "3,25.00,4,5"])
write(BOREHOLE, "G33.TXT", ["1,22.00,1,", "2,24.50,2,5", "3,25.00,3,4"])
write(BOREHOLE, "G34.TXT", ["1,22.00,1,", "2,24.50,2,", "3,25.00,3,4"])
write(BOREHOLE, "G35.TXT", ["1,22.00,1,", "2,24.50,2,", "3,25.00,3,"])
write(BOREHOLE, "G72.TXT", [
    "1,22.00,85,3,1,亀裂少ない",
    "2,24.50,60,4,2,ヘアークラック多い",
    '3,25.00,40,5,3,"破砕質,一部粘土化"',
])
