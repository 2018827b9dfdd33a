#!/usr/bin/env python3
# Writes the fixture files of the database tests from the file layout itself, not from the kernel.
# Test record (16 bytes): number char[6] at 0 (entry 1), name char[8] at 6 (entry 0), flag int16 at 14 (entry 2).
import os
import random
import struct

here = os.path.dirname(os.path.abspath(__file__))


def header(rows, deleted, record_length=16, user_header_length=0):
    return struct.pack('<iihb', rows, deleted, record_length, user_header_length)


def text(value, width):
    data = value.encode()
    return data + b'\0' * (width - len(data))


def row(isn, name, number, flag, deleted=0):
    return struct.pack('<ih', isn, deleted) + text(number, 6) + text(name, 8) + struct.pack('<h', flag)


def put(name, data):
    with open(os.path.join(here, name), 'wb') as f:
        f.write(data)


anna, bert, cleo = ('Anna', '111', 0), ('Bert', '222', 1), ('Cleo', '333', 0)
three = row(1, *anna) + row(2, *bert) + row(3, *cleo)

put('empty.db', header(0, 0))
put('three-rows.db', header(3, 0) + three)
put('three-rows-second-deleted.db', header(3, 1) + row(1, *anna) + row(2, *bert, deleted=1) + row(3, *cleo))
put('three-rows-all-deleted.db',
    header(3, 3) + row(1, *anna, deleted=1) + row(2, *bert, deleted=1) + row(3, *cleo, deleted=1))
put('three-rows-last-deleted.db', header(3, 1) + row(1, *anna) + row(2, *bert) + row(3, *cleo, deleted=1))
put('three-rows-second-overwritten.db', header(3, 0) + row(1, *anna) + row(2, 'Bea', '999', 1) + row(3, *cleo))
put('two-rows-consolidated.db', header(2, 0) + row(1, *anna) + row(2, *cleo))
put('two-rows-imported.db', header(2, 0) + row(1, 'Dora', '444', 0) + row(2, 'Emil', '555', 1))
put('one-row-imported.db', header(1, 0) + row(1, 'Dora', '444', 0))

# Damaged and foreign files.
put('short-header.db', header(3, 0)[:7])
put('truncated-last-record.db', header(3, 0) + three[:-5])
put('short-last-row-header.db', header(3, 0) + three[:44 + 3])
put('row-count-beyond-file.db', header(5, 0) + three)
put('row-beyond-row-count.db', header(2, 0) + three)
# Torn at the tail as above, and a row that does not hold its own ISN: no torn append leaves that.
put('row-out-of-place.db', header(3, 0) + row(1, *anna) + row(5, *bert) + row(3, *cleo)[:-5])
# A row behind the count, and a deleted flag that is neither 0 nor 1.
put('bad-deleted-flag.db', header(2, 0) + row(1, *anna) + row(2, *bert, deleted=7) + row(3, *cleo))
put('other-record-length.db', header(1, 0, record_length=20) + struct.pack('<ih', 1, 0) + b'x' * 20)
put('negative-user-header-length.db', header(0, 0, user_header_length=-3))
rng = random.Random(4102)
put('random-bytes.db', bytes(rng.randrange(256) for _ in range(300)))

# A user header of 4 bytes in front of the rows.
put('user-header.db', header(1, 0, user_header_length=4) + b'UHDR' + row(1, *anna))

# CSV files, columns Name, Number, Flag.
put('three-rows.csv', b'Anna ; 111 ; 0 ; \r\nBert ; 222 ; 1 ; \r\nCleo ; 333 ; 0 ; \r\n')
put('three-rows-comma.csv', b'Anna , 111 , 0 , \r\nBert , 222 , 1 , \r\nCleo , 333 , 0 , \r\n')
put('separator-in-value.csv', b'"A;B" ; 1 ; 0 ; \r\n"""Q""x" ; 7 ; 0 ; \r\n')
put('two-rows.csv', b'Dora ; 444 ; 0 ; \r\nEmil ; 555 ; 1 ; \r\n')
put('wrong-header.csv', b'Name,Number,Flag\r\nDora ; 444 ; 0 ; \r\n')
put('cut-last-line.csv', b'Dora ; 444 ; 0 ; \r\nEmil ; 555 ; 1 ; ')
put('cut-first-line.csv', b'Dora ; 444 ; 0 ; ')
put('empty.csv', b'')
put('lf-only.csv', b'Dora ; 444 ; 0 ; \nEmil ; 555 ; 1 ; \n')
put('cr-without-lf.csv', b'Dora ; 444 ; 0 ; \rEmil ; 555 ; 1 ; \r\n')
put('too-few-values-second-line.csv', b'Dora ; 444 ; 0 ; \r\nEmil ; 555\r\n')
put('empty-middle-line.csv', b'Dora ; 444 ; 0 ; \r\n\r\nEmil ; 555 ; 1 ; \r\n')
put('unquoted-old-style.csv', b'"Bo" X ; 444 ; 0 ; \r\n')
