#pragma once

#include "MidiPort.h"
#include "WinmmFunctions.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// winmm's MIDI devices as its documentation describes them, one input and one
// output open at a time: the driver's callbacks come from the thread that
// sends (the test's device thread) or, for output and for the buffers a stop
// or reset gives up, from a driver thread of its own, perhaps after the call
// has returned; only the open and close messages come inside their calls, and
// none after the close. Buffers are handed back with MHDR_DONE and
// dwBytesRecorded set, and calls against the contract fail with winmm's codes
// and are noted in misuse.
class FakeWinmm {
public:
    FakeWinmm();
    ~FakeWinmm();
    FakeWinmm(const FakeWinmm&) = delete;
    FakeWinmm& operator=(const FakeWinmm&) = delete;

    // The table whose functions reach this fake.
    static const WinmmFunctions& functions();

    // Set before the ports are listed or opened.
    std::vector<std::wstring> inputs;
    std::vector<std::wstring> outputs;
    std::map<UINT, MMRESULT> inputOpenResults;
    std::map<UINT, MMRESULT> outputOpenResults;
    MMRESULT longMessageResult = MMSYSERR_NOERROR;

    // The device sends a short message, packed as winmm passes it.
    void sendShort(const MidiBytes& message);
    // The device sends System Exclusive bytes into the queued buffers, each
    // handed back when full or at F7. Waits at most bufferWait for the reader
    // to queue a buffer when none is; the bytes that then find none are lost,
    // as winmm has nowhere to put them. Returns how many found a buffer.
    std::size_t sendSysex(const MidiBytes& bytes, std::chrono::milliseconds bufferWait = readerTime);

    // As long as a reader in a test may be held up on a busy machine.
    static constexpr std::chrono::seconds readerTime{30};

    // What was seen.
    std::vector<std::string> misuse() const;
    std::size_t buffersHandedBack() const;
    bool inputOpen() const;
    std::size_t inputHeadersPrepared() const;
    UINT openedInput() const;
    UINT openedOutput() const;
    // Every message sent to the output, short ones as their bytes.
    std::vector<MidiBytes> sent() const;
    bool outputOpen() const;

private:
    struct Input {
        bool open = false;
        bool started = false;
        UINT device = 0;
        DWORD_PTR callback = 0;
        DWORD_PTR instance = 0;
        std::deque<MIDIHDR*> queue;
        // Given up by a stop or a reset, for the driver's thread to hand back.
        std::deque<MIDIHDR*> handingBack;
        std::set<MIDIHDR*> prepared;
    };
    struct Output {
        bool open = false;
        UINT device = 0;
        DWORD_PTR callback = 0;
        DWORD_PTR instance = 0;
        std::deque<MIDIHDR*> pending;
        std::set<MIDIHDR*> prepared;
    };

    static FakeWinmm& fake();
    void callInput(UINT message, DWORD_PTR first) const;
    void callOutput(UINT message, DWORD_PTR first) const;
    void handBack(std::unique_lock<std::mutex>& lock, MIDIHDR* header);
    MMRESULT noteMisuse(const std::string& call, MMRESULT result);
    void drive();

    static UINT WINAPI midiInGetNumDevs();
    static MMRESULT WINAPI midiInGetDevCapsW(UINT_PTR device, LPMIDIINCAPSW caps, UINT size);
    static MMRESULT WINAPI midiInOpen(LPHMIDIIN handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                                      DWORD flags);
    static MMRESULT WINAPI midiInPrepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size);
    static MMRESULT WINAPI midiInAddBuffer(HMIDIIN handle, LPMIDIHDR header, UINT size);
    static MMRESULT WINAPI midiInStart(HMIDIIN handle);
    static MMRESULT WINAPI midiInStop(HMIDIIN handle);
    static MMRESULT WINAPI midiInReset(HMIDIIN handle);
    static MMRESULT WINAPI midiInUnprepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size);
    static MMRESULT WINAPI midiInClose(HMIDIIN handle);
    static UINT WINAPI midiOutGetNumDevs();
    static MMRESULT WINAPI midiOutGetDevCapsW(UINT_PTR device, LPMIDIOUTCAPSW caps, UINT size);
    static MMRESULT WINAPI midiOutOpen(LPHMIDIOUT handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                                       DWORD flags);
    static MMRESULT WINAPI midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size);
    static MMRESULT WINAPI midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT size);
    static MMRESULT WINAPI midiOutShortMsg(HMIDIOUT handle, DWORD message);
    static MMRESULT WINAPI midiOutReset(HMIDIOUT handle);
    static MMRESULT WINAPI midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size);
    static MMRESULT WINAPI midiOutClose(HMIDIOUT handle);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Input input_;
    Output output_;
    std::vector<std::string> misuse_;
    std::size_t handedBack_ = 0;
    std::vector<MidiBytes> sent_;
    bool ending_ = false;
    int callbacksUnderway_ = 0;
    std::thread driver_;
};
