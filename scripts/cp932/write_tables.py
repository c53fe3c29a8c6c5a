#!/usr/bin/env python3
"""Writes code page 932's tables from what Windows answered (the output of dump.cpp).

    write_tables.py DUMP NLS ROOT

DUMP is dump.cpp's output, NLS Wine's c_932.nls, ROOT the source tree. Writes
ROOT/platform/cp932_table.inc (the POSIX seam's decoder and encoder) and
ROOT/tests/fixtures/util/cp932.txt (the expectation both test suites compare with).
Before writing it checks that the answers are what Wine's nls data says, and that
every character Python's cp932 codec decodes decodes the same here; it prints
where Python differs. Run by generate.sh, which says why this is Windows' code page.
"""

import struct
import sys
from pathlib import Path

DEFAULT_UNIT = 0x30FB  # KATAKANA MIDDLE DOT, what the code page decodes a broken pair to
FIRST_TRAIL = 0x40  # the table's rows start at this trail byte


def fail(message):
    sys.exit(f"write_tables.py: {message}")


def read_dump(path):
    single, pair, encoded = {}, {}, {}
    for line in Path(path).read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        kind, *fields = line.split()
        values = [int(f, 16) for f in fields]
        if kind == "S":
            single[values[0]] = values[1:]
        elif kind == "P":
            pair[(values[0], values[1])] = values[2:]
        elif kind == "E":
            encoded[values[0]] = bytes(values[1:])
        else:
            fail(f"unknown line {line!r}")
    if len(single) != 256 or len(pair) != 65536 or len(encoded) != 65536:
        fail("the dump is incomplete")
    return single, pair, encoded


def check_against_nls(path, single, pair, encoded):
    """Wine converts through the nls tables by this rule: a lead byte and the byte
    after it are one character unless that byte is 0x00 or missing; a lead byte
    alone is the default unit."""
    raw = Path(path).read_bytes()
    words = struct.unpack(f"<{len(raw) // 2}H", raw)
    header = words[0]
    if words[1] != 932:
        fail(f"{path} is not code page 932")
    default_unit = words[4]
    at = header
    wide_table = words[at + words[at] + 1 : at + words[at] + 1 + 65536]
    multi_table = words[at + 1 : at + 257]
    at += 257
    if words[at]:  # a glyph table
        at += 256
    at += 1
    if words[at] == 0:
        fail("no double-byte tables in the nls file")
    at += 1
    offsets = words[at : at + 256]

    def nls_single(b):
        return default_unit if offsets[b] else multi_table[b]

    for b in range(256):
        if single[b] != [nls_single(b)]:
            fail(f"byte {b:02X}: Wine gave {single[b]}, the nls data says {nls_single(b):04X}")
    for (a, b), units in pair.items():
        if offsets[a] and b != 0:
            expected = [words[at + offsets[a] + b]]
        else:
            expected = [nls_single(a), nls_single(b)]
        if units != expected:
            fail(f"bytes {a:02X} {b:02X}: Wine gave {units}, the nls data says {expected}")
    for unit in range(65536):
        code = wide_table[unit]
        expected = bytes([code >> 8, code & 0xFF]) if code > 0xFF else bytes([code])
        if encoded[unit] != expected:
            fail(f"unit {unit:04X}: Wine gave {encoded[unit].hex()}, the nls data {expected.hex()}")


def compare_with_python(single, pair, encoded):
    def py_decode(data):
        try:
            return [ord(c) for c in data.decode("cp932")]
        except UnicodeDecodeError:
            return None

    agree = differ = undecodable = 0
    for (a, b), units in sorted(pair.items()):
        python = py_decode(bytes([a, b]))
        if python is None:
            undecodable += 1
        elif python == units:
            agree += 1
        elif len(python) == 1:
            fail(f"bytes {a:02X} {b:02X}: Python's codec gives {python}, Windows {units}")
        else:
            differ += 1
    singles = [b for b in range(256) if py_decode(bytes([b])) != single[b]]
    print(f"Python's cp932 codec: {agree} of 65536 byte pairs decode alike, {undecodable} it "
          f"refuses, {differ} otherwise; {len(singles)} single bytes otherwise "
          f"({' '.join(f'{b:02X}' for b in singles[:4])} ..)")
    encode_differ = []
    for unit, data in encoded.items():
        if 0xD800 <= unit <= 0xDFFF:
            continue
        try:
            python = chr(unit).encode("cp932")
        except UnicodeEncodeError:
            continue
        if python != data:
            encode_differ.append(f"{unit:04X}")
    print(f"Python's cp932 codec encodes {len(encode_differ)} units otherwise "
          f"(the first: {' '.join(encode_differ[:8])})")


