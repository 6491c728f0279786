#!/usr/bin/env python3
"""keysend on Debian's own kernel, in a virtual machine that the kernel-vm tool
boots: the parallel port through parport_pc and ppdev (QEMU traces every
write to it), and snd-virmidi's two raw MIDI devices joined both ways, amidi
on one playing the PMC10 and keysend on the other. One machine runs every
case in turn; a write to the port's register 7, which does nothing, marks
where each case begins in QEMU's trace.

Without the tool, or when it cannot prepare its cache (no package archive),
the test fails and says why: it never passes without the kernel."""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import unittest

ARGS = None
MACHINE = None  # what the machine's run left: its output and its trace

GAP_SECONDS = 0.150  # keysend's pause between two messages of a restore
WIRE_SECONDS_PER_BYTE = 0.000320

# The cases, each after its marker in the trace; the script prints
# "case: CASE WHAT ..." lines that the tests read.
GUEST_SCRIPT = r"""
result() {
    echo "case: $1 status $2"
    sed "s/^/case: $1 says /" /tmp/$1.out
    [ ! -e "$3" ] || od -An -v -tx1 "$3" | sed "s/^/case: $1 file /"
}
outb 0x378 0xff

outb 0x37f 1
port-wait amidi -p hw:0,1 -s /bin/dump-sent.bin &
sender=$!
keysend --port /dev/parport0 --midi hw:0,0 --backup /tmp/backup.syx > /tmp/backup-sent.out 2>&1
status=$?
# A backup that failed before its walk leaves the sender waiting.
kill $sender 2>/dev/null
wait $sender
echo "case: backup-sent sender $?"
result backup-sent $status /tmp/backup.syx

outb 0x37f 2
keysend --port /dev/parport0 --midi hw:0,0 --backup /tmp/none.syx > /tmp/backup-silent.out 2>&1
result backup-silent $? /tmp/none.syx

outb 0x37f 3
amidi -p hw:0,1 -r /tmp/received.bin &
receiver=$!
until grep -q "Owner PID" /proc/asound/card0/midi1 || ! kill -0 $receiver 2>/dev/null; do usleep 10000; done
read start rest < /proc/uptime
keysend --midi hw:0,0 --restore /bin/restore.syx --yes > /tmp/restore.out 2>&1
status=$?
read end rest < /proc/uptime
# The drained bytes are in the receiver's buffer once keysend ends: stop it
# when it has read them.
unread() { awk '/^Input/ { input = 1 } input && /Avail/ { print $3 }' /proc/asound/card0/midi1; }
until [ "$(unread)" = 0 ] || ! kill -0 $receiver 2>/dev/null; do usleep 10000; done
kill $receiver
wait $receiver
echo "case: restore seconds $start $end"
result restore $status /tmp/received.bin

outb 0x37f 4
keysend --port /dev/parport0 r editpatchname > /tmp/walk.out 2>&1
result walk $?
outb 0x37f 5
"""


def sysex(number, length):
    """A message of the PMC10's dump: its header, then 7-bit data."""
    return bytes([0xF0, 0x00, 0x00, 0x10, number]) + bytes((number * 31 + i) % 0x80 for i in range(length)) + b"\xF7"


DUMP = [sysex(number, 700) for number in range(6)]  # a few KiB


def with_real_time_bytes(messages):
    """The dump as the wire carries it: clock and active-sensing bytes inside
    the messages and between them."""
    stream = bytearray()
    for message in messages:
        for index, byte in enumerate(message):
            stream.append(byte)
            if index % 97 == 50:
                stream.append(0xF8)
        stream.append(0xFE)
    return bytes(stream)


