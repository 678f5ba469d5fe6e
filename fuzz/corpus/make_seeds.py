#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into the folders beside this script.

The seeds are committed; run this only to make them again after a change of an input layout.
Files named found_* are inputs the fuzzers found and are kept as they are.
KEN_ALL.CSV and JIGYOSYO.CSV seeds are rows in the post office's layouts, in code page 932;
lookup seeds are the layout lookup_fuzz.cpp describes, around small data sets written as a
rebuild writes them; table_reader seeds are a mode byte and its input, as table_reader_fuzz.cpp
describes.
"""
import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    os.makedirs(os.path.join(HERE, target), exist_ok=True)
    with open(os.path.join(HERE, target, name), "wb") as f:
        f.write(data)


ROWS = [
    ("01101", "060  ", "0600000", "ﾎｯｶｲﾄﾞｳ", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ", "北海道", "札幌市中央区", "以下に掲載がない場合", "0,0,0,0,0,0"),
    ("01101", "064  ", "0640941", "ﾎｯｶｲﾄﾞｳ", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "ｱｻﾋｶﾞｵｶ", "北海道", "札幌市中央区", "旭ケ丘", "0,0,1,0,0,0"),
    ("01101", "060  ", "0600042", "ﾎｯｶｲﾄﾞｳ", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "ｵｵﾄﾞｵﾘﾆｼ(1-19ﾁｮｳﾒ)", "北海道", "札幌市中央区", "大通西（１～１９丁目）", "1,0,1,0,0,0"),
    ("01202", "040  ", "0400044", "ﾎｯｶｲﾄﾞｳ", "ﾊｺﾀﾞﾃｼ", "ｱｵﾔｷﾞﾁｮｳ", "北海道", "函館市", "青柳町", "0,0,0,0,0,0"),
    ("02201", "030  ", "0300000", "ｱｵﾓﾘｹﾝ", "ｱｵﾓﾘｼ", "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ", "青森県", "青森市", "以下に掲載がない場合", "0,0,0,0,0,0"),
    ("13101", "100  ", "1000001", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", "ﾁﾖﾀﾞ", "東京都", "千代田区", "千代田", "0,0,0,0,0,0"),
    ("13101", "100  ", "1000005", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", "ﾏﾙﾉｳﾁ(ﾂｷﾞﾉﾋﾞﾙｦﾉｿﾞｸ)", "東京都", "千代田区", "丸の内（次のビルを除く）", "0,0,1,0,0,0"),
    ("13102", "104  ", "1040061", "ﾄｳｷｮｳﾄ", "ﾁｭｳｵｳｸ", "ｷﾞﾝｻﾞ", "東京都", "中央区", "銀座", "0,0,1,0,0,0"),
    ("47201", "900  ", "9000021", "ｵｷﾅﾜｹﾝ", "ﾅﾊｼ", "ｲｽﾞﾐｻﾞｷ", "沖縄県", "那覇市", "泉崎", "0,0,1,0,0,0"),
]


def csv_line(row, quoted=True, ending="\r\n"):
    fields = [row[0]] + [('"%s"' % f if quoted else f) for f in row[1:9]] + [row[9]]
    return ",".join(fields) + ending


def sjis(text):
    return text.encode("cp932")


def source_seeds():
    good = sjis("".join(csv_line(r) for r in ROWS))
    seeds = {
        "good_rows": good,
        "unquoted_lf": sjis("".join(csv_line(r, False, "\n") for r in ROWS[:4])),
        "utf8_edition": "".join(csv_line(r) for r in ROWS[:3]).encode("utf-8"),
        "utf8_with_signature": b"\xef\xbb\xbf" + csv_line(ROWS[5]).encode("utf-8"),
        "same_city_next_prefecture": sjis(
            '1,,"1000001",,,,"A","X","t",0,0,0,0,0,0\r\n1,,"2000002",,,,"B","X","t",0,0,0,0,0,0\r\n'),
        "bad_pair_third_line": good.split(b"\r\n")[0] + b"\r\n" + good.split(b"\r\n")[1] + b"\r\n"
        + b'13101,"100","1000002",,,,"\x85\x40",C,T,0,0,0,0,0,0\r\n',
        "quotes_and_numbers": b'1,,"100,0003",,,,"P",C,"T",0,0,0,-1, 2 ,32767\n'
        + b'2,,"1000004"x,,,,P,C,T,0,0,0,0,0,0\n',
        "no_final_line_ending": sjis(csv_line(ROWS[8]).rstrip("\r\n")),
        "first_row_without_city": sjis('1,,"1000001",,,,"東京都",,"千代田",0,0,0,0,0,0\r\n') + good,
        "long_names_and_letters": sjis(
            '1,,"ABC-0001x",,,,"とても長い都道府県の名前","とても長い市区町村の名前がここにあります",'
            '"町域名（１丁目～３丁目、５丁目を除く）とても長い説明が続く",0,0,0,0,0,0\r\n'
            '2,,"１０００００１",,,,"ｶﾅ県","ｶﾅ市","",0,0,0,0,0,0\r\n'),
        "empty_line_and_fields": sjis(csv_line(ROWS[0])) + b"\r\n" + b",,,,,,,,,,,,,,\r\n",
    }
    for name, data in seeds.items():
        put("source_reader", name, data)
        put("rebuild", name, data)


def zip_of(entries, compression=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2023, 8, 24, 19, 54, 52))
            info.compress_type = compression
            archive.writestr(info, data)
    return out.getvalue()


def zip_seeds():
    """The post office's zip as the rebuild reads it in place (inputs that begin as a zip does)."""
    good = sjis("".join(csv_line(r) for r in ROWS[:4]))
    put("rebuild", "zip_good_rows", zip_of([("KEN_ALL.CSV", good)]))
    put("rebuild", "zip_stored_in_a_folder", zip_of([("ken_all/ken_all.csv", good[:160])], zipfile.ZIP_STORED))
    put("rebuild", "zip_without_ken_all", zip_of([("readme.txt", b"postcodes")]))


