#include "FtdiPort.h"

#include "FtdiSpec.h"

#include <cstdio>

namespace {

constexpr std::uint8_t noOutputs = 0x00;

constexpr const char* udevHint =
    "the udev rule 70-keysend-ftdi.rules that comes with keysend gives the user at the seat access "
    "(it must be in /usr/lib/udev/rules.d or /etc/udev/rules.d); unplug the board and plug it in again, "
    "or run as root";

// libftdi's result of ftdi_usb_open_string when no board matched.
constexpr int deviceNotFound = -3;

std::string chipName(std::uint16_t release)
{
    switch (release) {
    case 0x200: return "FT8U232AM";
    case 0x400: return "FT232B/FT245B";
    case 0x500: return "FT2232C/D";
    case 0x600: return "FT232R/FT245R";
    case 0x700: return "FT2232H";
    case 0x800: return "FT4232H";
    case 0x900: return "FT232H";
    case 0x1000: return "FT-X";
    default: return "unknown FTDI chip";
    }
}

std::string detailsOf(const FtdiUsbDevice& device)
{
    std::string details = chipName(device.release);
    if (!device.stringsProblem.empty()) {
        details += ", names unreadable (" + device.stringsProblem + ")";
    } else {
        for (const std::string& text : {device.manufacturer, device.description})
            details += text.empty() ? "" : ", " + text;
        details += device.serial.empty() ? ", no serial number" : ", serial " + device.serial;
    }
    char place[64];
    std::snprintf(place, sizeof place, " (USB %04x:%04x, bus %d device %d)", device.vendorId, device.productId,
                  device.bus, device.address);
    return details + place;
}

constexpr const char* plugIn = "plug the USB board in (FT232R, FT232H, FT2232H or FT4232H)";

// Each board with the SPEC that names it and what it is, for a choice.
std::string namedBoards(const std::vector<FtdiUsbDevice>& found)
{
    std::string boards;
    for (const FtdiUsbDevice& device : found)
        boards += (boards.empty() ? "ftdi:" : "; ftdi:") + ftdispec::descriptionFor(device, found) + " "
            + detailsOf(device);
    return boards;
}

} // namespace

FtdiPort::FtdiPort(FtdiLibrary& library)
    : library_(library)
{
}

FtdiPort::~FtdiPort()
{
    close();
}

std::string FtdiPort::checkSpec(const std::string& spec) const
{
    return ftdispec::check(spec);
}

// The lines must never show a key while the board is taken over. What the
// chip's output latch holds when bit-bang mode starts is not documented, so
// the mode starts with every pin an input, the latch is written idle, and only
// then do the four data lines become outputs.
bool FtdiPort::open(const std::string& spec)
{
    if (open_)
        return true;
    failure_.clear();
    context_ = library_.newContext();
    if (!context_) {
        failure_ = "no FTDI device found: libftdi cannot reach the USB devices; " + std::string(plugIn);
        return false;
    }
    std::string description = ftdispec::descriptionOf(spec);
    const bool named = !description.empty();
    if (!named) {
        description = onlyBoard();
        if (description.empty()) {
            undo(Progress::Started);
            return false;
        }
    }
    name_ = std::string(ftdispec::prefix) + ":" + description;
    const std::optional<ftdispec::Description> read = ftdispec::parse(description);
    if (!read)
        return fail(Progress::Started, ftdispec::check(name_));
    const std::string libftdiDescription = ftdispec::libftdiForm(*read);

    if (library_.setInterface(context_, INTERFACE_A) < 0)
        return fail(Progress::Started, "cannot choose interface A of " + name_ + ": " + library_.errorString(context_));
    library_.setDetachMode(context_, AUTO_DETACH_REATACH_SIO_MODULE);
    const int opened = library_.openString(context_, libftdiDescription);
    if (opened < 0)
        return fail(Progress::Started, whyNotOpened(opened, libftdiDescription, named));
    if (library_.chipType(context_) == TYPE_AM)
        return fail(Progress::Opened, name_ + " is an FT8U232AM, which has no bit-bang mode; use an FT232R, "
                                              "FT232H, FT2232H or FT4232H board");
    if (library_.setBitmode(context_, noOutputs, BITMODE_BITBANG) < 0)
        return fail(Progress::Opened, "cannot switch " + name_ + " to bit-bang mode: " + library_.errorString(context_));
    if (library_.writeData(context_, idleByte) != 1 || library_.setBitmode(context_, keyLines, BITMODE_BITBANG) < 0)
        return fail(Progress::InBitBang, "cannot drive the data lines of " + name_ + ": " + library_.errorString(context_));
    open_ = true;
    lines_.reset();
    writeFailed_ = false;
    gaveUpWriting_ = false;
    return true;
}

