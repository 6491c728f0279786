#!/usr/bin/python3
"""The web panel's server over real sockets, against the fake backend.

Starts keyweb-test-server on 127.0.0.1 port 0, reads the page's address from
its first line, and checks the safety rules and the API as a script (or a
page on another site) would meet them. Every wait is for something the
server does; the deadline only ends a run that hangs.

    keyweb_http_test.py --server PATH
"""

import argparse
import http.client
import json
import queue
import socket
import subprocess
import sys
import threading
import time
import unittest
import urllib.parse

DEADLINE_SECONDS = 60.0
TOKEN = "00112233445566778899aabbccddeeff"
SERVER = None


class PageClient:
    """Requests to the server whose page's address is given, one connection each."""

    def __init__(self, address):
        self.address = address
        parsed = urllib.parse.urlsplit(address)
        self.host, self.port = parsed.hostname, parsed.port

    def host_header(self):
        return f"{self.host}:{self.port}"

    def request(self, method, path, body=None, headers=None, host=None):
        """One request on a new connection; the answer's status, headers and body."""
        connection = http.client.HTTPConnection(self.host, self.port, timeout=DEADLINE_SECONDS)
        sent = {"Host": host or self.host_header()}
        sent.update(headers or {})
        if isinstance(body, (dict, list)):
            body = json.dumps(body)
            sent.setdefault("Content-Type", "application/json")
        connection.request(method, path, body=body, headers=sent)
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response.status, {k.lower(): v for k, v in response.getheaders()}, data

    def post(self, path, body, headers=None):
        return self.request("POST", path, body, headers)


class TestServer(PageClient):
    """keyweb-test-server as a child: its address, its backend calls, its controls."""

    def __init__(self, *options):
        self.process = subprocess.Popen([SERVER, *options], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        super().__init__(self.process.stdout.readline().strip())
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))

    def expect_line(self, wanted):
        deadline = time.monotonic() + DEADLINE_SECONDS
        seen = []
        while time.monotonic() < deadline:
            try:
                line = self.lines.get(timeout=deadline - time.monotonic())
            except queue.Empty:
                break
            if line == wanted:
                return
            seen.append(line)
        raise AssertionError(f"no line {wanted!r}; saw {seen}")

    def no_calls_yet(self):
        calls = []
        while not self.lines.empty():
            line = self.lines.get()
            if line.startswith("call: "):
                calls.append(line)
        return calls

    def control(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        self.expect_line("done: " + line)

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=DEADLINE_SECONDS)
        self.process.stdout.close()


class EventStream:
    """A live stream read from a raw socket: its header, then one state per event."""

    def __init__(self, server, headers=""):
        self.socket = socket.create_connection((server.host, server.port), timeout=DEADLINE_SECONDS)
        self.socket.sendall((f"GET /api/events HTTP/1.1\r\nHost: {server.host_header()}\r\n{headers}\r\n")
                            .encode())
        self.buffer = b""
        self.status_line, self.header = self._read_header()

    def _read_until(self, separator):
        while separator not in self.buffer:
            chunk = self.socket.recv(4096)
            if not chunk:
                raise EOFError("the stream ended")
            self.buffer += chunk
        part, self.buffer = self.buffer.split(separator, 1)
        return part.decode()

    def _read_header(self):
        lines = self._read_until(b"\r\n\r\n").split("\r\n")
        return lines[0], "\n".join(lines[1:]).lower()

    def next_state(self):
        while True:
            event = self._read_until(b"\n\n")
            fields = dict(line.split(": ", 1) for line in event.split("\n") if ": " in line)
            if fields.get("event") == "state":
                return json.loads(fields["data"])

    def state_where(self, condition):
        deadline = time.monotonic() + DEADLINE_SECONDS
        while time.monotonic() < deadline:
            state = self.next_state()
            if condition(state):
                return state
        raise AssertionError("no such state")

    def close(self):
        self.socket.close()


# The rules any keyweb server keeps, whatever runs its actions: checked by
# the tests of a server as test (a TestCase) over client (a PageClient).

