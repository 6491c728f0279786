#!/usr/bin/python3
"""keyweb.exe under Wine as a user runs it, driven over HTTP.

Each case installs keyweb.exe or keyweb-sim.exe (see wine_runs.py) with
--listen 127.0.0.1:0 or beyond loopback, reads the page's address from its
first line and drives it as the page and scripts do: the keys it presses
through the simulated port and the fake D2XX are compared with those of
keysend-sim.exe; the access rules are those of tests/web/keyweb_http_test.py.

    keyweb_wine_test.py --wine WINE --programs DIR --fakes DIR [TestCase ...]
"""

import os
import re
import signal
import sys

from wine_runs import (D2XX, D2XX_CLOSED, DEADLINE_SECONDS, FTDI, IDLE, KILLED_BY_WINE, LONG_WALK, WITH_BOARD, Case,
                       appdata_folder, key_presses, main, read, sim_writes, states, windows_path)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
from keyweb_http_test import (EventStream, PageClient, check_own_names_pass, check_page_trades_the_token,  # noqa: E402
                              check_refusals, check_token_refusals)

WORDS = ["r", "editpatchname"]
# Wine's winmm asks ALSA for MIDI ports, which writes to standard error on a
# machine without a sound card; the runs here need none.
QUIET_MIDI = {"WINEDLLOVERRIDES": os.environ.get("WINEDLLOVERRIDES", "") + ";winealsa.drv=d"}


def idle(state):
    return not state["running"] and not state["waiting"] and not state["heldKey"]


class Served:
    """A keyweb program of an installed folder while it serves: its address,
    a client of its API, and its end."""

    def __init__(self, case, installed, arguments, extra=None):
        self.case = case
        self.installed = installed
        self.process = installed.start(["--listen", *arguments], {**QUIET_MIDI, **(extra or {})})
        case.wait_for(installed, self.process, lambda: "\n" in read(installed.output))
        self.address = read(installed.output).splitlines()[0].strip()
        self.client = PageClient(self.address)
        self.stream = EventStream(self.client)
        case.addCleanup(self.stream.close)
        case.addCleanup(self.kill)

    def run_words(self, words):
        """Posts words and waits for the walk to end, as the page shows it."""
        status, _, _ = self.client.post("/api/words", {"words": words})
        self.case.assertEqual(status, 202)
        self.stream.state_where(lambda state: state["running"] == " ".join(words))
        self.stream.state_where(idle)

    def interrupt(self):
        """Ctrl+C, as keysend_wine_test.py sends it: the program's run."""
        self.process.send_signal(signal.SIGINT)
        run = self.installed.finish(self.process)
        self.case.assertIn(run.status, (130, KILLED_BY_WINE), run.errors)
        return run

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=DEADLINE_SECONDS)


class Panel(Case):
    """The page and API on loopback press what keysend presses, and Ctrl+C
    leaves the lines idle and the board given back."""

    def test_simulated_port(self):
        simulated = self.simulated(WORDS)
        installed = self.install(program="keyweb-sim.exe")
        trace = os.path.join(installed.folder, "trace")
        served = Served(self, installed, ["127.0.0.1:0"], {"PMC10_SIM_TRACE": windows_path(trace)})
        self.assertRegex(served.address, r"^http://127\.0\.0\.1:[1-9][0-9]*/$")
        status, headers, page = served.client.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertTrue(headers["content-type"].startswith("text/html"), headers["content-type"])
        self.assertIn(b"<button", page)
        self.assertEqual(served.client.request("GET", "/panel.js")[0], 200)
        served.run_words(WORDS)
        self.assertSameWalk(simulated, states(sim_writes(trace)))
        served.interrupt()
        self.assertEqual(sim_writes(trace)[-1][1], IDLE)

    def test_fake_d2xx(self):
        simulated = self.simulated(WORDS)
        complete = key_presses(self.simulated(LONG_WALK))
        installed = self.install(D2XX, program="keyweb.exe")
        served = Served(self, installed, ["127.0.0.1:0", "--port", "ftdi"], WITH_BOARD)
        served.run_words(WORDS)
        self.assertSameWalk(simulated, states(FTDI.writes(installed)))
        # Ctrl+C in a walk: the stroke under way ends, the board is given back.
        before = len(FTDI.writes(installed))
        status, _, _ = served.client.post("/api/words", {"words": LONG_WALK})
        self.assertEqual(status, 202)
        served.stream.state_where(lambda state: state["running"] == LONG_WALK[0] and state["heldKey"])
        served.interrupt()
        writes = FTDI.writes(installed)
        self.assertLess(key_presses(states(writes[before:])), complete, "the walk ran to its end")
        self.assertEqual(writes[-1][1], IDLE)
        self.assertEqual(FTDI.calls(installed)[-len(D2XX_CLOSED):], D2XX_CLOSED)

    def test_ctrl_c_when_idle_gives_the_board_back(self):
        installed = self.install(D2XX, program="keyweb.exe")
        served = Served(self, installed, ["127.0.0.1:0", "--port", "ftdi"], WITH_BOARD)
        served.stream.next_state()
        served.interrupt()
        self.assertEqual({value for _, value in FTDI.writes(installed)}, {IDLE})
        self.assertEqual(FTDI.calls(installed)[-len(D2XX_CLOSED):], D2XX_CLOSED)


