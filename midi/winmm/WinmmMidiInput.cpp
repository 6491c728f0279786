#include "WinmmMidiInput.h"

#include "ShortMessage.h"

namespace {

// How long the driver may take to hand every buffer back once told to.
constexpr std::chrono::seconds handBackTime{2};

} // namespace

WinmmMidiInput::WinmmMidiInput(const WinmmFunctions& winmm, std::string name)
    : winmm_(winmm), name_(std::move(name)), storage_(sysexBufferBytes * sysexBufferCount),
      headers_(sysexBufferCount)
{
}

WinmmMidiInput::~WinmmMidiInput()
{
    close();
}

MMRESULT WinmmMidiInput::fail(const std::string& what, MMRESULT result)
{
    failure_ = "cannot " + what + " the MIDI port " + name_ + ": " + winmmResultText(result);
    return result;
}

MMRESULT WinmmMidiInput::open(UINT device)
{
    MMRESULT result = winmm_.midiInOpen(&handle_, device, reinterpret_cast<DWORD_PTR>(&arrived),
                                        reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (result != MMSYSERR_NOERROR) {
        handle_ = nullptr;
        return fail("open", result);
    }
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        MIDIHDR& header = headers_[i];
        header = MIDIHDR{};
        header.lpData = storage_.data() + i * sysexBufferBytes;
        header.dwBufferLength = sysexBufferBytes;
        if ((result = winmm_.midiInPrepareHeader(handle_, &header, sizeof header)) != MMSYSERR_NOERROR)
            return fail("set up", result);
        ++prepared_;
        const std::lock_guard<std::mutex> lock(mutex_);
        returned_.push_back(&header);
    }
    if ((result = queueReturned()) != MMSYSERR_NOERROR)
        return result;
    result = winmm_.midiInStart(handle_);
    return result == MMSYSERR_NOERROR ? result : fail("start", result);
}

void CALLBACK WinmmMidiInput::arrived(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR first, DWORD_PTR)
{
    reinterpret_cast<WinmmMidiInput*>(instance)->take(message, first);
}

// On the driver's thread, which must not be held up nor call winmm back:
// only the bytes are kept, and the buffer noted for the reader to queue.
void WinmmMidiInput::take(UINT message, DWORD_PTR first)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    switch (message) {
    case MIM_DATA:
    case MIM_MOREDATA:
    case MIM_ERROR: // not a valid message: the recording rules judge its bytes
        if (!discarding_) {
            const auto status = static_cast<std::uint8_t>(first & 0xFF);
            for (std::size_t i = 0; i < shortMessageBytes(status); ++i)
                received_.push_back(static_cast<std::uint8_t>(first >> (8 * i)));
        }
        break;
    case MIM_LONGDATA:
    case MIM_LONGERROR: { // an incomplete System Exclusive message, judged likewise
        const auto* header = reinterpret_cast<MIDIHDR*>(first);
        if (!discarding_)
            received_.insert(received_.end(), header->lpData, header->lpData + header->dwBytesRecorded);
        returned_.push_back(reinterpret_cast<MIDIHDR*>(first));
        --queued_;
        break;
    }
    case MIM_CLOSE: // our own close, and perhaps a driver's whose interface was unplugged
        gone_ = true;
        break;
    default:
        return;
    }
    changed_.notify_all();
}

MMRESULT WinmmMidiInput::queueReturned()
{
    std::vector<MIDIHDR*> buffers;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        buffers.swap(returned_);
    }
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        buffers[i]->dwBytesRecorded = 0;
        {
            // Counted first: the driver may hand it back before the call returns.
            const std::lock_guard<std::mutex> lock(mutex_);
            ++queued_;
        }
        const MMRESULT result = winmm_.midiInAddBuffer(handle_, buffers[i], sizeof(MIDIHDR));
        if (result != MMSYSERR_NOERROR) {
            const std::lock_guard<std::mutex> lock(mutex_);
            --queued_;
            returned_.insert(returned_.end(), buffers.begin() + static_cast<std::ptrdiff_t>(i), buffers.end());
            return fail("read from", result);
        }
    }
    return MMSYSERR_NOERROR;
}

MMRESULT WinmmMidiInput::takeBuffersBack()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        discarding_ = true;
    }
    const MMRESULT result = winmm_.midiInReset(handle_);
    if (result != MMSYSERR_NOERROR)
        return fail("clear", result);
    // The callbacks that hand the buffers back may come from the driver's
    // thread after midiInReset has returned.
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, handBackTime, [this] { return queued_ == 0; }))
        return fail("clear", MIDIERR_STILLPLAYING);
    return MMSYSERR_NOERROR;
}

// winmm keeps input from the start on; a reset forgets what waits in the
// buffers too, including a half-received System Exclusive message.
bool WinmmMidiInput::dropPending()
{
    if (takeBuffersBack() != MMSYSERR_NOERROR)
        return false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        received_.clear();
        discarding_ = false;
    }
    if (queueReturned() != MMSYSERR_NOERROR)
        return false;
    const MMRESULT result = winmm_.midiInStart(handle_);
    return result == MMSYSERR_NOERROR || (fail("start", result), false);
}

bool WinmmMidiInput::read(MidiBytes& bytes, std::chrono::milliseconds timeout)
{
    if (queueReturned() != MMSYSERR_NOERROR)
        return false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, timeout, [this] { return !received_.empty() || gone_; });
        bytes.insert(bytes.end(), received_.begin(), received_.end());
        received_.clear();
        if (gone_) {
            failure_ = "the MIDI port " + name_ + " is gone: is the interface unplugged?";
            return false;
        }
    }
    return queueReturned() == MMSYSERR_NOERROR;
}

// winmm does not tell of bytes that found no buffer; with the room queued, a
// reader would have to be held up for seconds to lose any.
bool WinmmMidiInput::overrunBytes(std::size_t& dropped)
{
    dropped = 0;
    return true;
}

void WinmmMidiInput::close()
{
    if (!handle_)
        return;
    takeBuffersBack();
    for (std::size_t i = 0; i < prepared_; ++i)
        winmm_.midiInUnprepareHeader(handle_, &headers_[i], sizeof(MIDIHDR));
    winmm_.midiInClose(handle_);
    handle_ = nullptr;
}
