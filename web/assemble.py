#!/usr/bin/env python3
"""Makes the one-file page: page.html with page.css, page.js and the module
(base64) put in place of their references, and a content policy that lets
the page run its own script and module and fetch nothing at all."""
import base64
import hashlib
import sys
from pathlib import Path


def main(source: Path, module: Path, out: Path) -> None:
    page = (source / "page.html").read_text()
    style = (source / "page.css").read_text()
    script = (source / "page.js").read_text()
    wasm = base64.b64encode(module.read_bytes()).decode("ascii")
    scripts = [f'const ModuleBase64 = "{wasm}";\n', script]
    hashes = " ".join(
        "'sha256-" + base64.b64encode(hashlib.sha256(s.encode()).digest()).decode() + "'"
        for s in scripts)
    policy = (f"default-src 'none'; script-src {hashes} 'wasm-unsafe-eval'; "
              "style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'")
    for placeholder, text in (
            ("<!--policy-->", f'<meta http-equiv="Content-Security-Policy" content="{policy}">'),
            ('<link rel="stylesheet" href="page.css">', f"<style>\n{style}</style>"),
            ('<script src="module.js"></script>', f"<script>{scripts[0]}</script>"),
            ('<script src="page.js"></script>', f"<script>{scripts[1]}</script>")):
        if placeholder not in page:
            sys.exit(f"assemble.py: {placeholder} is missing from page.html")
        page = page.replace(placeholder, text)
    out.write_text(page)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: assemble.py SOURCE_DIR MODULE.wasm OUT.html")
    main(Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3]))
