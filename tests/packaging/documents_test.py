#!/usr/bin/python3
"""The README, docs/ and the manual pages agree with the programs.

Runs every command the documents show on the simulated programs and compares
the output shown after a `$` prompt; compares each message quoted under
DIAGNOSTICS with what the program prints when a command of PROVOKED makes it;
compares the exit statuses of --help with the manual pages'; checks the links
between the documents.

Arguments: the source folder, the folder of the built programs.
"""

import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE, PROGRAMS = map(os.path.abspath, sys.argv[1:3])
GUIDES = [os.path.join(SOURCE, "README.md")] + sorted(glob.glob(os.path.join(SOURCE, "docs", "*.md")))
PAGES = {name: os.path.join(SOURCE, "man", name + ".1") for name in ("keysend", "keypanel")}
HAS_WINDOW = os.path.exists(os.path.join(PROGRAMS, "keypanel-sim"))

# Shown commands that this test does not run, each with the reason. A command
# is matched by its first word (after VARIABLE=value assignments), or whole.
NOT_RUN = {
    "sudo": "needs root and changes the machine",
    "tools/install-deps": "installs packages",
    "tools/run-tests": "builds and runs the whole test suite",
    "cmake": "builds or installs",
    "ctest": "runs the test suite",
    "dpkg-buildpackage": "builds the packages",
    "cp build/artifacts/keypanel-main-window.png docs/images/keypanel.png": "copies a picture the GUI test made",
    "ls -l /dev/parport*": "shows this machine's parallel ports",
    "./rehearsal.keysend": "runs the installed /usr/bin/keysend, on the real port",
}
# Options whose commands need a MIDI interface; tests/e2e/setup_backup_test.py
# runs them over fake sound cards.
MIDI_OPTIONS = ("--backup", "--restore", "--save-midi")
# keypanel without one of these options opens its window, which needs a display.
GUI_FREE_OPTIONS = ("--help", "--version", "--list-ports", "--save-port")
# Commands other than the programs that examples combine them with.
HELPERS = {"cat", "chmod", "awk", "grep", "export"}
PROGRAM_NAMES = ("keysend", "keysend-sim", "keypanel", "keypanel-sim", "keyweb", "keyweb-sim")

TRACE_LINE = re.compile(r"[0-9]+ 0x378 0x[0-9a-f]{2}")

