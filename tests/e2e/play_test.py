"""End-to-end tests of the game as a person plays it, in a real terminal (tmux, 80 x 25).

    python3 tests/e2e/play_test.py build/quillory [TEST-NAME ...]

Each test starts the built program with a fixed --seed (or on a saved game that the game
itself wrote, with its clock line edited) in a fresh temporary directory, types keys and
clicks the mouse, and compares whole rows of the screen with the texts written below: the
idle pictures of the two diagrams with the trains of the seed in their slots, the prompts,
the messages and the boxes as the game's own texts give them. Colours are checked for the
cells that carry a meaning (PC palette numbers translated to the terminal's: see PC below).
Exit status 0 when every test passes; otherwise 1, with what failed.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdriver  # noqa: E402

# PC text colours as the terminal shows them (ANSI numbers): 0-7 map to 0, 4, 2, 6, 1, 5, 3, 7,
# and 8-15 to the same plus 8.
_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def PC(colour):
    return _ANSI[colour & 7] + (8 if colour & 8 else 0)


WHITE, LIGHT_GREY, YELLOW, LIGHT_RED, LIGHT_CYAN, LIGHT_GREEN = 15, 7, 14, 12, 11, 10

# The idle pictures of the two diagrams: every block Free, no train waiting, at 0000.
WEST_IDLE = [
    r"  Tehachapi route, California, 1965         Time now: 0000        - Speed +",
    r"         Press  D - other screen     Q - quit                      ■■■■■■■",
    r"                A - arrivals, etc                           Points lost:    0",
    r"Bakersfield BSP             Magunden  MA                        Sandcut  SC",
    r"← ___________________←_______________←________________________←____________   →",
    r"→ __________/________→_______\_______→________________\_______→/_\_________  BE",
    r"          /  /   KJ                         Edison  ED",
    r"← _______/  / Kern Jct",
    r"→ _________/          Ilmon  IL       Caliente  CA    Allard  AL",
    r"Bakersfield BSF         _______________________         _______________________",
    r"_______________________/_______/       \_______\_______/_______\_______/",
    r"_______________/                                           Bealville  BV",
    r"         Bena  BE                                 _________",
    "                                Woodford  WF     / /       \\",
    r"                                   _______      | |         |    Marcel  MC",
    r"__________________________________/_______\____ | | _______/       ←______",
    r"  \_______/       \_______/       \_______/      \ \______________/______→\__ →",
    r"  Cliff  CL       Rowen  RO          WFH          \_______/       \_______/  CB",
    r"                                                 Walong  WA       (next screen)",
    r"                                                                            ┌──┐",
    r"                                                                            │→→│",
    r"                                                                            └──┘",
]
EAST_IDLE = [
    r"  Tehachapi route, California, 1965         Time now: 0000        - Speed +",
    r"┌──┐     Press  D - other screen     Q - quit                      ■■■■■■■",
    r"│←←│            A - arrivals, etc                           Points lost:    0",
    r"└──┘ ←______        Cable  CB            _______ ←TEH  Summit  SU   Monolith  MO",
    r"  __/______→\___________________________/_______\______________________←________",
    r" ←  \_______/       \_______\_______/_\________________________________→________",
    r"WA  Marcel  MC                       Tehachapi  TE      \_______/           CM →",
    r"(next screen)    Chaffee CH _____________                        To Barstow SF →",
    r"                                         \     Mojave  MJ      _______________",
    r"____________________________←_____________\___________________/       \_______",
    r"_______________\___________________________/_\_____________/_\      Sanborn  SN",
    r"← MO               CM       Warren WR          \_________/    \_________________",
    r"                Cameron                         \_______/             \_______/",
    r"                                                                    Ansel  AN",
    "",
    r"         Oban  OB        Denis  DE",
    r"← ______________________________________________________________________",
    r"AN       \_______/       \_______/              \_______/       \_______",
    r"                                             Vincent  VI     Ravenna  RV",
    r"                                                                          LA →",
]

# The five-cell slots of the blocks that the tests look at: (row, first column).
SLOT = {
    "SU1": (5, 59), "SU2": (6, 59), "SU3": (7, 59), "TE1": (5, 43), "TE2": (6, 43),
    "AN1": (12, 73),  # east
    "CA2": (11, 42), "WFH": (17, 37), "WA1": (17, 54),  # west
}

MOUSE_NOTICE = [
    "┌" + "─" * 46 + "┐",
    "│" + " " * 46 + "│",
    "│  There appears to be a Microsoft-compatible  │",
    "│  mouse driver present.                       │",
    "│" + " " * 46 + "│",
    "│  If you wish, you can select the start and   │",
    "│  end points of each move by moving the       │",
    "│  mouse pointer over the label (BSP, AL1, SN, │",
    "│  and so on) and clicking the left mouse      │",
    "│  button. At any time you are free to use     │",
    "│  the keyboard as usual.                      │",
    "│" + " " * 46 + "│",
    "│  Other options can be selected by clicking   │",
    "│  on the letters or symbols highlighted. For  │",
    "│  example, click on + to increase speed.      │",
    "│  Clicking anywhere else on the screen has    │",
    "│  the same effect as pressing the space bar.  │",
    "│" + " " * 46 + "│",
    "└" + "─" * 46 + "┘",
]


def options_box(suffix="SAV", wait_after_error=False, logging=False):
    return [
        "┌" + "─" * 45 + "┐",
        "│              Simulation Options             │",
        "│         Now press the letter shown          │",
        "│" + " " * 45 + "│",
        "│ C   Colour screen                           │",
        "│ G   Colour card, grey shades on screen      │",
        "│ M   Mono screen                             │",
        "│ P   Portable screen (no intensity contrast) │",
        "│ H   Hush (switch beeping on or off)         │",
        "│ N   Name (specify suffix for saved game)    │",
        "│     (Current suffix is .%s)                │" % suffix,
        "│ W   Just pause after error message          │" if wait_after_error else
        "│ W   Wait for keypress after error message   │",
        "│ L   Turn score logging off                  │" if logging else
        "│ L   Turn score logging on                   │",
        "│" + " " * 45 + "│",
        "│ Press any other letter to continue          │",
        "└" + "─" * 45 + "┘",
    ]


HEADING = "Quillory - Tehachapi route, California, 1965"
CONTINUE = "Do you want to continue a saved game (Y/N) ?"
LIST_OFFER = "Do you want to create a Dispatcher's List file (Y/N) ?"
SAVE_OFFER = "Do you want to save your present position (Y/N) ?"
MOVEMENT = "Press space bar for movement"
ANY_KEY = "Press any key or click the mouse to continue"
FINISH = "Press Q to finish"
PLUS_NOTICE = " Press + key to continue"
VERSION_TEXT = "Revised     27 Nov 1997"


check = tmuxdriver.check


# -- building expected screens --------------------------------------------------------------

def put(rows, row, column, text):
    """The rows with `text` written over row `row` from `column` (both from 1)."""
    rows = list(rows)
    line = rows[row - 1].ljust(column - 1 + len(text))
    rows[row - 1] = line[:column - 1] + text + line[column - 1 + len(text):]
    return rows


def diagram(picture, trains=(), time_now=None, points=None):
    """A diagram: the idle picture with train symbols in their slots ({place: symbol}),
    another clock and another points text."""
    rows = list(picture)
    for place, symbol in dict(trains).items():
        row, column = SLOT[place]
        rows = put(rows, row, column, symbol.ljust(5))
    if time_now is not None:
        rows = put(rows, 1, 55, time_now)
    if points is not None:
        rows = put(rows, 3, 61, points)
    return rows


def framed(rows, first_row, column, box):
    for i, text in enumerate(box):
        rows = put(rows, first_row + i, column, text)
    return rows


def numbered(rows, first=1):
    return {first + i: text for i, text in enumerate(rows)}


def blank_screen(**rows):
    screen = {r: "" for r in range(1, 26)}
    screen.update({int(k[1:]): v for k, v in rows.items()})
    return screen


# -- colours ----------------------------------------------------------------------------------

def check_colours(session, row, column, length, fg, bg=None, blink=None, what=""):
    for ch, f, b, bl in session.cells(row, column, length):
        # The terminal's default colours stand for the normal ones (light grey on black).
        ok = (f == PC(fg) or (f is None and fg == LIGHT_GREY)) and \
            (bg is None or b == PC(bg) or (b is None and bg == 0)) and \
            (blink is None or bl == blink)
        check(ok, "%s: %r at row %d from column %d is in %s on %s%s, not PC %s on %s%s"
              % (what, ch, row, column, f, b, " blinking" if bl else "", fg,
                 "any" if bg is None else bg, "" if blink is None else
                 (" blinking" if blink else " steady")))


def speed_bar_lit(session):
    """How many squares of the speed bar are lit (in the info colour) from the left."""
    cells = session.cells(2, 68, 7)
    check(all(c == "■" for c, _, _, _ in cells), "the speed bar reads %r" % (cells,))
    lit = [f == PC(LIGHT_GREEN) for _, f, _, _ in cells]
    check(lit == sorted(lit, reverse=True), "the speed bar is not lit from the left: %r"
          % (cells,))
    check(all(f == PC(LIGHT_GREY) for _, f, _, _ in cells if f != PC(LIGHT_GREEN)),
          "unlit squares not in the normal colours: %r" % (cells,))
    return sum(lit)


def wait_speed_bar(session, lit, timeout=5.0):
    deadline = time.monotonic() + timeout
    while True:
        seen = speed_bar_lit(session)
        if seen == lit:
            return
        check(time.monotonic() < deadline, "the speed bar shows %d lit squares, not %d"
              % (seen, lit))
        time.sleep(0.05)


# -- playing -------------------------------------------------------------------------------

def start(binary, seed=7, cwd=None):
    return tmuxdriver.Session([binary, "--seed", str(seed)], cwd=cwd)


def through_start_up(s, continue_answer="n", list_answer="n"):
    """The start-up by keyboard: mouse notice, continue prompt, traffic report, and the
    Dispatcher's List offer when the clock stands at the start of the shift."""
    s.wait_for("There appears to be a Microsoft", timeout=30)
    s.send_keys("x")
    s.wait_for(re.escape(CONTINUE), row=24)
    s.send_keys(continue_answer)
    s.wait_for("Traffic report from previous shift")
    s.send_keys("x")
    if list_answer is not None:
        s.wait_for(re.escape(LIST_OFFER), row=24)
        s.send_keys(list_answer)
    s.wait_for(MOVEMENT, row=24)