def check_refusals(test, client):
    """Requests from elsewhere, or not as the page sends them, are refused."""
    port = client.port
    form = {"Content-Type": "application/x-www-form-urlencoded"}
    syx = {"Content-Type": "application/octet-stream"}
    rows = [
        # what, method, path, body, headers, host, status
        ("a name that is not this server", "GET", "/api/state", None, {}, f"rebind.example:{port}", 421),
        ("another port", "GET", "/api/state", None, {}, f"127.0.0.1:{port + 1}", 421),
        ("no port at all", "GET", "/", None, {}, "127.0.0.1", 421),
        ("a foreign origin", "POST", "/api/stop", {}, {"Origin": "http://evil.example"}, None, 403),
        ("a foreign origin reading", "GET", "/api/state", None, {"Origin": "http://evil.example"}, None, 403),
        ("an opaque origin", "POST", "/api/words", {"words": ["menu"]}, {"Origin": "null"}, None, 403),
        ("a form", "POST", "/api/words", "words=menu", form, None, 415),
        ("a restore's file from a foreign origin", "POST", "/api/restore/file", b"\xF0\xF7",
         {**syx, "Origin": "http://evil.example"}, None, 403),
        ("a restore's file as a form", "POST", "/api/restore/file", "file=x", form, None, 415),
        ("a backup's start from a foreign origin", "POST", "/api/backup", {}, {"Origin": "http://evil.example"},
         None, 403),
        ("a backup's start by GET", "GET", "/api/backup", None, {}, None, 405),
        ("plain text", "POST", "/api/stop", "{}", {"Content-Type": "text/plain"}, None, 415),
        ("a change by GET", "GET", "/api/stop", None, {}, None, 405),
        ("a header past the limit", "GET", "/api/state", None, {"X-Filler": "x" * 20000}, None, 431),
    ]
    for what, method, path, body, headers, host, status in rows:
        with test.subTest(what):
            got, _, _ = client.request(method, path, body, headers, host)
            test.assertEqual(got, status)


def check_own_names_pass(test, client):
    """The server's own names and its own page's origin pass; the last, a stop."""
    port = client.port
    for host in (f"localhost:{port}", f"LOCALHOST:{port}", f"127.0.0.1:{port}"):
        test.assertEqual(client.request("GET", "/api/state", host=host)[0], 200, host)
    status, _, _ = client.post("/api/stop", {}, {"Origin": f"http://127.0.0.1:{port}"})
    test.assertEqual(status, 202)


def check_token_refusals(test, client, token):
    """Beyond loopback, a request without the token is refused, whatever it asks."""
    wrong = token[:-1] + ("1" if token[-1] == "0" else "0")
    rows = [
        ("no token", "GET", "/api/state", {}, 401),
        ("no token for the page", "GET", "/", {}, 401),
        ("no token for a change", "POST", "/api/stop", {"Content-Type": "application/json"}, 401),
        ("no token for a backup", "POST", "/api/backup", {"Content-Type": "application/json"}, 401),
        ("no token for the kept backup", "GET", "/api/backup/file", {}, 401),
        ("no token for a restore's file", "POST", "/api/restore/file",
         {"Content-Type": "application/octet-stream"}, 401),
        ("a wrong bearer token", "GET", "/api/state", {"Authorization": f"Bearer {wrong}"}, 401),
        ("a wrong cookie", "GET", "/api/state", {"Cookie": f"keyweb-token={wrong}"}, 401),
        ("the bearer token", "GET", "/api/state", {"Authorization": f"Bearer {token}"}, 200),
        ("the cookie", "GET", "/api/state", {"Cookie": f"keyweb-token={token}"}, 200),
    ]
    for what, method, path, headers, status in rows:
        with test.subTest(what):
            body = "{}" if method == "POST" else None
            test.assertEqual(client.request(method, path, body, headers)[0], status)
    test.assertEqual(client.request("GET", f"/api/state?token={token}")[0], 401)


def check_page_trades_the_token(test, client, token):
    """The page's address carries the token once; a strict cookie carries it on. The last, a stop."""
    status, headers, body = client.request("GET", f"/?token={token}")
    test.assertEqual(status, 200)
    test.assertIn(b"<button", body)
    cookie = headers["set-cookie"]
    test.assertTrue(cookie.startswith(f"keyweb-token={token};"), cookie)
    test.assertIn("HttpOnly", cookie)
    test.assertIn("SameSite=Strict", cookie)
    status, _, _ = client.post("/api/stop", {}, {"Cookie": f"keyweb-token={token}"})
    test.assertEqual(status, 202)


class LoopbackServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = TestServer("--listen", "127.0.0.1:0", "--stream-cap", "2", "--body-limit", "4096",
                                "--header-timeout-ms", "300", "--body-timeout-ms", "300")

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_address_names_the_real_port(self):
        self.assertRegex(self.server.address, r"^http://127\.0\.0\.1:[1-9][0-9]*/$")

    def test_answers_carry_the_safety_headers_and_no_cors(self):
        status, headers, body = self.server.request("GET", "/api/state")
        self.assertEqual(status, 200)
        self.assertEqual(json.loads(body)["port"]["status"], "ok")
        policy = headers["content-security-policy"]
        for part in ("default-src 'none'", "script-src 'self'", "style-src 'self'", "frame-ancestors 'none'"):
            self.assertIn(part, policy)
        self.assertEqual(headers["x-content-type-options"], "nosniff")
        self.assertFalse([name for name in headers if name.startswith("access-control-")])

    def test_safety_rules(self):
        check_refusals(self, self.server)
        status, _, _ = self.server.post("/api/script", {"script": "menu\n" * 2000})
        self.assertEqual(status, 413, "a body past the limit")
        self.assertEqual(self.server.no_calls_yet(), [])
        check_own_names_pass(self, self.server)
        self.server.expect_line("call: stop")

    def test_a_restores_file_may_be_as_large_as_a_setup_and_no_larger(self):
        """The server's limit for other bodies here is 4 KiB; a setup may have 1 MiB."""
        largest = 1024 * 1024
        syx = {"Content-Type": "application/octet-stream"}
        whole = b"\xF0" + b"\x01" * (largest - 2) + b"\xF7"
        status, _, body = self.server.request("POST", "/api/restore/file?name=big.syx", whole, syx)
        self.assertEqual(status, 200, body)
        self.assertEqual(json.loads(body)["bytes"], largest)
        self.server.expect_line(f"call: offer restore 1 messages {largest} bytes from big.syx")
        # The refusal comes with the header, as a client that asks before it
        # sends (Expect: 100-continue) meets it.
        larger = socket.create_connection((self.server.host, self.server.port), timeout=DEADLINE_SECONDS)
        larger.sendall((f"POST /api/restore/file HTTP/1.1\r\nHost: {self.server.host_header()}\r\n"
                        f"Content-Type: application/octet-stream\r\nContent-Length: {largest + 1}\r\n"
                        "Expect: 100-continue\r\n\r\n").encode())
        answer = b""
        while chunk := larger.recv(4096):
            answer += chunk
        larger.close()
        head, body = answer.split(b"\r\n\r\n", 1)
        self.assertTrue(head.startswith(b"HTTP/1.1 413 "), head)
        self.assertEqual(json.loads(body)["error"],
                         "the file is larger than 1 MiB, which no setup of the PMC10 is; nothing was sent")
        self.assertEqual(self.server.no_calls_yet(), [])

    def test_words_are_checked_whole_before_any_press(self):
        status, _, body = self.server.post("/api/words", {"words": ["menu", "nosuchword", "enter"]})
        self.assertEqual(status, 400)
        self.assertEqual(json.loads(body)["problems"], [{"line": 1, "message": "unknown command: <NOSUCHWORD>"}])
        status, _, body = self.server.post("/api/script", {"script": "menu\nbogus\n# note\npmcchannel 99\n"})
        self.assertEqual(status, 400)
        self.assertEqual([problem["line"] for problem in json.loads(body)["problems"]], [2, 4])
        self.assertEqual(self.server.no_calls_yet(), [])
        status, _, _ = self.server.post("/api/words", {"words": ["r", "editpatchname"]})
        self.assertEqual(status, 202)
        self.server.expect_line("call: words r editpatchname")
        self.server.control("idle")

    def test_a_setup_change_runs_only_confirmed(self):
        for path, body in (("/api/words", {"words": ["resetcomplete"]}),
                           ("/api/script", {"script": "menu\nexpndcomplete\n"}),
                           ("/api/procedure", {"procedure": "factory-reset"}),
                           ("/api/procedure", {"procedure": "compound-command", "word": "RESETCOMPLETE"})):
            status, _, answer = self.server.post(path, body)
            self.assertEqual(status, 409, (path, body))
            self.assertIn("\"confirmed\": true", json.loads(answer)["error"])
            self.assertTrue(json.loads(answer)["confirm"]["question"].endswith(" now?"))
        self.assertEqual(self.server.no_calls_yet(), [])
        status, _, _ = self.server.post("/api/words", {"words": ["resetcomplete"], "confirmed": True})
        self.assertEqual(status, 202)
        self.server.expect_line("call: words resetcomplete")

    def test_keys_without_a_port_are_refused_with_its_reason(self):
        self.server.control("port none no port found")
        try:
            status, _, answer = self.server.post("/api/words", {"words": ["enter"]})
            self.assertEqual((status, json.loads(answer)["error"]),
                             (409, "nothing was sent: NO PORT: no port found; Reopen port tries the port again"))
            self.assertEqual(self.server.no_calls_yet(), [])
        finally:
            self.server.control("port ok simulated port")

    def test_procedures_and_port_choice(self):
        self.assertEqual(self.server.post("/api/procedure", {"procedure": "channel", "number": 7})[0], 202)
        self.server.expect_line("call: procedure channel 7")
        self.server.control("refuse /dev/parport7 cannot open /dev/parport7")
        status, _, body = self.server.post("/api/port", {"port": "/dev/parport7"})
        self.assertEqual((status, json.loads(body)["error"]), (422, "cannot open /dev/parport7"))
        self.server.expect_line("call: use port /dev/parport7")
        status, _, body = self.server.request("GET", "/api/ports")
        self.assertEqual(json.loads(body)["ports"][0]["spec"], "/dev/parport0")
        self.server.expect_line("call: list ports")

    def test_a_connection_serves_request_after_request(self):
        connection = http.client.HTTPConnection(self.server.host, self.server.port, timeout=DEADLINE_SECONDS)
        for _ in range(3):
            connection.request("GET", "/api/state", headers={"Host": self.server.host_header()})
            response = connection.getresponse()
            response.read()
            self.assertEqual(response.status, 200)
        connection.close()

    def test_a_silent_connection_is_closed(self):
        silent = socket.create_connection((self.server.host, self.server.port), timeout=DEADLINE_SECONDS)
        silent.sendall(b"GET /api/state HTTP/1.1\r\n")
        self.assertEqual(silent.recv(100), b"")
        silent.close()

    def test_a_malformed_request_is_answered(self):
        garbled = socket.create_connection((self.server.host, self.server.port), timeout=DEADLINE_SECONDS)
        garbled.sendall(b"GET /api/state HTTP/1.1\r\nHost " + self.server.host_header().encode() + b"\r\n\r\n")
        self.assertTrue(garbled.recv(100).startswith(b"HTTP/1.1 400 "))
        garbled.close()

    def test_a_body_that_never_comes_ends_the_connection(self):
        slow = socket.create_connection((self.server.host, self.server.port), timeout=DEADLINE_SECONDS)
        slow.sendall((f"POST /api/stop HTTP/1.1\r\nHost: {self.server.host_header()}\r\n"
                      "Content-Type: application/json\r\nContent-Length: 100\r\n\r\n{").encode())
        self.assertEqual(slow.recv(100), b"")
        slow.close()
        self.assertEqual(self.server.no_calls_yet(), [])

    def test_live_stream_names_held_key_and_port_status(self):
        stream = EventStream(self.server)
        try:
            self.assertIn("200", stream.status_line)
            self.assertIn("content-type: text/event-stream", stream.header)
            stream.next_state()
            self.server.control("hold MENU")
            self.assertEqual(stream.state_where(lambda s: s["heldKey"])["heldKey"], "MENU")
            self.server.control("port lost cannot write /dev/parport0: No such device")
            port = stream.state_where(lambda s: s["port"]["status"] != "ok")["port"]
            self.assertEqual(port, {"name": "", "status": "PORT LOST",
                                    "reason": "cannot write /dev/parport0: No such device"})
        finally:
            stream.close()
            self.server.control("port ok simulated port")
            self.server.control("idle")

    def test_stream_cap_leaves_the_server_responsive(self):
        streams = [EventStream(self.server) for _ in range(2)]
        try:
            for stream in streams:
                stream.next_state()
            refused = EventStream(self.server)
            self.assertIn("503", refused.status_line)
            refused.close()
            self.assertEqual(self.server.request("GET", "/api/state")[0], 200)
            self.assertEqual(self.server.post("/api/words", {"words": ["enter"]})[0], 202)
            self.server.expect_line("call: words enter")
            # A viewer that goes frees its place.
            streams.pop().close()
            deadline = time.monotonic() + DEADLINE_SECONDS
            while time.monotonic() < deadline:
                again = EventStream(self.server)
                if "200" in again.status_line:
                    streams.append(again)
                    break
                again.close()
            else:
                self.fail("the freed place was never given again")
        finally:
            for stream in streams:
                stream.close()
            self.server.control("idle")