# For each message under DIAGNOSTICS, written with its italic parts in braces:
# the arguments, environment, standard input, and files (path: text) in the
# working folder with which the program prints it.
SCRIPT = "menu foo\npmcchannel 17\nmenu cable\ncommands extra\n"
PROVOKED = {
    "keysend": {
        "Error during initialization of WinIo.":
            (["menu"], {"PMC10_SIM_FAIL": "1"}, "", {}),
        "keysend: lost the port {port}: {reason}":
            (["r", "editpatchname"], {"PMC10_SIM_LOSE_AFTER": "8"}, "", {}),
        "keysend: the run stopped there; the PMC10 may have been left on any page":
            (["r", "editpatchname"], {"PMC10_SIM_LOSE_AFTER": "8"}, "", {}),
        "keysend: unknown option '{option}' (see keysend --help)":
            (["--prot", "menu"], {}, "", {}),
        "keysend: option '--port' needs a port, e.g. --port=/dev/parport0 (see keysend --help)":
            (["--port"], {}, "", {}),
        "keysend: --port: unknown port \"{spec}\"; a port is one of: /dev/parportN, io:0xADDR, ftdi[:DESC], "
        "gpio:CHIP:L0,L1,L2,L3 (see keysend --help)":
            (["--port=lpt1", "menu"], {}, "", {}),
        "keysend: {file}:{line}: unknown port ...":
            (["menu"], {}, "", {"config/keysend/keysend.conf": "port = lpt1\n"}),
        "keysend: {file}:{line}: unknown setting \"{key}\"; it is ignored":
            (["menu"], {}, "", {"config/keysend/keysend.conf": "colour = red\n"}),
        "keysend: {file}:{line}: not a setting of the form key = value; it is ignored":
            (["menu"], {}, "", {"config/keysend/keysend.conf": "port\n"}),
        "keysend: {file}:{line}: \"{key}\" has no value; it is ignored":
            (["menu"], {}, "", {"config/keysend/keysend.conf": "port =\n"}),
        "keysend: cannot read {file}: {reason}; it is ignored":
            (["menu"], {}, "", {"config/keysend/keysend.conf/": ""}),
        "WARNING: unknown command: <{WORD}>":
            (["foo"], {}, "", {}),
        "keysend: {word} must be the first word of its line":
            (["menu", "r"], {}, "", {}),
        "Pmc10::setPmc10Channel called with invalid channel : <{N}>":
            (["pmcchannel", "17"], {}, "", {}),
        "Pmc10::calibratePedal called with invalid pedal : <{N}>":
            (["calibratepedal", "3"], {}, "", {}),
        "keysend: pmcchannel needs a channel number from 1 to 16 as its second argument":
            (["pmcchannel"], {}, "", {}),
        "keysend: pmcchannel needs a channel number from 1 to 16, not {text}":
            (["pmcchannel", "five"], {}, "", {}),
        "keysend: pmcchannel {N} takes no more words: {words}":
            (["pmcchannel", "5", "menu"], {}, "", {}),
        "keysend: nothing was pressed":
            (["menu", "nxt", "enter"], {}, "", {}),
        "keysend: the calibration stopped without an answer (standard input ended); nothing more was pressed":
            (["calibratepedal", "1"], {}, "", {}),
        "keysend: the PMC10 is left on the calibration page of pedal {N}: finish it with its keys, "
        "or with keysend endcalibratepedal{N}":
            (["calibratepedal", "1"], {}, "", {}),
        "{script}:{line}: unknown command: <{WORD}>":
            (["-f", "setup.keysend"], {}, "", {"setup.keysend": SCRIPT}),
        "{script}:{line}: pmcchannel needs a channel number from 1 to 16, not {N}":
            (["-f", "setup.keysend"], {}, "", {"setup.keysend": SCRIPT}),
        "{script}:{line}: cable must be the first word of its line":
            (["-f", "setup.keysend"], {}, "", {"setup.keysend": SCRIPT}),
        "{script}:{line}: commands takes no more words: {words}":
            (["-f", "setup.keysend"], {}, "", {"setup.keysend": SCRIPT}),
        "keysend: {file}: not a text file; it is ignored":
            (["menu"], {}, "", {"config/keysend/keysend.conf": "port = \0\n"}),
        "{script}: {N} more problems not listed":
            (["-f", "many.keysend"], {}, "", {"many.keysend": "foo\n" * 25}),
        "keysend: {script}: not a text file":
            (["-f", "binary.keysend"], {}, "", {"binary.keysend": "menu\0\n"}),
        "keysend: cannot read {script}: {reason}":
            (["-f", "missing.keysend"], {}, "", {}),
        "{script}:{line}: the run stopped on this line: {words}":
            (["-f", "walk.keysend"], {"PMC10_SIM_LOSE_AFTER": "8"}, "", {"walk.keysend": "r editpatchname\n"}),
        "keysend: no MIDI interface with an input found: connect one (a USB MIDI interface shows up at once)":
            (["--backup", "new.syx"], {}, "", {}),
        "keysend: {file} exists already; give --force to replace it; nothing was pressed":
            (["--backup", "old.syx"], {}, "", {"old.syx": "x"}),
        "keysend: cannot write {file}: {reason}; nothing was pressed":
            (["--backup", "folder", "--force"], {}, "", {"folder/": ""}),
        "keysend: cannot read {file}: {reason}; nothing was sent":
            (["--restore", "folder", "--yes"], {}, "", {"folder/": ""}),
        "keysend: {file}: byte {N}: {problem}; nothing was sent":
            (["--restore", "bad.syx", "--yes"], {}, "", {"bad.syx": "x"}),
        "keysend: --restore asks before it sends, and standard input is no terminal: give --yes to send without "
        "asking (see keysend --help)":
            (["--restore", "good.syx"], {}, "", {"good.syx": b"\xF0\x01\xF7"}),
        "keysend: --gap, --idle, --force and --yes go with --backup or --restore (see keysend --help)":
            (["--force", "menu"], {}, "", {}),
        "keysend: unexpected word '{word}': --backup and --restore take no words (see keysend --help)":
            (["--backup", "new.syx", "menu"], {}, "", {}),
        "keysend: option '{option}' needs milliseconds from {N} to 60000, not '{text}' (see keysend --help)":
            (["--restore", "a.syx", "--gap", "soon"], {}, "", {}),
        "no MIDI port found: connect a MIDI interface (a USB one shows up at once)":
            (["--list-midi"], {}, "", {}),
        "keysend: the MIDI port was not saved":
            (["--save-midi", "hw:1,0"], {}, "", {}),
    },
    "keypanel": {
        "Error during initialization of WinIo.":
            (["--save-port=/dev/parport1"], {"PMC10_SIM_FAIL": "1"}, "", {}),
        "keypanel: {reason}; the port was not saved":
            (["--save-port=/dev/parport1"], {"PMC10_SIM_FAIL": "1"}, "", {}),
        "keypanel: unexpected argument '{argument}': keypanel takes no words (see keypanel --help)":
            (["menu"], {}, "", {}),
        "keypanel: unknown option '{option}' (see keypanel --help)":
            (["--verbose"], {}, "", {}),
        "keypanel: needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set); keysend works without one":
            ([], {}, "", {}),
    },
}
# Messages under DIAGNOSTICS that this test cannot provoke, with the reason
# and the test that does, which must quote them.
NOT_PROVOKED = {
    "keysend": {
        "waiting for /dev/parport0, in use by another program":
            ("only the ppdev port waits for another program", "tests/portio/HardwarePortTest.cpp"),
        "keysend: there is no MIDI port {port}; the ones there are:":
            ("it needs a MIDI interface", "tests/e2e/setup_backup_test.py"),
        "keysend: the MIDI port {port} is busy: another program holds it (PipeWire or a MIDI program may); "
        "end its use of the port and try again":
            ("it needs a MIDI interface", "tests/e2e/setup_backup_test.py"),
        "keysend: no permission to open the MIDI port {port} ({device}): add your user to the group audio "
        "(sudo adduser $USER audio, then log in again), or use it from a local login, which has the seat's "
        "access to sound devices":
            ("it needs a MIDI interface", "tests/e2e/setup_backup_test.py"),
        "keysend: {problem}; {file} was not written":
            ("it needs a MIDI interface that sends", "tests/e2e/setup_backup_test.py"),
    },
    "keypanel": {
        "keypanel: lost the port {port}: {reason}":
            ("printed while the window runs", "tests/gui/keypanel_gui_test.py"),
    },
}


