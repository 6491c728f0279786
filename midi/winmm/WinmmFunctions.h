#pragma once

#include <string>
#include <windows.h>
#include <mmsystem.h>

// The calls of Windows' multimedia MIDI API (winmm) that the MIDI ports make,
// as a table, so that tests put a fake in winmm's place.
struct WinmmFunctions {
    decltype(&::midiInGetNumDevs) midiInGetNumDevs = nullptr;
    decltype(&::midiInGetDevCapsW) midiInGetDevCapsW = nullptr;
    decltype(&::midiInOpen) midiInOpen = nullptr;
    decltype(&::midiInPrepareHeader) midiInPrepareHeader = nullptr;
    decltype(&::midiInAddBuffer) midiInAddBuffer = nullptr;
    decltype(&::midiInStart) midiInStart = nullptr;
    decltype(&::midiInStop) midiInStop = nullptr;
    decltype(&::midiInReset) midiInReset = nullptr;
    decltype(&::midiInUnprepareHeader) midiInUnprepareHeader = nullptr;
    decltype(&::midiInClose) midiInClose = nullptr;
    decltype(&::midiOutGetNumDevs) midiOutGetNumDevs = nullptr;
    decltype(&::midiOutGetDevCapsW) midiOutGetDevCapsW = nullptr;
    decltype(&::midiOutOpen) midiOutOpen = nullptr;
    decltype(&::midiOutPrepareHeader) midiOutPrepareHeader = nullptr;
    decltype(&::midiOutLongMsg) midiOutLongMsg = nullptr;
    decltype(&::midiOutShortMsg) midiOutShortMsg = nullptr;
    decltype(&::midiOutReset) midiOutReset = nullptr;
    decltype(&::midiOutUnprepareHeader) midiOutUnprepareHeader = nullptr;
    decltype(&::midiOutClose) midiOutClose = nullptr;
};

// winmm's own functions.
const WinmmFunctions& systemWinmm();

// The name of a winmm result with its meaning, e.g. "MMSYSERR_ALLOCATED, the
// device is already in use".
std::string winmmResultText(MMRESULT result);
