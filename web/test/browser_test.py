#!/usr/bin/env python3
"""The page in headless Chromium, from file://, against the devpath tool:
real paths give the tool's text and hex byte for byte in every text form, a
malformed text is refused on its node and parameter, a hostile load option
description is shown escaped and never as markup, a 1 MB hex input converts
(its time is logged), a link's fragment is converted on load, the controls
are labelled and reachable by keyboard, the page fits a phone's width, and
nothing is fetched. Exits 77 (Skipped) without the page or Chromium.

    browser_test.py PAGE.html DEVPATH [--screenshot FILE.png]
"""
import base64
import json
import pathlib
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from browser import Browser, find_chromium  # noqa: E402

BOOT_PATH = ("PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/HD(1,GPT,0D8F5B2A-3C4E-4F6A-8B9C-"
             "1D2E3F405162,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI")

# Paths as firmware holds them in boot entries and consoles.
REAL_PATHS = [
    BOOT_PATH,
    "PciRoot(0x0)/Pci(0x1B,0x4)/Pci(0x0,0x0)/NVMe(0x1,00-25-38-5B-71-B0-2E-1F)/"
    "HD(1,GPT,3D5E7A41-9C2B-4F8E-A1D6-0B7C8E9F1A2B,0x800,0x100000)/\\EFI\\ubuntu\\shimx64.efi",
    "PciRoot(0x0)/Pci(0x2,0x0)/Sata(0x0,0xFFFF,0x0)/HD(2,MBR,0x1A2B3C4D,0x100800,0x3A38000)",
    "PciRoot(0x0)/Pci(0x3,0x0)/MAC(525400123456,0x1)/IPv4(0.0.0.0,TCP,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)",
    "PciRoot(0x0)/Pci(0x3,0x0)/MAC(525400123456,0x1)/IPv4(192.168.0.2,TCP,DHCP,192.168.0.1)/"
    "Uri(http://boot.example/efi/grubx64.efi)",
    "PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21ABCDEF,0x1)/"
    "IPv6(::,TCP,Static,::,0,::)",
    "Fv(7CB8BDC9-F8EB-4F34-AAEA-3EE4AF6516A1)/FvFile(462CAA21-7614-4503-836E-8AB6F4662331)",
    "PciRoot(0x0)/Pci(0x14,0x0)/USB(0x3,0x0)/USB(0x1,0x0)/CDROM(0x1,0x4C0,0x1F0)",
    "PciRoot(0x0)/Pci(0x1F,0x0)/Acpi(PNP0303,0x0),PciRoot(0x0)/Pci(0x1F,0x0)/Acpi(PNP0F13,0x0)",
    "PciRoot(0x0)/Pci(0x1F,0x0)/Serial(0x0)/Uart(115200,8,N,1)/VenVt100()",
    "VenHw(E1C4B9F0-2D3A-4B5C-9D8E-7F6A5B4C3D2E,0011223344)/MemoryMapped(0xB,0xFFC00000,0xFFFFFFFF)",
    "PciRoot(0x0)/Pci(0x1,0x1)/Ata(Primary,Master,0x0)",
]

FORMS = [("standard", []), ("lossless", ["--lossless"]), ("display", ["--display-only"])]


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print(f"ok: {what}")
        else:
            self.failed += 1
            print(f"FAIL: {what}" + (f"\n      {detail}" if detail else ""))
        return ok


def tool(devpath, *arguments, stdin=None):
    done = subprocess.run([devpath, *arguments], capture_output=True, text=True, input=stdin,
                          check=False)
    return done.returncode, done.stdout.rstrip("\n"), done.stderr.rstrip("\n")


def spaced(hex_text):
    return " ".join(hex_text[i:i + 2] for i in range(0, len(hex_text), 2))


