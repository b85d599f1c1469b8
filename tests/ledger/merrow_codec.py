#!/usr/bin/python3
"""An independent reader and writer of the meter-reading exchange file "MERROW.DAT", in the
hand-held terminal's layout and the meter-reading app's layout, written from the layout
tables alone. The tests use it for golden bytes and to play the terminal or the app.

    merrow_codec.py golden terminal|app OUT     the one-building file of the golden test
    merrow_codec.py answer terminal|app IN OUT  reads IN as the rounds would and writes OUT
    merrow_codec.py string N OUT                one archive string of N bytes
"""
import json
import struct
import sys


class Writer:
    def __init__(self):
        self.out = bytearray()

    def byte(self, v):
        self.out += struct.pack('<B', v)

    def word(self, v):
        self.out += struct.pack('<H', v)

    def short(self, v):
        self.out += struct.pack('<h', v)

    def dword(self, v):
        self.out += struct.pack('<I', v)

    def int32(self, v):
        self.out += struct.pack('<i', v)

    def double(self, v):
        self.out += struct.pack('<d', v)

    def text(self, s):
        data = s.encode('cp932') if isinstance(s, str) else bytes(s)
        n = len(data)
        if n < 255:
            self.byte(n)
        elif n < 0xFFFE:
            self.byte(0xFF)
            self.word(n)
        else:
            self.byte(0xFF)
            self.word(0xFFFF)
            self.dword(n)
        self.out += data

    def date(self, d):
        self.byte(1)
        for v in d:
            self.short(v)


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise ValueError('cut short')
        value = struct.unpack_from(fmt, self.data, self.pos)[0]
        self.pos += size
        return value

    def byte(self):
        return self.take('<B')

    def word(self):
        return self.take('<H')

    def short(self):
        return self.take('<h')

    def dword(self):
        return self.take('<I')

    def int32(self):
        return self.take('<i')

    def double(self):
        return self.take('<d')

    def text(self):
        n = self.byte()
        if n == 0xFF:
            n = self.word()
            if n == 0xFFFF:
                n = self.dword()
        if self.pos + n > len(self.data):
            raise ValueError('cut short')
        s = self.data[self.pos:self.pos + n]
        self.pos += n
        return s.decode('cp932')

    def date(self):
        self.byte()
        return [self.short(), self.short(), self.short()]


# ---- the hand-held terminal's layout ------------------------------------------------------

def write_item(w, it):
    w.byte(1)
    w.text(it['name'])
    w.int32(it['amount'])
    w.byte(it.get('kind', 0))
    w.int32(it.get('tax', 0))
    w.byte(it.get('nature', 0))
    w.byte(it.get('feemode', 0))
    w.double(it.get('ratio', 0.0))
    w.int32(it.get('fixed', 0))
    w.text(it.get('memo', ''))


def read_item(r):
    it = {'version': r.byte(), 'name': r.text(), 'amount': r.int32(), 'kind': r.byte(),
          'tax': r.int32(), 'nature': r.byte(), 'feemode': r.byte(), 'ratio': r.double(),
          'fixed': r.int32(), 'memo': r.text()}
    return it


def write_terminal(buildings):
    w = Writer()
    w.dword(len(buildings))
    for b in buildings:
        w.byte(1)
        w.dword(b['id'])
        w.text(b['name'])
        w.date(b['month'])
        w.dword(len(b['custs']))
        for c in b['custs']:
            w.byte(1)
            w.byte(c.get('flags', 0))
            w.dword(c['id'])
            w.text(c['room'])
            w.text(c['name'])
            w.word(c['bore'])
            w.double(c['new'])
            w.double(c['last'])
            w.date(c['date'])
            w.int32(c['water'])
            w.int32(c['sewer'])
            w.text(c['water_formula'])
            w.text(c['sewer_formula'])
            w.double(c['usage'])
            w.dword(len(c['items']))
            for it in c['items']:
                write_item(w, it)
    return bytes(w.out)


def read_terminal(data):
    r = Reader(data)
    buildings = []
    for _ in range(r.dword()):
        b = {'version': r.byte(), 'id': r.dword(), 'name': r.text(), 'month': r.date(),
             'custs': []}
        for _ in range(r.dword()):
            c = {'version': r.byte(), 'flags': r.byte(), 'id': r.dword(), 'room': r.text(),
                 'name': r.text(), 'bore': r.word(), 'new': r.double(), 'last': r.double(),
                 'date': r.date(), 'water': r.int32(), 'sewer': r.int32(),
                 'water_formula': r.text(), 'sewer_formula': r.text(), 'usage': r.double()}
            c['items'] = [read_item(r) for _ in range(r.dword())]
            b['custs'].append(c)
        buildings.append(b)
    if r.pos != len(data):
        raise ValueError('bytes left over')
    return buildings


# ---- the meter-reading app's layout -------------------------------------------------------

def write_app(buildings):
    w = Writer()
    w.dword(len(buildings))
    for b in buildings:
        w.byte(1)
        w.dword(b['id'])
        w.text(b['mgmt'])
        w.text(b['name'])
        w.text(b['address'])
        w.word(b['year'])
        w.word(b['month'])
        w.dword(len(b['custs']))
        for c in b['custs']:
            w.byte(1)
            w.byte(c.get('flags', 0))
            w.dword(c['id'])
            w.text(c['room'])
            w.text(c['name'])
            w.text(c['office'])
            w.text(c['meter'])
            w.word(c['bore'])
            w.short(c['cur'])
            w.short(c['prev'])
            for v in c['date'] + c['prev_date']:
                w.short(v)
            w.int32(c['water'])
            w.int32(c['sewer'])
            w.text(c['water_formula'])
            w.text(c['sewer_formula'])
            w.short(c['usage'])
            w.text(c['message'])
            w.dword(len(c['lines']))
            for name, amount in c['lines']:
                w.text(name)
                w.int32(amount)
    return bytes(w.out)


