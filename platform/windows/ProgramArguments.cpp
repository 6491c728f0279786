#include "ProgramArguments.h"

#include "WideText.h"

#include <windows.h>

// main()'s argv is in the ANSI code page, which cannot hold every name; the
// command line in UTF-16 can. The console shows what is written to it in its
// own code page unless told it is UTF-8.
ProgramArguments::ProgramArguments(int, char**)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int index = 0; wide && index < count; ++index)
        texts_.push_back(narrow(wide[index]));
    LocalFree(wide);
    for (std::string& text : texts_)
        pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
    SetConsoleOutputCP(CP_UTF8);
}
