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

# Two full panels, as the panel windows and the category manager find and leave them.
# The test profile's home codes are 49 and 89: an emptied button, and every blank one saved from edit mode, gets them.
def panel(name, filled):
    return filled + [record(name, b) for b in range(len(filled) + 1, 13)]


def coded(name, first):
    return [record(name, b, '', '49', '89', '') for b in range(first, 13)]


familie12 = panel('Familie', [
    record('Familie', 1, 'Mama', '49', '89', '111222', 0, 0x0000FF00, ARIAL),
    record('Familie', 2, 'Papa', '49', '30', '333444'),
    record('Familie', 3, 'Oma', '43', '1', '9876', 0, 0x00FF0000),
])
work12 = panel('Work', [
    record('Work', 1, 'Empfang', '', '', '12', 1, 0x000000FF),
    record('Work', 2, 'Amt', '', '', '\\F123'),
])
put('fun-panels.db', header(24, 0) + rows(familie12 + work12))
# Button 3 dragged onto button 7 in run mode: 7 takes it, 3 is emptied; with Ctrl 3 stays.
moved = list(familie12)
moved[6] = record('Familie', 7, 'Oma', '43', '1', '9876', 0, 0x00FF0000)
copied = list(moved)
moved[2] = record('Familie', 3, '', '49', '89', '')
put('fun-panels-moved-3-to-7.db', header(24, 0) + rows(moved + work12))
put('fun-panels-copied-3-to-7.db', header(24, 0) + rows(copied + work12))
# Work's button 1 dragged onto Familie's button 5.
onto5 = list(familie12)
onto5[4] = record('Familie', 5, 'Empfang', '', '', '12', 1, 0x000000FF)
put('fun-panels-work-1-onto-familie-5.db', header(24, 0) + rows(onto5 + [record('Work', 1, '', '49', '89', '')] + work12[1:]))
# Edit mode, OK: button 4 filled in, the blank ones saved with the home codes.
edited = familie12[:3] + [record('Familie', 4, 'Tante', '49', '89', '555 12', 1, 0x0000FFFF)] + coded('Familie', 5)
put('fun-panels-familie-edited.db', header(24, 0) + rows(edited + work12))
put('fun-panels-familie-saved.db', header(24, 0) + rows(familie12[:3] + coded('Familie', 4) + work12))
family = [
    record('Family', 1, 'Mama', '49', '89', '111222', 0, 0x0000FF00, ARIAL),
    record('Family', 2, 'Papa', '49', '30', '333444'),
    record('Family', 3, 'Oma', '43', '1', '9876', 0, 0x00FF0000),
] + coded('Family', 4)
put('fun-panels-familie-renamed.db', header(24, 0) + rows(family + work12))
# Work had two records: saving writes the other ten behind the file's end.
put('fun-two-panels-work-completed.db', header(15, 0) + rows(two_panels + coded('Work', 3)))
# The category manager: a new category's twelve grey records; a deleted category, compacted away.
put('fun-panels-friends-added.db', header(36, 0) + rows(familie12 + work12 + panel('Friends', [])))
put('fun-panels-work-deleted.db', header(12, 0) + rows(familie12))

# A category that fills its 31-byte field without an end, as a damaged or foreign file may have it: its records
# belong to the 30 characters the field holds, and a save writes the name with its end in place.
def filled_record(button, label=''):
    return b'L' * 31 + record('', button, label)[31:]


put('fun-category-fills-its-field.db', header(3, 0) + rows(
    [filled_record(1, 'Long'), filled_record(2), record('Work', 1, 'Empfang', '', '', '12', 1, 0x000000FF)]))
put('fun-category-fills-its-field-saved.db', header(3, 0) + rows(
    [record('L' * 30, 1, 'Lang'), filled_record(2), record('Work', 1, 'Empfang', '', '', '12', 1, 0x000000FF)]))
# A button number that two records of one category hold: the first is the button, the other stays as it is.
twice = [record('Familie', 1, 'Mama', '49', '89', '111222'), record('Familie', 1, 'Oma', '43', '1', '9876'),
         record('Familie', 2, 'Papa', '49', '30', '333444')]
put('fun-button-twice.db', header(3, 0) + rows(twice))
put('fun-button-twice-saved.db', header(3, 0) + rows([record('Familie', 1, 'Mutti', '49', '89', '111222')] + twice[1:]))
