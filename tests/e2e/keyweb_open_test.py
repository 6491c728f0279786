#!/usr/bin/python3
"""keyweb-sim --open as a user starts it from a shortcut.

A fake xdg-open first in PATH writes the arguments it was given into a FIFO
that the test reads, so every wait is for the program's own doing (the
address line, the opener's arguments, a warning); the deadline only ends a
run that hangs.

    keyweb_open_test.py --keyweb-sim PATH
"""

import argparse
import http.client
import os
import select
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

KEYWEB_SIM = None
DEADLINE_SECONDS = 60.0

# Writes its arguments, one a line, to the FIFO $OPENED, then ends with
# status $OPENER_STATUS (0 without it).
FAKE_OPENER = """#!/bin/sh
printf '%s\\n' "$@" > "$OPENED"
exit "${OPENER_STATUS:-0}"
"""


def read_until(descriptor, done):
    """Reads from descriptor until done(text) holds or it ends; the text read."""
    deadline = time.monotonic() + DEADLINE_SECONDS
    text = b""
    while not done(text.decode()):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([descriptor], [], [], remaining)[0]:
            raise AssertionError(f"nothing more after {text!r}")
        chunk = os.read(descriptor, 4096)
        if not chunk:
            break
        text += chunk
    return text.decode()


class OpenedKeyweb:
    """keyweb-sim --open with the fake opener first in PATH."""

    def __init__(self, listen, opener_status=0, with_opener=True):
        self.folder = tempfile.TemporaryDirectory()
        bin_folder = os.path.join(self.folder.name, "bin")
        os.mkdir(bin_folder)
        if with_opener:
            opener = os.path.join(bin_folder, "xdg-open")
            with open(opener, "w") as script:
                script.write(FAKE_OPENER)
            os.chmod(opener, 0o755)
        self.fifo = os.path.join(self.folder.name, "opened")
        os.mkfifo(self.fifo)
        # Opened before the program starts and never waiting: the read end
        # shows no end of file until the opener has written and closed.
        self.opened = os.open(self.fifo, os.O_RDONLY | os.O_NONBLOCK)
        # Only the fake: an xdg-open of this machine would start a browser.
        environment = {**os.environ, "PATH": bin_folder,
                       "OPENED": self.fifo, "OPENER_STATUS": str(opener_status),
                       "XDG_CONFIG_HOME": self.folder.name,
                       "PMC10_SIM_TRACE": os.path.join(self.folder.name, "trace")}
        environment.pop("KEYSEND_PORT", None)
        self.process = subprocess.Popen([KEYWEB_SIM, "--listen", listen, "--open"], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, env=environment)
        self.address = read_until(self.process.stdout.fileno(), lambda text: "\n" in text).split("\n")[0]

    def opener_arguments(self):
        return read_until(self.opened, lambda text: False).splitlines()

    def warning(self):
        return read_until(self.process.stderr.fileno(), lambda text: "\n" in text).strip()

    def page_status(self, address):
        """The status of a GET of address, the page as a browser asks for it."""
        parsed = urllib.parse.urlsplit(address)
        connection = http.client.HTTPConnection(parsed.hostname, parsed.port, timeout=DEADLINE_SECONDS)
        connection.request("GET", parsed.path + ("?" + parsed.query if parsed.query else ""))
        status = connection.getresponse().status
        connection.close()
        return status

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(timeout=DEADLINE_SECONDS)
        self.process.stdout.close()
        self.process.stderr.close()
        os.close(self.opened)
        self.folder.cleanup()


class KeywebOpenTest(unittest.TestCase):
    def start(self, listen, **arguments):
        keyweb = OpenedKeyweb(listen, **arguments)
        self.addCleanup(keyweb.end)
        return keyweb

    def test_the_browser_gets_the_served_address(self):
        for listen in ("127.0.0.1:0", "[::1]:0"):
            with self.subTest(listen=listen):
                keyweb = self.start(listen)
                self.assertTrue(keyweb.address.startswith("http://"), keyweb.address)
                self.assertEqual(keyweb.opener_arguments(), [keyweb.address])
                self.assertEqual(keyweb.page_status(keyweb.address), 200)

    def test_beyond_loopback_the_address_carries_the_token(self):
        keyweb = self.start("0.0.0.0:0")
        self.assertIn("?token=", keyweb.address)
        self.assertEqual(keyweb.opener_arguments(), [keyweb.address])
        self.assertEqual(keyweb.page_status(keyweb.address), 200)

    def test_a_browser_that_does_not_open_is_a_warning(self):
        cases = [
            ({"opener_status": 3}, "xdg-open ended with status 3"),
            ({"with_opener": False}, "xdg-open is not installed (it comes with the package xdg-utils)"),
        ]
        for arguments, problem in cases:
            with self.subTest(problem=problem):
                keyweb = self.start("127.0.0.1:0", **arguments)
                self.assertEqual(keyweb.warning(), f"keyweb-sim: cannot open the page in a browser: {problem}; "
                                                   f"it is served at {keyweb.address}")
                self.assertEqual(keyweb.page_status(keyweb.address), 200)
                self.assertIsNone(keyweb.process.poll())


def main():
    global KEYWEB_SIM
    parser = argparse.ArgumentParser()
    parser.add_argument("--keyweb-sim", required=True)
    options, rest = parser.parse_known_args()
    KEYWEB_SIM = options.keyweb_sim
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