def time_now(s):
    m = re.search(r"Time now: (\d{4})", s.screen()[0])
    check(m, "no clock on row 1: %r" % s.screen()[0])
    return int(m.group(1)[:2]) * 60 + int(m.group(1)[2:])


def options(s, *keys):
    """Esc, then the keys of one option (the menu closes after it)."""
    s.send_keys("Escape")
    s.wait_for("Simulation Options", row=5)
    for k in keys:
        s.send_keys(k)
    s.wait_until_gone("Simulation Options")


def move(s, start_place, end_place):
    """The move dialogue by keyboard; returns the screen with the train details shown at
    "Move to: " (rows 22 and 23)."""
    s.wait_for(MOVEMENT, row=24)
    s.send_keys("Space")
    s.wait_for("^Move from:", row=24)
    s.type_text(start_place)
    s.send_keys("Enter")
    rows = s.wait_for("^Move to:|^No such place|^Nothing to move", row=24)
    if rows[23].startswith("Move to:"):
        s.type_text(end_place)
        s.send_keys("Enter")
    return rows


def refused(s, message, row=24):
    """With option W on: the message stays on the message line, with the "+" notice on
    row 25, until "+" is pressed."""
    s.expect_rows({row: message, 25: PLUS_NOTICE})
    time.sleep(0.3)
    s.expect_rows({row: message, 25: PLUS_NOTICE}, timeout=1)
    s.send_keys("+")
    s.expect_rows({25: ""})
    s.wait_for(MOVEMENT, row=24)