class Access(Case):
    """The Host, Origin and token rules of the Linux server, and the port
    kept for the one server on it."""

    def test_loopback_rules(self):
        installed = self.install(program="keyweb-sim.exe")
        trace = os.path.join(installed.folder, "trace")
        served = Served(self, installed, ["127.0.0.1:0"], {"PMC10_SIM_TRACE": windows_path(trace)})
        check_refusals(self, served.client)
        self.assertEqual(key_presses(states(sim_writes(trace))), 0)
        check_own_names_pass(self, served.client)

    def test_token_beyond_loopback(self):
        appdata, folder = appdata_folder()
        token_file = os.path.join(folder, "keysend", "keyweb.token")
        if os.path.exists(token_file):
            os.remove(token_file)
        self.addCleanup(lambda: os.path.exists(token_file) and os.remove(token_file))
        installed = self.install(program="keyweb-sim.exe")
        served = Served(self, installed, ["0.0.0.0:0"])
        token = re.fullmatch(r"http://[0-9.]+:[1-9][0-9]*/\?token=([0-9a-f]{32})", served.address).group(1)
        self.assertEqual(read(token_file), token + "\n", appdata + "\\keysend\\keyweb.token")
        check_token_refusals(self, served.client, token)
        check_page_trades_the_token(self, served.client, token)

    def test_a_second_server_on_the_port_is_refused(self):
        first = Served(self, self.install(program="keyweb-sim.exe"), ["127.0.0.1:0"])
        installed = self.install(program="keyweb-sim.exe")
        run = installed.run(["--listen", "127.0.0.1:%d" % first.client.port], QUIET_MIDI)
        self.assertEqual(run.status, 1)
        self.assertTrue(run.errors.startswith("keyweb-sim: cannot listen on 127.0.0.1:%d: " % first.client.port),
                        run.errors)
        self.assertEqual(first.client.request("GET", "/api/state")[0], 200)


class Page(Case):
    """The page in headless Chromium: a clicked key is pressed as keysend presses it."""

    def test_a_clicked_key_is_pressed(self):
        # Selenium only here: the other groups run without it.
        from keyweb_page_test import browser
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import WebDriverWait

        simulated = self.simulated(["menu"])
        installed = self.install(program="keyweb-sim.exe")
        trace = os.path.join(installed.folder, "trace")
        served = Served(self, installed, ["127.0.0.1:0"], {"PMC10_SIM_TRACE": windows_path(trace)})
        driver = browser()
        self.addCleanup(driver.quit)
        until = WebDriverWait(driver, DEADLINE_SECONDS, poll_frequency=0.02).until
        driver.get(served.address)
        until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-state-seen") == "yes")
        driver.find_element(By.XPATH, "//button[@data-word='MENU']").click()
        served.stream.state_where(lambda state: state["heldKey"] == "MENU")
        served.stream.state_where(idle)
        self.assertSameWalk(simulated, states(sim_writes(trace)))


class Open(Case):
    """--open: Wine's shell hands the address to winebrowser, which runs the
    host's xdg-open; a fake one, alone on PATH, writes what it was given."""

    def test_the_browser_gets_the_served_address(self):
        installed = self.install(program="keyweb-sim.exe")
        opener_folder = os.path.join(installed.folder, "bin")
        os.mkdir(opener_folder)
        opened = os.path.join(installed.folder, "opened")
        with open(os.path.join(opener_folder, "xdg-open"), "w") as opener:
            opener.write("#!/bin/sh\nprintf '%%s\\n' \"$@\" > '%s'\n" % opened)
        os.chmod(os.path.join(opener_folder, "xdg-open"), 0o755)
        served = Served(self, installed, ["127.0.0.1:0", "--open"], {"PATH": opener_folder})
        self.wait_for(installed, served.process, lambda: read(opened).endswith("\n"))
        self.assertEqual(read(opened), served.address + "\n")
        self.assertEqual(served.client.request("GET", "/")[0], 200)


if __name__ == "__main__":
    main(__doc__.splitlines()[0])
