#!/usr/bin/env python3
# Writes the call-log fixtures from the file layout itself, not from the code under test.
# logfile2.log: 11-byte header, then rows of ISN int32, deleted int16 and the 403-byte record.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))

# (offset, width) by entry number; entry 13 is the uint32 internal-call flag.
ENTRIES = [(0, 7), (7, 7), (44, 30), (14, 30), (74, 9), (83, 9), (92, 9), (101, 4), (105, 200),
           (305, 13), (318, 9), (327, 30), (357, 30), (399, 4), (387, 12)]


def header(rows, deleted, record_length=403):
    return struct.pack('<iihb', rows, deleted, record_length, 0)


def record(values, internal):
    body = bytearray(403)
    for entry, value in values.items():
        offset, width = ENTRIES[entry]
        data = value.encode()
        assert len(data) < width
        body[offset:offset + len(data)] = data
    body[399:403] = struct.pack('<I', internal)
    return bytes(body)


def row(isn, body, deleted=0):
    return struct.pack('<ih', isn, deleted) + body


def put(name, data):
    with open(os.path.join(here, name), 'wb') as f:
        f.write(data)


anna = {0: '1', 1: 'U01', 2: '777123', 3: 'Anna Berg', 4: '24.12.99', 5: '10:00:00', 6: '10:01:05', 7: '3',
        8: 'Rückruf wegen des Angebots', 9: 'REC00001.WAV', 10: '00:01:05', 11: '89', 12: '49', 14: '0,36 EUR'}
gate = {0: '2', 1: 'U01', 2: '12', 3: 'Pförtner', 4: '25.12.99', 5: '23:59:30', 6: '00:00:10', 7: '0',
        9: 'undef.wav', 10: '00:00:40'}
gate_edited = {**gate, 8: 'Tür offen lassen'}

put('logfile2-empty.log', header(0, 0))
put('logfile2-one-call.log', header(1, 0) + row(1, record(anna, 0)))
put('logfile2-two-calls.log', header(2, 0) + row(1, record(anna, 0)) + row(2, record(gate, 1)))
put('logfile2-second-comment-edited.log',
    header(2, 0) + row(1, record(anna, 0)) + row(2, record(gate_edited, 1)))
# What an import makes of two lines: the call log takes no texts.
put('logfile2-two-empty-rows.log', header(2, 0) + row(1, bytes(403)) + row(2, bytes(403)))

# Export table of the call-log window: Name, CountryCode, AreaCode, Number, Flags, Date, TimeFrom,
# TimeTo, Duration, Remarks, WaveFile, Charge.
put('logfile2-two-calls.csv',
    'Anna Berg ; 49 ; 89 ; 777123 ; 0 ; 24.12.99 ; 10:00:00 ; 10:01:05 ; 00:01:05 ; '
    'Rückruf wegen des Angebots ; REC00001.WAV ; 0,36 EUR ; \r\n'
    'Pförtner ;  ;  ; 12 ; 1 ; 25.12.99 ; 23:59:30 ; 00:00:10 ; 00:00:40 ;  ; undef.wav ;  ; \r\n'.encode())

# Damaged and foreign files.
two = row(1, record(anna, 0)) + row(2, record(gate, 1))
put('logfile2-truncated-last-record.log', header(2, 0) + two[:-100])
# Shorter than its header says, and the second record does not hold its own number.
put('logfile2-record-out-of-place.log', header(3, 0) + row(1, record(anna, 0)) + row(7, record(gate, 1)))
put('logfile2-other-record-length.log', header(1, 0, record_length=122) + row(1, bytes(122)))
