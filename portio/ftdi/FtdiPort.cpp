#include "FtdiPort.h"

#include "FtdiSpec.h"

#include <cstdio>

namespace {

constexpr std::uint8_t noOutputs = 0x00;

constexpr const char* udevHint =
    "the udev rule 70-keysend-ftdi.rules that comes with keysend gives the user at the seat access "
    "(it must be in /usr/lib/udev/rules.d or /etc/udev/rules.d); unplug the board and plug it in again, "
    "or run as root";

// libftdi's results of ftdi_usb_open_string that the user can act on.
constexpr int deviceNotFound = -3;
constexpr int cannotOpenDevice = -4;
constexpr int cannotClaimDevice = -5;

bool mentions(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

// libftdi reports "inappropriate permissions" under more than one number, and
// a kernel driver it could not detach as "make sure the default FTDI driver
// is not in use".
std::string describeOpenFailure(const std::string& port, int result, const std::string& reason)
{
    if (result == cannotOpenDevice || mentions(reason, "permission"))
        return "cannot open " + port + ": " + reason + "; permission denied: " + udevHint;
    if (result == cannotClaimDevice || mentions(reason, "driver is not in use"))
        return port + " is busy: " + reason + "; another program holds it: close that program and try again";
    if (result == deviceNotFound)
        return "no FTDI device matches " + port + "; plug the board in, or see --list-ports for the ones found";
    return "cannot open " + port + ": " + reason;
}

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
    if (description.empty()) {
        description = onlyBoard();
        if (description.empty()) {
            undo(Progress::Started);
            return false;
        }
    }
    name_ = std::string(ftdispec::prefix) + ":" + description;

    if (library_.setInterface(context_, INTERFACE_A) < 0)
        return fail(Progress::Started, "cannot choose interface A of " + name_ + ": " + library_.errorString(context_));
    library_.setDetachMode(context_, AUTO_DETACH_REATACH_SIO_MODULE);
    const int opened = library_.openString(context_, description);
    if (opened < 0)
        return fail(Progress::Started, describeOpenFailure(name_, opened, library_.errorString(context_)));
    if (library_.chipType(context_) == TYPE_AM)
        return fail(Progress::Opened, name_ + " is an FT8U232AM, which has no bit-bang mode; use an FT232R, "
                                              "FT232H, FT2232H or FT4232H board");
    if (library_.setBitmode(context_, noOutputs, BITMODE_BITBANG) < 0)
        return fail(Progress::Opened, "cannot switch " + name_ + " to bit-bang mode: " + library_.errorString(context_));
    if (library_.writeData(context_, idleByte) != 1 || library_.setBitmode(context_, keyLines, BITMODE_BITBANG) < 0)
        return fail(Progress::InBitBang, "cannot drive the data lines of " + name_ + ": " + library_.errorString(context_));
    open_ = true;
    return true;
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
    failure_ = std::to_string(found.size()) + " FTDI devices found; choose one with --port:";
    for (const FtdiUsbDevice& device : found)
        failure_ += " ftdi:" + ftdispec::descriptionFor(device, found) + " " + detailsOf(device) + ";";
    failure_.pop_back();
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

bool FtdiPort::write(std::uint8_t value)
{
    if (!open_)
        return false;
    if (library_.writeData(context_, value) == 1)
        return true;
    failure_ = library_.errorString(context_) + " (was the USB board unplugged?)";
    return false;
}

void FtdiPort::close()
{
    if (!open_)
        return;
    open_ = false;
    library_.writeData(context_, idleByte);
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
