#!/usr/bin/env python3
# Writes the quick-dial fixtures from the file layout itself, not from the code under test.
# fun.db: 11-byte header, then rows of ISN int32, deleted int16 and the 213-byte record:
# category char[31], button int16, text, country code, area code, number char[31] each,
# internal flag int16, colour uint32, Win16 LOGFONT (50 bytes).
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
GREY = 0xC0C0C0


def header(rows, deleted, record_length=213):
    return struct.pack('<iihb', rows, deleted, record_length, 0)


def text(value, width=31):
    data = value.encode()
    assert len(data) < width
    return data + b'\0' * (width - len(data))


def logfont(height=0, weight=0, italic=0, pitch=0, face=''):
    return struct.pack('<hhhhhBBBBBBBB', height, 0, 0, 0, weight, italic, 0, 0, 0, 0, 0, 0, pitch) + text(face, 32)


NO_FONT = bytes(50)
ARIAL = logfont(-13, 700, 0, 0x22, 'Arial')


def record(category, button, label='', country='', area='', number='', internal=0, colour=GREY, font=NO_FONT):
    return (text(category) + struct.pack('<h', button) + text(label) + text(country) + text(area) + text(number)
            + struct.pack('<hI', internal, colour) + font)


def rows(records, deleted=()):
    return b''.join(struct.pack('<ih', isn, 1 if isn in deleted else 0) + r
                    for isn, r in enumerate(records, start=1))


def put(name, data):
    with open(os.path.join(here, name), 'wb') as f:
        f.write(data)


familie = [
    record('Familie', 1, 'Mama', '49', '89', '111222', 0, 0x0000FF00, ARIAL),
    record('Familie', 2, 'Papa', '49', '30', '333444'),
    record('Familie', 3),
]
work = [
    record('Work', 1, 'Empfang', '', '', '12', 1, 0x000000FF),
    record('Work', 2, 'Amt', '', '', '\\F123'),
]
two_panels = familie + work

put('fun-empty.db', header(0, 0))
put('fun-two-panels.db', header(5, 0) + rows(two_panels))
put('fun-second-button-overwritten.db', header(5, 0) + rows(
    [familie[0], record('Familie', 2, 'Oma', '43', '1', '9876', 0, 0x00FF0000)] + familie[2:] + work))
put('fun-second-button-deleted.db', header(5, 1) + rows(two_panels, deleted=(2,)))
put('fun-work-renamed-two-buttons.db', header(5, 0) + rows(
    familie + [record('Büro', 1, 'Empfang', '', '', '12', 1, 0x000000FF), record('Büro', 2, 'Amt', '', '', '\\F123')]))
put('fun-full-panel.db', header(12, 0) + rows([record('Büro', b) for b in range(1, 13)]))
put('fun-full-panel-renamed.db', header(12, 0) + rows([record('Office', b) for b in range(1, 13)]))
# A category whose records are not together is listed once per group.
put('fun-split-category.db', header(4, 0) + rows(
    [record('A', 1), record('B', 1), record('B', 2), record('A', 2)]))
put('fun-split-category-deleted-first.db', header(4, 1) + rows(
    [record('A', 1), record('B', 1), record('B', 2), record('A', 2)], deleted=(1,)))

# CSV with every entry as a column: button number, colour and font come back as nothing.
put('fun-two-panels.csv', (
    'Familie ; 1 ; Mama ; 49 ; 89 ; 111222 ; 0 ; 65280 ; Font ; \r\n'
    'Familie ; 2 ; Papa ; 49 ; 30 ; 333444 ; 0 ; 12632256 ; Font ; \r\n'
    'Familie ; 3 ;  ;  ;  ;  ; 0 ; 12632256 ; Font ; \r\n'
    'Work ; 1 ; Empfang ;  ;  ; 12 ; 1 ; 255 ; Font ; \r\n'
    'Work ; 2 ; Amt ;  ;  ; \\F123 ; 0 ; 12632256 ; Font ; \r\n').encode())
put('fun-two-panels-imported.db', header(5, 0) + rows([
    record('Familie', 0, 'Mama', '49', '89', '111222', 0, 0),
    record('Familie', 0, 'Papa', '49', '30', '333444', 0, 0),
    record('Familie', 0, colour=0),
    record('Work', 0, 'Empfang', '', '', '12', 1, 0),
    record('Work', 0, 'Amt', '', '', '\\F123', 0, 0),
]))

# Damaged and foreign files.
put('fun-truncated-last-row.db', header(5, 0) + rows(two_panels)[:-30])
# Shorter than its header says, and the second row does not hold its own number.
put('fun-row-out-of-place.db', header(5, 0) + rows(two_panels[:1]) + struct.pack('<ih', 9, 0) + two_panels[1])
put('fun-other-record-length.db', header(1, 0, record_length=122) + struct.pack('<ih', 1, 0) + bytes(122))
put('fun-short-header.db', header(5, 0)[:9])