def roff_arguments(line):
    """The arguments of a roff request line; "" inside quotes is a quote."""
    arguments, rest = [], line
    while rest := rest.lstrip():
        if rest.startswith('"'):
            match = re.match(r'"((?:[^"]|"")*)"?', rest)
            arguments.append(match[1].replace('""', '"'))
        else:
            match = re.match(r"\S+", rest)
            arguments.append(match[0])
        rest = rest[match.end():]
    return arguments


def roff_text(text):
    """Text with the escapes this project's pages use resolved; italic runs in braces."""
    text = re.sub(r"\\f[IB](.*?)\\f[PR]", lambda m: "{" + m[1] + "}" if m[0][2] == "I" else m[1], text)
    for escape, plain in (("\\-", "-"), ("\\(dq", '"'), ("\\(->", "->"), ("\\&", ""), ("\\~", " "), ("\\e", "\\")):
        text = text.replace(escape, plain)
    return text


def roff_line(line):
    """A line of a page as text, with its italic parts in braces."""
    if not line.startswith("."):
        return roff_text(line)
    request, _, rest = line[1:].partition(" ")
    fonts = {"B": "B", "I": "I", "BI": "BI", "IB": "IB", "BR": "BR", "RB": "RB", "IR": "IR", "RI": "RI"}
    if request not in fonts:
        return ""
    arguments = roff_arguments(rest)
    if len(request) == 1:
        arguments = [" ".join(arguments)]
    pieces = []
    for number, argument in enumerate(arguments):
        text = roff_text(argument)
        pieces.append("{" + text + "}" if request[number % len(request)] == "I" else text)
    return "".join(pieces)


