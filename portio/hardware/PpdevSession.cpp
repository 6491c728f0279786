#include "PpdevSession.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
// After sys/ioctl.h, whose _IO macros it uses.
#include <linux/ppdev.h>

PpdevSession::PpdevSession(SystemCalls& system)
    : system_(system)
{
}

PpdevSession::~PpdevSession()
{
    release();
}

std::optional<PpdevFailure> PpdevSession::claim(const std::string& device, const PortNotice& notice)
{
    const int fd = system_.openFile(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return PpdevFailure{"open", errno};

    const auto failAt = [&](const char* action, Progress reached) {
        const int error = errno;
        undo(fd, reached);
        return PpdevFailure{action, error};
    };
    if (!lockExclusively(fd, device, notice))
        return failAt("lock", Progress::Opened);
    if (system_.ioctl(fd, PPCLAIM, nullptr) < 0)
        return failAt("claim", Progress::Locked);
    int forward = 0;
    if (system_.ioctl(fd, PPDATADIR, &forward) < 0)
        return failAt("drive the data lines of", Progress::Claimed);

    fd_ = fd;
    return std::nullopt;
}

// PPCLAIM alone would wait silently while another program holds the port;
// the lock lets us tell the user why nothing happens.
bool PpdevSession::lockExclusively(int fd, const std::string& device, const PortNotice& notice)
{
    if (system_.flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno != EWOULDBLOCK)
        return false;
    if (notice)
        notice("waiting for " + device + ", in use by another program");
    int result = 0;
    while ((result = system_.flock(fd, LOCK_EX)) < 0 && errno == EINTR) {
    }
    return result == 0;
}

bool PpdevSession::writeData(std::uint8_t value)
{
    const int fd = fd_;
    return fd >= 0 && system_.ioctl(fd, PPWDATA, &value) == 0;
}

void PpdevSession::release()
{
    const int fd = fd_.exchange(-1);
    if (fd >= 0)
        undo(fd, Progress::Claimed);
}

bool PpdevSession::isClaimed() const
{
    return fd_ >= 0;
}

// Errors here are ignored: the port is being given up and there is nobody
// left to report them to.
void PpdevSession::undo(int fd, Progress reached)
{
    if (reached == Progress::Claimed)
        system_.ioctl(fd, PPRELEASE, nullptr);
    // Unlocked explicitly, as a forked child may still share the descriptor.
    if (reached != Progress::Opened)
        system_.flock(fd, LOCK_UN);
    system_.closeFile(fd);
}
