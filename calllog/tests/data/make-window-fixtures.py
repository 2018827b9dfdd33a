#!/usr/bin/env python3
"""Writes the call-log fixtures: logfile2.log files of the record database format (11-byte header, rows of ISN, deleted flag and the 403-byte body)."""
import struct

ENTRIES = {  # entry: (offset, width)
    0: (0, 7), 1: (7, 7), 2: (44, 30), 3: (14, 30), 4: (74, 9), 5: (83, 9), 6: (92, 9), 7: (101, 4),
    8: (105, 200), 9: (305, 13), 10: (318, 9), 11: (327, 30), 12: (357, 30), 13: (399, 4), 14: (387, 12),
}


def body(values, internal=0):
    b = bytearray(403)
    for entry, text in values.items():
        off, width = ENTRIES[entry]
        raw = text.encode("utf-8")[: width - 1]
        b[off : off + len(raw)] = raw
    b[399:403] = struct.pack("<I", internal)
    return bytes(b)


def call(n, name, country, area, number, date, frm, to, dur, comment="", wave="", charge="", internal=0):
    return body({0: str(n), 1: "1", 2: number, 3: name, 4: date, 5: frm, 6: to, 7: "0", 8: comment, 9: wave,
                 10: dur, 11: area, 12: country, 14: charge}, internal)


def logfile(bodies):
    out = bytearray(struct.pack("<iihb", len(bodies), 0, 403, 0))
    for isn, b in enumerate(bodies, 1):
        out += struct.pack("<IH", isn, 0) + b
    return bytes(out)


THREE = [
    call(1, "Anna Berg", "49", "89", "7771234", "24.12.26", "10:00:00", "10:01:05", "00:01:05", "Called back"),
    call(2, "Bernd Cole", "49", "30", "5550100", "24.12.26", "11:15:30", "11:20:00", "00:04:30", "", "CALL0002.WAV",
         "3 units"),
    call(3, "Desk 21", "", "", "21", "25.12.26", "09:00:00", "09:00:40", "00:00:40", "", "undef.wav", "", 1),
]


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


write("logfile2-three-calls.log", logfile(THREE))
edited = list(THREE)
edited[1] = call(2, "Bernd Cole-Meier", "49", "30", "5550100", "24.12.26", "11:15:30", "11:20:00", "00:04:30",
                 "Wants the offer by Friday", "CALL0002.WAV", "3 units")
write("logfile2-three-calls-comment-edited.log", logfile(edited))
deleted = list(THREE)
deleted[1] = call(2, "Bernd Cole", "49", "30", "5550100", "24.12.26", "11:15:30", "11:20:00", "00:04:30", "", "",
                  "3 units")
write("logfile2-three-calls-recording-deleted.log", logfile(deleted))
# Garbage: text where the header and rows should be.
write("logfile2-garbage.log", b"This is not a call log, only a note someone saved under its name.\r\n" * 8)
# Cut inside the header.
write("logfile2-cut-header.log", logfile(THREE)[:7])
# Cut inside row 3, as a crash inside an append leaves it: the complete rows are kept.
write("logfile2-torn-tail.log", logfile(THREE)[: 11 + 2 * 409 + 100])
# Damaged: row 2 does not hold its own ISN and the file is longer than its header says.
damaged = bytearray(logfile(THREE))
damaged[11 + 409 : 11 + 409 + 4] = struct.pack("<I", 77)
write("logfile2-damaged.log", bytes(damaged) + b"\0" * 50)
