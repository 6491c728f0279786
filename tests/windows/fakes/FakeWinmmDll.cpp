// Windows' winmm.dll as far as keysend imports it, for the tests: the MIDI
// devices of FakeWinmm, which keeps winmm's documented contract, behind
// winmm's own exports, with a PMC10 on the interface that the test scripts:
//   KEYSEND_FAKE_WINMM_INPUTS, KEYSEND_FAKE_WINMM_OUTPUTS: the devices' names
//     as Windows shows them, separated by ";"; none: no interface plugged in.
//   KEYSEND_FAKE_WINMM_HELD: set: another program holds every device.
//   KEYSEND_FAKE_WINMM_SEND: a file of System Exclusive messages, real-time
//     bytes anywhere among them, that the PMC10 sends at MIDI's 31250 baud
//     once it appears while an input is open, and deletes once sent.
//   KEYSEND_FAKE_WINMM_LOG: every call with its result, and what the PMC10
//     sent; a byte that found no buffer queued is lost, and logged so.
#define _WINMM_
#include "CallLog.h"
#include "FakeWinmm.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <windows.h>

namespace {

constexpr const wchar_t* logVariable = L"KEYSEND_FAKE_WINMM_LOG";
// MIDI's 31250 baud: ten bits a byte.
constexpr long long byteMicros = 320;

std::vector<std::wstring> deviceNames(const wchar_t* variable)
{
    std::vector<std::wstring> names;
    const std::wstring listed = wideSetting(variable);
    std::wstring::size_type start = 0;
    while (start < listed.size()) {
        const std::wstring::size_type end = std::min(listed.find(L';', start), listed.size());
        names.push_back(listed.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string hexBytes(const void* data, std::size_t size)
{
    std::string text;
    char byte[4];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, " %02x", static_cast<const unsigned char*>(data)[i]);
        text += byte;
    }
    return text;
}

MidiBytes takeFile(const std::wstring& path)
{
    MidiBytes bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
        return bytes;
    for (int byte; (byte = std::fgetc(file)) != EOF;)
        bytes.push_back(static_cast<std::uint8_t>(byte));
    std::fclose(file);
    DeleteFileW(path.c_str());
    return bytes;
}

// The PMC10 at the interface's IN while an input is open: sends each file
// the test puts in place, byte by byte as the wire carries them; real-time
// bytes (F8 to FF) come apart, as the driver passes them on at once. It runs
// only while the input is open, so that no thread of the fake is busy when
// the process ends (Wine complains of a thread that talks to its server then).
class Pmc10 {
public:
    Pmc10(FakeWinmm& winmm, std::wstring file) : winmm_(winmm), file_(std::move(file)), thread_([this] { run(); }) {}

    ~Pmc10()
    {
        stopping_ = true;
        thread_.join();
    }

private:
    void run()
    {
        while (!stopping_) {
            Sleep(2);
            const MidiBytes bytes = takeFile(file_);
            if (!bytes.empty())
                send(bytes);
        }
    }

    void send(const MidiBytes& bytes)
    {
        const long long start = microsecondsNow();
        std::size_t sent = 0, lost = 0;
        while (sent < bytes.size() && !stopping_) {
            const std::size_t due = std::min<std::size_t>(bytes.size(), (microsecondsNow() - start) / byteMicros + 1);
            while (sent < due) {
                if (bytes[sent] >= 0xF8) {
                    winmm_.sendShort({bytes[sent++]});
                    continue;
                }
                const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(sent);
                const auto to = std::find_if(from, bytes.begin() + static_cast<std::ptrdiff_t>(due),
                                             [](std::uint8_t byte) { return byte >= 0xF8; });
                const MidiBytes sysex(from, to);
                lost += sysex.size() - winmm_.sendSysex(sysex, std::chrono::milliseconds{0});
                sent += sysex.size();
            }
            Sleep(1);
        }
        logCall(logVariable, "PMC10 sent " + std::to_string(sent) + " bytes, " + std::to_string(lost)
                                 + " lost for want of a buffer");
    }

    FakeWinmm& winmm_;
    const std::wstring file_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Made at the first call and never destroyed: no destructor may run at the
// process's end.
FakeWinmm& devices()
{
    static FakeWinmm* const winmm = [] {
        auto* made = new FakeWinmm;
        made->inputs = deviceNames(L"KEYSEND_FAKE_WINMM_INPUTS");
        made->outputs = deviceNames(L"KEYSEND_FAKE_WINMM_OUTPUTS");
        if (!wideSetting(L"KEYSEND_FAKE_WINMM_HELD").empty()) {
            for (UINT id = 0; id < made->inputs.size(); ++id)
                made->inputOpenResults[id] = MMSYSERR_ALLOCATED;
            for (UINT id = 0; id < made->outputs.size(); ++id)
                made->outputOpenResults[id] = MMSYSERR_ALLOCATED;
        }
        return made;
    }();
    return *winmm;
}

// The PMC10 sending, from an input's open to its close (the program opens
// one input at a time).
Pmc10* sendingPmc10 = nullptr;

const WinmmFunctions& winmm()
{
    devices();
    return FakeWinmm::functions();
}

// Logs the call and what it returned, and any use against the contract
// that it was.
MMRESULT logged(const std::string& call, MMRESULT result)
{
    static std::mutex mutex;
    static std::size_t misuseLogged = 0;
    const std::lock_guard<std::mutex> lock(mutex);
    logCall(logVariable, call + " = " + std::to_string(result));
    const std::vector<std::string> misuse = devices().misuse();
    for (; misuseLogged < misuse.size(); ++misuseLogged)
        logCall(logVariable, "misuse " + misuse[misuseLogged]);
    return result;
}

std::string number(UINT_PTR value)
{
    return " " + std::to_string(value);
}

// The periods asked for with timeBeginPeriod and not yet ended.
std::vector<UINT> periods;
std::mutex periodsMutex;

} // namespace

extern "C" {

__declspec(dllexport) UINT WINAPI midiInGetNumDevs()
{
    const UINT count = winmm().midiInGetNumDevs();
    logCall(logVariable, "midiInGetNumDevs = " + std::to_string(count));
    return count;
}

__declspec(dllexport) MMRESULT WINAPI midiInGetDevCapsW(UINT_PTR device, LPMIDIINCAPSW caps, UINT size)
{
    return logged("midiInGetDevCapsW" + number(device), winmm().midiInGetDevCapsW(device, caps, size));
}

__declspec(dllexport) MMRESULT WINAPI midiInOpen(LPHMIDIIN handle, UINT device, DWORD_PTR callback,
                                                 DWORD_PTR instance, DWORD flags)
{
    const MMRESULT result = winmm().midiInOpen(handle, device, callback, instance, flags);
    const std::wstring file = wideSetting(L"KEYSEND_FAKE_WINMM_SEND");
    if (result == MMSYSERR_NOERROR && !file.empty() && !sendingPmc10)
        sendingPmc10 = new Pmc10(devices(), file);
    return logged("midiInOpen" + number(device), result);
}

__declspec(dllexport) MMRESULT WINAPI midiInPrepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size)
{
    return logged("midiInPrepareHeader", winmm().midiInPrepareHeader(handle, header, size));
}

__declspec(dllexport) MMRESULT WINAPI midiInAddBuffer(HMIDIIN handle, LPMIDIHDR header, UINT size)
{
    return logged("midiInAddBuffer", winmm().midiInAddBuffer(handle, header, size));
}

__declspec(dllexport) MMRESULT WINAPI midiInStart(HMIDIIN handle)
{
    return logged("midiInStart", winmm().midiInStart(handle));
}

__declspec(dllexport) MMRESULT WINAPI midiInStop(HMIDIIN handle)
{
    return logged("midiInStop", winmm().midiInStop(handle));
}

__declspec(dllexport) MMRESULT WINAPI midiInReset(HMIDIIN handle)
{
    return logged("midiInReset", winmm().midiInReset(handle));
}

__declspec(dllexport) MMRESULT WINAPI midiInUnprepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size)
{
    return logged("midiInUnprepareHeader", winmm().midiInUnprepareHeader(handle, header, size));
}

__declspec(dllexport) MMRESULT WINAPI midiInClose(HMIDIIN handle)
{
    const MMRESULT result = winmm().midiInClose(handle);
    if (result == MMSYSERR_NOERROR) {
        delete sendingPmc10;
        sendingPmc10 = nullptr;
    }
    return logged("midiInClose", result);
}

__declspec(dllexport) UINT WINAPI midiOutGetNumDevs()
{
    const UINT count = winmm().midiOutGetNumDevs();
    logCall(logVariable, "midiOutGetNumDevs = " + std::to_string(count));
    return count;
}

__declspec(dllexport) MMRESULT WINAPI midiOutGetDevCapsW(UINT_PTR device, LPMIDIOUTCAPSW caps, UINT size)
{
    return logged("midiOutGetDevCapsW" + number(device), winmm().midiOutGetDevCapsW(device, caps, size));
}

__declspec(dllexport) MMRESULT WINAPI midiOutOpen(LPHMIDIOUT handle, UINT device, DWORD_PTR callback,
                                                  DWORD_PTR instance, DWORD flags)
{
    return logged("midiOutOpen" + number(device), winmm().midiOutOpen(handle, device, callback, instance, flags));
}

__declspec(dllexport) MMRESULT WINAPI midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    return logged("midiOutPrepareHeader", winmm().midiOutPrepareHeader(handle, header, size));
}

