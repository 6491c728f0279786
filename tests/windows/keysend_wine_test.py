#!/usr/bin/python3
"""keysend.exe under Wine as a user runs it, with fake drivers beside it.

Each case copies keysend.exe into a folder of its own with the fake D2XX or
port I/O DLL, or with none, as a user installs it; the fakes log every call
with its QueryPerformanceCounter time. The data lines' states are compared
with those of keysend-sim.exe run in the same test. Every wait is for the
fake's log or the program's end; the deadline only ends a run that hangs.

    keysend_wine_test.py --wine WINE --programs DIR --fakes DIR [TestCase ...]

The Wine variables (WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES) come from the
caller.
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
BOARD_NAME = "ftdi:s:0x0403:0x6001:A1"
# A walk long enough to be interrupted in its middle.
LONG_WALK = ["exitmiscsetup"]

D2XX = ("d2xx", "ftd2xx64.dll")
INPOUT = ("inpout", "inpoutx64.dll")
# What a board given back leaves in the D2XX log: the lines idle, then
# inputs again, then closed.
D2XX_CLOSED = ["FT_Write 0xff", "FT_SetBitMode 0x00 0x00", "FT_Close"]

OPEN_FAILED = "Error during initialization of WinIo.\n"
INSTALL_D2XX = ("install FTDI's D2XX driver for Windows (the CDM driver package from ftdichip.com, which "
                "Windows Update also installs when the board is first plugged in)")
INSTALL_INPOUT = ("install InpOut32 (highrez.co.uk, free): put its 64-bit inpoutx64.dll beside keysend.exe or "
                  "in a folder on PATH, then run keysend once as administrator so that the DLL installs its driver")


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


class Installed:
    """keysend.exe in a scratch folder, with the drivers given beside it, and
    the logs the fakes write there."""

    def __init__(self, folder, drivers=()):
        self.folder = folder
        os.makedirs(folder)
        self.program = os.path.join(folder, "keysend.exe")
        shutil.copy(os.path.join(PROGRAMS, "keysend.exe"), self.program)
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
        """The program running; its output goes to files, not pipes: the Wine
        server a run may start keeps what it inherits open long after."""
        self.runs += 1
        self.output = os.path.join(self.folder, "output-%d" % self.runs)
        self.errors = os.path.join(self.folder, "errors-%d" % self.runs)
        with open(self.output, "wb") as output, open(self.errors, "wb") as errors:
            return subprocess.Popen([WINE, program or self.program, *arguments], cwd=self.folder,
                                    env=self.environment(extra or {}), stdin=subprocess.DEVNULL,
                                    stdout=output, stderr=errors)

    def finish(self, process):
        process.wait(timeout=DEADLINE_SECONDS)
        with open(self.output, "rb") as output, open(self.errors, "rb") as errors:
            return Run(process.returncode, output.read(), errors.read())

    def run(self, arguments, extra=None, program=None):
        return self.finish(self.start(arguments, extra, program))


class Case(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="keysend-wine-", dir=os.getcwd())
        self.count = 0

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def install(self, *drivers):
        self.count += 1
        return Installed(os.path.join(self.scratch, str(self.count)), drivers)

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


class Walks(Case):
    """The same words drive the same states through each kind of port as
    through the simulated one, and leave the lines idle."""

    def test_record_and_walk_back(self):
        words = ["r", "editpatchname"]
        simulated = self.simulated(words)
        for kind in (FTDI, IO):
            with self.subTest(port=kind.port):
                installed = self.install(kind.driver)
                run = installed.run(["--port", kind.port, *words], WITH_BOARD)
                self.assertEqual((run.status, run.output, run.errors), (0, "", ""))
                self.assertSameWalk(simulated, states(kind.writes(installed)))
                self.assertEqual(kind.calls(installed)[-len(kind.closing):], kind.closing)

    def test_script_file(self):
        script = os.path.join(self.scratch, "walk.keysend")
        with open(script, "w") as text:
            text.write("#!keysend -f\nmenu   # a note\n\nr editpatchname\n")
        simulated = self.simulated(["-f", windows_path(script)])
        installed = self.install(D2XX)
        run = installed.run(["--port", "ftdi", "-f", windows_path(script)], WITH_BOARD)
        self.assertEqual((run.status, run.output, run.errors), (0, "", ""))
        self.assertSameWalk(simulated, states(FTDI.writes(installed)))


LOST = ("keysend: lost the port %s: I/O error (was the USB board unplugged?)\n"
        "keysend: the run stopped there; the PMC10 may have been left on any page\n" % BOARD_NAME)


class Drivers(Case):
    """No driver, a driver without the device and a board unplugged on the
    way: the message says what to do, the status is Linux's for the same."""

    CASES = [
        ("NoD2xx", FTDI, (), {}, 1,
         OPEN_FAILED + "keysend: no FTDI D2XX driver found (ftd2xx64.dll): " + INSTALL_D2XX + "\n", []),
        ("D2xxWithoutBitBang", FTDI, (("d2xx-partial", "ftd2xx64.dll"),), WITH_BOARD, 1,
         OPEN_FAILED + "keysend: the FTDI D2XX driver @FOLDER@\\ftd2xx64.dll has no FT_SetBitMode; " + INSTALL_D2XX
         + ", in its current version\n", []),
        ("NoBoard", FTDI, (D2XX,), {}, 1,
         OPEN_FAILED + "keysend: no FTDI device found: plug the USB board in (FT232R, FT232H, FT2232H or "
         "FT4232H), or name it with --port ftdi:DESC\n", ["FT_CreateDeviceInfoList 0"]),
        ("NoPortIoDriver", IO, (), {}, 1,
         OPEN_FAILED + "keysend: cannot open io:0x378: no port I/O driver found (inpoutx64.dll): " + INSTALL_INPOUT
         + "\n", []),
        ("PortIoDriverNotRunning", IO, (INPOUT,), {"KEYSEND_FAKE_INPOUT_DRIVER": "stopped"}, 1,
         OPEN_FAILED + "keysend: cannot open io:0x378: the driver of inpoutx64.dll is not running: run keysend "
         "once as administrator (right-click, Run as administrator) so that inpoutx64.dll installs it; it then "
         "starts with Windows\n", ["IsInpOutDriverOpen 0"]),
        # The fifth write is ENTER's: MENU's stroke got through, then nothing
        # but the one try to leave the lines idle.
        ("Unplugged", FTDI, (D2XX,), {**WITH_BOARD, "KEYSEND_FAKE_D2XX_FAIL": "FT_Write:5"}, 3, LOST,
         ["FT_CreateDeviceInfoList 1", "FT_GetDeviceInfoDetail 0", "FT_Open 0", "FT_SetTimeouts 1000 1000",
          "FT_SetBitMode 0x00 0x01", "FT_Write 0xff", "FT_SetBitMode 0x0f 0x01", "FT_Write 0xff", "FT_Write 0xfb",
          "FT_Write 0xff", "FT_Write 0xf3", *D2XX_CLOSED]),
    ]

    def test_cases(self):
        for name, kind, drivers, environment, status, errors, calls in self.CASES:
            with self.subTest(name):
                installed = self.install(*drivers)
                run = installed.run(["--port", kind.port, "r", "editpatchname"], environment)
                errors = errors.replace("@FOLDER@", windows_path(installed.folder))
                self.assertEqual((run.status, run.output, run.errors), (status, "", errors))
                self.assertEqual(kind.calls(installed), calls)