def page_section(page, heading):
    """The source lines of a manual page section."""
    match = re.search(r'^\.SH "?%s"?\n(.*?)(?=^\.SH |\Z)' % re.escape(heading), page, re.M | re.S)
    return match[1].splitlines() if match else []


def diagnostics(page):
    """The messages a page's DIAGNOSTICS section quotes: the tag lines of its .TP entries."""
    lines, messages = page_section(page, "DIAGNOSTICS"), []
    for number, line in enumerate(lines[:-1]):
        if line == ".TP":
            messages.append(roff_line(lines[number + 1]))
    return messages


def message_pattern(message):
    """A message with its italic parts and a closing "..." as wildcards."""
    parts = re.split(r"(\{[^{}]*\}|\.\.\.$)", message)
    return re.compile("".join(".+?" if part.startswith("{") or part == "..." else re.escape(part)
                              for part in parts if part))


def markdown_anchors(text):
    """The anchors GitHub gives a file's headings."""
    anchors = set()
    outside_code = re.sub(r"^ *```.*?^ *```$", "", text, flags=re.M | re.S)
    for heading in re.findall(r"^#+ (.*)$", outside_code, re.M):
        anchor = re.sub(r"[^\w\- ]", "", heading.replace("`", "").lower()).replace(" ", "-")
        anchors.add(anchor)
    return anchors


def code_blocks(text, kind):
    """The fenced blocks of one kind, each as its lines without the block's indentation."""
    blocks = []
    for match in re.finditer(r"^( *)```%s\n(.*?)^\1```$" % kind, text, re.M | re.S):
        indent = len(match[1])
        blocks.append([line[indent:] for line in match[2].splitlines()])
    return blocks


def joined_lines(lines):
    """Lines with those ending in | or \\ joined to the next."""
    joined = []
    for line in lines:
        if joined and joined[-1].rstrip().endswith(("|", "\\")):
            joined[-1] = joined[-1].rstrip().rstrip("\\") + " " + line.strip()
        else:
            joined.append(line)
    return joined


def transcripts(lines):
    """(command, shown output or None) for each command of a block; a block
    with `$ ` prompts shows each command's output under it."""
    if not any(line.startswith("$ ") for line in lines):
        return [(line, None) for line in joined_lines(lines) if line.strip() and not line.startswith("#")]
    shown = []
    for line in lines:
        if line.startswith("$ "):
            shown.append((line[2:], []))
        else:
            shown[-1][1].append(line)
    return shown


def first_word(command):
    """The program a command runs, after VARIABLE=value assignments."""
    words = shlex.split(command, comments=True)
    while words and re.fullmatch(r"[A-Z_0-9]+=.*", words[0]):
        words.pop(0)
    return words[0] if words else "", words[1:]


def why_not_run(command):
    """The reason a shown command is not run, or None to run it."""
    if command.strip() in NOT_RUN:
        return NOT_RUN[command.strip()]
    program, arguments = first_word(command)
    if "sudo" in shlex.split(command, comments=True):
        return NOT_RUN["sudo"]
    if program in NOT_RUN:
        return NOT_RUN[program]
    name = os.path.basename(program)
    if any(argument.startswith(MIDI_OPTIONS) for argument in arguments):
        return "needs a MIDI interface"
    if name.startswith("keypanel"):
        if not HAS_WINDOW:
            return "built without the window"
        if not any(argument.startswith(GUI_FREE_OPTIONS) for argument in arguments):
            return "opens the window, which needs a display"
    if name.startswith("keyweb") and not any(argument.startswith(GUI_FREE_OPTIONS) for argument in arguments):
        return "serves the page until it is stopped"
    if name in PROGRAM_NAMES or program in HELPERS:
        return None
    raise AssertionError(f"neither run nor listed in NOT_RUN: {command}")


