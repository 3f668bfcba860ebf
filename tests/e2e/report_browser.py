#!/usr/bin/env python3
"""Opens a shift report in a real browser (Debian's headless Chromium) and checks it.

    report_browser.py REPORT.html     checks that page
    report_browser.py PROGRAM         checks the sample report the unit tests wrote beside
                                      the program (report-samples/busy-shift.html), as the
                                      end-to-end loop of scripts/test.sh calls every script

Checks: the screenshot is not blank and shows both railroads' colours; the page as the
browser built it (--dump-dom) has one row in the table of trains for every run in its data;
every SVG of the file is well-formed XML (xmllint); the data parses as JSON. Chromium and
xmllint are installed by scripts/test.sh before the tests; Chromium is given --no-sandbox only
when running as root, where it writes nothing without it.
"""
import html.parser
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# The railroads' colours in the page's style sheet.
SP = (0xC0, 0x26, 0x1C)
SF = (0x1A, 0x56, 0xB0)


def fail(message):
    print(f"report_browser: FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def ensure_tools():
    if not (shutil.which("chromium") and shutil.which("xmllint")):
        fail("chromium and xmllint are needed: scripts/deps.sh chromium libxml2-utils "
             "installs them (scripts/test.sh does)")


def chromium(args, profile):
    command = ["chromium", "--headless=new", "--disable-gpu", "--hide-scrollbars",
               "--no-first-run", "--disable-extensions", f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return subprocess.run(command + args, capture_output=True, timeout=120)


def read_png(path):
    """The width, height and rows of RGB pixels of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG")
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                fail("unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(line)
        previous = line
    return width, height, channels, rows


def check_screenshot(path):
    width, height, channels, rows = read_png(path)
    near = lambda px, c: sum(abs(px[k] - c[k]) for k in range(3)) <= 60
    sp = sf = inked = 0
    colours = set()
    for line in rows[::2]:
        for x in range(0, width * channels, channels * 2):
            px = line[x:x + 3]
            colours.add(bytes(px))
            if sum(px) < 600:
                inked += 1
            if near(px, SP):
                sp += 1
            elif near(px, SF):
                sf += 1
    sampled = (height // 2) * (width // 2)
    print(f"screenshot {width}x{height}: {inked} of {sampled} sampled pixels inked, "
          f"{len(colours)} colours, SP {sp}, SF {sf}")
    if inked < sampled // 50 or len(colours) < 16:
        fail("the screenshot is blank")
    if sp < 100 or sf < 100:
        fail("the screenshot does not show both railroads' colours")


class RowCounter(html.parser.HTMLParser):
    """Counts the rows in the body of the table of trains."""

    def __init__(self):
        super().__init__()
        self.depth = 0  # inside table.runs
        self.in_body = False
        self.rows = 0

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table" and "runs" in (attrs.get("class") or "").split():
            self.depth = 1
        elif self.depth and tag == "tbody":
            self.in_body = True
        elif self.depth and self.in_body and tag == "tr":
            self.rows += 1

    def handle_endtag(self, tag):
        if tag == "tbody":
            self.in_body = False
        elif tag == "table":
            self.depth = 0


def shift_data(page):
    found = re.findall(r'<script type="application/json" id="shift-data">(.*?)</script>',
                       page, re.S)
    if len(found) != 1:
        fail("the page must carry its data exactly once")
    try:
        return json.loads(found[0])
    except json.JSONDecodeError as e:
        fail(f"the data is not JSON: {e}")


def check_svg(page, work):
    svgs = re.findall(r"<svg\b.*?</svg>", page, re.S)
    if not svgs:
        fail("the page has no SVG")
    for k, svg in enumerate(svgs):
        name = os.path.join(work, f"svg-{k}.svg")
        with open(name, "w", encoding="utf-8") as f:
            f.write(svg)
        result = subprocess.run(["xmllint", "--noout", name], capture_output=True, text=True)
        if result.returncode != 0:
            fail(f"SVG {k} is not well-formed:\n{result.stderr[:2000]}")
    print(f"{len(svgs)} SVG elements pass xmllint")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    target = os.path.abspath(sys.argv[1])
    if not target.endswith(".html"):
        target = os.path.join(os.path.dirname(target), "report-samples", "busy-shift.html")
    if not os.path.isfile(target):
        fail(f"no report at {target} (the unit tests write it: run ctest first)")
    check_report(target)


def check_report(target):
    """Every check above on the report at `target`; exits with a message on a failure.
    The end-to-end tests of the program import this for the reports they make."""
    target = os.path.abspath(target)
    ensure_tools()
    page = open(target, encoding="utf-8").read()
    data = shift_data(page)
    runs = len(data["runs"])
    with tempfile.TemporaryDirectory(prefix="report-browser-") as work:
        profile = os.path.join(work, "profile")
        shot = os.path.join(work, "report.png")
        url = "file://" + target
        result = chromium([f"--screenshot={shot}", "--window-size=1600,1200", url], profile)
        if not os.path.isfile(shot):
            fail(f"chromium made no screenshot:\n{result.stderr.decode(errors='replace')[-2000:]}")
        check_screenshot(shot)
        result = chromium(["--dump-dom", url], profile)
        dom = result.stdout.decode("utf-8", errors="replace")
        counter = RowCounter()
        counter.feed(dom)
        print(f"DOM: {counter.rows} rows in the table of trains, {runs} runs in the data")
        if runs == 0 or counter.rows != runs:
            fail("the table of trains must have one row per run")
        if 'id="shift-data"' not in dom or "<svg" not in dom:
            fail("the browser's page lost its graph or its data")
        check_svg(page, work)
    print(f"report_browser: OK: {target}")


if __name__ == "__main__":
    main()
