#include "WinmmFunctions.h"

const WinmmFunctions& systemWinmm()
{
    static const WinmmFunctions functions{
        ::midiInGetNumDevs,  ::midiInGetDevCapsW,  ::midiInOpen,           ::midiInPrepareHeader,
        ::midiInAddBuffer,   ::midiInStart,        ::midiInStop,           ::midiInReset,
        ::midiInUnprepareHeader, ::midiInClose,    ::midiOutGetNumDevs,    ::midiOutGetDevCapsW,
        ::midiOutOpen,       ::midiOutPrepareHeader, ::midiOutLongMsg,     ::midiOutShortMsg,
        ::midiOutReset,      ::midiOutUnprepareHeader, ::midiOutClose,
    };
    return functions;
}