class Refusals(Case):
    """Words that are no command press nothing: the driver is not even asked."""

    def test_typos(self):
        script = os.path.join(self.scratch, "\u00dcbung.keysend")
        with open(script, "w", encoding="utf-8") as text:
            text.write("menu\nr editpatchnam\n")
        for arguments, errors in (
                (["r", "editpatchnam"], "WARNING: unknown command: <EDITPATCHNAM>\nkeysend: nothing was pressed\n"),
                # A file name beyond ASCII is read and named as given.
                (["-f", windows_path(script)], windows_path(script) + ":2: unknown command: <EDITPATCHNAM>\n")):
            with self.subTest(arguments[0]):
                installed = self.install(D2XX)
                run = installed.run(["--port", "ftdi", *arguments], WITH_BOARD)
                self.assertEqual((run.status, run.output, run.errors), (2, "", errors))
                self.assertEqual(FTDI.calls(installed), [])


def key_presses(changes):
    return sum(1 for _, state in changes if state != IDLE & DATA_LINES)


class Interrupts(Case):
    """Ctrl+C (kill -INT on the wine process reaches the console handler) in
    a hold and in a rest: the lines left idle, the device given back, and
    the status of an interrupt as on Linux. Where the signal lands is up to
    the machine: it is sent when the log shows a key held, or the lines
    resting, until the log shows it has cut a hold short and come in a rest."""

    ATTEMPTS = 30
    # Wine now and then reports a program that ended itself on the signal as
    # killed, on a loaded machine: its exit status is lost, so the run does
    # not count, though its lines and board are checked.
    KILLED_BY_WINE = -signal.SIGKILL

    def test_ctrl_c(self):
        complete = key_presses(self.simulated(LONG_WALK))
        for kind in (FTDI, IO):
            with self.subTest(port=kind.port):
                landed = set()
                for _ in range(self.ATTEMPTS):
                    landed.add(self.interrupt(kind, holding=True not in landed, complete=complete))
                    if {True, False} <= landed:
                        break
                else:
                    self.fail("in %d runs the signal came %s" % (self.ATTEMPTS, landed))

    def interrupt(self, kind, holding, complete):
        """Whether the signal sent in a hold (or a rest) cut a hold short;
        None when Wine lost the exit status."""
        installed = self.install(kind.driver)
        process = installed.start(["--port", kind.port, *LONG_WALK], WITH_BOARD)
        self.wait_for(installed, process, lambda: self.walking(kind.writes(installed), holding))
        process.send_signal(signal.SIGINT)
        run = installed.finish(process)
        self.assertIn(run.status, (130, self.KILLED_BY_WINE), run.errors)
        self.assertTrue(run.errors.startswith("keysend: stopped after pressing MENU"), run.errors)
        writes = kind.writes(installed)
        changes = states(writes)
        self.assertLess(key_presses(changes), complete, "the walk ran to its end")
        self.assertEqual(writes[-1][1], IDLE)
        self.assertEqual(kind.calls(installed)[-len(kind.closing):], kind.closing)
        if run.status == self.KILLED_BY_WINE:
            return None
        last_key = max(index for index, (_, state) in enumerate(changes) if state != IDLE & DATA_LINES)
        return changes[last_key + 1][0] - changes[last_key][0] < HOLD_MICROS

    @staticmethod
    def walking(writes, holding):
        """Past the third key, and holding one or resting between two."""
        return key_presses(states(writes)) > 3 and (writes[-1][1] != IDLE) == holding


