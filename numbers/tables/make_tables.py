#!/usr/bin/env python3
"""Writes the dialling-code tables Country.db and Area.db.

Source: the metadata of Debian's python3-phonenumbers package (the Python port
of libphonenumber): every country calling code, and the area codes of the home
country (Germany, 49) without the long-distance prefix: the geographic ones
of its geocoding data, the mobile network prefixes of its carrier data, and
the three-digit prefixes of the non-geographic ranges (toll-free, shared-cost,
premium, personal, service and pager numbers) that its number patterns allow.
A mobile or service number is dialled like any trunk call (0171 ..., 0800 ...),
and without its prefix in the table the parse would lose the prefix.

Each table is a sequence of 9-byte records, sorted by code: the code's digits,
blanks up to byte 8, and a line end. No code begins another code of the same
table; where the source lists longer prefixes under a shorter area code, the
shorter one stands for them all.

    python3 make_tables.py [output folder]
"""

import sys
from pathlib import Path

try:
    import re._parser as sre_parse
except ImportError:  # before Python 3.11
    import sre_parse

import phonenumbers
from phonenumbers import PhoneMetadata
from phonenumbers.carrierdata import CARRIER_DATA
from phonenumbers.geodata import GEOCODE_DATA

HOME_COUNTRY = "49"
HOME_REGION = "DE"
RECORD = 9
SERVICE_PREFIX = 3  # digits of a non-geographic range's code: 800, 180, 900, ...
SERVICE_TYPES = ("toll_free", "shared_cost", "premium_rate", "personal_number", "uan", "pager")


def starts(items, depth):
    """The digit strings of up to depth digits that a parsed pattern can begin with."""
    results = {""}
    for op, arg in items:
        grown = set()
        for head in results:
            if len(head) >= depth:
                grown.add(head)
                continue
            for tail in first_digits(op, arg, depth - len(head)):
                grown.add(head + tail)
        results = grown
    return results


def first_digits(op, arg, depth):
    name = str(op)
    if name == "LITERAL":
        return {chr(arg)}
    if name == "IN":
        digits = set()
        for kind, value in arg:
            if str(kind) == "LITERAL":
                digits.add(chr(value))
            elif str(kind) == "RANGE":
                digits.update(chr(c) for c in range(value[0], value[1] + 1))
            elif str(kind) == "CATEGORY" and str(value) == "CATEGORY_DIGIT":
                digits.update("0123456789")
        return digits
    if name == "BRANCH":
        return set().union(*(starts(branch, depth) for branch in arg[1]))
    if name == "SUBPATTERN":
        return starts(arg[-1], depth)
    if name in ("MAX_REPEAT", "MIN_REPEAT"):
        low, high, body = arg
        out = {""} if low == 0 else set()
        pattern = list(body)
        for n in range(max(low, 1), min(high, depth) + 1):
            out |= starts(pattern * n, depth)
        return out
    raise ValueError(f"pattern element {name} is not handled")


def service_prefixes():
    metadata = PhoneMetadata.metadata_for_region(HOME_REGION)
    prefixes = set()
    for kind in SERVICE_TYPES:
        desc = getattr(metadata, kind)
        if desc and desc.national_number_pattern:
            parsed = sre_parse.parse(desc.national_number_pattern)
            prefixes |= {p for p in starts(list(parsed), SERVICE_PREFIX) if len(p) == SERVICE_PREFIX}
    return prefixes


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
    # A service prefix never shadows a code of the other sources.
    services = [p for p in service_prefixes() if not any(c.startswith(p) or p.startswith(c) for c in home)]
    areas = prefix_free(home + services)
    write_table(out / "Country.db", countries)
    write_table(out / "Area.db", areas)
    print(f"Country.db: {len(countries)} codes, Area.db: {len(areas)} codes")


if __name__ == "__main__":
    main()
