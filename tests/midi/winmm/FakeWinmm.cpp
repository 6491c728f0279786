#include "FakeWinmm.h"

#include "ShortMessage.h"

#include <algorithm>
#include <chrono>
#include <cwchar>

namespace {

FakeWinmm* current = nullptr;

using InputCallback = void(CALLBACK*)(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);
using OutputCallback = void(CALLBACK*)(HMIDIOUT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);

MidiBytes unpacked(DWORD message)
{
    MidiBytes bytes;
    for (std::size_t i = 0; i < shortMessageBytes(static_cast<std::uint8_t>(message & 0xFF)); ++i)
        bytes.push_back(static_cast<std::uint8_t>(message >> (8 * i)));
    return bytes;
}

template <typename Caps>
MMRESULT describe(const std::vector<std::wstring>& devices, UINT_PTR device, Caps* caps, UINT size)
{
    if (device >= devices.size())
        return MMSYSERR_BADDEVICEID;
    if (!caps || size < sizeof *caps)
        return MMSYSERR_INVALPARAM;
    *caps = Caps{};
    wcsncpy(caps->szPname, devices[device].c_str(), MAXPNAMELEN - 1);
    return MMSYSERR_NOERROR;
}

} // namespace

FakeWinmm::FakeWinmm() : driver_([this] { drive(); })
{
    current = this;
}

FakeWinmm::~FakeWinmm()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    driver_.join();
    current = nullptr;
}

FakeWinmm& FakeWinmm::fake()
{
    return *current;
}

const WinmmFunctions& FakeWinmm::functions()
{
    static const WinmmFunctions table{
        midiInGetNumDevs,    midiInGetDevCapsW,  midiInOpen,     midiInPrepareHeader,   midiInAddBuffer,
        midiInStart,         midiInStop,         midiInReset,    midiInUnprepareHeader, midiInClose,
        midiOutGetNumDevs,   midiOutGetDevCapsW, midiOutOpen,    midiOutPrepareHeader,  midiOutLongMsg,
        midiOutShortMsg,     midiOutReset,       midiOutUnprepareHeader, midiOutClose,
    };
    return table;
}

MMRESULT FakeWinmm::noteMisuse(const std::string& call, MMRESULT result)
{
    misuse_.push_back(call + ": " + winmmResultText(result));
    return result;
}

void FakeWinmm::callInput(UINT message, DWORD_PTR first) const
{
    reinterpret_cast<InputCallback>(input_.callback)(reinterpret_cast<HMIDIIN>(&current->input_), message,
                                                     input_.instance, first, 0);
}

void FakeWinmm::callOutput(UINT message, DWORD_PTR first) const
{
    reinterpret_cast<OutputCallback>(output_.callback)(reinterpret_cast<HMIDIOUT>(&current->output_), message,
                                                       output_.instance, first, 0);
}

// The driver marks the buffer done and calls back without its own lock held,
// as the callback may take the program's.
void FakeWinmm::handBack(std::unique_lock<std::mutex>& lock, MIDIHDR* header)
{
    input_.queue.erase(std::find(input_.queue.begin(), input_.queue.end(), header));
    header->dwFlags = (header->dwFlags | MHDR_DONE) & ~static_cast<DWORD>(MHDR_INQUEUE);
    ++handedBack_;
    ++callbacksUnderway_;
    lock.unlock();
    callInput(MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header));
    lock.lock();
    --callbacksUnderway_;
    changed_.notify_all();
}

void FakeWinmm::sendShort(const MidiBytes& message)
{
    DWORD packed = 0;
    for (std::size_t i = 0; i < message.size(); ++i)
        packed |= static_cast<DWORD>(message[i]) << (8 * i);
    std::unique_lock<std::mutex> lock(mutex_);
    if (!input_.open || !input_.started)
        return;
    ++callbacksUnderway_;
    lock.unlock();
    callInput(MIM_DATA, packed);
    lock.lock();
    --callbacksUnderway_;
    changed_.notify_all();
}

std::size_t FakeWinmm::sendSysex(const MidiBytes& bytes, std::chrono::milliseconds bufferWait)
{
    std::unique_lock<std::mutex> lock(mutex_);
    std::size_t at = 0;
    while (at < bytes.size()) {
        changed_.wait_for(lock, bufferWait, [this] { return !input_.queue.empty() || !input_.open; });
        if (input_.queue.empty() || !input_.started)
            return at;
        MIDIHDR* header = input_.queue.front();
        bool ended = false;
        while (at < bytes.size() && header->dwBytesRecorded < header->dwBufferLength && !ended) {
            header->lpData[header->dwBytesRecorded++] = static_cast<char>(bytes[at]);
            ended = bytes[at++] == 0xF7;
        }
        if (ended || header->dwBytesRecorded == header->dwBufferLength)
            handBack(lock, header);
    }
    return at;
}

