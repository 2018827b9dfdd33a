#!/usr/bin/env python3
"""Writes the dialling-code tables Country.db and Area.db.

Source: the metadata of Debian's python3-phonenumbers package (the Python port
of libphonenumber): every country calling code, and the area codes of the home
country (Germany, 49) without the long-distance prefix: the geographic ones
of its geocoding data and the mobile network prefixes of its carrier data.
A mobile number is dialled like any trunk call (0171 ...), and without its
prefix in the table the parse would lose the prefix.

Each table is a sequence of 9-byte records, sorted by code: the code's digits,
blanks up to byte 8, and a line end. No code begins another code of the same
table; where the source lists longer prefixes under a shorter area code, the
shorter one stands for them all.

    python3 make_tables.py [output folder]
"""

import sys
from pathlib import Path

import phonenumbers
from phonenumbers.carrierdata import CARRIER_DATA
from phonenumbers.geodata import GEOCODE_DATA

HOME_COUNTRY = "49"
RECORD = 9


def prefix_free(codes):
    kept = []
    for code in sorted(set(codes), key=lambda c: (len(c), c)):
        if not any(code.startswith(k) for k in kept):
            kept.append(code)
    return sorted(kept)


def write_table(path, codes):
    with open(path, "wb") as f:
        for code in codes:
            if not code.isdigit() or len(code) > RECORD - 1:
                raise ValueError(f"code {code!r} does not fit a record")
            f.write(code.ljust(RECORD - 1).encode("ascii") + b"\n")


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    countries = prefix_free(str(c) for c in phonenumbers.COUNTRY_CODE_TO_REGION_CODE)
    home = [key[len(HOME_COUNTRY):] for data in (GEOCODE_DATA, CARRIER_DATA)
            for key in data if key.startswith(HOME_COUNTRY)]
    areas = prefix_free(home)
    write_table(out / "Country.db", countries)
    write_table(out / "Area.db", areas)
    print(f"Country.db: {len(countries)} codes, Area.db: {len(areas)} codes")


if __name__ == "__main__":
    main()
