// Kept free of _FORTIFY_SOURCE: it would make open an inline wrapper that
// cannot be defined here.
#undef _FORTIFY_SOURCE

#include "FakeSoundDevices.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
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
    bool input = false; // the streams the open mode gave the node
    bool output = false;
    // The kernel keeps what arrives at an input only while the input runs:
    // from a read or poll on, until its parameters are set or it is drained.
    bool inputRunning = false;
    bool unplugged = false;
    unsigned userVersion = 0;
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

ssize_t realRead(int fd, void* buffer, std::size_t size)
{
    static const auto read = next<ssize_t (*)(int, void*, std::size_t)>("read");
    return read(fd, buffer, size);
}

ssize_t realWrite(int fd, const void* buffer, std::size_t size)
{
    static const auto write = next<ssize_t (*)(int, const void*, std::size_t)>("write");
    return write(fd, buffer, size);
}

int realPoll(pollfd* descriptors, nfds_t count, int timeout)
{
    static const auto poll = next<int (*)(pollfd*, nfds_t, int)>("poll");
    return poll(descriptors, count, timeout);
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

std::string streamName(int stream)
{
    if (stream == SNDRV_RAWMIDI_STREAM_INPUT)
        return "input";
    return stream == SNDRV_RAWMIDI_STREAM_OUTPUT ? "output" : "stream " + std::to_string(stream);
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

// Forgets what the device sent and the program has not read.
void discardUnread(int fd)
{
    char unread[4096];
    while (recv(fd, unread, sizeof unread, MSG_DONTWAIT) > 0) {
    }
}

// A read or poll starts the input; what came while it was stopped is lost.
void startInput(int fd, OpenNode& node)
{
    if (node.input && !node.inputRunning)
        discardUnread(fd);
    node.inputRunning = node.input;
}

// Opens a node of /dev/snd, or fails as the kernel would (sound/core/rawmidi.c,
// snd_rawmidi_open and assign_substream); -2 for any other path.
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

    OpenNode opened{card, midi ? device : -1};
    if (control) {
        const int fd = realOpen("/dev/null", O_RDONLY | O_CLOEXEC, 0);
        if (fd >= 0)
            all.nodes[fd] = opened;
        return fd;
    }
    const FakeMidiDevice& node = present.devices[static_cast<std::size_t>(device)];
    const int access = flags & O_ACCMODE;
    opened.input = access != O_WRONLY;
    opened.output = access != O_RDONLY;
    opened.subdevice = all.preferredSubdevice >= 0 ? all.preferredSubdevice : 0;
    all.requests.push_back(std::string("open ") + path + " " + openMode(flags)
                           + (node.subdevices > 1 ? " subdevice " + std::to_string(opened.subdevice) : ""));
    if ((flags & O_APPEND) != 0 && (flags & O_NONBLOCK) == 0)
        return fail(EINVAL);
    if (node.denied)
        return fail(EACCES);
    if ((opened.input && !node.input) || (opened.output && !node.output))
        return fail(ENXIO);
    if (opened.subdevice >= node.subdevices)
        return fail(ENODEV);
    // The kernel waits for a busy port unless the open is non-blocking; the
    // fake never waits, so it refuses both.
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
    opened.testEnd = ends[1];
    if (opened.testEnd >= 0)
        all.testEnds.push_back(opened.testEnd);
    all.nodes[ends[0]] = opened;
    return ends[0];
}

// The requests of a control node that libasound makes for raw MIDI, as
// sound/core/control.c (snd_ctl_ioctl) and sound/core/rawmidi.c
// (snd_rawmidi_control_ioctl) answer them.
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
        device = device < 0 ? 0 : device + 1;
        if (device >= static_cast<int>(card.devices.size()))
            device = -1;
        return 0;
    }
    case SNDRV_CTL_IOCTL_RAWMIDI_INFO: {
        auto* info = static_cast<snd_rawmidi_info*>(argument);
        if (info->device >= card.devices.size())
            return fail(ENXIO);
        if (info->stream < 0 || info->stream > SNDRV_RAWMIDI_STREAM_LAST)
            return fail(EINVAL);
        const FakeMidiDevice& device = card.devices[info->device];
        const bool input = info->stream == SNDRV_RAWMIDI_STREAM_INPUT;
        if (!(input ? device.input : device.output))
            return fail(ENOENT);
        if (info->subdevice >= static_cast<unsigned>(device.subdevices))
            return fail(ENXIO);
        const unsigned deviceNumber = info->device;
        const unsigned subdevice = info->subdevice;
        const int stream = info->stream;
        std::memset(info, 0, sizeof *info);
        info->card = node.card;
        info->device = deviceNumber;
        info->subdevice = subdevice;
        info->stream = stream;
        info->flags = (device.input ? SNDRV_RAWMIDI_INFO_INPUT : 0) | (device.output ? SNDRV_RAWMIDI_INFO_OUTPUT : 0)
            | (device.input && device.output ? SNDRV_RAWMIDI_INFO_DUPLEX : 0);
        copy(info->id, sizeof info->id, card.name);
        copy(info->name, sizeof info->name, device.name);
        copy(info->subname, sizeof info->subname, device.name + " " + std::to_string(subdevice + 1));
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

// Whether the node has the stream a request names; false (with errno) when
// the kernel refuses it: EINVAL for a stream the node lacks or no stream.
bool hasStream(const OpenNode& node, int stream)
{
    if ((stream == SNDRV_RAWMIDI_STREAM_INPUT && node.input) || (stream == SNDRV_RAWMIDI_STREAM_OUTPUT && node.output))
        return true;
    errno = EINVAL;
    return false;
}

// The buffer rules of sound/core/rawmidi.c, resize_runtime_buffer and
// snd_rawmidi_input_params.
bool acceptable(const OpenNode& node, snd_rawmidi_params params)
{
    if (node.userVersion < SNDRV_PROTOCOL_VERSION(2, 0, 2))
        params.mode = 0;
    const unsigned framing = params.mode & SNDRV_RAWMIDI_MODE_FRAMING_MASK;
    const unsigned clock = params.mode & SNDRV_RAWMIDI_MODE_CLOCK_MASK;
    if (params.stream == SNDRV_RAWMIDI_STREAM_INPUT
        && ((framing == SNDRV_RAWMIDI_MODE_FRAMING_NONE && clock != SNDRV_RAWMIDI_MODE_CLOCK_NONE)
            || clock > SNDRV_RAWMIDI_MODE_CLOCK_MONOTONIC_RAW || framing > SNDRV_RAWMIDI_MODE_FRAMING_TSTAMP))
        return false;
    if (params.buffer_size < 32 || params.buffer_size > 1024 * 1024)
        return false;
    if (framing == SNDRV_RAWMIDI_MODE_FRAMING_TSTAMP && (params.buffer_size & 0x1f) != 0)
        return false;
    return params.avail_min >= 1 && params.avail_min <= params.buffer_size;
}

// The requests of a raw MIDI node, as sound/core/rawmidi.c (snd_rawmidi_ioctl)
// answers them: each names the stream it is for, and the node must have it.
// Draining an output waits outside the lock (see ioctl).
int midiRequest(Devices& all, int fd, OpenNode& node, unsigned long request, void* argument)
{
    if (_IOC_TYPE(request) != 'W')
        return fail(ENOTTY);
    switch (request) {
    case SNDRV_RAWMIDI_IOCTL_PVERSION:
        *static_cast<int*>(argument) = SNDRV_RAWMIDI_VERSION;
        return 0;
    case SNDRV_RAWMIDI_IOCTL_INFO: {
        auto* info = static_cast<snd_rawmidi_info*>(argument);
        const int stream = info->stream;
        if (stream != SNDRV_RAWMIDI_STREAM_INPUT && stream != SNDRV_RAWMIDI_STREAM_OUTPUT)
            return fail(EINVAL);
        if (!(stream == SNDRV_RAWMIDI_STREAM_INPUT ? node.input : node.output))
            return fail(ENODEV);
        const FakeSoundCard& card = all.cards[static_cast<std::size_t>(node.card)];
        const FakeMidiDevice& device = card.devices[static_cast<std::size_t>(node.device)];
        std::memset(info, 0, sizeof *info);
        info->card = node.card;
        info->device = static_cast<unsigned>(node.device);
        info->subdevice = static_cast<unsigned>(node.subdevice);
        info->stream = stream;
        info->flags = (device.input ? SNDRV_RAWMIDI_INFO_INPUT : 0) | (device.output ? SNDRV_RAWMIDI_INFO_OUTPUT : 0)
            | (device.input && device.output ? SNDRV_RAWMIDI_INFO_DUPLEX : 0);
        copy(info->id, sizeof info->id, card.name);
        copy(info->name, sizeof info->name, device.name);
        copy(info->subname, sizeof info->subname, device.name + " " + std::to_string(node.subdevice + 1));
        info->subdevices_count = static_cast<unsigned>(device.subdevices);
        info->subdevices_avail = static_cast<unsigned>(device.subdevices - 1);
        return 0;
    }
    case SNDRV_RAWMIDI_IOCTL_USER_PVERSION:
        node.userVersion = *static_cast<const unsigned*>(argument);
        return 0;
    case SNDRV_RAWMIDI_IOCTL_PARAMS: {
        const auto* params = static_cast<const snd_rawmidi_params*>(argument);
        all.requests.push_back("params " + streamName(params->stream) + " buffer "
                               + std::to_string(params->buffer_size));
        if (!hasStream(node, params->stream))
            return -1;
        // Setting an input's parameters drains it first, as a drain does.
        if (params->stream == SNDRV_RAWMIDI_STREAM_INPUT) {
            discardUnread(fd);
            node.inputRunning = false;
        }
        return acceptable(node, *params) ? 0 : fail(EINVAL);
    }
    case SNDRV_RAWMIDI_IOCTL_STATUS: {
        auto* status = static_cast<snd_rawmidi_status*>(argument);
        const int stream = status->stream;
        all.requests.push_back("status " + streamName(stream));
        if (!hasStream(node, stream))
            return -1;
        std::memset(status, 0, sizeof *status);
        status->stream = stream;
        if (stream == SNDRV_RAWMIDI_STREAM_INPUT) {
            int readable = 0;
            realIoctl(fd, FIONREAD, &readable);
            status->avail = static_cast<std::size_t>(readable);
            status->xruns = all.overrun;
            all.overrun = 0;
        }
        return 0;
    }
    case SNDRV_RAWMIDI_IOCTL_DROP: {
        const int stream = *static_cast<const int*>(argument);
        all.requests.push_back("drop " + streamName(stream));
        // Only an output can be dropped; what it has sent has left already.
        if (stream != SNDRV_RAWMIDI_STREAM_OUTPUT || !hasStream(node, stream))
            return fail(EINVAL);
        return 0;
    }
    case SNDRV_RAWMIDI_IOCTL_DRAIN: {
        const int stream = *static_cast<const int*>(argument);
        all.requests.push_back("drain " + streamName(stream));
        if (!hasStream(node, stream))
            return -1;
        // Draining an input forgets what it holds and stops it.
        discardUnread(fd);
        node.inputRunning = false;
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
    const auto found = all.nodes.find(fd);
    if (found == all.nodes.end()) {
        lock.unlock();
        return realIoctl(fd, request, argument);
    }
    OpenNode& node = found->second;
    // A card that is gone answers every request of its open files so.
    if (node.unplugged || node.card >= static_cast<int>(all.cards.size())
        || node.device >= static_cast<int>(all.cards[static_cast<std::size_t>(node.card)].devices.size()))
        return fail(ENODEV);
    if (node.device >= 0 && request == SNDRV_RAWMIDI_IOCTL_DRAIN
        && *static_cast<const int*>(argument) == SNDRV_RAWMIDI_STREAM_OUTPUT && node.output) {
        // The test's end must be free to take the bytes meanwhile.
        const int testEnd = node.testEnd;
        const std::string drainLog = all.drainLog;
        lock.unlock();
        if (!drainLog.empty())
            noteDrainStart(drainLog);
        drain(testEnd);
        lock.lock();
        all.requests.push_back("drain output");
        return 0;
    }
    const int result = node.device < 0 ? controlRequest(all, node, request, argument)
                                       : midiRequest(all, fd, node, request, argument);
    if (result != 0 && errno == ENOTTY)
        all.requests.push_back(describe(request));
    return result;
}

// Reads and writes of a raw MIDI node go to the socket once the kernel's
// rules are met: the file's mode (EBADF from the VFS), a card still there,
// and an input that runs from its first read on.
ssize_t read(int fd, void* buffer, std::size_t size)
{
    Devices& all = devices();
    {
        std::lock_guard<std::mutex> lock(all.mutex);
        const auto found = all.nodes.find(fd);
        if (found != all.nodes.end() && found->second.device >= 0) {
            OpenNode& node = found->second;
            if (!node.input)
                return fail(EBADF);
            if (node.unplugged)
                return fail(ENODEV);
            startInput(fd, node);
        }
    }
    return realRead(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, std::size_t size)
{
    Devices& all = devices();
    {
        std::lock_guard<std::mutex> lock(all.mutex);
        const auto found = all.nodes.find(fd);
        if (found != all.nodes.end() && found->second.device >= 0) {
            if (!found->second.output)
                return fail(EBADF);
            if (found->second.unplugged)
                return fail(ENODEV);
        }
    }
    return realWrite(fd, buffer, size);
}

// A poll starts the inputs it waits on; a node whose card is gone reports
// an error at once, as the kernel's files of a disconnected card do.
int poll(pollfd* descriptors, nfds_t count, int timeout)
{
    Devices& all = devices();
    int gone = 0;
    {
        std::lock_guard<std::mutex> lock(all.mutex);
        for (nfds_t index = 0; index < count; ++index) {
            descriptors[index].revents = 0;
            const auto found = all.nodes.find(descriptors[index].fd);
            if (found == all.nodes.end() || found->second.device < 0)
                continue;
            if (found->second.unplugged) {
                descriptors[index].revents = POLLERR | POLLNVAL;
                ++gone;
            } else {
                startInput(descriptors[index].fd, found->second);
            }
        }
    }
    return gone > 0 ? gone : realPoll(descriptors, count, timeout);
}

int __poll_chk(pollfd* descriptors, nfds_t count, int timeout, std::size_t)
{
    return poll(descriptors, count, timeout);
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

void unplug()
{
    std::lock_guard<std::mutex> lock(devices().mutex);
    devices().cards.clear();
    for (auto& node : devices().nodes)
        node.second.unplugged = true;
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
