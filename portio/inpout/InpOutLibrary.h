#pragma once

#include <string>
#include <vector>
#include <windows.h>

// The calls of a port I/O driver DLL in the form of the widely used free
// inpoutx64.dll, which installs its own kernel driver when first run with
// administrator rights: Windows lets no program touch I/O ports without one.
struct InpOutFunctions {
    void(WINAPI* out32)(short address, short value) = nullptr;
    short(WINAPI* inp32)(short address) = nullptr;
    BOOL(WINAPI* isDriverOpen)() = nullptr;
};

// The port I/O DLL the user installed, loaded when first needed; nothing of
// it is linked or shipped.
class InpOutLibrary {
public:
    // A test names its fake by its path.
    explicit InpOutLibrary(std::wstring name = L"inpoutx64.dll");
    ~InpOutLibrary();
    InpOutLibrary(const InpOutLibrary&) = delete;
    InpOutLibrary& operator=(const InpOutLibrary&) = delete;

    // Loads the DLL, finds its functions and asks whether its driver runs.
    // Empty when it does, else what to install or do, and where.
    std::string load();

    // Valid once load() succeeded.
    const InpOutFunctions& functions() const { return functions_; }

private:
    std::wstring name_;
    HMODULE module_ = nullptr;
    InpOutFunctions functions_;
};