def run_machine(work):
    """Boots the machine once for every case; returns its output and trace."""
    if not os.access(ARGS.kernel_vm, os.X_OK):
        raise AssertionError("the kernel-vm tool is not at %s (set KEYSEND_KERNEL_VM)" % ARGS.kernel_vm)
    script = os.path.join(work, "cases.sh")
    with open(script, "w") as out:
        out.write(GUEST_SCRIPT)
    sent = os.path.join(work, "dump-sent.bin")
    with open(sent, "wb") as out:
        out.write(with_real_time_bytes(DUMP))
    restore = os.path.join(work, "restore.syx")
    with open(restore, "wb") as out:
        out.write(b"".join(DUMP[:4]))
    os.makedirs(ARGS.artifacts, exist_ok=True)
    run = subprocess.run([ARGS.kernel_vm, "-f", ARGS.keysend, "-f", ARGS.port_wait, "-f", sent, "-f", restore,
                          "-o", ARGS.artifacts, "-t", "900", script],
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        raise AssertionError("the machine did not run the cases (kernel-vm status %d): %s"
                             % (run.returncode, run.stderr.strip().splitlines()[-1:] or run.stdout))
    with open(os.path.join(ARGS.artifacts, "parport-trace.log")) as trace:
        return run.stdout, trace.read()


def data_writes_by_case(trace):
    """The bytes written to the data register after each case's marker."""
    cases = {}
    case = None
    pattern = re.compile(r"parallel_ioport_write write \[\w+\] addr 0x([0-9a-f]+) val 0x([0-9a-f]+)")
    for line in trace.splitlines():
        found = pattern.search(line)
        if not found:
            continue
        register, value = int(found.group(1), 16), int(found.group(2), 16)
        if register == 7:
            case = value
            cases[case] = []
        elif register == 0 and case is not None:
            cases[case].append(value)
    return cases


def reported(output, case, what):
    """The words of the lines "case: CASE WHAT ..." of the machine's output."""
    prefix = "case: %s %s " % (case, what)
    return [line[len(prefix):] for line in output.splitlines() if line.startswith(prefix)]


def file_bytes(output, case):
    return bytes(int(word, 16) for line in reported(output, case, "file") for word in line.split())


def simulated_walk(*words):
    """The bytes keysend-sim writes to its simulated port for the words."""
    with tempfile.TemporaryDirectory() as folder:
        trace = os.path.join(folder, "trace")
        env = dict(os.environ, PMC10_SIM_TRACE=trace, XDG_CONFIG_HOME=folder)
        subprocess.run([ARGS.keysend_sim, *words], env=env, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL)
        with open(trace) as lines:
            return [int(line.split()[2], 16) for line in lines if len(line.split()) == 3]


class OnTheKernel(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        global MACHINE
        if MACHINE is None:
            with tempfile.TemporaryDirectory() as work:
                MACHINE = run_machine(work)
        cls.output, trace = MACHINE
        cls.writes = data_writes_by_case(trace)

    def status(self, case):
        self.assertEqual(len(reported(self.output, case, "status")), 1, self.output)
        return int(reported(self.output, case, "status")[0])

    def says(self, case):
        return "\n".join(reported(self.output, case, "says"))

    def test_a_backup_records_the_dump_that_comes_during_the_walk_and_walks_back(self):
        self.assertEqual(self.status("backup-sent"), 0, self.says("backup-sent"))
        self.assertEqual(reported(self.output, "backup-sent", "sender"), ["0"])
        self.assertEqual(file_bytes(self.output, "backup-sent"), b"".join(DUMP))
        self.assertRegex(self.says("backup-sent"), r"^backed up 6 messages, %d bytes in " % len(b"".join(DUMP)))
        self.assertEqual(self.writes[1], simulated_walk("mididatadumpcomplete")
                         + simulated_walk("endmididatadumpcomplete"))

    def test_a_backup_with_nothing_sent_walks_back_and_writes_nothing(self):
        self.assertEqual(self.status("backup-silent"), 7)
        self.assertIn("no data from hw:", self.says("backup-silent"))
        self.assertIn("/tmp/none.syx was not written", self.says("backup-silent"))
        self.assertEqual(reported(self.output, "backup-silent", "file"), [])
        self.assertEqual(self.writes[2], simulated_walk("mididatadumpcomplete")
                         + simulated_walk("endmididatadumpcomplete"))

    def test_a_restore_sends_the_file_paced(self):
        self.assertEqual(self.status("restore"), 0, self.says("restore"))
        self.assertEqual(file_bytes(self.output, "restore"), b"".join(DUMP[:4]))
        start, end = (float(word) for word in reported(self.output, "restore", "seconds")[0].split())
        # No message may follow the one before sooner than its time on the
        # wire and the gap; /proc/uptime counts in hundredths.
        nominal = 3 * GAP_SECONDS + sum(len(message) for message in DUMP[:3]) * WIRE_SECONDS_PER_BYTE
        self.assertGreaterEqual(end - start + 0.01, nominal)
        self.assertEqual(self.writes[3], [], "a restore presses no key")

    def test_a_walk_through_ppdev_writes_what_the_simulated_port_shows(self):
        self.assertEqual(self.status("walk"), 0, self.says("walk"))
        self.assertEqual(self.writes[4], simulated_walk("r", "editpatchname"))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kernel-vm", required=True)
    parser.add_argument("--keysend", required=True)
    parser.add_argument("--keysend-sim", required=True)
    parser.add_argument("--port-wait", required=True)
    parser.add_argument("--artifacts", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