// libftdi reports every refusal by libusb alike, so libusb is asked again.
// A board seen a moment ago that is not there now has gone away.
std::string FtdiPort::whyNotOpened(int result, const std::string& description, bool named)
{
    const std::string reason = library_.errorString(context_);
    const UsbAccess access = library_.checkAccess(context_, description);
    switch (access.outcome) {
    case UsbAccess::PermissionDenied:
        return "cannot open " + name_ + ": " + reason + "; permission denied: " + udevHint;
    case UsbAccess::Busy:
        return name_ + " is busy: " + reason + "; another program holds it: close that program and try again";
    case UsbAccess::Gone:
        return gone();
    case UsbAccess::Refused:
        return "cannot open " + name_ + ": " + reason + " (" + access.reason + ")";
    case UsbAccess::NoSuchDevice:
        return named ? noneMatches() : gone();
    case UsbAccess::Granted:
        break;
    }
    return result == deviceNotFound ? noneMatches() : "cannot open " + name_ + ": " + reason;
}

std::string FtdiPort::gone() const
{
    return name_ + " is gone: it was unplugged, or plugged in again as another device, while being opened; plug "
                   "it in and see --list-ports for the boards found";
}

std::string FtdiPort::noneMatches()
{
    std::vector<FtdiUsbDevice> found;
    const std::string matches = "no FTDI device matches " + name_;
    if (library_.findAll(context_, found) <= 0 || found.empty())
        return matches + ", and none is attached; " + plugIn;
    return matches + "; the FTDI devices attached: " + namedBoards(found);
}

std::string FtdiPort::onlyBoard()
{
    std::vector<FtdiUsbDevice> found;
    const int count = library_.findAll(context_, found);
    if (count < 0) {
        failure_ = "no FTDI device found: cannot list the USB devices (" + library_.errorString(context_) + "); "
            + plugIn;
        return {};
    }
    if (found.empty()) {
        failure_ = std::string("no FTDI device found: ") + plugIn + ", or name it with --port ftdi:DESC";
        return {};
    }
    if (found.size() == 1)
        return ftdispec::busDescriptionFor(found.front());
    failure_ = std::to_string(found.size()) + " FTDI devices found; choose one with --port: " + namedBoards(found);
    return {};
}

bool FtdiPort::fail(Progress reached, const std::string& failure)
{
    failure_ = failure;
    undo(reached);
    return false;
}

// Errors here are ignored: the board is being given up and there is nobody
// left to report them to.
void FtdiPort::undo(Progress reached)
{
    if (reached == Progress::InBitBang)
        library_.setBitmode(context_, noOutputs, BITMODE_RESET);
    if (reached != Progress::Started)
        library_.usbClose(context_);
    library_.freeContext(context_);
    context_ = nullptr;
}

// Each write is a USB transfer that waits for the bus, so a byte the lines
// already hold is not sent again. A board that failed a write may hang rather
// than vanish, and each write to it may wait out libftdi's timeout: one more
// attempt is made (to leave the lines idle), then no more.
bool FtdiPort::write(std::uint8_t value)
{
    if (!open_ || gaveUpWriting_)
        return false;
    if (lines_ == value)
        return true;
    gaveUpWriting_ = writeFailed_;
    lines_.reset();
    if (library_.writeData(context_, value) == 1) {
        lines_ = value;
        return true;
    }
    writeFailed_ = true;
    failure_ = library_.errorString(context_) + " (was the USB board unplugged?)";
    return false;
}

void FtdiPort::close()
{
    if (!open_)
        return;
    write(idleByte);
    open_ = false;
    undo(Progress::InBitBang);
}

std::string FtdiPort::name() const
{
    return name_;
}

std::string FtdiPort::failure() const
{
    return failure_;
}

bool FtdiPort::writeIsSignalSafe() const
{
    return false;
}

std::vector<FoundPort> FtdiPort::list()
{
    whereToLook_.clear();
    ftdi_context* context = library_.newContext();
    if (!context) {
        whereToLook_ = "no FTDI device found: libftdi cannot reach the USB devices";
        return {};
    }
    std::vector<FtdiUsbDevice> found;
    const int count = library_.findAll(context, found);
    if (count < 0)
        whereToLook_ = "no FTDI device found: cannot list the USB devices (" + library_.errorString(context) + ")";
    else if (found.empty())
        whereToLook_ = std::string("no FTDI device found: ") + plugIn;
    library_.freeContext(context);

    std::vector<FoundPort> ports;
    for (const FtdiUsbDevice& device : found)
        ports.push_back({"ftdi:" + ftdispec::descriptionFor(device, found), detailsOf(device)});
    return ports;
}

std::string FtdiPort::whereToLook() const
{
    return whereToLook_;
}
