#!/usr/bin/python3
"""The Windows setup and zip as a user takes them, the setup under Wine.

The setup runs silently (/S) into a folder on the prefix's drive C: (/D=),
writing its notes to a file (/LOG=), in a Wine prefix of this test's own,
made fresh and removed at the end: a setup changes the user's PATH, Start
menu and Apps & features, which the other tests' prefix keeps as it was.
The uninstaller starts a copy of itself and returns at once: wineserver -w
waits for the copy.

    installer_wine_test.py --wine WINE --wineserver WINESERVER --setup EXE --zip ZIP --programs DIR
                           --strip STRIP --source DIR --version VERSION --string-characters N [TestCase ...]

The other Wine variables (WINEDEBUG, WINEDLLOVERRIDES) come from the caller.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

import wine_runs
from wine_runs import DEADLINE_SECONDS

OPTIONS = None
PROGRAMS = ["keysend.exe", "keysend-sim.exe", "keyweb.exe", "keyweb-sim.exe"]
MANUALS = ["keysend.txt", "keyweb.txt"]
# What the user gets, and where it comes from in the build: the programs
# without their debugging information (and with no time stamp, as the build
# strips them), the documents as they are.
PACKAGED = {**{name: ("programs", name, True) for name in PROGRAMS},
            **{name: ("programs", name, False) for name in MANUALS},
            "README.txt": ("source", "README.md", False), "LICENSE.txt": ("source", "LICENSE", False)}
UNINSTALLER = "keysend-uninstall.exe"

FOLDER = "C:\\keysend-test\\keysend"
OLDER_FOLDER = "C:\\keysend-test\\older"
LOG = "C:\\keysend-test\\setup.log"
USER_KEY = "HKCU\\Environment"
UNINSTALL_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\keysend"


def built(name, made={}):
    """What the package holds as NAME, made again from the build."""
    if name not in made:
        where, original, strip = PACKAGED[name]
        path = os.path.join(getattr(OPTIONS, where), original)
        with tempfile.TemporaryDirectory() as scratch:
            if strip:
                subprocess.run([OPTIONS.strip, "-o", os.path.join(scratch, name), path], check=True,
                               env={**os.environ, "SOURCE_DATE_EPOCH": "0"})
                path = os.path.join(scratch, name)
            with open(path, "rb") as original_file:
                made[name] = original_file.read()
    return made[name]


def long_path(length):
    """A PATH of folders that exist nowhere, LENGTH characters long."""
    entries = ";".join("C:\\Tools\\t%04d" % index for index in range(length // 14 + 1))
    return entries[:length - 1] + "x"


class Prefix:
    """A Wine prefix of its own, and the programs run in it as a user does."""

    def __init__(self, folder):
        self.folder = folder
        self.environment = {**os.environ, "WINEPREFIX": os.path.join(folder, "prefix"),
                            # Wine would copy each Start-menu shortcut into the host's menus.
                            "WINEDLLOVERRIDES": os.environ.get("WINEDLLOVERRIDES", "") + ";winemenubuilder.exe=d"}
        self.runs = 0
        self.run(["wineboot", "-i"])
        appdata = self.run(["cmd", "/c", "echo %APPDATA%"]).output.strip()
        self.start_menu = self.host_path(appdata + "\\Microsoft\\Windows\\Start Menu\\Programs")
        self.settings = self.host_path(appdata + "\\keysend\\keysend.conf")

    def run(self, arguments, folder=None):
        self.runs += 1
        output = os.path.join(self.folder, "output-%d" % self.runs)
        errors = os.path.join(self.folder, "errors-%d" % self.runs)
        process = wine_runs.start([OPTIONS.wine, *arguments], output, errors, self.environment, folder)
        return wine_runs.finish(process, output, errors)

    def wait_for_wine(self):
        """Until every program of the prefix has ended, and its server."""
        subprocess.run([OPTIONS.wineserver, "-w"], env=self.environment, check=True, timeout=DEADLINE_SECONDS)

    def end(self):
        subprocess.run([OPTIONS.wineserver, "-k"], env=self.environment, timeout=DEADLINE_SECONDS)
        shutil.rmtree(self.folder, ignore_errors=True)

    def host_path(self, path):
        return wine_runs.host_path(path, self.environment["WINEPREFIX"])

    def values(self, key):
        """The values of a registry key: {name: (type, data)}; {} when there is no key."""
        run = self.run(["reg", "query", key])
        values = {}
        for line in run.output.splitlines():
            if line.startswith("    "):
                name, kind, data = (line.strip().split("    ", 2) + [""])[:3]
                values[name] = (kind, data)
        return values

    def user_path(self):
        return self.values(USER_KEY).get("Path")

    def set_user_path(self, value):
        if value is None:
            self.run(["reg", "delete", USER_KEY, "/v", "Path", "/f"])
        else:
            kind, data = value
            run = self.run(["reg", "add", USER_KEY, "/v", "Path", "/t", kind, "/d", data, "/f"])
            if run.status != 0:
                raise AssertionError("reg add: %d %s" % (run.status, run.errors))


def shortcut(path):
    """What a .lnk file (MS-SHLLINK) starts: target, arguments, working folder."""
    with open(path, "rb") as link:
        data = link.read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    position = 0x4C
    if flags & 0x01:  # HasLinkTargetIDList
        position += 2 + struct.unpack_from("<H", data, position)[0]
    target = None
    if flags & 0x02:  # HasLinkInfo: the target's local path, in the ANSI code page
        size, _, _, _, base_offset = struct.unpack_from("<5I", data, position)
        base = data[position + base_offset:data.index(b"\0", position + base_offset)]
        target = base.decode("ascii")
        position += size
    strings = {}
    for flag, name in ((0x04, "description"), (0x08, "relative path"), (0x10, "folder"), (0x20, "arguments"),
                       (0x40, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, position)[0]
            # Wine counts the null at the end in.
            strings[name] = data[position + 2:position + 2 + 2 * count].decode("utf-16-le").rstrip("\0")
            position += 2 + 2 * count
    return target, strings.get("arguments", ""), strings.get("folder")


class Setup(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = Prefix(tempfile.mkdtemp(prefix="keysend-setup-", dir=os.getcwd()))

    @classmethod
    def tearDownClass(cls):
        cls.prefix.end()

    def setUp(self):
        self.folder = self.prefix.host_path(FOLDER)
        self.log = self.prefix.host_path(LOG)
        shutil.rmtree(os.path.dirname(self.folder), ignore_errors=True)

    def install(self, *arguments):
        os.makedirs(os.path.dirname(self.log), exist_ok=True)
        if os.path.exists(self.log):
            os.remove(self.log)
        run = self.prefix.run([OPTIONS.setup, "/S", "/LOG=" + LOG, *arguments])
        self.assertEqual((run.status, run.errors), (0, ""))

    def uninstall(self, folder=None):
        """As Apps & features does, with the uninstall key's quiet command;
        or the uninstaller in FOLDER, as the user starts it there."""
        if folder:
            program, options = folder + "\\" + UNINSTALLER, "/S"
        else:
            _, command = self.prefix.values(UNINSTALL_KEY)["QuietUninstallString"]
            program, options = command[1:].split('" ', 1)
            self.assertEqual(program, FOLDER + "\\" + UNINSTALLER)
        if os.path.exists(self.log):
            os.remove(self.log)
        run = self.prefix.run([program, *options.split(), "/LOG=" + LOG])
        self.assertEqual((run.status, run.errors), (0, ""))
        self.prefix.wait_for_wine()

    def notes(self):
        with open(self.log, encoding="utf-16") as log:
            return log.read().splitlines()

    def shortcuts(self):
        return {name: shortcut(os.path.join(self.prefix.start_menu, name))
                for name in os.listdir(self.prefix.start_menu) if name.endswith(".lnk")}

    def test_install_upgrade_and_uninstall(self):
        """Everything in place, the PATH's other folders and type kept; then
        all of it gone again but the user's settings."""
        before = ("REG_EXPAND_SZ", "%USERPROFILE%\\bin;C:\\Tools")
        self.prefix.set_user_path(before)
        os.makedirs(os.path.dirname(self.prefix.settings), exist_ok=True)
        with open(self.prefix.settings, "w") as settings:
            settings.write("port = ftdi\n")

        self.install("/D=" + FOLDER)
        self.assertEqual(sorted(os.listdir(self.folder)), sorted([*PACKAGED, UNINSTALLER]))
        for name in PACKAGED:
            with open(os.path.join(self.folder, name), "rb") as installed:
                self.assertTrue(installed.read() == built(name), name)
        self.assertEqual(self.prefix.user_path(), ("REG_EXPAND_SZ", before[1] + ";" + FOLDER))
        self.assertEqual(self.notes(), ["Added %s to your PATH." % FOLDER])
        entry = self.prefix.values(UNINSTALL_KEY)
        size = entry.pop("EstimatedSize")
        self.assertEqual(entry, {
            "DisplayName": ("REG_SZ", "keysend"),
            "DisplayVersion": ("REG_SZ", OPTIONS.version),
            "Publisher": ("REG_SZ", "keysend developers"),
            "DisplayIcon": ("REG_SZ", FOLDER + "\\keyweb.exe,0"),
            "UninstallString": ("REG_SZ", '"%s\\%s"' % (FOLDER, UNINSTALLER)),
            "QuietUninstallString": ("REG_SZ", '"%s\\%s" /S' % (FOLDER, UNINSTALLER)),
            "InstallLocation": ("REG_SZ", FOLDER),
            "NoModify": ("REG_DWORD", "0x1"),
            "NoRepair": ("REG_DWORD", "0x1")})
        kilobytes = sum(len(built(name)) for name in PACKAGED) // 1024
        self.assertEqual(size[0], "REG_DWORD")
        self.assertAlmostEqual(int(size[1], 16), kilobytes, delta=len(PACKAGED))
        self.assertEqual(self.shortcuts(), {
            "PMC10 Key Panel.lnk": (FOLDER + "\\keyweb.exe", "--open", FOLDER),
            "keysend Command Prompt.lnk": ("C:\\windows\\system32\\cmd.exe", "", FOLDER)})

        # A new Command Prompt finds the programs on the PATH.
        run = self.prefix.run(["cmd", "/c", "keysend-sim r editpatchname"], folder=self.prefix.folder)
        self.assertEqual((run.status, run.output), (0, ""))
        self.assertEqual(len(run.errors.splitlines()), 48, run.errors)
        run = self.prefix.run(["cmd", "/c", "keyweb-sim --version"], folder=self.prefix.folder)
        self.assertEqual((run.status, run.output, run.errors), (0, "keyweb-sim %s\n" % OPTIONS.version, ""))

        # Again, without /D=: the same folder, upgraded in place.
        self.install()
        self.assertEqual(sorted(os.listdir(self.folder)), sorted([*PACKAGED, UNINSTALLER]))
        self.assertEqual(self.prefix.user_path(), ("REG_EXPAND_SZ", before[1] + ";" + FOLDER))
        self.assertEqual(self.notes(), ["%s is on your PATH already." % FOLDER])

        # A file of the user's keeps the folder.
        with open(os.path.join(self.folder, "walk.keysend"), "w") as script:
            script.write("r editpatchname\n")
        self.uninstall()
        self.assertEqual(os.listdir(self.folder), ["walk.keysend"])
        self.assertEqual(self.shortcuts(), {})
        self.assertEqual(self.prefix.values(UNINSTALL_KEY), {})
        self.assertEqual(self.prefix.user_path(), before)
        self.assertEqual(self.notes(), ["%s holds other files, and stays." % FOLDER,
                                        "Removed %s from your PATH." % FOLDER])
        self.assertEqual(wine_runs.read(self.prefix.settings), "port = ftdi\n")

    def test_path_kinds(self):
        """No PATH yet, one of type REG_SZ, one that has the folder already
        (in other letters, with a backslash): the entry added once and taken
        out again, all else as it was."""
        for before, installed, after in (
                (None, ("REG_EXPAND_SZ", FOLDER), None),
                (("REG_SZ", "C:\\Tools;"), ("REG_SZ", "C:\\Tools;;" + FOLDER), ("REG_SZ", "C:\\Tools;")),
                (("REG_EXPAND_SZ", "c:\\KEYSEND-test\\keysend\\;;C:\\Tools"),
                 ("REG_EXPAND_SZ", "c:\\KEYSEND-test\\keysend\\;;C:\\Tools"), ("REG_EXPAND_SZ", ";C:\\Tools"))):
            with self.subTest(before=before):
                self.prefix.set_user_path(before)
                self.install("/D=" + FOLDER)
                self.assertEqual(self.prefix.user_path(), installed)
                self.uninstall()
                self.assertEqual(self.prefix.user_path(), after)

    def test_older_install_elsewhere(self):
        """Installed again into another folder: the older install's
        uninstaller takes its own files and PATH entry, and leaves the
        shortcuts and the entry in Apps & features to the newer one."""
        self.prefix.set_user_path(("REG_EXPAND_SZ", "C:\\Tools"))
        self.install("/D=" + OLDER_FOLDER)
        self.install("/D=" + FOLDER)
        self.assertEqual(self.prefix.user_path(), ("REG_EXPAND_SZ", "C:\\Tools;%s;%s" % (OLDER_FOLDER, FOLDER)))
        shortcuts = self.shortcuts()
        entry = self.prefix.values(UNINSTALL_KEY)
        self.assertEqual(entry["InstallLocation"], ("REG_SZ", FOLDER))

        self.uninstall(OLDER_FOLDER)
        self.assertFalse(os.path.exists(self.prefix.host_path(OLDER_FOLDER)))
        self.assertEqual(self.prefix.user_path(), ("REG_EXPAND_SZ", "C:\\Tools;" + FOLDER))
        self.assertEqual((self.shortcuts(), self.prefix.values(UNINSTALL_KEY)), (shortcuts, entry))

        self.uninstall()
        self.assertEqual(self.prefix.user_path(), ("REG_EXPAND_SZ", "C:\\Tools"))
        self.assertEqual((self.shortcuts(), self.prefix.values(UNINSTALL_KEY)), ({}, {}))

    def test_path_too_long_to_change(self):
        """A PATH longer than the setup's strings stays as it is, and the
        notes say what to do; one that just fits gets the folder and loses it
        again; one that grew too long after the install is left alone."""
        fits = OPTIONS.string_characters - 3 - len(FOLDER)
        for length in (fits + 1, 2 * OPTIONS.string_characters):
            with self.subTest(length=length):
                before = ("REG_EXPAND_SZ", long_path(length))
                self.prefix.set_user_path(before)
                self.install("/D=" + FOLDER)
                self.assertEqual(self.prefix.user_path(), before)
                self.assertEqual(self.notes(), [
                    "Your PATH is %d characters long, more than this setup can change without cutting it. It was "
                    "left as it is: to run keysend from any folder, add %s to it yourself." % (length, FOLDER)])
                self.assertTrue(os.path.exists(os.path.join(self.folder, "keysend.exe")))
                self.uninstall()
                self.assertEqual(self.prefix.user_path(), before)
                self.assertFalse(os.path.exists(self.folder))

        with self.subTest(length=fits):
            before = ("REG_SZ", long_path(fits))
            self.prefix.set_user_path(before)
            self.install("/D=" + FOLDER)
            self.assertEqual(self.prefix.user_path(), ("REG_SZ", before[1] + ";" + FOLDER))
            self.uninstall()
            self.assertEqual(self.prefix.user_path(), before)

        with self.subTest("grown since the install"):
            self.prefix.set_user_path(("REG_EXPAND_SZ", "C:\\Tools"))
            self.install("/D=" + FOLDER)
            grown = ("REG_EXPAND_SZ", "C:\\Tools;%s;%s" % (FOLDER, long_path(OPTIONS.string_characters)))
            self.prefix.set_user_path(grown)
            self.uninstall()
            self.assertEqual(self.prefix.user_path(), grown)
            self.assertEqual(self.notes(), [
                "Your PATH is %d characters long, more than this setup can change without cutting it. It was "
                "left as it is: remove %s from it yourself." % (len(grown[1]), FOLDER)])
            self.assertFalse(os.path.exists(self.folder))


class Zip(unittest.TestCase):
    """The zip: one folder of the same files as the setup installs."""

    def test_contents(self):
        with zipfile.ZipFile(OPTIONS.zip) as archive:
            folder = os.path.basename(OPTIONS.zip)[:-len(".zip")] + "/"
            files = [name for name in archive.namelist() if not name.endswith("/")]
            self.assertEqual(sorted(files), sorted(folder + name for name in PACKAGED))
            for name in PACKAGED:
                self.assertTrue(archive.read(folder + name) == built(name), name)


def main():
    global OPTIONS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("wine", "wineserver", "setup", "zip", "programs", "strip", "source", "version"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--string-characters", type=int, required=True,
                        help="the length of the setup's strings with their null (NSIS_MAX_STRLEN)")
    OPTIONS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
