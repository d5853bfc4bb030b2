#!/usr/bin/env python3
"""Generates the design parameter tables (editor/fonts/DesignTables.cpp).

Input: the text of the parameter group descriptions, one heading line per group
("General (no group key): 19 slots; fixed values: ...", "Group 'symb': 12 slots.", ...) followed by
its Markdown table of rows (Key, Label, Slot, Unit, Range, Factory, Page layout).
Usage: make_design_tables.py INPUT OUTPUT
"""

import re
import struct
import sys

# Groups without a key of their own in the text, and the key each gets in the design block.
GROUP_KEYS = {"General": 0, "Drawing anchors": "ancr", "Rails": "rail"}
# Rows listed without a key: (group, slot) -> the key taken for them.
MISSING_KEYS = {("symb", 7): "cesp"}
# The equation groups come first; the drawing groups' slots are counted from 0 again.
EQUATION_GROUP_COUNT = 18
UNITS = {"-": 0, "%": 1, "pt": 2, "em": 3, "mu": 4, "\u00b0": 5}
LAYOUT = {"": 0, "new column": 1, "gap": 2}

# The constructs the design dialogs' pictures show (make_design_icons draws each by its name): a
# group's rows show the construct named after the group unless listed here. A shared construct is
# the secondary picture of its rows; a row that stands alone has a construct of its own and no
# secondary picture.
CONSTRUCT_ROWS = {
    ("", "lsp0 lsp1 lgp0 lgp1"): "rows",
    ("", "als0 als1 alg0 alg1"): "annotation rows",
    ("symb", "osp0 osp1 rsp0 rsp1 asp0 asp1"): "operators",
    ("symb", "psp0 psp1 elsp"): "punctuation",
    ("symb", "fnsp cesp unsp"): "names",
    ("brck", "prmx prwd prhi prcp prmt pret"): "parentheses",
    ("brck", "bkmx bkwd bkmt bket bkds"): "square brackets",
    ("brck", "anwd anmt ands"): "angle brackets",
    ("brck", "bcmx bcwd bchi bccp bcmt bcet bcat"): "braces",
    ("brck", "shmx shwd shhi shmt shet"): "tortoise shells",
    ("brck", "brth brds flwd flmt flet"): "bars and floors",
    ("wide", "lnth lnds"): "wide lines",
    ("wide", "hchi hcct hcet sfhi sfct sfet tdhi tdct tdet"): "wide accents",
    ("wide", "bkhi bkmt bket bcwd bchi bccp bcmt bcet bcat shwd shhi shmt shet"): "wide brackets",
    ("wide", "arth arln arwd arit arot arcv"): "wide arrows",
    ("intg", "gkrn ogsh lgs0 ugs0 lgs1 ugs1"): "glyph integrals",
    ("intg", "lpt0 lpt1 lpr0 lpr1"): "contour integrals",
    ("line", "circ squa wgln wgwd arl0 arw0 ait0 aot0 arc0 arl1 arw1 ait1 aot1 arc1"): "line ends",
}
STANDALONE = {("", "fsiz"), ("", "escl"), ("", "axis"), ("", "cptl"), ("", "slnt"), ("", "tabb"), ("", "als1"),
              ("", "alg1"), ("mark", "ensr")}

HEADING = re.compile(r"^(?:Group '(?P<key>[^']{4})'|(?P<name>[A-Z][A-Za-z ]*?)(?: \([^)]*\))?): (?P<slots>\d+) slots(?P<rest>.*)$")
ROW = re.compile(r"^\|\s*(?P<key>'[^']{4}'|[^|]*?)\s*\|\s*\"(?P<label>[^\"]*)\"\s*\|\s*(?P<slot>\d+)\s*\|\s*(?P<unit>[^|]+?)\s*\|"
                 r"\s*(?P<min>-?[\d.]+) to (?P<max>-?[\d.]+)\s*\|\s*(?P<factory>-?[\d.]+)\s*\|\s*(?P<layout>[^|]*?)\s*\|\s*$")
FIXED_FLOAT = re.compile(r"slot (\d+) = (-?\d+(?:\.\d+)?)(?!\d)")
FIXED_FLAG = re.compile(r"slot (\d+) holds the separate-styles flag")
FIXED_INTEGER = re.compile(r"slot (\d+) = the integer (-?\d+)")


def fail(message):
    sys.exit("make_design_tables: " + message)


def float_literal(text):
    value = float(text)
    if struct.unpack("f", struct.pack("f", value))[0] != value and "." not in text:
        fail("value %s is not exact" % text)
    literal = text if "." in text else text + ".0"
    return literal + "F"


def fourcc(key):
    return "'" + key + "'" if key else "0"


def c_name(key):
    return key if key else "general"


