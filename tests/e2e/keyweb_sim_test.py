#!/usr/bin/python3
"""keyweb-sim as a user runs it, driven over HTTP, checked by its port trace.

Starts keyweb-sim --listen 127.0.0.1:0 with PMC10_SIM_TRACE set, reads the
page's address from its first line, posts words and stops as the page and
curl do, and compares the keys pressed with those keysend-sim presses for
the same words. Every wait is for the server's own live stream or the
program's end; the deadline only ends a run that hangs.

    keyweb_sim_test.py --keyweb-sim PATH --keysend-sim PATH
"""

import argparse
import http.client
import json
import os
import signal
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
from keyweb_http_test import DEADLINE_SECONDS, EventStream  # noqa: E402

KEYWEB_SIM = None
KEYSEND_SIM = None
IDLE = 0xFF
# A walk long enough to be stopped or signalled in its middle.
LONG_WALK = ["r", "editmidistringa", "next", "next", "next", "next", "next", "next"]


def trace_values(path):
    """The bytes written, in order, from a trace of "TIME ADDRESS VALUE" lines."""
    with open(path) as trace:
        return [int(line.split()[2], 16) for line in trace if line.strip()]


def keys_pressed(values):
    return [value for value in values if value != IDLE]


def strokes_are_whole(values):
    """Every press is released before the next one, and the lines end idle."""
    return all(a == IDLE or b == IDLE for a, b in zip(values, values[1:])) and values[-1] == IDLE


def keysend_presses(words):
    with tempfile.TemporaryDirectory() as folder:
        trace = os.path.join(folder, "trace")
        subprocess.run([KEYSEND_SIM, *words], check=True, capture_output=True,
                       env={**os.environ, "PMC10_SIM_TRACE": trace}, timeout=DEADLINE_SECONDS)
        return keys_pressed(trace_values(trace))


class KeywebSim:
    """keyweb-sim as a child, with its own trace and settings folder, and
    any further variables given."""

    def __init__(self, variables=None):
        self.folder = tempfile.TemporaryDirectory()
        self.trace = os.path.join(self.folder.name, "trace")
        environment = {**os.environ, "PMC10_SIM_TRACE": self.trace, "XDG_CONFIG_HOME": self.folder.name,
                       **(variables or {})}
        environment.pop("KEYSEND_PORT", None)
        self.process = subprocess.Popen([KEYWEB_SIM, "--listen", "127.0.0.1:0"], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True, env=environment)
        self.address = self.process.stdout.readline().strip()
        parsed = urllib.parse.urlsplit(self.address)
        self.host, self.port = parsed.hostname, parsed.port

    def host_header(self):
        return f"{self.host}:{self.port}"

    def request(self, method, path, body=None, headers=None):
        """One request on a new connection; the answer's status, headers and body."""
        connection = http.client.HTTPConnection(self.host, self.port, timeout=DEADLINE_SECONDS)
        connection.request(method, path, body=body, headers=headers or {})
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response.status, {name.lower(): value for name, value in response.getheaders()}, data

    def post(self, path, body):
        status, _, data = self.request("POST", path, json.dumps(body), {"Content-Type": "application/json"})
        return status, json.loads(data) if data else None

    def values(self):
        return trace_values(self.trace)

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(timeout=DEADLINE_SECONDS)
        self.process.stdout.close()
        self.process.stderr.close()
        self.folder.cleanup()


def idle(state):
    return not state["running"] and not state["waiting"] and not state["heldKey"]