class Page:
    """The page in one tab, driven as a person would: type, choose, press."""

    def __init__(self, browser, url):
        self.browser = browser
        browser.open(url)
        self.wait_ready()

    def wait_ready(self):
        for _ in range(300):
            if self.js("document.body && document.body.dataset.ready") == "true":
                return
            time.sleep(0.05)
        raise RuntimeError("the page did not start: " + str(self.js(
            "document.getElementById('status') && document.getElementById('status').textContent")))

    def js(self, expression):
        return self.browser.evaluate(expression)

    def text_of(self, selector):
        return self.js(f"(() => {{ const e = document.querySelector({json.dumps(selector)});"
                       " return e ? e.textContent : null; })()")

    def convert(self, value, read_as="auto", form="standard", lax=False, typed=True,
                notation="any"):
        """Puts value in the input (typed, or set at once for long ones) and converts."""
        self.js(f"""(() => {{
            document.getElementById('read-as').value = {json.dumps(read_as)};
            document.getElementById('notation').value = {json.dumps(notation)};
            document.getElementById('form-of-text').value = {json.dumps(form)};
            document.getElementById('lax').checked = {json.dumps(lax)};
            const input = document.getElementById('input');
            input.value = '';
            input.focus(); }})()""")
        if typed:
            self.browser.call("Input.insertText", {"text": value})
        else:
            self.js(f"document.getElementById('input').value = {json.dumps(value)}")
        self.js("document.getElementById('convert').click()")
        return self.result()

    def result(self):
        return self.js("""(() => {
            const text = (id) => document.getElementById(id).textContent;
            const marked = document.querySelector('#refusal-input mark');
            const parameter = document.querySelector('#refusal-input mark.parameter');
            return {
              status: text('status'), text: text('text'), hex: text('hex'),
              notes: Array.from(document.querySelectorAll('#notes li'), (li) => li.textContent),
              node: marked ? marked.textContent : null,
              parameter: parameter ? parameter.textContent : null,
              refused: !document.getElementById('refusal').hidden,
              rows: document.querySelectorAll('#nodes tbody tr').length,
              option: Array.from(document.querySelectorAll('#option-fields dt'),
                                 (dt) => [dt.textContent, dt.nextElementSibling.textContent]),
            };
        })()""")


def check_real_paths(page, devpath, checks):
    for text in REAL_PATHS:
        rc, hex_text, error = tool(devpath, "from-text", text)
        if not checks.check(rc == 0, f"the tool reads {text[:50]}", error):
            continue
        got = page.convert(text, read_as="text")
        checks.check(got["hex"] == hex_text, f"text to hex as the tool: {text[:60]}",
                     f"page {got['hex']!r}\n      tool {hex_text!r} ({got['status']})")
        for form, flags in FORMS:
            rc, want, note = tool(devpath, "to-text", *flags, hex_text)
            got = page.convert(spaced(hex_text), read_as="auto", form=form)
            checks.check(got["text"] == want, f"hex to {form} text as the tool: {text[:50]}",
                         f"page {got['text']!r}\n      tool {want!r}")
            if form == "standard" and note.startswith("devpath: note: node "):
                said = note[len("devpath: note: "):].split(";")[0]
                checks.check(any(n.split(";")[0] == said for n in got["notes"]),
                             f"the loss note as the tool's: {said}", repr(got["notes"]))


