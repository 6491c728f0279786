#include "AccessFailureText.h"

#include <cerrno>
#include <cstring>
#include <sstream>

namespace {

constexpr const char* kJoinGroupLp =
    "add your user to group lp (sudo adduser $USER lp) and log in again, or run as root";
constexpr const char* kNoSuchPort =
    "there is no such port: load the ppdev module (sudo modprobe ppdev) and check that the PC "
    "has a built-in or PCI parallel port (USB printer adapters cannot drive the data lines)";
constexpr const char* kNoIoPorts = "this machine has no I/O ports";
constexpr const char* kDirectIoForbidden =
    "the system does not allow direct I/O here, as in many containers and virtual machines";
constexpr const char* kHeldByAnotherDriver =
    "the port is held by another driver; stop the program using it or unload that driver "
    "(for example sudo rmmod lp)";

struct Hint {
    int error;
    const char* text;
};

constexpr Hint kHints[] = {
    {EACCES, kJoinGroupLp},
    {EPERM, kJoinGroupLp},
    {ENOENT, kNoSuchPort},
    {ENODEV, kNoSuchPort},
    {ENXIO, kNoSuchPort},
    {EBUSY, kHeldByAnotherDriver},
};

// ioperm exists only where the processor has I/O ports (x86); elsewhere,
// as on a Raspberry Pi, root would not help. On x86 ENOSYS comes from a
// system that forbids it, such as a container's or a virtual machine's.
const char* directIoHint(int error, bool processorHasIoPorts, const char* needsRoot)
{
    if (error != ENOSYS)
        return needsRoot;
    return processorHasIoPorts ? kDirectIoForbidden : kNoIoPorts;
}

} // namespace

const char* hintFor(int error)
{
    for (const Hint& hint : kHints) {
        if (hint.error == error)
            return hint.text;
    }
    return nullptr;
}

bool meansNoSuchPort(int error)
{
    return hintFor(error) == kNoSuchPort;
}

std::string describePpdevFailure(const std::string& device, const PpdevFailure& ppdev)
{
    std::ostringstream text;
    text << "cannot " << ppdev.action << ' ' << device << ": " << std::strerror(ppdev.error);
    if (const char* hint = hintFor(ppdev.error))
        text << "; " << hint;
    return text.str();
}

std::string describeDirectIoFailure(std::uint16_t port, int error, bool processorHasIoPorts)
{
    std::ostringstream text;
    text << "cannot use direct I/O at port 0x" << std::hex << port << ": " << std::strerror(error)
         << " (" << directIoHint(error, processorHasIoPorts, "direct I/O needs root") << ')';
    return text.str();
}

std::string describeAccessFailure(const std::string& device, const PpdevFailure& ppdev,
                                  std::uint16_t port, int directIoError, bool processorHasIoPorts)
{
    std::ostringstream text;
    text << describePpdevFailure(device, ppdev) << "; direct I/O at port 0x" << std::hex << port
         << " failed too (" << std::strerror(directIoError) << ", "
         << directIoHint(directIoError, processorHasIoPorts, "it needs root") << ')';
    return text.str();
}