def read_app(data):
    r = Reader(data)
    buildings = []
    for _ in range(r.dword()):
        b = {'version': r.byte(), 'id': r.dword(), 'mgmt': r.text(), 'name': r.text(),
             'address': r.text(), 'year': r.word(), 'month': r.word(), 'custs': []}
        for _ in range(r.dword()):
            c = {'version': r.byte(), 'flags': r.byte(), 'id': r.dword(), 'room': r.text(),
                 'name': r.text(), 'office': r.text(), 'meter': r.text(), 'bore': r.word(),
                 'cur': r.short(), 'prev': r.short(),
                 'date': [r.short(), r.short(), r.short()],
                 'prev_date': [r.short(), r.short(), r.short()],
                 'water': r.int32(), 'sewer': r.int32(), 'water_formula': r.text(),
                 'sewer_formula': r.text(), 'usage': r.short(), 'message': r.text()}
            c['lines'] = [(r.text(), r.int32()) for _ in range(r.dword())]
            b['custs'].append(c)
        buildings.append(b)
    if r.pos != len(data):
        raise ValueError('bytes left over')
    return buildings


# ---- the golden fixture: メゾン青葉 with room 101 of 山田太郎, today 2025-06-16 ----------

WATER_FORMULA = '札幌市水道（口径２０㎜）'
SEWER_FORMULA = '札幌市下水道'


def golden_terminal():
    return [{
        'id': 0x5E000010, 'name': 'メゾン青葉', 'month': [2025, 7, 16],
        'custs': [
            {'id': 0x5E000011, 'room': '101', 'name': '山田太郎', 'bore': 20,
             'new': 1234.0, 'last': 1234.0, 'date': [0, 0, 0], 'water': 0, 'sewer': 0,
             'water_formula': WATER_FORMULA, 'sewer_formula': SEWER_FORMULA, 'usage': 23.0,
             'items': [
                 {'name': '賃貸料', 'amount': 50000, 'nature': 1, 'feemode': 1, 'ratio': 5.0},
                 {'name': '水道料', 'amount': 0, 'kind': 1, 'tax': 1, 'nature': 1},
             ]},
            {'id': 0, 'room': '', 'name': '親メーター', 'bore': 0, 'new': 500.0,
             'last': 500.0, 'date': [0, 0, 0], 'water': 0, 'sewer': 0,
             'water_formula': WATER_FORMULA, 'sewer_formula': SEWER_FORMULA, 'usage': 50.0,
             'items': []},
        ]}]


def golden_app():
    return [{
        'id': 0x5E000010, 'mgmt': '1', 'name': 'メゾン青葉',
        'address': '札幌市中央区北１条西２丁目', 'year': 2025, 'month': 7,
        'custs': [
            {'id': 0x5E000011, 'room': '101', 'name': '山田太郎', 'office': '札幌市水道局',
             'meter': 'M-0101', 'bore': 20, 'cur': 1234, 'prev': 1211,
             'date': [2025, 6, 10], 'prev_date': [2025, 5, 10], 'water': 2000, 'sewer': 1500,
             'water_formula': WATER_FORMULA, 'sewer_formula': SEWER_FORMULA, 'usage': 23,
             'message': '管理物件のご案内',
             'lines': [('賃貸料', 50000), ('水道料', 3850)]},
            {'id': 0, 'room': '', 'name': '親メーター', 'office': '', 'meter': '', 'bore': 0,
             'cur': 500, 'prev': 450, 'date': [2025, 6, 10], 'prev_date': [0, 0, 0],
             'water': 9000, 'sewer': 0, 'water_formula': WATER_FORMULA,
             'sewer_formula': SEWER_FORMULA, 'usage': 50, 'message': '', 'lines': []},
        ]}]


# ---- the rounds: what the terminal or the app writes back ---------------------------------

def answer_terminal(buildings):
    for b in buildings:
        for c in b['custs']:
            c['last'] = c['new']
            c['new'] = c['new'] + 17
            c['date'] = [2025, 6, 20]
            if c['id'] != 0:
                c['flags'] = 1
                c['water'] = 2100
                c['sewer'] = 1600
            else:
                c['flags'] = 2
                c['usage'] = 60.0
    return buildings


def answer_app(buildings):
    for b in buildings:
        for c in b['custs']:
            c['flags'] = 1
            c['prev'] = c['cur']
            c['cur'] = c['cur'] + 17
            c['prev_date'] = c['date']
            c['date'] = [2025, 6, 20]
            if c['id'] != 0:
                c['water'] = 2100
                c['sewer'] = 1600
    return buildings


def main(argv):
    if argv[1] == 'golden':
        data = write_terminal(golden_terminal()) if argv[2] == 'terminal' else write_app(golden_app())
        open(argv[3], 'wb').write(data)
    elif argv[1] == 'answer':
        data = open(argv[3], 'rb').read()
        if argv[2] == 'terminal':
            out = write_terminal(answer_terminal(read_terminal(data)))
        else:
            out = write_app(answer_app(read_app(data)))
        open(argv[4], 'wb').write(out)
    elif argv[1] == 'string':
        w = Writer()
        w.text(b'x' * int(argv[2]))
        open(argv[3], 'wb').write(bytes(w.out))
    elif argv[1] == 'dump':
        data = open(argv[3], 'rb').read()
        print(json.dumps(read_terminal(data) if argv[2] == 'terminal' else read_app(data),
                         ensure_ascii=False, indent=1))
    else:
        raise SystemExit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
