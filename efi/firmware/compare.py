"""Checks what the comparison application (test-compare.efi) printed: our
device-path protocols beside the firmware's, against the reviewed table of
expected differences.

The table (tests/data/uboot_devpath_differences.tsv) has one row per kind of
difference, tab-separated: scope, key, name, pattern, reason.
  path       key "-": the pattern matches an instance of the firmware's path
             text that begins with '/'; the '/' is then set aside
  spelling   key TYPE/SUBTYPE (hex): the firmware's text of such a node,
             matched by the pattern, is the UEFI notation spelt otherwise
             than ours; our from-text must read it as the node's bytes
  notation   the same key: the firmware's text is not the UEFI notation
  readback   the same key: our standard text of such a node, matched by the
             pattern, does not read back to its bytes
  utility    key: the check's name; the pattern matches "ours=HEX firmware=HEX"
Patterns are Python regular expressions that must match the whole text.
A difference that no row explains is a failure.
"""
import re

SCOPES = ("path", "spelling", "notation", "readback", "utility")
FLAGS = ("standard", "shortcuts", "display-only", "display-only shortcuts")
NULL, ABSENT = object(), object()
PATH_FIELDS = 3 + 8 + 20
NODE_FIELDS = 3 + 8 + 8
KIND = re.compile(r"^0x([0-9A-Fa-f]{2})/0x([0-9A-Fa-f]{2})$")


class Row:
    def __init__(self, line_number, scope, key, name, pattern, reason):
        self.line_number, self.scope, self.key, self.name = line_number, scope, key, name
        self.pattern, self.reason, self.used = pattern, reason, 0

    def __str__(self):
        key = kind_text(self.key) if isinstance(self.key, tuple) else self.key
        return "row %d (%s %s %s)" % (self.line_number, self.scope, key, self.name)