def parse(lines):
    groups = []
    for line in lines:
        line = line.rstrip("\n")
        heading = HEADING.match(line)
        if heading:
            key = heading.group("key")
            if key is None:
                name = heading.group("name")
                if name not in GROUP_KEYS:
                    continue
                key = GROUP_KEYS[name] or ""
            group = {"key": key, "slots": int(heading.group("slots")), "rows": [], "fixed": []}
            rest = heading.group("rest")
            for match in FIXED_FLAG.finditer(rest):
                group["fixed"].append((int(match.group(1)), 1, "0.0F"))
            for match in FIXED_INTEGER.finditer(rest):
                if int(match.group(2)) != 0:
                    fail("only the integer 0 is supported as a fixed value")
                group["fixed"].append((int(match.group(1)), 2, "0.0F"))
            for match in FIXED_FLOAT.finditer(rest):
                group["fixed"].append((int(match.group(1)), 0, float_literal(match.group(2))))
            group["fixed"].sort()
            groups.append(group)
            continue
        row = ROW.match(line)
        if row and groups:
            group = groups[-1]
            slot = int(row.group("slot"))
            key = row.group("key")
            if key.startswith("'"):
                key = key[1:-1]
            else:
                key = MISSING_KEYS.get((group["key"], slot))
                if key is None:
                    fail("row %r of group %r has no key" % (row.group("label"), group["key"]))
            unit = row.group("unit")
            if unit not in UNITS:
                fail("unknown unit %r" % unit)
            layout = row.group("layout")
            if layout not in LAYOUT:
                fail("unknown page layout %r" % layout)
            group["rows"].append({
                "key": key, "label": row.group("label"), "slot": slot, "unit": UNITS[unit],
                "min": row.group("min"), "max": row.group("max"), "factory": row.group("factory"),
                "layout": LAYOUT[layout],
            })
    return groups


def construct_of(group_key, row_key):
    for (group, keys), name in CONSTRUCT_ROWS.items():
        if group == group_key and row_key in keys.split():
            return name
    return group_key


def assign_constructs(groups):
    """The construct names, shared ones first, and each row's construct index."""
    shared = []
    standalone = []
    for group in groups:
        for row in group["rows"]:
            if (group["key"], row["key"]) in STANDALONE:
                row["construct"] = "alone " + row["key"]
                standalone.append(row["construct"])
            else:
                row["construct"] = construct_of(group["key"], row["key"])
                if row["construct"] not in shared:
                    shared.append(row["construct"])
    names = shared + standalone
    for group in groups:
        for row in group["rows"]:
            row["construct_index"] = names.index(row["construct"])
    return names, len(shared)


def write(groups, out):
    if len(groups) != 24:
        fail("expected 24 groups, found %d" % len(groups))
    # The input lists the groups in storage order: the equation groups, then the drawing groups.
    ordered = groups
    out.write("// Generated by tools/make_design_tables.py; do not edit.\n")
    out.write('#include "editor/fonts/DesignTables.h"\n\nnamespace oq {\n\nnamespace {\n\n')
    names, shared_count = assign_constructs(groups)
    row_count = sum(len(group["rows"]) for group in groups)
    picture = 0
    first_slot = 0
    entries = []
    total_rows = 0
    for index, group in enumerate(ordered):
        if index == EQUATION_GROUP_COUNT:
            first_slot = 0
        name = c_name(group["key"])
        factory = ["0.0F"] * group["slots"]
        out.write("const DesignParamRow kRows_%s[] = {\n" % name)
        for row in group["rows"]:
            factory[row["slot"]] = float_literal(row["factory"])
            index = row["construct_index"]
            secondary = "%d" % (row_count + index) if index < shared_count else "0xFFFF"
            out.write('    {%s, %d, %d, %s, %d, %s, %s, "%s", %d},\n' % (
                fourcc(row["key"]), 4 * row["slot"], picture, secondary, row["unit"], float_literal(row["min"]),
                float_literal(row["max"]), row["label"], row["layout"]))
            picture += 1
        out.write("};\n\n")
        for slot, kind, value in group["fixed"]:
            factory[slot] = value
        out.write("const float kFactory_%s[%d] = {%s};\n\n" % (name, group["slots"], ", ".join(factory)))
        fixed_table = "nullptr"
        if group["fixed"]:
            fixed_table = "kFixed_" + name
            out.write("const DesignFixedSlot %s[] = {%s};\n\n" % (
                fixed_table, ", ".join("{%d, %d, %s}" % fixed for fixed in group["fixed"])))
        entries.append("    {%s, %d, %d, kRows_%s, %d, kFactory_%s, %s, %d},\n" % (
            fourcc(group["key"]), group["slots"], first_slot, name, len(group["rows"]), name, fixed_table,
            len(group["fixed"])))
        first_slot += group["slots"]
        total_rows += len(group["rows"])
    out.write("}  // namespace\n\n")
    out.write("const char *const kDesignPictureConstructs[kDesignPictureConstructCount] = {\n")
    out.write("".join('    "%s",\n' % name for name in names))
    out.write("};\n\n")
    rows = [row["construct_index"] for group in ordered for row in group["rows"]]
    out.write("const uint8_t kDesignRowConstructs[kDesignRowCount] = {\n")
    for start in range(0, len(rows), 25):
        out.write("    " + ", ".join("%d" % index for index in rows[start:start + 25]) + ",\n")
    out.write("};\n\n")
    print("%d constructs, %d shared" % (len(names), shared_count))
    out.write("const DesignGroupTable kDesignGroupTables[kDesignGroupCount] = {\n")
    out.write("".join(entries))
    out.write("};\n\n}  // namespace oq\n")
    return total_rows


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as source:
        groups = parse(source)
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        rows = write(groups, out)
    print("%d groups, %d rows" % (len(groups), rows))


if __name__ == "__main__":
    main()
