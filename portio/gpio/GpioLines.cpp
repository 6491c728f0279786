#include "GpioLines.h"

#include "Port.h"

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
// After sys/ioctl.h, whose _IO macros it uses.
#include <linux/gpio.h>

namespace {

constexpr std::uint64_t kAllLines = (1u << kDataLineCount) - 1;

} // namespace

GpioLines::GpioLines(SystemCalls& system)
    : system_(system)
{
}

GpioLines::~GpioLines()
{
    release();
}

int GpioLines::request(int chipFd, const std::array<std::uint32_t, kDataLineCount>& offsets,
                       const std::string& consumer)
{
    gpio_v2_line_request request{};
    for (std::size_t index = 0; index < kDataLineCount; ++index)
        request.offsets[index] = offsets[index];
    request.num_lines = kDataLineCount;
    std::strncpy(request.consumer, consumer.c_str(), sizeof request.consumer - 1);
    request.config.flags = GPIO_V2_LINE_FLAG_OUTPUT;
    // The initial levels come with the request itself, so the lines never
    // show a key between becoming outputs and the first write.
    request.config.num_attrs = 1;
    request.config.attrs[0].attr.id = GPIO_V2_LINE_ATTR_ID_OUTPUT_VALUES;
    request.config.attrs[0].attr.values = idleByte & kAllLines;
    request.config.attrs[0].mask = kAllLines;
    if (system_.ioctl(chipFd, GPIO_V2_GET_LINE_IOCTL, &request) < 0)
        return errno;
    fd_ = request.fd;
    return 0;
}

bool GpioLines::write(std::uint8_t value)
{
    const int fd = fd_;
    gpio_v2_line_values values{};
    values.bits = value & kAllLines;
    values.mask = kAllLines;
    return fd >= 0 && system_.ioctl(fd, GPIO_V2_LINE_SET_VALUES_IOCTL, &values) == 0;
}

// Errors are ignored: the lines are being given up and there is nobody left
// to report them to.
void GpioLines::release()
{
    write(idleByte);
    const int fd = fd_.exchange(-1);
    if (fd >= 0)
        system_.closeFile(fd);
}

bool GpioLines::isRequested() const
{
    return fd_ >= 0;
}