def check_refusals(page, devpath, checks):
    # Each with the node and the parameter the refusal marks.
    cases = [("PciRoot(0x0)/Pci(0x100,0x0)/USB(0x1,0x0)", "Pci(0x100,0x0)", "0x100"),
             ("PciRoot(0x0)/Pci(0x1D,0x0)/HD(1,GPT,0D8F5B2A-3C4E,0x800,0x1000)",
              "HD(1,GPT,0D8F5B2A-3C4E,0x800,0x1000)", "0D8F5B2A-3C4E"),
             ("PciRoot(0x0)/Pcii(0x1)/USB(0x1,0x0)", "Pcii(0x1)", None),
             ("PciRoot(0x0)/Pci(0x1,0x0,0x7)", "Pci(0x1,0x0,0x7)", "0x7"),
             ("PciRoot(0x0)/Pci(0x3,0x0)/MAC(5254001234,0x1)", "MAC(5254001234,0x1)", "5254001234"),
             ("PciRoot(0x0)/Pci(0x3,0x0)/MAC(525400123456,0x1)/IPv4(192.168.0.2:80)",
              "IPv4(192.168.0.2:80)", "192.168.0.2:80"),
             ("PciRoot(0x0)/Pci(0x1F,0x0)/Serial(0x0)/Uart(115200,8,X,1)", "Uart(115200,8,X,1)", "X")]
    for text, node, parameter in cases:
        rc, _, error = tool(devpath, "from-text", text)
        got = page.convert(text, read_as="text")
        # The tool's words up to the reason: where, which node, which parameter.
        where = error[len("devpath: "):]
        if parameter is not None:
            where = where[:where.index('"', where.index("parameter ") + len("parameter 1 \"")) + 1]
        else:
            where = where.split(": ")[0]
        checks.check(rc != 0 and got["refused"] and got["status"].startswith(where),
                     f"refusal says where as the tool does: {where}",
                     f"page {got['status']!r}\n      tool {error!r}")
        checks.check(got["node"] is not None and got["node"].rstrip("\u2002") == node,
                     f"refused node marked: {node}", repr(got["node"]))
        if parameter is not None:
            checks.check(got["parameter"] == parameter, f"refused parameter marked: {parameter}",
                         repr(got["parameter"]))
        checks.check(got["hex"] == "" and got["rows"] == 0, "nothing shown as converted")
    # A character UCS-2 cannot hold, refused before the library sees it.
    text = "PciRoot(0x0)/\\EFI\\\U0001F600.efi"
    _, _, error = tool(devpath, "from-text", text)
    got = page.convert(text, read_as="text")
    checks.check(got["status"] == error[len("devpath: "):] and got["hex"] == "",
                 "a character past U+FFFF is refused as the tool refuses it",
                 f"page {got['status']!r}\n      tool {error!r}")


def check_efivar_spellings(page, devpath, checks):
    text = ("FvVol(7CB8BDC9-F8EB-4F34-AAEA-3EE4AF6516A1)/"
            "FvFile(462CAA21-7614-4503-836E-8AB6F4662331)")
    _, hex_text, note = tool(devpath, "from-text", text)
    got = page.convert(text, read_as="text")
    checks.check(got["hex"] == hex_text and got["notes"] == [note[len("devpath: note: "):]],
                 "efivar's spellings read, with the tool's note", f"{got['notes']!r} {note!r}")


def check_notations(page, devpath, checks):
    # The EUI-64 is the one place the two printers differ in bytes: efibootmgr
    # -v writes it in stored order, firmware last byte first. Plain, and with
    # efivar's lower-case digits and spelling, which the default takes as efivar's.
    texts = ["PciRoot(0x0)/Pci(0x1B,0x4)/Pci(0x0,0x0)/NVMe(0x1,00-25-38-5B-71-B0-2E-1F)",
             "PciRoot(0x0)/Pci(0x1d,0x0)/Pci(0x0,0x0)/NVMe(0x1,00-25-38-53-21-41-07-F8)/"
             "HD(1,GPT,3D5E7A41-9C2B-4F8E-A1D6-0B7C8E9F1A2B,0x800,0x100000)",
             "FvVol(7CB8BDC9-F8EB-4F34-AAEA-3EE4AF6516A1)/NVMe(0x1,00-25-38-53-21-41-07-F8)"]
    for text in texts:
        orders = set()
        for notation in ("any", "uefi", "efivar"):
            flags = [] if notation == "any" else ["--notation", notation]
            rc, want, note = tool(devpath, "from-text", *flags, text)
            got = page.convert(text, read_as="text", notation=notation)
            if rc != 0:
                checks.check(got["refused"] and got["hex"] == "",
                             f"refused as the tool refuses it ({notation}): {text[:40]}",
                             f"{got['status']!r} {note!r}")
                continue
            orders.add(want)
            notes = [line[len("devpath: note: "):] for line in note.splitlines()]
            # The page names its switch where the tool names its option.
            notes = [line.replace("--notation efivar", "the efivar notation") for line in notes]
            checks.check(got["hex"] == want and got["notes"] == notes,
                         f"{notation} notation: the tool's bytes and notes for {text[:50]}",
                         f"page {got['hex']!r} {got['notes']!r}\n      tool {want!r} {notes!r}")
        if "FvVol" not in text:  # efivar's spelling: stored order, or refused
            checks.check(len(orders) == 2, f"the notations read the EUI-64 in both orders: {text[:50]}",
                         repr(orders))


