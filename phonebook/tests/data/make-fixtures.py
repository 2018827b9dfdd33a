#!/usr/bin/env python3
# Writes the phone-book fixtures from the file layout itself, not from the code under test.
# pbook.db: 11-byte header, then rows of ISN int32, deleted int16 and the 122-byte record:
# name char[30], number char[30], country code char[30], area code char[30], internal flag int16.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def header(rows, deleted, record_length=122):
    return struct.pack('<iihb', rows, deleted, record_length, 0)


def text(value, width=30):
    data = value.encode()
    assert len(data) < width
    return data + b'\0' * (width - len(data))


def row(isn, name, country, area, number, internal, deleted=0):
    return (struct.pack('<ih', isn, deleted) + text(name) + text(number) + text(country) + text(area)
            + struct.pack('<h', internal))


def put(name, data):
    with open(os.path.join(here, name), 'wb') as f:
        f.write(data)


anna = ('Anna Berg', '49', '89', '777123', 0)
bert = ('Bert Cole', '1', '212', '5550100', 0)
gate = ('Pförtner', '', '', '12', 1)
three = row(1, *anna) + row(2, *bert) + row(3, *gate)

put('pbook-empty.db', header(0, 0))
put('pbook-three-entries.db', header(3, 0) + three)
put('pbook-second-deleted.db', header(3, 1) + row(1, *anna) + row(2, *bert, deleted=1) + row(3, *gate))
# A 35-character name keeps its first 29 characters.
long_name = 'Maximiliane Theodora von Hohenberg!'
assert len(long_name) == 35
put('pbook-name-cut-to-29.db', header(1, 0) + row(1, long_name[:29], '49', '30', '1234', 0))
put('pbook-three-entries.csv',
    'Anna Berg ; 49 ; 89 ; 777123 ; 0 ; \r\n'
    'Bert Cole ; 1 ; 212 ; 5550100 ; 0 ; \r\n'
    'Pförtner ;  ;  ; 12 ; 1 ; \r\n'.encode())

# The searches: every way a record can match the key Bert 49 89 222, in file order.
put('pbook-search.db', header(6, 1)
    + row(1, 'Carl', '49', '89', '222', 0)     # the number only
    + row(2, 'Bert', '49', '30', '999', 0)     # the name only
    + row(3, 'Bert', '49', '89', '222', 0)     # name and number
    + row(4, 'Dora', '1', '89', '222', 0)      # area code and number, another country
    + row(5, 'Bert', '44', '20', '555', 1)     # name and number of another key, internal
    + row(6, 'Gert', '49', '89', '777', 0, deleted=1))

# Damaged and foreign files.
put('pbook-truncated-last-row.db', header(3, 0) + three[:-40])
# Shorter than its header says, and the second row does not hold its own number.
put('pbook-row-out-of-place.db', header(3, 0) + row(1, *anna) + row(5, *bert))
put('pbook-other-record-length.db', header(1, 0, record_length=213) + struct.pack('<ih', 1, 0) + b'\0' * 213)
put('pbook-short-header.db', header(3, 0)[:6])

# What the window leaves behind. Carl added from the entry dialog after the three.
carl = ('Carl Diem', '49', '89', '4711', 0)
put('pbook-three-then-carl.db', header(4, 0) + three + row(4, *carl))
# Bert edited to another number: his old row deleted, the new one at the end.
bert_new = ('Bert Cole', '1', '212', '5550199', 0)
put('pbook-bert-edited.db', header(4, 1) + row(1, *anna) + row(2, *bert, deleted=1) + row(3, *gate) + row(4, *bert_new))
# A number from a call note added without asking, or after Yes.
dora = ('Dora Ernst', '49', '30', '123456', 0)
put('pbook-three-then-dora.db', header(4, 0) + three + row(4, *dora))
anna_work = ('Anna Berg', '49', '89', '999000', 0)
put('pbook-three-then-anna-work.db', header(4, 0) + three + row(4, *anna_work))
reception = ('Empfang', '49', '89', '777123', 0)
put('pbook-three-then-reception.db', header(4, 0) + three + row(4, *reception))
# Not a phone book at all.
put('pbook-garbage.db', bytes((i * 37 + 11) % 256 for i in range(700)))
# Exported from elsewhere: comma-separated, and lines ended by LF alone.
put('foreign-comma.csv', b'Name,Number\r\nAnna Berg,089 777123\r\n')
put('foreign-lf.csv', b'Anna Berg ; 49 ; 89 ; 777123 ; 0 ; \nBert Cole ; 1 ; 212 ; 5550100 ; 0 ; \n')
put('malformed-short-line.csv', b'Anna Berg ; 49 ; 89 ; 777123 ; 0 ; \r\nBert Cole ; 1 \r\n')