std::vector<std::string> FakeWinmm::misuse() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return misuse_;
}

std::size_t FakeWinmm::buffersHandedBack() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return handedBack_;
}

bool FakeWinmm::inputOpen() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return input_.open;
}

std::size_t FakeWinmm::inputHeadersPrepared() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return input_.prepared.size();
}

UINT FakeWinmm::openedInput() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return input_.device;
}

UINT FakeWinmm::openedOutput() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return output_.device;
}

std::vector<MidiBytes> FakeWinmm::sent() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
}

bool FakeWinmm::outputOpen() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return output_.open;
}

UINT WINAPI FakeWinmm::midiInGetNumDevs()
{
    return static_cast<UINT>(fake().inputs.size());
}

MMRESULT WINAPI FakeWinmm::midiInGetDevCapsW(UINT_PTR device, LPMIDIINCAPSW caps, UINT size)
{
    return describe(fake().inputs, device, caps, size);
}

MMRESULT WINAPI FakeWinmm::midiInOpen(LPHMIDIIN handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                                      DWORD flags)
{
    FakeWinmm& self = fake();
    std::unique_lock<std::mutex> lock(self.mutex_);
    if (device >= self.inputs.size())
        return MMSYSERR_BADDEVICEID;
    if (const auto result = self.inputOpenResults.find(device); result != self.inputOpenResults.end())
        return result->second;
    if (self.input_.open)
        return MMSYSERR_ALLOCATED;
    if ((flags & CALLBACK_TYPEMASK) != CALLBACK_FUNCTION || !callback)
        return self.noteMisuse("midiInOpen without a callback function", MMSYSERR_INVALFLAG);
    self.input_ = Input{true, false, device, callback, instance, {}, {}, {}};
    *handle = reinterpret_cast<HMIDIIN>(&self.input_);
    lock.unlock();
    self.callInput(MIM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWinmm::midiInPrepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size)
{
    FakeWinmm& self = fake();
    const std::lock_guard<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIIN>(&self.input_) || !self.input_.open)
        return self.noteMisuse("midiInPrepareHeader", MMSYSERR_INVALHANDLE);
    if (!header || size != sizeof(MIDIHDR) || !header->lpData || header->dwBufferLength == 0)
        return self.noteMisuse("midiInPrepareHeader", MMSYSERR_INVALPARAM);
    header->dwFlags |= MHDR_PREPARED;
    self.input_.prepared.insert(header);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWinmm::midiInAddBuffer(HMIDIIN handle, LPMIDIHDR header, UINT size)
{
    FakeWinmm& self = fake();
    std::unique_lock<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIIN>(&self.input_) || !self.input_.open)
        return self.noteMisuse("midiInAddBuffer", MMSYSERR_INVALHANDLE);
    if (!header || size != sizeof(MIDIHDR))
        return self.noteMisuse("midiInAddBuffer", MMSYSERR_INVALPARAM);
    if (!self.input_.prepared.count(header) || !(header->dwFlags & MHDR_PREPARED))
        return self.noteMisuse("midiInAddBuffer", MIDIERR_UNPREPARED);
    if (header->dwFlags & MHDR_INQUEUE)
        return self.noteMisuse("midiInAddBuffer", MIDIERR_STILLPLAYING);
    header->dwFlags = (header->dwFlags | MHDR_INQUEUE) & ~static_cast<DWORD>(MHDR_DONE);
    header->dwBytesRecorded = 0;
    self.input_.queue.push_back(header);
    lock.unlock();
    self.changed_.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWinmm::midiInStart(HMIDIIN handle)
{
    FakeWinmm& self = fake();
    const std::lock_guard<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIIN>(&self.input_) || !self.input_.open)
        return self.noteMisuse("midiInStart", MMSYSERR_INVALHANDLE);
    self.input_.started = true;
    return MMSYSERR_NOERROR;
}