OFFICES = [
    ("01101", "ﾆﾎﾝｹｲｻﾞｲｼﾝﾌﾞﾝｼﾔ", "株式会社　日本経済新聞社　札幌支社", "北海道", "札幌市中央区", "北一条西",
     "６丁目１－２アーバンネット札幌ビル２Ｆ", "0608621", "060  ", "札幌中央", "0,0,0"),
    ("13101", "ｸﾅｲﾁﾖｳ", "宮内庁", "東京都", "千代田区", "千代田", "１－１", "1008111", "100  ", "銀座", "0,0,0"),
    ("13103", "ﾄｳｷﾖｳﾀﾜｰ", "東京タワー", "東京都", "港区", "芝公園", "４－２－８", "1058511", "105  ", "芝", "0,1,5"),
]


def office_line(row):
    return ",".join([row[0]] + ['"%s"' % f for f in row[1:10]] + [row[10]]) + "\r\n"


def sized(data, rest):
    """The rebuild target reads an input of a size 1 more than a multiple of 4 as JIGYOSYO.CSV:
    blanks before the last line ending, which a number field allows, give the size."""
    while len(data) % 4 != rest:
        data = data[:-2] + b" " + data[-2:]
    return data


def zip_sized(entries, rest):
    comment = b""
    while True:
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w") as archive:
            for name, data in entries:
                info = zipfile.ZipInfo(name, date_time=(2026, 4, 27, 11, 43, 32))
                info.compress_type = zipfile.ZIP_DEFLATED
                archive.writestr(info, data)
            archive.comment = comment
        if len(out.getvalue()) % 4 == rest:
            return out.getvalue()
        comment += b"."


def office_seeds():
    """JIGYOSYO.CSV beside a good KEN_ALL.CSV, and the two files in each other's place."""
    good = sjis("".join(office_line(r) for r in OFFICES))
    put("rebuild", "offices_good_rows", sized(good, 1))
    put("rebuild", "offices_twelve_fields", sized(good + sjis('1,k,"n",P,C,T,S,1000001,100,x,0,0\r\n'), 1))
    put("rebuild", "offices_area_rows", sized(sjis("".join(csv_line(r) for r in ROWS[:3])), 1))
    put("rebuild", "offices_zip", zip_sized([("JIGYOSYO.CSV", good)], 1))
    put("rebuild", "ken_all_with_office_rows", sized(good, 2))
    put("rebuild", "ken_all_zip_of_offices", zip_sized([("JIGYOSYO.CSV", good)], 3))
    put("rebuild", "utf8_edition_zip",
        zip_sized([("utf_ken_all.csv", "".join(csv_line(r) for r in ROWS[:3]).encode("utf-8"))], 0))
    put("source_reader", "offices_good_rows", sized(good, 1))


def fit(text_bytes, width):
    return (text_bytes + b" " * width)[:width]


