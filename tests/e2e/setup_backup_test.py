#!/usr/bin/env python3
"""keysend-sim --backup and --restore as a user runs them: the keys on the
simulated port, the MIDI port on the real libasound over fake sound cards
(an LD_PRELOAD library) whose raw MIDI node this test plays as the PMC10.

Arguments: KEYSEND_SIM KEYSEND PRELOAD_LIBRARY [SANITIZER_RUNTIME]"""

import os
import signal
import subprocess
import sys
import tempfile
import unittest

from midi_device import DUMP, WAIT, Pmc10OnMidi, fake_sound_environment, trace_bytes, wait_for

KEYSEND_SIM, KEYSEND, PRELOAD = sys.argv[1:4]
# Under AddressSanitizer its runtime has to come first of all libraries.
SANITIZER_RUNTIME = sys.argv[4] if len(sys.argv) > 4 else ""


class SetupTransfer(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name
        self.device = Pmc10OnMidi(self.dir)
        self.trace = os.path.join(self.dir, "trace")
        self.syx = os.path.join(self.dir, "pmc10.syx")
        self.drains = os.path.join(self.dir, "drains")

    def tearDown(self):
        self.device.close()
        self.folder.cleanup()

    def environment(self, cards="UM1:UM-ONE"):
        return {**fake_sound_environment(self.device, self.trace, os.path.join(self.dir, "config"), PRELOAD,
                                         SANITIZER_RUNTIME, cards),
                "FAKE_SOUND_DRAIN_LOG": self.drains}

    def start(self, *arguments, cards="UM1:UM-ONE"):
        return subprocess.Popen([KEYSEND_SIM, *arguments], env=self.environment(cards), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def walk(self, command):
        """The bytes keysend-sim writes for one compound command."""
        path = os.path.join(self.dir, command)
        env = dict(os.environ, PMC10_SIM_TRACE=path, XDG_CONFIG_HOME=os.path.join(self.dir, "config"))
        subprocess.run([KEYSEND_SIM, command], env=env, check=True, stdin=subprocess.DEVNULL)
        return trace_bytes(path)

    def test_the_file_written_is_the_dump_the_device_sent_after_the_walk_there_and_back(self):
        there, back = self.walk("mididatadumpcomplete"), self.walk("endmididatadumpcomplete")
        run = self.start("--backup", self.syx, "--idle", "300")
        wait_for(lambda: trace_bytes(self.trace)[:len(there)] == there, "the walk to the data dump")
        self.device.send(DUMP[:20])
        self.device.send(bytes([0xF8]) + DUMP[20:])  # a clock byte inside: dropped
        out, err = run.communicate(timeout=WAIT)
        self.assertEqual(run.returncode, 0, err)
        with open(self.syx, "rb") as written:
            self.assertEqual(written.read(), DUMP)
        self.assertEqual(trace_bytes(self.trace), there + back)
        self.assertRegex(out, r"^backed up 2 messages, %d bytes in [0-9.]+ s from hw:CARD=UM1,DEV=0 to " % len(DUMP))

    def test_a_broken_message_walks_back_and_writes_nothing(self):
        there, back = self.walk("mididatadumpcomplete"), self.walk("endmididatadumpcomplete")
        run = self.start("--backup", self.syx)
        wait_for(lambda: trace_bytes(self.trace)[:len(there)] == there, "the walk to the data dump")
        self.device.send(bytes([0xF0, 0x01, 0x90]))
        out, err = run.communicate(timeout=WAIT)
        self.assertEqual(run.returncode, 7, err)
        self.assertIn("the status byte 0x90 came inside it; " + self.syx + " was not written", err)
        self.assertEqual(trace_bytes(self.trace), there + back)
        self.assertFalse(os.path.exists(self.syx))

    def test_ctrl_c_sigterm_or_sighup_while_recording_walks_back_and_writes_nothing(self):
        there, back = self.walk("mididatadumpcomplete"), self.walk("endmididatadumpcomplete")
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=number.name):
                self.device.close()
                os.remove(self.device.path)
                self.device = Pmc10OnMidi(self.dir)
                if os.path.exists(self.trace):
                    os.remove(self.trace)
                run = self.start("--backup", self.syx)
                wait_for(lambda: trace_bytes(self.trace)[:len(there)] == there, "the walk to the data dump")
                self.device.send(DUMP[:5])
                run.send_signal(number)
                out, err = run.communicate(timeout=WAIT)
                self.assertEqual(run.returncode, -number, err)
                self.assertEqual(trace_bytes(self.trace), there + back)
                self.assertFalse(os.path.exists(self.syx))

    def test_the_restore_sends_each_message_no_sooner_than_its_time_on_the_wire_and_the_gap(self):
        messages = [bytes([0xF0]) + bytes([n] * size) + bytes([0xF7]) for n, size in ((1, 10), (2, 300), (3, 1))]
        with open(self.syx, "wb") as syx:
            syx.write(b"".join(messages))
        gap_ms = 40
        run = self.start("--restore", self.syx, "--yes", "--gap", str(gap_ms))
        out, err = run.communicate(timeout=WAIT)
        self.assertEqual(run.returncode, 0, err)
        wait_for(lambda: len(self.device.received) == sum(map(len, messages)), "every byte at the device")
        self.assertEqual(bytes(self.device.received), b"".join(messages))
        self.assertEqual(trace_bytes(self.trace), [], "a restore presses no key")
        # Each message is drained just after it is written, so the drains'
        # start times, taken by keysend's own clock, are the messages' times.
        with open(self.drains) as log:
            drained = [int(line) for line in log]
        self.assertEqual(len(drained), len(messages))
        for message, start, next_start in zip(messages, drained, drained[1:]):
            nominal_ns = len(message) * 320_000 + gap_ms * 1_000_000
            self.assertGreaterEqual(next_start - start, nominal_ns)

    def test_the_errors_users_meet_each_with_their_message_and_status(self):
        with open(os.path.join(self.dir, "exists.syx"), "wb") as existing:
            existing.write(DUMP)
        with open(os.path.join(self.dir, "bad.syx"), "wb") as bad:
            bad.write(DUMP[:7] + bytes([0xF0, 0x01, 0x90, 0xF7]))
        # The errors come before any key, so keysend itself shows them, as users
        # meet them.
        cases = [
            # arguments, cards, status, message
            (["--backup", "new.syx"], "", 4,
             "keysend: no MIDI interface with an input found: connect one (a USB MIDI interface shows up at once)"),
            (["--backup", "new.syx", "--midi", "hw:CARD=UM9,DEV=0"], "UM1:UM-ONE", 4,
             "keysend: there is no MIDI port hw:CARD=UM9,DEV=0; the ones there are:\n  hw:CARD=UM1,DEV=0"),
            (["--backup", "new.syx"], "UM1:UM-ONE:busy", 5,
             "keysend: the MIDI port hw:CARD=UM1,DEV=0 is busy: another program holds it (PipeWire or a MIDI program may); end its use of the port and try again"),  # noqa: E501
            (["--backup", "new.syx"], "UM1:UM-ONE:denied", 6,
             "keysend: no permission to open the MIDI port hw:CARD=UM1,DEV=0 (/dev/snd/midiC0D0): add your user to the group audio (sudo adduser $USER audio, then log in again), or use it from a local login, which has the seat's access to sound devices"),  # noqa: E501
            (["--backup", "exists.syx"], "UM1:UM-ONE", 8,
             "keysend: exists.syx exists already; give --force to replace it; nothing was pressed"),
            (["--restore", "exists.syx"], "UM1:UM-ONE", 2, "give --yes to send without asking"),
            (["--restore", "bad.syx", "--yes"], "UM1:UM-ONE", 8,
             "keysend: bad.syx: byte 9: 0x90 inside the message that starts at byte 7; nothing was sent"),
        ]
        for arguments, cards, status, message in cases:
            with self.subTest(arguments=arguments, cards=cards):
                run = subprocess.run([KEYSEND, *arguments], env=self.environment(cards), cwd=self.dir,
                                     stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=WAIT)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertIn(message, run.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.dir, "new.syx")))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
