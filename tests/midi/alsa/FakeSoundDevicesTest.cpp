// The fake sound cards themselves: where they say yes, the kernel's
// sound/core/rawmidi.c must say yes too, and they refuse what it refuses.

#include "FakeSoundDevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sound/asound.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const FakeSoundCard testCard{"PMCTEST", "Test MIDI", {{"Test MIDI 1"}, {"Out only", false, true}}};

class FakeSound : public testing::Test {
protected:
    void SetUp() override { fakesound::plugIn({testCard}); }
    void TearDown() override
    {
        for (const int fd : opened)
            close(fd);
        fakesound::reset();
    }

    int openNode(int flags, const char* path = "/dev/snd/midiC0D0")
    {
        const int fd = open(path, flags | O_NONBLOCK);
        if (fd >= 0)
            opened.push_back(fd);
        return fd;
    }

    // 0, or the error the request failed with.
    static int refusal(int fd, unsigned long request, void* argument)
    {
        return ioctl(fd, request, argument) == 0 ? 0 : errno;
    }

    std::vector<int> opened;
};

int stream(const char* name)
{
    return std::string(name) == "input" ? SNDRV_RAWMIDI_STREAM_INPUT : SNDRV_RAWMIDI_STREAM_OUTPUT;
}

struct StreamRequest {
    int access;
    unsigned long request;
    const char* stream;
    int error; // 0: accepted
};

TEST_F(FakeSound, EachRequestActsOnAStreamTheFileHasAsTheKernelSays)
{
    const StreamRequest cases[] = {
        {O_RDONLY, SNDRV_RAWMIDI_IOCTL_DROP, "input", EINVAL}, // dropping is for outputs only
        {O_RDONLY, SNDRV_RAWMIDI_IOCTL_DROP, "output", EINVAL},
        {O_WRONLY, SNDRV_RAWMIDI_IOCTL_DROP, "output", 0},
        {O_RDWR, SNDRV_RAWMIDI_IOCTL_DROP, "input", EINVAL},
        {O_RDONLY, SNDRV_RAWMIDI_IOCTL_DRAIN, "input", 0},
        {O_RDONLY, SNDRV_RAWMIDI_IOCTL_DRAIN, "output", EINVAL},
        {O_WRONLY, SNDRV_RAWMIDI_IOCTL_DRAIN, "output", 0},
        {O_WRONLY, SNDRV_RAWMIDI_IOCTL_DRAIN, "input", EINVAL},
    };
    for (const StreamRequest& entry : cases) {
        const int fd = openNode(entry.access);
        ASSERT_GE(fd, 0) << strerror(errno);
        int which = stream(entry.stream);
        EXPECT_EQ(refusal(fd, entry.request, &which), entry.error)
            << "access " << entry.access << ", request " << std::hex << entry.request << ", " << entry.stream;
    }
}

TEST_F(FakeSound, ParametersStatusAndInformationFollowTheKernelsRules)
{
    const int input = openNode(O_RDONLY);
    ASSERT_GE(input, 0) << strerror(errno);
    snd_rawmidi_params params{};
    params.stream = SNDRV_RAWMIDI_STREAM_INPUT;
    params.avail_min = 1;
    for (const std::size_t size : {std::size_t{65536}, std::size_t{32}, std::size_t{1024 * 1024}}) {
        params.buffer_size = size;
        EXPECT_EQ(refusal(input, SNDRV_RAWMIDI_IOCTL_PARAMS, &params), 0) << size;
    }
    for (const std::size_t size : {std::size_t{16}, std::size_t{1024 * 1024 + 1}}) {
        params.buffer_size = size;
        EXPECT_EQ(refusal(input, SNDRV_RAWMIDI_IOCTL_PARAMS, &params), EINVAL) << size;
    }
    params.buffer_size = 4096;
    params.avail_min = 0;
    EXPECT_EQ(refusal(input, SNDRV_RAWMIDI_IOCTL_PARAMS, &params), EINVAL);
    params.avail_min = 1;
    params.stream = SNDRV_RAWMIDI_STREAM_OUTPUT;
    EXPECT_EQ(refusal(input, SNDRV_RAWMIDI_IOCTL_PARAMS, &params), EINVAL);

    snd_rawmidi_status status{};
    status.stream = SNDRV_RAWMIDI_STREAM_OUTPUT;
    EXPECT_EQ(refusal(input, SNDRV_RAWMIDI_IOCTL_STATUS, &status), EINVAL);
    status.stream = SNDRV_RAWMIDI_STREAM_INPUT;
    EXPECT_EQ(refusal(input, SNDRV_RAWMIDI_IOCTL_STATUS, &status), 0);

    snd_rawmidi_info info{};
    info.stream = SNDRV_RAWMIDI_STREAM_OUTPUT;
    EXPECT_EQ(refusal(input, SNDRV_RAWMIDI_IOCTL_INFO, &info), ENODEV);
    info.stream = 7;
    EXPECT_EQ(refusal(input, SNDRV_RAWMIDI_IOCTL_INFO, &info), EINVAL);
}

