#!/usr/bin/env python3
"""Checks devpath --json output against its documented schema with Python's
own JSON parser, then prints the fields asked for, one JSON value a line.

usage: check_json.py KIND [--lines] [FIELD...] < OUTPUT
KIND is show, load-option, boot-entries, boot-changes or guids; --lines reads one document
(or null, for a failed input) per line; FIELD is a path such as
entries.0.description. Exits 1 with the reason on any difference."""
import json
import re
import sys

HEX = re.compile(r"^(?:[0-9A-F]{2})*$")
NUMBER = int
TEXT = str


def nullable(kind):
    return ("nullable", kind)


GUIDS = [{"guid": TEXT, "name": TEXT, "kind": TEXT}]
NODE = {"offset": NUMBER, "type": NUMBER, "subtype": NUMBER, "length": NUMBER, "kind": TEXT,
        "text": TEXT, "bytes": HEX, "guids": GUIDS}
SHOW = {"size": NUMBER, "text": TEXT, "nodes": [NODE]}
OPTION = {
    "variable_attributes": nullable(NUMBER), "attributes": NUMBER, "active": bool,
    "force_reconnect": bool, "hidden": bool, "category": NUMBER,
    "category_name": nullable(TEXT), "description": TEXT,
    "paths": [{"offset": NUMBER, "text": TEXT, "bytes": HEX, "guids": GUIDS}],
    "optional_data": {"offset": NUMBER, "bytes": HEX,
                      "form": ("one of", "none", "binary", "ascii", "ucs2"),
                      "text": nullable(TEXT)},
}
ENTRY = {"name": TEXT, "kind": ("one of", "Boot", "Driver", "SysPrep", "PlatformRecovery"),
         "number": NUMBER, "in_order": bool, **OPTION}
BOOT = {"efivars": TEXT, "efivarfs": bool, "boot_current": nullable(NUMBER),
        "boot_next": nullable(NUMBER), "timeout": nullable(NUMBER),
        "boot_order": nullable([NUMBER]), "driver_order": nullable([NUMBER]),
        "sysprep_order": nullable([NUMBER]), "entries": [ENTRY], "problems": [TEXT]}
VALUE = {"attributes": NUMBER, "bytes": HEX, "value": nullable(("any of", NUMBER, [NUMBER]))}
CHANGES = {"efivars": TEXT, "efivarfs": bool,
           "action": ("one of", "add", "delete", "order", "next", "activate", "deactivate",
                      "timeout"),
           "dry_run": bool, "entry": nullable(TEXT),
           "changes": [{"variable": TEXT, "change": ("one of", "write", "delete"),
                        "old": nullable(VALUE), "new": nullable(VALUE)}],
           "unchanged": nullable(TEXT)}
SCHEMAS = {"show": SHOW, "load-option": OPTION, "boot-entries": BOOT, "boot-changes": CHANGES,
           "guids": [{"guid": TEXT, "name": TEXT, "kind": TEXT}]}


def check(value, schema, where):
    if isinstance(schema, tuple) and schema[0] == "nullable":
        if value is not None:
            check(value, schema[1], where)
    elif isinstance(schema, tuple) and schema[0] == "any of":
        problems = []
        for kind in schema[1:]:
            try:
                return check(value, kind, where)
            except ValueError as problem:
                problems.append(str(problem))
        raise ValueError("; ".join(problems))
    elif isinstance(schema, tuple) and schema[0] == "one of":
        if value not in schema[1:]:
            raise ValueError(f"{where}: {value!r} is none of {schema[1:]}")
    elif isinstance(schema, dict):
        if not isinstance(value, dict):
            raise ValueError(f"{where}: an object was wanted, not {value!r}")
        if list(value) != list(schema):
            raise ValueError(f"{where}: keys {list(value)}, wanted {list(schema)}")
        for key, kind in schema.items():
            check(value[key], kind, f"{where}.{key}")
    elif isinstance(schema, list):
        if not isinstance(value, list):
            raise ValueError(f"{where}: an array was wanted, not {value!r}")
        for index, item in enumerate(value):
            check(item, schema[0], f"{where}.{index}")
    elif schema is HEX:
        if not isinstance(value, str) or not HEX.match(value):
            raise ValueError(f"{where}: {value!r} is not upper-case hexadecimal bytes")
    elif schema is NUMBER:
        if isinstance(value, bool) or not isinstance(value, int) or value < 0:
            raise ValueError(f"{where}: {value!r} is not a number")
    elif not isinstance(value, schema):
        raise ValueError(f"{where}: {value!r} is not {schema.__name__}")


def field(document, path):
    for step in path.split("."):
        document = document[int(step)] if isinstance(document, list) else document[step]
    return document


def main():
    kind, args = sys.argv[1], sys.argv[2:]
    lines = "--lines" in args
    fields = [arg for arg in args if arg != "--lines"]
    raw = sys.stdin.buffer.read()
    # Nothing a terminal acts on may be written raw, inside strings or out.
    text = raw.decode("utf-8")
    bad = [c for c in text if (ord(c) < 0x20 and c not in "\n ") or 0x7F <= ord(c) <= 0x9F
           or 0x202A <= ord(c) <= 0x202E or 0x2066 <= ord(c) <= 0x2069]
    if bad:
        raise SystemExit(f"raw control characters in the output: {bad!r}")
    documents = [json.loads(line) for line in text.splitlines()] if lines else [json.loads(text)]
    for number, document in enumerate(documents, 1):
        if document is None and lines:
            continue
        try:
            check(document, SCHEMAS[kind], kind)
        except ValueError as problem:
            raise SystemExit(f"document {number}: {problem}")
    for path in fields:
        for document in documents:
            print(json.dumps(None if document is None else field(document, path)))


main()
