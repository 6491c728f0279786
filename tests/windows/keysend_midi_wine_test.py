#!/usr/bin/python3
"""The setup's backup and restore of keysend.exe and keyweb.exe under Wine.

The program sits in a folder of its own with the fake D2XX and the fake
winmm.dll beside it, which Wine is told to prefer to its own (winmm=n): the
fake has the MIDI interface's ports and the PMC10 behind them, which sends
the file that this test puts in place for it, and logs every call, with the
bytes it was sent, by QueryPerformanceCounter's time. The keys' walks are
compared with keysend-sim.exe's; each case checks what the Linux test checks.

    keysend_midi_wine_test.py --wine WINE --programs DIR --fakes DIR [TestCase ...]
"""

import json
import os
import signal

from keyweb_wine_test import Served
from wine_runs import (D2XX, FTDI, KILLED_BY_WINE, WITH_BOARD, Case, UserSettings, logged, main, read, state_text,
                       states, windows_path)

WINMM = ("winmm", "winmm.dll")
PORT = "UM-ONE"
UMLAUT_PORT = "\u00dcber MIDI 1"
# Two messages, as the Linux test's PMC10 sends them.
DUMP = bytes([0xF0, 0x00, 0x00, 0x10, 0x01, 0x02, 0xF7]) + bytes([0xF0]) + bytes(range(0x20, 0x60)) + bytes([0xF7])
CLOCK = 0xF8
THERE, BACK = "mididatadumpcomplete", "endmididatadumpcomplete"
# What the program's input keeps queued: 256 buffers of 256 bytes.
INPUT_BUFFERS = 256
BYTE_MICROS = 320
# The gap between a restore's messages unless told otherwise.
DEFAULT_GAP_MS = 150
NO_DATA = ("keysend: no data from UM-ONE: check the MIDI cable (PMC10 MIDI OUT to the interface's IN) and the port; "
           "%s was not written\n")


def sysex(size, seed):
    return bytes([0xF0]) + bytes((seed + i) & 0x7F for i in range(size - 2)) + bytes([0xF7])


# Messages of 200 bytes: at the wire's pace the PMC10 takes about 21 s.
DUMP_OF_64_KIB = b"".join(sysex(200, n) for n in range(327)) + sysex(136, 99)


class Interface:
    """The MIDI interface of one installed program: its ports, the
    PMC10's file to send, and the fake winmm's log."""

    def __init__(self, installed, inputs=(PORT,), outputs=(PORT,), held=False):
        self.log = os.path.join(installed.folder, "winmm.log")
        self.to_send = os.path.join(installed.folder, "pmc10-sends.syx")
        self.variables = {
            "WINEDLLOVERRIDES": os.environ.get("WINEDLLOVERRIDES", "") + ";winmm=n",
            "KEYSEND_FAKE_WINMM_INPUTS": ";".join(inputs),
            "KEYSEND_FAKE_WINMM_OUTPUTS": ";".join(outputs),
            "KEYSEND_FAKE_WINMM_SEND": windows_path(self.to_send),
            "KEYSEND_FAKE_WINMM_LOG": windows_path(self.log),
            **({"KEYSEND_FAKE_WINMM_HELD": "1"} if held else {}),
        }

    def send(self, data):
        """The PMC10 sends data: the file appears whole, as the fake reads
        it the moment it is there."""
        with open(self.to_send + ".part", "wb") as part:
            part.write(data)
        os.replace(self.to_send + ".part", self.to_send)

    def calls(self):
        return [call for _, call in logged(self.log)]

    def received(self):
        """The messages the interface took, each with its time."""
        return [(micros, bytes(int(word, 16) for word in call.split()[1:-2]))
                for micros, call in logged(self.log) if call.startswith("midiOutLongMsg ")]


