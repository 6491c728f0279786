#include "GpioFailureText.h"

#include <cerrno>
#include <cstring>

const char* const kListTheChips = "--list-ports shows the GPIO chips of this machine";

namespace {

std::string hintFor(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "add your user to group gpio (sudo adduser $USER gpio) and log in again; Raspberry Pi "
               "OS gives that group the chips, elsewhere a udev rule has to (see the README), or run "
               "as root";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return std::string("there is no such GPIO chip; ") + kListTheChips;
    case ENOTTY:
        return std::string("that device is no GPIO chip; ") + kListTheChips;
    // What a kernel older than 5.10 answers to the requests this port makes.
    case EINVAL:
        return "this needs the GPIO character device of Linux 5.10 or later";
    default:
        return {};
    }
}

} // namespace

std::string chipInWords(const std::string& device, const std::string& label)
{
    return label.empty() ? device : device + " (" + label + ")";
}

std::string describeGpioFailure(const std::string& action, const std::string& what, int error)
{
    std::string text = "cannot " + action + " " + what + ": " + std::strerror(error);
    const std::string hint = hintFor(error);
    return hint.empty() ? text : text + "; " + hint;
}