def load_table(path):
    """The rows of the table; ValueError names the line and the fault."""
    rows = []
    with open(path, encoding="utf-8") as stream:
        for number, line in enumerate(stream, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            where = "%s:%d: " % (path, number)
            if len(fields) != 5 or not all(field.strip() for field in fields):
                raise ValueError(where + "wants 5 tab-separated fields, none empty")
            scope, key, name, pattern, reason = fields
            if scope not in SCOPES:
                raise ValueError(where + 'scope "%s" is none of %s' % (scope, ", ".join(SCOPES)))
            if scope in ("spelling", "notation", "readback"):
                match = KIND.match(key)
                if not match:
                    raise ValueError(where + 'key "%s" is not a node kind 0xTT/0xSS' % key)
                key = (int(match.group(1), 16), int(match.group(2), 16))
            elif scope == "path" and key != "-":
                raise ValueError(where + 'a path row\'s key is "-"')
            try:
                compiled = re.compile(pattern)
            except re.error as error:
                raise ValueError(where + "pattern: %s" % error)
            rows.append(Row(number, scope, key, name, compiled, reason))
    return rows


def unescape(field):
    if field == "\\N":
        return NULL
    if field == "\\X":
        return ABSENT
    out, index = [], 0
    while index < len(field):
        if field.startswith("\\\\", index):
            out.append("\\")
            index += 2
        elif field.startswith("\\u", index):
            out.append(chr(int(field[index + 2:index + 6], 16)))
            index += 6
        else:
            out.append(field[index])
            index += 1
    return "".join(out)


def split_top(text, separator):
    """Text split at separator outside parentheses."""
    pieces, depth, start = [], 0, 0
    for index, character in enumerate(text):
        if character == "(":
            depth += 1
        elif character == ")" and depth:
            depth -= 1
        elif character == separator and depth == 0:
            pieces.append(text[start:index])
            start = index + 1
    pieces.append(text[start:])
    return pieces


def instances_of(data):
    """The path's nodes as instances of (type, subtype), end nodes left out."""
    instances, current, offset = [], [], 0
    while offset + 4 <= len(data):
        kind = (data[offset], data[offset + 1])
        length = int.from_bytes(data[offset + 2:offset + 4], "little")
        if kind == (0x7F, 0xFF) or length < 4:
            break
        if kind == (0x7F, 0x01):
            instances.append(current)
            current = []
        else:
            current.append(kind)
        offset += length
    instances.append(current)
    return instances


def kind_text(kind):
    return "0x%02X/0x%02X" % kind


class Check:
    def __init__(self, rows):
        self.rows = rows
        self.failures, self.notes = [], []
        self.paths, self.nodes = [], 0
        self.node_texts = self.differences = 0  # of nodes alone, one per flag pair
        self.utility_checks = self.utility_differences = 0
        self.bad_calls = None
        self.protocols = None
        self.readback_exceptions = set()  # path indexes

    def fail(self, message):
        if message not in self.failures:
            self.failures.append(message)

    def row_for(self, scopes, key, text):
        for row in self.rows:
            if row.scope in scopes and row.key == key and row.pattern.fullmatch(text):
                row.used += 1
                return row
        return None

    # ---- one node alone

    def node(self, fields):
        path, number = int(fields[0]), int(fields[1])
        data = bytes.fromhex(fields[2])
        kind = (data[0], data[1])
        theirs = [unescape(field) for field in fields[3:7]]
        ours = [unescape(field) for field in fields[7:11]]
        their_back, our_back = fields[11:15], fields[15:19]
        where = "path %d node %d (%s)" % (path, number, kind_text(kind))
        self.nodes += 1
        for flags in range(4):
            text = ours[flags]
            if text is NULL:
                self.fail("%s: our %s text is null" % (where, FLAGS[flags]))
                continue
            if flags < 2 and our_back[flags] != "=":
                if self.row_for(("readback",), kind, text):
                    self.readback_exceptions.add(path)
                else:
                    self.fail('%s: our %s text "%s" reads back as %s' % (
                        where, FLAGS[flags], text, our_back[flags]))
            self.node_texts += 1
            if self.compare_texts(where, kind, flags, theirs[flags], text, their_back[flags]) is not True:
                self.differences += 1

    def compare_texts(self, where, kind, flags, theirs, ours, their_back=None):
        """Returns the row that explains the difference, True when there is
        none, or None when nothing explains it (a failure)."""
        if theirs is ABSENT or theirs == ours:
            return True
        if theirs is NULL:
            self.fail("%s: the firmware's %s text is null" % (where, FLAGS[flags]))
            return None
        row = self.row_for(("spelling", "notation"), kind, theirs)
        if row is None:
            self.fail('%s: new difference: firmware "%s", ours "%s"' % (where, theirs, ours))
        elif row.scope == "spelling" and their_back is not None and their_back != "=":
            self.fail('%s: the firmware\'s "%s" is said to be the UEFI notation (%s), but our '
                      'from-text reads it as %s' % (where, theirs, row, their_back))
        return row

    # ---- a whole path

    def path(self, fields):
        index, origin = int(fields[0]), fields[1]
        data = bytes.fromhex(fields[2])
        texts = [[unescape(field) for field in fields[3 + 2 * flags:5 + 2 * flags]]
                 for flags in range(4)]
        backs = [fields[11 + 5 * flags:16 + 5 * flags] for flags in range(4)]
        instances = instances_of(data)
        self.paths.append((index, origin, instances, texts))
        where = "path %d (%s)" % (index, origin)
        for flags in range(4):
            theirs, ours = texts[flags]
            if ours is NULL:
                self.fail("%s: our %s text is null" % (where, FLAGS[flags]))
                continue
            if flags < 2 and backs[flags][0] != "=" and index not in self.readback_exceptions:
                self.fail('%s: our %s text "%s" reads back as %s'
                          % (where, FLAGS[flags], ours, backs[flags][0]))
            if theirs is ABSENT:
                continue
            if theirs is NULL:
                self.fail("%s: the firmware's %s text is null" % (where, FLAGS[flags]))
                continue
            if self.compare_path_texts(where, instances, flags, theirs, ours) and \
                    backs[flags][2] != "=":
                self.fail('%s: the firmware\'s text "%s" is the UEFI notation but our from-text '
                          'reads it as %s' % (where, theirs, backs[flags][2]))

    def compare_path_texts(self, where, instances, flags, theirs, ours):
        """Whether the firmware's text is the UEFI notation once its path rows
        are set aside: every node differs only in spelling."""
        their_instances, our_instances = split_top(theirs, ","), split_top(ours, ",")
        if theirs == "" and ours == "":
            return True
        notation = True
        if not (len(their_instances) == len(our_instances) == len(instances)):
            self.fail('%s: %s texts do not split into the path\'s %d instances: firmware "%s", '
                      'ours "%s"' % (where, FLAGS[flags], len(instances), theirs, ours))
            return False
        for kinds, their_text, our_text in zip(instances, their_instances, our_instances):
            if their_text.startswith("/"):
                row = self.row_for(("path",), "-", their_text)
                if row is None:
                    self.fail('%s: new difference: the firmware\'s instance "%s" begins with '
                              "'/'" % (where, their_text))
                    return False
                their_text = their_text[1:]
            their_nodes, our_nodes = split_top(their_text, "/"), split_top(our_text, "/")
            if not (len(their_nodes) == len(our_nodes) == len(kinds)):
                self.fail('%s: %s texts do not split into the instance\'s %d nodes: firmware '
                          '"%s", ours "%s"' % (where, FLAGS[flags], len(kinds), their_text, our_text))
                return False
            for kind, their_node, our_node in zip(kinds, their_nodes, our_nodes):
                row = self.compare_texts(where, kind, flags, their_node, our_node)
                notation = notation and (row is True or (row is not None and row.scope == "spelling"))
        return notation

    # ---- the utilities, the bad inputs, the end

    def utility(self, text):
        match = re.match(r"^(\d+) (.*?) (ours=\S* firmware=\S*)$", text)
        if not match:
            self.fail("unreadable utility line: " + text)
            return
        index, name, detail = match.groups()
        if not self.row_for(("utility",), name, detail):
            self.fail("path %s: new difference in %s: %s" % (index, name, detail))

    def run(self, marked, must_hold=()):
        """Checks the marked lines; must_hold lists node kinds that the
        firmware's own paths must hold (the devices the machine was given)."""
        lines = {}
        for tag, text in marked:
            lines.setdefault(tag, []).append(text)
        protocols = lines.get("protocols", [""])[-1].split()
        if len(protocols) != 3 or any("ours" not in word for word in protocols):
            self.fail("our three protocols were not all found: %s" % " ".join(protocols))
        self.protocols = protocols
        # Nodes first: a node whose text may not read back excuses its path's text.
        for tag in ("node", "path"):
            for text in lines.get(tag, []):
                fields = text.split("\t")
                if len(fields) != (PATH_FIELDS if tag == "path" else NODE_FIELDS):
                    self.fail("a %s line has %d fields: %s" % (tag, len(fields), text[:200]))
                else:
                    (self.path if tag == "path" else self.node)(fields)
        for text in lines.get("util", []):
            self.utility(text)
        for text in lines.get("utils", []):
            _, checks, different = (int(word) for word in text.split())
            self.utility_checks += checks
            self.utility_differences += different
        for text in lines.get("bad-input-taken", []):
            self.fail("our protocols took a bad input: " + text)
        for text in lines.get("bad-inputs", []):
            self.bad_calls, taken = (int(word) for word in text.split())
            if self.bad_calls == 0 or taken != 0:
                self.fail("bad inputs: %d of %d calls did not give null" % (taken, self.bad_calls))
        if self.bad_calls is None:
            self.fail("the bad inputs were not fed")
        done = [int(text.split()[1]) for text in lines.get("compare", []) if text.startswith("done")]
        if not done or done[-1] != len(self.paths):
            self.fail("the comparison did not finish: %d path lines, done %s"
                      % (len(self.paths), done[-1] if done else "missing"))
        held = {kind for _, origin, instances, _ in self.paths if origin == "handle"
                for nodes in instances for kind in nodes}
        for kind, what in must_hold:
            if kind not in held:
                self.fail("the firmware holds no path with a %s node (%s): is the device missing?"
                          % (what, kind_text(kind)))
        for row in self.rows:
            if not row.used:
                self.notes.append("%s explained nothing in this run" % row)
        return self


def check(marked, rows, must_hold=()):
    return Check(rows).run(marked, must_hold)