class MidiCase(Case):
    def install_with_midi(self, **ports):
        installed = self.install(D2XX, WINMM)
        return installed, Interface(installed, **ports)

    def start(self, installed, interface, *arguments):
        return installed.start(list(arguments), {**WITH_BOARD, **interface.variables})

    def run_keysend(self, installed, interface, *arguments):
        return installed.finish(self.start(installed, interface, *arguments))

    def assertKeptTheContract(self, interface, *devices):
        """Nothing against winmm's contract, and each device opened was
        closed, its buffers given back first."""
        calls = interface.calls()
        self.assertEqual([call for call in calls if call.startswith("misuse")], [])
        for device in devices:
            opened = [call for call in calls if call.startswith(device + "Open ")]
            self.assertEqual([call.endswith(" = 0") for call in opened], [True], calls)
            uses = [call for call in calls if call.startswith(device) and not call.startswith(device + "Get")]
            self.assertEqual(uses[-1], device + "Close = 0")
            self.assertEqual(calls.count(device + "PrepareHeader = 0"), calls.count(device + "UnprepareHeader = 0"))

    def assertPaced(self, received, messages, gap_ms):
        """The messages, none sooner after the one before than its time on
        the wire and the gap."""
        self.assertEqual([message for _, message in received], messages)
        for (start, message), (next_start, _) in zip(received, received[1:]):
            self.assertGreaterEqual(next_start - start, len(message) * BYTE_MICROS + gap_ms * 1000)

    def walk_there(self, installed, process, there):
        self.wait_for(installed, process, lambda: state_text(states(FTDI.writes(installed))) == state_text(there))

    def assertNoFileIn(self, folder, name):
        self.assertEqual([entry for entry in os.listdir(folder) if entry.startswith(name)], [])


class Ports(MidiCase):
    """The ports as Windows names them, and the errors users meet before any
    key is pressed, each with Linux's message and status."""

    def test_list_shows_the_names_the_driver_gives(self):
        installed, interface = self.install_with_midi(inputs=(PORT, UMLAUT_PORT),
                                                      outputs=("Microsoft GS Wavetable Synth", PORT))
        run = self.run_keysend(installed, interface, "--list-midi")
        self.assertEqual((run.status, run.errors), (0, ""))
        self.assertEqual(run.output, "  UM-ONE                        (in, out)\n"
                                     "  \u00dcber MIDI 1                   (in)\n"
                                     "  Microsoft GS Wavetable Synth  (out)\n")

    def test_errors(self):
        cases = [
            # arguments, ports, status, message
            (["--backup", "new.syx"], {"inputs": (), "outputs": ()}, 4,
             "keysend: no MIDI interface with an input found: connect one (a USB MIDI interface shows up at once)\n"),
            (["--backup", "new.syx", "--midi", "UM-TWO"], {}, 4,
             "keysend: there is no MIDI port UM-TWO; the ones there are:\n  UM-ONE  (in, out)\n"),
            (["--restore", "exists.syx", "--yes", "--midi", "UM-TWO"], {}, 4,
             "keysend: there is no MIDI port UM-TWO; the ones there are:\n  UM-ONE  (in, out)\n"),
            (["--backup", "new.syx"], {"held": True}, 5,
             "keysend: the MIDI port UM-ONE is busy: another program holds it (a MIDI or music program may); end "
             "its use of the port and try again\n"),
            (["--backup", "exists.syx"], {}, 8,
             "keysend: exists.syx exists already; give --force to replace it; nothing was pressed\n"),
            (["--restore", "exists.syx"], {}, 2,
             "keysend: --restore asks before it sends, and standard input is no terminal: give --yes to send "
             "without asking (see keysend --help)\n"),
            (["--restore", "bad.syx", "--yes"], {}, 8,
             "keysend: bad.syx: byte 9: 0x90 inside the message that starts at byte 7; nothing was sent\n"),
        ]
        for arguments, ports, status, message in cases:
            with self.subTest(arguments=arguments, ports=ports):
                installed, interface = self.install_with_midi(**ports)
                for name, content in (("exists.syx", DUMP), ("bad.syx", DUMP[:7] + bytes([0xF0, 0x01, 0x90, 0xF7]))):
                    with open(os.path.join(installed.folder, name), "wb") as syx:
                        syx.write(content)
                run = self.run_keysend(installed, interface, "--port", "ftdi", *arguments)
                self.assertEqual((run.status, run.output, run.errors), (status, "", message))
                self.assertEqual(FTDI.writes(installed), [], "a key was pressed")
                self.assertNoFileIn(installed.folder, "new.syx")
                with open(os.path.join(installed.folder, "exists.syx"), "rb") as existing:
                    self.assertEqual(existing.read(), DUMP)
                self.assertEqual([call for call in interface.calls() if call.startswith("midiOutLongMsg")], [])


