#pragma once

#include "DataLines.h"
#include "FoundPort.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A line a port tells the user while it opens, e.g. that it waits for
// another program to give it up; the front end shows it.
using PortNotice = std::function<void(const std::string& text)>;

// One way to the cable's four data lines: a ppdev device, direct I/O, a USB
// adapter, GPIO pins. Bit n of each byte written drives data line Dn; bits 4
// to 7 are not wired. Each kind knows its own SPEC grammar, listing and hints.
class Port {
public:
    virtual ~Port() = default;

    // Empty when spec is a well-formed SPEC of this kind, else what is wrong
    // with it. Touches nothing.
    virtual std::string checkSpec(const std::string& spec) const = 0;

    // Opens the port spec names (or the kind's own default for an empty spec).
    // False when it cannot, with failure() naming the port and what to do.
    virtual bool open(const std::string& spec) = 0;

    // Where open tells what it waits for; the kinds that never wait tell
    // nothing.
    virtual void tellNoticesTo(PortNotice) {}

    // Returns once value is on the lines, so that a key's hold counts from
    // here. False when the write failed; failure() then gives the reason.
    virtual bool write(std::uint8_t value) = 0;

    // Gives the port up; safe to call more than once and when never opened.
    virtual void close() = 0;

    // The open port in words for messages, e.g. "/dev/parport0".
    virtual std::string name() const = 0;

    // Why open or the last write failed.
    virtual std::string failure() const = 0;

    // What the user reads once a write has lost the port.
    virtual std::string lossReason() const { return "lost the port " + name() + ": " + failure(); }

    // Whether write may be called from a signal handler. When it may not, the
    // port also takes library calls to be given back, and an interrupt is
    // acted on outside the handler: the lines left idle, the port closed.
    virtual bool writeIsSignalSafe() const = 0;

    // The ports of this kind present on the machine; claims nothing, and opens
    // a device at most to ask it what it is.
    virtual std::vector<FoundPort> list() = 0;
    // Where to look when list() finds nothing, for the user.
    virtual std::string whereToLook() const = 0;
};
