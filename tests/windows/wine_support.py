"""What the Windows tests' scripts share: running a program under Wine as a
user does, and reading what it wrote."""

import os
import subprocess

DEADLINE_SECONDS = 120


def windows_path(path):
    """Wine's drive Z: is the host's root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def read(path):
    try:
        with open(path, encoding="utf-8") as text:
            return text.read()
    except FileNotFoundError:
        return ""


def text(output):
    """Output as text, its line ends as a Windows program in text mode or a
    Linux one writes them."""
    return output.decode("utf-8", "replace").replace("\r\n", "\n")


class Run:
    def __init__(self, status, output, errors):
        self.status = status
        self.output = text(output)
        self.errors = text(errors)


def start(command, output, errors, environment=None, folder=None):
    """The program running; its output goes to the files named, not to pipes:
    the Wine server a run may start keeps what it inherits open long after."""
    with open(output, "wb") as output_file, open(errors, "wb") as errors_file:
        return subprocess.Popen(command, cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                                stdout=output_file, stderr=errors_file)


def finish(process, output, errors):
    process.wait(timeout=DEADLINE_SECONDS)
    with open(output, "rb") as output_file, open(errors, "rb") as errors_file:
        return Run(process.returncode, output_file.read(), errors_file.read())
