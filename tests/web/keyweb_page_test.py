#!/usr/bin/python3
"""The web panel in a real browser: headless Chromium driven by Selenium.

Starts keyweb-test-server (the server over the fake backend) with an access
token, opens the printed address, and uses the page as a person would:
clicks a key and sees it lit while the fake device holds it, runs
procedures, sees the port's status. Every wait is for the page's state or a
backend call; screenshots at a phone's and a laptop's size go to ARTIFACTS.

    keyweb_page_test.py --server PATH --artifacts DIR

Needs chromium, chromium-driver and python3-selenium from Debian.
"""

import argparse
import os
import sys
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import keyweb_http_test as http_test  # noqa: E402  the same server harness

TOKEN = "ffeeddccbbaa99887766554433221100"
PHONE = (390, 844)
LAPTOP = (1280, 800)
ARTIFACTS = None


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class PageHelpers:
    """What a test of the page does with the browser: wait on the page's state,
    find its parts, keep screenshots. The test class sets driver and artifacts."""

    driver = None
    artifacts = None

    @classmethod
    def until(cls, condition):
        return WebDriverWait(cls.driver, http_test.DEADLINE_SECONDS, poll_frequency=0.02).until(condition)

    def by_id(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def screenshot(self, name, size, showing=None):
        """At the window's size, from the top or with the element showing in view."""
        self.driver.set_window_size(*size)
        self.until(lambda d: d.execute_script("return window.innerWidth") <= size[0])
        if showing:
            self.driver.execute_script("document.getElementById(arguments[0]).scrollIntoView()", showing)
        else:
            self.driver.execute_script("window.scrollTo(0, 0)")
        # The page fits the width: nothing to scroll sideways.
        self.assertLessEqual(self.driver.execute_script("return document.documentElement.scrollWidth"),
                             self.driver.execute_script("return document.documentElement.clientWidth"))
        os.makedirs(self.artifacts, exist_ok=True)
        self.driver.save_screenshot(os.path.join(self.artifacts, name))
        self.driver.set_window_size(*LAPTOP)


class PanelPage(PageHelpers, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = http_test.TestServer("--listen", "127.0.0.1:0", "--token", TOKEN)
        cls.artifacts = ARTIFACTS
        cls.driver = browser()
        cls.driver.set_window_size(*LAPTOP)
        cls.driver.get(cls.server.address)
        cls.until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-state-seen") == "yes")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.stop()

    def key(self, word):
        return self.driver.find_element(By.XPATH, f"//button[@data-word='{word}']")

    def text_of(self, element_id, wanted):
        self.until(lambda d: wanted in d.find_element(By.ID, element_id).text)

    def test_token_left_the_address_bar(self):
        self.assertNotIn("token", self.driver.current_url)

    def test_keys_are_buttons_named_by_their_caps(self):
        keys = self.driver.find_elements(By.CSS_SELECTOR, "button.key")
        self.assertEqual(len(keys), 15)
        names = [key.accessible_name for key in keys]
        for word in ("SET", "MENU", "ENTER", "BANK", "SEND", "0", "5", "9"):
            self.assertTrue(any(name.startswith(word + " ") for name in names), (word, names))

    def test_a_clicked_key_is_sent_and_lit(self):
        self.key("MENU").click()
        self.server.expect_line("call: words MENU")
        self.until(lambda d: "lit" in self.key("MENU").get_attribute("class"))
        self.text_of("running", "MENU")
        self.screenshot("keyweb-laptop.png", LAPTOP)
        self.screenshot("keyweb-phone.png", PHONE)
        self.server.control("idle")
        self.until(lambda d: "lit" not in self.key("MENU").get_attribute("class"))
        self.text_of("running", "nothing")

    def test_a_short_stroke_is_seen(self):
        # Every change of the lit keys is noted, so a light shorter than a poll still counts.
        self.driver.execute_script("""
            window.litSeen = [];
            new MutationObserver(() => window.litSeen.push(
                [...document.querySelectorAll('button.key.lit')].map((key) => key.dataset.word).join(' ')))
              .observe(document.getElementById('panel'), {subtree: true, attributeFilter: ['class']});""")
        self.server.control("hold 5")
        self.server.control("release")
        self.until(lambda d: d.execute_script("return window.litSeen.join('|')") == "5|")

    def test_a_script_file_is_loaded_into_the_box(self):
        path = os.path.join(self.artifacts, "walk.keysend")
        os.makedirs(self.artifacts, exist_ok=True)
        with open(path, "w") as script:
            script.write("#!/usr/bin/keysend -f\nr editpatchname\n")
        self.by_id("script-file").send_keys(path)
        self.until(lambda d: "r editpatchname" in d.find_element(By.ID, "words").get_attribute("value"))
        self.by_id("send-words").click()
        self.server.expect_line("call: words r editpatchname")
        self.server.control("idle")

    def test_procedures(self):
        Select(self.by_id("channel")).select_by_value("5")
        self.by_id("set-channel").click()
        self.server.expect_line("call: procedure channel 5")

        Select(self.by_id("pedal")).select_by_value("2")
        self.by_id("calibration-start").click()
        self.server.expect_line("call: procedure calibration-start 2")
        self.text_of("calibration-prompt", "Press pedal 2 down")
        self.by_id("calibration-confirm").click()
        self.server.expect_line("call: procedure calibration-confirm 2")
        self.text_of("calibration-prompt", "Press pedal 2 up")
        self.by_id("calibration-confirm").click()
        self.server.expect_line("call: procedure calibration-finish 2")
        self.until(lambda d: not d.find_element(By.ID, "calibration").is_displayed())

        self.by_id("dump-start").click()
        self.server.expect_line("call: procedure dump-start")
        Select(self.by_id("compound")).select_by_value("EDITPATCHNAME")
        self.by_id("run-compound").click()
        self.server.expect_line("call: procedure compound-command EDITPATCHNAME")
        self.server.control("idle")

    def question_shown(self, action):
        self.until(lambda d: d.find_element(By.ID, "setup-question").is_displayed())
        self.assertEqual(self.by_id("setup-go").text, action)
        self.assertEqual(self.by_id("setup-backup-first").text, "Back Up First…")
        self.assertEqual(self.driver.switch_to.active_element, self.by_id("setup-cancel"))

    def question_gone(self):
        self.until(lambda d: not d.find_element(By.ID, "setup-question").is_displayed())

    def test_a_setup_change_asks_first_however_it_is_asked(self):
        self.by_id("factory-reset").click()
        self.question_shown("Reset")
        self.assertIn("RESETCOMPLETE erases every patch, bank and set", self.by_id("setup-question-text").text)
        self.driver.switch_to.active_element.send_keys("\ue00c")   # Escape
        self.question_gone()
        self.text_of("message", "Nothing was sent: RESETCOMPLETE was cancelled.")

        Select(self.by_id("compound")).select_by_value("SHRNKCOMPLETE")
        self.by_id("run-compound").click()
        self.question_shown("Shrink")
        self.by_id("setup-cancel").click()
        self.question_gone()

        path = os.path.join(self.artifacts, "reset.keysend")
        os.makedirs(self.artifacts, exist_ok=True)
        with open(path, "w") as script:
            script.write("menu\nresetcomplete\n")
        self.by_id("script-file").send_keys(path)
        self.until(lambda d: "resetcomplete" in d.find_element(By.ID, "words").get_attribute("value"))
        self.by_id("send-words").click()
        self.question_shown("Reset")
        self.screenshot("keyweb-setup-question-phone.png", PHONE)
        self.assertEqual(self.server.no_calls_yet(), [])

        # The backup first, then the same question again.
        self.by_id("setup-backup-first").click()
        self.server.expect_line("call: backup")
        self.question_gone()
        self.server.control("transfer backup running 0 0 0 messages, 0 bytes")
        self.server.control("transfer backup succeeded 2 80 backed up 2 messages, 80 bytes")
        self.question_shown("Reset")
        self.by_id("setup-go").click()
        self.server.expect_line("call: words menu | resetcomplete")
        self.question_gone()
        self.server.control("idle")

    def test_the_outcome_of_a_tap_is_next_to_the_keys_on_a_phone(self):
        self.driver.set_window_size(*PHONE)
        self.until(lambda d: d.execute_script("return window.innerWidth") <= PHONE[0])
        self.driver.execute_script("window.scrollTo(0, 0)")
        self.server.control("port none no port found")
        try:
            self.key("ENTER").click()
            self.text_of("message", "nothing was sent: NO PORT: no port found")
            self.assertEqual(self.server.no_calls_yet(), [])
            height = self.driver.execute_script("return window.innerHeight")
            for element in (self.by_id("outcome"), self.key("9")):
                bottom = self.driver.execute_script("return arguments[0].getBoundingClientRect().bottom", element)
                self.assertLessEqual(bottom, height, element.get_attribute("id") or "the 9 key")
            self.screenshot("keyweb-no-port-phone.png", PHONE)
        finally:
            self.server.control("port ok simulated port")
            self.driver.set_window_size(*LAPTOP)
        self.key("ENTER").click()
        self.server.expect_line("call: words ENTER")
        self.text_of("message", "ENTER sent")
        self.server.control("idle")

    def test_words_box_shows_every_problem_with_its_line(self):
        box = self.by_id("words")
        box.clear()
        box.send_keys("menu\nbogus\nenter r")
        self.by_id("send-words").click()
        self.text_of("problems", "line 2: unknown command: <BOGUS>")
        self.text_of("problems", "line 3: r must be the first word of its line")
        box.clear()
        box.send_keys("r editpatchname")
        self.by_id("send-words").click()
        self.server.expect_line("call: words r editpatchname")
        self.until(lambda d: d.find_element(By.ID, "problems").text == "")
        self.server.control("idle")

    def test_port_status_mark_and_reopen(self):
        self.server.control("port lost cannot write /dev/parport0: No such device")
        self.text_of("port-strip", "PORT LOST")
        self.text_of("port-reason", "No such device")
        self.screenshot("keyweb-port-lost-phone.png", PHONE)
        self.by_id("reopen").click()
        self.server.expect_line("call: reopen")
        self.server.control("port none no port found")
        self.text_of("port-strip", "NO PORT")
        self.server.control("port ok /dev/parport0")
        self.text_of("port-strip", "/dev/parport0")

    def test_port_chooser_uses_and_saves(self):
        self.by_id("find-ports").click()
        self.server.expect_line("call: list ports")
        entry = self.until(lambda d: d.find_element(By.XPATH, "//ul[@id='ports']//button"))
        entry.click()
        self.assertEqual(self.by_id("port-spec").get_attribute("value"), "/dev/parport0")
        self.by_id("use-port").click()
        self.server.expect_line("call: use port /dev/parport0")
        self.text_of("port-message", "works and was saved")

    def write_file(self, name, content):
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, name)
        with open(path, "wb") as written:
            written.write(content)
        return path

    def test_a_backup_shows_its_progress_and_offers_its_file(self):
        self.server.control("midi hw:CARD=UM1,DEV=0")
        self.text_of("midi-port", "hw:CARD=UM1,DEV=0")
        self.by_id("backup-start").click()
        self.server.expect_line("call: backup")
        self.server.control("transfer backup running 2 80 2 messages, 80 bytes, 0.3 s since the last byte")
        self.text_of("transfer-text", "2 messages, 80 bytes, 0.3 s since the last byte")
        self.text_of("transfer-title", "Backup: under way")
        self.assertFalse(self.by_id("backup-start").is_enabled())
        self.screenshot("keyweb-backup-phone.png", PHONE, showing="setup-box")
        self.by_id("transfer-cancel").click()
        self.server.expect_line("call: cancel transfer")
        self.server.control("transfer backup succeeded 2 80 backed up 2 messages, 80 bytes in 1.4 s from hw:CARD=UM1,DEV=0")
        self.server.control("kept pmc10-setup-20260102-030405.syx")
        link = self.until(lambda d: d.find_element(By.ID, "backup-download").is_displayed()
                          and d.find_element(By.ID, "backup-download"))
        self.assertEqual(link.text, "Download pmc10-setup-20260102-030405.syx")
        self.assertEqual(link.get_attribute("download"), "pmc10-setup-20260102-030405.syx")
        self.assertFalse(self.by_id("transfer-cancel").is_displayed())
        self.assertTrue(self.by_id("backup-start").is_enabled())
        # What the link gives, fetched as the browser fetches it.
        content = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch(document.getElementById('backup-download').href, {credentials: 'same-origin'})
              .then((response) => response.arrayBuffer())
              .then((bytes) => done(Array.from(new Uint8Array(bytes))));""")
        self.assertEqual(content, [0xF0, 0x01, 0xF7])

    def test_a_restore_asks_with_what_the_file_holds_then_sends_it(self):
        path = self.write_file("setup.syx", bytes([0xF0, 0x01, 0xF7, 0xF0, 0x02, 0x03, 0xF7]))
        self.by_id("restore-file").send_keys(path)
        self.server.expect_line("call: offer restore 2 messages 7 bytes from setup.syx")
        self.text_of("restore-text", "Send 2 messages, 7 bytes from setup.syx to hw:CARD=Fake,DEV=0, over the "
                                     "PMC10's setup?")
        self.by_id("restore-yes").click()
        self.server.expect_line("call: restore 1")
        self.until(lambda d: not d.find_element(By.ID, "restore-question").is_displayed())
        self.server.control("transfer restore running 1 3 1 message, 3 bytes sent")
        self.text_of("transfer-text", "1 message, 3 bytes sent")
        progress = self.by_id("transfer-progress")
        self.assertEqual((progress.get_attribute("value"), progress.get_attribute("max")), ("3", "6"))
        self.server.control("transfer restore succeeded 2 7 restored 2 messages, 7 bytes in 0.2 s")
        self.text_of("transfer-title", "Restore: done")

    def test_a_restore_file_with_a_bad_byte_is_refused_with_its_offset(self):
        path = self.write_file("bad.syx", bytes([0xF0, 0x01, 0xF7, 0xF0, 0x01, 0x90, 0xF7]))
        self.by_id("restore-file").send_keys(path)
        self.text_of("setup-message", "bad.syx: byte 5: 0x90 inside the message that starts at byte 3; nothing was sent")
        self.assertFalse(self.by_id("restore-question").is_displayed())
        self.assertEqual(self.server.no_calls_yet(), [])

    def test_a_restore_file_larger_than_a_setup_is_refused(self):
        path = self.write_file("large.syx", bytes([0xF0]) + bytes(1024 * 1024) + bytes([0xF7]))
        self.by_id("restore-file").send_keys(path)
        self.text_of("setup-message", "larger than 1 MiB")
        self.assertEqual(self.server.no_calls_yet(), [])

    def test_stop(self):
        self.server.control("run r editpatchname")
        self.server.control("wait channel 5")
        self.text_of("waiting", "channel 5")
        self.by_id("stop").click()
        self.server.expect_line("call: stop")
        self.server.control("idle")
        self.until(lambda d: d.find_element(By.ID, "waiting").text == "")


def main():
    global ARTIFACTS
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--artifacts", required=True)
    arguments, rest = parser.parse_known_args()
    http_test.SERVER = arguments.server
    ARTIFACTS = os.path.abspath(arguments.artifacts)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
