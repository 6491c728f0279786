#include "IoAddress.h"

#include <cstring>
#include <sstream>

namespace ioaddress {

std::optional<std::uint16_t> parse(const std::string& spec)
{
    if (spec.compare(0, std::strlen(prefix), prefix) != 0)
        return std::nullopt;
    std::string digits = spec.substr(std::strlen(prefix));
    if (digits.size() > 2 && (digits.compare(0, 2, "0x") == 0 || digits.compare(0, 2, "0X") == 0))
        digits.erase(0, 2);
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint16_t>(std::stoul(digits, nullptr, 16));
}

std::string check(const std::string& spec)
{
    if (parse(spec))
        return {};
    return "\"" + spec + "\" is not an I/O address; write it as " + form + " with up to four hex digits, "
           "for example io:0x378";
}

std::string specOf(std::uint16_t address)
{
    std::ostringstream text;
    text << prefix << "0x" << std::hex << address;
    return text.str();
}

} // namespace ioaddress