TEST_F(FakeSound, AnUnknownRequestFailsWithEnotty)
{
    const int node = openNode(O_RDWR);
    ASSERT_GE(node, 0) << strerror(errno);
    int argument = 0;
    EXPECT_EQ(refusal(node, _IOW('W', 0x77, int), &argument), ENOTTY);
    termios terminal{};
    EXPECT_EQ(refusal(node, TCGETS, &terminal), ENOTTY);
    const int control = openNode(O_RDONLY, "/dev/snd/controlC0");
    ASSERT_GE(control, 0) << strerror(errno);
    EXPECT_EQ(refusal(control, _IOW('U', 0x77, int), &argument), ENOTTY);
    const std::vector<std::string> requests = fakesound::requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "unknown W 0x77"), 1);
}

TEST_F(FakeSound, OpenAndTransferFollowTheFilesMode)
{
    EXPECT_EQ(openNode(O_RDONLY, "/dev/snd/midiC0D1"), -1);
    EXPECT_EQ(errno, ENXIO) << "the device has no input";
    const int input = openNode(O_RDONLY);
    ASSERT_GE(input, 0) << strerror(errno);
    const unsigned char byte = 0xF8;
    EXPECT_EQ(write(input, &byte, 1), -1);
    EXPECT_EQ(errno, EBADF);
    unsigned char got = 0;
    EXPECT_EQ(read(input, &got, 1), -1);
    EXPECT_EQ(errno, EAGAIN) << "nothing came";
}

TEST_F(FakeSound, AnInputKeepsWhatComesOnlyWhileItRuns)
{
    const int input = openNode(O_RDONLY);
    ASSERT_GE(input, 0) << strerror(errno);
    const unsigned char early = 0x01;
    const unsigned char late = 0x02;
    unsigned char got = 0;
    ASSERT_EQ(write(fakesound::deviceEnd(), &early, 1), 1);
    EXPECT_EQ(read(input, &got, 1), -1) << "it came before the first read";
    ASSERT_EQ(write(fakesound::deviceEnd(), &late, 1), 1);
    EXPECT_EQ(read(input, &got, 1), 1);
    EXPECT_EQ(got, late);

    int which = SNDRV_RAWMIDI_STREAM_INPUT;
    ASSERT_EQ(refusal(input, SNDRV_RAWMIDI_IOCTL_DRAIN, &which), 0);
    ASSERT_EQ(write(fakesound::deviceEnd(), &late, 1), 1);
    pollfd waiting{input, POLLIN, 0};
    EXPECT_EQ(poll(&waiting, 1, 0), 0) << "a drain stops the input until the next read or poll";
}

TEST_F(FakeSound, AnUnpluggedCardFailsEveryUseOfItsOpenNodes)
{
    const int node = openNode(O_RDWR);
    ASSERT_GE(node, 0) << strerror(errno);
    fakesound::unplug();
    unsigned char byte = 0;
    EXPECT_EQ(read(node, &byte, 1), -1);
    EXPECT_EQ(errno, ENODEV);
    EXPECT_EQ(write(node, &byte, 1), -1);
    EXPECT_EQ(errno, ENODEV);
    int which = SNDRV_RAWMIDI_STREAM_INPUT;
    EXPECT_EQ(refusal(node, SNDRV_RAWMIDI_IOCTL_DRAIN, &which), ENODEV);
    pollfd waiting{node, POLLIN, 0};
    EXPECT_EQ(poll(&waiting, 1, 1000), 1);
    EXPECT_EQ(waiting.revents, POLLERR | POLLNVAL);
    EXPECT_EQ(open("/dev/snd/midiC0D0", O_RDONLY | O_NONBLOCK), -1);
}

} // namespace
