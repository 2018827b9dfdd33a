#!/usr/bin/env python3
"""Writes the fixture files of the numbers tests: dialling-code tables and phone-number save records."""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def record(code, end=b"\n"):
    """One 9-byte table record: the code's digits, blanks, and the record end."""
    body = code.encode("ascii")
    return body + b" " * (9 - len(body) - len(end)) + end


def table(codes, end=b"\n"):
    return b"".join(record(c, end) for c in codes)


def text(s):
    b = s.encode("utf-8") + b"\0"
    return struct.pack("<H", len(b)) + b


def number(name, country, area, num, internal):
    return text(name) + text(country) + text(area) + text(num) + struct.pack("<h", internal)


few_countries = ["1", "20", "33", "358", "44", "49", "7", "86", "998"]
write("country-few-codes.db", table(few_countries))
write("country-one-code.db", table(["49"]))
write("country-empty.db", b"")
write("country-size-not-multiple-of-9.db", table(few_countries) + b"5      \n"[:8])
# Records padded with blanks only: a line read runs on into the next records.
write("country-blank-padded-no-line-ends.db", table(few_countries, end=b" "))
write("area-few-german-codes.db", table(["30", "40", "69", "711", "89"]))
write("area-few-us-codes.db", table(["212", "415", "617"]))

write("number-anna-49-89-777-12.lpn", number("Anna", "49", "89", "777-12", 0))
write("number-empty.lpn", number("", "", "", "", 0))
write("number-internal-23.lpn", number("Empfang", "", "", "23", 1))
write("number-internal-minus-1.lpn", number("", "", "", "5", -1))
write("two-numbers.lpn", number("Anna", "49", "89", "777", 0) + number("Bob", "44", "171", "123", 0))

anna = number("Anna", "49", "89", "777-12", 0)
write("number-cut-in-area.lpn", anna[:len(text("Anna") + text("49")) + 3])
write("number-cut-in-internal-flag.lpn", anna[:-1])
write("number-name-length-0.lpn", struct.pack("<H", 0) + anna[len(text("Anna")):])
write("number-name-without-zero-byte.lpn", struct.pack("<H", 4) + b"Anna" + anna[len(text("Anna")):])
long_name = b"x" * 300 + b"\0"
write("number-name-length-301.lpn",
      struct.pack("<H", len(long_name)) + long_name + anna[len(text("Anna")):])
umlaut_name = b"x" * 298 + "ü".encode("utf-8") + b"\0"
write("number-name-length-301-ends-in-umlaut.lpn",
      struct.pack("<H", len(umlaut_name)) + umlaut_name + anna[len(text("Anna")):])
write("two-numbers-first-name-length-301.lpn",
      struct.pack("<H", len(long_name)) + long_name + number("", "49", "89", "777", 0)[3:]
      + number("Bob", "44", "171", "123", 0))
write("number-name-length-65535.lpn", struct.pack("<H", 65535) + b"Anna\0" + anna[7:])
# Lengths that fit, texts that are no proper text: bytes after the zero byte,
# a text without one, bytes that are no UTF-8.
write("number-garbage-texts.lpn",
      struct.pack("<H", 5) + b"\xff\xfe\0AB" + struct.pack("<H", 2) + b"\x80\x80"
      + struct.pack("<H", 1) + b"\0" + struct.pack("<H", 3) + b"12\0" + struct.pack("<h", 32767))
rng = random.Random(1996)
write("number-random-bytes.lpn", bytes(rng.randrange(256) for _ in range(64)))
