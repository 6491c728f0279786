"""What the tests of the Windows programs under Wine share.

A program runs as a user installs it: copied into a folder of its own with
the fake drivers given beside it, which log every call with its
QueryPerformanceCounter time; its output goes to files. The data lines'
states are compared with those keysend-sim.exe drives for the same words.
Every wait is for a fake's log, the program's output or its end; the
deadline only ends a run that hangs.

The Wine variables (WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES) come from the
caller; main() takes the folders of the programs and of the fakes.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

WINE = None
PROGRAMS = None
FAKES = None
DEADLINE_SECONDS = 120
IDLE = 0xFF
# The lines: bit n of a byte drives Dn, bits 4 to 7 are not wired.
DATA_LINES = 0x0F
HOLD_MICROS = 15000
PAUSE_MICROS = 500000

BOARD = "0403:6001,A1,FT232R USB UART,5,0"
# A walk long enough to be interrupted in its middle.
LONG_WALK = ["exitmiscsetup"]

D2XX = ("d2xx", "ftd2xx64.dll")
INPOUT = ("inpout", "inpoutx64.dll")
# What a board given back leaves in the D2XX log: the lines idle, then
# inputs again, then closed.
D2XX_CLOSED = ["FT_Write 0xff", "FT_SetBitMode 0x00 0x00", "FT_Close"]

def windows_path(path):
    """Wine's drive Z: is the host's root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def read(path):
    try:
        with open(path, encoding="utf-8") as text:
            return text.read()
    except FileNotFoundError:
        return ""


def logged(path):
    """The complete lines of a fake's log: (microseconds, call)."""
    text = read(path)
    lines = text[:text.rfind("\n") + 1].splitlines()
    return [(int(line.split(" ", 1)[0]), line.split(" ", 1)[1]) for line in lines]


def d2xx_writes(calls):
    return [(micros, int(call.split()[1], 16)) for micros, call in calls if call.startswith("FT_Write ")]


def inpout_writes(calls):
    return [(micros, int(call.split()[2], 16)) for micros, call in calls if call.startswith("Out32 0x378 ")]


def sim_writes(path):
    """keysend-sim's trace: "MICROSECONDS 0x378 0xBYTE" lines."""
    return [(int(time_), int(value, 16)) for time_, _, value in (line.split() for line in read(path).splitlines())]


def states(writes):
    """The states D0-D3 went through, each with the time it began."""
    changes = []
    for micros, value in writes:
        if not changes or changes[-1][1] != value & DATA_LINES:
            changes.append((micros, value & DATA_LINES))
    return changes


def state_text(changes):
    return " ".join("%x" % state for _, state in changes)


def durations(changes):
    """How long each state lasted, from the first key to the last change."""
    return [later[0] - earlier[0] for earlier, later in zip(changes[1:], changes[2:])]


def text(output):
    """Output as text, its line ends as a Windows program in text mode or a
    Linux one writes them."""
    return output.decode("utf-8", "replace").replace("\r\n", "\n")


class Run:
    def __init__(self, status, output, errors):
        self.status = status
        self.output = text(output)
        self.errors = text(errors)


def start(command, output, errors, environment, folder):
    """A program running; its output goes to the files named, not to pipes:
    the Wine server a run may start keeps what it inherits open long after."""
    with open(output, "wb") as output_file, open(errors, "wb") as errors_file:
        return subprocess.Popen(command, cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                                stdout=output_file, stderr=errors_file)


def finish(process, output, errors):
    process.wait(timeout=DEADLINE_SECONDS)
    with open(output, "rb") as output_file, open(errors, "rb") as errors_file:
        return Run(process.returncode, output_file.read(), errors_file.read())


def host_path(path, prefix):
    """Where a path on a drive of the Wine prefix is on the host."""
    drive, rest = path.split(":", 1)
    return os.path.join(prefix, "drive_" + drive.lower(), *rest.strip("\\").split("\\"))


class Installed:
    """A program (keysend.exe unless named) in a scratch folder, with the
    drivers given beside it, and the logs the fakes write there."""

    def __init__(self, folder, drivers=(), program="keysend.exe"):
        self.folder = folder
        os.makedirs(folder)
        self.program = os.path.join(folder, program)
        shutil.copy(os.path.join(PROGRAMS, program), self.program)
        for subfolder, name in drivers:
            shutil.copy(os.path.join(FAKES, subfolder, name), folder)
        self.d2xx_log = os.path.join(folder, "d2xx.log")
        self.inpout_log = os.path.join(folder, "inpout.log")
        self.runs = 0

    def environment(self, extra):
        environment = {key: value for key, value in os.environ.items()
                       if key != "KEYSEND_PORT" and not key.startswith("KEYSEND_FAKE_")}
        environment.update({"LC_ALL": "C.UTF-8", "KEYSEND_FAKE_D2XX_LOG": windows_path(self.d2xx_log),
                            "KEYSEND_FAKE_INPOUT_LOG": windows_path(self.inpout_log)})
        environment.update(extra)
        return environment

    def start(self, arguments, extra=None, program=None):
        self.runs += 1
        self.output = os.path.join(self.folder, "output-%d" % self.runs)
        self.errors = os.path.join(self.folder, "errors-%d" % self.runs)
        return start([WINE, program or self.program, *arguments], self.output, self.errors,
                     self.environment(extra or {}), self.folder)

    def finish(self, process):
        return finish(process, self.output, self.errors)

    def run(self, arguments, extra=None, program=None):
        return self.finish(self.start(arguments, extra, program))


