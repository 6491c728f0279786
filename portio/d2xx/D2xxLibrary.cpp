#include "D2xxLibrary.h"

#include "WideText.h"

namespace {

constexpr const char* installDriver =
    "install FTDI's D2XX driver for Windows (the CDM driver package from ftdichip.com, which Windows Update "
    "also installs when the board is first plugged in)";

// GetProcAddress gives every function one type; the DLL's own is the slot's.
template <typename Function>
bool find(HMODULE module, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    return slot != nullptr;
}

} // namespace

D2xxLibrary::D2xxLibrary(std::vector<std::wstring> names)
    : names_(std::move(names))
{
}

D2xxLibrary::~D2xxLibrary()
{
    if (module_)
        FreeLibrary(module_);
}

std::string D2xxLibrary::load()
{
    if (module_)
        return {};
    HMODULE module = nullptr;
    for (const std::wstring& name : names_) {
        if ((module = LoadLibraryW(name.c_str())))
            break;
    }
    if (!module)
        return "no FTDI D2XX driver found (" + narrow(names_.front()) + "): " + installDriver;

    D2xxFunctions found;
    const char* missing = !find(module, "FT_CreateDeviceInfoList", found.createDeviceInfoList) ? "FT_CreateDeviceInfoList"
        : !find(module, "FT_GetDeviceInfoDetail", found.getDeviceInfoDetail) ? "FT_GetDeviceInfoDetail"
        : !find(module, "FT_Open", found.open)                               ? "FT_Open"
        : !find(module, "FT_Close", found.close)                             ? "FT_Close"
        : !find(module, "FT_SetTimeouts", found.setTimeouts)                 ? "FT_SetTimeouts"
        : !find(module, "FT_SetBitMode", found.setBitMode)                   ? "FT_SetBitMode"
        : !find(module, "FT_Write", found.write)                             ? "FT_Write"
                                                                             : nullptr;
    if (missing) {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(module, path, MAX_PATH);
        FreeLibrary(module);
        return "the FTDI D2XX driver " + narrow(path) + " has no " + missing + "; " + installDriver
            + ", in its current version";
    }
    module_ = module;
    functions_ = found;
    return {};
}

std::string d2xxStatusText(FtStatus status)
{
    static const char* const texts[] = {
        "ok",
        "invalid handle",
        "device not found",
        "device not opened",
        "I/O error",
        "insufficient resources",
        "invalid parameter",
        "invalid baud rate",
        "device not opened for erase",
        "device not opened for write",
        "failed to write device",
        "EEPROM read failed",
        "EEPROM write failed",
        "EEPROM erase failed",
        "EEPROM not present",
        "EEPROM not programmed",
        "invalid arguments",
        "not supported",
        "other error",
        "device list not ready",
    };
    if (status < sizeof texts / sizeof texts[0])
        return texts[status];
    return "D2XX status " + std::to_string(status);
}