def read_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    check(data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b""),
          "%s is not made of CR LF lines" % os.path.basename(path))
    return data.decode("ascii").split("\r\n")[:-1]


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


# -- the tests -----------------------------------------------------------------------------

SEED7_EAST = {"SU1": "1-57", "AN1": "2-807"}
SEED7_WEST = {"CA2": "X1241", "WFH": "W7002", "WA1": "1-807"}


def test_start_up_by_mouse(binary):
    """The start-up sequence, answered with the mouse, then Q, the save offer and the
    finish prompt, also by mouse."""
    with start(binary) as s:
        s.wait_for("There appears to be a Microsoft", timeout=30)
        s.expect_rows(blank_screen(r1=HEADING, r24=ANY_KEY, **{
            "r%d" % r: " " * 16 + t for r, t in numbered(MOUSE_NOTICE, 4).items()}))
        check_colours(s, 1, 1, len(HEADING), WHITE, 1, what="the heading")
        check_colours(s, 4, 17, 48, WHITE, 0, what="the mouse notice")
        check_colours(s, 24, 1, len(ANY_KEY), WHITE, 0, what="the any-key prompt")
        s.click(30, 12)
        s.expect_rows(blank_screen(r1=HEADING, r24=CONTINUE))
        check_colours(s, 24, 39, 1, WHITE, what="the Y of the continue prompt")
        check_colours(s, 24, 41, 1, WHITE, what="the N of the continue prompt")
        check_colours(s, 24, 40, 1, LIGHT_GREY, what="the / of the continue prompt")
        s.click(40, 24)  # the "/" is no answer: the question is asked again
        time.sleep(0.3)
        s.expect_rows(blank_screen(r1=HEADING, r24=CONTINUE), timeout=1)
        s.click(41, 24)
        s.expect_rows(blank_screen(r1="Quillory -   Tehachapi route, California, 1965",
                                   r3="Traffic report from previous shift",
                                   r5="Minor derailment on SF in Mojave area", r24=ANY_KEY))
        check_colours(s, 3, 1, 34, LIGHT_CYAN, 0, what="the traffic report heading")
        check_colours(s, 5, 1, 37, YELLOW, 0, what="the traffic report")
        s.click(1, 1)
        title = "Quillory - Traffic Control - Tehachapi route, 1965"
        s.expect_rows(blank_screen(r1=title, r24=LIST_OFFER))
        s.click(50, 24)  # the "/"
        time.sleep(0.3)
        s.expect_rows(blank_screen(r1=title, r24=LIST_OFFER), timeout=1)
        s.click(51, 24)
        s.expect_rows(numbered(diagram(EAST_IDLE, SEED7_EAST) + ["", "", "", MOVEMENT]))
        check(not os.path.exists(os.path.join(s.dir, "QT41PRT.SAV")),
              "N to the Dispatcher's List offer wrote the list")
        check_colours(s, 24, 1, len(MOVEMENT), WHITE, 0, what="the movement prompt")
        check_colours(s, 1, 1, 37, WHITE, 1, what="the title bar")
        check_colours(s, 1, 45, 14, WHITE, 0, what="the clock")
        check_colours(s, 2, 16, 19, WHITE, 6, what="the D legend")
        check_colours(s, 2, 37, 19, WHITE, 6, what="the Q legend")
        check_colours(s, 3, 16, 19, WHITE, 6, what="the A legend")
        check_colours(s, 3, 61, 17, LIGHT_GREEN, 0, what="the points")
        check_colours(s, 5, 3, 30, YELLOW, 0, what="free track")
        # 1-57 on SU1 waits for orders: an SP train, red on light grey, blinking.
        check_colours(s, 5, 59, 5, 4, 7, blink=True, what="the waiting SP train")
        s.click(40, 2)  # " Q - quit "
        s.expect_rows({24: SAVE_OFFER})
        s.click(46, 24)  # N
        s.expect_rows({22: "", 24: FINISH})
        check(not any(n.startswith("QT41") for n in os.listdir(s.dir)), "N saved a file")
        s.click(8, 24)  # beside the Q: nothing
        time.sleep(0.3)
        check(s.program_pid() is not None, "a click beside the Q ended the program")
        s.click(7, 24)
        check(s.exit_status() == 0, "the program did not end with status 0")


