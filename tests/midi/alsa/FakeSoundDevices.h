#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Sound cards under /dev/snd as the kernel shows them to libasound, for a
// machine without any: the test executable's open, ioctl, read, write, poll
// and close take the place of the C library's for every caller, libasound
// included, and serve /dev/snd/controlCn and /dev/snd/midiCnDm with the
// rules of the kernel's sound/core/rawmidi.c and control.c; everything else
// goes on to the C library. A raw MIDI node is one end of a socket pair, so libasound's own
// read, write and poll work on it unchanged; the test holds the other end and
// plays the device.

struct FakeMidiDevice {
    std::string name;
    bool input = true;
    bool output = true;
    bool busy = false;   // another program holds it
    bool denied = false; // the user may not open it
    int subdevices = 1;  // sockets, named "NAME 1", "NAME 2"...
};

struct FakeSoundCard {
    std::string id;
    std::string name;
    std::vector<FakeMidiDevice> devices;
};

namespace fakesound {

// The cards there are from now on, card n at index n; none at first.
void plugIn(const std::vector<FakeSoundCard>& cards);

// From now on each raw MIDI node opened is a connection to the test process
// that listens at the Unix socket path, for a program run by the test (see
// FakeSoundPreload.cpp); deviceEnd() then has none.
void serveNodesAt(const std::string& path);

// From now on each drain of a raw MIDI output appends the time it started
// (CLOCK_MONOTONIC nanoseconds, a line each) to the file at path: the time of
// the write it follows, seen by the program's own clock.
void logDrainsTo(const std::string& path);

// The test's end of the raw MIDI node the program opened last; -1 before.
int deviceEnd();

// Bytes the device dropped, for the next status request to report.
void overrun(std::size_t bytes);

// The interface is unplugged: every card goes, and the nodes still open
// answer reads, writes and requests with ENODEV and polls with an error.
void unplug();

// What the program asked of the raw MIDI nodes, in order: "open
// /dev/snd/midiC0D0 read non-blocking" (with " subdevice N" on a device with
// several), "params input buffer 65536", "drain input", "drain output",
// "drop output", "status input", and "unknown W 0x..." for requests the fake
// does not know (refused with ENOTTY, as the kernel refuses them).
std::vector<std::string> requests();

// Forgets the requests, closes the test's ends, unplugs every card.
void reset();

} // namespace fakesound