// The buffer being filled is handed back; the empty ones stay queued. The
// driver's thread calls back, perhaps after the call has returned.
MMRESULT WINAPI FakeWinmm::midiInStop(HMIDIIN handle)
{
    FakeWinmm& self = fake();
    std::unique_lock<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIIN>(&self.input_) || !self.input_.open)
        return self.noteMisuse("midiInStop", MMSYSERR_INVALHANDLE);
    self.input_.started = false;
    if (!self.input_.queue.empty() && self.input_.queue.front()->dwBytesRecorded > 0) {
        self.input_.handingBack.push_back(self.input_.queue.front());
        self.input_.queue.pop_front();
    }
    lock.unlock();
    self.changed_.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWinmm::midiInReset(HMIDIIN handle)
{
    FakeWinmm& self = fake();
    std::unique_lock<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIIN>(&self.input_) || !self.input_.open)
        return self.noteMisuse("midiInReset", MMSYSERR_INVALHANDLE);
    self.input_.started = false;
    self.input_.handingBack.insert(self.input_.handingBack.end(), self.input_.queue.begin(), self.input_.queue.end());
    self.input_.queue.clear();
    lock.unlock();
    self.changed_.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWinmm::midiInUnprepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size)
{
    FakeWinmm& self = fake();
    const std::lock_guard<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIIN>(&self.input_) || !self.input_.open)
        return self.noteMisuse("midiInUnprepareHeader", MMSYSERR_INVALHANDLE);
    if (!header || size != sizeof(MIDIHDR))
        return self.noteMisuse("midiInUnprepareHeader", MMSYSERR_INVALPARAM);
    if (header->dwFlags & MHDR_INQUEUE)
        return self.noteMisuse("midiInUnprepareHeader", MIDIERR_STILLPLAYING);
    header->dwFlags &= ~static_cast<DWORD>(MHDR_PREPARED);
    self.input_.prepared.erase(header);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWinmm::midiInClose(HMIDIIN handle)
{
    FakeWinmm& self = fake();
    std::unique_lock<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIIN>(&self.input_) || !self.input_.open)
        return self.noteMisuse("midiInClose", MMSYSERR_INVALHANDLE);
    if (!self.input_.queue.empty() || !self.input_.handingBack.empty())
        return self.noteMisuse("midiInClose", MIDIERR_STILLPLAYING);
    // No callback comes once the device is closed.
    self.changed_.wait(lock, [&self] { return self.callbacksUnderway_ == 0; });
    self.input_.open = false;
    lock.unlock();
    self.changed_.notify_all();
    self.callInput(MIM_CLOSE, 0);
    return MMSYSERR_NOERROR;
}

UINT WINAPI FakeWinmm::midiOutGetNumDevs()
{
    return static_cast<UINT>(fake().outputs.size());
}

MMRESULT WINAPI FakeWinmm::midiOutGetDevCapsW(UINT_PTR device, LPMIDIOUTCAPSW caps, UINT size)
{
    return describe(fake().outputs, device, caps, size);
}

MMRESULT WINAPI FakeWinmm::midiOutOpen(LPHMIDIOUT handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                                       DWORD flags)
{
    FakeWinmm& self = fake();
    std::unique_lock<std::mutex> lock(self.mutex_);
    if (device >= self.outputs.size())
        return MMSYSERR_BADDEVICEID;
    if (const auto result = self.outputOpenResults.find(device); result != self.outputOpenResults.end())
        return result->second;
    if (self.output_.open)
        return MMSYSERR_ALLOCATED;
    if ((flags & CALLBACK_TYPEMASK) != CALLBACK_FUNCTION || !callback)
        return self.noteMisuse("midiOutOpen without a callback function", MMSYSERR_INVALFLAG);
    self.output_ = Output{true, device, callback, instance, {}, {}};
    *handle = reinterpret_cast<HMIDIOUT>(&self.output_);
    lock.unlock();
    self.callOutput(MOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWinmm::midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    FakeWinmm& self = fake();
    const std::lock_guard<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIOUT>(&self.output_) || !self.output_.open)
        return self.noteMisuse("midiOutPrepareHeader", MMSYSERR_INVALHANDLE);
    if (!header || size != sizeof(MIDIHDR) || !header->lpData || header->dwBufferLength == 0)
        return self.noteMisuse("midiOutPrepareHeader", MMSYSERR_INVALPARAM);
    header->dwFlags |= MHDR_PREPARED;
    self.output_.prepared.insert(header);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWinmm::midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    FakeWinmm& self = fake();
    std::unique_lock<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIOUT>(&self.output_) || !self.output_.open)
        return self.noteMisuse("midiOutLongMsg", MMSYSERR_INVALHANDLE);
    if (!header || size != sizeof(MIDIHDR))
        return self.noteMisuse("midiOutLongMsg", MMSYSERR_INVALPARAM);
    if (!self.output_.prepared.count(header) || !(header->dwFlags & MHDR_PREPARED))
        return self.noteMisuse("midiOutLongMsg", MIDIERR_UNPREPARED);
    if (self.longMessageResult != MMSYSERR_NOERROR)
        return self.longMessageResult;
    const auto* data = reinterpret_cast<const std::uint8_t*>(header->lpData);
    self.sent_.emplace_back(data, data + header->dwBufferLength);
    header->dwFlags = (header->dwFlags | MHDR_INQUEUE) & ~static_cast<DWORD>(MHDR_DONE);
    self.output_.pending.push_back(header);
    lock.unlock();
    self.changed_.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWinmm::midiOutShortMsg(HMIDIOUT handle, DWORD message)
{
    FakeWinmm& self = fake();
    const std::lock_guard<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIOUT>(&self.output_) || !self.output_.open)
        return self.noteMisuse("midiOutShortMsg", MMSYSERR_INVALHANDLE);
    self.sent_.push_back(unpacked(message));
    return MMSYSERR_NOERROR;
}

