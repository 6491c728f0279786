// Kept free of _FORTIFY_SOURCE: it would make open an inline wrapper that
// cannot be defined here.
#undef _FORTIFY_SOURCE

#include "FakeSoundDevices.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sound/asound.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

struct OpenNode {
    int card = 0;
    int device = -1; // -1 for the control node
    int testEnd = -1;
    int subdevice = 0;
};

struct Devices {
    std::mutex mutex;
    std::vector<FakeSoundCard> cards;
    std::map<int, OpenNode> nodes;
    std::vector<std::string> requests;
    std::vector<int> testEnds;
    std::size_t overrun = 0;
    // What the program asked for the next open of a raw MIDI node; the kernel
    // keeps it with the control node of the process.
    int preferredSubdevice = -1;
    // Where a test process listens to play the raw MIDI nodes; empty when
    // the test holds their other ends itself.
    std::string nodeSocket;
    std::string drainLog; // empty: drains are not noted
};

Devices& devices()
{
    static Devices* const all = new Devices; // outlives every static destructor that closes a file
    return *all;
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int realOpen(const char* path, int flags, mode_t mode)
{
    static const auto open = next<int (*)(const char*, int, ...)>("open");
    return open(path, flags, mode);
}

int realIoctl(int fd, unsigned long request, void* argument)
{
    static const auto ioctl = next<int (*)(int, unsigned long, ...)>("ioctl");
    return ioctl(fd, request, argument);
}

int fail(int error)
{
    errno = error;
    return -1;
}

void copy(unsigned char* to, std::size_t size, const std::string& text)
{
    std::snprintf(reinterpret_cast<char*>(to), size, "%s", text.c_str());
}

std::string openMode(int flags)
{
    const int access = flags & O_ACCMODE;
    std::string mode = access == O_RDONLY ? "read" : access == O_WRONLY ? "write" : "read-write";
    return mode + ((flags & O_NONBLOCK) != 0 ? " non-blocking" : "");
}

// A stream socket connected to the test process listening at path.
int connectedTo(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    const int error = errno;
    static const auto realClose = next<int (*)(int)>("close");
    if (fd >= 0)
        realClose(fd);
    return fail(error);
}

// Opens a node of /dev/snd, or fails as the kernel would; -2 for any other path.
int openNode(const char* path, int flags)
{
    int card = -1;
    int device = -1;
    char end = 0;
    const bool control = std::sscanf(path, "/dev/snd/controlC%d%c", &card, &end) == 1;
    const bool midi = !control && std::sscanf(path, "/dev/snd/midiC%dD%d%c", &card, &device, &end) == 2;
    if (std::strncmp(path, "/dev/snd/", 9) != 0)
        return -2;
    Devices& all = devices();
    std::lock_guard<std::mutex> lock(all.mutex);
    if (!control && !midi)
        return fail(ENOENT);
    if (card < 0 || card >= static_cast<int>(all.cards.size()))
        return fail(ENOENT);
    const FakeSoundCard& present = all.cards[static_cast<std::size_t>(card)];
    if (midi && (device < 0 || device >= static_cast<int>(present.devices.size())))
        return fail(ENOENT);

    int fd = -1;
    int testEnd = -1;
    int subdevice = 0;
    if (control) {
        fd = realOpen("/dev/null", O_RDONLY | O_CLOEXEC, 0);
    } else {
        const FakeMidiDevice& node = present.devices[static_cast<std::size_t>(device)];
        subdevice = all.preferredSubdevice >= 0 && all.preferredSubdevice < node.subdevices ? all.preferredSubdevice : 0;
        all.requests.push_back(std::string("open ") + path + " " + openMode(flags)
                               + (node.subdevices > 1 ? " subdevice " + std::to_string(subdevice) : ""));
        if (node.denied)
            return fail(EACCES);
        if (node.busy)
            return fail(EBUSY);
        int ends[2] = {-1, -1};
        if (!all.nodeSocket.empty()) {
            ends[0] = connectedTo(all.nodeSocket);
            if (ends[0] < 0)
                return -1;
        } else if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            return -1;
        }
        if ((flags & O_NONBLOCK) != 0)
            fcntl(ends[0], F_SETFL, O_NONBLOCK);
        fd = ends[0];
        testEnd = ends[1];
        if (testEnd >= 0)
            all.testEnds.push_back(testEnd);
    }
    if (fd >= 0)
        all.nodes[fd] = {card, device, testEnd, subdevice};
    return fd;
}