class Case(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="keysend-wine-", dir=os.getcwd())
        self.count = 0

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def install(self, *drivers, program="keysend.exe"):
        self.count += 1
        return Installed(os.path.join(self.scratch, str(self.count)), drivers, program)

    def simulated(self, arguments):
        """The states keysend-sim.exe drives the lines through for the same words."""
        trace = os.path.join(self.scratch, "sim-%d.trace" % self.count)
        installed = self.install()
        run = installed.run(arguments, {"PMC10_SIM_TRACE": windows_path(trace)},
                            program=os.path.join(PROGRAMS, "keysend-sim.exe"))
        self.assertEqual((run.status, run.errors), (0, ""))
        return states(sim_writes(trace))

    def assertSameWalk(self, simulated, driven):
        self.assertEqual(state_text(driven), state_text(simulated))
        for name, changes in (("simulated", simulated), ("driven", driven)):
            short = [(index, micros) for index, micros in enumerate(durations(changes)) if micros < HOLD_MICROS]
            self.assertEqual(short, [], "%s: holds or rests under %d us" % (name, HOLD_MICROS))
        # The pause before the walk back stands where keysend-sim makes it.
        for index, micros in enumerate(durations(simulated)):
            if micros >= PAUSE_MICROS:
                self.assertGreaterEqual(durations(driven)[index], PAUSE_MICROS, "the pause at state %d" % index)

    def wait_for(self, installed, process, condition):
        """Until condition() holds; fails when the program ends first."""
        deadline = time.monotonic() + DEADLINE_SECONDS
        while not condition():
            if process.poll() is not None:
                run = installed.finish(process)
                self.fail("the program ended first: %d %r" % (run.status, run.errors))
            if time.monotonic() > deadline:
                process.kill()
                self.fail("no progress within %d s" % DEADLINE_SECONDS)
            time.sleep(0.002)


class Kind:
    """A port kind on Windows: its SPEC, its fake driver and what it logs."""

    def __init__(self, port, driver, log_of, writes_of, closing):
        self.port = port
        self.driver = driver
        self.log_of = log_of
        self.writes_of = writes_of
        self.closing = closing

    def calls(self, installed):
        return [call for _, call in logged(self.log_of(installed))]

    def writes(self, installed):
        return self.writes_of(logged(self.log_of(installed)))


FTDI = Kind("ftdi", D2XX, lambda installed: installed.d2xx_log, d2xx_writes, D2XX_CLOSED)
IO = Kind("io:0x378", INPOUT, lambda installed: installed.inpout_log, inpout_writes, ["Out32 0x378 0xff"])
WITH_BOARD = {"KEYSEND_FAKE_D2XX_BOARDS": BOARD}


# Wine now and then reports a program that ended itself on a signal as
# killed, on a loaded machine: its exit status is lost.
KILLED_BY_WINE = -signal.SIGKILL


def key_presses(changes):
    return sum(1 for _, state in changes if state != IDLE & DATA_LINES)


def appdata_folder():
    """%APPDATA% in the Wine prefix, as the programs name it and as a host folder."""
    appdata = subprocess.run([WINE, "cmd", "/c", "echo %APPDATA%"], capture_output=True, text=True,
                             check=True, timeout=DEADLINE_SECONDS).stdout.strip()
    return appdata, host_path(appdata, os.environ["WINEPREFIX"])


class UserSettings(Case):
    """Cases that write %APPDATA%\\keysend\\keysend.conf in the Wine prefix,
    which every run reads: self.settings is its Windows path, self.folder
    the host's folder of it, gone before and after each case."""

    def setUp(self):
        super().setUp()
        appdata, folder = appdata_folder()
        self.settings = appdata + "\\keysend\\keysend.conf"
        self.folder = os.path.join(folder, "keysend")
        shutil.rmtree(self.folder, ignore_errors=True)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)
        super().tearDown()


def main(description):
    global WINE, PROGRAMS, FAKES
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--programs", required=True, help="the folder of the programs and their -sim copies")
    parser.add_argument("--fakes", required=True, help="the folder of the fake drivers' folders")
    options, rest = parser.parse_known_args()
    WINE, PROGRAMS, FAKES = options.wine, os.path.abspath(options.programs), os.path.abspath(options.fakes)
    unittest.main(module="__main__", argv=[sys.argv[0], "-v", *rest])
