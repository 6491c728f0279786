#include "InpOutLibrary.h"

#include "WideText.h"

namespace {

constexpr const char* install =
    "install InpOut32 (highrez.co.uk, free): put its 64-bit inpoutx64.dll beside keysend.exe or in a folder on "
    "PATH, then run keysend once as administrator so that the DLL installs its driver";

template <typename Function>
bool find(HMODULE module, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    return slot != nullptr;
}

} // namespace

InpOutLibrary::InpOutLibrary(std::wstring name)
    : name_(std::move(name))
{
}

InpOutLibrary::~InpOutLibrary()
{
    if (module_)
        FreeLibrary(module_);
}

std::string InpOutLibrary::load()
{
    if (module_)
        return {};
    const std::string name = narrow(name_);
    const HMODULE module = LoadLibraryW(name_.c_str());
    if (!module)
        return "no port I/O driver found (" + name + "): " + install;
    InpOutFunctions found;
    const char* missing = !find(module, "Out32", found.out32)                    ? "Out32"
        : !find(module, "Inp32", found.inp32)                                    ? "Inp32"
        : !find(module, "IsInpOutDriverOpen", found.isDriverOpen)                ? "IsInpOutDriverOpen"
                                                                                 : nullptr;
    if (missing) {
        FreeLibrary(module);
        return name + " is not the port I/O driver keysend knows: it has no " + missing + "; " + install;
    }
    if (!found.isDriverOpen()) {
        FreeLibrary(module);
        return "the driver of " + name + " is not running: run keysend once as administrator (right-click, "
               "Run as administrator) so that " + name + " installs it; it then starts with Windows";
    }
    module_ = module;
    functions_ = found;
    return {};
}
