#!/usr/bin/python3
"""The README, the guides in docs/ and the manual page say what keysend really does.

Compares the README's cable table and Raspberry Pi wiring, the guide's key
table and compound-command tables, the manual page's word lists and cable
table, and the troubleshooting texts with what the built keysend-sim prints.

Arguments: the source folder, the built keysend-sim.
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE, KEYSEND_SIM = sys.argv[1], sys.argv[2]
# Settings files of the test's own, which stay empty: never the user's or the system's.
SETTINGS = tempfile.TemporaryDirectory(prefix="keysend-guide-")


def run(*arguments, env=None):
    places = {"XDG_CONFIG_HOME": SETTINGS.name, "KEYSEND_TEST_SYSTEM_CONF": os.path.join(SETTINGS.name, "system.conf")}
    return subprocess.run([KEYSEND_SIM, *arguments], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, env={**os.environ, **places, **(env or {})})


def vocabulary():
    """Key words with their codes and compound words with their expansions."""
    keys, compounds, table = {}, {}, None
    for line in run("commands").stdout.splitlines():
        if line == "  Available Commands":
            table = keys
        elif line == "  Compound commands":
            table = compounds
        elif match := re.fullmatch(r"  (\S+) +-> (.*)", line):
            table[match[1]] = match[2]
    return keys, compounds


def expand(word, keys, compounds):
    if word in keys:
        return [word]
    return [key for part in compounds[word].split() for key in expand(part, keys, compounds)]


def section(text, heading):
    """The body of a Markdown section, up to the next heading of its level."""
    level = heading.split(" ")[0]
    start = text.index(heading + "\n") + len(heading) + 1
    # A "# comment" in a block of code is no heading.
    outside_code = re.sub(r"```.*?```", lambda block: re.sub(r"[^\n]", " ", block[0]), text, flags=re.S)
    following = re.compile(r"^#{1,%d} " % len(level), re.M).search(outside_code, start)
    return text[start:following.start() if following else len(text)]


def table_rows(markdown):
    """The cells of each table row, header and rule rows left out."""
    rows = []
    for line in markdown.splitlines():
        if line.startswith("|") and not line.startswith("|---"):
            rows.append([cell.strip() for cell in line.strip("|").split("|")])
    return [row for row in rows if row[0] not in ("Word", "Key")]


def unquote(cell):
    return cell.strip("`")


def key_presses(cell):
    """ "MENU×2 ENTER NEXT×3" as the list of single key words."""
    presses = []
    for token in cell.split():
        word, _, count = token.partition("×")
        presses += [word] * int(count or 1)
    return presses


def cable_rows(cable_text):
    """The five wiring rows, split at the text's fixed columns."""
    rows = [line for line in cable_text.splitlines() if line.startswith("  Pin ")]
    columns = (2, 11, 25, 46, 64, None)
    return [[line[columns[i]:columns[i + 1]].strip() for i in range(5)] for line in rows]