def escape_like_the_tool(text):
    unsafe = set(range(0x20)) | {0x7F} | set(range(0x80, 0xA0)) | {
        0x61C, 0x200E, 0x200F, 0x2028, 0x2029} | set(range(0x202A, 0x202F)) | set(
        range(0x2066, 0x206A))
    return "".join((f"\\x{ord(c):02X}" if ord(c) < 0x80 else f"\\u{ord(c):04X}")
                   if ord(c) in unsafe else c for c in text)


def check_hostile_description(page, devpath, checks):
    _, hex_text, _ = tool(devpath, "from-text", BOOT_PATH)
    second_text = "PciRoot(0x0)/Pci(0x2,0x0)/Sata(0x0,0xFFFF,0x0)"
    _, second_hex, _ = tool(devpath, "from-text", second_text)
    path = bytes.fromhex(hex_text + second_hex)
    description = ("Ubuntu\x1b[2J\x1b]0;owned\x07\r\nBoot0000* forged\u202eexe.txt\u2066"
                   "<img src=x onerror=\"document.title='owned'\"><script>document.title='owned'"
                   "</script>&amp;")
    option = (struct.pack("<IH", 1, len(path)) + description.encode("utf-16-le") + b"\0\0" +
              path + b"\x01\x02")
    with tempfile.NamedTemporaryFile(suffix=".bin") as file:
        file.write(b"\x07\x00\x00\x00" + option)
        file.flush()
        _, report, _ = tool(devpath, "load-option", "--efivarfs", file.name)
    tool_description = next(line for line in report.splitlines()
                            if line.startswith("description: "))[len("description: "):]
    for name, data in (("efivarfs file", b"\x07\x00\x00\x00" + option),
                       ("plain load option", option)):
        got = page.convert(data.hex(), read_as="auto")
        shown = dict(got["option"]).get("description", "")
        checks.check(shown == f'"{tool_description}"' and
                     tool_description == escape_like_the_tool(description),
                     f"hostile description shown escaped as the tool does ({name})",
                     f"page {shown!r}\n      tool {tool_description!r}")
        tool_second = next(line for line in report.splitlines() if line.startswith("path 2: "))
        checks.check(got["text"] == BOOT_PATH and
                     dict(got["option"]).get("path 2") == tool_second[len("path 2: "):] == second_text,
                     f"the option's two paths read as the tool reads them ({name})",
                     f"{got['text']!r} {got['option']!r}")
        made = page.js("""(() => ({
            markup: document.querySelectorAll('img, #result script, #option script').length,
            title: document.title,
            raw: /[\\u0000-\\u0008\\u000B-\\u001F\\u007F\\u202A-\\u202E\\u2066-\\u2069]/
                 .test(document.body.innerText)}))()""")
        checks.check(made["markup"] == 0 and made["title"] != "owned" and not made["raw"],
                     f"no markup made and no control shown raw ({name})", repr(made))


def efivar_dump(name, data):
    """The value as efivar -p prints a variable: its heading, then rows of 16
    bytes with their offset and their characters, as hexdump -C has them."""
    lines = ["GUID: 8be4df61-93ca-11d2-aa0d-00e098032b8c", f'Name: "{name}"', "Attributes:",
             "\tNon-Volatile", "\tBoot Service Access", "\tRuntime Service Access", "Value:"]
    for at in range(0, len(data), 16):
        row = data[at:at + 16]
        digits = " ".join(f"{b:02x}" for b in row[:8]) + "  " + " ".join(f"{b:02x}" for b in row[8:])
        shown = "".join(chr(b) if 0x20 <= b < 0x7F else "." for b in row)
        lines.append(f"{at:08x}  {digits:<48}  |{shown}|")
    lines.append(f"{len(data):08x}")
    return "\n".join(lines) + "\n"


