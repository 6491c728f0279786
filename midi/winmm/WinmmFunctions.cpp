#include "WinmmFunctions.h"

std::string winmmResultText(MMRESULT result)
{
    struct Meaning {
        MMRESULT result;
        const char* text;
    };
    static const Meaning meanings[] = {
        {MMSYSERR_ERROR, "MMSYSERR_ERROR, an unspecified error"},
        {MMSYSERR_BADDEVICEID, "MMSYSERR_BADDEVICEID, no such device"},
        {MMSYSERR_NOTENABLED, "MMSYSERR_NOTENABLED, the driver is not enabled"},
        {MMSYSERR_ALLOCATED, "MMSYSERR_ALLOCATED, the device is already in use"},
        {MMSYSERR_INVALHANDLE, "MMSYSERR_INVALHANDLE, the device was closed"},
        {MMSYSERR_NODRIVER, "MMSYSERR_NODRIVER, no driver is installed"},
        {MMSYSERR_NOMEM, "MMSYSERR_NOMEM, out of memory"},
        {MMSYSERR_INVALFLAG, "MMSYSERR_INVALFLAG, an invalid flag"},
        {MMSYSERR_INVALPARAM, "MMSYSERR_INVALPARAM, an invalid parameter"},
        {MIDIERR_UNPREPARED, "MIDIERR_UNPREPARED, a buffer was not prepared"},
        {MIDIERR_STILLPLAYING, "MIDIERR_STILLPLAYING, buffers are still queued"},
        {MIDIERR_NOTREADY, "MIDIERR_NOTREADY, the device is busy with other data"},
        {MIDIERR_NODEVICE, "MIDIERR_NODEVICE, the device is gone"},
        {MIDIERR_BADOPENMODE, "MIDIERR_BADOPENMODE, not possible in this mode"},
    };
    for (const Meaning& meaning : meanings)
        if (meaning.result == result)
            return meaning.text;
    return "winmm error " + std::to_string(result);
}
