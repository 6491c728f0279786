#!/usr/bin/python3
"""Uses keypanel-sim the way a person would, in a private X server.

Each scenario starts its own Xvfb (no window manager), runs the program with
the simulated port writing its trace to a file, clicks and types with xdotool,
and reads back what the program printed and which key strokes it sent.

    keypanel_gui_test.py --program PATH --picture XPM --artifacts DIR
                         --sound-preload LIB [--sanitizer-runtime LIB] SCENARIO

The backup scenarios play the PMC10's MIDI side through fake sound cards
under the real libasound, an LD_PRELOAD library (tests/midi/alsa).

Needs Xvfb, xdotool and python3-xlib (tools/install-deps --tests installs them).
"""

import argparse
import ctypes
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import zlib

from Xlib import X, display as xdisplay, error as xerror, protocol

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from midi_device import DUMP, Pmc10OnMidi, fake_sound_variables  # noqa: E402

# Every wait is for something the program does (a window, a line of output, a
# key stroke in its trace, pixels it draws). The deadline only ends a run that
# hangs; a busy machine makes the waits longer, never the test fail.
DEADLINE_SECONDS = 60.0
POLL_SECONDS = 0.02
MENU_HEIGHT = 30          # the picture starts this far below the window's top
MIN_KEY_TIME = 15000      # microseconds a key is held, and then rested

# The port code of every key word, as the PMC10's remote socket expects it.
KEY_CODES = {
    "SET": 0xF7, "MENU": 0xFB, "NEXT": 0xFB, "ENTER": 0xF3,
    "BANK": 0xFD, "SEND": 0xF5, "PREV": 0xF5, "0": 0xF9,
    "1": 0xF1, "2": 0xFE, "3": 0xF6, "4": 0xFA, "5": 0xF2,
    "6": 0xFC, "7": 0xF4, "8": 0xF8, "9": 0xF0,
}

# The fifteen keys of the picture, row by row: a click in the middle of a cell.
PANEL_ROWS = [["SET", "MENU", "ENTER"], ["BANK", "SEND", "0"],
              ["1", "2", "3"], ["4", "5", "6"], ["7", "8", "9"]]
GRID_LEFT, GRID_TOP, COLUMN_WIDTH, ROW_HEIGHT = 48, 102, 68, 40