def check_efivar_dump(page, devpath, checks):
    _, hex_text, _ = tool(devpath, "from-text", BOOT_PATH)
    path = bytes.fromhex(hex_text)
    option = (struct.pack("<IH", 1, len(path)) + "Linux Boot Manager".encode("utf-16-le") +
              b"\0\0" + path)
    dump = efivar_dump("Boot0001", option)
    got = page.convert(dump, typed=False)
    checks.check(got["text"] == BOOT_PATH and
                 dict(got["option"]).get("description") == '"Linux Boot Manager"',
                 "an efivar -p dump of a Boot#### variable reads as its load option",
                 f"{got['status']!r} {got['text']!r}")
    got = page.convert(efivar_dump("X", path), typed=False)
    checks.check(got["text"] == BOOT_PATH, "an efivar -p style dump of a path reads as the path",
                 f"{got['status']!r}")


def check_large_hex(page, devpath, checks):
    # 87,381 PCI nodes and the end node: 1 MB of hex digits.
    node = "0101060000" + "01"
    hex_text = node * (1048576 // len(node)) + "7FFF0400"
    rc, want, _ = tool(devpath, "to-text", "--quiet", "-", stdin=hex_text + "\n")
    started = time.monotonic()
    page.js(f"document.getElementById('input').value = {json.dumps(hex_text)}")
    converted = page.js("""(() => {
        const started = performance.now();
        document.getElementById('read-as').value = 'auto';
        document.getElementById('form-of-text').value = 'standard';
        document.getElementById('convert').click();
        return performance.now() - started; })()""")
    got = page.result()
    print(f"log: 1 MB of hex ({len(hex_text) // 2 - 4} path bytes, {len(want)} characters of text): "
          f"converted and shown in {converted:.0f} ms in the page, {1000 * (time.monotonic() - started):.0f} ms "
          "with the protocol's round trips")
    checks.check(rc == 0 and got["text"] == want, "1 MB of hex: the text is the tool's",
                 f"page {len(got['text'])} characters, tool {len(want)}")
    checks.check(got["hex"] == hex_text, "1 MB of hex: the hex view holds every byte")
    checks.check(got["rows"] == 2000 and "2000 of 87382" in page.text_of("#nodes-cut"),
                 "1 MB of hex: the table shows the first 2000 nodes and says so",
                 f"{got['rows']} rows")


def check_fragment(browser, page_url, devpath, checks):
    _, hex_text, _ = tool(devpath, "from-text", BOOT_PATH)
    for fragment, want in ((f"#text={urllib.parse.quote(BOOT_PATH, safe='')}", ("hex", hex_text)),
                           (f"#hex={urllib.parse.quote(spaced(hex_text))}", ("text", BOOT_PATH))):
        page = Page(browser, page_url + fragment)
        for _ in range(100):
            if page.text_of(f"#{want[0]}"):
                break
            time.sleep(0.05)
        checks.check(page.text_of(f"#{want[0]}") == want[1], f"a link's {fragment[:6]} fragment converts on load")
    share = page.js("document.getElementById('share').getAttribute('href')")
    checks.check(share.startswith("#hex=") and urllib.parse.unquote(share[5:]) == spaced(hex_text),
                 "the page's own link carries its input")


def check_people(page, checks):
    page.convert(BOOT_PATH, read_as="text")
    labelled = page.js("""Array.from(document.querySelectorAll('input, select, textarea'))
        .every((control) => control.labels && control.labels.length > 0 &&
                            control.labels[0].textContent.trim() !== '')""")
    checks.check(labelled, "every control has a label")
    # Tab from the input through the switches to the button, then into the results.
    order = []
    page.js("document.getElementById('input').focus()")
    for _ in range(14):
        order.append(page.js("document.activeElement.id || document.activeElement.tagName"))
        for kind in ("rawKeyDown", "keyUp"):
            page.browser.call("Input.dispatchKeyEvent", {"type": kind, "key": "Tab", "code": "Tab",
                                                         "windowsVirtualKeyCode": 9})
    want = ["input", "read-as", "form-of-text", "shortcuts", "lax", "notation", "convert"]
    checks.check(order[:7] == want and "TR" in order, "the keyboard reaches every control in order "
                 "and then the node rows", repr(order))
    lit = page.js("""(() => {
        const row = document.querySelectorAll('#nodes tbody tr')[3];
        row.focus();
        const lit = Array.from(document.querySelectorAll('.lit'), (e) => e.textContent);
        row.blur();
        const text = document.querySelectorAll('#text .node')[1];
        text.dispatchEvent(new MouseEvent('mouseover', {bubbles: true}));
        const hovered = Array.from(document.querySelectorAll('.lit'), (e) => e.tagName);
        return {lit, hovered}; })()""")
    hd_text, hd_bytes, hd_row = lit["lit"] if len(lit["lit"]) == 3 else ("", "", "")
    checks.check(hd_text.startswith("HD(1,GPT") and hd_bytes == "04012A00010000000008000000000000"
                 "00001000000000002A5B8F0D4E3C6A4F8B9C1D2E3F4051620202" and hd_row.startswith("24"),
                 "a focused row lights its bytes and its text", repr(lit["lit"]))
    checks.check(sorted(lit["hovered"]) == ["SPAN", "SPAN", "TR"],
                 "pointing at a node's text lights its row and its bytes", repr(lit["hovered"]))
    live = page.js("document.getElementById('result').getAttribute('aria-live')")
    checks.check(live == "polite", "results are announced to screen readers")
    page.browser.call("Emulation.setDeviceMetricsOverride",
                      {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True})
    page.convert(BOOT_PATH, read_as="text")
    wide = page.js("document.documentElement.scrollWidth")
    checks.check(wide <= 360, "it fits a phone's width (360 px)", f"{wide} px wide")
    page.browser.call("Emulation.clearDeviceMetricsOverride")


def screenshot(page, out):
    page.browser.call("Emulation.setDeviceMetricsOverride",
                      {"width": 1000, "height": 1200, "deviceScaleFactor": 1, "mobile": False})
    page.convert(BOOT_PATH, read_as="text")
    page.js("document.querySelectorAll('#nodes tbody tr')[3].focus({preventScroll: true});"
            "window.scrollTo(0, 0)")
    shot = page.browser.call("Page.captureScreenshot", {"format": "png"})
    pathlib.Path(out).write_bytes(base64.b64decode(shot["data"]))
    print(f"log: screenshot in {out}")


def main():
    arguments = sys.argv[1:]
    shot = None
    if "--screenshot" in arguments:
        at = arguments.index("--screenshot")
        shot = arguments[at + 1]
        del arguments[at:at + 2]
    if len(arguments) != 2:
        sys.exit(__doc__)
    page_file, devpath = pathlib.Path(arguments[0]).resolve(), arguments[1]
    if not page_file.is_file():
        print(f"SKIP: no {page_file}: the build makes it when clang can target wasm32 and "
              "wasm-ld is there")
        return 77
    chromium = find_chromium()
    if chromium is None:
        print("SKIP: no chromium on PATH (or DEVPATH_CHROMIUM)")
        return 77
    checks = Checks()
    url = page_file.as_uri()
    browser = Browser(chromium)
    try:
        page = Page(browser, url)
        if shot:
            screenshot(page, shot)
            return 0
        print(f"log: the page is {page_file.stat().st_size} bytes")
        check_real_paths(page, devpath, checks)
        check_refusals(page, devpath, checks)
        check_efivar_spellings(page, devpath, checks)
        check_notations(page, devpath, checks)
        check_hostile_description(page, devpath, checks)
        check_efivar_dump(page, devpath, checks)
        check_large_hex(page, devpath, checks)
        check_people(page, checks)
        check_fragment(browser, url, devpath, checks)
        requests = [event["params"]["request"]["url"] for event in browser.events
                    if event["method"] == "Network.requestWillBeSent"]
        fetched = [request for request in requests if not request.startswith(url)]
        checks.check(not fetched, "nothing fetched but the page itself", repr(fetched[:5]))
        errors = [event for event in browser.events if event["method"] == "Runtime.exceptionThrown"]
        checks.check(not errors, "no script error", repr(errors[:1]))
    finally:
        browser.close()
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