def data_set(rows, saved=(0, 0), index_rows=None):
    """The four files for (prefecture, city, town, code) rows, grouped as a rebuild groups them."""
    fuken, city, ubinno = [], [], []
    entries = []
    for i, (p, c, t, code) in enumerate(rows):
        n = i + 1
        new_p = i == 0 or rows[i - 1][0] != p
        new_c = new_p or rows[i - 1][1] != c
        if new_p:
            if fuken:
                fuken[-1][2] = len(city)
            fuken.append([p, len(city) + 1, 0])
        if new_c:
            if city:
                city[-1][2] = n - 1
            city.append([c, n, 0])
        ubinno.append(fit(sjis(p), 10) + fit(sjis(c), 30) + fit(sjis(t), 80) + fit(code.encode(), 10))
        entries.append((code[:7].ljust(7) + "     " + str(n), n))
    fuken[-1][2] = len(city)
    city[-1][2] = len(rows)
    entries.sort()
    f = b"".join(fit(sjis(p), 10) + struct.pack("<ii", a, b) for p, a, b in fuken)
    f += fit(sjis("　　　　"), 10) + struct.pack("<ii", *saved)
    c = b"".join(fit(sjis(n), 30) + struct.pack("<ii", a, b) for n, a, b in city)
    u = b"".join(ubinno)
    index = index_rows if index_rows is not None else [(e[:7], n) for e, n in entries]
    x = b"".join(fit(code.encode(), 10) + struct.pack("<i", n) for code, n in index)
    return [f, c, u, x]


SMALL = [(r[6], r[7], r[8], r[2]) for r in ROWS]


def office_set(offices):
    """jigyosyo.dat and jigyoind.dat for (prefecture, city, town, street, name, code) rows."""
    records = b"".join(fit(sjis(p), 10) + fit(sjis(c), 30) + fit(sjis(t), 80) + fit(code.encode(), 10) +
                       fit(sjis(st), 130) + fit(sjis(n), 160) for p, c, t, st, n, code in offices)
    entries = sorted((code, i + 1) for i, (p, c, t, st, n, code) in enumerate(offices))
    index = b"".join(fit(code.encode(), 10) + struct.pack("<i", n) for code, n in entries)
    return [records, index]


def lookup_seed(files, flags=0, choices=(2, 1, 0), number="100", address="中央区", absent=(), offices=None):
    if offices is not None:
        flags |= 64
    out = bytes([flags]) + struct.pack("<iii", *choices)
    for text in (number, address):
        b = text.encode("utf-8")
        out += bytes([len(b)]) + b
    chunks = files[:3] + (offices if offices is not None else [])
    for k, chunk in enumerate(chunks):
        if k in absent:
            out += struct.pack("<H", 0xFFFF)
        else:
            out += struct.pack("<H", len(chunk)) + chunk
    return out + files[3]


def lookup_seeds():
    put("lookup", "small_country", lookup_seed(data_set(SMALL, (2, 1))))
    put("lookup", "address_options_first_city", lookup_seed(data_set(SMALL, (0, -1)), 0b11111, (0, 0, 2), "０６０－", "札幌"))
    damaged = data_set(SMALL)
    damaged[0] = damaged[0][:14] + struct.pack("<i", 1000000) + damaged[0][18:]
    put("lookup", "prefecture_claims_a_million_cities", lookup_seed(damaged, 4, (0, 0, 0), "0", "町"))
    city_link = data_set(SMALL)
    city_link[1] = city_link[1][:30] + struct.pack("<ii", -5, 2147483647) + city_link[1][38:]
    put("lookup", "city_links_outside_the_file", lookup_seed(city_link, 0, (0, 0, 1), "06", "市"))
    put("lookup", "huge_saved_positions", lookup_seed(data_set(SMALL, (2147483647, -2147483648)), 1, (-1, -1, -1)))
    unsorted = data_set(SMALL, index_rows=[("9000021", 9), ("0600000", 1), ("1000001", 60), ("1000001", -1),
                                           ("1000005", 7), ("0400044", 4), ("", 0)])
    put("lookup", "index_unsorted_and_out_of_file", lookup_seed(unsorted, 0, (1, 0, 0), "1", "千代田"))
    partial = data_set(SMALL)
    partial[0] = partial[0][:-5]
    partial[2] = partial[2][:-60]
    put("lookup", "partial_records", lookup_seed(partial, 0x80, (3, 2, 1), "1000001", "丸の内"))
    same = data_set([("東京都", "千代田区", "千代田", "1000001")] * 3 + [("東京都", "港区", "芝公園", "1000001")])
    put("lookup", "one_code_four_records", lookup_seed(same, 2, (0, 1, 3), "1000001", "区　"))
    put("lookup", "missing_city_file", lookup_seed(data_set(SMALL), 0, (1, 1, 1), "0", "青森", absent=(1,)))
    offices = office_set([("東京都", "千代田区", "千代田", "１－１", "宮内庁", "1008111"),
                          ("東京都", "千代田区", "丸の内", "２丁目７－２", "日本郵便　株式会社", "1008792"),
                          ("東京都", "千代田区", "千代田", "２－２", "千代田商事　株式会社", "1000002")])
    put("lookup", "offices", lookup_seed(data_set(SMALL), 0, (1, 1, 2), "100", "千代田", offices=offices))
    put("lookup", "offices_by_street", lookup_seed(data_set(SMALL), 1, (1, 1, 1), "1008792", "内２丁目", offices=offices))


MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def workbook(sheet_data, shared=None):
    """A small workbook: its parts as a spreadsheet program names them."""
    rels = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
            '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/></Relationships>'
            % (REL, REL))
    parts = [
        ("_rels/.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                        '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
                        '</Relationships>' % REL),
        ("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="一覧" sheetId="1" r:id="rId1"/>'
                            '</sheets></workbook>' % (MAIN, REL)),
        ("xl/_rels/workbook.xml.rels", rels),
        ("xl/worksheets/sheet1.xml", sheet_xml(sheet_data)),
    ]
    if shared is not None:
        parts.append(("xl/sharedStrings.xml", sst_xml(shared)))
    return zip_of([(name, text.encode("utf-8")) for name, text in parts])


def sheet_xml(sheet_data):
    return '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (
        MAIN, sheet_data)


def sst_xml(items):
    return '<sst xmlns="%s">%s</sst>' % (MAIN, items)


SHEET = ('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
         '<row r="2"><c r="A2"><v>100001</v></c><c r="B2" t="inlineStr"><is><t>東京都_x000D_</t></is></c>'
         '<c r="D2" t="b"><v>1</v></c></row><row r="4"><c r="C4" t="e"><v>#N/A</v></c><c s="1"/>'
         '<c t="str"><f>A1</f><v>1.5</v></c></row>')
SHARED = ('<si><t>郵便番号</t></si><si><r><t>住</t></r><r><rPr><b/></rPr><t>所</t></r>'
          '<rPh sb="0" eb="1"><t>ジュウショ</t></rPh></si>')


def table_seeds():
    put("table_reader", "csv_utf8", b"\x00" + '郵便番号,住所\r\n1000001,"東京都,千代田区"\r\n"a""b",\r\n\r\n'.encode("utf-8"))
    put("table_reader", "csv_utf8_signature_no_last_end", b"\x00\xef\xbb\xbf" + "住所\n港区\n\"\"".encode("utf-8"))
    put("table_reader", "csv_cp932", b"\x00" + sjis('住所,ｶﾅ\r\n"表\r\nソ",能\r\n'))
    put("table_reader", "csv_mixed_encodings", b"\x00" + "東京\n".encode("utf-8") + sjis("大阪\n"))
    put("table_reader", "csv_open_quote", b"\x00" + b'a,"b\r\nc')
    put("table_reader", "tsv_quoted", b"\x01" + "a\t\"b\tc\"\r\n\"d\ne\"\t\r".encode("utf-8"))
    put("table_reader", "pasted_column", b"\x02" + "東京都港区六本木6-10-1\r\n大阪府大阪市北区梅田\r\n".encode("utf-8"))
    put("table_reader", "model_cells", bytes([3, 5, 1, 0, 3, 0, 4, 1, 2, 4, 5, 18, 19, 2, 1, 0, 0, 3, 2, 1, 3, 8]
                                             + [0x40, 0x09, 0x21, 0xfb, 0x54, 0x44, 0x2d, 0x18]
                                             + [1, 3, 7, 2, 0, 5, 1, 1, 4, 2, 1, 6, 1, 2, 0, 0, 2, 1, 1, 9, 27, 28]))
    put("table_reader", "xml_parts", b"\x04" + sheet_xml(SHEET).encode("utf-8") + b"\xff" + sst_xml(SHARED).encode("utf-8"))
    put("table_reader", "xml_doctype", b"\x04" + b'<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaa">]><w>&a;</w>')
    put("table_reader", "zip_workbook", b"\x05" + workbook(SHEET, SHARED))
    put("table_reader", "zip_workbook_no_strings", b"\x05" + workbook('<row><c><v>1</v></c><c t="b"><v>0</v></c></row>'))


source_seeds()
zip_seeds()
office_seeds()
lookup_seeds()
table_seeds()
