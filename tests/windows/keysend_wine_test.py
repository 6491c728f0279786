#!/usr/bin/python3
"""keysend.exe under Wine as a user runs it, with fake drivers beside it.

Each case installs keysend.exe with the fake D2XX or port I/O DLL, or with
none (see wine_runs.py), and compares the data lines' states with those of
keysend-sim.exe run in the same test.

    keysend_wine_test.py --wine WINE --programs DIR --fakes DIR [TestCase ...]
"""

import os
import signal

from wine_runs import (D2XX, D2XX_CLOSED, DATA_LINES, FTDI, HOLD_MICROS, IDLE, INPOUT, IO, KILLED_BY_WINE, LONG_WALK,
                       WITH_BOARD, Case, UserSettings, key_presses, main, read, state_text, states, windows_path)

BOARD_NAME = "ftdi:s:0x0403:0x6001:A1"

OPEN_FAILED = "Error during initialization of WinIo.\n"
INSTALL_D2XX = ("install FTDI's D2XX driver for Windows (the CDM driver package from ftdichip.com, which "
                "Windows Update also installs when the board is first plugged in)")
INSTALL_INPOUT = ("install InpOut32 (highrez.co.uk, free): put its 64-bit inpoutx64.dll beside keysend.exe or "
                  "in a folder on PATH, then run keysend once as administrator so that the DLL installs its driver")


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


class Interrupts(Case):
    """Ctrl+C (kill -INT on the wine process reaches the console handler) in
    a hold and in a rest: the lines left idle, the device given back, and
    the status of an interrupt as on Linux. Where the signal lands is up to
    the machine: it is sent when the log shows a key held, or the lines
    resting, until the log shows it has cut a hold short and come in a rest."""

    ATTEMPTS = 30
    # A run whose exit status Wine lost does not count, though its lines and
    # board are checked.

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
        self.assertIn(run.status, (130, KILLED_BY_WINE), run.errors)
        self.assertTrue(run.errors.startswith("keysend: stopped after pressing MENU"), run.errors)
        writes = kind.writes(installed)
        changes = states(writes)
        self.assertLess(key_presses(changes), complete, "the walk ran to its end")
        self.assertEqual(writes[-1][1], IDLE)
        self.assertEqual(kind.calls(installed)[-len(kind.closing):], kind.closing)
        if run.status == KILLED_BY_WINE:
            return None
        last_key = max(index for index, (_, state) in enumerate(changes) if state != IDLE & DATA_LINES)
        return changes[last_key + 1][0] - changes[last_key][0] < HOLD_MICROS

    @staticmethod
    def walking(writes, holding):
        """Past the third key, and holding one or resting between two."""
        return key_presses(states(writes)) > 3 and (writes[-1][1] != IDLE) == holding


class Settings(UserSettings):
    """%APPDATA%\\keysend\\keysend.conf in the Wine prefix: a port there is
    used, and --save-port writes it."""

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


if __name__ == "__main__":
    main(__doc__.splitlines()[0])