class Backup(MidiCase):
    """The walk to the dump, the dump recorded whole, the walk back; the file
    written at once or not at all."""

    def setUp(self):
        super().setUp()
        self.there = self.simulated([THERE])
        self.there_and_back = self.simulated([THERE, BACK])

    def back_up(self, dump, *arguments, existing=None):
        installed, interface = self.install_with_midi()
        syx = os.path.join(installed.folder, "pmc10.syx")
        if existing is not None:
            with open(syx, "wb") as old:
                old.write(existing)
        process = self.start(installed, interface, "--port", "ftdi", "--backup", "pmc10.syx", *arguments)
        self.walk_there(installed, process, self.there)
        if dump:
            interface.send(dump)
        run = installed.finish(process)
        self.assertSameWalk(self.there_and_back, states(FTDI.writes(installed)))
        self.assertKeptTheContract(interface, "midiIn")
        self.assertEqual([entry for entry in os.listdir(installed.folder) if entry.endswith(".tmp")], [])
        return run, syx, interface

    def test_the_file_is_the_dump_without_its_real_time_bytes(self):
        run, syx, _ = self.back_up(DUMP[:20] + bytes([CLOCK]) + DUMP[20:], "--idle", "300")
        self.assertEqual((run.status, run.errors), (0, ""), run.errors)
        self.assertRegex(run.output, r"^backed up 2 messages, %d bytes in [0-9.]+ s from UM-ONE to pmc10.syx\n$"
                         % len(DUMP))
        with open(syx, "rb") as written:
            self.assertEqual(written.read(), DUMP)

    def test_a_dump_of_64_kib_loses_no_byte_and_replaces_the_file_with_force(self):
        """Messages of 200 bytes, each handed back at its F7: more than the
        buffers there are, so each is queued again, at the wire's pace."""
        dump = DUMP_OF_64_KIB
        self.assertEqual(len(dump), 64 * 1024)
        run, syx, interface = self.back_up(dump, "--force", existing=DUMP)
        self.assertEqual((run.status, run.errors), (0, ""), run.errors)
        self.assertRegex(run.output, r"^backed up 328 messages, 65536 bytes in ")
        with open(syx, "rb") as written:
            self.assertEqual(written.read(), dump)
        calls = interface.calls()
        self.assertIn("PMC10 sent 65536 bytes, 0 lost for want of a buffer", calls)
        self.assertEqual(calls.count("midiInPrepareHeader = 0"), INPUT_BUFFERS)
        self.assertGreater(calls.count("midiInAddBuffer = 0"), 328, "buffers queued again")

    def test_a_silent_device_walks_back_and_leaves_the_file_as_it_was(self):
        run, syx, _ = self.back_up(b"", "--force", existing=DUMP)
        self.assertEqual((run.status, run.output, run.errors), (7, "", NO_DATA % "pmc10.syx"))
        with open(syx, "rb") as old:
            self.assertEqual(old.read(), DUMP)


class Restore(MidiCase):
    """The file's messages reach the interface as they are, none sooner than
    the one before's time on the wire and the gap."""

    def test_the_interface_receives_the_file_paced(self):
        messages = [sysex(size, n) for n, size in ((1, 12), (2, 302), (3, 3))]
        installed, interface = self.install_with_midi()
        with open(os.path.join(installed.folder, "pmc10.syx"), "wb") as syx:
            syx.write(b"".join(messages))
        gap_ms = 40
        run = self.run_keysend(installed, interface, "--restore", "pmc10.syx", "--yes", "--gap", str(gap_ms))
        self.assertEqual((run.status, run.errors), (0, ""))
        self.assertRegex(run.output, r"^restored 3 messages, 317 bytes in [0-9.]+ s from pmc10.syx to UM-ONE\n$")
        self.assertPaced(interface.received(), messages, gap_ms)
        self.assertEqual(FTDI.calls(installed), [], "a restore presses no key")
        self.assertKeptTheContract(interface, "midiOut")


class Cancel(MidiCase):
    """Ctrl+C while the program records the dump: the walk back, no file,
    and the status of an interrupt as on Linux."""

    def test_ctrl_c_while_recording(self):
        there = self.simulated([THERE])
        there_and_back = self.simulated([THERE, BACK])
        installed, interface = self.install_with_midi()
        process = self.start(installed, interface, "--port", "ftdi", "--backup", "pmc10.syx")
        self.walk_there(installed, process, there)
        # A dump that goes on for seconds, so that the signal comes while it
        # is recorded, however busy the machine: once a buffer has come back
        # and been queued again, the program is reading.
        interface.send(DUMP_OF_64_KIB)
        self.wait_for(installed, process, lambda: interface.calls().count("midiInAddBuffer = 0") > INPUT_BUFFERS)
        process.send_signal(signal.SIGINT)
        run = installed.finish(process)
        self.assertIn(run.status, (130, KILLED_BY_WINE), run.errors)
        self.assertEqual(run.errors, "")
        self.assertSameWalk(there_and_back, states(FTDI.writes(installed)))
        self.assertEqual(FTDI.calls(installed)[-len(FTDI.closing):], FTDI.closing)
        self.assertNoFileIn(installed.folder, "pmc10.syx")
        self.assertKeptTheContract(interface, "midiIn")


