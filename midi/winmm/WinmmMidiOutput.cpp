#include "WinmmMidiOutput.h"

#include "ShortMessage.h"

#include <algorithm>
#include <vector>

namespace {

// The longest the driver may take to hand a buffer back beyond the bytes'
// time on the wire (320 µs each at MIDI's 31250 baud).
constexpr std::chrono::seconds handBackTime{2};
constexpr std::chrono::microseconds byteTime{320};

} // namespace

WinmmMidiOutput::WinmmMidiOutput(const WinmmFunctions& winmm, std::string name)
    : winmm_(winmm), name_(std::move(name))
{
}

WinmmMidiOutput::~WinmmMidiOutput()
{
    if (!handle_)
        return;
    winmm_.midiOutReset(handle_);
    winmm_.midiOutClose(handle_);
}

MMRESULT WinmmMidiOutput::open(UINT device)
{
    const MMRESULT result = winmm_.midiOutOpen(&handle_, device, reinterpret_cast<DWORD_PTR>(&done),
                                               reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (result != MMSYSERR_NOERROR)
        handle_ = nullptr;
    return result;
}

void CALLBACK WinmmMidiOutput::done(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    auto* output = reinterpret_cast<WinmmMidiOutput*>(instance);
    if (message != MOM_DONE && message != MOM_CLOSE)
        return;
    const std::lock_guard<std::mutex> lock(output->mutex_);
    output->gone_ = output->gone_ || message == MOM_CLOSE;
    output->changed_.notify_all();
}

bool WinmmMidiOutput::fail(MMRESULT result)
{
    failure_ = "cannot write to the MIDI port " + name_ + ": " + winmmResultText(result);
    return false;
}

bool WinmmMidiOutput::writeAndDrain(const MidiBytes& bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes[at] == 0xF0) {
            const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), 0xF7);
            const std::size_t size = static_cast<std::size_t>(end - bytes.begin()) + (end == bytes.end() ? 0 : 1) - at;
            if (!sendLong(bytes.data() + at, size))
                return false;
            at += size;
            continue;
        }
        const std::size_t size = std::min(shortMessageBytes(bytes[at]), bytes.size() - at);
        DWORD packed = 0;
        for (std::size_t i = 0; i < size; ++i)
            packed |= static_cast<DWORD>(bytes[at + i]) << (8 * i);
        if (const MMRESULT result = winmm_.midiOutShortMsg(handle_, packed); result != MMSYSERR_NOERROR)
            return fail(result);
        at += size;
    }
    return true;
}

// A System Exclusive message in a buffer of its own, handed to the driver and
// waited for: the driver marks it done once it has sent it.
bool WinmmMidiOutput::sendLong(const std::uint8_t* bytes, std::size_t size)
{
    std::vector<char> data(bytes, bytes + size);
    MIDIHDR header{};
    header.lpData = data.data();
    header.dwBufferLength = static_cast<DWORD>(size);
    header.dwBytesRecorded = static_cast<DWORD>(size);
    MMRESULT result = winmm_.midiOutPrepareHeader(handle_, &header, sizeof header);
    if (result != MMSYSERR_NOERROR)
        return fail(result);
    result = winmm_.midiOutLongMsg(handle_, &header, sizeof header);
    bool sent = result == MMSYSERR_NOERROR;
    if (sent) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto isDone = [this, &header] { return (header.dwFlags & MHDR_DONE) != 0 || gone_; };
        sent = changed_.wait_for(lock, handBackTime + byteTime * static_cast<long long>(size), isDone)
            && (header.dwFlags & MHDR_DONE) != 0;
        if (!sent) {
            // A reset hands the buffer back, so that it can be unprepared.
            lock.unlock();
            winmm_.midiOutReset(handle_);
            lock.lock();
            changed_.wait_for(lock, handBackTime, isDone);
            failure_ = "cannot write to the MIDI port " + name_ + ": the driver did not send the bytes"
                + (gone_ ? " (is the interface unplugged?)" : "");
        }
    }
    const MMRESULT unprepared = winmm_.midiOutUnprepareHeader(handle_, &header, sizeof header);
    if (result != MMSYSERR_NOERROR)
        return fail(result);
    if (!sent)
        return false;
    return unprepared == MMSYSERR_NOERROR || fail(unprepared);
}