def cell_centre(word):
    for row, words in enumerate(PANEL_ROWS):
        if word in words:
            column = words.index(word)
            return (GRID_LEFT + column * COLUMN_WIDTH + COLUMN_WIDTH // 2,
                    GRID_TOP + row * ROW_HEIGHT + ROW_HEIGHT // 2)
    raise ValueError(word)


def codes(walk):
    """'MENU*4 ENTER' -> the port codes of those key strokes."""
    result = []
    for word in walk.split():
        name, _, times = word.partition("*")
        result += [KEY_CODES[name]] * int(times or 1)
    return result


# What the procedures send, written as the key walks through the PMC10's menus.
CHANNEL_WALK = codes("MENU*4 ENTER*2 NEXT*2")
WALK_BACK = codes("PREV*3 ENTER PREV ENTER PREV*4 ENTER")
WAY_BACK_TEXT = "PREV PREV PREV ENTER PREV ENTER PREV PREV PREV PREV  ENTER"
RETURN_PAUSE = 500000     # microseconds before the walk back
DUMP_START = codes("MENU*4 ENTER*2 NEXT*5 ENTER*2")
RESET_WALK = codes("MENU*4 ENTER NEXT*6 ENTER*2")
DUMP_RETURN = codes("PREV*6 ENTER PREV ENTER PREV*4 ENTER")
PEDAL_START = {1: codes("MENU*4 ENTER NEXT*7 ENTER NEXT*4 ENTER"),
               2: codes("MENU*4 ENTER NEXT*7 ENTER NEXT*5 ENTER")}
PEDAL_END = {1: codes("PREV*5 ENTER PREV*8 ENTER PREV*4 ENTER"),
             2: codes("PREV*6 ENTER PREV*8 ENTER PREV*4 ENTER")}

# Menu paths: the title's x on the menu bar, then (item index, items at that level).
TITLE_FILE_X, TITLE_COMPOUND_X = 20, 100
MENU_ABOUT = (TITLE_FILE_X, [(0, 6)])
MENU_REOPEN = (TITLE_FILE_X, [(1, 6)])
MENU_CHOOSE_PORT = (TITLE_FILE_X, [(2, 6)])
MENU_BACKUP = (TITLE_FILE_X, [(3, 6)])
MENU_RESTORE = (TITLE_FILE_X, [(4, 6)])
MENU_RESET = (TITLE_COMPOUND_X, [(3, 4)])
MENU_PEDAL = {1: (TITLE_COMPOUND_X, [(1, 4), (0, 2)]),
              2: (TITLE_COMPOUND_X, [(1, 4), (1, 2)])}

CALIBRATION_BUTTON = (55 + 270 // 2, 67 + 93 // 2)
CALIBRATION_PLACE = (420, 0)   # dragged aside so that it covers no menu


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def check_equal(actual, expected, what):
    check(actual == expected, f"{what}:\n  expected {expected!r}\n  got      {actual!r}")


def wait_for(produce, accept, what):
    """Polls produce() until accept() takes its value, and returns that value."""
    deadline = time.monotonic() + DEADLINE_SECONDS
    while True:
        value = produce()
        if accept(value):
            return value
        if time.monotonic() > deadline:
            raise TestFailure(f"timed out after {DEADLINE_SECONDS} s waiting for {what}")
        time.sleep(POLL_SECONDS)


def wait_until(condition, what):
    """Polls condition() until it gives a true value, which it returns."""
    return wait_for(condition, bool, what)


def die_with_parent():
    """Runs in each child: it gets SIGTERM when this script ends in any way."""
    libc = ctypes.CDLL(None, use_errno=True)
    pr_set_pdeathsig = 1
    libc.prctl(pr_set_pdeathsig, signal.SIGTERM)


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class XServer:
    """A private Xvfb on a display number it picks itself."""

    def __init__(self):
        reader, writer = os.pipe()
        # Without backing store, an uncovered window shows only what its program draws again.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-bs"],
            pass_fds=(writer,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, preexec_fn=die_with_parent)
        os.close(writer)
        try:
            number = self._read_display_number(reader)
        except TestFailure:
            stop(self.process)
            raise
        finally:
            os.close(reader)
        self.name = f":{number}"
        self.display = xdisplay.Display(self.name)

    def _read_display_number(self, reader):
        text = b""
        deadline = time.monotonic() + DEADLINE_SECONDS
        while not text.endswith(b"\n"):
            if not select.select([reader], [], [], max(0.0, deadline - time.monotonic()))[0]:
                raise TestFailure("Xvfb did not report its display in time")
            chunk = os.read(reader, 64)
            if not chunk:
                raise TestFailure("Xvfb ended at start: " + self.process.stderr.read().decode(errors="replace"))
            text += chunk
        return int(text)

    def close(self):
        self.display.close()
        stop(self.process)

    # Windows, found and examined through Xlib.

    def window(self, wid):
        return self.display.create_resource_object("window", wid)

    def is_shown(self, wid):
        try:
            return self.window(wid).get_attributes().map_state == X.IsViewable
        except xerror.BadWindow:
            return False

    def size(self, wid):
        geometry = self.window(wid).get_geometry()
        return geometry.width, geometry.height

    def top_windows(self, override_redirect):
        """The shown children of the root window, bottom to top."""
        found = []
        for child in self.display.screen().root.query_tree().children:
            try:
                attributes = child.get_attributes()
                if attributes.map_state == X.IsViewable and bool(attributes.override_redirect) == override_redirect:
                    geometry = child.get_geometry()
                    found.append((child.id, geometry.x, geometry.y, geometry.width, geometry.height))
            except (xerror.BadWindow, xerror.BadDrawable):
                pass   # gone while we looked (geometry asks for a drawable, so its error differs)
        return found

    def close_request(self, wid):
        """What a window manager's close box sends."""
        window = self.window(wid)
        atom = self.display.intern_atom
        event = protocol.event.ClientMessage(
            window=window, client_type=atom("WM_PROTOCOLS"),
            data=(32, [atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.display.sync()

    def cover_and_uncover(self):
        """Lays a red window over the whole screen and takes it away again: what
        lay under it must be drawn anew by its program. Once sync() returns,
        the server has painted the cover and then taken it away."""
        screen = self.display.screen()
        cover = screen.root.create_window(0, 0, screen.width_in_pixels, screen.height_in_pixels, 0,
                                          X.CopyFromParent, background_pixel=0xFF0000, save_under=False)
        cover.map()
        self.display.sync()
        cover.destroy()
        self.display.sync()

    def rgb_image(self, wid):
        """The window's pixels as rows of RGB bytes."""
        width, height = self.size(wid)
        reply = self.window(wid).get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        check(reply.depth == 24, f"expected a 24-bit visual, got depth {reply.depth}")
        stride = len(reply.data) // height
        rows = []
        for y in range(height):
            row = reply.data[y * stride:y * stride + 4 * width]
            rgb = bytearray(3 * width)
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
            rows.append(bytes(rgb))
        return rows


def colour_count(rows):
    pixels = b"".join(rows)
    return len({pixels[i:i + 3] for i in range(0, len(pixels), 3)})


def write_png(path, rows):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    width, height = len(rows[0]) // 3, len(rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    pixels = zlib.compress(b"".join(b"\x00" + row for row in rows), 9)
    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b""))


def read_xpm(path):
    """The picture the program compiles in, as rows of RGB bytes."""
    rows = re.findall(r'"([^"]*)"', open(path).read())
    width, height, colours, chars = map(int, rows[0].split()[:4])
    palette = {}
    for line in rows[1:1 + colours]:
        key, value = line[:chars], line[chars:].split()[-1]
        check(value.startswith("#") and len(value) == 7, f"unexpected XPM colour {value!r}")
        palette[key] = bytes.fromhex(value[1:])
    return [b"".join(palette[line[i:i + chars]] for i in range(0, width * chars, chars))
            for line in rows[1 + colours:1 + colours + height]]


CAP_LEFT, CAP_TOP, CAP_WIDTH, CAP_HEIGHT = 5, 15, 57, 21   # the cap inside its cell
MARK_BOX = (20, 386, 260, 24)   # picture coordinates of the port mark
PORT_DIALOG = "Fennowick: port"
PORT_CHOOSER = "Fennowick: choose port"
CHOOSER_PORT_NAME = (260, 162)
CHOOSER_FORMS = (240, 185)
CHOOSER_MESSAGE = (220, 210)
PORT_FORMS = "/dev/parportN, io:0xADDR, ftdi[:DESC], gpio:CHIP:L0,L1,L2,L3"
DIALOG_TEXT = (220, 40)


def dialog_button(server, dialog, name):
    """The middle of a button of the port dialog or the chooser, counted from
    the right; the buttons stay at the foot of a dialog that grew."""
    width, height = server.size(dialog)
    right = {"ok": 0, "close": 0, "cancel": 1, "choose-port": 2}[name]
    return width - (right + 1) * (10 + 110) + 110 // 2, height - 10 - 28 // 2


def cell_of_code(code):
    """The panel word whose cap a code lights, or None."""
    for row in PANEL_ROWS:
        for word in row:
            if KEY_CODES[word] == code:
                return word
    return None


def cap_pixels(rows, word):
    """The pixels of a key's cap in a main-window image."""
    for row_index, words in enumerate(PANEL_ROWS):
        if word in words:
            left = GRID_LEFT + words.index(word) * COLUMN_WIDTH + CAP_LEFT
            top = MENU_HEIGHT + GRID_TOP + row_index * ROW_HEIGHT + CAP_TOP
            return [rows[y][3 * left:3 * (left + CAP_WIDTH)] for y in range(top, top + CAP_HEIGHT)]
    raise ValueError(word)


def check_only_lit(idle, image, word):
    """No cap but that of word differs from the idle window."""
    for other in (w for row in PANEL_ROWS for w in row if w != word):
        check_equal(changed_share(cap_pixels(idle, other), cap_pixels(image, other)), 0.0,
                    f"change on the cap of {other} while {word} is held")


def changed_share(before, after):
    """Which share of the pixels of two equal-sized regions differ."""
    pixels = changed = 0
    for old, new in zip(before, after):
        for i in range(0, len(old), 3):
            pixels += 1
            changed += old[i:i + 3] != new[i:i + 3]
    return changed / pixels


def mark_region(rows):
    left, top, width, height = MARK_BOX
    return [rows[y][3 * left:3 * (left + width)] for y in range(MENU_HEIGHT + top, MENU_HEIGHT + top + height)]


def picture_mark_region(picture):
    """The mark box of the picture alone, as mark_region gives it of a window."""
    return mark_region([b""] * MENU_HEIGHT + picture)


def without_mark(rows):
    """Window or picture rows below the menu strip with the mark box blanked:
    while the port works, its name stands there."""
    left, top, width, height = MARK_BOX
    return [row[:3 * left] + bytes(3 * width) + row[3 * (left + width):] if top <= y < top + height else row
            for y, row in enumerate(rows)]


def red_share(region):
    pixels = [row[i:i + 3] for row in region for i in range(0, len(row), 3)]
    return sum(1 for p in pixels if p[0] > 200 and p[1] < 60 and p[2] < 60) / len(pixels)


def last_write(path):
    """The byte of the last complete trace line, or None."""
    if not os.path.exists(path):
        return None
    lines = [line for line in open(path).read().splitlines(keepends=True) if line.endswith("\n")]
    return int(lines[-1].split()[2], 16) if lines else None


class Stroke:
    def __init__(self, writes):
        times = [t for t, _ in writes]
        self.code = writes[1][1]
        self.start, self.end = times[0], times[5]
        self.hold, self.rest = times[2] - times[1], times[5] - times[4]


def read_strokes(path):
    """The complete key strokes in the trace, each checked for form and timing.
    A stroke is six writes: idle, the code, idle, idle, idle, idle, with the
    hold between the code and the next write and the rest before the last."""
    if not os.path.exists(path):
        return []
    writes = []
    for line in open(path).read().splitlines(keepends=True):
        if not line.endswith("\n"):
            break   # still being written
        micros, port, value = line.split()
        check_equal(port, "0x378", "port address in the trace")
        writes.append((int(micros), int(value, 16)))
    strokes = []
    for first in range(0, len(writes) - len(writes) % 6, 6):
        group = writes[first:first + 6]
        values = [v for _, v in group]
        check(values[0] == 0xFF and values[1] != 0xFF and values[2:] == [0xFF] * 4,
              f"trace writes {first + 1}-{first + 6} are not a key stroke: {[hex(v) for v in values]}")
        stroke = Stroke(group)
        check(stroke.hold >= MIN_KEY_TIME and stroke.rest >= MIN_KEY_TIME,
              f"stroke {len(strokes) + 1} held {stroke.hold} us and rested {stroke.rest} us")
        strokes.append(stroke)
    return strokes


class TracePipe:
    """A trace the program writes into a pipe of one page, which the test
    empties into the trace file only when it reads the strokes: once the pipe
    is full, the program's next write to the port waits, however long the
    test takes."""

    SIZE = 4096

    def __init__(self, fifo_path, trace_path):
        os.mkfifo(fifo_path)
        self.reader = os.open(fifo_path, os.O_RDONLY | os.O_NONBLOCK)
        fcntl.fcntl(self.reader, fcntl.F_SETPIPE_SZ, self.SIZE)
        self.copy = open(trace_path, "wb")

    def is_full(self):
        """No line of the trace fits any more."""
        waiting = struct.unpack("i", fcntl.ioctl(self.reader, termios.FIONREAD, b"\0" * 4))[0]
        return waiting > self.SIZE - 64

    def empty(self):
        while True:
            try:
                chunk = os.read(self.reader, 65536)
            except BlockingIOError:
                return
            if not chunk:
                return
            self.copy.write(chunk)
            self.copy.flush()

    def close(self):
        os.close(self.reader)
        self.copy.close()


class KeyPanel:
    """One run of keypanel-sim, with readers for its output and its strokes."""

    def __init__(self, server, program, workdir, run_name, extra_env, trace_pipe=False, cwd=None):
        self.server = server
        self.name = run_name
        self.trace_path = os.path.join(workdir, run_name + ".trace")
        self.stdout_path = os.path.join(workdir, run_name + ".out")
        self.stderr_path = os.path.join(workdir, run_name + ".err")
        self.pipe = TracePipe(self.trace_path + ".pipe", self.trace_path) if trace_pipe else None
        # The settings files are the session's own, never the user's or the system's.
        env = dict(os.environ, DISPLAY=server.name,
                   PMC10_SIM_TRACE=self.trace_path + ".pipe" if trace_pipe else self.trace_path,
                   XDG_CONFIG_HOME=os.path.join(workdir, "config"),
                   KEYSEND_TEST_SYSTEM_CONF=os.path.join(workdir, "system.conf"))
        env.pop("PMC10_SIM_FAIL", None)
        env.pop("KEYSEND_PORT", None)
        env.update(extra_env)
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL, cwd=cwd,
                                            stdout=out, stderr=err, preexec_fn=die_with_parent)
        self.output_seen = 0
        self.strokes_seen = 0
        self.main = None

    def report(self):
        """What the run printed, for the failure message."""
        return (f"--- {self.name}: standard output ---\n{self.output()}\n"
                f"--- {self.name}: standard error ---\n{self.errors()}")

    def xdotool(self, *arguments):
        """Once it returns, the X server has passed on what xdotool did."""
        command = ["xdotool", *map(str, arguments)]
        if subprocess.run(command, env=dict(os.environ, DISPLAY=self.server.name)).returncode != 0:
            raise TestFailure("failed: " + " ".join(command))
        self.server.display.sync()

    def find_window(self, title):
        """The visible window of that title, or None."""
        check(self.process.poll() is None, f"keypanel ended with {self.process.returncode} "
                                           f"while waiting for window {title!r}")
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                               env=dict(os.environ, DISPLAY=self.server.name),
                               capture_output=True, text=True).stdout.split()
        return int(found[0]) if found else None

    def wait_for_window(self, title):
        return wait_until(lambda: self.find_window(title), f"window {title!r}")

    def wait_until_hidden(self, wid, what):
        wait_until(lambda: not self.server.is_shown(wid), f"{what} to close")

    def wait_for_exit(self):
        try:
            return self.process.wait(timeout=DEADLINE_SECONDS)
        except subprocess.TimeoutExpired:
            raise TestFailure("keypanel did not end") from None

    # Output and strokes are read from where the last check stopped.

    def output(self):
        return open(self.stdout_path, encoding="utf-8", errors="replace").read()

    def errors(self):
        return open(self.stderr_path, encoding="utf-8", errors="replace").read()

    def expect_output(self, text, what):
        end = self.output_seen + len(text)
        wait_until(lambda: len(self.output()) >= end, f"output {text!r} ({what})")
        check_equal(self.output()[self.output_seen:end], text, f"standard output after {what}")
        self.output_seen = end

    def strokes(self):
        if self.pipe:
            self.pipe.empty()
        return read_strokes(self.trace_path)

    def expect_strokes(self, expected_codes, what):
        end = self.strokes_seen + len(expected_codes)
        strokes = wait_for(self.strokes, lambda s: len(s) >= end,
                           f"{len(expected_codes)} key strokes ({what})")
        new = strokes[self.strokes_seen:end]
        check_equal([hex(s.code) for s in new], [hex(c) for c in expected_codes], f"key strokes of {what}")
        self.strokes_seen = end
        return new

    def expect_nothing_more(self, what):
        """Once the program has ended: nothing printed or sent beyond the checks."""
        check_equal(self.output()[self.output_seen:], "", f"unexpected output after {what}")
        extra = self.strokes()[self.strokes_seen:]
        check_equal([hex(s.code) for s in extra], [], f"unexpected key strokes after {what}")

    def freeze_with_key_held(self, idle):
        """Stops the program at a moment the trace shows a key held and the
        window that key's cap lit; the key stays held until thaw(). Gives the
        key's word and the main window as the program has drawn it by then.
        The window's thread lights a cap once the device worker has told it
        of the key, about when the code goes out, so a stop may come before
        the cap is drawn, or before the X server has carried out the drawing:
        the program then runs on to the next key held. Once a cap shows lit,
        all the program drew before it is there too, since the server carries
        out a program's requests in order. idle is the main window with
        nothing lit."""
        def try_freeze():
            if last_write(self.trace_path) in (None, 0xFF):
                return None
            self.process.send_signal(signal.SIGSTOP)
            wait_until(lambda: open(f"/proc/{self.process.pid}/stat").read().split(") ")[1][0] == "T",
                       "the program to stop")
            code = last_write(self.trace_path)
            if code == 0xFF:
                self.thaw()
                return None
            return code

        def try_lit():
            code = wait_until(try_freeze, "a key held during the walk")
            word = cell_of_code(code)
            check(word is not None, f"the walk held {code:#x}, which is no key of the panel")
            self.server.display.sync()
            image = self.server.rgb_image(self.main)
            if changed_share(cap_pixels(idle, word), cap_pixels(image, word)) > 0.5:
                return word, image
            self.thaw()
            wait_until(lambda: last_write(self.trace_path) == 0xFF, f"the release of {word}")
            return None
        return wait_until(try_lit, "a key held during the walk with its cap lit")

    def thaw(self):
        self.process.send_signal(signal.SIGCONT)

    def selected_text(self, wid, x, y):
        """What Ctrl+A and Ctrl+C copy from the text field at (x, y) of a window."""
        self.xdotool("windowfocus", "--sync", wid)
        self.click(wid, x, y)
        display = self.server.display
        requestor = display.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        target = display.intern_atom("KEYPANEL_TEST_CLIPBOARD")

        def selection_notify():
            while display.pending_events():
                event = display.next_event()
                if event.type == X.SelectionNotify:
                    return event
            return None

        def ask():
            """The copied text, or None when the program has not copied it yet.
            The keys go again each time: on a busy machine the first ones may
            come before the click has given the field the focus."""
            self.xdotool("key", "ctrl+a", "ctrl+c")
            requestor.convert_selection(display.intern_atom("CLIPBOARD"), display.intern_atom("UTF8_STRING"),
                                        target, X.CurrentTime)
            display.flush()
            if wait_until(selection_notify, "an answer about the clipboard").property == X.NONE:
                return None
            value = requestor.get_full_property(target, X.AnyPropertyType)
            return value.value.decode() if value else None
        try:
            return wait_until(ask, "the copied text")
        finally:
            requestor.destroy()

    # What a user does.

    def click(self, wid, x, y, button=1):
        self.xdotool("mousemove", "--window", wid, x, y, "mousedown", button, "mouseup", button)

    def click_picture(self, x, y, button=1):
        self.click(self.main, x, y + MENU_HEIGHT, button)

    def drag_picture(self, start, end):
        self.xdotool("mousemove", "--window", self.main, start[0], start[1] + MENU_HEIGHT, "mousedown", 1,
                     "mousemove", "--window", self.main, end[0], end[1] + MENU_HEIGHT, "mouseup", 1)

    def press_keys(self, keys):
        """Keys go to the main window with the pointer resting on its picture:
        shortcuts reach the window under the pointer."""
        self.xdotool("windowfocus", "--sync", self.main, "mousemove", "--window", self.main, 150, 400, "key", keys)

    def choose_menu(self, path, click_through=False):
        """Picks an item of the menu bar, through its submenus: either holds the
        button down from the title to the item, or clicks the title and the
        item. Resting on a submenu's entry opens it."""
        title_x, levels = path
        # A key's tooltip, up when the pointer rested on the picture, goes once
        # the pointer is on the menu bar; only then are the windows over the
        # others those of the menu.
        self.xdotool("mousemove", "--window", self.main, title_x, MENU_HEIGHT // 2)
        wait_until(lambda: not self.server.top_windows(True), "the tooltip to close on the menu bar")
        self.xdotool("mousedown", 1)
        if click_through:
            self.xdotool("mouseup", 1)
        for depth, (index, count) in enumerate(levels):
            # Over the windows lie the title box and one window per open menu level.
            popups = wait_for(lambda: self.server.top_windows(True), lambda p: len(p) >= depth + 2,
                              f"menu level {depth + 1}")
            _, left, top, width, height = popups[depth + 1]
            self.xdotool("mousemove", left + width // 2, top + height * (2 * index + 1) // (2 * count))
        self.xdotool(*(["mousedown", 1] if click_through else []), "mouseup", 1)


class Session:
    """One X server and the program runs in it; ends them all on the way out."""

    def __init__(self, options, workdir):
        self.options = options
        self.workdir = workdir
        self.server = XServer()
        self.runs = []

    def user_settings(self):
        return os.path.join(self.workdir, "config", "keysend", "keysend.conf")

    def start(self, run_name, extra_env=None, trace_pipe=False, cwd=None):
        panel = KeyPanel(self.server, self.options.program, self.workdir, run_name, extra_env or {}, trace_pipe, cwd)
        self.runs.append(panel)
        panel.main = panel.wait_for_window("Fennowick")
        return panel

    def close(self):
        for panel in self.runs:
            stop(panel.process)
            if panel.pipe:
                panel.pipe.close()
        self.server.close()


# The scenarios. Each runs in a fresh X server.

def scenario_panel(session):
    """Window, picture, every key, clicks that send nothing, the About box."""
    server, options = session.server, session.options
    panel = session.start("panel")
    panel.expect_output("WinIo initialization ok.\n", "start")
    check_equal(server.size(panel.main), (300, 455), "main window size")

    picture = without_mark(read_xpm(options.picture))
    # The menu bar is drawn after the picture.
    rows = wait_for(lambda: server.rgb_image(panel.main),
                    lambda r: without_mark(r[MENU_HEIGHT:]) == picture and colour_count(r[:MENU_HEIGHT]) > 2,
                    "the picture to be drawn, and the menu titles above it")
    os.makedirs(options.artifacts, exist_ok=True)
    write_png(os.path.join(options.artifacts, "keypanel-main-window.png"), rows)

    for row in PANEL_ROWS:
        for word in row:
            panel.click_picture(*cell_centre(word))
            panel.expect_output(word + "\n", f"a click on {word}")
            panel.expect_strokes(codes(word), f"a click on {word}")

    # The first column and row also take the margin left of and above the grid.
    for point, word in [((10, 120), "SET"), ((130, 70), "MENU"), ((115, 141), "SET"), ((251, 301), "9")]:
        panel.click_picture(*point)
        panel.expect_output(word + "\n", f"a click at picture point {point}")
        panel.expect_strokes(codes(word), f"a click at picture point {point}")

    panel.click_picture(*cell_centre("ENTER"), button=3)
    panel.click_picture(*cell_centre("6"), button=2)
    panel.expect_output("ENTER\n6\n", "right and middle clicks")
    panel.expect_strokes(codes("ENTER 6"), "right and middle clicks")

    x, y = cell_centre("7")
    panel.xdotool("mousemove", "--window", panel.main, x, y + MENU_HEIGHT,
                  "mousedown", 1, "mouseup", 1, "mousedown", 1, "mouseup", 1)
    panel.expect_output("7\n7\n", "a double click")
    panel.expect_strokes(codes("7 7"), "a double click")

    # Nothing is sent for these; a click on 0 afterwards shows that.
    nothing_sent = [(cell_centre("1"), cell_centre("2")),        # from one key to another
                    ((260, 120), (260, 120)),                      # right of the grid
                    ((130, 310), (130, 310)),                      # below the grid
                    ((260, 120), cell_centre("5")),                # from outside onto a key
                    (cell_centre("3"), (150, -15)),                # onto the menu strip
                    (cell_centre("4"), (700, 300))]                # out of the window
    for start, end in nothing_sent:
        panel.drag_picture(start, end)
    panel.click_picture(*cell_centre("0"))
    panel.expect_output("0\n", "presses and releases on different places")
    panel.expect_strokes(codes("0"), "presses and releases on different places")

    panel.choose_menu(MENU_ABOUT)
    about = wait_until(lambda: [w for w in server.top_windows(False) if w[0] != panel.main],
                       "the About box")[0][0]
    about_image = wait_for(lambda: server.rgb_image(about), lambda r: colour_count(r) > 16,
                           "the About text to be drawn")
    write_png(os.path.join(options.artifacts, "keypanel-about-box.png"), about_image)
    panel.xdotool("windowfocus", "--sync", about, "key", "Escape")
    panel.wait_until_hidden(about, "the About box")
    panel.click_picture(*cell_centre("SEND"))
    panel.expect_output("SEND\n", "a click after the About box")
    panel.expect_strokes(codes("SEND"), "a click after the About box")

    server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")
    panel.expect_nothing_more("closing the main window")
    check_equal(panel.errors(), "", "standard error")


def channel_keys(session, keys):
    panel = session.start("channels")
    panel.expect_output("WinIo initialization ok.\n", "start")
    for key in keys:
        channel = int(key, 17)   # 1 to 9, then a = 10 up to g = 16
        digits = " ".join(str(channel))
        panel.press_keys(key)
        walk = panel.expect_strokes(CHANNEL_WALK + codes(digits) + WALK_BACK, f"key {key} (channel {channel})")
        first_back = len(CHANNEL_WALK) + len(digits.split())
        pause = walk[first_back].start - walk[first_back - 1].end
        check(pause >= RETURN_PAUSE, f"channel {channel}: only {pause} us before the walk back")
        panel.expect_output(WAY_BACK_TEXT, f"key {key} (channel {channel})")
    return panel


def scenario_channel_digits(session):
    """Keys 1 to 9 set the channel, even where a pedal item shares the key."""
    panel = channel_keys(session, "123456789")
    check_equal([w[0] for w in session.server.top_windows(False)], [panel.main], "the windows shown after keys 1 to 9")
    panel.press_keys("ctrl+q")
    check_equal(panel.wait_for_exit(), 0, "exit status after Ctrl+Q")
    panel.expect_nothing_more("Ctrl+Q")
    check_equal(panel.errors(), "", "standard error")


def scenario_channel_letters(session):
    """Keys a to g set channels 10 to 16; Ctrl+Shift+U and R start and leave a dump."""
    panel = channel_keys(session, "abcdefg")
    panel.press_keys("ctrl+shift+u")
    panel.expect_strokes(DUMP_START, "Ctrl+Shift+U")
    panel.press_keys("ctrl+shift+r")
    panel.expect_strokes(DUMP_RETURN, "Ctrl+Shift+R")
    panel.press_keys("ctrl+q")
    check_equal(panel.wait_for_exit(), 0, "exit status after Ctrl+Q")
    panel.expect_nothing_more("Ctrl+Q")
    check_equal(panel.errors(), "", "standard error")


def open_calibration(panel, pedal):
    """Chooses the pedal in the menu; gives the calibration window, moved aside.
    Its X window is new each time it opens again."""
    panel.choose_menu(MENU_PEDAL[pedal], click_through=True)
    panel.expect_output(f"calibrate_cb {pedal}\n", f"choosing pedal {pedal}")
    window = panel.wait_for_window("Sample application")
    panel.expect_strokes(PEDAL_START[pedal], f"the start of calibrating pedal {pedal}")
    panel.xdotool("windowmove", "--sync", window, *CALIBRATION_PLACE)
    return window


def scenario_calibration(session):
    """The calibration window through the menu, its button, closing and Ctrl+Q."""
    server = session.server
    panel = session.start("calibration")
    panel.expect_output("WinIo initialization ok.\n", "start")

    window = open_calibration(panel, 1)
    check_equal(server.size(window), (370, 215), "calibration window size")
    panel.click(window, *CALIBRATION_BUTTON)
    panel.expect_strokes(codes("ENTER"), "the first click (pedal down)")
    check(server.is_shown(window), "the calibration window closed after one click")
    panel.click(window, *CALIBRATION_BUTTON)
    panel.wait_until_hidden(window, "the calibration window after the second click")
    panel.expect_strokes(codes("ENTER") + PEDAL_END[1], "the second click (pedal up) and the walk back")

    # Choosing a pedal again starts over, even halfway through.
    window = open_calibration(panel, 2)
    panel.click(window, *CALIBRATION_BUTTON)
    panel.expect_strokes(codes("ENTER"), "the first click for pedal 2")
    check_equal(open_calibration(panel, 1), window, "the calibration window, chosen again while open")
    panel.click(window, *CALIBRATION_BUTTON)
    panel.expect_strokes(codes("ENTER"), "the first click after starting over")
    check(server.is_shown(window), "the click after starting over was taken as the last one")

    # Closing the window abandons the calibration: no ENTER and no walk back.
    server.close_request(window)
    panel.wait_until_hidden(window, "the calibration window on a close request")
    panel.click_picture(*cell_centre("0"))
    panel.expect_output("0\n", "a click after abandoning the calibration")
    panel.expect_strokes(codes("0"), "a click after abandoning the calibration")

    open_calibration(panel, 2)
    panel.press_keys("ctrl+q")
    check_equal(panel.wait_for_exit(), 0, "exit status after Ctrl+Q with the calibration window open")
    panel.expect_nothing_more("Ctrl+Q")
    check_equal(panel.errors(), "", "standard error")

    # With the main window closed, the program runs on until the calibration ends.
    panel = session.start("calibration-alone")
    panel.expect_output("WinIo initialization ok.\n", "start")
    window = open_calibration(panel, 1)
    server.close_request(panel.main)
    panel.wait_until_hidden(panel.main, "the main window on a close request")
    panel.click(window, *CALIBRATION_BUTTON)
    panel.expect_strokes(codes("ENTER"), "the first click with the main window closed")
    panel.click(window, *CALIBRATION_BUTTON)
    panel.expect_strokes(codes("ENTER") + PEDAL_END[1], "the second click with the main window closed")
    check_equal(panel.wait_for_exit(), 0, "exit status once the last window closed")
    panel.expect_nothing_more("the last window closed")
    check_equal(panel.errors(), "", "standard error")


def scenario_port_failure(session):
    """Without port access the window still opens and clicks still print."""
    server = session.server
    panel = session.start("port-failure", {"PMC10_SIM_FAIL": "1"})
    panel.expect_output("Error during initialization of WinIo.\n", "start")
    reason = wait_until(lambda: panel.errors().partition("\n")[0], "the reason on standard error")
    check(reason.startswith("keypanel: ") and "PMC10_SIM_FAIL" in reason,
          f"the first error line does not name the failure: {reason!r}")
    check_equal(server.size(panel.main), (300, 455), "main window size")
    panel.click_picture(*cell_centre("SET"))
    panel.expect_output("SET\n", "a click without port access")
    server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")
    panel.expect_nothing_more("closing the main window")


def idle_window(session, panel):
    """The main window once the picture below the menu strip is drawn, with
    nothing lit. Only the picture is known beforehand; a menu strip to compare
    with is taken once the program has drawn more (freeze_with_key_held)."""
    picture = without_mark(read_xpm(session.options.picture))
    return wait_for(lambda: session.server.rgb_image(panel.main), lambda r: without_mark(r[MENU_HEIGHT:]) == picture,
                    "the picture to be drawn below the menu strip")


def scenario_walk(session):
    """During a channel walk the held key is lit, a click waits for the walk,
    and the window keeps answering; a tooltip names a key's words."""
    server, artifacts = session.server, session.options.artifacts
    panel = session.start("walk")
    panel.expect_output("WinIo initialization ok.\n", "start")
    idle = idle_window(session, panel)

    panel.xdotool("mousemove", "--window", panel.main, *map(sum, zip(cell_centre("MENU"), (0, MENU_HEIGHT))))
    tooltip = wait_until(lambda: server.top_windows(True), "the tooltip of MENU")[0]
    check(tooltip[3] > 40 and tooltip[4] > 10, f"the tooltip is too small to hold a word: {tooltip}")
    # Away again, so that the tooltip covers no cap in the screenshots below.
    panel.xdotool("mousemove", 700, 700)
    wait_until(lambda: not server.top_windows(True), "the tooltip of MENU to close")

    panel.press_keys("1")
    word, lit = panel.freeze_with_key_held(idle)
    check_only_lit(idle, lit, word)
    os.makedirs(artifacts, exist_ok=True)
    write_png(os.path.join(artifacts, "keypanel-lit-key.png"), lit)

    # A click while the walk is under way: it must wait for the walk back.
    walk = CHANNEL_WALK + codes("1") + WALK_BACK
    panel.click_picture(*cell_centre("ENTER"))
    check(len(read_strokes(panel.trace_path)) < len(walk), "the walk ended before the click")
    # The menu strip and the picture above the keys: never lit, and with the
    # program stopped, all it has drawn is there.
    unlit = slice(0, MENU_HEIGHT + GRID_TOP - 20)
    server.cover_and_uncover()
    check(server.rgb_image(panel.main)[unlit] != lit[unlit], "covering the window left no trace on it")
    # The window's thread serves its events while the worker walks: at a key
    # held later in the walk, the window must show drawn again, and the
    # released cap normal.
    redrawn = False
    while not redrawn:
        panel.thaw()
        wait_until(lambda: last_write(panel.trace_path) == 0xFF, f"the release of {word}")
        word, held = panel.freeze_with_key_held(idle)
        strokes = len(read_strokes(panel.trace_path))
        check(strokes < len(walk), f"the walk was over ({strokes} strokes) before the uncovered window was drawn")
        redrawn = held[unlit] == lit[unlit]
    check_only_lit(idle, held, word)
    panel.thaw()

    panel.expect_strokes(walk + codes("ENTER"), "the channel walk and the click made during it")
    panel.expect_output(WAY_BACK_TEXT + "ENTER\n", "the channel walk and the click made during it")
    panel.xdotool("mousemove", 700, 700)   # away, with the tooltip it shows
    idle = wait_for(lambda: server.rgb_image(panel.main), lambda r: r == lit[:MENU_HEIGHT] + idle[MENU_HEIGHT:],
                    "every cap drawn normal after the walk")
    write_png(os.path.join(artifacts, "keypanel-idle.png"), idle)
    server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")
    panel.expect_nothing_more("closing the main window")
    check_equal(panel.errors(), "", "standard error")


def scenario_close_during_walk(session):
    """The close box and Ctrl+Q in the middle of a walk end it between two
    strokes, with the lines idle, and the program with status 0."""
    for how in ("close-box", "ctrl-q"):
        panel = session.start(f"close-{how}")
        panel.expect_output("WinIo initialization ok.\n", "start")
        idle = idle_window(session, panel)
        panel.press_keys("1")
        # Asked while a key of the walk is held, with the program stopped:
        # that stroke is the one under way, however slowly the test runs.
        panel.freeze_with_key_held(idle)
        under_way = len(read_strokes(panel.trace_path)) + 1
        if how == "close-box":
            session.server.close_request(panel.main)
        else:
            panel.press_keys("ctrl+q")
        panel.thaw()
        check_equal(panel.wait_for_exit(), 0, f"exit status after {how} during a walk")
        writes = [line.split() for line in open(panel.trace_path).read().splitlines()]
        check_equal(len(writes) % 6, 0, f"writes in the trace after {how} (whole strokes only)")
        check_equal(writes[-1][2], "0xff", f"the last byte after {how}")
        sent = read_strokes(panel.trace_path)
        check_equal(len(sent), under_way, f"strokes sent, the one under way at {how} the last")
        check_equal([hex(s.code) for s in sent], [hex(c) for c in CHANNEL_WALK[:len(sent)]], f"strokes before {how}")
        check_equal(panel.output()[panel.output_seen:], "", f"output after {how} (no way back)")
        check_equal(panel.errors(), "", "standard error")


def scenario_responsive(session):
    """While walks wait on a port that takes no more, the window answers: a
    click and menu shortcuts are taken and wait their turn, the menu opens and
    the About box comes up; the walks then run whole, in the order they came."""
    server = session.server
    panel = session.start("responsive", trace_pipe=True)
    panel.expect_output("WinIo initialization ok.\n", "start")
    # Three channel walks write more than the pipe holds.
    for key in "123":
        panel.press_keys(key)
    wait_until(panel.pipe.is_full, "the walks to fill the port's trace")
    panel.click_picture(*cell_centre("ENTER"))
    panel.choose_menu(MENU_ABOUT)
    about = wait_until(lambda: [w for w in server.top_windows(False) if w[0] != panel.main],
                       "the About box while the walk waits")[0][0]
    check(panel.pipe.is_full(), "the walks went on without the trace being read")
    panel.xdotool("windowfocus", "--sync", about, "key", "Escape")
    panel.wait_until_hidden(about, "the About box")

    walks = [CHANNEL_WALK + codes(digit) + WALK_BACK for digit in "123"]
    panel.expect_strokes(walks[0] + walks[1] + walks[2] + codes("ENTER"), "the walks and the click, in turn")
    panel.expect_output(WAY_BACK_TEXT * 3 + "ENTER\n", "the walks and the click, in turn")
    server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")
    panel.expect_nothing_more("closing the main window")
    check_equal(panel.errors(), "", "standard error")


TRANSFER_FILE = (220, 22)
TRANSFER_FIGURES = (220, 57)
TRANSFER_OUTCOME = (220, 95)
MIDI_PORT = "hw:CARD=UM1,DEV=0"


def transfer_button(server, window):
    """The middle of Cancel, later Close: at the foot of a window that grew."""
    width, height = server.size(window)
    return width - 10 - 110 // 2, height - 10 - 28 // 2


def transfer_foot(server, window):
    """The line beside the button, which names the MIDI port."""
    return 150, transfer_button(server, window)[1]


def start_with_midi(session, run_name, cards="UM1:UM-ONE"):
    """keypanel-sim with the MIDI interfaces cards names (one by default),
    whose far end plays the PMC10, in a folder of its own; gives the program,
    the device and the file a backup goes to by default."""
    folder = os.path.join(session.workdir, run_name)
    os.makedirs(folder)
    device = Pmc10OnMidi(folder)
    options = session.options
    panel = session.start(run_name, fake_sound_variables(device, options.sound_preload, options.sanitizer_runtime,
                                                         cards), cwd=folder)
    panel.expect_output("WinIo initialization ok.\n", "start")
    return panel, device, os.path.join(folder, "pmc10.syx")


def choose_backup_file(panel):
    """File > Back Up PMC10 Setup…, the file the chooser offers taken."""
    panel.choose_menu(MENU_BACKUP)
    chooser = panel.wait_for_window("Back Up PMC10 Setup")
    panel.xdotool("windowfocus", "--sync", chooser, "key", "Return")
    panel.wait_until_hidden(chooser, "the file chooser")


def start_backup(panel, path, artifacts):
    """A backup to the file the chooser offers; gives the transfer window
    once it names the file and the MIDI port. A box that refuses the backup
    instead ends the test at once, its picture kept among the artifacts."""
    choose_backup_file(panel)
    window, box = wait_until(lambda: next(((wid, title == "Back Up PMC10 Setup")
                                           for title in ("Fennowick: back up", "Back Up PMC10 Setup")
                                           for wid in [panel.find_window(title)] if wid), None),
                             "the transfer window")
    if box:
        picture = os.path.join(artifacts, "keypanel-backup-refused-unexpectedly.png")
        os.makedirs(artifacts, exist_ok=True)
        write_png(picture, panel.server.rgb_image(window))
        raise TestFailure(f"a box refused the backup to {path} instead of the transfer window; see {picture}")
    check_equal(panel.selected_text(window, *TRANSFER_FILE), "Backing up to " + path, "the file of the backup")
    check_equal(panel.selected_text(window, *transfer_foot(panel.server, window)), "MIDI port: " + MIDI_PORT,
                "the foot of the window")
    return window


def close_transfer_and_exit(panel, window, device):
    """Close in the transfer window, then the main window's close box: the
    program ends with status 0, with nothing more pressed or said."""
    panel.click(window, *transfer_button(panel.server, window))
    panel.wait_until_hidden(window, "the transfer window after Close")
    panel.server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")
    panel.expect_nothing_more("closing the main window")
    check_equal(panel.errors(), "", "standard error")
    device.close()


def scenario_backup(session):
    """File > Back Up PMC10 Setup…: the keys walk to the dump, the window
    shows the bytes as they come, and Cancel walks back and writes nothing; a
    backup that runs to its end writes the dump the PMC10 sent."""
    server, artifacts = session.server, session.options.artifacts
    panel, device, path = start_with_midi(session, "cancelled")
    window = start_backup(panel, path, session.options.artifacts)
    panel.expect_strokes(DUMP_START, "the walk to the dump")
    # A message that does not end: the recording goes on until Cancel.
    sending = threading.Event()
    sending.set()

    def trickle():
        try:
            device.send(bytes([0xF0]))
            while sending.is_set():
                device.send(bytes([0x01]))
                time.sleep(POLL_SECONDS)
        except OSError:
            pass   # the program closed the port
    feeder = threading.Thread(target=trickle, daemon=True)
    feeder.start()
    wait_for(lambda: panel.selected_text(window, *TRANSFER_FIGURES),
                       lambda t: re.fullmatch(r"0 messages, ([1-9][0-9]*) bytes, [0-9.]+ s since the last byte", t),
                       "the bytes recorded so far")
    os.makedirs(artifacts, exist_ok=True)
    write_png(os.path.join(artifacts, "keypanel-backup-progress.png"), server.rgb_image(window))
    panel.click(window, *transfer_button(server, window))
    # Until the outcome is there, the copy finds the figures copied before.
    wait_for(lambda: panel.selected_text(window, *TRANSFER_OUTCOME),
             lambda t: t == f"The backup was cancelled; {path} was not written", "the outcome after Cancel")
    sending.clear()
    panel.expect_strokes(DUMP_RETURN, "the walk back after Cancel")
    check(not os.path.exists(path), "a cancelled backup wrote its file")
    close_transfer_and_exit(panel, window, device)

    panel, device, path = start_with_midi(session, "good")
    window = start_backup(panel, path, session.options.artifacts)
    panel.expect_strokes(DUMP_START, "the walk to the dump")
    device.send(DUMP)
    outcome = wait_for(lambda: panel.selected_text(window, *TRANSFER_OUTCOME), lambda t: t.startswith("Backed up"),
                       "the outcome of the backup")
    check(re.fullmatch(rf"Backed up 2 messages, {len(DUMP)} bytes in [0-9.]+ s from {MIDI_PORT} to {re.escape(path)}",
                       outcome), f"the outcome of a good backup: {outcome!r}")
    write_png(os.path.join(artifacts, "keypanel-backup-done.png"), server.rgb_image(window))
    panel.expect_strokes(DUMP_RETURN, "the walk back")
    check_equal(open(path, "rb").read(), DUMP, "the file of the backup")
    close_transfer_and_exit(panel, window, device)


def scenario_backup_refused(session):
    """A backup without a MIDI interface is refused in a box, and one whose
    port another program holds ends in its window with the reason: neither
    presses a key or writes the file."""
    panel, device, path = start_with_midi(session, "no-interface", cards="")
    choose_backup_file(panel)
    box = panel.wait_for_window("Back Up PMC10 Setup")
    os.makedirs(session.options.artifacts, exist_ok=True)
    write_png(os.path.join(session.options.artifacts, "keypanel-backup-refused.png"), session.server.rgb_image(box))
    panel.xdotool("windowfocus", "--sync", box, "key", "Escape")
    panel.wait_until_hidden(box, "the box that refuses the backup")
    panel.server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")
    panel.expect_nothing_more("a backup without a MIDI interface")
    check(not os.path.exists(path), "a refused backup wrote its file")
    check_equal(panel.errors(), "", "standard error")
    device.close()

    panel, device, path = start_with_midi(session, "busy", cards="UM1:UM-ONE:busy")
    window = start_backup(panel, path, session.options.artifacts)
    outcome = wait_for(lambda: panel.selected_text(window, *TRANSFER_OUTCOME), lambda t: "busy" in t,
                       "the outcome of a backup on a busy port")
    check(outcome.startswith(f"The MIDI port {MIDI_PORT} is busy: "), f"the outcome on a busy port: {outcome!r}")
    check(not os.path.exists(path), "a backup on a busy port wrote its file")
    close_transfer_and_exit(panel, window, device)


def scenario_close_during_backup(session):
    """The transfer window's close box during a backup cancels it: the PMC10
    is walked back, nothing is written, and the window goes. A termination
    signal does the same, and then ends the program by that signal."""
    for how in ("close-box", "sigterm"):
        panel, device, path = start_with_midi(session, f"close-{how}")
        window = start_backup(panel, path, session.options.artifacts)
        panel.expect_strokes(DUMP_START, "the walk to the dump")
        device.send(bytes([0xF0, 0x01]))
        wait_for(lambda: panel.selected_text(window, *TRANSFER_FIGURES),
                 lambda t: t.startswith("0 messages, 2 bytes"), "the bytes recorded so far")
        if how == "close-box":
            session.server.close_request(window)
            panel.expect_strokes(DUMP_RETURN, "the walk back after the close box")
            panel.wait_until_hidden(window, "the transfer window after its close box")
            panel.server.close_request(panel.main)
            check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")
        else:
            panel.process.send_signal(signal.SIGTERM)
            check_equal(panel.wait_for_exit(), -signal.SIGTERM, "exit status after SIGTERM during a backup")
            panel.expect_strokes(DUMP_RETURN, "the walk back after SIGTERM")
        panel.expect_nothing_more(f"the {how} during a backup")
        check(not os.path.exists(path), f"a backup ended by the {how} wrote its file")
        check_equal(panel.errors(), "", "standard error")
        device.close()


def scenario_restore(session):
    """File > Restore PMC10 Setup…: a file chosen and confirmed is sent to the
    MIDI port, each byte of it, and the window says so; no key is pressed."""
    panel, device, _ = start_with_midi(session, "restore")
    path = os.path.join(session.workdir, "restore", "dump.syx")
    with open(path, "wb") as syx:
        syx.write(DUMP)
    panel.choose_menu(MENU_RESTORE)
    chooser = panel.wait_for_window("Restore PMC10 Setup")
    panel.xdotool("windowfocus", "--sync", chooser, "type", "dump.syx")
    panel.xdotool("key", "Return")
    panel.wait_until_hidden(chooser, "the file chooser")
    question = panel.wait_for_window("Restore PMC10 Setup")
    panel.xdotool("windowfocus", "--sync", question, "key", "Return")
    window = panel.wait_for_window("Fennowick: restore")
    check_equal(panel.selected_text(window, *TRANSFER_FILE), "Restoring from " + path, "the file of the restore")
    outcome = wait_for(lambda: panel.selected_text(window, *TRANSFER_OUTCOME), lambda t: t.startswith("Restored"),
                       "the outcome of the restore")
    check(re.fullmatch(rf"Restored 2 messages, {len(DUMP)} bytes in [0-9.]+ s from {re.escape(path)} to {MIDI_PORT}",
                       outcome), f"the outcome of the restore: {outcome!r}")
    wait_until(lambda: len(device.received) == len(DUMP), "every byte at the device")
    check_equal(bytes(device.received), DUMP, "the bytes the device received")
    close_transfer_and_exit(panel, window, device)   # a restore presses no key


def port_dialog(panel):
    return panel.wait_for_window(PORT_DIALOG)


def scenario_port_failure_dialog(session):
    """A port that does not open: a dialog with the reason, a mark on the
    panel that stays after the dialog closes, and File > Reopen port."""
    server, artifacts = session.server, session.options.artifacts
    panel = session.start("port-failure-dialog", {"PMC10_SIM_FAIL": "1"})
    panel.expect_output("Error during initialization of WinIo.\n", "start")
    reason = wait_until(lambda: panel.errors().partition("\n")[0], "the reason on standard error")
    dialog = port_dialog(panel)
    os.makedirs(artifacts, exist_ok=True)
    image = wait_for(lambda: server.rgb_image(dialog), lambda r: colour_count(r) > 8, "the dialog to be drawn")
    write_png(os.path.join(artifacts, "keypanel-port-failure-dialog.png"), image)
    text = panel.selected_text(dialog, *DIALOG_TEXT)
    check(reason in text.splitlines(), f"the dialog does not give the reason {reason!r}:\n{text}")
    check(text.startswith("Error during initialization of WinIo.\n"), f"the dialog's first line:\n{text}")

    panel.click(dialog, *dialog_button(server, dialog, "close"))
    panel.wait_until_hidden(dialog, "the port dialog")
    main = wait_for(lambda: server.rgb_image(panel.main), lambda r: red_share(mark_region(r)) > 0.3,
                    "the port mark on the panel")
    write_png(os.path.join(artifacts, "keypanel-port-mark.png"), main)

    panel.click_picture(*cell_centre("SET"))
    panel.expect_output("SET\n", "a click without port access")
    check(red_share(mark_region(server.rgb_image(panel.main))) > 0.3, "the mark went away without a port")

    panel.choose_menu(MENU_REOPEN)
    port_dialog(panel)   # shown again, as a new X window
    wait_until(lambda: panel.errors().count(reason) == 2, "the reason again on standard error")
    server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")
    panel.expect_nothing_more("closing the main window")


def scenario_lost_port(session):
    """A port lost in the middle of a walk: the walk stops, a dialog and
    standard error name the port and the reason, and the next click opens the
    port again."""
    server, artifacts = session.server, session.options.artifacts
    panel = session.start("lost-port", {"PMC10_SIM_LOSE_AFTER": "30"})
    panel.expect_output("WinIo initialization ok.\n", "start")
    idle = idle_window(session, panel)
    panel.press_keys("1")
    dialog = port_dialog(panel)
    panel.expect_strokes(CHANNEL_WALK[:5], "the walk up to the lost port")
    reason = wait_until(lambda: panel.errors().partition("\n")[0], "the reason on standard error")
    check(reason.startswith("keypanel: lost the port sim: ") and "PMC10_SIM_LOSE_AFTER" in reason,
          f"the error line does not name the lost port: {reason!r}")
    image = wait_for(lambda: server.rgb_image(dialog), lambda r: colour_count(r) > 8, "the dialog to be drawn")
    os.makedirs(artifacts, exist_ok=True)
    write_png(os.path.join(artifacts, "keypanel-lost-port-dialog.png"), image)
    text = panel.selected_text(dialog, *DIALOG_TEXT)
    check(reason in text.splitlines(), f"the dialog does not give the reason {reason!r}:\n{text}")
    wait_until(lambda: red_share(mark_region(server.rgb_image(panel.main))) > 0.3, "the port mark on the panel")
    check_equal(panel.output()[panel.output_seen:], "", "output after the lost port (no way back)")

    # The next click reopens the port, which starts a new trace.
    panel.click_picture(*cell_centre("ENTER"))
    panel.xdotool("mousemove", 700, 700)   # away, with the tooltip it shows
    panel.wait_until_hidden(dialog, "the port dialog after the port opened again")
    panel.strokes_seen = 0
    panel.expect_strokes(codes("ENTER"), "the click after the port was lost")
    panel.expect_output("ENTER\n", "the click after the port was lost")
    wait_until(lambda: server.rgb_image(panel.main)[MENU_HEIGHT:] == idle[MENU_HEIGHT:],
               "the mark to go once the port opened again")
    server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")
    panel.expect_nothing_more("closing the main window")
    check_equal(panel.errors().count("\n"), 1, "lines on standard error")


def choose_in_chooser(panel, chooser, spec):
    """Types a port name into the chooser and presses OK."""
    panel.xdotool("windowfocus", "--sync", chooser)
    panel.click(chooser, *CHOOSER_PORT_NAME)
    panel.xdotool("key", "ctrl+a", "BackSpace", "type", spec)
    panel.click(chooser, *dialog_button(panel.server, chooser, "ok"))


def chooser_message(panel, chooser, accept, what):
    """The chooser's message once accept takes it."""
    return wait_for(lambda: panel.selected_text(chooser, *CHOOSER_MESSAGE), accept, what)


def close_chooser(panel, chooser):
    panel.click(chooser, *dialog_button(panel.server, chooser, "cancel"))
    panel.wait_until_hidden(chooser, "the chooser after Cancel or Close")


def foot(server, panel):
    return mark_region(server.rgb_image(panel.main))


def scenario_choose_port(session):
    """A bad port in the settings file shows in the port dialog; its Choose
    Port… button and File > Choose Port… open a port typed by the user, save it
    in the user's file and name it at the foot; the next start uses it."""
    server, artifacts = session.server, session.options.artifacts
    settings = session.user_settings()
    os.makedirs(os.path.dirname(settings))
    with open(settings, "w") as file:
        file.write("# chosen in the window\nport = lpt1\ncolour = red\n")
    picture_foot = picture_mark_region(read_xpm(session.options.picture))

    panel = session.start("bad-port-in-file")
    panel.expect_output("Error during initialization of WinIo.\n", "start")
    warning = f"keypanel-sim: {settings}:3: unknown setting \"colour\"; it is ignored\n"
    lines = wait_for(lambda: panel.errors().splitlines(keepends=True), lambda e: len(e) >= 2,
                     "the warning and the reason on standard error")
    check_equal(lines[0], warning, "the warning about the unknown setting")
    reason = lines[1].rstrip("\n")
    check(reason.startswith(f"keypanel: {settings}:2: unknown port \"lpt1\"; a port is one of: "),
          f"the error does not name the file, its line and the port: {reason!r}")
    dialog = port_dialog(panel)
    check(reason in panel.selected_text(dialog, *DIALOG_TEXT).splitlines(), "the dialog does not give the reason")
    wait_until(lambda: red_share(foot(server, panel)) > 0.3, "the NO PORT mark")

    panel.click(dialog, *dialog_button(server, dialog, "choose-port"))
    chooser = panel.wait_for_window(PORT_CHOOSER)
    image = wait_for(lambda: server.rgb_image(chooser), lambda r: colour_count(r) > 8, "the chooser to be drawn")
    os.makedirs(artifacts, exist_ok=True)
    write_png(os.path.join(artifacts, "keypanel-port-chooser.png"), image)
    check_equal(panel.selected_text(chooser, *CHOOSER_FORMS), PORT_FORMS, "the forms beside the port name")
    choose_in_chooser(panel, chooser, "lpt2")
    # A malformed name leaves the chooser open and the file as it was.
    chooser_message(panel, chooser, lambda t: t.startswith('unknown port "lpt2"'), "the malformed name refused")
    check(server.is_shown(chooser), "the chooser closed on a malformed port name")
    choose_in_chooser(panel, chooser, "/dev/parport3")
    saved = (f"In use now, and saved in {settings}: saved without a check (the simulated programs open no "
             "port).")
    chooser_message(panel, chooser, lambda t: t == saved, "where the port was saved")
    panel.wait_until_hidden(dialog, "the port dialog once the port works")
    close_chooser(panel, chooser)
    check_equal(open(settings).read(), "# chosen in the window\nport = /dev/parport3\ncolour = red\n",
                "the user's settings file")
    named = wait_for(lambda: foot(server, panel), lambda r: red_share(r) == 0 and r != picture_foot,
                     "the port's name at the foot")
    write_png(os.path.join(artifacts, "keypanel-port-name.png"), server.rgb_image(panel.main))
    panel.click_picture(*cell_centre("MENU"))
    panel.expect_output("MENU\n", "a click on the chosen port")
    panel.expect_strokes(codes("MENU"), "a click on the chosen port")
    server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")

    panel = session.start("saved-port")
    panel.expect_output("WinIo initialization ok.\n", "start with the saved port")
    wait_until(lambda: foot(server, panel) == named, "the saved port's name at the foot")
    panel.choose_menu(MENU_CHOOSE_PORT)
    chooser = panel.wait_for_window(PORT_CHOOSER)
    choose_in_chooser(panel, chooser, "io:0x3bc")
    chooser_message(panel, chooser, lambda t: t == saved, "where the port chosen in the menu was saved")
    close_chooser(panel, chooser)
    wait_until(lambda: "port = io:0x3bc\n" in open(settings).read(), "the port chosen in the menu to be saved")
    wait_until(lambda: foot(server, panel) not in (named, picture_foot), "the new port's name at the foot")
    server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")
    panel.expect_nothing_more("closing the main window")
    check_equal(panel.errors(), warning, "standard error with a saved port")


def scenario_refused_port(session):
    """A port that does not open leaves the working one in use, and the
    chooser says so; a long text grows the chooser, whose buttons stay below
    it; a long port name keeps its start at the foot and shows whole in the
    foot's tooltip."""
    server, artifacts = session.server, session.options.artifacts
    panel = session.start("refused-port", {"PMC10_SIM_MISSING": "/dev/parport7"})
    panel.expect_output("WinIo initialization ok.\n", "start")
    panel.choose_menu(MENU_CHOOSE_PORT)
    chooser = panel.wait_for_window(PORT_CHOOSER)
    choose_in_chooser(panel, chooser, "/dev/parport0")
    chooser_message(panel, chooser, lambda t: t.startswith("In use now"), "the first port in use")
    choose_in_chooser(panel, chooser, "/dev/parport7")
    text = chooser_message(panel, chooser, lambda t: "/dev/parport7" in t, "the refused port")
    check_equal(text, "keypanel: the simulated port was told that /dev/parport7 is missing (PMC10_SIM_MISSING)\n"
                      "The old port stays in use: simulated port, in place of /dev/parport0.\n"
                      "The port was not saved.", "the chooser's message")
    check("port = /dev/parport0\n" in open(session.user_settings()).read(), "the refused port was saved")
    check(red_share(foot(server, panel)) == 0, "a mark at the foot after the refused port")
    panel.click_picture(*cell_centre("SET"))
    panel.expect_output("SET\n", "a click after the refused port")
    panel.strokes_seen = 0   # the old port, opened again, starts a new trace
    panel.expect_strokes(codes("SET"), "a click after the refused port")

    # Words enough for many lines: the chooser grows, its buttons stay below the text.
    _, height = server.size(chooser)
    long_name = " ".join(["lpt"] * 120)
    choose_in_chooser(panel, chooser, long_name)
    text = chooser_message(panel, chooser, lambda t: t.startswith('unknown port "lpt lpt'), "the long text")
    check(text.endswith("gpio:CHIP:L0,L1,L2,L3\nThe port was not saved."), f"the long text is not whole:\n{text}")
    grown = wait_until(lambda: server.size(chooser)[1] > height + 60 and server.size(chooser)[1],
                       "the chooser to grow with its text")
    image = wait_for(lambda: server.rgb_image(chooser), lambda r: len(r) == grown and colour_count(r) > 8,
                     "the grown chooser to be drawn")
    os.makedirs(artifacts, exist_ok=True)
    write_png(os.path.join(artifacts, "keypanel-chooser-long-text.png"), image)
    check_equal(colour_count(image[-8:]), 1, "colours below the buttons (only the dialog's own)")
    close_chooser(panel, chooser)

    # A long name: its start at the foot, the whole of it in the tooltip.
    panel.choose_menu(MENU_CHOOSE_PORT)
    chooser = panel.wait_for_window(PORT_CHOOSER)
    choose_in_chooser(panel, chooser, "ftdi:s:0403:6001:A10I")
    chooser_message(panel, chooser, lambda t: t.startswith("In use now"), "the long port name in use")
    close_chooser(panel, chooser)
    mark_x, mark_y, mark_width, mark_height = MARK_BOX
    panel.xdotool("mousemove", "--window", panel.main, mark_x + 30, mark_y + mark_height // 2 + MENU_HEIGHT)
    tooltip = wait_until(lambda: server.top_windows(True), "the tooltip of the foot")[0]
    check(tooltip[3] > mark_width, f"the tooltip is no wider than the foot, so not the whole name: {tooltip}")
    write_png(os.path.join(artifacts, "keypanel-foot-tooltip.png"), server.rgb_image(panel.main))
    panel.xdotool("mousemove", 700, 700)
    server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")


def scenario_escape(session):
    """Escape closes a menu and the port dialog, never the main window."""
    server = session.server
    panel = session.start("escape", {"PMC10_SIM_FAIL": "1"})
    panel.expect_output("Error during initialization of WinIo.\n", "start")
    dialog = port_dialog(panel)
    panel.xdotool("windowfocus", "--sync", dialog, "key", "Escape")
    panel.wait_until_hidden(dialog, "the port dialog after Escape")
    panel.xdotool("mousemove", "--window", panel.main, TITLE_FILE_X, MENU_HEIGHT // 2, "click", 1)
    wait_until(lambda: server.top_windows(True), "the File menu to open")
    panel.xdotool("key", "Escape")
    wait_until(lambda: not server.top_windows(True), "the File menu to close on Escape")
    panel.press_keys("Escape")
    panel.press_keys("Escape")
    # Served after the Escapes: once it prints, they were handled.
    panel.click_picture(*cell_centre("SET"))
    panel.expect_output("SET\n", "a click after Escape")
    check(server.is_shown(panel.main), "Escape closed the main window")
    check(panel.process.poll() is None, "Escape ended keypanel")
    panel.press_keys("ctrl+q")
    check_equal(panel.wait_for_exit(), 0, "exit status after Ctrl+Q")
    panel.expect_nothing_more("Ctrl+Q")


def question_button(server, question, name):
    """The middle of an answer of the question asked before a setup change,
    counted from the right."""
    width, height = server.size(question)
    right = {"cancel": 0, "action": 1, "back-up-first": 2}[name]
    return width - (right + 1) * (10 + 130) + 130 // 2, height - 10 - 28 // 2


def scenario_reset_question(session):
    """Compound Commands > Reset PMC10 asks first: Escape and Return cancel,
    Back Up First… runs the backup (here given up in its file chooser) and
    asks again, and Reset walks to the reset."""
    server, artifacts = session.server, session.options.artifacts
    panel = session.start("reset-question")
    panel.expect_output("WinIo initialization ok.\n", "start")
    for key in ("Escape", "Return"):
        panel.choose_menu(MENU_RESET)
        question = panel.wait_for_window("Fennowick: Reset")
        panel.xdotool("windowfocus", "--sync", question, "key", key)
        panel.wait_until_hidden(question, f"the question after {key}")
    # Walks run in turn: a reset sent by either answer would come before SET.
    panel.click_picture(*cell_centre("SET"))
    panel.expect_output("SET\n", "a click after the question was cancelled")
    panel.expect_strokes(codes("SET"), "a click after the question was cancelled")

    panel.choose_menu(MENU_RESET)
    question = panel.wait_for_window("Fennowick: Reset")
    image = wait_for(lambda: server.rgb_image(question), lambda r: colour_count(r) > 8, "the question to be drawn")
    os.makedirs(artifacts, exist_ok=True)
    write_png(os.path.join(artifacts, "keypanel-reset-question.png"), image)
    panel.click(question, *question_button(server, question, "back-up-first"))
    chooser = panel.wait_for_window("Back Up PMC10 Setup")
    panel.xdotool("windowfocus", "--sync", chooser, "key", "Escape")
    panel.wait_until_hidden(chooser, "the backup's file chooser")
    question = panel.wait_for_window("Fennowick: Reset")
    panel.click(question, *question_button(server, question, "action"))
    panel.wait_until_hidden(question, "the question after Reset")
    panel.expect_strokes(RESET_WALK, "the factory reset")
    panel.press_keys("ctrl+q")
    check_equal(panel.wait_for_exit(), 0, "exit status after Ctrl+Q")
    panel.expect_nothing_more("the factory reset")


def scenario_unsent_click(session):
    """Without a port a click still prints its key word, and the mark on the
    panel says that the key was not sent."""
    server, artifacts = session.server, session.options.artifacts
    panel = session.start("unsent-click", {"PMC10_SIM_FAIL": "1"})
    panel.expect_output("Error during initialization of WinIo.\n", "start")
    dialog = port_dialog(panel)
    panel.click(dialog, *dialog_button(server, dialog, "close"))
    panel.wait_until_hidden(dialog, "the port dialog")
    before = mark_region(wait_for(lambda: server.rgb_image(panel.main), lambda r: red_share(mark_region(r)) > 0.3,
                                  "the NO PORT mark"))
    panel.click_picture(*cell_centre("SET"))
    panel.expect_output("SET\n", "a click without port access")
    after = wait_for(lambda: mark_region(server.rgb_image(panel.main)), lambda r: r != before,
                     "the mark to say that SET was not sent")
    check(red_share(after) > 0.3, "the mark is no longer red after a click that reached nothing")
    os.makedirs(artifacts, exist_ok=True)
    write_png(os.path.join(artifacts, "keypanel-unsent-click.png"), server.rgb_image(panel.main))
    server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")
    panel.expect_nothing_more("closing the main window")


def scenario_restore_fifo(session):
    """A FIFO chosen as the restore file is refused in a box at once: nothing
    waits for a writer, and the program goes on."""
    folder = os.path.join(session.workdir, "fifo")
    os.makedirs(folder)
    os.mkfifo(os.path.join(folder, "pipe.syx"))
    panel = session.start("restore-fifo", cwd=folder)
    panel.expect_output("WinIo initialization ok.\n", "start")
    panel.choose_menu(MENU_RESTORE)
    chooser = panel.wait_for_window("Restore PMC10 Setup")
    panel.xdotool("windowfocus", "--sync", chooser, "type", "pipe.syx")
    panel.xdotool("key", "Return")
    panel.wait_until_hidden(chooser, "the file chooser")
    box = panel.wait_for_window("Restore PMC10 Setup")
    panel.xdotool("windowfocus", "--sync", box, "key", "Escape")
    panel.wait_until_hidden(box, "the box that refuses the FIFO")
    panel.server.close_request(panel.main)
    check_equal(panel.wait_for_exit(), 0, "exit status after closing the main window")
    panel.expect_nothing_more("a FIFO chosen for a restore")
    check_equal(panel.errors(), "", "standard error")


SCENARIOS = {
    "panel": scenario_panel,
    "channel-digits": scenario_channel_digits,
    "channel-letters": scenario_channel_letters,
    "calibration": scenario_calibration,
    "port-failure": scenario_port_failure,
    "walk": scenario_walk,
    "responsive": scenario_responsive,
    "backup": scenario_backup,
    "restore": scenario_restore,
    "backup-refused": scenario_backup_refused,
    "close-during-backup": scenario_close_during_backup,
    "close-during-walk": scenario_close_during_walk,
    "port-failure-dialog": scenario_port_failure_dialog,
    "lost-port": scenario_lost_port,
    "choose-port": scenario_choose_port,
    "refused-port": scenario_refused_port,
    "escape": scenario_escape,
    "reset-question": scenario_reset_question,
    "unsent-click": scenario_unsent_click,
    "restore-fifo": scenario_restore_fifo,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the keypanel-sim executable")
    parser.add_argument("--picture", required=True, help="the XPM picture compiled into it")
    parser.add_argument("--artifacts", required=True, help="where screenshots are kept")
    parser.add_argument("--sound-preload", required=True, help="the fake sound cards' LD_PRELOAD library")
    parser.add_argument("--sanitizer-runtime", default="", help="AddressSanitizer's runtime, to load first")
    parser.add_argument("scenario", choices=SCENARIOS)
    options = parser.parse_args()
    missing = [tool for tool in ("Xvfb", "xdotool") if not shutil.which(tool)]
    if missing:
        print(f"FAILED {options.scenario}: {' and '.join(missing)} missing; tools/install-deps --tests installs them",
              file=sys.stderr)
        return 1

    # ctest's timeout and Ctrl+C end the script through its clean-up code.
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda *_: sys.exit("stopped by signal"))

    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="keypanel-gui-") as workdir:
        try:
            session = Session(options, workdir)
        except TestFailure as failure:
            print(f"FAILED {options.scenario}: {failure}", file=sys.stderr)
            return 1
        try:
            SCENARIOS[options.scenario](session)
        except TestFailure as failure:
            print(f"FAILED {options.scenario}: {failure}", file=sys.stderr)
            for panel in session.runs:
                print(panel.report(), file=sys.stderr)
            return 1
        finally:
            session.close()
    print(f"passed {options.scenario} in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