// The driver's thread: hands back the input buffers that a stop or reset
// gave up, and sends what is queued for output, one buffer after another.
void FakeWinmm::drive()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !input_.handingBack.empty() || !output_.pending.empty(); });
        if (ending_)
            return;
        const bool input = !input_.handingBack.empty();
        std::deque<MIDIHDR*>& buffers = input ? input_.handingBack : output_.pending;
        MIDIHDR* header = buffers.front();
        buffers.pop_front();
        header->dwFlags = (header->dwFlags | MHDR_DONE) & ~static_cast<DWORD>(MHDR_INQUEUE);
        handedBack_ += input ? 1 : 0;
        ++callbacksUnderway_;
        lock.unlock();
        if (input)
            callInput(MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header));
        else
            callOutput(MOM_DONE, reinterpret_cast<DWORD_PTR>(header));
        lock.lock();
        --callbacksUnderway_;
        changed_.notify_all();
    }
}

MMRESULT WINAPI FakeWinmm::midiOutReset(HMIDIOUT handle)
{
    FakeWinmm& self = fake();
    std::unique_lock<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIOUT>(&self.output_) || !self.output_.open)
        return self.noteMisuse("midiOutReset", MMSYSERR_INVALHANDLE);
    while (!self.output_.pending.empty()) {
        MIDIHDR* header = self.output_.pending.front();
        self.output_.pending.pop_front();
        header->dwFlags = (header->dwFlags | MHDR_DONE) & ~static_cast<DWORD>(MHDR_INQUEUE);
        lock.unlock();
        self.callOutput(MOM_DONE, reinterpret_cast<DWORD_PTR>(header));
        lock.lock();
    }
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWinmm::midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    FakeWinmm& self = fake();
    const std::lock_guard<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIOUT>(&self.output_) || !self.output_.open)
        return self.noteMisuse("midiOutUnprepareHeader", MMSYSERR_INVALHANDLE);
    if (!header || size != sizeof(MIDIHDR))
        return self.noteMisuse("midiOutUnprepareHeader", MMSYSERR_INVALPARAM);
    if (header->dwFlags & MHDR_INQUEUE)
        return self.noteMisuse("midiOutUnprepareHeader", MIDIERR_STILLPLAYING);
    header->dwFlags &= ~static_cast<DWORD>(MHDR_PREPARED);
    self.output_.prepared.erase(header);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeWinmm::midiOutClose(HMIDIOUT handle)
{
    FakeWinmm& self = fake();
    std::unique_lock<std::mutex> lock(self.mutex_);
    if (handle != reinterpret_cast<HMIDIOUT>(&self.output_) || !self.output_.open)
        return self.noteMisuse("midiOutClose", MMSYSERR_INVALHANDLE);
    if (!self.output_.pending.empty())
        return self.noteMisuse("midiOutClose", MIDIERR_STILLPLAYING);
    // No callback comes once the device is closed.
    self.changed_.wait(lock, [&self] { return self.callbacksUnderway_ == 0; });
    self.output_.open = false;
    lock.unlock();
    self.callOutput(MOM_CLOSE, 0);
    return MMSYSERR_NOERROR;
}