class KeywebSimTest(unittest.TestCase):
    def setUp(self):
        self.keyweb = KeywebSim()
        self.addCleanup(self.keyweb.end)
        self.stream = EventStream(self.keyweb)
        self.addCleanup(self.stream.close)
        self.assertTrue(self.stream.status_line.endswith("200 OK"), self.stream.status_line)

    def run_words(self, words):
        status, _ = self.keyweb.post("/api/words", {"words": words})
        self.assertEqual(status, 202)
        self.stream.state_where(lambda state: state["running"] == " ".join(words))
        return self.stream.state_where(idle)

    def test_address_and_port_status(self):
        self.assertRegex(self.keyweb.address, r"^http://127\.0\.0\.1:[1-9][0-9]*/$")
        self.assertEqual(self.keyweb.process.stdout.readline().strip(), "WinIo initialization ok.")
        state = self.stream.next_state()
        self.assertEqual(state["port"], {"name": "simulated port", "status": "ok", "reason": ""})

    def test_words_are_pressed_as_keysend_presses_them_each_shown_live(self):
        words = ["r", "editpatchname"]
        held = []
        status, _ = self.keyweb.post("/api/words", {"words": words})
        self.assertEqual(status, 202)
        state = self.stream.state_where(lambda state: state["running"] == "r editpatchname")
        while not idle(state):
            if state["heldKey"]:
                held.append(state["heldKey"])
            state = self.stream.next_state()
        # Every press reaches the page, even a 15 ms one: to the page and back.
        self.assertEqual(held, ["MENU", "ENTER", "MENU", "SEND", "SEND", "ENTER", "SEND", "ENTER"])
        values = self.keyweb.values()
        self.assertEqual(keys_pressed(values), keysend_presses(words))
        self.assertTrue(strokes_are_whole(values))

    def test_words_with_a_problem_press_nothing(self):
        before = self.keyweb.values()
        rows = [
            # what, path, body, the problems' lines
            ("an unknown word", "/api/words", {"words": ["menu", "nosuchword"]}, [1]),
            ("a channel out of range", "/api/words", {"words": ["pmcchannel", "99"]}, [1]),
            ("a console's word", "/api/words", {"words": ["calibratepedal", "1"]}, [1]),
            ("a script with two", "/api/script", {"script": "menu\nbogus\n# note\nenter x\n"}, [2, 4]),
        ]
        for what, path, body, lines in rows:
            with self.subTest(what):
                status, answer = self.keyweb.post(path, body)
                self.assertEqual(status, 400)
                self.assertEqual([problem["line"] for problem in answer["problems"]], lines)
        # An action after them runs alone: nothing of theirs waited.
        self.run_words(["enter"])
        self.assertEqual(keys_pressed(self.keyweb.values()[len(before):]), keysend_presses(["enter"]))

    def test_stop_ends_the_walk_after_its_stroke_with_the_lines_idle(self):
        status, _ = self.keyweb.post("/api/words", {"words": LONG_WALK})
        self.assertEqual(status, 202)
        self.stream.state_where(lambda state: state["heldKey"] == "ENTER")
        status, _ = self.keyweb.post("/api/stop", {})
        self.assertEqual(status, 202)
        self.stream.state_where(idle)
        values = self.keyweb.values()
        pressed = keys_pressed(values)
        self.assertLess(len(pressed), len(keysend_presses(LONG_WALK)))
        self.assertTrue(strokes_are_whole(values))
        # The server goes on: the next words run whole.
        start = len(values)
        self.run_words(["menu"])
        self.assertEqual(keys_pressed(self.keyweb.values()[start:]), keysend_presses(["menu"]))

    def test_two_clients_at_once_run_in_turn(self):
        walks = [["r", "editpatchnr"], ["pmcchannel", "3"]]
        statuses = []
        posts = [threading.Thread(target=lambda words=words: statuses.append(
            self.keyweb.post("/api/words", {"words": words})[0])) for words in walks]
        for post in posts:
            post.start()
        for post in posts:
            post.join()
        self.assertEqual(statuses, [202, 202])
        seen_running = set()
        state = self.stream.next_state()
        while len(seen_running) < 2 or not idle(state):
            if state["running"]:
                seen_running.add(state["running"])
            state = self.stream.next_state()
        self.assertEqual(seen_running, {"r editpatchnr", "pmcchannel 3"})
        pressed = keys_pressed(self.keyweb.values())
        first, second = (keysend_presses(words) for words in walks)
        self.assertIn(pressed, [first + second, second + first])

    def test_sigterm_in_a_walk_leaves_the_lines_idle(self):
        status, _ = self.keyweb.post("/api/words", {"words": LONG_WALK})
        self.assertEqual(status, 202)
        self.stream.state_where(lambda state: state["heldKey"] == "ENTER")
        self.keyweb.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.keyweb.process.wait(timeout=DEADLINE_SECONDS), -signal.SIGTERM)
        values = self.keyweb.values()
        self.assertEqual(values[-1], IDLE)
        self.assertLess(len(keys_pressed(values)), len(keysend_presses(LONG_WALK)))

    def test_a_factory_reset_waits_for_its_confirmation(self):
        status, answer = self.keyweb.post("/api/procedure", {"procedure": "compound-command", "word": "RESETCOMPLETE"})
        self.assertEqual((status, answer["confirm"]["action"]), (409, "Reset"))
        self.assertEqual(keys_pressed(self.keyweb.values()), [])
        self.run_words(["enter"])
        self.assertEqual(keys_pressed(self.keyweb.values()), keysend_presses(["enter"]))

    def test_a_viewer_gone_in_a_walk_does_not_stop_it(self):
        status, _ = self.keyweb.post("/api/words", {"words": ["r", "editpatchname"]})
        self.assertEqual(status, 202)
        self.stream.state_where(lambda state: state["heldKey"] == "ENTER")
        self.stream.close()
        self.stream = EventStream(self.keyweb)
        self.stream.state_where(idle)
        values = self.keyweb.values()
        self.assertEqual(keys_pressed(values), keysend_presses(["r", "editpatchname"]))
        self.assertTrue(strokes_are_whole(values))


class KeywebWithoutPort(unittest.TestCase):
    def test_a_tap_without_a_port_is_refused_with_the_reason(self):
        keyweb = KeywebSim({"PMC10_SIM_FAIL": "1"})
        self.addCleanup(keyweb.end)
        status, answer = keyweb.post("/api/words", {"words": ["enter"]})
        self.assertEqual(status, 409)
        self.assertTrue(answer["error"].startswith("nothing was sent: NO PORT: "), answer)
        self.assertIn("PMC10_SIM_FAIL", answer["error"])
        self.assertEqual(keys_pressed(keyweb.values()) if os.path.exists(keyweb.trace) else [], [])


def main():
    global KEYWEB_SIM, KEYSEND_SIM
    parser = argparse.ArgumentParser()
    parser.add_argument("--keyweb-sim", required=True)
    parser.add_argument("--keysend-sim", required=True)
    arguments, rest = parser.parse_known_args()
    KEYWEB_SIM, KEYSEND_SIM = arguments.keyweb_sim, arguments.keysend_sim
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
