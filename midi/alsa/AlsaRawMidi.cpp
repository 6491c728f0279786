#include "AlsaRawMidi.h"

#include <cerrno>
#include <memory>
#include <poll.h>

namespace {

std::string reason(int error)
{
    return snd_strerror(error < 0 ? error : -error);
}

} // namespace

AlsaMidiInput::AlsaMidiInput(snd_rawmidi_t* handle, std::string name)
    : handle_(handle), name_(std::move(name))
{
}

AlsaMidiInput::~AlsaMidiInput()
{
    snd_rawmidi_close(handle_);
}

bool AlsaMidiInput::fail(const std::string& what, int error)
{
    failure_ = "cannot " + what + " the MIDI port " + name_ + ": " + reason(error);
    return false;
}

bool AlsaMidiInput::configure()
{
    snd_rawmidi_params_t* params = nullptr;
    if (const int error = snd_rawmidi_params_malloc(&params); error < 0)
        return fail("set up", error);
    const std::unique_ptr<snd_rawmidi_params_t, void (*)(snd_rawmidi_params_t*)> owned(params,
                                                                                       snd_rawmidi_params_free);
    int error = snd_rawmidi_params_current(handle_, params);
    if (error == 0)
        error = snd_rawmidi_params_set_buffer_size(handle_, params, midiInputBufferBytes);
    if (error == 0)
        error = snd_rawmidi_params_set_avail_min(handle_, params, 1);
    if (error == 0)
        error = snd_rawmidi_params(handle_, params);
    return error == 0 || fail("set up", error);
}

// The kernel drops only outputs, and an input keeps what arrives only from
// its first read or poll on (setting the buffer stopped it): reading until
// nothing is left starts it and forgets what was there, so that a dump that
// begins during the walk to it is kept.
bool AlsaMidiInput::dropPending()
{
    std::uint8_t unread[4096];
    ssize_t got = 0;
    while ((got = snd_rawmidi_read(handle_, unread, sizeof unread)) > 0) {
    }
    return got == -EAGAIN || fail("clear", static_cast<int>(got));
}

bool AlsaMidiInput::read(MidiBytes& bytes, std::chrono::milliseconds timeout)
{
    const int count = snd_rawmidi_poll_descriptors_count(handle_);
    std::vector<pollfd> descriptors(static_cast<std::size_t>(count > 0 ? count : 0));
    snd_rawmidi_poll_descriptors(handle_, descriptors.data(), static_cast<unsigned>(descriptors.size()));
    const int ready = poll(descriptors.data(), descriptors.size(), static_cast<int>(timeout.count()));
    if (ready < 0 && errno == EINTR)
        return true;
    if (ready < 0)
        return fail("wait for", errno);
    if (ready == 0)
        return true;
    std::uint8_t chunk[4096];
    for (;;) {
        const ssize_t got = snd_rawmidi_read(handle_, chunk, sizeof chunk);
        if (got == -EAGAIN || got == 0)
            break;
        // An unplugged interface fails the read (ENODEV).
        if (got < 0)
            return fail("read", static_cast<int>(got));
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return true;
}

bool AlsaMidiInput::overrunBytes(std::size_t& dropped)
{
    snd_rawmidi_status_t* status = nullptr;
    if (const int error = snd_rawmidi_status_malloc(&status); error < 0)
        return fail("ask", error);
    const std::unique_ptr<snd_rawmidi_status_t, void (*)(snd_rawmidi_status_t*)> owned(status,
                                                                                       snd_rawmidi_status_free);
    if (const int error = snd_rawmidi_status(handle_, status); error < 0)
        return fail("ask", error);
    dropped = snd_rawmidi_status_get_xruns(status);
    return true;
}

AlsaMidiOutput::AlsaMidiOutput(snd_rawmidi_t* handle, std::string name)
    : handle_(handle), name_(std::move(name))
{
}

AlsaMidiOutput::~AlsaMidiOutput()
{
    snd_rawmidi_close(handle_);
}

bool AlsaMidiOutput::configure()
{
    const int error = snd_rawmidi_nonblock(handle_, 0);
    if (error < 0)
        failure_ = "cannot set up the MIDI port " + name_ + ": " + reason(error);
    return error == 0;
}

bool AlsaMidiOutput::writeAndDrain(const MidiBytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = snd_rawmidi_write(handle_, bytes.data() + done, bytes.size() - done);
        if (written == -EINTR)
            continue;
        if (written < 0) {
            failure_ = "cannot write to the MIDI port " + name_ + ": " + reason(static_cast<int>(written));
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    // A signal (Ctrl+C) ends the kernel's wait early; the caller sees the
    // cancel once the bytes are out.
    int error = 0;
    while ((error = snd_rawmidi_drain(handle_)) == -EINTR) {
    }
    if (error < 0)
        failure_ = "cannot write to the MIDI port " + name_ + ": " + reason(error);
    return error == 0;
}
