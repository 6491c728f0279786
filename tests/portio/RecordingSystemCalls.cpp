/*
 * Stands in for the operating system and plays its devices. Calls that act on a device are logged
 * as text and then fail with a queued errno, as -1, or go on to the fake. An ioctl is sorted by
 * its request: GPIO requests go to the fake chip or its granted lines, the others to a parallel
 * port that remembers whether it is claimed. Text files and directories are answered from maps and
 * leave no trace in the log.
 */
#include "RecordingSystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
// After sys/ioctl.h, whose _IO macros it uses.
#include <linux/gpio.h>
#include <linux/ppdev.h>

namespace {

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Compares the whole value, not single bits, so O_RDWR without O_CLOEXEC matches no entry. Such a
// value is logged as a hex number, which makes a test's expected text differ.
template <typename Key, std::size_t N>
std::string nameOf(Key value, const std::pair<Key, const char*> (&names)[N])
{
    for (const auto& [key, name] : names) {
        if (key == value)
            return name;
    }
    return hex(static_cast<unsigned>(value));
}

const std::pair<int, const char*> kOpenFlags[] = {
    {O_RDWR | O_CLOEXEC, "O_RDWR|O_CLOEXEC"},
};

const std::pair<int, const char*> kLockOperations[] = {
    {LOCK_EX | LOCK_NB, "LOCK_EX|LOCK_NB"},
    {LOCK_EX, "LOCK_EX"},
    {LOCK_UN, "LOCK_UN"},
};

const std::pair<unsigned long, const char*> kRequests[] = {
    {PPCLAIM, "PPCLAIM"},
    {PPRELEASE, "PPRELEASE"},
    {PPDATADIR, "PPDATADIR"},
    {PPWDATA, "PPWDATA"},
};

// What ppdev refuses (drivers/char/ppdev.c, pp_do_ioctl): a second claim,
// and every other request of ours before the claim; it knows no others.
int ppdevRefusal(unsigned long request, bool claimed)
{
    if (request == PPCLAIM)
        return claimed ? EINVAL : 0;
    const bool known = request == PPRELEASE || request == PPDATADIR || request == PPWDATA;
    // A request outside the three is refused even on a claimed port.
    return known && claimed ? 0 : EINVAL;
}

// The request decides the type behind the pointer: ppdev takes an int for the direction and a byte
// for the data. The text is built before any refusal, so the pointer must be valid even for a
// request that fails. Claim and release take no argument, and a pointer passed to them shows in
// the log.
std::string argumentOf(unsigned long request, const void* argument)
{
    if (request == PPDATADIR)
        return " " + std::to_string(*static_cast<const int*>(argument));
    if (request == PPWDATA)
        return " " + hex(*static_cast<const unsigned char*>(argument));
    return argument ? " (unexpected argument)" : "";
}

} // namespace

int RecordingSystemCalls::record(const std::string& call, int success)
{
    calls.push_back(call);
    const auto queued = errors.find(call);
    if (queued == errors.end() || queued->second.empty())
        return success;
    const int error = queued->second.front();
    queued->second.pop_front();
    // A queued 0 is used up like an error but lets the call through, so {0, ENODEV} fails the
    // second call.
    if (error == 0)
        return success;
    errno = error;
    return -1;
}

std::string RecordingSystemCalls::onDevice(int fd, const std::string& call)
{
    if (fd == kDeviceFd)
        return call;
    return call + (fd == kLineRequestFd ? " on the lines" : " on fd " + std::to_string(fd));
}

int RecordingSystemCalls::openFile(const char* path, int flags)
{
    const int fd = record("open " + std::string(path) + " " + nameOf(flags, kOpenFlags), kDeviceFd);
    // A failed open leaves openedDevice_ and the count alone.
    if (fd == kDeviceFd) {
        openedDevice_ = path;
        ++descriptorsOpen;
    }
    return fd;
}

int RecordingSystemCalls::closeFile(int fd)
{
    // Counted before record, so a close that reports an error still counts as closed, as Linux
    // frees the descriptor in that case too. The claim goes with the device's descriptor.
    --descriptorsOpen;
    if (fd == kDeviceFd)
        claimed_ = false;
    return record(onDevice(fd, "close"));
}

int RecordingSystemCalls::flock(int fd, int operation)
{
    return record(onDevice(fd, "flock " + nameOf(operation, kLockOperations)));
}

int RecordingSystemCalls::ioctl(int fd, unsigned long request, void* argument)
{
    const std::string gpioCall = describeGpioIoctl(request, argument);
    // An empty description means the request is not one for GPIO, so it is treated as a ppdev
    // request.
    if (gpioCall.empty()) {
        // A queued error comes first and leaves the claim unchanged.
        if (record(onDevice(fd, "ioctl " + nameOf(request, kRequests) + argumentOf(request, argument))) < 0)
            return -1;
        if (const int error = ppdevRefusal(request, claimed_)) {
            errno = error;
            return -1;
        }
        // PPCLAIM sets the claim, PPRELEASE ends it, and other requests keep it as it was.
        claimed_ = request == PPCLAIM || (claimed_ && request != PPRELEASE);
        return 0;
    }
    if (record(onDevice(fd, "ioctl " + gpioCall)) < 0)
        return -1;
    if (fd == kLineRequestFd && request == GPIO_V2_LINE_SET_VALUES_IOCTL) {
        // linereq_set_values of drivers/gpio/gpiolib-cdev.c
        if (static_cast<const gpio_v2_line_values*>(argument)->mask == 0) {
            errno = EINVAL;
            return -1;
        }
        gpioLines.set(argument);
    }
    const auto chip = gpioChips.find(openedDevice_);
    // Requests on granted lines end here. Only a request on the device itself, opened under the
    // path of a fake chip, goes on to be answered by that chip.
    if (fd != kDeviceFd || chip == gpioChips.end())
        return 0;
    if (const int error = answerGpioIoctl(chip->second, request, argument, kLineRequestFd)) {
        errno = error;
        return -1;
    }
    // Granted lines have a descriptor of their own, which must be closed besides the chip's for
    // descriptorsOpen to return to 0.
    if (request == GPIO_V2_GET_LINE_IOCTL) {
        gpioLines.grant(argument);
        ++descriptorsOpen;
    }
    return 0;
}

int RecordingSystemCalls::ioperm(unsigned long firstPort, unsigned long count, int enable)
{
    return record("ioperm " + hex(static_cast<unsigned>(firstPort)) + " " + std::to_string(count) + " "
                  + std::to_string(enable));
}

void RecordingSystemCalls::outb(std::uint8_t value, std::uint16_t port)
{
    // outb returns nothing, so an errno queued for it cannot reach the caller as a result.
    record("outb " + hex(value) + " " + hex(port));
}

std::optional<std::string> RecordingSystemCalls::readTextFile(const std::string& path)
{
    const auto file = files.find(path);
    // A missing file gives nullopt, an empty one an empty string.
    if (file == files.end())
        return std::nullopt;
    return file->second;
}

std::optional<std::vector<std::string>> RecordingSystemCalls::listDirectory(const std::string& path)
{
    const auto directory = directories.find(path);
    if (directory == directories.end())
        return std::nullopt;
    return directory->second;
}
