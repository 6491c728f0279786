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

// devices/active names the device that has claimed the port, or "none".
std::string activeDriver(SystemCalls& system, const std::string& directory)
{
    const std::optional<std::string> text = system.readTextFile(directory + "/devices/active");
    std::istringstream words(text.value_or(""));
    std::string driver;
    words >> driver;
    return driver == "none" ? std::string() : driver;
}

} // namespace

std::vector<ListedParport> listParports(SystemCalls& system)
{
    std::vector<ListedParport> found;
    for (int number = 0; number < kMaxParports; ++number) {
        const std::string name = "parport" + std::to_string(number);
        const std::string directory = "/proc/sys/dev/parport/" + name;
        const std::optional<std::string> base = system.readTextFile(directory + "/base-addr");
        if (const std::optional<unsigned long> address = base ? firstNumber(*base) : std::nullopt)
            found.push_back({name, *address, activeDriver(system, directory)});
    }
    return found;
}

std::string findParportDevice(SystemCalls& system, std::uint16_t baseAddress)
{
    for (const ListedParport& parport : listParports(system)) {
        if (parport.baseAddress == baseAddress)
            return "/dev/" + parport.name;
    }
    return "/dev/parport0";
}