def hex_units(units):
    return "+".join(f"{u:04X}" for u in units)


def one_unit_inputs(single, pair, leads):
    """Every input that decodes to one unit, in byte order: the single bytes that
    are no lead bytes, then every lead byte with a trail byte other than 0x00."""
    inputs = [(bytes([b]), single[b][0]) for b in range(256) if b not in leads]
    for lead in leads:
        inputs += [(bytes([lead, t]), pair[(lead, t)][0]) for t in range(1, 256)]
    return inputs


def encoding_exceptions(single, pair, leads, encoded):
    """The units whose bytes do not follow from decoding: those that several inputs
    or none decode to (but for the units that become '?')."""
    sources = {}
    for data, unit in one_unit_inputs(single, pair, leads):
        sources.setdefault(unit, []).append(data)
    listed = {}
    for unit, data in encoded.items():
        found = sources.get(unit, [])
        if len(found) == 1:
            if data != found[0]:
                fail(f"unit {unit:04X} encodes to {data.hex()}, not to what decodes to it")
        elif data != b"?":
            listed[unit] = data
    return listed


def write_fixture(path, single, pair, leads, encoded):
    listed = encoding_exceptions(single, pair, leads, encoded)
    out = [
        "# Code page 932 as Windows converts it: MultiByteToWideChar(932, 0, ...) and",
        "# WideCharToMultiByte(932, 0, ...), asked under Wine by scripts/cp932/generate.sh.",
        "# Do not edit: run the script again. Every number is hexadecimal.",
        "#",
        "# Decoding: the UTF-16 units of every input of one and of two bytes.",
        "#   XX: u0 .. u15         the single bytes XX .. XX+15, one unit each",
        "#   LL TT: e0 .. e15      the two bytes LL TT .. LL TT+15, for every lead byte LL;",
        "#                         an entry is its units joined by '+'",
        "#   A first byte without lines of its own is no lead byte: its two-byte inputs",
        "#   give the units of the two bytes on their own, one after the other.",
        "#",
        "# Encoding: the bytes of every UTF-16 unit on its own, surrogates included.",
        "#   = uuuu:bytes ...      the units that several inputs above or none decode to",
        "#                         as one unit, and the bytes each becomes",
        "#   A unit that exactly one input above decodes to (as its only unit) becomes",
        "#   that input; every other unit becomes 3F ('?').",
        "",
    ]
    for row in range(0, 256, 16):
        out.append(f"{row:02X}: " + " ".join(hex_units(single[b]) for b in range(row, row + 16)))
    for lead in leads:
        for row in range(0, 256, 16):
            entries = " ".join(hex_units(pair[(lead, t)]) for t in range(row, row + 16))
            out.append(f"{lead:02X} {row:02X}: {entries}")
    items = sorted(listed.items())
    for k in range(0, len(items), 8):
        out.append("= " + " ".join(f"{u:04X}:{data.hex().upper()}" for u, data in items[k : k + 8]))
    Path(path).write_text("\n".join(out) + "\n")


def c_rows(values, per_line, label):
    """Lines of per_line hexadecimal values, each with label(first index) as a comment."""
    lines = []
    for k in range(0, len(values), per_line):
        items = " ".join(f"0x{v:04X}," for v in values[k : k + per_line])
        lines.append(f"    {items}  // {label(k)}")
    return lines


def best_fit(single, pair, leads, encoded):
    """The units that no input decodes to but that do not become '?'. Checks that
    the rest is the decoder's inverse as platform/cp932.cpp builds it: a unit takes
    the first of the decoder's table entries in byte order that holds it (the single
    bytes, then the pairs from trail byte FIRST_TRAIL on), passing over the rows of
    the lead bytes 0xED and 0xEE (copies of characters in the rows 0xFA to 0xFC)."""
    first = {}
    for data, unit in one_unit_inputs(single, pair, leads):
        if len(data) == 1 or (data[0] not in (0xED, 0xEE) and data[1] >= FIRST_TRAIL):
            first.setdefault(unit, data)
    fits = {}
    for unit, data in encoded.items():
        if unit in first:
            if data != first[unit]:
                fail(f"unit {unit:04X} encodes to {data.hex()}, not to {first[unit].hex()}")
        elif data != b"?":
            fits[unit] = data
    return sorted(fits.items())