class TokenServer(unittest.TestCase):
    """Beyond loopback every request carries the token: the same rules on 127.0.0.1."""

    @classmethod
    def setUpClass(cls):
        cls.server = TestServer("--listen", "127.0.0.1:0", "--token", TOKEN)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_address_carries_the_token(self):
        self.assertTrue(self.server.address.endswith(f"/?token={TOKEN}"), self.server.address)

    def test_requests_without_the_token_are_refused(self):
        check_token_refusals(self, self.server, TOKEN)
        self.assertEqual(self.server.no_calls_yet(), [])

    def test_page_trades_the_token_for_a_strict_cookie(self):
        check_page_trades_the_token(self, self.server, TOKEN)
        self.server.expect_line("call: stop")


class DefaultAddresses(unittest.TestCase):
    def test_both_loopback_addresses_share_the_port(self):
        server = TestServer("--loopback-port", "0")
        try:
            self.assertRegex(server.address, r"^http://127\.0\.0\.1:[1-9][0-9]*/$")
            try:
                connection = http.client.HTTPConnection("::1", server.port, timeout=DEADLINE_SECONDS)
                connection.request("GET", "/api/state", headers={"Host": f"[::1]:{server.port}"})
            except OSError:
                self.skipTest("no IPv6 loopback here")
            self.assertEqual(connection.getresponse().status, 200)
            connection.close()
        finally:
            server.stop()


def main():
    global SERVER
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    arguments, rest = parser.parse_known_args()
    SERVER = arguments.server
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