def test_start_up_by_keyboard_and_dispatchers_list(binary):
    """Y to the continue prompt without a saved game, then the Dispatcher's List file."""
    with start(binary) as s:
        s.wait_for("There appears to be a Microsoft", timeout=30)
        s.send_keys("x")
        s.wait_for(re.escape(CONTINUE), row=24)
        s.send_keys("y")
        s.expect_rows(blank_screen(r1=HEADING, r24=" Saved file not found"))
        s.wait_for("Traffic report from previous shift", timeout=6)
        s.send_keys("Space")
        s.wait_for(re.escape(LIST_OFFER), row=24)
        s.send_keys("Y")
        message = "Print file QT41PRT.SAV created in current directory"
        s.expect_rows({24: message})
        check_colours(s, 24, 1, len(message), 0, 2, what="the list message")
        s.wait_for(MOVEMENT, row=24, timeout=6)
        lines = read_lines(os.path.join(s.dir, "QT41PRT.SAV"))
        check(lines[:5] == ["Dispatcher's List for Tehachapi route, 1965",
                            "Saved as file QT41PRT.SAV", "",
                            "Arrivals from Bakersfield (SP)",
                            "Time   Train  Helpers?   Description  "],
              "the list begins:\n%s" % "\n".join(lines[:5]))
        headings = [line for line in lines if line.startswith("Arrivals from ")]
        check(headings == ["Arrivals from " + n for n in (
            "Bakersfield (SP)", "Bakersfield (SF)", "Sanborn (SF from Barstow)",
            "Wash (SP from West Colton)", "Ravenna (SP from Los Angeles)",
            "Chaffee (Lone Pine branch)")], "the sections of the list: %r" % headings)
        wash = lines.index("Arrivals from Wash (SP from West Colton)")
        check(lines[wash + 1:wash + 4] == ["Time   Train  Helpers?   Description  ", "None", ""],
              "Wash has no trains: %r" % lines[wash + 1:wash + 4])
        train_line = re.compile(r"\d{4}   .{5}  (No |Yes|Sometimes) {1,8}"
                                r"(Passenger|Priority |Manifest |Coal     |Helpers  ) .+ to .+$")
        for line in lines[5:lines.index("Other workings")]:
            check(line in ("", "None", "Time   Train  Helpers?   Description  ")
                  or line.startswith("Arrivals from ") or train_line.match(line),
                  "not a line of the list: %r" % line)
        # The work train of seed 7 is W7002, Woodford to Bakersfield (the shift shows it
        # on WFH); its time is moved at random and cut to ten minutes.
        other = lines.index("Other workings")
        check(lines[other - 2:other] == ["", ""] and lines[other + 1] ==
              "Time   Train  Description  ", "the other workings heading: %r"
              % lines[other - 2:other + 2])
        check(re.fullmatch(r"\d{3}0   W7002  Work train Woodford to Bakersfield\.",
                           lines[other + 2]) and lines[other + 3] ==
              " " * 14 + "This train does track work at Rowen and Cliff." and
              lines[other + 4:] == [""], "the work train: %r" % lines[other + 2:])


