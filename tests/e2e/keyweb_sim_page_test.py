#!/usr/bin/python3
"""keyweb-sim's page in a real browser: headless Chromium driven by Selenium.

Starts keyweb-sim on loopback with its own port trace, opens the printed
address and uses the page as a person would: a clicked key is seen lit and
its stroke is in the trace, a procedure presses what keysend presses for it,
the port's status is shown. Every wait is for the page's state or the
program's own progress; screenshots at a phone's and a laptop's size go to
ARTIFACTS.

    keyweb_sim_page_test.py --keyweb-sim PATH --keysend-sim PATH --artifacts DIR
"""

import argparse
import os
import sys
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "web"))
import keyweb_sim_test as sim  # noqa: E402
from keyweb_page_test import LAPTOP, PHONE, PageHelpers, browser  # noqa: E402

ARTIFACTS = None


class KeywebSimPage(PageHelpers, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.keyweb = sim.KeywebSim()
        cls.artifacts = ARTIFACTS
        cls.driver = browser()
        cls.driver.set_window_size(*LAPTOP)
        cls.driver.get(cls.keyweb.address)
        cls.until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-state-seen") == "yes")
        # Every change of the lit keys is noted, so a 15 ms stroke counts however fast it goes.
        cls.driver.execute_script("""
            window.litSeen = [];
            new MutationObserver(() => window.litSeen.push(
                [...document.querySelectorAll('button.key.lit')].map((key) => key.dataset.word).join(' ')))
              .observe(document.getElementById('panel'), {subtree: true, attributeFilter: ['class']});
            window.runningSeen = [];
            const running = document.getElementById('running');
            new MutationObserver(() => window.runningSeen.push(running.textContent))
              .observe(running, {subtree: true, childList: true, characterData: true});""")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.keyweb.end()

    def idle_page(self, d):
        return d.find_element(By.ID, "running").text.endswith("nothing") and not d.find_element(By.ID, "waiting").text

    def test_1_port_status(self):
        self.until(lambda d: "simulated port" in d.find_element(By.ID, "port-strip").text)
        self.screenshot("keyweb-sim-laptop.png", LAPTOP)
        self.screenshot("keyweb-sim-phone.png", PHONE)

    def test_2_a_clicked_key_is_lit_and_pressed(self):
        before = len(self.keyweb.values())
        self.driver.execute_script("window.litSeen = []")
        self.driver.find_element(By.XPATH, "//button[@data-word='MENU']").click()
        self.until(lambda d: "MENU" in d.execute_script("return window.litSeen"))
        self.until(lambda d: d.execute_script("return window.litSeen.slice(-1)[0]") == "")
        self.until(self.idle_page)
        self.assertEqual(sim.keys_pressed(self.keyweb.values()[before:]), sim.keysend_presses(["menu"]))

    def test_3_a_procedure_presses_what_keysend_presses(self):
        before = len(self.keyweb.values())
        Select(self.by_id("channel")).select_by_value("5")
        self.by_id("set-channel").click()
        self.until(lambda d: "channel 5" in d.execute_script("return window.runningSeen"))
        self.until(self.idle_page)
        values = self.keyweb.values()[before:]
        self.assertEqual(sim.keys_pressed(values), sim.keysend_presses(["pmcchannel", "5"]))
        self.assertTrue(sim.strokes_are_whole(values))


def main():
    global ARTIFACTS
    parser = argparse.ArgumentParser()
    parser.add_argument("--keyweb-sim", required=True)
    parser.add_argument("--keysend-sim", required=True)
    parser.add_argument("--artifacts", required=True)
    arguments, rest = parser.parse_known_args()
    sim.KEYWEB_SIM, sim.KEYSEND_SIM = arguments.keyweb_sim, arguments.keysend_sim
    ARTIFACTS = os.path.abspath(arguments.artifacts)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
