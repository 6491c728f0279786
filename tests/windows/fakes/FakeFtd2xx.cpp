// FTDI's D2XX driver as far as keysend uses it, for the tests: boards as
// KEYSEND_FAKE_D2XX_BOARDS describes them ("VID:PID,SERIAL,DESCRIPTION,TYPE,
// FLAGS" separated by ";"), failures as KEYSEND_FAKE_D2XX_FAIL names them
// ("FT_Write:3": the third FT_Write and every later one fails, as after the
// board was unplugged), every call logged to KEYSEND_FAKE_D2XX_LOG.
#include "CallLog.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>

namespace {

constexpr const wchar_t* logVariable = L"KEYSEND_FAKE_D2XX_LOG";
constexpr const wchar_t* failVariable = L"KEYSEND_FAKE_D2XX_FAIL";
constexpr ULONG ok = 0;
constexpr ULONG deviceNotFound = 2;
constexpr ULONG ioError = 4;
constexpr ULONG invalidHandle = 1;

struct Board {
    DWORD id = 0;
    std::string serial;
    std::string description;
    DWORD type = 0;
    DWORD flags = 0;
};

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<Board> boardsAttached()
{
    std::vector<Board> boards;
    const std::string described = setting(L"KEYSEND_FAKE_D2XX_BOARDS");
    if (described.empty())
        return boards;
    for (const std::string& entry : split(described, ';')) {
        const std::vector<std::string> fields = split(entry, ',');
        if (fields.size() != 5)
            continue;
        Board board;
        const std::vector<std::string> ids = split(fields[0], ':');
        board.id = (std::stoul(ids[0], nullptr, 16) << 16) | std::stoul(ids[1], nullptr, 16);
        board.serial = fields[1];
        board.description = fields[2];
        board.type = std::stoul(fields[3]);
        board.flags = std::stoul(fields[4]);
        boards.push_back(board);
    }
    return boards;
}

std::vector<Board> listed;
int openBoard = -1;
unsigned calls[8];

enum Call { CreateList, GetDetail, Open, Close, SetTimeouts, SetBitMode, Write };

bool fails(Call call, const char* name)
{
    return failsFrom(failVariable, name, ++calls[call]);
}

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

// Each open board has the handle of its place in the list plus one.
bool isOpen(void* handle)
{
    return openBoard >= 0 && handle == reinterpret_cast<void*>(static_cast<std::intptr_t>(openBoard + 1));
}

ULONG result(bool failed, ULONG status = ioError)
{
    return failed ? status : ok;
}

} // namespace

extern "C" {

__declspec(dllexport) ULONG WINAPI FT_CreateDeviceInfoList(DWORD* count)
{
    listed = boardsAttached();
    const bool failed = fails(CreateList, "FT_CreateDeviceInfoList");
    *count = failed ? 0 : static_cast<DWORD>(listed.size());
    logCall(logVariable, "FT_CreateDeviceInfoList " + std::to_string(*count));
    return result(failed);
}

__declspec(dllexport) ULONG WINAPI FT_GetDeviceInfoDetail(DWORD index, DWORD* flags, DWORD* type, DWORD* id,
                                                          DWORD* location, char* serial, char* description,
                                                          void** handle)
{
    logCall(logVariable, "FT_GetDeviceInfoDetail " + std::to_string(index));
    if (fails(GetDetail, "FT_GetDeviceInfoDetail") || index >= listed.size())
        return deviceNotFound;
    const Board& board = listed[index];
    *flags = board.flags | (openBoard == static_cast<int>(index) ? 1 : 0);
    *type = board.type;
    *id = board.id;
    *location = 0x100 + index;
    std::strncpy(serial, board.serial.c_str(), 15);
    std::strncpy(description, board.description.c_str(), 63);
    *handle = nullptr;
    return ok;
}

__declspec(dllexport) ULONG WINAPI FT_Open(int index, void** handle)
{
    logCall(logVariable, "FT_Open " + std::to_string(index));
    if (fails(Open, "FT_Open") || index < 0 || static_cast<std::size_t>(index) >= boardsAttached().size())
        return deviceNotFound;
    openBoard = index;
    *handle = reinterpret_cast<void*>(static_cast<std::intptr_t>(index + 1));
    return ok;
}

__declspec(dllexport) ULONG WINAPI FT_Close(void* handle)
{
    logCall(logVariable, "FT_Close");
    if (!isOpen(handle))
        return invalidHandle;
    openBoard = -1;
    return result(fails(Close, "FT_Close"));
}

__declspec(dllexport) ULONG WINAPI FT_SetTimeouts(void* handle, ULONG readMs, ULONG writeMs)
{
    logCall(logVariable, "FT_SetTimeouts " + std::to_string(readMs) + " " + std::to_string(writeMs));
    return isOpen(handle) ? result(fails(SetTimeouts, "FT_SetTimeouts")) : invalidHandle;
}

#ifndef FAKE_D2XX_WITHOUT_SETBITMODE
__declspec(dllexport) ULONG WINAPI FT_SetBitMode(void* handle, UCHAR outputs, UCHAR mode)
{
    logCall(logVariable, "FT_SetBitMode " + hex(outputs) + " " + hex(mode));
    return isOpen(handle) ? result(fails(SetBitMode, "FT_SetBitMode")) : invalidHandle;
}
#endif

__declspec(dllexport) ULONG WINAPI FT_Write(void* handle, void* bytes, DWORD size, DWORD* written)
{
    std::string call = "FT_Write";
    for (DWORD index = 0; index < size; ++index)
        call += " " + hex(static_cast<const unsigned char*>(bytes)[index]);
    logCall(logVariable, call);
    *written = 0;
    if (!isOpen(handle))
        return invalidHandle;
    if (fails(Write, "FT_Write"))
        return ioError;
    *written = size;
    return ok;
}

} // extern "C"
