#!/usr/bin/env python3
"""Writes the sample test data, depth item and test record files of borehole B-1 and their lists.

Source files (examples/c/ganban/P01/B-1/): D30.TXT (becomes N5.TXT) with N5.hed and N5.hd2, D60.TXT
(becomes N12.TXT), G41.TXT with G41A.txt and G41B.txt, D40.txt, G40.txt, G50.TXT (becomes N7.TXT).
Code lists: examples/PATDAT/L23.txt and L100.txt; examples/INI/ (the folder Patdat.ini names):
L8.txt, L9.txt, L22.txt. Every file is CP932 with CR LF line ends.
"""
from sample_files import EXAMPLES, write


def put(rel, lines):
    write(EXAMPLES, rel, lines)


b1 = 'c/ganban/P01/B-1/'
# D30.TXT -> N5.TXT: number, depth, blows, penetration (cm), blows and penetration of three 10 cm steps
put(b1 + 'D30.TXT', [
    '1,1.15,3,30,1,10,1,10,1,10',
    '2,2.15,7,30,2,10,2,10,3,10',
    '3,3.15,12,30,4,10,4,10,4,10',
    '4,4.15,21,30,6,10,7,10,8,10',
    '5,5.15,50,18,20,10,30,8,,',
    '6,6.15,50,10,50,10,,,,',
    '7,7.15,0,0,,,,,,',
])
put(b1 + 'N5.hed', ['"標準貫入試験","JIS A 1219","自動落下"', '"ハンマー質量",63.5,"kg"'])
put(b1 + 'N5.hd2', ['"打撃回数","貫入量(cm)","N値"'])
# D60.TXT -> N12.TXT: number, depth, text; a blank depth continues the text before it
put(b1 + 'D60.TXT', [
    '1,0.50,"表土。植物根を混入する。"',
    '2,,"腐植物を含む。"',
    '3,2.30,"細砂主体。均質で淘汰良好。"',
    '4,,"含水量多い。"',
    '5,,"下部ほどシルト分が増す。"',
    '6,5.80,"砂礫。礫径2-20mm程度、亜円礫主体。"',
    '7,8.45,"風化泥岩。指圧で崩れる。"',
])
# G41.TXT with its companions: number, depth, three values; G41A.txt four and G41B.txt two more
put(b1 + 'G41.TXT', ['1,3.50,12,25,8', '2,6.50,18,40,11', '3,9.50,35,120,24'])
put(b1 + 'G41A.txt', ['1,3.50,1.8,2.4,0.9,15', '2,6.50,2.6,3.1,1.2,22', '3,9.50,7.5,9.8,3.4,48'])
put(b1 + 'G41B.txt', ['1,3.50,0.4,1.2', '2,6.50,0.6,1.8', '3,9.50,1.5,4.2'])
# D40.txt / G40.txt: number, borehole, class code (L23.txt), depth, three values, 15 item flags
put(b1 + 'D40.txt', [
    '1,BH-1,1,1.15,0.85,3,0,100000001000000',
    '2,BH-1,1,2.15,0.85,7,0,110000000000000',
    '3,BH-1,1,3.15,0.90,12,0,100100000000000',
    '4,BH-1,2,5.15,0.90,50,0,101000000000010',
    '5,BH-1,2,8.45,1.05,0,0,000011100000001',
])
put(b1 + 'G40.txt', [
    '1,BH-1,3,3.15,0.90,0,0,100000000000000',
    '2,BH-1,3,6.00,0.95,0,0,010100000000000',
    '3,BH-1,4,8.45,1.05,0,0,001010000000000',
    '4,BH-1,4,10.00,1.10,0,0,000001100000000',
])
# G50.TXT -> N7.TXT (source test codes, rewritten by RewriteN7): number, test no., code, top, bottom, two values
put(b1 + 'G50.TXT', [
    '1,SPT-1,10,1.15,1.45,3,30',
    '2,SPT-2,10,2.15,2.45,7,30',
    '3,LLT-1,21,3.50,4.50,12.5,MN/m2',
    '4,透水-1,22,6.00,7.00,2.1E-5,m/s',
    '5,PS-1,45,0.00,10.00,Vs,Vp',
    '6,試料-1,90,8.00,8.80,T-1,固定ピストン',
])

# Reference lists
put('PATDAT/L23.txt', [
    '1,オールコアボーリング,,',
    '2,ノンコアボーリング,,',
    '3,岩盤ボーリング,,',
    '4,ワイヤーライン工法,,',
])
put('PATDAT/L100.txt', [f'{i},{n}' for i, n in enumerate([
    '標準貫入試験', '乱さない試料採取', '乱した試料採取', '孔内水平載荷試験', '現場透水試験',
    '間隙水圧測定', 'PS検層', '電気検層', '密度検層', '孔内水位測定',
    '湧水圧測定', '地下水位観測', 'ボーリング孔内観察', 'コア写真撮影', '土質試験',
    '岩石試験', '原位置せん断試験', '揚水試験', '孔壁崩壊', '逸水',
    'ルジオン試験(岩盤透水)', 'ボアホールカメラ観察', '速度検層', '岩盤変形試験', 'コア観察',
], 1)])
put('INI/L9.txt', [f'{i},{n}' for i, n in enumerate([
    '標準貫入試験', '乱さない試料', '乱した試料', '孔内水平載荷試験', '現場透水試験',
    '間隙水圧測定', 'PS検層', '電気検層', '孔内水位', '湧水',
    '逸水', '孔壁崩壊', 'コア写真', '土質試験', '岩石試験',
], 1)])
put('INI/L22.txt', [f'{i},{n}' for i, n in enumerate([
    'コア観察', 'ルジオン試験', 'ボアホールカメラ', '岩盤変形試験', '速度検層',
    '密度検層', '孔内水位', '湧水圧', '逸水', '孔壁崩壊',
    'コア写真', '岩石試験', '原位置せん断試験', '揚水試験', '地下水位観測',
], 1)])
put('INI/L8.txt', [f'{c},{n},0' for c, n in [
    (1, '現場密度試験'), (3, '孔内水平載荷試験'), (4, '平板載荷試験'), (6, '現場透水試験'),
    (9, '間隙水圧測定'), (11, 'PS検層'), (12, '標準貫入試験'), (16, '揚水試験'),
    (17, '湧水圧測定'), (18, '電気検層'), (19, '密度検層'), (24, 'ルジオン試験'),
    (32, 'ボアホールカメラ観察'), (38, '原位置せん断試験'), (44, '試料採取'),
]])
