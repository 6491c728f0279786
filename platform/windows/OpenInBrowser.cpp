#include "OpenInBrowser.h"

#include "WideText.h"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

std::string openInBrowser(const std::string& address)
{
    // The shell may hand the address to extensions that need COM on the
    // calling thread, as ShellExecute's documentation asks.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring target = widen(address);
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    request.lpVerb = L"open";
    request.lpFile = target.c_str();
    request.nShow = SW_SHOWNORMAL;
    const bool opened = ShellExecuteExW(&request);
    const DWORD error = opened ? 0 : GetLastError();
    if (SUCCEEDED(com))
        CoUninitialize();
    return opened ? std::string() : "the shell cannot open it: " + windowsErrorText(error);
}
