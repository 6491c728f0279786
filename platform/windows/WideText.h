#pragma once

#include <string>

// Windows speaks UTF-16 at its edges; inside, text is UTF-8 as on Linux.
std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);
std::string narrow(const wchar_t* text);

// Windows' own words for error (a GetLastError value), without the full stop
// and line end it ends them with, as strerror gives them on Linux.
std::string windowsErrorText(unsigned long error);

// An environment variable as UTF-8, empty when it is not set.
std::string environmentVariable(const char* name);