int controlRequest(Devices& all, const OpenNode& node, unsigned long request, void* argument)
{
    const FakeSoundCard& card = all.cards[static_cast<std::size_t>(node.card)];
    switch (request) {
    case SNDRV_CTL_IOCTL_PVERSION:
        *static_cast<int*>(argument) = SNDRV_CTL_VERSION;
        return 0;
    case SNDRV_CTL_IOCTL_CARD_INFO: {
        auto* info = static_cast<snd_ctl_card_info*>(argument);
        std::memset(info, 0, sizeof *info);
        info->card = node.card;
        copy(info->id, sizeof info->id, card.id);
        copy(info->driver, sizeof info->driver, "USB-Audio");
        copy(info->name, sizeof info->name, card.name);
        copy(info->longname, sizeof info->longname, card.name + " at usb-0000:00:14.0-1, full speed");
        copy(info->mixername, sizeof info->mixername, card.name);
        return 0;
    }
    case SNDRV_CTL_IOCTL_RAWMIDI_NEXT_DEVICE: {
        int& device = *static_cast<int*>(argument);
        device = device + 1 < static_cast<int>(card.devices.size()) ? device + 1 : -1;
        return 0;
    }
    case SNDRV_CTL_IOCTL_RAWMIDI_INFO: {
        auto* info = static_cast<snd_rawmidi_info*>(argument);
        if (info->device >= card.devices.size())
            return fail(ENXIO);
        const FakeMidiDevice& device = card.devices[info->device];
        if (info->subdevice >= static_cast<unsigned>(device.subdevices))
            return fail(ENXIO);
        const bool input = info->stream == SNDRV_RAWMIDI_STREAM_INPUT;
        if (!(input ? device.input : device.output))
            return fail(ENOENT);
        info->card = node.card;
        info->flags = (device.input ? SNDRV_RAWMIDI_INFO_INPUT : 0) | (device.output ? SNDRV_RAWMIDI_INFO_OUTPUT : 0)
            | (device.input && device.output ? SNDRV_RAWMIDI_INFO_DUPLEX : 0);
        copy(info->id, sizeof info->id, card.name);
        copy(info->name, sizeof info->name, device.name);
        copy(info->subname, sizeof info->subname, device.name + " " + std::to_string(info->subdevice + 1));
        info->subdevices_count = static_cast<unsigned>(device.subdevices);
        info->subdevices_avail = device.busy ? 0 : static_cast<unsigned>(device.subdevices);
        return 0;
    }
    case SNDRV_CTL_IOCTL_RAWMIDI_PREFER_SUBDEVICE:
        all.preferredSubdevice = *static_cast<const int*>(argument);
        return 0;
    default:
        return fail(ENOTTY);
    }
}

// Appends the monotonic clock's nanoseconds to the log: a drain starts just
// after the program wrote what it drains.
void noteDrainStart(const std::string& path)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (FILE* log = std::fopen(path.c_str(), "a")) {
        std::fprintf(log, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(log);
    }
}

