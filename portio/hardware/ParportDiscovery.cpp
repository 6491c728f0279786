#include "ParportDiscovery.h"

#include <optional>
#include <sstream>

namespace {

// The kernel numbers at most this many parallel ports.
constexpr int kMaxParports = 16;

// base-addr holds the I/O base and the ECP base in decimal, e.g. "888\t1912\n".
std::optional<unsigned long> firstNumber(const std::string& text)
{
    std::istringstream numbers(text);
    unsigned long value = 0;
    if (numbers >> value)
        return value;
    return std::nullopt;
}

} // namespace

std::string findParportDevice(SystemCalls& system, std::uint16_t baseAddress)
{
    for (int number = 0; number < kMaxParports; ++number) {
        const std::string name = "parport" + std::to_string(number);
        const std::optional<std::string> base =
            system.readTextFile("/proc/sys/dev/parport/" + name + "/base-addr");
        if (base && firstNumber(*base) == baseAddress)
            return "/dev/" + name;
    }
    return "/dev/parport0";
}