class UserGuide(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as readme:
            cls.readme = readme.read()
        with open(os.path.join(SOURCE, "docs", "guide.md"), encoding="utf-8") as guide:
            cls.guide = guide.read()
        with open(os.path.join(SOURCE, "docs", "troubleshooting.md"), encoding="utf-8") as troubleshooting:
            cls.troubleshooting = " ".join(troubleshooting.read().split())
        with open(os.path.join(SOURCE, "man", "keysend.1"), encoding="utf-8") as page:
            cls.manual = page.read()
        cls.keys, cls.compounds = vocabulary()
        cls.cable = run("cable").stdout

    def test_readme_shows_the_cable_table_as_keysend_prints_it(self):
        printed = [line for line in self.cable.splitlines()
                   if line.startswith(("  PIN", "  ====", "  Pin "))]
        shown = [line for line in section(self.readme, "## The cable").splitlines()
                 if line.startswith(("  PIN", "  ====", "  Pin "))]
        self.assertEqual(printed, shown)

    def test_raspberry_pi_wiring_follows_the_cable_and_the_example_spec(self):
        guide = section(self.readme, "### GPIO pins: a Raspberry Pi")
        rows = [row for row in table_rows(guide) if row[0] != "Signal"]
        din_of_port_pin = {port.split()[0]: pin.split()[1]
                           for pin, position, colour, port, jaycar in cable_rows(self.cable)}
        for signal, gpio, header, din, port in rows:
            with self.subTest(signal=signal):
                self.assertEqual(din_of_port_pin[port], din)
        self.assertEqual([row[0] for row in rows], ["D0", "D1", "D2", "D3", "ground"])
        example = re.search(r"gpio:gpiochip0:([0-9,]+) r editpatchname", guide)[1]
        self.assertEqual(["GPIO" + line for line in example.split(",")], [row[1] for row in rows[:4]])

    def test_readme_key_table_gives_every_key_word_its_code(self):
        shown = {}
        for key, other, code in table_rows(section(self.guide, "### Key words")):
            for word in (key, other):
                if word:
                    shown[unquote(word).upper()] = code
        self.assertEqual(self.keys, shown)

    def test_readme_lists_every_compound_word_once_with_its_key_presses(self):
        rows = table_rows(section(self.guide, "### Compound commands"))
        words = [unquote(row[0]).upper() for row in rows]
        self.assertEqual(sorted(words), sorted(self.compounds))
        for row in rows:
            word = unquote(row[0]).upper()
            with self.subTest(word=word):
                self.assertEqual(expand(word, self.keys, self.compounds), key_presses(row[1]))

    def test_manual_page_key_table_gives_every_key_word_its_code(self):
        shown = {}
        for line in section_lines(self.manual, "Key words")[1:]:
            *words, code = line.split()
            for word in words:
                shown[word.replace("\\-", "-")] = code
        self.assertEqual(self.keys, shown)

    def test_manual_page_names_every_compound_word(self):
        named = set(re.findall(r"^\.BR? ([a-z0-9]+)", self.manual, re.M))
        self.assertLessEqual({word.lower() for word in self.compounds}, named)

    def test_manual_page_cable_table_matches_keysend(self):
        example = section_lines(self.manual, "CABLE")
        shown = [re.split(r"\s{2,}", line.strip()) for line in example[1:]]
        printed = [[pin.split()[1], position, colour, port, jaycar]
                   for pin, position, colour, port, jaycar in cable_rows(self.cable)]
        self.assertEqual(printed, shown)

    def test_troubleshooting_explains_every_message_keysend_sim_prints(self):
        guide = self.troubleshooting
        with tempfile.TemporaryDirectory() as scratch:
            missing_folder = os.path.join(scratch, "missing", "trace")
            cases = [
                ((), {}),
                (("nosuchword",), {}),
                (("menu", "nxt", "enter"), {}),
                (("pmcchannel", "17"), {}),
                (("pmcchannel", "five"), {}),
                (("pmcchannel", "5", "menu"), {}),
                (("calibratepedal", "one"), {}),
                (("calibratepedal", "1"), {"PMC10_SIM_TRACE": os.devnull}),
                (("menu", "-x"), {}),
                (("calibratepedal", "3"), {}),
                (("pmcchannel",), {}),
                (("calibratepedal",), {}),
                (("startcalibratepedal",), {}),
                (("menu",), {"PMC10_SIM_FAIL": "1"}),
                (("menu",), {"PMC10_SIM_TRACE": missing_folder}),
                (("r", "editpatchname"), {"PMC10_SIM_LOSE_AFTER": "8", "PMC10_SIM_TRACE": os.devnull}),
                (("--prot", "menu"), {}),
                (("--file",), {}),
                (("-f", "a", "--file=b"), {}),
                (("-f", "a", "menu"), {}),
                (("-vx",), {}),
                (("--port",), {}),
                (("--port=lpt1", "menu"), {}),
                (("--save-port", "/dev/parport1"), {"PMC10_SIM_FAIL": "1"}),
                (("--save-port=lpt1",), {}),
            ]
            for arguments, env in cases:
                result = run(*arguments, env=env)
                lines = result.stderr.splitlines() or result.stdout.splitlines()[1:2]
                for line in lines:
                    with self.subTest(arguments=arguments, env=env, line=line):
                        self.assertIn(fixed_part(line), guide)


    def test_troubleshooting_explains_every_problem_of_a_script(self):
        guide = self.troubleshooting
        with tempfile.TemporaryDirectory() as scratch:
            script = os.path.join(scratch, "setup.keysend")
            with open(script, "w", encoding="utf-8") as text:
                text.write("menu foo\npmcchannel\npmcchannel 17\ncalibratepedal 3\nmenu cable\n"
                           "commands extra\npmcchannel 5 menu next\n")
            walk = os.path.join(scratch, "walk.keysend")
            with open(walk, "w", encoding="utf-8") as text:
                text.write("r editpatchname\nmenu\n")
            results = [
                run("-f", script),
                run("-f", os.path.join(scratch, "missing.keysend")),
                run("-f", walk, env={"PMC10_SIM_LOSE_AFTER": "8", "PMC10_SIM_TRACE": os.devnull}),
                subprocess.run([KEYSEND_SIM, "-f", "-"], input="calibratepedal 1\n", capture_output=True,
                               text=True),
            ]
            for result in results:
                self.assertTrue(result.stderr)
                for line in result.stderr.splitlines():
                    with self.subTest(line=line):
                        self.assertIn(fixed_part(line), guide)

    def test_troubleshooting_explains_every_problem_of_a_settings_file(self):
        for text in ("port = lpt1\n", "colour = red\n", "port\n", "port =\n", None):
            with tempfile.TemporaryDirectory() as home:
                settings = os.path.join(home, "keysend", "keysend.conf")
                os.makedirs(settings if text is None else os.path.dirname(settings))
                if text is not None:
                    with open(settings, "w", encoding="utf-8") as file:
                        file.write(text)
                result = run("menu", env={"XDG_CONFIG_HOME": home, "PMC10_SIM_TRACE": os.devnull})
            problems = [line for line in result.stderr.splitlines() if settings in line]
            self.assertTrue(problems, text)
            for line in problems:
                with self.subTest(settings=text, line=line):
                    message = line.split(": ", 1)[1].replace(settings, "…")
                    message = message.split(": ", 1)[1] if message.startswith("…:") else message.split(" …")[0]
                    self.assertIn(fixed_part(message), self.troubleshooting)

    def test_readme_and_manual_page_show_the_example_script(self):
        with open(os.path.join(SOURCE, "examples", "rehearsal.keysend"), encoding="utf-8") as example:
            lines = example.read().splitlines()
        shown = section(self.guide, "### Scripts: a whole setup in one run")
        self.assertIn("```text\n" + "\n".join(lines) + "\n```", shown)
        self.assertEqual(section_lines(self.manual, "EXAMPLES", "#!"), lines)
        self.assertEqual(run("-f", os.path.join(SOURCE, "examples", "rehearsal.keysend"),
                             env={"PMC10_SIM_TRACE": os.devnull}).returncode, 0)


def section_lines(manual, heading, beginning=""):
    """The lines of the first example block after a manual page heading (that
    begins with beginning), as the page shows them."""
    start = re.search(r"^\.S[SH] %s$" % re.escape(heading), manual, re.M).end()
    start = manual.index(".EX\n" + beginning, start) + 4
    block = manual[start:manual.index(".EE\n", start)]
    return [line.replace("\\-", "-") for line in block.splitlines()]


def fixed_part(message):
    """A message as the guide quotes it: with keysend as the program name, and
    without a script's FILE:LINE: in front, the value in angle brackets or a
    path and what follows it."""
    message = " ".join(message.split())
    message = re.sub(r"^\S+:[0-9]+: ", "", message)
    message = re.sub(r"^Usage: \S+", "Usage: keysend", message)
    message = re.sub(r"^keysend-sim: ", "", message)
    message = re.sub(r"\bkeysend-sim ", "keysend ", message)
    message = re.sub(r"<[^<>]*>$", "<", message)
    return re.sub(r" /.*$", "", message)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
