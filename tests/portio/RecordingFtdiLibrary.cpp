/*
 * Plays an FTDI chip behind the FtdiLibrary interface. Library calls other than chipType and
 * errorString pass through record, which logs them as text and returns either the normal result or
 * a queued failure. When setBitmode or writeData succeeds, it also updates the mode, the outputs,
 * the latch and the history of what the data lines show. Times come from the test's clock, which
 * writeData moves on.
 */
#include "RecordingFtdiLibrary.h"

#include <algorithm>
#include <cstdio>

namespace {

// digits counts only those after the 0x, so hex(5, 2) gives "0x05".
std::string hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", digits, value);
    return text;
}

std::string modeName(ftdi_mpsse_mode mode)
{
    switch (mode) {
    case BITMODE_RESET: return "RESET";
    case BITMODE_BITBANG: return "BITBANG";
    case BITMODE_SYNCBB: return "SYNCBB";
    default: return hex(mode, 2);
    }
}

} // namespace

int RecordingFtdiLibrary::record(ftdi_context* context, const std::string& call, int success)
{
    // A wrong context shows up in the log only. Failures are looked up by the plain text, so they
    // hit such a call too.
    calls.push_back(context == reinterpret_cast<ftdi_context*>(&context_) ? call : call + " on a stray context");
    if (echo)
        std::fprintf(stderr, "%s\n", calls.back().c_str());
    const auto queued = failures.find(call);
    // A used-up queue stays in the map, and front() on an empty deque is undefined, so both cases
    // must be tested.
    if (queued == failures.end() || queued->second.empty())
        return success;
    // Copied, because pop_front destroys the entry.
    const Failure failure = queued->second.front();
    queued->second.pop_front();
    error_ = failure.text;
    return failure.result;
}

void RecordingFtdiLibrary::show(const std::string& state)
{
    // Only a change adds an entry. lines must not be empty here; it starts with "serial".
    if (lines.back().state != state)
        lines.push_back({now(), state});
}

long long RecordingFtdiLibrary::now() const
{
    return clock ? *clock : 0;
}

ftdi_context* RecordingFtdiLibrary::newContext()
{
    // The address of context_ serves purely as an identity and is never read through as an
    // ftdi_context.
    auto* context = reinterpret_cast<ftdi_context*>(&context_);
    return record(context, "ftdi_new", 0) < 0 ? nullptr : context;
}

void RecordingFtdiLibrary::freeContext(ftdi_context* context)
{
    record(context, "ftdi_free", 0);
}

int RecordingFtdiLibrary::setInterface(ftdi_context* context, ftdi_interface interface)
{
    return record(context, "ftdi_set_interface " + std::string(1, static_cast<char>('A' + interface - INTERFACE_A)), 0);
}

void RecordingFtdiLibrary::setDetachMode(ftdi_context* context, ftdi_module_detach_mode mode)
{
    // Indexed by the enum's value, so the order must match libftdi's: 0 detaches, 1 keeps, 2
    // reattaches.
    const char* names[] = {"detach", "keep", "detach and reattach"};
    record(context, std::string("kernel driver: ") + names[mode], 0);
}

int RecordingFtdiLibrary::findAll(ftdi_context* context, std::vector<FtdiUsbDevice>& found)
{
    const int result = record(context, "ftdi_usb_find_all", static_cast<int>(devices.size()));
    // A queued count smaller than the boards attached hides the rest.
    if (result >= 0)
        found.assign(devices.begin(), devices.begin() + std::min<std::size_t>(result, devices.size()));
    return result;
}

int RecordingFtdiLibrary::openString(ftdi_context* context, const std::string& description)
{
    return record(context, "ftdi_usb_open_string " + description, 0);
}

UsbAccess RecordingFtdiLibrary::checkAccess(ftdi_context* context, const std::string& description)
{
    record(context, "check access " + description, 0);
    return access;
}

ftdi_chip_type RecordingFtdiLibrary::chipType(ftdi_context*)
{
    return chip;
}

int RecordingFtdiLibrary::setBitmode(ftdi_context* context, std::uint8_t outputs, ftdi_mpsse_mode mode)
{
    const int result = record(context, "ftdi_set_bitmode " + hex(outputs, 2) + " " + modeName(mode), 0);
    // A failed call leaves mode, outputs and lines as they were.
    if (result < 0)
        return result;
    bitBang_ = mode == BITMODE_BITBANG;
    outputs_ = outputs;
    const std::uint8_t dataLines = 0x0F;
    if (!bitBang_)
        show("serial");
    else if ((outputs_ & dataLines) == 0)
        show("undriven");
    else
        show(hex(latch & outputs_ & dataLines, 1));
    return result;
}

int RecordingFtdiLibrary::writeData(ftdi_context* context, std::uint8_t value)
{
    const int result = record(context, "ftdi_write_data " + hex(value, 2), 1);
    if (result < 0)
        return result;
    // Runs before the clock and the latch change, so the callback still sees the old state of the
    // lines.
    if (duringWrite)
        duringWrite(value);
    // The byte is stamped with its arrival at the pins: from clock 100 with delays of 30 and 20,
    // it is recorded at 130 and the call returns at 150.
    if (clock)
        *clock += usbToPinsMicros;
    // Outside bit-bang mode the byte would go out on TXD as a serial frame.
    if (!bitBang_)
        show("serial frame " + hex(value, 2));
    // Kept outside bit-bang mode too, so a later setBitmode that drives the lines shows this byte.
    latch = value;
    if (bitBang_ && (outputs_ & 0x0F) != 0) {
        show(hex(latch & outputs_ & 0x0F, 1));
        written.push_back({now(), value});
    }
    if (clock)
        *clock += pinsToReturnMicros;
    return result;
}

int RecordingFtdiLibrary::usbClose(ftdi_context* context)
{
    return record(context, "ftdi_usb_close", 0);
}

std::string RecordingFtdiLibrary::errorString(ftdi_context*)
{
    return error_;
}

std::string RecordingFtdiLibrary::lineStates() const
{
    std::string states;
    for (const Lines& shown : lines)
        states += (states.empty() ? "" : " ") + shown.state;
    return states;
}