// The output is drained when the test's end has taken every byte.
void drain(int testEnd)
{
    for (int waited = 0; waited < 5000; ++waited) {
        int unread = 0;
        if (realIoctl(testEnd, FIONREAD, &unread) != 0 || unread == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int midiRequest(Devices& all, int fd, const OpenNode& node, unsigned long request, void* argument)
{
    switch (request) {
    case SNDRV_RAWMIDI_IOCTL_INFO: {
        auto* info = static_cast<snd_rawmidi_info*>(argument);
        info->card = node.card;
        info->device = static_cast<unsigned>(node.device);
        info->subdevice = static_cast<unsigned>(node.subdevice);
        return 0;
    }
    case SNDRV_RAWMIDI_IOCTL_PVERSION:
        *static_cast<int*>(argument) = SNDRV_RAWMIDI_VERSION;
        return 0;
    case SNDRV_RAWMIDI_IOCTL_USER_PVERSION:
        return 0;
    case SNDRV_RAWMIDI_IOCTL_PARAMS: {
        const auto* params = static_cast<const snd_rawmidi_params*>(argument);
        all.requests.push_back("params buffer " + std::to_string(params->buffer_size));
        return 0;
    }
    case SNDRV_RAWMIDI_IOCTL_STATUS: {
        auto* status = static_cast<snd_rawmidi_status*>(argument);
        int readable = 0;
        realIoctl(fd, FIONREAD, &readable);
        status->avail = static_cast<std::size_t>(readable);
        status->xruns = all.overrun;
        all.overrun = 0;
        all.requests.push_back("status");
        return 0;
    }
    case SNDRV_RAWMIDI_IOCTL_DROP: {
        char unread[4096];
        while (recv(fd, unread, sizeof unread, MSG_DONTWAIT) > 0) {
        }
        all.requests.push_back("drop");
        return 0;
    }
    default:
        return fail(ENOTTY);
    }
}

std::string describe(unsigned long request)
{
    char text[64];
    std::snprintf(text, sizeof text, "unknown %c 0x%02lx", static_cast<char>(_IOC_TYPE(request)), _IOC_NR(request));
    return text;
}

mode_t modeArgument(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

int openAny(const char* path, int flags, mode_t mode)
{
    const int fd = openNode(path, flags);
    return fd == -2 ? realOpen(path, flags, mode) : fd;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openAny(path, flags, mode);
}

int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int __open_2(const char* path, int flags)
{
    return openAny(path, flags, 0);
}

int __open64_2(const char* path, int flags) __attribute__((alias("__open_2")));

int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list arguments;
    va_start(arguments, request);
    void* const argument = va_arg(arguments, void*);
    va_end(arguments);

    Devices& all = devices();
    std::unique_lock<std::mutex> lock(all.mutex);
    const auto node = all.nodes.find(fd);
    if (node == all.nodes.end()) {
        lock.unlock();
        return realIoctl(fd, request, argument);
    }
    if (node->second.device >= 0 && request == SNDRV_RAWMIDI_IOCTL_DRAIN) {
        // The test's end must be free to take the bytes meanwhile.
        const int testEnd = node->second.testEnd;
        const std::string drainLog = all.drainLog;
        lock.unlock();
        if (!drainLog.empty())
            noteDrainStart(drainLog);
        drain(testEnd);
        lock.lock();
        all.requests.push_back("drain");
        return 0;
    }
    const int result = node->second.device < 0 ? controlRequest(all, node->second, request, argument)
                                               : midiRequest(all, fd, node->second, request, argument);
    if (result != 0 && errno == ENOTTY)
        all.requests.push_back(describe(request));
    return result;
}

int close(int fd)
{
    static const auto realClose = next<int (*)(int)>("close");
    {
        Devices& all = devices();
        std::lock_guard<std::mutex> lock(all.mutex);
        all.nodes.erase(fd);
    }
    return realClose(fd);
}

} // extern "C"

namespace fakesound {

void plugIn(const std::vector<FakeSoundCard>& cards)
{
    std::lock_guard<std::mutex> lock(devices().mutex);
    devices().cards = cards;
}

void serveNodesAt(const std::string& path)
{
    std::lock_guard<std::mutex> lock(devices().mutex);
    devices().nodeSocket = path;
}

void logDrainsTo(const std::string& path)
{
    std::lock_guard<std::mutex> lock(devices().mutex);
    devices().drainLog = path;
}

int deviceEnd()
{
    std::lock_guard<std::mutex> lock(devices().mutex);
    return devices().testEnds.empty() ? -1 : devices().testEnds.back();
}

void overrun(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(devices().mutex);
    devices().overrun += bytes;
}

std::vector<std::string> requests()
{
    std::lock_guard<std::mutex> lock(devices().mutex);
    return devices().requests;
}

void reset()
{
    std::vector<int> ends;
    {
        std::lock_guard<std::mutex> lock(devices().mutex);
        devices().cards.clear();
        devices().requests.clear();
        devices().overrun = 0;
        devices().preferredSubdevice = -1;
        ends.swap(devices().testEnds);
    }
    for (const int end : ends)
        close(end);
}

} // namespace fakesound
