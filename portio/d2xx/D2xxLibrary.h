#pragma once

#include <string>
#include <vector>
#include <windows.h>

// The calls of FTDI's D2XX driver that the FTDI port makes, as its DLL exports
// them. Each returns an FT_STATUS: 0 when it succeeded.
using FtStatus = ULONG;
using FtHandle = void*;

constexpr FtStatus ftOk = 0;

struct D2xxFunctions {
    FtStatus(WINAPI* createDeviceInfoList)(DWORD* count) = nullptr;
    FtStatus(WINAPI* getDeviceInfoDetail)(DWORD index, DWORD* flags, DWORD* type, DWORD* id, DWORD* location,
                                          char* serial, char* description, FtHandle* handle) = nullptr;
    FtStatus(WINAPI* open)(int index, FtHandle* handle) = nullptr;
    FtStatus(WINAPI* close)(FtHandle handle) = nullptr;
    FtStatus(WINAPI* setTimeouts)(FtHandle handle, ULONG readMs, ULONG writeMs) = nullptr;
    FtStatus(WINAPI* setBitMode)(FtHandle handle, UCHAR outputs, UCHAR mode) = nullptr;
    FtStatus(WINAPI* write)(FtHandle handle, void* bytes, DWORD size, DWORD* written) = nullptr;
};

// FTDI's D2XX DLL, which Windows installs with the board's driver, loaded when
// first needed: nothing of it is linked or shipped, so keysend starts without
// it and says what to install when a board is asked for.
class D2xxLibrary {
public:
    // The DLL's names in the order tried: the 64-bit name, then the one
    // older driver packages install. A test names its fake by its path.
    explicit D2xxLibrary(std::vector<std::wstring> names = {L"ftd2xx64.dll", L"ftd2xx.dll"});
    ~D2xxLibrary();
    D2xxLibrary(const D2xxLibrary&) = delete;
    D2xxLibrary& operator=(const D2xxLibrary&) = delete;

    // Loads the DLL and finds every function. Empty when they are there, else
    // what is missing and which driver to install.
    std::string load();

    // Valid once load() succeeded.
    const D2xxFunctions& functions() const { return functions_; }

private:
    std::vector<std::wstring> names_;
    HMODULE module_ = nullptr;
    D2xxFunctions functions_;
};

// The words for a D2XX status, e.g. "device not found".
std::string d2xxStatusText(FtStatus status);