def transfer_ended(state):
    return state["transfer"]["phase"] in ("succeeded", "failed")


class Keyweb(MidiCase):
    """keyweb.exe's page API backs up and restores through the same winmm
    ports: the walks there and back, the dump downloaded whole, the restore's
    bytes paced; Ctrl+C then ends the server with the ports closed."""

    def test_backup_and_restore_through_the_page_api(self):
        there, there_and_back = self.simulated([THERE]), self.simulated([THERE, BACK])
        installed = self.install(D2XX, WINMM, program="keyweb.exe")
        interface = Interface(installed)
        served = Served(self, installed, ["127.0.0.1:0", "--port", "ftdi"], {**WITH_BOARD, **interface.variables})
        self.assertEqual(served.stream.state_where(lambda state: state["midi"]["port"])["midi"],
                         {"port": PORT, "problem": ""})

        status, _, _ = served.client.post("/api/backup", {})
        self.assertEqual(status, 202)
        self.walk_there(installed, served.process, there)
        interface.send(DUMP[:20] + bytes([CLOCK]) + DUMP[20:])
        state = served.stream.state_where(transfer_ended)
        self.assertEqual(state["transfer"]["phase"], "succeeded", state)
        self.assertRegex(state["transfer"]["text"], r"^backed up 2 messages, %d bytes in [0-9.]+ s from UM-ONE$"
                         % len(DUMP))
        self.assertSameWalk(there_and_back, states(FTDI.writes(installed)))
        status, _, content = served.client.request("GET", "/api/backup/file")
        self.assertEqual((status, content), (200, DUMP))

        messages = [sysex(size, n) for n, size in ((1, 12), (2, 302), (3, 3))]
        status, _, body = served.client.request("POST", "/api/restore/file?name=setup.syx", b"".join(messages),
                                                {"Content-Type": "application/octet-stream"})
        self.assertEqual(status, 200, body)
        status, _, _ = served.client.post("/api/restore", {"upload": json.loads(body)["upload"]})
        self.assertEqual(status, 202)
        state = served.stream.state_where(lambda state: transfer_ended(state)
                                          and not state["transfer"]["text"].startswith("backed up"))
        self.assertRegex(state["transfer"]["text"], r"^restored 3 messages, 317 bytes in [0-9.]+ s from setup.syx "
                         "to UM-ONE$")
        self.assertPaced(interface.received(), messages, DEFAULT_GAP_MS)
        served.interrupt()
        self.assertKeptTheContract(interface, "midiIn", "midiOut")


class Settings(UserSettings, MidiCase):
    """--save-midi checks the port and saves its name as Windows gives it,
    which the next run then uses among several."""

    def test_the_saved_port_is_used(self):
        installed, interface = self.install_with_midi(inputs=(PORT, UMLAUT_PORT), outputs=(PORT, UMLAUT_PORT))
        run = self.run_keysend(installed, interface, "--save-midi", UMLAUT_PORT)
        self.assertEqual((run.status, run.output, run.errors),
                         (0, "saved MIDI port %s in %s\n" % (UMLAUT_PORT, self.settings), ""))
        self.assertIn("\nmidi = %s\n" % UMLAUT_PORT, read(os.path.join(self.folder, "keysend.conf")))
        self.assertIn("midiInOpen 1 = 0", interface.calls())

        with open(os.path.join(installed.folder, "pmc10.syx"), "wb") as syx:
            syx.write(DUMP)
        run = self.run_keysend(installed, interface, "--restore", "pmc10.syx", "--yes")
        self.assertEqual((run.status, run.errors), (0, ""))
        self.assertTrue(run.output.endswith(" to %s\n" % UMLAUT_PORT), run.output)
        self.assertIn("midiOutOpen 1 = 0", interface.calls())
        self.assertEqual(b"".join(message for _, message in interface.received()), DUMP)
        self.assertKeptTheContract(interface, "midiIn", "midiOut")


if __name__ == "__main__":
    main(__doc__.splitlines()[0])
