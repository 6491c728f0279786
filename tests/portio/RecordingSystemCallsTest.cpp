// The fake devices themselves: where they say yes, the kernel must say yes
// (drivers/char/ppdev.c, drivers/gpio/gpiolib-cdev.c).

#include "RecordingSystemCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
// After sys/ioctl.h, whose _IO macros it uses.
#include <linux/gpio.h>
#include <linux/ppdev.h>

namespace {

// 0, or the error the request failed with.
int refusal(RecordingSystemCalls& system, int fd, unsigned long request, void* argument)
{
    // errno is read only after a failure, since a successful call leaves in it whatever an earlier
    // one set.
    return system.ioctl(fd, request, argument) == 0 ? 0 : errno;
}

TEST(FakePpdev, EveryRequestButTheClaimNeedsThePortClaimedFirst)
{
    RecordingSystemCalls system;
    const int fd = system.openFile("/dev/parport0", O_RDWR | O_CLOEXEC);
    unsigned char data = 0xFF;
    int forward = 0;
    // Nothing has claimed the port yet, so even valid arguments are refused, and so is a release.
    EXPECT_EQ(refusal(system, fd, PPWDATA, &data), EINVAL);
    EXPECT_EQ(refusal(system, fd, PPDATADIR, &forward), EINVAL);
    EXPECT_EQ(refusal(system, fd, PPRELEASE, nullptr), EINVAL);
    EXPECT_EQ(refusal(system, fd, PPCLAIM, nullptr), 0);
    EXPECT_EQ(refusal(system, fd, PPCLAIM, nullptr), EINVAL) << "a second claim";
    EXPECT_EQ(refusal(system, fd, PPWDATA, &data), 0);
    EXPECT_EQ(refusal(system, fd, PPDATADIR, &forward), 0);
    unsigned char status = 0;
    EXPECT_EQ(refusal(system, fd, PPRSTATUS, &status), EINVAL) << "ppdev knows it, this fake does not";
    EXPECT_EQ(refusal(system, fd, PPRELEASE, nullptr), 0);
    // The release takes the port back to its first state: the write that passed while it was
    // claimed is refused again.
    EXPECT_EQ(refusal(system, fd, PPWDATA, &data), EINVAL);
}

TEST(FakeGpioChip_, ALineRequestWithFlagsTheKernelRefusesFails)
{
    RecordingSystemCalls system;
    // With 58 lines, offset 17 used below exists, so the offset cannot be the reason for a
    // refusal.
    system.gpioChips["/dev/gpiochip0"] = FakeGpioChip::withLines("gpiochip0", "pinctrl-bcm2711", 58);
    const int fd = system.openFile("/dev/gpiochip0", O_RDWR | O_CLOEXEC);
    // Each entry breaks one rule: both directions at once, edge detection on an output, open drain
    // without output, a bias without a direction, two biases together, and a bit that stands for
    // no flag.
    const std::uint64_t refused[] = {
        GPIO_V2_LINE_FLAG_INPUT | GPIO_V2_LINE_FLAG_OUTPUT,
        GPIO_V2_LINE_FLAG_OUTPUT | GPIO_V2_LINE_FLAG_EDGE_RISING,
        GPIO_V2_LINE_FLAG_INPUT | GPIO_V2_LINE_FLAG_OPEN_DRAIN,
        GPIO_V2_LINE_FLAG_BIAS_PULL_UP,
        GPIO_V2_LINE_FLAG_OUTPUT | GPIO_V2_LINE_FLAG_BIAS_PULL_UP | GPIO_V2_LINE_FLAG_BIAS_PULL_DOWN,
        std::uint64_t{1} << 40,
    };
    for (const std::uint64_t flags : refused) {
        // A new zeroed request each time leaves the flags as the only possible cause of the error.
        gpio_v2_line_request request{};
        request.offsets[0] = 17;
        request.num_lines = 1;
        request.config.flags = flags;
        EXPECT_EQ(refusal(system, fd, GPIO_V2_GET_LINE_IOCTL, &request), EINVAL) << std::hex << flags;
    }
    gpio_v2_line_request request{};
    request.offsets[0] = 17;
    request.num_lines = 1;
    request.config.flags = GPIO_V2_LINE_FLAG_OUTPUT;
    // The kernel wants unused fields to be zero. The same request passes once the padding is
    // cleared, which shows that nothing else in it was wrong.
    request.padding[0] = 1;
    EXPECT_EQ(refusal(system, fd, GPIO_V2_GET_LINE_IOCTL, &request), EINVAL) << "padding";
    request.padding[0] = 0;
    ASSERT_EQ(refusal(system, fd, GPIO_V2_GET_LINE_IOCTL, &request), 0);

    // Zeroed, so its mask selects no line. That is refused even on lines that were just granted.
    gpio_v2_line_values none{};
    EXPECT_EQ(refusal(system, RecordingSystemCalls::kLineRequestFd, GPIO_V2_LINE_SET_VALUES_IOCTL, &none), EINVAL);
}

} // namespace