// The bytes are logged once the driver has taken them, with the time of the
// call: when they start on the wire.
__declspec(dllexport) MMRESULT WINAPI midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    const MMRESULT result = winmm().midiOutLongMsg(handle, header, size);
    const std::string bytes = result == MMSYSERR_NOERROR ? hexBytes(header->lpData, header->dwBufferLength) : "";
    return logged("midiOutLongMsg" + bytes, result);
}

__declspec(dllexport) MMRESULT WINAPI midiOutShortMsg(HMIDIOUT handle, DWORD message)
{
    return logged("midiOutShortMsg" + hexBytes(&message, sizeof message), winmm().midiOutShortMsg(handle, message));
}

__declspec(dllexport) MMRESULT WINAPI midiOutReset(HMIDIOUT handle)
{
    return logged("midiOutReset", winmm().midiOutReset(handle));
}

__declspec(dllexport) MMRESULT WINAPI midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    return logged("midiOutUnprepareHeader", winmm().midiOutUnprepareHeader(handle, header, size));
}

__declspec(dllexport) MMRESULT WINAPI midiOutClose(HMIDIOUT handle)
{
    return logged("midiOutClose", winmm().midiOutClose(handle));
}

// The timer's resolution, from 1 ms up as timeGetDevCaps gives it; each
// timeEndPeriod ends a timeBeginPeriod of the same period.
__declspec(dllexport) MMRESULT WINAPI timeBeginPeriod(UINT period)
{
    const std::lock_guard<std::mutex> lock(periodsMutex);
    if (period < 1 || period > 1000000)
        return logged("timeBeginPeriod" + number(period), TIMERR_NOCANDO);
    periods.push_back(period);
    return logged("timeBeginPeriod" + number(period), TIMERR_NOERROR);
}

__declspec(dllexport) MMRESULT WINAPI timeEndPeriod(UINT period)
{
    const std::lock_guard<std::mutex> lock(periodsMutex);
    const auto begun = std::find(periods.begin(), periods.end(), period);
    if (begun == periods.end())
        return logged("timeEndPeriod" + number(period), TIMERR_NOCANDO);
    periods.erase(begun);
    return logged("timeEndPeriod" + number(period), TIMERR_NOERROR);
}

} // extern "C"
