#include "FtdiSpec.h"

#include <cstdio>
#include <cstdlib>

namespace ftdispec {
namespace {

// Splits text at every separator.
std::vector<std::string> fields(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Digits of the given kind only, at most maximumDigits of them.
std::optional<unsigned> number(const std::string& digits, const char* allowed, int base, std::size_t maximumDigits)
{
    if (digits.empty() || digits.size() > maximumDigits || digits.find_first_not_of(allowed) != std::string::npos)
        return std::nullopt;
    return static_cast<unsigned>(std::strtoul(digits.c_str(), nullptr, base));
}

// A USB id as lsusb shows it (0403) or as C writes it (0x0403).
std::optional<unsigned> usbId(const std::string& text)
{
    const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    return number(prefixed ? text.substr(2) : text, "0123456789abcdefABCDEF", 16, 4);
}

std::optional<unsigned> decimal(const std::string& text, std::size_t maximumDigits)
{
    return number(text, "0123456789", 10, maximumDigits);
}

constexpr std::size_t placeDigits = 3;
constexpr unsigned largestIndex = 255;

std::optional<Description> place(const std::string& rest)
{
    const std::vector<std::string> parts = fields(rest, '/');
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<unsigned> bus = decimal(parts[0], placeDigits);
    const std::optional<unsigned> address = decimal(parts[1], placeDigits);
    if (!bus || !address)
        return std::nullopt;
    Description read;
    read.bus = *bus;
    read.address = *address;
    return read;
}

std::optional<Description> ids(char form, const std::string& rest)
{
    const std::vector<std::string> parts = fields(rest, ':');
    if (parts.size() < 2 || (form == 'i' && parts.size() > 3) || (form == 's' && parts.size() < 3))
        return std::nullopt;
    const std::optional<unsigned> vendorId = usbId(parts[0]);
    const std::optional<unsigned> productId = usbId(parts[1]);
    if (!vendorId || !productId)
        return std::nullopt;
    Description read;
    read.form = form;
    read.vendorId = *vendorId;
    read.productId = *productId;
    if (form == 's') {
        // The serial number is the rest, colons and all.
        read.serial = rest.substr(parts[0].size() + parts[1].size() + 2);
        if (read.serial.empty())
            return std::nullopt;
    } else if (parts.size() == 3) {
        const std::optional<unsigned> index = decimal(parts[2], 3);
        if (!index || *index > largestIndex)
            return std::nullopt;
        read.index = *index;
    }
    return read;
}

std::string hexId(unsigned id)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", id);
    return text;
}

} // namespace

std::optional<Description> parse(const std::string& description)
{
    if (description.size() < 3 || description[1] != ':')
        return std::nullopt;
    const std::string rest = description.substr(2);
    switch (description[0]) {
    case 'd': return place(rest);
    case 'i':
    case 's': return ids(description[0], rest);
    default: return std::nullopt;
    }
}

namespace {

// "d:BUS/DEV" with three digits each, as libftdi reads it and lsusb shows it.
std::string busPlace(unsigned bus, unsigned address)
{
    char text[16];
    std::snprintf(text, sizeof text, "d:%03u/%03u", bus, address);
    return text;
}

} // namespace

std::string libftdiForm(const Description& description)
{
    switch (description.form) {
    case 'd': return busPlace(description.bus, description.address);
    case 's': return "s:" + hexId(description.vendorId) + ":" + hexId(description.productId) + ":" + description.serial;
    default:
        return "i:" + hexId(description.vendorId) + ":" + hexId(description.productId)
            + (description.index > 0 ? ":" + std::to_string(description.index) : std::string());
    }
}

bool mayName(const Description& description, const FtdiUsbDevice& device)
{
    if (description.form == 'd')
        return static_cast<unsigned>(device.bus) == description.bus
            && static_cast<unsigned>(device.address) == description.address;
    return device.vendorId == description.vendorId && device.productId == description.productId;
}

std::string check(const std::string& spec)
{
    const std::string plain = prefix;
    if (spec == plain)
        return {};
    if (spec.compare(0, plain.size() + 1, plain + ":") == 0 && parse(descriptionOf(spec)))
        return {};
    return "\"" + spec + "\" is not an FTDI device; write it as ftdi (the one board attached) or ftdi:DESC with "
        + "DESC one of " + descriptionForms + " (VID and PID in hex, as lsusb shows them), for example "
        + "ftdi:i:0403:6001";
}

std::string descriptionOf(const std::string& spec)
{
    const std::string::size_type length = std::string(prefix).size() + 1;
    return spec.size() > length ? spec.substr(length) : std::string();
}

std::string descriptionFor(const FtdiUsbDevice& device, const std::vector<FtdiUsbDevice>& all)
{
    int sameSerial = 0;
    for (const FtdiUsbDevice& other : all)
        sameSerial += other.serial == device.serial ? 1 : 0;
    if (device.serial.empty() || sameSerial > 1)
        return busDescriptionFor(device);
    return "s:" + hexId(device.vendorId) + ":" + hexId(device.productId) + ":" + device.serial;
}

std::string busDescriptionFor(const FtdiUsbDevice& device)
{
    return busPlace(static_cast<unsigned>(device.bus), static_cast<unsigned>(device.address));
}

} // namespace ftdispec