def matches_shown(shown, printed):
    """Printed lines against the lines shown: a line … stands for any lines,
    and the times of trace lines may differ."""
    pieces = []
    for line in shown:
        if line.strip() == "…":
            pieces.append(r"(?:[^\n]*\n)*?")
        elif TRACE_LINE.fullmatch(line):
            pieces.append(r"[0-9]+" + re.escape(line[line.index(" "):]) + r"\n")
        else:
            pieces.append(re.escape(line) + r"\n")
    return re.fullmatch("".join(pieces), "".join(line + "\n" for line in printed)) is not None


def as_documented(result, name):
    """The output of a run of keysend (keysend-sim by another name here) as the
    real program, which the documents show, names itself."""
    if name in PROGRAM_NAMES and not name.endswith("-sim"):
        result.stdout = result.stdout.replace(name + "-sim", name)
        result.stderr = result.stderr.replace(name + "-sim", name)
    return result


class Workplace:
    """A scratch folder laid out like the source folder after a build, with
    settings of its own, where keysend and keypanel are the simulated programs."""

    def __init__(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="keysend-documents-")
        root = self.scratch.name
        self.bin = os.path.join(root, "bin")
        os.makedirs(self.bin)
        # keysend here is keysend-sim by another name: the program takes the
        # simulated port from the name it was started under.
        for name in PROGRAM_NAMES:
            base = name.removesuffix("-sim")
            target = os.path.join(PROGRAMS, base)
            if not os.path.exists(target):
                continue
            if name.endswith("-sim"):
                os.symlink(target, os.path.join(self.bin, name))
            else:
                with open(os.path.join(self.bin, name), "w", encoding="utf-8") as wrapper:
                    wrapper.write(f'#!/bin/bash\nexec -a {base}-sim {shlex.quote(target)} "$@"\n')
                os.chmod(os.path.join(self.bin, name), 0o755)
        self.work = os.path.join(root, "work")
        os.makedirs(os.path.join(self.work, "build"))
        os.symlink(self.bin, os.path.join(self.work, "build", "bin"))
        shutil.copytree(os.path.join(SOURCE, "examples"), os.path.join(self.work, "examples"))
        shutil.copy(os.path.join(SOURCE, "examples", "rehearsal.keysend"), self.work)
        self.config = os.path.join(root, "config")

    def environment(self, extra=None):
        env = {name: value for name, value in os.environ.items()
               if name not in ("KEYSEND_PORT", "DISPLAY", "WAYLAND_DISPLAY") and not name.startswith("PMC10_")}
        env.update({"PATH": self.bin + os.pathsep + env.get("PATH", ""), "XDG_CONFIG_HOME": self.config,
                    "KEYSEND_TEST_SYSTEM_CONF": os.path.join(self.scratch.name, "system.conf"), "LC_ALL": "C.UTF-8"})
        env.update(extra or {})
        return env

    def shell(self, command):
        result = subprocess.run(["bash", "-c", command], cwd=self.work, env=self.environment(), input="ok\nok\n",
                                capture_output=True, text=True, timeout=120)
        return as_documented(result, os.path.basename(command.split()[0]))

    def program(self, name, arguments, env, stdin, files):
        """Runs a program by name in a fresh folder with the files given."""
        folder = tempfile.mkdtemp(dir=self.scratch.name)
        for path, text in files.items():
            full = os.path.join(folder, path)
            os.makedirs(os.path.dirname(full) if not path.endswith("/") else full, exist_ok=True)
            if isinstance(text, bytes):
                with open(full, "wb") as file:
                    file.write(text)
            elif not path.endswith("/"):
                with open(full, "w", encoding="utf-8") as file:
                    file.write(text)
        env = self.environment({"XDG_CONFIG_HOME": os.path.join(folder, "config"), **env})
        env.setdefault("PMC10_SIM_TRACE", os.devnull)
        result = subprocess.run([name, *arguments], cwd=folder, env=env, input=stdin, capture_output=True,
                                text=True, executable=os.path.join(self.bin, name), timeout=120)
        return as_documented(result, name)

    def close(self):
        self.scratch.cleanup()


