"""The PMC10's MIDI side for the end-to-end tests: the programs open the raw
MIDI node of a fake sound card (tests/midi/alsa, loaded with LD_PRELOAD),
whose other end is a socket this module listens on; and the trace of the
simulated port, which shows the keys pressed."""

import os
import socket
import threading
import time

WAIT = 60  # seconds: only for a program that never gets there

DUMP = bytes([0xF0, 0x00, 0x00, 0x10, 0x01, 0x02, 0xF7]) + bytes([0xF0]) + bytes(range(0x20, 0x60)) + bytes([0xF7])


def trace_bytes(path):
    try:
        with open(path) as trace:
            return [line.split()[2] for line in trace if len(line.split()) == 3]
    except FileNotFoundError:
        return []


def wait_for(condition, what):
    deadline = time.monotonic() + WAIT
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("never came: " + what)
        time.sleep(0.01)


def fake_sound_variables(device, preload, sanitizer_runtime="", cards="UM1:UM-ONE"):
    """The variables that give a program the fake sound cards, whose raw MIDI
    node is device's. Under AddressSanitizer its runtime comes first."""
    return {
        "FAKE_SOUND_CARDS": cards,
        "FAKE_SOUND_NODES": device.path,
        "LD_PRELOAD": " ".join(filter(None, [sanitizer_runtime, preload])),
    }


def fake_sound_environment(device, trace, config, preload, sanitizer_runtime="", cards="UM1:UM-ONE"):
    """The environment of a program whose MIDI port is device's node."""
    return {**os.environ, "XDG_CONFIG_HOME": config, "PMC10_SIM_TRACE": trace,
            **fake_sound_variables(device, preload, sanitizer_runtime, cards)}


class Pmc10OnMidi:
    """The device at the other end of the raw MIDI node: keeps what it
    receives and sends what the test gives it. It serves the program's first
    opening of the node."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "midi.sock")
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(4)
        self.connection = None
        self.received = bytearray()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        try:
            self.connection, _ = self.listener.accept()
            while True:
                data = self.connection.recv(4096)
                if not data:
                    return
                self.received += data
        except OSError:
            return

    def send(self, data):
        wait_for(lambda: self.connection is not None, "the program opening the MIDI port")
        self.connection.sendall(data)

    def close(self):
        self.listener.close()
        if self.connection:
            self.connection.close()
