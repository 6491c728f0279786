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

// libftdi reads ids and indexes with strtoul base 0: 0x0403, 1027 and 02003
// are the same vendor.
bool isNumber(const std::string& text, unsigned long largest)
{
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ')
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    return *end == '\0' && value <= largest;
}

bool isDecimal(const std::string& text)
{
    return !text.empty() && text.size() <= 3 && text.find_first_not_of("0123456789") == std::string::npos;
}

constexpr unsigned long largestId = 0xFFFF;
constexpr unsigned long largestIndex = 255;

bool isWellFormed(const std::string& description)
{
    if (description.size() < 3 || description[1] != ':')
        return false;
    const std::string rest = description.substr(2);
    switch (description[0]) {
    case 'd': {
        const std::vector<std::string> place = fields(rest, '/');
        return place.size() == 2 && isDecimal(place[0]) && isDecimal(place[1]);
    }
    case 'i': {
        const std::vector<std::string> ids = fields(rest, ':');
        return (ids.size() == 2 || ids.size() == 3) && isNumber(ids[0], largestId) && isNumber(ids[1], largestId)
            && (ids.size() == 2 || isNumber(ids[2], largestIndex));
    }
    case 's': {
        // The serial number is the rest, colons and all.
        const std::vector<std::string> ids = fields(rest, ':');
        return ids.size() >= 3 && isNumber(ids[0], largestId) && isNumber(ids[1], largestId)
            && rest.size() > ids[0].size() + ids[1].size() + 2;
    }
    default:
        return false;
    }
}

std::string hexId(unsigned id)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", id);
    return text;
}

} // namespace

std::string check(const std::string& spec)
{
    const std::string plain = prefix;
    if (spec == plain)
        return {};
    if (spec.compare(0, plain.size() + 1, plain + ":") == 0 && isWellFormed(descriptionOf(spec)))
        return {};
    return "\"" + spec + "\" is not an FTDI device; write it as ftdi (the one board attached) or ftdi:DESC with "
        + "DESC one of " + descriptionForms + ", for example ftdi:i:0x0403:0x6001";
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
    char text[16];
    std::snprintf(text, sizeof text, "d:%03d/%03d", device.bus, device.address);
    return text;
}

} // namespace ftdispec