def guide_commands():
    """(file, command, shown output) for every command in the sh blocks of the guides."""
    for path in GUIDES:
        with open(path, encoding="utf-8") as guide:
            text = guide.read()
        for block in code_blocks(text, "sh"):
            for command, shown in transcripts(block):
                yield os.path.relpath(path, SOURCE), command, shown


def inline_commands():
    """(file, command, None) for every `program ...` in the text of the guides that
    is a whole command: not a form with a placeholder (`keysend -f FILE`), nor
    an option named without its value (`keysend -f`)."""
    for path in GUIDES:
        with open(path, encoding="utf-8") as guide:
            text = re.sub(r"^ *```.*?^ *```$", "", guide.read(), flags=re.M | re.S)
        for span in re.findall(r"`([^`]+)`", " ".join(text.split())):
            words = span.split()
            if (len(words) > 1 and os.path.basename(words[0]) in PROGRAM_NAMES
                    and not any(re.fullmatch(r"[A-Z]+", word) or "…" in word for word in words)
                    and words[-1] not in ("-f", "--file", "--port", "--save-port")):
                yield os.path.relpath(path, SOURCE), span, None


def page_example_commands():
    """(page, command, None) for the commands of the pages' EXAMPLES; a block that
    starts with #! is a script's text, not commands."""
    for name, path in PAGES.items():
        with open(path, encoding="utf-8") as page:
            lines = page_section(page.read(), "EXAMPLES")
        block = None
        for line in lines:
            if line == ".EX":
                block = []
            elif line == ".EE":
                if block and not block[0].startswith("#!"):
                    for command in block:
                        yield name + ".1", command, None
                block = None
            elif block is not None:
                block.append(roff_text(line))