def write_table(path, single, pair, leads, encoded):
    rows = {lead: i + 1 for i, lead in enumerate(leads)}
    trails = 256 - FIRST_TRAIL
    for lead in leads:
        for t in range(1, FIRST_TRAIL):
            if pair[(lead, t)] != [DEFAULT_UNIT]:
                fail(f"bytes {lead:02X} {t:02X} are not U+30FB")
    out = [
        "// Code page 932 as Windows converts it (MultiByteToWideChar and",
        "// WideCharToMultiByte with code page 932 and no flags), written by",
        "// scripts/cp932/generate.sh. Do not edit: run the script again.",
        "// clang-format off",
        "",
        "// Every byte on its own. A lead byte on its own (at the end of the text or",
        "// before 0x00) is U+30FB.",
        "constexpr char16_t kSingle[256] = {",
        *c_rows([single[b][0] for b in range(256)], 8, lambda k: f"{k:02X}"),
        "};",
        "",
        "// The row of kPairs of each lead byte, counted from 1; 0 for the other bytes.",
        "constexpr uint8_t kLeadRow[256] = {",
    ]
    for k in range(0, 256, 16):
        out.append("    " + " ".join(f"{rows.get(b, 0)}," for b in range(k, k + 16)))
    out += [
        "};",
        "",
        "// A lead byte followed by a byte from 0x01 to kFirstTrail - 1: no character.",
        f"constexpr char16_t kNoCharacter = 0x{DEFAULT_UNIT:04X};",
        "",
        f"// The unit of each lead byte followed by a trail byte kFirstTrail .. 0xFF, one",
        "// row per lead byte.",
        f"constexpr unsigned kFirstTrail = 0x{FIRST_TRAIL:02X};",
        f"constexpr char16_t kPairs[{len(leads)}][{trails}] = {{",
    ]
    for lead in leads:
        units = [pair[(lead, t)][0] for t in range(FIRST_TRAIL, 256)]
        out.append("    {")
        out += c_rows(units, 8, lambda k, lead=lead: f"{lead:02X} {FIRST_TRAIL + k:02X}")
        out.append("    },")
    fits = best_fit(single, pair, leads, encoded)
    out += [
        "};",
        "",
        "// The units that no bytes decode to but that Windows writes as the bytes of a",
        "// like character (\"best fit\"), in the order of the units, with their bytes:",
        "// one byte below 0x100, else the lead byte times 0x100 plus the trail byte.",
        f"constexpr EncodedUnit kBestFit[{len(fits)}] = {{",
    ]
    for k in range(0, len(fits), 5):
        items = " ".join(
            f"{{0x{u:04X}, 0x{int.from_bytes(data, 'big'):04X}}}," for u, data in fits[k : k + 5]
        )
        out.append(f"    {items}")
    out += ["};", "// clang-format on"]
    Path(path).write_text("\n".join(out) + "\n")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    dump, nls, root = sys.argv[1:]
    single, pair, encoded = read_dump(dump)
    check_against_nls(nls, single, pair, encoded)
    compare_with_python(single, pair, encoded)

    leads = [a for a in range(256) if len(pair[(a, 0x40)]) == 1]
    # What the decoder takes for granted: the bytes below 0x80 are themselves, every
    # byte is one unit, a lead byte takes any byte after it but 0x00, and every
    # other first byte leaves the second byte alone.
    for b in range(256):
        if len(single[b]) != 1 or (b < 0x80 and single[b] != [b]):
            fail(f"byte {b:02X} decodes to {single[b]}")
    for (a, b), units in pair.items():
        lead_pair = a in leads and b != 0
        if (len(units) == 1) != lead_pair or (not lead_pair and units != single[a] + single[b]):
            fail(f"bytes {a:02X} {b:02X} decode to {units}")

    root = Path(root)
    write_table(root / "platform/cp932_table.inc", single, pair, leads, encoded)
    write_fixture(root / "tests/fixtures/util/cp932.txt", single, pair, leads, encoded)
    characters = sum(1 for (a, b), u in pair.items() if a in leads and len(u) == 1
                     and u != [DEFAULT_UNIT])
    written = sum(1 for data in encoded.values() if data != b"?")
    print(f"{len(leads)} lead bytes, {characters} pairs that are not U+30FB, "
          f"{written} units that do not become '?'")

if __name__ == "__main__":
    main()
