#pragma once

#include <string>

// Appends "MICROSECONDS CALL" to the file the environment variable names, the
// time read from QueryPerformanceCounter: what the fake drivers were asked,
// and when. Nothing is logged when the variable is not set.
void logCall(const wchar_t* variable, const std::string& call);

// QueryPerformanceCounter's time, in microseconds.
long long microsecondsNow();

// The environment variable as text, empty when not set; as Windows gives it,
// or with each character cut to a byte.
std::wstring wideSetting(const wchar_t* variable);
std::string setting(const wchar_t* variable);

// Whether the count-th call of function (counted from 1) is to fail: the
// setting names "FUNCTION:N" for every call of it from the Nth on.
bool failsFrom(const wchar_t* variable, const char* function, unsigned count);