class Documents(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.place = Workplace()

    @classmethod
    def tearDownClass(cls):
        cls.place.close()

    def check_command(self, origin, command, shown):
        reason = why_not_run(command)
        if reason:
            print(f"not run ({reason}): {command}", file=sys.stderr)
            return
        result = self.place.shell(command)
        self.assertEqual(result.returncode, 0, f"{origin}: {command}\n{result.stdout}{result.stderr}")
        if shown is None:
            return
        # Standard output, then standard error: no example shows both.
        printed = result.stdout.splitlines() + result.stderr.splitlines()
        if not any(TRACE_LINE.fullmatch(line) for line in shown):
            printed = [line for line in printed if not TRACE_LINE.fullmatch(line)]
        self.assertTrue(matches_shown(shown, printed),
                        f"{origin}: {command}\nshown:\n" + "\n".join(shown) + "\nprinted:\n" + "\n".join(printed))

    def check_commands(self, commands):
        """Each (origin, command line, shown output or None), a && list command by command."""
        commands = list(commands)
        self.assertTrue(commands)
        for origin, line, shown in commands:
            for command in line.split(" && "):
                with self.subTest(origin=origin, command=command):
                    self.check_command(origin, command, shown)

    def test_every_command_of_the_guides_runs_and_prints_what_is_shown(self):
        self.check_commands(guide_commands())

    def test_every_command_in_the_text_of_the_guides_runs(self):
        self.check_commands(inline_commands())

    def test_every_example_of_the_manual_pages_runs(self):
        self.check_commands(page_example_commands())

    def test_dry_run_of_the_manual_page_is_what_keysend_sim_writes(self):
        with open(PAGES["keysend"], encoding="utf-8") as page:
            lines = page_section(page.read(), "DRY RUN")
        command = roff_line(lines[lines.index("writes") - 1])
        start = lines.index(".EX", lines.index("writes")) + 1
        shown = lines[start:lines.index(".EE", start)]
        self.assertEqual(command, "keysend-sim menu")
        self.check_command("keysend.1 DRY RUN", command + " 2>&1 >/dev/null", shown)

    def test_each_diagnostic_is_what_the_program_prints(self):
        for name, path in PAGES.items():
            with open(path, encoding="utf-8") as page:
                quoted = diagnostics(page.read())
            self.assertEqual(sorted(quoted), sorted([*PROVOKED[name], *NOT_PROVOKED[name]]),
                             f"the messages under DIAGNOSTICS in {name}.1 and this test's tables")
            for message in quoted:
                with self.subTest(page=name, message=message):
                    pattern = message_pattern(message)
                    if message in NOT_PROVOKED[name]:
                        reason, test = NOT_PROVOKED[name][message]
                        print(f"not provoked here ({reason}; {test} does): {message}", file=sys.stderr)
                        with open(os.path.join(SOURCE, test), encoding="utf-8") as code:
                            text = code.read()
                        longest = max(re.split(r"\{[^{}]*\}", message), key=len)
                        self.assertIn(longest, text, f"{name}.1 quotes a text that {test} does not check")
                        continue
                    result = self.place.program(name, *PROVOKED[name][message])
                    printed = (result.stdout + result.stderr).splitlines()
                    self.assertTrue(any(pattern.fullmatch(line) for line in printed),
                                    f"{name}.1 says '{message}'; {name} printed:\n" + "\n".join(printed))

    def test_help_names_the_exit_statuses_of_the_manual_page(self):
        for name, path in PAGES.items():
            if name == "keypanel" and not HAS_WINDOW:
                continue
            with open(path, encoding="utf-8") as page:
                section = " ".join(roff_line(line) for line in page_section(page.read(), "EXIT STATUS"))
            helped = self.place.program(name, ["--help"], {}, "", {}).stdout
            told = helped[helped.index("Exit status:"):]
            with self.subTest(program=name):
                self.assertEqual(set(re.findall(r"\b[0-9]\b", told)), set(re.findall(r"\b[0-9]\b", section)))

    def test_options_of_the_manual_pages_name_every_port_form_of_help(self):
        for name, path in PAGES.items():
            if name == "keypanel" and not HAS_WINDOW:
                continue
            helped = self.place.program(name, ["--help"], {}, "", {}).stdout.splitlines()
            forms = helped[[number for number, line in enumerate(helped) if "--port SPEC" in line][0] + 1].split(", ")
            with open(path, encoding="utf-8") as page:
                options = "".join(roff_line(line) for line in page_section(page.read(), "OPTIONS"))
            options = options.replace("{", "").replace("}", "")
            for form in forms:
                with self.subTest(page=name, form=form):
                    self.assertIn(form.strip().split("[")[0], options)

    def test_links_between_the_documents_lead_somewhere(self):
        anchors = {}
        for path in GUIDES:
            with open(path, encoding="utf-8") as guide:
                text = guide.read()
            for target in re.findall(r"\]\(([^)\s]+)\)", text):
                if re.match(r"[a-z]+:", target):
                    continue
                file, _, anchor = target.partition("#")
                full = os.path.normpath(os.path.join(os.path.dirname(path), file)) if file else path
                with self.subTest(document=os.path.relpath(path, SOURCE), link=target):
                    self.assertTrue(os.path.exists(full))
                    if anchor:
                        if full not in anchors:
                            with open(full, encoding="utf-8") as linked:
                                anchors[full] = markdown_anchors(linked.read())
                        self.assertIn(anchor, anchors[full])

    def test_the_programs_point_to_sections_the_readme_has(self):
        with open(GUIDES[0], encoding="utf-8") as readme:
            headings = set(re.findall(r"^#+ (.*)$", readme.read(), re.M))
        texts = (self.place.program("keysend", ["--help"], {}, "", {}).stdout
                 + self.place.program("keysend", ["cable"], {}, "", {}).stdout)
        named = re.findall(r'README(?: of this program)?, section "?([A-Z][a-z ]+)"?', texts)
        self.assertEqual(sorted(named), ["The cable", "Troubleshooting"])
        for section in named:
            with self.subTest(section=section):
                self.assertIn(section, headings)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