def test_moves_and_refusals(binary):
    """Seed 13: 1-57 waits on SU1, 1-808 with SP helpers stands on TE2. Every kind of
    refusal, then 1-808 runs to SU2, its helpers come off into SU3 and run back light."""
    with start(binary, seed=13) as s:
        through_start_up(s)
        east = diagram(EAST_IDLE, {"SU1": "1-57", "TE2": "1-808"})
        s.expect_rows(numbered(east[3:], 4))
        options(s, "w")  # messages wait for "+"

        move(s, "xyz", None)
        refused(s, "No such place")
        move(s, "mo1", None)
        refused(s, "Nothing to move")

        rows = move(s, "su1", "su2")
        check(rows[21] == "← 1-57 : passenger from Los Angeles (SP) to Portland" and
              rows[22] == "30 minutes waiting time remaining.",
              "the details of 1-57:\n%s\n%s" % (rows[21], rows[22]))
        refused(s, "That isn't possible")
        s.expect_rows({22: "", 23: ""})
        move(s, "su1", "teh")
        refused(s, "That siding is for work trains and helpers only")
        move(s, "su1", "mo1")  # 1-57 runs west
        s.expect_rows({24: "You lose 1 point for selecting a wrong route", 25: PLUS_NOTICE})
        check_colours(s, 24, 1, 44, LIGHT_RED, 0, what="a points-lost message")
        s.send_keys("+")
        s.expect_rows({3: east[2][:60] + "Points lost:    1", 24: MOVEMENT, 25: ""})
        move(s, "su1", "te2")  # 1-808 stands there
        refused(s, "That route is not clear")
        s.expect_rows({3: east[2][:60] + "Points lost:    2"})

        rows = move(s, "te2", "mo2")
        check(rows[21] == "→ 1-808: manifest from Portland to Los Angeles (SP)" and
              rows[22] == "90 minutes waiting time remaining.  Helpers to be removed at Summit",
              "the details of 1-808:\n%s\n%s" % (rows[21], rows[22]))
        refused(s, "Helpers must be removed at Summit")
        move(s, "te2", "su3")
        refused(s, "That siding is for work trains and helpers only")

        move(s, "te2", "su2")
        s.wait_for(MOVEMENT, row=24)
        s.expect_rows(numbered(east[3:19], 4))  # a route changes colours only
        check_colours(s, 6, 50, 9, LIGHT_RED, 0, what="the route through block 84")
        check_colours(s, 6, 57, 2, LIGHT_RED, 0, what="the track of SU2 on the route")
        check_colours(s, 6, 59, 5, LIGHT_RED, 0, what="the slot of SU2 on the route")
        check_colours(s, 7, 57, 2, YELLOW, 0, what="the free track of SU3")

        s.send_keys("+", "+", "+")
        rows = s.wait_for("Remove Helper", row=8, timeout=40)
        east_now = diagram(EAST_IDLE, {"SU1": "1-57", "SU2": "1-808"},
                           time_now=rows[0][54:58], points="Points lost:    2")
        east_now = put(east_now, 8, 50, " Remove Helper ")
        s.expect_rows(numbered(east_now[3:19], 4))
        check_colours(s, 8, 50, 15, WHITE, 3, what="the Remove Helper label")
        s.send_keys("-", "-", "-", "-", "-", "-", "-")  # slow the clock for what follows

        # Back to TE2 is westwards: for the eastbound 1-808 the wrong-route check comes
        # first, before the rule that keeps that reverse movement for light helpers.
        move(s, "su2", "te2")
        s.expect_rows({24: "You lose 1 point for selecting a wrong route", 25: PLUS_NOTICE})
        s.send_keys("+")
        move(s, "su2", "su3")
        rows = s.wait_for(MOVEMENT, row=24)
        helpers = rows[6][58:63]
        check(re.fullmatch(r"H[ 0-9]\d{3}", helpers), "no light helpers on SU3: %r" % helpers)
        s.expect_rows({8: east[7]})  # the label has gone
        rows = move(s, "su3", "te2")
        check(rows[21] == "← %s: light helpers from Summit to Bakersfield (SP)" % helpers
              and rows[22] == "", "the details of the light helpers:\n%s\n%s"
              % (rows[21], rows[22]))
        s.wait_for(MOVEMENT, row=24)
        check_colours(s, 6, 50, 9, LIGHT_RED, 0, what="the way back through block 84")
        move(s, "su2", "mo2")
        s.wait_for(MOVEMENT, row=24)
        check_colours(s, 6, 66, 7, LIGHT_RED, 0, what="the route on to Monolith")
        s.expect_rows({3: east[2][:60] + "Points lost:    3"})