class UserSettings(Case):
    """Cases that write %APPDATA%\\keysend\\keysend.conf in the Wine prefix,
    which every run reads: self.settings is its Windows path, self.folder
    the host's folder of it, gone before and after each case."""

    def setUp(self):
        super().setUp()
        appdata = subprocess.run([WINE, "cmd", "/c", "echo %APPDATA%"], capture_output=True, text=True,
                                 check=True, timeout=DEADLINE_SECONDS).stdout.strip()
        self.settings = appdata + "\\keysend\\keysend.conf"
        drive, rest = appdata.split(":", 1)
        self.folder = os.path.join(os.environ["WINEPREFIX"], "drive_" + drive.lower(),
                                   *rest.strip("\\").split("\\"), "keysend")
        shutil.rmtree(self.folder, ignore_errors=True)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)
        super().tearDown()


class Settings(UserSettings):
    """A port in the settings is used, and --save-port writes it."""

    def test_saved_port_is_used(self):
        installed = self.install(INPOUT)
        run = installed.run(["--save-port", "io:0x378"])
        self.assertEqual((run.status, run.output, run.errors), (0, "saved port io:0x378 in %s\n" % self.settings, ""))
        self.assertEqual(read(os.path.join(self.folder, "keysend.conf")),
                         "# Settings of keysend and keypanel; see keysend(1), section FILES.\nport = io:0x378\n")
        self.assertEqual(os.listdir(self.folder), ["keysend.conf"])
        self.assertEqual({value for _, value in IO.writes(installed)}, {IDLE}, "a key was pressed")

        run = installed.run(["menu"])
        self.assertEqual((run.status, run.errors), (0, ""))
        self.assertEqual(state_text(states(IO.writes(installed))), "f b f")

    def test_port_in_the_file_is_used(self):
        simulated = self.simulated(["r", "editpatchname"])
        os.makedirs(self.folder)
        with open(os.path.join(self.folder, "keysend.conf"), "w") as settings:
            settings.write("# the USB board\r\nport = ftdi\r\n")
        installed = self.install(D2XX)
        run = installed.run(["r", "editpatchname"], WITH_BOARD)
        self.assertEqual((run.status, run.output, run.errors), (0, "", ""))
        self.assertSameWalk(simulated, states(FTDI.writes(installed)))


def configure():
    """Takes the folders from the command line; returns the other arguments."""
    global WINE, PROGRAMS, FAKES
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wine", required=True)
    parser.add_argument("--programs", required=True, help="the folder of keysend.exe and keysend-sim.exe")
    parser.add_argument("--fakes", required=True, help="the folder of the fake drivers' folders")
    options, rest = parser.parse_known_args()
    WINE, PROGRAMS, FAKES = options.wine, os.path.abspath(options.programs), os.path.abspath(options.fakes)
    return rest


def main():
    unittest.main(argv=[sys.argv[0], "-v", *configure()])


if __name__ == "__main__":
    main()
