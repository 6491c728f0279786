#!/usr/bin/python3
"""keyweb-sim's backup and restore of the setup, driven over HTTP as the page
drives them: the keys on the simulated port, whose trace shows the walks,
and the MIDI port on the real libasound over fake sound cards (an LD_PRELOAD
library) whose raw MIDI node this test plays as the PMC10. Every wait is for
the server's live stream, the trace or the program's end.

    keyweb_setup_test.py --keyweb-sim PATH --keysend-sim PATH --preload PATH
                         [--sanitizer-runtime PATH]
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import keyweb_sim_test  # noqa: E402  the same keyweb-sim harness
from keyweb_http_test import DEADLINE_SECONDS, EventStream  # noqa: E402
from midi_device import DUMP, Pmc10OnMidi, fake_sound_variables, trace_bytes, wait_for  # noqa: E402

KEYSEND_SIM = None
PRELOAD = None
SANITIZER_RUNTIME = ""
PORT = "hw:CARD=UM1,DEV=0"


def walk(command, folder):
    """The trace lines keysend-sim writes for one compound command."""
    path = os.path.join(folder, command)
    subprocess.run([KEYSEND_SIM, command], env={**os.environ, "PMC10_SIM_TRACE": path, "XDG_CONFIG_HOME": folder},
                   check=True, stdin=subprocess.DEVNULL, capture_output=True, timeout=DEADLINE_SECONDS)
    return trace_bytes(path)


def ended(state):
    return state["transfer"]["phase"] in ("succeeded", "failed")


class KeywebSetup(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.device = Pmc10OnMidi(self.folder.name)
        self.addCleanup(self.device.close)
        self.keyweb = keyweb_sim_test.KeywebSim(fake_sound_variables(self.device, PRELOAD, SANITIZER_RUNTIME))
        self.addCleanup(self.keyweb.end)
        self.stream = EventStream(self.keyweb)
        self.addCleanup(self.stream.close)
        self.there = walk("mididatadumpcomplete", self.folder.name)
        self.back = walk("endmididatadumpcomplete", self.folder.name)

    def trace(self):
        return trace_bytes(self.keyweb.trace)

    def start_backup(self):
        status, answer = self.keyweb.post("/api/backup", {})
        self.assertEqual(status, 202, answer)
        wait_for(lambda: self.trace()[:len(self.there)] == self.there, "the walk to the data dump")

    def test_a_backup_walks_there_and_back_and_its_download_is_what_the_device_sent(self):
        self.assertEqual(self.stream.state_where(lambda state: state["midi"]["port"])["midi"],
                         {"port": PORT, "problem": ""})
        self.start_backup()
        status, answer = self.keyweb.post("/api/backup", {})
        self.assertEqual((status, answer["error"]),
                         (409, "a backup of the PMC10's setup is under way: wait for its end or cancel it"))
        status, _ = self.keyweb.post("/api/words", {"words": ["menu"]})
        self.assertEqual(status, 409)
        self.device.send(DUMP[:20])
        self.device.send(bytes([0xF8]) + DUMP[20:])  # a clock byte inside: dropped

        state = self.stream.state_where(ended)
        self.assertEqual(state["transfer"]["phase"], "succeeded", state)
        self.assertRegex(state["transfer"]["text"],
                         r"^backed up 2 messages, %d bytes in [0-9.]+ s from %s$" % (len(DUMP), PORT))
        self.assertRegex(state["backupFile"], r"^pmc10-setup-[0-9]{8}-[0-9]{6}\.syx$")
        self.assertEqual(self.trace(), self.there + self.back)
        status, headers, content = self.keyweb.request("GET", "/api/backup/file")
        self.assertEqual(status, 200)
        self.assertEqual(content, DUMP)
        self.assertEqual(headers["content-type"], "application/octet-stream")
        self.assertEqual(headers["content-disposition"], 'attachment; filename="%s"' % state["backupFile"])

    def test_a_cancel_walks_back_and_keeps_nothing(self):
        self.start_backup()
        self.device.send(DUMP[:5])
        status, _ = self.keyweb.post("/api/transfer/cancel", {})
        self.assertEqual(status, 202)
        state = self.stream.state_where(ended)
        self.assertEqual((state["transfer"]["phase"], state["transfer"]["text"]),
                         ("failed", "the backup was cancelled"))
        self.assertEqual(self.trace(), self.there + self.back)
        self.assertEqual(self.keyweb.request("GET", "/api/backup/file")[0], 404)

    def test_sigterm_in_a_backup_walks_back_then_ends_keyweb(self):
        self.start_backup()
        self.keyweb.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.keyweb.process.wait(timeout=DEADLINE_SECONDS), -signal.SIGTERM)
        self.assertEqual(self.trace(), self.there + self.back)

    def test_a_restore_sends_the_file_checked_whole_and_presses_no_key(self):
        messages = [bytes([0xF0]) + bytes([n] * size) + bytes([0xF7]) for n, size in ((1, 10), (2, 300), (3, 1))]
        content = b"".join(messages)
        octets = {"Content-Type": "application/octet-stream"}
        status, _, body = self.keyweb.request("POST", "/api/restore/file?name=bad.syx",
                                              content[:15] + b"\x90" + content[16:], octets)
        self.assertEqual((status, json.loads(body)["error"]),
                         (422, "bad.syx: byte 15: 0x90 inside the message that starts at byte 12; nothing was sent"))
        status, _, body = self.keyweb.request("POST", "/api/restore/file?name=setup.syx", content, octets)
        self.assertEqual(status, 200, body)
        offer = json.loads(body)
        self.assertEqual(offer["question"], "send 3 messages, %d bytes from setup.syx to %s, over the PMC10's setup?"
                         % (len(content), PORT))

        status, _ = self.keyweb.post("/api/restore", {"upload": offer["upload"]})
        self.assertEqual(status, 202)
        state = self.stream.state_where(ended)
        self.assertRegex(state["transfer"]["text"],
                         r"^restored 3 messages, %d bytes in [0-9.]+ s from setup.syx to %s$" % (len(content), PORT))
        wait_for(lambda: len(self.device.received) == len(content), "every byte at the device")
        self.assertEqual(bytes(self.device.received), content)
        self.assertEqual(self.trace(), [], "a restore presses no key")


def main():
    global KEYSEND_SIM, PRELOAD, SANITIZER_RUNTIME
    parser = argparse.ArgumentParser()
    parser.add_argument("--keyweb-sim", required=True)
    parser.add_argument("--keysend-sim", required=True)
    parser.add_argument("--preload", required=True)
    parser.add_argument("--sanitizer-runtime", default="")
    arguments, rest = parser.parse_known_args()
    keyweb_sim_test.KEYWEB_SIM = arguments.keyweb_sim
    KEYSEND_SIM, PRELOAD, SANITIZER_RUNTIME = arguments.keysend_sim, arguments.preload, arguments.sanitizer_runtime
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