def test_diagrams_speed_and_arrivals(binary):
    with start(binary) as s:
        through_start_up(s)
        east = diagram(EAST_IDLE, SEED7_EAST)
        west = diagram(WEST_IDLE, SEED7_WEST)
        s.send_keys("d")
        s.expect_rows(numbered(west[1:], 2))
        # 1-57 waits on the east screen: the arrows of the box blink in the alert colour.
        check_colours(s, 21, 78, 2, YELLOW, blink=True, what="the other-screen arrows")
        check_colours(s, 17, 37, 5, 4, 7, what="the work train W7002 (SP colours)")
        # The details on row 22 leave the bottom of the box (columns 77 to 80) in place.
        rows = move(s, "wfh", "cl1")
        details = put([west[21]], 1, 1, "← W7002: work train from Woodford to Bakersfield (SP)")
        check(rows[21] == details[0], "the work train's details: %r" % rows[21])
        s.expect_rows({22: west[21], 23: "", 24: "This train has work to do at Rowen"})
        check_colours(s, 24, 1, 34, LIGHT_RED, 0, what="an error message")
        s.wait_for(MOVEMENT, row=24, timeout=5)  # the message goes after 2 seconds
        s.click(78, 21)  # the box: back to the east screen
        s.expect_rows(numbered(east[3:], 4))
        s.click(20, 2)  # " D - other screen "
        s.expect_rows(numbered(west[3:], 4))
        s.send_keys("D")
        s.expect_rows(numbered(east[3:], 4))
        s.click(2, 3)  # the east screen's box
        s.expect_rows(numbered(west[3:], 4))
        s.send_keys("d")
        s.expect_rows(numbered(east[3:], 4))

        # The speed bar: 20 lights four squares; each + one more, down to 5 (all seven).
        wait_speed_bar(s, 4)
        s.send_keys("+")
        wait_speed_bar(s, 5)
        s.click(75, 1)
        wait_speed_bar(s, 6)
        s.send_keys("+", "+", "+")
        wait_speed_bar(s, 7)
        t0, start_clock = time.monotonic(), time_now(s)
        s.wait_for("Time now: 0004", row=1, timeout=8)
        fast = (time.monotonic() - t0) / (time_now(s) - start_clock)
        s.click(67, 1)
        wait_speed_bar(s, 6)
        s.send_keys("-", "-", "-", "-", "-", "-")  # 40: none lit
        wait_speed_bar(s, 0)
        s.send_keys("+", "+", "+", "+")  # back to 20
        wait_speed_bar(s, 4)
        t0, start_clock = time.monotonic(), time_now(s)
        s.wait_for("Time now: %04d" % (start_clock // 60 * 100 + start_clock % 60 + 2),
                   row=1, timeout=10)
        normal = (time.monotonic() - t0) / 2
        check(fast < 1.6 and normal > 1.9 and normal < 3.5,
              "an idle minute lasts %.1f s at the fastest and %.1f s at the start speed"
              % (fast, normal))

        # The arrivals screen, by key and by clicking the legend.
        s.send_keys("a")
        arrivals = blank_screen(
            r1=EAST_IDLE[0][:54] + "%04d" % int(s.screen()[0][54:58]) + EAST_IDLE[0][58:],
            r2=" " * 67 + "■■■■■■■",
            r3="Arrivals/departures expected within the next hour           Points lost:    0",
            r5="Next SP eastbound arrival at Bakersfield          X4836 Ptl-LAn expected 0040",
            r24=ANY_KEY)
        s.expect_rows(arrivals)
        check_colours(s, 3, 1, 49, LIGHT_GREEN, 0, what="the arrivals heading")
        check_colours(s, 5, 50, 30, WHITE, 3, what="a train due in more than 4 minutes")
        s.send_keys("x")
        s.wait_for(MOVEMENT, row=24)
        s.expect_rows(numbered(east[3:], 4))
        s.click(20, 3)  # " A - arrivals, etc "
        s.expect_rows({3: arrivals[3], 5: arrivals[5], 24: ANY_KEY})
        s.click(60, 15)
        s.expect_rows(numbered(east[3:], 4))
        s.wait_for(MOVEMENT, row=24)


def test_arrival_due_soon(binary):
    """Seed 13: 2-808 is due at Bakersfield SP at 0007; from 0003 it is listed in the alert
    colour."""
    with start(binary, seed=13) as s:
        through_start_up(s)
        s.send_keys("a")
        s.expect_rows({5: "Next SP eastbound arrival at Bakersfield          "
                          "2-808 Rvl-ElP expected 0007",
                       6: "Next SF eastbound arrival at Bakersfield          "
                          "X1269 Ric-LAn expected 0008"})
        check_colours(s, 5, 50, 30, WHITE, 3, what="2-808, 7 minutes ahead")
        s.send_keys("x")
        s.send_keys("+", "+", "+")
        s.wait_for("Time now: 0003", row=1, timeout=10)
        s.send_keys("a")
        s.expect_rows({5: "Next SP eastbound arrival at Bakersfield          "
                          "2-808 Rvl-ElP expected 0007"})
        check_colours(s, 5, 50, 30, YELLOW, 3, what="2-808, due within 4 minutes")
        s.send_keys("x")
        s.wait_for(MOVEMENT, row=24)


def test_options_menu(binary):
    with start(binary) as s:
        s.wait_for("There appears to be a Microsoft", timeout=30)
        s.send_keys("x")
        s.wait_for(re.escape(CONTINUE), row=24)
        s.send_keys("Escape")
        title_screen = [HEADING] + [""] * 22 + [CONTINUE, ""]
        s.expect_rows(numbered(framed(title_screen, 4, 17, options_box())))
        check_colours(s, 5, 19, 43, WHITE, 0, what="the menu title")
        check_colours(s, 6, 17, 47, LIGHT_GREY, 0, what="the menu text")
        s.send_keys("Escape")  # ignored: the box stays
        time.sleep(0.3)
        s.expect_rows({5: " " * 16 + options_box()[1]}, timeout=1)
        s.send_keys("n")
        s.expect_rows({18: " " * 16 + "│ Enter 3-letter file name suffix:            │"})
        s.type_text("ab")
        s.send_keys("Enter")
        s.expect_rows(blank_screen(r1=HEADING, r24=CONTINUE))  # the prompt is asked again
        options(s, "w")
        s.send_keys("Escape")
        s.expect_rows(numbered(framed(title_screen, 4, 17, options_box("AB ", True))))
        s.send_keys("l")
        s.expect_rows(blank_screen(r1=HEADING, r24=CONTINUE))
        s.send_keys("Escape")
        s.expect_rows(numbered(framed(title_screen, 4, 17, options_box("AB ", True, True))))
        s.send_keys("z")  # any other letter closes the box
        s.expect_rows(blank_screen(r1=HEADING, r24=CONTINUE))
        s.send_keys("n")
        s.wait_for("Traffic report from previous shift")
        s.send_keys("x")
        s.wait_for(re.escape(LIST_OFFER), row=24)
        s.send_keys("n")
        s.wait_for(MOVEMENT, row=24)

        # With logging on, a wrong route goes into the log of suffix AB.
        move(s, "su1", "mo1")
        s.expect_rows({24: "You lose 1 point for selecting a wrong route", 25: PLUS_NOTICE})
        s.send_keys("+")
        s.wait_for(MOVEMENT, row=24)
        check(read_lines(os.path.join(s.dir, "QT41LOG.AB")) ==
              ["Score log for QT41", "   -1 selecting a wrong route"],
              "the score log: %r" % os.listdir(s.dir))

        # Colour schemes: the title bar, free track and a route.
        move(s, "su1", "te1")
        s.wait_for(MOVEMENT, row=24)
        schemes = (("g", 15, 1, 14, 4), ("m", 9, 0, 7, 15), ("p", 0, 7, 15, 7),
                   ("c", 15, 1, 14, 12))
        for key, title, title_bg, track, route in schemes:
            options(s, key)
            s.wait_for(MOVEMENT, row=24)
            what = "option %s: " % key.upper()
            check_colours(s, 1, 1, 37, title, title_bg, what=what + "the title bar")
            check_colours(s, 18, 10, 2, track, 0, what=what + "free track")
            check_colours(s, 5, 50, 2, route, 0, blink=(key == "p"), what=what + "a route")
        # Option P blinks a route: its colour is light grey with blink (135).

        # Option H: no more bells (the alert rings once a minute while 1-57... waits).
        s.send_keys("+", "+", "+")
        s.wait_until_gone("Time now: 000[0-1]", row=1, timeout=10)
        check(s.bell_count() > 0, "the game never rang the bell")
        options(s, "h")
        time.sleep(0.5)
        bells, clock = s.bell_count(), time_now(s)
        s.wait_for("Time now: %04d" % (clock + 3), row=1, timeout=10)
        check(s.bell_count() == bells, "the bell rang after option H")
        options(s, "h")
        s.wait_for("Time now: %04d" % (clock + 5), row=1, timeout=10)
        check(s.bell_count() > bells, "no bell after option H again")

        # The saved game takes the suffix AB.
        s.send_keys("q")
        s.wait_for(re.escape(SAVE_OFFER), row=24)
        s.send_keys("y")
        s.wait_for(FINISH, row=24)
        check(os.path.exists(os.path.join(s.dir, "QT41.AB")), "no QT41.AB: %r"
              % sorted(os.listdir(s.dir)))
        s.send_keys("q")
        check(s.exit_status() == 0, "status")


def test_save_restart_continue(binary):
    with start(binary) as s:
        through_start_up(s)
        s.send_keys("+", "+", "+")
        s.wait_for("Time now: 0004", row=1, timeout=10)
        s.send_keys("-", "-", "-", "-", "-", "-", "-")  # 40: the continued game starts slowly
        wait_speed_bar(s, 0)
        s.send_keys("q")
        s.wait_for(re.escape(SAVE_OFFER), row=24)
        before = s.screen()
        s.send_keys("y")
        s.expect_rows({24: FINISH})
        saved = read_lines(os.path.join(s.dir, "QT41.SAV"))
        check(len(saved) == 289, "the saved game has %d lines, not 289" % len(saved))
        check(saved[0] == "   70 " + VERSION_TEXT, "first line %r" % saved[0])
        clock = time_now(s)
        check(saved[1] == "%5d    0  720   40    0  0" % clock,
              "the clock line %r at %d" % (saved[1], clock))
        s.send_keys("q")
        check(s.exit_status() == 0, "status")
        workdir = s.dir
        s.dir = tmuxdriver.tempfile.mkdtemp(prefix="quillory-e2e-")  # keep the saved game
        traffic_before = "Minor derailment on SF in Mojave area"

    try:
        with start(binary, cwd=workdir) as s:
            s.wait_for("There appears to be a Microsoft", timeout=30)
            s.send_keys("x")
            s.wait_for(re.escape(CONTINUE), row=24)
            s.send_keys("Y")
            s.expect_rows({3: "Traffic report from previous shift", 5: traffic_before})
            s.send_keys("x")
            # No Dispatcher's List offer: the saved game is past the start of the shift.
            expected = numbered(before[:20])
            expected.update({24: MOVEMENT})
            s.expect_rows(expected, timeout=3)
            wait_speed_bar(s, 0)
            s.send_keys("q")
            s.wait_for(re.escape(SAVE_OFFER), row=24)
            s.send_keys("n")
            s.wait_for(FINISH, row=24)
            s.send_keys("q")
            check(s.exit_status() == 0, "status")
            check(read_lines(os.path.join(workdir, "QT41.SAV")) == saved,
                  "N to the save offer changed the saved game")
    finally:
        tmuxdriver.shutil.rmtree(workdir, ignore_errors=True)


def rated(binary, workdir, saved, score, clock):
    """Continues a copy of `saved` with another score and clock, quits at once and returns
    the screen at the finish prompt."""
    lines = list(saved)
    lines[0] = "%5d" % score + lines[0][5:]
    lines[1] = "%5d" % clock + lines[1][5:]
    write_lines(os.path.join(workdir, "QT41.SAV"), lines)
    with start(binary, cwd=workdir) as s:
        through_start_up(s, continue_answer="y", list_answer=None)
        s.wait_for("Time now: %02d%02d" % (clock // 60, clock % 60), row=1)
        s.send_keys("q")
        s.wait_for(re.escape(SAVE_OFFER), row=24)
        s.send_keys("n")
        rows = s.expect_rows({24: FINISH})
        if clock > 360:
            check_colours(s, 22, 1, 20, LIGHT_CYAN, 0, what="the rating")
        s.send_keys("q")
        check(s.exit_status() == 0, "status")
        return rows


def test_rating(binary):
    with start(binary) as s:
        through_start_up(s)
        s.send_keys("q")
        s.wait_for(re.escape(SAVE_OFFER), row=24)
        s.send_keys("y")
        s.wait_for(FINISH, row=24)
        s.send_keys("q")
        s.exit_status()
        saved = read_lines(os.path.join(s.dir, "QT41.SAV"))
    workdir = tmuxdriver.tempfile.mkdtemp(prefix="quillory-e2e-")
    try:
        no_q = EAST_IDLE[1][:36] + " " * 20 + EAST_IDLE[1][56:]
        # 10 points lost in 400 minutes: 18 over the shift, 52%.
        rows = rated(binary, workdir, saved, 60, 400)
        check(rows[21] == "Your rating is fair. Score is 52%" and
              rows[2].endswith("Points lost:   10") and rows[1] == no_q,
              "the rating after 10 points lost at 0640:\n%s" % "\n".join(rows))
        # 30 points gained in 400 minutes: 124, but a shift quit early gets 95 at most.
        rows = rated(binary, workdir, saved, 100, 400)
        check(rows[21] == "Your rating is excellent. Score is 95%" and
              rows[2].endswith("Points gained: 30"),
              "the rating after 30 points gained at 0640:\n%s" % "\n".join(rows))
        # Six hours or less: no rating.
        rows = rated(binary, workdir, saved, 60, 360)
        check(rows[21] == "" and rows[2].endswith("Points lost:   10") and rows[1] == no_q,
              "quitting at 0600:\n%s" % "\n".join(rows))
    finally:
        tmuxdriver.shutil.rmtree(workdir, ignore_errors=True)


def test_mouse_moves(binary):
    """Seed 13: a click on the label of SU1 starts the move and names 1-57; a click on TE1
    ends it; a click beside every place ends the dialogue."""
    with start(binary, seed=13) as s:
        through_start_up(s)
        s.click(62, 5)  # SU1
        rows = s.wait_for("^Move to:", row=24)
        check(rows[21].startswith("← 1-57 : passenger"), "the details: %r" % rows[21])
        s.click(62, 5)  # the same place again: still "Move to: "
        time.sleep(0.3)
        s.expect_rows({24: "Move to:"}, timeout=1)
        s.click(45, 5)  # TE1
        s.wait_for(MOVEMENT, row=24)
        s.expect_rows({22: "", 23: ""})
        check_colours(s, 5, 43, 5, LIGHT_RED, 0, what="TE1 on the route")
        s.click(45, 15)  # on no place: the click acts as the space bar
        s.expect_rows({24: "Move from:"})
        s.click(45, 15)  # and at "Move from: " a click on no place ends the dialogue
        s.wait_for(MOVEMENT, row=24)
        s.click(62, 6)  # SU2: nothing there
        s.expect_rows({24: "Nothing to move"})
        s.wait_for(MOVEMENT, row=24, timeout=5)
        s.click(45, 6)  # TE2: 1-808
        rows = s.wait_for("^Move to:", row=24)
        check(rows[21].startswith("→ 1-808: manifest"), "the details: %r" % rows[21])
        s.click(2, 3)  # the box at "Move to: " is no place of the line
        s.expect_rows({24: "That isn't possible"})


def test_click_released_later(binary):
    """A click by hand: the release of the button reaches the program a tenth of a second
    after the press. The game must go on as after a quick click."""
    with start(binary) as s:
        through_start_up(s)
        s.click(67, 1, release_after=0.1)  # "-"
        wait_speed_bar(s, 3)
        s.click(75, 1, release_after=0.1)  # "+"
        wait_speed_bar(s, 4)
        s.wait_for("Time now: 0001", row=1, timeout=8)


TESTS = [test_start_up_by_mouse, test_start_up_by_keyboard_and_dispatchers_list,
         test_moves_and_refusals, test_diagrams_speed_and_arrivals, test_arrival_due_soon,
         test_options_menu, test_save_restart_continue, test_rating, test_mouse_moves,
         test_click_released_later]

# Known faults of the program, reported and not yet mended: such a test runs and its
# failure is shown, but does not fail the run; once it passes, it must leave this list.
# test_click_released_later: the terminal asks the curses library for presses of the
# left button only, and the library then waits, blocking, for the next input after an
# unasked-for release report; the game stands still until a key is pressed.


def main():
    return tmuxdriver.run_tests("play_test", TESTS, sys.argv)


if __name__ == "__main__":
    sys.exit(main())
