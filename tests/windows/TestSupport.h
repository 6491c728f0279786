#pragma once

#include <string>
#include <vector>

// A path relative to the folder of the running test program, in Windows form.
std::wstring besideTests(const std::wstring& relative);

// A fresh file name in the temporary folder, nothing there yet.
std::string freshTemporaryFile(const std::string& stem);

// Sets or (with nullptr) clears an environment variable of this process.
void setVariable(const char* name, const char* value);

// The calls a fake driver logged, without their times.
std::vector<std::string> loggedCalls(const std::string& logPath);

// The text of a file, read as bytes.
std::string fileText(const std::string& path);
