// A port I/O driver DLL in the form of inpoutx64.dll, for the tests: its
// driver runs unless KEYSEND_FAKE_INPOUT_DRIVER is "stopped"; every call is
// logged to KEYSEND_FAKE_INPOUT_LOG.
#include "CallLog.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

constexpr const wchar_t* logVariable = L"KEYSEND_FAKE_INPOUT_LOG";

short dataRegister = 0;

std::string hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", digits, value);
    return text;
}

} // namespace

extern "C" {

__declspec(dllexport) BOOL WINAPI IsInpOutDriverOpen()
{
    const bool running = setting(L"KEYSEND_FAKE_INPOUT_DRIVER") != "stopped";
    logCall(logVariable, std::string("IsInpOutDriverOpen ") + (running ? "1" : "0"));
    return running ? TRUE : FALSE;
}

__declspec(dllexport) void WINAPI Out32(short address, short value)
{
    logCall(logVariable, "Out32 " + hex(static_cast<unsigned short>(address), 3) + " "
                             + hex(static_cast<unsigned char>(value), 2));
    dataRegister = value;
}

__declspec(dllexport) short WINAPI Inp32(short address)
{
    logCall(logVariable, "Inp32 " + hex(static_cast<unsigned short>(address), 3));
    return dataRegister;
}

} // extern "C"
